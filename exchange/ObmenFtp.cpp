#include "exchange/ObmenFtp.h"

#include "common/Globals.h"
#include "common/NetCheck.h"
#include "exchange/Obmen.h"
#include "tables/TabLog.h"
#include "common/FileUtils.h"
#include "tables/TabFileUtils.h"
#include "net/Ftp562.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegExp>

ObmenFtp *pobmftp = nullptr;

static const char *const OpenFolder = "..";

ObmenFtp::ObmenFtp(QObject *parent)
    : QObject(parent)
{
}

ObmenFtp::~ObmenFtp()
{
    delete fFtp;
}

void ObmenFtp::setFtpDbgParm(int level)
{
    fDbg = level;
    if (fFtp)
        fFtp->setDbg(level);
}

bool ObmenFtp::init(const QString &netType, const QString &user, const QString &password,
                    const QString &connType, const QString &serverAddr, int connTimeout, int attempts,
                    int lossTimeout, bool abortMode, bool checkNet, const QString &checkStr, bool flagsByList)
{
    fNetType = netType;
    fUser = user;
    fPassword = password;
    fConnType = connType;
    Ftp562::splitServer(serverAddr, &fHost, &fPort);
    fConnTimeout = connTimeout < 1 ? 60 : connTimeout;
    fAttempts = qMax(1, attempts);
    fLossTimeout = lossTimeout < 1 ? 30 : lossTimeout;
    fAbortMode = abortMode;
    fCheckNet = checkNet;
    fCheckStr = checkStr;
    fFlagsByList = flagsByList;
    delete fFtp;
    fFtp = new Ftp562(this);
    fFtp->init("ObmenFtp", &fOtmena);
    fFtp->setDbg(fDbg);
    fFtp->setTmtConnect(fConnTimeout);
    fFtp->setTmtRcvData(fLossTimeout);
    fFtp->setTransferMode(connType.contains(tr("актив")) ? 1 : 0);
    fOpNames = QStringList{tr("Неизвестная операция"), tr("Установка соединения"), tr("Чтение папки"),
                           tr("Чтение файла"), tr("Запись файла"), tr("Удаление файла"),
                           tr("Прекращение соединения")};
    fBusy = false;
    if (fDbg > 0)
        qDebug() << "ObmenFtp::init:" << fHost << fPort << fUser << fConnTimeout << fAttempts << fLossTimeout;
    return true;
}

// The configured check line runs as it stands (its job); otherwise the
// transport's check program gets the address as an argument of its own.
bool ObmenFtp::testNet(const QString &fileName)
{
    if (!fCheckNet)
        return true;
    if (!fCheckStr.isEmpty())
        return NetCheck::command(QStringLiteral("ObmenFtp::testNet parmfortest:"), fCheckStr, fileName, fDbg > 0);
    if (obmen)
        return NetCheck::run(obmen->netCheckProgram(), obmen->netCheckAddr(), obmen->netCheckCount(), fileName, false);
    return NetCheck::run(QStringLiteral("ping"), fHost, 4, fileName, false);
}

void ObmenFtp::setLastMsg(const QString &text)
{
    fLastMsg = text;
    if (fDbg > 0)
        qDebug() << "ObmenFtp:" << text;
}

// The client's error text, with the server's own reply line when one came.
QString ObmenFtp::clientError() const
{
    if (!fFtp)
        return QString();
    QString text = fFtp->getStringError(fFtp->getError());
    const QString reply = fFtp->getStringReply();
    if (!reply.isEmpty())
        text += " (" + reply + ")";
    return text;
}

void ObmenFtp::closeConn()
{
    if (fFtp && fFtp->state() != 0)
        fFtp->close();
}

int ObmenFtp::begFtp(const QString &folder)
{
    if (fBusy) {
        setLastMsg(tr("Обмен по FTP уже идёт."));
        return 1;
    }
    if (!fFtp) {
        setLastMsg(tr("Установка соединения: нет связи. %1").arg(tr("FTP не настроен.")));
        return 1;
    }
    fBusy = true;
    int rc = 1;
    for (int i = 0; i < fAttempts && rc != 0; ++i) {
        closeConn();
        rc = fFtp->connectToHost(fHost, fPort);
    }
    if (rc == 0)
        rc = fFtp->login(fUser, fPassword);
    if (rc == 0 && !folder.isEmpty() && folder != OpenFolder)
        rc = fFtp->cd(folder);
    if (rc == 0)
        return 0;
    setLastMsg(tr("Установка соединения: нет связи. %1").arg(clientError()));
    closeConn();
    fBusy = false;
    return 1;
}

int ObmenFtp::endFtp()
{
    closeConn();
    fBusy = false;
    return 0;
}

bool ObmenFtp::openFor(const QString &folder, bool *opened)
{
    *opened = false;
    if (folder == OpenFolder)
        return true;
    if (begFtp(folder) != 0)
        return false;
    *opened = true;
    return true;
}

void ObmenFtp::closeFor(bool opened)
{
    if (opened)
        endFtp();
}

bool ObmenFtp::ftpGet(const QString &name, const QString &localPath)
{
    return fFtp && fFtp->get(name, localPath, nullptr) == 0;
}

