// The Korvex link's report menu: its names, the dispatch with its lock and
// results, the test reports on the wait seam, the shift reports and the
// LIST check against an FTP server on the loopback.
#include "KorvexEnv.h"

#include "common/NetObmen.h"
#include "net/Obmen.h"
#include "fiscal/FiscReg.h"
#include "marking/KtnPrd.h"
#include "net/FtpServerProc.h"
#include "support/FailingFs.h"
#include "support/FsyncLog.h"

#include <QSignalSpy>

using namespace z7test;

namespace {

// The base fixture supplies `dk`, the object under test. This one turns what a running report does
// into values a test can compare: start and end signals become one ordered list, and the wait hook
// becomes a counter that can also cancel the run.
class KorvexRpt : public KorvexEnv
{
protected:
    void SetUp() override
    {
        KorvexEnv::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the setup would go on with a half-built environment.
        if (HasFatalFailure())
            return;
        // The folder value `in` is relative: `in()` below looks for the same files under
        // `sobmPath` + `/in/`, so the two must change together.
        setObm({{"папка загрузки", "in"}, {"файл загрузки", "spr.txt"}, {"флаг загрузки", "sprfl.txt"},
                {"файл ошибок загрузки", "sprerr.txt"}});
        // The sign in front keeps starts and ends apart in one list, so a single comparison checks
        // the titles, the pairing and the order.
        QObject::connect(&dk, &DusKorvex::snBegProcDev, [this](QString t) { labels << QStringLiteral("+") + t; });
        QObject::connect(&dk, &DusKorvex::snEndProcDev, [this](QString t) { labels << QStringLiteral("-") + t; });
        // Nothing sleeps here: each call only counts one 100 ms slice. With `cancelAt` above zero,
        // the work flag is dropped from inside that very wait, so the report meets the cancel in
        // the middle of its run. Zero means no cancel.
        dk.waitMs = [this](int ms) {
            EXPECT_EQ(ms, 100);
            ++waits;
            if (cancelAt > 0 && waits == cancelAt)
                dk.setFlRabota(false);
        };
    }
    // Writes the values into row 0 of the settings file, then resets the table. It returns void
    // because the ASSERT macros need that. The first member of the reset's result is true on an
    // error, and the second is its text.
    void setObm(const QList<QPair<const char *, const char *>> &values)
    {
        for (const auto &v : values)
            ASSERT_TRUE(fk.setReprToFile(dk.obmFn, 0, QString::fromUtf8(v.first), QString::fromUtf8(v.second))) << v.first;
        const auto r = dk.resetTab(QStringLiteral("Обмен"));
        ASSERT_FALSE(r.first) << r.second.toStdString();
    }
    QString in(const QString &name) const { return sobmPath + QStringLiteral("/in/") + name; }
    QStringList labels;
    int waits = 0;
    int cancelAt = 0;
};

TEST_F(KorvexRpt, MenuNamesAndWhatIsNotTheLinks)
{
    // The list starts with a foreign row to show that `getReports` appends and keeps what is
    // there. The link's own names therefore take indexes 1 to 40, and the size is 41.
    QStringList list{QStringLiteral("КА: чужой")};
    dk.getReports(&list);
    ASSERT_EQ(list.size(), 41);
    EXPECT_EQ(list.at(1), QStringLiteral("Vrx: Лок. Загрузить."));
    EXPECT_EQ(list.at(8), QStringLiteral("Vrx: USB. Выгрузить по флагу."));
    EXPECT_EQ(list.at(10), QStringLiteral("Vrx: FTP. Выгрузить."));
    EXPECT_EQ(list.at(16), QStringLiteral("Vrx: Ручная выгрузка"));
    EXPECT_EQ(list.at(34), QStringLiteral("Vrx: Блокировка/запуск автоматических отчётов"));
    EXPECT_EQ(list.at(40), QStringLiteral("Vrx: Приём товара по накладной"));
    // `execReport` is given nothing but the name to choose a report by, so two equal names could
    // not be told apart. The set skips the foreign row at index 0.
    EXPECT_EQ(QSet<QString>(list.begin() + 1, list.end()).size(), 40) << "no name twice";
    EXPECT_TRUE(dk.tstReports(QStringLiteral("Vrx: Отключение кеги")));

    // another back office's name: 4, and the last message is left alone
    dk.lastMsg(0, QStringLiteral("было"));
    EXPECT_EQ(dk.execReport(QStringLiteral("Zlm: Загрузить справочник товаров."), nullptr, nullptr), 4);
    EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("было")));
    EXPECT_FALSE(dk.tstReports(QStringLiteral("КА: чужой")));
    EXPECT_EQ(dk.execReport(QStringLiteral("Vrx: Блокировка/запуск автоматических отчётов"), nullptr, nullptr), 0);
    // The link offers no periodic reports, so even a name that is valid in the main menu gets 4
    // from `execPerReport`.
    QStringList per;
    dk.getPerReports(&per);
    EXPECT_TRUE(per.isEmpty());
    EXPECT_EQ(dk.execPerReport(list.at(1)), 4);

    // the receipt flows not started: 1 with their reason, not a success
    dk.priemTtnOk = false;
    EXPECT_EQ(dk.execReport(QStringLiteral("Vrx: Обновить накладные"), nullptr, nullptr), 1);
    EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("Приём накладных: ошибки инициализации.")));
    // the goods receipt starts, but no window can open without the window floor
    EXPECT_EQ(dk.execReport(QStringLiteral("Vrx: Приём товара по накладной"), nullptr, nullptr), 1);
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Ошибки открытия окна"));
    // A start that fails must still leave the work flag down.
    EXPECT_FALSE(dk.getFlRabota());
}

