// Returns: the receipt-kind keys chosen before a receipt opens, and the
// return by receipt: the source receipt found in the shift journals by its
// number, shown in the receipt table, returned whole or line by line, and
// the return's payments split as the source receipt was paid.

#include "desk/Tellor.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "directories/SpravTov.h"
#include "fiscal/Skidka.h"
#include "fiscal/FiscReg.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <memory>

namespace {

const char kVzvChek[] = "Возврат по чеку.";

QByteArray lineGoods(const QByteArray &line)
{
    const QByteArray g = jrn->getTovFromRec(line);
    return spravtov && spravtov->recLen > 0 ? g.left(spravtov->recLen) : g;
}

// What the return receipt already holds of a source line: the quantity,
// amount and discount of its lines of the same goods at the same price.
struct Returned {
    int kolvo = 0, summa = 0, skd = 0;
};

// Two goods lines of the same goods at the same price.
bool sameGoodsLine(QByteArray &a, QByteArray &b)
{
    Jrn &j = *jrn;
    QByteArray ga = j.getTovFromRec(a), gb = j.getTovFromRec(b);
    return spravtov->eqUchetAttr(&ga, &gb) && TabDsr::int64FromRec(&a, j.jtCena) == TabDsr::int64FromRec(&b, j.jtCena);
}

// The source receipt's goods line each returned line belongs to (-1 none).
// Goods scanned twice make lines of the same goods at the same price: a
// returned line that is a whole copy of one of them goes to the first such
// line not taken yet, a part to the first with that much left, so each line
// is returned once and by what it was paid. Lines that are copies of each
// other (the same quantity, amount and discount too) are one to the cashier:
// the line at `chosen` is filled after its copies, so that any of them can
// be returned while one of them is left.
QList<int> ownersOf(JrnCurCh *src, const QList<QByteArray> &pool, int chosen = -1)
{
    QList<int> owner;
    for (int k = 0; k < pool.size(); ++k)
        owner << -1;
    Jrn &j = *jrn;
    if (!spravtov || !src)
        return owner;
    QList<int> lines;
    QList<QByteArray> recs;
    for (int i = 0; i < src->getRecCount(); ++i) {
        QByteArray r = src->getRec(i);
        if (j.getOper(&r) == j.kopTOV) {
            lines << i;
            recs << r;
        }
    }
    QList<qint64> taken;
    for (int i = 0; i < lines.size(); ++i)
        taken << 0;
    const auto fld = [](QByteArray &r, BinFldDsr *f) { return TabDsr::intFromRec(&r, f); };
    const int at = lines.indexOf(chosen);
    for (int i = lines.size() - 1; at >= 0 && i > at; --i) {
        QByteArray &a = recs[i], &b = recs[at];
        if (sameGoodsLine(a, b) && fld(a, j.tovKolvo) == fld(b, j.tovKolvo) && fld(a, j.tovSumma) == fld(b, j.tovSumma)
            && fld(a, j.tovSkdSumma) == fld(b, j.tovSkdSumma)) {
            lines.swapItemsAt(at, i);
            break;
        }
    }
    for (int pass = 0; pass < 3; ++pass) {
        for (int k = 0; k < pool.size(); ++k) {
            QByteArray x = pool[k];
            if (owner[k] >= 0 || j.getOper(&x) != j.kopTOV)
                continue;
            const int q = fld(x, j.tovKolvo);
            for (int i = 0; i < lines.size(); ++i) {
                QByteArray &r = recs[i];
                if (!sameGoodsLine(r, x))
                    continue;
                const bool whole = taken[i] == 0 && q == fld(r, j.tovKolvo) && fld(x, j.tovSumma) == fld(r, j.tovSumma)
                                   && fld(x, j.tovSkdSumma) == fld(r, j.tovSkdSumma);
                const bool fits = taken[i] + q <= fld(r, j.tovKolvo);
                // The last pass takes what fits nowhere to the first line:
                // counted too much rather than returned twice.
                if ((pass == 0 && whole) || (pass == 1 && fits) || pass == 2) {
                    owner[k] = lines[i];
                    taken[i] += q;
                    break;
                }
            }
        }
    }
    return owner;
}

// What the returned lines of a pool hold of the source line at n; those at
// and after `from` of the pool go to *later instead. With `chosen` the line
// is the one the cashier returns now, filled after its copies.
Returned returnedOfLine(JrnCurCh *src, int n, const QList<QByteArray> &pool, int from = -1, Returned *later = nullptr,
                        bool chosen = false)
{
    Returned r;
    Jrn &j = *jrn;
    const QList<int> owner = ownersOf(src, pool, chosen ? n : -1);
    for (int k = 0; k < pool.size(); ++k) {
        if (owner[k] != n)
            continue;
        QByteArray x = pool[k];
        Returned &to = later && from >= 0 && k >= from ? *later : r;
        to.kolvo += TabDsr::intFromRec(&x, j.tovKolvo);
        to.summa += TabDsr::intFromRec(&x, j.tovSumma);
        to.skd += TabDsr::intFromRec(&x, j.tovSkdSumma);
    }
    return r;
}

// The part of a source line that is left after what earlier returns took
// back of it: its quantity, and its amount and discount less theirs, so the
// parts add up to the line as it was paid. False when nothing is left.
bool restOfLine(QByteArray *line, const Returned &before)
{
    Jrn &j = *jrn;
    const int q = TabDsr::intFromRec(line, j.tovKolvo);
    if (before.kolvo <= 0)
        return true;
    if (before.kolvo >= q)
        return false;
    TabDsr::intToRec(TabDsr::intFromRec(line, j.tovSkdSumma) - before.skd, line, j.tovSkdSumma);
    TabDsr::intToRec(TabDsr::intFromRec(line, j.tovSumma) - before.summa, line, j.tovSumma);
    TabDsr::intToRec(q - before.kolvo, line, j.tovKolvo);
    return true;
}

// The record names the same receipt as the source receipt's first record:
// register, its number and kind, the desk, date and time.
bool sameReceipt(QByteArray a, QByteArray b)
{
    Jrn &j = *jrn;
    for (BinFldDsr *f : {j.kiChekNom, j.kiChekType, j.kiFr})
        if (TabDsr::intFromRec(&a, f) != TabDsr::intFromRec(&b, f))
            return false;
    return TabDsr::textFromRec(&a, j.kiKkm) == TabDsr::textFromRec(&b, j.kiKkm)
           && TabDsr::reprFromRec(&a, j.kiDate, QString()) == TabDsr::reprFromRec(&b, j.kiDate, QString())
           && TabDsr::reprFromRec(&a, j.kiTime, QString()) == TabDsr::reprFromRec(&b, j.kiTime, QString());
}

} // namespace

