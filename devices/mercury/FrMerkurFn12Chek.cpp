// The FFD 1.2 register's receipts, shift and cash operations and text
// printing: a receipt is one session of "OpenCheck", an "AddGoods" per goods
// line, "Print" commands for its texts and "CloseCheck".
#include "devices/mercury/FrMerkurFn12.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextHelpers.h"
#include "common/TextPadding.h"
#include "directories/SpravKas.h"
#include "directories/SpravTov.h"
#include "fiscal/EgaisSlip.h"
#include "tables/FileKesh.h"
#include "fiscal/AgtPrd.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrHelpers.h"
#include "directories/Nalogi.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "directories/KtnMarks.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"

#include <QDebug>

namespace {

// Both a field the journal does not have (f null) and an empty agent record give an empty text, so
// the agent block is still filled, with empty phone or INN.
QString agtField(QByteArray *rec, BinFldDsr *f)
{
    return f && !rec->isEmpty() ? TabDsr::reprFromRec(rec, f, QString()).trimmed() : QString();
}

// The place in this list, not the bit, is what goes out as "taxSystem".
const int kSnoBits[] = {1, 2, 4, 8, 16, 32};

// Bit 8 stands fourth and gives 3. A value that is not one listed bit gives 0, the same as bit 1,
// so the callers settle on one system before they ask.
int snoIndex(int bit)
{
    for (int i = 0; i < 6; ++i)
        if (kSnoBits[i] == bit)
            return i;
    return 0;
}

} // namespace

// ---- cashier and buyer ----

int FrMerkurFn12::setTellor(int nom, QString name, bool)
{
    // Nothing is sent: the number, name and INN are kept in the driver, and later requests take
    // the cashier from here. It has to run before the first receipt or cash operation that should
    // carry this cashier.
    tellorNom = nom;
    tellorInn = spravkas ? spravkas->getRekvINN(nom) : QString();
    const QString fio = spravkas ? spravkas->getRekvFIO(nom) : QString();
    // The directory's full name goes before the name the caller gave, which serves when the
    // directory is absent or has no entry.
    tellorName = fio.isEmpty() ? name : fio;
    // The ready JSON object is kept for vnvp, which puts it into its request as it is; openChek
    // builds its own from the name and INN.
    kasObj = setCashierInfo(tellorName, tellorInn);
    return 0;
}

QString FrMerkurFn12::setCashierInfo(const QString &name, const QString &innText) const
{
    // Two templates, so that a cashier without an INN is sent with no INN field at all instead of
    // an empty one. The last argument marks a piece of a larger request: its "&" is left alone
    // here, because the filling of the whole request escapes it, and twice would give "&amp;amp;".
    if (innText.isEmpty())
        return fillObr(QStringLiteral("kasfio"), {{QStringLiteral("kasfio"), sanitizeStringObr(name)}}, true);
    return fillObr(QStringLiteral("kasfioinn"),
                   {{QStringLiteral("kasfio"), sanitizeStringObr(name)},
                    {QStringLiteral("kasinn"), sanitizeStringObr(innText)}},
                   true);
}

void FrMerkurFn12::appCashierInfo(QString *parm, const QString &name, const QString &innText) const
{
    // appJsonObjPos takes off the outer braces, so the cashier template may be written with them
    // or without.
    appJsonObjPos(parm, QStringLiteral("cashierInfo"), setCashierInfo(name, innText));
}

void FrMerkurFn12::appbuyerInfo(QString *parm) const
{
    // Each buyer field is added only when the receipt has it, and the object itself only when at
    // least one was added: the register never gets an empty "buyerInfo".
    if (!curChek)
        return;
    QString b;
    if (!curChek->nazvPok.isEmpty())
        appJsonPos(&b, QStringLiteral("name"), curChek->nazvPok.left(256));
    if (!curChek->innPok.isEmpty())
        appJsonPos(&b, QStringLiteral("inn"), curChek->innPok);
    // The same field serves as the "sendCheckTo" address in openChek, with the same cut to 64
    // characters.
    if (!curChek->adrPok.isEmpty())
        appJsonPos(&b, QStringLiteral("address"), curChek->adrPok.left(64));
    if (!b.isEmpty())
        appJsonObjPos(parm, QStringLiteral("buyerInfo"), b);
}

int FrMerkurFn12::chekTypeRtoM(int type) const
{
    // The register's receipt kind is the place of the journal's kind in chekTypes. A kind that is
    // not listed goes as 0, which is also the first entry's number.
    const int i = chekTypes.indexOf(type);
    return i < 0 ? 0 : i;
}

bool FrMerkurFn12::netBumagi(int rc)
{
    // The answers after which itog takes the receipt as closed but not fully printed, and offers
    // to go on with the printing.
    return rc == 1003 || rc == ErrCover || rc == ErrNoPaper;
}

// ---- receipt ----