TEST_F(KorvexRpt, FtpReportsWhileAnotherExchangeHoldsTheLock)
{
    // The lock is held under a foreign name before any report runs, so each of the three below has
    // to be turned away with 2.
    ASSERT_TRUE(ftpNetObmenBeg(QStringLiteral("другой обмен")));
    for (const char *name : {"Vrx: FTP. Выгрузить.", "Vrx: Выгрузить анкеты покупателей", "Vrx: Загрузка справочников"}) {
        const QString n = QString::fromUtf8(name);
        // Cleared on each pass, so that an empty list speaks for this report alone.
        labels.clear();
        EXPECT_EQ(dk.execReport(n, nullptr, nullptr), 2) << name;
        EXPECT_TRUE(dk.getLastMsg().endsWith(n + QStringLiteral(": идёт обмен по ФТП. Повторите позже.")))
            << dk.getLastMsg().toStdString();
        EXPECT_TRUE(labels.isEmpty()) << "nothing started";
    }
    // A refused report must neither free the lock nor put its own name on it. The holder's name is
    // still there, and its own release then succeeds.
    EXPECT_EQ(ftpNetObmenName, QStringLiteral("другой обмен"));
    ASSERT_TRUE(ftpNetObmenEnd(QStringLiteral("другой обмен")));
    EXPECT_FALSE(ftpNetObmenFl);
}

TEST_F(KorvexRpt, FolderLoadRunsThenItsRequestIsEmitted)
{
    // A spy records only what is emitted after it is created, so both stand before the first run.
    QSignalSpy exec(&dk, &DusKorvex::snExec);
    QSignalSpy reexec(&dk, &DusKorvex::snReExec);
    ASSERT_TRUE(QDir().mkpath(sobmPath + QStringLiteral("/in")));
    // The last line of the load file is the request: `$$$EXEC prog` should come out as one
    // `snExec` signal with `prog` as its second argument.
    ASSERT_TRUE(writeBytes(in("spr.txt"), "##@@&&$$$CLR NO_TOV\r\n#\r\n$$$EXEC prog\r\n"));
    // The flag file is empty, so its presence is what counts. The load removes it, which is why
    // the second run below has to write it again.
    ASSERT_TRUE(writeBytes(in("sprfl.txt"), ""));
    EXPECT_EQ(dk.execReport(QStringLiteral("Vrx: Лок. Загрузить."), nullptr, nullptr), 0) << dk.getLastMsg().toStdString();
    // ASSERT and not EXPECT, because `at(0)` on an empty spy would be out of range.
    ASSERT_EQ(exec.size(), 1);
    EXPECT_EQ(exec.at(0).at(1).toString(), QStringLiteral("prog"));
    EXPECT_EQ(reexec.size(), 0);
    EXPECT_FALSE(dk.getFlRabota());
    EXPECT_FALSE(QFileInfo::exists(in("sprfl.txt"))) << "the flag was taken by the load";

    // an empty restart request still goes out, with an empty name
    ASSERT_TRUE(writeBytes(in("spr.txt"), "##@@&&$$$CLR NO_TOV\r\n#\r\n$$$REEXEC\r\n"));
    ASSERT_TRUE(writeBytes(in("sprfl.txt"), ""));
    EXPECT_EQ(dk.execReport(QStringLiteral("Vrx: Лок. Загрузить."), nullptr, nullptr), 0) << dk.getLastMsg().toStdString();
    // The spies keep counting over both runs, so a size still at 1 means the second load sent no
    // further `snExec`.
    EXPECT_EQ(exec.size(), 1);
    ASSERT_EQ(reexec.size(), 1);
    EXPECT_EQ(reexec.at(0).at(1).toString(), QString());
}

