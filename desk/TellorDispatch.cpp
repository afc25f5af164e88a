// Command words to desk operations: the entry that keeps the automatic
// discounts in step, the words of the marking-code entry, and the table of
// command words.

#include "desk/Tellor.h"

#include <QLineEdit>

#include "app/SysLoad.h"
#include "devices/display/DplPok.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"

// False also when the journal does not know the operation, so a true answer means that such a
// record is in the receipt. Only its presence counts: a CHEKPRINT record holding 0 is found too.
bool Tellor::pjccHas(const QString &oper)
{
    if (!jrn || !pjcc)
        return false;
    const int kop = jrn->getKop(oper);
    return kop > 0 && pjcc->findRecKop(kop) != -1;
}

// Logs a failure only when no error is recorded in lastErrCode; this leaves a trace of commands
// that returned a code without one.
void Tellor::cmdDone(const QString &cmd, int rc)
{
    if (rc != 0 && lastErrCode == 0)
        SysLoad::logText(QStringLiteral("Tellor::cmdDone: %1 не выполнена, код %2").arg(cmd).arg(rc));
}

// The entry for commands. It decides whether a word goes straight to koHandle, is refused in the
// present state, or runs between removing and recalculating the automatic discounts. The tests go
// from special regimes to the ordinary sale, and each later branch relies on the earlier ones
// having returned.
int Tellor::koHandleSkd(const QString &cmd)
{
    if (flKeyDbg)
        SysLoad::logText(QStringLiteral("Tellor::koHandleSkd: %1 %2 %3").arg(cmd).arg(kasRegim).arg(flSprDk));
    if (kasRegim == 9)
        return koHandleKtn(cmd);
    const bool itog = atItog();
    // The flag works once: the first command at the total after it was set skips the checks below,
    // and the next one meets them again.
    if (itog && dopChekDone) {
        dopChekDone = false;
        return koHandle(cmd);
    }
    static const QStringList direct{"DENJASCH", "TELPOK", "ADRPOK", "ADRPOKKLAV", "ADRPOKSCAN", "ALTVIBOR",
                                    "ALTPEREBOR"};
    // These words, the vcMode regime and the otlogWords do not touch the discounts, so they skip
    // the upkeep and the checks of the payment state.
    if (direct.contains(cmd) || vcMode || otlogWords.contains(cmd))
        return koHandle(cmd);
    // In regime 5 only these two words act; others are dropped without a message.
    if (kasRegim == 5) {
        if (cmd == QLatin1String("INFITOG") || cmd == QLatin1String("SBROS"))
            return koHandle(cmd);
        return 0;
    }
    // Returns take part in the discounts only when the setting allows it; otherwise they go with
    // the receipts that need no upkeep.
    const bool vzvSkd = nastrterm && nastrterm->getBoolOption(QStringLiteral("скидка в чеке возврата"))
                        && chekTip == 3;
    if (payWords.contains(cmd)) {
        int rc = 0;
        if (!itog) {
            // The first payment key closes the list of goods, so the discounts are settled here,
            // before the payment runs. Cancelling the receipt skips this, as the discounts would
            // be thrown away with it.
            if (cmd != QLatin1String("OTMCHEK") && (chekTip == 2 || vzvSkd)) {
                // A CHEKPRINT record means the cashier has already answered, by key or at an
                // earlier question, so it is not asked again.
                if (!pjccHas(QStringLiteral("CHEKPRINT"))) {
                    testChekPrint();
                    static_cast<void>(testAdrTelPokChekPrint()); // the address asked is in the receipt; the total goes on
                }
                static_cast<void>(testAdrTelPokOpt()); // the buyer's attributes asked are in the receipt; the total goes on
                const int row = curRow;
                // Old automatic discounts go out before new ones are worked out, or the new ones
                // would be added on top of them. A nonzero result of vichSkdAvt returns before
                // koHandle, so the payment does not start.
                udalSkdAvt();
                flPi = true;
                const int s = vichSkdAvt();
                if (s != 0)
                    return s;
                koPiChek();
                setCurChekRow(row);
            }
            rc = koHandle(cmd);
            // The row is read again, because the payment command may have moved the cursor.
            const int row = curRow;
            koPiChek();
            setCurChekRow(row);
            outDpChek();
        } else {
            // Already at the total: the discounts were settled on the way there, so only the
            // question about paper can still be open.
            if (!pjccHas(QStringLiteral("CHEKPRINT"))) {
                testChekPrint();
                static_cast<void>(testAdrTelPokChekPrint()); // the address asked is in the receipt; the total goes on
            }
            rc = koHandle(cmd);
            outDpChek();
        }
        dpRec = kopSbros;
        return rc;
    }
    if (parolWords.contains(cmd) || cmd == QLatin1String("SBROS"))
        return koHandle(cmd);
    // Handled ahead of the check for the total, so the last operation can be struck out during
    // payment too, and without the discount upkeep of the ordinary path.
    if (cmd == QLatin1String("STRLASTTOV")) {
        const int rc = koStrLastOpr(-1);
        flStrVvd = false;
        outChekStat();
        return rc;
    }
    if (itog) {
        if (cmd == QLatin1String("VZVTOV") && chekTip == 3 && pjccHas(QStringLiteral("VCREKV"))) {
            // The sale is known again when the desk started since.
            if (vcBack())
                setVcVzvChek();
            return 0;
        }
        // Apart from payment and the words handled above, these are the commands accepted at the
        // total; the rest get the message below.
        static const QStringList pass{"USTCHEKWPRINT", "USTCHEKNPRINT", "SBP", "PECHSOHRCHEKSUP"};
        if (pass.contains(cmd))
            return koHandle(cmd);
        outVonError(1, QStringLiteral("Чек в состоянии расчёта."));
        return 0;
    }
    flPi = false;
    const bool dostavka = pjcc && pjcc->dostNom >= 0;
    // No discounted receipt is open and no delivery is being made. The command itself may open a
    // receipt, so chekTip is read again after it: on a closed desk a goods command can turn it to
    // 2, and then the path goes on to the discounts of that new sale.
    if (chekTip != 2 && !vzvSkd && !dostavka && cmd != QLatin1String("DOSTAVKA")) {
        const auto finish = [this]() {
            outDpChek();
            dpRec = kopSbros;
        };
        // Types 3 to 5 without discounts: only the subtotal and the display follow the command.
        if (chekTip >= 3 && chekTip <= 5) {
            const int rc = koHandle(cmd);
            koPiChek();
            finish();
            koOtmNulChek();
            return rc;
        }
        const int rc = koHandle(cmd);
        if (chekTip != 2 && !(chekTip >= 3 && chekTip <= 5)) {
            finish();
            return rc;
        }
        if (chekTip != 2) {
            koPiChek();
            finish();
            koOtmNulChek();
            return rc;
        }
        const int row = curRow;
        // Nothing is removed first here, since the sale was opened by this very command and holds
        // no earlier discounts.
        if (vichSkdAvt() != 0) {
            setCurChekRow(row);
            return rc;
        }
        koPiChek();
        setCurChekRow(row);
        finish();
        koOtmNulChek();
        return rc;
    }

    // A sale, a return with discounts or a delivery: the command runs inside
    // the upkeep of the automatic discounts.
    const int row = curRow;
    // Saved because the removal below may change it; the command must see the value it had before.
    const bool otkaz = avtOtkaz;
    const int kopTov = jrn ? jrn->getKop(QStringLiteral("TOV")) : -1;
    QByteArray cur = pjcc ? pjcc->getRec(pjcc->getCurRecNum(curRow)) : QByteArray();
    bool tovLine = jrn && !cur.isEmpty() && jrn->getOper(&cur) == kopTov;
    // Without a manual discount the automatic ones are removed before the command, except when the
    // cursor is on a goods line, avtOtkaz is off and the word is one of skdSuffixes; those act on
    // the line with its discounts in place.
    if (!isRuchSkdNbkPI()) {
        if (!tovLine || avtOtkaz || !skdSuffixes.contains(cmd)) {
            udalSkdAll();
            // Removing discount records shifts record numbers, so the line is found again by its
            // content and not by its old number.
            if (tovLine && pjcc)
                curRow = getCurTovRowOnRecNum(pjcc->getLastRecNum(cur));
            setCurChekRow(curRow);
        }
    }
    avtOtkaz = otkaz;
    const int rc = koHandle(cmd);
    if (pjcc)
        pjcc->outCurChek(-1);
    // Read again after the command, which may have added or struck out lines or moved the cursor.
    cur = pjcc ? pjcc->getRec(pjcc->getCurRecNum(curRow)) : QByteArray();
    tovLine = jrn && !cur.isEmpty() && jrn->getOper(&cur) == kopTov;
    // When the discounts cannot be worked out the cursor goes back to its old row, and the
    // command's own result is returned, not that of the discounts.
    if (vichSkdAvt() != 0) {
        setCurChekRow(row);
        return rc;
    }
    int show = row;
    if (tovLine && pjcc) {
        // Recalculating changes the record numbers once more, so the line is searched by content;
        // deliveries use a search of their own.
        const int rec = (dostavka || cmd == QLatin1String("DOSTAVKA")) ? pjcc->getLastRecNumCBK(cur)
                                                                      : pjcc->getLastRecNum(cur);
        show = getCurTovRowOnRecNum(rec);
    }
    koPiChek();
    setCurChekRow(show);
    if (pjcc)
        pjcc->outCurChek(-1);
    outDpChek();
    // The display record is kept aside before it is reset, because the steps below may show the
    // goods line again and the last test needs to know whether a subtotal was shown.
    const QByteArray shown = dpRec;
    dpRec = kopSbros;
    koOtmNulChek();
    slCurChek(curRow, 0);
    // The subtotal stays before the buyer: the goods line under the cursor,
    // shown again as the cursor is put on it, does not cover it.
    QByteArray own = shown;
    if (jrn && dplPok && jrn->getOper(&own) == jrn->getKop(QStringLiteral("PI")))
        dplPok->chekPosReg(shown, pjcc, -1);
    return rc;
}

