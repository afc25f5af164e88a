// Marked goods at the desk: the mark prompt and its test, the sale of a
// marked goods line with its checks in order (duplicates in the receipt and
// the shift, the mark's requisites and barcode, the outside mark service,
// the marking module's checks, the expiry), the price of tobacco from its
// mark, marked goods in return receipts and the storno of marked lines.
// The records of one marked goods are put together in pjcctmp and go into
// the open receipt at once.

#include "desk/Tellor.h"

#include <QLineEdit>

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "common/MoneyArith.h"
#include "common/TextHelpers.h"
#include "common/Waiting.h"
#include "directories/SpravTov.h"
#include "exchange/korvex/DusKorvex.h"
#include "fiscal/FrHelpers.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "ui/PopupWins.h"

namespace {

const char *const kTitleMrk = "Маркированный товар";
const char *const kStrTitle = "Ошибка сторнирования маркируемого товара";

// Without the marking module every option reads as an empty string, so a test against "+" fails
// and ktnErrMode gives 1, the refusing mode.
QString opt(const char *name)
{
    return pktnprd ? pktnprd->getOpt(QString::fromUtf8(name)) : QString();
}

// The goods record inside a goods line, in the goods table's own form.
QByteArray lineGoods(const QByteArray &line)
{
    const QByteArray g = jrn->getTovFromRec(line);
    // The goods part is cut to the goods table's record length before its name is read. The cut is
    // skipped when the directory is absent or reports no length.
    return spravtov && spravtov->recLen > 0 ? g.left(spravtov->recLen) : g;
}

QString goodsName(const QByteArray &tov)
{
    return spravtov ? spravtov->nameFromRecord(tov) : QString();
}

QString markText(const QByteArray &m)
{
    // Mark bytes are read as text in the local 8-bit encoding. The register test, the barcode
    // comparison and the messages all convert here, so a change of encoding reaches all of them
    // together.
    return QString::fromLocal8Bit(m);
}

} // namespace

// Turns an option value, given as words or as a digit, into the mode putStdInvKtnMarka switches
// on: 0 sells as unmarked, 1 refuses, 2 asks the cashier. An empty or unknown value gives 1, so a
// missing setting refuses the goods rather than selling it.
int Tellor::ktnErrMode(const QString &value)
{
    if (value == QStringLiteral("продать как немаркированный") || value == QLatin1String("0"))
        return 0;
    if (value == QStringLiteral("запросить разрешения у кассира") || value == QLatin1String("2"))
        return 2;
    return 1;
}

// ---------------------------------------------------------------------------
// The mark prompt
// ---------------------------------------------------------------------------

static bool ktnWait(Tellor &d, const QString &prompt, QList<NArray *> *opers)
{
    // Opens the prompt, then waits until txtInpDone is set elsewhere. The operation table given in
    // opers is in force during the wait and decides which input is accepted. True means the prompt
    // opened and txtInpRez was still 0 at the end.
    d.txtInpRez = 0;
    if (!d.avtAdmOtkr(prompt, QLineEdit::Normal))
        return false;
    if (d.textEdit)
        d.textEdit->setFocus();
    // The result and the done flag are reset after the prompt has opened and before the wait, so a
    // value left from earlier can neither end the wait at once nor be taken for its result.
    d.txtInpRez = 0;
    d.txtInpDone = false;
    d.curOpers = opers;
    waitEvent(&d.txtInpDone);
    d.avtAdmZakr();
    // The table goes back to prdOpers, not to whatever was set before the call, so a caller
    // working with another table has to set it again.
    d.curOpers = d.prdOpers;
    return d.txtInpRez == 0;
}

bool Tellor::getKtnTovMarka(const QString &prompt)
{
    return ktnWait(*this, prompt, kasktnmarkas);
}

bool Tellor::ktnTovEan(const QString &prompt)
{
    return ktnWait(*this, prompt + QStringLiteral(": ОТСКАНИРУЙТЕ ШТРИХКОД ТОВАРА"), kasktneans);
}

