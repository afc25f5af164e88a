#include "net/FtpTransport.h"

#include "common/ForeignGround.h"
#include "common/SysLog.h"
#include "net/Ftp562.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

FtpTransport::FtpTransport(const QString &objName, QObject *parent)
    : QObject(parent)
    , sObjName(objName)
{
    setOpNames();
}

FtpTransport::~FtpTransport()
{
    qDeleteAll(retired);
    delete ftp;
}

void FtpTransport::freeRetired()
{
    for (int i = retired.size() - 1; i >= 0; --i)
        if (!retired.at(i)->isBusy())
            delete retired.takeAt(i);
    if (!retired.isEmpty())
        QTimer::singleShot(100, this, &FtpTransport::freeRetired);
}

void FtpTransport::setOpNames()
{
    slOpers = QStringList{tr("Неизвестная операция"), tr("Установка соединения"), tr("Чтение папки"),
                          tr("Чтение файла"), tr("Запись файла"), tr("Удаление файла"),
                          tr("Прекращение соединения")};
}

void FtpTransport::newClient(const QString &logName)
{
    // An operation may still be waiting inside the old client, with this
    // call made from its loop: a deferred deletion would run at the loop's
    // next turn, under the waiting call. It waits in the retired list until
    // no call of it runs.
    freeRetired();
    if (ftp) {
        disconnect(ftp, nullptr, this, nullptr);
        retired << ftp;
        ftp = nullptr;
        QTimer::singleShot(0, this, &FtpTransport::freeRetired);
    }
    ftp = new Ftp562(nullptr);
    ftp->init(logName, flOtmenaClient);
    ftp->setDbg(dbgLevel);
    // the data connection's mode follows the connection type of the settings
    ftp->setTransferMode(flActive);
    setOpNames();
    ftp->setTmtConnect(tmtConnect);
    ftp->setTmtRcvData(tmtLoss);
    clientMade(ftp);
}

bool FtpTransport::noClient()
{
    if (ftp)
        return false;
    sLastMsg.clear();
    flErr = true;
    lastMsg(1, tr("Обмен не инициализирован."));
    return true;
}

void FtpTransport::errorLine(const QString &opName, Ftp562 *client)
{
    Ftp562 *c = client ? client : ftp;
    QString text = opName + QStringLiteral(": ") + c->getStringError(nErr);
    if (!c->fileRefusal().isEmpty())
        text += QStringLiteral(". ") + c->fileRefusal();
    const QString reply = c->getStringReply().trimmed();
    // a positive reply says nothing about what failed
    if (!reply.isEmpty() && !reply.startsWith(QLatin1Char('1')) && !reply.startsWith(QLatin1Char('2')))
        text += QStringLiteral(" ") + reply;
    lastMsg(1, text);
}

bool FtpTransport::cdIn(const QString &folder, bool *stop)
{
    *stop = false;
    if (folder.isEmpty())
        return true;
    nErr = ftp->cd(folder);
    if (nErr == 0)
        return true;
    flErr = true;
    if (nErr == 4) {
        *stop = true;
        logEndOper(1, folder);
        lastMsg(1, sOper);
        lastMsg(1, ftp->getStringReply().trimmed());
    }
    return false;
}

bool FtpTransport::ftpConnect(const QString &folder)
{
    if (noClient())
        return false;
    flErr = false;
    sLastMsg.clear();
    sOper = getNameCmdFtp(1);
    logBegOper(1, folder);
    ftp->setTmtConnect(tmtConnect);
    ftp->setTmtRcvData(tmtLoss);
    bool done = false;
    for (int i = 0; i < nAttempts && !done; ++i) {
        QCoreApplication::processEvents();
        bool stop = false;
        const int st = ftp->state();
        if (st == 4) {
            done = cdIn(folder, &stop);
        } else if (st == 3) {
            nErr = ftp->login(sUser, sPassword);
            if (nErr != 0) {
                flErr = true;
                continue;
            }
            done = cdIn(folder, &stop);
        } else {
            if (st != 0)
                slFtpAbort(tr("Таймаут соединения"));
            nErr = ftp->connectToHost(sHost, nPort);
            if (nErr == 0)
                nErr = ftp->login(sUser, sPassword);
            if (nErr == 0 && !folder.isEmpty())
                nErr = ftp->cd(folder);
            done = nErr == 0;
            if (!done)
                flErr = true;
        }
        if (stop)
            return false;
    }
    if (!done) {
        flErr = true;
        logEndOper(1, folder);
        // the server's reason of the last attempt (the result line carries it
        // where it is logged with the reason)
        if (!flResultLogged && ftp->getStringReply().startsWith(QLatin1String("530")))
            lastMsg(1, sOper + QStringLiteral(": ") + ftp->getStringReply().trimmed());
        else
            lastMsg(1, sOper);
        slFtpAbort(tr("таймаут установки связи"));
        lastMsg(1, tr("таймаут установки связи"));
        return false;
    }
    flErr = false;
    logEndOper(1, folder);
    return true;
}

