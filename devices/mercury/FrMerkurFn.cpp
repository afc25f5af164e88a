#include "devices/mercury/FrMerkurFn.h"

#include "common/Globals.h"
#include "common/SysLog.h"

#include <QDebug>
#include <QDir>

FrMerkurFn::FrMerkurFn(QObject *parent)
    : FiscReg(parent)
{
    oplNames[0] = tr("НАЛИЧНЫЕ");
    oplNames[1] = tr("БЕЗНАЛИЧНЫМИ");
    oplNames[2] = tr("ОПЛАТА3");
    oplNames[3] = tr("ОПЛАТА4");
    drvNameText = QStringLiteral("Меркурий-119Ф");
    frNameText = drvNameText;
    filePrefix = QStringLiteral("frmerkurfn");
    tabPrefix = QStringLiteral("ФР/");
    taxSystems = 0;
}

FrMerkurFn::~FrMerkurFn()
{
    delete regs;
}

int FrMerkurFn::notBuilt()
{
    return ErrNotBuilt;
}

void FrMerkurFn::dbgLine(const char *op, const QString &text) const
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::") + QString::fromLatin1(op) << text;
}

// ---- set-up ----

void FrMerkurFn::setDbgParm(int bits)
{
    dbg = bits == 1 || bits == 3;
    dbgLink = bits == 2 || bits == 3;
    cmd.setDbg(dbg, dbgLink, tabPrefix);
}

void FrMerkurFn::setFrParam(const TypeDopOborudFrParam &param)
{
    fnErr = 0;
    frParam = param;
    if (param.isMain) {
        tabPrefix = QStringLiteral("ФР/");
        dopFlag = 0;
        filePrefix = QStringLiteral("frmerkurfn");
    } else {
        tabPrefix = QStringLiteral("Доп. ФР/");
        dopFlag = 1;
        filePrefix = QStringLiteral("dopfrmerkurfn");
    }
    dbgLine("setFrParam:", QStringLiteral("%1 %2 %3 %4 INTERFACE=%5 FN=%6 LOGLEVEL=%7")
                               .arg(param.port)
                               .arg(param.speed.toInt())
                               .arg(param.codec, param.search)
                               .arg(param.interface)
                               .arg(param.hasFn ? QStringLiteral("true") : QStringLiteral("false"))
                               .arg(param.msgLevel));
    msgAcc.clear();
    setDbgParm(int(param.msgLevel));
    setErrList();
    flFN = true;
}

int FrMerkurFn::init(TypeDopOborudFrParam param)
{
    dbgLine("init:", srabPath);
    setFrParam(param);
    if (!regs)
        regs = new QList<TypeReg>;
    regs->clear();
    xRptName = tr("Отчёт без гашения");
    *regs << creRegString(QStringLiteral("X-отчёт_назв."), &xRptName)
          << creRegInteger(QStringLiteral("посл.смена"), &lastSmena)
          << creRegInteger(QStringLiteral("тек.смена"), &curSmena)
          << creRegInteger(QStringLiteral("чекном"), &nextChekNo);
    for (int i = 0; i < 4; ++i)
        *regs << creRegString(QStringLiteral("назв.оплата%1").arg(i + 1), &oplNames[i]);
    *regs << creRegInteger(QStringLiteral("X-отчёт"), &xMark) << creRegInteger(QStringLiteral("Z-отчёт"), &zMark);
    flFN = true;

    if (!QDir().mkpath(srabPath + QStringLiteral("/ofddok"))) {
        lastMsg(1, tr("Ошибка создания папки для документов."));
        return ErrDir;
    }
    // The settings tables of this model are not built yet.
    SysLog::logNoKfg(tabPath() + QStringLiteral("Дата,время"));
    return ErrNoTable;
}

