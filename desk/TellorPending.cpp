// Operations of the desk parts still to come: receipt entry, payment and
// closing, authorization, the desk's windows and self-service. Each command
// answers "Операция не реализована" as the command "DOK" does and changes
// nothing; each helper the dispatcher calls around a command does nothing.
// They are replaced one by one as those parts are built.

#include "desk/Tellor.h"

#include <QLabel>

#include "app/SysLoad.h"
#include "directories/SpravKas.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "ui/PopupWins.h"

int Tellor::notBuilt(const QString &name, const QString &args)
{
    SysLoad::logText(QStringLiteral("Tellor::%1: %2").arg(name, args));
    return koMiss();
}

void Tellor::quiet(const QString &name) const
{
    if (flKeyDbg)
        SysLoad::logText(QStringLiteral("Tellor::%1:").arg(name));
}

int Tellor::koDkMCard()
{
    return notBuilt(QStringLiteral("koDkMCard"));
}

int Tellor::koDiskKarta()
{
    return notBuilt(QStringLiteral("koDiskKarta"));
}

int Tellor::koDkOper()
{
    return notBuilt(QStringLiteral("koDkOper"));
}

int Tellor::koRuchSkdProc()
{
    return notBuilt(QStringLiteral("koRuchSkdProc"));
}

int Tellor::koRuchSkdSumma()
{
    return notBuilt(QStringLiteral("koRuchSkdSumma"));
}

int Tellor::koRuchSkdTab()
{
    return notBuilt(QStringLiteral("koRuchSkdTab"));
}

int Tellor::koRuchNovCen()
{
    return notBuilt(QStringLiteral("koRuchNovCen"));
}

int Tellor::koAdrPok(bool fl)
{
    return notBuilt(QStringLiteral("koAdrPok"), QString::number(fl));
}

int Tellor::koAdrPokOper()
{
    return notBuilt(QStringLiteral("koAdrPokOper"));
}

int Tellor::koInnPok()
{
    return notBuilt(QStringLiteral("koInnPok"));
}

int Tellor::koInnPokOper(const QString &inn)
{
    return notBuilt(QStringLiteral("koInnPokOper"), inn);
}

int Tellor::koNamPok()
{
    return notBuilt(QStringLiteral("koNamPok"));
}

int Tellor::koNamPokOper(const QString &nam)
{
    return notBuilt(QStringLiteral("koNamPokOper"), nam);
}

int Tellor::koPodarok()
{
    return notBuilt(QStringLiteral("koPodarok"));
}

int Tellor::koNovBonKrt()
{
    return notBuilt(QStringLiteral("koNovBonKrt"));
}

int Tellor::koDezGift()
{
    return notBuilt(QStringLiteral("koDezGift"));
}

int Tellor::koRaschet()
{
    return notBuilt(QStringLiteral("koRaschet"));
}

int Tellor::koSumNal()
{
    return notBuilt(QStringLiteral("koSumNal"));
}

int Tellor::koNal()
{
    return notBuilt(QStringLiteral("koNal"));
}

int Tellor::koBezNal(int nom)
{
    return notBuilt(QStringLiteral("koBezNal"), QString::number(nom));
}

int Tellor::koSumBezNal(int nom)
{
    return notBuilt(QStringLiteral("koSumBezNal"), QString::number(nom));
}

int Tellor::koPSROPL(int nom)
{
    return notBuilt(QStringLiteral("koPSROPL"), QString::number(nom));
}

int Tellor::koSumPSROPL(int nom)
{
    return notBuilt(QStringLiteral("koSumPSROPL"), QString::number(nom));
}

int Tellor::koPSRPLT(int nom)
{
    return notBuilt(QStringLiteral("koPSRPLT"), QString::number(nom));
}

int Tellor::koSumNalFrOsn()
{
    return notBuilt(QStringLiteral("koSumNalFrOsn"));
}

int Tellor::koNalFrOsn()
{
    return notBuilt(QStringLiteral("koNalFrOsn"));
}

int Tellor::koSumSupNalFr()
{
    return notBuilt(QStringLiteral("koSumSupNalFr"));
}

int Tellor::koSupNalFr()
{
    return notBuilt(QStringLiteral("koSupNalFr"));
}

