// The main register "ЧП на базе Доп.ФР" printing through the additional
// register: what reaches it, how its errors come back, the widths and
// requisites it takes over and the receipt QR code of its template.
#include "FrSimTestUtil.h"
#include "RecDopFr.h"

#include "devices/standalone/FrDopCP.h"
#include "directories/Nalogi.h"
#include "fiscal/FiscalTestData.h"
#include "fiscal/FmtChk.h"
#include "settings/NastrTerm.h"
#include "support/DeviceRoot.h"
#include "support/FakeDevFile.h"

using namespace z7test;

namespace {

// Drives a FrDopCP whose printing goes to a RecDopFr, which logs calls as text and answers with
// the codes a test puts in its answers map. SetUp() fills the terminal settings and tax names,
// then begin() starts the register and hands the additional one over. After that a test acts on fr
// and compares what reached dop with what came back, where a failure of dop shows as code 52.
// qrOf() takes a shorter path: it builds the template's text straight from a receipt, printing
// nothing.
class DopCP : public FrSimEnv
{
protected:
    void SetUp() override
    {
        FrSimEnv::SetUp();
        // begin() writes the QR template into this directory, so it has to exist first.
        QDir().mkpath(g.path(QStringLiteral("usr")));
        nt.nomKkm2 = QStringLiteral("01");
        nastrterm = &nt;
        nl.systNames = QStringList{QStringLiteral("Общая"), QStringLiteral("Упрощенная Доход"),
                                   QStringLiteral("Упрощенная Доход минус Расход"),
                                   QStringLiteral("Единый налог на вмененный доход"),
                                   QStringLiteral("Единый сельскохозяйственный налог"),
                                   QStringLiteral("Патентная система налогообложения")};
        // Parallel to systNames: the bit at an index belongs to the name at that index, so
        // "Упрощенная Доход" at index 1 has bit 2.
        nl.systBits = QList<int>{1, 2, 4, 8, 16, 32};
    }
    // The register started with the template (none when null) and the
    // additional register handed over.
    void begin(const char *qrTemplate = nullptr, bool withDop = true)
    {
        // A null template writes nothing but also deletes nothing: a file left by an earlier
        // begin() in the same test stays in force.
        if (qrTemplate) {
            ASSERT_TRUE(writeBytes(g.path(QStringLiteral("usr/trprchekqr.txt")), QByteArray(qrTemplate)));
        }
        ASSERT_LE(start(&fr), 1);
        // Has to follow start(), because starting the register drops the additional one it had.
        fr.initDopCp(withDop ? &dop : nullptr);
        // Forgets whatever the start and the handover sent, so that a test sees just its own
        // calls.
        dop.calls.clear();
    }
    // The QR text of a receipt of 123.45, number 17 of shift 5, 17.12.26 09:05.
    QString qrOf(JrnCurCh *c = nullptr)
    {
        if (!c) {
            // Amounts are in hundredths: 12345 comes out as "123.45".
            c = receipt(2, 12345, 12345, 12345);
            c->chekNom = 17;
            c->zNom = 5;
            c->chekDate = QDate(2026, 12, 17);
            c->chekTime = QTime(9, 5);
        }
        fr.curChek = c;
        // The tax directory is a global pointer, so it is swapped for this one call and put back,
        // leaving the rest of the test with the directory it had.
        Nalogi *kept = nalogi;
        nalogi = &nl;
        const QString text = fr.chekQRText();
        nalogi = kept;
        return text;
    }

    NastrTerm nt;
    Nalogi nl;
    RecDopFr dop;
    FrDopCP fr;
};

} // namespace