TEST_F(KorvexRpt, TestReportsRunOnTheWaitSeam)
{
    // Each row gives the cancel point and the exact number of waits expected. The third row
    // cancels the first report at wait 30 and expects 30, not 121: no further wait may follow the
    // cancel. The last report runs until it is cancelled, so its `cancelAt` must not be zero.
    const struct {
        const char *name;
        const char *title;
        int cancelAt;
        int waits;
        const char *end;
    } cases[] = {{"Vrx: тест-отчёт 10 секунд", "Vrx:Т10С", 0, 121, "Vrx: тест-отчёт 10 секунд закончен"},
                 {"Vrx: тест-отчёт 20 секунд", "Vrx:Т20С", 0, 231, "Vrx: тест-отчёт 20 секунд закончен"},
                 {"Vrx: тест-отчёт 10 секунд", "Vrx:Т10С", 30, 30, "Vrx: тест-отчёт 10 секунд закончен"},
                 {"Vrx: тест-отчёт до отмены", "Vrx:ТДО", 500, 500, "Vrx: тест-отчёт до отмены закончен"}};
    for (const auto &c : cases) {
        // One fixture serves all the rows, so the counter, the cancel point and the labels are set
        // afresh for each.
        waits = 0;
        cancelAt = c.cancelAt;
        labels.clear();
        // A cancelled run also returns 0 and ends with the same closing text as a full one.
        EXPECT_EQ(dk.execReport(QString::fromUtf8(c.name), nullptr, nullptr), 0) << c.name;
        EXPECT_EQ(waits, c.waits) << c.name;
        EXPECT_TRUE(dk.getLastMsg().endsWith(QString::fromUtf8(c.end))) << dk.getLastMsg().toStdString();
        EXPECT_EQ(labels, (QStringList{QStringLiteral("+") + QString::fromUtf8(c.title),
                                       QStringLiteral("-") + QString::fromUtf8(c.title)}));
        EXPECT_FALSE(dk.getFlRabota());
    }
}

// Stands in for the marking object: it notes which shift was asked for and returns 7, a code that
// differs from the 0, 1, 2 and 4 seen in the other tests, so a 7 coming back shows the result was
// passed through unchanged.
class MarksDouble : public KtnPrd
{
public:
    int smenRpt(ParaZI shift) override
    {
        shifts << shift.z;
        return 7;
    }
    QList<int> shifts;
};

TEST_F(KorvexRpt, ShiftReportsOfTheLink)
{
    // The name is already in the list, and `getSmenReports` must not add it twice. On the emptied
    // list below it adds it once.
    QStringList list{QStringLiteral("Vrx: Отчёт по маркам")};
    dk.getSmenReports(&list);
    EXPECT_EQ(list, QStringList{QStringLiteral("Vrx: Отчёт по маркам")});
    list.clear();
    dk.getSmenReports(&list);
    EXPECT_EQ(list, QStringList{QStringLiteral("Vrx: Отчёт по маркам")});

    MarksDouble marks;
    // `marks` is a local object, so the global pointer must be put back before the test returns.
    // The checks in between are EXPECTs, which do not leave the function early, so the restore at
    // the end is reached.
    KtnPrd *kept = pktnprd;
    pktnprd = &marks;
    EXPECT_EQ(dk.execSmenReport(QStringLiteral("Vrx: Отчёт по маркам"), ParaZI(12, 0), nullptr), 7);
    EXPECT_EQ(marks.shifts, QList<int>{12});
    // without the outside mark-check service another name is not the link's
    EXPECT_EQ(dk.execSmenReport(QStringLiteral("Dom: отчёт"), ParaZI(12, 0), nullptr), 4);

    // the menu's row of the last closed shift answers as the shift report
    const QString row = QStringLiteral("Vrx: Отчёт по маркам последней закрытой смены");
    const int keptShift = lastFrStat.lastShift;
    // 15 differs from the 12 used above, so finding 15 in the double proves that the menu row
    // takes its shift from `lastFrStat`.
    lastFrStat.lastShift = 15;
    marks.shifts.clear();
    EXPECT_EQ(dk.execReport(row, nullptr, nullptr), 7);
    EXPECT_EQ(marks.shifts, QList<int>{15});
    // With no marking object the row gives 4, the same code as a name that is not the link's.
    pktnprd = nullptr;
    EXPECT_EQ(dk.execReport(row, nullptr, nullptr), 4) << "no marking object";
    lastFrStat.lastShift = keptShift;
    pktnprd = kept;
}

