// FrVikiPrint: start-up, the connection test and the register's clock kept
// in step with the computer's.
#include "platform/windows/vikiprint/FrVikiPrint.h"

#include "common/CodePages.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "fiscal/FmtChk.h"
#include "settings/ParmXml.h"
#include "settings/SettingsLookup.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <QDebug>

#include <memory>

namespace {

// Brings the register from a closed port to a ready driver: link, clock, identity queries, table
// descriptors, table files, taxes. init runs these in order, since later steps use what earlier
// ones leave in the members, such as the open port, modelId or the descriptors. test takes the
// same way as far as the port and then asks only for the serial number. The clock methods take the
// computer's time from clock(), send it cut into parts, and keep the register's own answer in
// piritDateTime and frStat.
const char *const listNames[5] = {"Наименование и адрес организации", "Строки окончания чека",
                                  "Названия типов платежей", "Название ставки налога", "Процент ставки налога"};

// The computer's date and time cut for the library.
void cut(const QDateTime &dt, PiritDate *d, PiritTime *t)
{
    // One fixed-width string gives all six parts, two digits each: 5 March 2024, 14:07:09 becomes
    // "050324140709", so day 5, month 3, year 24, hour 14, minute 7, second 9. The year goes out
    // without its century, which getPiritDateTime has to put back when reading.
    const QString s = dt.toString(QStringLiteral("ddMMyyHHmmss"));
    d->day = s.mid(0, 2).toInt();
    d->month = s.mid(2, 2).toInt();
    d->year = s.mid(4, 2).toInt();
    t->hour = s.mid(6, 2).toInt();
    t->minute = s.mid(8, 2).toInt();
    t->second = s.mid(10, 2).toInt();
}

} // namespace

