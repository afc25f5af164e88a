// The M-STAR packet layer, link, queries and error texts against a scripted
// register on a pseudo-terminal: exact frames, answers lost, damaged, cut or
// for another request, the speed and port search, the query decodings and
// the messages of the error table.
#include "devices/mstar/FrMStarCmd.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "devices/SerialPortList.h"
#include "devices/mercury/FrMerk119FnCmd.h"
#include "MStarPeer.h"
#include "directories/NalogiTestUtil.h"
#include "SerialDeviceUtil.h"
#include "support/DebugLog.h"
#include "support/GlobalsGuard.h"
#include "support/PtyPeer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using z7test::DebugLog;
using z7test::GlobalsGuard;
using z7test::MStarPeer;

namespace {

struct MStarFx : ::testing::Test
{
    GlobalsGuard guard;
    FrMStarCmd fr;
    MStarPeer peer;

    void SetUp() override
    {
        FrMerk119FnCmd::setWaitScale(0.05); // a byte gets 100 ms: 20 ms was too short on a busy machine
        SysLog::flLoadMsg = true;
        SysLog::loadMsgList.clear();
        fr.devName = QStringLiteral("ФР MStar");
        fr.title = QStringLiteral("ФР/");
        QDir().mkpath(guard.workDir() + QStringLiteral("/err"));
        QFile::copy(QStringLiteral(":/data/err/frmstar.err"), guard.workDir() + QStringLiteral("/err/frmstar.err"));
        fr.setErrList();
    }
    void TearDown() override
    {
        ASSERT_EQ(fr.term(), 0);
        FrMerk119FnCmd::setWaitScale(1.0);
        SysLog::flLoadMsg = false;
        SysLog::loadMsgList.clear();
        SerialPortList::setDevDir(QString());
        Rs232::clearPortsGiven();
    }
    // The link up on the peer at 115200.
    void up()
    {
        ASSERT_EQ(fr.openLink(peer.serial(), QStringLiteral("115200"), QStringLiteral("Не искать"), 5000), 0);
    }
    QStringList log() const { return SysLog::loadMsgList; }
};

QStringList speedsTried(const DebugLog &dbg)
{
    QStringList out;
    for (const QString &l : dbg.lines()) {
        if (l.contains(QStringLiteral("FrMStar::setLink:")))
            out << l.section(QLatin1Char(' '), 1, 1);
        else if (l.contains(QStringLiteral("FrMStar::findBaud<:")))
            out << l.section(QLatin1Char(' '), -1);
    }
    return out;
}

} // namespace

