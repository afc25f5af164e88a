// Goods lines of the open receipt: registration of a goods record with its
// quantity, free-price and department sales, corrections of the current
// line (price, sum, department, quantity), tare and grouping.

#include "desk/Tellor.h"

#include "app/ProgramGlobals.h"

#include "app/RazbInp.h"
#include "admin/win/VneshChek.h"
#include "app/SysLoad.h"
#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "devices/Wgt.h"

#include <QCoreApplication>
#include <QEventLoop>
#include "directories/SpravKas.h"
#include "directories/SpravTov.h"
#include "fiscal/Skidka.h"
#include "egais/EgaisTellor.h"
#include "exchange/korvex/DusKorvex.h"
#include "exchange/DusZelmar.h"
#include "fiscal/AgtPrd.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "tables/BinTabDsr.h"
#include "tables/KoefOpl.h"
#include "tables/TabDsr.h"
#include "ui/KasWin.h"

QString tellorKolvoText(int kolvo);

namespace {

// A missing settings object and an empty setting both give the default, so the caller's second
// argument decides what an unconfigured desk does.
QString option(const char *fld, const char *dflt)
{
    const QString v = nastrterm ? nastrterm->getOption(QString::fromUtf8(fld)) : QString();
    return v.isEmpty() ? QString::fromUtf8(dflt) : v;
}

// The goods record of a goods line in the goods table's own form.
QByteArray lineGoods(const QByteArray &line)
{
    // The part of the line that holds the goods is cut to recLen, because the spravtov field
    // accessors and the checks used below expect a record of the goods table.
    const QByteArray g = jrn->getTovFromRec(line);
    return spravtov && spravtov->recLen > 0 ? g.left(spravtov->recLen) : g;
}

} // namespace

// Can be called before every line: with a receipt already open it returns at once. The state and
// the type change only after begPrdChek agreed, so a refusal leaves the receipt unopened.
bool Tellor::tovBegChek(int rej)
{
    if (chekStat == 1)
        return true;
    if (!begChekDT.isValid() || !holdsReceipt(pjcc))
        begChekDT = tovClock();
    // The first line opens the receipt as every receipt opens: the register's
    // status, the shift's 24 hours, the totals, the taxation system and the
    // cashier's right are checked there.
    if (!begPrdChek(rej == 1 ? 1 : 0))
        return false;
    chekStat = 1;
    chekTip = chekType;
    pjcc->setChekType(chekType);
    return true;
}

// Used after corrections of a line: a failed save is reported, but the corrected receipt stays in
// memory. A new line goes through tovSaveOrUndo instead, which can take it back.
void Tellor::tovSaveChek()
{
    if (pjcc->toFile())
        return;
    SysLoad::logErrT(QStringLiteral("Tellor::tovSaveChek: открытый чек не сохранён в /dat/curchek.jrn"));
    // The cashier must know: after a power cut the line would be gone.
    outError(1, QStringLiteral("Регистрация товара"),
             QStringLiteral("Чек не сохранён на диске. При сбое питания строка будет потеряна."));
}

// The argument must be the receipt as getChek gave it before the line was added. True means the
// line stays, perhaps with a warning; false means that the receipt was put back, redrawn and its
// subtotal shown again, and the caller has to restore its own members.
bool Tellor::tovSaveOrUndo(const QByteArray &before)
{
    if (pjcc->toFile())
        return true;
    // In this outcome the file already holds the line. Taking it out of memory would make the desk
    // and the file disagree, so it is kept and the cashier is only warned.
    if (heldUndurably(pjcc, QStringLiteral("Регистрация товара"))) {
        outError(1, QStringLiteral("Регистрация товара"),
                 QStringLiteral("Чек не сохранён на диске. При сбое питания строка может быть потеряна."));
        return true;
    }
    SysLoad::logErrT(QStringLiteral("Tellor::tovSaveOrUndo: открытый чек не сохранён в /dat/curchek.jrn, строка снята"));
    // The file keeps the receipt as it was before the line: so does the desk.
    chekReplace(pjcc, before, true);
    pjcc->outCurChek(-1);
    curRow = pjcc->getCurRow();
    outPoditog(pjcc);
    outError(1, QStringLiteral("Регистрация товара"),
             QStringLiteral("Чек не сохранён на диске. Строка не зарегистрирована."));
    return false;
}

// Looks at the outcome of the receipt's last save, so it has to be asked directly after the toFile
// that failed, before another save replaces that outcome.
bool Tellor::heldUndurably(JrnCurCh *chek, const QString &title)
{
    if (!chek || chek->lastSave() != SaveOutcome::NotDurable)
        return false;
    SysLoad::logErrT(QStringLiteral("Tellor: чек записан в /dat/curchek.jrn, но папка не синхронизирована с диском; "
                                    "изменение оставлено (%1)")
                         .arg(title));
    return true;
}

// Without a receipt given, the desk's own pjcc is saved. When there is neither, that counts as not
// saved and is reported the same way.
bool Tellor::saveChek(const QString &title, JrnCurCh *chek)
{
    JrnCurCh *c = chek ? chek : pjcc;
    if (c && c->toFile())
        return true;
    tellNotSaved(title);
    return false;
}

void Tellor::saveChekOrTell(const QString &title, JrnCurCh *chek)
{
    JrnCurCh *c = chek ? chek : pjcc;
    if (!c || !c->toFile())
        tellNotSaved(title);
}

// A null receipt and a view that could not be built end in the same message; on false the caller
// must not go on as if the table were bound.
bool Tellor::bindChekTab(JrnCurCh *chek, const QString &view, float wx, float wy, const QString &title)
{
    if (chek && chek->setTabCurChek(tabChek, view, wx, wy))
        return true;
    outError(1, title, QStringLiteral("Окно чека <%1> не построено.").arg(view));
    return false;
}

