/*
 * Answers questions about two global register objects, fiscReg and dopfiscReg, either of which may
 * be null. For a goods item, getFrForTov picks a register number from the terminal settings and
 * the item's department; regFor turns that number into an object for the INN and serial number,
 * and getCurCdnForFr turns it into a marking-check channel. On the fault path testFrTape reads a
 * status, stores it in lastFrStat or doplastFrStat and calls frErrCase, which takes its error code
 * from that stored copy, so storing has to come first.
 */
#include "fiscal/FrHelpers.h"

#include "DjaVstr.h"
#include "common/Globals.h"
#include "common/StatusNames.h"
#include "common/SysLog.h"
#include "directories/KtnMarks.h"
#include "directories/SpravTov.h"
#include "directories/TypeWDrez.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"
#include "tables/TabLog.h"

#include <QDebug>

bool enFrDbg = false;
FrErrCaseHook frErrCaseHook;
// A const at namespace scope is private to its source file by default; the extern declaration in
// the header, seen first, is what lets other files link to it.
const int rcDjaDopNotReady = 1;

namespace {

// Choices of "подключение ден. ящика".
const int djaOsnFr = 0;
// A choice that is neither of these two values falls through to the additional register in
// djaOtkr.
const int djaVstr = 2;

// Flag bits of a status that need the operator: paper and printing faults.
const int errFlagTape = 0x001;
// The two masks are tested separately, so a status of 0x201 has both faults and testFrTape takes
// its paper branch first.
const int errFlagPrint = 0x200;

const char *tf(bool b)
{
    return b ? "true" : "false";
}

// Without terminal settings the answer is 0, which getFrForTov treats as "everything goes to the
// main register".
int viborFr()
{
    return nastrterm ? nastrterm->viborFr() : 0;
}

// The register by number: the main one for 0 and whenever there is no
// additional one.
FiscReg *regFor(int fr)
{
    return (fr != 0 && dopfiscReg) ? dopfiscReg : fiscReg;
}

// A missing directory, department field, item, settings object or department list counts as "not
// in the list", which leaves the item with the main register.
bool inDopDepts(QByteArray *tov)
{
    if (!spravtov || !spravtov->otdelFld || !tov || !nastrterm || !nastrterm->otdelDopFr)
        return false;
    return nastrterm->otdelDopFr->contains(TabDsr::intFromRec(tov, spravtov->otdelFld));
}

} // namespace

// The code is translated by the register that produced it, since the text comes from that driver's
// own getErrText; a missing register gives an empty string.
QString frErrText(int rc, bool main)
{
    if (main) {
        if (!fiscReg)
            return QString();
        return QStringLiteral("ФР %1: %2").arg(fiscReg->frName(), fiscReg->getErrText(rc));
    }
    if (!dopfiscReg)
        return QString();
    return QStringLiteral("Доп./ФР %1: %2").arg(dopfiscReg->frName(), dopfiscReg->getErrText(rc));
}

bool takeFdRekv(FiscReg *reg, FrTypeFdRekv *rekv)
{
    // The order matters: rekv->rc is looked at only after getLastFdRekv has answered 1, so a
    // driver that leaves rekv untouched and answers 0 never has its stale code read.
    return reg && reg->getLastFdRekv(rekv) == 1 && rekv->rc == 0;
}

int frErrCase(const QString &title, bool main, QWidget *parent)
{
    FiscReg *fr = main ? fiscReg : dopfiscReg;
    FrTypeStat *stored = main ? &lastFrStat : &doplastFrStat;
    const QString text = frErrText(stored->rcBak, main);
    int choice = 0;
    // An empty hook tests as false, so without a window the message goes to the error log and
    // choice stays 0, which is not "Продолжить".
    if (frErrCaseHook)
        choice = frErrCaseHook(title, text, QStringLiteral("Продолжить"), QStringLiteral("Прервать"), parent);
    else
        TabLog::logErrT(title + QStringLiteral(": ") + text);
    // Only the answer 1 with an existing register replaces the stored status; testFrTape then
    // reads the status once more itself before judging the fault.
    if (choice == 1 && fr) {
        *stored = fr->stat(QStringLiteral("frErrCase"));
        return 0;
    }
    return stored->rcBak;
}

