#include "net/ObmenFtp.h"

#include "common/FileUtils.h"
#include "common/NetCheck.h"
#include "common/SysLog.h"
#include "common/ForeignGround.h"
#include "net/Obmen.h"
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
    flActive = connType.contains(tr("актив")) ? 1 : 0;
    sServer = serverAddr;
    Ftp562::splitServer(serverAddr, &sHost, &nPort);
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
    return NetCheck::run(QStringLiteral("ping"), sHost, 4, fileName, false);
}

// The abort line is written whatever the abort mode; ABOR goes only to a
// connected client in that mode.
void ObmenFtp::slFtpAbort(const QString &reason)
{
    const int st = ftp ? ftp->state() : 0;
    SysLog::logErrT(tr("FTP: Аборт. %1 Состояние %2").arg(reason, getStringState(st)));
    if (ftp && st == 3 && flAbortMode) {
        static_cast<void>(ftp->abort()); // the client is replaced below whatever it answers
        static_cast<void>(ftp->close()); // likewise
    }
    newClient(QStringLiteral("ObmenFtp abort"));
    SysLog::logErrT(tr("FTP: /Аборт."));
}

void ObmenFtp::closeKeep()
{
    const QString kept = sLastMsg;
    static_cast<void>(ftpClose()); // the step failed already; a failed close adds its own line
    if (!kept.isEmpty())
        sLastMsg = sLastMsg.isEmpty() ? kept : kept + QStringLiteral("\r\n") + sLastMsg;
}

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
    if (fBusy) {
        lastMsg(1, tr("Обмен по FTP уже идёт."));
        return 1;
    }
    fBusy = true;
    if (ftpConnect(folder))
        return 0;
    failLine(tr("Установка соединения: нет связи. %1").arg(reason()));
    closeKeep();
    fBusy = false;
    return 1;
}

// A close refused at the end of a run is reported (1, its line in the last
// message); the run is over either way.
int ObmenFtp::endFtp()
{
    const bool closed = ftpClose();
    fBusy = false;
    return closed ? 0 : 1;
}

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
    if (!ftpGet(flag, localPath)) {
        failLine(tr("Загрузка файла %1: нет флага. %2").arg(flag, reason()));
        *code = 1;
        return false;
    }
    if (!remFile(localPath)) {
        failLine(tr("Загрузка: не удаляется копия флага %1.").arg(localPath));
        *code = 1;
        return false;
    }
    return true;
}

int ObmenFtp::zagrFn(const QString &folder, const QString &name, const QString &localPath,
                     const QString &flag, bool removeAfter)
{
    // an old copy left in place would be read as the new one
    if (!remFile(localPath)) {
        failLine(tr("Загрузка файла %1: не удаляется старый файл %2.").arg(name, localPath));
        return 1;
    }
    bool opened = false;
    if (!openFor(folder, tr("Загрузка файла %1").arg(name), &opened))
        return 1;
    int code = 0;
    if (!flag.isEmpty() && !hasFlag(flag, localPath, &code)) {
        closeKeep();
        static_cast<void>(remFile(localPath)); // the load failed; the next one clears it first
        return code;
    }
    if (!ftpGet(name, localPath)) {
        failLine(tr("Загрузка файла %1: ошибка чтения. %2").arg(name, reason()));
        closeKeep();
        static_cast<void>(remFile(localPath)); // the load failed; the next one clears it first
        return 1;
    }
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
        static_cast<void>(ftpClose()); // the file is here whole; a refused QUIT is logged
    return 0;
}

int ObmenFtp::listFn(const QString &folder, const QString &pattern, bool acceptNoFile)
{
    bool opened = false;
    if (!openFor(folder, tr("Чтение оглавления %1").arg(pattern), &opened))
        return 1;
    if (!ftpList(QString(), pattern) && !(acceptNoFile && nErr == 7)) {
        failLine(tr("Чтение оглавления %1: ошибка чтения. %2").arg(pattern, reason()));
        closeKeep();
        return 1;
    }
    if (opened)
        static_cast<void>(ftpClose()); // the listing is read; a refused QUIT is logged
    return 0;
}