// Tests the scanned mark for form and leaves the reason in err, which ktnTovMarka shows in its
// next prompt. It doesn't look into the receipt or the shift; koPrdKtnTov does that later.
bool Tellor::testKtnTovMarka(QString *err)
{
    err->clear();
    // The test works on a copy cut at the first zero byte, so ktnMarka itself keeps its full
    // length. For example, 40 bytes with a zero at index 31 are tested as 31 bytes.
    QByteArray m = ktnMarka;
    const int z = m.indexOf('\0');
    if (z >= 0)
        m.truncate(z);
    // This comes before the parsing so that a wrong keyboard layout gets its own message instead
    // of the general one about a wrong mark.
    if (isRus(markText(m))) {
        *err = QStringLiteral("Русский регистр. Установите латинский регистр.");
        return false;
    }
    // Result 4 is the one refused here. Other results pass, and koPrdKtnTov handles 0 itself when
    // it parses the mark again.
    if (!pktnprd || pktnprd->markaToRekv(m) == 4) {
        if (pktnprd)
            pktnprd->clrMrc();
        *err = QStringLiteral("Отсканирована не марка честного знака.");
        return false;
    }
    return true;
}

// Asks for a mark until one passes testKtnTovMarka or the prompt is given up. False covers both a
// declined prompt and an error, and callers tell them apart by lastErrCode: 0 means declined. A
// nonzero lastErrCode present on entry ends the loop after the first prompt, so it should be 0
// before the call.
bool Tellor::ktnTovMarka(const QString &name)
{
    if (pktnprd)
        pktnprd->clrMrc();
    const int saved = kasRegim;
    kasRegim = 9;
    // Both ways out of the loop go through here, so the register mode saved on entry comes back
    // whatever happened. On failure the module's mark price is cleared too, so that setMrc can't
    // pick up the price of a rejected mark.
    const auto leave = [this, saved](bool rc) {
        if (!rc && pktnprd)
            pktnprd->clrMrc();
        kasRegim = saved;
        // In modes 1 and 5 the focus is put back through slSetFocus, since ktnWait moved it to the
        // input field.
        if (saved == 1 || saved == 5)
            slSetFocus();
        return rc;
    };
    bool ok = getKtnTovMarka(name + QStringLiteral(": ОТСКАНИРУЙТЕ МАРКУ ТОВАРА\nСброс - отказ от ввода марки"));
    for (;;) {
        if (lastErrCode != 0 || !ok)
            return leave(false);
        QString err;
        if (testKtnTovMarka(&err))
            return leave(true);
        SysLoad::logText(QStringLiteral("Tellor::ktnTovMarka: %1").arg(err));
        koCancel(QString());
        // Mode 9 is set again after koCancel, so the repeated prompt waits in the same mode as the
        // first one.
        kasRegim = 9;
        if (pktnprd)
            pktnprd->clrMrc();
        ok = getKtnTovMarka(name + QStringLiteral(": %1.\nОТСКАНИРУЙТЕ МАРКУ ЧЗ\nСброс - отказ от ввода марки").arg(err));
    }
}

// ---------------------------------------------------------------------------
// Sale of a marked goods line
// ---------------------------------------------------------------------------

