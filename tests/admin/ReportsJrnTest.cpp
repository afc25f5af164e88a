// The close of the shift journal: the Z records a journal lacks after a
// close cut short, the shift reports of the other components, the shift
// close of the additional register alone, and the question the reports ask
// when the journal holds receipts of an additional register not in use.

#include "ReportsTestUtil.h"

#include "common/OperatorMessage.h"
#include "directories/KkNames.h"
#include "discount/SkNo.h"
#include "exchange/DusZelmar.h"
#include "journal/Jrn.h"
#include "marking/KtnPrd.h"
#include "support/TestFiles.h"

#include <QDir>

namespace {

// Returns 5 from every shift report and puts the code into its message, so a test can find
// "Скидки: ошибка 5" in the text the service answers.
class FailingSkidka : public SkNo
{
public:
    int calls = 0;
    int smenRpt(ParaZI) override
    {
        ++calls;
        return 5;
    }
    QString getErrText(int rc) override { return QStringLiteral("Скидки: ошибка %1").arg(rc); }
};

// Keeps the shift numbers it is given, not just a count: a test can check that the component got
// the shift just closed, and an empty list means it was not called.
class CountingKtn : public KtnPrd
{
public:
    QList<int> shifts;
    int smenRpt(ParaZI shift) override
    {
        shifts << shift.z;
        return 0;
    }
};

class CountingZelmar : public DusZelmar
{
public:
    int calls = 0;
    // The comma counts the call first and then answers 0, the result of a report that succeeded.
    int smenRpt(ParaZI) override { return ++calls, 0; }
};

class ReportsJrnTest : public z7test::ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // Tests point these globals at doubles on their own stack. The old pointers are kept here
        // and put back in TearDown, or a later test could call an object that no longer exists.
        savedSkidka = skidka;
        savedKtn = pktnprd;
        savedZelmar = pduszelmar;
        // Setting the hook returns the previous one, so this line both saves it and leaves no hook
        // in place until a test sets its own.
        savedHook = setOperatorQuestionHook(nullptr);
        // The register closed shift 5 while the journal stayed open.
        osn.st.shiftState = 0;
        osn.st.lastShift = 5;
        // The next receipt number is therefore 41, the one zPair writes and the mended Z records
        // are expected to carry.
        osn.st.lastChek = 40;
        // The cached status is a copy, so it is taken only after the fields above are set.
        lastFrStat = osn.st;
    }
    void TearDown() override
    {
        skidka = savedSkidka;
        pktnprd = savedKtn;
        pduszelmar = savedZelmar;
        setOperatorQuestionHook(savedHook);
        ReportsTest::TearDown();
    }
    // Builds the bytes of one record and writes nothing; the callers join several and hand them to
    // putRec. The fixed date and time keep the records the same from run to run.
    QByteArray kas(const char *op, int type, int nom, int fr)
    {
        return j().creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 3, nom, type, 0, QDate(2026, 12, 16),
                                QTime(10, 0, 0), KoefOpl(), 5, QStringLiteral("Кассир"), 1, fr);
    }
    // A cash sale of the register fr.
    void sale(int nom, int fr)
    {
        // The whole receipt goes into one putRec, from CHEKNACH to CHEKKON. The goods line, the
        // total and the cash payment all carry 500, so the receipt balances.
        const QByteArray r = kas("CHEKNACH", 2, nom, fr) + tov(goodsA, 1000, 500)
            + j().creSum1Rec(QStringLiteral("ITOG"), 500, 0) + j().creSum2Rec(QStringLiteral("NAL"), 500, QString(), 0)
            + kas("CHEKKON", 2, nom, fr);
        ASSERT_TRUE(js.putRec(r));
    }
    void zPair(int fr)
    {
        ASSERT_TRUE(js.putRec(kas("ZOTCHN", 6, 41, fr) + kas("ZOTCH", 6, 41, fr)));
    }
    // The file name ends in the shift number, here the 5 set as lastShift in SetUp.
    QStringList closed() { return journal(QStringLiteral("01000005.jrn")); }
    // The register (фр) of each record of a kind in the closed journal.
    QList<int> frOf(const QString &kind)
    {
        QFile f(dat(QStringLiteral("01000005.jrn")));
        // A missing or unreadable file gives no bytes and so an empty list, which fails the
        // comparison in a test that expects registers.
        const QByteArray all = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        QList<int> r;
        // Walks the file in whole records; a tail shorter than recLen is left out. The registers
        // come back in file order, so the expected lists are ordered too.
        for (int i = 0; i + m.model.recLen <= all.size(); i += m.model.recLen) {
            QByteArray x = all.mid(i, m.model.recLen);
            if (j().getStrKop(j().getOper(&x)) == kind)
                r << j().getChekFr(x);
        }
        return r;
    }

    Skidka *savedSkidka = nullptr;
    KtnPrd *savedKtn = nullptr;
    DusZelmar *savedZelmar = nullptr;
    OperatorQuestionHook savedHook = nullptr;
};

