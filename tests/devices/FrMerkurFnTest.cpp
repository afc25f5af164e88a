// The Mercury-119F driver against the scripted register on a pty: the
// status record from the register's parameters, the state report, the error
// texts from the built-in error table, the clock, identification and the
// connection test.
#include "devices/mercury/FrMerkurFn.h"

#include "admin/RptNi.h"
#include "common/CodePages.h"

#include "common/SysLog.h"
#include "fiscal/FrTexts.h"
#include "MercuryPeer.h"
#include "support/GlobalsGuard.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using z7test::GlobalsGuard;
using z7test::MercuryPeer;

namespace {

QByteArray hx(const char *h)
{
    return QByteArray::fromHex(h);
}

// The fiscal storage state: phase, current document, data, shift, warnings,
// last document time, number, last FD.
QByteArray fnState(int phase, int doc, int warn, quint32 lastFd)
{
    // The layout comes to 29 bytes: five single bytes, 4 of time, 16 of storage number and 4 of
    // last document number. The order and widths matter, as StatusRecord cuts this array at byte
    // 27 and counts on the cut falling inside the last field.
    QByteArray v;
    v.append(char(phase)).append(char(doc)).append(char(1)).append(char(1)).append(char(warn));
    v.append(z7test::MercuryPeer::le32(1706745900)); // 2024-02-01 00:05 UTC
    v.append(QByteArray("9999078900001234").leftJustified(16, '\0'));
    v.append(z7test::MercuryPeer::le32(lastFd));
    return v;
}

// The member order sets the lifetimes: fr is destroyed first, while the pty of peer and the
// globals held by guard still exist. Each test gets a new set, so parameters changed in one test
// do not reach the next.
struct MercDrvFx : ::testing::Test
{
    GlobalsGuard guard;
    MercuryPeer peer;
    FrMerkurFn fr;

    void SetUp() override
    {
        // The scale is a static setting shared by every driver in the process, so TearDown has to
        // put 1.0 back or later suites would run with shortened waits.
        FrMerk119FnCmd::setWaitScale(0.02);
        // QFile::copy does not create folders, so the err folder must exist before the error table
        // is copied into it.
        QDir().mkpath(guard.path("err"));
        QFile::copy(QStringLiteral(":/data/err/frmerkurfn.err"), guard.path("err/frmerkurfn.err"));
        peer.setParam(11, z7test::MercuryPeer::le32(1706796300)); // 2024-02-01 14:05 UTC
        peer.setParam(206, hx("010c00") + MercuryPeer::le16(7));
        // The default storage state is phase 3 with no document and no warnings; tests that need
        // another phase replace parameter 200 as a whole.
        peer.setParam(200, fnState(3, 0, 0, 55));
        peer.setParam(203, QByteArray("fn-2.0.1").leftJustified(16, '\0') + hx("01"));
        // The 2 at offset 2 is the count that stat reports as fdCount, and the 54 after it is the
        // number that the state report prints.
        peer.setParam(204, hx("0200") + MercuryPeer::le16(2) + z7test::MercuryPeer::le32(54) + z7test::MercuryPeer::le32(1706745900));
        // The identification test reads this block back: the serial number from offset 0, the
        // maker from offset 50 with its trailing space dropped, bytes 80 and 81 as version 1.5,
        // and byte 82, 0x2A, as build 42 in decimal.
        QByteArray fw(84, '\0');
        fw.replace(0, 8, "00012345");
        fw.replace(50, 8, "INCOTEX ");
        fw[80] = 1;
        fw[81] = 5;
        fw[82] = 0x2A;
        peer.setFirmware(fw);
        for (int p : {3, 4, 5, 7, 8, 9, 12, 63})
            peer.setParam(p, MercuryPeer::le16(0));
    }
    void TearDown() override
    {
        FrMerk119FnCmd::setWaitScale(1.0);
        ASSERT_EQ(fr.term(nullptr), 0);
    }
    // The record is built anew on each call, so a test may change its copy, as the silent line
    // case does with the port.
    TypeDopOborudFrParam rec()
    {
        TypeDopOborudFrParam p;
        p.name = QStringLiteral("Меркурий-119Ф");
        p.port = peer.serial();
        p.speed = QStringLiteral("115200");
        p.search = QStringLiteral("Не искать");
        p.searchTimeoutMs = 500;
        return p;
    }
    // Opens the link directly through cmd, with no call of init. A failed ASSERT here leaves only
    // this helper, not the test that called it, so the test body would still go on.
    void up()
    {
        fr.setFrParam(rec());
        ASSERT_EQ(fr.cmd.open(rec()), 0);
    }
};

} // namespace