// A server may ignore the pattern of LIST: it is matched here too.
bool FtpTransport::ftpList(const QString &folder, const QString &pattern)
{
    if (noClient())
        return false;
    flErr = false;
    sLastMsg.clear();
    sOper = getNameCmdFtp(2);
    logBegOper(2, folder);
    slName.clear();
    slSize.clear();
    if (!folder.isEmpty()) {
        nErr = ftp->cd(folder);
        if (nErr != 0) {
            lastMsg(1, tr("Ошибка выбора папки"));
            flErr = true;
            logEndOper(2, folder);
            return false;
        }
    }
    nErr = ftp->list(pattern);
    // A server that takes no wildcards in LIST, or that refuses LIST of a
    // plain name it does not have (450/550 "No such file or directory"
    // where others send an empty listing), lists the folder for us to match.
    // A plain name falls back only on the server's refusal: a lost or
    // closing connection stays the error it is.
    const bool wildcard = pattern.contains(QLatin1Char('*')) || pattern.contains(QLatin1Char('?'));
    const QString reply = ftp->getStringReply();
    const bool refused = (reply.startsWith(QLatin1Char('4')) || reply.startsWith(QLatin1Char('5')))
                         && !reply.startsWith(QLatin1String("421"));
    if (nErr != 0 && nErr != 10 && !pattern.isEmpty() && (wildcard || refused)) {
        nErr = ftp->list(QString());
        // the folder itself refused is a failure, not a missing file
        if (nErr == 7)
            nErr = 3;
    }
    QStringList names;
    QList<int> sizes;
    if (nErr == 0) {
        Ftp562::matchList(ftp->getListName(), ftp->getListSize(), pattern, &names, &sizes);
        if (!pattern.isEmpty() && names.isEmpty())
            nErr = 7;
    }
    if (nErr == 0) {
        logEndOper(2, folder);
        slName = names;
        slSize = sizes;
        flErr = false;
        return true;
    }
    lastMsg(1, pattern.isEmpty() ? tr("Ошибка чтения папки") : tr("Нет файла %1").arg(pattern));
    flErr = true;
    logEndOper(2, folder);
    return false;
}

bool FtpTransport::ftpGet(const QString &name, const QString &localPath, qint64 limit)
{
    if (noClient())
        return false;
    flErr = false;
    sLastMsg.clear();
    sOper = getNameCmdFtp(3);
    logBegOper(3, name);
    flOtmena = false;
    nErr = ftp->get(name, localPath, &flOtmena, limit);
    if (flServerAbort && nErr == 4 && ftp->kodReply == QLatin1String("426"))
        nErr = 9;
    if (nErr == 0) {
        logEndOper(3, name);
        flErr = false;
        return true;
    }
    // a partial file is never taken for a finished one
    QFile::remove(localPath);
    flErr = true;
    logEndOper(3, name);
    if (nErr != 8 && !flResultLogged)
        errorLine(sOper);
    return false;
}

bool FtpTransport::ftpPut(const QString &name, const QString &localPath)
{
    // A file that is not there was not sent: the caller must not report it
    // as delivered. The file may lie in the exchange folder: a link or a
    // folder at its name is no file, looked at without following it (the
    // upload itself opens it the same way).
    if (!ForeignGround::isPlainFile(localPath)) {
        sLastMsg.clear();
        nErr = 7;
        flErr = true;
        lastMsg(1, tr("Нет файла %1").arg(localPath));
        return false;
    }
    if (noClient())
        return false;
    flErr = false;
    sLastMsg.clear();
    sOper = getNameCmdFtp(4);
    logBegOper(4, name);
    flOtmena = false;
    nErr = ftp->put(localPath, name, &flOtmena, 1024);
    flErr = nErr != 0;
    logEndOper(4, name);
    if (flErr && nErr != 8 && !flResultLogged)
        errorLine(sOper);
    return !flErr;
}