// A file that is not there is not sent: it never counts as written.
bool ObmenFtp::putFile(const QString &name, const QString &localPath)
{
    if (!ForeignGround::isPlainFile(localPath)) {
        sLastMsg.clear();
        lastMsg(1, tr("Нет файла %1").arg(localPath));
        return false;
    }
    // sent under a ".part" name and renamed when whole: the back office
    // never sees a half file under the real name
    return ftpPutRename(name, localPath);
}

bool ObmenFtp::makeMark(const QString &path)
{
    // A marker is made new, never through a link of its name.
    if (!ForeignGround::isPlainFile(path) && !ForeignGround::createNew(path, QByteArray()))
        return false;
    // the marker is there; its rights only let the back office's user clear it
    if (!ForeignGround::setMode(path, 0664))
        SysLog::logErrT(tr("Не изменены права доступа к %1.").arg(path));
    return true;
}

QString ObmenFtp::markSent(const QString &localPath, const QString &mark, bool deleteLocal)
{
    if (!mark.isEmpty() && !makeMark(mark))
        return tr("не создан маркер %1").arg(mark);
    if (deleteLocal && !remFile(localPath))
        return tr("не удалён файл %1").arg(localPath);
    return QString();
}

// A file counts as sent once its transfer and the connection it went over
// ended well: only then is it marked (or deleted). In a run's connection
// ("..") the transfer's own end is all there is to wait for.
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
    if (opened && !ftpClose()) {
        failLine(tr("Выгрузка файла %1: ошибка завершения соединения. %2").arg(name, reason()));
        return 1;
    }
    const QString mark = flag.isEmpty() ? QString() : QDir(QFileInfo(localPath).absolutePath()).filePath(flag);
    const QString notDone = markSent(localPath, mark, deleteLocal);
    if (!notDone.isEmpty()) {
        failLine(tr("Выгрузка файла %1: файл отправлен, но %2.").arg(name, notDone));
        return 1;
    }
    return 0;
}

// Every name is tried; the result is 1 when any of them was not sent or not
// marked, and the last message then names each of them with its reason.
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
    struct Sent {
        QString name, local, mark;
    };
    QList<Sent> sent;
    QStringList failed;
    for (const QString &name : names) {
        const QString local = QDir(localFolder).filePath(name);
        QString mark;
        if (!ext.isEmpty() && local.endsWith(ext)) {
            mark = local.left(local.size() - ext.size()) + markExt;
            if (ForeignGround::hasEntry(mark))
                continue;
        }
        if (!putFile(name, local)) {
            const QString line = tr("Выгрузка файла %1: ошибка записи. %2").arg(name, reason());
            qDebug() << "ObmenFtp::vigrListFn i:" << line;
            failed << tr("%1 (ошибка записи: %2)").arg(name, reason());
            continue;
        }
        sent.append({name, local, mark});
    }
    if (opened && !ftpClose()) {
        // not marked: a later run sends them again
        const QString why = reason();
        for (const Sent &s : sent)
            failed << tr("%1 (ошибка завершения соединения: %2)").arg(s.name, why);
        sent.clear();
    }
    for (const Sent &s : sent) {
        const QString notDone = markSent(s.local, s.mark, s.mark.isEmpty());
        if (!notDone.isEmpty())
            failed << tr("%1 (отправлен, но %2)").arg(s.name, notDone);
    }
    if (failed.isEmpty())
        return 0;
    failLine(tr("Выгрузка: не выгружено файлов %1 из %2: %3.")
                 .arg(failed.size())
                 .arg(names.size())
                 .arg(failed.join(QStringLiteral("; "))));
    return 1;
}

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
    // A failed step closes the connection, the run's too; a deletion done
    // inside a run leaves the run's connection to its next steps.
    if (rc != 0)
        closeKeep();
    else if (folder != OpenFolder)
        static_cast<void>(ftpClose()); // the server confirmed the deletion; a refused QUIT is logged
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
    return sNetType != QStringLiteral("модем");
}

void ObmenFtp::modemInit()
{
    flLinkUp = false;
}

void ObmenFtp::slMdmState(const QString &text)
{
    qDebug() << "ObmenFtp::slMdmState:" << text;
}