int testFrTape(const QString &title, bool main, QWidget *parent)
{
    qDebug() << "testFrTape:" << title << tf(main);
    // An additional register that the settings do not use is not tested, even when its object
    // exists.
    if (!main && viborFr() == 0)
        return 0;
    FiscReg *fr = main ? fiscReg : dopfiscReg;
    FrTypeStat *stored = main ? &lastFrStat : &doplastFrStat;
    if (!fr)
        return 0;
    FrTypeStat st = fr->stat(QStringLiteral("testFrTape:"));
    for (;;) {
        qDebug() << "testFrTape testFrStat1:" << st.rc << st.rcBak;
        if (st.rc != 0) {
            // The driver gets one chance to turn the error code into a usable status. If the new
            // status still has a code, the operator is not asked: with FrNo, stat gives 1,
            // errToStat gives 1 again, and 1 is returned.
            st = fr->errToStat(st.rc);
            if (st.rc != 0) {
                *stored = st;
                return st.rc;
            }
        }
        if (st.errFlags & errFlagTape) {
            // Both fault branches only log here and go on to the dialogue below; the middle
            // branch, with neither bit set, is the normal way out.
            qDebug() << "testFrTape3 err:" << Qt::hex << st.errFlags;
        } else if (!(st.errFlags & errFlagPrint)) {
            qDebug() << "testFrTape5 rc:" << st.rc;
            *stored = st;
            return st.rc;
        } else {
            qDebug() << "testFrTape4 err:" << Qt::hex << st.errFlags << errFlagPrint;
        }
        *stored = st;
        // The dialogue shows the rcBak of the stored status, which is why st is stored just before
        // this call.
        const int r = frErrCase(title, main, parent);
        qDebug() << "testFrTape3 rc:" << r;
        if (r != 0) {
            *stored = st;
            return r;
        }
        // Answer 0 means the operator chose to go on, so the fault is checked again on a fresh
        // status and not assumed to be gone.
        st = fr->stat(QStringLiteral("testFrTape:"));
    }
}

bool testSmenaZakr()
{
    if (fiscReg) {
        const FrTypeStat st = fiscReg->stat(QStringLiteral("testSmenaZakr"));
        // A code other than 0 makes shiftState meaningless, so an unanswered question counts as
        // "not closed".
        if (st.rc != 0 || st.shiftState != 0)
            return false;
    }
    // The additional register counts only when it exists and the choice is not 0; otherwise the
    // main register's result decides alone.
    if (!dopfiscReg || viborFr() == 0)
        return true;
    const FrTypeStat st = dopfiscReg->stat(QStringLiteral("testSmenaZakr"));
    return st.rc == 0 && st.shiftState == 0;
}

QString getFrOptKtn(int fr, const QString &name)
{
    // Asked for an additional register that does not exist: the main
    // register's option, as every other helper here falls back to it.
    FiscReg *reg = regFor(fr);
    return reg ? reg->testOptKtn(name) : QString();
}

bool getFrBoolOptKtn(int fr, const QString &name, bool dflt)
{
    const QString opt = getFrOptKtn(fr, name);
    // The default applies only to an empty text. Another non-empty text, such as "-", gives false
    // even when dflt is true.
    if (opt.isEmpty())
        return dflt;
    return opt == QLatin1String("+");
}

QString getInnForFr(int fr)
{
    FiscReg *reg = regFor(fr);
    if (!reg)
        return QString();
    const QPair<int, QString> r = reg->getINN();
    // The pair holds a code and the INN; the text is passed on only with code 0.
    return r.first == 0 ? r.second : QString();
}

QString getFnForFr(int fr)
{
    FiscReg *reg = regFor(fr);
    return reg ? reg->fnNumber : QString();
}

QString getTovNazv(const QByteArray &rec)
{
    if (nastrterm && !nastrterm->printTovNazv())
        return nastrterm->getTovNazvDflt();
    // The name inside the line is in the code page of the line's goods field.
    if (!jrn || !jrn->jtNazv866)
        return QString();
    // reprFromRec takes a pointer to a modifiable record, so it works on a copy and the caller's
    // line stays const.
    QByteArray copy = rec;
    return TabDsr::reprFromRec(&copy, jrn->jtNazv866, QString());
}

