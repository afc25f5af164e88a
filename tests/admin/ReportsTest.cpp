// The X and Z reports of the reports service on register doubles over the
// real shift journal: the records of each register, the close of the shift
// journal, and what a failing register leaves behind.

#include "../desk/ScriptFr.h"
#include "../journal/JrnFileKinds.h"
#include "../journal/ReceiptTestUtil.h"

#include "admin/Reports.h"
#include "fiscal/FrTypeDokRez.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "settings/XmlParser.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QFile>

namespace {

// A register double whose X and Z reports answer what the test sets; a Z
// that succeeds (or closes all the same) closes the shift.
class RptFr : public ScriptFr
{
public:
    FrTypeDokRez xRpt(JrnCurCh *) override
    {
        ++xCalls;
        FrTypeDokRez r;
        r.rc = xRc;
        r.dokNom = ++st.lastChek;
        return r;
    }
    FrTypeDokRez zRpt(JrnCurCh *) override
    {
        ++zCalls;
        FrTypeDokRez r;
        r.rc = zRc;
        if (zRc == 0 || closeOnError) {
            st.shiftState = 0;
            ++st.lastShift;
            r.dokNom = ++st.lastChek;
        }
        return r;
    }
    FrTypeSmenaItogi getSmenaItogi(int type, bool *) override
    {
        FrTypeSmenaItogi r;
        r.type = type;
        return r;
    }
    int xRc = 0, zRc = 0, xCalls = 0, zCalls = 0;
    bool closeOnError = false;
};

class ReportsTest : public z7test::ReceiptTest
{
protected:
    void SetUp() override
    {
        savedFr = fiscReg;
        savedDop = dopfiscReg;
        savedSysAdm = sysAdm;
        z7test::ReceiptTest::SetUp();
        // The table-map tags join this test's registry.
        XmlParser *saved = xmlParser;
        new XmlParser();  // kept: the registry refers to its tags
        xmlParser = saved;
        QFile map(QStringLiteral(":/data/sys/sysadm.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&map), 0) << m.reg->getErrText().toStdString();
        sysAdm = &sa;
        nt.nomKkm = nt.nomKkm2 = QStringLiteral("01");
        ASSERT_TRUE(js.init());
        js.setCurZ(5);
        fiscReg = &osn;
        dopfiscReg = nullptr;
        osn.st.lastShift = 4;
        dop.st.lastShift = 4;
    }
    void TearDown() override
    {
        fiscReg = savedFr;
        dopfiscReg = savedDop;
        sysAdm = savedSysAdm;
        z7test::ReceiptTest::TearDown();
    }
    void twoRegisters(const char *vibor)
    {
        dopfiscReg = &dop;
        fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"), QString::fromUtf8(vibor));
    }
    QString dat(const QString &name) const { return work.path() + QStringLiteral("/dat/") + name; }
    QStringList journal(const QString &file = QStringLiteral("pkm.jrn"))
    {
        return z7test::jrnFileKinds(dat(file), j());
    }
    // The receipt type of each record of a kind.
    QList<int> types(const QString &kind)
    {
        QFile f(dat(QStringLiteral("pkm.jrn")));
        const QByteArray all = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        const int len = m.model.recLen;
        QList<int> r;
        for (int i = 0; i + len <= all.size(); i += len) {
            QByteArray x = all.mid(i, len);
            if (j().getStrKop(j().getOper(&x)) == kind)
                r << static_cast<int>(TabDsr::int64FromRec(&x, j().kiChekType));
        }
        return r;
    }

    Reports rpt;
    RptFr osn, dop;
    SysAdm sa;
    FiscReg *savedFr = nullptr, *savedDop = nullptr;
    SysAdm *savedSysAdm = nullptr;
};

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
    js.setNextOtmChekNom(7);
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

} // namespace
