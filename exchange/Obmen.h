#ifndef Z7_EXCHANGE_OBMEN_H
#define Z7_EXCHANGE_OBMEN_H

// The exchange transport of the back-office links: the settings tables
// "Обмен/...", whole-file FTP operations over one client, the internal modem
// link, the network check before an exchange and a small state window. Every
// FTP operation returns true on success and leaves what failed, in Russian,
// in getLastMsg. Main thread only: the client waits by processing events, so
// an operator's cancel (ftpAbort) may arrive in the middle of an operation.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class Ftp562;
class MModem;
class OperationProgress;
class QWidget;

class Obmen : public QObject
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
    bool init();
    Rez resetTab(const QString &table);
    void setFtpDbgParm(int level);
    int ftpDbgParm() const { return dbgLevel; }

    bool ftpConnect(const QString &folder);
    bool ftpList(const QString &folder, const QString &pattern);
    bool ftpGet(const QString &name, const QString &localPath);
    bool ftpPut(const QString &name, const QString &localPath);
    bool ftpRemove(const QString &name);
    bool ftpClose();
    int ftpAbort();
    void setFlOtmena(bool on) { flOtmenaObm = on; }
    int ftpAbortProc(const QString &reason, bool sendAbor);

    QString getNameCmdFtp(int n) const;
    static QString getStringState(int state);
    void logBegOper(int n, const QString &name);
    void logEndOper(int n, const QString &name);
    void lastMsg(int err, const QString &text);
    QString getLastMsg() const { return sLastMsg; }
    int errorCode() const { return nErr; }
    Ftp562 *client() const { return ftp; }

    // Modem link.
    bool mdminit();
    bool modemInit();
    bool modemUp();
    void modemDown();
    void modemTerm();
    bool initAvtoriz(QWidget *parent);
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
    virtual bool testNet(const QString &fileName);
    bool netCheckOn() const { return flTestNet; }
    QString netCheckAddr() const { return sAddrTestNet; }
    QString netCheckProgram() const { return sProgTestNet; }
    QString netCheckStr() const { return sStrTestNet; }
    int netCheckCount() const { return nPackTestNet; }
    void setThreadFtpServ(bool on);

    // State window of an operation.
    void setRptExecWin(QWidget *parent);
    int term(const QString &title, QWidget *parent = nullptr);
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

    // Result of the latest successful listing.
    QStringList slName;
    QList<int> slSize;

signals:
    void snFtpState(QString bytes);
    void snMdmState(QString text);
    // A process on a device begins or ends ("MDM": the modem link).
    void snBegProcDev(QString name);
    void snEndProcDev(QString name);

public slots:
    int slFtpAbort(const QString &reason);
    int slFtpAbortOtmena(const QString &reason);
    void slFtpFileSize(int bytes);
    void slMdmLinkUp();
    void slMdmLinkDown();
    void slMdmState(const QString &text);

private:
    bool initTable(const QString &table);
    void newClient(const QString &logName);
    bool noClient();
    void errorLine(const QString &opName);
    bool cdIn(const QString &folder, bool *stop);
    void dropModem();

    Ftp562 *ftp = nullptr;
    bool flDbg = false;
    int dbgLevel = 0;
    int nErr = 0;
    bool flErr = false;
    QString sNetType;
    QString sServer;
    QString sHost;
    quint16 nPort = 21;
    QString sUser;
    QString sPassword;
    QString sConnType;
    int flActive = 0;
    int nAttempts = 1;
    int tmtConnect = 60;
    int tmtLoss = 30;
    bool flAbortMode = true;
    QString sOper;
    QStringList slOpers;
    bool flOtmena = false;
    bool flOtmenaObm = false;
    QString sObjName;
    QString sLastMsg;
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