int Tellor::koPrdKtnTov(int rej, int summa, bool markRead, const QByteArray &edIzm)
{
    // A mark stands for a single piece, so the quantity must be exactly one whole unit, which is
    // stored as kolvoScale(). Two pieces or half a piece are refused before anything is asked.
    if (vvKolvo != kolvoScale()) {
        outError(1, QStringLiteral("Маркируемый товар"), QStringLiteral("Не один товар. Ошибка регистрации маркированного товара"));
        return 1;
    }
    const QString name = goodsName(curTovRec);
    if (!markRead) {
        if (sysload && sysload->coreGetRegRab() != 0) {
            // The outside command interface scans the mark itself.
            coreSubRegim(QStringLiteral("KTNM"), spravtov->cenaFromRecord(curTovRec), curTovSumma, name, curTovRec,
                         edIzm);
            // Here 0 means the request was passed on, not that the line was sold: nothing has been
            // added to the receipt yet.
            return 0;
        }
        // Cleared before the prompt so that a nonzero value afterwards belongs to this prompt. A
        // refusal by the cashier leaves 0 and the sale goes on; koPrdKtn then decides by the
        // option for a declined mark.
        lastErrCode = 0;
        ktnMarka.clear();
        if (ktnTovMarka(name)) {
            if (pktnprd->markaToRekv(ktnMarka) == 0)
                return 1;
        } else if (lastErrCode != 0) {
            return 1;
        }
    }
    // Both duplicate checks run before the price prompt and before a receipt is opened, so a
    // repeated mark leaves no trace in the receipt.
    if (!ktnMarka.isEmpty() && findTovKtnMarka(ktnMarka) >= 0) {
        outError(1, QStringLiteral("Товар с такой маркой уже есть в чеке"),
                 QStringLiteral("Ошибка регистрации маркированного товара"));
        return 1;
    }
    const int type = getChekType(rej, nullptr, nullptr, nullptr);
    // The shift is searched for rej 0 alone and when the option is on. The search uses pjcctmp as
    // its work area and empties it, so it must stay ahead of the point where this sale's records
    // are collected there.
    if (rej == 0 && opt("проверка дублирования марки в смене") == QLatin1String("+") && !ktnMarka.isEmpty()
        && findKtnMarkaSmen(ktnMarka, type)) {
        outError(1, QStringLiteral("Товар с такой маркой уже есть в смене\r\n%1").arg(ktnDublInfo),
                 QStringLiteral("Ошибка регистрации маркированного товара"));
        return 1;
    }
    bool found = false;
    int cena = 0;
    if (!setMrc(&found, &cena))
        return 1;
    if (found) {
        // The price goes into the sum, curTovSumma and curTovRec before the lines are built,
        // because both lines below are made from curTovRec. Moving this lower would leave the old
        // price in the receipt.
        summa = cena;
        curTovSumma = cena;
        spravtov->cenaToRecord(&curTovRec, cena);
    }
    const int okr = NastrTerm::genOkr(summa);
    const QByteArray line = jrn->creTovRec(QStringLiteral("TOV"), vvKolvo, okr, curTovRec);
    outTovParm(vvKolvo, spravtov->cenaFromRecord(curTovRec), okr, name);
    // Opened as the goods lines open it.
    if (chekStat != 1 && !tovBegChek(rej))
        return 1;
    pjcctmp->clear();
    // The same goods, quantity and sum under a second record kind. koPrdKtn gets both and uses
    // this one when the goods is refused but its line is to be kept.
    const QByteArray strLine = jrn->creTovRec(QStringLiteral("STRTOVKTN"), vvKolvo, okr, curTovRec);
    // The answer is 0 for a line with its mark, 1 for a line sold as unmarked and 2 for a refusal.
    const int rc = koPrdKtn(curTovRec, line, strLine);
    // A refused goods leaves records in the receipt only if this option is "+". Otherwise the
    // collected records are dropped and the open receipt gets nothing from this sale.
    if (rc == 2 && opt("сторнирование ошибочного товара при ошибке") != QLatin1String("+")) {
        pjcctmp->clear();
        return 1;
    }
    // The receipt's content and record count are taken before the append. The first lets
    // tovSaveOrUndo restore the receipt if saving fails, the second is the number of the goods
    // line about to be added.
    const QByteArray before = pjcc->getChek();
    const int first = pjcc->getRecCount();
    chekAppend(pjcc, pjcctmp->getChek(), true);
    if (!edIzm.isEmpty()) {
        bool ok = false;
        pjcc->insRecIfMis(first, edIzm, &ok);
    }
    pjcctmp->clear();
    // dpRec and lastRecNum are set after a successful save, so after a failed one they don't point
    // at a line that was taken back.
    if (!tovSaveOrUndo(before))
        return 1;
    dpRec = line;
    lastRecNum = first;
    // The refused goods has been recorded and saved by now, but the caller still gets 1 because
    // nothing was sold.
    if (rc == 2)
        return 1;
    ktnMarka.clear();
    pjcc->outCurChek(-1);
    curRow = pjcc->getCurRow();
    return 0;
}