bool Tellor::totalsWhole(const QString &title)
{
    // The totals have to be recounted first, since totalsOk speaks of the last count. The limit is
    // kept in hundredths: 123456 would be shown as 1234.56.
    pjcc->tovReport();
    if (pjcc->totalsOk())
        return true;
    outError(1, title,
             QStringLiteral("Сумма чека превышает максимально допустимую (%1). Оплата и регистрация чека невозможны.")
                 .arg(QString::number(JrnCurCh::maxChekSum / 100.0, 'f', 2)));
    return false;
}

void Tellor::clearChekFile(const QString &title)
{
    // vvdOnDisk is dropped before the attempt, but vvdMarkOwn only after the emptied receipt
    // reached the file. If the write fails, the old receipt may still be on disk and would come
    // back at the next start.
    vvdOnDisk = false;
    pjcc->clear();
    if (pjcc->toFile()) {
        vvdMarkOwn = false;
        return;
    }
    SysLoad::logErrT(QStringLiteral("Tellor::clearChekFile: файл открытого чека не очищен (%1)").arg(title));
    outError(1, title,
             QStringLiteral("Файл открытого чека не очищен на диске. Проверьте диск: после перезапуска кассы "
                            "чек откроется снова."));
}

void Tellor::tellNotSaved(const QString &title)
{
    const QString text = QStringLiteral("Чек не сохранён на диске. При сбое питания он будет потерян.");
    SysLoad::logErrT(QStringLiteral("Tellor::saveChek: чек не сохранён в /dat/curchek.jrn (%1)").arg(title));
    // An error already shown stays, with this one beside it, unless it says
    // so already.
    if (lastErrCode != 0 && lastErrText.contains(QStringLiteral("Чек не сохранён на диске")))
        return;
    if (lastErrCode != 0)
        outError(lastErrCode, lastErrTitle, lastErrText + QStringLiteral("\n") + text);
    else
        outError(1, title, text);
}

