// Strong alcohol and beer at the desk: the prompts for a bottle's barcode and
// excise mark, the search of a mark in the shift, the time of sale, the EGAIS
// check before a receipt is registered, the recall on cancellation, the
// opening of tare and the return of unsold alcohol at zero price. EGAIS
// itself is reached through the desk's EGAIS module only.

#include "desk/Tellor.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "common/DateTimeText.h"
#include "common/MoneyArith.h"
#include "directories/SpravTov.h"
#include "egais/EgaisDocums.h"
#include "egais/EgaisTellor.h"
#include "egais/stock/EgaisZalSkladOst.h"
#include "exchange/korvex/DusKorvex.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"
#include "ui/PopupWins.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace {

// A one-line prompt with its own operation list; true unless refused.
bool egaisPrompt(Tellor &d, QList<NArray *> *opers, const QString &caption)
{
    // The prompt is held by a nested event loop: the operation reached through the given list sets
    // txtInpDone, and txtInpRez tells whether the entry was accepted.
    d.avtAdmPrompt(caption, 0);
    QList<NArray *> *saved = d.curOpers;
    // Both fields are reset before the wait; a txtInpDone left true by an earlier prompt would end
    // this one at once.
    d.txtInpRez = 0;
    d.txtInpDone = false;
    d.curOpers = opers;
    // WaitForMoreEvents sleeps until an event comes, so waiting does not load the processor. The
    // loop has no time limit and ends only when txtInpDone is set.
    while (!d.txtInpDone)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    d.avtAdmZakr();
    // The caller's operation list comes back whether the entry was accepted or refused.
    d.curOpers = saved;
    return d.txtInpRez == 0;
}

} // namespace

// True means something was entered; koVskrTari then takes the code from vvBarcode.
bool Tellor::egaisTovEan(const QString &title)
{
    return egaisPrompt(*this, kasegaiseans, title + QStringLiteral(": ОТСКАНИРУЙТЕ ШТРИХКОД БУТЫЛКИ"));
}

// Works like egaisTovEan with the operations for marks; the caller takes the mark from egaisMarka.
bool Tellor::egaisTovMarka(const QString &name)
{
    return egaisPrompt(*this, kasegaismarkas, name + QStringLiteral(": ОТСКАНИРУЙТЕ АЛКОГОЛЬНУЮ МАРКУ"));
}

// Ends the wait in egaisPrompt with result 0, which the prompt turns into true.
int Tellor::koEgaisTovOper()
{
    txtInpDone = true;
    txtInpRez = 0;
    return 0;
}

// ---------------------------------------------------------------------------
// The mark in the shift, the time of sale
// ---------------------------------------------------------------------------

bool Tellor::findEgaisMarkaSmen(QByteArray &marka, int type)
{
    // False means "no duplicate found", and it is also the answer when the check is switched off
    // or the journal cannot be read.
    if (!egaisKasOk || !pegaiskas || !jrnsmen || !pegaiskas->dublMarkaSmen)
        return false;
    if (!jrnsmen->begRdJrn(ParaZI(0, 0), QString()))
        return false;
    // The journal is read for kinds 2 and 22; 22 is the kind koVskrTari writes for an opening of
    // tare.
    QList<int> kinds{2, 22};
    int pos = 0, kind = 0, err = 0;
    bool found = false;
    // Each call hands over a byte array that this loop must delete; an empty one marks the end of
    // the journal.
    while (QByteArray *d = jrnsmen->nextChek(&pos, &kind, &err, &kinds)) {
        const bool end = d->isEmpty();
        if (!end && kind != 0 && err == 0) {
            // Each receipt is unpacked into pjcctmp for the search, so whatever it held is lost,
            // and it is left empty at the end.
            pjcctmp->clearServ();
            chekAppend(pjcctmp, *d, false);
            chekHeader(pjcctmp);
            // The mark counts only in a receipt of the asked type: a bottle found in a receipt of
            // another type is no duplicate here.
            if (pjcctmp->chekType == type && pegaiskas->findEgaisMarka(pjcctmp, marka) != -1) {
                // Kept for the caller's message, which names the receipt and the time of the first
                // match.
                egaisDublInfo = QStringLiteral("Чек № %1, время %2")
                                    .arg(pjcctmp->chekNom)
                                    .arg(pjcctmp->chekTime.toString(QStringLiteral("hh:mm")));
                found = true;
            }
        }
        // The array is freed before the loop can break, so a match does not leak it; "end" was
        // worked out earlier because it reads the array.
        delete d;
        if (end || found)
            break;
    }
    jrnsmen->endRdJrn();
    pjcctmp->clear();
    return found;
}

