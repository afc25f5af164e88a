// The SmartSale console driver against the recording runner with scripted
// answer and receipt files: the program's argument lists, the answer and
// slip files, the wait for the program, payments, the emergency
// cancellation and the bank reports.
#include "SmartSaleEnv.h"

#include "support/DebugCapture.h"
#include "support/FailingFs.h"
#include "support/FakeRunner.h"

#include "journal/FrTypeBankChek.h"
#include "journal/FrTypeSmnBeznalRpt.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "platform/windows/smartsale/PpSmartSaleCons.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sstest;
using z7test::FakeRunner;

namespace {

// One answer line: the number at positions 1 and 2, the value from 8 to the
// last character but one.
QString ansLine(int num, const QString &v)
{
    // For 39 and "1" this gives "[39]   =1;": the digits at 1 and 2, the equals sign at 7, the
    // value from 8. The three spaces matter because the driver reads by position;
    // AnswerAndReceiptFiles shows how one space more spoils the value.
    return QStringLiteral("[%1]   =").arg(num, 2, 10, QLatin1Char('0')) + v + QLatin1Char(';');
}

// The value of a switch of the argument list ("-n" gives "7" of "-n7").
QString sw(const QStringList &args, const QString &key)
{
    // The first argument that starts with the key wins, so a key must be long enough to tell two
    // switches apart. A missing switch and a switch without a value both come back empty.
    for (const QString &a : args)
        if (a.startsWith(key))
            return a.mid(key.size());
    return QString();
}

// An approved payment is expected to turn these three lines into three BANKCHEK records, and the
// number after the colon of the second line into the RRN record.
const QStringList Slip{QStringLiteral("ОПЛАТА"), QStringLiteral("№ ССЫЛКИ: 000011112222"), QStringLiteral("ОДОБРЕНО")};

// The driver works in a temporary folder. An operation hands its argument list to the fake runner,
// whose respond function plays the program by writing result.txt and receipt.txt there, and the
// driver then reads both back. The members are destroyed in reverse order, so the driver goes
// before the runner and the folder.
class ConsFix : public ::testing::Test
{
protected:
    ConsFix() : env(QStringLiteral(":/data/tab/kppsmartsalecons.xml")) {}
    void SetUp() override
    {
        // The application path is a global shared with the other tests of the process, so it is
        // kept here and put back in TearDown(). The slash at the end belongs to the value.
        savedApp = *sappPath;
        *sappPath = app.path() + QLatin1Char('/');
        parm.name = QStringLiteral("SmartSaleCons");
        parm.interface = 1;
        parm.comPort = QStringLiteral("COM12");
        parm.comSpeed = 115200;
        parm.answerTimeoutSec = 2;
        parm.terminalId = QStringLiteral("12345678");
        parm.isMain = true;
        pp.ppName = QStringLiteral("Пинпад");
        pp.parmTable = env.parmTable;
        // The fixed clock is what makes whole argument lists comparable: it turns into
        // "20261219101112" in the -21f switch.
        pp.now = [] { return QDateTime(QDate(2026, 12, 19), QTime(10, 11, 12)); };
        approve(Slip);
    }
    void TearDown() override { *sappPath = savedApp; }
    // The program answers with the status, echoing the operation and the
    // transaction number, and leaves the slip.
    void approve(const QStringList &slip, int status = 1, const QString &user = QString())
    {
        // The handler outlives this call, so the slip, the status and the user value are captured
        // by copy. It stays in force until a test assigns respond or calls approve() again.
        runner.respond = [this, slip, status, user](const FakeRunner::Call &c) {
            // A sale carries its operation as "-o01", while the cancellation, the refunds and the
            // reports use -25f, so both switches are tried.
            QString op = sw(c.args, QStringLiteral("-25f"));
            if (op.isEmpty())
                op = sw(c.args, QStringLiteral("-o"));
            QStringList lines{ansLine(25, op), ansLine(39, QString::number(status))};
            // Payments give the transaction number in -n, the reconciliation in -26f. The link
            // test has neither, and its answer then goes without field 26.
            const QString n = sw(c.args, QStringLiteral("-n")).isEmpty() ? sw(c.args, QStringLiteral("-26f"))
                                                                          : sw(c.args, QStringLiteral("-n"));
            if (!n.isEmpty())
                lines << ansLine(26, n);
            if (!user.isEmpty())
                lines << ansLine(65, user) << ansLine(67, QStringLiteral("1"));
            write(QStringLiteral("result.txt"), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
            // The marker stands on the same line as the first slip line. The driver has to strip
            // it, or the first record and the first printed line would begin with it.
            write(QStringLiteral("receipt.txt"), QStringLiteral("0xDF^^") + slip.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
            return 0;
        };
    }
    // Opening for writing empties the file first, so no earlier answer shines through. A failed
    // open marks the test as failed but leaves just this helper; the test itself runs on.
    void write(const QString &name, const QString &text)
    {
        QFile f(app.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(w1251(text));
    }
    // init() already runs the program once for the link test. Forgetting that call makes args(0)
    // the first operation of the test itself.
    bool start()
    {
        const bool ok = pp.init(parm);
        runner.calls.clear();
        return ok;
    }
    // An index past the recorded calls gives an empty list, so a run that did not happen shows up
    // as a failed comparison and not as a crash.
    QStringList args(int i) { return runner.calls.value(i).args; }
    QStringList head() const { return {QStringLiteral("-p12"), QStringLiteral("-b115200")}; }

    Env env;
    QTemporaryDir app;
    QString savedApp;
    FakeRunner runner;
    TypePinpadParam parm;
    PpSmartSaleCons pp;
};

TEST_F(ConsFix, LinkTestRunsTheProgramWithoutAnInterpreter)
{
    ASSERT_TRUE(pp.init(parm));
    // The count is asserted before the first call is taken, as indexing an empty list would end
    // the whole test program.
    ASSERT_EQ(runner.calls.size(), 1);
    const FakeRunner::Call c = runner.calls[0];
    EXPECT_EQ(c.program, app.path() + QStringLiteral("/DC Console.exe"));
    EXPECT_EQ(c.args, head() + QStringList({"-25f26", "-z12345678", "-50f1", "-52f0"}));
    EXPECT_EQ(c.outFile, app.path() + QStringLiteral("/rezcons.txt"));
    EXPECT_EQ(c.workDir, app.path() + QLatin1Char('/'));
    EXPECT_FALSE(c.noWindow);
    // The configured answer time is 2 seconds, yet the program gets at least five minutes: the
    // driver keeps a lower bound for the wait, which AProgramThatDoesNotEndIsStopped shortens
    // through waitMinMs.
    EXPECT_GE(c.timeoutMs, 300000);
    // The program is started directly, so no batch or script file may be left in its folder.
    EXPECT_EQ(QDir(app.path()).entryList({QStringLiteral("*.cmd"), QStringLiteral("*.vbs")}, QDir::Files),
              QStringList());

    // The hidden window is the runner's "no console window".
    env.opt(QStringLiteral("SmartSaleCons"), QStringLiteral("скрыть 'чёрный' экран при выполнение операции"),
            QStringLiteral("+"));
    runner.calls.clear();
    EXPECT_TRUE(pp.testLink());
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_TRUE(runner.calls[0].noWindow);
    // Called on its own, testLink() leaves out the -z switch that the link test within init()
    // carried.
    EXPECT_EQ(runner.calls[0].args, head() + QStringList({"-25f26", "-50f1", "-52f0"}));
}

TEST_F(ConsFix, SaleRefundsAndCancellation)
{
    // The calls are not cleared in this test, so the indexes run on: 0 is the sale, 1 its
    // cancellation, 2 the return without a receipt and 3 the return by receipt.
    ASSERT_TRUE(start());
    JrnCurCh *ch = env.rcpt(2);
    ASSERT_EQ(pp.opl(12550, ch, true, nullptr), 0);
    const QString n = QString::number(pp.numTrans);
    const QStringList sale = head() + QStringList{"-a12550", "-c643", "-08f3", "-21f20261219101112", "-o01",
                                                  "-n" + n, "-z12345678", "-50f1", "-52f0"};
    EXPECT_EQ(args(0), sale);
    EXPECT_EQ(env.kinds(ch), (QStringList{"BANKCHEK", "BANKCHEK", "BANKCHEK", "RRN"}));
    EXPECT_EQ(env.recs(ch, QStringLiteral("RRN")), QStringList{"000011112222"});

    // The cancellation: the sale's switches without "-o01", then "-25f53".
    ch->opl2 = 12550;
    // Here 1 means cancelled. The refused cancellation at the end of the test gives 0.
    EXPECT_EQ(pp.avarOtm(ch, true, nullptr, false), 1);
    QStringList cancel = sale;
    cancel.removeAll(QStringLiteral("-o01"));
    cancel << QStringLiteral("-25f53");
    EXPECT_EQ(args(1), cancel);
    EXPECT_EQ(env.recs(ch, QStringLiteral("RRNAVR")), QStringList{"000011112222"});

    // A return without an earlier receipt.
    ASSERT_EQ(pp.opl(5000, env.rcpt(3), true, nullptr), 0);
    const QStringList ret = args(2);
    EXPECT_TRUE(ret.contains(QStringLiteral("-25f04")));
    for (const QString &a : ret)
        EXPECT_FALSE(a.startsWith(QLatin1String("-01f")) || a.startsWith(QLatin1String("-u"))
                     || a.startsWith(QLatin1String("-r")))
            << a.toStdString();

    // A return by receipt: the refund's amount in field 01, the reference
    // from the earlier slip.
    JrnCurCh *byChek = env.rcpt(3);
    ASSERT_GE(byChek->putRec(jrn->creTXT(QStringLiteral("REPORT"), QString())), 0);
    ASSERT_GE(byChek->putRec(jrn->creTXT(QStringLiteral("VCREKV"), QString())), 0);
    // The earlier receipt was paid with 100000 by card and 30000 of it goes back, so the two
    // amounts cannot be mistaken for each other in the arguments below.
    ASSERT_GE(byChek->putRec(jrn->creSum2Rec(QStringLiteral("VCOPL"), 0, QString(), 100000)), 0);
    ASSERT_GE(byChek->putRec(jrn->creTXT(QStringLiteral("VCSLIP"), QStringLiteral("№ ССЫЛКИ: 998877"))), 0);
    ASSERT_EQ(pp.opl(30000, byChek, true, nullptr), 0);
    const QStringList r29 = args(3);
    // The slice skips the port and the speed. Field 01 holds 30000 here, whereas the serial driver
    // sends the earlier payment's 100000 in its field 1.
    EXPECT_EQ(r29.mid(2, 5), (QStringList{"-a30000", "-01f30000", "-c643", "-08f3", "-r998877"}));
    EXPECT_TRUE(r29.contains(QStringLiteral("-25f29")));
    // After it nothing can be cancelled.
    byChek->opl2 = 30000;
    EXPECT_EQ(pp.avarOtm(byChek, true, nullptr, false), 0);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Последнюю операцию нельзя аварийно отменить"));
    // Still four calls: the refused cancellation was turned down before the program was started.
    EXPECT_EQ(runner.calls.size(), 4);
}

TEST_F(ConsFix, ReferencesAreLettersAndDigits)
{
    ASSERT_TRUE(start());
    // The reference becomes part of a program argument, so a space, a semicolon, a quote or an
    // ampersand is refused before anything runs.
    for (const char *ref : {"12 34", "1;2", "1\"&del"}) {
        EXPECT_EQ(pp.vzvRrn(env.rcpt(3), true, 100, QString::fromUtf8(ref), false, nullptr), 1) << ref;
        EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Недопустимый номер ссылки: %1").arg(QString::fromUtf8(ref)));
    }
    EXPECT_TRUE(runner.calls.isEmpty());
    // Letters are not limited to Latin ones: a Cyrillic reference passes and reaches the argument
    // unchanged.
    ASSERT_EQ(pp.vzvRrn(env.rcpt(3), true, 100, QStringLiteral("АБ12"), false, nullptr), 0);
    EXPECT_TRUE(args(0).contains(QStringLiteral("-rАБ12")));
}

TEST_F(ConsFix, AnswerAndReceiptFiles)
{
    ASSERT_TRUE(start());
    // No answer file.
    runner.respond = [](const FakeRunner::Call &) { return 0; };
    // The link test in start() has left a result.txt behind. Code 35 therefore also shows that the
    // driver removed it before the run and did not take it for this payment's answer.
    EXPECT_EQ(pp.opl(100, env.rcpt(2), true, nullptr), 35);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Нет файла ответа"));
    // The program failed.
    runner.respond = [](const FakeRunner::Call &) { return 256; };
    // A nonzero exit code is told apart from a missing answer file: the result is 1 and not 35,
    // though no file was written here either.
    EXPECT_EQ(pp.opl(100, env.rcpt(2), true, nullptr), 1);

    // The answer lines as a table.
    pp.resultText = QStringLiteral("  [39]   =1;  \n[25]   =;\n[26]    =77;\n\n[65]   =20;\n");
    // Spaces around a line are trimmed, and field 25 with its empty value is dropped. Field 26 has
    // one space too many, so the equals sign falls on position 8 and becomes part of the value.
    // The empty line ends the table, which is why field 65 is not found.
    pp.getAnswerFlds();
    ASSERT_EQ(pp.ansFlds.size(), 2);
    EXPECT_EQ(pp.ansFlds[0].num, 39);
    EXPECT_EQ(pp.ansFlds[0].value, QStringLiteral("1"));
    EXPECT_EQ(pp.ansFlds[1].num, 26);
    EXPECT_EQ(pp.ansFlds[1].value, QStringLiteral("=77"));
    int err = 0;
    EXPECT_TRUE(pp.findFld(65, &err).isEmpty());
    EXPECT_EQ(err, 25);

    // The slip, and the additional lines for the debug output only.
    z7test::DebugCapture cap;
    pp.receiptText = QStringLiteral("A\n~B\n\n \n C \n0xDA^^X\nY\n");
    EXPECT_EQ(pp.getChekData(), 0);
    // The line starting with a tilde and the blank ones are left out, while the spaces around C
    // stay. From the 0xDA marker on, the lines go to dopLines, beginning with the rest of the
    // marker's own line.
    EXPECT_EQ(pp.slipLines, (QStringList{"A", " C "}));
    EXPECT_EQ(pp.dopLines, (QStringList{"X", "Y"}));
    EXPECT_TRUE(cap.contains(QStringLiteral("getDopChek:")));

    // Judgement: no status, another transaction number.
    runner.respond = [this](const FakeRunner::Call &) {
        write(QStringLiteral("result.txt"), ansLine(25, QStringLiteral("01")) + QStringLiteral("\n"));
        return 0;
    };
    EXPECT_EQ(pp.opl(100, env.rcpt(2), true, nullptr), 2);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Нет поля статус в ответе"));
    runner.respond = [this](const FakeRunner::Call &) {
        write(QStringLiteral("result.txt"), ansLine(39, QStringLiteral("1")) + QLatin1Char('\n') + ansLine(26, QStringLiteral("999")));
        return 0;
    };
    // The status is an approval here, yet the foreign number 999 still makes the payment fail with
    // 2.
    EXPECT_EQ(pp.opl(100, env.rcpt(2), true, nullptr), 2);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Не совпадает идентификатор транзакции"));
}

// FIXED: an answer or a slip file of the operation before that could not be
// removed was read as this operation's: an approval the terminal never gave,
// or another payment's slip and reference recorded in the receipt
TEST_F(ConsFix, AFormerAnswerThatStaysStopsTheRun)
{
    // The transaction number is not compared: the former approval would pass.
    ASSERT_NO_FATAL_FAILURE(env.opt(QStringLiteral("SmartSaleCons"), QStringLiteral("проверять номер транзакции(поле 26)"),
                                    QStringLiteral("-")));
    ASSERT_TRUE(start());
    // The first case leaves the program silent, so an approval could come from the old answer file
    // alone. The second gives a fresh approval without a slip, so a slip could come from the old
    // receipt file alone.
    struct Case {
        const char *stays;
        bool answers;   // the program writes an approval of its own, without a slip
    } cases[] = {{"result.txt", false}, {"receipt.txt", true}};
    for (const Case &c : cases) {
        approve(Slip);
        // This first payment leaves both files in the folder, and one of them is then made
        // impossible to remove.
        ASSERT_EQ(pp.opl(100, env.rcpt(2), true, nullptr), 0) << c.stays;
        const QString kept = app.filePath(QString::fromLatin1(c.stays));
        // The obstacle lasts for one pass of the loop, so the next case can remove its files
        // again.
        z7test::RemovalFails stays(kept);
        ASSERT_TRUE(stays.ready());
        runner.calls.clear();
        runner.respond = [this, c](const FakeRunner::Call &) {
            if (c.answers)
                write(QStringLiteral("result.txt"), ansLine(25, QStringLiteral("01")) + QStringLiteral("\r\n")
                                                        + ansLine(39, QStringLiteral("1")) + QStringLiteral("\r\n"));
            return 0;
        };
        JrnCurCh *ch = env.rcpt(2);
        EXPECT_EQ(pp.opl(100, ch, true, nullptr), 1) << c.stays;
        // The driver has to stop before the program starts: once the program ran, money might have
        // moved with no answer that could be trusted to be its own.
        EXPECT_TRUE(runner.calls.isEmpty()) << c.stays;
        EXPECT_TRUE(env.kinds(ch).isEmpty()) << c.stays;
        EXPECT_EQ(pp.getLastMsg(),
                  QStringLiteral("Не удаётся удалить файл %1 прежней операции: операция не проводилась.").arg(kept));
    }
}

TEST_F(ConsFix, AProgramThatDoesNotEndIsStopped)
{
    ASSERT_TRUE(start());
    // The link test was still scripted; from here on a real process is started through the default
    // runner.
    MRunner::setCurrent(nullptr);
    QFile prog(app.filePath(QStringLiteral("DC Console.exe")));
    ASSERT_TRUE(prog.open(QIODevice::WriteOnly));
    // With exec the sleep takes the place of the shell, so stopping the started process stops the
    // sleep itself and leaves no child behind.
    prog.write("#!/bin/sh\nexec sleep 20\n");
    prog.close();
    prog.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // With tmtAns at 0 the minimum of 300 ms decides how long the driver waits, and the log line
    // gives that as 0 seconds.
    pp.waitMinMs = 300;
    pp.tmtAns = 0;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(pp.opl(100, env.rcpt(2), true, nullptr), 35);
    // The script would sleep for 20 seconds, so returning within 5 proves that it was stopped and
    // not waited for.
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(env.logged(QStringLiteral("DC Console.exe не завершилась за 0 с и остановлена.")));
    MRunner::setCurrent(&runner);
}

TEST_F(ConsFix, ReconciliationAndReports)
{
    ASSERT_TRUE(start());
    // FIXED: a total past what an int holds was recorded cut to an int
    const struct {
        const char *total;
        qint64 kop;
    } totals[] = {{"1'234.56 RUB", 123456}, {"25'000'000.00 RUB", Q_INT64_C(2500000000)}};
    for (const auto &t : totals) {
        const QStringList slip{QStringLiteral("ОБЩИЙ ИТОГ: ") + QString::fromUtf8(t.total),
                               QStringLiteral("Оплата              7")};
        approve(slip);
        runner.calls.clear();
        env.slipFr.printed.clear();
        JrnCurCh *ch = env.rcpt(1);
        ASSERT_EQ(pp.execReport(QStringLiteral("SSC: Сверка"), ch, nullptr), 0) << t.total;
        // A link test first, then the reconciliation.
        ASSERT_EQ(runner.calls.size(), 2);
        EXPECT_EQ(args(1), head() + QStringList({"-21f20261219101112", "-25f59", "-26f" + QString::number(pp.numTrans),
                                                 "-z12345678"}));
        QByteArray psr;
        for (int i = 0; i < ch->getRecCount(); ++i) {
            QByteArray r = ch->getRec(i);
            if (jrn->getStrKop(jrn->getOper(&r)) == QLatin1String("BANKSMNZAKR"))
                psr = r;
        }
        ASSERT_FALSE(psr.isEmpty()) << t.total;
        // The count of operations from the second slip line travels in psrSposob, next to the
        // total in psrSumma.
        EXPECT_EQ(TabDsr::intFromRec(&psr, jrn->psrSposob), 7);
        EXPECT_EQ(TabDsr::int64FromRec(&psr, jrn->psrSumma), t.kop) << t.total;
        EXPECT_EQ(env.slipFr.printed, QStringList{"open 6"} + slip + QStringList{"close"});
        EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Дождитесь на пинпаде сообщения 'Ожидание команды от ККМ'"));
    }
    approve({QStringLiteral("СВЕРКА")});
    ASSERT_EQ(pp.execReport(QStringLiteral("SSC: Сверка"), env.rcpt(1), nullptr), 0);
    // The loop before left a large total and a count of 7 in the driver. A slip without these
    // lines must give zeros and not repeat them.
    EXPECT_EQ(pp.sverkaSum, 0);
    EXPECT_EQ(pp.sverkaKol, 0);

    runner.calls.clear();
    approve({QStringLiteral("ОТЧЁТ")}, 1, QStringLiteral("20"));
    ASSERT_EQ(pp.execReport(QStringLiteral("SSC: Краткий отчёт"), nullptr, nullptr), 0);
    EXPECT_EQ(args(0), head() + QStringList({"-25f63", "-z12345678", "-65f20"}));
    // The scripted answer still returns 20 in field 65, which suited the short report. The full
    // report does not accept it and fails, with the reason in rc.
    EXPECT_EQ(pp.execReport(QStringLiteral("SSC: Полный отчёт"), nullptr, nullptr), 1);
    EXPECT_EQ(pp.rc, 21);
    // The prefix "SS:" is not one of this driver's report names, which begin with "SSC:", so the
    // result is 4.
    EXPECT_EQ(pp.execReport(QStringLiteral("SS: Полный отчёт"), nullptr, nullptr), 4);
}

} // namespace