// Choice 0 gives the main register, 1 gives the additional one for all goods, and other values
// decide by department: with departments 3 and 5 in the list, an item of department 5 gives 1 and
// one of department 2 gives 0.
int getFrForTov(QByteArray *tov)
{
    const int vibor = viborFr();
    if (!dopfiscReg || vibor == 0)
        return 0;
    if (vibor == 1)
        return 1;
    return inDopDepts(tov) ? 1 : 0;
}

QString getInnForTov(QByteArray *tov)
{
    return getInnForFr(getFrForTov(tov));
}

QString getFrZavNomForTov(QByteArray *tov)
{
    FiscReg *reg = regFor(getFrForTov(tov));
    return reg ? reg->serialNumber : QString();
}

// Looks only at the department and the list, not at the register choice or at whether an
// additional register exists, so it can differ from getFrForTov.
bool testOtdFr(QByteArray *tov)
{
    if (!spravtov || !spravtov->otdelFld)
        return true;
    if (!nastrterm || !nastrterm->otdelDopFr || nastrterm->otdelDopFr->isEmpty())
        return true;
    return !inDopDepts(tov);
}

int djaOtkr(bool *main)
{
    const int vibor = nastrterm ? nastrterm->viborDJa() : djaOsnFr;
    // This branch returns before *main is written, so the caller's variable keeps its earlier
    // value.
    if (vibor == djaVstr) {
        // The built-in drawer's own code tells the caller whether it opened.
        return vstrDjaOtkr();
    }
    const bool osn = !dopfiscReg || vibor == djaOsnFr;
    if (main)
        *main = osn;
    qDebug() << "djaOtkr:" << tf(osn) << dopfiscReg << tf(flDopFrOk);
    if (!osn && !flDopFrOk) {
        // The drawer hangs on an additional register that is not ready.
        TabLog::logErrT(QStringLiteral("djaOtkr: доп. ФР не готов, ден. ящик не открыт."));
        return rcDjaDopNotReady;
    }
    FiscReg *fr = osn ? fiscReg : dopfiscReg;
    if (!fr)
        return 0;
    const int rc = fr->djaOtkr(nullptr);
    if (rc != 0)
        return rc;
    // The status is read after the drawer command and kept for later callers; its code becomes the
    // answer, so a failed status read is reported too.
    FrTypeStat *stored = osn ? &lastFrStat : &doplastFrStat;
    *stored = fr->stat(QStringLiteral("djaOtkr:"));
    return stored->rc;
}

int getSystNalogObl(int fr)
{
    // Unlike regFor there is no falling back to the main register: number 1 without an additional
    // register, or number 2, gives -1, so one register's tax bits are not taken for another's.
    FiscReg *reg = fr == 0 ? fiscReg : (fr == 1 ? dopfiscReg : nullptr);
    int rez = -1;
    if (reg && reg->getFlFN())
        rez = int(reg->taxSystems);
    qDebug() << "/getSystNalogObl fsno:" << fr << rez;
    return rez;
}

// Choices 0 and 1 fix the channel whatever the register; other values, and missing settings,
// follow the register, so fr 1 gives channel 1. The call also switches the current KtnMarks
// object, so it is not a plain query.
int getCurCdnForFr(int fr)
{
    const int vibor = nastrterm ? nastrterm->viborCdn() : 2;
    int cdn;
    if (vibor == 0)
        cdn = 0;
    else if (vibor == 1)
        cdn = 1;
    else
        cdn = fr != 0 ? 1 : 0;
    if (KtnMarks *marks = KtnMarks::current())
        marks->setCdn(cdn);
    qDebug() << "getCurCdnForFr:" << fr << vibor << cdn;
    return cdn;
}

void setCurFrCdnForTov(QByteArray *tov, int *fr, int *cdn)
{
    const int n = getFrForTov(tov);
    const int c = getCurCdnForFr(n);
    if (fr)
        *fr = n;
    if (cdn)
        *cdn = c;
}