int FrMerkurFn::test(TypeDopOborudFrParam param, QString *report)
{
    setFrParam(param);
    int rc = cmd.open(param);
    if (rc != 0) {
        if (report)
            *report += cmd.getLastError(rc);
        return rc;
    }
    rc = getDevType();
    if (rc == 0 || rc == ErrNotSaved) {
        if (report)
            *report += frNameText + QLatin1Char(' ') + tr("Зав. номер %1.").arg(serialNumber);
        return 0;
    }
    if (report)
        *report += getErrText(rc);
    return rc;
}

int FrMerkurFn::term(QWidget *)
{
    cmd.close();
    dbgLine("term:", QStringLiteral("false %1").arg(stopAvtoriz()));
    return 0;
}

void FrMerkurFn::initDopCp(FiscReg *) {}

int FrMerkurFn::setCodec(QString name)
{
    if (dbg)
        dbgLine("setCodec:", name);
    return 0;
}

int FrMerkurFn::tehnObnul(int mode, QString text)
{
    if (dbg)
        dbgLine("tehnObnul:", QString::number(mode) + QLatin1Char(' ') + text);
    return 0;
}

int FrMerkurFn::setKKM(QString kkm)
{
    kkmNumber = kkm;
    return 0;
}

int FrMerkurFn::setINN(QString innText)
{
    inn = innText;
    tellorInn = innText;
    return 0;
}

QPair<int, QString> FrMerkurFn::getINN()
{
    return qMakePair(0, inn);
}

int FrMerkurFn::getBaudRate() { return 0; }
int FrMerkurFn::setBaudRate(int) { return 0; }
int FrMerkurFn::servOper() { return 0; }
int FrMerkurFn::testLink() { return 0; }
int FrMerkurFn::tabNoFile(QString) { return 0; }
QString FrMerkurFn::drvName() { return drvNameText; }
QString FrMerkurFn::frName() { return frNameText; }
int FrMerkurFn::charPerLine() { return cpl; }
int FrMerkurFn::charPerBold() { return cpb; }
int FrMerkurFn::getFlFN() { return flFN ? 1 : 0; }

int FrMerkurFn::specOper(QString, QString *rez)
{
    if (rez)
        rez->clear();
    return 0;
}

TypeReg FrMerkurFn::getReg(QString name, bool *)
{
    return getRegFrom(regs, name);
}

// ---- operations of the documents, printing, cash, reports and exchange ----

