/*
 * Loads the exchange settings tables into members and runs whole-file FTP operations through a
 * single client that it owns. The init step prepares the table files, copies their fields into
 * members through resetTab and only then makes the client, because the client is configured from
 * those members. An operation leaves its outcome in nErr, flErr and sLastMsg, which the logging
 * and message helpers read afterwards. An abort doesn't repair the client: it replaces it with a
 * fresh, unconnected one, so ftpConnect has to run again before further transfers.
 */
#include "exchange/Obmen.h"

#include "common/Globals.h"
#include "common/NetObmen.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "net/Ftp562.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/TabFileUtils.h"
#include "MModem.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTime>

Obmen *obmen = nullptr;

namespace {

// Serves twice: as the prefix of a table's full name when its description is looked up, and as the
// folder argument when its data file is looked up.
const QString kFolder = QStringLiteral("Обмен/");
const QString kFtp = QStringLiteral("Параметры FTP");
const QString kHttp = QStringLiteral("Параметры HTTP");
const QString kModem = QStringLiteral("Модем");
const QString kOle = QStringLiteral("Настройки ОЛЕ-компоненты");
const QString kOpt = QStringLiteral("Опции");

// Empty while sysAdm doesn't exist; callers take an empty name to mean that the table has no file.
QString tabFile(const QString &table)
{
    return sysAdm ? sysAdm->getBinFileName(kFolder, table) : QString();
}

// Gives an empty string when the file cache or the table's file is missing, so a numeric setting
// then fails its toInt and falls to the caller's default instead of stopping the load.
QString fieldText(const QString &table, const QString &field)
{
    const QString file = tabFile(table);
    return fileKesh && !file.isEmpty() ? fileKesh->getReprFromFile(file, 0, field, QString::fromLatin1(fmtPlain))
                                       : QString();
}

// The function-local static is built on first use, so the start-up can store a lister before an
// Obmen object exists, whatever the order of static initialisation.
std::function<QStringList()> &portLister()
{
    static std::function<QStringList()> lister;
    return lister;
}

} // namespace

// Has to be called before init, since initTable asks for the ports while preparing the modem
// table. Without a lister the choice holds just the "not used" entry.
void Obmen::setMdmPortLister(std::function<QStringList()> lister)
{
    portLister() = std::move(lister);
}

Obmen::Obmen(QObject *parent)
    : QObject(parent)
    , sObjName(QStringLiteral("ОБМЕН"))
{
}

Obmen::~Obmen()
{
    closeRptExecWin();
    dropModem();
    delete ftp;
}

