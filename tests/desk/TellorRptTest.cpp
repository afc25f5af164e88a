// Shift reports, reconciliation and leaving the desk over a scripted reports
// service and register doubles on the real shift journal; the cashier's menu
// with its rights by rank and its table.

#include "RptDeskTest.h"
#include "ScriptReports.h"

#include "admin/win/RptList.h"
#include "ui/MLabel.h"
#include "support/FailingFs.h"

#include <QFile>
#include <QMap>
#include <QSignalSpy>
#include <QTimer>

namespace {

// A register double that also keeps shift totals by operation kind.
class ItogiFr : public ScriptFr
{
public:
    // Answers from the scripted map. A kind the map doesn't hold gives 0, the default of
    // QMap::value, and the total is filled in even when rc reports an error, so a caller that
    // ignored rc would get a plausible sum.
    FrTypeSmenaItogi getSmenaItogi(int type, bool *) override
    {
        FrTypeSmenaItogi r;
        r.type = type;
        r.rc = itogiRc;
        r.total = r.sums[0] = totals.value(type);
        return r;
    }
    QMap<int, qint64> totals;
    // Result code handed out with the totals; 0 is success. It stays set until a test resets it.
    int itogiRc = 0;
};

// The values of the option on disagreeing totals. Tests compare entries with kOptions[0] by
// pointer, which works only because their loops take the pointers from this same array.
const char *const kOptions[] = {"требовать Закрытие смены", "выводить предупредительное сообщение", "игнорировать"};

class TellorRptTest : public z7test::RptDeskTest
{
protected:
    // The order matters: the service is set before the base SetUp runs. The register is swapped in
    // after it, taking over the state of osn, and the desk is then built anew with both in place.
    void SetUp() override
    {
        service = &rpt;
        z7test::RptDeskTest::SetUp();
        fiscReg = &reg;
        reg.st = osn.st;
        newDesk();
    }
    // Sets the option in row 0 of the options file. The ASSERT inside returns from this helper
    // only, so after a failed write the calling test still runs on, with the failure recorded.
    void option(const char *value)
    {
        ASSERT_TRUE(fk.setReprToFile(js.optFn, 0, QStringLiteral("несовпадение итогов по журналу и ФР"), QString::fromUtf8(value)));
    }
    // Puts the desk back to an active cashier in mode 1 with no shift journal on disk, so a loop
    // can run its next case on the same desk. The register double is untouched: totals, st and
    // itogiRc carry over from round to round, and tests set those they depend on.
    void fresh()
    {
        QFile::remove(dat(QStringLiteral("pkm.jrn")));
        desk->koCancel(QString());
        desk->totalsMismatch = false;
        desk->kasActive = true;
        desk->kasRegim = 1;
    }
    // A menu of one entry needing the role.
    void menu(const QString &entry, const QString &role)
    {
        // Names and roles are parallel lists, where index i of one belongs to index i of the
        // other, so they have to be changed together.
        desk->pkasrptnames = QStringList{entry};
        desk->pkasrptprava = QStringList{role};
    }
    // An administrator prompt that waits is left by the cashier.
    void refusePrompt()
    {
        // The zero timer fires as soon as an event loop runs, which is the loop of the waiting
        // prompt if one is open. It therefore has to be armed before the call that may prompt.
        // With the desk as context object the timer dies with the desk.
        QTimer::singleShot(0, desk.get(), [this] {
            desk->avtOtkaz = true;
            desk->txtInpRez = 1;
            desk->txtInpDone = true;
        });
    }

    ScriptReports rpt;
    ItogiFr reg;
};

TEST_F(TellorRptTest, XReportShowsItsMessageAlsoOnSuccess)
{
    // The text ends in a line feed on purpose. The window puts the title and the text on separate
    // lines, while the log line checked further down holds both on one line, separated by a space.
    rpt.xRez = TypeErrText_(0, QStringLiteral("ФР. Отчёт без гашения выполнен.\n"));
    EXPECT_EQ(desk->koXreport(), 0);
    EXPECT_EQ(rpt.xCalls, 1);
    EXPECT_EQ(rpt.lastKas, 3);
    EXPECT_EQ(desk->lastErrCode, 0);
    ASSERT_TRUE(desk->errWin.message);
    EXPECT_FALSE(desk->errWin.win.widget->isHidden());
    EXPECT_TRUE(desk->errWin.message->text().contains(QStringLiteral("Отчёт без гашения\r\nФР. Отчёт без гашения выполнен.")));
    EXPECT_FALSE(lines.filter(QStringLiteral("Отчёт без гашения ФР. Отчёт без гашения выполнен.")).isEmpty());
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_TRUE(desk->kasActive);

    // A failed X report passes its code and text on to the cashier but leaves the desk active,
    // unlike a failed Z report, which ends the session.
    rpt.xRez = TypeErrText_(3, QStringLiteral("ФР Дубль: ошибка 3."));
    EXPECT_EQ(desk->koXreport(), 3);
    EXPECT_EQ(desk->lastErrCode, 3);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("ФР Дубль: ошибка 3."));
    EXPECT_TRUE(desk->kasActive);
}

TEST_F(TellorRptTest, AFailedZReportLeavesTheDesk)
{
    QSignalSpy spy(desk.get(), &Tellor::snKasZakr);
    rpt.zRez = TypeErrText_(7, QStringLiteral("ФР Дубль: ошибка 7."));
    // The failure is both the return value and the content of the signal. The desk closes all the
    // same: kasActive drops and the mode goes to 0.
    EXPECT_EQ(desk->koZreport(), 7);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 7);
    EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("ФР Дубль: ошибка 7."));
    // The third argument is true when a Z report ends the session. When the cashier leaves through
    // koKasZakr it is false.
    EXPECT_TRUE(spy.at(0).at(2).toBool());
    EXPECT_FALSE(desk->kasActive);
    EXPECT_EQ(desk->kasRegim, 0);
}