bool FtpTransport::ftpPutRename(const QString &name, const QString &localPath)
{
    if (!ForeignGround::isPlainFile(localPath)) {
        static_cast<void>(ftpPut(name, localPath)); // says "Нет файла" and sets the error; nothing is sent
        return false;
    }
    const QString part = name + QStringLiteral(".part");
    if (!ftpPut(part, localPath)) {
        const QString msg = sLastMsg;
        const int err = nErr;
        if (ftp)
            static_cast<void>(ftp->remove(part)); // a leftover ".part" is never read as the file
        sLastMsg = msg;
        nErr = err;
        flErr = true;
        return false;
    }
    sOper = QStringLiteral("RENAME");
    nErr = ftp->rename(part, name);
    if (nErr != 0 && nErr != 8 && !ftp->ifOtmena())
        return renameAside(part, name) == 0;
    flErr = nErr != 0;
    if (flErr) {
        errorLine(tr("Переименование"));
        static_cast<void>(ftp->remove(part)); // a leftover ".part" is never read as the file
    }
    return !flErr;
}

// A server that will not rename over the old file: the old one steps aside
// and goes only once the new one has its name, so that the server never
// stays without either. Without an old file (or one that cannot move) the
// rename is simply tried again. A cancel meanwhile would leave the old file
// aside and the new one under its temporary name: the steps go on to the
// end on the client they began on, which the cancel retires but leaves
// connected, deaf to the cancel until they are done.
int FtpTransport::renameAside(const QString &part, const QString &name)
{
    Ftp562 *const c = ftp;
    bool noCancel = false;
    c->setCancelFlag(&noCancel);
    const QString old = name + QStringLiteral(".old");
    static_cast<void>(c->remove(old)); // a leftover of an earlier attempt; the rename tells whether the way is free
    const bool aside = c->rename(name, old) == 0;
    nErr = c->rename(part, name);
    flErr = nErr != 0;
    if (flErr) {
        errorLine(tr("Переименование"), c);
        if (aside)
            static_cast<void>(c->rename(old, name)); // the old file back; failing, it is still on the server as ".old"
        static_cast<void>(c->remove(part)); // a leftover ".part" is never read as the file
    } else if (aside) {
        static_cast<void>(c->remove(old)); // the new file is in place; a leftover ".old" is never read as the file
    }
    c->setCancelFlag(flOtmenaClient);
    return nErr;
}

bool FtpTransport::ftpRemove(const QString &name)
{
    if (noClient())
        return false;
    flErr = false;
    sLastMsg.clear();
    sOper = getNameCmdFtp(5);
    logBegOper(5, name);
    nErr = ftp->remove(name);
    flErr = nErr != 0;
    logEndOper(5, name);
    if (flErr && !flResultLogged)
        errorLine(sOper);
    return !flErr;
}

bool FtpTransport::ftpClose()
{
    if (noClient())
        return false;
    flErr = false;
    sLastMsg.clear();
    sOper = getNameCmdFtp(6);
    logBegOper(6, QString());
    if (ftp->state() != 0) {
        nErr = ftp->close();
        if (nErr != 0) {
            flErr = true;
            logEndOper(6, QString());
            if (!flResultLogged)
                errorLine(sOper);
            return false;
        }
    }
    logEndOper(6, QString());
    return true;
}

QString FtpTransport::getNameCmdFtp(int n) const
{
    if (slOpers.isEmpty())
        return n >= 1 && n <= 6 ? QString() : tr("Неизвестная операция");
    return n >= 1 && n <= 6 ? slOpers.at(n) : slOpers.at(0);
}

QString FtpTransport::getStringState(int state)
{
    return Ftp562::getStringState(state);
}

void FtpTransport::logBegOper(int n, const QString &name)
{
    if (flDbg)
        SysLog::logText(QStringLiteral("FTP: %1 %2.").arg(getNameCmdFtp(n), name));
}

void FtpTransport::logEndOper(int n, const QString &name)
{
    if (!flDbg && !flResultLogged)
        return;
    QString rez = tr("Результат:");
    if (!flErr)
        rez += tr(" без ошибок");
    else
        rez += tr(" ошибка:") + (ftp ? ftp->getStringError(nErr) : QString());
    SysLog::logText(QStringLiteral("FTP: /%1 %2 %3.").arg(getNameCmdFtp(n), name, rez));
    if (flErr && flResultLogged && ftp)
        errorLine(getNameCmdFtp(n));
}

void FtpTransport::lastMsg(int err, const QString &text)
{
    const QString line = sObjName + QStringLiteral(". ") + text;
    if (err)
        SysLog::logErrT(line);
    else
        SysLog::logText(line);
    if (!sLastMsg.isEmpty())
        sLastMsg += QStringLiteral("\r\n");
    sLastMsg += line;
}