TEST_F(DopCP, PrintsReachTheAdditionalRegister)
{
    begin();
    EXPECT_EQ(fr.printLine(QStringLiteral("СТРОКА"), 4), 0);
    EXPECT_EQ(fr.printBold(QStringLiteral("ЖИРНО"), 2), 0);
    EXPECT_EQ(fr.printQRcode(QStringLiteral("t=1&s=2")), 0);
    EXPECT_EQ(fr.otrezka(true), 0);
    EXPECT_EQ(fr.otrezka(false), 0);
    EXPECT_EQ(fr.waitEndPech(), 0);
    EXPECT_EQ(dop.calls, (QStringList{QStringLiteral("line 4|СТРОКА"), QStringLiteral("bold 2|ЖИРНО"),
                                      QStringLiteral("qr|t=1&s=2"), QStringLiteral("cut full"),
                                      QStringLiteral("cut part"), QStringLiteral("wait")}));
    // Its failure is this register's 52 with its text, until the next success.
    struct Case { const char *kind; std::function<int()> call; };
    // The kind is also the key under which dop looks up its answer, so each name must match the
    // call beside it.
    const Case cases[] = {{"line", [&] { return fr.printLine(QStringLiteral("X"), 1); }},
                          {"bold", [&] { return fr.printBold(QStringLiteral("X"), 1); }},
                          {"qr", [&] { return fr.printQRcode(QStringLiteral("X")); }},
                          {"cut", [&] { return fr.otrezka(true); }},
                          {"wait", [&] { return fr.waitEndPech(); }}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // The additional register's own code survives only in the text: 3 comes back as 52 with
        // "Ошибка принтера 3". The success that follows must empty that text again.
        dop.answers[QString::fromLatin1(c.kind)] = 3;
        EXPECT_EQ(c.call(), 52);
        EXPECT_EQ(fr.getErrText(52), QStringLiteral("Доп.ФР. Ошибка принтера 3"));
        dop.answers.clear();
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(fr.getErrText(52), QString());
    }
}

TEST_F(DopCP, WithoutTheAdditionalRegister)
{
    begin(nullptr, false);
    EXPECT_EQ(fr.printLine(QStringLiteral("СТРОКА"), 1), 52);
    EXPECT_EQ(fr.getErrText(52), QStringLiteral("Не установлен Доп.ФР"));
    EXPECT_EQ(fr.printBold(QStringLiteral("СТРОКА"), 1), 52);
    EXPECT_EQ(fr.otrezka(true), 52);
    // Waiting is the exception: with no additional register it succeeds, while printing, cutting
    // and the status answer 52.
    EXPECT_EQ(fr.waitEndPech(), 0);
    EXPECT_EQ(fr.stat(QString()).rc, 52);
    // A sale answers the same and registers nothing.
    EXPECT_EQ(fr.itog(receipt(2, 100, 100, 100)).rc, 52);
    EXPECT_EQ(fr.r.kolprd, 0);
    // A later init forgets the register it had.
    fr.initDopCp(&dop);
    EXPECT_EQ(fr.printLine(QStringLiteral("СТРОКА"), 1), 0);
    // Starting again without a handover must bring back the 52, even though dop worked a moment
    // ago.
    start(&fr);
    EXPECT_EQ(fr.printLine(QStringLiteral("СТРОКА"), 1), 52);
}

TEST_F(DopCP, StatusAndErrorCodes)
{
    begin();
    // The flags are filtered on the way through: 1027 goes in and 1025 comes out, bit 2 being
    // dropped.
    dop.status.errFlags = 1 | 2 | 1024;
    FrTypeStat st = fr.stat(QStringLiteral("test"));
    EXPECT_EQ(st.rc, 0);
    EXPECT_EQ(st.errFlags, 1 | 1024);
    dop.status.errFlags = 0;
    dop.status.rc = 7;
    st = fr.stat(QString());
    EXPECT_EQ(st.rc, 52);
    EXPECT_EQ(fr.getErrText(52), QStringLiteral("Доп.ФР. Ошибка принтера 7"));

    struct Case { int code, rcBak, rc, flag; };
    // Codes 14 and 15 are turned into a state: rc becomes 0, the code moves to rcBak and a flag is
    // raised, 512 for 14 and 1 for 15. Code 30 stays an error in rc with no flag.
    for (const Case &c : {Case{14, 14, 0, 512}, Case{15, 15, 0, 1}, Case{30, 0, 30, 0}}) {
        SCOPED_TRACE(c.code);
        st = fr.errToStat(c.code);
        EXPECT_EQ(st.rcBak, c.rcBak);
        EXPECT_EQ(st.rc, c.rc);
        EXPECT_EQ(st.errFlags, c.flag);
    }
}

