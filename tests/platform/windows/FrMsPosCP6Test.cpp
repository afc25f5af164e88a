// The MSPOS receipt printer on the software register against a scripted
// print service: a timer-driven watcher of the exchange folder that answers
// each command file as the case says. Waits are the register's time-outs of
// 1000 and 2000 ms with shortened pauses.
#include "platform/windows/mspos/FrMsPosCP6.h"
#include "platform/windows/devices/WinFr.h"

#include "devices/FrSimTestUtil.h"
#include "common/Globals.h"
#include "common/TextPadding.h"
#include "support/FailingFs.h"
#include "tables/BinTabDsr.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>

#include <functional>
#include <memory>

#include <unistd.h>

using namespace z7test;

namespace {

// The print service: on each new "curchek.txt" it notes the command and
// what the folder held, then does what `answer` says for it.
struct PrintService {
    QString dir;
    QTimer timer;
    QStringList commands;       // the command files as the service read them
    QList<bool> combAtSight;    // "lnkcomb.txt" was there when the command came
    std::function<void(const QString &command, int n)> answer;

    explicit PrintService(const QString &folder) : dir(folder)
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start(5);
    }
    void write(const QString &name, const QString &text) const
    {
        QFile f(dir + name);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
    }
    void poll()
    {
        QFile f(dir + QStringLiteral("curchek.txt"));
        if (!f.exists() || !f.open(QIODevice::ReadOnly))
            return;
        const QString cmd = QTextCodec::codecForName("Windows-1251")->toUnicode(f.readAll());
        f.close();
        combAtSight << QFile::exists(dir + QStringLiteral("lnkcomb.txt"));
        commands << cmd;
        QFile::remove(dir + QStringLiteral("curchek.txt"));
        if (answer)
            answer(cmd, commands.size());
    }
    // A service that confirms the link and answers every document with the line.
    void answerDocuments(const QString &line)
    {
        answer = [this, line](const QString &cmd, int) {
            if (cmd.startsWith(QStringLiteral("$$$PRN")))
                write(QStringLiteral("lnkcomb.txt"), QString());
            write(QStringLiteral("rezchek.txt"), line);
        };
    }
};

class MsPos : public FrSimEnv
{
protected:
    QTemporaryDir exch;
    QString folder;
    std::unique_ptr<FrMsPosCP6> fr;

    void SetUp() override
    {
        FrSimEnv::SetUp();
        static const bool parsed = [] {
            QFile f(QStringLiteral(":/data/tab/kfrmsposcp.xml"));
            return tabDsr->xmlFileParser(&f) == 0;
        }();
        ASSERT_TRUE(parsed);
        g.keep(workModeName);
        g.keep(workModeAddress);
        folder = exch.path() + QStringLiteral("/");
        live(true);
    }
    // A new driver in or outside the mode "ПРИНТЧЕК", started.
    void live(bool on, bool main = true)
    {
        workModeName = on ? QStringLiteral("ПРИНТЧЕК") : QStringLiteral("ККМ");
        workModeAddress = folder;
        fr.reset(new FrMsPosCP6);
        fr->stepMs = 5;
        fr->restartMs = 0;
        fr->clock = [this] { return clockNow; };
        // 1 on the first start: the software register made its registers anew.
        ASSERT_LE(fr->init(param(main)), 1) << fr->getErrText(65).toStdString();
    }
    static TypeDopOborudFrParam param(bool main)
    {
        TypeDopOborudFrParam p;
        p.isMain = main;
        p.searchTimeoutMs = 1000;
        p.commandTimeoutMs = 2000;
        return p;
    }
    QString file(const QString &name) const { return folder + name; }
    QString content(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QTextCodec::codecForName("Windows-1251")->toUnicode(f.readAll())
                                           : QString();
    }
    // A document of two lines handed over; its result.
    int document(int kind = 8)
    {
        fr->openNfcChek(kind);
        fr->printLine(QStringLiteral("Сумма 100.00"), 1);
        fr->printLine(QStringLiteral("Спасибо"), 1);
        return fr->waitEndPech();
    }
};

