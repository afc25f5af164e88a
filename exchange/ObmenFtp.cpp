/*
 * Moves files between local folders and the configured server, on top of the connect, list, get,
 * put and remove calls of FtpTransport. init stores the settings and builds the client, so it
 * comes before any transfer. A run is begFtp, then operations with the folder "..", then endFtp;
 * an operation given another folder connects by itself and closes again. Failures go through
 * failLine and closeKeep, so the last message still tells the cause after the connection is gone.
 * The steps share the base's message, error number and name list, so a result must be read before
 * the next step.
 */
#include "exchange/ObmenFtp.h"

#include "common/FileUtils.h"
#include "common/NetCheck.h"
#include "common/SysLog.h"
#include "exchange/Obmen.h"
#include "net/Ftp562.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

ObmenFtp *pobmftp = nullptr;

static const char *const OpenFolder = "..";

ObmenFtp::ObmenFtp(QObject *parent)
    : FtpTransport(QStringLiteral("ОБМЕНФТП"), parent)
{
    // no operator cancel, no "426" rule; every result line is logged
    flResultLogged = true;
}

void ObmenFtp::setFtpDbgParm(int level)
{
    // The level is kept here as well as passed on, because the client may not exist yet when the
    // level is set.
    dbgLevel = level;
    flDbg = level > 0;
    if (ftp)
        ftp->setDbg(level);
}

bool ObmenFtp::init(const QString &netType, const QString &user, const QString &password,
                    const QString &connType, const QString &serverAddr, int connTimeout, int attempts,
                    int lossTimeout, bool abortMode, bool checkNet, const QString &checkStr, bool flagsByList)
{
    sNetType = netType;
    sUser = user;
    sPassword = password;
    sConnType = connType;
    // The match is a case-sensitive search for a part of the word: "активный" gives 1, while
    // "пассивный" does not contain it and gives 0.
    flActive = connType.contains(tr("актив")) ? 1 : 0;
    sServer = serverAddr;
    Ftp562::splitServer(serverAddr, &sHost, &nPort);
    // Values below the least sensible one are replaced, not refused: a connect timeout of 0
    // becomes 60, -3 attempts become 1, and a loss timeout of 0 becomes 30.
    tmtConnect = connTimeout < 1 ? 60 : connTimeout;
    nAttempts = qMax(1, attempts);
    tmtLoss = lossTimeout < 1 ? 30 : lossTimeout;
    flAbortMode = abortMode;
    fCheckNet = checkNet;
    fCheckStr = checkStr;
    fFlagsByList = flagsByList;
    qDebug() << "ObmenFtp::init net:" << fCheckStr << fCheckNet;
    newClient(QStringLiteral("ObmenFtp"));
    nErr = 0;
    fBusy = false;
    if (flDbg)
        qDebug() << "ObmenFtp::init:" << sHost << nPort << sUser << tmtConnect << nAttempts << tmtLoss;
    return true;
}

// The configured check line runs as it stands (its job); otherwise the
// transport's check program gets the address as an argument of its own.
bool ObmenFtp::testNet(const QString &fileName)
{
    if (!fCheckNet)
        return true;
    if (!fCheckStr.isEmpty())
        return NetCheck::command(QStringLiteral("ObmenFtp::testNet parmfortest:"), fCheckStr, fileName, flDbg);
    if (obmen)
        return NetCheck::run(obmen->netCheckProgram(), obmen->netCheckAddr(), obmen->netCheckCount(), fileName, false);
    // Without obmen there are no check settings to ask for, so the server's own host is pinged
    // with a count of 4.
    return NetCheck::run(QStringLiteral("ping"), sHost, 4, fileName, false);
}

// The abort line is written whatever the abort mode; ABOR goes only to a
// connected client in that mode.
int ObmenFtp::slFtpAbort(const QString &reason)
{
    // The state is read once, before newClient replaces the client, so the logged state and the
    // test below speak of the same connection. No client counts as state 0.
    const int st = ftp ? ftp->state() : 0;
    SysLog::logErrT(tr("FTP: Аборт. %1 Состояние %2").arg(reason, getStringState(st)));
    if (ftp && st == 3 && flAbortMode) {
        ftp->abort();
        ftp->close();
    }
    newClient(QStringLiteral("ObmenFtp abort"));
    SysLog::logErrT(tr("FTP: /Аборт."));
    return 0;
}

// Closes the connection without losing the failure text. If the text was "A" and closing leaves
// "B", the result is "A\r\nB", the cause first. It closes whatever is open, so a failed operation
// on ".." ends the run's connection too.
void ObmenFtp::closeKeep()
{
    const QString kept = sLastMsg;
    ftpClose();
    if (!kept.isEmpty())
        sLastMsg = sLastMsg.isEmpty() ? kept : kept + QStringLiteral("\r\n") + sLastMsg;
}