TEST_F(DopCP, TakesTheWidthsAndRequisitesOfTheAdditionalRegister)
{
    begin();
    EXPECT_EQ(fr.charPerLine(), 42);
    EXPECT_EQ(fr.charPerBold(), 21);
    EXPECT_EQ(fr.getOpt(QStringLiteral("Обыкновенных символов в строке")), QStringLiteral("42"));
    EXPECT_EQ(fr.getOpt(QStringLiteral("Жирных символов в строке")), QStringLiteral("21"));
    // The receipt formatter keeps a width of its own, which has to follow the register's or lines
    // would be laid out for another width.
    EXPECT_EQ(fr.fmtChk->cpl, 42);
    EXPECT_EQ(fr.fnNumber, dop.fnNumber);
    EXPECT_EQ(fr.regNumber, dop.regNumber);
    EXPECT_EQ(fr.inn, dop.inn);
    // Without copying, the serial number is this register's own requisite.
    ASSERT_EQ(fr.setRekv(QStringLiteral("Заводской номер"), QStringLiteral("123")), 0);
    fr.initDopCpParam();
    EXPECT_EQ(fr.serialNumber, QStringLiteral("123"));
    // The members read above and the stored requisites read by getRekv() are separate: without
    // copying, inn is filled from dop while the stored "ИНН" stays blank.
    EXPECT_EQ(fr.getRekv(QStringLiteral("ИНН")).trimmed(), QString());
    // With copying, the four requisites are written.
    ASSERT_EQ(fr.setOpt(QStringLiteral("Копировать реквизиты из фиск. ФР"), QStringLiteral("+")), 0);
    // The width is read anew at each initDopCpParam(), so a change from 42 to 48 shows up only
    // after the call.
    dop.cpl = 48;
    fr.initDopCpParam();
    EXPECT_EQ(fr.charPerLine(), 48);
    EXPECT_EQ(fr.serialNumber, dop.serialNumber);
    EXPECT_EQ(fr.getRekv(QStringLiteral("Заводской номер")).trimmed(), dop.serialNumber);
    EXPECT_EQ(fr.getRekv(QStringLiteral("ИНН")).trimmed(), dop.inn);
    EXPECT_EQ(fr.getRekv(QStringLiteral("Регистрационный номер")).trimmed(), dop.regNumber);
    EXPECT_EQ(fr.getRekv(QStringLiteral("Номер ФН")).trimmed(), dop.fnNumber);
}

TEST_F(DopCP, FeedLinesAndTables)
{
    begin();
    // Both values lie outside the accepted range. Each is replaced by 1, and the correction is
    // kept in the member and in the option, not just used for this feed.
    for (int bad : {0, 11}) {
        SCOPED_TRACE(bad);
        fr.progonStrok = bad;
        dop.calls.clear();
        EXPECT_EQ(fr.progon(), 0);
        EXPECT_EQ(dop.calls, QStringList{QStringLiteral("line 1|   ")});
        EXPECT_EQ(fr.progonStrok, 1);
        EXPECT_EQ(fr.getOpt(QStringLiteral("Прогон(строк)")), QStringLiteral("1"));
    }
    fr.progonStrok = 3;
    dop.answers[QStringLiteral("line")] = 5;
    dop.calls.clear();
    EXPECT_EQ(fr.progon(), 52);
    // Three lines were due, but the first one failed, so the feed stops there and a single call is
    // logged.
    EXPECT_EQ(dop.calls.size(), 1);

    const QByteArray before = readBytes(g.path(QStringLiteral("prm/frdopcp.mrs")));
    fr.mestRasch = QStringLiteral("Новое место");
    EXPECT_EQ(fr.tabToFile(QStringLiteral("Место расчётов")), 0);
    // The table write reports success yet leaves the parameter file byte for byte as it was,
    // although mestRasch has changed.
    EXPECT_EQ(readBytes(g.path(QStringLiteral("prm/frdopcp.mrs"))), before);
}

