// The total and the registration on a register double over the real shift
// journal: the record order of a registered receipt, a refused delivery
// receipt, and power cuts at every point of the registration with a new
// desk opened on the same folder.

#include "PayDeskTest.h"

#include "support/FailingFs.h"

#include "discount/SkNo.h"
#include "journal/JrnSmen.h"
#include "tables/SysAdm.h"

#include <QFile>

#include <memory>

namespace {

class TellorPayItogTest : public z7test::PayDeskTest
{
protected:
    void SetUp() override
    {
        savedSysAdm = sysAdm;
        z7test::PayDeskTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openShiftJournal(sa));
        newDesk();
    }
    void TearDown() override
    {
        sysAdm = savedSysAdm;
        z7test::PayDeskTest::TearDown();
    }
    // A desk as the program opens it: the statuses read, the cashier known.
    void newDesk()
    {
        desk.reset(new Tellor());
        ASSERT_TRUE(desk->init(&parent));
        atDesk();
    }
    // The desk opening: interrupted receipts settled, the open receipt loaded back.
    void reopen()
    {
        newDesk();
        desk->testChekPriOtkr(0);
        desk->testChekPriOtkr(1);
        ASSERT_TRUE(desk->pjcc->load(dat("curchek.jrn")));
    }
    void sale(int cash = 20000)
    {
        ASSERT_NE(desk->begPrdChek(0), 0) << desk->lastErrText.toStdString();
        ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, 6250)), 0);
        ASSERT_GE(desk->pjcc->putRec(tov(goodsB, 1000, 3000)), 0);
        desk->putItog(-1);
        if (cash) {
            ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), cash, QStringLiteral("SDACHANAL"), 0)), 0);
        }
    }
    QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The register's copy and the open receipt's file as the register is
    // called, into *copy and *cur.
    void keepDiskAtItog(QByteArray *copy, QByteArray *cur)
    {
        osn.onItog = [this, copy, cur] {
            *copy = readFile(dat("lastchek0.jrn.log"));
            *cur = readFile(dat("curchek.jrn"));
        };
    }
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    SysAdm sa;
    SysAdm *savedSysAdm = nullptr;
};

TEST_F(TellorPayItogTest, APaidReceiptRegistersOnceInRecordOrder)
{
    sale();
    EXPECT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.itogCalls, 1);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    QStringList k = journal();
    k.removeAll(QStringLiteral("FRERR"));
    ASSERT_FALSE(k.isEmpty());
    EXPECT_EQ(k.first(), QStringLiteral("CHEKNACH"));
    EXPECT_EQ(k.mid(1, 2), (QStringList{"TOV", "TOV"}));
    EXPECT_EQ(k.mid(k.indexOf(QStringLiteral("ITOG"))),
              (QStringList{"ITOG", "NAL", "ITOGFR", "FDREKV", "CHEKKON"}));
    EXPECT_FALSE(k.contains(QStringLiteral("CHEKREGNACH")));
    EXPECT_FALSE(QFile::exists(dat("lastchek0.jrn.log")));
    EXPECT_TRUE(QFile::exists(dat("lastchek0.jrn")));
    EXPECT_TRUE(readFile(dat("curchek.jrn")).isEmpty());
}

TEST_F(TellorPayItogTest, ADeliveryReceiptWithACardPartIsRefused)
{
    sale(5000);
    ASSERT_GE(desk->pjcc->putRec(j().creDokNom(QStringLiteral("DOSTNOM"), 7)), 0);
    ASSERT_GE(desk->pjcc->putRec(j().creSum1Rec(QStringLiteral("OPL2"), 4250, 0)), 0);
    EXPECT_EQ(desk->koItog(QStringLiteral("test"), true, false), 1);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Чек доставки. Только наличная оплата"));
    EXPECT_EQ(osn.itogCalls, 0);
    EXPECT_FALSE(kinds(desk->pjcc).contains(QStringLiteral("CHEKREGNACH")));
}