// Registers one goods record. Here rej is 0 for a sale, 1 for a return and 2 for an enquiry; kol
// tells that vvKolvo holds an entered quantity, and mark that a mark was entered. The record comes
// by value because a typed department or price is written into it for this line alone. The
// refusals of an ordinary line come before tovBegChek, so refused goods do not open a receipt.
void Tellor::koPrd(QByteArray rec, bool kol, int rej, bool mark, const QByteArray &edIzm)
{
    const QString title = QStringLiteral("Регистрация товара");
    // 1. Zero quantity.
    if (kol && vvKolvo == 0 && option("нулевое количество товара", "запрет операции") == QStringLiteral("запрет операции")) {
        outError(1, title, QStringLiteral("Нулевое количество товара"));
        return;
    }
    flPi = false;
    // 3. Fractional quantity of goods sold by the piece.
    if (kol && ((pduszelmar && !pduszelmar->testDrobnKol(vvKolvo, rec))
                || (pduskorvex && !pduskorvex->testDrobnKol(vvKolvo, &rec)))) {
        outError(1, title, QStringLiteral("Дробное количество штучного товара"));
        return;
    }
    // 4. Zero department.
    if (spravtov->otdelFld && spravtov->otdelFromRecord(rec) == 0) {
        const QString o = option("нулевой отдел товара", "выполнение операции");
        if (o == QStringLiteral("запрет операции")) {
            outVonError(1, QStringLiteral("Нулевой отдел товара запрещён."));
            return;
        }
        // Any value of the setting other than the two named here lets the goods through with
        // department 0.
        if (o == QStringLiteral("ввод отдела")) {
            if (!getNomerOtd()) {
                outError(1, QStringLiteral("Регистрация товара с нулевым отделом"), QStringLiteral("Ошибка ввода отдела"));
                return;
            }
            if (vvNomer == 0) {
                outError(1, QStringLiteral("Регистрация товара с нулевым отделом"), QStringLiteral("Введен нулевой отдел"));
                return;
            }
            // Goes into this call's copy of the record, from which the receipt line is later
            // built; the goods directory keeps its zero.
            TabDsr::intToRec(vvNomer, &rec, spravtov->otdelFld);
        }
    }
    // 5. Age check at the first goods that needs it.
    if (rej == 0 && flAsk18 && nastrterm && nastrterm->whenPred18plus() == 0 && nastrterm->pred18plus(&rec)) {
        pred18plusOtkr();
        flAsk18 = false;
    }
    // 6. Marked-goods kind.
    ktnTip = 0;
    // Both members are reset before each goods, since without the marking module nothing fills
    // them and the kind of the previous goods would turn this one into a keg.
    ktnVid = -1;
    bool marked = false;
    if (pktnprd)
        marked = pktnprd->ifTovKTN(&rec, &ktnTip, &ktnVid);
    // Two of the kinds count as a keg even without the marked sign, while the third needs it. The
    // enquiry below makes the same distinction and leaves that third kind to the keg code.
    const bool keg = ktnVid >= 0
        && (ktnVid == jrn->getTvlTip(QStringLiteral("NMKKEG")) || ktnVid == jrn->getTvlTip(QStringLiteral("VNUKEG"))
            || (marked && ktnVid == jrn->getTvlTip(QStringLiteral("KTNKEG"))));
    const bool tobacco = marked && ktnVid == jrn->getTvlTip(QStringLiteral("KTNTAB"));
    // 7, 8. Prices.
    int cena = spravtov->cenaFromRecord(rec);
    if (keg && rej != 2 && cena == 0) {
        outError(1, title, QStringLiteral("Нулевая цена товара для пива из кеги"));
        return;
    }
    // Kegs were dealt with just above, and marked tobacco may pass with a zero price. For the rest
    // the setting forbids the sale, asks for a price or, with any other value, lets the zero
    // stand.
    if (cena == 0 && !keg && !tobacco) {
        const QString o = option("нулевая цена товара", "запрет операции");
        if (o == QStringLiteral("запрет операции")) {
            outError(1, title, QStringLiteral("Нулевая цена товара"));
            return;
        }
        if (o == QStringLiteral("ввод цены")) {
            // If the open receipt already gives a price for these goods, it is reused, so the
            // cashier is not asked for the price and the right again. The probe line has zero
            // quantity and sum, as only its goods matter.
            const int known = chekStat == 1 ? pjcc->getTovCena(jrn->creTovRec(QStringLiteral("TOV"), 0, 0, rec)) : 0;
            if (known > 0) {
                cena = known;
            } else {
                // a price typed by the cashier is an open price: its right decides
                if (!avtOper(QStringLiteral("открытая цена"), QStringLiteral("ОТКРЫТАЯ ЦЕНА")))
                    return;
                if (!cenaTov(spravtov->nameFromRecord(rec))) {
                    outError(1, QStringLiteral("Регистрация товара с нулевой ценой"), QStringLiteral("Ошибка ввода цены"));
                    return;
                }
                cena = vvSumma;
                if (cena == 0) {
                    outError(1, QStringLiteral("Регистрация товара с нулевой ценой"), QStringLiteral("Введена нулевая цена"));
                    return;
                }
            }
            // Without this the line would carry the new sum but still the zero price of the
            // directory, and later corrections that multiply the line's price would give zero.
            spravtov->cenaToRecord(&rec, cena);
        }
    }
    // 10. The sum.
    int summa = cena;
    if (kol) {
        bool ok = true;
        // The flag reports an overflow of the product; the sum must not be used when it is false.
        summa = cenaUMNkolvo(cena, vvKolvo, &ok);
        if (!ok) {
            outError(1, title, QStringLiteral("Сумма превышает максимально допустимую."));
            return;
        }
    } else {
        // kolvoScale() is one whole unit, so without an entered quantity the sum is simply the
        // price: a price of 4500 gives a sum of 4500.
        vvKolvo = kolvoScale();
    }
    const QString name = spravtov->nameFromRecord(rec);
    // 11. Enquiry (of keg goods without a mark too: it sells nothing).
    if (rej == 2 && (!keg || ktnVid != jrn->getTvlTip(QStringLiteral("KTNKEG")))) {
        if (chekStat == 1 && chekType == 3) {
            outVonError(1, QStringLiteral("Чек возврата товара."));
            return;
        }
        // With a receipt open these two checks are skipped; without one the enquiry has to pass
        // them itself, because it does not reach tovBegChek.
        if (chekStat != 1) {
            if (getStat(QStringLiteral("koPrd"), QStringLiteral("Справка.")) != 0)
                return;
            if (!testDJa(QStringLiteral("Справка.")))
                return;
        }
        sprTovRec = jrn->creTovRec(QStringLiteral("SPRTOV"), vvKolvo, summa, rec);
        dpRec = sprTovRec;
        if (sprOtdelno)
            sprOtkr(vvKolvo, cena, summa, name, spravtov->ostatokFld ? spravtov->ostatokFromRecord(rec) : 0);
        else
            outTovParm(vvKolvo, cena, summa, name);
        flLastTovKol = kol;
        return;
    }
    // 12, 13. Marks.
    if (mark && !marked) {
        outError(1, QStringLiteral("Ввод марки."),
                 QStringLiteral("У товара <%1> нет признака маркируемого товара.").arg(name));
        return;
    }
    if (marked && nastrterm && !nastrterm->isKtn()) {
        outError(1, QStringLiteral("Маркируемый товар"), QStringLiteral("Контроль марочной продукции отключен."));
        return;
    }
    curTovRec = rec;
    curTovSumma = summa;
    // 15. Agent goods.
    QByteArray agtRekv;
    const bool agent = pagtprd && pagtprd->ifTovAGT(&rec, &agtRekv);
    if (agent && nastrterm && !nastrterm->isSubChek()) {
        outVonError(1, QStringLiteral("Товар с признаком агента/комиссионера."));
        return;
    }
    // Agent goods and ordinary goods do not share a receipt. Only an open receipt is tested, since
    // the first line cannot clash with anything.
    if (pagtprd && chekStat == 1 && !pagtprd->testTovAGT(pjcc, agent)) {
        outVonError(1, agent ? QStringLiteral("Товар с признаком агента/комиссионера. В чеке есть обычные товары.")
                             : QStringLiteral("Обычный товар. В чеке есть товары с признаком агента/комиссионера."));
        return;
    }
    // 17. Marked goods and kegs are sold by their own parts; after a keg
    // operation that sold nothing or showed the keg panel nothing follows.
    if (keg) {
        const int rc = rej == 1 ? koVzvKtnKeg(1, edIzm) : koPrdKtnKeg(rej, edIzm, nullptr);
        // A nonzero result or an error on the screen stops here, so dopPos runs only after a keg
        // operation that really registered something.
        if (rc != 0 || lastErrCode != 0)
            return;
        if (dopPos())
            alkTov = false;
        return;
    }
    if (marked) {
        // The earlier state of the lock is put back instead of plain false, so a caller that had
        // locked the keys itself still finds them locked.
        const bool savedLock = keyLock;
        keyLock = true;
        cmdDone(QStringLiteral("KTNTOV"), koPrdKtnTov(rej, summa, mark, edIzm));
        keyLock = savedLock;
        return;
    }
    // Strong alcohol (or alcohol sold by its key): the time of sale, one
    // bottle a line, and its excise mark, new in the shift and the receipt.
    const bool alkByKey = egaisKasOk && pegaiskas && alkTov
        && pegaiskas->priznAlk == EgaisTellor::PRIZN_KNOPKA;
    // ifAlkEgais is asked only when the goods were not already taken as alcohol by the key, and
    // not at all without the EGAIS part of the desk.
    const bool alk = egaisKasOk && pegaiskas && (alkByKey || pegaiskas->ifAlkEgais(&rec, alkTov, false));
    QByteArray alkMarka;
    if (alk) {
        if (!testAlkVremProd(&rec, false, alkByKey, true)) {
            outError(1, QStringLiteral("Продажа."),
                     (alkByKey ? QStringLiteral("Время продажи товара %1 истекло.")
                               : QStringLiteral("Время продажи товара <%1> истекло."))
                         .arg(name));
            return;
        }
        // The excise mark belongs to a single bottle, so the quantity has to be exactly one whole
        // unit; both two bottles and half a bottle are refused.
        if (vvKolvo != kolvoScale()) {
            outError(1, QStringLiteral("Не один товар"), QStringLiteral("Ошибка регистрации алкоголя"));
            return;
        }
        if (!egaisTovMarka(name))
            return;
        // Copied because the egaisMarka member is emptied below, before the mark is written to the
        // receipt.
        alkMarka = egaisMarka;
        // The shift is searched by receipt type: an open receipt gives its own, otherwise the type
        // is the one this line would open, 3 for a return and 2 for a sale.
        const int type = chekStat == 1 ? chekTip : (rej == 1 ? 3 : 2);
        if (findEgaisMarkaSmen(alkMarka, type)) {
            outError(1, QStringLiteral("Товар с такой маркой уже есть в смене"), QStringLiteral("Ошибка регистрации алкоголя"));
            return;
        }
        if (chekStat == 1 && findEgaisMarka(pjcc, alkMarka) >= 0) {
            outError(1, QStringLiteral("Товар с такой маркой уже есть в чеке"), QStringLiteral("Ошибка регистрации алкоголя"));
            return;
        }
    }
    // 18. The ordinary line.
    const QByteArray line = jrn->creTovRec(QStringLiteral("TOV"), vvKolvo, summa, rec);
    outTovParm(vvKolvo, cena, summa, name);
    if (chekStat != 1 && !tovBegChek(rej))
        return;
    bool ok = false;
    // A promotion's lines stay its own: they never merge with an equal line.
    const bool pokol = !skidka || skidka->getTovPokol(rec) != 0;
    // Taken after the receipt was opened and before the line is put in. Together with lastRecNum
    // and dpRec it is all that the three ways back below need to restore, so nothing may be added
    // to the receipt above this point.
    const QByteArray before = pjcc->getChek();
    const int lastBefore = lastRecNum;
    const QByteArray dpBefore = dpRec;
    // A line with no records of its own after it is drawn in the table while
    // its append goes out to the disk: nothing between reads the rows drawn.
    const bool plain = edIzm.isEmpty() && !alk && !agent;
    JrnCurCh::RedrawHold redrawAtSave(pjcc, plain);
    // The third argument allows merging with an equal line. It is withheld for agent goods, an
    // action in progress, alcohol and promotion goods, because their records or discounts belong
    // to one particular line.
    const int n = pjcc->putNewRec(line, &ok, !agent && !actExec && !alk && pokol, false);
    if (n < 0) {
        // The held redraw is ended before the message, as no save will follow on this path to end
        // it.
        redrawAtSave.end();
        outError(1, title, pjcc->refusal.isEmpty() ? QStringLiteral("Строка не записана в чек") : pjcc->refusal);
        return;
    }
    lastRecNum = n;
    // Only a line with records of its own is already drawn at this point. The row of a plain line
    // is looked up after the save, when the hold is over and the table shows it.
    if (!plain)
        curRow = pjcc->getCurTovRowOnRecNum(n);
    dpRec = line;
    if (!edIzm.isEmpty())
        pjcc->insRecIfMis(n, edIzm, &ok);
    if (alk) {
        egaisMarka.clear();
        // A bottle must not stay in the receipt without its mark, so a failed write takes the
        // whole line out again, from the receipt and from the desk's members.
        if (!putEgaisMarka(pjcc, alkMarka, n)) {
            chekReplace(pjcc, before, true);
            pjcc->outCurChek(-1);
            lastRecNum = lastBefore;
            dpRec = dpBefore;
            outError(1, QStringLiteral("Ошибка регистрации алкоголя"), QStringLiteral("Марка не записана в чек"));
            return;
        }
    }
    // Of the results, rekvCut removes the line. With -1 the cashier is told and the line stays and
    // is saved, but the error shown then ends the method before the steps that follow a
    // registration.
    const int agtRc = agent ? pagtprd->putAgtRekv(pjcc, &agtRekv) : 0;
    if (agtRc == AgtPrd::rekvCut) {
        // A line with a part of its agent's name never goes to the register.
        chekReplace(pjcc, before, true);
        pjcc->outCurChek(-1);
        lastRecNum = lastBefore;
        dpRec = dpBefore;
        outError(1, QStringLiteral("Товар с агентом"), QStringLiteral("Реквизиты агента не записаны в чек"));
        return;
    }
    if (agtRc == -1)
        outError(1, QStringLiteral("Товар с агентом"), QStringLiteral("Продажа товара с агентом не поддерживается."));
    const bool saved = tovSaveOrUndo(before);  // the hold ends at the save
    if (!saved) {
        // tovSaveOrUndo has already put the receipt and the current row back; these two members
        // are known only here.
        lastRecNum = lastBefore;
        dpRec = dpBefore;
        return;
    }
    if (plain)
        curRow = pjcc->getCurTovRowOnRecNum(n);
    if (lastErrCode != 0)
        return;
    if (dopPos()) {
        alkTov = false;
        // Goods with this field set are paid in cash at once, but only when they are the single
        // goods line of a sale. With another goods line in the receipt the count is 2 and the
        // receipt stays open.
        if (rej == 0 && spravtov->tovedprdFld && spravtov->tovedprdFromRecord(rec)) {
            int tovs = 0;
            for (int i = 0; i < pjcc->getRecCount(); ++i) {
                QByteArray r = pjcc->getRec(i);
                if (jrn->getOper(&r) == jrn->kopTOV)
                    ++tovs;
            }
            if (tovs == 1 && dopChek())
                cmdDone(QStringLiteral("NAL"), koNal());
        }
    }
}