// ---------------------------------------------------------------------------
// Receipt-kind keys
// ---------------------------------------------------------------------------

namespace {

// The kind keys work only before a receipt opens; 2 when refused.
int kindRefused(Tellor &d)
{
    if (d.chekStat != 0 && d.pjcc && d.pjcc->getRecCount() > 0) {
        d.outVonError(1, QStringLiteral("Чек открыт."));
        return 2;
    }
    return 0;
}

bool prdDefault()
{
    return !nastrterm || nastrterm->prdVSpkp();
}

} // namespace

namespace {

// A kind other than the default one, after its right: 0 chosen, 2 refused.
int chooseKind(Tellor &d, bool prdKind, const QString &right, const QString &caption)
{
    if (kindRefused(d))
        return 2;
    if (prdKind == prdDefault()) {
        d.outVonError(1, prdKind ? QStringLiteral("Продажа установлена по умолчанию.")
                                 : QStringLiteral("Покупка установлена по умолчанию."));
        return 2;
    }
    if (!d.avtOper(right, caption))
        return 2;
    d.clrInputX();
    d.outInput(caption);
    return 0;
}

} // namespace

int Tellor::semPkpDk()
{
    if (chooseKind(*this, false, QStringLiteral("покупка"), QStringLiteral("ПОКУПКА")) != 0)
        return 2;
    flPkp = pkpChosen = true;
    outChekStat();
    return 0;
}

int Tellor::semVzvPkpDk()
{
    if (chooseKind(*this, false, QStringLiteral("возврат покупки"), QStringLiteral("ВОЗВР.ПОКУПКИ")) != 0)
        return 2;
    flVzv = flPkp = pkpChosen = true;
    outChekStat();
    return 0;
}

int Tellor::semPrdDk()
{
    if (chooseKind(*this, true, QStringLiteral("продажа"), QStringLiteral("ПРОДАЖА")) != 0)
        return 2;
    flPrd = prdChosen = true;
    outChekStat();
    return 0;
}

int Tellor::semVzvDk()
{
    if (kindRefused(*this))
        return 2;
    pkpChosen = flPkp;
    prdChosen = flPrd;
    QString name, up;
    static_cast<void>(getChekType(1, &name, &up, nullptr)); // the kind's right and caption are what is asked here
    if (!avtOper(name, up)) {
        flPkp = flPrd = pkpChosen = prdChosen = false;
        return 2;
    }
    clrInputX();
    outInput(up);
    flVzv = true;
    outChekStat();
    return 0;
}

// ---------------------------------------------------------------------------
// Finding the source receipt
// ---------------------------------------------------------------------------

namespace {

// The source receipt lives in a receipt of the desk's own, made on first use.
JrnCurCh *vcChek(Tellor &d)
{
    if (!d.pvcjcc && jrn) {
        JCCRepr *store = new JCCRepr();
        d.stores.append(store);
        auto *c = new JrnCurCh(&d);
        if (c->init(jrn->recLen, 1000, store, QStringLiteral("Tellor pvcjcc"), 0))
            d.pvcjcc = c;
        else
            delete c;
    }
    return d.pvcjcc;
}

bool takeWork(Tellor &d)
{
    JrnCurCh *w = jrnsmen ? jrnsmen->work() : nullptr;
    JrnCurCh *c = vcChek(d);
    if (!w || !c)
        return false;
    Tellor::chekReplace(c, w->getChek(), true);
    Tellor::chekHeader(c);
    return c->getRecCount() > 0;
}

} // namespace

namespace {

// The register choice decides which register's numbering is searched:
// get(main) looks one up.
template <typename Get>
bool byRegisterChoice(bool *main, bool firstMain, bool dopNumber, Get get)
{
    const int vibor = nastrterm ? nastrterm->viborFr() : 0;
    const auto on = [&](bool m) {
        const bool found = get(m);
        if (found && main)
            *main = m;
        return found;
    };
    if (vibor == 0 || !dopfiscReg)
        return on(true);
    if (vibor == 1)
        return on(false);
    if (firstMain && on(true))
        return true;
    return dopNumber && on(false);
}

} // namespace

bool Tellor::koFindChek(int a, int b, bool *main, bool firstMain, int ca, int cb)
{
    if (!jrnsmen)
        return false;
    return byRegisterChoice(main, firstMain, b != -1, [&](bool m) {
        return jrnsmen->getChek(m ? a : b, m ? ca : cb, m) == 0 && takeWork(*this);
    });
}

