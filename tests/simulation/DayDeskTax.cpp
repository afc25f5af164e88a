// Receipts of the simulated day under a tax system other than the day's one.
// For the step the register is registered for several systems (its own
// table "Системы налогообложения", read again as the table editor's save
// has it read) and the register's tax options take the receipt's system
// from the departments' table, whose sections the step puts under systems
// of its own, or from the default value. The register settles the system
// as it opens the receipt: the one system of its lines' sections, which it
// must be registered for; lines of sections under two systems, or any
// while the second register is in use (the departments' systems serve one
// register alone), are refused as a receipt of several systems, a system
// it is not registered for as such, told, and the cashier cancels the
// receipt the register holds open. The ledger predicts the system by these
// rules and books the receipt under it; the tape's tax-system line and the
// journal's receipt (its sections, and no system record of its own) agree.
// After the step the day's one system again.

#include "DayDesk.h"

#include "directories/Nalogi.h"
#include "directories/SpravTov.h"
#include "journal/Jrn.h"
#include "settings/NastrTerm.h"

#include <QFile>

#include <array>

namespace sim {

namespace {

const char *const systemNames[] = {"Общая", "Упрощенная Доход", "Упрощенная Доход минус Расход",
                                   "Единый налог на вмененный доход", "Единый сельскохозяйственный налог",
                                   "Патентная система налогообложения"};
const char *const receiptNames[] = {"ОСН", "УСН ДОХОД", "УСН ДОХОД-РАСХОД", "ЕНВД", "ЕСХН", "ПАТЕНТ>"};
const QString choiceField = QStringLiteral("выбор cистемы налогообложения");
const QString otdSystemField = QStringLiteral("cистема налогообложения");

int bits(int mask)
{
    int n = 0;
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

// What the step draws: the register's systems (a mask of six), the way the
// receipt's system is chosen, the sections' systems (indices). As made, the
// day's: the general system alone, by the default value.
struct TaxPlan {
    int mask = 1;
    bool byDepts = false;
    int dept1 = 0, dept2 = 0;
    bool secondSection = false;  // a line of section 2 in the receipt
};

TaxPlan planOf(const Step &s)
{
    TaxPlan p;
    const int mode = s.b % 4;
    const int x = 1 + s.a % 5;  // a system other than the general one
    p.mask = (1 << x) | ((s.a / 5) % 64);
    if (bits(p.mask) < 2)
        p.mask |= 1;
    p.dept1 = p.dept2 = x;
    p.byDepts = true;
    switch (mode) {
    case 0: break;  // lines of section 1
    case 1:         // a line of section 2 under another system
        p.secondSection = true;
        p.dept2 = (s.b / 4) % 2 ? 0 : x % 5 + 1;
        break;
    case 2: p.secondSection = true; break;  // both sections under one system
    default:
        // The default value, the general system: refused when the register
        // is not registered for it.
        p.byDepts = false;
        if ((s.b / 4) % 2)
            p.mask &= ~1;
        else
            p.mask |= 1;
        if (bits(p.mask) < 2)
            p.mask |= 1 << (x == 5 ? 4 : 5);
        break;
    }
    return p;
}

} // namespace

QString DayDesk::taxTill(const Step *s)
{
    const TaxPlan p = s ? planOf(*s) : TaxPlan();
    // The register's table of systems, read again as a save of it has it read.
    if (!fk.isFileExists(fr.snoFn) && fk.creFileDflt(fr.snoFn) != 0)
        return QStringLiteral("the register's table of tax systems cannot be made");
    for (int i = 0; i < 6; ++i)
        if (!fk.setReprToFile(fr.snoFn, 0, QString::fromUtf8(systemNames[i]),
                              (p.mask >> i) & 1 ? QStringLiteral("+") : QStringLiteral("-")))
            return QStringLiteral("the register's table of tax systems cannot be written");
    if (fr.tabFromFile(QStringLiteral("Системы налогообложения")) != 0)
        return QStringLiteral("the register does not read its table of tax systems");
    same(&faults, QStringLiteral("the register's tax systems"), int(fr.taxSystems), p.mask);
    // The sections under the step's systems (the general one for the day).
    if (!m.sprav.otdDsr) {
        m.sprav.otdDsr = m.reg->getBinTabDsr(QStringLiteral("ЖурналТест/Отделы"));
        m.sprav.otdFn = QStringLiteral("/dat/otd.bin");
        if (!m.sprav.otdDsr || fk.setFileAttr(m.sprav.otdFn, m.sprav.otdDsr, true, true) < 0)
            return QStringLiteral("the departments' table cannot be laid out");
    }
    QByteArray rows;
    for (const auto &d : {qMakePair(1, p.dept1), qMakePair(2, p.dept2)}) {
        QByteArray rec = m.sprav.otdDsr->dfltRec;
        if (!TabDsr::reprToRec(QString::number(d.first), &rec, m.sprav.otdDsr, QStringLiteral("номер"))
            || !TabDsr::reprToRec(QString::fromUtf8(systemNames[d.second]), &rec, m.sprav.otdDsr, otdSystemField))
            return QStringLiteral("the departments' row cannot be made");
        rows += rec;
    }
    if (!fk.setFile(m.sprav.otdFn, rows))
        return QStringLiteral("the departments' table cannot be written");
    // The default value's choices, as the register's start fills them from
    // the systems it reports (none without a fiscal storage: the general).
    nl.setSysNalogOblDflt(0);
    const QString choice = p.byDepts ? QStringLiteral("справочник отделов") : QStringLiteral("значение по умолчанию");
    if (nl.getOption(0, choiceField) != choice && nl.setOption(0, choiceField, choice) != 1)
        return QStringLiteral("the tax option cannot be written");
    return QString();
}

QString DayDesk::taxSystemSale(const Step &s)
{
    const TaxPlan p = planOf(s);
    const bool secondInUse = nastrterm && nastrterm->viborFr() != 0;
    std::vector<Line> want = s.lines;
    // The line of section 2 (the kettle), which the second register would
    // take as a part of its own while it is in use.
    if (p.secondSection && !secondInUse)
        want.push_back(Line{7, 1, false, 0});
    want = withinReceiptMax(want);
    if (want.empty())
        return QString();
    // The system the register takes, by the ledger's rules: -1 refused as a
    // receipt of several, -2 as one it is not registered for.
    int sys = 0;
    if (p.byDepts) {
        int first = -1;
        bool one = !secondInUse;
        for (const Line &l : want) {
            const int d = shopGoods()[size_t(l.goods)].dept == 2 ? p.dept2 : p.dept1;
            if (first < 0)
                first = d;
            one = one && d == first;
        }
        sys = one ? first : -1;
    }
    if (sys >= 0 && !((p.mask >> sys) & 1))
        sys = -2;
    QString e = taxTill(&s);
    std::vector<LedgerLine> lines;
    if (e.isEmpty() && faults.isEmpty())
        e = enterLines(want, &lines);
    if (e.isEmpty() && faults.isEmpty() && !lines.empty())
        e = sys >= 0 ? taxSystemPaid(lines, sys, {p.byDepts ? 1 << p.dept1 : 0, p.byDepts ? 1 << p.dept2 : 0})
                     : taxSystemRefused(lines, sys == -1);
    const QString off = taxTill();
    return e.isEmpty() ? off : e;
}

QString DayDesk::taxSystemPaid(const std::vector<LedgerLine> &lines, int sys, const std::array<int, 2> &depts)
{
    const QString what = QStringLiteral("the receipt under the tax system");
    const QString e = payInCash(lines, what);
    if (!e.isEmpty() || !faults.isEmpty())
        return e;
    L.sales.back().system = 1 << sys;
    checkTaxSystem(what, L.sales.back(), depts);
    return QString();
}

QString DayDesk::taxSystemRefused(const std::vector<LedgerLine> &lines, bool several)
{
    const QString what = QStringLiteral("the receipt under the tax system");
    const FrSimRegs before = fr.r;
    QFile::remove(fr.tapePath());
    typeKeys(QStringLiteral("ITOG"));
    keyStopped();
    same(&faults, what + QStringLiteral(": the refusal told"), err(),
         QStringLiteral("ФР Симулятор / ")
             + (several ? QStringLiteral("Ошибка 63 В чеке несколько систем налогообложения")
                        : QStringLiteral("Ошибка 64 Система налогообложения чека не входит в набор, установленный при "
                                         "регистрации")));
    if (desk->pjcc->getRecCount() == 0)
        return what + QStringLiteral(": the refused receipt is closed");
    same(&faults, what + QStringLiteral(": the register's sales after its refusal"), qint64(fr.r.sumprd),
         qint64(before.sumprd));
    same(&faults, what + QStringLiteral(": the register's count of sales after its refusal"), fr.r.kolprd, before.kolprd);
    clearError();
    QFile::remove(fr.tapePath());
    typeKeys(QStringLiteral("OTMCHEK"));
    if (desk->pjcc->getRecCount() != 0)
        return what + QStringLiteral(": still open after its cancel: ") + err();
    // The register held it open: its cancel counts there, the cash the
    // buyer handed over handed back.
    const Money t = linesTotal(lines), total = t - cashRounding(t);
    same(&faults, what + QStringLiteral(": its cancel"), err(),
         total == 0 ? QString()
                    : QStringLiteral("Отмена чека. / Чек отменён\r\nВерните покупателю наличные ") + Ledger::money(total));
    clearError();
    L.cancelled.add(total);
    L.frCancelled.add(total);
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

// The sale just registered under its system: the tape's line of the system,
// and the journal's receipt with no system record of its own (the register
// settled it, nobody chose it) and, where the sections name the system
// (`depts`: the system of each, 0 where they do not), its lines of sections
// under it.
void DayDesk::checkTaxSystem(const QString &what, const LedgerSale &sale, const std::array<int, 2> &depts)
{
    int idx = 0;
    while (idx < 5 && (1 << idx) != sale.system)
        ++idx;
    const QString t = tape();
    const QString line = tapeLine(QStringLiteral("СНО"), QString::fromUtf8(receiptNames[idx]), 32, false);
    if (!t.contains(line))
        faults << what + QStringLiteral(": the tape has no line \"%1\":\n%2").arg(line, t);
    const QList<QByteArray> recs = journalRecs();
    int from = -1;
    for (int i = recs.size() - 1; i >= 0 && from < 0; --i) {
        QByteArray r = recs[i];
        if (j().getOper(&r) == j().kopCHEKNACH)
            from = i;
    }
    if (from < 0) {
        faults << what + QStringLiteral(": not in the journal");
        return;
    }
    int goods = 0;
    for (int i = from; i < recs.size(); ++i) {
        QByteArray r = recs[i];
        const int op = j().getOper(&r);
        if (op == j().kopSNO)
            faults << what + QStringLiteral(": the journal holds a system record of %1")
                                 .arg(TabDsr::intFromRec(&r, j().snoSno));
        if (op != j().kopTOV)
            continue;
        ++goods;
        const int dept = TabDsr::intFromRec(&r, j().jtOtdel);
        if (depts[0] && (dept < 1 || dept > 2 || depts[size_t(dept - 1)] != sale.system))
            faults << what + QStringLiteral(": the journal's line of section %1 is not under the receipt's system %2")
                                 .arg(dept)
                                 .arg(sale.system);
    }
    same(&faults, what + QStringLiteral(": the journal's goods lines"), goods, int(sale.lines.size()));
}

} // namespace sim