// True means the sale is allowed now. The checks run from switches that lift the limit, through
// the exchange module's answer, to the hours set for beer or strong alcohol.
bool Tellor::testAlkVremProd(QByteArray *tov, bool beer, bool byKey, bool wrJrn)
{
    if (!egaisKasOk || !pegaiskas)
        return true;
    if (pegaiskas->getParmSUP())
        return true;
    if (!vremProdStart())
        return true;
    if (!byKey) {
        // The exchange module may settle the matter: 0 allows, 1 forbids, and any other answer
        // leaves it to the checks below. With byKey it is not asked at all.
        if (pduskorvex) {
            shareBegChek(begChekDT);
            const int r = pduskorvex->testAlkVremProd(tov);
            if (r == 0)
                return true;
            if (r == 1)
                return false;
        }
        if (pegaiskas->vremProdAlk == pegaiskas->vremProdSpravTov)
            return true;
    }
    const QTime tFrom = beer ? pegaiskas->pivOt : pegaiskas->kraOt;
    const QTime tTo = beer ? pegaiskas->pivDo : pegaiskas->kraDo;
    // Equal limits mean no limit: 00:00 to 00:00 allows the sale at any time.
    if (tFrom == tTo)
        return true;
    // The time that counts is the start of the receipt, so a long receipt is not cut off halfway;
    // the clock is used only when no valid start is known.
    const QTime t = (begChekDT.isValid() ? begChekDT : tovClock()).time();
    if (testVremOtDo(tFrom, tTo, t))
        return true;
    // The refusal is put on record only if the caller asked for it; the result is false either
    // way.
    if (wrJrn)
        putVremProdErr(*tov, t);
    return false;
}

// ---------------------------------------------------------------------------
// The EGAIS check before registration and the recall
// ---------------------------------------------------------------------------

void Tellor::setFlagSupChekEgaisErr()
{
    flSupEgaisErr = true;
}