bool Tellor::koFindChekJrn(const QString &file, int a, int b, bool *main, bool firstMain, int ca, int cb)
{
    if (!jrnsmen)
        return false;
    return byRegisterChoice(main, firstMain, b != -1, [&](bool m) {
        return jrnsmen->getChek(file, m ? a : b, m ? ca : cb, m) == 0 && takeWork(*this);
    });
}

namespace {

// The names of the desk's closed shifts' journals, in name order.
QStringList closedJournals()
{
    const QString kk = nastrterm && !nastrterm->nomKkm.isEmpty() ? nastrterm->nomKkm : QStringLiteral("00");
    return QDir(srabPath + QLatin1Char('/') + jrnsmen->jrnSubdir())
        .entryList(QStringList{kk + QStringLiteral("??????.jrn")}, QDir::Files, QDir::Name);
}

// The closed shifts' journals of the desk, in name order; *files tells
// whether there were any.
bool findInClosed(Tellor &d, int a, int b, bool *main, bool firstMain, int ca, int cb, bool *files)
{
    const QStringList names = closedJournals();
    if (files)
        *files = *files || !names.isEmpty();
    for (const QString &f : names)
        if (d.koFindChekJrn(f, a, b, main, firstMain, ca, cb))
            return true;
    return false;
}

} // namespace

bool Tellor::koFindChekZakrSmen(int a, int b, bool *main, bool firstMain, int ca, int cb)
{
    if (!jrnsmen)
        return false;
    bool files = false;
    if (findInClosed(*this, a, b, main, firstMain, ca, cb, &files))
        return true;
    if (files)
        outVonError(1, QStringLiteral("Чек не найден."));
    return false;
}

int Tellor::koNomVzvChek(bool fl)
{
    Q_UNUSED(fl)
    const int nom = vvNomer;
    if (semVzvDk() != 0)
        return 0;
    vvNomer = nom;
    SysLoad::logText(QStringLiteral("Tellor::koNomVzvChek: %1").arg(nom));
    bool main = true;
    bool found = koFindChek(nom, nom, &main, true, 2, 2);
    if (!found && koFindChek(nom, nom, &main, true, 4, 4))
        found = flPkp = pkpChosen = true;
    if (!found && jrnsmen) {
        found = findInClosed(*this, nom, nom, &main, true, 2, 2, nullptr);
        if (!found && findInClosed(*this, nom, nom, &main, true, 4, 4, nullptr))
            found = flPkp = pkpChosen = true;
    }
    if (!found) {
        outVonError(1, QStringLiteral("Чек не найден."));
        return 0;
    }
    sprZakr();
    if (!vcReturnable())
        return 0;
    setVcVzvChek();
    return 0;
}

bool Tellor::vcReturnable()
{
    chekHeader(pvcjcc);
    if ((pvcjcc->opl2 > 0) + (pvcjcc->opl3 > 0) + (pvcjcc->opl4 > 0) > 1) {
        outError(1, QString::fromUtf8(kVzvChek), QStringLiteral("Безналичных оплат больше одной. Возврат по чеку запрещён"));
        return false;
    }
    carrySaleRounding();
    if (!vcEarlierReturns())
        return false;
    if (vcAllReturned()) {
        outError(1, QString::fromUtf8(kVzvChek), QStringLiteral("Товары этого чека уже возвращены."));
        return false;
    }
    return true;
}

void Tellor::carrySaleRounding()
{
    const int pos = pvcjcc ? pvcjcc->findRecKop(jrn->kopNALOKRRM) : -1;
    if (pos <= 0)
        return;
    // The sale's cash rounding goes into the shares of its lines in the
    // desk's copy of it: a line returned whole or in parts gives back what
    // it was paid, and the copy's total stays what was paid.
    pvcjcc->okrDoRubToTovs();
    pvcjcc->remRec(pos);
    chekHeader(pvcjcc);
}