TEST_F(MercDrvFx, StatusRecord)
{
    up();
    // An open shift 12 means that 11 is the last closed one, while a closed shift 12 is both
    // current and last. Byte 0x20 lacks the printer bit just as 0x00 does, yet must give 4096 and
    // not 4097, so paper end takes precedence. Phase 0 must hide document 4, which the other
    // phases report as an open receipt.
    const struct
    {
        QByteArray shift;
        quint8 obor;
        QByteArray fn;
        int shiftState, lastZ, cur, rcBak, errFlags, fisc, chek;
    } cases[] = {
        // Shift 12 open, equipment fine (printer bit set, cutter bit clear).
        {hx("010c00") + MercuryPeer::le16(7), 0x0C, fnState(3, 4, 0, 55), 1, 11, 12, 0, 0, 1, 1},
        // Closed shift 12, paper end with a printer error.
        {hx("000c00") + MercuryPeer::le16(7), 0x20, fnState(1, 4, 0, 55), 0, 12, 12, 4096, 1, 1, 1},
        // Printer error only; storage in phase 0: no fiscal mode, no document.
        {hx("000500") + MercuryPeer::le16(7), 0x00, fnState(0, 4, 0, 55), 0, 5, 5, 4097, 1, 0, 0},
    };
    // One driver object goes through all the cases, so each stat must also overwrite what the case
    // before left, such as rcBak 4096 becoming 4097 and curSmena 12 becoming 5.
    for (const auto &c : cases) {
        peer.setParam(206, c.shift);
        peer.setParam(200, c.fn);
        peer.setStatus(0, c.obor);
        const FrTypeStat st = fr.stat(QStringLiteral("test"));
        EXPECT_EQ(st.rc, 0);
        EXPECT_EQ(st.shiftState, c.shiftState);
        EXPECT_EQ(st.lastShift, c.lastZ);
        EXPECT_EQ(fr.curSmena, c.cur);
        EXPECT_EQ(st.rcBak, c.rcBak);
        EXPECT_EQ(st.errFlags, c.errFlags);
        EXPECT_EQ(st.fnPresent, c.fisc);
        EXPECT_EQ(st.chekState, c.chek);
        EXPECT_EQ(st.lastChek, 7);
        EXPECT_EQ(st.lastFd, 55);
        EXPECT_EQ(st.fdCount, 2);
        EXPECT_EQ(st.date, QDate(2024, 2, 1));
    }
    EXPECT_EQ(fr.fnNumber, QStringLiteral("9999078900001234"));
    EXPECT_EQ(fr.fnVersion, QStringLiteral("fn-2.0.1"));

    // A failing read ends the status with its code.
    peer.fail(0x5C, 0x0100);
    // The refusal has to be used up by this one call, because getLastFdRekv below expects its own
    // read to succeed.
    EXPECT_EQ(fr.stat(QStringLiteral("test")).rc, 0x0100);
    // A record made from an error code carries an invalid date, so a caller cannot take it for a
    // real register date.
    EXPECT_EQ(fr.errToStat(33).rc, 33);
    EXPECT_FALSE(fr.errToStat(33).date.isValid());

    // The storage requisites: always 1, the code of the read in the record.
    FrTypeFdRekv rekv;
    EXPECT_EQ(fr.getLastFdRekv(&rekv), 1);
    EXPECT_EQ(rekv.rc, 0);
    EXPECT_EQ(rekv.fdNumber, 55);
    EXPECT_EQ(rekv.fnNumber, QStringLiteral("9999078900001234"));
    // A state cut inside the last document number gives no requisites.
    peer.setParam(200, fnState(3, 0, 0, 0x01020304).left(27));
    // Of the number 0x01020304 only the low bytes 04 03 are left at the end of the 27. A driver
    // that filled the gap with zeros would report document 772 instead of a length error.
    FrTypeFdRekv cut;
    EXPECT_EQ(fr.getLastFdRekv(&cut), 1);
    EXPECT_EQ(cut.rc, int(FrMerk119FnCmd::ErrParamLen));
    // The rejected read must leave the number from the last whole answer in place.
    EXPECT_EQ(fr.fnLastFd, 55u);
    // With the short state still set, the stat below could fail on parameter 200 with the same
    // code and prove nothing about the shift state.
    peer.setParam(200, fnState(3, 0, 0, 55));
    // So is a shift state cut inside the last receipt number: no closed
    // shift 0, no receipt 0.
    const int cur = fr.curSmena;
    // The whole answer has 5 bytes: the state, two for the shift and two for the receipt. This one
    // stops after the first receipt byte.
    peer.setParam(206, hx("010c0007"));
    EXPECT_EQ(fr.stat(QStringLiteral("test")).rc, int(FrMerk119FnCmd::ErrParamLen));
    EXPECT_EQ(fr.curSmena, cur);
    // The value -1 is no receipt number, so it shows whether a failed read wrote to the output at
    // all.
    int nom = -1;
    EXPECT_EQ(fr.readSmenaNom(&nom), int(FrMerk119FnCmd::ErrParamLen));
    EXPECT_EQ(nom, -1);
}