TEST_F(TellorRptTest, AZReportThatGoesOnEndsWithItsLaterEnd)
{
    QSignalSpy spy(desk.get(), &Tellor::snKasZakr);
    // rcRptCont is no error: koZreport turns it into 0, holds the signal back and stays in mode 2
    // until the service reports the end.
    rpt.zRez = TypeErrText_(rcRptCont, QString());
    ASSERT_EQ(desk->koZreport(), 0);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(desk->kasRegim, 2);
    EXPECT_TRUE(desk->kasActive);
    // Keys are dropped while the close runs on.
    desk->pkHandleFK(InPsKey(QStringLiteral("KASZAKR"), -1, InPsKey::Keyboard, QString()));
    EXPECT_EQ(spy.count(), 0);

    // An end that itself carries rcRptCont is only an intermediate notice, so the desk goes on
    // waiting in mode 2.
    rpt.end(rcRptCont, QString(), QStringLiteral("Закрытие смены"));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(desk->kasRegim, 2);

    // The first end with another code finishes the close. Its code and text go out in the signal,
    // just as they would have from a Z report that ended at once.
    rpt.end(0, QStringLiteral("ФР Дубль: Закрытие смены выполнено."), QStringLiteral("Закрытие смены"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
    EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("ФР Дубль: Закрытие смены выполнено."));
    EXPECT_TRUE(spy.at(0).at(2).toBool());
    EXPECT_FALSE(desk->kasActive);
    EXPECT_EQ(desk->kasRegim, 0);

    // An end arriving at a closed desk changes nothing.
    rpt.end(0, QStringLiteral("ещё"), QStringLiteral("Закрытие смены"));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(TellorRptTest, TheEndOfAnotherReportIsShownUnderItsName)
{
    // No Z report is pending and the title is not that of the shift close, so the end only becomes
    // a message under its own title. Mode and session stay as they were.
    rpt.end(4, QStringLiteral("Нет бумаги"), QStringLiteral("Vrx: Подключение кеги"));
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_EQ(desk->lastErrCode, 4);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Vrx: Подключение кеги"));
    EXPECT_TRUE(desk->kasActive);
}

TEST_F(TellorRptTest, ReconciliationAtOpening99KopecksAgree100Differ)
{
    for (const char *opt : kOptions) {
        option(opt);
        // The two sides of the tolerance, in kopecks: a difference of 99 still counts as
        // agreement, 100 does not.
        for (int diff : {99, 100}) {
            SCOPED_TRACE(std::string(opt) + " " + std::to_string(diff));
            fresh();
            // The journal was just removed, so its own total for kind 2 is 0 and the register's
            // figure is the whole difference.
            reg.totals[2] = diff;
            const int rc = desk->kasSverka(QStringLiteral("Регистрация кассира."));
            const bool differ = diff == 100;
            const bool ignore = QString::fromUtf8(opt) == QStringLiteral("игнорировать");
            // Here 1 means the opening may go on. With 100 kopecks the option to ignore gives 1,
            // while the other two give 0; with 99 the result is 1 under each option. kasSverkaOper
            // counts the other way round.
            EXPECT_EQ(rc, !differ || ignore ? 1 : 0);
            // Only the option that demands a shift close raises totalsMismatch and error code 1.
            // The warning option also returns 0 for a difference of 100, but leaves the flag down
            // and the code at 0.
            EXPECT_EQ(desk->totalsMismatch, differ && opt == kOptions[0]);
            EXPECT_EQ(desk->lastErrCode, differ && opt == kOptions[0] ? 1 : 0);
            const QStringList k = journal();
            ASSERT_FALSE(k.isEmpty());
            // At opening the reconciliation is journalled even when the totals agree, opened by
            // SVERKAN and closed by SVERKA, with the records of both sides in between.
            EXPECT_EQ(k.first(), QStringLiteral("SVERKAN"));
            EXPECT_EQ(k.last(), QStringLiteral("SVERKA"));
            EXPECT_TRUE(k.contains(QStringLiteral("PRDFR")));
            EXPECT_TRUE(k.contains(QStringLiteral("PRDFR_JR")));
            // The reconciliation leaves no record behind in the open receipt, where it could be
            // taken for a sale.
            EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        }
    }
}

TEST_F(TellorRptTest, ReconciliationAtOpeningWithTheRegisterFailing)
{
    fresh();
    reg.itogiRc = 12;
    EXPECT_EQ(desk->kasSverka(QStringLiteral("Регистрация кассира.")), 0);
    // When the register can't give its totals, XZSERR stands where the compared figures and the
    // closing SVERKA would have been. As nothing was compared, totalsMismatch stays down.
    EXPECT_EQ(journal(), (QStringList{"SVERKAN", "XZSERR"}));
    EXPECT_EQ(desk->lastErrCode, 12);
    EXPECT_FALSE(desk->totalsMismatch);
}

// Reconciliation records the journal refuses cannot wait as a receipt: the
// cashier hears that the reconciliation is not in the journal on every
// path, the register's failure and a disagreement of one kind too.
TEST_F(TellorRptTest, AReconciliationTheJournalRefusedIsToldToTheCashier)
{
    const QString lost = QStringLiteral("Регистрация кассира. / Сверка итогов не записана в журнал смены.");
    fresh();
    reg.itogiRc = 12;
    {
        // The journal is read for the comparison; only its writes fail.
        z7test::FailingPath refused(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::DiskFull);
        // Makes sure the fault is really in place; otherwise the write would succeed and the
        // checks after it would fail for the wrong reason. The fault lasts until the end of the
        // block.
        ASSERT_TRUE(refused.ready());
        EXPECT_EQ(desk->kasSverka(QStringLiteral("Регистрация кассира.")), 0);
    }
    // FIXED: only the register's error was shown, the lost records logged.
    EXPECT_EQ(desk->lastErrTitle + QStringLiteral(" / ") + desk->lastErrText, lost);
    // findRecKop gives the position of the first record of a kind, counted from 0, or -1 if there
    // is none.
    EXPECT_EQ(desk->pjcc->findRecKop(j().kopSVERKAN), -1) << "no reconciliation left as a receipt";
    reg.itogiRc = 0;

    // One kind disagreeing, the option silent about it.
    option("игнорировать");
    fresh();
    desk->pjcc->clear();
    ASSERT_GE(desk->pjcc->putRec(desk->creKasIdfRec(QStringLiteral("CHEKNACH"), 11, 2, true)), 0);
    reg.totals[2] = 100;
    {
        z7test::FailingPath refused(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::DiskFull);
        ASSERT_TRUE(refused.ready());
        // With the option to ignore, the disagreement itself gives 0 and no message, so the text
        // checked next can come only from the refused journal write.
        EXPECT_EQ(desk->kasSverkaOper(2, QStringLiteral("Отмена чека.")), 0);
    }
    EXPECT_EQ(desk->lastErrTitle + QStringLiteral(" / ") + desk->lastErrText,
              QStringLiteral("Отмена чека. / Сверка итогов не записана в журнал смены."));
    // The receipt being cancelled still holds its opening record and nothing of the failed
    // reconciliation.
    EXPECT_EQ(kinds(desk->pjcc), QStringList{"CHEKNACH"});
}

// The additional register failing at the reconciliation: its error record
// names the additional register with its own shift number.
TEST_F(TellorRptTest, ReconciliationFailureOfTheAdditionalRegisterIsItsOwn)
{
    ItogiFr dopReg;
    dopReg.st = osn.st;
    dopReg.st.lastChek = 40;
    // The shift numbers 20 and 70 lie far apart so that the number in the error record shows which
    // register it was taken from.
    dopReg.st.lastShift = 70;
    dopReg.itogiRc = 12;
    reg.st.lastChek = 10;
    reg.st.lastShift = 20;
    // dopfiscReg is a global and dopReg lives only in this test, so the old pointer is kept here
    // and put back before the test ends.
    FiscReg *savedDop = dopfiscReg;
    dopfiscReg = &dopReg;
    ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"), QStringLiteral("основной+дополнительный")));
    fresh();
    EXPECT_EQ(desk->kasSverka(QStringLiteral("Регистрация кассира.")), 0);
    dopfiscReg = savedDop;
    // Only the tail is compared, because the failure of the additional register has to come last,
    // whatever was journalled before it.
    EXPECT_EQ(journal().mid(journal().size() - 2), (QStringList{"SVERKAN", "XZSERR"}));
    const QList<QByteArray> err = journalRecs(QStringLiteral("XZSERR"));
    ASSERT_EQ(err.size(), 1);
    // A copy, because intFromRec takes a pointer to a record it may change.
    QByteArray x = err.first();
    EXPECT_EQ(TabDsr::intFromRec(&x, j().kiFr), 1);
    // The record carries the current shift, one above the last closed one: 70 + 1 = 71. Had the
    // main register been used, it would be 20 + 1 = 21.
    EXPECT_EQ(TabDsr::intFromRec(&x, j().kiZNom), 71);
    EXPECT_EQ(desk->lastErrCode, 12);
}

// Over two registers the main register's totals apart demand the Z; the
// additional register has no shift open, so the Z closes none there: the
// reconciliation after it, where both agree, takes receipts again.
TEST_F(TellorRptTest, AZOfTheMainRegisterAloneTakesReceiptsAgainOverTwoRegisters)
{
    ItogiFr dopReg;
    dopReg.st = osn.st;
    dopReg.st.lastShift = 70;
    // State 0 is a register without an open shift, 1 one with a shift open. The two registers
    // start out different, and after the Z both stand at 0.
    dopReg.st.shiftState = 0;
    reg.st.lastShift = 20;
    reg.st.shiftState = 1;
    FiscReg *savedDop = dopfiscReg;
    dopfiscReg = &dopReg;
    ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"), QStringLiteral("основной+дополнительный")));
    option(kOptions[0]);
    fresh();
    reg.totals[2] = 100;
    EXPECT_EQ(desk->kasSverka(QStringLiteral("Регистрация кассира.")), 0);
    EXPECT_TRUE(desk->totalsMismatch);
    // The Z: the main register's shift closed, a new journal.
    reg.totals.clear();
    reg.st.lastShift = 21;
    reg.st.shiftState = 0;
    // The journal is removed by hand instead of through fresh(), which would also clear
    // totalsMismatch and so hide whether the second reconciliation takes the flag down itself.
    QFile::remove(dat(QStringLiteral("pkm.jrn")));
    desk->koCancel(QString());
    EXPECT_EQ(desk->kasSverka(QStringLiteral("Регистрация кассира.")), 1) << desk->lastErrText.toStdString();
    EXPECT_FALSE(desk->totalsMismatch);
    dopfiscReg = savedDop;
}

TEST_F(TellorRptTest, ReconciliationOfOneKindLeavesTheReceiptAsItWas)
{
    for (const char *opt : kOptions) {
        option(opt);
        for (int diff : {99, 100}) {
            SCOPED_TRACE(std::string(opt) + " " + std::to_string(diff));
            fresh();
            desk->pjcc->clear();
            ASSERT_GE(desk->pjcc->putRec(desk->creKasIdfRec(QStringLiteral("CHEKNACH"), 11, 2, true)), 0);
            reg.totals[2] = diff;
            // The check of a single kind returns 1 when there is a disagreement to act on and 0
            // otherwise: 99 gives 0 under each option, 100 gives 1 except with the option to
            // ignore.
            const int rc = desk->kasSverkaOper(2, QStringLiteral("Отмена чека."));
            const bool differ = diff == 100;
            const bool ignore = QString::fromUtf8(opt) == QStringLiteral("игнорировать");
            EXPECT_EQ(rc, differ && !ignore ? 1 : 0);
            // Unlike the reconciliation at opening, this one writes nothing when the totals agree.
            // A disagreement is journalled even when the option ignores it.
            EXPECT_EQ(journal(), differ ? (QStringList{"SVERKAN", "SVERKA"}) : QStringList());
            EXPECT_EQ(kinds(desk->pjcc), QStringList{"CHEKNACH"});
        }
    }
}

TEST_F(TellorRptTest, LeavingWithAReceiptOpenIsRefusedAlsoWithTheRegisterUnreachable)
{
    QSignalSpy zakr(desk.get(), &Tellor::snKasZakr);
    QSignalSpy perer(desk.get(), &Tellor::snKasPerer);
    // Code 5 stands for a register that can't be reached. The open receipt has to be the reason
    // given in that case too, not the register error.
    for (int regRc : {0, 5}) {
        for (bool pereriv : {false, true}) {
            SCOPED_TRACE(std::to_string(regRc) + (pereriv ? " перерыв" : " закрыть"));
            fresh();
            reg.st.rc = regRc;
            desk->pjcc->clear();
            ASSERT_GE(desk->pjcc->putRec(desk->creKasIdfRec(QStringLiteral("CHEKNACH"), 11, 2, true)), 0);
            EXPECT_EQ(pereriv ? desk->koKasPereriv() : desk->koKasZakr(), 1);
            EXPECT_EQ(desk->lastErrText, QStringLiteral("Чек открыт.\nВыполнение операции невозможно"));
            EXPECT_TRUE(desk->kasActive);
            EXPECT_TRUE(journal().isEmpty());
            // The opening record still stands at position 0, so the cashier can carry on with the
            // receipt after the refusal.
            EXPECT_EQ(desk->pjcc->findRecKop(j().kopCHEKNACH), 0);
        }
    }
    // Both spies cover the four rounds together, so a signal from any one of them would show here.
    EXPECT_EQ(zakr.count() + perer.count(), 0);
}

TEST_F(TellorRptTest, LeavingAndTheBreakJournalTheirRecordAlone)
{
    {
        QSignalSpy spy(desk.get(), &Tellor::snKasZakr);
        fresh();
        // A failing register does not hold the cashier back: leaving returns 0, and the error
        // travels in the signal instead.
        reg.st.rc = 5;
        EXPECT_EQ(desk->koKasZakr(), 0);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), 5);
        EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("Ошибка ФР Дубль: ошибка 5"));
        EXPECT_FALSE(spy.at(0).at(2).toBool());
        EXPECT_EQ(journal(), QStringList{"KASZKR"});
        EXPECT_FALSE(desk->kasActive);
        EXPECT_EQ(desk->kasRegim, 0);
    }
    {
        QSignalSpy spy(desk.get(), &Tellor::snKasPerer);
        fresh();
        reg.st.rc = 0;
        EXPECT_EQ(desk->koKasPereriv(), 0);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
        EXPECT_TRUE(spy.at(0).at(1).toString().isEmpty());
        // The break signal has a number as its third argument, where the closing signal has a
        // flag.
        EXPECT_EQ(spy.at(0).at(2).toInt(), 3);
        EXPECT_EQ(journal(), QStringList{"KASPERNACH"});
        EXPECT_FALSE(desk->kasActive);
    }
}

