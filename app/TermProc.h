#ifndef TERMPROC_H
#define TERMPROC_H

#include <QDate>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTime>

class BinTabDsr;
class QWidget;
class UPSFunction;

// Mains and battery state for the status line.
struct TypeTermElectro
{
    QString pitanie;   // mains power: "есть" or "нет"
    QString statusAcc; // battery: "отсутствует", "разряд" or "заряд"
    int zaryadAcc = 0; // charge in percent
    TypeTermElectro();
};

// Services of the terminal's Linux host: outside programs, the clock,
// network addresses and checks, removable media, the special processes of
// the exit path, the mains and battery state, and the screen kinds. Every
// outside program goes through MRunner.
class TermProc : public QObject
{
    Q_OBJECT
public:
    TermProc();
    ~TermProc() override;

    // Runs the program with its arguments, its output written into outFile
    // by the process, and puts the file's text into *out ("ERROR %1" with the
    // raw status and CR LF first when the status is not 0). True for status 0.
    [[nodiscard]] bool execProcParm(const QString &program, const QStringList &args, const QString &outFile, QString *out);

    // System date or time, then the hardware clock; false when either fails.
    [[nodiscard]] bool setDate(const QDate &date);
    [[nodiscard]] bool setTime(const QTime &time);
    // System date and time (century always 20), then the hardware clock when
    // the date was set; emits sgClockSet on success.
    [[nodiscard]] bool setDateTime(const QDate &date, const QTime &time);

    // The first address of eth0, wlan0, ppp0 (ipaType "Eth", "WiFi", "Mdm";
    // "Und" and empty when none).
    QString getIPA();
    // The address of a host name by nslookup; empty when it does not resolve
    // to a valid IPv4 address.
    QString nameToIPA(const QString &name, const QString &tag);
    // Reachability of the host; "ping" sends count packets of 32 bytes.
    [[nodiscard]] bool testNet(const QString &program, const QString &host, int count, const QString &fileName, bool log);
    // Runs a configured check command line through the shell (that is its job).
    [[nodiscard]] bool testNet(const QString &caption, const QString &command, const QString &fileName, bool log);

    [[nodiscard]] bool mountDev(const QString &device, const QString &folder);
    [[nodiscard]] bool umountDev(const QString &folder);
    void flushAllFiles();

    // A program named from outside: a bare name of the launch folder and its
    // arguments (one a line); false for a path or an empty text.
    [[nodiscard]] static bool splitBareCommand(const QString &text, QString *program, QString *argsText);

    // What follows the closing sequence for a mode word. False when it
    // failed (a program not started, a refused name, a reboot or power-off
    // the system did not do), with the reason in why and the error log; true
    // when it was done or the mode word has nothing to follow.
    [[nodiscard]] bool specProc(const QString &mode, const QString &arg, QString *why = nullptr);
    // The program of the launch folder that the closing sequence of the mode
    // word starts (with its argument, for "RUNEXT"); empty when it starts
    // none, or a command (a reboot) of the system.
    static QString programOf(const QString &mode, const QString &arg);

    void buzzerOn();
    void buzzerOff();
    void cursorOn();
    void cursorOff();
    void backlight(int level);
    void beepError();

    TypeTermElectro getTermElectro();
    QString nameOS();
    QString dateOS();

    // Screen kinds.
    void initDkDp();
    // The same from given screen geometries (the primary's index).
    void initDkDpFrom(const QList<QRect> &screens, int primary);
    void resetKasDk(const QString &kind);
    void resetDk(const QString &kind);
    void testKasDk();
    void setDkParm();
    void setCursor();
    void setKasCursor();
    [[nodiscard]] int intVFD_GetRowDots();
    [[nodiscard]] int intVFD_GetColDots();

    QString ipa;
    QString ipaType;
    QString ipaEth;
    QString ipaWifi;
    QString ipaMdm;
    QString modemPort;
    QString vpnIpa;
    UPSFunction *ups;
    bool flCursor = false;
    bool flKasCursor = false;
    bool flKeyProt = false;
    int svobPam = 0;
    bool flMaloPam = false;
    int udalProt = 0;
    bool flOtlProt = false;
    bool flAcc = false;
    bool flUsbSignal = false;
    // The terminal setting "главное окно": a main window around the login
    // window.
    bool flMainWin = false;
    bool getMainWin() const { return flMainWin; }
    QString fileParm;
    QString fileDk;
    QString vpnConf;
    bool flVpnDev = false;

    // Files read by the services (changeable for tests).
    QString osReleaseFile;
    QString vfdDevice;

    // ---- Terminal settings tables ("Настройки терминала/") ----
    // Loads the six tables, makes their files and applies the parameters;
    // false when a layout or a file name is missing.
    [[nodiscard]] bool init();
    void setParm();
    void setSvobPam();
    void setRabObmPath();
    // Before a terminal table is shown / after it was edited.
    [[nodiscard]] bool tabToFile(const QString &name);
    [[nodiscard]] int tabFromFile(const QString &name);

    // ---- Remote support over the VPN ----
    [[nodiscard]] bool isVpnSystem();
    QString runTehpod(bool *ok);
    QString reinstallTehpod(bool *ok);
    void killTehpod();
    void term();

    BinTabDsr *dsrParm = nullptr;
    BinTabDsr *dsrSvobPam = nullptr;
    BinTabDsr *dsrDk = nullptr;
    BinTabDsr *dsrPath = nullptr;
    BinTabDsr *dsrVpn = nullptr;
    BinTabDsr *dsrDatTim = nullptr;
    QString fileSvobPam;
    QString filePath;
    QString fileVpn;
    QString fileDatTim;
    // The VPN client's programs and files (changeable for tests).
    QString vpnRunScript = QStringLiteral("/usr/vpnserver/vpn_run");
    QString vpnReinstallScript = QStringLiteral("/usr/vpnserver/vpn_reinstall");
    QString vpnClient = QStringLiteral("/usr/vpnserver/vpnclient");
    QString vpnPidFile = QStringLiteral("/var/run/udhcp_vpn.pid");
    QString vpnInterface = QStringLiteral("vpn_vpn1");

signals:
    // The system clock was set.
    void sgClockSet();
    // A progress text of the remote-support connection.
    void sgRunTehpod(QString text);

public slots:
    void deviceAdd(const QString &name);
    void deviceRemove(const QString &name);

protected:
    // The IPv4 address of a network interface; empty when it has none.
    virtual QString interfaceAddress(const QString &name);
    // Free bytes of the file system holding the program folder.
    virtual qint64 freeSpaceBytes();

private:
    [[nodiscard]] bool runClock(const QString &text, const QString &tag);
    // Starts the program detached; one that does not start is logged and
    // answers false with the reason in why.
    [[nodiscard]] bool launch(const QString &program, const QString &argsText, QString *why);
    QString startTehpod(const QString &script, bool *ok);
    void showCursor(bool on);
    [[nodiscard]] int vfdDots(unsigned long request);
    bool cursorHidden = false;
};

extern TermProc *termProc;

// Screen sizes and kinds.
extern int dko_width;
extern int dko_height;
extern int dkd_width;
extern int dkd_height;
extern QString kasdk_type;
extern int screenCount;
extern int primaryScreen;
extern int secondScreen;
extern QWidget *pSecondScreen;
extern int dk2_x;
extern int dk2_y;

#endif