int FrMerkurFn12::openChek(int type, int)
{
    // The running sum starts anew with each receipt; regTovar then overwrites it with the
    // register's own figure, and closeChek compares the journal's total with it. A sum left from
    // the receipt before would upset that comparison.
    chekSum = 0;
    QString parm;
    appJsonIntPos(&parm, QStringLiteral("checkType"), chekTypeRtoM(type));
    int bit = 0;
    const QList<int> one = {1, 2, 4, 8, 16, 32};
    // A register set up with exactly one tax system needs no look at the goods: that system is the
    // receipt's. With several, the set is a sum of bits, such as 5 for 1 and 4, and the receipt
    // has to name one.
    if (one.contains(taxSystems)) {
        bit = taxSystems;
    } else {
        // Stays -1 unless the receipt answers with a single system; no current receipt, a refusal
        // and a negative number all end in the same error, before anything is sent.
        int sno = -1;
        if (!curChek || !curChek->getSystNalogObl(dopFlag, &sno) || sno < 0)
            return ErrSnoMany;
        // The receipt counts the systems from 0 and nomToBit from 1, hence the +1. Without the tax
        // directory the bit is 0 and the check below refuses the receipt.
        bit = nalogi ? nalogi->nomToBit(sno + 1) : 0;
        // With the registered set 5 (1 and 4) a receipt under system 2 gives 2 & 5 = 0 and is
        // refused; one under 4 gives 4 and goes on.
        if (!(bit & taxSystems))
            return ErrSnoNotReg;
    }
    chekSnoBit = bit;
    // A new identifier for each receipt. It is kept in the driver because getChekStatus asks the
    // register about the receipt by it.
    chekId = creUUID().left(48);
    appJsonPos(&parm, QStringLiteral("checkID"), chekId);
    appJsonIntPos(&parm, QStringLiteral("taxSystem"), snoIndex(bit));
    appJsonBoolPos(&parm, QStringLiteral("printFly"), true);
    // "printDoc" is sent only to switch the paper copy off, and only for kinds 2 and 4; for the
    // other kinds the key is left out even when printChek is 0.
    if ((type == 2 || type == 4) && curChek && curChek->printChek == 0)
        appJsonBoolPos(&parm, QStringLiteral("printDoc"), false);
    if (curChek && !curChek->adrPok.isEmpty())
        appJsonPos(&parm, QStringLiteral("sendCheckTo"), curChek->adrPok.left(64));
    appCashierInfo(&parm, tellorName, tellorInn);
    appbuyerInfo(&parm);
    int rc = cmdWithParm(QStringLiteral("OpenCheck"), parm);
    // An earlier document is still not fully printed. It is finished in the same session and the
    // same request, with the same checkID, is sent once more; a second ErrRepeat goes back to the
    // caller.
    if (rc == ErrRepeat) {
        rc = cmdNoParm(QStringLiteral("RepeatPrint"));
        if (rc != 0)
            return rc;
        rc = cmdWithParm(QStringLiteral("OpenCheck"), parm);
    }
    if (rc == 0 && dbgGen)
        qDebug().noquote() << "FrMerkurFn12::openChek:" << getIntRpl(QStringLiteral("shiftNum"))
                           << getIntRpl(QStringLiteral("chekNum"));
    return rc;
}

// A quantity of 1500 with 3 decimals is 1.5 units and becomes 15000. With 5 decimals 150000
// becomes 15000 too, and digits past the fourth are dropped, not rounded. At most one of the two
// loops does any work, and with 4 decimals neither does.
qint64 FrMerkurFn12::qtyToReg(qint64 kolvo, int decimals)
{
    // The register counts 1/10000 of a unit.
    for (int d = decimals; d < 4; ++d)
        kolvo *= 10;
    for (int d = 4; d < decimals; ++d)
        kolvo /= 10;
    return kolvo;
}

// Sends one goods line. The receipt's flags and requisites are asked without a line number, so
// curChek has to be set and examineLine called for this very line first, as itog does; otherwise
// another line's agent or mark data would go with these goods.
int FrMerkurFn12::regTovar(int idx, bool kra, int ktn, const QString &marka)
{
    QByteArray rec = curChek->getRec(idx);
    QByteArray tov = jrn->getTovFromRec(rec);
    const qint64 qty = qtyToReg(curChek->getTovKolvo(rec), dpKolvo);
    // The goods directory's value goes out as it is, except 1: that one is put to KtnMarks, which
    // may answer with another for marked goods.
    int ppr = spravtov ? spravtov->getPPR(&tov) : 0;
    KtnMarks *marks = KtnMarks::current();
    if (ppr == 1 && marks)
        ppr = marks->getPPR(&tov, kra);
    // The optional parts of the line, each a ready piece of JSON. They are gathered as a list so
    // that the commas can be set at the end, whichever of them are present.
    QStringList dop;
    if (marks && getFrBoolOptKtn(dopFlag, QStringLiteral("добавление в чек отраслевого реквизита предмета расчета ФД (1260)"), false)
        && !curChek->getKTN1265().isEmpty())
        dop << fillObr(QStringLiteral("tag1260"), {{QStringLiteral("value"), sanitizeStringObr(curChek->getKTN1265())}},
                       true);
    if (curChek->getFlagAGT() && pagtprd) {
        const QString agt = curChek->getAGTNAIM();
        QByteArray agtRec = curChek->getAGTREKV();
        // -1 means there is no agent code to send, and then the whole agent block is left out.
        const int code = pagtprd->bit1222(agt, &agtRec);
        if (code != -1)
            dop << fillObr(QStringLiteral("agent"),
                           {{QStringLiteral("code"), QString::number(code)},
                            {QStringLiteral("phone"), sanitizeStringObr(agtField(&agtRec, jrn->agtTel))},
                            {QStringLiteral("inn"), sanitizeStringObr(agtField(&agtRec, jrn->agtInn))},
                            {QStringLiteral("name"), sanitizeStringObr(agt)}},
                           true);
    }
    // The answer of the mark check made for this line before the receipt was opened. With 0 a
    // marked line sends its mark, in base64 because a mark may hold control characters; above 0
    // the mark was refused, so it is not sent and a refusal record is written instead. Below 0
    // neither happens.
    const int mrk = getMrkRezMc(idx);
    if (mrk == 0 && ktn)
        dop << fillObr(QStringLiteral("mcinfoktn"),
                       {{QStringLiteral("mc"), QString::fromLatin1(marka.toLocal8Bit().toBase64())},
                        {QStringLiteral("pstat"), curChek->chekType == 3 ? QStringLiteral("3") : QStringLiteral("1")}},
                       true);
    else if (mrk > 0) {
        const int before = curChek->getRecCount();
        // The refusal record sits after this line: the marked lines further
        // on moved one place. One the receipt did not take is told in the
        // error log; the line goes to the register with its refusal as before.
        if (frTovKtnErr(curChek, idx, mrk, mrkText.value(mrkNdx.indexOf(idx)), QStringLiteral("FrMerkurFn12::regTovar"))
            && curChek->getRecCount() > before)
            for (int &at : mrkNdx)
                if (at > idx)
                    ++at;
    }
    // The leading comma ties the extras to the pair before them in the template. With no extras
    // the text is empty, so that no stray comma is left in the JSON.
    const QString dopParam = dop.isEmpty() ? QString() : QStringLiteral(", ") + dop.join(QStringLiteral(", "));
    // Texts are sanitized one by one, but "dopparam" is not: it is JSON already, and escaping its
    // quotes would break it. The price and the sum are both taken with the same discount setting,
    // so that they agree.
    const QString req = fillObr(
        QStringLiteral("addgoods"),
        {{QStringLiteral("name"), sanitizeStringObr(getTovNazv(rec))},
         {QStringLiteral("qty"), QString::number(qty)},
         {QStringLiteral("mu"), QString::number(spravtov ? spravtov->tag2108FromRecord(tov) : 0)},
         {QStringLiteral("taxcode"), QString::number(nalogi ? nalogi->getTovNalog(dopFlag, &rec, false) : 0)},
         {QStringLiteral("psr"), QString::number(curChek->psrKind)},
         {QStringLiteral("ppr"), QString::number(ppr)},
         {QStringLiteral("price"), QString::number(jrn->novCena(&rec, curChek->getSumSKDBONTOV(), 0))},
         // The line's exact amount: the rounded unit price times the
         // quantity may be a kopeck or more off.
         {QStringLiteral("sum"), QString::number(jrn->novSumma(&rec, curChek->getSumSKDBONTOV()))},
         {QStringLiteral("dopparam"), dopParam}});
    // The answer's fields stay readable only until the next exchange, so the check sum is taken
    // right after this command.
    const int rc = execTcpCmd(req, QStringLiteral("regTovar"));
    if (rc != 0)
        return rc;
    // The running sum is what the closing holds the receipt's total to: one
    // that is no number is an answer not read, never a sum of 0.
    if (!intRplRead(QStringLiteral("checkSum"), tr("Сумма чека не прочитана из ответа ФР"), &chekSum))
        return ErrAnswer;
    return 0;
}