TEST_F(MsPos, ResultsOfThePrintService)
{
    struct Case {
        const char *line;
        int rc;
        const char *text;
    } cases[] = {
        {"0;", 0, ""},
        {"77;Сервис не подключен", 77, "Сервис не подключен"},
        {"10;", 65, "Ошибка 65. 10;"},
        {"5;Нет бумаги", 65, "Ошибка 65. 5;Нет бумаги"},
        {"7;0;", 65, "Ошибка 65. 7;0;"},
    };
    PrintService svc(folder);
    for (const Case &c : cases) {
        svc.answerDocuments(QString::fromUtf8(c.line));
        svc.commands.clear();
        EXPECT_EQ(document(), c.rc) << c.line;
        if (c.rc == 77)
            EXPECT_EQ(fr->m_lasterr, QString::fromUtf8(c.text));
        else if (c.rc == 65) {
            EXPECT_EQ(fr->getErrText(65), QString::fromUtf8(c.text));
        }
        // The command: its first line, then the lines CR LF each.
        ASSERT_EQ(svc.commands.size(), 1) << c.line;
        EXPECT_EQ(svc.commands.at(0).section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("$$$PRN;1;DJA;LNK;"));
        EXPECT_TRUE(svc.commands.at(0).contains(QStringLiteral("\r\nСумма 100.00")));
        EXPECT_TRUE(svc.commands.at(0).endsWith(QStringLiteral("\r\n")));
    }
    // The saved copy is the document.
    EXPECT_EQ(content(file(QStringLiteral("savchek.txt"))), svc.commands.at(0));
    // FIXED: a line of any length was read whole into the message.
    svc.answerDocuments(QStringLiteral("5;Нет бумаги ") + QString(1 << 20, QLatin1Char('x')));
    EXPECT_EQ(document(), 65);
    EXPECT_TRUE(fr->m_lasterr.startsWith(QStringLiteral("5;Нет бумаги xxx")));
    EXPECT_EQ(fr->m_lasterr.size(), 1024);
}

TEST_F(MsPos, AResultFileIsReadOnlyOnceItsLineIsWritten)
{
    // FIXED: the result file was read the moment it appeared, so a service
    // that makes it first and writes it a moment later had its "done" read
    // as an empty failure line, and a printed document counted as failed
    struct Case {
        const char *later;   // written after the empty file; null: never
        int rc;
    } cases[] = {{"0;", 0}, {"5;Нет бумаги", 65}, {nullptr, 65}};
    fr->stepMs = 50;   // four checks of the result over 200 ms
    for (const Case &c : cases) {
        PrintService svc(folder);
        svc.answer = [&](const QString &cmd, int) {
            if (!cmd.startsWith(QStringLiteral("$$$PRN")))
                return;
            svc.write(QStringLiteral("lnkcomb.txt"), QString());
            svc.write(QStringLiteral("rezchek.txt"), QString());
            if (c.later)
                QTimer::singleShot(20, &svc.timer,
                                   [&svc, &c] { svc.write(QStringLiteral("rezchek.txt"), QString::fromUtf8(c.later)); });
        };
        EXPECT_EQ(document(), c.rc) << (c.later ? c.later : "(empty)");
        EXPECT_EQ(svc.commands.size(), 1);
    }
}

TEST_F(MsPos, ASilentServiceTimesOutOrIsRestartedThreeTimes)
{
    PrintService svc(folder);
    // The link is confirmed but no result comes.
    svc.answer = [&](const QString &, int) { svc.write(QStringLiteral("lnkcomb.txt"), QString()); };
    EXPECT_EQ(document(), 66);
    EXPECT_EQ(fr->m_lasterr, QStringLiteral("Таймаут"));
    // Nothing at all: three restart passes, each a separate link test.
    svc.answer = nullptr;
    svc.commands.clear();
    EXPECT_EQ(document(), 73);
    EXPECT_EQ(svc.commands.size(), 4);
    EXPECT_EQ(svc.commands.filter(QStringLiteral("$$$LNK;")).size(), 3);
    EXPECT_TRUE(fr->getErrText(73).contains(QStringLiteral("Ошибка при рестарте приложения печати чеков")));
}