// Register errors the journal refuses keep the cashier at the desk with
// them; the next leaving journals them before its own record.
TEST_F(TellorRptTest, RegisterErrorsTheJournalRefusedKeepTheCashier)
{
    QSignalSpy zakr(desk.get(), &Tellor::snKasZakr);
    QSignalSpy perer(desk.get(), &Tellor::snKasPerer);
    for (bool pereriv : {false, true}) {
        SCOPED_TRACE(pereriv ? "перерыв" : "закрыть");
        fresh();
        reg.st.rc = 5;
        {
            // The write of the register error is refused here, so leaving stops before the
            // cashier's own record is tried; the message tells this case from a refused leaving
            // record.
            z7test::FailingPath refused(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::FolderInPlace);
            ASSERT_TRUE(refused.ready());
            EXPECT_EQ(pereriv ? desk->koKasPereriv() : desk->koKasZakr(), 1);
        }
        EXPECT_EQ(desk->lastErrText, QStringLiteral("Ошибки ФР не записаны в журнал смены.\nВыполнение операции невозможно"));
        EXPECT_TRUE(desk->kasActive);
        EXPECT_EQ(zakr.count() + perer.count(), 0);
        // The number of errors now waiting in the receipt. They are real records there, starting
        // at position 0.
        const int kept = desk->pjcc->getRecCount();
        EXPECT_GT(kept, 0);
        EXPECT_EQ(desk->pjcc->findRecKop(j().kopFRERR), 0);
        EXPECT_EQ(pereriv ? desk->koKasPereriv() : desk->koKasZakr(), 0);
        // The file is read with jrnFileKinds to count the register errors. journal() gives KASZKR
        // alone in the leaving test above, although the register fails with 5 there as well.
        const QStringList all = z7test::jrnFileKinds(dat(QStringLiteral("pkm.jrn")), j());
        // The register still fails on the second try, which adds an error of its own: with one
        // record kept, at least two must be in the file.
        EXPECT_GT(all.count(QStringLiteral("FRERR")), kept) << "the kept errors and the new one";
        EXPECT_EQ(all.last(), QString::fromLatin1(pereriv ? "KASPERNACH" : "KASZKR"));
        EXPECT_EQ(zakr.count() + perer.count(), 1);
        // Both spies live across the rounds and are emptied so that the next round again counts
        // from 0.
        zakr.clear();
        perer.clear();
    }
}