// Turns the last message into one line to be put inside another: the object's name is cut out and
// line breaks become spaces, so "N. a\r\nN. b" for an object N gives "a b". It works on a copy,
// and callers evaluate it as an argument, before failLine clears the original.
QString ObmenFtp::reason() const
{
    QString text = sLastMsg;
    text.replace(sObjName + QStringLiteral(". "), QString());
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text;
}

void ObmenFtp::failLine(const QString &text)
{
    sLastMsg.clear();
    lastMsg(1, text);
}

int ObmenFtp::begFtp(const QString &folder)
{
    // The flag is held from here to endFtp, so a second run cannot take over the connection of the
    // first.
    if (fBusy) {
        lastMsg(1, tr("Обмен по FTP уже идёт."));
        return 1;
    }
    fBusy = true;
    if (ftpConnect(folder))
        return 0;
    failLine(tr("Установка соединения: нет связи. %1").arg(reason()));
    closeKeep();
    // A failed start must free the flag, or every later begFtp would answer that an exchange is
    // going on.
    fBusy = false;
    return 1;
}

int ObmenFtp::endFtp()
{
    ftpClose();
    fBusy = false;
    return 0;
}

// Sets opened only for a connection made here. Callers close on success just when it is true,
// which keeps the run's connection alive for the next operation on "..".
bool ObmenFtp::openFor(const QString &folder, const QString &what, bool *opened)
{
    *opened = false;
    if (folder == OpenFolder)
        return true;
    if (!ftpConnect(folder)) {
        failLine(tr("%1: нет связи. %2").arg(what, reason()));
        closeKeep();
        return false;
    }
    *opened = true;
    return true;
}

// Whether the flag is on the server, by listing or by downloading it. A
// listing that finds no such file is the flag missing, not a failure.
bool ObmenFtp::hasFlag(const QString &flag, const QString &localPath, int *code)
{
    if (fFlagsByList) {
        const bool listed = ftpList(QString(), flag);
        // Error 7 passes on to the name check below, so an absent flag ends with code 6 and a
        // broken listing with code 3.
        if (!listed && nErr != 7) {
            failLine(tr("Загрузка: ") + reason());
            *code = 3;
            return false;
        }
        if (!slName.contains(flag)) {
            failLine(tr("Загрузка: нет флага %1.").arg(flag));
            *code = 6;
            return false;
        }
        return true;
    }
    // Here the download itself is the test. localPath serves as scratch space and is emptied
    // again, since the real file is to land under the same name.
    if (!ftpGet(flag, localPath)) {
        failLine(tr("Загрузка файла %1: нет флага. %2").arg(flag, reason()));
        *code = 1;
        return false;
    }
    remFile(localPath);
    return true;
}

// Downloads one file, guarded by an optional flag. The flag is tested before the file and deleted
// after it, so a failure in between leaves the flag on the server. Codes: 1 for connecting,
// reading or deleting the file, 3, 6 or 1 from hasFlag, 9 when the flag cannot be deleted.
int ObmenFtp::zagrFn(const QString &folder, const QString &name, const QString &localPath,
                     const QString &flag, bool removeAfter)
{
    // An old copy is removed first, so that after a failure it cannot be taken for a new download.
    remFile(localPath);
    bool opened = false;
    if (!openFor(folder, tr("Загрузка файла %1").arg(name), &opened))
        return 1;
    int code = 0;
    if (!flag.isEmpty() && !hasFlag(flag, localPath, &code)) {
        closeKeep();
        remFile(localPath);
        return code;
    }
    if (!ftpGet(name, localPath)) {
        failLine(tr("Загрузка файла %1: ошибка чтения. %2").arg(name, reason()));
        closeKeep();
        remFile(localPath);
        return 1;
    }
    // From here on the file is complete locally, so a refused deletion returns an error but leaves
    // the local copy in place.
    if (removeAfter && !ftpRemove(name)) {
        failLine(tr("Загрузка файла %1: ошибка удаления файла. %2").arg(name, reason()));
        closeKeep();
        return 1;
    }
    if (!flag.isEmpty() && !ftpRemove(flag)) {
        // the reason of the refused deletion stays above the line
        lastMsg(1, tr("Загрузка: ошибка удаления флага."));
        closeKeep();
        return 9;
    }
    if (opened)
        ftpClose();
    return 0;
}

int ObmenFtp::listFn(const QString &folder, const QString &pattern, bool acceptNoFile)
{
    bool opened = false;
    if (!openFor(folder, tr("Чтение оглавления %1").arg(pattern), &opened))
        return 1;
    // With acceptNoFile an empty result is a success; other listing errors still fail.
    if (!ftpList(QString(), pattern) && !(acceptNoFile && nErr == 7)) {
        failLine(tr("Чтение оглавления %1: ошибка чтения. %2").arg(pattern, reason()));
        closeKeep();
        return 1;
    }
    if (opened)
        ftpClose();
    return 0;
}

