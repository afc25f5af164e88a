/*
 * Stands in for a register driver by giving fixed answers without talking to a device. The few
 * values it keeps, such as the teller, number and INN, come from its setters and init and are
 * handed back by the queries. Work that needs a device answers rcNoFr, either directly or in the
 * rc of a result structure, while many service calls answer 0 and do nothing. Callers therefore
 * see the absence mainly through stat and the document operations.
 */
#include "fiscal/FrNo.h"

#include "journal/JrnCurCh.h"

#include <QDebug>

namespace {

// Wraps a code in the document result, leaving the other members at their defaults.
FrTypeDokRez dokRez(int rc)
{
    FrTypeDokRez r;
    r.rc = rc;
    return r;
}

} // namespace

FrNo::FrNo(QObject *parent)
    : FiscReg(parent)
{
    drvNameText = QStringLiteral("Отсутствует.");
    frNameText = QStringLiteral("Отсутствует.");
    filePrefix = QStringLiteral("frno");
    inn.clear();
}

// Sets the log prefix and flag that tell the two roles apart; it opens no connection, so it cannot
// fail.
int FrNo::init(TypeDopOborudFrParam param)
{
    frParam = param;
    if (param.isMain) {
        tabPrefix = QStringLiteral("ФР/");
        dopFlag = 0;
    } else {
        tabPrefix = QStringLiteral("Доп. ФР/");
        // Put in front of the prefix the constructor set, so "frno" becomes "dopfrno" and the two
        // roles have different prefixes.
        filePrefix = QStringLiteral("dop") + filePrefix;
        dopFlag = 1;
    }
    return 0;
}

// Goes through init, so the tested parameters stay in force afterwards; the report pointer is not
// used.
int FrNo::test(TypeDopOborudFrParam param, QString *)
{
    TypeDopOborudFrParam copy = param;
    return init(copy);
}

int FrNo::setTellor(int nom, QString name, bool)
{
    tellorNom = nom;
    tellorName = name;
    return 0;
}

// With no device to ask, the given number also serves as the serial number, which
// getFrZavNomForTov and FrRegsHooks::serialNumber read directly from the member.
int FrNo::setKKM(QString kkm)
{
    kkmNumber = kkm;
    serialNumber = kkm;
    return 0;
}

int FrNo::setINN(QString innText)
{
    inn = innText;
    return 0;
}

void FrNo::setDbgParm(int bits)
{
    qDebug() << "FrNo::setDbgParm:" << bits;
}

// ---- Queries ----

FrTypeStat FrNo::stat(QString)
{
    FrTypeStat st;
    // This code makes testSmenaZakr answer false and sends testFrTape on to errToStat.
    st.rc = rcNoFr;
    return st;
}

// Ignores the code and answers like stat, so the error stays and testFrTape ends its loop.
FrTypeStat FrNo::errToStat(int)
{
    return stat(QString());
}

QString FrNo::drvName() { return drvNameText; }
QString FrNo::frName() { return frNameText; }
// The text is the same for any code, 0 included.
QString FrNo::getErrText(int) { return QStringLiteral("ФР отсутствует."); }
QPair<int, QString> FrNo::getINN() { return qMakePair(0, inn); }

TypeReg FrNo::getReg(QString name, bool *)
{
    TypeReg reg;
    reg.name = name;
    return reg;
}

// Both totals come from the receipt itself, as there is no register counter to compare with; a
// null receipt gives 0.
int FrNo::getItogFr(JrnCurCh *chek) { return chek ? chek->itog : 0; }
QPair<int, int> FrNo::poditog(JrnCurCh *chek) { return qMakePair(0, chek ? chek->itog : 0); }

int FrNo::getNal(long long *nal)
{
    if (nal)
        *nal = 0;
    return 0;
}

FrTypeSmenaItogi FrNo::getSmenaItogi(int, bool *)
{
    FrTypeSmenaItogi r;
    // The failure here is -1, not rcNoFr, so a caller should test for a code other than 0.
    r.rc = -1;
    return r;
}

// Having no fiscal storage makes the helper getSystNalogObl answer -1.
int FrNo::getFlFN() { return 0; }
// The structure is not touched, and an answer other than 1 makes takeFdRekv false.
int FrNo::getLastFdRekv(FrTypeFdRekv *) { return 0; }
int FrNo::charPerLine() { return 0; }
int FrNo::charPerBold() { return 0; }
int FrNo::getBaudRate() { return 0; }
// An empty text lets getFrBoolOptKtn use its caller's default.
QString FrNo::testOptKtn(QString) { return QString(); }
QPair<int, QString> FrNo::tabProg(QString, QWidget *) { return qMakePair(0, QString()); }

FrTypeParmRez FrNo::fiscGetParm(QString name)
{
    qDebug() << "FrNo::fiscGetParm:" << name;
    return FrTypeParmRez();
}

// ---- Operations that need a register ----