TEST_F(DopCP, ATechnologicalResetWhoseNoticeFailsResetsNothing)
{
    begin();
    fr.r.lastChek = 9;
    fr.r.sumkasnal = 5000;
    // The notice opens with a bold line, so this makes its very first line fail. The totals must
    // be cleared only once the notice is out.
    dop.answers[QStringLiteral("bold")] = 3;
    EXPECT_EQ(fr.tehnObnul(2, QStringLiteral("Петров")), 52);
    EXPECT_EQ(fr.r.lastChek, 9);
    EXPECT_EQ(fr.r.sumkasnal, 5000);
    dop.answers.clear();
    dop.calls.clear();
    fr.progonPosle = 1;
    EXPECT_EQ(fr.tehnObnul(2, QStringLiteral("Петров")), 0);
    EXPECT_EQ(fr.r.sumkasnal, 0);
    // The two bold lines are centred in the 21 characters of a bold line: "Технологическое" has 15
    // letters, leaving 3 blanks on each side. The wait comes last, after all the lines.
    EXPECT_EQ(dop.calls, (QStringList{QStringLiteral("bold 1|   Технологическое   "),
                                      QStringLiteral("bold 1|      обнуление      "),
                                      QStringLiteral("line 1|Кассир 2 Петров"), QStringLiteral("line 1|17-12-26  10-00"),
                                      QStringLiteral("line 1|  "), QStringLiteral("wait")}));
}

TEST_F(DopCP, AFailedWaitStopsTheReceiptEndBeforeTheCut)
{
    begin("%itog");
    // Without this mode the receipt would get no QR code, and the check on "qr" below would fail.
    nt.setTempFr(QStringLiteral("только основной"));
    fr.curChek = receipt(2, 100, 100, 100);
    fr.otrezkaType = 1;
    fr.progonDo = 1;
    fr.progonPosle = 1;
    dop.answers[QStringLiteral("wait")] = 4;
    EXPECT_EQ(fr.closeChek(), 52);
    EXPECT_TRUE(dop.of(QStringLiteral("cut")).isEmpty());
    // The QR code is sent before the wait, so it is already logged when the wait fails; the cut
    // comes after the wait and is never reached.
    EXPECT_EQ(dop.of(QStringLiteral("qr")), QStringList{QStringLiteral("1.00")});
    // FIXED: a failed cut is the receipt's failure, with the register's text.
    dop.answers.clear();
    dop.answers[QStringLiteral("cut")] = 6;
    dop.calls.clear();
    EXPECT_EQ(fr.closeChek(), 52);
    EXPECT_EQ(dop.of(QStringLiteral("cut")), QStringList{QStringLiteral("full")});
    // Without a cut the wait ends it.
    fr.otrezkaType = 0;
    dop.answers[QStringLiteral("wait")] = 4;
    EXPECT_EQ(fr.closeChek(), 52);
}