TEST_F(MsPos, OnlyADoneAnswerRestoresTheLink)
{
    // FIXED: any answer but a time-out and "77" counted as a working link,
    // so the document went again to a service that had just failed
    const char *lines[] = {"5;Нет бумаги", "10;", "77;Сервис не подключен"};
    for (const char *line : lines) {
        PrintService svc(folder);
        const QString answer = QString::fromUtf8(line);
        svc.answer = [&](const QString &cmd, int) {
            if (cmd.startsWith(QStringLiteral("$$$LNK;")))
                svc.write(QStringLiteral("rezchek.txt"), answer);
        };
        EXPECT_EQ(document(), 73) << line;
        EXPECT_EQ(svc.commands.filter(QStringLiteral("$$$LNK;")).size(), 3) << line;
        EXPECT_EQ(svc.commands.filter(QStringLiteral("$$$PRN")).size(), 1) << line << ": not sent again";
    }
}

TEST_F(MsPos, RecoveryResubmitsTheSavedCopy)
{
    PrintService svc(folder);
    // The first document goes unanswered; the link tests succeed; the
    // document sent again is answered.
    svc.answer = [&](const QString &cmd, int n) {
        if (cmd.startsWith(QStringLiteral("$$$LNK;")))
            svc.write(QStringLiteral("rezchek.txt"), QStringLiteral("0;"));
        else if (n > 1)
            svc.write(QStringLiteral("rezchek.txt"), QStringLiteral("0;"));
    };
    EXPECT_EQ(document(), 0);
    ASSERT_EQ(svc.commands.size(), 3) << svc.commands.join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(svc.commands.at(1), QStringLiteral("$$$LNK;\r\n"));
    EXPECT_EQ(svc.commands.at(2), svc.commands.at(0));
    // A confirmation left from that document is gone before the next one.
    svc.write(QStringLiteral("lnkcomb.txt"), QString());
    svc.answerDocuments(QStringLiteral("0;"));
    svc.combAtSight.clear();
    EXPECT_EQ(document(), 0);
    ASSERT_FALSE(svc.combAtSight.isEmpty());
    EXPECT_FALSE(svc.combAtSight.at(0));
}

// FIXED: a file of an earlier document that could not be removed stood for
// this one's: its "done" answered the document at once, its lines were
// printed ahead of this document's, its saved copy was sent again in this
// one's place, a link test's "done" answered the document sent again, its
// link confirmation skipped the recovery of a service that never read it,
// an earlier link test's lines went ahead of the next one's command
TEST_F(MsPos, AFileOfAnEarlierDocumentThatStaysIsAFailure)
{
    struct Case {
        const char *stays;
        const char *left;    // what stands there first; null: nothing
        bool atStart;        // the document's start fails, else its hand-over
        int commands;        // what the service has read by then
    } cases[] = {
        {"rezchek.txt", "0;", true, 0},
        {"tmpchek.txt", "$$$PRN;1;;LNK;\r\nПРЕЖНИЙ ЧЕК\r\n", true, 0},
        {"savchek.txt", "$$$PRN;1;;LNK;\r\nПРЕЖНИЙ ЧЕК\r\n", false, 0},
        {"rezchek.txt", nullptr, false, 2},
        {"lnkcomb.txt", "", false, 0},
        {"lnktest.txt", "ПРЕЖНИЙ ТЕСТ\r\n", false, 1},
    };
    for (const Case &c : cases) {
        const QString path = file(QString::fromLatin1(c.stays));
        if (c.left) {
            ASSERT_TRUE(writeBytes(path, QTextCodec::codecForName("Windows-1251")->fromUnicode(QString::fromUtf8(c.left))));
        }
        PrintService svc(folder);
        // The document goes unanswered; the link test is answered "done".
        svc.answer = [&](const QString &cmd, int) {
            if (cmd.startsWith(QStringLiteral("$$$LNK;")))
                svc.write(QStringLiteral("rezchek.txt"), QStringLiteral("0;"));
        };
        z7test::RemovalFails stays(path);
        ASSERT_TRUE(stays.ready());
        const int start = fr->openNfcChek(1);
        int rc = start;
        if (start == 0) {
            ASSERT_EQ(fr->printLine(QStringLiteral("Сумма 100.00"), 1), 0);
            rc = fr->waitEndPech();
        }
        EXPECT_EQ(start != 0, c.atStart) << c.stays;
        EXPECT_EQ(rc, 65) << c.stays;
        EXPECT_EQ(fr->getErrText(65), QStringLiteral("Ошибка 65. Не удаётся удалить файл %1").arg(path)) << c.stays;
        EXPECT_EQ(svc.commands.size(), c.commands) << c.stays;
        EXPECT_EQ(svc.commands.filter(QStringLiteral("ПРЕЖНИЙ")), QStringList()) << c.stays;
    }
}