TEST(MStarFrame, ExactBytesEncodersAndDecoders)
{
    FrMStarCmd fr;
    fr.cmdprlToBuf(0x05);
    fr.formbuf();
    EXPECT_EQ(fr.req, QByteArray::fromHex("02514F4C4221303503" "3337"));
    // The password is a setting: another one goes out in its place.
    fr.setLinkPassword(QStringLiteral("AB12"));
    fr.cmdprlToBuf(0x0B);
    EXPECT_EQ(fr.req.mid(1, 7), QByteArray("AB12\x22" "0B"));
    EXPECT_EQ(fr.maskedHex(fr.req).left(14), QStringLiteral("02 2A 2A 2A 2A"));
    fr.idCounter = 239;
    EXPECT_EQ(fr.getNextId(), 240);
    EXPECT_EQ(fr.getNextId(), 32);

    fr.cmdprlToBuf(0x10);
    const int head = fr.req.size();
    fr.cmdSumToBuf(5);
    fr.cmdSumToBuf(-150);
    fr.cmdProcToBuf(1000);
    fr.cmdKolToBuf(1500);
    fr.cmdDateToBuf(QDate(2024, 3, 5));
    fr.cmdTimeToBuf(QTime(7, 8, 9));
    fr.cmdIntToBuf(-12);
    fr.cmdInt64ToBuf(5000000000LL);
    fr.cmdStringToBuf(QStringLiteral("Чек"));
    fr.cmdEmptyToBuf();
    fr.cmdStringAttrToBuf(1262, QStringLiteral("030"));
    fr.cmdStringAttrToBuf(1265, QStringLiteral("v"));
    fr.cmdStringToBufFS1(QStringLiteral("x"));
    fr.cmdByteArrayToBuf("\x01\x02");
    EXPECT_EQ(fr.req.mid(head), QByteArray("0.05\x1C-1.50\x1C" "10.00\x1C" "1.500\x1C" "050324\x1C" "070809\x1C-12\x1C"
                                           "5000000000\x1C\x97\xA5\xAA\x1C\x1C" "1262\x1B" "030\x1B" "1265\x1Bv\x1Bx\x1B"
                                           "\x01\x02\x1C"));

    fr.ans = QByteArray("\x02\x21" "0500" "050324\x1C\x1C" "12a\x1C" "1.25\x1C" " \xAD\xA5\xE2 \x1C" "235959\x1C\x03", 38);
    fr.pos = 6;
    EXPECT_EQ(fr.cmdDateFromAns(), QDate(2024, 3, 5));
    EXPECT_EQ(fr.cmdIntFromAns(), qMakePair(0, 0));
    EXPECT_EQ(fr.cmdIntFromAns().first, FrMStarCmd::ErrNumber);
    EXPECT_EQ(fr.cmdSumFromAns(), qMakePair(0, qint64(125)));
    EXPECT_EQ(fr.cmdStringFromAns(), QStringLiteral("нет"));
    EXPECT_EQ(fr.cmdTimeFromAns(), QTime(23, 59, 59));
    EXPECT_EQ(fr.cmdIntFromAns().first, FrMStarCmd::ErrNumber);
    EXPECT_EQ(fr.cmdSumFromAns().first, FrMStarCmd::ErrNumber);
    EXPECT_FALSE(fr.cmdDateFromAns().isValid());
}

TEST_F(MStarFx, ExchangeFailures)
{
    up();
    DebugLog dbg;
    // Three answers for another id: the same frame three times, then 107.
    peer.fault(0x05, MStarPeer::OtherId, 3);
    EXPECT_EQ(fr.getFlagStat(), FrMStarCmd::ErrIdCmd);
    QList<MStarPeer::Req> r = peer.requests();
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r.at(0).raw, r.at(1).raw);
    EXPECT_EQ(r.at(1).raw, r.at(2).raw);
    EXPECT_TRUE(dbg.has(QStringLiteral("107 Несовпадение ид или кода команды ")));

    // An error answer with one text.
    peer.fail(0x05, 3, {"X"});
    EXPECT_EQ(fr.getFlagStat(), 3);
    EXPECT_EQ(fr.errText1, QStringLiteral("X"));
    EXPECT_EQ(fr.err3Text, QStringLiteral("X"));
    EXPECT_TRUE(fr.errText2.isEmpty());

    // A wrong checksum and a body cut before ETX: taken as cut off, sent once.
    struct Case { MStarPeer::Fault f; const char *name; };
    for (const Case &c : {Case{MStarPeer::BadCrc, "crc"}, Case{MStarPeer::CutBody, "cut"},
                          Case{MStarPeer::Silence, "silence"}}) {
        const int before = peer.count(0x04);
        peer.setAnswer(0x04, {"0"});
        peer.fault(0x04, c.f);
        EXPECT_EQ(fr.getPrnStat(), FrMStarCmd::ErrTimeout) << c.name;
        EXPECT_EQ(peer.count(0x04), before + 1) << c.name;
        EXPECT_EQ(fr.getPrnStat(), 0) << c.name;
    }
    // An error field that is no two hex characters, under a right checksum:
    // what became of the command is not known. Never taken as executed, nor
    // sent again.
    for (const char *chars : {"0G", " 0", "+1", "\x1C\x1C"}) {
        const int before = peer.count(0x04);
        peer.setAnswer(0x04, {"0"});
        peer.badErrChars = chars;
        peer.fault(0x04, MStarPeer::BadErrField);
        EXPECT_EQ(fr.getPrnStat(), FrMStarCmd::ErrAnswer) << chars;
        EXPECT_EQ(peer.count(0x04), before + 1) << chars;
        EXPECT_EQ(fr.getPrnStat(), 0) << chars;
    }
    EXPECT_TRUE(dbg.has(QStringLiteral("136 Ошибка протокола. Код ошибки в ответе не прочитан")));
    // A wrong link password is refused by the register.
    fr.setLinkPassword(QStringLiteral("ABCD"));
    EXPECT_EQ(fr.getPrnStat(), 6);

    // Any interface but COM: nothing is written.
    fr.iface = 2;
    const QByteArray sent = peer.rawReceived();
    EXPECT_EQ(fr.getFlagStat(), FrMStarCmd::ErrIface);
    EXPECT_EQ(peer.rawReceived(), sent);
}