// The LIST check against a loopback FTP server.
class KorvexRptFtp : public KorvexRpt
{
protected:
    void SetUp() override
    {
        KorvexRpt::SetUp();
        if (HasFatalFailure())
            return;
        // The table descriptions are parsed once for the whole test process. The flag is set only
        // after a successful parse, so after a failure the next test tries again.
        static bool loaded = false;
        if (!loaded) {
            QFile f(QStringLiteral(":/data/tab/kobmen.xml"));
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
            loaded = true;
        }
        sa.setKeshFileAttr();
        // The server must be started before the settings are written, since the address below
        // needs its port. It serves the temporary folder `root`, so a file written there is what
        // the link sees over FTP.
        ASSERT_TRUE(server.start(root.path(), QStringLiteral("kassa"), QStringLiteral("pw-7"))) << server.error.toStdString();
        // The global transport pointer is swapped for the fixture's own object, and TearDown puts
        // the old one back.
        savedObmen = obmen;
        obmen = &transport;
        ASSERT_TRUE(transport.init());
        const QString ftp = sa.getBinFileName(QStringLiteral("Обмен/"), QStringLiteral("Параметры FTP"));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("адрес сервера"), QStringLiteral("127.0.0.1:%1").arg(server.port)));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("пользователь"), QStringLiteral("kassa")));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("пароль"), QStringLiteral("pw-7")));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("таймаут установки связи"), QStringLiteral("00:00:05")));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("таймаут потери связи"), QStringLiteral("00:00:05")));
        // The reset comes after the last setting is written. The LIST test repeats this pair of
        // steps when it changes the settings.
        transport.resetTab(QStringLiteral("Параметры FTP"));
        transport.slFtpAbort(QStringLiteral("test"));
    }
    void TearDown() override
    {
        // Restored first, while `transport` still exists: the fixture's members are destroyed only
        // after TearDown.
        obmen = savedObmen;
        KorvexRpt::TearDown();
    }
    QString listOut()
    {
        // Messages of earlier runs are cleared, so the returned text belongs to this run. The
        // report's code goes into `rc`, because the return value is taken by the text.
        dk.lastMsgClear();
        rc = dk.execReport(QStringLiteral("Vrx: Проверка команды LIST <файл>"), nullptr, nullptr);
        return dk.getLastMsg();
    }
    // A value no test here expects, so a report that was never run cannot pass for one that
    // returned 0 or 1.
    int rc = -5;
    QTemporaryDir root;
    nettest::FtpServerProc server;
    Obmen transport;
    Obmen *savedObmen = nullptr;
};