TEST_F(DopCP, TheReceiptQRCodeTemplate)
{
    struct Case { const char *tmpl; const char *want; };
    // Every occurrence of a label is replaced, and text without labels passes unchanged. Inserted
    // values are escaped, so "A&B" becomes "A&amp;B", while an ampersand of the template itself
    // stays as written.
    const Case cases[] = {
        {"%itog", "123.45"},
        {"%itog/%itog", "123.45/123.45"},
        {"a=1&b=%mestras", "a=1&b=A&amp;B"},
        {"%cheknom;%sno;%chekdate;%chektime;%smena", "17;Общая;26.12.17;09:05;5"},
        {"fn=%fnnom\nrn=%regnom\ninn=%inn\nfd=%fd\nfp=%fp",
         "fn=9999078900001234\nrn=0000000001012345\ninn=7701234567\nfd=812\nfp=4000000001"},
        {"нет меток", "нет меток"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tmpl);
        begin(c.tmpl);
        fr.mestRasch = QStringLiteral("A&B");
        dop.status.lastFd = 812;
        dop.status.fiscalSign = 4000000001LL;
        // The document number and fiscal sign reach the register through its status, so stat()
        // must run before the text is built. The sign 4000000001 exceeds a signed 32-bit integer
        // and must not be cut short.
        fr.stat(QString());
        EXPECT_EQ(qrOf(), QString::fromUtf8(c.want));
    }
    // The serial number follows the option.
    begin("%zavnom");
    ASSERT_EQ(fr.setRekv(QStringLiteral("Заводской номер"), QStringLiteral("777")), 0);
    fr.initDopCpParam();
    EXPECT_EQ(qrOf(), QStringLiteral("777"));
    ASSERT_EQ(fr.setOpt(QStringLiteral("Копировать реквизиты из фиск. ФР"), QStringLiteral("+")), 0);
    fr.initDopCpParam();
    EXPECT_EQ(qrOf(), dop.serialNumber);
    // The receipt's own system when the register has several; "ЕНВД" when none.
    begin("%sno");
    // 2 | 8 sets two systems, so the register alone no longer settles the name, and the receipt
    // made by qrOf() is given none of its own.
    fr.taxSystems = 2 | 8;
    EXPECT_EQ(qrOf(), QStringLiteral("ЕНВД"));
}

TEST_F(DopCP, OnlyAReceiptOnThisRegisterAloneGetsTheQRCode)
{
    for (bool temp : {false, true}) {
        SCOPED_TRACE(temp);
        begin("%itog");
        if (temp)
            nt.setTempFr(QStringLiteral("только основной"));
        else
            nt.resetTempFr();
        // The last amount differs from the total on purpose: the QR text must be 123.45, not
        // 200.00.
        const FrTypeItogRez rez = fr.itog(receipt(2, 12345, 12345, 20000));
        EXPECT_EQ(rez.rc, 0);
        EXPECT_EQ(dop.of(QStringLiteral("qr")), temp ? QStringList{QStringLiteral("123.45")} : QStringList());
        EXPECT_FALSE(dop.of(QStringLiteral("line")).isEmpty());
    }
    // No template: no QR code, the receipt registered.
    QFile::remove(g.path(QStringLiteral("usr/trprchekqr.txt")));
    // The mode is still "только основной" from the last pass, so the missing template alone
    // accounts for the missing QR code.
    begin();
    const int before = fr.r.kolprd;
    EXPECT_EQ(fr.itog(receipt(2, 100, 100, 100)).rc, 0);
    EXPECT_TRUE(dop.of(QStringLiteral("qr")).isEmpty());
    EXPECT_EQ(fr.r.kolprd, before + 1);
}

// The drawer is the terminal's own.
TEST_F(DopCP, TheDrawerIsTheBuiltInOne)
{
    begin();
    DeviceRoot root;
    FakeDevFile dev;
    // FIXED: a missing device is told to the caller: 16 "Нет денежного ящика".
    EXPECT_EQ(fr.djaOtkr(nullptr), 16);
    EXPECT_TRUE(dev.calls.isEmpty());
    ASSERT_TRUE(root.write(QStringLiteral("/dev/perdev0"), QByteArray()));
    EXPECT_EQ(fr.djaOtkr(nullptr), 0);
    const QList<FakeDevFile::Call> req = dev.of(QStringLiteral("ioctl"));
    ASSERT_EQ(req.size(), 1);
    EXPECT_EQ(req[0].request, 0x40047001UL);
    // Opening the drawer must not involve the additional register, though it is handed over.
    EXPECT_TRUE(dop.calls.isEmpty());
}
