// The control tape of a shift: every document of the journal through the
// template "контрольная лента" into "/dat/kontrol.txt" (golden file), the
// comparison of a report's totals, the empty and the cancelled run, the
// title of the current shift, and printing it from the viewer.

#include "AdmRptTestUtil.h"

#include "admin/win/RptViewerWin.h"
#include "fiscal/FrNo.h"
#include "ui/PoiskTxt.h"

using namespace z7test;

namespace {

// The additional register: only its payment names are asked.
class DopNames : public FrNo
{
public:
    TypeReg getReg(QString name, bool *) override
    {
        return name == QStringLiteral("назв.оплата1") ? creRegString(name, &cash) : TypeReg();
    }
    QString cash = QStringLiteral("ДОП.НАЛИЧНЫЕ");
};

class KasAdmRptKontr : public AdmRptTest
{
protected:
    QString tape() { return QString::fromUtf8(readBytes(dat(QStringLiteral("kontrol.txt")))); }
    PoiskTxt *poisk() { return dynamic_cast<RptViewerWin *>(adm.viewer())->poisk(); }
};

} // namespace

TEST_F(KasAdmRptKontr, AShiftReplayedAsTheGoldenTape)
{
    journal(kas("KASREG", 0, 1) + rcpt(2, 2, 10000, 5000) + otm(3, 3000) + vnvp(4, 7, 2000) + vnvp(5, 8, 500)
            + kas("NFSKCHEK", 6, 6) + report(12, 15000, 15000, 11500) + report(13, 0, 0, -1)
            + report(18, 15000, 14000, 11500, 1) + kas("KASZKR", 0, 9));
    // FIXED: the reconciliation made on the additional register carries that
    // register's payment names, not the main one's.
    DopNames dopNames;
    dopfiscReg = &dopNames;
    ASSERT_EQ(adm.rptKontr(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
    dopfiscReg = nullptr;
    if (qEnvironmentVariableIsSet("Z7_WRITE_GOLDEN"))
        writeBytes(fixturePath(QStringLiteral("adm_kontr"), QStringLiteral("kontrol.txt")), tape().toUtf8());
    EXPECT_EQ(tape(), QString::fromUtf8(fixture(QStringLiteral("adm_kontr"), QStringLiteral("kontrol.txt"))));
    EXPECT_TRUE(tape().contains(QStringLiteral("ДОКУМЕНТ ОТМЕНЁН")));
    ASSERT_NE(adm.viewer(), nullptr);
    const TypeReg cur = sim.getReg(QStringLiteral("тек.смена"), nullptr);
    EXPECT_EQ(adm.rptTitle(), QStringLiteral("Контрольная лента смены %1(тек.)").arg(*static_cast<int *>(cur.value)));

    // Print in the viewer: the file between sections 1 and 2.
    sim.lines.clear();
    emit poisk()->pechat();
    EXPECT_EQ(adm.getLastMsg(), QString());
    const QStringList lines = tape().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const int first = sim.lines.indexOf(lines.first());
    ASSERT_GT(first, 0);
    EXPECT_TRUE(sim.lines.at(first - 1).contains(QStringLiteral("Контрольная лента")));
    EXPECT_EQ(sim.lines.mid(first, lines.size()), lines);
    EXPECT_TRUE(sim.lines.at(first + lines.size()).startsWith(QStringLiteral("---")));
    EXPECT_EQ(sim.closes, 1);
}

TEST_F(KasAdmRptKontr, SignInsAndReportsOnlyAndTheEmptyAndCancelledRuns)
{
    // Sign-ins and an X report still give a tape; a Z of zeros has no
    // comparison, a negative cash amount no cash line.
    journal(kas("KASREG", 0, 1) + report(12, 0, 0, -5) + report(13, 0, 0, 0));
    ASSERT_EQ(adm.rptKontr(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
    EXPECT_TRUE(tape().contains(QStringLiteral("КАСОТКР")));
    EXPECT_TRUE(tape().contains(QStringLiteral("X-ОТЧЁТ")));
    EXPECT_TRUE(tape().contains(QStringLiteral("Z-ОТЧЁТ №7")));
    EXPECT_FALSE(tape().contains(QStringLiteral("Журнал")));
    EXPECT_EQ(tape().count(QStringLiteral("НАЛИЧНЫХ В КАССЕ")), 1);

    // A journal without documents.
    journal(QByteArray());
    EXPECT_EQ(adm.rptKontr(ParaZI(0, 0)), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Нет проданных товаров"));

    // Cancel while reading.
    journal(rcpt(1, 2, 100, 0) + rcpt(2, 2, 200, 0) + rcpt(3, 2, 300, 0));
    onState = [this](const QString &s) {
        if (s == QStringLiteral("Чтение журнала 2"))
            cancelKey();
    };
    EXPECT_EQ(adm.rptKontr(ParaZI(0, 0)), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Прервано оператором"));
    EXPECT_FALSE(adm.isRunning());

    // A closed shift that is not there.
    onState = nullptr;
    EXPECT_EQ(adm.rptKontr(ParaZI(12, 0)), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Ошибка журнала.")) << adm.getLastMsg().toStdString();
}
