// Promotions at the desk: a promotion barcode entered as goods sells the
// promotion's goods and its gift in one block of the open receipt, between a
// "SKDACTBEG" and a "SKDACTEND" record; the gift costs 1.00 and the goods
// line is discounted by the same 1.00. A block is taken back whole.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "directories/SpravTov.h"
#include "fiscal/Skidka.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "marking/KtnPrd.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"
#include "ui/PopupWins.h"

namespace {

void actDbg(const QString &text)
{
    if (flActDbg)
        SysLoad::logText(text);
}

// Keg beer by the marking classification of a goods record.
bool isKegGoods(QByteArray rec)
{
    if (!pktnprd || !jrn)
        return false;
    // vid comes back through a pointer, so it is examined even when ifTovKTN returns false. Goods
    // reported as marked count as keg beer under either type, unreported goods only under NMKKEG.
    int tip = 0, vid = -1;
    const bool marked = pktnprd->ifTovKTN(&rec, &tip, &vid);
    const int keg = jrn->getTvlTip(QStringLiteral("KTNKEG")), nmk = jrn->getTvlTip(QStringLiteral("NMKKEG"));
    return marked ? (vid == keg || vid == nmk) : vid == nmk;
}

// The first goods record of a lookup.
QByteArray firstOf(const QByteArray &recs)
{
    // A lookup returns its records joined end to end, so the first recLen bytes are the first
    // record. While the record length is not known the whole buffer is passed on.
    return spravtov && spravtov->recLen > 0 ? recs.left(spravtov->recLen) : recs;
}

QString litres(int q)
{
    return TabDsr::int64ToStr(q, 5, QStringLiteral("0,r,m"));
}

// An entered code as text: up to its first NUL, without blanks around.
QString codeText(const QByteArray &code)
{
    // A fixed-width input buffer may carry bytes after its NUL. "4601", NUL, "99" gives "4601"; a
    // code without a NUL is taken whole.
    const int nul = code.indexOf('\0');
    return QString::fromLocal8Bit(nul < 0 ? code : code.left(nul)).trimmed();
}

// The sale mode the goods entry would choose for the next goods.
int entryRej(Tellor &d)
{
    // An open receipt decides by its own type: 3 and 5 give mode 1, others 0. The flVzv flag
    // counts only while no receipt is open.
    if (d.chekStat == 1)
        return d.chekTip == 3 || d.chekTip == 5 ? 1 : 0;
    return d.flVzv ? 1 : 0;
}

} // namespace

// Returns 1 when the entered code is no matter for promotions and goods entry may go on with it, 0
// when entry must stop here, whether the promotion was sold or refused. The stock tests run before
// the begin record is written, so a refusal there leaves no block to take back.
int Tellor::testSkdAct()
{
    if (!flSkdAct)
        return 1;
    if (chekStat == 1 && getRegType() && chekTip == 3)
        return 1;
    const int rej = chekStat == 0 && flVzv ? 1 : 0;
    // actBegRec is nonzero from the begin record until the block is closed or dropped, so a second
    // promotion cannot start inside an open one.
    if (actBegRec != 0)
        return 0;
    // The goods code is tried first, the barcode only if that finds nothing. Each try refills
    // actRekv, so after this condition it describes the code that matched.
    if (!ifSkdAct(codeText(vvTovCode)) && !ifSkdAct(codeText(vvBarcode)))
        return 1;
    actDbg(QStringLiteral("Tellor::testSkdAct: %1 %2").arg(actRekv.shkAct, actRekv.naimAct));
    if (chekStat == 0 && !tovBegChek(rej))
        return 0;
    creCurSkdAct();
    // This mode covers both the stock tests and the sale. Each exit below has to switch it off
    // again, or it would stay on for later goods.
    if (pktnprd)
        pktnprd->setKegPrdNmk(true);
    bool same = false;
    int total = 0, cenaPdk = 0, summaPdk = 0;
    if (testTovPdkSkdAct(&same, &total, &cenaPdk, &summaPdk) != 0) {
        if (pktnprd)
            pktnprd->setKegPrdNmk(false);
        return 0;
    }
    creSkdAct(actShk, actNaim);
    if (pktnprd)
        pktnprd->setTempKegPrdVol(true);
    // When goods and gift are the same article they are sold as one line with the joint quantity,
    // otherwise as two lines.
    const int rc = same ? execSkdAktTovEqPdk(total, summaPdk) : execSkdAct();
    if (pktnprd) {
        pktnprd->setTempKegPrdVol(false);
        pktnprd->setKegPrdNmk(false);
    }
    // A failed execution may already have written the begin record and the goods line, and they
    // must not stay in the receipt without the gift.
    if (rc != 0)
        dropSkdAct();
    // The promotion code has been dealt with: it is not sold as goods.
    return 0;
}