// Sends the receipt's alcohol to the EGAIS module before registration. The result 0 lets the
// registration go on, 2 stops it, and 3, possible only with postpone, asks for the receipt to be
// put off.
int Tellor::testEgaisMarkaTov(JrnCurCh *chek, bool postpone)
{
    if (!egaisKasOk || !pegaiskas || !chek)
        return 0;
    // Nothing is sent when the receipt already passes the ticket test or has nothing for the
    // module to check.
    if (pegaiskas->testEgaisKvitTov(chek) || !pegaiskas->testEgaisMarkaTov(chek))
        return 0;
    Jrn &j = *jrn;
    keyLock = true;
    // The fiscal details are added only once, so a repeated attempt keeps the first FDREKV record.
    if (chek->findRecKop(j.kopFDREKV) < 0) {
        QByteArray head = chek->getRec(0);
        setFrParmForChek(j.getChekFr(head) == 0);
        if (fdRekvChekOk) {
            // The record carries the number after the one held: 41 gives 42.
            ++fdRekvChek.fdNumber;
            chekPut(chek, j.creFDREKV(QStringLiteral("FDREKV"), fdRekvChek.fdNumber, fdRekvChek.date,
                                     fdRekvChek.time, fdRekvChek.fnNumber, fdRekvChek.fiscalSign));
        }
    }
    const int sup = isChekSUP();
    // Keys are unlocked before the early returns below; otherwise the desk would stay locked.
    keyLock = false;
    if (sup == 2)
        return 2;
    if (sup == 1)
        return 0;
    // The open receipt's cheque goes only with the disk saying so; one sent
    // before a restart, its answer lost, is settled first.
    const QString title = QStringLiteral("Продажа алкоголя");
    if (chek == pjcc) {
        // Answer 1 from the earlier attempt stops the registration, 2 lets it go on without a
        // second sending, and anything else leads to a new sending.
        const int left = egaisLeftSent(title);
        if (left == 1)
            return 2;
        if (left == 2)
            return 0;
        // Without the mark the receipt is not sent, as after a restart nothing would show that it
        // had gone.
        if (!markEgaisSent(title))
            return 2;
    }
    keyLock = true;
    const TypeAlkChekRez ans = pegaiskas->putAlkChek(chek, false, parentWid);
    egaisErrCode = ans.rc;
    // Each line break character becomes a space, which keeps the text on one line for the SUPERR
    // record below.
    egaisErrText = QString(ans.msg).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    keyLock = false;
    // The answer is in the receipt; it goes to the disk in the mark's place.
    if (chek == pjcc)
        settleEgaisSent();
    if (ans.rc == 0) {
        // The module has the cheque: the receipt's file says so before
        // anything else is written, or a power cut before its registration
        // brought it back unsent, and its bottles went to the module again.
        if (chek == pjcc)
            saveChekOrTell(title);
        return 0;
    }
    const bool supOn = nastrterm && nastrterm->isEgaisSup();
    // An answer of -1 skips both the offer to postpone and the SUPERR record and goes straight to
    // the error message.
    if (supOn && ans.rc != -1) {
        if (pegaiskas->zaprOtlChek
            && errCase(QStringLiteral("Продажа алкоголя"),
                       QStringLiteral("Ошибка.\r\n") + ans.msg + QStringLiteral("\r\n") + QStringLiteral("Отложить чек?"),
                       QStringLiteral("Да"), QStringLiteral("Нет"), true, parentWid)
                   == 1) {
            // The flag is set in both cases, but only a caller that passed postpone gets 3; the
            // others get 0 and go on.
            setFlagSupChekEgaisErr();
            return postpone ? 3 : 0;
        }
        if (chek->testSupChek()) {
            // Older SUPERR records are removed first, so the receipt holds just the latest error.
            chek->remAllKop(j.kopSUPERR);
            bool ok = false;
            chek->insRec(0, j.creTXTM(QStringLiteral("SUPERR"), egaisErrCode, egaisErrText), &ok);
        }
    }
    outError(1, ans.msg, QStringLiteral("Ошибка регистрации алкоголя"));
    return 2;
}

// Passes postpone as false, so only 0 or 2 can come back.
int Tellor::testAlkToUtm()
{
    return testEgaisMarkaTov(pjcc, false);
}

int Tellor::testPivTov(JrnCurCh *chek, bool postpone)
{
    Q_UNUSED(chek)
    if (egaisKasOk && isChekSUP() != 0 && postpone)
        return 3;
    return 0;
}

// True means the recall failed. False covers both a successful recall and a receipt with nothing
// to recall.
bool Tellor::otmEgaisKvitTov(JrnCurCh *chek)
{
    if (!egaisKasOk || !pegaiskas || !chek || !pegaiskas->testEgaisKvitTov(chek))
        return false;
    keyLock = true;
    const TypeAlkChekRez ans = pegaiskas->putAlkChek(chek, true, parentWid);
    keyLock = false;
    if (ans.rc != 0)
        SysLoad::logErrT(QStringLiteral("Tellor::otmEgaisKvitTov: %1").arg(ans.msg));
    return ans.rc != 0;
}

// ---------------------------------------------------------------------------
// Forwarders to the EGAIS module
// ---------------------------------------------------------------------------

bool Tellor::egaisKvitTov(JrnCurCh *chek)
{
    return pegaiskas && pegaiskas->testEgaisKvitTov(chek);
}

bool Tellor::ifAlkEgais(QByteArray *tov)
{
    return pegaiskas && pegaiskas->ifAlkEgais(tov, alkTov, false);
}

// Without a receipt given, the open one is searched. Without the module the answer is -1, the same
// as for a mark not found.
int Tellor::findEgaisMarka(JrnCurCh *chek, const QByteArray &marka)
{
    return pegaiskas ? pegaiskas->findEgaisMarka(chek ? chek : pjcc, marka) : -1;
}

// Turns the module's number into yes or no: 0 and above is success, so a mark put at 0 counts too.
bool Tellor::putEgaisMarka(JrnCurCh *chek, const QByteArray &marka, int rec)
{
    return pegaiskas && pegaiskas->putEgaisMarka(chek ? chek : pjcc, marka, rec) >= 0;
}