int Tellor::koPi()
{
    return notBuilt(QStringLiteral("koPi"));
}

int Tellor::koKasZakr()
{
    return notBuilt(QStringLiteral("koKasZakr"));
}

int Tellor::koKasPereriv()
{
    return notBuilt(QStringLiteral("koKasPereriv"));
}

int Tellor::koVnes()
{
    return notBuilt(QStringLiteral("koVnes"));
}

int Tellor::koVipl()
{
    return notBuilt(QStringLiteral("koVipl"));
}

int Tellor::koVnesRpt()
{
    return notBuilt(QStringLiteral("koVnesRpt"));
}

int Tellor::koViplRpt()
{
    return notBuilt(QStringLiteral("koViplRpt"));
}

int Tellor::koDeklRpt()
{
    return notBuilt(QStringLiteral("koDeklRpt"));
}

int Tellor::koKorrPrih()
{
    return notBuilt(QStringLiteral("koKorrPrih"));
}

int Tellor::koKorrRash()
{
    return notBuilt(QStringLiteral("koKorrRash"));
}

int Tellor::koDeklSum()
{
    return notBuilt(QStringLiteral("koDeklSum"));
}

int Tellor::koDeklKup()
{
    return notBuilt(QStringLiteral("koDeklKup"));
}

int Tellor::koDeklItog(int summa, bool fl)
{
    return notBuilt(QStringLiteral("koDeklItog"), QString::number(summa) + QLatin1Char(' ') + QString::number(fl));
}

int Tellor::koDeklStrLastPos()
{
    return notBuilt(QStringLiteral("koDeklStrLastPos"));
}

int Tellor::koLastProsmChek(bool fl)
{
    return notBuilt(QStringLiteral("koLastProsmChek"), QString::number(fl));
}

int Tellor::koNomProsmChek(bool fl)
{
    return notBuilt(QStringLiteral("koNomProsmChek"), QString::number(fl));
}

int Tellor::koSmenProsmChek()
{
    return notBuilt(QStringLiteral("koSmenProsmChek"));
}

int Tellor::koLastTovPovtChek(bool tov, bool fl)
{
    return notBuilt(QStringLiteral("koLastTovPovtChek"), QString::number(tov) + QLatin1Char(' ') + QString::number(fl));
}

int Tellor::koTovPovtChek(int from, int to, bool tov, bool fl)
{
    return notBuilt(QStringLiteral("koTovPovtChek"), QString::number(from) + QLatin1Char(' ') + QString::number(to) + QLatin1Char(' ') + QString::number(tov) + QLatin1Char(' ') + QString::number(fl));
}

int Tellor::koLastPpChek()
{
    return notBuilt(QStringLiteral("koLastPpChek"));
}

int Tellor::koNomPpChek()
{
    return notBuilt(QStringLiteral("koNomPpChek"));
}

int Tellor::koBankChek()
{
    return notBuilt(QStringLiteral("koBankChek"));
}

int Tellor::koDokOtlogChek()
{
    return notBuilt(QStringLiteral("koDokOtlogChek"));
}

int Tellor::koNomOtlogChek()
{
    return notBuilt(QStringLiteral("koNomOtlogChek"));
}

int Tellor::koNomProdChek()
{
    return notBuilt(QStringLiteral("koNomProdChek"));
}

int Tellor::koMenuProdChek()
{
    return notBuilt(QStringLiteral("koMenuProdChek"));
}

int Tellor::koDokNomChek()
{
    return notBuilt(QStringLiteral("koDokNomChek"));
}

int Tellor::koZakazNom()
{
    return notBuilt(QStringLiteral("koZakazNom"));
}

int Tellor::koMenuZakaz()
{
    return notBuilt(QStringLiteral("koMenuZakaz"));
}

int Tellor::koDopPrnChek()
{
    return notBuilt(QStringLiteral("koDopPrnChek"));
}

int Tellor::koOdinDopPrnChek()
{
    return notBuilt(QStringLiteral("koOdinDopPrnChek"));
}

int Tellor::koSchetCheks()
{
    return notBuilt(QStringLiteral("koSchetCheks"));
}

int Tellor::koChekCheks()
{
    return notBuilt(QStringLiteral("koChekCheks"));
}

