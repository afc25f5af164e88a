// The back office's cashier table, sent during the day into the exchange
// folder and reduced by the program's file command: a broken one (a line
// it cannot take) fails, keeps the users as they were and leaves its report
// beside the file; a clean one replaces the users and leaves no report, nor
// the one an earlier broken table left. Either way the cashier signs in by
// the code and sells.

#include "DayDesk.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>

namespace sim {

namespace {

// The codes every table the back office sends keeps, and the ones the
// users table starts with.
constexpr int cashierCode = 1111;
const char *const initialCodes = "Кассир=1111\nАдмин=2222\nСисАдмин=9999\n";

} // namespace

// The installation's codes are there before the till's first start, as the
// installer leaves them: no step of the day writes them, so no power cut of
// the day tears them.
bool DayDesk::placeInitialCodes()
{
    return z7test::writeBytes(work.path() + QStringLiteral("/") + SpravKas::initCodesFile(), QByteArray(initialCodes));
}

// The till's start makes its cashier directory anew from the disk: the one
// it held before the power went (and a start of it the cut failed) went
// with the power.
QString DayDesk::cashiersAgain()
{
    if (!cashiers)
        return QString();
    cashiers.reset(new SpravKas());
    if (!cashiers->init())
        return QStringLiteral("the cashier directory does not start again");
    return QString();
}

// Whether the step's table has a line the reduction cannot take, and the
// name it gives the table's cashier.
bool DayDesk::tableBroken(const Step &s)
{
    return s.b % 2 == 1;
}

QString DayDesk::tableFio(const Step &s)
{
    return QStringLiteral("Кассир %1").arg(s.a % 100);
}

// A power cut in the step of a table: the users table is saved whole in one
// step, so the till's start finds it as it was before the table, or, of a
// clean table, the table's whole, as far as its save reached the disk; the
// ledger takes the one it finds. (The state the register counted tells
// nothing of it: the table is replaced before the register counts the
// sale.)
void DayDesk::cashiersAfterCut(const Step &s, const QString &before)
{
    if (!cashiers) {
        // The step's table never reached its start of the directory: the
        // till's start makes it.
        cashiers.reset(new SpravKas());
        if (!cashiers->init()) {
            faults << QStringLiteral("the cashier directory does not start after the cut");
            return;
        }
    }
    const QString now = cashiers->getFio(tableCashierNom);
    if (now == before || (!tableBroken(s) && now == tableFio(s))) {
        L.cashierFio = now;
        return;
    }
    faults << QStringLiteral("the users table after the cut names the table's cashier %1, neither %2 as before the "
                             "table nor the table's %3")
                  .arg(now, before, tableBroken(s) ? QStringLiteral("(a broken one, never taken)") : tableFio(s));
}

QString DayDesk::cashierTable(const Step &s)
{
    const bool broken = tableBroken(s);
    const QString fio = tableFio(s);
    keys.last() = QStringLiteral("[the back office's cashier table%1, the cashier %2]")
                      .arg(broken ? QStringLiteral(" with a broken line") : QString(), fio);
    if (!cashiers) {
        cashiers.reset(new SpravKas());
        if (!cashiers->init())
            return QStringLiteral("the cashier directory does not start");
    }
    const QString folder = work.path() + QStringLiteral("/obmen");
    if (!QDir().mkpath(folder))
        return QStringLiteral("the exchange folder cannot be made");
    const QString file = folder + QStringLiteral("/kassiry.kas");
    const QString report = folder + QStringLiteral("/kassiry.rep");
    QString text = QStringLiteral("1,%1,%2,Кассир\r\n2,Админ,2222,Админ\r\n").arg(fio).arg(cashierCode);
    if (broken)
        text += QStringLiteral("5,Петров,5555,Никто\r\n");
    text += QStringLiteral("9,Сисадмин,9999,СисАдмин\r\n");
    if (!z7test::writeBytes(file, QTextCodec::codecForName("Windows-1251")->fromUnicode(text)))
        return QStringLiteral("the cashier file cannot be written");

    // The file command of the start-up, as it takes a ".kas" file.
    const int rc = cashiers->cmd(155, file, true, ',', QStringLiteral(".rep"));
    same(&faults, QStringLiteral("the file command's result"), rc, broken ? 20 : 0);
    if (!broken)
        L.cashierFio = fio;
    L.cashierReport = broken;
    same(&faults, QStringLiteral("a report beside the cashier file"), QFile::exists(report), L.cashierReport);
    if (QFile::exists(file))
        faults << QStringLiteral("the cashier file stays in the exchange folder");
    if (!faults.isEmpty())
        return QString();

    // The cashier signs in by the code and sells.
    const int nom = cashiers->findTellor(cashierCode);
    same(&faults, QStringLiteral("the cashier's number by the code"), nom, tableCashierNom);
    same(&faults, QStringLiteral("the cashier's name"), cashiers->getFio(nom), L.cashierFio);
    same(&faults, QStringLiteral("the cashier's role"), cashiers->stringGetPrava(nom), QStringLiteral("Кассир"));
    if (!faults.isEmpty())
        return QString();
    const int dayNom = desk->kasNom;
    const QString dayFio = desk->kasFio;
    seatCashier(nom, cashiers->getFio(nom));
    keys.last() += QStringLiteral(" [sign-in]");
    // The sign-in is journalled as the desk's is: the cashier report gives
    // the receipt to its head's cashier even where a power cut puts another
    // cashier's sign-in before it as the till finishes it.
    if (!signInJournalled())
        return QStringLiteral("the table's cashier's sign-in is not journalled: ") + js.getLastMsg();
    Step next = s;
    next.kind = Kind::Sale;
    next.pay = Pay::Exact;
    const LedgerGroup before = L.bothSales();
    const QString e = sale(next);
    L.tableSales = Ledger::joined(L.tableSales, Ledger::joined(L.bothSales(), before, -1));
    // The day's cashier, whose sign-in the shift's journal holds, takes the
    // desk back: the receipts after are his by their heads in the cashier
    // report, behind whatever sign-in of another cashier a power cut puts
    // before them as the till finishes them.
    if (desk)
        seatCashier(dayNom, dayFio);
    return e;
}

void DayDesk::seatCashier(int nom, const QString &fio)
{
    desk->kasNom = desk->lastKasNom = nom;
    desk->kasFio = fio;
}

void DayDesk::typeAsTableCashier(const QString &k)
{
    const int dayNom = desk->kasNom;
    const QString dayFio = desk->kasFio;
    seatCashier(tableCashierNom, cashiers->getFio(tableCashierNom));
    typeKeys(k);
    seatCashier(dayNom, dayFio);
}

} // namespace sim