TEST_F(MStarFx, NoiseWithoutStx)
{
    z7test::PtyPeer line;
    devtest::Sender noise(line, 5, [] { return QByteArray("\x11\x12\x13", 3); });
    fr.portName = line.slave();
    fr.curSpeed = 9600;
    fr.cmdprlToBuf(0x05);
    EXPECT_EQ(fr.execCmd(true), FrMStarCmd::ErrNoStx);
    noise.stop();
    // Silence on the line: 103.
    line.readQuiet(20);
    fr.cmdprlToBuf(0x05);
    EXPECT_EQ(fr.execCmd(true), FrMStarCmd::ErrTimeout);
}

TEST_F(MStarFx, SpeedAndPortSearch)
{
    z7test::TempDevDir dev;
    SerialPortList::setDevDir(dev.path());
    z7test::PtyPeer silent, scale;
    ASSERT_TRUE(dev.link(QStringLiteral("ttyS0"), silent.slave()));
    ASSERT_TRUE(dev.link(QStringLiteral("ttyS2"), scale.slave()));
    ASSERT_TRUE(dev.link(QStringLiteral("ttyUSB0"), peer.serial()));
    Rs232::setPortGiven(QStringLiteral("scale"), QStringLiteral("ttyS2"));
    peer.setSpeed(9600);
    fr.dbgMsg = true;
    DebugLog dbg;

    ASSERT_EQ(fr.openLink(QStringLiteral("ttyUSB0"), QStringLiteral("115200"), QStringLiteral("По текущему порту"), 5000), 0);
    EXPECT_EQ(speedsTried(dbg), (QStringList{"115200", "4800", "9600"}));
    EXPECT_EQ(fr.curSpeed, 9600);
    ASSERT_EQ(fr.term(), 0);

    // All ports: every speed of the configured port first, never the scale's.
    dbg.clear();
    SysLog::loadMsgList.clear();
    ASSERT_EQ(fr.openLink(QStringLiteral("ttyS0"), QStringLiteral("9600"), QStringLiteral("По всем портам"), 5000), 0);
    EXPECT_EQ(fr.portName, QStringLiteral("ttyUSB0"));
    EXPECT_EQ(speedsTried(dbg).mid(0, 7),
              (QStringList{"9600", "4800", "9600", "19200", "38400", "57600", "115200"}));
    const QStringList lost = log().filter(QStringLiteral("не найден"));
    ASSERT_GE(lost.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(lost.at(i).contains(QStringLiteral("ttyS0"))) << lost.at(i).toStdString();
    EXPECT_TRUE(scale.readQuiet(30).isEmpty());
    ASSERT_EQ(fr.term(), 0);

    // No search: a wrong speed fails and is logged.
    SysLog::loadMsgList.clear();
    EXPECT_EQ(fr.openLink(QStringLiteral("ttyUSB0"), QStringLiteral("19200"), QStringLiteral("Не искать"), 5000),
              FrMStarCmd::ErrNoLink);
    EXPECT_TRUE(log().contains(QStringLiteral("   ФР не найден. Порт ttyUSB0 , скорость 19200")));
    ASSERT_EQ(fr.term(), 0);

    // A speed outside the list: the port is not even opened.
    const int enq = peer.enqCount();
    EXPECT_EQ(fr.openLink(QStringLiteral("ttyUSB0"), QStringLiteral("28800"), QStringLiteral("Не искать"), 5000),
              FrMStarCmd::ErrNoLink);
    EXPECT_FALSE(fr.rs.isOpen());
    EXPECT_EQ(peer.enqCount(), enq);

    // A port that does not open: 102 and no other speed.
    dbg.clear();
    EXPECT_EQ(fr.openLink(QStringLiteral("ttyS9"), QStringLiteral("9600"), QStringLiteral("По текущему порту"), 5000),
              FrMStarCmd::ErrOpen);
    EXPECT_EQ(speedsTried(dbg), QStringList{"9600"});
    EXPECT_FALSE(log().filter(QStringLiteral("Ошибка открытия порта.")).isEmpty());
}

TEST_F(MStarFx, Queries)
{
    up();
    // Flags and document state.
    struct Flag { QByteArray flags, doc; bool fn; int rc, shift, fnPresent, chek, type; };
    const Flag flags[] = {
        {"20", "34", true, 0, 1, 1, 1, 2},      // 14h, 22h
        {"12", "0", true, FrMStarCmd::ErrNoFn, 2, 1, -1, -1},  // 0Ch
        {"12", "0", false, FrMStarCmd::ErrNoFn, 1, 1, -1, -1},
        {"50", "0", true, FrMStarCmd::ErrFnClosed, 0, 0, -1, -1}, // 32h: no FN flag, archive closed
        {"16", "100", true, 0, 0, 1, 0, 7},     // 10h, 64h
    };
    for (const Flag &f : flags) {
        fr.st = FrTypeStat();
        fr.fnFlag = f.fn;
        peer.setAnswer(0x05, {f.flags, f.doc});
        EXPECT_EQ(fr.getFlagStat(), f.rc) << f.flags.constData();
        EXPECT_EQ(fr.st.shiftState, f.shift) << f.flags.constData();
        EXPECT_EQ(fr.st.fnPresent, f.fnPresent) << f.flags.constData();
        if (f.chek >= 0) {
            EXPECT_EQ(fr.st.chekState, f.chek);
            EXPECT_EQ(fr.st.chekType, f.type);
        }
    }
    // A shift over 24 hours (08h) with the storage in place (10h).
    fr.fnFlag = true;
    peer.setAnswer(0x05, {"24", "0"});
    fr.st = FrTypeStat();
    ASSERT_EQ(fr.getFlagStat(), 0);
    EXPECT_EQ(fr.st.shiftState, 2);
    EXPECT_EQ(fr.st.rcBak, FrMStarCmd::ErrShift24);
    EXPECT_EQ(fr.st.errFlags, 32);

    // Printer bits.
    struct Prn { QByteArray bits; int rc; int kept; };
    for (const Prn &p : {Prn{"6", 124, 6}, Prn{"64", 0, 0}, Prn{"128", 126, 128}, Prn{"1", 122, 1}, Prn{"x", 120, 0}}) {
        peer.setAnswer(0x04, {p.bits});
        EXPECT_EQ(fr.getPrnStat(), p.rc) << p.bits.constData();
        EXPECT_EQ(fr.prnBits, p.kept) << p.bits.constData();
    }

    // Firmware: a failed software version leaves "?", the query still 0.
    peer.setInfo(2, {"2", "1.0.5"});
    peer.setInfo(17, {"17", "050324"});
    peer.setInfo(20, {"20", "M-STAR-TK2"});
    peer.setInfo(21, {"21", "3.1"});
    peer.fault(0x02, MStarPeer::None, 3);
    peer.fault(0x02, MStarPeer::Silence, 1);
    EXPECT_EQ(fr.getVerPO(), 0);
    EXPECT_EQ(fr.firmwareText, QStringLiteral("ФР 1.0.5 от 05-03-24. ККТ M-STAR-TK2. ПО ?"));
    EXPECT_EQ(fr.descrLine, QStringLiteral("ФР/ ФР MStar. Версия 1.0.5 от 05-03-24. Версия ККТ M-STAR-TK2 ПО ?"));

    // FFD version and serial number.
    for (const auto &v : {qMakePair(QByteArray("3"), 2), qMakePair(QByteArray("4"), 4), qMakePair(QByteArray("2"), 2)}) {
        peer.setInfo(14, {"14", v.first});
        EXPECT_EQ(fr.getVerFfd(), 0);
        EXPECT_EQ(fr.ffdCode, v.second);
    }
    peer.setInfo(1, {"1", "00106712345678"});
    EXPECT_EQ(fr.getZavNom(), 0);
    EXPECT_EQ(fr.zavNom, QStringLiteral("00106712345678"));
    EXPECT_TRUE(log().contains(QStringLiteral("Заводской номер 00106712345678.")));

    // FN state, exchange and last document.
    peer.setAnswer(0xB0, {"3", "0", "1", "1", "2", "010224", "101112", "9999078900001234", "412", "fn 2.0", "1",
                          "010124", "0", "9"});
    FrTypeFdRekv rekv;
    EXPECT_EQ(fr.getStatFn(&rekv), 0);
    EXPECT_EQ(rekv.fdNumber, 412);
    EXPECT_EQ(rekv.fnNumber, QStringLiteral("9999078900001234"));
    EXPECT_EQ(fr.lastDocDt, QDateTime(QDate(2024, 2, 1), QTime(10, 11, 12)));
    EXPECT_EQ(fr.fnSwText, QStringLiteral("серийная"));
    EXPECT_EQ(fr.regParam, 9);
    // A last document number that is not one fails the reading; the number
    // of before stays.
    for (const QByteArray &bad : {QByteArray("41x"), QByteArray("99999999999")}) {
        peer.setAnswer(0xB0, {"3", "0", "1", "1", "2", "010224", "101112", "9999078900001234", bad, "fn 2.0", "1",
                              "010124", "0", "9"});
        FrTypeFdRekv r;
        r.fdNumber = -5;
        EXPECT_EQ(fr.getStatFn(&r), int(FrMStarCmd::ErrNumber)) << bad.constData();
        EXPECT_EQ(r.fdNumber, -5) << bad.constData();
        EXPECT_EQ(fr.lastFdNumber, 412) << bad.constData();
    }
    peer.setAnswer(0xC1, {"413", "3000000000"});
    EXPECT_EQ(fr.getLastFdParm(&rekv), 0);
    EXPECT_EQ(rekv.fiscalSign, 3000000000LL);
    EXPECT_EQ(fr.lastFiscalSign, 3000000000ULL);
    // A sign that is not one is an unreadable answer; the sign of before stays.
    for (const QList<QByteArray> &bad :
         {QList<QByteArray>{"414", "3b00"}, QList<QByteArray>{"414", "4294967296"}, QList<QByteArray>{"414"}}) {
        peer.setAnswer(0xC1, bad);
        FrTypeFdRekv r;
        EXPECT_EQ(fr.getLastFdParm(&r), int(FrMStarCmd::ErrNumber)) << bad.value(1).constData();
        EXPECT_EQ(fr.lastFiscalSign, 3000000000ULL) << bad.value(1).constData();
    }
    peer.setAnswer(0xB2, {"3", "1", "2", "410", "010224", "090000"});
    EXPECT_EQ(fr.getStatInfObm(), 0);
    EXPECT_EQ(fr.obmCount, 2);
    EXPECT_EQ(fr.obmFirstDt, QDateTime(QDate(2024, 2, 1), QTime(9, 0)));
    // An exchange state whose status, count or first document is no number
    // fails and keeps the numbers of before, not showing nothing to send.
    for (const QList<QByteArray> &bad : {QList<QByteArray>{"3x", "1", "5", "411", "010224", "090000"},
                                         QList<QByteArray>{"3", "1", "5x", "411", "010224", "090000"},
                                         QList<QByteArray>{"3", "1", "5", "4l1", "010224", "090000"},
                                         QList<QByteArray>{"3", "1"}}) {
        peer.setAnswer(0xB2, bad);
        EXPECT_EQ(fr.getStatInfObm(), int(FrMStarCmd::ErrNumber)) << bad.join(' ').constData();
        EXPECT_EQ(fr.obmStatus, 3) << bad.join(' ').constData();
        EXPECT_EQ(fr.obmCount, 2) << bad.join(' ').constData();
        EXPECT_EQ(fr.obmFirst, 410) << bad.join(' ').constData();
    }

    // Date and time both ways.
    EXPECT_EQ(fr.setDatTim(QDateTime(QDate(2024, 3, 5), QTime(12, 30, 0))), 0);
    EXPECT_EQ(peer.requests().last().fields, (QList<QByteArray>{"050324", "123000"}));
    peer.setAnswer(0x13, {"050324", "123001"});
    EXPECT_EQ(fr.getDatTim(), 0);
    EXPECT_EQ(fr.st.date, QDate(2024, 3, 5));
    EXPECT_EQ(fr.st.time, QTime(12, 30, 1));
    EXPECT_EQ(fr.setDopParam(), 0);
    EXPECT_EQ(peer.requests().last().fields.size(), 9);
}

TEST_F(MStarFx, ErrorTableAndTexts)
{
    QFile res(QStringLiteral(":/data/err/frmstar.err"));
    ASSERT_TRUE(res.open(QIODevice::ReadOnly));
    const QByteArray bytes = res.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" "000 Команда выполнена без ошибок\r\n"));
    EXPECT_TRUE(bytes.endsWith("135 ФР не регистрирует округление чека: отмените чек и примите оплату без округления\r\n"
                               "136 Ошибка протокола. Код ошибки в ответе не прочитан"));
    EXPECT_EQ(bytes.count("\r\n"), 55);
    EXPECT_EQ(bytes.count("\n"), 55);
    EXPECT_TRUE(bytes.contains("\r\n104  Регистрация не итогом\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n107 Несовпадение ид или кода команды \r\n"));
    EXPECT_EQ(bytes.count("120 Нет или неправильный результат число\r\n"), 2);

    up();
    peer.fail(0x05, 3, {"X"});
    EXPECT_EQ(fr.getFlagStat(), 3);
    EXPECT_EQ(fr.getErrText(3), QStringLiteral("Ошибка 003 Некорректный формат или параметр команды\r\nX"));
    EXPECT_EQ(fr.getErrText(100), fr.lastMsg + QStringLiteral(" X"));
    EXPECT_EQ(fr.getErrText(150), QStringLiteral("Ошибка 150 X Нет текста ошибки"));
    peer.fail(0x05, 1, {"Y"});
    EXPECT_EQ(fr.getFlagStat(), 1);
    EXPECT_EQ(fr.getErrText(1), QStringLiteral("Ошибка 001 Функция невыполнима при данном статусе\r\n Y"));
    // FIXED: the text added is the current exchange's: a silent register
    // after a refusal with the text "Y" shows its time-out alone, and so do
    // the driver's own codes.
    peer.fault(0x05, MStarPeer::Silence);
    EXPECT_EQ(fr.getFlagStat(), FrMStarCmd::ErrTimeout);
    EXPECT_EQ(fr.getErrText(FrMStarCmd::ErrTimeout), QStringLiteral("Ошибка 103 Таймаут при приёме\r\n"));
    EXPECT_EQ(fr.getErrText(107), QStringLiteral("Ошибка 107 Несовпадение ид или кода команды \r\n"));
    EXPECT_EQ(fr.getErrText(134), QStringLiteral("Ошибка 134 Операция не поддерживается ФР\r\n"));
    EXPECT_EQ(fr.getErrText(FrMStarCmd::ErrNoOkr),
              QStringLiteral("Ошибка 135 ФР не регистрирует округление чека: отмените чек и примите оплату без округления\r\n"));
    lastTabErr = QStringLiteral("Клише");
    EXPECT_TRUE(fr.getErrText(503).startsWith(QStringLiteral("Ошибка 503. Клише.")));

    QFile::remove(guard.path(QStringLiteral("/err/frmstar.err")));
    fr.setErrList();
    EXPECT_TRUE(fr.errNoFile);
    EXPECT_EQ(fr.getErrText(8), QStringLiteral("Ошибка 8. Нет файла ошибок"));
}

TEST_F(MStarFx, TraceLevels)
{
    up();
    peer.setAnswer(0x04, {"0"});
    DebugLog dbg;
    fr.setDbgParm(4);
    ASSERT_EQ(fr.getPrnStat(), 0);
    QStringList l = dbg.lines().filter(QStringLiteral("FrMStar::"));
    l = l.filter(QRegularExpression(QStringLiteral("^((?!setDbgParm).)*$")));
    EXPECT_TRUE(l.isEmpty()) << l.join(QLatin1Char('\n')).toStdString();
    const QStringList snd = dbg.with(QStringLiteral("snd:"));
    ASSERT_EQ(snd.size(), 1);
    EXPECT_TRUE(snd.first().contains(QStringLiteral("02 2A 2A 2A 2A")));
    EXPECT_FALSE(snd.first().contains(QStringLiteral("51 4F 4C 42")));
    EXPECT_EQ(dbg.with(QStringLiteral("rcv:")).size(), 1);

    dbg.clear();
    fr.setDbgParm(3);
    ASSERT_EQ(fr.getPrnStat(), 0);
    EXPECT_TRUE(dbg.with(QStringLiteral("snd:")).isEmpty());
    EXPECT_TRUE(dbg.with(QStringLiteral("rcv:")).isEmpty());
    EXPECT_TRUE(dbg.has(QStringLiteral("ФР/FrMStar::getPrnStat:")));
    EXPECT_TRUE(dbg.has(QStringLiteral("ФР/FrMStar::formbuf:")));
    for (const QString &line : dbg.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("51 4F 4C 42"))) << line.toStdString();
    fr.setDbgParm(8 | 1);
    EXPECT_TRUE(fr.dbgNalog);
    EXPECT_TRUE(fr.dbgMsg);
    EXPECT_FALSE(fr.dbgDet);
}