bool Tellor::ifSkdAct(const QString &code)
{
    if (!flSkdAct || !skidka)
        return false;
    // The lookup receives its code through actRekv.shkAct and leaves its findings in the same
    // structure. Starting from an empty one keeps details of an earlier promotion out of the
    // result.
    actRekv = ActionRekv();
    actRekv.shkAct = code;
    return skidka->dopFunc(nullptr, this, QStringLiteral("Акции:поиск"), QString()) == 0;
}

// Copies the found promotion into the act fields, because the next ifSkdAct call wipes actRekv
// while the sale, its messages and the end record still need these values.
void Tellor::creCurSkdAct()
{
    actShk = actRekv.shkAct;
    actNaim = actRekv.naimAct;
    actKodTov = actRekv.kodTov;
    actKolTov = actRekv.kolTov;
    actKodPdk = actRekv.kodPdrk;
    actKolPdk = actRekv.kolPdrk;
    actBonTov = actRekv.bonTov;
    actBonPdk = actRekv.bonPdrk;
    // The part of the gift's price that stays on the gift line, in the money units of the records:
    // 100 is 1.00. execSkdAct moves this amount to the goods line as a discount.
    actOstPdk = 100;
    const auto nameOf = [](const QString &code) {
        int n = 0;
        const QByteArray r = spravtov ? spravtov->findTovCode(code.toLocal8Bit(), nullptr, &n, rez_lastrec) : QByteArray();
        // An unknown code yields an empty name. The name is used in messages, and the missing
        // article itself is reported by testTovPdkSkdAct.
        return n > 0 && !r.isEmpty() ? spravtov->nameFromRecord(r) : QString();
    };
    actNaimTov = nameOf(actKodTov);
    actNaimPdk = nameOf(actKodPdk);
}

// Checks that goods and gift exist and that connected kegs hold enough, showing the error itself
// and returning 1 on refusal. The search takes its input from the vv entry fields, so what the
// cashier entered is overwritten here; the caller must have read the promotion code before.
int Tellor::testTovPdkSkdAct(bool *same, int *total, int *cenaPdk, int *summaPdk)
{
    const QString title = QStringLiteral("Акция");
    *same = false;
    vvTovCode = actKodTov.toLocal8Bit();
    vvBarcode = vvTovCode;
    vvKolvo = actKolTov;
    int ost = 0, cnt = 0;
    QByteArray recs = koFindAllTovCode(&ost, &cnt);
    if (cnt <= 0 || recs.isEmpty()) {
        outError(1, title, QStringLiteral("Нет товара %1 для акции %2").arg(actKodTov, actNaim));
        return 1;
    }
    *same = actKodTov == actKodPdk;
    *total = actKolTov + (*same ? actKolPdk : 0);
    // A result of -1 passes the volume tests below, which compare only when the value is zero or
    // more. Otherwise the remainders of both kegs are added up.
    const auto available = [this](const QString &code) {
        if (findKeg(code.toLocal8Bit(), QString()) != 0)
            return -1;  // no keg connected: sold as unmarked, not tested
        return kegOst + kegOst2;
    };
    // For one shared article the goods and gift volumes are tested together: 2000 of goods plus
    // 1500 of gift need 3500, so 3000 in the kegs is refused although either part alone would fit.
    if (isKegGoods(firstOf(recs))) {
        const int have = available(actKodTov);
        if (have >= 0 && *total > have) {
            const QString head = *same ? QStringLiteral("Нет требуемого объёма товара и подарка %1 для акции %2")
                                       : QStringLiteral("Нет требуемого объёма товара %1 для акции %2");
            outError(1, title,
                     head.arg(actNaimTov, actNaim) + QStringLiteral("\r\n")
                         + QStringLiteral("Требуется %1 л., в наличии %2 л.").arg(litres(*total), litres(have))
                         + QStringLiteral("\r\n") + QStringLiteral("Подключите ещё одну кегу."));
            return 1;
        }
    }
    vvTovCode = actKodPdk.toLocal8Bit();
    vvBarcode = vvTovCode;
    vvKolvo = actKolPdk;
    recs = koFindAllTovCode(&ost, &cnt);
    if (cnt <= 0 || recs.isEmpty()) {
        outError(1, title, QStringLiteral("Нет подарка %1 для акции %2").arg(actNaimPdk, actNaim));
        return 1;
    }
    const QByteArray gift = firstOf(recs);
    *cenaPdk = spravtov->cenaFromRecord(gift);
    *summaPdk = cenaUMNkolvo(*cenaPdk, actKolPdk, nullptr, 0);
    // The shared article's volume was already tested with the total. The return stands after the
    // price calculation because the single-line sale needs summaPdk as its discount.
    if (*same)
        return 0;
    if (isKegGoods(gift)) {
        const int have = available(actKodPdk);
        if (have >= 0 && actKolPdk > have) {
            outError(1, title,
                     QStringLiteral("Нет требуемого объёма подарка %1 для акции %2").arg(actNaimPdk, actNaim)
                         + QStringLiteral("\r\n")
                         + QStringLiteral("Требуется %1 л., в наличии %2 л.").arg(litres(actKolPdk), litres(have))
                         + QStringLiteral("\r\n") + QStringLiteral("Подключите ещё одну кегу и повторите вызов акции."));
            return 1;
        }
    }
    return 0;
}