void setCurFrZnCdnForTov(QByteArray *tov, int *fr, QString *zavNom, int *cdn)
{
    // The channel is switched here even when the caller passes null for cdn.
    setCurFrCdnForTov(tov, fr, cdn);
    if (zavNom)
        *zavNom = getFrZavNomForTov(tov);
}

void printDbgStat(const FrTypeStat &st, const QString &title)
{
    qDebug() << "printDbgStat:" << title;
    qDebug() << " rc=" << st.rc;
    qDebug() << " наличие ФН=" << st.fnPresent;
    qDebug() << " СмнСост=" << smenStatToStr(st.shiftState);
    qDebug() << " ЧекСост=" << chekStatToStr(st.chekState);
    qDebug() << " ЧекТип=" << chekTypeToStr(st.chekType);
    qDebug() << " ПослЧек=" << st.lastChek;
    qDebug() << " ПослСмена=" << st.lastShift;
    qDebug() << " Дата=" << st.date.toString(QStringLiteral("yy.MM.dd"));
    qDebug() << " Время=" << st.time.toString(QStringLiteral("hh:mm:ss"));
    qDebug() << " errflag=" << QString::number(st.errFlags, 16);
    qDebug() << " дя=" << st.drawer;
    qDebug() << " rcbak=" << st.rcBak;
    qDebug() << " Кол-во ФД=" << st.fdCount;
    qDebug() << " ФД=" << st.lastFd;
    qDebug() << " ФП=" << st.fiscalSign;
    qDebug() << " Стар=" << st.start;
    qDebug() << " ДВ=" << st.dateTime;
}

void printDbgShortStat(const FrTypeStat &st, const QString &title)
{
    qDebug() << "printDbgShortStat:" << title;
    qDebug() << st.rc << smenStatToStr(st.shiftState) << chekStatToStr(st.chekState)
             << chekTypeToStr(st.chekType) << "errflag=" << QString::number(st.errFlags, 16)
             << "rcbak=" << st.rcBak << "ФД=" << st.lastFd << "ФП=" << st.fiscalSign;
    qDebug() << "Дата=" << st.date.toString(QStringLiteral("yy.MM.dd"))
             << "Время=" << st.time.toString(QStringLiteral("hh:mm:ss")) << "Стар=" << st.start
             << "ДВ=" << st.dateTime;
}

void dbgFrTypeSmenaItogi(const FrTypeSmenaItogi &it, const QString &title)
{
    qDebug() << "dbgFrTypeSmenaItogi:" << title << "------------------------";
    qDebug() << "rc=" << it.rc << "typ=" << it.type << "kol=" << it.count << "itog=" << it.total;
    qDebug() << "sum" << it.sums[0] << it.sums[1] << it.sums[2] << it.sums[3];
    qDebug() << "kol" << it.counts[0] << it.counts[1] << it.counts[2] << it.counts[3];
    qDebug() << "kop" << it.kop;
    qDebug().noquote() << QString(55, QLatin1Char('-'));
}

void dbgTypeWDrez(const TypeWDrez &rez, const QString &title)
{
    rez.dbgPrint(title);
}

// The text goes into the journal record, while text2 reaches only the debug log.
bool frTovKtnErr(JrnCurCh *chek, int row, int code, const QString &text, const QString &text2)
{
    if (code == 0)
        return true;
    if (!chek || !jrn)
        return false;
    qDebug() << "frTovKtnErr:" << row << code << text << text2;
    const QByteArray rec =
        jrn->creEGAIST(QStringLiteral("FRKTNERR"), code, QStringLiteral("ФР не подтвердил марку. %1").arg(text));
    // After the line's last sub-record, never after the next line. A line
    // has one refusal record: a receipt run again after a failure replaces
    // the line's record with the register's latest answer, never adds a
    // second one.
    const bool kept = !chek->insrplRecIfTovSubkopMis(row, rec).isEmpty();
    if (!kept)
        SysLog::logErrT(QStringLiteral("Отказ ФР по марке (код %1) не записан в чек, строка %2.").arg(code).arg(row));
    return kept;
}