TEST_F(KorvexRptFtp, ListCheckByThePatternFile)
{
    // The three sizes differ (3, 5 and 1 bytes), so the number in brackets after each name shows
    // that the size belongs to that file.
    ASSERT_TRUE(writeBytes(root.path() + QStringLiteral("/a.txt"), "abc"));
    ASSERT_TRUE(writeBytes(root.path() + QStringLiteral("/b.txt"), "12345"));
    ASSERT_TRUE(writeBytes(root.path() + QStringLiteral("/c.dat"), "1"));
    const QString patFile = wd.path(QStringLiteral("/dat/ftplistobr.txt"));

    // no pattern file: an empty pattern lists every file
    QString out = listOut();
    EXPECT_EQ(rc, 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Проверка команды list: \r\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("c.dat(1); "))) << out.toStdString();

    // The spaces and the line end around the pattern must be trimmed: the message shows `*.txt`
    // directly before its line break.
    ASSERT_TRUE(writeBytes(patFile, " *.txt \n"));
    out = listOut();
    EXPECT_EQ(rc, 0);
    // The full ending is compared, so `c.dat` cannot slip into the list unnoticed.
    EXPECT_TRUE(out.endsWith(QStringLiteral("Проверка команды list: *.txt\r\nФайлы: a.txt(3); b.txt(5); \r\n")))
        << out.toStdString();

    ASSERT_TRUE(writeBytes(patFile, "*.xml\n"));
    out = listOut();
    // A pattern that matches nothing is still a successful check: 0, with its own text.
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(out.endsWith(QStringLiteral("Проверка команды list: *.xml\r\nНет таких файлов.\r\n"))) << out.toStdString();

    // the server gone: a connection failure, 1
    server.kill();
    const QString ftp = sa.getBinFileName(QStringLiteral("Обмен/"), QStringLiteral("Параметры FTP"));
    // One attempt and a one-second timeout keep the wait for the dead server short.
    ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("попыток установки связи"), QStringLiteral("1")));
    ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("таймаут установки связи"), QStringLiteral("00:00:01")));
    transport.resetTab(QStringLiteral("Параметры FTP"));
    out = listOut();
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(out.contains(QStringLiteral("Проверка команды list: ошибка при соединении."))) << out.toStdString();
}

} // namespace

namespace {

TEST_F(KorvexRpt, StockRestsConvertedAndAFailedReadKeepsThem)
{
    // The four rows cover the conversion rules. `1,500` becomes `1.500` and the fourth field is
    // dropped; the blank row and the row of two fields are skipped; `124;;2` keeps its empty name,
    // and its amount is written with three decimals as `2.000`.
    ASSERT_TRUE(writeBytes(dk.ostCsvFn, cp1251Of(QStringLiteral("123;Молоко;1,500;x\r\n\r\n12;два поля\r\n124;;2\r\n"))));
    EXPECT_EQ(dk.ostToBin(), 0) << dk.getLastMsg().toStdString();
    const QStringList rest = rowList(dk.ostBinFn);
    EXPECT_EQ(rest, (QStringList{QStringLiteral("123;Молоко;1.500"), QStringLiteral("124;;2.000")}));
    // No file under the `.new` name may be left behind after a successful conversion.
    EXPECT_FALSE(QFileInfo::exists(dk.ostBinFn + QStringLiteral(".new")));

    ASSERT_TRUE(QFile::remove(dk.ostCsvFn));
    EXPECT_EQ(dk.ostToBin(), 1);
    // a file failure: the operator sees its kind
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Обмен. Ошибки при операциях с файлами."));
    EXPECT_EQ(rowList(dk.ostBinFn), rest) << "the previous table stays";

    // Rests that fail to read midway are no rests: the table stays too.
    const QByteArray csv = cp1251Of(QStringLiteral("7;Хлеб;3\r\n8;Соль;4\r\n9;Сыр;5\r\n"));
    ASSERT_TRUE(writeBytes(dk.ostCsvFn, csv));
    int rc = 0;
    {
        // The first row is 8 bytes in cp1251, so the failure is set at offset 12, inside the
        // second row. By then one whole row is readable, and code that took the error for the end
        // of the file would replace the table with that row alone.
        FileReadFails bad(dk.ostCsvFn, quint64(csv.indexOf("\r\n") + 4));
        ASSERT_TRUE(bad.ready());
        // `bad` lives only in this block, so the table checks after it, and the next conversion,
        // read the files normally.
        rc = dk.ostToBin();
    }
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Обмен. Ошибки при операциях с файлами."));
    EXPECT_EQ(rowList(dk.ostBinFn), rest) << "the previous table stays";

    // The new table is on the disk before it takes its name: a power cut
    // leaves the old rests or the new, never a table of nothing.
    {
        FsyncLog log;
        ASSERT_EQ(dk.ostToBin(), 0) << dk.getLastMsg().toStdString();
        const QStringList steps = log.steps();
        // The path is resolved after the conversion, because `canonicalFilePath` returns an empty
        // string for a file that does not exist.
        EXPECT_TRUE(FsyncLog::replacedDurably(steps, QFileInfo(dk.ostBinFn).canonicalFilePath()))
            << steps.join(QLatin1Char(' ')).toStdString();
    }
    // This is the same CSV that failed above. Now all three rows arrive, so the earlier 1 came
    // from the read error and not from the data.
    EXPECT_EQ(rowList(dk.ostBinFn), (QStringList{QStringLiteral("7;Хлеб;3.000"), QStringLiteral("8;Соль;4.000"),
                                                 QStringLiteral("9;Сыр;5.000")}));
}

TEST_F(KorvexRptFtp, StockRestsFetchedFromTheLoadFolder)
{
    // The folder exists but is empty, so the first fetch fails on the missing file and not on the
    // folder.
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("in")));
    EXPECT_EQ(dk.ftpGetOstatki(), 1);
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Обмен. Ошибки при операциях с файлами."));
    // The end signal must follow the start even when the fetch fails.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("+Vrx:FTP.ЗС"), QStringLiteral("-Vrx:FTP.ЗС")}));

    const QByteArray csv = cp1251Of(QStringLiteral("7;Хлеб;3\r\n"));
    ASSERT_TRUE(writeBytes(root.path() + QStringLiteral("/in/ostatki.csv"), csv));
    EXPECT_EQ(dk.ftpGetOstatki(), 0) << dk.getLastMsg().toStdString();
    // Compared as raw bytes: the fetch stores the file as it is, and the change of encoding and
    // number format belongs to `ostToBin`.
    EXPECT_EQ(readBytes(dk.ostCsvFn), csv);
    // the menu report runs under the exchange lock and frees it
    EXPECT_EQ(dk.execReport(QStringLiteral("Vrx: Получить остатки"), nullptr, nullptr), 1);
    EXPECT_EQ(rowList(dk.ostBinFn), QStringList{QStringLiteral("7;Хлеб;3.000")});
    EXPECT_FALSE(ftpNetObmenFl);
}

} // namespace