TEST_F(TellorPayItogTest, ATimeOutAfterTheRegisterTookItFinishesAtTheNextTotal)
{
    for (bool byFd : {false, true}) {
        SCOPED_TRACE(byFd ? "номер ФД" : "номер ФР");
        ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("номер чека"),
                         byFd ? QStringLiteral("номер ФД") : QStringLiteral("номер ФР")));
        QFile::remove(dat("pkm.jrn"));
        osn.itogCalls = osn.taken = 0;
        osn.itogRc = 12;
        osn.takeOnError = true;
        desk->pjcc->clear();
        sale();
        EXPECT_NE(desk->koItog(QStringLiteral("test"), true, false), 0);
        EXPECT_TRUE(kinds(desk->pjcc).contains(QStringLiteral("CHEKREGNACH")));
        osn.itogRc = 0;
        osn.takeOnError = false;
        EXPECT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << desk->lastErrText.toStdString();
        EXPECT_EQ(desk->lastErrText,
                  QStringLiteral("Чек зарегистрирован. Если чек не напечатан, напечатайте повторный чек"));
        EXPECT_EQ(osn.itogCalls, 1);
        EXPECT_EQ(journal().count(QStringLiteral("CHEKKON")), 1);
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    }
}

TEST_F(TellorPayItogTest, PowerCuts)
{
    enum Cut { BeforeRegNach, AfterCopy, AfterTaken, AfterJournal, InRepeat };
    const QList<QPair<Cut, const char *>> cuts{{BeforeRegNach, "before CHEKREGNACH"},
                                                {AfterCopy, "after the copy"},
                                                {AfterTaken, "after the register took it"},
                                                {AfterJournal, "after the journal write"},
                                                {InRepeat, "in a repeated attempt"}};
    for (const auto &cut : cuts) {
        for (bool takes : {true, false}) {
            for (bool byFd : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1, register %2, %3")
                                 .arg(QString::fromUtf8(cut.second), takes ? "takes it" : "does not",
                                      byFd ? "номер ФД" : "номер ФР")
                                 .toStdString());
                // A fresh shift and register.
                for (const char *f : {"pkm.jrn", "curchek.jrn", "lastchek0.jrn.log", "lastchek0.jrn"})
                    QFile::remove(dat(QString::fromLatin1(f)));
                osn.reset();
                ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("номер чека"),
                                 byFd ? QStringLiteral("номер ФД") : QStringLiteral("номер ФР")));
                newDesk();
                sale();
                QByteArray copyAt, curAt;   // the disk as the register is called
                keepDiskAtItog(&copyAt, &curAt);
                if (cut.first == InRepeat) {
                    osn.itogRc = 12;    // the first attempt fails, nothing taken
                    EXPECT_EQ(desk->koItog(QStringLiteral("test"), true, false), 12);
                }
                osn.itogRc = takes ? 0 : 12;
                const int rc = desk->koItog(QStringLiteral("test"), true, false);
                osn.onItog = nullptr;
                ASSERT_FALSE(copyAt.isEmpty());
                ASSERT_FALSE(curAt.isEmpty());
                // The cut: the disk as it was at that moment.
                if (rc == 0 && cut.first != AfterJournal) {
                    const int last = journal().lastIndexOf(QStringLiteral("CHEKNACH"));
                    writeFile(dat("pkm.jrn"), readFile(dat("pkm.jrn")).left(last * m.model.recLen));
                }
                writeFile(dat("lastchek0.jrn.log"), copyAt);
                if (cut.first == BeforeRegNach) {
                    desk->pjcc->clear();
                    desk->pjcc->putChek(curAt, true);
                    desk->pjcc->remRec(desk->pjcc->findRecKop(j().kopCHEKREGNACH));
                    curAt = desk->pjcc->getChek();
                }
                writeFile(dat("curchek.jrn"), curAt);
                if ((cut.first == BeforeRegNach || cut.first == AfterCopy) && osn.taken > 0) {
                    // The register was never called.
                    osn.st.lastChek -= 1;
                    osn.st.lastFd -= 1;
                    osn.taken = 0;
                }
                const bool regHas = osn.taken > 0;
                reopen();
                EXPECT_LE(osn.taken, 1);
                const int inJournal = journal().count(QStringLiteral("CHEKKON"));
                EXPECT_EQ(inJournal, regHas ? 1 : 0);
                EXPECT_FALSE(QFile::exists(dat("lastchek0.jrn.log")));
                if (regHas) {
                    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
                } else {
                    // Open at the desk, whole, and the next total is a first attempt.
                    EXPECT_TRUE(kinds(desk->pjcc).contains(QStringLiteral("TOV")));
                    EXPECT_FALSE(kinds(desk->pjcc).contains(QStringLiteral("CHEKREGNACH")));
                    osn.itogRc = 0;
                    const int before = osn.itogCalls;
                    EXPECT_EQ(desk->koItog(QStringLiteral("again"), true, false), 0)
                        << desk->lastErrText.toStdString();
                    EXPECT_EQ(osn.itogCalls, before + 1);
                    EXPECT_EQ(journal().count(QStringLiteral("CHEKKON")), 1);
                }
            }
        }
    }
}