bool Tellor::vcEarlierReturns(const QByteArray *sale)
{
    vcVzvLines.clear();
    for (qint64 &v : vcVzvPaid)
        v = 0;
    if (!jrn || !jrnsmen || (!sale && (!pvcjcc || pvcjcc->getRecCount() == 0)))
        return true;
    Jrn &j = *jrn;
    const QByteArray source = sale ? *sale : pvcjcc->getRec(0);
    const int sourceNumber = j.getChekNom(source);
    // This shift's journal and the closed ones of the desk.
    const QStringList files = QStringList{QString()} + closedJournals();
    const auto unread = [this](const QString &name) {
        outError(1, QString::fromUtf8(kVzvChek),
                 QStringLiteral("Журнал смены %1 не прочитан: прежние возвраты по чеку неизвестны. Возврат по чеку невозможен.")
                     .arg(name));
        return false;
    };
    JCCRepr store;
    JrnCurCh ret;
    if (!ret.init(j.recLen, 1000, &store, QStringLiteral("Tellor vzv"), 0))
        return unread(QStringLiteral("(нет памяти для чека)"));
    for (const QString &f : files) {
        const bool current = f.isEmpty();
        if (current && !QFile::exists(srabPath + jrnsmen->getJrnSmenRabFn(ParaZI(0, 0))))
            continue;  // nothing journalled in this shift yet
        const QString path = current ? QString() : srabPath + QLatin1Char('/') + jrnsmen->jrnSubdir() + QLatin1Char('/') + f;
        const QString name = current ? QFileInfo(jrnsmen->getJrnSmenRabFn(ParaZI(0, 0))).fileName() : f;
        // The journal's receipts as it keeps them: only the returns of this
        // sale are read.
        const QVector<JrnSmen::ChekRef> *refs = jrnsmen->chekRefs(path);
        if (!refs)
            return unread(name);
        for (const JrnSmen::ChekRef &c : *refs) {
            if ((c.type != 3 && c.type != 5) || c.saleNumber != sourceNumber || !sameReceipt(c.sale, source))
                continue;
            if (jrnsmen->readChekRef(path, c) != 0)
                return unread(name);
            ret.clear();
            ret.putChek(jrnsmen->work()->getChek(), false);
            for (int i = 0; i < ret.getRecCount(); ++i) {
                QByteArray x = ret.getRec(i);
                if (j.getOper(&x) == j.kopTOV)
                    vcVzvLines << x;
            }
            ret.itgRegs();
            vcVzvPaid[0] += psrSettled(&ret, nullptr);
            vcVzvPaid[1] += ret.nal;
            vcVzvPaid[2] += ret.opl2;
            vcVzvPaid[3] += ret.opl3;
            vcVzvPaid[4] += ret.opl4;
        }
    }
    SysLoad::logText(QStringLiteral("Tellor::vcEarlierReturns: %1 строк, %2 %3 %4 %5 %6")
                         .arg(vcVzvLines.size())
                         .arg(vcVzvPaid[1]).arg(vcVzvPaid[2]).arg(vcVzvPaid[3]).arg(vcVzvPaid[4]).arg(vcVzvPaid[0]));
    return true;
}

bool Tellor::vcAllReturned()
{
    if (!pvcjcc || vcVzvLines.isEmpty())
        return false;
    for (int i = 0; i < pvcjcc->getRecCount(); ++i) {
        QByteArray r = pvcjcc->getRec(i);
        if (jrn->getOper(&r) == jrn->kopTOV
            && returnedOfLine(pvcjcc, i, vcVzvLines).kolvo < TabDsr::intFromRec(&r, jrn->tovKolvo))
            return false;
    }
    return true;
}

// The source lines that this return and the earlier ones took back are
// marked in the view.
void Tellor::vcMarkReturned()
{
    if (!pvcjcc)
        return;
    QList<QByteArray> pool = vcVzvLines;
    for (int i = 0; pjcc && i < pjcc->getRecCount(); ++i)
        pool << pjcc->getRec(i);
    const QList<int> owner = ownersOf(pvcjcc, pool);
    pvcjcc->chosenRecs = QSet<int>(owner.begin(), owner.end());
    pvcjcc->chosenRecs.remove(-1);
}

// ---------------------------------------------------------------------------
// The return view
// ---------------------------------------------------------------------------

void Tellor::setVcVzvChek()
{
    if (!pvcjcc || !jrn)
        return;
    if (pjcc && pjcc->getRecCount() > 0) {
        udalItog(pjcc);
        for (int k = 0; k < 2; ++k) {
            const int n = pjcc->findRecKop(jrn->kopITOGFR);
            if (n >= 0)
                pjcc->remRec(n);
        }
    }
    vcAllowance();
    vcMarkReturned();
    if (tabChek) {
        if (!bindChekTab(pvcjcc, chekViewNames.value(0), resizeKx, resizeKy, QStringLiteral("Возврат по чеку")))
            return;
        pvcjcc->outCurChek(-1);
        vcCurRow = pvcjcc->getCurRow();
    } else {
        vcCurRow = -1;
    }
    vcMode = true;
    curOpers = prdOpers = kasvzvchekopers;
    vcHint();
}

void Tellor::vcAllowance()
{
    chekHeader(pvcjcc);
    dostNomPending = pvcjcc->dostNom;
    // The non-cash kind that paid the sale, whichever it is: the refund
    // goes back by it, never as cash.
    vcBezNalNom = vcBezNalSumma = 0;
    for (const int k : {2, 3, 4}) {
        const int s = oplSumma(pvcjcc, k);
        if (s > 0) {
            vcBezNalNom = k;
            vcBezNalSumma = s;
            break;
        }
    }
    // A sale settled on credit, or against a prepayment paid before it,
    // took that part in by no cash or card of its own: the part goes back
    // settled the same way, and the cash gives back no more than the cash
    // the sale took.
    const int rest = pvcjcc->itog - vcBezNalSumma;
    psrSettled(pvcjcc, &vcPsrNom);
    vcNalSumma = vcPsrNom != 0 ? qBound(0, pvcjcc->nal, rest) : rest;
    vcPsrSumma = vcPsrNom != 0 ? rest - vcNalSumma : 0;
    // Earlier returns by the receipt refunded part of it already: what is
    // left to refund, by cash, by the kind and settled.
    vcNalSumma = int(qMax<qint64>(0, vcNalSumma - vcVzvPaid[1]));
    if (vcBezNalNom >= 2)
        vcBezNalSumma = int(qMax<qint64>(0, vcBezNalSumma - vcVzvPaid[vcBezNalNom]));
    vcPsrSumma = int(qMax<qint64>(0, vcPsrSumma - vcVzvPaid[0]));
    SysLoad::logText(QStringLiteral("Tellor::vcAllowance: %1 %2 %3 %4 %5 %6")
                         .arg(pvcjcc->itog).arg(vcNalSumma).arg(vcBezNalNom).arg(vcBezNalSumma)
                         .arg(vcPsrNom).arg(vcPsrSumma));
}

