// FrAtolDrvCP: the software register's start-up followed by the device's,
// and the printing, clock, drawer and error texts of the device.
#include "platform/windows/atol/FrAtolDrvCP.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrTabs.h"
#include "settings/SettingsLookup.h"
#include "tables/FileKesh.h"
#include "tables/XmlTabDsr.h"

#include <QDebug>

namespace {

const QString cpTitle = QStringLiteral("АТОЛ_DRV-ФР ЧП");
const QString cpKey = QStringLiteral("fratoldrvcp");

} // namespace

FrAtolDrvCP::FrAtolDrvCP(QObject *parent)
    : FrSimPrn(parent)
{
    drvNameText = cpTitle;
    frNameText = cpTitle;
    filePrefix = cpKey;
    prnType = QStringLiteral("термопринтер");
    serialNumber.clear();
    dev.drvNameText = cpTitle;
    dev.frNameText = cpTitle;
    // The printer is searched from the fastest speed down.
    dev.searchSpeeds = QStringList{QStringLiteral("115200"), QStringLiteral("57600"), QStringLiteral("38400"),
                                   QStringLiteral("19200"),  QStringLiteral("9600"),  QStringLiteral("4800"),
                                   QStringLiteral("2400"),   QStringLiteral("1200")};
}

void FrAtolDrvCP::setFrParam(const TypeDopOborudFrParam &p)
{
    dev.setFrParam(p);
    frParam = p;
    tabPrefix = dev.tabPrefix;
    dopFlag = p.isMain ? 0 : 1;
    // The key an installation's first start-up gave the device tables: the
    // software register's own key, with "dop" once more in front for the
    // additional register.
    const QString sim = simKey.isEmpty() ? cpKey : simKey;
    filePrefix = p.isMain ? sim : QStringLiteral("dop") + sim;
    dev.fileKey = filePrefix;
    flFN = p.hasFn;
}

int FrAtolDrvCP::init(TypeDopOborudFrParam p)
{
    // The software register's own files keep the key of the first start-up.
    filePrefix = cpKey;
    const int simRc = FrSimPrn::init(p);
    simKey = filePrefix;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrvCP::init FrSimPrn:") << simRc;
    setFrParam(p);
    const QString prefix = tabPrefix + drvNameText + QLatin1Char('/');

    bool ok = false;
    mdlDsr = setDsr(prefix, QStringLiteral("Модель"), &ok);
    if (!ok || !mdlDsr)
        return FrAtolDrv::RcNoDsr;
    setFrTabModel(tabsDsr, &tabList, mdlDsr, filePrefix);
    mdlFile = QStringLiteral("/prm/%1.mdl").arg(filePrefix);
    pqrDsr = setDsr(prefix, QStringLiteral("Параметры QR-кода"), &ok);
    if (!ok || !pqrDsr)
        return FrAtolDrv::RcNoDsr;
    setFrTab(tabsDsr, &tabList, pqrDsr, filePrefix, QStringLiteral(".pqr"), QStringLiteral("Параметры QR-кода"), 0,
             false, true, false);
    pqrFile = QStringLiteral("/prm/%1.pqr").arg(filePrefix);
    if (fileKesh && !fileKesh->isFileExists(pqrFile) && fileKesh->creFileDflt(pqrFile) != 0) {
        SysLog::logTabNoFile(prefix + QStringLiteral("Параметры QR-кода"));
        return FrAtolDrv::RcNoFile;
    }
    dev.mdlDsr = mdlDsr;
    dev.mdlFile = mdlFile;
    dev.pqrFile = pqrFile;
    dev.dtpDsr = dtpDsr;
    dev.dtpFile = dtpFn;
    dev.oplDsr = oplDsr;
    dev.oplFile = oplFn;

    dev.lastMsg.clear();
    int rc = dev.initDrv();
    if (rc != 0)
        return rc;
    int rez = 0;
    rc = dev.getStatus(true);
    if (rc != 0) {
        rez = dev.errToLastMsg(rc);
    } else {
        charLine = dev.lineWidth;
        charBold = dev.boldWidth;
        serialNumber = dev.serialNumber;
        dev.firmwareVersion = dev.readStringAttr(65604);
        if (fileKesh && !fileKesh->setReprToFile(rekvFn, 0, QStringLiteral("Заводской номер"), serialNumber))
            SysLog::logErrT(tr("Ошибка записи таблицы %1").arg(rekvFn));
    }
    if (fileKesh) {
        djaChannel = fileKesh->getIntFromFile(optFn, 0, QStringLiteral("Канал"));
        djaOn = fileKesh->getIntFromFile(optFn, 0, QStringLiteral("Время включения(мс)"));
        djaDelay = fileKesh->getIntFromFile(optFn, 0, QStringLiteral("Время задержки(мс)"));
        djaCount = fileKesh->getIntFromFile(optFn, 0, QStringLiteral("Количество импульсов"));
        // The widths in use are the device's; the table only shows them.
        if (!fileKesh->setIntToFile(optFn, 0, QStringLiteral("Обыкновенных символов в строке"), charLine)
            || !fileKesh->setIntToFile(optFn, 0, QStringLiteral("Жирных символов в строке"), charBold))
            SysLog::logErrT(tr("Ошибка записи таблицы %1").arg(optFn));
    }
    dev.writeModelFile();
    tellorName = tr("Сисадмин");
    if (fmtChk)
        fmtChk->setCp(charLine, charBold);
    dev.writeXmlCopies(QStringLiteral("FrAtolDrvCP::init sl rez:"));
    return rez;
}