// Runs the checks on the mark and fills pjcctmp, leaving the open receipt alone. The first failed
// check ends the chain, and its option's mode decides between selling as unmarked, refusing and
// asking. The arguments are copies, so passing tov on by address doesn't change the caller's
// record.
int Tellor::koPrdKtn(QByteArray tov, QByteArray line, QByteArray strLine)
{
    const bool mp = spravtov && spravtov->ifMPriznak();
    const bool vzv = chekType == 3;
    const int wrong = ktnErrMode(opt("неправильная марка"));
    // An empty mark means the prompt was declined. It has to be handled first, since the steps
    // below all parse the mark. A return of goods with the mp sign has its own rules; everything
    // else follows the option for a declined mark, which getMpErr may replace.
    if (ktnMarka.isEmpty()) {
        if (mp && vzv)
            return koVzvKtnMp(tov, line, strLine);
        const int mode = pktnprd->getMpErr(&tov, ktnErrMode(opt("отказ от ввода марки")));
        return putStdInvKtnMarka(mode, QStringLiteral("Отказ от ввода марки"), line, strLine, QByteArray());
    }
    QByteArray r1162;
    if (!pktnprd->markaTo1162(ktnMarka, &r1162))
        return putStdInvKtnMarka(wrong, QStringLiteral("Неправильные реквизиты 1162 в марке"), line, strLine,
                                 QByteArray());
    QByteArray bar;
    if (!pktnprd->markaToBarCode(ktnMarka, &bar))
        return putStdInvKtnMarka(wrong, QStringLiteral("Неправильный штрихкод в марке"), line, strLine, QByteArray());
    if (opt("проверка совпадения штрихкода товара и марки") == QLatin1String("+")) {
        // If the directory has no barcode field the comparison can't be made, and that counts as a
        // wrong mark rather than as a match.
        if (!spravtov || !spravtov->barcodeFld)
            return putStdInvKtnMarka(wrong, QStringLiteral("Невозможно проверить штрихкод в марке"), line, strLine,
                                     QByteArray());
        if (markText(bar) != spravtov->barcodeFromRecord(tov))
            return putStdInvKtnMarka(wrong, QStringLiteral("Несовпадение штрихкода в марке с товаром"), line, strLine,
                                     QByteArray());
    }
    // Returns leave here: their mark has passed the form and barcode checks, but the outside
    // service, the module's checks and the expiry apply to sales.
    if (vzv)
        return mp ? koVzvKtnMp(tov, line, strLine) : koVzvKtnStd(tov, line, strLine);
    int domMode = 1;
    if (pktnprd->ifKtnDom(&tov, &domMode)) {
        const bool saved = keyLock;
        // Keys are locked while the service is asked, and the earlier state is put back instead of
        // plain false, because the caller may already hold the lock.
        keyLock = true;
        int code = 0;
        QString text = QStringLiteral("Служба проверки марок не подключена.");
        // Without a service object the call is skipped, so code stays 0 and the text set above
        // becomes the reason. The goods is then treated as not accepted.
        const bool accepted = pduskorvex && pduskorvex->domCheckMarka(markText(ktnMarka), tov, &code, &text);
        keyLock = saved;
        if (!accepted)
            return putDomInvKtnMarka(domMode, code, text, line, strLine);
    }
    // Collects a good sale in order: goods line, optional extra record, mark. If the mark can't be
    // placed everything is dropped and 2 is returned, the same answer as for a refusal.
    const auto putGood = [&](const QByteArray &extra) {
        chekPut(pjcctmp, line);
        if (!extra.isEmpty())
            chekPut(pjcctmp, extra);
        if (pktnprd->putKtnMarka(pjcctmp, ktnMarka, ktnTip) < 0) {
            // A marked line never goes without its mark.
            pjcctmp->clear();
            outError(1, QString::fromUtf8(kTitleMrk), QStringLiteral("Марка не записана в чек"));
            return 2;
        }
        return 0;
    };
    // tovFr and tovCdn are set for this goods before the module is asked about its checks.
    setCurFrCdnForTov(&tov, &tovFr, &tovCdn);
    if (!pktnprd->isCdn())
        return putGood(QByteArray());
    int onMode = 1, offMode = 1;
    const bool online = pktnprd->ifKtnCdn(&tov, &onMode);
    const bool offline = pktnprd->ifKtnOfl(&tov, &offMode);
    // Goods subject to neither the online nor the offline check is sold with its mark at this
    // point, so the expiry isn't looked at either.
    if (!online && !offline)
        return putGood(QByteArray());
    const TypeKtnRez t = pktnprd->testKtnMarka(ktnMarka, tov);
    if (t.code != 0)
        return putStdInvKtnMarka(onMode, t.text, line, strLine, QByteArray());
    QByteArray r1265;
    // The tag is read after testKtnMarka has run for this mark. When it is not empty its record
    // goes into the receipt with a good mark, and also with one refused for expiry.
    const QString tag = pktnprd->getTag1265();
    if (!tag.isEmpty())
        r1265 = jrn->creTXT(QStringLiteral("TOVKTN1265"), tag);
    bool has = false;
    const QDateTime exp = pktnprd->getExpireDate(&has);
    // The moment of expiry itself still passes: with an expiry of 10:00 the goods is sold at
    // 10:00:00 and refused one second later. A mark without an expiry skips the test.
    if (has && exp < tovClock())
        return putStdInvKtnMarka(onMode, QStringLiteral("Истёк срок реализации. %1").arg(exp.toString(QStringLiteral("dd.MM.yyyy"))),
                                 line, strLine, r1265);
    return putGood(r1265);
}

