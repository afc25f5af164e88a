// Correction receipts on the software register: an amount of income or of
// expense in cash registered as a document of the shift, in its own
// registers, the drawer and the shift's cash; all or nothing; kept in the
// NVRAM file over a restart, printed in the X and Z reports, cleared by
// the Z with the shift's takings in the grand total.
#include "FrSimTestUtil.h"

#include "tables/BinFldDsr.h"

using namespace z7test;

namespace {

class FrSimKorr : public FrSimEnv {
protected:
    void SetUp() override
    {
        FrSimEnv::SetUp();
        ASSERT_EQ(start(&fr), 1);
        ASSERT_EQ(fr.smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
    }
    QString nvram() const { return QString::fromUtf8(readBytes(fr.nvramPath())); }
    QString tape() const { return QString::fromUtf8(readBytes(fr.tapePath())); }
    // A line of the 32 characters' paper, its two parts at its ends.
    static QString row(const QString &left, const QString &right)
    {
        return left + QString(32 - left.size() - right.size(), QLatin1Char(' ')) + right;
    }

    FileFrSim fr;
};

} // namespace

TEST_F(FrSimKorr, RegistersByKindOrChangesNothing)
{
    struct Case {
        const char *what;
        int kind;
        int drawer;   // cash put in before
        int amount;
        int failAt;   // the printed line that fails, -1 none
        int rc;
    };
    const Case cases[] = {
        {"income", 30, 0, 12345, -1, 0},
        {"income of nothing", 30, 0, 0, -1, 0},
        {"expense", 31, 50000, 20000, -1, 0},
        {"expense of the whole drawer", 31, 50000, 50000, -1, 0},
        {"expense beyond the drawer", 31, 9999, 10000, -1, 12},
        {"another kind", 32, 0, 100, -1, 57},
        {"an amount below zero", 30, 0, -1, -1, 30},
        {"paper out in its document", 30, 0, 500, 2, 14},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on a register of its own, its memory new.
        QFile::remove(fr.nvramPath());
        MemFrSim m;
        ASSERT_EQ(start(&m), 1);
        ASSERT_EQ(m.smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
        if (c.drawer) {
            ASSERT_EQ(m.vnes(c.drawer, receipt(7, c.drawer, c.drawer, c.drawer)).rc, 0);
        }
        const FrSimRegs before = m.r;
        const QByteArray memBefore = readBytes(m.nvramPath());
        m.lines.clear();
        m.failAt = c.failAt;
        const FrTypeDokRez rez = m.korr10(c.kind, c.amount, QStringLiteral("Иванова И.И."), 3);
        m.failAt = -1;
        EXPECT_EQ(rez.rc, c.rc);
        if (c.rc != 0) {
            EXPECT_EQ(rez.dokNom, 0);
            EXPECT_EQ(m.r.lastChek, before.lastChek);
            EXPECT_EQ(m.r.sumkasnal, before.sumkasnal);
            EXPECT_EQ(m.r.sumnal, before.sumnal);
            EXPECT_EQ(m.r.kolkorrprih + m.r.kolkorrrash, 0);
            EXPECT_EQ(m.r.sumkorrprih + m.r.sumkorrrash, 0);
            EXPECT_EQ(readBytes(m.nvramPath()), memBefore);
            continue;
        }
        const bool income = c.kind == 30;
        const int sign = income ? 1 : -1;
        EXPECT_EQ(rez.dokNom, before.lastChek + 1);
        EXPECT_EQ(m.r.lastChek, before.lastChek + 1);
        EXPECT_EQ(m.r.chekNom, before.lastChek + 2);   // the next document's number
        EXPECT_EQ(m.r.sumkasnal, before.sumkasnal + sign * c.amount);
        EXPECT_EQ(m.r.sumnal, before.sumnal + sign * c.amount);
        EXPECT_EQ(m.r.sumkorrprih, income ? c.amount : 0);
        EXPECT_EQ(m.r.kolkorrprih, income ? 1 : 0);
        EXPECT_EQ(m.r.sumkorrrash, income ? 0 : c.amount);
        EXPECT_EQ(m.r.kolkorrrash, income ? 0 : 1);
        // Neither a receipt of a kind nor a cash-in or a payout.
        EXPECT_EQ(m.r.kolprd + m.r.kolvprd + m.r.kolpok + m.r.kolvpok, 0);
        EXPECT_EQ(m.r.sumprd + m.r.sumvprd + m.r.sumpok + m.r.sumvpok, 0);
        EXPECT_EQ(m.r.kolvnes, before.kolvnes);
        EXPECT_EQ(m.r.kolvipl, 0);
        EXPECT_EQ(m.r.chekStat, 0);
        // Its document: the kind, its number, the cash, the total, the cashier.
        const QString sum = TabDsr::int64ToStr(c.amount, BinFldDsr::SUMMA, QString());
        const QString doc = m.lines.join(QLatin1Char('\n'));
        for (const QString &l : {income ? QStringLiteral("КОРРЕКЦИЯ ПРИХОДА") : QStringLiteral("КОРРЕКЦИЯ РАСХОДА"),
                                 QStringLiteral("ЧЕК КОРРЕКЦИИ"), QStringLiteral("Кассир 3 Иванова И.И."),
                                 row("Документ №", QString::number(rez.dokNom)), row("НАЛИЧНЫМИ", sum)})
            EXPECT_TRUE(doc.contains(l)) << l.toStdString() << "\n" << doc.toStdString();
        EXPECT_TRUE(doc.contains(QStringLiteral("B:ИТОГ"))) << doc.toStdString();
        EXPECT_TRUE(doc.contains(QStringLiteral("--cut--")));
        // In its memory, as a restart reads it.
        MemFrSim again;
        ASSERT_EQ(start(&again), 0);
        EXPECT_EQ(again.r.sumkorrprih, m.r.sumkorrprih);
        EXPECT_EQ(again.r.kolkorrprih, m.r.kolkorrprih);
        EXPECT_EQ(again.r.sumkorrrash, m.r.sumkorrrash);
        EXPECT_EQ(again.r.kolkorrrash, m.r.kolkorrrash);
        EXPECT_EQ(again.r.sumkasnal, m.r.sumkasnal);
        EXPECT_EQ(again.r.lastChek, m.r.lastChek);
    }
}

// The shift's corrections in the X and the Z, its revenue and grand total
// with them; the Z clears them, the next shift's memory has none.
TEST_F(FrSimKorr, InTheReportsAndClearedByTheZ)
{
    ASSERT_EQ(fr.itog(receipt(2, 100000, 100000, 100000)).rc, 0);
    ASSERT_EQ(fr.korr10(30, 25000, QStringLiteral("Иванова"), 3).rc, 0);
    ASSERT_EQ(fr.korr10(30, 5000, QStringLiteral("Иванова"), 3).rc, 0);
    ASSERT_EQ(fr.korr10(31, 7000, QStringLiteral("Иванова"), 3).rc, 0);
    EXPECT_TRUE(nvram().contains(QStringLiteral("\r\nformat=2\r\nsumkorrprih=300.00\r\nkolkorrprih=2\r\n"
                                                "sumkorrrash=70.00\r\nkolkorrrash=1\r\n")))
        << nvram().toStdString();
    const qint64 grand = fr.r.itgsum;
    QFile::remove(fr.tapePath());
    ASSERT_EQ(fr.xRpt(receipt(12, 0, 0, 0)).rc, 0);
    const QString x = tape();
    for (const QString &l : {row("КОРРЕКЦИЙ ПРИХОДА", "2"), row("КОРРЕКЦИЯ ПРИХОДА", "300.00"),
                             row("КОРРЕКЦИЙ РАСХОДА", "1"), row("КОРРЕКЦИЯ РАСХОДА", "70.00"),
                             row("НАЛИЧНЫХ В КАССЕ", "1230.00"), row("НЕОБНУЛЯЕМЫЙ ИТОГ", "1230.00")})
        EXPECT_TRUE(x.contains(l)) << l.toStdString() << "\n" << x.toStdString();
    EXPECT_EQ(fr.r.viruchka, 100000 + 30000 - 7000);
    EXPECT_EQ(fr.r.itgsum, grand);
    ASSERT_EQ(fr.zRpt(receipt(13, 0, 0, 0)).rc, 0);
    EXPECT_EQ(fr.r.itgsum, grand + 123000);
    EXPECT_EQ(fr.r.sumkorrprih + fr.r.sumkorrrash, 0);
    EXPECT_EQ(fr.r.kolkorrprih + fr.r.kolkorrrash, 0);
    EXPECT_EQ(fr.r.sumkasnal, 123000);
    EXPECT_TRUE(nvram().endsWith(QStringLiteral("\r\nformat=2\r\n"))) << nvram().toStdString();
    // A shift without corrections prints none.
    QFile::remove(fr.tapePath());
    ASSERT_EQ(fr.itog(receipt(2, 100, 100, 100)).rc, 0);
    ASSERT_EQ(fr.xRpt(receipt(12, 0, 0, 0)).rc, 0);
    EXPECT_FALSE(tape().contains(QStringLiteral("КОРРЕКЦИ"))) << tape().toStdString();
}
