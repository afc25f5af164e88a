#ifndef Z7_NET_OBMEN_H
#define Z7_NET_OBMEN_H

// The exchange transport of the back-office links: the settings tables
// "Обмен/...", whole-file FTP operations over one client, the internal modem
// link, the network check before an exchange and a small state window. Every
// FTP operation returns true on success and leaves what failed, in Russian,
// in getLastMsg. Main thread only: the client waits by processing events, so
// an operator's cancel (ftpAbort) may arrive in the middle of an operation.

#include "net/FtpTransport.h"

#include <QString>
#include <QStringList>

#include <functional>

class MModem;
class OperationProgress;
class QWidget;

class Obmen : public FtpTransport
{
    Q_OBJECT
public:
    // Result of resetTab and modemTest: a code and a text.
    struct Rez
    {
        int kod = 0;
        QString text;
    };

    explicit Obmen(QObject *parent = nullptr);
    ~Obmen() override;

    // Loads the five settings tables and creates the client; false (logged)
    // when a table has no description or no file.
    [[nodiscard]] bool init();
    Rez resetTab(const QString &table);
    void setFtpDbgParm(int level);

    void ftpAbort();
    void setFlOtmena(bool on) { flOtmenaObm = on; }
    void ftpAbortProc(const QString &reason, bool sendAbor);

    // Modem link.
    [[nodiscard]] bool mdminit();
    [[nodiscard]] bool modemInit();
    [[nodiscard]] bool modemUp();
    void modemDown();
    void modemTerm();
    [[nodiscard]] bool initAvtoriz(QWidget *parent);
    Rez modemTest(QWidget *parent);
    bool linkIsUp() const { return flLinkUp; }
    MModem *modem() const { return mdm; }
    // The serial port the modem sits on ("Не используется" when none).
    QString modemPort() const { return sPortMdm; }
    // USB-signal checking of the terminal, handed over by the start-up: the
    // modem's link events come from it.
    void setUsbSignal(bool on) { flUsbSignal = on; }
    // The serial devices a modem may sit on, "Не используется" first; set by
    // the start-up (the port lists belong to the device floor).
    static void setMdmPortLister(std::function<QStringList()> lister);

    // Network check before an exchange; true when reachable or the check is
    // off. The output goes to a plain file name in the data folder.
    [[nodiscard]] virtual bool testNet(const QString &fileName);
    bool netCheckOn() const { return flTestNet; }
    QString netCheckAddr() const { return sAddrTestNet; }
    QString netCheckProgram() const { return sProgTestNet; }
    QString netCheckStr() const { return sStrTestNet; }
    int netCheckCount() const { return nPackTestNet; }
    void setThreadFtpServ(bool on);

    // State window of an operation.
    void setRptExecWin(QWidget *parent);
    [[nodiscard]] int term(const QString &title, QWidget *parent = nullptr);
    void closeRptExecWin();
    OperationProgress *window() const { return rptWin; }

    // Settings as loaded (the password is never shown).
    QString netType() const { return sNetType; }
    QString server() const { return sServer; }
    int attempts() const { return nAttempts; }
    int connTimeout() const { return tmtConnect; }
    int lossTimeout() const { return tmtLoss; }
    bool abortMode() const { return flAbortMode; }
    int activeMode() const { return flActive; }
    int modemTimeout() const { return tmtMdm; }
    QString linkMode() const { return sUstSvyaz; }
    int olePort() const { return nPortOle; }

signals:
    void snFtpState(QString bytes);
    void snMdmState(QString text);
    // A process on a device begins or ends ("MDM": the modem link).
    void snBegProcDev(QString name);
    void snEndProcDev(QString name);

public slots:
    void slFtpAbort(const QString &reason) override;
    void slFtpAbortOtmena(const QString &reason);
    void slFtpFileSize(int bytes);
    void slMdmLinkUp();
    void slMdmLinkDown();
    void slMdmState(const QString &text);

private:
    [[nodiscard]] bool initTable(const QString &table);
    void clientMade(Ftp562 *client) override;
    void dropModem();

    bool flOtmenaObm = false;
    int nPortOle = 15000;

    QString sTochkaDost;
    QString sPortMdm;
    QString sNomerDozv;
    QString sUstSvyaz;
    int tmtMdm = 0;
    MModem *mdm = nullptr;
    bool flLinkUp = false;
    bool flUsbSignal = false;
    bool flTestNet = true;
    QString sAddrTestNet;
    QString sProgTestNet;
    QString sStrTestNet;
    int nPackTestNet = 4;
    bool flFtpServ = false;
    OperationProgress *rptWin = nullptr;
    bool flRptWin = false;
};

// The exchange object, made by the start-up.
extern Obmen *obmen;

#endif