void Tellor::creSkdAct(const QString &shk, const QString &naim)
{
    const QByteArray rec = jrn->creSKDACT(QStringLiteral("SKDACTBEG"), shk, naim);
    // The record number is kept as the lower border of the block: dropSkdAct takes back goods
    // lines above it, and endCurSkdAct returns to it to mark the block finished.
    actBegRec = pjcc->putNewRec(rec, nullptr, false, false);
    tovSaveChek();
}

namespace {

// Sells a promotion goods through the ordinary goods entry; the record
// number of its line, -1 when the entry failed (its error is shown), -2 when
// what it wrote is no goods line.
int actSell(Tellor &d, const QString &code, int kolvo)
{
    d.vvTovCode = code.toLocal8Bit();
    d.vvBarcode = d.vvTovCode;
    d.vvKolvo = kolvo;
    // Records are numbered from zero, so the count before the sale is the number the new line will
    // get.
    const int n = d.pjcc->getRecCount();
    d.koPrdTov(kolvo != kolvoScale(), entryRej(d), false);
    if (d.lastErrCode != 0 || !d.lastErrText.isEmpty())
        return -1;
    bool ok = false;
    QByteArray r = d.pjcc->getRec(n, &ok);
    // The sale may report no error and still have put something else at that place. Such a record
    // must not get a discount written into it by actLine.
    if (!ok || jrn->getOper(&r) != jrn->kopTOV)
        return -2;
    return n;
}

// The line's goods bonus ("скидка1" of the goods record inside it) and its
// discount of the promotion.
void actLine(Tellor &d, int n, int bonus, int skdSumma)
{
    Jrn &j = *jrn;
    bool ok = false;
    QByteArray r = d.pjcc->getRec(n, &ok);
    if (!ok)
        return;
    // The bonus field's offset counts from the start of the goods record, which itself lies inside
    // the journal line. The tail is therefore cut out, changed and put back at equal length; a
    // line too short for the field keeps its bonus as it was.
    if (spravtov && spravtov->skidka1Fld && j.tovTovar) {
        QByteArray g = r.mid(j.tovTovar->offset);
        if (g.size() >= spravtov->skidka1Fld->offset + spravtov->skidka1Fld->len) {
            TabDsr::intToRec(bonus, &g, spravtov->skidka1Fld);
            r.replace(j.tovTovar->offset, g.size(), g);
        }
    }
    TabDsr::intToRec(j.kopSKDTOV, &r, j.tovSkdTip);
    // The discount is given as a sum, so the percentage is set to zero beside it.
    TabDsr::intToRec(0, &r, j.tovSkdProc);
    TabDsr::int64ToRec(skdSumma, &r, j.tovSkdSumma);
    d.pjcc->replRec(n, r, &ok);
}

} // namespace