int FrMerkurFn12::closeChek()
{
    // Both sums are in kopecks. chekSum is what the register answered to the last goods line.
    const int total = curChek ? curChek->itog : 0;
    // A difference of up to 99 kopecks is let through: 10000 against 10099 goes on, 10000 against
    // 10100 is refused. The rest of the method may therefore count on less than one rouble.
    if (qAbs(total - chekSum) > 99)
        return ErrItog;
    int cash = curChek ? curChek->nal : 0;
    // Every kind but cash is non-cash, kind 3 too.
    int ecash = curChek ? curChek->opl2 + curChek->opl3 + curChek->opl4 : 0;
    // Zeroed at each closing, because itog looks at it afterwards: a difference left from an
    // earlier receipt would be written into this one.
    dearer = 0;
    if (curChek && total < chekSum) {
        // The register's total is dearer: the cash pays the difference, and
        // the receipt takes it once the register has closed it
        // (keepDearerTotal). A receipt without cash is refused before
        // anything is sent: its non-cash payment is what the bank (or the
        // other payment) approved and is never recorded above it.
        if (cash == 0) {
            SysLog::logErrTP(frNameText, getErrTextM(ErrDearer));
            return ErrDearer;
        }
        // Journal total 10000, register total 10050, non-cash 4000 and cash 6000: dearer is 50 and
        // the cash sent becomes 6050, while the non-cash part stays as approved. When the
        // register's total is the lower one, the payments go unchanged.
        dearer = chekSum - total;
        cash = chekSum - ecash;
    }
    const QString req = fillObr(QStringLiteral("closechek"), {{QStringLiteral("nal"), QString::number(cash)},
                                                              {QStringLiteral("bn"), QString::number(ecash)},
                                                              {QStringLiteral("pred"), QStringLiteral("0")},
                                                              {QStringLiteral("post"), QStringLiteral("0")},
                                                              {QStringLiteral("vstrech"), QStringLiteral("0")}});
    const int rc = execTcpCmd(req, QStringLiteral("closeChek"));
    // The closing command ends the session as well, whatever it answers. Anything that follows,
    // such as a reprint or the clearing of the mark table, has to open a session of its own.
    sessionOpen = false;
    if (rc == 0) {
        // The register has closed the receipt: it stands whatever the answer
        // reads. A number or change that is no number is told in the error
        // log, never taken as 0; the number comes with the next status read.
        chekNomUnread = !intRplRead(QStringLiteral("checkNum"), tr("Номер закрытого чека не прочитан из ответа ФР"), &chekNom);
        if (!intRplRead(QStringLiteral("changeSum"), tr("Сдача закрытого чека не прочитана из ответа ФР"), &sdacha))
            sdacha = 0;
        // A sign there but no number up to 4 294 967 295 is not known; none
        // at all reads as 0.
        const QString sign = getStrRpl(QStringLiteral("fiscalSign")).trimmed();
        // Read as 64 bits so that a value too big is noticed and not cut: 4294967296 parses but is
        // above the limit, so fiscalSignRead is false and the sign 0. An empty text counts as
        // read, also with sign 0, so the flag is what tells the two apart.
        bool signOk = sign.isEmpty();
        const qulonglong v = signOk ? 0 : sign.toULongLong(&signOk);
        fiscalSignRead = signOk && v <= 0xFFFFFFFFu;
        fiscalSign = fiscalSignRead ? quint32(v) : 0;
    }
    return rc;
}