// FIXED: a result left from before that could not be removed answered the
// next link test at once, a working link for a service that never read it
TEST_F(MsPos, AResultThatStaysFailsTheLinkTest)
{
    const QString rez = file(QStringLiteral("rezchek.txt"));
    ASSERT_TRUE(writeBytes(rez, "0;"));
    z7test::RemovalFails stays(rez);
    ASSERT_TRUE(stays.ready());
    PrintService svc(folder);
    EXPECT_EQ(fr->testSepLink(), 65);
    EXPECT_EQ(fr->getErrText(65), QStringLiteral("Ошибка 65. Не удаётся удалить файл %1").arg(rez));
    EXPECT_EQ(svc.commands, QStringList());
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("curchek.txt"))));
}

// A document or link test the folder does not let be copied aside, written
// or renamed to the command file, first or when sent again after a silent
// service, fails at once with the file named, instead of waiting out the
// recovery's passes for the answer to a command never given.
TEST_F(MsPos, ADocumentNotHandedOverIsAFailureAtOnce)
{
    struct Case {
        const char *refused;
        const char *after;  // refused once the service has read this command; null: from the start
        int commands;       // what the service has read by then
    } cases[] = {
        {"savchek.txt", nullptr, 0},
        {"curchek.txt", nullptr, 0},
        {"tmpchek.txt", "$$$LNK;", 2},
        {"curchek.txt", "$$$PRN", 1},
        {"lnktest.txt", nullptr, 1},
    };
    for (const Case &c : cases) {
        const QString path = file(QString::fromLatin1(c.refused));
        PrintService svc(folder);
        std::unique_ptr<z7test::RenameOntoFails> refused;
        // The document goes unanswered; the link test is answered "done".
        svc.answer = [&](const QString &cmd, int) {
            if (c.after && cmd.startsWith(QString::fromLatin1(c.after)) && !refused)
                refused = std::make_unique<z7test::RenameOntoFails>(path);
            if (cmd.startsWith(QStringLiteral("$$$LNK;")))
                svc.write(QStringLiteral("rezchek.txt"), QStringLiteral("0;"));
        };
        if (!c.after)
            refused = std::make_unique<z7test::RenameOntoFails>(path);
        ASSERT_EQ(fr->openNfcChek(1), 0) << c.refused;
        ASSERT_EQ(fr->printLine(QStringLiteral("Сумма 100.00"), 1), 0) << c.refused;
        const int rc = fr->waitEndPech();
        ASSERT_TRUE(refused && refused->ready()) << c.refused;
        EXPECT_EQ(rc, 65) << c.refused;
        EXPECT_EQ(fr->getErrText(65), QStringLiteral("Ошибка 65. Ошибка записи файла %1").arg(path)) << c.refused;
        EXPECT_EQ(svc.commands.size(), c.commands) << svc.commands.join(QStringLiteral("|")).toStdString();
        refused.reset();
    }
}