TEST_F(MStarFx, TheLinkPasswordAsAValueIsNeverTraced)
{
    up();
    // "WXYZ" as bytes and as text; the dumps and the details show 2Ah.
    const QStringList secret{QStringLiteral("57 58 59 5A"), QStringLiteral("WXYZ")};
    for (int level : {4, 3}) {
        DebugLog dbg;
        fr.setDbgParm(level);
        peer.setCell(20, 0, fr.linkPassword());
        QString read;
        ASSERT_EQ(fr.getTableString(20, 0, &read), 0);
        ASSERT_EQ(fr.putTableString(20, 0, QStringLiteral("WXYZ")), 0);
        ASSERT_EQ(fr.getTableString(20, 0, &read), 0);
        EXPECT_EQ(read, QStringLiteral("WXYZ"));
        EXPECT_FALSE(dbg.lines().isEmpty());
        for (const QString &line : dbg.lines())
            for (const QString &s : secret)
                EXPECT_FALSE(line.contains(s)) << level << ' ' << line.toStdString();
        // Other tables stay readable in the dump.
        dbg.clear();
        peer.setCell(30, 0, "WXYZ");
        ASSERT_EQ(fr.getTableString(30, 0, &read), 0);
        EXPECT_TRUE(dbg.has(level == 4 ? secret.first() : QStringLiteral("WXYZ")));
        fr.setLinkPassword(QStringLiteral("QOLB"));
        peer.setPassword("QOLB");
    }
}