FrTypeItogRez FrMerkurFn12::itog(JrnCurCh *chek)
{
    // The order is fixed: session, mark check, opening, lines, closing texts, bank slip, closing.
    // The steps after the closing work on a receipt that already stands in the register and so
    // must not undo it.
    FrTypeItogRez r;
    // The closing carries no rounding: a receipt whose cash rounding lowered
    // its total would be paid the lines' sum in cash, the rounding counted
    // as cash the drawer never got. It is refused before anything is sent.
    if (chek && chek->okrDoRubM != 0) {
        r.rc = ErrOkr;
        return r;
    }
    int rc = openSession(QStringLiteral("itog"));
    if (rc != 0) {
        r.rc = rc;
        return r;
    }
    // openChek, regTovar and closeChek take the receipt from curChek and not as an argument, and
    // the text printer has its own pointer; both must be set before the first of them runs.
    curChek = chek;
    if (fmtChk)
        fmtChk->setCurChek(chek);
    // Used for each failure up to the closing. It only carries the code out: the session is not
    // ended and the opened receipt is not cancelled here, for which otmena has its own command.
    auto fail = [&](int code) {
        r.rc = code;
        return r;
    };
    // The marks are checked before the receipt is opened, so a failure here leaves no open receipt
    // behind. regTovar reads the results later, line by line.
    rc = testMrks(chek);
    if (rc != 0)
        return fail(rc);
    rc = openChek(chek->chekType, 0);
    if (rc != 0)
        return fail(rc);
    if (chek->dokNom > 0) {
        const QString title =
            nastrterm ? nastrterm->getOption(QStringLiteral("наименование реквизита 'Документ' в чеке")) : QString();
        rc = printBold(QStringLiteral("%1 №%2").arg(title).arg(chek->dokNom), 1);
        if (rc != 0)
            return fail(rc);
    }
    // The count is read at each pass: a refused mark adds its record.
    bool closingTexts = false;
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray rec = chek->getRec(i);
        const int kop = jrn->getOper(&rec);
        if (kop == jrn->kopTOV) {
            // Loads this line's flags and mark into the receipt. The getters used below and in
            // regTovar answer for the line examined last.
            chek->examineLine(i);
            const int ktn = chek->getFlagKTN();
            rc = regTovar(i, chek->getFlagKRA(), ktn, ktn ? chek->getKTN() : QString());
            if (rc == 0 && fmtChk)
                rc = fmtChk->printDopTov(rec, i);
        } else if (fmtChk) {
            rc = fmtChk->printRecText(rec);
        }
        // The closing texts are only noted here. They are printed once, after the last line,
        // however many records ask for them.
        if (FmtChk::hasClosingTexts(rec))
            closingTexts = true;
        if (rc != 0)
            return fail(rc);
    }
    if (closingTexts && fmtChk && (rc = fmtChk->printClosingTexts(chek)) != 0)
        return fail(rc);
    bool bankVChek = false;
    // Printed before the closing, while the receipt can still take text. The flag it returns is
    // kept in bankChek as 1 or 0.
    rc = fmtChk ? fmtChk->printBankChek(chek, false, &bankVChek) : 0;
    bankChek = bankVChek ? 1 : 0;
    if (rc != 0)
        return fail(rc);
    if (chek->opl4 > 0 && (rc = printLine(oplNames[3], 1)) != 0)
        return fail(rc);
    rc = closeChek();
    r.rc = rc;
    // closeChek sets the number and the change only when the register answered with success. After
    // a failure they still hold earlier values, so the result's rc has to be looked at first.
    r.dokNom = chekNom;
    r.sdacha = sdacha;
    lastDokNom = chekNom;
    lastDokType = chek->chekType;
    // An unfinished print: the register keeps the document until it is
    // printed again.
    while (netBumagi(r.rc)) {
        // The closing ended its session, and so does the end of each pass below, hence a new one
        // every time round. Leaving the loop by a break keeps the paper code in r.rc, so the
        // caller learns that the print was not finished.
        if (openSession(QStringLiteral("/itog")) != 0)
            break;
        const int rcStat = getStatus(QStringLiteral("itog"));
        qDebug().noquote() << "FrMerkurFn12::itog stat:" << rcStat << frStat.rc << chekStat;
        // Status 2 is a document waiting to be printed. With any other there is nothing to repeat,
        // and RepeatPrint is not sent.
        if (rcStat != 0 || chekStat != 2)
            break;
        const QString text = tr("Нет бумаги или ошибка принтера.") + QStringLiteral("\r\n") + tr("Чек не допечатан.")
                             + QStringLiteral("\r\n")
                             + tr("Ликвидируйте неисправность и продолжите или прервите регистрацию.")
                             + QStringLiteral("\r\n") + tr("Продолжить?");
        // Without a hook to ask the operator the answer counts as "no", so the loop cannot turn
        // without end when nobody is there.
        const bool yes = frErrCaseHook && frErrCaseHook(tr("Печать чека"), text, tr("Да"), tr("Нет"), nullptr) == 1;
        if (!yes)
            break;
        // The reprint's code replaces the closing's: 0 makes the receipt a success after all, and
        // another paper or cover code leads to the question again.
        r.rc = cmdNoParm(QStringLiteral("RepeatPrint"));
        trace(QStringLiteral("itog RepeatPrint:"), QString::number(r.rc) + QLatin1Char(' ') + rplText);
        endSession(QStringLiteral("/itog repeat"));
    }
    // Also reached after a successful reprint. The journal takes the dearer total only once the
    // register has accepted it.
    if (r.rc == 0 && dearer != 0)
        keepDearerTotal(chek);
    if (r.rc == 0) {
        // The receipt is closed; a table left uncleared is cleared again
        // before the next marked receipt (testMrks).
        if (openSession(QStringLiteral("itog clr")) == 0) {
            const int rcClr = clearMarkingCodeValidationTable();
            if (rcClr != 0)
                SysLog::logErrTP(frNameText, tr("Таблица проверки марок не очищена: %1").arg(getErrText(rcClr)));
            endSession(QStringLiteral("itog clr"));
        }
    }
    return r;
}

