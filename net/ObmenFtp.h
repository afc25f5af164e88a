#ifndef Z7_NET_OBMENFTP_H
#define Z7_NET_OBMENFTP_H

#include "net/FtpTransport.h"

#include <QString>
#include <QStringList>

// File transport over FTP for the back-office exchanges: one connection at a
// time (begFtp ... endFtp) to the configured server, and file operations in
// a server folder. The folder ".." means the folder of the connection that
// is already open: nothing is opened for it and, unless an operation says
// otherwise, nothing is closed. Any other folder is connected to first and
// closed at the end. A failed step closes the connection; its lines stay in
// getLastMsg. Results: 0 done, else a code with getLastMsg telling what
// failed in Russian ("ОБМЕНФТП. ..."). The FTP operations are those of the
// exchange transport, with the result line always logged; no modem, no
// operator cancel. Main thread only.
class ObmenFtp : public FtpTransport
{
    Q_OBJECT
public:
    explicit ObmenFtp(QObject *parent = nullptr);

    void setFtpDbgParm(int level);
    // serverAddr is "host" or "host:port" (port 21 when none is given).
    [[nodiscard]] virtual bool init(const QString &netType, const QString &user, const QString &password,
                      const QString &connType, const QString &serverAddr, int connTimeout, int attempts,
                      int lossTimeout, bool abortMode, bool checkNet, const QString &checkStr,
                      bool flagsByList);
    // Network check before an exchange; the output goes to a plain file
    // name in the data folder.
    [[nodiscard]] virtual bool testNet(const QString &fileName);
    virtual bool isBusy() const { return fBusy; }
    [[nodiscard]] virtual int begFtp(const QString &folder);
    // 1 when the server refused the close (logged, in the last message).
    [[nodiscard]] virtual int endFtp();

    [[nodiscard]] virtual int zagrFn(const QString &folder, const QString &name, const QString &localPath,
                       const QString &flag, bool removeAfter);
    [[nodiscard]] virtual int vigrFn(const QString &folder, const QString &name, const QString &localPath,
                       const QString &flag, bool deleteLocal);
    [[nodiscard]] virtual int listFn(const QString &folder, const QString &pattern, bool acceptNoFile);
    // Sends every name not yet marked; 1 when any was not sent or not
    // marked (each named in the last message), 10 without a connection.
    [[nodiscard]] virtual int vigrListFn(const QString &folder, const QString &localFolder, const QStringList &names,
                           const QString &ext, const QString &markExt);
    // Deletes a server file: 0, 1 (not deleted), 10 without a connection. A
    // failure closes the connection; a deletion inside a run (OpenFolder)
    // leaves the run's connection open.
    [[nodiscard]] virtual int delFn(const QString &folder, const QString &name);

    QStringList getListName() const { return slName; }
    QList<int> getListSize() const { return slSize; }

    // The object never dials: the modem values are kept and do nothing.
    [[nodiscard]] bool mdminit(const QString &accessPoint, const QString &port, const QString &number,
                 const QString &linkMode, int timeout);
    void modemInit();
    void modemUp() {}
    void modemDown() {}
    bool linkIsUp() const { return flLinkUp; }

signals:
    // Declared for the callers of the transport; never sent.
    void snMdmState(QString text);

public slots:
    void slFtpAbort(const QString &reason) override;
    void slMdmLinkUp() { flLinkUp = true; }
    void slMdmLinkDown() { flLinkUp = false; }
    void slMdmState(const QString &text);

private:
    // Connects unless the folder is ".."; on failure the line
    // "<what>: нет связи. <reason>" and the connection closed.
    [[nodiscard]] bool openFor(const QString &folder, const QString &what, bool *opened);
    // Closes after a failure, keeping the failure's lines in the last message.
    void closeKeep();
    // The last message as a reason to quote: one line, no object names.
    QString reason() const;
    // Replaces the last message by one line (that may quote it).
    void failLine(const QString &text);
    [[nodiscard]] bool hasFlag(const QString &flag, const QString &localPath, int *code);
    [[nodiscard]] bool putFile(const QString &name, const QString &localPath);
    // An empty marker file; false when it could not be made.
    static bool makeMark(const QString &path);
    // Marks a sent file: its marker made, or else (deleteLocal) the local
    // file deleted; empty when done, else what was not done.
    static QString markSent(const QString &localPath, const QString &mark, bool deleteLocal);

    bool fBusy = false;
    bool fCheckNet = true;
    QString fCheckStr;
    bool fFlagsByList = true;
    QString fTochkaDost;
    QString fPortMdm;
    QString fNomerDozv;
    QString fUstSvyaz;
    int fTmtMdm = 0;
    bool flLinkUp = false;
};

// The FTP transport of the back-office FTP worker; null when there is none.
extern ObmenFtp *pobmftp;

#endif