// Register errors the journal refused wait in the open receipt, and are no
// receipt: the desk shows none open, and the next sale or shift close
// journals them first; while the journal still refuses them, it is refused.
TEST_F(TellorRptTest, RegisterErrorsTheJournalRefusedAreJournalledFirstByTheNextReceiptOrClose)
{
    for (const bool close : {false, true}) {
        for (const bool journalBack : {true, false}) {
            SCOPED_TRACE(std::string(close ? "shift close" : "sale") + (journalBack ? ", journal back" : ", journal refusing"));
            fresh();
            desk->pjcc->clear();
            reg.st.rc = 5;
            {
                z7test::FailingPath refused(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::FolderInPlace);
                ASSERT_TRUE(refused.ready());
                // Leaving with a failing register and a refusing journal is how the errors get
                // into the receipt; the rest of the round starts from that state.
                ASSERT_EQ(desk->koKasZakr(), 1);
            }
            ASSERT_EQ(desk->pjcc->findRecKop(j().kopFRERR), 0);
            const int kept = desk->pjcc->getRecCount();
            // The register recovers, so no new errors are added and the counts below can be
            // compared with kept exactly.
            reg.st.rc = 0;
            lastFrStat = reg.st;
            // Cancelling resets the view but must not throw the waiting errors away; their number
            // is checked again below.
            desk->koCancel(QString());
            EXPECT_EQ(desk->chekStat, 0) << "no receipt shown open";
            // Held by a pointer because the fault is needed only in some rounds, has to outlast
            // the if block, and must be lifted before the journal file is read.
            std::unique_ptr<z7test::FailingPath> still;
            if (!journalBack) {
                still.reset(new z7test::FailingPath(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::FolderInPlace));
                ASSERT_TRUE(still->ready());
            }
            // Two ways of reporting success are brought to one: jrnChekZakr returns 1, tovBegChek
            // returns true.
            const bool done = close ? desk->jrnChekZakr(QStringLiteral("Закрытие смены")) == 1 : desk->tovBegChek(0);
            still.reset();
            const QStringList all = z7test::jrnFileKinds(dat(QStringLiteral("pkm.jrn")), j());
            if (!journalBack) {
                EXPECT_FALSE(done);
                EXPECT_EQ(desk->lastErrText, QStringLiteral("Ошибки ФР не записаны в журнал смены.\nВыполнение операции невозможно"));
                EXPECT_EQ(desk->pjcc->getRecCount(), kept) << "the errors wait on";
                // The refused sale must not have put its opening record behind the waiting errors,
                // or the next try would find a receipt half begun.
                EXPECT_EQ(desk->pjcc->findRecKop(j().kopCHEKNACH), -1);
                EXPECT_EQ(all.count(QStringLiteral("FRERR")), 0);
                continue;
            }
            EXPECT_TRUE(done) << desk->lastErrText.toStdString();
            // With the register healthy, exactly the kept errors reach the file: none lost, none
            // written twice.
            EXPECT_EQ(all.count(QStringLiteral("FRERR")), kept);
            // A close leaves the receipt empty, while a sale leaves its own opening record in
            // first place. In both cases the errors have been moved out, not copied.
            if (close)
                EXPECT_EQ(desk->pjcc->getRecCount(), 0);
            else
                EXPECT_EQ(kinds(desk->pjcc).value(0), QStringLiteral("CHEKNACH"));
            EXPECT_EQ(desk->pjcc->findRecKop(j().kopFRERR), -1);
        }
    }
}