int Tellor::psrSettled(const JrnCurCh *chek, int *method)
{
    const int k = chek ? chek->psrKind : 0;
    const bool settled = chek && chek->hasPsr && (k == 1 || k == 2 || k == 6);
    if (method)
        *method = settled ? k : 0;
    return settled ? chek->psrSum : 0;
}

bool Tellor::vcBack()
{
    const int at = pjcc && jrn ? pjcc->findRecKop(jrn->kopVCREKV) : -1;
    if (at <= 0)
        return false;
    const QByteArray sale = pjcc->getRec(at);
    if (pvcjcc && pvcjcc->getRecCount() > 0 && sameReceipt(pvcjcc->getRec(0), sale))
        return true;
    Jrn &j = *jrn;
    QByteArray s = sale;
    const int nom = TabDsr::intFromRec(&s, j.kiChekNom);
    const int type = TabDsr::intFromRec(&s, j.kiChekType);
    const bool main = TabDsr::intFromRec(&s, j.kiFr) == 0;
    // The sale is the one the return names, in this shift's journal or in
    // a closed one: a number alone may be another shift's receipt.
    QString unread;   // a journal that could not be read, which may hold it
    const auto in = [&](const QString &file) {
        const int rc = file.isEmpty() ? jrnsmen->getChek(nom, type, main) : jrnsmen->getChek(file, nom, type, main);
        if (rc == 2 && unread.isEmpty())
            unread = file.isEmpty() ? QFileInfo(jrnsmen->getJrnSmenRabFn(ParaZI(0, 0))).fileName() : file;
        return rc == 0 && takeWork(*this) && sameReceipt(pvcjcc->getRec(0), sale);
    };
    bool found = jrnsmen && in(QString());
    for (const QString &f : jrnsmen && !found ? closedJournals() : QStringList()) {
        found = in(f);
        if (found)
            break;
    }
    if (!found) {
        if (pvcjcc)
            pvcjcc->clear();
        const QString why = unread.isEmpty() ? QStringLiteral("не найден в журналах смен")
                                             : QStringLiteral("не найден: журнал смены %1 не прочитан").arg(unread);
        outError(1, QString::fromUtf8(kVzvChek),
                 QStringLiteral("Чек %1, по которому сделан возврат, %2. Оплатить возврат нельзя, отмените его.")
                     .arg(nom)
                     .arg(why));
        return false;
    }
    carrySaleRounding();
    if (!vcEarlierReturns()) {
        pvcjcc->clear();
        return false;
    }
    vcAllowance();
    return true;
}

namespace {

// The refund t over what the sale allows by cash (*a), by its kind (*b)
// and settled (*c): each whole when t takes them all, else in proportion,
// the last of them there is (the kind, else the settled part, else the
// cash) taking the kopecks the proportion leaves, so none goes past its own.
void splitRefund(int t, int *a, int *b, int *c)
{
    const qint64 s = qint64(*a) + *b + *c;
    if (t >= s)
        return;
    if (t <= 0) {
        *a = *b = *c = 0;
        return;
    }
    int *const parts[] = {a, c, b};
    int last = -1;
    for (int i = 0; i < 3; ++i)
        if (*parts[i] != 0)
            last = i;
    int given = 0;
    for (int i = 0; i < 3; ++i) {
        if (i == last)
            continue;
        *parts[i] = umnogRazd(t, *parts[i], int(s));
        given += *parts[i];
    }
    *parts[last] = t - given;
}

} // namespace

void Tellor::vcPlacePayments()
{
    putItog(-1);
    Jrn &j = *jrn;
    pjcc->tovReport();
    const int t = pjcc->itog;
    int a = vcNalSumma, b = vcBezNalSumma, c = vcPsrSumma;
    splitRefund(t, &a, &b, &c);
    SysLoad::logText(QStringLiteral("Tellor::vcPlacePayments: %1 %2 %3 %4 %5 %6")
                         .arg(t).arg(a).arg(vcBezNalNom).arg(b).arg(vcPsrNom).arg(c));
    if (b >= 1 && vcBezNalNom >= 2)
        chekPlace(pjcc, j.creSum1Rec(oplOpr(vcBezNalNom), b, 0));
    if (a > 0)
        chekPlace(pjcc, j.creSum2Rec(QStringLiteral("NAL"), a, QStringLiteral("SDACHANAL"), 0));
    if (c > 0)
        chekPlace(pjcc, j.crePsr(QStringLiteral("PSROPL"), vcPsrNom, c));
    else
        pjccDrop(QStringLiteral("PSROPL"));
    pjcc->tovReport();
    pjcc->outCurChek(-1);
    tovSaveChek();
    vcSplitHint(a, b);
}