// FIXED: the folder's files were reached by their paths, so a link or a
// second name of another file planted in the folder was followed: the
// document's lines were written into the file it led to, that file's "0;"
// answered a document never printed, and it was sent again in place of the
// saved copy
TEST_F(MsPos, ALinkOrASecondNameInTheFolderIsNeitherReadNorWrittenThrough)
{
    enum Where { Result, Document, SavedCopy };
    struct Case {
        Where where;
        bool second;         // a second name (hard link), else a symbolic link
        int lineRc;          // what printing a line gives after the plant
        int rc;
        const char *failed;  // the file named in the failure; null: a time-out
    } cases[] = {
        {Result, false, 0, 66, nullptr},         {Result, true, 0, 66, nullptr},
        {Document, false, 33, 65, "savchek.txt"}, {Document, true, 15, 65, "savchek.txt"},
        {SavedCopy, false, 0, 65, "tmpchek.txt"}, {SavedCopy, true, 0, 65, "tmpchek.txt"},
    };
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString secret = outside.path() + QStringLiteral("/secret.txt");
    const QByteArray secretBytes("0;\r\nSECRET\r\n");
    ASSERT_TRUE(writeBytes(secret, secretBytes));
    for (const Case &c : cases) {
        const char *name = c.where == Result ? "rezchek.txt" : c.where == Document ? "tmpchek.txt" : "savchek.txt";
        SCOPED_TRACE(std::string(name) + (c.second ? " second name" : " link"));
        const QString path = file(QString::fromLatin1(name));
        bool planted = false;
        auto plant = [&] {
            QFile::remove(path);
            planted = c.second ? ::link(QFile::encodeName(secret).constData(), QFile::encodeName(path).constData()) == 0
                               : QFile::link(secret, path);
        };
        PrintService svc(folder);
        // The result is planted for the document, which is confirmed; else
        // the document goes unanswered and the link test is answered "done",
        // the saved copy planted before it is sent again.
        svc.answer = [&](const QString &cmd, int) {
            if (cmd.startsWith(QStringLiteral("$$$PRN")) && c.where == Result) {
                svc.write(QStringLiteral("lnkcomb.txt"), QString());
                plant();
            } else if (cmd.startsWith(QStringLiteral("$$$LNK;"))) {
                svc.write(QStringLiteral("rezchek.txt"), QStringLiteral("0;"));
                if (c.where == SavedCopy && !planted)
                    plant();
            }
        };
        ASSERT_EQ(fr->openNfcChek(1), 0);
        if (c.where == Document)
            plant();
        EXPECT_EQ(fr->printLine(QStringLiteral("Сумма 100.00"), 1), c.lineRc);
        EXPECT_EQ(fr->waitEndPech(), c.rc);
        ASSERT_TRUE(planted);
        EXPECT_EQ(fr->m_lasterr, c.failed ? QStringLiteral("Ошибка записи файла %1").arg(file(QString::fromLatin1(c.failed)))
                                          : QStringLiteral("Таймаут"));
        EXPECT_EQ(readBytes(secret), secretBytes);
        EXPECT_EQ(svc.commands.filter(QStringLiteral("SECRET")), QStringList());
    }
}

TEST_F(MsPos, OutsideThePrintModeNothingIsSubmitted)
{
    live(false);
    EXPECT_EQ(fr->printchekPath, g.path(QStringLiteral("dat/")));
    EXPECT_EQ(document(), 0);
    EXPECT_TRUE(QFile::exists(dat(QStringLiteral("tmpchek.txt"))));
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("curchek.txt"))));
    fr->openNfcChek(1);
    EXPECT_EQ(content(dat(QStringLiteral("tmpchek.txt"))), QStringLiteral("$$$PRN;1;;LNK;\r\n"));
    // Without a document file nothing is touched.
    QFile::remove(dat(QStringLiteral("tmpchek.txt")));
    writeBytes(dat(QStringLiteral("rezchek.txt")), "0;");
    EXPECT_EQ(fr->waitEndPech(), 0);
    EXPECT_TRUE(QFile::exists(dat(QStringLiteral("rezchek.txt"))));
}

TEST_F(MsPos, WaitsAndFileFailures)
{
    QElapsedTimer t;
    t.start();
    fr->stepMs = 500;
    EXPECT_EQ(fr->testAndrPrintError(499, QStringLiteral("x")), 66);
    EXPECT_EQ(fr->testCombAndrPrintError(0, QStringLiteral("x")), 66);
    EXPECT_LT(t.elapsed(), 400);
    // A document file that cannot be opened, and one that cannot be written.
    fr->tmpFile = folder + QStringLiteral("dir");
    QDir().mkpath(fr->tmpFile);
    EXPECT_EQ(fr->printLine(QStringLiteral("x"), 1), 33);
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        fr->tmpFile = QStringLiteral("/dev/full");
        EXPECT_EQ(fr->printLine(QStringLiteral("x"), 1), 15);
    }
}