int Tellor::rptRegSledChekSUP()
{
    return notBuilt(QStringLiteral("rptRegSledChekSUP"));
}

int Tellor::rptVibChekSUP()
{
    return notBuilt(QStringLiteral("rptVibChekSUP"));
}

int Tellor::saveSupChek()
{
    return notBuilt(QStringLiteral("saveSupChek"));
}

int Tellor::koSubChek()
{
    return notBuilt(QStringLiteral("koSubChek"));
}

int Tellor::koChekPrint(bool print)
{
    return notBuilt(QStringLiteral("koChekPrint"), QString::number(print));
}

int Tellor::koDostavkaChek()
{
    return notBuilt(QStringLiteral("koDostavkaChek"));
}

int Tellor::kasDopReportName(const QString &name, int arg)
{
    return notBuilt(QStringLiteral("kasDopReportName"), name + QLatin1Char(' ') + QString::number(arg));
}

int Tellor::koReg()
{
    return notBuilt(QStringLiteral("koReg"));
}

int Tellor::koPrChReg()
{
    return notBuilt(QStringLiteral("koPrChReg"));
}

int Tellor::koDenJasch()
{
    return notBuilt(QStringLiteral("koDenJasch"));
}

int Tellor::koAvtOper()
{
    return notBuilt(QStringLiteral("koAvtOper"));
}

int Tellor::koAvtOperBar()
{
    return notBuilt(QStringLiteral("koAvtOperBar"));
}

int Tellor::koSlfVkKol()
{
    return notBuilt(QStringLiteral("koSlfVkKol"));
}

int Tellor::koSlfOplata()
{
    return notBuilt(QStringLiteral("koSlfOplata"));
}

int Tellor::koSlfOtkaz()
{
    return notBuilt(QStringLiteral("koSlfOtkaz"));
}

int Tellor::koEmlScanCur()
{
    return notBuilt(QStringLiteral("koEmlScanCur"));
}

int Tellor::koEmlScanNom()
{
    return notBuilt(QStringLiteral("koEmlScanNom"));
}

int Tellor::koStrEmlScanNom()
{
    return notBuilt(QStringLiteral("koStrEmlScanNom"));
}

int Tellor::koEmlScanStr0D0A(const QString &text)
{
    return notBuilt(QStringLiteral("koEmlScanStr0D0A"), text);
}

int Tellor::koEmlScanStr0A0D(const QString &text)
{
    return notBuilt(QStringLiteral("koEmlScanStr0A0D"), text);
}

int Tellor::koEmlScanStr0D(const QString &text)
{
    return notBuilt(QStringLiteral("koEmlScanStr0D"), text);
}

int Tellor::koOtdForBar()
{
    return notBuilt(QStringLiteral("koOtdForBar"));
}

int Tellor::obptPrd(const QString &pk)
{
    return notBuilt(QStringLiteral("obptPrd"), pk);
}

int Tellor::obptGrp(const QString &pk)
{
    return notBuilt(QStringLiteral("obptGrp"), pk);
}

int Tellor::testAdrTelPokOpt()
{
    quiet(QStringLiteral("testAdrTelPokOpt"));
    return 0;
}

int Tellor::vichSkdAvt()
{
    quiet(QStringLiteral("vichSkdAvt"));
    return 0;
}

int Tellor::testChekPrint()
{
    quiet(QStringLiteral("testChekPrint"));
    return 0;
}

int Tellor::getCurTovRowOnRecNum(int rec)
{
    quiet(QStringLiteral("getCurTovRowOnRecNum"));
    Q_UNUSED(rec)
    return rec;
}

void Tellor::testAdrTelPokChekPrint()
{
    quiet(QStringLiteral("testAdrTelPokChekPrint"));
}

void Tellor::udalSkdAvt()
{
    quiet(QStringLiteral("udalSkdAvt"));
}

void Tellor::udalSkdAll()
{
    quiet(QStringLiteral("udalSkdAll"));
}

void Tellor::koSlfDiscClose()
{
    quiet(QStringLiteral("koSlfDiscClose"));
}

void Tellor::bklKlavOtkr()
{
    quiet(QStringLiteral("bklKlavOtkr"));
}