// Ties one table's description to its data file and makes sure the file exists. The fields can be
// read through fieldText only after this, which is why init runs it for the five tables before
// reading a setting.
bool Obmen::initTable(const QString &table)
{
    const QString full = kFolder + table;
    SysLog::logText(full);
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(full) : nullptr;
    if (!dsr) {
        SysLog::logNoKfg(full);
        return false;
    }
    if (table == kModem) {
        // the description keeps the list by address: it lives as long as the program
        static QStringList ports;
        ports = portLister() ? portLister()() : QStringList{tr("Не используется")};
        setEnumItems(dsr, QStringLiteral("порт"), &ports);
    }
    const QString file = tabFile(table);
    if (file.isEmpty() || !fileKesh) {
        SysLog::logTabNoFile(full);
        return false;
    }
    fileKesh->setFileAttrIfNew(file, dsr);
    fileKesh->setFileDsr(file, dsr);
    const QString path = fileKesh->getFullName(file);
    const bool exists = QFileInfo::exists(path);
    const bool sizeChecked = table == kFtp || table == kHttp;
    // A missing file is created with defaults. For the FTP and HTTP tables a length other than the
    // description's record length counts as missing too: with recLen 200, a file of 180 bytes is
    // recreated and its settings are lost. The other tables go to changeFile whatever their
    // length.
    if (!exists || (sizeChecked && QFileInfo(path).size() != dsr->recLen)) {
        fileKesh->creFileDflt(file);
    } else {
        fileKesh->changeFile(file);
    }
    // the login and password of the back office are the owner's only
    if (table == kFtp)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// The order matters: table files first, then the members read from them, then the client. A
// failure in the table stage returns before newClient, which leaves ftp null on a first run, and
// noClient then turns operations away.
bool Obmen::init()
{
    SysLog::logText(QStringLiteral("Obmen::init:"));
    SysLog::logText(kFolder + QStringLiteral(": таблицы."));
    for (const QString &t : {kFtp, kHttp, kModem, kOle, kOpt}) {
        if (!initTable(t))
            return false;
    }
    // The options table is read here directly; resetTab has no branch for it, so calling resetTab
    // with that table changes nothing.
    flTestNet = fieldText(kOpt, QStringLiteral("проверка сети перед обменом")) == QLatin1String("+");
    sAddrTestNet = fieldText(kOpt, QStringLiteral("адрес для проверка сети"));
    sProgTestNet = fieldText(kOpt, QStringLiteral("программа для проверка сети"));
    sStrTestNet = fieldText(kOpt, QStringLiteral("строка для проверки сети"));
    bool ok = false;
    nPackTestNet = fieldText(kOpt, QStringLiteral("количество пакетов для проверка сети")).trimmed().toInt(&ok);
    // Accepts 1 to 100 packets. Text that is no number, 0 or 101 all give 4, without a log line.
    if (!ok || nPackTestNet < 1 || nPackTestNet > 100)
        nPackTestNet = 4;
    flFtpServ = false;
    SysLog::logText(QStringLiteral("Obmen::init resettab:"));
    for (const QString &t : {kFtp, kHttp, kModem, kOle}) {
        if (resetTab(t).kod != 0)
            return false;
    }
    flOtmenaObm = false;
    newClient(QStringLiteral("Obmen Init"));
    sLastMsg.clear();
    flOtmena = false;
    flRptWin = false;
    return true;
}

// Rereads one table into the members. An unusable number is replaced in memory and logged, but the
// table itself isn't corrected. The running client isn't touched: new timeouts reach it at the
// next ftpConnect, while the transfer mode and protocol level wait until newClient makes another
// client.
Obmen::Rez Obmen::resetTab(const QString &table)
{
    auto fixed = [&table](const QString &field, const QString &value) {
        SysLog::logErrT(tr("Таблица <%1>, поле  <%2>; Установлено в <%3>.").arg(table, field, value));
    };
    if (table == kFtp) {
        SysLog::logText(QStringLiteral("Obmen::resetTab Параметры FTP:"));
        sNetType = fieldText(kFtp, QStringLiteral("тип сети"));
        sUser = fieldText(kFtp, QStringLiteral("пользователь"));
        sPassword = fieldText(kFtp, QStringLiteral("пароль"));
        sConnType = fieldText(kFtp, QStringLiteral("тип соединения"));
        // Only this exact word selects active mode; an empty or unknown value gives 0.
        flActive = sConnType == QStringLiteral("активный") ? 1 : 0;
        sServer = fieldText(kFtp, QStringLiteral("адрес сервера"));
        Ftp562::splitServer(sServer, &sHost, &nPort);
        const QString attempts = QStringLiteral("попыток установки связи");
        bool ok = false;
        nAttempts = fieldText(kFtp, attempts).trimmed().toInt(&ok);
        if (!ok || nAttempts < 1) {
            nAttempts = 1;
            fixed(attempts, QStringLiteral("1"));
        }
        const QString file = tabFile(kFtp);
        // A value that can't be read becomes 0, so the "not positive" tests below catch unreadable
        // and zero timeouts alike.
        auto secs = [&file](const QString &field) {
            bool ok = false;
            const int s = file.isEmpty() ? 0 : getSecsFromFile(file, 0, field, &ok);
            return ok ? s : 0;
        };
        const QString conn = QStringLiteral("таймаут установки связи");
        tmtConnect = secs(conn);
        if (tmtConnect <= 0) {
            tmtConnect = 60;
            fixed(conn, QStringLiteral("60"));
        }
        const QString loss = QStringLiteral("таймаут потери связи");
        tmtLoss = secs(loss);
        if (tmtLoss <= 0) {
            tmtLoss = 30;
            fixed(loss, QStringLiteral("30"));
        }
        // Anything except this one value, including an empty field, turns the mode on. slFtpAbort
        // passes it on as sendAbor.
        flAbortMode = fieldText(kFtp, QStringLiteral("аварийное завершение обмена")) != QStringLiteral("прерывание обмена");
        setFtpDbgParm(fieldText(kFtp, QStringLiteral("протокол")).trimmed().toInt());
        SysLog::logText(QStringLiteral("Obmen::init ftp: %1 %2 %3").arg(sUser, sConnType, sServer));
        SysLog::logText(QStringLiteral("Obmen::init ftp conn nolink: %1 %2").arg(tmtConnect).arg(tmtLoss));
        SysLog::logText(QStringLiteral("Obmen::init ftp protocol: %1").arg(flDbg ? 1 : 0));
    } else if (table == kHttp) {
        const QString v = fieldText(kHttp, QStringLiteral("блокировать одновременный обмен"));
        if (v == QLatin1String("+"))
            httpSetBlkOff();
        else
            httpSetBlkOn();
        SysLog::logText(QStringLiteral("Obmen::init http blk: %1 %2").arg(v).arg(httpNetBlkOffFl ? 1 : 0));
    } else if (table == kModem) {
        sTochkaDost = fieldText(kModem, QStringLiteral("точка доступа"));
        sPortMdm = fieldText(kModem, QStringLiteral("порт"));
        sNomerDozv = fieldText(kModem, QStringLiteral("номер дозвона"));
        sUstSvyaz = fieldText(kModem, QStringLiteral("установка связи"));
        const QString file = tabFile(kModem);
        bool ok = false;
        const int secs = file.isEmpty() || !fileKesh
                             ? 0
                             : getSecsFromFile(file, 0, QStringLiteral("таймаут установки связи"), &ok);
        // Unlike the FTP timeouts, an unreadable value stays 0 here and nothing is logged.
        tmtMdm = ok ? secs : 0;
    } else if (table == kOle) {
        BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(kFolder + kOle) : nullptr;
        BinFldDsr *fld = nullptr;
        // The port comes from the field's default in the table description, not from the data
        // file. A missing description, a missing field or text that is no number gives 15000.
        for (BinFldDsr *f : (dsr && dsr->flds ? *dsr->flds : QList<BinFldDsr *>()))
            if (f->name == QStringLiteral("порт для UDP"))
                fld = f;
        bool ok = false;
        const int port = fld ? fld->dflt.trimmed().toInt(&ok) : 0;
        nPortOle = ok ? port : 15000;
        SysLog::logText(QStringLiteral("Obmen::init ole port: %1").arg(nPortOle));
    }
    return Rez();
}

// Levels above 0 switch on the begin and end lines of the operations. The level itself is handed
// to the client in newClient, so an existing client keeps its old one.
void Obmen::setFtpDbgParm(int level)
{
    qDebug() << "Obmen::setFtpDbg:" << level;
    dbgLevel = level;
    flDbg = level > 0;
}

// Overwrites ftp without releasing the old client, so ftpAbortProc gives that up first. The new
// client has no parent: Obmen must delete it.
void Obmen::newClient(const QString &logName)
{
    ftp = new Ftp562(nullptr);
    // The client gets the address of the flag, not its value, so a cancel set later can be seen
    // while an operation is waiting.
    ftp->init(logName, &flOtmenaObm);
    ftp->setDbg(dbgLevel);
    // the data connection's mode follows the connection type of the settings
    ftp->setTransferMode(flActive);
    // The position in the list is the operation number used by getNameCmdFtp and the log helpers,
    // with 0 for an unknown one; reordering the entries would mislabel the messages.
    slOpers = QStringList{tr("Неизвестная операция"), tr("Установка соединения"), tr("Чтение папки"),
                          tr("Чтение файла"), tr("Запись файла"), tr("Удаление файла"),
                          tr("Прекращение соединения")};
    ftp->setTmtConnect(tmtConnect);
    ftp->setTmtRcvData(tmtLoss);
    connect(ftp, &Ftp562::snFileSize, this, &Obmen::slFtpFileSize);
}

// Without a client (init failed) nothing is sent.
bool Obmen::noClient()
{
    if (ftp)
        return false;
    // Older text is dropped so that getLastMsg reports just this refusal.
    sLastMsg.clear();
    flErr = true;
    lastMsg(1, tr("Обмен не инициализирован."));
    return true;
}

// The operation name and the client's reason, with the server's last line.
void Obmen::errorLine(const QString &opName)
{
    QString text = opName + QStringLiteral(": ") + ftp->getStringError(nErr);
    const QString reply = ftp->getStringReply().trimmed();
    if (!reply.isEmpty())
        text += QStringLiteral(" ") + reply;
    lastMsg(1, text);
}

// An empty folder succeeds without asking the server. On failure, stop tells the caller what to do
// next: code 4 sets it, with the messages already written, and the caller must return at once;
// other codes leave it false and allow another attempt.
bool Obmen::cdIn(const QString &folder, bool *stop)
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

// Picks up from the state the client is in: state 4 needs only the folder change, state 3 a login
// and the folder change, and other states a full connection. With nAttempts at 3, up to three
// passes are made, and the first complete one ends the loop.
bool Obmen::ftpConnect(const QString &folder)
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
        // Pending events may include an operator's cancel, which replaces ftp. The state is
        // therefore read after this call, and no copy of the pointer is kept across it.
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
            // A client left in another non-zero state is discarded first; from here on ftp is the
            // new object that slFtpAbort installed.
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
        // The log line and the server's reply must be taken before slFtpAbort below, because it
        // swaps in a new client that knows nothing of this failure.
        logEndOper(1, folder);
        // the server's reason of the last attempt
        if (ftp->getStringReply().startsWith(QLatin1String("530")))
            lastMsg(1, sOper + QStringLiteral(": ") + ftp->getStringReply().trimmed());
        else
            lastMsg(1, sOper);
        slFtpAbort(tr("таймаут установки связи"));
        lastMsg(1, tr("таймаут установки связи"));
        return false;
    }
    // Earlier passes may have set the flag, and logEndOper would then report an error for a
    // connection that succeeded.
    flErr = false;
    logEndOper(1, folder);
    return true;
}

