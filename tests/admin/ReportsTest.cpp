// The X and Z reports of the reports service on register doubles over the
// real shift journal: the records of each register, the close of the shift
// journal, and what a failing register leaves behind.

#include "ReportsTestUtil.h"

#include "common/OperatorMessage.h"
#include "support/FailingFs.h"

#include <memory>

namespace {

using z7test::ReportsTest;
using z7test::RptFr;

TEST_F(ReportsTest, XReportOnTheMainRegister)
{
    const TypeErrText_ r = rpt.xReport(3, nullptr);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.text, QStringLiteral("ФР. Отчёт без гашения выполнен.\n"));
    EXPECT_EQ(osn.xCalls, 1);
    const QStringList k = journal();
    ASSERT_FALSE(k.isEmpty());
    EXPECT_EQ(k.first(), QStringLiteral("XOTCHN"));
    EXPECT_EQ(k.last(), QStringLiteral("XOTCH"));
    EXPECT_TRUE(k.contains(QStringLiteral("PRDFR")));
    EXPECT_FALSE(k.contains(QStringLiteral("XZSERR")));
    // Both carry the report's own type once the register printed it.
    EXPECT_EQ(types(QStringLiteral("XOTCHN")), QList<int>{12});
    EXPECT_EQ(types(QStringLiteral("XOTCH")), QList<int>{12});
    EXPECT_TRUE(QFile::exists(dat(QStringLiteral("pkm.jrn"))));
}

TEST_F(ReportsTest, AFailedXLeavesItsErrorRecord)
{
    osn.xRc = 6;
    const TypeErrText_ r = rpt.xReport(3, nullptr);
    EXPECT_EQ(r.code, 6);
    EXPECT_EQ(r.text, QStringLiteral("ФР Дубль: ошибка 6."));
    const QStringList k = journal();
    ASSERT_FALSE(k.isEmpty());
    EXPECT_EQ(k.first(), QStringLiteral("XOTCHN"));
    EXPECT_EQ(k.last(), QStringLiteral("XZSERR"));
    EXPECT_FALSE(k.contains(QStringLiteral("XOTCH")));
}

// The register made its report but the shift journal cannot take it: the
// report answers a failure that says so, the journal holds no record of a
// report it does not have, and a journal that lacks its Z records is not
// closed.
TEST_F(ReportsTest, AJournalThatFailsAfterTheRegisterIsTold)
{
    std::unique_ptr<z7test::FailingPath> full;
    osn.afterReport = [&] { full = std::make_unique<z7test::FailingPath>(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::DiskFull); };
    const struct {
        bool z;
        const char *text;
    } cases[] = {
        {false, "ФР: отчёт без гашения выполнен, но не записан в журнал смены."},
        {true, "Журнал не закрыт: записи закрытия смены не записаны (ФР)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.z ? "Z" : "X");
        const QStringList before = journal();
        const TypeErrText_ r = c.z ? rpt.zReport(3, nullptr) : rpt.xReport(3, nullptr);
        full.reset();
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.text.contains(QString::fromUtf8(c.text))) << r.text.toStdString();
        EXPECT_EQ(journal(), before);
        EXPECT_TRUE(QFile::exists(dat(QStringLiteral("pkm.jrn"))));
        EXPECT_FALSE(QFile::exists(dat(QStringLiteral("01000005.jrn"))));
    }
    EXPECT_EQ(osn.xCalls, 1);
    EXPECT_EQ(osn.zCalls, 1);
}

TEST_F(ReportsTest, XOnTwoRegistersWithTheAdditionalOneFailing)
{
    twoRegisters("основной+дополнительный");
    dop.st.rc = 9;
    const TypeErrText_ r = rpt.xReport(3, nullptr);
    EXPECT_EQ(r.code, 9);
    EXPECT_EQ(r.text, QStringLiteral("ФР: Отчёт без гашения выполнен.\nДоп.ФР: ошибка 9"));
    EXPECT_EQ(osn.xCalls, 1);
    EXPECT_EQ(dop.xCalls, 0);
    EXPECT_EQ(journal().last(), QStringLiteral("XOTCH"));
}

TEST_F(ReportsTest, ZReportClosesTheRegisterAndTheShiftJournal)
{
    ASSERT_TRUE(js.setNextOtmChekNom(7));
    const TypeErrText_ r = rpt.zReport(3, nullptr);
    EXPECT_EQ(r.code, 0) << r.text.toStdString();
    EXPECT_EQ(r.text, QStringLiteral("ФР Дубль: Закрытие смены выполнено."));
    EXPECT_EQ(osn.zCalls, 1);
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("pkm.jrn"))));
    const QStringList k = journal(QStringLiteral("01000005.jrn"));
    ASSERT_FALSE(k.isEmpty());
    EXPECT_EQ(k.first(), QStringLiteral("ZOTCHN"));
    EXPECT_EQ(k.mid(k.size() - 2), (QStringList{"FDREKV", "ZOTCH"}));
    EXPECT_EQ(js.getNextOtmChekNom(), 0);
}

