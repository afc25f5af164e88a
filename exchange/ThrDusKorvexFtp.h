#ifndef Z7_EXCHANGE_THRDUSKORVEXFTP_H
#define Z7_EXCHANGE_THRDUSKORVEXFTP_H

#include <QThread>
#include <atomic>

// Tick thread of the back-office FTP worker: every tick period it emits
// sgTestChangeDirNew, only while background exchanges are allowed; the
// worker handles the tick on the main thread.
class ThrDusKorvexFtp : public QThread
{
    Q_OBJECT
public:
    ThrDusKorvexFtp();

    void init();
    int tickSeconds() const { return tickSec; }
    // Tick period of the link's "период проверки обмена по FTP(сек)": the
    // value when 5 to 60, else 60.
    [[nodiscard]] static int tickFrom(int checkSec);

signals:
    void sgTestChangeDirNew();

public slots:
    void term();

protected:
    void run() override;

private:
    std::atomic<bool> flRun{false};
    std::atomic<bool> stopAsked{false};
    int tickSec = 60;
    int periodMs = 60000;
    int stepMs = 500;
    int leftMs = 60000;
};

extern ThrDusKorvexFtp *pthrdkvftp;

#endif