void FrMerkurFn12::keepDearerTotal(JrnCurCh *chek)
{
    // The difference is a rounding record with its sign: the receipt's total,
    // its cash or its non-cash payment read what the register counted, and
    // so do the shift's totals. One left from before is replaced.
    const int pos = chek->findRecKop(jrn->kopNALOKRRM);
    if (pos >= 0)
        chek->remRec(pos);
    // With dearer 50 the record holds -50: a rounding below zero raises the receipt's total, where
    // a positive one would lower it.
    chek->setNalOkrRM(-dearer, 0);
    // Used up, so that it cannot be written a second time.
    dearer = 0;
}

int FrMerkurFn12::otmena(JrnCurCh *)
{
    // Opens a session of its own, so it works after a failed itog too. The running sum is kept
    // when the register refuses, as the receipt may still be open there.
    const int rc = cmdNoParmClo(QStringLiteral("ResetCheck"), true);
    if (rc == 0)
        chekSum = 0;
    return rc;
}

QPair<int, int> FrMerkurFn12::poditog(JrnCurCh *chek)
{
    // The journal's own total, with no exchange; the register's figure is what getItogFr gives.
    return qMakePair(0, chek ? chek->itog : 0);
}

// Nothing is checked ahead: itog makes its checks itself, the marks included, before it opens the
// receipt.
int FrMerkurFn12::testChek(JrnCurCh *) { return 0; }

int FrMerkurFn12::getItogFr(JrnCurCh *)
{
    // The sum from the register's last goods line, not a new question to it; 0 when no line has
    // been taken since the opening or after a cancel.
    qDebug().noquote() << "FrMerkurFn12::getItogFr:" << chekSum;
    return chekSum;
}

int FrMerkurFn12::openServChek()
{
    // Opens a receipt with no goods and leaves the session open, which otmChekKorr relies on.
    int rc = openSession(QStringLiteral("openServChek"));
    if (rc != 0)
        return rc;
    chekSum = 0;
    QString parm;
    appJsonIntPos(&parm, QStringLiteral("checkType"), 0);
    chekId = creUUID().left(48);
    appJsonPos(&parm, QStringLiteral("checkID"), chekId);
    const QList<int> one = {1, 2, 4, 8, 16, 32};
    // There is no receipt to choose a tax system by, so with several registered 0 is sent, the
    // same number as for bit 1.
    appJsonIntPos(&parm, QStringLiteral("taxSystem"), one.contains(taxSystems) ? snoIndex(taxSystems) : 0);
    appJsonBoolPos(&parm, QStringLiteral("printFly"), true);
    appCashierInfo(&parm, tellorName, tellorInn);
    rc = cmdWithParm(QStringLiteral("OpenCheck"), parm);
    qDebug().noquote() << "FrMerkurFn12::openServChek:" << rc;
    return rc;
}

int FrMerkurFn12::otmChekKorr()
{
    // The opening's code is only traced, and the result is RepeatPrint's alone. That command goes
    // into the session openServChek has opened, hence false for its second argument.
    const int rcOpen = openServChek();
    trace(QStringLiteral("otmChekKorr:"), QString::number(rcOpen) + QLatin1Char(' ') + rplText);
    return cmdNoParmClo(QStringLiteral("RepeatPrint"), false);
}

int FrMerkurFn12::repeatPrint()
{
    // For use outside a session: it opens one, and the command ends it.
    const int rc = cmdNoParmClo(QStringLiteral("RepeatPrint"), true);
    trace(QStringLiteral("repeatPrint:"), rplText);
    return rc;
}

int FrMerkurFn12::getChekStatus(const QString &id)
{
    // Asks about the receipt of the latest "OpenCheck", by chekId; the argument id is just a label
    // for the log. No session is opened here, so one must already be open for the hash in the
    // request to be valid.
    const int rc = execTcpCmd(fillObr(QStringLiteral("getchekstatus"), {{QStringLiteral("id"), chekId},
                                                                        {QStringLiteral("cc"), QStringLiteral("100")}}),
                              id);
    trace(QStringLiteral("getChekStatus:"), id + QLatin1Char(' ') + QString::number(rc) + QLatin1Char(' ') + rplText);
    sessionOpen = false;
    return rc;
}

int FrMerkurFn12::clearMarkingCodeValidationTable()
{
    // Needs an open session and leaves it open, so itog ends it afterwards. It is among the
    // commands that are repeated when the answer is lost, as a second clearing changes nothing
    // more.
    return cmdNoParm(QStringLiteral("ClearMarkingCodeValidationTable"));
}

// ---- shift and cash ----