TEST_F(MsPos, StartUp)
{
    // The files of an unfinished document go; the saved copy stays.
    for (const char *f : {"tmpchek.txt", "lnktest.txt", "curchek.txt", "rezchek.txt", "savchek.txt"})
        writeBytes(file(QString::fromLatin1(f)), "x");
    live(true);
    for (const char *f : {"tmpchek.txt", "lnktest.txt", "curchek.txt", "rezchek.txt"})
        EXPECT_FALSE(QFile::exists(file(QString::fromLatin1(f)))) << f;
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("savchek.txt"))));
    EXPECT_EQ(fr->fnDopParm, QStringLiteral("/prm/frmsposcp.dopprm"));
    EXPECT_TRUE(kesh.isFileExists(fr->fnDopParm));
    // Without its own table description, also for the additional register.
    for (bool main : {true, false}) {
        const QString prefix = main ? QStringLiteral("ФР/") : QStringLiteral("Доп. ФР/");
        BinTabDsr *d = tabDsr->getBinTabDsr(prefix + QStringLiteral("MSPOS ЧП/Доп.параметры"));
        ASSERT_NE(d, nullptr);
        const QString name = d->name;
        d->name += QStringLiteral("-");
        FrMsPosCP6 m;
        EXPECT_EQ(m.init(param(main)), 65) << main;
        EXPECT_EQ(m.getErrText(65),
                  QStringLiteral("Ошибка 65. Нет таблицы <ФР/MSPOS ЧП/Доп.параметры/Конфигурация полей>"));
        d->name = name;
    }
    // An exchange folder that cannot be made.
    writeBytes(file(QStringLiteral("plain")), "x");
    workModeAddress = folder + QStringLiteral("plain/sub/");
    FrMsPosCP6 m;
    EXPECT_EQ(m.init(param(true)), 65);
    EXPECT_EQ(m.m_lasterr, QStringLiteral("Ошибка создания папки %1 для обмена с внешней системой").arg(workModeAddress));
    std::unique_ptr<FiscReg> made(makeWinFr(QStringLiteral("MSPOS ЧП")));
    EXPECT_TRUE(qobject_cast<FrMsPosCP6 *>(made.get()));
}

TEST_F(MsPos, FirstLinesLineWidthsAndFeed)
{
    live(false);
    const QString tmp = dat(QStringLiteral("tmpchek.txt"));
    // A receipt paid in cash only (payment kind 1) opens the drawer.
    for (int kind : {0, 1, 2, 4, 5}) {
        fr->openChek(2, kind);
        EXPECT_EQ(content(tmp).section(QStringLiteral("\r\n"), 0, 0),
                  kind == 1 ? QStringLiteral("$$$PRN;1;DJA;LNK;") : QStringLiteral("$$$PRN;1;;LNK;"))
            << kind;
    }
    for (int kind : {1, 6, 7, 8, 9, 10}) {
        fr->openNfcChek(kind);
        EXPECT_EQ(content(tmp).section(QStringLiteral("\r\n"), 0, 0).contains(QStringLiteral("DJA;")),
                  kind >= 7 && kind <= 9)
            << kind;
    }
    auto lines = [&] {
        QStringList l = content(tmp).split(QStringLiteral("\r\n"));
        l.removeFirst();
        l.removeLast();
        return l;
    };
    ASSERT_EQ(fr->ocPrintStr(0, 0), 0);
    fr->charLine = 10;
    fr->charBold = 5;
    fr->printLine(QStringLiteral("0123456789ABC"), 1);
    fr->printBold(QStringLiteral("12345"), 1);
    fr->printBold(QStringLiteral("123456"), 1);
    fr->charBold = 10;
    fr->printBold(QStringLiteral("abc"), 1);
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("0123456789"), QStringLiteral("$$$BOLD;12345"),
                                    QStringLiteral("123456"), QStringLiteral("abc")}));
    fr->printLine(QStringLiteral("abc"), 2);
    EXPECT_EQ(lines().last(), QStringLiteral("       abc"));
    for (int n : {0, 11, 3}) {
        ASSERT_EQ(fr->ocPrintStr(0, 0), 0);
        fr->progonStrok = n;
        EXPECT_EQ(fr->progon(), 0);
        EXPECT_EQ(lines().size(), n == 3 ? 3 : 1) << n;
        EXPECT_EQ(lines().value(0), QStringLiteral("   "));
    }
}