// True without the back-office module, so an ordinary desk goes on as if the line had been
// accepted. On false the module's own message has been shown.
bool Tellor::dopPos()
{
    // The back office's seller of the line.
    if (pduskorvex && !pduskorvex->dopPos(pjcc, kasWin)) {
        outError(1, QStringLiteral("Доп. действия на позицию"), pduskorvex->getLastMsg());
        return false;
    }
    return true;
}

// The modules are asked in turn, and a refusal by the first means that the second is not asked.
// dopChekDone is lowered at the start, so an earlier receipt's consent is not mistaken for this
// one's.
bool Tellor::dopChek()
{
    // The back office's seller of the receipt, then the external-receipt
    // module's own actions.
    dopChekDone = false;
    bool ok = true;
    if (pduskorvex && !pduskorvex->dopChek(pjcc, kasWin)) {
        outError(1, QStringLiteral("Доп. действия на чек"), pduskorvex->getLastMsg());
        ok = false;
    }
    if (ok && vneshchek && !vneshchek->dopChek(pjcc, kasWin)) {
        outError(1, QStringLiteral("Доп. действия на чек"), vneshchek->getLastMsg());
        ok = false;
    }
    dopChekDone = ok;
    return ok;
}

// The answer is 0 or 1, one of the two registers. Settings 0 and 1 name it outright; with any
// other value the receipt decides from the list of departments.
int Tellor::getFrForTovRec(int n)
{
    if (!nastrterm || nastrterm->viborFr() == 0)
        return 0;
    if (nastrterm->viborFr() == 1)
        return 1;
    // The departments the receipt is split by between the two registers.
    QList<int> otd = JrnCurCh::dopFrOtdels();
    return pjcc->getFrForTovRec(n, &otd) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Free price and department
// ---------------------------------------------------------------------------

namespace {

// Gives koPrd its rej. An open receipt decides by its own type, 3 and 5 being returns, whatever
// key was pressed; without one the return flag decides. The flags are cleared in both cases, so a
// pressed key serves one entry only.
int entryMode(Tellor &d)
{
    int rej = 0;
    if (d.chekStat == 1) {
        d.flPkp = d.flPrd = d.flVzv = false;
        rej = d.chekTip == 3 || d.chekTip == 5 ? 1 : 0;
    } else {
        rej = d.flVzv ? 1 : 0;
    }
    d.flPkp = d.flPrd = d.flVzv = false;
    return rej;
}

} // namespace

static int otkrCen(Tellor &d, bool kol, int otdel)
{
    // Comes before the right is asked, so that a refusal also uses up the pressed return or sale
    // key and it cannot colour the next entry.
    const int rej = entryMode(d);
    d.flPi = false;
    if (!d.avtOper(QStringLiteral("открытая цена"), QStringLiteral("ОТКРЫТАЯ ЦЕНА")))
        return 0;
    const int limit = nastrterm ? nastrterm->maxSumOtkrCen() : 0;
    // Zero means no limit. The limit is held against the whole sum, not the price: with a limit of
    // 100000, a price of 60000 passes alone but two units make 120000 and are refused.
    if (limit != 0) {
        bool ok = true;
        const int sum = kol ? cenaUMNkolvo(d.vvSumma, d.vvKolvo, &ok) : d.vvSumma;
        if (!ok) {
            d.outError(1, QStringLiteral("Открытая цена"), QStringLiteral("Сумма превышает максимально допустимую."));
            return 0;
        }
        if (sum > limit) {
            d.outError(1, QStringLiteral("Открытая цена"), QStringLiteral("Сумма превышает максимальную."));
            return 0;
        }
    }
    // An open price has no goods behind it, so a record is made up from the department: its name,
    // its tax and the typed price. From there koPrd treats it like any other goods, including its
    // rules for a zero price and a zero department.
    const QByteArray rec = spravtov->creCena(spravtov->getOtdNazvanie(otdel), d.vvSumma, otdel,
                                             spravtov->getOtdNalog(otdel));
    d.koPrd(rec, kol, rej, false, QByteArray());
    return 0;
}

int Tellor::koCen(bool kol)
{
    // Department 0 stands for no department chosen, so when the goods table has that field koPrd's
    // setting for a zero department applies to this sale.
    return otkrCen(*this, kol, 0);
}

int Tellor::koOtd(bool kol)
{
    return otkrCen(*this, kol, vvOtdel);
}

namespace {

// A one-line prompt over the sales input: its operation list is current
// until a command ends it; true when confirmed.
bool waitPrompt(Tellor &d, QList<NArray *> *opers, const QString &caption)
{
    // The operation list in force is put aside for the time of the prompt and restored on both
    // confirming and refusing; otherwise the sales keys would keep running the prompt's commands.
    QList<NArray *> *saved = d.curOpers;
    d.curOpers = opers;
    d.outInput(caption);
    d.txtInpDone = false;
    d.txtInpRez = 0;
    // The loop sleeps until events arrive and lets other handlers run in the meantime. It ends
    // only when a command sets txtInpDone, so each operation list passed in must contain one that
    // does.
    while (!d.txtInpDone)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    d.curOpers = saved;
    d.clrInput();
    return d.txtInpRez == 0;
}

} // namespace

// On true the typed price is in vvSumma, which koPrd reads straight after the call.
bool Tellor::cenaTov(const QString &name)
{
    return waitPrompt(*this, kascenatovopers, name + QStringLiteral(": ВВЕДИТЕ ЦЕНУ"));
}

bool Tellor::getNomerOtd()
{
    // The number of an earlier entry would otherwise be taken for the new one.
    vvNomer = -1;
    return waitPrompt(*this, kasnomotd, QStringLiteral("ВВЕДИТЕ НОМЕР ОТДЕЛА"));
}

// ---------------------------------------------------------------------------
// Corrections of the current line
// ---------------------------------------------------------------------------

namespace {

// The goods line at the desk's current row: its record number, or -1 with
// ok false when the row shows nothing readable, -2 when it is no goods line.
int curTovLine(Tellor &d, QByteArray *line)
{
    int n = d.pjcc->getCurRecNum(d.curRow);
    // A receipt drawn in no table (no desk window) has no rows: the line
    // entered last is the current one then.
    if (n < 0 && d.pjcc->getCntRow() == 0)
        n = d.lastRecNum;
    // Also covers a desk where nothing was entered yet, when neither a row nor a last record
    // exists.
    if (n < 0 || n >= d.pjcc->getRecCount())
        return -1;
    bool ok = false;
    *line = d.pjcc->getRec(n, &ok);
    if (!ok)
        return -1;
    // The line is already filled in when -2 is returned, so a caller has to go by the number and
    // not by whether the line is empty.
    if (jrn->getOper(line) != jrn->kopTOV)
        return -2;
    return n;
}

} // namespace

namespace {

// The right to correct a line of a sale or return receipt, asked with the
// prompt of the price or the sum; another receipt kind is refused.
bool avtKorr(Tellor &d, const QString &what)
{
    // The receipt's type chooses the right, 3 for a return and 2 for a sale; any other type is
    // refused without asking. The word passed in changes only the prompt, so price and sum share
    // one right.
    if (d.chekType == 3)
        return d.avtOper(QStringLiteral("коррекция суммы возврата"), QStringLiteral("КОРРЕКЦИЯ %1 ВОЗВРАТА").arg(what));
    if (d.chekType == 2)
        return d.avtOper(QStringLiteral("коррекция суммы продажи"), QStringLiteral("КОРРЕКЦИЯ %1 ПРОДАЖИ").arg(what));
    d.outVonError(1, QStringLiteral("Коррекция суммы продажи/возврата."));
    return false;
}

} // namespace

int Tellor::koTovCen()
{
    if (!avtKorr(*this, QStringLiteral("ЦЕНЫ")))
        return 0;
    return novCenLine();
}

int Tellor::novCenLine()
{
    QByteArray line;
    const int n = curTovLine(*this, &line);
    // A row that has a record which cannot be read gets the general refusal; no row at all, or a
    // row that is not goods, is told as nothing selected.
    if (n == -1 && pjcc->getCurRecNum(curRow) >= 0) {
        outVonError(1, QStringLiteral("Новая цена товара."));
        return 0;
    }
    if (n < 0) {
        outError(1, QStringLiteral("Новая цена товара"), QStringLiteral("Нет выбранного товара."));
        return 0;
    }
    QByteArray g = lineGoods(line);
    if (testTbkTov(g))
        return 0;
    // vvKolvo takes the quantity of the line, replacing whatever was typed, because the sum is
    // made from the new price and the old quantity. Three units at a new price of 2500 give 7500.
    vvKolvo = TabDsr::intFromRec(&line, jrn->tovKolvo);
    spravtov->cenaToRecord(&g, vvSumma);
    bool ok = true;
    const int sum = cenaUMNkolvo(vvSumma, vvKolvo, &ok);
    if (!ok) {
        outError(1, QStringLiteral("Новая цена товара"), QStringLiteral("Сумма превышает максимально допустимую."));
        return 0;
    }
    // Replaced only after the overflow check, so a refused price leaves the line as it was. The
    // line is built anew from the goods, and unlike koTovOtd nothing of its discount fields is
    // carried over.
    pjcc->replRecM(n, jrn->creTovRec(QStringLiteral("TOV"), vvKolvo, sum, g), &ok);
    pjcc->outCurChek(-1);
    tovSaveChek();
    return 0;
}

int Tellor::koTovSum()
{
    const QString err = QStringLiteral("Коррекция суммы продажи/возврата.");
    if (!avtKorr(*this, QStringLiteral("СУММЫ")))
        return 0;
    QByteArray line;
    const int n = curTovLine(*this, &line);
    if (n < 0) {
        outVonError(1, err);
        return 0;
    }
    const int kolvo = TabDsr::intFromRec(&line, jrn->tovKolvo);
    const int cena = static_cast<int>(TabDsr::int64FromRec(&line, jrn->jtCena));
    const int full = cenaUMNkolvo(cena, kolvo);
    if (vvSumma == full)
        return 0;
    // The sum and price of the line stay untouched; the difference is written as a discount or a
    // surcharge. Three units at 1000 make 3000: a typed 2700 becomes SKDTOV with 300, a typed 3200
    // becomes NBKTOV with 200.
    const bool skd = vvSumma < full;
    TabDsr::intToRec(jrn->getKop(skd ? QStringLiteral("SKDTOV") : QStringLiteral("NBKTOV")), &line, jrn->tovSkdTip);
    // The difference comes from a typed sum, so a percentage left from an earlier discount would
    // contradict it.
    TabDsr::intToRec(0, &line, jrn->tovSkdProc);
    TabDsr::intToRec(skd ? full - vvSumma : vvSumma - full, &line, jrn->tovSkdSumma);
    bool ok = false;
    pjcc->replRecM(n, line, &ok);
    curRow = pjcc->getCurRow();
    pjcc->outCurChek(-1);
    tovSaveChek();
    return 0;
}

int Tellor::koTovOtd()
{
    // Checked before the right is asked, so that nobody is called to confirm a change the goods
    // table cannot hold.
    if (!spravtov->otdelFld) {
        outError(1, QStringLiteral("Коррекция отдела."), QStringLiteral("В справочнике товаров нет поля 'отдел'."));
        return 0;
    }
    if (!avtOper(QStringLiteral("коррекция отдела"), QStringLiteral("КОРРЕКЦИЯ ОТДЕЛА")))
        return 0;
    QByteArray line;
    const int n = curTovLine(*this, &line);
    if (n < 0) {
        outVonError(1, QStringLiteral("Коррекция отдела."));
        return 0;
    }
    QByteArray g = lineGoods(line);
    TabDsr::intToRec(vvOtdel, &g, spravtov->otdelFld);
    // The department sits in the goods part, so the line is rebuilt around the changed goods with
    // its old quantity and sum. The new record knows nothing of the discount, and its three fields
    // are copied over one by one; leaving one out would change what the line costs.
    QByteArray nl = jrn->creTovRec(QStringLiteral("TOV"), TabDsr::intFromRec(&line, jrn->tovKolvo),
                                   TabDsr::intFromRec(&line, jrn->tovSumma), g);
    TabDsr::intToRec(TabDsr::intFromRec(&line, jrn->tovSkdTip), &nl, jrn->tovSkdTip);
    TabDsr::intToRec(TabDsr::intFromRec(&line, jrn->tovSkdProc), &nl, jrn->tovSkdProc);
    TabDsr::intToRec(TabDsr::intFromRec(&line, jrn->tovSkdSumma), &nl, jrn->tovSkdSumma);
    bool ok = false;
    pjcc->replRecM(n, nl, &ok);
    curRow = pjcc->getCurRow();
    pjcc->outCurChek(-1);
    tovSaveChek();
    return 0;
}

int Tellor::kolLastTov(bool askStorno)
{
    // Once the receipt has an EGAIS receipt slip, its goods are already reported, so both adding
    // and taking back are closed.
    if (egaisKasOk && egaisKvitTov(pjcc)) {
        outError(1, QStringLiteral("Регистрация товара"),
                 QStringLiteral("Получена квитанция ЕГАИС. Допродажа/Сторнирование запрещены."));
        return 0;
    }
    QByteArray line;
    const int n = curTovLine(*this, &line);
    if (n < 0) {
        outVonError(1, QStringLiteral("Изменение количества товара."));
        return 0;
    }
    const QString title = QStringLiteral("Регистрация товара");
    // The quantity changes as it would in a new sale, so the zero and the fractional checks of
    // koPrd are repeated here with the same settings.
    if (vvKolvo == 0 && option("нулевое количество товара", "запрет операции") == QStringLiteral("запрет операции")) {
        outError(1, title, QStringLiteral("Нулевое количество товара"));
        return 0;
    }
    QByteArray g = lineGoods(line);
    const QString noChange = QStringLiteral("Изменение количества запрещено");
    // Either sign is enough: an excise mark recorded under the line, or goods that count as
    // alcohol by themselves. One mark stands for one bottle, so the line cannot grow or shrink.
    if (egaisKasOk && pegaiskas
        && (pjcc->findKopSubTov(n, jrn->kopEGAISM1) >= 0 || pegaiskas->ifAlkEgais(&g, alkTov, false))) {
        outError(1, noChange, QStringLiteral("Ошибка регистрации алкоголя"));
        return 0;
    }
    int a = 0, kind = -1;
    // The kind goes into locals, so the ktnTip and ktnVid members that koPrd set for the goods
    // entered last stay as they are.
    if (pktnprd && pktnprd->ifTovKTN(&g, &a, &kind)) {
        outError(1, noChange, QStringLiteral("Ошибка регистрации маркированного товара"));
        return 0;
    }
    if (skidka && skidka->getTovPokol(g) == 0) {
        outError(1, noChange, QStringLiteral("Ошибка регистрации товара со скидкой"));
        return 0;
    }
    if ((pduszelmar && !pduszelmar->testDrobnKol(vvKolvo, g)) || (pduskorvex && !pduskorvex->testDrobnKol(vvKolvo, &g))) {
        outError(1, title, QStringLiteral("Дробное количество штучного товара"));
        return 0;
    }
    const int old = TabDsr::intFromRec(&line, jrn->tovKolvo);
    // Only the change is checked. From 2 units to 5 the stock is asked for 3 more; from 2 to 1 the
    // right to cancel is asked if askStorno is set; an equal quantity needs neither.
    const int diff = vvKolvo - old;
    if (diff > 0) {
        QByteArray probe = g;
        if (!testPlanOst(diff, &probe))
            return 0;
    } else if (diff < 0 && askStorno && !avtOper(QStringLiteral("сторно"), QStringLiteral("СТОРНО"))) {
        return 0;
    }
    const int cena = static_cast<int>(TabDsr::int64FromRec(&line, jrn->jtCena));
    bool ok = true;
    const int sum = cenaUMNkolvo(cena, vvKolvo, &ok);
    if (!ok) {
        outError(1, title, QStringLiteral("Сумма превышает максимально допустимую."));
        return 0;
    }
    TabDsr::intToRec(vvKolvo, &line, jrn->tovKolvo);
    TabDsr::intToRec(sum, &line, jrn->tovSumma);
    const int tip = TabDsr::intFromRec(&line, jrn->tovSkdTip);
    // A discount or surcharge typed as a sum was made for the old quantity and would be wrong for
    // the new one, so it is dropped. Other kinds of discount keep their fields.
    if (tip == jrn->getKop(QStringLiteral("SKDTOV")) || tip == jrn->getKop(QStringLiteral("NBKTOV"))) {
        TabDsr::intToRec(0, &line, jrn->tovSkdTip);
        TabDsr::intToRec(0, &line, jrn->tovSkdProc);
        TabDsr::intToRec(0, &line, jrn->tovSkdSumma);
    }
    pjcc->replRecM(n, line, &ok);
    curRow = pjcc->getCurRow();
    dpRec = line;
    // The display shows the change and not the line's new total. The product is taken from the
    // absolute quantity and the sign put on afterwards: from 5 units to 3 at a price of 1000 it
    // shows -2 units and -2000.
    const int ad = diff < 0 ? -diff : diff;
    const int as = cenaUMNkolvo(cena, ad);
    outTovParm(diff < 0 ? -ad : ad, cena, diff < 0 ? -as : as, spravtov->nameFromRecord(g));
    pjcc->outCurChek(-1);
    tovSaveChek();
    return 0;
}

int Tellor::koKolLastTov(bool ves)
{
    // A weight correction has its own right and does not ask for the cancelling right as well,
    // even when the new weight is smaller.
    if (ves) {
        if (!avtOper(QStringLiteral("коррекция кол-ва с весов"), QStringLiteral("КОРРЕКЦИЯ ВЕСА")))
            return 0;
        return kolLastTov(false);
    }
    const QString right = QStringLiteral("коррекция кол-ва с клавиатуры");
    if (!avtOper(right, QStringLiteral("ИЗМЕНЕНИЕ КОЛИЧЕСТВА")))
        return 0;
    // A cashier whose right is the administrator's was asked once already.
    return kolLastTov(!(spravkas && spravkas->pravaDostupa(right, 0) == 2));
}

// The typed vvKolvo is the weight of the tare on entry and the net weight on a true return. On
// false it is unchanged, still the tare, and must not be used as a quantity.
bool Tellor::koMinusTara()
{
    const int tara = vvKolvo;
    bool ok = false;
    // The scale lets the events run while it weighs: keys pressed meanwhile
    // would sell other goods in the middle of this one.
    keyLock = true;
    const int ves = vesi ? vesi->getVes(&ok) : 0;
    keyLock = false;
    // A missing scale and a failed weighing are told apart only in the text, since without a scale
    // there is no object to ask for the reason.
    if (!vesi || !ok) {
        outError(1, QStringLiteral("Весы"), vesi ? vesi->getErrText() : QStringLiteral("Весы не подключены"));
        return false;
    }
    if (ves > kMaxKolvo) {
        outError(1, QStringLiteral("Весы"), QStringLiteral("Слишком большой вес"));
        return false;
    }
    // An equal weight is refused too, so the result is above zero: 1200 on the scale with a tare
    // of 200 gives 1000, while a tare of 1200 is an error.
    if (tara >= ves) {
        outError(1, QStringLiteral("Весы"), QStringLiteral("Вес тары не меньше веса товара."));
        return false;
    }
    vvKolvo = ves - tara;
    outTovKolvo(vvKolvo);
    return true;
}

// ---------------------------------------------------------------------------
// Grouping and the subtotal
// ---------------------------------------------------------------------------

bool Tellor::equalTov(QByteArray a, QByteArray b)
{
    // The records came by value, so zeroing the fields does not reach the receipt. Two lines are
    // equal when all the rest matches byte for byte, the kind and percent of the discount
    // included.
    for (QByteArray *r : {&a, &b}) {
        TabDsr::intToRec(0, r, jrn->tovKolvo);
        TabDsr::intToRec(0, r, jrn->tovSumma);
        TabDsr::intToRec(0, r, jrn->tovSkdSumma);
    }
    return a == b;
}

bool Tellor::grupTov(int i)
{
    bool merged = false;
    bool ok = false;
    QByteArray base = pjcc->getRec(i, &ok);
    if (!ok)
        return false;
    int j = i + 1;
    // The count is read again on each pass because merging shortens the receipt. After a removal j
    // stays put, as the next record has moved into its place. With lines A, B, A, A and i at 0
    // both later lines are added to the first, and A, B remain.
    while (j < pjcc->getRecCount()) {
        QByteArray r = pjcc->getRec(j, &ok);
        // Lines with records of their own under them, such as a mark, are left alone, since
        // removing the line would leave those records without it.
        if (ok && jrn->getOper(&r) == jrn->kopTOV && pjcc->getSubkopCnt(j) <= 0 && equalTov(base, r)) {
            // These are the same three fields that equalTov ignores, so everything by which the
            // lines may differ is summed and nothing is lost.
            for (BinFldDsr *f : {jrn->tovKolvo, jrn->tovSumma, jrn->tovSkdSumma})
                TabDsr::intToRec(TabDsr::intFromRec(&base, f) + TabDsr::intFromRec(&r, f), &base, f);
            pjcc->replRecM(i, base, &ok);
            pjcc->remRec(j, &ok);
            merged = true;
            continue;
        }
        ++j;
    }
    return merged;
}

bool Tellor::grupChek()
{
    bool merged = false;
    for (int i = 0; i < pjcc->getRecCount(); ++i) {
        QByteArray r = pjcc->getRec(i);
        // The call stands before the "or", so grouping runs for this line even when an earlier one
        // has merged already. Only records after i are removed, which keeps i valid.
        if (jrn->getOper(&r) == jrn->kopTOV && pjcc->getSubkopCnt(i) <= 0)
            merged = grupTov(i) || merged;
    }
    // One save covers all the merges, and an unchanged receipt is not written to disk again.
    if (merged)
        tovSaveChek();
    return merged;
}

void Tellor::koPiChek()
{
    static_cast<void>(pjcc->recountTotals()); // the totals are what is wanted, counted or not
    outPoditog(pjcc);
}