int FrMerkurFn12::smena(const QString &command, int, const QString &)
{
    // Opens a session which the shift command itself ends. An unfinished earlier document comes
    // back as ErrRepeat, and smenaOtkr and zRpt deal with it, since the reprint needs a session of
    // its own.
    int rc = openSession(command);
    if (rc != 0)
        return rc;
    // The 10000 ms given here take the place of the configured command timeout.
    rc = execTcpCmd(fillObr(QStringLiteral("cmdsmena"), {{QStringLiteral("command"), command}}),
                    QStringLiteral("smena"), 10000);
    qDebug().noquote() << "FrMerkurFn12::smena:" << rc << command;
    sessionOpen = false;
    return rc;
}

int FrMerkurFn12::smenaOtkr(int nom, QString name, bool)
{
    // The cashier is kept by the driver for the shift's command: no device step.
    static_cast<void>(setTellor(nom, name, false)); // keeps the name and INN; 0
    int rc = smena(QStringLiteral("OpenShift"), 0, QString());
    // Only an unfinished earlier document leads to a second try. The reprint comes first, and if
    // it fails its code is returned and the shift command is not sent again.
    if (rc != ErrRepeat)
        return rc;
    rc = cmdNoParmClo(QStringLiteral("RepeatPrint"), true);
    trace(QStringLiteral("smenOtkr RepeatPrint:"), rplText);
    if (rc != 0)
        return rc;
    return smena(QStringLiteral("OpenShift"), 0, QString());
}

FrTypeDokRez FrMerkurFn12::zRpt(JrnCurCh *)
{
    FrTypeDokRez r;
    // The same scheme as at the shift's opening: one reprint, then one more "CloseShift". When the
    // reprint fails, its code is the result.
    int rc = smena(QStringLiteral("CloseShift"), 0, QString());
    if (rc == ErrRepeat) {
        rc = cmdNoParmClo(QStringLiteral("RepeatPrint"), true);
        trace(QStringLiteral("zRpt RepeatPrint:"), rplText);
        if (rc == 0)
            rc = smena(QStringLiteral("CloseShift"), 0, QString());
    }
    r.rc = rc;
    return r;
}

FrTypeDokRez FrMerkurFn12::vnvp(const QString &command, int summa)
{
    // Shared by the cash-in and the cash-out, which differ in the command word alone. The amount
    // is in kopecks, and the cashier is the one kept by setTellor; until there is one an empty
    // object goes, so the request stays valid JSON.
    FrTypeDokRez r;
    int rc = openSession(command);
    if (rc == 0) {
        rc = execTcpCmd(fillObr(QStringLiteral("cmdvnvp"), {{QStringLiteral("command"), command},
                                                             {QStringLiteral("nal"), QString::number(summa)},
                                                             {QStringLiteral("cashierInfo"), kasObj.isEmpty() ? QStringLiteral("{}") : kasObj}}),
                        QStringLiteral("vnvp"));
        qDebug().noquote() << "FrMerkurFn12::vnvp:" << rc << command << summa;
        sessionOpen = false;
    }
    r.rc = rc;
    return r;
}

FrTypeDokRez FrMerkurFn12::vnes(int summa, JrnCurCh *)
{
    return vnvp(QStringLiteral("BringMoney"), summa);
}

FrTypeDokRez FrMerkurFn12::vipl(int summa, JrnCurCh *)
{
    // Does not look at the cash in the drawer; testVipl is a separate call for that.
    return vnvp(QStringLiteral("WithdrawMoney"), summa);
}

// The status read in a session of its own, with a pending reprint done.
static int statusQuery(FrMerkurFn12 *fr, const QString &id)
{
    // The status read refreshes the fields the callers use next, such as the cash sum. A failed
    // reprint makes the whole query fail, though the status itself was read.
    int rc = fr->openSession(id);
    if (rc != 0)
        return rc;
    rc = fr->getStatus(id);
    if (rc == 0 && fr->chekStat == 2)
        rc = fr->cmdNoParm(QStringLiteral("RepeatPrint"));
    // Run after a failure as well, so the session does not stay open; it keeps the text of the
    // refusal for the caller.
    fr->endSession(id);
    return rc;
}

int FrMerkurFn12::testVipl(int summa)
{
    const int rc = statusQuery(this, QStringLiteral("testVipl"));
    if (rc != 0)
        return rc;
    // Compared in kopecks with the cash just read: a payout of exactly what is there passes, one
    // kopeck more is refused. The error text later shows the same kasNal.
    return kasNal < summa ? ErrNoMoney : 0;
}

int FrMerkurFn12::getNal(long long *nal)
{
    const int rc = statusQuery(this, QStringLiteral("getNal"));
    if (rc != 0)
        return rc;
    // The caller's variable is written only after a good read and stays as it was on an error.
    if (nal)
        *nal = kasNal;
    return 0;
}

int FrMerkurFn12::djaOtkr(FrTypeDja *)
{
    return cmdNoParmClo(QStringLiteral("OpenBox"), true);
}

FrTypeSmenaItogi FrMerkurFn12::getSmenaItogi(int type, bool *)
{
    // No exchange: the figures are those the driver already holds, so they are as fresh as
    // whatever filled them last.
    FrTypeSmenaItogi s;
    s.type = type;
    if (type >= 2 && type <= 5) {
        // Kinds 2 to 5 use rows 0 to 3: kind 4 reads grpQty[2] and grp[2], and parts of 300 and
        // 200 give a total of 500.
        const int g = type - 2;
        s.count = grpQty[g];
        s.total = grp[g][1] + grp[g][2];
        s.sums[0] = grp[g][1];
        s.sums[1] = grp[g][2];
    } else if (type == 7 || type == 8) {
        // For cash put in or taken out only the sum is kept, so the count is a fixed 1 and not the
        // number of operations.
        s.count = 1;
        s.total = type == 7 ? vnesSum : viplSum;
        s.sums[0] = s.total;
    }
    return s;
}