int Tellor::execSkdAct()
{
    actExec = true;
    int n = actSell(*this, actKodTov, actKolTov);
    // Only -2 needs a message here; for -1 the goods entry has already shown its own.
    if (n == -2)
        outError(1, QStringLiteral("Акция"), QStringLiteral("Ошибка программы: товар %1 для акции %2").arg(actKodTov, actNaim));
    if (n < 0) {
        actExec = false;
        return 1;
    }
    actLine(*this, n, actBonTov, actOstPdk);
    const int m = actSell(*this, actKodPdk, actKolPdk);
    if (m == -2)
        outError(1, QStringLiteral("Акция"), QStringLiteral("Ошибка программы: подарок %1 для акции %2").arg(actKodPdk, actNaim));
    if (m < 0) {
        actExec = false;
        return 1;
    }
    // The gift's price is taken from the line just written, so the discount matches what was
    // actually sold.
    QByteArray r = pjcc->getRec(m);
    const QByteArray g = jrn->getTovFromRec(r);
    const int cena = spravtov->cenaFromRecord(spravtov->recLen > 0 ? g.left(spravtov->recLen) : g);
    actLine(*this, m, actBonPdk, cenaUMNkolvo(cena, actKolPdk, nullptr, 0) - actOstPdk);
    actExec = false;
    endCurSkdAct();
    return 0;
}

// Sells goods and gift as one line and takes the whole gift sum off it. Two pieces plus one gift
// at 150.00 make a line of 450.00 with 150.00 off, so 300.00 is paid, the same as with two lines.
int Tellor::execSkdAktTovEqPdk(int total, int summaPdk)
{
    actExec = true;
    const int n = actSell(*this, actKodTov, total);
    if (n == -2)
        outError(1, QStringLiteral("Акция"), QStringLiteral("Ошибка программы: товар %1 для акции %2").arg(actKodTov, actNaim));
    if (n < 0) {
        actExec = false;
        return 1;
    }
    actLine(*this, n, actBonTov, summaPdk);
    actExec = false;
    endCurSkdAct();
    return 0;
}

void Tellor::endCurSkdAct()
{
    Jrn &j = *jrn;
    bool ok = false;
    QByteArray beg = pjcc->getRec(actBegRec, &ok);
    if (ok) {
        // State 1 is written into the begin record only now, after the sales have succeeded, and
        // the end record carries the same value.
        TabDsr::intToRec(1, &beg, j.actSost);
        pjcc->replRec(actBegRec, beg, &ok);
    }
    QByteArray end = j.creSKDACT(QStringLiteral("SKDACTEND"), actShk, actNaim);
    TabDsr::intToRec(1, &end, j.actSost);
    if (pjcc->putNewRec(end, nullptr, false, false) < 0)
        outError(1, QStringLiteral("Акция"),
                 pjcc->refusal.isEmpty() ? QStringLiteral("Конец акции не записан в чек") : pjcc->refusal);
    actBegRec = 0;
    pjcc->outCurChek(-1);
    tovSaveChek();
}

void Tellor::dropSkdAct()
{
    if (actBegRec <= 0)
        return;
    // The error of the failed execution stays shown; the lines go back
    // under it.
    const int code = lastErrCode;
    const QString title = lastErrTitle, text = lastErrText;
    // The steps below work with the error fields themselves, so they start from empty ones. The
    // saved error is put back at the end and replaces whatever they leave.
    lastErrCode = 0;
    lastErrText.clear();
    lastErrTitle.clear();
    Jrn &j = *jrn;
    for (;;) {
        int n = -1;
        // The search runs from the end and is repeated after each removal, since record numbers
        // may have changed. It stops above the begin record, so lines sold before the promotion
        // are not touched.
        for (int i = pjcc->getRecCount() - 1; i > actBegRec; --i) {
            QByteArray r = pjcc->getRec(i);
            if (j.getOper(&r) == j.kopTOV) {
                n = i;
                break;
            }
        }
        if (n < 0)
            break;
        const int before = pjcc->getRecCount();
        QByteArray line = pjcc->getRec(n);
        // The storno takes its quantity from the entry field, so the line's full quantity is put
        // there first.
        vvKolvo = TabDsr::intFromRec(&line, j.tovKolvo);
        // A line with a keg link goes through the keg storno, which is given the row number on
        // screen, or the record number when there are no rows. Other lines are addressed by record
        // number.
        if (pjcc->findKopSubTov(n, j.kopKEGLINK) >= 0) {
            koStrLastKtnKegProc(pjcc->getCntRow() == 0 ? n : pjcc->getCurTovRowOnRecNum(n), false);
        } else {
            koStrLastTovProc(n);
        }
        QByteArray after = n < pjcc->getRecCount() ? pjcc->getRec(n) : QByteArray();
        if (pjcc->getRecCount() == before && after == line)
            break;  // nothing was taken back: do not loop
        lastErrCode = 0;
    }
    chekSetKop(pjcc, j.kopSKDSTRACTBEG, actBegRec);
    actBegRec = 0;
    actExec = false;
    tovSaveChek();
    lastErrCode = code;
    lastErrTitle = title;
    lastErrText = text;
}

