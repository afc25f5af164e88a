/*
 * Loads the exchange settings tables into members and replaces the FTP client on an abort or an
 * operator's cancel. init first prepares every table file with initTable, then reads the values
 * through resetTab, and makes the client last, because newClient builds it from those members.
 * sysAdm, tabDsr and fileKesh must exist before init, which otherwise returns false. Both ways of
 * stopping an exchange meet in ftpAbortProc: slFtpAbort follows the configured abort mode, while
 * ftpAbort also raises the cancel flags and sends nothing to the server.
 */
#include "net/Obmen.h"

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

const QString kFolder = QStringLiteral("Обмен/");
const QString kFtp = QStringLiteral("Параметры FTP");
const QString kHttp = QStringLiteral("Параметры HTTP");
const QString kModem = QStringLiteral("Модем");
const QString kOle = QStringLiteral("Настройки ОЛЕ-компоненты");
const QString kOpt = QStringLiteral("Опции");

// An empty name means that no file is known; the callers test for it before they touch the file.
QString tabFile(const QString &table)
{
    return sysAdm ? sysAdm->getBinFileName(kFolder, table) : QString();
}

// Gives an empty string when the file name or fileKesh is missing, so the comparisons in init and
// resetTab then take their "not equal" side.
QString fieldText(const QString &table, const QString &field)
{
    const QString file = tabFile(table);
    return fileKesh && !file.isEmpty() ? fileKesh->getReprFromFile(file, 0, field, QString::fromLatin1(fmtPlain))
                                       : QString();
}

// A local static is built on first use, so the lister can be set before any Obmen exists. It has
// to be set before init, where initTable calls it.
std::function<QStringList()> &portLister()
{
    static std::function<QStringList()> lister;
    return lister;
}

} // namespace

void Obmen::setMdmPortLister(std::function<QStringList()> lister)
{
    portLister() = std::move(lister);
}

Obmen::Obmen(QObject *parent)
    : FtpTransport(QStringLiteral("ОБМЕН"), parent)
{
    // The client gets the address of this member, so raising flOtmenaObm is visible to a running
    // client without a call to it.
    flOtmenaClient = &flOtmenaObm;
    flServerAbort = true;
}

Obmen::~Obmen()
{
    closeRptExecWin();
    dropModem();
}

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
        // Only the content is assigned anew on a repeated init; the address that the description
        // holds stays the same.
        ports = portLister() ? portLister()() : QStringList{tr("Не используется")};
        // A missing field is logged but does not fail the table: the port list is an aid, not a
        // condition of the exchange.
        if (!setEnumItems(dsr, QStringLiteral("порт"), &ports))
            SysLog::logErrT(tr("Таблица <%1>: нет поля <порт>, список портов не задан.").arg(full));
    }
    const QString file = tabFile(table);
    if (file.isEmpty() || !fileKesh) {
        SysLog::logTabNoFile(full);
        return false;
    }
    if (fileKesh->setFileAttrIfNew(file, dsr) < 0 || fileKesh->setFileDsr(file, dsr) < 0) {
        SysLog::logErrT(tr("Таблица <%1>: файл %2 не читается.").arg(full, file));
        return false;
    }
    const QString path = fileKesh->getFullName(file);
    const bool exists = QFileInfo::exists(path);
    // Only these two tables are held to the record length: with recLen 200, a file of 180 bytes
    // goes to creFileDflt just like a missing one. The other tables go to changeFile whatever
    // their size.
    const bool sizeChecked = table == kFtp || table == kHttp;
    if (!exists || (sizeChecked && QFileInfo(path).size() != dsr->recLen)) {
        if (fileKesh->creFileDflt(file) != 0) {
            SysLog::logErrT(tr("Таблица <%1>: файл %2 не записан.").arg(full, file));
            return false;
        }
    } else if (!fileKesh->changeFile(file)) {
        SysLog::logErrT(tr("Таблица <%1>: файл %2 не читается.").arg(full, file));
        return false;
    }
    // the login and password of the back office are the owner's only
    if (table == kFtp)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool Obmen::init()
{
    SysLog::logText(QStringLiteral("Obmen::init:"));
    SysLog::logText(kFolder + QStringLiteral(": таблицы."));
    // All five files are prepared before any value is read. The first failure ends init before a
    // client is made.
    for (const QString &t : {kFtp, kHttp, kModem, kOle, kOpt}) {
        if (!initTable(t))
            return false;
    }
    flTestNet = fieldText(kOpt, QStringLiteral("проверка сети перед обменом")) == QLatin1String("+");
    sAddrTestNet = fieldText(kOpt, QStringLiteral("адрес для проверка сети"));
    sProgTestNet = fieldText(kOpt, QStringLiteral("программа для проверка сети"));
    sStrTestNet = fieldText(kOpt, QStringLiteral("строка для проверки сети"));
    bool ok = false;
    nPackTestNet = fieldText(kOpt, QStringLiteral("количество пакетов для проверка сети")).trimmed().toInt(&ok);
    // Text that is not a number, 0 and 101 all become 4, while 1 and 100 are kept.
    if (!ok || nPackTestNet < 1 || nPackTestNet > 100)
        nPackTestNet = 4;
    flFtpServ = false;
    SysLog::logText(QStringLiteral("Obmen::init resettab:"));
    // The options table is absent here because its fields were read just above.
    for (const QString &t : {kFtp, kHttp, kModem, kOle}) {
        if (resetTab(t).kod != 0)
            return false;
    }
    // Cleared before the new client is made, since that client watches this flag and a cancel left
    // from an earlier exchange would reach it.
    flOtmenaObm = false;
    newClient(QStringLiteral("Obmen Init"));
    sLastMsg.clear();
    flOtmena = false;
    flRptWin = false;
    return true;
}