// Carries out the chosen mode for a refused mark. The result 1 means the goods goes in as
// unmarked, 2 that it isn't sold. In both cases the reason is recorded with the line, and extra
// follows if given.
int Tellor::putStdInvKtnMarka(int mode, const QString &err, const QByteArray &line, const QByteArray &strLine,
                              const QByteArray &extra)
{
    const QString name = goodsName(lineGoods(line));
    // The line with the record of its refused mark; false (nothing kept,
    // the cashier told) when the record could not be placed.
    const auto put = [&](const QByteArray &l) {
        if (pktnprd->putInvKtnMarka(pjcctmp, l, ktnMarka, err) < 0) {
            pjcctmp->clear();
            outError(1, QString::fromUtf8(kTitleMrk), QStringLiteral("Марка не записана в чек"));
            return false;
        }
        if (!extra.isEmpty())
            chekPut(pjcctmp, extra);
        return true;
    };
    switch (mode) {
    case 0:
        return put(line) ? 1 : 2;
    case 1:
        // The refusal is shown only if the record was placed; otherwise put has already told the
        // cashier, and a second message would follow the first.
        if (put(strLine))
            // Without a mark the message names the goods left out.
            outError(1, QString::fromUtf8(kTitleMrk),
                     ktnMarka.isEmpty() ? QStringLiteral("%1. Товар «%2» не добавлен в чек.").arg(err, name)
                                        : QStringLiteral("%1: %2").arg(err, markText(ktnMarka)));
        return 2;
    case 2: {
        const QString verb = chekType == 3 ? QStringLiteral("Вернуть") : QStringLiteral("Продать");
        // The flag is up exactly as long as the question waits for its answer.
        questionOpen = true;
        const int yes = errCase(QString::fromUtf8(kTitleMrk),
                                QStringLiteral("%1\r\n%2.\r\n%3 как немаркированный?").arg(err, name, verb),
                                QStringLiteral("Да"), QStringLiteral("Нет"), true, parentWid);
        questionOpen = false;
        // "Yes" gives the same records and result as mode 0. Any other answer keeps the refused
        // line, as mode 1 does.
        if (yes == 1)
            return put(line) ? 1 : 2;
        if (put(strLine))
            outError(1, QString::fromUtf8(kTitleMrk), QStringLiteral("%1\r\n%2.").arg(err, name));
        return 2;
    }
    default:
        return 0;
    }
}