// Whichever record of the block was chosen, only the whole promotion can be cancelled; rec merely
// selects the window title. The result is 0 in each case, so it does not tell whether the
// cancellation took place.
int Tellor::strSkdAct(int rec, int beg, int end)
{
    if (pjccHasBezNal()) {
        outVonError(1, QStringLiteral("Сторно текущей позиции. Есть безналичная оплата"));
        return 0;
    }
    const QString title = rec == beg ? QStringLiteral("Удаление акции") : QStringLiteral("Удаление товара из акции.");
    if (errCase(title, QStringLiteral("Можно сторнировать только всю акцию вместе с товарами."),
                QStringLiteral("Сторнировать"), QStringLiteral("Оставить"), true, parentWid, false, false, 24, 1)
        == 1)
        cmdDone(QStringLiteral("STRSKDACT"), strOnlySkdAct(beg, end));
    else
        outError(1, title, QStringLiteral("Операция не выполнена."));
    return 0;
}

// Walks forward from the begin record to the block's end record. It looks for that record by its
// operation, because a number taken beforehand may no longer fit once lines have been removed.
int Tellor::strOnlySkdAct(int beg, int end)
{
    Q_UNUSED(end)
    Jrn &j = *jrn;
    int i = beg;
    while (i < pjcc->getRecCount()) {
        QByteArray r = pjcc->getRec(i);
        const int op = j.getOper(&r);
        if (op == j.kopSKDACTBEG) {
            chekSetKop(pjcc, j.kopSKDSTRACTBEG, i);
            ++i;
        } else if (op == j.kopTOV) {
            // A line taken back leaves its place (or is marked there).
            koActStrLastOpr(i);
            if (lastErrCode != 0)
                return 1;
            QByteArray now = i < pjcc->getRecCount() ? pjcc->getRec(i) : QByteArray();
            if (now == r)
                ++i;
        } else if (op == j.kopSKDACTEND) {
            chekSetKop(pjcc, j.kopSKDSTRACTEND, i);
            break;
        } else {
            ++i;
        }
    }
    pjcc->outCurChek(-1);
    tovSaveChek();
    return 0;
}

// Takes back the goods line with record number n as if the cashier had chosen it, which is why the
// input state is reset and lastRecNum set first. An error already standing makes it return at
// once, and callers learn of a failure through lastErrCode.
void Tellor::koActStrLastOpr(int n)
{
    if (lastErrCode != 0)
        return;
    clrInputX();
    flSprDk = flKegOpr = false;
    srcVvoda = 3;
    sprZakr();
    lastRecNum = n;
    const int rc = koStrLastOprProc(n);
    flStrVvd = flKegOpr = false;
    outChekStat();
    if (rc != 0 || lastErrCode != 0)
        return;
    // Reached only after a successful storno, because the receipt's contents have changed and the
    // automatic discount step has to run again. Existing discounts are first removed unless
    // isRuchSkdNbkPI() holds.
    if (!isRuchSkdNbkPI())
        udalSkdAll();
    cmdDone(QStringLiteral("SKDAVT"), vichSkdAvt());
}

// The texts for codes 1, 2, 4 and 8 are returned with %1 still in them, for the caller to fill
// with the table, discount or field concerned. Only the text for an unknown code is filled in
// here.
QString Tellor::getSkdActErrText(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("Без ошибок.");
    case 1:
        return QStringLiteral("Нет описателя одной из таблиц: %1.");
    case 2:
        return QStringLiteral("Нет имени файла одной из таблиц: %1.");
    case 3:
        return QStringLiteral("Система скидок \"Акции\" не реализована.");
    case 4:
        return QStringLiteral("Альтернативная скидка %1 не реализована.");
    case 5:
        return QStringLiteral("Альтернативная система скидок отключена.");
    case 6:
        return QStringLiteral("Справочник групп не реализован.");
    case 7:
        return QStringLiteral("Мало полей.");
    case 8:
        return QStringLiteral("Ошибка поля №%1.");
    case 9:
        return QStringLiteral("Запрещена оплата бонусами.");
    case 10:
        return QStringLiteral("Скидки для групп не реализованы.");
    case 11:
        return QStringLiteral("Функция не реализована.");
    default:
        return QStringLiteral("Неизвестная ошибка %1").arg(code);
    }
}