// Copies one table into the members and can be called again for a single table. Unusable attempts
// and FTP time-outs are replaced and logged rather than returned as an error, so kod stays 0. The
// current client is not replaced here. A table name without a branch changes nothing.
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
        // Only the exact word selects active mode; an empty or different text gives 0.
        flActive = sConnType == QStringLiteral("активный") ? 1 : 0;
        sServer = fieldText(kFtp, QStringLiteral("адрес сервера"));
        Ftp562::splitServer(sServer, &sHost, &nPort);
        const QString attempts = QStringLiteral("попыток установки связи");
        bool ok = false;
        nAttempts = fieldText(kFtp, attempts).trimmed().toInt(&ok);
        // An empty field, "0" and "-2" all become 1 and are logged; "3" is kept.
        if (!ok || nAttempts < 1) {
            nAttempts = 1;
            fixed(attempts, QStringLiteral("1"));
        }
        const QString file = tabFile(kFtp);
        // Answers 0 for an unreadable field, so that a failed read and a stored zero share the
        // default below: 60 seconds for connecting, 30 for a lost link.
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
        // Anything but this exact text, an empty field included, gives true, and slFtpAbort then
        // sends the abort to the server before it drops the client.
        flAbortMode = fieldText(kFtp, QStringLiteral("аварийное завершение обмена")) != QStringLiteral("прерывание обмена");
        // Text that is not a number converts to 0, which switches the FTP debug flag off.
        setFtpDbgParm(fieldText(kFtp, QStringLiteral("протокол")).trimmed().toInt());
        SysLog::logText(QStringLiteral("Obmen::init ftp: %1 %2 %3").arg(sUser, sConnType, sServer));
        SysLog::logText(QStringLiteral("Obmen::init ftp conn nolink: %1 %2").arg(tmtConnect).arg(tmtLoss));
        SysLog::logText(QStringLiteral("Obmen::init ftp protocol: %1").arg(flDbg ? 1 : 0));
    } else if (table == kHttp) {
        const QString v = fieldText(kHttp, QStringLiteral("блокировать одновременный обмен"));
        if (v == QLatin1String("+"))
            static_cast<void>(httpSetBlkOff()); // answers the setting before, not a failure
        else
            static_cast<void>(httpSetBlkOn()); // answers the setting before, not a failure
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
        // Unlike the FTP time-outs, an unreadable value stays 0 here and is not logged.
        tmtMdm = ok ? secs : 0;
    } else if (table == kOle) {
        // The port is taken from the default in the field's description, not from the table file.
        // If the field is missing or its default is not a number, 15000 is used.
        BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(kFolder + kOle) : nullptr;
        BinFldDsr *fld = nullptr;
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

void Obmen::setFtpDbgParm(int level)
{
    qDebug() << "Obmen::setFtpDbg:" << level;
    // The level is kept as given, but a negative one leaves flDbg off, as 0 does.
    dbgLevel = level;
    flDbg = level > 0;
}

void Obmen::clientMade(Ftp562 *client)
{
    // Has to be repeated for each client, because newClient cuts the signals of the one it
    // replaces.
    connect(client, &Ftp562::snFileSize, this, &Obmen::slFtpFileSize);
}

// The flag and the message are set before the client is replaced: the cancel may arrive inside an
// operation's event wait, and that operation finds both when it resumes.
void Obmen::ftpAbort()
{
    flOtmena = true;
    lastMsg(1, tr("операция отменена оператором"));
    slFtpAbortOtmena(tr("отмена оператором."));
}

void Obmen::slFtpAbort(const QString &reason)
{
    ftpAbortProc(reason, flAbortMode);
}

void Obmen::slFtpAbortOtmena(const QString &reason)
{
    // Raised before the client is replaced, so the call still running in the old one can see it
    // through the pointer. It is not lowered here; init or setFlOtmena(false) does that.
    flOtmenaObm = true;
    ftpAbortProc(reason, false);
}

// Abort and close are sent only when sendAbor is set and the client is in state 3. In every case
// the client is then replaced, so later operations start on a fresh one.
void Obmen::ftpAbortProc(const QString &reason, bool sendAbor)
{
    const int st = ftp ? ftp->state() : 0;
    if (sendAbor) {
        SysLog::logErrT(tr("Tellor Korvex. FTP: Аборт. %1 Состояние %2").arg(reason, getStringState(st)));
        if (ftp && st == 3) {
            static_cast<void>(ftp->abort()); // the client is replaced below whatever it answers
            static_cast<void>(ftp->close()); // likewise
        }
    }
    newClient(QStringLiteral("Obmen FtpAbort"));
    SysLog::logErrT(tr("Tellor Korvex. FTP: /Аборт."));
}

void Obmen::slFtpFileSize(int bytes)
{
    emit snFtpState(QString::number(bytes));
}
