// KasAdmRpt: the hourly report (receipts by the hour of the day) and the
// cashier report (the shift totals of each cashier by sign-in) of a shift.

#include "admin/KasAdmRpt.h"

#include "admin/RptAccum.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "tables/TabDsr.h"

// Binds the report's register names to m_regCnt and m_regSum by address, so the values must be put
// there before each line is printed. The order of the names must match the slots filled by
// rptChekChas, which are offsets from chekPRD.
void KasAdmRpt::regsCounts(QList<TypeReg> *regs)
{
    static const char *const names[4][2] = {{"прд.количество", "прд.сумма"},
                                            {"впрд.количество", "впрд.сумма"},
                                            {"пкп.количество", "пкп.сумма"},
                                            {"впкп.количество", "впкп.сумма"}};
    for (int i = 0; i < 4; ++i)
        *regs << creRegInteger(QString::fromUtf8(names[i][0]), &m_regCnt[i])
              << creRegBigSumma(QString::fromUtf8(names[i][1]), &m_regSum[i]);
}

// Collects the receipts into m_chas by hour, then prints them. m_chas is cleared first so that
// hours of an earlier run do not add up with this one, and m_chek is emptied whether or not the
// scan succeeded.
int KasAdmRpt::rptChas(const ParaZI &shift)
{
    // No progress window of its own: an open one shows the title.
    if (!begRpt(shift, tr("Почасовой отчёт %1"), false))
        return 1;
    m_chas.clear();
    const int rc = scanJrn(shift, rptZMsg(), {chekPRD, chekVPRD, chekPKP, chekVPKP},
                           [this](int kind, const QByteArray &doc, int) {
                               // The range check keeps the index in rptChekChas within its four
                               // slots. It relies on the four kinds having consecutive values from
                               // chekPRD to chekVPKP.
                               return kind >= chekPRD && kind <= chekVPKP ? rptChekChas(kind, doc) : 0;
                           });
    if (m_chek)
        m_chek->clear();
    if (rc != 0)
        return rptError(QString());
    return printRptChas();
}

int KasAdmRpt::rptChekChas(int kind, const QByteArray &doc)
{
    // A document for which putDoc gives 0 is left out without ending the report, whereas failed
    // totals below return 1.
    if (putDoc(doc) == 0)
        return 0;
    m_chek->trChekNach();
    // Zeroed before docTotals so that the previous receipt's total cannot be carried into this
    // one.
    m_chek->itog = 0;
    if (!docTotals())
        return 1;
    ChasEntry &e = poiskChas(m_chek->chekTime);
    ++e.cnt[kind - chekPRD];
    e.sum[kind - chekPRD] += m_chek->itog;
    return 0;
}

KasAdmRpt::ChasEntry &KasAdmRpt::poiskChas(const QTime &time)
{
    // The key is the hour alone, so receipts at 14:05 and 14:59 share entry 14, and the date plays
    // no part.
    return rptAccumEntry(&m_chas, time.hour());
}

int KasAdmRpt::printRptChas()
{
    if (m_chas.isEmpty())
        return rptError(tr("Нет списка часов."));
    QList<TypeReg> regs;
    regsSmnRpt(&regs);
    regs << TypeReg{QStringLiteral("чч:00"), &m_regChas, 15};
    regsCounts(&regs);
    return printRpt(QStringLiteral("почасовой отчёт"), &regs, [this]() {
        int rc = printLines(QByteArray(), 1);
        // Starting from the first key means that no empty hours are printed before the first
        // entry.
        int prev = m_chas.first().key;
        for (const ChasEntry &e : qAsConst(m_chas)) {
            if (rc == 0)
                rc = printLines(QByteArray(), 2);
            // The hours between with no receipts, going forward round the
            // clock from the previous one.
            if (rc == 0 && qAbs(e.key - prev) > 1) {
                // The modulo carries the walk over midnight: from 22 to 1 it prints 23 and 0. From
                // 23 to 0 the difference is 23, but the loop starts at its end and prints nothing.
                for (int h = (prev + 1) % 24; h != e.key && rc == 0; h = (h + 1) % 24) {
                    m_regChas = QTime(h, 0);
                    rc = printLines(QByteArray(), 12);
                    if (rc == 0)
                        rc = printLines(QByteArray(), 2);
                }
            }
            if (rc != 0)
                break;
            // The registers point at these members, so they are filled before the line that shows
            // them is printed.
            m_regChas = QTime(e.key, 0);
            for (int i = 0; i < 4; ++i) {
                m_regCnt[i] = e.cnt[i];
                m_regSum[i] = e.sum[i];
            }
            rc = printLines(QByteArray(), 10);
            prev = e.key;
        }
        return rc != 0 ? rc : printLines(QByteArray(), 2);
    });
}