// The counterpart of putStdInvKtnMarka for the outside service. The service's code goes into the
// record with its text, and there is no question to the cashier: mode 0 sells as unmarked, the
// others refuse.
int Tellor::putDomInvKtnMarka(int mode, int code, const QString &err, const QByteArray &line,
                              const QByteArray &strLine)
{
    const auto put = [&](const QByteArray &l) {
        if (pktnprd->putDomInvKtnMarka(pjcctmp, l, ktnMarka, code, err) >= 0)
            return true;
        pjcctmp->clear();
        outError(1, QString::fromUtf8(kTitleMrk), QStringLiteral("Марка не записана в чек"));
        return false;
    };
    switch (mode) {
    case 0:
        return put(line) ? 1 : 2;
    case 1:
        if (put(strLine))
            outError(1, QString::fromUtf8(kTitleMrk), QStringLiteral("%1: %2").arg(err, markText(ktnMarka)));
        return 2;
    default:
        // A mode the service has no rule for: the goods is not sold, and the
        // cashier is told why (it never leaves the receipt unsaid).
        outError(1, QString::fromUtf8(kTitleMrk), QStringLiteral("%1: %2").arg(err, markText(ktnMarka)));
        return 2;
    }
}

// Finds the price for tobacco: from the mark if the option says so, then from the directory, then
// from the cashier. Other goods return true with found false and keep their price. False means the
// sale must stop.
bool Tellor::setMrc(bool *found, int *cena)
{
    *found = false;
    if (!jrn || ktnVid < 0 || ktnVid != jrn->getTvlTip(QStringLiteral("KTNTAB")))
        return true;
    if (opt("табачная продукция:цена") == QStringLiteral("максимальная розничная цена(МРЦ)")) {
        // A mark price below 1 counts as absent. With 15000 in the mark and 14000 in the directory
        // the option gives 15000; with 0 in the mark it gives 14000, as it does when the option is
        // off.
        const int m = pktnprd->getMrc();
        if (m >= 1) {
            *cena = m;
            *found = true;
            return true;
        }
    }
    const int dir = spravtov->cenaFromRecord(curTovRec);
    if (dir != 0) {
        *cena = dir;
        *found = true;
        return true;
    }
    // The price prompt takes keys: the registration's key lock is released
    // while it waits.
    const bool savedLock = keyLock;
    keyLock = false;
    const bool entered = cenaTov(goodsName(curTovRec));
    keyLock = savedLock;
    if (!entered) {
        outError(1, QStringLiteral("Регистрация товара с нулевой ценой"), QStringLiteral("Ошибка ввода цены"));
        return false;
    }
    // A confirmed zero is refused just like a cancelled prompt, so found is never set with a zero
    // price.
    if (vvSumma == 0) {
        outError(1, QStringLiteral("Регистрация товара с нулевой ценой"), QStringLiteral("Введена нулевая цена"));
        return false;
    }
    *cena = vvSumma;
    *found = true;
    return true;
}