int FrNo::openChek(int, int) { return rcNoFr; }
int FrNo::enOpenChek() { return rcNoFr; }
int FrNo::openNfcChek(int) { return rcNoFr; }
int FrNo::closeChek() { return rcNoFr; }
int FrNo::closeNfcChek() { return rcNoFr; }
int FrNo::closeAnyDoc() { return rcNoFr; }
int FrNo::testVipl(int) { return rcNoFr; }
int FrNo::smenaOtkr(int, QString, bool) { return rcNoFr; }
int FrNo::getErr24chasa() { return rcNoFr; }

FrTypeItogRez FrNo::itog(JrnCurCh *)
{
    FrTypeItogRez r;
    r.rc = rcNoFr;
    return r;
}

// The first of the pair is the code and the second stays 0.
QPair<int, int> FrNo::tovChek(JrnCurCh *) { return qMakePair(rcNoFr, 0); }
QPair<int, int> FrNo::povtChek(JrnCurCh *) { return qMakePair(rcNoFr, 0); }
FrTypeDokRez FrNo::dekl(JrnCurCh *) { return dokRez(rcNoFr); }
FrTypeDokRez FrNo::xRpt(JrnCurCh *) { return dokRez(rcNoFr); }
FrTypeDokRez FrNo::zRpt(JrnCurCh *) { return dokRez(rcNoFr); }
FrTypeDokRez FrNo::vnes(int, JrnCurCh *) { return dokRez(rcNoFr); }
FrTypeDokRez FrNo::vipl(int, JrnCurCh *) { return dokRez(rcNoFr); }

// ---- Operations that do nothing ----

int FrNo::startAvtoriz() { return 0; }
int FrNo::stopAvtoriz() { return 0; }
int FrNo::term(QWidget *) { return 0; }
int FrNo::tehnObnul(int, QString) { return 0; }
int FrNo::testChek(JrnCurCh *) { return 0; }
int FrNo::otmena(JrnCurCh *) { return 0; }
// The free djaOtkr goes on after this 0 to read stat, so its own answer is still 1.
int FrNo::djaOtkr(FrTypeDja *) { return 0; }
int FrNo::printLine(QString, int) { return 0; }
int FrNo::printBold(QString, int) { return 0; }
int FrNo::otrezka(bool) { return 0; }
int FrNo::progon() { return 0; }
int FrNo::waitEndPech() { return 0; }
int FrNo::printQRcode(QString) { return 0; }
int FrNo::printEgaisKvit(JrnCurCh *) { return 0; }
int FrNo::printTovNfc(JrnCurCh *, int, QString) { return 0; }
int FrNo::setBaudRate(int) { return 0; }
int FrNo::tabToFile(QString) { return 0; }
int FrNo::tabFromFile(QString) { return 0; }
int FrNo::tabNoFile(QString) { return 0; }
int FrNo::fiscRpt(QString, QWidget *) { return 0; }
int FrNo::execRptReg(FrRegRecord *) { return 0; }
int FrNo::execRptPere(FrRegRecord *) { return 0; }
int FrNo::getItogiReg(FrRegRecord *) { return 0; }
int FrNo::rptNomDok(int, int) { return 0; }
int FrNo::rptArhFN(int) { return 0; }
int FrNo::initDopPrn(TypeDopOborudDopPrnParam) { return 0; }
int FrNo::testIoOFD() { return 0; }
// FrRegsHooks::setNalogiDop passes this 0 on as its result.
int FrNo::setNalogi() { return 0; }
int FrNo::servOper() { return 0; }
int FrNo::testLink() { return 0; }
int FrNo::setCodec(QString) { return 0; }
FrTypeDokRez FrNo::korr10(int, int, QString, int) { return dokRez(0); }
FrTypeDokRez FrNo::korr105(QString, int) { return dokRez(0); }
void FrNo::initDopCp(FiscReg *) {}
void FrNo::setProvBumagi(int) {}
void FrNo::setErrList() {}

// ---- Operations with their own answer ----

int FrNo::specOper(QString, QString *rez)
{
    // Cleared so that the caller does not take text from an earlier call for an answer.
    if (rez)
        rez->clear();
    return 0;
}

int FrNo::testKtn(JrnCurCh *, QString, int &status, QString &msg)
{
    // The status and message are references and are always overwritten; the returned 1 repeats the
    // status.
    status = 1;
    msg = QStringLiteral("Проверка марки товара при вводе не реализована");
    return 1;
}

int FrNo::fiscaliz(QString p1, QString p2, QString p3, QString p4)
{
    // The added quotes make empty arguments visible in the log, and noquote keeps Qt from adding
    // its own.
    qDebug().noquote() << "FrNo::fiscaliz:" << ('"' + p1 + '"') << ('"' + p2 + '"') << ('"' + p3 + '"')
                       << ('"' + p4 + '"');
    return 0;
}

int FrNo::fiscRptDat(QString name, QDate from, QDate to, bool full)
{
    qDebug() << "FrNo::fiscRptDat:" << name << from << to << full;
    return 0;
}

int FrNo::fiscRptSmen(QString name, int from, int to, bool full)
{
    qDebug() << "FrNo::fiscRptSmen:" << name << from << to << full;
    return 0;
}