TEST_F(ReportsJrnTest, ZotchIsFoundPerRegister)
{
    sale(1, 0);
    ASSERT_TRUE(js.putRec(kas("ZOTCH", 6, 41, 1)));
    // A ZOTCH of register 1 must not count for register 0, or a missing main pair would pass for
    // one already written.
    EXPECT_FALSE(rpt.zGetZOTCH(0));
    EXPECT_TRUE(rpt.zGetZOTCH(1));
    zPair(0);
    EXPECT_TRUE(rpt.zGetZOTCH(0));
}

TEST_F(ReportsJrnTest, TheEmergencyCloseAddsOnlyTheMissingPairs)
{
    struct Case {
        const char *name;
        // What the journal holds before the run: a sale on the additional register, the main pair,
        // the additional pair.
        bool dopSale, osnZ, dopZ;
        QList<int> zotch;  // registers of the "ZOTCH" records in the closed journal
    };
    const Case cases[] = {
        {"both present: nothing written", true, true, true, {0, 1}},
        {"no receipts of the additional register: the main pair only", false, false, false, {0}},
        {"a close cut short after the main register: the additional pair", true, true, false, {0, 1}},
        {"neither written", true, false, false, {0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty set of journals; otherwise the 01000005.jrn closed by the
        // previous case would still be there to be read.
        for (const QString &f : QDir(dat(QString())).entryList(QStringList{QStringLiteral("*.jrn*")}, QDir::Files))
            QFile::remove(dat(f));
        dopfiscReg = &dop;
        dop.st.shiftState = 0;
        dop.st.lastShift = 5;
        doplastFrStat = dop.st;
        sale(1, 0);
        if (c.dopSale)
            sale(1, 1);
        if (c.osnZ)
            zPair(0);
        if (c.dopZ)
            zPair(1);
        // Counted before the mending: when both pairs are already there, the closed journal must
        // have exactly this many records.
        const int before = journalRecs().size();
        const TypeErrText_ r = rpt.avarJrnZrpt(3);
        EXPECT_EQ(r.code, 0) << r.text.toStdString();
        EXPECT_FALSE(QFile::exists(dat(QStringLiteral("pkm.jrn"))));
        // In the third case the journal has a sale on register 1 and only the pair of register 0,
        // so one pair is added and the list is 0, 1. In the second, register 1 sold nothing and
        // gets no pair although it is attached.
        EXPECT_EQ(frOf(QStringLiteral("ZOTCH")), c.zotch);
        EXPECT_EQ(frOf(QStringLiteral("ZOTCHN")), c.zotch);
        if (c.osnZ && c.dopZ) {
            EXPECT_EQ(closed().size(), before);
        }
        // A second run has no open journal to mend and starts none.
        EXPECT_EQ(rpt.avarJrnZrpt(3).code, 1);
        EXPECT_FALSE(QFile::exists(dat(QStringLiteral("pkm.jrn"))));
        // The refused second run must also leave the closed journal as it was, with no pair added
        // twice.
        EXPECT_EQ(frOf(QStringLiteral("ZOTCH")), c.zotch);
    }
}

TEST_F(ReportsJrnTest, TheMainPairCarriesTheRegistersShiftAndNextNumber)
{
    sale(1, 0);
    ASSERT_EQ(rpt.avarJrnZrpt(3).code, 0);
    const QStringList k = closed();
    ASSERT_GE(k.size(), 2);
    EXPECT_EQ(k.last(), QStringLiteral("ZOTCH"));
    EXPECT_TRUE(k.contains(QStringLiteral("ZOTCHN")));
    QFile f(dat(QStringLiteral("01000005.jrn")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    QByteArray last = all.right(m.model.recLen);
    // The last receipt was 40, so the record gets 41; the shift below stays 5, since the register
    // has already closed it.
    EXPECT_EQ(j().getChekNom(last), 41);
    EXPECT_EQ(TabDsr::intFromRec(&last, j().kiZNom), 5);
    EXPECT_EQ(j().getChekType(last), 6);
}

TEST_F(ReportsJrnTest, AFailingDiscountShiftReportLetsTheOthersRun)
{
    FailingSkidka sk;
    CountingKtn ktn;
    CountingZelmar zel;
    skidka = &sk;
    pktnprd = &ktn;
    pduszelmar = &zel;
    sale(1, 0);
    const TypeErrText_ r = rpt.zJrnReport(3, nullptr);
    // The service answers its own code 1; the component's 5 shows only in the text.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.text.contains(QStringLiteral("Скидки: ошибка 5"))) << r.text.toStdString();
    EXPECT_EQ(sk.calls, 1);
    EXPECT_EQ(ktn.shifts, QList<int>{5});
    EXPECT_EQ(zel.calls, 1);
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("pkm.jrn"))));
}

TEST_F(ReportsJrnTest, AGoodsReportThatCannotTakeTheShiftsNameIsReported)
{
    CountingKtn ktn;
    pktnprd = &ktn;
    m.sprav.tovRpt = true;
    m.sprav.tovRptFn = QStringLiteral("/dat/pkm.prd");
    ASSERT_TRUE(z7test::writeBytes(dat(QStringLiteral("pkm.prd")), QByteArray("report")));
    // A folder stands at the closed shift's report name.
    const QString closed = work.path() + kkiizzzz(QStringLiteral("dat"), 5, 0) + QStringLiteral(".prd");
    // A file cannot be renamed onto an existing folder, so the move fails while the journal can
    // still close.
    ASSERT_TRUE(QDir().mkdir(closed));
    sale(1, 0);
    const TypeErrText_ r = rpt.zJrnReport(3, nullptr);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.text.contains(QStringLiteral("товарный отчёт закрытой смены не перенесён в <%1>").arg(closed)))
        << r.text.toStdString();
    // The journal closed and the other reports ran all the same.
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("pkm.jrn"))));
    EXPECT_EQ(ktn.shifts, QList<int>{5});
    // The goods report stays under its old name with its contents intact.
    EXPECT_EQ(z7test::readBytes(dat(QStringLiteral("pkm.prd"))), QByteArray("report"));
}