// Looks for the mark in the shift's stored receipts of the given type. Each one is loaded into
// pjcctmp, whose former content is lost. If the journal can't be opened the answer is false, the
// same as when the mark isn't found.
bool Tellor::findKtnMarkaSmen(const QByteArray &marka, int type)
{
    if (!jrnsmen || !jrnsmen->begRdJrn(ParaZI()))
        return false;
    QList<int> kinds{2};
    int pos = 0, kind = 0, err = 0;
    bool found = false;
    for (;;) {
        QByteArray *doc = jrnsmen->nextChek(&pos, &kind, &err, &kinds);
        // The loop owns each document it gets and must delete it on every path; deleting a null
        // pointer does nothing. An error ends the search just as the end of the journal does.
        if (!doc || err != 0 || doc->isEmpty()) {
            delete doc;
            break;
        }
        if (kind == 0) {
            delete doc;
            continue;
        }
        chekReplace(pjcctmp, *doc, false);
        delete doc;
        // The header is read after loading and before the test, since the type, number and time
        // used below are fields of pjcctmp.
        chekHeader(pjcctmp);
        // A receipt of another type is passed over, so a mark that occurs only in a return doesn't
        // stop a sale.
        if (pjcctmp->chekType == type && pktnprd->findTovKtnMarka(pjcctmp, marka) >= 0) {
            ktnDublInfo = QStringLiteral("Чек № %1, время %2")
                              .arg(pjcctmp->chekNom)
                              .arg(pjcctmp->chekTime.toString(QStringLiteral("hh:mm")));
            found = true;
            break;
        }
    }
    // Both breaks lead here, so every successful begRdJrn is paired with one endRdJrn.
    jrnsmen->endRdJrn();
    pjcctmp->clear();
    return found;
}

// ---------------------------------------------------------------------------
// Returns
// ---------------------------------------------------------------------------

// A returned marked goods with its mark: the line may merge with an equal
// line, the mark follows.
static int vzvPut(Tellor &d, const QByteArray &line)
{
    bool ok = false;
    // The mark isn't tried when the line fails. ktnTip must already be set for this goods, which
    // both callers do through the module's return check.
    if (d.pjcctmp->putNewRec(line, &ok, true) < 0 || pktnprd->putKtnMarka(d.pjcctmp, d.ktnMarka, d.ktnTip) < 0) {
        // A marked line never goes without its mark.
        d.pjcctmp->clear();
        d.outError(2, QStringLiteral("Возврат"), QStringLiteral("Марка не записана в чек"));
        return 2;
    }
    return 0;
}

// Return of marked goods without the mp sign. The module's check also fills ktnTip and ktnVid;
// asUnmarked matters only when that check says no, and chooses between a return as unmarked and a
// refusal.
int Tellor::koVzvKtnStd(QByteArray tov, QByteArray line, QByteArray strLine)
{
    bool asUnmarked = false;
    if (pktnprd->ifVzvTovKTNstd(&tov, &ktnTip, &ktnVid, &asUnmarked))
        return vzvPut(*this, line);
    if (asUnmarked)
        return putStdInvKtnMarka(0, QStringLiteral("Возврат как немаркированного"), line, strLine, QByteArray());
    outError(2, QStringLiteral("Возврат"), QStringLiteral("Возврат маркированного товара запрещён"));
    return 2;
}

// Return of goods with the mp sign, reached from koPrdKtn both with an empty mark and with one
// that passed the form checks. The module supplies the variant that picks the outcome.
int Tellor::koVzvKtnMp(QByteArray tov, QByteArray line, QByteArray strLine)
{
    int variant = 1;
    if (!pktnprd->ifVzvTovKTNmp(&tov, &ktnTip, &ktnVid, &variant)) {
        outError(2, QStringLiteral("Возврат"), QStringLiteral("Ошибка программы. Возврат маркированного товара запрещён"));
        return 2;
    }
    const QString asUnmarked = QStringLiteral("Возврат как немаркированного");
    // This kind is settled by its own option before the variants are looked at, so variant has no
    // effect on it.
    if (ktnVid >= 0 && ktnVid == jrn->getTvlTip(QStringLiteral("KTNKEG"))) {
        if (pktnprd->ifKegPrdOpt(QStringLiteral("возврат пива"), QStringLiteral("возвратить как немаркированный")))
            return putStdInvKtnMarka(0, asUnmarked, line, strLine, QByteArray());
        return vzvPut(*this, line);
    }
    switch (variant) {
    case 0:
        return putStdInvKtnMarka(0, asUnmarked, line, strLine, QByteArray());
    // The cashier is asked even when a mark was read; the message differs so that a declined
    // prompt is mentioned.
    case 2:
        return putStdInvKtnMarka(2,
                                 ktnMarka.isEmpty() ? QStringLiteral("Отказ от ввода марки. Возврат маркированного товара")
                                                    : QStringLiteral("Возврат маркированного товара"),
                                 line, strLine, QByteArray());
    // This variant needs the mark: with one the line is returned together with it, without one the
    // return is refused in mode 1.
    case 3:
        if (ktnMarka.isEmpty())
            return putStdInvKtnMarka(1, QStringLiteral("Отказ от ввода марки"), line, strLine, QByteArray());
        return vzvPut(*this, line);
    default:
        outError(2, QStringLiteral("Возврат"), QStringLiteral("Возврат маркированного товара запрещён"));
        return 2;
    }
}

