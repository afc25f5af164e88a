#ifndef Z7_DEVICES_MCVSTR_H
#define Z7_DEVICES_MCVSTR_H

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>

// One swipe as the built-in card reader's device file delivers it: the
// lengths of tracks 1, 2 and 3 (signed, little-endian), then 128 bytes of
// data for each track. A record is valid when every length lies between 0
// and 128 and not all three are 0.
struct MC_TRACK_DATA_ST
{
    int32_t len1;
    int32_t len2;
    int32_t len3;
    char data1[128];
    char data2[128];
    char data3[128];
};
static_assert(sizeof(MC_TRACK_DATA_ST) == 396, "the device's record layout");

// The terminal's built-in magnetic card reader: a reader thread that reads
// whole records from the device file ("/dev/magcard0"), keeps the last valid
// one and signals dataReady(); the start-up object's slot takes the track of
// the settings with readData(). Card data is never logged here.
class McVstr : public QThread
{
    Q_OBJECT
public:
    // The device-file operations the reader uses: the terminal's own by
    // default; tests put a recording double in their place.
    class Io
    {
    public:
        virtual ~Io() = default;
        // A descriptor, or -1.
        [[nodiscard]] virtual int open(const QString &path) = 0;
        // Up to n bytes; waits at most waitMs for them: the count, 0 when
        // none came, -1 on an error.
        [[nodiscard]] virtual int read(int fd, void *dst, int n, int waitMs) = 0;
        [[nodiscard]] virtual int ioctl(int fd, unsigned long request, long arg) = 0;
        [[nodiscard]] virtual int close(int fd) = 0;
    };
    static Io *io();
    // Null puts the terminal's own back.
    static void setIo(Io *io);

    // The control request sent to the device before it is closed.
    static constexpr unsigned long CloseRequest = 0x40046305;
    // The pause after an empty read and after a record.
    static constexpr int PauseMs = 150;

    McVstr();
    ~McVstr() override;

    // Opens the device file (the first argument; the others are the
    // settings' speed and code page, unused): 0, or 10 on failure.
    [[nodiscard]] int init(const QString &device, int speed = 0, const QString &codec = QString());
    // The last valid record (zeros before the first swipe).
    void readData(MC_TRACK_DATA_ST *rec);
    [[nodiscard]] static bool isValid(const MC_TRACK_DATA_ST &rec);
    int errorCode() const { return errCode; }
    bool isOpened() const { return opened; }

public slots:
    // Stops the reader, sends the device its close request and closes it.
    void term();

signals:
    void dataReady();

protected:
    void run() override;

private:
    std::atomic<bool> stopAsked{false};
    bool opened = false;
    int fd = -1;
    int errCode = 0;
    QMutex lock;
    MC_TRACK_DATA_ST last{};
};

// The built-in card reader; null when there is none.
extern McVstr *magcard;

#endif