void Tellor::outDpChek()
{
    quiet(QStringLiteral("outDpChek"));
}

void Tellor::obptPredStc()
{
    quiet(QStringLiteral("obptPredStc"));
}

void Tellor::obptSledStc()
{
    quiet(QStringLiteral("obptSledStc"));
}

void Tellor::obptPredSgc()
{
    quiet(QStringLiteral("obptPredSgc"));
}

void Tellor::setGrNamesNachKonN()
{
    quiet(QStringLiteral("setGrNamesNachKonN"));
}

bool Tellor::isRuchSkdNbkPI()
{
    quiet(QStringLiteral("isRuchSkdNbkPI"));
    return false;
}

int Tellor::cntSupChek()
{
    quiet(QStringLiteral("cntSupChek"));
    return 0;
}

int Tellor::cntOtlChek()
{
    quiet(QStringLiteral("cntOtlChek"));
    return 0;
}

// Shared operations: each answers as if its part had nothing to do, until
// that part is built. The right check already follows the rights table, but
// asks no administrator.
bool Tellor::otkr(int kasNom, QWidget *parent)
{
    Q_UNUSED(parent)
    SysLoad::logText(QStringLiteral("Tellor::otkr: %1").arg(kasNom));
    setOtkrError(QStringLiteral("Режим продаж ещё не готов."));
    return false;
}

void Tellor::setOtkrError(const QString &text)
{
    kasRegim = 0;
    emit snKasInitError(text);
}

bool Tellor::avtOper(const QString &right, const QString &prompt)
{
    Q_UNUSED(prompt)
    avtOtkaz = false;
    const int need = spravkas ? spravkas->pravaDostupa(right, 0) : 0;
    if (need == 1)
        return true;
    if (need == 2) {
        if (kasPrava == 2)
            return true;
        outError(1, right, QStringLiteral("Ошибка авторизации"));
        return false;
    }
    outError(1, right, QStringLiteral("Операция запрещена"));
    return false;
}

bool Tellor::avtAdmin(const QString &prompt)
{
    quiet(QStringLiteral("avtAdmin ") + prompt);
    return false;
}

bool Tellor::testDJa(const QString &title)
{
    quiet(QStringLiteral("testDJa ") + title);
    return true;
}

bool Tellor::avtOpl(int kind)
{
    if (kind < 1 || kind > 4)
        return false;
    return avtOper(QStringLiteral("оплата %1").arg(kind), oplName(kind));
}

bool Tellor::otmLastOprKreKrt(bool cancel, bool emergency)
{
    Q_UNUSED(cancel)
    Q_UNUSED(emergency)
    quiet(QStringLiteral("otmLastOprKreKrt"));
    return true;
}

bool Tellor::testKreKrt(bool main)
{
    Q_UNUSED(main)
    return false;
}

void Tellor::setFrForPp()
{
    quiet(QStringLiteral("setFrForPp"));
}

int Tellor::kasSverka(const QString &title)
{
    quiet(QStringLiteral("kasSverka ") + title);
    return 1;
}

int Tellor::kasSverkaOper(int type, const QString &title)
{
    Q_UNUSED(type)
    quiet(QStringLiteral("kasSverkaOper ") + title);
    return 0;
}

int Tellor::koDeklOtmChek()
{
    return notBuilt(QStringLiteral("koDeklOtmChek"));
}

int Tellor::isChekSUP()
{
    return 0;
}

QString Tellor::minSupChekFn(int n)
{
    Q_UNUSED(n)
    return QString();
}

// Storno, cancellation and returns hand these over to the marking, keg,
// EGAIS and promotion parts; until those are built a hand-over refuses as an
// operation not built, and the questions answer "no".
int Tellor::koStrLastKtnTovProc(int row)
{
    return notBuilt(QStringLiteral("koStrLastKtnTovProc"), QString::number(row));
}

int Tellor::koStrKtnTov(QByteArray rec)
{
    Q_UNUSED(rec)
    return notBuilt(QStringLiteral("koStrKtnTov"));
}

bool Tellor::ktnTovMarka(const QString &name)
{
    quiet(QStringLiteral("ktnTovMarka ") + name);
    return false;
}