// FIXED: a line break inside a printed text (a goods name, a slip line)
// started a line of its own in the command file, which the print service
// took for a command: a document that opens the drawer, a bold line.
TEST_F(MsPos, ALineBreakInsideATextStartsNoLineOfTheCommand)
{
    PrintService svc(folder);
    svc.answerDocuments(QStringLiteral("0;"));
    ASSERT_EQ(fr->ocPrintStr(0, 0), 0);
    ASSERT_EQ(fr->printLine(QStringLiteral("ХЛЕБ\r\n$$$PRN;1;DJA;LNK;"), 1), 0);
    ASSERT_EQ(fr->printBold(QStringLiteral("a\r$$$BOLD;b"), 1), 0);
    ASSERT_EQ(fr->printLine(QStringLiteral("c\n$$$LNK;"), 1), 0);
    ASSERT_EQ(fr->waitEndPech(), 0);
    ASSERT_EQ(svc.commands.size(), 1);
    EXPECT_EQ(svc.commands.at(0).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("$$$PRN;1;;LNK;"), QStringLiteral("ХЛЕБ  $$$PRN;1;DJA;LNK;"),
                           QStringLiteral("$$$BOLD;a $$$BOLD;b"), QStringLiteral("c $$$LNK;")}));
}

TEST_F(MsPos, StatusTablesAndTheAdditionalPrinter)
{
    EXPECT_EQ(fr->stat(QString()).rc, 0);
    FrTypeStat s = fr->errToStat(14);
    EXPECT_EQ(s.rc, 0);
    EXPECT_EQ(s.rcBak, 14);
    EXPECT_TRUE(s.errFlags & 512);
    s = fr->errToStat(15);
    EXPECT_EQ(s.rc, 0);
    EXPECT_EQ(s.rcBak, 15);
    EXPECT_TRUE(s.errFlags & 1);
    EXPECT_EQ(fr->errToStat(33).rc, 33);
    // "Доп.параметры" of an unchanged record: 0, and the XML copy again.
    EXPECT_EQ(fr->tabToFile(QStringLiteral("Доп.параметры")), 0);
    EXPECT_EQ(fr->tabToFile(QStringLiteral("Доп.параметры")), 0);
    // The additional printer: "dopprn" once, its widths from its parameters.
    TypeDopOborudDopPrnParam p;
    p.charsPerLine = 42;
    p.boldCharsPerLine = 21;
    FrMsPosCP6 d;
    d.stepMs = 5;
    ASSERT_LE(d.initDopPrn(p), 1);
    EXPECT_EQ(d.filePrefix, QStringLiteral("dopprnfrmsposcp"));
    ASSERT_EQ(d.initDopPrn(p), 0);
    EXPECT_EQ(d.filePrefix, QStringLiteral("dopprnfrmsposcp"));
    EXPECT_EQ(d.charPerLine(), 42);
    EXPECT_EQ(d.charPerBold(), 21);
}

TEST_F(MsPos, TechnologicalZeroingAndTheEndOfWork)
{
    PrintService svc(folder);
    svc.answerDocuments(QStringLiteral("0;"));
    EXPECT_EQ(fr->tehnObnul(3, QStringLiteral("Иванов")), 0);
    ASSERT_FALSE(svc.commands.isEmpty());
    const QStringList l = svc.commands.at(0).split(QStringLiteral("\r\n"));
    ASSERT_GE(l.size(), 5);
    const int b = fr->charPerBold();
    EXPECT_EQ(l.at(1), QStringLiteral("$$$BOLD;") + stringToField(QStringLiteral("Технологическое"), b, 4));
    EXPECT_EQ(l.at(2), QStringLiteral("$$$BOLD;") + stringToField(QStringLiteral("обнуление"), b, 4));
    EXPECT_TRUE(l.at(3).startsWith(QStringLiteral("Кассир 3 Иванов")));
    EXPECT_TRUE(l.at(4).startsWith(QStringLiteral("17-12-26  10-00")));
    // The end of work saves the software register's registers.
    QFile::remove(fr->nvramPath());
    EXPECT_EQ(fr->term(nullptr), 0);
    EXPECT_TRUE(QFile::exists(fr->nvramPath()));
}

} // namespace