int FrMerkurFn::startAvtoriz() { return 0; }
int FrMerkurFn::stopAvtoriz() { return 0; }
int FrMerkurFn::testIoOFD() { return notBuilt(); }
void FrMerkurFn::setProvBumagi(int) {}
int FrMerkurFn::initDopPrn(TypeDopOborudDopPrnParam) { return 0; }
int FrMerkurFn::setTellor(int, QString, bool) { return notBuilt(); }
int FrMerkurFn::openChek(int, int) { return notBuilt(); }
int FrMerkurFn::openNfcChek(int) { return notBuilt(); }
int FrMerkurFn::enOpenChek() { return notBuilt(); }
int FrMerkurFn::closeChek() { return notBuilt(); }
int FrMerkurFn::closeNfcChek() { return notBuilt(); }
int FrMerkurFn::closeAnyDoc() { return notBuilt(); }
QPair<int, int> FrMerkurFn::poditog(JrnCurCh *) { return qMakePair(notBuilt(), 0); }
int FrMerkurFn::testChek(JrnCurCh *) { return notBuilt(); }
QPair<int, int> FrMerkurFn::tovChek(JrnCurCh *) { return qMakePair(notBuilt(), 0); }
QPair<int, int> FrMerkurFn::povtChek(JrnCurCh *) { return qMakePair(notBuilt(), 0); }
int FrMerkurFn::otmena(JrnCurCh *) { return notBuilt(); }
int FrMerkurFn::djaOtkr(FrTypeDja *) { return notBuilt(); }
int FrMerkurFn::testVipl(int) { return notBuilt(); }
int FrMerkurFn::getNal(long long *) { return notBuilt(); }
int FrMerkurFn::smenaOtkr(int, QString, bool) { return notBuilt(); }
int FrMerkurFn::printLine(QString, int) { return notBuilt(); }
int FrMerkurFn::printBold(QString, int) { return notBuilt(); }
int FrMerkurFn::otrezka(bool) { return notBuilt(); }
int FrMerkurFn::progon() { return notBuilt(); }
int FrMerkurFn::waitEndPech() { return notBuilt(); }
int FrMerkurFn::tabToFile(QString) { return notBuilt(); }
int FrMerkurFn::tabFromFile(QString) { return notBuilt(); }
QPair<int, QString> FrMerkurFn::tabProg(QString, QWidget *)
{
    return qMakePair(1, tr("ФР Меркурий-119Ф. Функция отсутствует"));
}
int FrMerkurFn::printEgaisKvit(JrnCurCh *) { return notBuilt(); }
int FrMerkurFn::printQRcode(QString) { return notBuilt(); }
int FrMerkurFn::getItogFr(JrnCurCh *) { return notBuilt(); }
int FrMerkurFn::fiscRpt(QString, QWidget *) { return notBuilt(); }
int FrMerkurFn::fiscaliz(QString, QString, QString, QString) { return notBuilt(); }
int FrMerkurFn::fiscRptDat(QString, QDate, QDate, bool) { return notBuilt(); }
int FrMerkurFn::fiscRptSmen(QString, int, int, bool) { return notBuilt(); }
int FrMerkurFn::execRptReg(RptNi *) { return notBuilt(); }
int FrMerkurFn::execRptPere(RptNi *) { return notBuilt(); }
int FrMerkurFn::getItogiReg(RptNi *) { return notBuilt(); }
int FrMerkurFn::rptNomDok(int, int) { return notBuilt(); }
int FrMerkurFn::rptArhFN(int) { return notBuilt(); }
int FrMerkurFn::printTovNfc(JrnCurCh *, int, QString) { return notBuilt(); }
int FrMerkurFn::testKtn(JrnCurCh *, QString, int &, QString &) { return notBuilt(); }
QString FrMerkurFn::testOptKtn(QString) { return QString(); }

FrTypeItogRez FrMerkurFn::itog(JrnCurCh *)
{
    FrTypeItogRez r;
    r.rc = notBuilt();
    return r;
}

FrTypeDokRez FrMerkurFn::vnes(int, JrnCurCh *)
{
    FrTypeDokRez r;
    r.rc = notBuilt();
    return r;
}

FrTypeDokRez FrMerkurFn::vipl(int, JrnCurCh *)
{
    FrTypeDokRez r;
    r.rc = notBuilt();
    return r;
}

FrTypeDokRez FrMerkurFn::dekl(JrnCurCh *)
{
    FrTypeDokRez r;
    r.rc = notBuilt();
    return r;
}

FrTypeDokRez FrMerkurFn::korr10(int, int, QString, int)
{
    FrTypeDokRez r;
    r.rc = notBuilt();
    return r;
}

FrTypeDokRez FrMerkurFn::korr105(QString, int)
{
    FrTypeDokRez r;
    r.rc = notBuilt();
    return r;
}

FrTypeDokRez FrMerkurFn::xRpt(JrnCurCh *)
{
    FrTypeDokRez r;
    r.rc = notBuilt();
    return r;
}

FrTypeDokRez FrMerkurFn::zRpt(JrnCurCh *)
{
    FrTypeDokRez r;
    r.rc = notBuilt();
    return r;
}

FrTypeSmenaItogi FrMerkurFn::getSmenaItogi(int, bool *)
{
    FrTypeSmenaItogi r;
    r.rc = notBuilt();
    return r;
}

FrTypeParmRez FrMerkurFn::fiscGetParm(QString)
{
    FrTypeParmRez r;
    r.rc = notBuilt();
    return r;
}