// Returns 0 only when the table copy and the taxes both succeeded. Link, descriptor, file name and
// formatter failures end it at once, while failed identity queries and a failed model record are
// just logged.
int FrVikiPrint::init(TypeDopOborudFrParam p)
{
    setFrParam(p);
    creRegs();
    // Interface 1 is the only one served; any other value leaves before the port is touched.
    if (frParam.interface != 1)
        return RcInterface;
    portName = frParam.port;
    baud = frParam.speed.toInt();
    searchText = frParam.search;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::init link:")
                       << clock().toString(QStringLiteral("dd/MM/yy HH:mm:ss.zzz ")) << frParam.interface << portName
                       << baud << frParam.commandTimeoutMs << frParam.searchTimeoutMs;
    int rc = lib()->openPort(fromUnicode(2, portName).constData(), baud);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::init /openPort rc:") << rc << portName << baud;
    // Codes listed in linkErrCodes are folded into RcNoLink so that callers test one value for a
    // lost link; any other library code is returned unchanged.
    if (rc != 0)
        return linkErrCodes.contains(rc) ? int(RcNoLink) : rc;
    // Here 0 means failure, the reverse of the rc convention used by the driver's own methods.
    if (fmtChk->init(this, QStringLiteral("фиск.регистратор")) == 0)
        return RcFormat;
    fmtChk->setCp(cpl, cpb);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::init cpl cpb:") << cpl << cpb;

    // Only a lost link stops init here. Any other failure to read the clock lets the start go on.
    if (getPiritDateTime() == RcNoLink)
        return RcNoLink;
    // The queries of this step do not change the course of init; a value
    // not read keeps its default, and the log names the query.
    const auto logged = [this](const char *what, int rc) {
        // The query has already run by the time this body is entered, because its result is the
        // argument; a zero result writes nothing.
        if (rc != 0)
            SysLog::logErrT(tr("%1%2: %3 не выполнен: %4").arg(tabPrefix, drvName(), QLatin1String(what), getErrText(rc)));
    };
    // Result 11 is the one answer that makes init set the register's clock. Other results of
    // commandStart, errors included, do not change the course of init.
    if (commandStart() == 11)
        logged("setPiritDateTime", setPiritDateTime());
    logged("getZavNom", getZavNom());
    logged("getInn", getInn());
    logged("getRegNom", getRegNom());
    logged("getVerPO", getVerPO());
    logged("getRegNlg", getRegNlg());
    logged("getVerFfdKktFN", getVerFfdKktFN());
    logged("getLastFiscDateTime", getLastFiscDateTime());
    logged("getStatInfObm", getStatInfObm());
    logged("getLastRegDT", getLastRegDT());
    stat(QStringLiteral("init"));
    logged("getLastFdNom", getLastFdNom(nullptr));

    const QString folder = tabPrefix + drvName() + QLatin1Char('/');
    struct Need {
        const char *name;
        // Points at the driver's member itself, so the loop below fills dtpDsr, rkvDsr and mdlDsr
        // in place. On the first descriptor not found the loop returns, and lastTabErr names the
        // table.
        BinTabDsr **dsr;
    };
    const Need needs[] = {{"Дата,время", &dtpDsr}, {"Реквизиты", &rkvDsr}, {"Модель", &mdlDsr}};
    for (const Need &n : needs) {
        const QString name = QString::fromUtf8(n.name);
        *n.dsr = tabDsr ? tabDsr->getBinTabDsr(folder + name) : nullptr;
        if (!*n.dsr) {
            SysLog::logNoKfg(folder + name);
            lastTabErr = folder + name;
            return RcNoDsr;
        }
    }
    // The index ties listNames, listDsr and listFile together: entry i of each belongs to the same
    // table, so the order of listNames must not change on its own.
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        listDsr[i] = setDsr(folder, QString::fromUtf8(listNames[i]), &ok);
        if (!ok || !listDsr[i])
            return RcNoDsr;
    }
    {
        bool ok = false;
        optDsr = setDsr(folder, QStringLiteral("Опции"), &ok);
        if (!ok || !optDsr)
            return RcNoDsr;
    }
    SysLog::logText(tr("%1%2: таблицы.").arg(tabPrefix, drvName()));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::init: sfr:") << folder;
    // The table is added to the shared list only if it is not there yet, so running init again
    // does not add the same pointer twice.
    const QPair<int, XmlTabDsr *> tabs = getTabs(folder);
    if (tabs.first == 0 && tabDsr && tabs.second && !tabDsr->xmlObjs->contains(tabs.second))
        tabDsr->xmlObjs->append(tabs.second);

    // A failure to create this file is logged and passed over, unlike the list and option files
    // below, which end init with RcNoFile.
    dtpFile = QStringLiteral("/prm/%1.dtp").arg(fileKey);
    if (fileKesh && fileKesh->creFileDflt(dtpFile) != 0)
        SysLog::logErrT(tr("Ошибка создания файла %1").arg(dtpFile));

    rkvFile = sysAdm ? sysAdm->getBinFileName(folder, QStringLiteral("Реквизиты")) : QString();
    if (rkvFile.isEmpty()) {
        SysLog::logTabNoFile(folder + QStringLiteral("Реквизиты"));
        return RcNoFile;
    }
    // The result is held back, not returned at once, so that the remaining files and the taxes are
    // still set up; it comes out at the end of init.
    int rez = tabToFile(QStringLiteral("Реквизиты"));

    mdlFile = sysAdm ? sysAdm->getBinFileName(folder, QStringLiteral("Модель")) : QString();
    if (mdlFile.isEmpty()) {
        SysLog::logTabNoFile(folder + QStringLiteral("Модель"));
        return RcNoFile;
    }
    int err = 0;   // negative when every field was taken
    const QStringList texts{QString::number(modelId), modelName, firmwareVersion, libVersion};
    // The pointer returned by strListToRec is owned here and freed on leaving init. The four texts
    // go by position, so their order has to match the fields of the model table.
    std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(mdlDsr, texts, &err, true, nullptr, false));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::init verPO:") << mdlFile << texts << err;
    // Requires err below 0, not merely a record: the starting value 0 would not pass, so a partly
    // filled record never replaces the model file.
    if (rec && err < 0 && fileKesh) {
        if (!fileKesh->setFile(mdlFile, *rec))
            qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::init model setFile error:") << mdlFile;
    }
    if (parmXml) {
        // The name is handed on without its folder: "/prm/x.bin" would go as "x.bin".
        QString bare = mdlFile;
        bare.remove(QStringLiteral("/prm/"));
        const TypeParmRez x = parmXml->parmListToXml(QStringList{bare});
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::init setXml:") << x.code << x.text;
    }
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::init frfilenames: dattim zavnom verPO:") << dtpFile
                       << rkvFile << mdlFile;

    for (int i = 0; i < 5; ++i) {
        const QString name = QString::fromUtf8(listNames[i]);
        listFile[i] = sysAdm ? sysAdm->getBinFileName(folder, name) : QString();
        if (listFile[i].isEmpty()) {
            SysLog::logTabNoFile(folder + name);
            return RcNoFile;
        }
        // An existing file is left alone, so its contents survive a restart; defaults are created
        // only where there is none.
        if (fileKesh && !fileKesh->isFileExists(listFile[i]) && fileKesh->creFileDflt(listFile[i]) != 0) {
            SysLog::logErrT(tr("Ошибка создания файла %1").arg(listFile[i]));
            return RcNoFile;
        }
    }
    optFile = sysAdm ? sysAdm->getBinFileName(folder, QStringLiteral("Опции")) : QString();
    if (optFile.isEmpty()) {
        SysLog::logTabNoFile(folder + QStringLiteral("Опции"));
        return RcNoFile;
    }
    if (fileKesh && !fileKesh->isFileExists(optFile) && fileKesh->creFileDflt(optFile) != 0) {
        SysLog::logErrT(tr("Ошибка создания файла %1").arg(optFile));
        return RcNoFile;
    }
    stat(QString());
    // The first error wins: a tax error becomes the result only if tabToFile gave 0. With rez 3
    // and nlg 5 init returns 3, and the tax failure is seen in the log alone.
    const int nlg = setNalogi();
    if (rez == 0)
        rez = nlg;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::init nlg:") << nlg;
    if (nlg != 0)
        SysLog::logText(tr("%1 Ошибка установки налогов.").arg(tabPrefix));
    // The formatter is initialised a second time, now that the descriptors, files and taxes are in
    // place. A failure here returns RcFormat even if rez already held another error.
    if (fmtChk->init(this, QStringLiteral("фиск.регистратор")) == 0)
        return RcFormat;
    return rez;
}

