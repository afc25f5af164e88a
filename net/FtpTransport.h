#ifndef Z7_NET_FTPTRANSPORT_H
#define Z7_NET_FTPTRANSPORT_H

// Whole-file FTP operations over one client, with the exchange's logging
// and last-message conventions: log in and change into a server folder,
// list, read, write, delete, close. The exchange transport (Obmen) and the
// flag-file exchange (ObmenFtp) are both built on it and differ only in
// what their construction sets: the object name of the message lines,
// whether the result line is always logged and carries the client's reason,
// whether a server's "426" on a read means "Обмен прерван сервером", the
// exchange-cancel flag handed to the client and the progress of transfers.
// Every operation returns true on success and leaves what failed, in
// Russian, in getLastMsg. Main thread only: the client waits by processing
// events, so an abort may arrive in the middle of an operation; that is why
// a replaced client is only released by deferred deletion.

#include "common/ForeignLimits.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class Ftp562;

class FtpTransport : public QObject
{
    Q_OBJECT
public:
    ~FtpTransport() override;

    [[nodiscard]] bool ftpConnect(const QString &folder);
    [[nodiscard]] bool ftpList(const QString &folder, const QString &pattern);
    // A download of at most limit bytes (a longer file is refused and told).
    [[nodiscard]] bool ftpGet(const QString &name, const QString &localPath, qint64 limit = ForeignLimit::kLoad);
    [[nodiscard]] bool ftpPut(const QString &name, const QString &localPath);
    [[nodiscard]] bool ftpRemove(const QString &name);
    [[nodiscard]] bool ftpClose();
    // Sends a local file whole: stored under the name + ".part" and renamed
    // to the name only after the transfer ended well (a server that will
    // not rename over the old file has it moved aside to the name + ".old"
    // first, deleted once the new file has the name and moved back when it
    // could not); a failed transfer deletes the ".part". Once the old file
    // has begun to move aside, a cancel waits until the new one or the old
    // one has the name. A missing local file is a failure.
    [[nodiscard]] bool ftpPutRename(const QString &name, const QString &localPath);
    QString user() const { return sUser; }

    QString getNameCmdFtp(int n) const;
    static QString getStringState(int state);
    void logBegOper(int n, const QString &name);
    void logEndOper(int n, const QString &name);
    void lastMsg(int err, const QString &text);
    QString getLastMsg() const { return sLastMsg; }
    int errorCode() const { return nErr; }
    int ftpDbgParm() const { return dbgLevel; }
    Ftp562 *client() const { return ftp; }

    // Result of the latest successful listing, index for index.
    QStringList slName;
    QList<int> slSize;

public slots:
    // Abandons the connection and puts a new client in place.
    virtual void slFtpAbort(const QString &reason) = 0;

protected:
    FtpTransport(const QString &objName, QObject *parent);

    // A new client with the settings in place of the current one, whose
    // signals are cut and which is never used again. The old client may be
    // replaced from inside one of its own waits (a cancel arriving while it
    // runs events): it is deleted only once none of its calls is running.
    void newClient(const QString &logName);
    void freeRetired();
    // Called for every new client (progress connections).
    virtual void clientMade(Ftp562 *client) { Q_UNUSED(client); }
    // Without a client (init failed or not run) nothing is sent.
    [[nodiscard]] bool noClient();
    // The operation name and the client's reason, with the server's last
    // line (of the given client, the current one when none).
    void errorLine(const QString &opName, Ftp562 *client = nullptr);
    // The new file from the ".part" to the name with the old one moved
    // aside first; the error code.
    [[nodiscard]] int renameAside(const QString &part, const QString &name);
    [[nodiscard]] bool cdIn(const QString &folder, bool *stop);
    void setOpNames();

    Ftp562 *ftp = nullptr;
    QList<Ftp562 *> retired;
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
    // Transfer cancel, cleared before every read and write.
    bool flOtmena = false;
    QString sObjName;
    QString sLastMsg;

    // What sets the two objects apart.
    bool *flOtmenaClient = nullptr;  // the exchange-cancel flag handed to the client
    bool flResultLogged = false;     // result line always logged, with the reason on failure
    bool flServerAbort = false;      // a read cut with "426" gives 9
};

#endif