TEST_F(ReportsTest, AFailedZWithTheShiftStillOpenKeepsTheJournal)
{
    osn.zRc = 14;
    const TypeErrText_ r = rpt.zReport(3, nullptr);
    EXPECT_EQ(r.code, 14);
    EXPECT_EQ(r.text, QStringLiteral("ФР Дубль: ошибка 14."));
    const QStringList k = journal();
    ASSERT_FALSE(k.isEmpty());
    EXPECT_EQ(k.last(), QStringLiteral("XZSERR"));
    EXPECT_FALSE(k.contains(QStringLiteral("ZOTCH")));
}

TEST_F(ReportsTest, AZErrorWithTheShiftClosedStillClosesTheJournal)
{
    osn.zRc = 14;
    osn.closeOnError = true;
    const TypeErrText_ r = rpt.zReport(3, nullptr);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("ФР Дубль: ошибка 14.\n"))) << r.text.toStdString();
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("pkm.jrn"))));
    EXPECT_EQ(journal(QStringLiteral("01000005.jrn")).last(), QStringLiteral("ZOTCH"));
}

// The register takes the Z and then answers no status, as a register whose
// link drops after the report does: its cached status still shows the shift
// before. The journal is closed under the shift the register closed.
TEST_F(ReportsTest, AZWhoseRegisterGoesSilentAfterwardsNamesTheJournalByTheShiftClosed)
{
    osn.afterReport = [this] {
        osn.st.rc = 258;
        osn.st.shiftState = 0;
        osn.st.lastShift = 4;
    };
    const TypeErrText_ r = rpt.zReport(3, nullptr);
    EXPECT_EQ(r.code, 0) << r.text.toStdString();
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("pkm.jrn"))));
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("01000004.jrn"))));
    ASSERT_EQ(journal(QStringLiteral("01000005.jrn")).last(), QStringLiteral("ZOTCH"));
    QFile f(dat(QStringLiteral("01000005.jrn")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray z = f.readAll().right(m.model.recLen);
    EXPECT_EQ(TabDsr::int64FromRec(&z, j().kiZNom), 5);
}

// Two registers, the additional one without an open shift or failing: the
// main register's close closes the shift journal, and the text tells what
// each register did.
TEST_F(ReportsTest, ZOnTwoRegistersClosesTheJournalWithTheMainOne)
{
    twoRegisters("основной+дополнительный");
    dop.st.shiftState = 0;
    TypeErrText_ r = rpt.zReport(3, nullptr);
    EXPECT_EQ(r.code, 0) << r.text.toStdString();
    EXPECT_TRUE(r.text.contains(QStringLiteral("ФР Дубль: Закрытие смены выполнено."))) << r.text.toStdString();
    EXPECT_TRUE(r.text.contains(QStringLiteral("Смена не открыта."))) << r.text.toStdString();
    EXPECT_EQ(dop.zCalls, 0);
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("pkm.jrn"))));
    EXPECT_EQ(journal(QStringLiteral("01000005.jrn")).last(), QStringLiteral("ZOTCH"));
}

TEST_F(ReportsTest, ZWithNoShiftOpenOnEitherRegister)
{
    twoRegisters("основной+дополнительный");
    osn.st.shiftState = 0;
    dop.st.shiftState = 0;
    const TypeErrText_ r = rpt.zReport(3, nullptr);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.text, QStringLiteral("Смена не открыта"));
    EXPECT_EQ(osn.zCalls + dop.zCalls, 0);
}

bool refuse(const QString &, const QString &)
{
    return false;
}

// With the confirmation asked for, a refused one leaves the register and
// the journal as they were.
TEST_F(ReportsTest, ARefusedConfirmationCancelsTheClose)
{
    ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("запрос подтверждения при Z-отчёте"), QStringLiteral("+")));
    setOperatorQuestionHook(&refuse);
    const TypeErrText_ r = rpt.zReport(3, nullptr);
    setOperatorQuestionHook(nullptr);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.text, QStringLiteral("Отмена закрытия смены."));
    EXPECT_EQ(osn.zCalls, 0);
    EXPECT_TRUE(QFile::exists(dat(QStringLiteral("pkm.jrn"))) || journal().isEmpty());
    EXPECT_FALSE(journal().contains(QStringLiteral("ZOTCHN")));
}

// The receipt numbers of the report records: the register's receipt number
// or, by the option, the fiscal document number.
TEST_F(ReportsTest, TheReportRecordsCarryTheFiscalDocumentNumberByTheOption)
{
    for (const char *opt : {"номер ФР", "номер ФД"}) {
        SCOPED_TRACE(opt);
        QFile::remove(dat(QStringLiteral("pkm.jrn")));
        ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("номер чека"), QString::fromUtf8(opt)));
        ASSERT_EQ(nt.getOption(QStringLiteral("номер чека")), QString::fromUtf8(opt));
        ASSERT_EQ(rpt.xReport(3, nullptr).code, 0);
        const bool byFd = QString::fromUtf8(opt) == QStringLiteral("номер ФД");
        for (const char *kind : {"XOTCHN", "XOTCH"}) {
            const QList<QByteArray> recs = journalRecs(QString::fromLatin1(kind));
            ASSERT_EQ(recs.size(), 1) << kind;
            EXPECT_EQ(j().getChekNom(recs.first()), byFd ? osn.st.lastFd : osn.st.lastChek) << kind;
        }
    }
}

} // namespace