int FrAtolDrvCP::test(TypeDopOborudFrParam p, QString *report)
{
    setFrParam(p);
    return dev.testOpened(report);
}

int FrAtolDrvCP::term(QWidget *parent)
{
    const int rc = FrSimPrn::term(parent);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrvCP::term FrSimPrn:") << rc;
    return dev.term(parent);
}

int FrAtolDrvCP::startAvtoriz() { return 0; }
int FrAtolDrvCP::stopAvtoriz() { return 0; }

int FrAtolDrvCP::djaOtkr(FrTypeDja *)
{
    // Without the channel or any of the pulse fields the device's own pulse
    // applies.
    dev.optPulse = djaChannel != 0 && djaOn >= 0 && djaDelay >= 0 && djaCount >= 0;
    dev.pulseOn = djaOn;
    dev.pulseDelay = djaDelay;
    dev.pulseCount = djaCount;
    return dev.djaOtkr(nullptr);
}

int FrAtolDrvCP::charPerLine() { return charLine; }
int FrAtolDrvCP::charPerBold() { return charBold; }
int FrAtolDrvCP::printLine(QString text, int align) { return dev.printLine(text, align); }
int FrAtolDrvCP::printBold(QString text, int align) { return dev.printBold(text, align); }
int FrAtolDrvCP::otrezka(bool full) { return dev.otrezka(full); }
int FrAtolDrvCP::progon() { return dev.progon(); }
int FrAtolDrvCP::waitEndPech() { return 0; }
int FrAtolDrvCP::printQRcode(QString text) { return dev.printQRcode(text); }
int FrAtolDrvCP::printEgaisKvit(JrnCurCh *chek) { return dev.printEgaisKvitOn(this, chek); }
QString FrAtolDrvCP::getErrText(int rc)
{
    // The device's errors and codes have the register driver's texts; the
    // software register's own codes keep its texts.
    const bool device = (rc != 0 && rc == dev.lastErrCode) || rc >= 1200 || rc == 115 || rc == 159 || rc == 166
                        || (rc == 1 && !dev.opened);
    return device ? dev.getErrText(rc) : FrSimPrn::getErrText(rc);
}

int FrAtolDrvCP::tabFromFile(QString tab)
{
    if (tab == QStringLiteral("Дата,время")) {
        dev.dtpFile = dtpFn;
        const int rc = dev.tabFromFile(tab);
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrvCP::tabFromFile setDateTime rc:") << rc;
        return rc;
    }
    return FrSimPrn::tabFromFile(tab);
}

int FrAtolDrvCP::tabToFile(QString tab)
{
    if (tab == QStringLiteral("Дата,время")) {
        dev.dtpDsr = dtpDsr;
        dev.dtpFile = dtpFn;
        return dev.tabToFile(tab);
    }
    if (tab == QStringLiteral("Названия оплат")) {
        dev.oplDsr = oplDsr;
        dev.oplFile = oplFn;
        const QString names[4] = {oplName1, oplName2, oplName3, oplName4};
        for (int i = 0; i < 4; ++i)
            dev.oplNames[i] = names[i];
        return dev.tabToFile(tab);
    }
    return FrSimPrn::tabToFile(tab);
}