TEST_F(MercDrvFx, StateReport)
{
    up();
    // Document code 99 has no name, so the report line must end after its label. Warning 0x09 has
    // two bits set, which makes the flag text run over more than one line.
    peer.setParam(200, fnState(1, 99, 0x09, 55));
    ASSERT_EQ(fr.getStatFN(), 0);
    // Both reads come before toSostStat. The second half of the test repeats only getStatFN, since
    // only the storage state has changed by then.
    ASSERT_EQ(fr.getStatInfObm(), 0);
    fr.regModes = 0x03;
    fr.toSostStat();
    // This is a reference to the driver's own list, so after the second toSostStat it would show
    // the new report; the checks on the first report must stay above that call.
    const QStringList &l = fr.sostList;
    EXPECT_TRUE(l.contains(QStringLiteral("Текущий документ: ")));
    EXPECT_TRUE(l.contains(QStringLiteral("Флаги предупреждения: ") + flagPredForFN(0x09)));
    EXPECT_TRUE(flagPredForFN(0x09).contains(QStringLiteral("\r\n")));
    EXPECT_TRUE(l.contains(QStringLiteral("   есть сообщение для передачи в ОФД")));
    EXPECT_TRUE(l.contains(QStringLiteral("  Номер: 54")));
    EXPECT_FALSE(l.contains(QStringLiteral("9. Итоги регистрации")));

    // In fiscal mode: each work mode on its own line after a
    // label when there are several.
    peer.setParam(200, fnState(3, 0, 0, 55));
    ASSERT_EQ(fr.getStatFN(), 0);
    fr.toSostStat();
    const int i = fr.sostList.indexOf(QStringLiteral("Режим работы ККТ: "));
    // indexOf gives -1 for a missing label, and the loop below would then compare from the first
    // line of the report.
    ASSERT_GE(i, 0);
    const QStringList modes = getNamsRegRabKKT(0x03);
    ASSERT_GE(modes.size(), 2);
    for (int k = 0; k < modes.size(); ++k)
        EXPECT_EQ(fr.sostList.value(i + 1 + k), QStringLiteral("    ") + modes.at(k));
}