namespace {

// The rests' search window opens with the FTP slot free again; leaving it
// by its exit key ends the report with the window's code, without a window
// of the floor the report says so.
TEST_F(KorvexRptFtp, TheRestsWindowOpensAfterTheSlotIsFree)
{
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("in")));
    ASSERT_TRUE(writeBytes(root.path() + QStringLiteral("/in/ostatki.csv"), cp1251Of(QStringLiteral("7;Хлеб;3\r\n"))));
    QStringList seen;
    // The hook takes the place of the window and captures the test's locals by reference, so it
    // must not stay installed after the test ends.
    const DusKorvex::OstWinHook kept =
        DusKorvex::setOstWinHook([&](BinTabDsr *layout, const QString &file, const QString &title, QWidget *) {
            // The two comparisons print as 1 or 0, so `1 1` in the expected text means that the
            // window got the link's own table layout and its own table file.
            seen << QStringLiteral("%1 %2 %3 %4")
                        .arg(layout == dk.ostDsr)
                        .arg(file == dk.ostBinFn)
                        .arg(title)
                        .arg(ftpNetObmenFl ? QStringLiteral("held") : QStringLiteral("free"));
            // the watcher's FTP job may take the slot meanwhile
            EXPECT_TRUE(ftpNetObmenBeg(QStringLiteral("DusKorvex::slTestDirChangeFtp Lds")));
            // This is the window's code, and the report must return it as its own result.
            return 0;
        });
    EXPECT_EQ(dk.execReport(QStringLiteral("Vrx: Получить остатки"), nullptr, nullptr), 0) << dk.getLastMsg().toStdString();
    EXPECT_EQ(seen, QStringList{QStringLiteral("1 1 Просмотр и печать остатков free")});
    EXPECT_TRUE(ftpNetObmenFl) << "the report leaves the slot of the job that took it";
    EXPECT_EQ(ftpNetObmenName, QStringLiteral("DusKorvex::slTestDirChangeFtp Lds"));
    // The slot must be freed before the second run, or the report would be refused with 2 and
    // never reach the window.
    ASSERT_TRUE(ftpNetObmenEnd(ftpNetObmenName));

    // With no hook installed the report still fetches and converts, then fails at the window: 1,
    // with a message of its own, and the slot left free.
    DusKorvex::setOstWinHook(nullptr);
    EXPECT_EQ(dk.execReport(QStringLiteral("Vrx: Получить остатки"), nullptr, nullptr), 1);
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Tellor Korvex. Ошибки инициализации окна поиска"));
    EXPECT_FALSE(ftpNetObmenFl);
    DusKorvex::setOstWinHook(kept);
}

} // namespace