TEST_F(MStarFx, RegisterTablesAndLinkPassword)
{
    up();
    peer.setCell(86, 0, "46");
    peer.setCell(41, 0, "1000");
    peer.setCell(2, 0, "4x");
    int v = 0;
    EXPECT_EQ(fr.getTableInt(86, 0, &v), 0);
    EXPECT_EQ(v, 46);
    EXPECT_EQ(fr.getTableInt(2, 0, &v), FrMStarCmd::ErrNumber);
    QString t = QStringLiteral("old");
    EXPECT_EQ(fr.getTableString(87, 0, &t), 3);
    EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(fr.putTableInt(1, 0, 6), 0);
    EXPECT_EQ(peer.cell(1, 0), QByteArray("6"));
    EXPECT_EQ(fr.putTableString(30, 2, QStringLiteral("Спасибо")), 0);
    EXPECT_EQ(peer.cell(30, 2), QByteArray("\x91\xAF\xA0\xE1\xA8\xA1\xAE"));

    // A new link password: the write goes out under the old one, the next
    // request under the new one; one the register refused changes nothing.
    peer.fail(0x12, 3, {});
    EXPECT_EQ(fr.putTableString(20, 0, QStringLiteral("WXYZ")), 3);
    EXPECT_EQ(fr.linkPassword(), QByteArray("QOLB"));
    EXPECT_EQ(fr.putTableString(20, 0, QStringLiteral("ABCD")), 0);
    EXPECT_EQ(peer.requests().last().password, QByteArray("QOLB"));
    EXPECT_EQ(fr.getTableInt(86, 0, &v), 0);
    EXPECT_EQ(peer.requests().last().password, QByteArray("ABCD"));
}