bool ObmenFtp::ftpRemove(const QString &name)
{
    return fFtp && fFtp->remove(name) == 0;
}

// Whether the flag is on the server, by listing or by downloading it.
bool ObmenFtp::hasFlag(const QString &flag, const QString &localPath, int *code)
{
    if (fFlagsByList) {
        if (fFtp->list(flag) != 0 && fFtp->getError() != 7) {
            setLastMsg(tr("Загрузка: ") + clientError());
            *code = 3;
            return false;
        }
        if (!fFtp->getListName().contains(flag)) {
            setLastMsg(tr("Загрузка: нет флага %1.").arg(flag));
            *code = 6;
            return false;
        }
        return true;
    }
    if (!ftpGet(flag, localPath)) {
        setLastMsg(tr("Загрузка файла %1: нет флага. %2").arg(flag, clientError()));
        *code = 1;
        return false;
    }
    remFile(localPath);
    return true;
}

int ObmenFtp::zagrFn(const QString &folder, const QString &name, const QString &localPath,
                     const QString &flag, bool removeAfter)
{
    bool opened = false;
    if (!openFor(folder, &opened))
        return 1;
    remFile(localPath);
    int code = 0;
    if (!flag.isEmpty() && !hasFlag(flag, localPath, &code)) {
        closeConn();
        closeFor(opened);
        return code;
    }
    if (!ftpGet(name, localPath)) {
        setLastMsg(tr("Загрузка файла %1: ошибка чтения. %2").arg(name, clientError()));
        remFile(localPath);
        closeConn();
        closeFor(opened);
        return 1;
    }
    if (removeAfter && !ftpRemove(name)) {
        setLastMsg(tr("Загрузка файла %1: ошибка удаления файла. %2").arg(name, clientError()));
        closeConn();
        closeFor(opened);
        return 1;
    }
    if (!flag.isEmpty() && !ftpRemove(flag)) {
        setLastMsg(tr("Загрузка: ошибка удаления флага."));
        closeConn();
        closeFor(opened);
        return 9;
    }
    closeFor(opened);
    return 0;
}

int ObmenFtp::vigrFn(const QString &folder, const QString &name, const QString &localPath,
                     const QString &flag, bool deleteLocal)
{
    bool opened = false;
    if (!openFor(folder, &opened))
        return 1;
    ftpRemove(name);
    if (fFtp->put(localPath, name, nullptr, 1024) != 0) {
        setLastMsg(tr("Выгрузка файла %1: ошибка записи. %2").arg(name, clientError()));
        closeConn();
        closeFor(opened);
        return 1;
    }
    if (!flag.isEmpty()) {
        const QString mark = QDir(QFileInfo(localPath).absolutePath()).filePath(flag);
        QFile f(mark);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.close();
            setAllPravDostToFile(mark);
        }
    }
    if (deleteLocal)
        remFile(localPath);
    closeFor(opened);
    return 0;
}

int ObmenFtp::listFn(const QString &folder, const QString &pattern, bool acceptNoFile)
{
    bool opened = false;
    if (!openFor(folder, &opened))
        return 1;
    fNames.clear();
    const int rc = fFtp->list(QString());
    if (rc != 0 && !(acceptNoFile && rc == 7)) {
        setLastMsg(tr("Чтение оглавления %1: ошибка чтения. %2").arg(pattern, clientError()));
        closeConn();
        closeFor(opened);
        return 1;
    }
    Ftp562::matchList(fFtp->getListName(), fFtp->getListSize(), pattern, &fNames, nullptr);
    closeFor(opened);
    return 0;
}

int ObmenFtp::vigrListFn(const QString &folder, const QString &localFolder, const QStringList &names,
                         const QString &ext, const QString &markExt)
{
    if (names.isEmpty())
        return 0;
    bool opened = false;
    if (!openFor(folder, &opened)) {
        setLastMsg(tr("Выгрузка: ошибка при соединении. ") + fLastMsg);
        return 10;
    }
    for (const QString &name : names) {
        const QString local = QDir(localFolder).filePath(name);
        QString mark;
        if (!ext.isEmpty() && name.endsWith(ext)) {
            mark = local.left(local.size() - ext.size()) + markExt;
            if (QFile::exists(mark))
                continue;
        }
        ftpRemove(name);
        if (fFtp->put(local, name, nullptr, 1024) != 0) {
            qDebug() << "ObmenFtp::vigrListFn i:" << tr("Выгрузка файла %1: ошибка записи. %2").arg(name, clientError());
            continue;
        }
        if (!mark.isEmpty()) {
            QFile f(mark);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        } else {
            remFile(local);
        }
    }
    closeFor(opened);
    return 0;
}

int ObmenFtp::delFn(const QString &folder, const QString &name)
{
    if (name.isEmpty())
        return 0;
    bool opened = false;
    if (!openFor(folder, &opened)) {
        setLastMsg(tr("Выгрузка: ошибка при соединении. ") + fLastMsg);
        return 10;
    }
    int rc = 0;
    if (!ftpRemove(name)) {
        setLastMsg(tr("Удаление: ошибка при удалении файла %1. %2").arg(name, clientError()));
        rc = 1;
    }
    closeConn();
    closeFor(opened);
    return rc;
}