// A cut with the receipt at the register, and the register does not answer
// at the opening: the receipt stays marked in registration with its copy,
// and once the register answers its next total finishes it from what the
// register reports, registered once whether the register took it or not.
TEST_F(TellorPayItogTest, AReceiptTheRegisterCannotTellOfAtTheOpeningStaysInRegistration)
{
    for (const bool takes : {true, false}) {
        SCOPED_TRACE(takes ? "the register took it" : "it did not");
        for (const char *f : {"pkm.jrn", "curchek.jrn", "lastchek0.jrn.log", "lastchek0.jrn"})
            QFile::remove(dat(QString::fromLatin1(f)));
        osn.reset();
        newDesk();
        sale();
        QByteArray copyAt, curAt;   // the disk as the register is called
        keepDiskAtItog(&copyAt, &curAt);
        osn.itogRc = takes ? 0 : 12;
        const int rc = desk->koItog(QStringLiteral("test"), true, false);
        osn.onItog = nullptr;
        ASSERT_EQ(rc, takes ? 0 : 12);
        ASSERT_FALSE(copyAt.isEmpty());
        // The cut: the journal and the files as the register was called.
        if (rc == 0)
            writeFile(dat("pkm.jrn"), readFile(dat("pkm.jrn")).left(journal().lastIndexOf(QStringLiteral("CHEKNACH"))
                                                                    * m.model.recLen));
        writeFile(dat("lastchek0.jrn.log"), copyAt);
        writeFile(dat("curchek.jrn"), curAt);
        osn.st.rc = 9;
        reopen();
        EXPECT_TRUE(kinds(desk->pjcc).contains(QStringLiteral("CHEKREGNACH"))) << "still in registration";
        EXPECT_TRUE(QFile::exists(dat("lastchek0.jrn.log"))) << "its copy kept";
        EXPECT_EQ(journal().count(QStringLiteral("CHEKKON")), 0);
        osn.st.rc = 0;
        osn.itogRc = 0;
        const int calls = osn.itogCalls;
        EXPECT_EQ(desk->koItog(QStringLiteral("again"), true, false), 0) << desk->lastErrText.toStdString();
        EXPECT_EQ(osn.taken, 1) << "registered once";
        EXPECT_EQ(osn.itogCalls, takes ? calls : calls + 1);
        EXPECT_EQ(journal().count(QStringLiteral("CHEKKON")), 1);
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    }
}

