// FrAtolDrv: start-up, the connection test and the end of work: the tables
// checked, the library handle made, the connection opened over a serial port
// or Ethernet, identity, state and registration read, templates prepared.
#include "platform/windows/atol/FrAtolDrv.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/WaitNoLoop.h"
#include "directories/Nalogi.h"
#include "fiscal/FmtChk.h"
#include "settings/ParmXml.h"
#include "settings/SettingsLookup.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVector>

#include <memory>

namespace {

QVector<char16_t> wide(const QString &text)
{
    QVector<char16_t> buf(text.size() + 1, 0);
    for (int i = 0; i < text.size(); ++i)
        buf[i] = char16_t(text.at(i).unicode());
    return buf;
}

} // namespace

QString FrAtolDrv::comSettings(const QString &speed) const
{
    QJsonObject o;
    o.insert(QStringLiteral("Model"), 500);
    o.insert(QStringLiteral("Port"), 0);
    o.insert(QStringLiteral("ComFile"), frParam.port);
    o.insert(QStringLiteral("BaudRate"), speed.toInt());
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString FrAtolDrv::ethSettings() const
{
    QJsonObject o;
    o.insert(QStringLiteral("Model"), 500);
    o.insert(QStringLiteral("Port"), 2);
    o.insert(QStringLiteral("IPAddress"), frParam.ipAddress);
    o.insert(QStringLiteral("IPPort"), frParam.ipPort);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void FrAtolDrv::writeModelFile()
{
    if (!fileKesh || !mdlDsr)
        return;
    // The model table is the administrator's copy: a failed write is logged.
    if (!fileKesh->isFileExists(mdlFile) && fileKesh->creFileDflt(mdlFile) != 0)
        SysLog::logErrT(tr("Ошибка создания файла %1").arg(mdlFile));
    int err = 0;   // negative when every field was taken
    std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(
        mdlDsr, QStringList{QString::number(modelNumber), modelName, firmwareVersion, drvVersion}, &err, true,
        nullptr, false));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::init model:") << modelNumber << modelName
                       << firmwareVersion << drvVersion << err;
    if (rec && err < 0 && !fileKesh->setFile(mdlFile, *rec))
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::init mdlfn setFile error:") << mdlFile;
}

void FrAtolDrv::writeXmlCopies(const QString &tag)
{
    QDir prm(srabPath + QStringLiteral("/prm"));
    const QStringList names =
        prm.entryList(QStringList{fileKey + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    if (names.isEmpty() || !parmXml)
        return;
    const TypeParmRez r = parmXml->parmListToXml(names);
    qDebug().noquote() << tabPrefix + tag << r.code << r.text;
}

int FrAtolDrv::init(TypeDopOborudFrParam p)
{
    setFrParam(p);
    regTags = {1209, 1041, 1037, 1018, 1040, 1012, 1077, 1038, 1042, 1009, 1187};
    creRegs();
    ofdCurrent = false;
    const QString folder = tabPrefix + drvName() + QLatin1Char('/');

    dtpDsr = tabDsr ? tabDsr->getBinTabDsr(folder + QStringLiteral("Дата,время")) : nullptr;
    if (!dtpDsr) {
        SysLog::logNoKfg(folder + QStringLiteral("Дата,время"));
        lastTabErr = folder + QStringLiteral("Дата,время");
        return RcNoDsr;
    }
    struct Need {
        const char *name;
        BinTabDsr **dsr;
    };
    const Need needs[] = {{"Модель", &mdlDsr},         {"Заводской номер", &serDsr}, {"Названия оплат", &oplDsr},
                          {"Опции", &optDsr},          {"Заголовок", &zagDsr},       {"Параметры QR-кода", &pqrDsr}};
    for (const Need &n : needs) {
        bool ok = false;
        *n.dsr = setDsr(folder, QString::fromUtf8(n.name), &ok);
        if (!ok || !*n.dsr)
            return RcNoDsr;
    }
    mdlFile = QStringLiteral("/prm/%1.mdl").arg(fileKey);
    serFile = QStringLiteral("/prm/%1.ser").arg(fileKey);

    lastMsg.clear();
    const int r = initDrv();
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::init initDrv:") << r;
    if (r != 0) {
        modelNumber = 0;
        modelName = tr("Не определена");
        firmwareVersion = tr("Не определена");
        writeModelFile();
        writeXmlCopies(QStringLiteral("FrAtolDrv::init sl rez:"));
        return r;
    }

    int rez = 0;
    if (drvVersion.left(4) == QStringLiteral("10.9")) {
        const int rcMrk = set_VALIDATE_MARK_WITH_FNM_ONLY(true);
        if (rcMrk != 0)
            rez = errToLastMsg(rcMrk);
    } else if (ffdVersion == 4) {
        rez = errToLastMsg(setError2(QStringLiteral("FrAtolDrv::init:"), RcCollected,
                                     tr("Версия драйвера %1. ФФД 1.2 не поддерживается данной версией драйвера")
                                         .arg(drvVersion)));
    }
    int rc = getUnitVersion();
    if (rc != 0)
        rez = errToLastMsg(rc);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::init getUnitVersion:") << rc << firmwareVersion;
    rc = getStatus(true);
    if (rc != 0)
        rez = errToLastMsg(rc);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::init getStatus:") << rc << modelNumber << modelName
                       << lineWidth << boldWidth << serialNumber;
    const int fnRc = getFnInfo();
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::init getFnInfo:") << fnRc;
    SysLog::logText(tr("%1%2: таблицы.").arg(tabPrefix, drvName()));
    const QPair<int, XmlTabDsr *> tabs = getTabs(folder);
    if (tabDsr && tabs.second && !tabDsr->xmlObjs->contains(tabs.second))
        tabDsr->xmlObjs->append(tabs.second);
    fnErr = 0;
    if (fnRc == 115 || fnRc == 159 || fnRc == 166) {
        flFN = false;
        fnErr = fnRc;
        noFnText = lastErrText;
    } else if (fnRc != 0) {
        rez = errToLastMsg(fnRc);
    }
    timeZone = 3;

    bool ok = false;
    optFile = setFnDflt(folder, QStringLiteral("Опции"), &ok);
    if (optFile.isEmpty())
        return RcNoFile;
    readOptions();
    if (optBeep) {
        lib()->libfptr_beep(handle);
        WaitNoLoop(beepWaitMs).step(true);
        lib()->libfptr_beep(handle);
        WaitNoLoop(beepWaitMs).step(true);
        lib()->libfptr_beep(handle);
    }
    dtpFile = QStringLiteral("/prm/%1.dtp").arg(fileKey);
    writeModelFile();
    if (fileKesh && serDsr) {
        if (!fileKesh->isFileExists(serFile) && fileKesh->creFileDflt(serFile) != 0)
            SysLog::logErrT(tr("Ошибка создания файла %1").arg(serFile));
        int err = 0;   // negative when every field was taken
        std::unique_ptr<QByteArray> rec(
            TabDsr::strListToRec(serDsr, QStringList{serialNumber}, &err, true, nullptr, false));
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::init frzavnom:")
                           << (rec ? rec->toHex() : QByteArray());
        if (rec && err < 0 && !fileKesh->setFile(serFile, *rec))
            qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::init zavnom setFile error:") << serFile;
    }
    tellorName = tr("Сисадмин");
    oplFile = sysAdm ? sysAdm->getBinFileName(folder, QStringLiteral("Названия оплат")) : QString();
    if (oplFile.isEmpty()) {
        SysLog::logTabNoFile(folder + QStringLiteral("Названия оплат"));
        return RcNoFile;
    }
    SysLog::logText(tr("%1%2: Оплаты.").arg(tabPrefix, drvName()));
    getOpl();
    // The names in use are the register's; the table only shows them.
    if (tabToFile(QStringLiteral("Названия оплат")) != 0)
        SysLog::logErrT(tr("Ошибка записи таблицы %1").arg(folder + QStringLiteral("Названия оплат")));
    pqrFile = setFnDflt(folder, QStringLiteral("Параметры QR-кода"), &ok);
    if (pqrFile.isEmpty())
        return RcNoFile;
    zagFile = sysAdm ? sysAdm->getBinFileName(folder, QStringLiteral("Заголовок")) : QString();
    if (zagFile.isEmpty()) {
        SysLog::logTabNoFile(folder + QStringLiteral("Заголовок"));
        return RcNoFile;
    }
    if (fileKesh && fileKesh->setFileDsr(zagFile, zagDsr) < 0) {
        SysLog::logTabNoFile(folder + QStringLiteral("Заголовок"));
        return RcNoFile;
    }
    rc = tabFromFile(QStringLiteral("Заголовок"));
    if (rc != 0)
        return rc;
    for (int i = 0; i < 3; ++i)
        klishe[i] = fileKesh ? fileKesh->getReprFromFile(zagFile, i, 0, QStringLiteral("0,r, ")) : QString();
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::init klishe1-3:") << klishe[0] << klishe[1]
                       << klishe[2];
    const QString tmplPrefix = optSepPrint ? QStringLiteral("термопринтер") : QStringLiteral("фиск.регистратор");
    if (!fmtChk || !fmtChk->init(this, tmplPrefix, false))
        return setError2(QStringLiteral("FrAtolDrv::init:"), RcFormat, tr("Ошибки формата чека"));
    fmtChk->setCp(lineWidth, boldWidth);
    rc = getItogiRegLoc();
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::init ItogiRegLoc:") << rc;
    if (rc != 0) {
        addLastMsg(true, tr("Ошибка чтения итогов регистрации."));
        rez = errToLastMsg(rc);
    }
    if (nalogi)
        nalogi->setSysNalogOblDflt(frIndex);
    rc = setNalogi();
    if (rc != 0)
        rez = errToLastMsg(rc);
    if (fileKesh)
        timeZone = fileKesh->getIntFromFile(dtpFile, 0, QStringLiteral("Часовой пояс"));
    rc = getSmenaStat(true);
    writeXmlCopies(QStringLiteral("FrAtolDrv::init sl rez:"));
    if (optSepPrint)
        setSepPrintFile();
    return rc != 0 ? rc : rez;
}

int FrAtolDrv::initDrv()
{
    std::string why;
    if (!lib()->isLoaded(&why))
        return setError2(QStringLiteral("FrAtolDrv::initDrv:"), RcNoLibrary,
                         tr("Не загружена библиотека драйвера ФР fptr10: %1").arg(QString::fromStdString(why)));
    // One handle at a time: the old one would keep the port.
    if (haveHandle) {
        // The handle goes either way; the new one answers for the port.
        if (opened)
            static_cast<void>(lib()->libfptr_close(handle)); // the handle goes either way
        static_cast<void>(lib()->libfptr_destroy(&handle)); // the handle goes either way
        haveHandle = false;
        opened = false;
    }
    int rc = setError(QStringLiteral("FrAtolDrv::initDrv:"), lib()->libfptr_create(&handle));
    if (rc != 0)
        return rc;
    haveHandle = true;
    const char *ver = lib()->libfptr_get_version_string();
    drvVersion += QString::fromLatin1(ver ? ver : "");
    drvSubVersion = drvVersion.section(QLatin1Char('.'), 2, 2);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::initDrv ver subver:") << drvVersion << drvSubVersion;

    if (frParam.interface == 0) {
        rc = initEth();
        if (rc != 0)
            return rc;
        rc = setError(QStringLiteral("FrAtolDrv::initDrv:"), lib()->libfptr_open(handle));
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::initDrv eth open:") << rc;
        if (rc != 0)
            return rc;
        opened = lib()->libfptr_is_opened(handle) != 0;
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::initDrv eth isopened:") << opened;
        return opened ? 0 : 1;
    }
    if (frParam.interface == 1) {
        if (frParam.search == tr("Не искать")) {
            rc = initCom(frParam.speed);
            if (rc != 0)
                return rc;
            rc = setError(QStringLiteral("FrAtolDrv::initDrv:"), lib()->libfptr_open(handle));
            qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::initDrv com open:") << rc << frParam.speed;
            if (rc != 0)
                return rc;
            opened = lib()->libfptr_is_opened(handle) != 0;
            qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::initDrv com isopened:") << opened;
            return opened ? 0 : 1;
        }
        if (frParam.search == tr("По текущему порту")) {
            int last = 0;
            for (const QString &speed : qAsConst(searchSpeeds)) {
                rc = initCom(speed);
                if (rc != 0)
                    return rc;
                rc = setError(QStringLiteral("FrAtolDrv::initDrv:"), lib()->libfptr_open(handle));
                qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::initDrv com open:") << rc << speed;
                if (rc != 0) {
                    last = rc;
                    continue;
                }
                opened = lib()->libfptr_is_opened(handle) != 0;
                qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::initDrv com isopened:")
                                   << (opened ? "true" : "false");
                if (opened)
                    return 0;
                last = 1;
            }
            return last;
        }
        return 0;
    }
    return setError2(QStringLiteral("FrAtolDrv::initDrv:"), RcInterface, tr("Данный интерфейс не реализован"));
}

int FrAtolDrv::initCom(const QString &speed)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::initCom sbr:") << speed;
    const QString text = comSettings(speed);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::initCom param:") << text << text.size();
    const int rc =
        setError(QStringLiteral("FrAtolDrv::initCom:"), lib()->libfptr_set_settings(handle, wide(text).constData()));
    getSettings();
    return rc;
}

int FrAtolDrv::initEth()
{
    const QString text = ethSettings();
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::initEth param:") << text << text.size();
    const int rc =
        setError(QStringLiteral("FrAtolDrv::initEth:"), lib()->libfptr_set_settings(handle, wide(text).constData()));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::initEth rc:") << rc;
    getSettings();
    return rc;
}

void FrAtolDrv::getSettings()
{
    QVector<char16_t> buf(1024 + 1, 0);
    int need = lib()->libfptr_get_settings(handle, buf.data(), 1024);
    if (need > 1024) {
        buf = QVector<char16_t>(need + 1, 0);
        static_cast<void>(lib()->libfptr_get_settings(handle, buf.data(), need)); // for the trace line only
    }
    buf[buf.size() - 1] = 0;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getSettings:")
                       << QString::fromUtf16(buf.constData());
}

int FrAtolDrv::getUnitVersion()
{
    firmwareVersion = tr("Не определена");
    lib()->libfptr_set_param_int(handle, 65587, 2);
    lib()->libfptr_set_param_int(handle, 65609, 0);
    int rc = setError(QStringLiteral("FrAtolDrv::getUnitVersion:"), lib()->libfptr_query_data(handle));
    if (rc != 0)
        return rc;
    firmwareVersion = readStringAttr(65604);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getUnitVersion firmwareVersion:") << firmwareVersion;
    rc = getConfigVersion();
    if (rc != 0)
        return rc;
    firmwareVersion += QLatin1Char('/') + configVersion;
    return 0;
}

int FrAtolDrv::getConfigVersion()
{
    configVersion = tr("Не определена");
    lib()->libfptr_set_param_int(handle, 65587, 2);
    lib()->libfptr_set_param_int(handle, 65609, 1);
    const int rc = setError(QStringLiteral("FrAtolDrv::getConfigVersion:"), lib()->libfptr_query_data(handle));
    if (rc != 0)
        return rc;
    configVersion = readStringAttr(65604);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getConfigVersion configVersion:") << configVersion;
    return 0;
}

int FrAtolDrv::set_VALIDATE_MARK_WITH_FNM_ONLY(bool on)
{
    const QVector<char16_t> key = wide(QStringLiteral("ValidateMarksWithFnmOnly"));
    const QVector<char16_t> value = wide(on ? QStringLiteral("1") : QStringLiteral("0"));
    static_cast<void>(lib()->libfptr_set_single_setting(handle, key.constData(), value.constData())); // applied below
    const int rc = setError(QStringLiteral("FrAtolDrv::set_VALIDATE_MARK_WITH_FNM_ONLY:"),
                            lib()->libfptr_apply_single_settings(handle));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::init_VALIDATE_MARK_WITH_FNM_ONLY fl rc:")
                       << (on ? "true" : "false") << rc;
    getSettings();
    return rc;
}

void FrAtolDrv::setSepPrintFile()
{
    const int next = (lastSmena + 1) % 1000000;
    sepPrintName = srabPath + QStringLiteral("/dat/AT%1.cht").arg(next, 6, 10, QLatin1Char('0'));
    if (sepPrintFile.isOpen())
        sepPrintFile.close();
    sepPrintFile.setFileName(sepPrintName);
}

int FrAtolDrv::test(TypeDopOborudFrParam p, QString *report)
{
    setFrParam(p);
    return testOpened(report);
}

int FrAtolDrv::testOpened(QString *report)
{
    lastMsg.clear();
    int rc = initDrv();
    if (rc == 0)
        rc = getStatus(true);
    if (rc == 0) {
        if (report)
            *report += tr("%1. Зав.номер %2.").arg(modelName, serialNumber);
        return 0;
    }
    if (report)
        *report += getErrText(rc);
    return rc;
}

int FrAtolDrv::term(QWidget *)
{
    if (optSepPrint && sepPrintFile.isOpen())
        sepPrintFile.close();
    if (!haveHandle)
        return 0;
    if (opened)
        static_cast<void>(lib()->libfptr_close(handle)); // the handle goes either way
    opened = false;
    static_cast<void>(lib()->libfptr_destroy(&handle)); // the handle goes either way
    haveHandle = false;
    return 0;
}