// The leaving or break record the journal refuses keeps the cashier at the
// desk; the next try journals it and leaves.
TEST_F(TellorRptTest, ALeavingTheJournalRefusedKeepsTheCashier)
{
    QSignalSpy zakr(desk.get(), &Tellor::snKasZakr);
    QSignalSpy perer(desk.get(), &Tellor::snKasPerer);
    for (bool pereriv : {false, true}) {
        SCOPED_TRACE(pereriv ? "перерыв" : "закрыть");
        fresh();
        // With a healthy register there are no errors to write first, so the refused record is the
        // leaving itself and the message differs from the one about register errors.
        reg.st.rc = 0;
        {
            z7test::FailingPath refused(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::FolderInPlace);
            ASSERT_TRUE(refused.ready());
            EXPECT_EQ(pereriv ? desk->koKasPereriv() : desk->koKasZakr(), 1);
        }
        EXPECT_EQ(desk->lastErrText, QStringLiteral("Запись не попала в журнал смены.\nВыполнение операции невозможно"));
        EXPECT_TRUE(desk->kasActive);
        EXPECT_EQ(zakr.count() + perer.count(), 0);
        EXPECT_TRUE(journal().isEmpty());
        EXPECT_EQ(pereriv ? desk->koKasPereriv() : desk->koKasZakr(), 0);
        // The second try writes one record only; the refused first try leaves no trace in the
        // journal.
        EXPECT_EQ(journal(), QStringList{QString::fromLatin1(pereriv ? "KASPERNACH" : "KASZKR")});
        EXPECT_FALSE(desk->kasActive);
        EXPECT_EQ(zakr.count() + perer.count(), 1);
        zakr.clear();
        perer.clear();
    }
}