// Turns the module's yes or no into 0 or -1, so here 0 is success.
int Tellor::putAlkParm(int rec)
{
    return pegaiskas ? (pegaiskas->putAlkParm(pjcc, rec) ? 0 : -1) : -1;
}

// ---------------------------------------------------------------------------
// Opening of tare
// ---------------------------------------------------------------------------

int Tellor::koVskrTari()
{
    const QString title = QStringLiteral("Вскрытие тары");
    if (!egaisKasOk || !egaisDocOk || !pegaiskas) {
        outVonError(1, QStringLiteral("Ошибка инициализации ЕГАИС."));
        return 0;
    }
    if (chekStat == 1) {
        outVonError(1, QStringLiteral("Чек открыт."));
        return 0;
    }
    // The act takes the open receipt: register errors waiting there go first.
    if (!frErrorsToJournal(title))
        return 0;
    if (!egaisTovEan(title))
        return 0;
    // Choices left from an earlier goods search are cleared before the new one.
    vibTovNdx = nTovSprav = nTovKolvo = 0;
    int ost = 0, cnt = 0;
    QByteArray recs;
    // The length of the entry decides how it is looked up: with a kodMaxLen of 6, a 13-character
    // entry is a barcode and a 5-character one a goods code.
    if (spravtov && vvBarcode.size() > spravtov->kodMaxLen) {
        vvTovCode.clear();
        recs = koViborBarCode(&ost, &cnt, QStringLiteral("koVskrTari"));
    } else {
        vvTovCode = vvBarcode;
        recs = koViborTovCode(&ost, &cnt, QStringLiteral("koVskrTari"));
    }
    // Goods were found but no record came back: the operation ends quietly, unlike the "not found"
    // case below.
    if (cnt > 0 && recs.isEmpty())
        return 0;
    if (cnt <= 0 || recs.isEmpty()) {
        resetInputX();
        const QByteArray shown = vvTovCode.isEmpty() ? vvBarcode : vvTovCode;
        outError(2, title, QStringLiteral("Товар <%1> не найден").arg(QString::fromLocal8Bit(shown)));
        return 0;
    }
    // The search may return several records joined together; only the first is used.
    QByteArray rec = spravtov->recLen > 0 ? recs.left(spravtov->recLen) : recs;
    Jrn &j = *jrn;
    const int nom = lastFrStat.lastChek + 1;
    pjcc->clear();
    // The act is built in pjcc between a VSKTNACH and a VSKTKON record, both with the same number
    // and kind 22.
    chekPut(pjcc, creKasIdfRec(QStringLiteral("VSKTNACH"), nom, 22, true));
    vvKolvo = kolvoScale();
    chekPut(pjcc, j.creTovRec(QStringLiteral("TOV"), vvKolvo, spravtov->cenaFromRecord(rec), rec));
    const bool alk = pegaiskas->ifAlkEgais(&rec, alkTov, true);
    const QString name = spravtov->nameFromRecord(rec);
    QByteArray marka;
    if (alk) {
        // Each early exit from here on must clear pjcc, or the half-built act would remain in it.
        if (!egaisTovMarka(name)) {
            clrPoditog();
            pjcc->clear();
            return 0;
        }
        marka = egaisMarka;
        // Only type 22 is searched, so this finds a bottle already opened in the shift, not one
        // that was sold.
        if (findEgaisMarkaSmen(marka, 22)) {
            outError(1, QStringLiteral("Товар с такой маркой уже есть в смене"), egaisDublInfo);
            clrPoditog();
            pjcc->clear();
            return 0;
        }
        // The mark is already copied, so the shared field is emptied and cannot pass to the next
        // goods.
        egaisMarka.clear();
        if (!putEgaisMarka(pjcc, marka, -1)) {
            outError(1, QStringLiteral("Вскрытие тары"), QStringLiteral("Марка не записана в чек"));
            clrPoditog();
            pjcc->clear();
            return 0;
        }
    }
    EgaisZalSkladOst *zso = pegaisdocs ? pegaisdocs->getZalSkladOst() : nullptr;
    if (pegaisdocs && pegaisdocs->getSpisanie() == QStringLiteral("по вскрытию тары")) {
        QString ticket, prefix;
        // These starting values stand when there is no write-off module, so the cashier still gets
        // an error with its reason.
        int rc = 1;
        QString msg = QStringLiteral("Нет модуля списания ЕГАИС.");
        if (zso) {
            // The first argument is true for goods that are not marked alcohol. The shift is given
            // as the last one plus 1: after shift 7 it is 8.
            rc = zso->alkVskrTariPoz(!alk, spravtov->barcodeFromRecord(rec).trimmed(), name,
                                     QString::fromLatin1(marka), &ticket, &prefix,
                                     ParaZI(lastFrStat.lastShift + 1, 0), nullptr);
            msg = zso->getLastMsg();
        }
        chekPut(pjcc, j.creTXTM(QStringLiteral("TEXTM"), j.getTextmTip(QStringLiteral("VTPREF")), prefix));
        // A ticket is an act EGAIS took, whatever failed after it.
        if (!ticket.isEmpty())
            chekPut(pjcc, j.creTXTM(QStringLiteral("TEXTM"), j.getTextmTip(QStringLiteral("VTKVIT")), ticket));
        // A zero code without a ticket is an error as well. The message does not stop the act,
        // which is still closed and written to the journal.
        if (rc != 0 || ticket.isEmpty())
            outError(1, QStringLiteral("Списание по вскрытию тары"), msg);
    }
    chekPut(pjcc, creKasIdfRec(QStringLiteral("VSKTKON"), nom, 22, true));
    pjcc->itog = 0;
    // A failed write is only logged, and pjcc is cleared in either case, so the act cannot be
    // written again from here.
    if (!pjcc->unload())
        SysLoad::logErrT(QStringLiteral("Tellor::koVskrTari: вскрытие тары не записано в журнал"));
    pjcc->clear();
    clrPoditog();
    return 0;
}