using MStarSost = z7test::NalogiEnv;

TEST_F(MStarSost, StateReports)
{
    ASSERT_TRUE(nl.init());
    FrMStarCmd fr;
    fr.devName = QStringLiteral("MStar");
    fr.zavNom = QStringLiteral("0012");
    fr.fnPhase = 3;
    fr.fnCurDoc = 3;
    fr.fnWarn = 0x81;
    fr.taxBits = 1;
    fr.modeBits = 0x03;
    fr.inn = QStringLiteral("7700000000");
    const QStringList l = fr.toSostStat();
    EXPECT_TRUE(l.contains(QStringLiteral("Состояние фазы жизни: проведена настройка ФН открыт фискальный режим ")));
    EXPECT_TRUE(l.contains(QStringLiteral("Текущий документ: ")));
    EXPECT_TRUE(l.contains(QStringLiteral("Флаги предупреждения: Срочная замена КС (до окончания срока действия 3 дня)\r\n"
                                          "Критическая ошибка ФН")));
    EXPECT_TRUE(l.contains(QStringLiteral("ИНН: 7700000000")));
    const int tax = l.indexOf(QStringLiteral("Код налогообложения: Общая"));
    ASSERT_GE(tax, 0);
    EXPECT_EQ(l.mid(tax + 1), (QStringList{"Режим работы ККТ: ", "    Шифрование", "    Автономный режим",
                                            "    Режим кассовых чеков"}));
    fr.fnPhase = 1;
    EXPECT_FALSE(fr.toSostStat().contains(QStringLiteral("7. Итоги регистрации")));
    EXPECT_EQ(fr.toSostStatMFn().at(9), QStringLiteral("   ФН не установлена"));
}