bool Tellor::begVcVzvChek()
{
    if (!pvcjcc || !jrn)
        return false;
    pkpChosen = pvcjcc->chekType == 4;
    prdChosen = false;
    const int opened = begPrdChek(1);
    pkpChosen = prdChosen = false;
    if (opened == 0 || pjcc->getRecCount() == 0)
        return false;
    Jrn &j = *jrn;
    chekHeader(pvcjcc);
    QByteArray first = pvcjcc->getRec(0);
    TabDsr::intToRec(j.kopVCREKV, &first, j.fldKop);
    bool ok = false;
    if (pjcc->putNewRec(first, &ok, true, false) < 0) {
        outError(1, QStringLiteral("Возврат по чеку"),
                 pjcc->refusal.isEmpty() ? QStringLiteral("Реквизиты чека продажи не записаны в чек") : pjcc->refusal);
        return false;
    }
    // The source receipt's own split, as it was paid.
    const int bezNal = vcBezNalNom >= 2 ? oplSumma(pvcjcc, vcBezNalNom) : 0;
    QByteArray vcopl = j.creSum2Rec(QStringLiteral("VCOPL"), pvcjcc->itog - bezNal, QString(), bezNal);
    TabDsr::intToRec(0, &vcopl, j.s2Tip2);
    chekPut(pjcc, vcopl);
    if (pvcjcc->dostNom >= 0)
        pjcc->addVzvDost(pvcjcc->dostNom);
    for (int i = 0; i < pvcjcc->getRecCount(); ++i) {
        QByteArray r = pvcjcc->getRec(i);
        const int op = j.getOper(&r);
        if (op == j.kopBANKCHEK || op == j.kopRRN) {
            TabDsr::intToRec(op == j.kopBANKCHEK ? j.kopVCSLIP : j.kopVCRRN, &r, j.fldKop);
            chekPut(pjcc, r);
        } else if (op == j.kopGMBK) {
            vvBarcode = TabDsr::textFromRec(&r, j.dkKarta).trimmed();
            srcVvoda = 2;
            const TypeWDrez wd = skidka ? skidka->typeDisc(vvBarcode, srcVvoda, pjcc, this) : TypeWDrez();
            if (wd.type.contains(QStringLiteral("карта")))
                koDiskKarta();
            else
                outError(1, QStringLiteral("Возврат по чеку"), QStringLiteral("Данная карта не используется"));
        }
    }
    return vcWhole || saveChek(QStringLiteral("Возврат по чеку"));
}

bool Tellor::vcSaveOrUndo(const QByteArray &before)
{
    return vcWhole || tovSaveOrUndo(before);
}

bool Tellor::koVcVzvAllJrn(QByteArray &rec)
{
    if ((chekStat == 0 || pjcc->getRecCount() == 0) && !begVcVzvChek())
        return false;
    flPkp = flPrd = flVzv = false;
    Jrn &j = *jrn;
    bool ok = false;
    const QByteArray before = pjcc->getChek();
    const auto refused = [this]() {
        outError(1, QStringLiteral("Возврат по чеку"),
                 pjcc->refusal.isEmpty() ? QStringLiteral("Строка не записана в чек") : pjcc->refusal);
        return false;
    };
    if (j.getOper(&rec) != j.kopTOV) {
        if (pjcc->putNewRec(rec, &ok, true, false) < 0)
            return refused();
        if (!vcSaveOrUndo(before))
            return false;
        curRow = pjcc->getCurRow();
        dpRec = rec;
        return true;
    }
    QByteArray g = lineGoods(rec);
    const QString name = spravtov ? spravtov->nameFromRecord(g) : QString();
    const bool alk = egaisKasOk && ifAlkEgais(&g);
    int a = 0, kind = -1;
    const bool marked = !alk && pktnprd && pktnprd->ifTovKTN(&g, &a, &kind);
    if (!alk && !marked) {
        // Each returned part stays a line of its own with its own discount
        // share: merging would price the sum anew and change the refund.
        const int n = pjcc->putNewRec(rec, &ok, false, false);
        if (n < 0)
            return refused();
        if (!vcSaveOrUndo(before))
            return false;
        lastRecNum = n;
        curRow = pjcc->getCurRow();
        dpRec = rec;
        return true;
    }
    if (alk) {
        if (!egaisTovMarka(name))
            return false;
        if (findEgaisMarka(pjcc, egaisMarka) >= 0) {
            outError(1, QStringLiteral("Товар с такой маркой уже есть в чеке"), QString::fromLocal8Bit(egaisMarka));
            return false;
        }
        chekPut(pjcc, rec);
        if (!putEgaisMarka(pjcc, egaisMarka, -1)) {
            chekReplace(pjcc, before, true);
            pjcc->outCurChek(-1);
            outError(1, QStringLiteral("Возврат по чеку"), QStringLiteral("Марка не записана в чек"));
            return false;
        }
        if (!vcSaveOrUndo(before))
            return false;
        curRow = pjcc->getCurRow();
        dpRec = rec;
        return true;
    }
    // Marked goods go back under the marking rules.
    if (nastrterm && !nastrterm->isKtn()) {
        outError(1, QStringLiteral("Маркируемый товар"), QStringLiteral("Контроль марочной продукции отключен."));
        return false;
    }
    if (TabDsr::intFromRec(&rec, j.tovKolvo) != kolvoScale()) {
        outError(1, QStringLiteral("Маркируемый товар"), QStringLiteral("Не один товар. Ошибка регистрации маркированного товара"));
        return false;
    }
    if (!ktnTovMarka(name))
        ktnMarka.clear();
    if (ktnMarka.isEmpty()) {
        outError(2, QStringLiteral("Возврат"), QStringLiteral("Возврат маркированного товара запрещён"));
        return false;
    }
    // The line goes back with the mark scanned for it, under the return
    // rules of the marking module, and a mark goes back once.
    if (findTovKtnMarka(ktnMarka) >= 0) {
        outError(1, QStringLiteral("Товар с такой маркой уже есть в чеке"),
                 QStringLiteral("Ошибка регистрации маркированного товара"));
        ktnMarka.clear();
        return false;
    }
    QByteArray strLine = rec;
    TabDsr::intToRec(j.getKop(QStringLiteral("STRTOVKTN")), &strLine, j.fldKop);
    pjcctmp->clear();
    const int rc = koVzvKtnStd(g, rec, strLine);
    ktnMarka.clear();
    if (rc == 2) {
        pjcctmp->clear();
        return false;
    }
    chekAppend(pjcc, pjcctmp->getChek(), true);
    pjcctmp->clear();
    if (!vcSaveOrUndo(before))
        return false;
    curRow = pjcc->getCurRow();
    dpRec = rec;
    return true;
}

