#ifndef FTP562_H
#define FTP562_H

#include "common/ForeignLimits.h"
#include "net/NetWatch.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class TcpWithEvent;
class QTcpServer;

// FTP client (RFC 959) over two TcpWithEvent connections: the control
// connection for command and reply lines and the data connection for
// listings and files. Every operation blocks until done, lets window events
// run while it waits, and returns an error number (0 success, 1 to 10, see
// getStringError); the owner's cancel flag ends any wait. The accepted reply
// line (getStringReply) and the last reply code (kodReply) explain failures.
// A command is never sent on a closed control connection, nor with a line
// break inside its argument (5): the owner connects and logs in again.
class Ftp562 : public QObject
{
    Q_OBJECT
public:
    explicit Ftp562(QObject *parent = nullptr);
    ~Ftp562() override;

    void init(const QString &name, bool *cancelFlag);
    // Another cancel flag for the calls that follow (null: none), the
    // connections kept.
    void setCancelFlag(bool *cancelFlag) { flOtmena = cancelFlag; }
    void setDbg(int level);
    void setTmtConnect(int sec);
    void setTmtRcvData(int sec);
    void setTransferMode(int mode) { transferMode = mode; }
    void setPortAct(int port) { portAct = port; }
    // Time source of every wait (tests); empty is the stopwatch.
    void setClock(const NetWatch::Source &source);

    // "host" or "host:port" of the settings; port 21 when none is given.
    static void splitServer(const QString &server, QString *host, quint16 *port);
    // The names of a listing (and their sizes) that match the wildcard
    // pattern, exact case; all of them for an empty pattern.
    static void matchList(const QStringList &names, const QList<int> &sizes, const QString &pattern,
                          QStringList *outNames, QList<int> *outSizes);

    [[nodiscard]] int connectToHost(const QString &host, unsigned short port = 21);
    [[nodiscard]] int login(const QString &user, const QString &password);
    [[nodiscard]] int cd(const QString &dir);
    [[nodiscard]] int mkdir(const QString &dir);
    [[nodiscard]] int rmdir(const QString &dir);
    [[nodiscard]] int remove(const QString &file);
    [[nodiscard]] int help(const QString &cmd);
    [[nodiscard]] int rename(const QString &oldName, const QString &newName);
    [[nodiscard]] int abort();
    [[nodiscard]] int close();

    [[nodiscard]] int list(const QString &path);
    [[nodiscard]] int nlst();
    // A download takes at most limit bytes: a longer file is refused
    // (ErrFile), nothing of it kept.
    [[nodiscard]] int get(const QString &remoteFile, const QString &localFile, bool *stop,
                          qint64 limit = ForeignLimit::kLoad);
    [[nodiscard]] int put(const QString &localFile, const QString &remoteFile, bool *stop, int blockSize);

    int state() const;
    // True while one of the calls above waits inside this client (its own
    // loop runs events): the client must not be deleted then.
    bool isBusy() const { return busy > 0; }
    static QString getStringState(int st);
    int getError() const { return nErr; }
    QString getStringError(int n) const;
    QString getStringCommand() const { return sCommand; }
    QString getStringReply() const { return sReply; }
    // Why the last get or put refused its file (past the bound, a local file
    // not the program's own to send); empty when it did not.
    QString fileRefusal() const { return sFileRefusal; }
    bool ifOtmena() const { return flOtmena && *flOtmena; }
    QStringList getListName() const { return slListName; }
    QStringList getListFile() const { return slListFile; }
    QList<int> getListSize() const { return listSize; }

    // Code of the last reply line examined.
    QString kodReply;

signals:
    void snFileSize(int size);

public slots:
    void slTmtFtp();

private:
    enum { ErrOk = 0, ErrConnect = 1, ErrReply = 2, ErrCode = 3, ErrData = 4, ErrSend = 5,
           ErrFile = 6, ErrNotFound = 7, ErrStop = 8, ErrServer = 9 };

