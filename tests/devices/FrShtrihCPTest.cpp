// The Shtrih register as a receipt printer under the software register,
// against the register double on a pty and loopback TCP: the start-up and
// its failures, identification, the model table, the settings check, the
// state and paper, the code space and its texts, printing and QR blocks.
#include "devices/shtrih/FrShtrihCP.h"

#include "FrSimTestUtil.h"
#include "ShtrihRegister.h"
#include "common/CodePages.h"
#include "net/Tcp.h"

#include <QFile>

using namespace z7test;

namespace {

QByteArray hx(const char *h)
{
    return QByteArray::fromHex(h);
}

// Each test gets its own register double and work folder. Drivers are made as locals in the test
// bodies, so they are gone before reg and the clock they refer to.
class CpFx : public FrSimEnv
{
protected:
    void SetUp() override
    {
        FrSimEnv::SetUp();
        // The static initialiser parses the table description once per process, as tabDsr is
        // shared by all the tests. The result is kept, so after a failed parse every later test
        // stops at the ASSERT too and does not run without descriptions.
        static const bool parsed = [] {
            QFile f(QStringLiteral(":/data/tab/kfrshtrih.xml"));
            return tabDsr->xmlFileParser(&f) == 0;
        }();
        ASSERT_TRUE(parsed);
        const QString to = g.path(QStringLiteral("err/frshtrihcp.err"));
        QFile::copy(QStringLiteral(":/data/err/frshtrihcp.err"), to);
        // Cuts the waits of the link to 1/500. The setting is static, which is why TearDown
        // restores it before the base class cleans up.
        ShtrihLink::setWaitScale(0.002);
    }
    void TearDown() override
    {
        ShtrihLink::setWaitScale(1.0);
        FrSimEnv::TearDown();
    }
    // Has a side effect: it starts the double's listener or takes its pty, depending on the
    // branch, and the address goes into the record. It must therefore be called before the driver
    // connects.
    TypeDopOborudFrParam param(bool tcp = false)
    {
        TypeDopOborudFrParam p;
        p.isMain = true;
        p.name = QStringLiteral("ШТРИХ-ФР ЧП");
        if (tcp) {
            p.interface = 0;
            p.ipAddress = QStringLiteral("127.0.0.1");
            p.ipPort = reg.peer.listen();
        } else {
            p.interface = 1;
            p.port = reg.peer.serial();
            p.speed = QStringLiteral("115200");
        }
        p.search = QStringLiteral("Не искать");
        p.searchTimeoutMs = 300;
        p.commandTimeoutMs = 1000;
        return p;
    }
    // The clock is replaced before init, so that the start already runs on the test's time. The
    // lambda holds the fixture and not a copy of the time, so a later change of clockNow is seen
    // by the driver.
    int startCp(FrShtrihCP *cp, bool tcp = false)
    {
        cp->clock = [this] { return clockNow; };
        return cp->init(param(tcp));
    }
    // Drops the command code and the four bytes after it, leaving only the parameters for
    // comparison.
    static QByteArray args(const QByteArray &cmd) { return cmd.mid(5); }

    ShtrihRegister reg;
};

} // namespace