TEST_F(TellorRptTest, MenuRightsByRank)
{
    struct Case {
        const char *user;
        const char *entry;
        // Whether an administrator has to confirm the choice because the user's rank is below that
        // of the entry.
        bool asked;
    };
    // Ranks rise from Сотрудник through Кассир and Админ to СисАдмин, and a higher rank covers the
    // lower ones. A user with the role "-" is treated as below the cashier.
    const QList<Case> cases{
        {"Кассир", "Админ", true},    {"Админ", "Админ", false},     {"СисАдмин", "Админ", false},
        {"Кассир", "Кассир", false},  {"Админ", "Кассир", false},    {"СисАдмин", "Кассир", false},
        {"Сотрудник", "Кассир", true}, {"-", "Кассир", true},        {"Сотрудник", "Админ", true},
    };
    rpt.xRez = TypeErrText_(0, QStringLiteral("ФР. Отчёт без гашения выполнен."));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.entry);
        fresh();
        rpt.xCalls = 0;
        desk->kasPravaStr = QString::fromUtf8(c.user);
        menu(QStringLiteral("Отчёт без гашения"), QString::fromUtf8(c.entry));
        EXPECT_EQ(desk->koReg(), 0);
        EXPECT_EQ(desk->kasRegim, 2);
        EXPECT_FALSE(desk->rptList->isHidden());
        // Armed before the choice, because koRegExec does not return while its prompt waits for an
        // answer.
        refusePrompt();
        desk->koRegExec(0);
        // When no prompt came up, the timer is still due. Running it here keeps its refusal out of
        // the next case.
        QCoreApplication::processEvents();
        EXPECT_EQ(rpt.xCalls, c.asked ? 0 : 1);
        if (c.asked) {
            EXPECT_EQ(desk->lastErrText, QStringLiteral("Ошибка авторизации"));
            EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Отчёт без гашения"));
        }
        // Whether the report ran or was refused, the desk ends in the sale mode with the list
        // hidden.
        EXPECT_EQ(desk->kasRegim, 1);
        EXPECT_TRUE(desk->rptList->isHidden());
    }
}

TEST_F(TellorRptTest, ASecondChoiceDuringTheFirstIsDropped)
{
    desk->kasPravaStr = QStringLiteral("Админ");
    menu(QStringLiteral("Отчёт без гашения"), QStringLiteral("Админ"));
    // The report itself chooses the same row again while it is running. Without the guard this
    // would call the report from within itself without end.
    rpt.onX = [this] { emit desk->rptList->enter(0); };
    ASSERT_EQ(desk->koReg(), 0);
    emit desk->rptList->enter(0);
    EXPECT_EQ(rpt.xCalls, 1);
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Tellor::koRegExec: 0 пропущен")));
    // The guard is free again afterwards.
    rpt.onX = nullptr;
    // A guard left set after the first choice would drop this one, and xCalls would stay at 1.
    ASSERT_EQ(desk->koReg(), 0);
    emit desk->rptList->enter(0);
    EXPECT_EQ(rpt.xCalls, 2);
}

TEST_F(TellorRptTest, MenuLeavesByEscapeAndByARowOutside)
{
    desk->kasPravaStr = QStringLiteral("Админ");
    menu(QStringLiteral("Отчёт без гашения"), QStringLiteral("Админ"));
    ASSERT_EQ(desk->koReg(), 0);
    emit desk->rptList->esc();
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_TRUE(desk->rptList->isHidden());
    ASSERT_EQ(desk->koReg(), 0);
    // The menu has one row, so index 5 lies outside it. Such a choice closes the menu without
    // running a report.
    desk->koRegExec(5);
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_EQ(rpt.xCalls, 0);
    desk->pkasrptnames.clear();
    desk->pkasrptprava.clear();
    EXPECT_EQ(desk->koReg(), 1);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Нет отчётов"));
}

TEST_F(TellorRptTest, TheZEntryWithAReceiptOpenRefusesAndReturnsToTheSaleView)
{
    QSignalSpy spy(desk.get(), &Tellor::snKasZakr);
    desk->kasPravaStr = QStringLiteral("Админ");
    menu(QStringLiteral("Закрытие смены"), QStringLiteral("Админ"));
    ASSERT_GE(desk->pjcc->putRec(desk->creKasIdfRec(QStringLiteral("CHEKNACH"), 11, 2, true)), 0);
    ASSERT_EQ(desk->koReg(), 0);
    desk->koRegExec(0);
    // The open receipt is noticed before the reports service is called, so no close is started
    // that would have to be undone.
    EXPECT_EQ(rpt.zCalls, 0);
    EXPECT_EQ(spy.count(), 0);
    // The menu had switched to mode 2; a refusal that left it there would keep the cashier out of
    // the sale view.
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Чек открыт.\nВыполнение операции невозможно"));
}

