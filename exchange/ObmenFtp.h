#ifndef Z7_EXCHANGE_OBMENFTP_H
#define Z7_EXCHANGE_OBMENFTP_H

#include <QObject>
#include <QString>
#include <QStringList>

class Ftp562;

// File transport over FTP for the back-office exchanges: one connection at a
// time (begFtp ... endFtp) to the configured server, and file operations in
// a server folder. The folder ".." means the folder of the connection that
// is already open: nothing is opened for it and, unless an operation says
// otherwise, nothing is closed. Any other folder is connected to first and
// closed at the end. Results: 0 done, else a code with getLastMsg telling
// what failed in Russian. Main thread only.
class ObmenFtp : public QObject
{
    Q_OBJECT
public:
    explicit ObmenFtp(QObject *parent = nullptr);
    ~ObmenFtp() override;

    void setFtpDbgParm(int level);
    // serverAddr is "host" or "host:port" (port 21 when none is given).
    virtual bool init(const QString &netType, const QString &user, const QString &password,
                      const QString &connType, const QString &serverAddr, int connTimeout, int attempts,
                      int lossTimeout, bool abortMode, bool checkNet, const QString &checkStr,
                      bool flagsByList);
    // Network check before an exchange; the output goes to a plain file
    // name in the data folder.
    virtual bool testNet(const QString &fileName);
    virtual bool isBusy() const { return fBusy; }
    virtual int begFtp(const QString &folder);
    virtual int endFtp();

    virtual int zagrFn(const QString &folder, const QString &name, const QString &localPath,
                       const QString &flag, bool removeAfter);
    virtual int vigrFn(const QString &folder, const QString &name, const QString &localPath,
                       const QString &flag, bool deleteLocal);
    virtual int listFn(const QString &folder, const QString &pattern, bool acceptNoFile);
    virtual int vigrListFn(const QString &folder, const QString &localFolder, const QStringList &names,
                           const QString &ext, const QString &markExt);
    virtual int delFn(const QString &folder, const QString &name);
    virtual bool ftpGet(const QString &name, const QString &localPath);
    virtual bool ftpRemove(const QString &name);

    QStringList getListName() const { return fNames; }
    QString getLastMsg() const { return fLastMsg; }
    QString operationName(int op) const { return fOpNames.value(op); }
    Ftp562 *client() const { return fFtp; }

protected:
    void setLastMsg(const QString &text);
    QString clientError() const;
    // Opens a connection for a folder other than ".."; false on failure.
    bool openFor(const QString &folder, bool *opened);
    void closeFor(bool opened);
    void closeConn();
    bool hasFlag(const QString &flag, const QString &localPath, int *code);

    Ftp562 *fFtp = nullptr;
    bool fBusy = false;
    bool fOtmena = false;
    int fDbg = 0;
    QString fNetType;
    QString fUser;
    QString fPassword;
    QString fConnType;
    QString fHost;
    quint16 fPort = 21;
    int fConnTimeout = 60;
    int fAttempts = 1;
    int fLossTimeout = 30;
    bool fAbortMode = false;
    bool fCheckNet = false;
    QString fCheckStr;
    bool fFlagsByList = true;
    QStringList fOpNames;
    QStringList fNames;
    QString fLastMsg;
};

// The FTP transport of the back-office FTP worker; null when there is none.
extern ObmenFtp *pobmftp;

#endif