// Walks the shift in journal order, with sign-ins switching the cashier that receives the
// following documents. The net totals are worked out once the scan is over, when the sums are
// final.
int KasAdmRpt::rptKas(const ParaZI &shift)
{
    SysLog::logText(QStringLiteral("KasAdmRpt::rptKas: %1 %2").arg(shift.z).arg(shift.i));
    if (!begRpt(shift, tr("Отчёт по кассирам %1"), true))
        return 1;
    m_kas.clear();
    // Receipts before the first sign-in go to an entry that is never
    // printed.
    KasEntry none;
    if (jrnsmen)
        jrnsmen->initSmnRpt(shift, &none.rpt);
    // Index of the signed-in cashier in m_kas, -1 before the first sign-in. It is an index because
    // the list grows during the scan.
    int cur = -1;
    const QList<int> kinds{chekPRD, chekVPRD, chekPKP, chekVPKP, chekOTM, chekVNS, chekVPL, chekAVT};
    const int rc = scanJrn(shift, rptZMsg(), kinds, [&](int kind, const QByteArray &doc, int) {
        if (putDoc(doc) == 0)
            return 0;
        if (kind == chekAVT) {
            QByteArray head = m_chek->getRecCount() > 0 ? m_chek->getRec(0) : QByteArray();
            const int nom = TabDsr::intFromRec(&head, jrn->kiKasNom);
            // A repeated sign-in of the same cashier changes nothing here. Otherwise poiskKas
            // makes sure the entry exists, which is what lets the search loop end without a bounds
            // check. Sign-ins 5, 7, 5 give cur 0, 1, 0, and cashier 5 goes on adding to the same
            // entry.
            if (cur < 0 || m_kas.at(cur).key != nom) {
                poiskKas(nom);
                cur = 0;
                while (m_kas.at(cur).key != nom)
                    ++cur;
            }
            // Taken at each sign-in, so the name from the last one is printed.
            m_kas[cur].fio = TabDsr::reprFromRec(&head, jrn->kiFio, QString()).trimmed();
            return 0;
        }
        m_chek->trChekNach();
        m_chek->setChekType(kind);
        KasEntry *to = cur < 0 ? &none : &m_kas[cur];
        // A receipt or a cash-in or payout the till finished after a power
        // cut may stand behind the sign-in of a cashier who came since: it
        // is the cashier's its head names, when that cashier signed in to
        // the shift before.
        if (to != &none && m_chek->getRecCount() > 0) {
            QByteArray head = m_chek->getRec(0);
            const int seller = TabDsr::intFromRec(&head, jrn->kiKasNom);
            // Keys are unique in m_kas, so at most one entry matches. With 5 and then 7 signed in,
            // a receipt headed 5 goes to 5; one headed by a number that has not signed in stays
            // with 7.
            for (KasEntry &e : m_kas)
                if (e.key == seller)
                    to = &e;
        }
        jrnsmen->addChekToSmnRpt(&to->rpt, m_chek, kind == chekOTM);
        return 0;
    });
    if (m_chek)
        m_chek->clear();
    if (rc != 0)
        return rptError(QString());
    if (m_kas.isEmpty())
        return rptError(tr("Нет кассиров."));
    for (KasEntry &e : m_kas) {
        const FrTypeOper *o = e.rpt.oper;
        // Operations 0 and 3 add and 1 and 2 subtract: totals of 1000, 100, 50 and 20 give 1000 +
        // 20 - 100 - 50 = 870. The nalTotal sums follow the same signs.
        e.vir = o[0].total + o[3].total - o[1].total - o[2].total;
        e.virNal = o[0].nalTotal + o[3].nalTotal - o[1].nalTotal - o[2].nalTotal;
    }
    SysLog::logText(QStringLiteral("KasAdmRpt::rptKas cashiers: %1").arg(m_kas.size()));
    return printRptKas();
}

// Finds the cashier's entry or appends a new one, which keeps the keys unique and the list in
// order of first sign-in. The name of a new entry stays empty until rptKas fills it.
KasAdmRpt::KasEntry &KasAdmRpt::poiskKas(int nom)
{
    for (KasEntry &e : m_kas)
        if (e.key == nom)
            return e;
    KasEntry e;
    e.key = nom;
    // The shift report is prepared before the entry is appended, so the copy in the list is ready
    // to take receipts.
    if (jrnsmen)
        jrnsmen->initSmnRpt(ParaZI(m_smenNom, m_smenNdx), &e.rpt);
    m_kas.append(e);
    return m_kas.last();
}

// Prints one block per cashier. The registers are bound to members once, and each step loads those
// members just before its printLines call.
int KasAdmRpt::printRptKas()
{
    QList<TypeReg> regs;
    regsOper(&regs);
    regs << creRegInteger(QStringLiteral("номер"), &m_regNom) << creRegString(QStringLiteral("фио"), &m_regFio);
    return printRpt(QStringLiteral("отчёт по кассирам"), &regs, [this]() {
        int rc = printLines(QByteArray(), 1);
        for (const KasEntry &e : qAsConst(m_kas)) {
            m_regNom = e.key;
            m_regFio = e.fio;
            if (rc == 0)
                rc = printLines(QByteArray(), 10);
            // Both inner loops test rc in their condition, so a failed line ends the block at once
            // and the code reaches the break below without printing more.
            for (int i = 0; i < 4 && rc == 0; ++i) {
                setOper(e.rpt.oper[i]);
                rc = printLines(QByteArray(), 12);
            }
            if (rc == 0)
                rc = printLines(QByteArray(), 11);
            for (int i = 0; i < 6 && rc == 0; ++i) {
                m_regRegNazv = e.rpt.reg[i].name;
                m_regRegKol = e.rpt.reg[i].count;
                m_regRegSum = e.rpt.reg[i].total;
                rc = printLines(QByteArray(), 13);
            }
            m_regVir = e.vir;
            m_regVirNal = e.virNal;
            if (rc == 0)
                rc = printLines(QByteArray(), 14);
            if (rc == 0)
                rc = printLines(QByteArray(), 15);
            if (rc != 0)
                break;
        }
        // The closing part is printed only when each cashier's block went through; otherwise the
        // first failure is returned.
        return rc != 0 ? rc : printLines(QByteArray(), 2);
    });
}