// The open receipt's file fails to read at the opening after a cut with the
// receipt in registration (the register did not take it): the register's
// copy is settled, and the file is left as it was instead of being written
// again from what was read; read again, it gives the receipt back whole.
TEST_F(TellorPayItogTest, AnOpenReceiptThatFailsToReadIsLeftWhole)
{
    const int len = m.model.recLen;
    for (const quint64 readable : {quint64(0), quint64(len + 14)}) {
        SCOPED_TRACE(readable);
        for (const char *f : {"pkm.jrn", "curchek.jrn", "lastchek0.jrn.log"})
            QFile::remove(dat(f));
        osn.reset();
        newDesk();
        sale();
        QByteArray copyAt, curAt;   // the disk as the register is called
        keepDiskAtItog(&copyAt, &curAt);
        osn.itogRc = 12;
        EXPECT_EQ(desk->koItog(QStringLiteral("test"), true, false), 12);
        osn.onItog = nullptr;
        ASSERT_FALSE(copyAt.isEmpty());
        ASSERT_GT(curAt.size(), int(readable));
        writeFile(dat("lastchek0.jrn.log"), copyAt);
        writeFile(dat("curchek.jrn"), curAt);
        newDesk();
        {
            z7test::FileReadFails bad(dat("curchek.jrn"), readable);
            ASSERT_TRUE(bad.ready());
            desk->testChekPriOtkr(0);
        }
        EXPECT_EQ(readFile(dat("curchek.jrn")), curAt);
        EXPECT_FALSE(QFile::exists(dat("lastchek0.jrn.log")));
        EXPECT_EQ(osn.taken, 0);
        // The next opening reads it: open at the desk, whole, and the next
        // total registers it once.
        reopen();
        EXPECT_EQ(kinds(desk->pjcc).count(QStringLiteral("TOV")), 2);
        EXPECT_FALSE(kinds(desk->pjcc).contains(QStringLiteral("CHEKREGNACH")));
        osn.itogRc = 0;
        EXPECT_EQ(desk->koItog(QStringLiteral("again"), true, false), 0) << desk->lastErrText.toStdString();
        EXPECT_EQ(osn.taken, 1);
        EXPECT_EQ(journal().count(QStringLiteral("CHEKKON")), 1);
    }
}

} // namespace

namespace {

class TellorPayItog2Test : public TellorPayItogTest
{
protected:
    void SetUp() override
    {
        TellorPayItogTest::SetUp();
        dopOtd = {2};
        nt.otdelDopFr = &dopOtd;
        ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("отделы для доп. ФР"), QStringLiteral("2")));
        ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"), QStringLiteral("основной+дополнительный")));
        savedDopOk = flDopFrOk;
        flDopFrOk = true;
    }
    void TearDown() override
    {
        flDopFrOk = savedDopOk;
        nt.otdelDopFr = nullptr;
        TellorPayItogTest::TearDown();
    }
    // A new desk with the register choice given, over an empty shift
    // journal, no receipt waiting and both registers as at the start.
    void freshDesk(const char *choice)
    {
        for (const char *f : {"pkm.jrn", "curchek.jrn", "lastchek0.jrn.log", "lastchek1.jrn.log"})
            QFile::remove(dat(QString::fromLatin1(f)));
        ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"), QString::fromUtf8(choice)));
        osn.reset();
        dop.reset();
        ASSERT_NO_FATAL_FAILURE(newDesk());
    }
    QList<int> dopOtd;
    bool savedDopOk = false;
};

TEST_F(TellorPayItog2Test, ASplitReceiptRegistersOnePartOnEachRegister)
{
    sale();
    EXPECT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.itogSums, QList<int>{6250});
    EXPECT_EQ(dop.itogSums, QList<int>{3000});
    EXPECT_EQ(journal().count(QStringLiteral("CHEKKON")), 2);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
}