TEST_F(ReportsJrnTest, AJournalThatCannotCloseIsReported)
{
    // The journal file is gone: nothing to close.
    CountingKtn ktn;
    pktnprd = &ktn;
    QFile::remove(dat(QStringLiteral("pkm.jrn")));
    const TypeErrText_ r = rpt.zJrnReport(3, nullptr);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("Журнал не закрыт.\n"))) << r.text.toStdString();
    // The shift reports of the components follow the closing of the journal, so a failed close
    // must not start them.
    EXPECT_TRUE(ktn.shifts.isEmpty());
}

TEST_F(ReportsJrnTest, TheAdditionalRegistersOwnClose)
{
    // With no additional register attached there is nothing to close, which counts as success with
    // an empty text.
    EXPECT_EQ(rpt.zDopReport(3, nullptr).code, 0);
    EXPECT_TRUE(rpt.zDopReport(3, nullptr).text.isEmpty());

    dopfiscReg = &dop;
    dop.st.shiftState = 0;
    TypeErrText_ r = rpt.zDopReport(3, nullptr);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.text, QStringLiteral("Доп.ФР: Смена не открыта"));

    dop.st.shiftState = 2;
    // A status error ends the close before the Z is sent: its code 9 is answered and zCalls stays
    // 0.
    dop.st.rc = 9;
    r = rpt.zDopReport(3, nullptr);
    EXPECT_EQ(r.code, 9);
    EXPECT_EQ(dop.zCalls, 0);

    dop.st.rc = 0;
    // Here the status is good and the Z itself fails; the register's code 14 comes back and the
    // journal stays open.
    dop.zRc = 14;
    r = rpt.zDopReport(3, nullptr);
    EXPECT_EQ(r.code, 14);
    EXPECT_TRUE(QFile::exists(dat(QStringLiteral("pkm.jrn"))));

    dop.zRc = 0;
    sale(1, 1);
    r = rpt.zDopReport(3, nullptr);
    EXPECT_EQ(r.code, 0) << r.text.toStdString();
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("Доп.ФР: Дубль. Закрытие смены выполнено."))) << r.text.toStdString();
    // Only the additional register's pair is written, as this close does not involve the main one.
    EXPECT_EQ(frOf(QStringLiteral("ZOTCH")), QList<int>{1});
}

// Yes stops the report and No lets it go on, as the test below shows.
bool answerYes(const QString &, const QString &)
{
    return true;
}

bool answerNo(const QString &, const QString &)
{
    return false;
}

TEST_F(ReportsJrnTest, ReceiptsOfAnUnusedAdditionalRegister)
{
    osn.st.shiftState = 2;
    // The main register's open shift is then number 5, so the Z closes the journal under the name
    // that closed() reads.
    osn.st.lastShift = 4;
    dopfiscReg = &dop;
    sale(1, 1);
    setOperatorQuestionHook(&answerYes);
    TypeErrText_ r = rpt.xReport(3, nullptr);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.text, QStringLiteral("Журнал содержит чеки дополнительного ФР."));
    // The answer stops the report before the register is called, and no KASERR record is left
    // either.
    EXPECT_EQ(osn.xCalls, 0);
    EXPECT_TRUE(journalRecs(QStringLiteral("KASERR")).isEmpty());

    setOperatorQuestionHook(&answerNo);
    r = rpt.zReport(3, nullptr);
    EXPECT_EQ(r.code, 0) << r.text.toStdString();
    const QStringList k = closed();
    // Going on in spite of the foreign receipts leaves a KASERR record in the journal.
    EXPECT_TRUE(k.contains(QStringLiteral("KASERR")));
    // The journal closes with the additional register's pair written for it.
    EXPECT_EQ(frOf(QStringLiteral("ZOTCH")), (QList<int>{0, 1}));
}

} // namespace
