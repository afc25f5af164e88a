// The Korvex bonus reports printed by the software register "Симулятор":
// the bonus-card receipts of a shift, the shift's bonus file, and the
// bonus file handed over at shift close.
#include "discount/SkKorvexChekTestUtil.h"

#include "../../devices/FrSimTestUtil.h"
#include "common/TextPadding.h"
#include "support/FailingFs.h"

#include <QDate>

namespace {

class SkKorvexRpt : public z7test::SkKorvexChek
{
protected:
    void SetUp() override
    {
        SkKorvexChek::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *res : {":/data/tab/kfrsimprn.xml", ":/data/sys/trprfmtsys.xml", ":/data/usr/trprfmtusr.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res;
        }
        z7test::copyFrSimWorkFiles(work.path());
        sim.clock = [] { return QDateTime(QDate(2026, 12, 17), QTime(12, 0)); };
        TypeDopOborudFrParam p;
        p.isMain = true;
        ASSERT_LE(sim.init(p), 1);
        fiscReg = &sim;
    }
    // A receipt of the type and total; a card record with its accrual
    // unless dop2 is -1, a bonus payment, another payment kind.
    QByteArray doc(int nom, int type, int total, const char *pay, int paid, int dop2)
    {
        Jrn &jj = j();
        auto kasT = [&](const char *op) {
            return jj.creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 1, nom, type, 0, QDate(2026, 12, 16),
                                   QTime(10, 0, 0), KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0);
        };
        QByteArray all = kasT("CHEKNACH");
        if (dop2 >= 0)
            all += jj.creDK(QStringLiteral("BK"), "5550001", 300, 12000, dop2, 3, QStringLiteral("Бонус"));
        all += tov(item("1", "10.00"), 1000, total);
        if (paid)
            all += jj.creSum1Rec(QStringLiteral("OPLBON"), paid, 0);
        if (pay)
            all += jj.creSum1Rec(QString::fromLatin1(pay), total - paid, 0);
        return all + jj.creSum1Rec(QStringLiteral("ITOG"), total, 0) + kasT("CHEKKON");
    }
    z7test::MemFrSim sim;
};

} // namespace

TEST_F(SkKorvexRpt, BonusCardReceiptsOfAShift)
{
    ASSERT_TRUE(js.putRec(doc(1, 2, 20000, nullptr, 5000, 1200) + doc(2, 2, 10000, nullptr, 0, 0)
                          + doc(3, 2, 7000, "OPL4", 0, -1) + doc(4, 3, 3000, nullptr, 0, 300)
                          + doc(5, 2, 4000, nullptr, 0, -1)));
    EXPECT_EQ(k->rptBonChek(ParaZI(0, 0)), 0);
    const QStringList want{
        QStringLiteral("B:") + stringToField(QStringLiteral("Текущая смена(5)"), sim.charPerBold(), 4),
        QStringLiteral("B:Чеков с бон.картами"),
        QStringLiteral(" ПРИХОД        2 =300.00"),
        QStringLiteral("  Оплачено бонусами 50.00"),
        QStringLiteral("  Накоплено бонусов 12.00"),
        QStringLiteral(" ВОЗВР.ПРИХОДА 1 =30.00"),
        QStringLiteral("  Возвращено бонусов 0.00"),
        QStringLiteral("  Изъято накоплений  3.00"),
        QStringLiteral("        "),
        QStringLiteral("B:Чеков с опл. по СБП"),
        QStringLiteral("   ПРИХОД        1   =70.00"),
        QStringLiteral("   ВОЗВР.ПРИХОДА 0   =0.00")};
    // the document's own lines, before the register's closing lines
    const int at = sim.lines.indexOf(want.first());
    ASSERT_GE(at, 0) << sim.lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(sim.lines.mid(at, want.size()), want) << sim.lines.join(QLatin1Char('|')).toStdString();

    // the menu and the shift's list
    QStringList list;
    k->getSmenReports(&list);
    k->getSmenReports(&list);
    EXPECT_EQ(list, QStringList{QStringLiteral("Vrx: Печать суммы оплат бонусами")});
    EXPECT_EQ(k->execReport(QStringLiteral("Нет такого"), nullptr), 4);
    EXPECT_EQ(k->execSmenReport(QStringLiteral("Нет такого"), ParaZI(), nullptr), 4);
}

// A shift's sums add up in 64 bits: two receipts of 15 million roubles
// come to 30 million, not to a sum wrapped below zero.
TEST_F(SkKorvexRpt, BonusCardReceiptsOfALargeShift)
{
    ASSERT_TRUE(js.putRec(doc(1, 2, 1500000000, "OPL4", 1200000000, 1100000000)
                          + doc(2, 2, 1500000000, "OPL4", 1200000000, 1100000000)));
    ASSERT_EQ(k->rptBonChek(ParaZI(0, 0)), 0);
    const QStringList want{QStringLiteral(" ПРИХОД        2 =30000000.00"),
                           QStringLiteral("  Оплачено бонусами 24000000.00"),
                           QStringLiteral("  Накоплено бонусов 22000000.00")};
    const int at = sim.lines.indexOf(want.first());
    ASSERT_GE(at, 0) << sim.lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(sim.lines.mid(at, want.size()), want);
    EXPECT_TRUE(sim.lines.contains(QStringLiteral("   ПРИХОД        2   =30000000.00")))
        << sim.lines.join(QLatin1Char('|')).toStdString();
}