// A server may ignore the pattern of LIST: it is matched here too.
bool Obmen::ftpList(const QString &folder, const QString &pattern)
{
    if (noClient())
        return false;
    flErr = false;
    sLastMsg.clear();
    sOper = getNameCmdFtp(2);
    logBegOper(2, folder);
    // Cleared before the server is asked, so a failed listing leaves both lists empty rather than
    // holding the previous folder's files.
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
    // a server that takes no wildcards in LIST lists the folder for us to match
    if (nErr != 0 && nErr != 10 && (pattern.contains(QLatin1Char('*')) || pattern.contains(QLatin1Char('?'))))
        nErr = ftp->list(QString());
    QStringList names;
    QList<int> sizes;
    if (nErr == 0) {
        Ftp562::matchList(ftp->getListName(), ftp->getListSize(), pattern, &names, &sizes);
        // No match for a given pattern is a failure: "*.txt" in a folder holding only a.dat gives
        // code 7 and false. An empty folder listed without a pattern succeeds with empty lists.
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

bool Obmen::ftpGet(const QString &name, const QString &localPath)
{
    if (noClient())
        return false;
    flErr = false;
    sLastMsg.clear();
    sOper = getNameCmdFtp(3);
    logBegOper(3, name);
    // A cancel left from an earlier transfer would otherwise end this one too. The client gets the
    // flag's address, and ftpAbort sets it while the transfer waits.
    flOtmena = false;
    nErr = ftp->get(name, localPath, &flOtmena);
    // Reply 426 is FTP's "transfer aborted". The code is changed before logging so that the error
    // text is looked up for 9, not 4.
    if (nErr == 4 && ftp->kodReply == QLatin1String("426"))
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
    // Code 8 adds no message here, so a caller can get false with getLastMsg empty unless
    // something else, such as ftpAbort, wrote one.
    if (nErr != 8)
        errorLine(sOper);
    return false;
}

bool Obmen::ftpPut(const QString &name, const QString &localPath)
{
    // A local file that doesn't exist counts as success: nothing is sent, and the error state and
    // last message keep their earlier values. This comes before the client check, so it holds
    // without a client as well.
    if (!QFile::exists(localPath))
        return true;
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
    if (flErr && nErr != 8)
        errorLine(sOper);
    return !flErr;
}

bool Obmen::ftpRemove(const QString &name)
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
    if (flErr)
        errorLine(sOper);
    return !flErr;
}

bool Obmen::ftpClose()
{
    if (noClient())
        return false;
    flErr = false;
    sLastMsg.clear();
    sOper = getNameCmdFtp(6);
    logBegOper(6, QString());
    // In state 0 there is nothing to close and the call succeeds. The client object is kept, ready
    // for the next ftpConnect.
    if (ftp->state() != 0) {
        nErr = ftp->close();
        if (nErr != 0) {
            flErr = true;
            logEndOper(6, QString());
            errorLine(sOper);
            return false;
        }
    }
    logEndOper(6, QString());
    return true;
}

// Sets flOtmena for the transfer under way, then flOtmenaObm through slFtpAbortOtmena for the
// exchange as a whole. It may be called from inside an operation's wait.
int Obmen::ftpAbort()
{
    flOtmena = true;
    lastMsg(1, tr("операция отменена оператором"));
    return slFtpAbortOtmena(tr("отмена оператором."));
}

int Obmen::slFtpAbort(const QString &reason)
{
    return ftpAbortProc(reason, flAbortMode);
}

int Obmen::slFtpAbortOtmena(const QString &reason)
{
    // Transfers don't reset this flag as they do flOtmena. It stays set, also for the replacement
    // client, until init or setFlOtmena(false) clears it.
    flOtmenaObm = true;
    // No abort command is sent on this path, whatever flAbortMode says; the client is just
    // replaced.
    return ftpAbortProc(reason, false);
}

// With sendAbor the abort is logged and, in state 3 only, the client is told to abort and close.
// In both cases the client is then replaced, so pointers obtained earlier from client() must not
// be used after this call.
int Obmen::ftpAbortProc(const QString &reason, bool sendAbor)
{
    const int st = ftp ? ftp->state() : 0;
    if (sendAbor) {
        SysLog::logErrT(tr("Tellor Korvex. FTP: Аборт. %1 Состояние %2").arg(reason, getStringState(st)));
        if (ftp && st == 3) {
            ftp->abort();
            ftp->close();
        }
    }
    // An operation may still be waiting inside the old client: it is only
    // released once control is back in the event loop, and never used again.
    if (ftp) {
        // The old client lives on until the event loop deletes it; disconnecting keeps its late
        // size signals from being shown as progress of the new one.
        disconnect(ftp, nullptr, this, nullptr);
        ftp->deleteLater();
        ftp = nullptr;
    }
    newClient(QStringLiteral("Obmen FtpAbort"));
    SysLog::logErrT(tr("Tellor Korvex. FTP: /Аборт."));
    return 0;
}

void Obmen::slFtpFileSize(int bytes)
{
    emit snFtpState(QString::number(bytes));
}

// Numbers outside 1 to 6 get the "unknown operation" name. Until the first newClient fills the
// list, 1 to 6 give an empty string, which avoids indexing an empty list.
QString Obmen::getNameCmdFtp(int n) const
{
    if (slOpers.isEmpty())
        return n >= 1 && n <= 6 ? QString() : tr("Неизвестная операция");
    return n >= 1 && n <= 6 ? slOpers.at(n) : slOpers.at(0);
}

QString Obmen::getStringState(int state)
{
    return Ftp562::getStringState(state);
}

void Obmen::logBegOper(int n, const QString &name)
{
    if (flDbg)
        SysLog::logText(QStringLiteral("FTP: %1 %2.").arg(getNameCmdFtp(n), name));
}

// Takes the outcome from flErr and nErr, so an operation must set both before calling it.
void Obmen::logEndOper(int n, const QString &name)
{
    if (!flDbg)
        return;
    QString rez = tr("Результат:");
    if (!flErr)
        rez += tr(" без ошибок");
    else
        rez += tr(" ошибка:") + (ftp ? ftp->getStringError(nErr) : QString());
    SysLog::logText(QStringLiteral("FTP: /%1 %2 %3.").arg(getNameCmdFtp(n), name, rez));
}

// Appends rather than replaces: two calls leave two lines joined by CR LF, which is why operations
// clear sLastMsg when they start. The err argument only chooses the log; the text is kept either
// way.
void Obmen::lastMsg(int err, const QString &text)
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
