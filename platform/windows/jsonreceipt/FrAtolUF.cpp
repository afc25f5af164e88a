// FrAtolUF: construction, the builder's set-up at start-up, the fixed state
// it reports and the operations it has nothing to do for.
#include "platform/windows/jsonreceipt/FrAtolUF.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "fiscal/FmtChk.h"
#include "directories/Nalogi.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"
#include "journal/JrnCurCh.h"

#include <QDebug>
#include <QDir>

FrAtolUF::FrAtolUF(QObject *parent)
    : FiscReg(parent)
{
    drvNameText = tr("AtolUF");
    baseName = drvNameText;
    frNameText = drvNameText;
    filePrefix = baseKey;
    lastFdNom = 0;
    lastDokNom = -1;
    taxSystems = 0;
    tabPrefix = QStringLiteral("ФР/");
    fmtChk = new FmtChk(this);
}

FrAtolUF::~FrAtolUF()
{
    if (tabsDsr && tabDsr)
        tabDsr->xmlObjs->removeAll(tabsDsr);
    delete tabsDsr;
}

int FrAtolUF::setNalogi() { return setNalogiUF(); }

FrTypeDokRez FrAtolUF::vnes(int summa, JrnCurCh *)
{
    FrTypeDokRez r;
    r.rc = setError2(QStringLiteral("FrAtolUF::vnes:"), RcVnes, tr("Ошибка при внесении наличных"));
    qDebug() << "FrAtolUF::vnes:" << summa << r.rc;
    return r;
}

FrTypeDokRez FrAtolUF::vipl(int summa, JrnCurCh *)
{
    FrTypeDokRez r;
    r.rc = setError2(QStringLiteral("FrAtolUF::vipl:"), RcVipl, tr("Ошибка при выплате наличных"));
    qDebug() << "FrAtolUF::vipl:" << summa << r.rc;
    return r;
}

// Corrections are refused: nothing would be produced.
FrTypeDokRez FrAtolUF::korr10(int, int, QString, int)
{
    FrTypeDokRez r;
    r.rc = setError2(QStringLiteral("FrAtolUF::korr10:"), RcNotSupported, tr("Операция не поддерживается драйвером"));
    return r;
}

FrTypeDokRez FrAtolUF::korr105(QString, int)
{
    FrTypeDokRez r;
    r.rc = setError2(QStringLiteral("FrAtolUF::korr105:"), RcNotSupported, tr("Операция не поддерживается драйвером"));
    return r;
}

FrTypeDokRez FrAtolUF::dekl(JrnCurCh *)
{
    FrTypeDokRez r;
    r.rc = 1;
    return r;
}

FrTypeSmenaItogi FrAtolUF::getSmenaItogi(int type, bool *)
{
    FrTypeSmenaItogi r;
    r.rc = -1;
    r.type = type;
    return r;
}

FrTypeDokRez FrAtolUF::xRpt(JrnCurCh *) { return FrTypeDokRez(); }

FrTypeDokRez FrAtolUF::zRpt(JrnCurCh *)
{
    qDebug() << "FrAtolUF::zRpt:" << tellorNom << tellorName;
    stat(QStringLiteral("FrAtolUF::zRpt:"));
    return FrTypeDokRez();
}


int FrAtolUF::testKtn(JrnCurCh *, QString, int &status, QString &msg)
{
    status = 1;
    msg = tr("Проверка марки товара при вводе не реализована");
    return 1;
}

QPair<int, int> FrAtolUF::poditog(JrnCurCh *chek) { return qMakePair(0, chek ? chek->itog : 0); }
int FrAtolUF::getItogFr(JrnCurCh *chek) { return chek ? chek->itog : 0; }
int FrAtolUF::charPerLine() { return cpl; }
int FrAtolUF::charPerBold() { return cpb; }
int FrAtolUF::enOpenChek() { return 1; }
int FrAtolUF::startAvtoriz() { return 0; }
int FrAtolUF::stopAvtoriz() { return 0; }
int FrAtolUF::term(QWidget *)
{
    const int rc = stopAvtoriz();
    qDebug() << "FrAtolUF::term:" << rc;
    return 0;
}
void FrAtolUF::initDopCp(FiscReg *) {}
int FrAtolUF::setCodec(QString) { return 0; }
void FrAtolUF::setProvBumagi(int) {}
int FrAtolUF::tehnObnul(int, QString) { return 0; }
int FrAtolUF::setTellor(int nom, QString name, bool flag)
{
    qDebug() << "FrAtolUF::setTellor:" << nom << name << flag;
    tellorNom = nom;
    tellorName = name;
    return 0;
}
int FrAtolUF::testChek(JrnCurCh *) { return 0; }
int FrAtolUF::otmena(JrnCurCh *) { return 0; }
int FrAtolUF::djaOtkr(FrTypeDja *) { return 0; }
int FrAtolUF::testVipl(int) { return 0; }
int FrAtolUF::getNal(long long *nal)
{
    if (nal)
        *nal = 0;
    return 0;
}
int FrAtolUF::smenaOtkr(int, QString, bool) { return 0; }
int FrAtolUF::otrezka(bool) { return 0; }
int FrAtolUF::progon() { return 0; }
int FrAtolUF::waitEndPech() { return 0; }
int FrAtolUF::setKKM(QString kkm)
{
    kkmNumber = kkm;
    return 0;
}
int FrAtolUF::setINN(QString innText)
{
    inn = innText;
    return 0;
}
QPair<int, QString> FrAtolUF::getINN() { return qMakePair(0, inn); }
int FrAtolUF::getBaudRate() { return 0; }
int FrAtolUF::setBaudRate(int) { return 0; }
TypeReg FrAtolUF::getReg(QString name, bool *)
{
    TypeReg reg;
    reg.name = name;
    return reg;
}
int FrAtolUF::tabToFile(QString) { return 0; }
int FrAtolUF::tabNoFile(QString) { return 0; }
QString FrAtolUF::drvName() { return drvNameText; }
QString FrAtolUF::frName() { return frNameText; }
int FrAtolUF::printEgaisKvit(JrnCurCh *) { return 0; }
int FrAtolUF::printQRcode(QString) { return 0; }
int FrAtolUF::getFlFN() { return 0; }
int FrAtolUF::testIoOFD() { return 0; }
int FrAtolUF::execRptReg(FrRegRecord *) { return 0; }
int FrAtolUF::execRptPere(FrRegRecord *) { return 0; }
int FrAtolUF::getItogiReg(FrRegRecord *) { return 0; }
int FrAtolUF::rptNomDok(int, int) { return 0; }
int FrAtolUF::rptArhFN(int) { return 0; }
int FrAtolUF::printTovNfc(JrnCurCh *, int, QString) { return 0; }
int FrAtolUF::servOper() { return 0; }
int FrAtolUF::specOper(QString, QString *rez)
{
    if (rez)
        rez->clear();
    return 0;
}
QString FrAtolUF::testOptKtn(QString) { return QString(); }
int FrAtolUF::testLink() { return 0; }