TEST_F(CpFx, StartIdentifyAndModelTable)
{
    // After the code and the zero error byte, the model code is the fifth byte: 00 01 01 02 02
    // gives the 2 expected below.
    reg.peer.script(hx("fc"), {hx("fc00") + hx("0001") + hx("0102") + hx("0200") + QByteArray("ШТРИХ-М-ФР-К ")});
    FrShtrihCP cp;
    EXPECT_EQ(startCp(&cp), 1);  // a fresh software register: its reset
    EXPECT_EQ(cp.modelCode, 2);
    EXPECT_EQ(cp.serialNumber, QStringLiteral("12345678"));
    EXPECT_EQ(cp.cplFld, 40);
    EXPECT_EQ(cp.cpbFld, 20);
    // Reads the model back from the file that init wrote, so this checks the stored table as well
    // as the field in memory.
    const QString mdl = kesh.getReprFromFile(QStringLiteral("/prm/frshtrihcp.mdl"), 0,
                                             QStringLiteral("идентификатор модели"), QStringLiteral("0,r, "));
    EXPECT_EQ(mdl.trimmed(), QStringLiteral("2"));
    // Nothing fiscal goes to the device.
    for (const QByteArray &c : reg.peer.executed())
        EXPECT_TRUE(QList<uchar>({0xFC, 0x11, 0x0F, 0x1F, 0x2E, 0x10}).contains(uchar(c.at(0))))
            << c.toHex().constData();
    // term saves the software register's state and closes the link.
    cp.r.lastChek = 77;
    EXPECT_EQ(cp.term(nullptr), 0);
    EXPECT_FALSE(cp.rs.isOpen());
    FrShtrihCP again;
    // Returns 0 where the first start gave 1: the state saved by term is found, so there is no
    // reset and the receipt number 77 survives.
    EXPECT_EQ(startCp(&again), 0);
    EXPECT_EQ(again.r.lastChek, 77);
}

// The serial number: a long one of 0Fh or table 18 stands against the
// status's 4-byte number, which counts only when neither gave one; table 18
// is read after 0Fh.
TEST_F(CpFx, SerialNumber)
{
    FrShtrihCP cp;
    ASSERT_EQ(startCp(&cp), 1);
    // Builds a long answer of 17 bytes: code, error 0, one more byte, the number in 7 bytes from
    // the lowest up, then 7 bytes of FF. For 1234567890123 the number goes out as CB 04 FB 71 1F
    // 01 00. The FF bytes must not show in the serial number.
    QByteArray longAns = hx("0f0000");
    for (int i = 0; i < 7; ++i)
        longAns += char((1234567890123LL >> (8 * i)) & 0xFF);
    longAns += QByteArray(7, char(0xFF));
    // The third row decides the order: with both sources answering, table 18 replaces the number
    // from 0Fh. Its value is kept as text, with the leading zeros. The last row falls back to the
    // number from the status.
    struct Case { bool longOk; const char *tab18; const char *serial; } cases[] = {
        {true, "", "1234567890123"},
        {false, "0012345678901234", "0012345678901234"},
        {true, "0012345678901234", "0012345678901234"},
        {false, "", "12345678"},
    };
    for (const Case &c : cases) {
        reg.peer.script(hx("0f"), {c.longOk ? longAns : hx("0f37")});
        // The register is shared by all the rows, so the value of the row before must be removed
        // first.
        reg.tables.remove(QStringLiteral("18/1/1"));
        if (*c.tab18)
            reg.tables[QStringLiteral("18/1/1")] = QByteArray(c.tab18);
        // The result is 0 in every row, even the last, where 0Fh is refused with 37h and the table
        // has no value.
        EXPECT_EQ(cp.getZavNom(), 0) << c.longOk << c.tab18;
        EXPECT_EQ(cp.serialNumber, QString::fromLatin1(c.serial)) << c.longOk << c.tab18;
    }
}

TEST_F(CpFx, SilentToModelQuestion)
{
    // Codes of the register are reported with 10000 added: 37h is 55, hence 10055 from init.
    reg.peer.script(hx("fc"), {hx("fc37")});
    FrShtrihCP cp;
    EXPECT_EQ(startCp(&cp), 10055);
    // The refusal ends the start with an error, yet the fallback model 250 and its name are set
    // and also written to the model file.
    EXPECT_EQ(cp.modelCode, 250);
    EXPECT_EQ(cp.frNameText, QStringLiteral("ШТРИХ-ФР-К"));
    EXPECT_EQ(kesh.getReprFromFile(QStringLiteral("/prm/frshtrihcp.mdl"), 0, QStringLiteral("название модели"),
                                   QStringLiteral("0,r, "))
                  .trimmed(),
              QStringLiteral("ШТРИХ-ФР-К"));
}