    [[nodiscard]] int cmdFtp(const QString &line, const QString &kod);
    [[nodiscard]] int cmddmFtp(const QString &line, const QString &kod);
    [[nodiscard]] int sendLine(const QByteArray &prefix, const QString &line, const QString &kod);
    [[nodiscard]] bool getSlReplyC();
    [[nodiscard]] int getReplyC(const QString &kod, const QString &kod2, const QString &kod3, bool closedDataIs226 = false);
    [[nodiscard]] int connectToHostCFtp(const QString &host, unsigned short port);
    void closeCFtp();
    [[nodiscard]] int connectToHostDFtp(const QString &host, unsigned short port);
    void closeDFtp();
    [[nodiscard]] bool cancelled();
    [[nodiscard]] int transferStart(const QString &name, const QString &type);
    [[nodiscard]] int transferCommand(const QString &line);

    [[nodiscard]] int userFtp(const QString &s) { return cmdFtp(QString("USER %1\r\n").arg(s), "331"); }
    [[nodiscard]] int passFtp(const QString &s) { return cmdFtp(QString("PASS %1\r\n").arg(s), "230"); }
    [[nodiscard]] int cwdFtp(const QString &s) { return cmdFtp(QString("CWD %1\r\n").arg(s), "250"); }
    [[nodiscard]] int mkdFtp(const QString &s) { return cmdFtp(QString("MKD %1\r\n").arg(s), "257"); }
    [[nodiscard]] int rmdFtp(const QString &s) { return cmdFtp(QString("RMD %1\r\n").arg(s), "250"); }
    [[nodiscard]] int deleFtp(const QString &s) { return cmdFtp(QString("DELE %1\r\n").arg(s), "250"); }
    [[nodiscard]] int helpFtp(const QString &s) { return cmdFtp(QString("HELP %1\r\n").arg(s), "214"); }
    [[nodiscard]] int rnfrFtp(const QString &s) { return cmdFtp(QString("RNFR %1\r\n").arg(s), "350"); }
    [[nodiscard]] int rntoFtp(const QString &s) { return cmdFtp(QString("RNTO %1\r\n").arg(s), "250"); }
    [[nodiscard]] int typeFtp(const QString &s) { return cmdFtp(QString("TYPE %1\r\n").arg(s), "200"); }
    [[nodiscard]] int noopFtp() { return cmdFtp("NOOP\r\n", "200"); }
    [[nodiscard]] int quitFtp() { return cmdFtp("QUIT\r\n", "221"); }
    [[nodiscard]] int aborFtp() { return cmddmFtp("ABOR\r\n", "226"); }
    [[nodiscard]] int pasvFtp();
    [[nodiscard]] int portFtp(int port);
    QByteArray rcvData(bool *ok);
    [[nodiscard]] int dataLost();
    [[nodiscard]] int dataCancelled();
    QByteArray collectData(bool *ok);

    // Counts the calls that wait inside this client.
    struct BusyScope {
        explicit BusyScope(Ftp562 *c) : client(c) { ++client->busy; }
        ~BusyScope() { --client->busy; }
        Ftp562 *client;
    };
    int busy = 0;

    QObject *parentObj;
    QString logName;
    bool *flOtmena = nullptr;
    QPointer<TcpWithEvent> tcpC;
    QPointer<TcpWithEvent> tcpD;
    QString sReply;
    QString sLocalAddr;
    QString sCommand;
    QString sFileRefusal;
    QStringList slListFile;
    QStringList slListName;
    QList<int> listSize;
    QString sHost;
    int portD = 0;
    QStringList slErr;
    QString sErrUnknown;
    QStringList slReply;
    int nErr = 0;
    int nErrOtmena = 10;
    int tmtConnect = 30;
    int tmtRcvData = 60;
    int tmtReply = 180;
    int transferMode = 0;
    int portAct = 50000;
    bool dbg = false;
    QTcpServer *actServer = nullptr;
    NetWatch::Source fClock;
};

#endif
