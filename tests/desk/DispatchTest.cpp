// The dispatcher's states: a pending error, a receipt at the total, the
// information window, mark entry, prefix words, unknown words; and the panels.

#include "DeskTestUtil.h"

#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"

#include <QScopeGuard>
#include <QSignalSpy>

namespace {

class DispatchTest : public z7test::DeskTest
{
protected:
    bool logged(const QString &prefix) const
    {
        for (const QString &l : lines)
            if (l.startsWith(prefix))
                return true;
        return false;
    }
};

TEST_F(DispatchTest, States)
{
    struct Case {
        const char *name;
        std::function<void(Tellor &, JrnCurCh &)> prepare;
        const char *word;
        QStringList cmds;                 // words that reached the table
        const char *errText;              // the error shown, "" none
    };
    const auto atTotal = [this](Tellor &d, JrnCurCh &c) {
        ASSERT_GE(c.putRec(j().creKopRec(QStringLiteral("ITOG"))), 0);
        d.chekStat = 1;
        d.chekTip = 2;
    };
    const QList<Case> cases{
        {"error pending: a command is ignored",
         [](Tellor &d, JrnCurCh &) {
             d.lastErrCode = 1;
             d.lastErrText = QStringLiteral("Ошибка ввода");
         },
         "TOV", {"TOV"}, "Ошибка ввода"},
        {"error pending: the reset acts", [](Tellor &d, JrnCurCh &) { d.lastErrCode = 1; }, "SBROS", {"SBROS"}, ""},
        {"at the total: goods refused", atTotal, "SCAN", {}, "Чек в состоянии расчёта."},
        {"at the total: SBP passes", atTotal, "SBP", {"SBP"}, "Оплата по СБП не настроена."},
        {"information window: goods dropped", [](Tellor &d, JrnCurCh &) { d.kasRegim = 5; }, "TOV", {}, ""},
        {"information window: its end passes", [](Tellor &d, JrnCurCh &) { d.kasRegim = 5; }, "INFITOG", {"INFITOG"}, ""},
        {"unknown word", [](Tellor &, JrnCurCh &) {}, "NETAKOGO", {"NETAKOGO"}, "Ошибка ввода"},
        {"a keyboard-program word without a handler", [](Tellor &, JrnCurCh &) {}, "SPRMCARD", {"SPRMCARD"},
         "Ошибка ввода"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desk->pjcc->clear();
        desk->koCancel(QString());
        desk->chekStat = desk->chekTip = 0;
        c.prepare(*desk, *desk->pjcc);
        lines.clear();
        static_cast<void>(desk->koHandleSkd(QString::fromLatin1(c.word))); // each row is judged by the commands and the error it leaves
        EXPECT_EQ(commands(), c.cmds);
        if (*c.errText)
            EXPECT_TRUE(desk->getLastError().contains(QString::fromUtf8(c.errText))) << desk->getLastError().toStdString();
        else
            EXPECT_EQ(desk->lastErrCode, 0);
    }
}

TEST_F(DispatchTest, PendingErrorKeepsTheCommandFromRunning)
{
    QSignalSpy goodsEntry(desk.get(), &Tellor::snTovBeg);
    desk->lastErrCode = 1;
    ASSERT_EQ(desk->koHandle(QStringLiteral("TOV")), 0);
    EXPECT_EQ(goodsEntry.count(), 0);
    ASSERT_EQ(desk->koHandle(QStringLiteral("SBROS")), 0);
    EXPECT_EQ(desk->lastErrCode, 0);
    ASSERT_EQ(desk->koHandle(QStringLiteral("TOV")), 0);
    EXPECT_EQ(goodsEntry.count(), 1);
    EXPECT_FALSE(logged(QStringLiteral("Tellor::avtOper: \"ввод кол-ва")));
}

TEST_F(DispatchTest, MarkEntryWords)
{
    desk->kasRegim = 9;
    desk->ktnMarka = "0104600000000017215abc";
    desk->txtInpDone = false;
    ASSERT_EQ(desk->koHandleSkd(QStringLiteral("KTNSCAN")), 0);
    EXPECT_TRUE(desk->txtInpDone);
    EXPECT_EQ(desk->txtInpRez, 0);
    EXPECT_FALSE(desk->ktnMarka.isEmpty());
    desk->txtInpDone = false;
    ASSERT_EQ(desk->koHandleSkd(QStringLiteral("KTNMRKERR")), 0);
    EXPECT_TRUE(desk->txtInpDone);
    EXPECT_TRUE(desk->ktnMarka.isEmpty());
    EXPECT_TRUE(commands().isEmpty());
    ASSERT_EQ(desk->koHandleSkd(QStringLiteral("SBROS")), 0);
    EXPECT_EQ(commands(), QStringList{"SBROS"});
    EXPECT_EQ(desk->kasRegim, 1);
}

TEST_F(DispatchTest, PrefixWords)
{
    struct Case {
        const char *word;
        int vvNomer;
        int dbgAct;
        const char *call;
    };
    const Case cases[] = {
        {"ESN12", 12, 0, "Tellor::koEmlScanNom:"},
        {"ESNX", 0, 0, "Tellor::koEmlScanNom:"},
        {"DBG7", 7, 7, nullptr},
        {"STRESN3", 3, 0, "Tellor::koStrEmlScanNom:"},
        {"ESNCR1", 99, 0, "Tellor::koEmlScanStr0D: 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        desk->koCancel(QString());
        desk->vvNomer = 99;
        desk->dbgAct = 0;
        lines.clear();
        ASSERT_EQ(desk->koHandle(QString::fromLatin1(c.word)), 0);
        EXPECT_EQ(desk->vvNomer, c.vvNomer);
        EXPECT_EQ(desk->dbgAct, c.dbgAct);
        if (c.call)
            EXPECT_TRUE(logged(QString::fromLatin1(c.call)));
        else
            EXPECT_EQ(desk->lastErrCode, 0);
    }
}

TEST_F(DispatchTest, UnknownWordChangesNothingElse)
{
    QSignalSpy err(desk.get(), &Tellor::snError);
    desk->vvKolvo = 3000;
    desk->vvTovCode = "55";
    ASSERT_EQ(desk->koHandleSkd(QStringLiteral("NETAKOGO")), 0);
    EXPECT_EQ(err.count(), 1);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Ввод"));
    ASSERT_NE(desk->errWin.message, nullptr);
    EXPECT_TRUE(desk->errWin.message->text().contains(QStringLiteral("Ошибка ввода")));
    EXPECT_EQ(desk->vvKolvo, 3000);
    EXPECT_EQ(desk->vvTovCode, QByteArray("55"));
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_EQ(desk->chekStat, 0);
}

TEST_F(DispatchTest, ScanCommandSetsTheScannerAsSource)
{
    // The right asked (logged: the fixture turns the key trace on) tells the
    // entry with a keyed quantity, not the scale's.
    QSignalSpy goodsEntry(desk.get(), &Tellor::snTovBeg);
    ASSERT_EQ(desk->koHandle(QStringLiteral("KOLSCAN")), 0);
    EXPECT_EQ(desk->srcVvoda, 2);
    EXPECT_EQ(goodsEntry.count(), 1);
    EXPECT_TRUE(logged(QStringLiteral("Tellor::avtOper: \"ввод кол-ва с клавиатуры\"")));
}

TEST_F(DispatchTest, PanelsShowQuantityAndSubtotal)
{
    desk->outTovKolvo(2000);
    EXPECT_EQ(label("Kolvo"), QStringLiteral("2"));
    EXPECT_EQ(desk->kolvoShown, QStringLiteral("2.000"));
    desk->outTovKolvo(2500);
    EXPECT_EQ(label("Kolvo"), QStringLiteral("2.500"));

    desk->pjcc->itog = 12550;
    desk->chekTip = 2;
    desk->outPoditog();
    EXPECT_EQ(label("Poditog"), QStringLiteral("125.50"));
    desk->chekTip = 3;
    desk->outPoditog();
    EXPECT_EQ(label("Poditog"), QStringLiteral("-125.50"));
}

TEST_F(DispatchTest, StatusLineNamesTheInputState)
{
    desk->chekStat = 0;
    desk->flVzv = true;
    desk->flStrVvd = true;
    desk->outChekStat();
    EXPECT_TRUE(label("Chek").endsWith(QStringLiteral(":ВОЗВРАТ:СТОРНО"))) << label("Chek").toStdString();
    EXPECT_EQ(desk->getChekStat(0).contains(QStringLiteral("ФД:")), false);
    EXPECT_TRUE(desk->getChekStat(3).endsWith(QStringLiteral(" ФД:3")));
}

TEST_F(DispatchTest, PlainMessageIsNoError)
{
    QSignalSpy err(desk.get(), &Tellor::snError);
    desk->outError(0, QString(), QString());
    EXPECT_EQ(desk->lastErrCode, 0);
    EXPECT_TRUE(desk->errWin.message->text().isEmpty());
    desk->outError(0, QStringLiteral("Отмена чека."), QStringLiteral("Чек отменён"));
    EXPECT_EQ(err.count(), 0);
    EXPECT_EQ(desk->lastErrCode, 0);
    EXPECT_TRUE(desk->errWin.message->text().contains(QStringLiteral("Чек отменён")));
}

} // namespace

#include "fiscal/FrNo.h"

namespace {

class MarkEntryTest : public z7test::DeskTest
{
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        desk->kasRegim = 9;
        desk->curOpers = kasktnmarkas;
        desk->txtInpDone = false;
    }
};

TEST_F(MarkEntryTest, ScannedMarkCompletesTheEntry)
{
    const QByteArray mark = "0104600000000017215abcdef\x1d" "93dGv4";
    scan(mark);
    EXPECT_EQ(commands(), QStringList{}) << "mark entry words end the wait, they run nothing";
    EXPECT_TRUE(desk->txtInpDone);
    EXPECT_EQ(desk->txtInpRez, 0);
    EXPECT_EQ(desk->ktnMarka, mark);
}

TEST_F(MarkEntryTest, AnythingElseAbandonsTheMark)
{
    desk->ktnMarka = "old";
    type(QStringLiteral("5 UMNOG"));
    EXPECT_TRUE(desk->txtInpDone);
    EXPECT_TRUE(desk->ktnMarka.isEmpty());
    EXPECT_EQ(desk->lastErrCode, 0);
}

// The panel given the same line again shows it, and a line that differs
// in any one value shows that value, whatever the panel showed between.
TEST_F(DispatchTest, GoodsPanelFollowsEachValue)
{
    struct Step {
        int kolvo, cena, summa;
        const char *name;
        bool clearedBefore;
        const char *shown;
    };
    const Step steps[] = {
        {1500, 10000, 15000, "Молоко", false, "Молоко 100.00*1.5=150.00"},
        {1500, 10000, 15000, "Молоко", false, "Молоко 100.00*1.5=150.00"},
        {1500, 10000, 15000, "Молоко", true, "Молоко 100.00*1.5=150.00"},
        {2000, 10000, 15000, "Молоко", false, "Молоко 100.00*2=150.00"},
        {2000, 9900, 15000, "Молоко", false, "Молоко 99.00*2=150.00"},
        {2000, 9900, 19800, "Молоко", false, "Молоко 99.00*2=198.00"},
        {2000, 9900, 19800, "Кефир", false, "Кефир 99.00*2=198.00"},
        {2000, 9900, 19800, "", false, " 99.00*2=198.00"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.shown);
        if (s.clearedBefore)
            desk->lblTekTovar->clear();
        desk->outTovParm(s.kolvo, s.cena, s.summa, QString::fromUtf8(s.name));
        EXPECT_EQ(label("TekTovar"), QString::fromUtf8(s.shown));
    }
}

TEST_F(DispatchTest, GoodsLineAndRegisterError)
{
    desk->outTovParm(1500, 10000, 15000, QStringLiteral("Молоко"));
    EXPECT_EQ(label("TekTovar"), QStringLiteral("Молоко 100.00*1.5=150.00"));
    desk->outTovSumma(2550);
    EXPECT_EQ(label("TekTovar"), QStringLiteral(" 25.50*1=25.50"));

    FrNo fr;
    FiscReg *saved = fiscReg;
    fiscReg = &fr;
    const auto back = qScopeGuard([saved] { fiscReg = saved; });
    // The error belongs to the receipt being built; outside one it goes to
    // the shift journal, the open receipt left empty.
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "a receipt open" : "no receipt");
        desk->pjcc->clear();
        if (open) {
            ASSERT_GE(desk->pjcc->putRec(j().creKopRec(QStringLiteral("CHEKNACH"))), 0);
        }
        const int before = desk->pjcc->getRecCount();
        const QStringList logged = journal();
        desk->outFrError(5, true);
        EXPECT_EQ(desk->lastErrTitle, QStringLiteral("ФР Отсутствует."));
        EXPECT_EQ(desk->lastErrText, QStringLiteral("ФР отсутствует."));
        ASSERT_EQ(desk->pjcc->getRecCount(), open ? before + 1 : 0);
        EXPECT_EQ(journal(), open ? logged : logged + QStringList{"FRERR"});
        if (open) {
            QByteArray rec = desk->pjcc->getRec(before);
            EXPECT_EQ(j().getOper(&rec), j().kopFRERR);
        }
    }
}

} // namespace

namespace {

TEST_F(DispatchTest, StatusQueryShowsARegisterThatDoesNotAnswer)
{
    FrNo fr;
    FiscReg *saved = fiscReg;
    fiscReg = &fr;
    const int rc = desk->getStat(QStringLiteral("test"), QString());
    fiscReg = saved;
    EXPECT_NE(rc, 0);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("ФР Отсутствует."));
    EXPECT_EQ(desk->frStat.rc, 0) << "the desk's copy stays as it was";
}

} // namespace