TEST_F(CpFx, LinkFailuresAndMissingTable)
{
    FrShtrihCP a;
    TypeDopOborudFrParam p = param();
    p.port = g.path(QStringLiteral("no-such-port"));
    // A search is asked for here, yet a port that does not exist must still end in 10259; a
    // register that is there but silent gives 10258 below.
    p.search = QStringLiteral("По текущему порту");
    a.clock = [this] { return clockNow; };
    EXPECT_EQ(a.init(p), 10259);
    reg.peer.silent = true;
    FrShtrihCP b;
    EXPECT_EQ(startCp(&b), 10258);
    // The register answers again, so the failure of the next driver cannot be put down to silence.
    reg.peer.silent = false;
    // An additional printer has no "Модель" description: 1501, nothing sent.
    FrShtrihCP c;
    // The flag must be set before init, which picks the table description by it.
    c.flDopPrn = true;
    c.clock = [this] { return clockNow; };
    const int n = reg.peer.executed().size();
    EXPECT_EQ(c.init(param()), 1501);
    EXPECT_EQ(reg.peer.executed().size(), n);
}

TEST_F(CpFx, SettingsCheck)
{
    FrShtrihCP usb;
    TypeDopOborudFrParam p = param();
    p.interface = 2;
    QString text;
    EXPECT_EQ(usb.test(p, &text), 10295);
    // The text handed out must be the one getErrText gives for the same code, and the check after
    // it makes sure that both are not simply empty.
    EXPECT_EQ(text, usb.getErrText(10295));
    EXPECT_FALSE(text.isEmpty());
    // ETHERNET on a fresh object: its client is made, the register found.
    FrShtrihCP eth;
    text.clear();
    // The client does not exist before the call, so test() has to create it itself, without an
    // init.
    EXPECT_EQ(eth.tcp, nullptr);
    EXPECT_EQ(eth.test(param(true), &text), 0) << text.toStdString();
    EXPECT_NE(eth.tcp, nullptr);
    EXPECT_TRUE(text.endsWith(QStringLiteral("Зав. номер 12345678."))) << text.toStdString();
}

TEST_F(CpFx, StateAndPaper)
{
    FrShtrihCP cp;
    startCp(&cp);
    reg.submode = 3;
    EXPECT_EQ(cp.statShtrih().rc, 10088);
    // Cleared at once, since submode 3 would make every statShtrih below fail as well.
    reg.submode = 0;
    // The low four bits are 8 in each mode and mean an open receipt here; the high four bits
    // choose its type. 1, 2 and 3 give 4, 3 and 5, which is no plain offset, so each one is
    // checked.
    const int modes[][2] = {{0x18, 4}, {0x28, 3}, {0x38, 5}};
    for (const auto &m : modes) {
        reg.mode = m[0];
        const FrTypeStat st = cp.statShtrih();
        EXPECT_EQ(st.rc, 0);
        EXPECT_EQ(st.chekType, m[1]);
        EXPECT_EQ(st.chekState, 1);
        EXPECT_EQ(st.shiftState, 1);
    }
    reg.mode = 2;
    reg.flags = 0x0F7F;  // everything but bit 7
    cp.statShtrih();
    EXPECT_TRUE(cp.frStat.errFlags & 1);
    EXPECT_EQ(cp.frStat.rcBak, 10107);
    // Without paper, waitEndPech must come back with the paper code instead of waiting for a print
    // that cannot end.
    EXPECT_EQ(cp.waitEndPech(), 10107);
    // Only bits 7 and 9 are set now. The error must go although nearly all the flags that were set
    // before are clear.
    reg.flags = 0x0280;
    cp.statShtrih();
    EXPECT_FALSE(cp.frStat.errFlags & 1);
    EXPECT_EQ(cp.waitEndPech(), 0);
}