// Proves the link by reading the serial number after opening the port, because an open port alone
// does not show that a register answers.
int FrVikiPrint::test(TypeDopOborudFrParam p, QString *report)
{
    setFrParam(p);
    int rc = 0;
    if (frParam.interface != 1) {
        rc = RcInterface;
    } else {
        portName = frParam.port;
        baud = frParam.speed.toInt();
        searchText = frParam.search;
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::test link:")
                           << clock().toString(QStringLiteral("dd/MM/yy HH:mm:ss.zzz ")) << frParam.interface << baud
                           << frParam.commandTimeoutMs << frParam.searchTimeoutMs;
        rc = lib()->openPort(fromUnicode(2, portName).constData(), baud);
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::init /openPort rc:") << rc << portName << baud;
        if (rc != 0)
            rc = linkErrCodes.contains(rc) ? int(RcNoLink) : rc;
        else
            rc = setError(getZavNom(), QStringLiteral("FrVikiPrint::init zav:"));
    }
    // The text is appended, so whatever the caller already has in the report stays. A null report
    // is allowed and leaves just the return code.
    if (report) {
        if (rc == 0)
            *report += QStringLiteral("%1%2 №%3.").arg(tabPrefix, frName(), serialNumber);
        else
            *report += getErrText(rc);
    }
    return rc;
}

int FrVikiPrint::commandStart()
{
    const QDateTime now = clock();
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::commandStart:") << now;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::commandStart curdt:")
                       << now.toString(QStringLiteral("ddMMyyHHmmss"));
    PiritDate d;
    PiritTime t;
    // Date and time are cut from a single reading of the clock. Two readings around midnight could
    // pair the old date with the new time.
    cut(now, &d, &t);
    const int rc = setError(lib()->libCommandStart(d, t), QStringLiteral("FrVikiPrint::commandStart:"));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::commandStart rc:") << rc;
    return rc;
}

// The return value speaks of the setting alone; a failed reading afterwards is logged and does not
// turn it into an error.
int FrVikiPrint::setPiritDateTime()
{
    const QDateTime now = clock();
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::setPiritDateTime(:") << now;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::setPiritDateTime( curdt:")
                       << now.toString(QStringLiteral("ddMMyyHHmmss"));
    PiritDate d;
    PiritTime t;
    cut(now, &d, &t);
    const int rc = setError(lib()->libSetPiritDateTime(d, t), QStringLiteral("FrVikiPrint::setPiritDateTime:"));
    // The clock is set; the reading after it only refreshes the copy.
    if (rc == 0 && getPiritDateTime() != 0)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::setPiritDateTime: not read back");
    return rc;
}

int FrVikiPrint::getPiritDateTime()
{
    int rc = getMData(lib()->libGetPiritDateTime(), QStringLiteral("libGetPiritDateTime"));
    if (rc != 0)
        return setError(rc, QStringLiteral("getPiritDateTime"));
    QString text = QString::fromLatin1(field(0));
    // Puts the century in after day and month: "050324" becomes "05032024", and with the time
    // "140709" the text matches ddMMyyyyHHmmss. Qt takes a two-digit year as 19yy by default,
    // which would put the register's clock a century back.
    text.insert(4, QStringLiteral("20"));
    text += QString::fromLatin1(field(1));
    piritDateTime = QDateTime::fromString(text, QStringLiteral("ddMMyyyyHHmmss"));
    frStat.date = piritDateTime.date();
    frStat.time = piritDateTime.time();
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getPiritDateTime:") << text << piritDateTime
                       << clock();
    return 0;
}

void FrVikiPrint::getCmdAns(int n, const QByteArray &bytes)
{
    // Hex keeps control and non-text bytes of the answer readable in the log.
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getCmdAns:") << n << bytes.toHex();
}