bool Tellor::koVcVzvAllOneRec(QByteArray &rec)
{
    if ((chekStat == 0 || pjcc->getRecCount() == 0) && !begVcVzvChek())
        return false;
    flPkp = flPrd = flVzv = false;
    const QByteArray before = pjcc->getChek();
    chekPut(pjcc, rec);
    if (!vcSaveOrUndo(before))
        return false;
    curRow = pjcc->getCurRow();
    if (jrn->getOper(&rec) == jrn->kopTOV)
        dpRec = rec;
    return true;
}

void Tellor::copyPok()
{
    if (!pvcjcc)
        return;
    Jrn &j = *jrn;
    for (int i = 0; i < pvcjcc->getRecCount(); ++i) {
        QByteArray r = pvcjcc->getRec(i);
        const int op = j.getOper(&r);
        if (op != j.kopADRPOK && op != j.kopINNPOK && op != j.kopNAMPOK)
            continue;
        if (pjcc->findRecKop(op) >= 0)
            continue;
        if (!koVcVzvAllOneRec(r))
            return;
    }
}

namespace {

// A line's bonus record of the bonus service goes back with the line.
QByteArray bonusParm(JrnCurCh *chek, int n)
{
    const int p = chek->findKopSubTov(n, jrn->kopSKDTOVPARM);
    if (p < 0)
        return QByteArray();
    QByteArray r = chek->getRec(p);
    if (TabDsr::intFromRec(&r, jrn->stpSkdTip) != jrn->getKop(QStringLiteral("SKDBONTOV"))
        || TabDsr::intFromRec(&r, jrn->stpBonus) <= 0)
        return QByteArray();
    return r;
}

// The receipt drawn again with the line of the table's row current (the
// table counts records, the desk its rows).
void redrawAtRow(JrnCurCh *chek, int row)
{
    chek->outCurChek(chek->getCurRecNum(row));
}

void mapPiSkd(QByteArray *line)
{
    const int tip = TabDsr::intFromRec(line, jrn->tovSkdTip);
    if (tip == jrn->kopSKDPITOV)
        TabDsr::intToRec(jrn->kopSKDTOV, line, jrn->tovSkdTip);
    else if (tip == jrn->kopNBKPITOV)
        TabDsr::intToRec(jrn->kopNBKTOV, line, jrn->tovSkdTip);
}

} // namespace

int Tellor::koVcVzvAll()
{
    if (!pvcjcc)
        return 0;
    pjcc->tovReport();
    if (pjcc->getRecCount() > 0 && pjcc->itog != 0) {
        outError(1, QString::fromUtf8(kVzvChek), QStringLiteral("Товары были выбраны. Возврат всего чека запрещён"));
        vcHintAfterRefusal();
        return 0;
    }
    Jrn &j = *jrn;
    // The whole receipt goes back as one key, and so to the disk: its
    // records are saved together, with the refund's payments as the view is
    // left, so that a power cut leaves the return as it was before the key
    // or whole, never with a part of its lines and no refund.
    const auto copyAll = [&]() {
        for (int i = 0; i < pvcjcc->getRecCount(); ++i) {
            QByteArray r = pvcjcc->getRec(i);
            const int op = j.getOper(&r);
            if (op == j.kopADRPOK || op == j.kopINNPOK || op == j.kopNAMPOK) {
                if (!koVcVzvAllOneRec(r))
                    return false;
                continue;
            }
            if (op != j.kopTOV)
                continue;
            // What earlier returns took back of the line is not returned again.
            const Returned before = returnedOfLine(pvcjcc, i, vcVzvLines);
            if (!restOfLine(&r, before))
                continue;
            const bool whole = before.kolvo <= 0;
            QByteArray g = lineGoods(r);
            int a = 0, kind = -1;
            if (pktnprd && pktnprd->ifTovKTN(&g, &a, &kind) && kind == j.getTvlTip(QStringLiteral("KTNKEG"))) {
                if (whole && koVcVzvAllKeg(r, i) == 0)
                    return false;
                continue;
            }
            mapPiSkd(&r);
            if (!koVcVzvAllJrn(r))
                return false;
            QByteArray bon = bonusParm(pvcjcc, i);
            if (!bon.isEmpty() && !koVcVzvAllJrn(bon))
                return false;
        }
        return true;
    };
    vcWhole = true;
    const bool copied = copyAll();
    // The refund is paid out over the discounts of the receipt as it is now.
    const int s = copied ? vichSkdAvt() : 0;
    if (copied)
        avtOtkaz = false;
    if (copied && s == 0) {
        const int rc = koVcExit();
        vcWhole = false;
        return rc;
    }
    vcWhole = false;
    // What was copied stays, on the disk too: the cashier goes on or cancels.
    if (holdsReceipt(pjcc))
        tovSaveChek();
    return s;
}