TEST_F(CpFx, CodesAndTexts)
{
    FrShtrihCP cp;
    startCp(&cp);
    EXPECT_EQ(cp.getErrText(10263), QStringLiteral("Ошибка 263 Ошибка обмена "));
    // The same call again: looking a text up must not change what the next lookup gives.
    EXPECT_EQ(cp.getErrText(10263), QStringLiteral("Ошибка 263 Ошибка обмена "));
    EXPECT_EQ(cp.getErrText(10286), QString());
    // The space at the start is part of the expected result: this text is put straight after the
    // number.
    cp.m_lasterr = QStringLiteral(" последний текст");
    EXPECT_EQ(cp.getErrText(52), QStringLiteral("Ошибка 52 последний текст"));
    // Codes below 10000 keep their number as it is, while 10263 and 10400 are shown as 263 and
    // 400.
    EXPECT_TRUE(cp.getErrText(1).startsWith(QStringLiteral("Ошибка 1. ")));
    EXPECT_EQ(cp.getErrText(10400), QStringLiteral("Ошибка 400. Нет текста ошибки "));
    // A speed out of the list: 10054 and nothing sent.
    const int n = reg.peer.executed().size();
    EXPECT_EQ(cp.setBaudRate(28800), 10054);
    EXPECT_EQ(reg.peer.executed().size(), n);
}

TEST_F(CpFx, PrintingAndQr)
{
    FrShtrihCP cp;
    startCp(&cp);
    // The start has already sent commands, so only those after this point are compared.
    const int n0 = reg.peer.executed().size();
    EXPECT_EQ(cp.printLine(QStringLiteral("Хлеб"), 1), 0);
    EXPECT_EQ(cp.printBold(QString(19, QLatin1Char('b')), 1), 0);  // one too long: normal
    EXPECT_EQ(cp.printBold(QStringLiteral("Итог"), 1), 0);
    QList<QByteArray> all = reg.peer.executed().mid(n0);
    // Three prints make exactly three commands, so printing a line brings no further command to
    // the register with it.
    ASSERT_EQ(all.size(), 3);
    // The text is filled with zero bytes to the full line: 4 letters and 36 zeros make the 40 of
    // cplFld. The bold line below is filled to 20 in the same way, 4 and 16.
    EXPECT_EQ(args(all.at(0)), hx("02") + fromUnicode(1, QStringLiteral("Хлеб")) + QByteArray(36, '\0'));
    EXPECT_EQ(uchar(all.at(1).at(0)), 0x17);
    EXPECT_EQ(args(all.at(2)), hx("02") + fromUnicode(1, QStringLiteral("Итог")) + QByteArray(16, '\0'));
    // Refused: the code with the offset.
    reg.peer.script(hx("17"), {hx("1773")});
    // 73h is 115, reported as 10115.
    EXPECT_EQ(cp.printLine(QStringLiteral("x"), 1), 10115);
    // QR: 64 bytes one block, 65 two with the length 65, empty nothing.
    const int n1 = reg.peer.executed().size();
    EXPECT_EQ(cp.printQRcode(QString()), 0);
    EXPECT_EQ(reg.peer.executed().size(), n1);
    EXPECT_EQ(cp.printQRcode(QString(64, QLatin1Char('a'))), 0);
    EXPECT_EQ(reg.sent("dd").size(), 1);
    EXPECT_EQ(cp.printQRcode(QString(65, QLatin1Char('a'))), 0);
    // sent gives all the blocks since the start, so the one from the 64-byte code is the first
    // here and the two new ones follow it.
    const QList<QByteArray> dd = reg.sent("dd");
    ASSERT_EQ(dd.size(), 3);
    // The second block has number 1 and holds the one byte left over, filled with spaces to 64.
    EXPECT_EQ(args(dd.at(2)), hx("0001") + "a" + QByteArray(63, ' '));
    // The length is 41h, 65, and not the 128 bytes loaded; otherwise the filling spaces would
    // become part of the code.
    EXPECT_EQ(args(reg.sent("de").last()), hx("03410000000007000001"));
    // Not supported: the bold text.
    reg.peer.script(hx("de"), {hx("de37")});
    EXPECT_EQ(cp.printQRcode(QStringLiteral("abc")), 0);
    // The skipped byte is the parameter before the text, and 16 is the length of the text itself,
    // so the zero filling stays out of the comparison. The refused code still counts as printed,
    // with result 0.
    EXPECT_EQ(args(reg.sent("12").last()).mid(1, 16), fromUnicode(1, QStringLiteral("qr-код 30х30 мм.")));
    // Feed, cut and drawer.
    EXPECT_EQ(cp.progon(), 0);
    // Compared with the driver's own setting and not a fixed number, as is the drawer below, so a
    // new default does not break the check.
    EXPECT_EQ(args(reg.sent("29").last()), QByteArray::fromHex("02") + char(cp.feedLines1));
    EXPECT_EQ(cp.otrezka(true), 0);
    EXPECT_EQ(args(reg.sent("25").last()), hx("00"));
    EXPECT_EQ(cp.djaOtkr(nullptr), 0);
    EXPECT_EQ(args(reg.sent("28").last()), QByteArray(1, char(cp.drawerNo)));
}