TEST_F(MercDrvFx, ErrorTexts)
{
    // No link is opened here: the texts need only the parameters and the table file in the guard's
    // folder.
    fr.setFrParam(rec());
    // Texts found in the table bring their own number, as in 001FH for 31. For 33, which has none,
    // the driver forms the number itself in hex without padding, 21H. The negative code is a link
    // error and gets the device name in place of a number.
    const struct
    {
        int rc;
        const char *text;
    } cases[] = {
        {4126, "Ошибка 101EH Не установлен адрес или порт для обмена с ОФД"},
        {33, "Ошибка 21H. Нет текста ошибки"},
        {31, "Ошибка 001FH Смена не открыта"},
        {4114, "Ошибка 1012H Операция не реализована"},
        {-1105, "Меркурий-119Ф. Таймаут. Нет связи."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fr.getErrText(c.rc), QString::fromUtf8(c.text)) << c.rc;
    // For -2001 the text is made of the lines gathered through lastMsg, joined with CR LF in the
    // order they were added.
    fr.lastMsg(1, QStringLiteral("Первое."));
    fr.lastMsg(0, QStringLiteral("Второе."));
    EXPECT_EQ(fr.getErrText(-2001), QStringLiteral("Первое.\r\nВторое."));

    QFile::remove(guard.path("err/frmerkurfn.err"));
    // A second driver is used because fr has already looked up texts while the file was there.
    FrMerkurFn bare;
    bare.setFrParam(rec());
    EXPECT_EQ(bare.getErrText(4126), QStringLiteral("Ошибка 101eH. Нет файла ошибок"));
    EXPECT_EQ(bare.getErr24chasa(), 1);
}

TEST_F(MercDrvFx, IdentificationClockAndConnectionTest)
{
    QString report;
    // up() is not called in this test: test() takes the record and makes the connection itself,
    // and the clock calls below work with the state it leaves.
    EXPECT_EQ(fr.test(rec(), &report), 0);
    EXPECT_EQ(report, QStringLiteral("Меркурий-119Ф Зав. номер 00012345."));
    EXPECT_EQ(fr.maker, QStringLiteral("INCOTEX"));
    EXPECT_EQ(fr.verPo, QStringLiteral("1.5"));
    EXPECT_EQ(fr.buildNo, QStringLiteral("42"));
    EXPECT_EQ(fr.frName(), QStringLiteral("Меркурий-119Ф"));

    // The clock with the time zone, both ways; a time that does not exist
    // never reaches the register.
    fr.timeZone = 3;
    ASSERT_EQ(fr.getDateTime(), 0);
    const QDateTime read(fr.frDate, fr.frTime);
    // The expected value goes through utcToLocal, so the check is that the driver applies the zone
    // from timeZone, whatever offset zone 3 has.
    EXPECT_EQ(read, utcToLocal(QDateTime::fromSecsSinceEpoch(1706796300), 3));
    const int writes = peer.count(0x57);
    // An hour of 25 makes the QTime invalid while frDate is still good from the read above. The
    // count of command 0x57 must stand still, so the time is checked before anything is sent.
    fr.frTime = QTime(25, 0);
    EXPECT_EQ(fr.setDateTime(), FrMerkurFn::ErrTime);
    EXPECT_EQ(peer.count(0x57), writes);
    fr.frDate = QDate(2024, 2, 1);
    fr.frTime = QTime(14, 5);
    EXPECT_EQ(fr.setDateTime(), 0);
    // The register holds UTC seconds, in the same parameter 11 that getDateTime reads, so a write
    // must undo the zone that a read adds.
    EXPECT_EQ(peer.param(11), z7test::MercuryPeer::le32(quint32(localToUtc(QDateTime(QDate(2024, 2, 1), QTime(14, 5)), 3).toSecsSinceEpoch())));

    // No register on the line: the link's text.
    MercuryPeer none;
    none.setSilent(true);
    TypeDopOborudFrParam p = rec();
    p.port = none.serial();
    FrMerkurFn other;
    // Emptied so that the text checked below can only come from this call and not from the
    // successful one above.
    report.clear();
    EXPECT_EQ(other.test(p, &report), FrMerk119FnCmd::ErrNoLink);
    EXPECT_EQ(report, QStringLiteral("Меркурий-119Ф. Нет связи."));

    const auto prog = fr.tabProg(QStringLiteral("nope"), nullptr);
    EXPECT_EQ(prog.first, 1);
    EXPECT_EQ(prog.second, QStringLiteral("ФР Меркурий-119Ф. Функция отсутствует"));
}

// No register is needed: creParmReg works from the report alone, reached through the rptNi
// pointer.
TEST(MercParmReg, RegistrationBlockFromTheReport)
{
    FrMerkurFn fr;
    RptNi rpt(nullptr, nullptr, nullptr);
    rpt.sno = 0x03;
    rpt.rrkt = 0x10;
    rpt.pa = 0;
    // The first line is shorter than 40 characters and the second has 50, so padding and cutting
    // are both exercised and the two together must give 80 bytes.
    rpt.naimPolz = QStringList{QStringLiteral("ООО Ромашка"), QString(50, QLatin1Char('x'))};
    rpt.adresRas = QStringList{QStringLiteral("Москва")};
    rpt.innPolz = QStringLiteral("7700000000");
    rpt.rnm = QStringLiteral("0000000001012345");
    rpt.innOfd = QStringLiteral("7701111111");
    rpt.ofd = QStringLiteral("ОФД");
    rpt.kasFio = QStringLiteral("Иванов");
    fr.rptNi = &rpt;
    // An old message is put in first to show that creParmReg clears it.
    fr.lastMsg(0, QStringLiteral("старое"));
    bool flag = false;
    const QByteArray b = fr.creParmReg(&flag);
    EXPECT_TRUE(flag);
    EXPECT_TRUE(fr.getLastMsg().isEmpty());
    // Tag, length, value, in the order of the block.
    QList<int> tags;
    QHash<int, QByteArray> values;
    // Walks the block by its 4-byte little-endian headers. Tag 1062 starts it as 26 04 01 00 03,
    // so the next header is at 5. A length that ran past the end would push p beyond the size and
    // stop the loop, leaving a short value.
    for (int p = 0; p + 4 <= b.size();) {
        const int tag = uchar(b.at(p)) | (uchar(b.at(p + 1)) << 8);
        const int len = uchar(b.at(p + 2)) | (uchar(b.at(p + 3)) << 8);
        tags << tag;
        values[tag] = b.mid(p + 4, len);
        p += 4 + len;
    }
    // The order is checked on the list because a hash keeps none; a repeated tag would show up
    // here too, while in values it would replace the first.
    EXPECT_EQ(tags, (QList<int>{1062, 900, 1057, 1048, 1009, 1018, 1037, 1017, 1046, 1021}));
    EXPECT_EQ(values[1062], QByteArray(1, '\x03'));
    EXPECT_EQ(values[900], QByteArray(1, '\x10'));
    // Each name line padded or cut to 40 characters.
    EXPECT_EQ(values[1048].size(), 80);
    // One byte of this code page is one character, so the first 40 characters are exactly the
    // first name line with its padding.
    EXPECT_EQ(fromI866ToUnicode(values[1048]).left(40).trimmed(), QStringLiteral("ООО Ромашка"));
    EXPECT_EQ(values[1009].size(), 40);
    EXPECT_EQ(values[1037], QByteArray("0000000001012345"));
}