// ---------------------------------------------------------------------------
// Return of unsold alcohol at zero price
// ---------------------------------------------------------------------------

int Tellor::vzvAlkCena0()
{
    const QString title = QStringLiteral("Возврат непроданного алкоголя");
    if (!holdsReceipt(pjcc))
        return 0;
    Jrn &j = *jrn;
    // A type of 0 in the receipt means it is not set there yet; the desk's chekTip is used
    // instead.
    const int type = pjcc->chekType ? pjcc->chekType : chekTip;
    if (type != 3) {
        outError(1, title, QStringLiteral("Должен быть чек возврата."));
        return 1;
    }
    // Counts the goods lines and remembers the last; as exactly one is required, that is the line
    // changed below.
    int line = -1, lines = 0;
    for (int i = 0; i < pjcc->getRecCount(); ++i) {
        QByteArray r = pjcc->getRec(i);
        if (j.getOper(&r) == j.kopTOV) {
            ++lines;
            line = i;
        }
    }
    if (lines != 1) {
        outError(1, title, QStringLiteral("Должен быть один товар."));
        return 1;
    }
    // The EGAISM1 record is what shows that the goods carry an excise mark.
    if (pjcc->findRecKop(j.kopEGAISM1) < 0) {
        outError(1, title, QStringLiteral("Должен быть крепкий алкоголь."));
        return 1;
    }
    QByteArray r = pjcc->getRec(line);
    const QByteArray g = j.getTovFromRec(r);
    // The zero price is made by a discount: the percent is 0 and the discount sum is the directory
    // price, so a price of 500 gets a discount of 500.
    TabDsr::intToRec(j.kopSKDTOV, &r, j.tovSkdTip);
    TabDsr::intToRec(0, &r, j.tovSkdProc);
    TabDsr::intToRec(spravtov->cenaFromRecord(spravtov->recLen > 0 ? g.left(spravtov->recLen) : g), &r,
                     j.tovSkdSumma);
    // r is a copy; the receipt changes only when it is put back.
    pjcc->replRec(line, r);
    // EGAIS is asked before any total or payment is added, so a refusal leaves the receipt without
    // them.
    const int rc = testAlkToUtm();
    if (rc != 0)
        return rc;
    putItog(-1);
    // Cash of 0 with change of 0 is the payment for a zero total.
    chekPut(pjcc, j.creSum2Rec(QStringLiteral("NAL"), 0, QStringLiteral("SDACHANAL"), 0));
    const int reg = koItog(QStringLiteral("vzvAlkCena0:"), false, true);
    // An error left in lastErrCode comes before koItog's own result, so a failure is not hidden by
    // a zero.
    return lastErrCode != 0 ? lastErrCode : reg;
}