// Ends the marking-code entry of regime 9. Any word but SBROS closes the prompt, but only KTNTOV
// and KTNSCAN keep the code; other words empty ktnMarka, so whoever waits for it finds none.
int Tellor::koHandleKtn(const QString &cmd)
{
    if (flKeyDbg)
        SysLoad::logText(QStringLiteral("Tellor::koHandleKtn: %1 %2").arg(cmd).arg(kasRegim));
    if (cmd == QLatin1String("SBROS"))
        return koHandle(cmd);
    txtInpRez = 0;
    txtInpDone = true;
    if (cmd != QLatin1String("KTNTOV") && cmd != QLatin1String("KTNSCAN"))
        ktnMarka.clear();
    return 0;
}

// Lets a waiting text prompt finish. The text passed in is only logged here.
int Tellor::koAnyTextOper(const QString &text)
{
    if (flKeyDbg)
        SysLoad::logText(QStringLiteral("Tellor::koAnyTextOper: \"%1\" \"%2\" \"%3\"")
                             .arg(textEdit ? textEdit->text() : QString(), anyText, text));
    txtInpDone = true;
    return 0;
}

// Runs one command word. A return of 0 does not prove that the word was carried out: it is also
// returned for a word skipped because of a standing error and for an unknown one.
int Tellor::koHandle(const QString &cmd)
{
    if (flKeyDbg)
        SysLoad::logText(QStringLiteral("Tellor::koHandle: %1").arg(cmd));
    // Reset comes before the error test, since it must work while an error stands; until the error
    // is cleared the other words do nothing.
    if (cmd == QLatin1String("SBROS")) {
        if (vcMode)
            return koVcCancel();
        koCancel(QString());
        return 0;
    }
    if (lastErrCode != 0)
        return 0;
    // Kept because flSprDk is cleared further down, while the numbered ESN words need its former
    // value.
    const bool sprDk = flSprDk;
    clrInputX();
    // The default source of input is 3, as for the keyboard words. Scanner words set 2 and card
    // words 1 before calling the operation, so the operation can tell how the value came in.
    srcVvoda = 3;
    const auto is = [&cmd](std::initializer_list<const char *> words) {
        for (const char *w : words)
            if (cmd == QLatin1String(w))
                return true;
        return false;
    };
    // For words that only confirm a prompt: the typed value stays where it is, and the loop
    // waiting for it sees txtInpDone and goes on.
    const auto endPrompt = [this]() {
        txtInpRez = 0;
        txtInpDone = true;
        return 0;
    };
    // The argument is evaluated before the call, so slTovEnd runs after the goods operation and
    // its result passes through unchanged. The stat helper below works the same way.
    const auto tovEnd = [this](int rc) {
        slTovEnd();
        return rc;
    };
    const auto stat = [this](int rc) {
        outChekStat();
        return rc;
    };

    if (is({"NOOP"}))
        return 0;
    if (is({"KREPALK"})) {
        clrInput();
        outInput(QStringLiteral("АЛКОГОЛЬ"));
        alkTov = true;
        return 0;
    }
    if (is({"VZVTOV"}))
        return semVzvDk();
    if (is({"PKPTOV"}))
        return semPkpDk();
    if (is({"VZVPKPTOV"}))
        return semVzvPkpDk();
    if (is({"PRDTOV"}))
        return semPrdDk();
    if (is({"SPRTOV"})) {
        koPrdTov(false, 2, false);
        return 0;
    }
    if (is({"SPRKOLTOV"})) {
        koPrdTov(true, 2, false);
        return 0;
    }
    if (is({"SPRSCAN"})) {
        srcVvoda = 2;
        koPrdTov(false, 2, false);
        return 0;
    }
    if (is({"SPRKOLSCAN"})) {
        srcVvoda = 2;
        koPrdTov(true, 2, false);
        return 0;
    }
    if (is({"LASTTOV"})) {
        const int rc = koLastTov();
        // Cleared after the call, so koLastTov still sees both flags. The words above leave them
        // as they were.
        flSprDk = flKegOpr = false;
        return stat(rc);
    }

    // Every word below ends an enquiry first.
    flSprDk = false;
    flKegOpr = false;
    sprZakr();

    if (is({"KOLLASTTOV"}))
        return koKolLastTov(false);
    if (is({"VESLASTTOV"}))
        return koKolLastTov(true);
    if (is({"STRLASTTOV"})) {
        const int rc = koStrLastOpr(-1);
        flStrVvd = false;
        return stat(rc);
    }
    // The two flags separate the three forms: TOV has neither, KOLTOV the first only, VESTOV both.
    // The SCAN words below follow the same pattern.
    if (is({"TOV"}))
        return tovEnd(koTov(false, false));
    if (is({"KOLTOV"}))
        return tovEnd(koTov(true, false));
    if (is({"VESTOV"}))
        return tovEnd(koTov(true, true));
    if (is({"SEARCHTOV"}))
        return koSchTov(false, false);
    if (is({"KOLSEARCHTOV", "VESSEARCHTOV"}))
        return koSchTov(true, false);
    if (is({"SCAN", "KOLSCAN", "VESSCAN"})) {
        srcVvoda = 2;
        if (is({"SCAN"}))
            return tovEnd(koTov(false, false));
        if (is({"KOLSCAN"}))
            return tovEnd(koTov(true, false));
        return tovEnd(koTov(true, true));
    }
    if (is({"STRTOV"}))
        return stat(koStrTov(false));
    if (is({"STRKOLTOV"}))
        return stat(koStrTov(true));
    if (is({"STRSCAN"})) {
        srcVvoda = 2;
        return stat(koStrTov(false));
    }
    if (is({"STRKOLSCAN"})) {
        srcVvoda = 2;
        return stat(koStrTov(true));
    }
    if (is({"KOKORRSUM"}))
        return stat(koTovSum());
    if (is({"KOKORRCENA"}))
        return stat(koTovCen());
    if (is({"KOKORROTDEL"}))
        return stat(koTovOtd());
    if (is({"MINTARTOV", "MINTARSCAN"})) {
        if (is({"MINTARSCAN"}))
            srcVvoda = 2;
        // Without the net weight the typed tare would be sold as the quantity.
        const int rc = koMinusTara() ? tovEnd(koTov(true, true)) : 0;
        outChekStat();
        // The quantity is cleared even when the tare was refused, so it does not carry over to the
        // next goods.
        clrKolvo();
        return rc;
    }
    if (is({"MINTARSEARCHTOV"})) {
        const int rc = koMinusTara() ? koSchTov(true, true) : 0;
        clrKolvo();
        return rc;
    }
    if (is({"DKMCARD"})) {
        srcVvoda = 1;
        return koDkMCard();
    }
    if (is({"CENA"}))
        return koCen(false);
    if (is({"KOLCENA", "VESCENA"}))
        return koCen(true);
    if (is({"OTDEL"}))
        return koOtd(false);
    if (is({"KOLOTDEL", "VESOTDEL"}))
        return koOtd(true);
    if (is({"NOMEROTD"}))
        return endPrompt();
    if (is({"OTMCHEK"})) {
        const int rc = koOtmChek(false);
        flStrVvd = false;
        return rc;
    }
    if (is({"AVROTMCHEK"})) {
        const int rc = koAvrOtmChek();
        flStrVvd = false;
        return rc;
    }
    if (is({"DOK"}))
        return koMiss();
    if (is({"RASCHET"}))
        return koRaschet();
    if (is({"SUMNAL"}))
        return koSumNal();
    if (is({"NAL"}))
        return koNal();
    if (is({"OPL2"}))
        return koBezNal(2);
    if (is({"OPL3"}))
        return koBezNal(3);
    if (is({"OPL4"}))
        return koBezNal(4);
    if (is({"SUMOPL2"}))
        return koSumBezNal(2);
    if (is({"SUMOPL3"}))
        return koSumBezNal(3);
    if (is({"SUMOPL4"}))
        return koSumBezNal(4);
    // The payment type for SBP comes from the settings; without settings it is 0.
    if (is({"SBP"}))
        return koBezNal(nastrterm ? nastrterm->getSbpOpl() : 0);
    if (is({"PSROPL1"}))
        return koPSROPL(1);
    if (is({"PSROPL2"}))
        return koPSROPL(2);
    if (is({"PSROPL3"}))
        return koPSROPL(3);
    if (is({"PSROPL6"}))
        return koPSROPL(6);
    if (is({"PSROPL7"}))
        return koPSROPL(7);
    if (is({"SUMPSROPL2"}))
        return koSumPSROPL(2);
    if (is({"SUMPSROPL3"}))
        return koSumPSROPL(3);
    if (is({"PSRPLT1"}))
        return koPSRPLT(11);
    if (is({"SUMNALFROSN"}))
        return koSumNalFrOsn();
    if (is({"NALFROSN"}))
        return koNalFrOsn();
    if (is({"SUMSUPNALFR"}))
        return koSumSupNalFr();
    if (is({"SUPNALFR"}))
        return koSupNalFr();
    if (is({"DENJASCH"}))
        return koDenJasch();
    if (is({"PI"}))
        return koPi();
    if (is({"KASZAKR"}))
        return koKasZakr();
    if (is({"VNES"}))
        return koVnes();
    if (is({"VIPL"}))
        return koVipl();
    if (is({"KOVNES"}))
        return koVnesRpt();
    if (is({"KOVIPL"}))
        return koViplRpt();
    if (is({"KODEKL"}))
        return koDeklRpt();
    if (is({"KOKORRPRIH"}))
        return koKorrPrih();
    if (is({"KOKORRRASH"}))
        return koKorrRash();
    if (is({"INFITOG"}))
        return infItog();
    if (is({"PAROL"}))
        return koAvtOper();
    if (is({"PAROLSCAN"})) {
        srcVvoda = 2;
        return koAvtOperBar();
    }
    if (is({"PAROLMCARD"})) {
        srcVvoda = 1;
        return koAvtOperBar();
    }
    if (is({"DISKKARTA"})) {
        koDiskKarta();
        return 0;
    }
    if (is({"DKKLAV"})) {
        srcVvoda = 3;
        return koDkOper();
    }
    if (is({"DKSCAN"})) {
        srcVvoda = 2;
        return koDkOper();
    }
    // Answers to prompts opened elsewhere. KTNTOV and KTNSCAN get here only outside regime 9,
    // where koHandleKtn takes them first.
    if (is({"CENATOV", "EGAISTOV", "EGAISSCAN", "KTNTOV", "KTNSCAN", "EANTOV", "EANSCAN", "EANITOG"}))
        return endPrompt();
    if (is({"DEKLSUM", "DEKLSCANSUM"}))
        return koDeklSum();
    if (is({"DEKLKUP", "DEKLSCANKUP"}))
        return koDeklKup();
    if (is({"DEKLITOG", "DEKLSCANITOG"}))
        return koDeklItog(pjcc ? pjcc->itog : 0, true);
    if (is({"DEKLSTRLASTPOS"})) {
        const int rc = koDeklStrLastPos();
        flStrVvd = false;
        return stat(rc);
    }
    if (is({"NOMERFR"}))
        return endPrompt();
    if (is({"NOMVZVCHEK"}))
        return koNomVzvChek(true);
    if (is({"VCVZVALLCHEK"}))
        return koVcVzvAll();
    if (is({"VCVZVTOV"}))
        return koVcVzvTov(false);
    if (is({"VCVZVKOLTOV"}))
        return koVcVzvTov(true);
    if (is({"LASTPROSMCHEK"}))
        return koLastProsmChek(true);
    if (is({"NOMPROSMCHEK"}))
        return koNomProsmChek(true);
    if (is({"CURSMENCHEK"}))
        return koSmenProsmChek();
    if (is({"LASTTOVCHEK"}))
        return koLastTovPovtChek(true, true);
    if (is({"NOMTOVCHEK"}))
        return koTovPovtChek(vvNomer, vvNomer, true, true);
    if (is({"LASTPOVTCHEK"}))
        return koLastTovPovtChek(false, true);
    if (is({"NOMPOVTCHEK"}))
        return koTovPovtChek(vvNomer, vvNomer, false, true);
    if (is({"LASTPPCHEK"}))
        return koLastPpChek();
    if (is({"NOMPPCHEK"}))
        return koNomPpChek();
    if (is({"BANKCHEK"}))
        return koBankChek();
    // The words ending in D favour the additional register: the LAST forms print its copy alone,
    // while the NOM forms pass mainFirst as false to the search.
    if (is({"LASTTOVCHEKD"}))
        return koLastTovPovtChek(true, false);
    if (is({"NOMTOVCHEKD"}))
        return koTovPovtChek(vvNomer, vvNomer, true, false);
    if (is({"LASTPOVTCHEKD"}))
        return koLastTovPovtChek(false, false);
    if (is({"NOMPOVTCHEKD"}))
        return koTovPovtChek(vvNomer, vvNomer, false, false);
    if (is({"-%"}))
        return koRuchSkdProc();
    if (is({"-$"}))
        return koRuchSkdSumma();
    if (is({"-#"}))
        return koRuchSkdTab();
    if (is({"CENLASTTOV"}))
        return koRuchNovCen();
    if (is({"DOKOTLOGCHEK"}))
        return koDokOtlogChek();
    if (is({"NOMOTLOGCHEK"}))
        return koNomOtlogChek();
    if (is({"NOMPRODCHEK"}))
        return koNomProdChek();
    if (is({"VIBRPRODCHEK"}))
        return koMenuProdChek();
    if (is({"DOKNOMCHEK"}))
        return koDokNomChek();
    if (is({"ZAKAZNOM"}))
        return koZakazNom();
    if (is({"VIBRZAKAZ"}))
        return koMenuZakaz();
    if (is({"NOMDOPPRN"}))
        return koDopPrnChek();
    if (is({"ODINDOPPRN"}))
        return koOdinDopPrnChek();
    if (is({"SCHETCHEKS"}))
        return koSchetCheks();
    if (is({"CHEKCHEKS"}))
        return koChekCheks();
    if (is({"ANYTEXTKLAV"})) {
        srcVvoda = 3;
        return koAnyTextOper(anyText);
    }
    if (is({"ADRPOK"}))
        return koAdrPok(true);
    if (is({"ADRPOKKLAV"})) {
        srcVvoda = 3;
        return koAdrPokOper();
    }
    if (is({"ADRPOKSCAN"})) {
        srcVvoda = 2;
        return koAdrPokOper();
    }
    if (is({"INNPOK"}))
        return koInnPok();
    if (is({"INNPOKKLAV"})) {
        srcVvoda = 3;
        return koInnPokOper(innPok);
    }
    if (is({"INNPOKSCAN"})) {
        srcVvoda = 2;
        return koInnPokOper(innPok);
    }
    if (is({"NAMPOK"}))
        return koNamPok();
    if (is({"NAMPOKKLAV"})) {
        srcVvoda = 3;
        return koNamPokOper(namPok);
    }
    if (is({"NAMPOKSCAN"})) {
        srcVvoda = 2;
        return koNamPokOper(namPok);
    }
    if (is({"DIGITSKLAV"})) {
        srcVvoda = 3;
        // The word is passed along with the text, since both DIGITS words share this operation.
        return koDigitsOper(cmd, anyText);
    }
    if (is({"DIGITSSCAN"})) {
        srcVvoda = 2;
        return koDigitsOper(cmd, anyText);
    }
    if (is({"ALTVIBOR", "ALTPEREBOR"}))
        return koAltVib(cmd);
    if (is({"PECHSLEDCHEKSUP"}))
        return rptRegSledChekSUP();
    if (is({"VIBORCHEKSUP"}))
        return rptVibChekSUP();
    if (is({"PECHSOHRCHEKSUP"}))
        return saveSupChek();
    if (is({"VSKRTARI"}))
        return koVskrTari();
    if (is({"SUBCHEK"})) {
        koSubChek();
        return 0;
    }
    if (is({"PODAROK"}))
        return koPodarok();
    if (is({"USTCHEKWPRINT"}))
        return koChekPrint(true);
    if (is({"USTCHEKNPRINT"}))
        return koChekPrint(false);
    if (is({"NOVBONKRT"}))
        return koNovBonKrt();
    if (is({"GMBGIFT"}))
        return koDezGift();
    if (is({"DOSTAVKA"}))
        return tovEnd(koDostavkaChek());
    if (is({"CURFROSN"}))
        return kasDopReportName(QStringLiteral("Два ФР: Только основной"), 0);
    if (is({"CURFRDOP"}))
        return kasDopReportName(QStringLiteral("Два ФР: Только дополнительный"), 0);
    if (is({"EMLSCANCUR"}))
        return koEmlScanCur();
    // Plain "ESN" uses the number already in vvNomer; "ESN" followed by digits does not match here
    // and is handled among the prefixes below.
    if (is({"EMLSCANNOM", "ESN"}))
        return koEmlScanNom();
    if (is({"MRKT"})) {
        vvNomer = 0;
        return 0;
    }
    if (is({"MRKP"}))
        return 0;
    if (is({"SLFVVKOLLASTTOV"}))
        return koSlfVkKol();
    if (is({"SLFOPLATA"}))
        return koSlfOplata();
    if (is({"SLFOTKAZ"}))
        return koSlfOtkaz();
    if (is({"PODKLKEG"})) {
        const int rc = kasDopReportName(QStringLiteral("Vrx: Подключение кеги"), 0);
        // The keg remainder is touched only if the report ended without an error.
        if (lastErrCode == 0)
            delKegOst0();
        return rc;
    }
    if (is({"OTKLKEG"}))
        return kasDopReportName(QStringLiteral("Vrx: Отключение кеги"), 0);

    // Words with a number or a text after their prefix.
    const auto restNum = [&cmd](int len) {
        bool ok = false;
        const int v = cmd.mid(len).toInt(&ok, 10);
        return ok ? v : 0;
    };
    // Longer prefixes are tested first: "ESNCRLF" also begins with "ESNCR" and "ESN", and in
    // another order its "LF" would be taken as part of the text.
    if (cmd.startsWith(QLatin1String("ESNCRLF")))
        return koEmlScanStr0D0A(cmd.mid(7));
    if (cmd.startsWith(QLatin1String("ESNLFCR")))
        return koEmlScanStr0A0D(cmd.mid(7));
    if (cmd.startsWith(QLatin1String("ESNCR")))
        return koEmlScanStr0D(cmd.mid(5));
    if (cmd.startsWith(QLatin1String("ESN"))) {
        vvNomer = restNum(3);
        // The enquiry flag cleared above is put back, so the scanned goods are still treated as
        // part of the enquiry that was open.
        flSprDk = sprDk;
        return koEmlScanNom();
    }
    if (cmd.startsWith(QLatin1String("STRESN"))) {
        vvNomer = restNum(6);
        return koStrEmlScanNom();
    }
    if (cmd.startsWith(QLatin1String("DBG"))) {
        vvNomer = restNum(3);
        dbgAct = vvNomer;
        return 0;
    }
    // No word or prefix matched, so the input is reported as wrong.
    errInput(QString());
    return 0;
}