// The main register takes its part and the journal refuses it: the
// additional part waits, the whole receipt stays open, and the next total
// journals the main part without registering it again, then registers the
// additional part.
TEST_F(TellorPayItog2Test, AMainPartTheJournalRefusedIsJournalledBeforeTheAdditionalPart)
{
    sale();
    std::unique_ptr<z7test::FailingPath> refused;
    osn.onItog = [&] { refused.reset(new z7test::FailingPath(dat("pkm.jrn"), z7test::FsFailure::FolderInPlace)); };
    dop.onItog = [&] { refused.reset(); };
    EXPECT_NE(desk->koItog(QStringLiteral("test"), true, false), 0);
    refused.reset();
    osn.onItog = dop.onItog = nullptr;
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Чек не записан в журнал"));
    EXPECT_EQ(osn.taken, 1);
    // Refused again at the next total, as it finishes the main part.
    desk->lastErrCode = 0;
    {
        z7test::FailingPath again(dat("pkm.jrn"), z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(again.ready());
        EXPECT_NE(desk->koItog(QStringLiteral("again"), true, false), 0);
    }
    EXPECT_EQ(dop.taken, 0) << "the additional part waits";
    desk->lastErrCode = 0;
    EXPECT_EQ(desk->koItog(QStringLiteral("once more"), true, false), 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.taken, 1) << "registered once";
    EXPECT_EQ(dop.itogSums, QList<int>{3000});
    EXPECT_EQ(journal().count(QStringLiteral("CHEKKON")), 2) << "both parts journalled";
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
}

TEST_F(TellorPayItog2Test, ACutAfterTheMainPartRegistersOnlyTheAdditionalPart)
{
    for (bool journalled : {true, false}) {
        SCOPED_TRACE(journalled ? "the main part journalled" : "the main part taken, not journalled");
        for (const char *f : {"pkm.jrn", "curchek.jrn", "lastchek0.jrn.log", "lastchek1.jrn.log"})
            QFile::remove(dat(QString::fromLatin1(f)));
        osn.reset();
        dop.reset();
        newDesk();
        sale();
        QByteArray copyAt, curAt;
        osn.onItog = [&] {
            copyAt = readFile(dat("lastchek0.jrn.log"));
            curAt = readFile(dat("curchek.jrn"));
        };
        dop.itogRc = 12;  // the additional register never takes it: the cut
        EXPECT_EQ(desk->koItog(QStringLiteral("test"), true, false), 12);
        EXPECT_EQ(osn.taken, 1);
        EXPECT_EQ(dop.taken, 0);
        if (!journalled) {
            writeFile(dat("pkm.jrn"), QByteArray());
            writeFile(dat("curchek.jrn"), curAt);
            writeFile(dat("lastchek0.jrn.log"), copyAt);
            QFile::remove(dat("lastchek1.jrn.log"));
        }
        dop.itogRc = 0;
        reopen();
        EXPECT_EQ(journal().count(QStringLiteral("CHEKKON")), 1);
        desk->pjcc->tovReport();
        EXPECT_EQ(desk->pjcc->itog, 3000);
        EXPECT_FALSE(kinds(desk->pjcc).contains(QStringLiteral("CHEKREGNACH")));
        EXPECT_EQ(desk->koItog(QStringLiteral("again"), true, false), 0) << desk->lastErrText.toStdString();
        EXPECT_EQ(osn.itogCalls, 1);
        EXPECT_EQ(dop.itogSums, QList<int>{3000});
        EXPECT_EQ(journal().count(QStringLiteral("CHEKKON")), 2);
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    }
}

// The discount system's end-of-receipt step, recorded: the bonus payment of
// each receipt it was handed with the card.
class EndOfReceiptSteps : public SkNo
{
public:
    int chekRpt(JrnCurCh *receipt) override
    {
        receipt->tovReport();
        if (receipt->dkPos >= 0)
            paidWithCard << receipt->oplBon;
        return 0;
    }
    QList<int> paidWithCard;
};

// A sale paid partly by a bonus card's bonuses, the shares given as line
// discounts: the card with its accrual and the bonus payment reach the
// shift journal once, as on one register, and the shift's bonus totals
// count the payment once. A card whose additional part waits is not charged
// until that part is registered.
TEST_F(TellorPayItog2Test, ABonusCardPaymentReachesTheJournalOnce)
{
    const int balance = 100000, accrual = 725, paid = 2000;
    auto bonusSale = [&] {
        ASSERT_NE(desk->begPrdChek(0), 0) << desk->lastErrText.toStdString();
        ASSERT_GE(desk->pjcc->putRec(j().creDK(QStringLiteral("BK"), "77", 0, balance, accrual, 0, QString())), 0);
        ASSERT_GE(desk->pjcc->putRec(withDiscount(tov(goodsA, 1000, 6250), j().kopSKDPITOV, 1250)), 0);
        ASSERT_GE(desk->pjcc->putRec(withDiscount(tov(goodsB, 1000, 3000), j().kopSKDPITOV, 750)), 0);
        desk->putItog(-1);
        ASSERT_EQ(desk->pjcc->itog, 7250);
        ASSERT_GE(desk->pjcc->putRec(j().creSum1Rec(QStringLiteral("OPLBON"), paid, 0)), 0);
        ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 10000, QStringLiteral("SDACHANAL"), 0)), 0);
    };
    // What the card is charged with: the accruals and the payments the
    // journal holds, and the shift's bonus totals.
    auto charged = [&] {
        int cards = 0, accrued = 0, oplbon = 0;
        for (QByteArray r : journalRecs(QStringLiteral("BK"))) {
            ++cards;
            accrued += TabDsr::intFromRec(&r, j().dkDop2);
            EXPECT_EQ(TabDsr::intFromRec(&r, j().dkDop1), balance);
        }
        for (QByteArray r : journalRecs(QStringLiteral("OPLBON")))
            oplbon += static_cast<int>(TabDsr::int64FromRec(&r, j().s1Summa));
        EXPECT_EQ(js.bonReport(ParaZI()), 0);
        return QList<qint64>{cards, accrued, oplbon, js.bonTotal, js.bonCnt};
    };
    const QList<qint64> once{1, accrual, paid, paid, 1};
    EndOfReceiptSteps steps;
    skidka = &steps;
    const struct {
        const char *choice;
        QList<int> osnSums, dopSums;
    } cases[] = {{"только основной", {7250}, {}}, {"основной+дополнительный", {5000}, {2250}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.choice);
        ASSERT_NO_FATAL_FAILURE(freshDesk(c.choice));
        ASSERT_NO_FATAL_FAILURE(bonusSale());
        EXPECT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << desk->lastErrText.toStdString();
        EXPECT_EQ(osn.itogSums, c.osnSums);
        EXPECT_EQ(dop.itogSums, c.dopSums);
        EXPECT_EQ(charged(), once);
        EXPECT_EQ(steps.paidWithCard, QList<int>{paid});
        steps.paidWithCard.clear();
    }

    // The additional register refuses its part: the main part is journalled,
    // the card not yet charged; after a restart the next total registers the
    // rest and charges it once.
    for (const char *f : {"pkm.jrn", "curchek.jrn", "lastchek0.jrn.log", "lastchek1.jrn.log"})
        QFile::remove(dat(QString::fromLatin1(f)));
    osn.reset();
    dop.reset();
    ASSERT_NO_FATAL_FAILURE(newDesk());
    ASSERT_NO_FATAL_FAILURE(bonusSale());
    dop.itogRc = 12;
    EXPECT_EQ(desk->koItog(QStringLiteral("test"), true, false), 12);
    EXPECT_EQ(journal().count(QStringLiteral("CHEKKON")), 1);
    EXPECT_EQ(charged(), (QList<qint64>{0, 0, 0, 0, 0}));
    EXPECT_EQ(steps.paidWithCard, QList<int>());
    dop.itogRc = 0;
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(desk->koItog(QStringLiteral("again"), true, false), 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(osn.itogSums, QList<int>{5000});
    EXPECT_EQ(dop.itogSums, QList<int>{2250});
    EXPECT_EQ(charged(), once);
    EXPECT_EQ(steps.paidWithCard, QList<int>{paid});
    skidka = nullptr;
}