TEST_F(TellorRptTest, TheCashierTableIsCreatedWithItsDefaultRows)
{
    const QString fn = sa.getBinFileName(QStringLiteral("Доп. компоненты/"), QStringLiteral("Отчёты кассира"));
    ASSERT_FALSE(fn.isEmpty());
    ASSERT_GE(fk.resetFile(fn), 0);
    // The file has to be gone for resetTab to build the table from its defaults instead of reading
    // an existing one.
    QFile::remove(work.path() + fn);
    EXPECT_EQ(desk->resetTab(QStringLiteral("Отчёты кассира"), true).code, 0);
    const QStringList all{"Кассир:закрыть", "Кассир:перерыв", "Внесение", "Выплата", "Декларация",
                          "Отчёт без гашения", "Закрытие смены", "Состояние расчётов"};
    EXPECT_EQ(desk->pkasrptnames, all);
    EXPECT_EQ(desk->pkasrptprava.first(), QStringLiteral("Кассир"));
    EXPECT_EQ(desk->pkasrptprava.last(), QStringLiteral("Админ"));
    EXPECT_EQ(fk.getRowsOfFile(fn, false), 8);

    // A row without a role and a second row of a listed name stay out.
    ASSERT_TRUE(fk.setReprToFile(fn, 2, QStringLiteral("права"), QStringLiteral("-")));
    ASSERT_TRUE(fk.setReprToFile(fn, 4, QStringLiteral("отчёт"), QStringLiteral("Выплата")));
    EXPECT_EQ(desk->resetTab(QStringLiteral("Отчёты кассира"), false).code, 0);
    QStringList want = all;
    want.removeAll(QStringLiteral("Внесение"));
    want.removeAll(QStringLiteral("Декларация"));
    EXPECT_EQ(desk->pkasrptnames, want);

    // The receipt-view table without its file lists nothing.
    EXPECT_EQ(desk->resetTab(QStringLiteral("Просмотр чека"), true).code, 0);
    EXPECT_TRUE(desk->pprchrptnames.isEmpty());
    EXPECT_EQ(desk->koPrChReg(), 1);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Нет отчётов"));
    EXPECT_EQ(desk->kasRegim, 1);
    // A table name the desk has no list for is accepted with code 0, not reported as an error.
    EXPECT_EQ(desk->resetTab(QStringLiteral("Другая"), true).code, 0);
}

TEST_F(TellorRptTest, RegisterNumberPrompt)
{
    // The keys are sent from a timer because getNomerFr waits for input and returns only after it:
    // the digit 2, then the key that confirms it.
    QTimer::singleShot(0, desk.get(), [this] { type(QStringLiteral("2 ITOG")); });
    EXPECT_TRUE(desk->getNomerFr(QStringLiteral("Выплата")));
    EXPECT_EQ(desk->vvNomer, 2);
    QTimer::singleShot(0, desk.get(), [this] { key(QStringLiteral("SBROS")); });
    EXPECT_FALSE(desk->getNomerFr(QStringLiteral("Выплата")));
    // Leaving the prompt resets the number to -1, so the 2 entered before can't be taken for a new
    // answer.
    EXPECT_EQ(desk->vvNomer, -1);
}

TEST_F(TellorRptTest, ShiftTotalAndClockCheck)
{
    reg.totals[2] = 12345;
    EXPECT_EQ(desk->getSmenSum(2, 0), 12345);
    EXPECT_EQ(desk->getSmenSum(2, 1), -1);   // no additional register in use
    // A total above what an int holds is refused, not wrapped.
    reg.totals[3] = 3000000000LL;
    EXPECT_EQ(desk->getSmenSum(3, 0), -1);
    reg.itogiRc = 3;
    // The double still supplies 12345 along with code 3, so -1 shows that the code is looked at
    // before the sum.
    EXPECT_EQ(desk->getSmenSum(2, 0), -1);

    reg.st.date = QDate(2026, 12, 17);
    reg.st.time = QTime(9, 15, 0);
    // A successful check also takes over the register's date and time as those of the receipt's
    // beginning.
    EXPECT_TRUE(desk->bcSynch(QStringLiteral("begPrdChek"), QStringLiteral("Продажа")));
    EXPECT_EQ(desk->begChekDate, QDate(2026, 12, 17));
    EXPECT_EQ(desk->begChekTime, QTime(9, 15, 0));
    reg.st.rc = 4;
    EXPECT_FALSE(desk->bcSynch(QStringLiteral("begPrdChek"), QStringLiteral("Продажа")));
}

TEST_F(TellorRptTest, AZReportEndWithARestartPendingRestartsTheDesk)
{
    QSignalSpy spy(desk.get(), &Tellor::snKasZakr);
    rpt.zRez = TypeErrText_(rcRptCont, QString());
    ASSERT_EQ(desk->koZreport(), 0);
    // Set while the Z report is still running, so the restart has to wait for its end.
    desk->flKasReboot = true;
    rpt.end(0, QString(), QStringLiteral("Закрытие смены"));
    // The restart takes the place of the usual closing signal, and both the request and the
    // pending Z are cleared with it.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(desk->flKasReboot);
    EXPECT_FALSE(desk->zRptPending);
}

TEST_F(TellorRptTest, AReportHandsBackAReceiptForViewing)
{
    desk->kasPravaStr = QStringLiteral("Админ");
    menu(QStringLiteral("Отчёт без гашения"), QStringLiteral("Админ"));
    // The image is simply the records of a receipt one after another; the desk splits it again, as
    // the two kinds checked below show.
    QByteArray image = desk->creKasIdfRec(QStringLiteral("CHEKNACH"), 8, 2, true);
    image += desk->creKasIdfRec(QStringLiteral("CHEKKON"), 8, 2, true);
    for (const char *word : {"prosm", "print"}) {
        SCOPED_TRACE(word);
        fresh();
        // The receipt is handed over from inside the running report, so the desk has to keep it
        // and act only when the report is done.
        rpt.onX = [&] { desk->slRegChekOpr(image, QString::fromLatin1(word)); };
        ASSERT_EQ(desk->koReg(), 0);
        desk->koRegExec(0);
        const bool view = QLatin1String(word) == QLatin1String("prosm");
        // The word decides what follows: "prosm" opens the receipt view, mode 4, while "print"
        // goes back to the sale, mode 1.
        EXPECT_EQ(desk->kasRegim, view ? 4 : 1);
        if (view) {
            ASSERT_TRUE(desk->pvcjcc);
            EXPECT_EQ(kinds(desk->pvcjcc), (QStringList{"CHEKNACH", "CHEKKON"}));
        }
    }
    // Not while a receipt stands open at the desk.
    fresh();
    ASSERT_GE(desk->pjcc->putRec(desk->creKasIdfRec(QStringLiteral("CHEKNACH"), 11, 2, true)), 0);
    desk->slRegChekOpr(image, QStringLiteral("prosm"));
    // Called directly, since no menu choice is running here that would take up the receipt
    // afterwards.
    desk->koRegChekOpr();
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Чек открыт."));
    EXPECT_EQ(desk->kasRegim, 1);
}