// ---- printing ----

int FrMerkurFn12::printBuf(const QString &markup, const QString &text)
{
    // "#" begins and ends a print command, so one inside the text is written three times: "No #5"
    // goes as "No ###5". This is done before the markup is put in front, whose own "#" must stay
    // single, and the JSON escaping comes last. A session must be open.
    QString t = text;
    t.replace(QLatin1Char('#'), QStringLiteral("###"));
    const QString req = fillObr(QStringLiteral("printline"), {{QStringLiteral("command"), QStringLiteral("Print")},
                                                              {QStringLiteral("text"), sanitizeStringObr(markup + t)}});
    return execTcpCmd(req, QStringLiteral("printBuf"));
}

int FrMerkurFn12::printLine(QString text, int align)
{
    // The text is aligned to the line's width and then cut to it: what is longer is lost, not
    // carried to the next line.
    return printBuf(QStringLiteral("#F%1#").arg(fontNom), alignString(text, align, cpl).left(cpl));
}

int FrMerkurFn12::printBold(QString text, int align)
{
    // The markup doubles the size both ways, so the width here is cpb and not cpl.
    return printBuf(QStringLiteral("#F%1SX2SY2#").arg(fontNom), alignString(text, align, cpb).left(cpb));
}

int FrMerkurFn12::otrezkaProc(bool cut)
{
    // The paper is fed first, then cut, with 1 for a full cut and 0 otherwise. It opens no
    // session, so that it can end a document already being printed.
    const int rc = printBuf(QStringLiteral("#M#"), QString());
    if (rc != 0)
        return rc;
    return printBuf(QStringLiteral("#CM%1#").arg(cut ? 1 : 0), QString());
}

int FrMerkurFn12::otrezka(bool full)
{
    const int rc = openSession(QStringLiteral("otrezka"));
    if (rc != 0)
        return rc;
    // The cut's code is the answer; trouble with closing the session is only logged.
    const int rcCut = otrezkaProc(full);
    endSession(QStringLiteral("otrezka"));
    return rcCut;
}

int FrMerkurFn12::progon()
{
    qDebug().noquote() << "FrMerkurFn12::progon:";
    const int rc = openSession(QStringLiteral("progon"));
    if (rc != 0)
        return rc;
    const int rcFeed = printBuf(QStringLiteral("#M#"), QString());
    endSession(QStringLiteral("progon"));
    return rcFeed;
}

int FrMerkurFn12::printQRcode(QString text)
{
    // The text is put in by the last arg call, so a "%1" inside it is not taken for a place to
    // fill. It goes as part of the markup, where printBuf does not triple a "#".
    int rc = printBuf(QStringLiteral("#QX%1Y%2S%3D%4#").arg(170).arg(0).arg(6).arg(text), QString());
    if (rc == 0)
        rc = printBuf(QStringLiteral("#M#"), QString());
    if (rc == 0)
        rc = printBuf(QStringLiteral("#CM#"), QString());
    return rc;
}

// ---- non-fiscal documents and reports ----

int FrMerkurFn12::openNfcChek(int)
{
    if (openSession(QStringLiteral("openNfcChek")) != 0)
        return openSession(QStringLiteral("openNfcChek"));
    return printZag();
}

int FrMerkurFn12::closeNfcChek()
{
    // When the cut fails, its code and its error text are what the caller gets, and endSession
    // closes without disturbing either. When it succeeds, the result is the closing's own code.
    const int rcCut = otrezkaProc(false);
    if (rcCut != 0) {
        endSession(QStringLiteral("closeNfcChek"));
        return rcCut;
    }
    const int rc = closeSession(QStringLiteral("closeNfcChek"));
    qDebug().noquote() << "FrMerkurFn12::closeNfcChek:" << rc;
    return rc;
}

int FrMerkurFn12::closeAnyDoc()
{
    // Same ending as closeNfcChek, without the line in the log.
    const int rcCut = otrezkaProc(false);
    if (rcCut != 0) {
        endSession(QStringLiteral("closeAnyDoc"));
        return rcCut;
    }
    return closeSession(QStringLiteral("closeAnyDoc"));
}

int FrMerkurFn12::printZag()
{
    return printZagRekl(tabFile(QStringLiteral("Заголовок")));
}

// Lays out one header row by its marks: "%ж" at the very start for bold, then "%ц" to centre, or
// "%п" between a left and a right part. Bold is settled first because it decides the width the
// rest is laid out in.
QString FrMerkurFn12::zagLine(const QString &row, bool *bold) const
{
    *bold = row.startsWith(QStringLiteral("%ж"));
    const int width = *bold ? cpb : cpl;
    const QString rest = *bold ? row.mid(2) : row;
    if (rest.startsWith(QStringLiteral("%ц"))) {
        const QString t = rest.mid(2).trimmed();
        if (width - t.size() >= 2) {
            // In a width of 10 the text "abc" gets 3 spaces before it and 4 after: an odd space
            // goes to the right.
            const int left = (width - t.size()) / 2;
            return QString(left, QLatin1Char(' ')) + t + QString(width - t.size() - left, QLatin1Char(' '));
        }
        return t;
    }
    const int p = rest.indexOf(QStringLiteral("%п"));
    if (p >= 0) {
        const QString l = rest.left(p).trimmed();
        const QString r = rest.mid(p + 2).trimmed();
        // The parts must leave at least one space between them: in a width of 10, "ab" and "cd"
        // are set 6 spaces apart.
        if (l.size() + r.size() < width)
            return l + QString(width - l.size() - r.size(), QLatin1Char(' ')) + r;
    }
    return rest;
}