// ---------------------------------------------------------------------------
// Storno of marked lines
// ---------------------------------------------------------------------------

// n is a record number, like the mark search's answer it is compared with:
// the storno hands over the record of the line, not its table row.
void Tellor::koStrLastKtnTovProc(int n)
{
    QByteArray line = pjcc->getRec(n);
    const QString name = goodsName(lineGoods(line));
    const QString title = QString::fromUtf8(kStrTitle);
    if (vvKolvo != kolvoScale()) {
        outError(1, QStringLiteral("Не один товар"), title);
        return;
    }
    if (ktnMarka.isEmpty()) {
        // A prompt declined without an error still stornoes record n, since the caller has already
        // picked the line. An error leaves the receipt unchanged.
        if (!ktnTovMarka(name)) {
            if (lastErrCode != 0)
                return;
            chekSetKop(pjcc, jrn->kopSTRTOVINF, n);
            ktnMarka.clear();
            return;
        }
    }
    // The scanned mark must belong to the picked line. If n is 4 and the mark is found at record
    // 2, the cashier gets the message and neither line is changed.
    if (findTovKtnMarka(ktnMarka) == n)
        chekSetKop(pjcc, jrn->kopSTRTOVINF, n);
    else
        outError(1, QStringLiteral("Товар не с такой маркой"), title);
    // An empty ktnMarka is what makes the next operation ask for a mark, so the used one is
    // removed here.
    ktnMarka.clear();
}

// Storno when no line has been picked: the record is found by the mark, or by the goods record
// itself if the prompt is declined.
void Tellor::koStrKtnTov(QByteArray tov)
{
    const QString title = QString::fromUtf8(kStrTitle);
    if (vvKolvo != kolvoScale()) {
        outError(1, QStringLiteral("Не один товар"), title);
        return;
    }
    if (ktnMarka.isEmpty()) {
        if (!ktnTovMarka(goodsName(tov))) {
            if (lastErrCode != 0)
                return;
            bool ok = false;
            const int n = pjcc->findRecUa(tov, &ok, true);
            // Nothing is marked as storno unless a matching record exists; a negative number must
            // not reach chekSetKop.
            if (n < 0) {
                outError(1, QStringLiteral("Такого маркируемого товара без марки нет"), title);
                return;
            }
            chekSetKop(pjcc, jrn->kopSTRTOVINF, n);
            return;
        }
    }
    const int n = findTovKtnMarka(ktnMarka);
    if (n < 0) {
        outError(1, QStringLiteral("Товара с такой маркой нет"), title);
        return;
    }
    chekSetKop(pjcc, jrn->kopSTRTOVINF, n);
}

// ---------------------------------------------------------------------------
// Forwarders to the marking module on the open receipt
// ---------------------------------------------------------------------------

int Tellor::putKtnMarka(const QByteArray &marka, int tip)
{
    // Without the module the three forwarders give -1, which callers read as "not placed" or "not
    // found" by testing for a negative value.
    return pktnprd ? pktnprd->putKtnMarka(pjcc, marka, tip) : -1;
}

int Tellor::findKtnMarka(const QByteArray &marka)
{
    return pktnprd ? pktnprd->findKtnMarka(pjcc, marka) : -1;
}

int Tellor::findTovKtnMarka(const QByteArray &marka)
{
    // The answer is the record number of the goods line, which is why the storno can pass it
    // straight to chekSetKop.
    return pktnprd ? pktnprd->findTovKtnMarka(pjcc, marka) : -1;
}
