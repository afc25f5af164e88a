// A day on the software register, checked on its print, NVRAM and
// fiscal-memory files: sales, a return, cash in and out, X and Z reports and
// the fiscal reports summed from the Z records.
#include "FrSimTestUtil.h"

#include "settings/NastrTerm.h"

using namespace z7test;

namespace {

class FrSimDay : public FrSimEnv {
protected:
    void SetUp() override
    {
        FrSimEnv::SetUp();
        ASSERT_EQ(start(&fr), 1);   // a new register: rebuilt, then ready
        ASSERT_EQ(fr.smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
    }
    QString nvram() const { return QString::fromUtf8(readBytes(fr.nvramPath())); }
    QString tape() const { return QString::fromUtf8(readBytes(fr.tapePath())); }
    QString fpz() const { return QString::fromUtf8(readBytes(fr.fpPath())); }
    void hook(const char *text) { writeBytes(dat(QStringLiteral("frsimprn1.dbg")), QByteArray(text)); }

    FileFrSim fr;
};

} // namespace

TEST_F(FrSimDay, CashSaleWithChange)
{
    const FrTypeItogRez rez = fr.itog(receipt(2, 70000, 70000, 100000));
    EXPECT_EQ(rez.rc, 0);
    EXPECT_EQ(rez.sdacha, 30000);
    EXPECT_EQ(rez.dokNom, 1);
    EXPECT_EQ(fr.r.sumkasnal, 70000);
    EXPECT_EQ(fr.r.sumnal, 70000);
    EXPECT_EQ(fr.r.sumprdnal, 70000);
    EXPECT_EQ(fr.r.sumprd, 70000);
    EXPECT_EQ(fr.r.kolprd, 1);
    EXPECT_EQ(fr.r.chekStat, 0);
    EXPECT_TRUE(nvram().contains(QStringLiteral("\r\nsumkasnal=700.00\r\n")));
    EXPECT_TRUE(nvram().startsWith(QStringLiteral("lastChek=1\r\n")));
    EXPECT_TRUE(tape().contains(QStringLiteral("pl0_32|")));
}

TEST_F(FrSimDay, NonCashUnderOneNonCashPayment)
{
    fr.oneBeznalOpl = true;
    ASSERT_EQ(fr.itog(receipt(2, 80000, 0, 0, 50000, 20000, 10000)).rc, 0);
    EXPECT_EQ(fr.r.sumopl2, 80000);
    EXPECT_EQ(fr.r.sumprdopl2, 80000);
    EXPECT_EQ(fr.r.kolprdopl2, 3);
    EXPECT_EQ(fr.r.sumopl3 + fr.r.sumopl4, 0);
    // Each non-cash kind in its own registers, the sale's total of all.
    fr.oneBeznalOpl = false;
    ASSERT_EQ(fr.itog(receipt(2, 80000, 0, 0, 50000, 20000, 10000)).rc, 0);
    EXPECT_EQ(fr.r.sumopl3, 20000);
    EXPECT_EQ(fr.r.kolprdopl3, 1);
    EXPECT_EQ(fr.r.sumopl4, 10000);
    EXPECT_EQ(fr.r.kolprdopl4, 1);
    EXPECT_EQ(fr.r.sumprd, 160000);
    EXPECT_EQ(fr.r.sumkasnal, 0);
}

TEST_F(FrSimDay, ReturnBeyondTheDrawerChangesNothing)
{
    ASSERT_EQ(fr.vnes(9999, receipt(7, 9999, 9999, 9999)).rc, 0);
    const QString before = nvram();
    EXPECT_EQ(fr.itog(receipt(3, 10000, 10000, 10000)).rc, 12);
    EXPECT_EQ(fr.r.sumkasnal, 9999);
    EXPECT_EQ(fr.r.kolvprd, 0);
    EXPECT_EQ(nvram(), before);
}

TEST_F(FrSimDay, BuyerContacts)
{
    ASSERT_EQ(fr.setOpt(QStringLiteral("Проверка телефона и эл.адреса покупателя"), QStringLiteral("+")), 0);
    struct Case { const char *contact; int rc; };
    const Case cases[] = {{"+79161234567", 0}, {"+7916-123", 67}, {"a@b", 0}, {"@ab", 67}, {"ab@", 67}, {"a@", 67}};
    for (const Case &c : cases) {
        JrnCurCh *chek = receipt(2, 100, 100, 100);
        chek->adrPok = QString::fromUtf8(c.contact);
        EXPECT_EQ(fr.itog(chek).rc, c.rc) << c.contact;
    }
}

TEST_F(FrSimDay, CashReceiptRoundedDownToRubles)
{
    NastrTerm nt;
    nastrterm = &nt;
    nt.itogZnakOkr = 2;
    nt.itogTipOkr = 2;
    nt.dsrOkr = tabDsr->getBinTabDsr(QStringLiteral("Настройки ККТ/Округление"));
    nt.fnOkr = QStringLiteral("/prm/nastr.okr");
    ASSERT_GE(kesh.setFileAttr(nt.fnOkr, nt.dsrOkr), 0);
    ASSERT_EQ(kesh.creFileDflt(nt.fnOkr), 0);
    JrnCurCh *chek = receipt(2, 12345, 12345, 12345);
    ASSERT_EQ(fr.itog(chek).rc, 0);
    EXPECT_EQ(chek->okrDoRubM, 45);
    JrnCurCh *credit = receipt(2, 12345, 12345, 12345);
    credit->psrKind = 6;
    ASSERT_EQ(fr.itog(credit).rc, 0);
    EXPECT_EQ(credit->okrDoRubM, 0);
}

TEST_F(FrSimDay, TemplateErrorsLeaveTheReceiptUnregistered)
{
    enFrDbg = true;
    hook("512\n");
    const QString before = nvram();
    EXPECT_EQ(fr.itog(receipt(2, 100, 100, 100)).rc, 30);
    EXPECT_EQ(fr.r.chekStat, 1);
    EXPECT_EQ(fr.r.lastChek, 0);
    hook("650\n");
    EXPECT_EQ(fr.itog(receipt(2, 100, 100, 100)).rc, 650);
    // Nothing counted; the receipt open, in the register's memory too.
    EXPECT_TRUE(before.startsWith(QStringLiteral("lastChek=0\r\nchekStat=0\r\n"))) << before.toStdString();
    EXPECT_TRUE(nvram().startsWith(QStringLiteral("lastChek=0\r\nchekStat=1\r\n"))) << nvram().toStdString();
    EXPECT_TRUE(nvram().contains(QStringLiteral("\r\nkolprd=0\r\n")));
    EXPECT_TRUE(nvram().endsWith(QStringLiteral("\r\nformat=2\r\nchekType=2\r\n"))) << nvram().toStdString();
    // The hook acts only with the fiscal debug switch on.
    enFrDbg = false;
    EXPECT_EQ(fr.itog(receipt(2, 100, 100, 100)).rc, 0);
    EXPECT_EQ(fr.r.lastChek, 1);
}

TEST_F(FrSimDay, PayoutOfTheWholeDrawer)
{
    ASSERT_EQ(fr.vnes(50000, receipt(7, 50000, 50000, 50000)).rc, 0);
    EXPECT_EQ(fr.vipl(50001, receipt(8, 50001, 50001, 50001)).rc, 12);
    EXPECT_EQ(fr.r.sumkasnal, 50000);
    EXPECT_EQ(fr.r.kolvipl, 0);
    EXPECT_EQ(fr.vipl(50000, receipt(8, 50000, 50000, 50000)).rc, 0);
    EXPECT_EQ(fr.r.sumkasnal, 0);
    EXPECT_EQ(fr.r.sumvipl, 50000);
    EXPECT_TRUE(nvram().contains(QStringLiteral("\r\nkolvipl=1\r\n")));
}

// A payout after the close opens the next shift, as a cash-in does: the
// first receipt of that shift keeps it in the shift's registers.
TEST_F(FrSimDay, PayoutAfterTheCloseOpensTheNextShift)
{
    ASSERT_EQ(fr.itog(receipt(2, 10000, 10000, 10000)).rc, 0);
    ASSERT_EQ(fr.zRpt(receipt(13, 0, 0, 0)).rc, 0);
    ASSERT_EQ(fr.r.smenaStat, 0);
    ASSERT_EQ(fr.vipl(2500, receipt(8, 2500, 2500, 2500)).rc, 0);
    EXPECT_EQ(fr.r.smenaStat, 1);
    EXPECT_EQ(fr.r.tekSmena, 2);
    ASSERT_EQ(fr.itog(receipt(2, 100, 100, 100)).rc, 0);
    EXPECT_EQ(fr.r.sumvipl, 2500);
    EXPECT_EQ(fr.r.kolvipl, 1);
    EXPECT_EQ(fr.r.sumkasnal, 10000 - 2500 + 100);
}

TEST_F(FrSimDay, TwoEqualXReportsAndAZ)
{
    ASSERT_EQ(fr.itog(receipt(2, 100000, 100000, 100000)).rc, 0);
    ASSERT_EQ(fr.itog(receipt(3, 10000, 10000, 10000)).rc, 0);
    const qint64 itg = fr.r.itgsum;
    QFile::remove(fr.tapePath());
    ASSERT_EQ(fr.xRpt(receipt(12, 0, 0, 0)).rc, 0);
    const QString first = tape();
    QFile::remove(fr.tapePath());
    ASSERT_EQ(fr.xRpt(receipt(12, 0, 0, 0)).rc, 0);
    EXPECT_EQ(tape(), first);
    // Each report carries its title and its date and time.
    EXPECT_TRUE(first.contains(QStringLiteral("ОТЧЁТ БЕЗ ГАШЕНИЯ"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("pl0_32|17-12-26 10:00"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("ЗАКРЫТИИ СМЕНЫ")));
    EXPECT_EQ(fr.r.itgsum, itg);
    EXPECT_EQ(fr.r.viruchka, 90000);

    EXPECT_EQ(fr.zRpt(nullptr).rc, 47);
    QFile::remove(fr.tapePath());
    const FrTypeDokRez z = fr.zRpt(receipt(13, 0, 0, 0));
    ASSERT_EQ(z.rc, 0);
    EXPECT_TRUE(tape().contains(QStringLiteral("ОТЧЁТ О ЗАКРЫТИИ СМЕНЫ"))) << tape().toStdString();
    EXPECT_TRUE(tape().contains(QStringLiteral("pl0_32|17-12-26 10:00"))) << tape().toStdString();
    EXPECT_EQ(fr.r.lastZ, 1);
    EXPECT_EQ(fr.r.tekSmena, 2);
    EXPECT_EQ(fr.r.smenaStat, 0);
    EXPECT_EQ(fr.r.sumprd, 0);
    EXPECT_EQ(fr.r.kolprd, 0);
    EXPECT_EQ(fr.r.tekPrd, 2);           // next numbers keep their values
    EXPECT_EQ(fr.r.itgsum, itg + 90000);
    EXPECT_EQ(fr.r.sumkasnal, 90000);    // no automatic cash collection
    EXPECT_TRUE(fpz().startsWith(QStringLiteral("lastZ=1\r\ndatesmeni=17-12-2026 10:00\r\nitgsum=900.00\r\n"
                                                "sumprd=1000.00\r\nsumvprd=100.00\r\nsumpok=0.00\r\nsumvpok=0.00\r\n")))
        << fpz().toStdString();
    EXPECT_EQ(fr.zRpt(receipt(13, 0, 0, 0)).rc, 11);
    EXPECT_EQ(fr.getRekv(QStringLiteral("Последний Z-отчёт")), QStringLiteral("1"));
}

TEST_F(FrSimDay, FiscalReportsOverShifts)
{
    EXPECT_EQ(fr.fiscRptSmen(QString(), 1, 1, false), 51);   // before any Z
    for (int shift = 1; shift <= 3; ++shift) {
        if (shift > 1) {
            ASSERT_EQ(fr.smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
        }
        ASSERT_EQ(fr.itog(receipt(2, shift * 10000, shift * 10000, shift * 10000)).rc, 0);
        ASSERT_EQ(fr.zRpt(receipt(13, 0, 0, 0)).rc, 0);
    }
    QFile::remove(fr.tapePath());
    ASSERT_EQ(fr.fiscRptSmen(QString(), 2, 3, false), 0);
    EXPECT_EQ(fr.foZOt, 2);
    EXPECT_EQ(fr.foZDo, 3);
    EXPECT_EQ(fr.foPrd, 50000);
    EXPECT_EQ(fr.foItgsum, 60000);
    const QString range = tape();
    EXPECT_TRUE(range.contains(QStringLiteral("pl0_32|СМЕНА ОТ              2 17-12-26|"))) << range.toStdString();
    EXPECT_TRUE(range.contains(QStringLiteral("pl0_32|ПРОДАЖА                   500.00|")));
    EXPECT_TRUE(range.contains(QStringLiteral("pl0_32|НЕОБНУЛЯЕМЫЙ ИТОГ         600.00|")));

    QFile::remove(fr.tapePath());
    ASSERT_EQ(fr.fiscRptSmen(QString(), 2, 2, false), 0);
    EXPECT_TRUE(tape().contains(QStringLiteral("pl0_32|СМЕНА                 2 17-12-26|"))) << tape().toStdString();

    // A range without shifts: nothing of the report before it.
    QFile::remove(fr.tapePath());
    ASSERT_EQ(fr.fiscRptDat(QString(), QDate(2026, 12, 1), QDate(2026, 12, 2), false), 0);
    EXPECT_EQ(fr.foZOt, 0);
    EXPECT_EQ(fr.foZDo, 0);
    EXPECT_FALSE(fr.foTimeOt.isValid());
    EXPECT_EQ(fr.foPrd, 0);
    EXPECT_FALSE(tape().contains(QStringLiteral("17-12-26"))) << tape().toStdString();

    QFile::remove(g.path(QStringLiteral("sys/fisc_rpt_1.txt")));
    EXPECT_EQ(fr.fiscRptSmen(QString(), 2, 2, false), 52);
    EXPECT_EQ(fr.getErrText(52), QStringLiteral("В папке <sys> нет файла <fisc_rpt_1.txt>"));
    // By date: every record is of today.
    ASSERT_EQ(fr.fiscRptDat(QString(), QDate(2026, 12, 17), QDate(2026, 12, 17), false), 0);
    EXPECT_EQ(fr.foZOt, 1);
    EXPECT_EQ(fr.foPrd, 60000);
}

TEST_F(FrSimDay, StatusWithTheClock)
{
    FrTypeStat st = fr.stat(QString());
    EXPECT_EQ(st.rcBak, 0);
    clockNow = clockNow.addSecs(24 * 3600);
    st = fr.stat(QString());
    EXPECT_EQ(st.rcBak, 13);
    EXPECT_EQ(st.errFlags & 32, 32);
    EXPECT_EQ(st.shiftState, 1);
    fr.smnHours = 0;
    EXPECT_EQ(fr.stat(QString()).errFlags & 32, 0);
    fr.r.lastChek = 41;
    fr.stat(QString());
    EXPECT_EQ(fr.r.chekNom, 42);
    EXPECT_EQ(reprFromReg(fr.getReg(QStringLiteral("фд"), nullptr), QStringLiteral("0,r, ")), QStringLiteral("42"));
    EXPECT_EQ(quint32(fr.fp), 3000000042u);
}

// A shift past what an int holds (21,474,836.47): the registers, the X and
// Z, the NVRAM file, the fiscal memory and the grand total keep every kopeck.
TEST_F(FrSimDay, ShiftAboveTheIntRange)
{
    const qint64 big = 999999999;   // 9,999,999.99
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(fr.itog(receipt(2, int(big), int(big), int(big))).rc, 0);
    ASSERT_EQ(fr.itog(receipt(3, 100, 100, 100)).rc, 0);
    EXPECT_EQ(fr.r.sumprd, 3 * big);
    EXPECT_EQ(fr.r.sumprdnal, 3 * big);
    EXPECT_EQ(fr.r.sumnal, 3 * big - 100);
    EXPECT_EQ(fr.r.sumkasnal, 3 * big - 100);
    const FrTypeSmenaItogi sale = fr.getSmenaItogi(2, nullptr);
    EXPECT_EQ(sale.total, 3 * big);
    EXPECT_EQ(sale.sums[0], 3 * big);
    EXPECT_EQ(reprFromReg(fr.getReg(QStringLiteral("продажа"), nullptr), QStringLiteral("0,r, ")),
              QStringLiteral("29999999.97"));
    EXPECT_TRUE(nvram().contains(QStringLiteral("\r\nsumprd=29999999.97\r\n"))) << nvram().toStdString();
    {
        FileFrSim again;
        ASSERT_EQ(start(&again), 0);
        EXPECT_EQ(again.r.sumprd, 3 * big);
        EXPECT_EQ(again.r.sumnal, 3 * big - 100);
    }
    QFile::remove(fr.tapePath());
    ASSERT_EQ(fr.xRpt(receipt(12, 0, 0, 0)).rc, 0);
    EXPECT_TRUE(tape().contains(QStringLiteral("29999999.97"))) << tape().toStdString();
    EXPECT_EQ(fr.r.viruchka, 3 * big - 100);
    ASSERT_EQ(fr.zRpt(receipt(13, 0, 0, 0)).rc, 0);
    EXPECT_EQ(fr.r.itgsum, 3 * big - 100);
    EXPECT_TRUE(fpz().contains(QStringLiteral("itgsum=29999998.97\r\nsumprd=29999999.97\r\nsumvprd=1.00\r\n")))
        << fpz().toStdString();
    ASSERT_EQ(fr.fiscRptSmen(QString(), 1, 1, false), 0);
    EXPECT_EQ(fr.foPrd, 3 * big);
    EXPECT_EQ(fr.foItgsum, 3 * big - 100);
}

// Returns without a sale bring the grand total below zero: the register
// started again over its files reads it back as written, and so it reads
// the same file as an older version wrote it (no format line).
TEST_F(FrSimDay, AGrandTotalBelowZeroReadsBackAsWrittenAfterARestart)
{
    ASSERT_EQ(fr.vnes(50000, receipt(7, 50000, 50000, 50000)).rc, 0);
    ASSERT_EQ(fr.itog(receipt(3, 21352, 21352, 21352)).rc, 0);
    ASSERT_EQ(fr.zRpt(receipt(13, 0, 0, 0)).rc, 0);
    ASSERT_EQ(fr.r.itgsum, -21352);
    ASSERT_EQ(fr.r.sumkasnal, 50000 - 21352);
    ASSERT_TRUE(nvram().contains(QStringLiteral("\r\nitgsum=-213.52\r\n"))) << nvram().toStdString();
    {
        FileFrSim again;
        ASSERT_EQ(start(&again), 0);
        EXPECT_EQ(again.r.itgsum, -21352);
        EXPECT_EQ(again.r.sumkasnal, 50000 - 21352);
        // A drawer below zero too (no till lets it go so; the file holds
        // what it is given) reads back as written.
        again.r.sumkasnal = -100;
        ASSERT_EQ(again.saveNVram(), 0);
        ASSERT_EQ(again.loadNVram(), 0);
        EXPECT_EQ(again.r.sumkasnal, -100);
        EXPECT_EQ(again.r.itgsum, -21352);
    }
    // The same file as an older version wrote it, without the format line.
    QString old = nvram();
    ASSERT_TRUE(old.endsWith(QStringLiteral("\r\nformat=2\r\n")));
    old.chop(int(QStringLiteral("format=2\r\n").size()));
    ASSERT_TRUE(writeBytes(fr.nvramPath(), old.toUtf8()));
    FileFrSim older;
    ASSERT_EQ(start(&older), 0);
    EXPECT_EQ(older.r.itgsum, -21352);
    EXPECT_EQ(older.r.sumkasnal, -100);
}

// A register whose amount is a whole multiple of 2^32 kopecks is not zero to
// the report's template: the line it prints only when not zero is there.
TEST_F(FrSimDay, LineOfABigRegisterIsPrinted)
{
    ASSERT_EQ(fr.itog(receipt(2, 100, 100, 100)).rc, 0);
    fr.r.sumprdnal = fr.r.sumprd = qint64(1) << 32;   // 42,949,672.96
    fr.xRptFull = true;
    QFile::remove(fr.tapePath());
    ASSERT_EQ(fr.xRpt(receipt(12, 0, 0, 0)).rc, 0);
    EXPECT_TRUE(tape().contains(QStringLiteral("pl0_32|  НАЛИЧНЫЕ           42949672.96|"))) << tape().toStdString();
}

// A damaged record of the fiscal memory (one ending after its grand total,
// one whose last line the next record was written onto) is left out of the
// sums and named under the report; the shifts after it are all there.
TEST_F(FrSimDay, FiscalReportSkipsTornRecords)
{
    ASSERT_TRUE(writeBytes(fr.fpPath(), fixture(QStringLiteral("frsim_fpz"), QStringLiteral("torn.fpz"))));
    QFile::remove(fr.tapePath());
    ASSERT_EQ(fr.fiscRptSmen(QString(), 1, 5, false), 0);
    EXPECT_EQ(fr.foZOt, 1);
    EXPECT_EQ(fr.foZDo, 5);
    EXPECT_EQ(fr.foPrd, 90000);      // shifts 1, 3 and 5
    EXPECT_EQ(fr.foItgsum, 150000);  // as written with shift 5
    const QString t = tape();
    EXPECT_TRUE(t.contains(QStringLiteral("|ЗАПИСЬ ФП СМЕНЫ 2 ПРОПУЩЕНА"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("|ЗАПИСЬ ФП СМЕНЫ 4 ПРОПУЩЕНА"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("pl0_32|НЕОБНУЛЯЕМЫЙ ИТОГ        1500.00|"))) << t.toStdString();
    // By date: the damaged record of the 14th is named, the whole one of the
    // 13th taken.
    QFile::remove(fr.tapePath());
    ASSERT_EQ(fr.fiscRptDat(QString(), QDate(2026, 12, 13), QDate(2026, 12, 14), false), 0);
    EXPECT_EQ(fr.foZOt, 3);
    EXPECT_EQ(fr.foZDo, 3);
    EXPECT_EQ(fr.foPrd, 30000);
    EXPECT_EQ(fr.fpTorn, QStringList{QStringLiteral("4")});
}