// A receipt with the buyer's requisites (the e-mail for the electronic
// receipt, the INN, a name longer than one record) and a promo code: every
// register's receipt carries the requisites, the promo code is printed once,
// and the totals are those of the receipt without them.
TEST_F(TellorPayItog2Test, TheBuyerIsOwedEveryPartAndThePromoCodeOnce)
{
    const QString mail = QStringLiteral("buyer@example.ru"), inn = QStringLiteral("7707083893");
    const QString name = QStringLiteral("Общество с ограниченной ответственностью \"Ромашка и партнёры\", "
                                        "торговый дом, город Тверь, улица Советская, дом 12");
    const QString promo = QStringLiteral("PR-2027-0042");
    const QString buyer = mail + '|' + inn + '|' + name;
    auto got = [](const ScriptFr &reg) {
        QStringList out;
        for (const ScriptFr::Received &r : reg.received)
            out << r.adrPok + '|' + r.innPok + '|' + r.nazvPok + '|' + r.promo.join(',');
        return out.join('\n').toStdString();
    };
    const struct {
        const char *choice;
        QList<int> osnSums, dopSums;
        QStringList osnGot, dopGot;
        int receipts;
    } cases[] = {
        {"только основной", {9250}, {}, {buyer + '|' + promo}, {}, 1},
        {"основной+дополнительный", {6250}, {3000}, {buyer + '|'}, {buyer + '|' + promo}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.choice);
        ASSERT_NO_FATAL_FAILURE(freshDesk(c.choice));
        ASSERT_NE(desk->begPrdChek(0), 0) << desk->lastErrText.toStdString();
        ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, 6250)), 0);
        desk->adrPok = mail;
        ASSERT_EQ(desk->koAdrPokOper(), 0) << desk->lastErrText.toStdString();
        ASSERT_EQ(desk->koInnPokOper(inn), 0) << desk->lastErrText.toStdString();
        ASSERT_EQ(desk->koNamPokOper(name), 0) << desk->lastErrText.toStdString();
        ASSERT_GE(kinds(desk->pjcc).count(QStringLiteral("NAMPOK")), 2);
        ASSERT_GE(desk->pjcc->putRec(tov(goodsB, 1000, 3000)), 0);
        desk->putItog(-1);
        ASSERT_GE(desk->pjcc->putRec(j().creTXT(QStringLiteral("PROMOKOD"), promo)), 0);
        ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 20000, QStringLiteral("SDACHANAL"), 0)), 0);
        EXPECT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << desk->lastErrText.toStdString();
        EXPECT_EQ(osn.itogSums, c.osnSums);
        EXPECT_EQ(dop.itogSums, c.dopSums);
        EXPECT_EQ(got(osn), c.osnGot.join('\n').toStdString());
        EXPECT_EQ(got(dop), c.dopGot.join('\n').toStdString());
        const QStringList k = journal();
        EXPECT_EQ(k.count(QStringLiteral("CHEKKON")), c.receipts);
        EXPECT_EQ(k.count(QStringLiteral("ADRPOK")), c.receipts);
        EXPECT_EQ(k.count(QStringLiteral("INNPOK")), c.receipts);
        EXPECT_EQ(k.count(QStringLiteral("PROMOKOD")), 1);
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    }
}

} // namespace