// A file that is not there is not sent: it never counts as written.
bool ObmenFtp::putFile(const QString &name, const QString &localPath)
{
    if (!QFileInfo(localPath).isFile()) {
        sLastMsg.clear();
        lastMsg(1, tr("Нет файла %1").arg(localPath));
        return false;
    }
    // sent under a ".part" name and renamed when whole: the back office
    // never sees a half file under the real name
    return ftpPutRename(name, localPath);
}

void ObmenFtp::makeMark(const QString &path)
{
    QFile f(path);
    // Opening with Truncate leaves an empty file: its presence is the whole message. If it cannot
    // be opened, nothing is reported.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.close();
        setAllPravDostToFile(path);
    }
}

int ObmenFtp::vigrFn(const QString &folder, const QString &name, const QString &localPath,
                     const QString &flag, bool deleteLocal)
{
    bool opened = false;
    if (!openFor(folder, tr("Выгрузка файла %1").arg(name), &opened))
        return 1;
    if (!putFile(name, localPath)) {
        failLine(tr("Выгрузка файла %1: ошибка записи. %2").arg(name, reason()));
        closeKeep();
        return 1;
    }
    // The mark is made in the local folder, beside the file sent: "/d/a.txt" with the flag "f"
    // gives "/d/f". It comes after the upload, so it stands for a file that was sent.
    if (!flag.isEmpty())
        makeMark(QDir(QFileInfo(localPath).absolutePath()).filePath(flag));
    if (deleteLocal)
        remFile(localPath);
    if (opened)
        ftpClose();
    return 0;
}

// Sends several files over one connection. A file that fails is passed over, without a mark and
// with its local copy kept, so a later call tries it again; the result is still 0. Code 10 means
// no connection.
int ObmenFtp::vigrListFn(const QString &folder, const QString &localFolder, const QStringList &names,
                         const QString &ext, const QString &markExt)
{
    if (names.isEmpty())
        return 0;
    bool opened = false;
    if (folder != OpenFolder) {
        if (!ftpConnect(folder)) {
            failLine(tr("Выгрузка: ошибка при соединении. ") + reason());
            closeKeep();
            return 10;
        }
        opened = true;
    }
    for (const QString &name : names) {
        const QString local = QDir(localFolder).filePath(name);
        QString mark;
        if (!ext.isEmpty() && local.endsWith(ext)) {
            // The mark takes the file's name with the other extension: "a.txt" with ".txt" and
            // ".ok" gives "a.ok". If it already exists, the file counts as sent and is skipped.
            mark = local.left(local.size() - ext.size()) + markExt;
            if (QFile::exists(mark))
                continue;
        }
        if (!putFile(name, local)) {
            qDebug() << "ObmenFtp::vigrListFn i:" << tr("Выгрузка файла %1: ошибка записи. %2").arg(name, reason());
            continue;
        }
        // A marked file stays on disk; one without a mark is deleted, as nothing else would keep
        // it from being sent again.
        if (!mark.isEmpty())
            makeMark(mark);
        else
            remFile(local);
    }
    if (opened)
        ftpClose();
    return 0;
}

// An empty name returns 0 before the connection is touched. Otherwise the connection is closed at
// the end even for "..", so this has to be the last operation of a run.
int ObmenFtp::delFn(const QString &folder, const QString &name)
{
    if (name.isEmpty())
        return 0;
    if (folder != OpenFolder && !ftpConnect(folder)) {
        failLine(tr("Выгрузка: ошибка при соединении. ") + reason());
        closeKeep();
        return 10;
    }
    int rc = 0;
    if (!ftpRemove(name)) {
        failLine(tr("Удаление: ошибка при удалении файла %1. %2").arg(name, reason()));
        rc = 1;
    }
    // the run's connection too
    if (rc != 0)
        closeKeep();
    else
        ftpClose();
    return rc;
}

bool ObmenFtp::mdminit(const QString &accessPoint, const QString &port, const QString &number,
                       const QString &linkMode, int timeout)
{
    fTochkaDost = accessPoint;
    fPortMdm = port;
    fNomerDozv = number;
    fUstSvyaz = linkMode;
    fTmtMdm = timeout;
    modemInit();
    // The answer rests on the net type stored by init, so init has to run first; false means the
    // link goes through a modem.
    return sNetType != QStringLiteral("модем");
}

bool ObmenFtp::modemInit()
{
    flLinkUp = false;
    return true;
}

void ObmenFtp::slMdmState(const QString &text)
{
    qDebug() << "ObmenFtp::slMdmState:" << text;
}