int FrMerkurFn12::printZagRekl(const QString &file)
{
    // The table is optional: without it nothing is printed and the document goes on, hence 0.
    if (!fileKesh || !fileKesh->isFileExists(file))
        return 0;
    const int rows = fileKesh->getRowsOfFile(file, false);
    for (int i = 0; i < rows; ++i) {
        const QString row = fileKesh->getReprFromFile(file, i, QStringLiteral("строка"), QStringLiteral("0,r, "));
        // Blank rows are skipped and give no empty line on the paper.
        if (row.trimmed().isEmpty())
            continue;
        bool bold = false;
        const QString line = zagLine(row, &bold);
        const int rc = bold ? printBold(line, 1) : printLine(line, 1);
        if (rc != 0)
            return rc;
    }
    return 0;
}

QPair<int, int> FrMerkurFn12::tovChek(JrnCurCh *chek)
{
    // The layout is fmtChk's work, and the driver only points it at the receipt. Without fmtChk
    // nothing is printed and the code is 0; the number returned is the one the driver holds from
    // before.
    curChek = chek;
    int rc = 0;
    if (fmtChk) {
        fmtChk->setCurChek(chek);
        rc = fmtChk->printTovChek();
    }
    return qMakePair(rc, chekNom);
}

QPair<int, int> FrMerkurFn12::povtChek(JrnCurCh *chek)
{
    curChek = chek;
    int rc = 0;
    if (fmtChk) {
        fmtChk->setCurChek(chek);
        rc = fmtChk->printPovtChek();
    }
    return qMakePair(rc, chekNom);
}

int FrMerkurFn12::printEgaisKvit(JrnCurCh *chek)
{
    // The session is held open around the slip because printKvit prints through this driver. With
    // no slip printer set up the answer is 0.
    int rc = openSession(QStringLiteral("EgaisKvit"));
    if (rc != 0)
        return rc;
    rc = EgaisSlip::current() ? EgaisSlip::current()->printKvit(chek, this, false, true) : 0;
    endSession(QStringLiteral("EgaisKvit"));
    return rc;
}

FrTypeDokRez FrMerkurFn12::xRpt(JrnCurCh *chek)
{
    FrTypeDokRez r;
    curChek = chek;
    int rc = openSession(QStringLiteral("xRpt"));
    if (rc != 0) {
        r.rc = rc;
        return r;
    }
    // This session serves just to read the status and finish a document left half printed. It is
    // ended before the report, which fmtChk prints on its own.
    rc = getStatus(QStringLiteral("xRpt"));
    // The reprint's code is traced and does not stop the report; a failed status read does.
    if (rc == 0 && chekStat == 2)
        trace(QStringLiteral("xRpt RepeatPrint:"), QString::number(cmdNoParm(QStringLiteral("RepeatPrint"))));
    endSession(QStringLiteral("xRpt"));
    if (rc != 0) {
        r.rc = rc;
        return r;
    }
    if (fmtChk) {
        fmtChk->setCurChek(chek);
        r.rc = fmtChk->printXrptM199();
    }
    // Taken from the status read above, whether or not the report was printed.
    r.dokNom = frStat.lastChek;
    return r;
}

FrTypeDokRez FrMerkurFn12::dekl(JrnCurCh *chek)
{
    FrTypeDokRez r;
    curChek = chek;
    if (fmtChk) {
        fmtChk->setCurChek(chek);
        r.rc = fmtChk->printVnViDk();
    }
    // No status is read here, so the number is that of the last status the driver has, and it is
    // given only after a good print.
    if (r.rc == 0)
        r.dokNom = frStat.lastChek;
    return r;
}

int FrMerkurFn12::fiscaliz(QString p1, QString p2, QString p3, QString p4)
{
    qDebug().noquote() << "FrMerkurFn12::fiscaliz:" << p1 << p2 << p3 << p4;
    return 0;
}

int FrMerkurFn12::fiscRptDat(QString name, QDate from, QDate to, bool full)
{
    qDebug().noquote() << "FrMerkurFn12::fiscRptDat:" << name << from << to << full;
    return 0;
}

int FrMerkurFn12::fiscRptSmen(QString name, int from, int to, bool full)
{
    qDebug().noquote() << "FrMerkurFn12::fiscRptSmen:" << name << from << to << full;
    return 0;
}

FrTypeParmRez FrMerkurFn12::fiscGetParm(QString name)
{
    qDebug().noquote() << "FrMerkurFn12::fiscGetParm:" << name;
    return FrTypeParmRez();
}

// Not provided by this driver yet: answered without sending anything.
int FrMerkurFn12::initDopPrn(TypeDopOborudDopPrnParam) { return 0; }
int FrMerkurFn12::printTovNfc(JrnCurCh *, int, QString) { return ErrNotSupported; }
void FrMerkurFn12::setProvBumagi(int) {}
int FrMerkurFn12::testKtn(JrnCurCh *chek, QString code, int &status, QString &msg)
{
    if (dbgMrk)
        qDebug().noquote() << "FrMerkurFn12::testKtn:" << static_cast<void *>(chek) << code;
    // Both outputs are set, so the caller has a text to show. In this driver the marks are checked
    // by itog, before the receipt is opened.
    status = 1;
    msg = tr("Проверка марки при вводе товара не реализована");
    return 1;
}

QString FrMerkurFn12::testOptKtn(QString name)
{
    // An option is a column of the table's first row, found by its name; without the file cache
    // the answer is empty.
    return fileKesh ? fileKesh->getReprFromFile(tabFile(QStringLiteral("Маркированные товары")), 0, name,
                                                QStringLiteral("0,r, "))
                    : QString();
}