namespace {

// A goods record with a marking code of a keg line.
QByteArray markRec(Jrn &j, const QString &code)
{
    return j.creEGAIST(QStringLiteral("TOVKTN"), 1, code);
}

TEST_F(TellorPayItogTest, GroupedForPrintUngroupedInTheJournal)
{
    byQuantity(false);
    ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("группировка при печати на чеке"), QStringLiteral("+")));
    ASSERT_NE(desk->begPrdChek(0), 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, 6250)), 0);
    desk->putItog(-1);
    ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 20000, QStringLiteral("SDACHANAL"), 0)), 0);
    int linesAtRegister = -1;
    osn.onItog = [&] {
        linesAtRegister = 0;
        for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
            QByteArray r = desk->pjcc->getRec(i);
            if (j().getOper(&r) == j().kopTOV)
                ++linesAtRegister;
        }
    };
    EXPECT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(linesAtRegister, 1);
    EXPECT_EQ(osn.itogSums, QList<int>{18750});
    EXPECT_EQ(journal().count(QStringLiteral("TOV")), 3);
}

TEST_F(TellorPayItogTest, ThreeLinesOfOneMarkRegisterAsOne)
{
    // The journal keeps the receipt as entered and the register's form beside it.
    ktn.setKegPrdOpt(QStringLiteral("сжатый чек: сжатый чек в журнал"), QStringLiteral("-"));
    ktn.setKegPrdOpt(QStringLiteral("сжатый чек: только один чек в журнал"), QStringLiteral("-"));
    ASSERT_NE(desk->begPrdChek(0), 0);
    for (const char *code : {"KEG1", "", "KEG1", "KEG2", "KEG1"}) {
        ASSERT_GE(desk->pjcc->putRec(*code == 'K' ? tov(goodsA, 500, 3125) : tov(goodsB, 500, 1500)), 0);
        if (*code) {
            ASSERT_GE(desk->pjcc->putRec(markRec(j(), QString::fromLatin1(code))), 0);
        }
    }
    desk->putItog(-1);
    ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 20000, QStringLiteral("SDACHANAL"), 0)), 0);
    QStringList atRegister;
    osn.onItog = [&] { atRegister = kinds(desk->pjcc); };
    EXPECT_EQ(desk->koItog(QStringLiteral("test"), true, false), 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(atRegister.count(QStringLiteral("TOV")), 3);
    EXPECT_EQ(osn.itogSums, QList<int>{14000});
    // The journal: the copy the register got, typed 52, then the receipt as entered.
    const QStringList k = journal();
    EXPECT_EQ(k.count(QStringLiteral("CHEKKON")), 2);
    EXPECT_EQ(k.count(QStringLiteral("TOV")), 3 + 5);
    EXPECT_FALSE(k.contains(QStringLiteral("CHEKREGNACH")));
    const QByteArray all = readFile(dat("pkm.jrn"));
    const int len = m.model.recLen;
    QList<int> types;
    for (int i = 0; i < k.size(); ++i)
        if (k.at(i) == QLatin1String("CHEKNACH") || k.at(i) == QLatin1String("CHEKKON")) {
            QByteArray r = all.mid(i * len, len);
            types << TabDsr::intFromRec(&r, j().kiChekType);
        }
    EXPECT_EQ(types, (QList<int>{52, 52, 2, 2}));
}

} // namespace

namespace {

TEST_F(TellorPayItogTest, ACopyForARegisterNotInUseIsMarkedAndDropped)
{
    sale();
    ASSERT_TRUE(js.chekToLog(desk->pjcc, 2, 1));
    ASSERT_TRUE(QFile::exists(dat("lastchek1.jrn.log")));
    desk->pjcc->clear();
    desk->testChekPriOtkr(1);
    EXPECT_FALSE(QFile::exists(dat("lastchek1.jrn.log")));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(dop.itogCalls + osn.itogCalls, 0);
    const QStringList prot = QString::fromUtf8(readFile(dat("pkm.jrn.log"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(prot.isEmpty());
    EXPECT_TRUE(prot.last().contains(QStringLiteral("Нет ФР для чека: fr=1; nlog=11"))) << prot.last().toStdString();
    EXPECT_TRUE(journal().isEmpty());
}

} // namespace