// The register refusing a line, or a journal torn in a receipt: the report
// answers the register's code (raised by 200) or the journal's error, never 0.
TEST_F(SkKorvexRpt, BonusCardReceiptsReportFailures)
{
    ASSERT_TRUE(js.putRec(doc(1, 2, 20000, nullptr, 5000, 1200) + doc(2, 3, 3000, nullptr, 0, 300)));
    const struct {
        bool paperOut, tornJournal;
        int rc;
    } cases[] = {{true, false, 214}, {false, true, 49}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rc);
        if (c.tornJournal) {
            QFile f(srabPath + js.jrnFileName());
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write(QByteArray(5, '\x01'));
        }
        sim.failAt = c.paperOut ? sim.lines.size() + 3 : -1;
        const int before = sim.lines.size();
        EXPECT_EQ(k->rptBonChek(ParaZI(0, 0)), c.rc);
        EXPECT_EQ(k->execReport(QStringLiteral("Vrx: Отчёт по чекам текущей смены с бон.картами"), nullptr), c.rc);
        EXPECT_EQ(k->execSmenReport(QStringLiteral("Vrx: Печать суммы оплат бонусами"), ParaZI(0, 0), nullptr), c.rc);
        if (c.paperOut)
            EXPECT_EQ(k->getErrText(c.rc), sim.getErrText(14));
        else {
            EXPECT_EQ(sim.lines.size(), before);
            EXPECT_EQ(k->getErrText(c.rc), QStringLiteral("Ошибка журнала. Отчёт по чекам с бон.картами не напечатан."));
        }
        sim.failAt = -1;
    }
}

// Without a register or its own receipt the report is not printed, and the
// answer says why.
TEST_F(SkKorvexRpt, BonusCardReceiptsReportWithoutItsMeans)
{
    ASSERT_TRUE(js.putRec(doc(1, 2, 20000, nullptr, 5000, 1200)));
    const int before = sim.lines.size();
    fiscReg = nullptr;
    EXPECT_EQ(k->rptBonChek(ParaZI(0, 0)), 96);
    EXPECT_EQ(k->getErrText(96), QStringLiteral("Нет фискального регистратора. Отчёт по чекам с бон.картами не напечатан."));
    fiscReg = &sim;
    JrnCurCh *own = k->ownChek;
    k->ownChek = nullptr;
    EXPECT_EQ(k->rptBonChek(ParaZI(0, 0)), 93);
    EXPECT_EQ(k->execReport(QStringLiteral("Vrx: Отчёт по чекам текущей смены с бон.картами"), nullptr), 93);
    k->ownChek = own;
    EXPECT_EQ(sim.lines.size(), before);
}

TEST_F(SkKorvexRpt, BonusFileReportAndShiftClose)
{
    // no file: nothing printed
    const int before = sim.lines.size();
    EXPECT_EQ(k->printBonRpt(), 0);
    EXPECT_EQ(sim.lines.size(), before);
    ASSERT_TRUE(z7test::writeBytes(SkKorvex::bonFileName(), "10;1;5550001;1000.00;30.00;\n10;;5550001;-50.00;-50.00;\n"));
    ASSERT_EQ(k->printBonRpt(), 0);
    const int at = sim.lines.lastIndexOf(QStringLiteral("B:Отчёт по бонусам"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(sim.lines.mid(at, 3),
              (QStringList{QStringLiteral("B:Отчёт по бонусам"), QStringLiteral("10;1;5550001;1000.00;30.00;"),
                           QStringLiteral("10;;5550001;-50.00;-50.00;")}));
    // the paper ends: the register's code raised by 200
    sim.failAt = sim.lines.size() + 2;
    EXPECT_EQ(k->printBonRpt(), 214);
    sim.failAt = -1;
    // the file fails to read after its first line: the document closed, 28
    // and the reason, not 0 for a whole report
    {
        z7test::FileReadFails cut(SkKorvex::bonFileName(), 28);
        ASSERT_TRUE(cut.ready());
        const int printed = sim.lines.size();
        EXPECT_EQ(k->printBonRpt(), 28);
        EXPECT_TRUE(k->getErrText(28).startsWith(
            QStringLiteral("Ошибка чтения файла отчёта по бонусам <%1>: ").arg(SkKorvex::bonFileName())))
            << k->getErrText(28).toStdString();
        EXPECT_FALSE(sim.lines.mid(printed).contains(QStringLiteral("10;;5550001;-50.00;-50.00;")));
    }

    // shift close: the file goes whole into the unload folder, then away
    ASSERT_EQ(start({{"Опции бонусных скидок", "печать отчета по бонусам при закрытии смены", "-"}}), 0);
    link.localUnldDir = work.path() + QStringLiteral("/unld");
    const QByteArray content = z7test::readBytes(SkKorvex::bonFileName());
    ASSERT_EQ(k->smenRpt(ParaZI(7, 0)), 0);
    const QString moved =
        work.path() + QStringLiteral("/unld/01-7-%1.bnn").arg(QDate::currentDate().toString(QStringLiteral("ddMMyy")));
    EXPECT_EQ(z7test::readBytes(moved), content);
    EXPECT_FALSE(QFile::exists(SkKorvex::bonFileName()));
    // a copy that fails keeps the file: -1 with the text of 17
    ASSERT_TRUE(z7test::writeBytes(SkKorvex::bonFileName(), content));
    link.localUnldDir = SkKorvex::bonFileName() + QStringLiteral("/no");
    EXPECT_EQ(k->smenRpt(ParaZI(8, 0)), -1);
    EXPECT_EQ(k->getErrText(-1), k->getErrText(17));
    EXPECT_EQ(z7test::readBytes(SkKorvex::bonFileName()), content);
}