TEST_F(CpFx, OverTcpWithoutClient)
{
    FrShtrihCP cp;
    TypeDopOborudFrParam p = param(true);
    // Only the parameters are set and init is not called, so there is no TCP client. Printing must
    // then return the no-link code and send nothing.
    cp.setFrParam(p);
    const int n = reg.peer.executed().size();
    EXPECT_EQ(cp.printLine(QStringLiteral("x"), 1), 10258);
    EXPECT_EQ(reg.peer.executed().size(), n);
    FrShtrihCP ok;
    EXPECT_EQ(startCp(&ok, true), 1);
    EXPECT_EQ(ok.printLine(QStringLiteral("x"), 1), 0);
    ASSERT_EQ(ok.term(nullptr), 0);
}

TEST_F(CpFx, TablesAndPrograms)
{
    FrShtrihCP cp;
    startCp(&cp);
    // The payment names go to the software register's table as one record.
    cp.oplName1 = QStringLiteral("НАЛИЧНЫМИ");
    cp.oplName2 = QStringLiteral("КАРТОЙ");
    EXPECT_EQ(cp.tabToFile(QStringLiteral("Названия оплат")), 0);
    EXPECT_EQ(kesh.getReprFromFile(cp.oplFn, 0, 0, QStringLiteral("0,r, ")).trimmed(), QStringLiteral("НАЛИЧНЫМИ"));
    // "djaOtkr" opens the drawer; other programs are not offered.
    const QPair<int, QString> dja = cp.tabProg(QStringLiteral("djaOtkr"), nullptr);
    EXPECT_EQ(dja.first, 0);
    EXPECT_EQ(reg.sent("28").size(), 1);
    // An unknown program gives 0 and an empty text here, so the caller sees no error.
    EXPECT_EQ(cp.tabProg(QStringLiteral("smnOtkr"), nullptr), qMakePair(0, QString()));
    // Date twice (22h, 23h), time with 0 seconds.
    EXPECT_EQ(cp.setDate(QDate(2026, 12, 18)), 0);
    EXPECT_EQ(cp.setTime(QTime(10, 20, 30)), 0);
    // The date goes as day, month and year without the century: 12h, 0Ch, 1Ah are 18, 12 and 26.
    // Command 23h must repeat the same three bytes.
    EXPECT_EQ(args(reg.sent("22").last()), hx("120c1a"));
    EXPECT_EQ(args(reg.sent("23").last()), hx("120c1a"));
    // 10:20:30 goes out as 0Ah, 14h, 00h: the 30 seconds are dropped, not rounded.
    EXPECT_EQ(args(reg.sent("21").last()), hx("0a1400"));
}