int Tellor::koVcVzvTov(bool kol)
{
    if (!pvcjcc)
        return 0;
    Jrn &j = *jrn;
    const int n = pvcjcc->getCurRecNum(vcCurRow);
    bool ok = false;
    QByteArray r = n >= 0 ? pvcjcc->getRec(n, &ok) : QByteArray();
    if (!ok || j.getOper(&r) != j.kopTOV) {
        if (lblTekTovar)
            lblTekTovar->clear();
        return 0;
    }
    const auto refresh = [this]() {
        // A failed recalculation is on the screen; the receipts are redrawn.
        cmdDone(QStringLiteral("VCVZVTOV"), vichSkdAvt());
        vcMarkReturned();
        redrawAtRow(pvcjcc, vcCurRow);
        koPiChek();
        avtOtkaz = false;
        vcHint();
    };
    QByteArray g = lineGoods(r);
    int a = 0, kind = -1;
    if (pktnprd && pktnprd->ifTovKTN(&g, &a, &kind) && kind == j.getTvlTip(QStringLiteral("KTNKEG"))) {
        if (koVcVzvAllKeg(r, n) != 0)
            refresh();
        return 0;
    }
    const int q = TabDsr::intFromRec(&r, j.tovKolvo);
    // What this return holds of the line already, and what earlier returns
    // by the receipt took back of it.
    QList<QByteArray> pool = vcVzvLines;
    for (int i = 0; pjcc && i < pjcc->getRecCount(); ++i)
        pool << pjcc->getRec(i);
    Returned inThis;
    const Returned before = returnedOfLine(pvcjcc, n, pool, vcVzvLines.size(), &inThis, true);
    Returned back = inThis;
    back.kolvo += before.kolvo;
    back.summa += before.summa;
    back.skd += before.skd;
    const int d = back.kolvo;
    if ((!kol && (inThis.kolvo > 0 || (d > 0 && d >= q))) || (kol && q < d + vvKolvo)) {
        outError(1, QString::fromUtf8(kVzvChek), QStringLiteral("В чеке нет такого количества."));
        return 0;
    }
    // The whole line, or what earlier returns left of it.
    if (!kol)
        vvKolvo = q - d;
    QByteArray tov = j.getTovFromRec(r);
    j.jrnTxtToTov(&tov);
    if (vvKolvo != q && q != 0) {
        // The part's share of the line's discount in whole kopecks; the part
        // that completes the line takes what the earlier parts left, so the
        // parts add up to the line as it was paid. Each part rounded on its
        // own may come to more than is left of the line (three parts of a
        // 0.15 line at 0.03, 0.10 and 0.03): a part never gives back more
        // than is left, so that the last one is never below nothing.
        const int skd = TabDsr::intFromRec(&r, j.tovSkdSumma);
        const int summa = TabDsr::intFromRec(&r, j.tovSumma);
        const int cena = spravtov ? spravtov->cenaFromRecord(tov.left(spravtov->recLen)) : 0;
        const bool last = d + vvKolvo == q;
        const int partSkd = last ? skd - back.skd : umnogRazd(skd, vvKolvo, q);
        int partSumma = last ? summa - back.summa : cenaUMNkolvo(cena, vvKolvo);
        if (!last) {
            // A discount takes its sum off the line, a surcharge adds it.
            const int t = TabDsr::intFromRec(&r, j.tovSkdTip);
            const int sign = t != 0 && (t == j.kopSKDTOV || t == j.kopSKDPITOV)   ? 1
                             : t != 0 && (t == j.kopNBKTOV || t == j.kopNBKPITOV) ? -1
                                                                                  : 0;
            const int left = (summa - sign * skd) - (back.summa - sign * back.skd);
            partSumma = qBound(sign * partSkd, partSumma, sign * partSkd + qMax(0, left));
        }
        TabDsr::intToRec(partSkd, &r, j.tovSkdSumma);
        TabDsr::intToRec(partSumma, &r, j.tovSumma);
        TabDsr::intToRec(vvKolvo, &r, j.tovKolvo);
    }
    mapPiSkd(&r);
    if (!koVcVzvAllJrn(r))
        return 0;
    QByteArray bon = bonusParm(pvcjcc, n);
    if (!bon.isEmpty()) {
        if (TabDsr::intFromRec(&bon, j.stpBonus) < 1)
            TabDsr::intToRec(1, &bon, j.stpBonus);
        if (!koVcVzvAllJrn(bon))
            return 0;
    }
    refresh();
    return 0;
}

int Tellor::koVcExit()
{
    // A return that holds nothing of its sale (its first line lost with the
    // power or refused by the disk, its sale's records alone kept) is no
    // return: it goes as the view left with nothing chosen goes, and is
    // never paid and registered as a refund of nothing.
    if (holdsReceipt(pjcc) && pjcc->findRecKop(jrn->kopTOV) < 0) {
        SysLoad::logText(QStringLiteral("Tellor::koVcExit: в возврате нет строк, чек возврата снят"));
        const int rc = koVcOtmena();
        clearChekFile(QString::fromUtf8(kVzvChek));
        getJccStat();
        pjcc->outCurChek(-1);
        return rc;
    }
    copyPok();
    vcMode = false;
    curOpers = prdOpers = kasprdopers;
    koCancel(QStringLiteral("koVcExit"));
    if (!holdsReceipt(pjcc))
        return 0;
    vcPlacePayments();
    return 0;
}

int Tellor::koVcCancel()
{
    if (errShown || lastErrCode != 0) {
        koCancel(QStringLiteral("koVcCancel"));
        if (pvcjcc)
            redrawAtRow(pvcjcc, vcCurRow);
        koPiChek();
        vcHint();
        return 0;
    }
    if (chekStat == 0 || !holdsReceipt(pjcc))
        return koVcOtmena();
    return koVcExit();
}

int Tellor::koVcOtmena()
{
    vcMode = false;
    curOpers = prdOpers = kasprdopers;
    koCancel(QStringLiteral("koVcOtmena"));
    return 0;
}