TEST_F(TellorRptTest, AdditionalReportsAndTheirJournalBrackets)
{
    ASSERT_TRUE(fk.setReprToFile(js.optFn, 0, QStringLiteral("нумерация отменённых чеков"), QStringLiteral("порядковый номер в смене")));
    // Numbering starts at 5. The first report takes 5 and leaves 6 as the next number, the second
    // takes 6 and leaves 7.
    ASSERT_TRUE(fk.setReprToFile(js.optFn, 0, QStringLiteral("номер первого отменённого чека в смене"), QStringLiteral("5")));
    ASSERT_TRUE(js.setNextOtmChekNom(0));
    // A report that writes nothing leaves nothing, but takes its number.
    rpt.dopRez = TypeErrText_(0, QString());
    EXPECT_EQ(desk->kasDopReportName(QStringLiteral("Vrx: Отключение кеги"), 0), 0);
    EXPECT_EQ(rpt.dopNames, QStringList{"Vrx: Отключение кеги"});
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(js.getNextOtmChekNom(), 6);

    // One that writes is bracketed; its text is shown unless quiet.
    rpt.onDop = [this](JrnCurCh *c) { ASSERT_GE(c->putRec(j().creTXT(QStringLiteral("CHEKTEXT"), QStringLiteral("кега"))), 0); };
    rpt.dopRez = TypeErrText_(0, QStringLiteral("Кега подключена."));
    EXPECT_EQ(desk->kasDopReportName(QStringLiteral("Vrx: Подключение кеги"), 0), 0);
    EXPECT_EQ(journal(), (QStringList{"DOPRPTBEG", "CHEKTEXT", "DOPRPTEND"}));
    EXPECT_EQ(js.getNextOtmChekNom(), 7);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Кега подключена."));
    EXPECT_EQ(desk->lastErrCode, 0);
    // Clears the text of the previous run; otherwise the empty text checked after the quiet run
    // would prove nothing.
    desk->koCancel(QString());
    EXPECT_EQ(desk->kasDopReportName(QStringLiteral("Vrx: Подключение кеги"), 1), 0);
    EXPECT_TRUE(desk->lastErrText.isEmpty());

    // A failed report is shown under its name; one that goes on waits.
    rpt.onDop = nullptr;
    rpt.dopRez = TypeErrText_(4, QStringLiteral("Отчёт <Нет такого> не найден."));
    EXPECT_EQ(desk->kasDopReportName(QStringLiteral("Нет такого"), 0), 4);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Нет такого"));
    rpt.dopRez = TypeErrText_(rcRptCont, QString());
    desk->koCancel(QString());
    static_cast<void>(desk->kasDopReportName(QStringLiteral("Долгий"), 0)); // the case reads the mode the report left
    EXPECT_EQ(desk->kasRegim, 2);
}

TEST_F(TellorRptTest, ReturnByAViewedReceiptPaidTwiceByCardIsRefused)
{
    // The temporary receipt serves as the viewed one, so the test can fill it record by record
    // without going through the view.
    desk->pvcjcc = desk->pjcctmp;
    desk->pvcjcc->clear();
    ASSERT_GE(desk->pvcjcc->putRec(desk->creKasIdfRec(QStringLiteral("CHEKNACH"), 8, 2, true)), 0);
    ASSERT_GE(desk->pvcjcc->putRec(j().creSum1Rec(QStringLiteral("OPL2"), 5000, 0)), 0);
    // OPL2 and OPL4 both count as payments without cash, so this receipt has two of them and can't
    // be returned as a whole.
    ASSERT_GE(desk->pvcjcc->putRec(j().creSum1Rec(QStringLiteral("OPL4"), 3000, 0)), 0);
    EXPECT_EQ(desk->koPrChRegVzvChek(), 1);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Безналичных оплат больше одной. Возврат по чеку запрещён"));
    desk->pvcjcc->clear();
    // The only change to the opening record is kind 3 in place of 2, the kind of a sale. The
    // receipt was cleared first, so the two payments can't cause the refusal.
    ASSERT_GE(desk->pvcjcc->putRec(desk->creKasIdfRec(QStringLiteral("CHEKNACH"), 8, 3, true)), 0);
    EXPECT_EQ(desk->koPrChRegVzvChek(), 1);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Не чек продажи. Возврат по чеку запрещён"));
}

TEST_F(TellorRptTest, RoleRanks)
{
    EXPECT_TRUE(Tellor::roleCovers(QStringLiteral("СисАдмин"), QStringLiteral("Админ")));
    EXPECT_FALSE(Tellor::roleCovers(QStringLiteral("Админ"), QStringLiteral("СисАдмин")));
    // Отчёт is not among the ranked roles. Such an entry is open even to Сотрудник, who needs an
    // administrator for a Кассир entry.
    EXPECT_TRUE(Tellor::roleCovers(QStringLiteral("Сотрудник"), QStringLiteral("Отчёт")));
}

} // namespace
