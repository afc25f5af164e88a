// The GetMeBack reports: the clients list read page by page, and the report
// window's keys over the queue (the window itself in tests/discount/win).
#include "GetMeBackTestUtil.h"
#include "support/FailingFs.h"

#include <QFileInfo>

using namespace z7test;

namespace {

// The %1 takes the receipt number through arg(), so the rows of a list differ by that number while
// the sum 92.50 and the 10 bonuses stay the same. Call arg() before storing the body, or the file
// holds a literal %1.
const QString saleBody = QStringLiteral(
    "\"id_branch\": \"01\", \"id_manager\": 3, \"manager_name\": \"Петрова\", \"branch_name\": \"\", "
    "\"id_client\": 5, \"id_device\": 0, \"order_price\": \"92.50\", \"invoice_num\": %1, \"bonus_value\": 10, "
    "\"paid_bonus\": \"\", \"positions\": \"\"");

// Builds one answer with the clients from..from+count-1. The index is padded to three digits, so
// client 7 gets the card 100000007 and the telephone 7900000007, and the cards and telephones keep
// one length. Client 0 alone has the balance 15, the others 1.5, which lets the test check a whole
// and a fractional sum.
QByteArray page(int from, int count)
{
    QList<QByteArray> l;
    for (int i = from; i < from + count; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(3, '0');
        l << userJson(i, "100000" + n, "7900000" + n, "Клиент" + n, i == 0 ? "15" : "1.5");
    }
    // The total stays 250 whatever the page holds, so a test of a list with another length has to
    // build its last answer itself.
    return usersAnswer(l, 250);
}

using GetMeBackRpt = GetMeBackTest;

TEST_F(GetMeBackRpt, TheClientsListIsReadPageByPage)
{
    // Two separate logs are captured and joined below, because a client's data must appear in
    // neither of them.
    nettest::LogCapture qlog;
    LogCapture syslog;
    // With the debug switch on, the check that no client is logged covers the most talkative case.
    // The switch must also still be on after the call.
    dez().setDbgProt(true);
    // 100 + 100 + 50 makes the announced 250, so three requests with the offsets 0, 100 and 200
    // are expected and no fourth.
    peer.queue = {page(0, 100), page(100, 100), page(200, 50)};
    EXPECT_EQ(k->getDezUsers(nullptr), 0);
    ASSERT_EQ(peer.requests.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(bodyOf(peer.requests.at(i)).contains(
            QStringLiteral("\"limit\":\"100\", \"offset\":\"%1\"").arg(i * 100).toUtf8()))
            << i;
    const QString path = work.path() + QStringLiteral("/gmbusr/users");
    const QStringList lines = readAll(path).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The heading line plus 250 clients. SkipEmptyParts drops the empty piece after the last line
    // end.
    ASSERT_EQ(lines.size(), 251);
    EXPECT_EQ(lines.first(), GetMeBack::getPrintUserZag());
    EXPECT_EQ(lines.at(1), QStringLiteral("0 e0 100000000 7900000000 Клиент000 m g 1 50 false 1500 0"));
    EXPECT_EQ(lines.at(250).section(' ', 10, 10), QStringLiteral("150"));
    // The file holds names and telephone numbers, so neither the group nor others may read it.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    // the log has the count, not the clients
    const QStringList all = nettest::LogCapture::lines() + syslog.lines();
    EXPECT_TRUE(all.filter(QStringLiteral("GetMeBack::getUsers: 0 250 250")).size() == 1) << all.join('\n');
    for (const QString &l : all) {
        // This prefix matches clients 000 to 099, and the telephone prefix below matches every
        // client that page() makes.
        EXPECT_FALSE(l.contains(QStringLiteral("Клиент0"))) << l;
        EXPECT_FALSE(l.contains(QStringLiteral("7900000"))) << l;
    }
    // the debug switch is back
    EXPECT_TRUE(dez().dbgProt);

    // 200 clients: the third page is empty and ends the list
    peer.queue = {page(0, 100), page(100, 100), usersAnswer({}, 200)};
    EXPECT_EQ(k->getDezUsers(nullptr), 0);
    EXPECT_EQ(peer.requests.size(), 6);
    // The heading and 200 clients: the file is written anew by each run, otherwise the 251 lines
    // of the first run would still count.
    EXPECT_EQ(readAll(path).count(QStringLiteral("\r\n")), 201);
    // a page that is not JSON ends it with 54, the pages before kept
    peer.queue = {page(0, 100), httpOk("<html/>")};
    // Called through k, the discount system's code comes back with 100 added, so 54 is seen as
    // 154.
    EXPECT_EQ(k->getDezUsers(nullptr), 154);
    EXPECT_EQ(readAll(path).count(QStringLiteral("\r\n")), 101);
    // so does a page with a balance no int of kopecks holds
    peer.queue = {page(0, 100), usersAnswer({userJson(100, "100000100", "7900000100", "Клиент100", "1e12")}, 250)};
    EXPECT_EQ(k->getDezUsers(nullptr), 154);
    EXPECT_EQ(readAll(path).count(QStringLiteral("\r\n")), 101);
}

// The report window as its keys drive it: a window that runs the keys of
// the test and keeps what it was told to show.
class ScriptedOtch : public GetMeBack::OtchWin
{
public:
    // The script runs to its end inside exec(), so the whole session with the window is over
    // before allDezBonus() returns. The maker has to set the script before it hands the window
    // over.
    int exec() override
    {
        script();
        return 0;
    }
    void error(int code, const QString &text) override { shown << QStringLiteral("%1 %2").arg(code).arg(text); }
    void setNewFile(const QString &file) override
    {
        // The rows are counted from the file's size on disk, as the records have a fixed length.
        // This shows that the list was already rewritten when the window was told of it. A recLen
        // left at 0 gives -1 instead of a division by zero.
        shown << QStringLiteral("file %1 rows %2").arg(file).arg(recLen > 0 ? QFileInfo(file).size() / recLen : -1);
    }
    std::function<void()> script;
    QStringList shown;
    int recLen = 0;
};

TEST_F(GetMeBackRpt, TheReportWindowsKeys)
{
    stored(qdir(), QStringLiteral("000001.prd.txt"), {saleBody.arg(1), QStringLiteral("123456789 16.12.26 10:05")});
    stored(qdir(), QStringLiteral("000002.prd.txt"), {saleBody.arg(2), QStringLiteral("123456789 16.12.26 10:06")});
    stored(qdir(), QStringLiteral("000003.prd.txt"), {saleBody.arg(3), QStringLiteral("123456789 16.12.26 10:07")});
    ScriptedOtch *win = nullptr;
    QString title, viewed, heading;
    QStringList rowsAtStart, shownAtEnd;
    const QString line1 = QStringLiteral("Клиент 123456789. Чек продажи №1 от 16.12.26 10:05 на сумму 92.50. Бонусов 10");
    // The hook outlives the test and holds references to its local variables, so it must be set
    // back to nullptr before they go.
    GetMeBack::otchMaker = [&](BinTabDsr *dsr, const QString &file, const QString &screen, const QString &t, QWidget *,
                               std::function<void(QString, int)> onKey, int *rc) -> GetMeBack::OtchWin * {
        EXPECT_EQ(screen, QStringLiteral("GetMeBack отчёты"));
        EXPECT_EQ(file, dez().otchFn);
        title = t;
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        // Cuts the list into records of recLen bytes. The zero padding and outer spaces are
        // removed so that a row compares equal to its plain text.
        for (int i = 0; i + dsr->recLen <= all.size(); i += dsr->recLen)
            rowsAtStart << QString::fromUtf8(all.mid(i, dsr->recLen)).remove(QChar(0)).trimmed();
        win = new ScriptedOtch;
        win->recLen = dsr->recLen;
        // onKey is a parameter of the maker, which has returned by the time exec() runs the
        // script, so it is captured by value. The test's own variables live long enough for
        // references.
        win->script = [&, onKey]() {
            onKey(QStringLiteral("PROSM"), 0);
            peer.queue = {usersAnswer({userJson(5, "123456789", "7900", "A", "1")}, 1), httpOk("{\"result\":\"ok\"}")};
            // FIXED: the sent transaction leaves the list (it stayed, and a
            // second send of its row answered "Нет требуемого файла")
            onKey(QStringLiteral("OTPRAV"), 1);
            // Two rows are left after the send, so row 5 does not exist: the answer is 65 and no
            // request goes out.
            onKey(QStringLiteral("OTPRAV"), 5);
            // a file that cannot be removed (a folder took its name) is
            // reported by name
            QFile::remove(qdir() + QStringLiteral("/000003.prd.txt"));
            // The inner folder x keeps the folder from being empty, so a plain removal of an empty
            // folder would fail too.
            QDir().mkpath(qdir() + QStringLiteral("/000003.prd.txt/x"));
            // Rows are numbered from zero in the current list. With 000002 sent, row 1 is now
            // 000003; its row leaves the list even though the removal fails with 58.
            onKey(QStringLiteral("UDAL"), 1);
            onKey(QStringLiteral("UDAL"), 0);
            // There is no row 7 in the emptied list: nothing is shown, and the viewed file and
            // heading keep the values from the first key.
            onKey(QStringLiteral("PROSM"), 7);
            // The messages are copied out while the window surely exists; the test does not touch
            // it after allDezBonus() returns.
            shownAtEnd = win->shown;
        };
        *rc = 0;
        return win;
    };
    GetMeBack::prosmMaker = [&](const QString &file, const QString &h, QWidget *) {
        viewed = file;
        heading = h;
        return 0;
    };
    EXPECT_EQ(k->allDezBonus(true, nullptr), 0);
    GetMeBack::otchMaker = nullptr;
    GetMeBack::prosmMaker = nullptr;
    EXPECT_EQ(title, QStringLiteral("GetMeBack: Неотправленные транзакции"));
    ASSERT_EQ(rowsAtStart.size(), 3);
    EXPECT_EQ(rowsAtStart.at(0), line1);
    EXPECT_EQ(viewed, qdir() + QStringLiteral("/000001.prd.txt"));
    EXPECT_EQ(heading, line1);
    // Only %1 is filled here; %2 stays open for the row count, which goes 2, 1, 0 below.
    const QString listed = QStringLiteral("file %1 rows %2").arg(dez().otchFn);
    EXPECT_EQ(shownAtEnd, (QStringList{listed.arg(2), QStringLiteral("0 Транзакция отправлена"),
                                       QStringLiteral("65 GetMeBack: Нет требуемого файла "),
                                       listed.arg(1),
                                       QStringLiteral("58 GetMeBack: Ошибка удаления неотправленных бонусов. 000003.prd.txt"),
                                       listed.arg(0)}));
    EXPECT_TRUE(filesIn(qdir()).isEmpty());
    // The folder that took the file's name goes now, so that the checks below start from an empty
    // queue folder.
    QDir(qdir() + QStringLiteral("/000003.prd.txt")).removeRecursively();
    // One client lookup and one send. Viewing, deleting and the missing row ask the service
    // nothing.
    EXPECT_EQ(peer.requests.size(), 2);

    // an empty folder: 62 and no window
    bool made = false;
    GetMeBack::otchMaker = [&](BinTabDsr *, const QString &, const QString &, const QString &, QWidget *,
                               std::function<void(QString, int)>, int *) -> GetMeBack::OtchWin * {
        made = true;
        return nullptr;
    };
    EXPECT_EQ(dez().allDezBonus(true, nullptr), 62);
    // Both lists give the code 62 and only the text tells them apart, so the text is read right
    // after the call it belongs to.
    EXPECT_EQ(dez().getErrText(62), QStringLiteral("GetMeBack: Нет неотправленных транзакций"));
    EXPECT_EQ(dez().allDezBonus(false, nullptr), 62);
    EXPECT_EQ(dez().getErrText(62), QStringLiteral("GetMeBack: Нет ошибочных транзакций"));
    // Here k does not add 100 to the 62: the two empty lists have codes of their own, 80 and 81.
    EXPECT_EQ(k->allDezBonus(true, nullptr), 80);
    EXPECT_EQ(k->allDezBonus(false, nullptr), 81);
    EXPECT_FALSE(made);
    GetMeBack::otchMaker = nullptr;
}

// A list or a view the disk does not take whole is refused: no window
// shows fewer transactions than are waiting, nor a transaction cut.
TEST_F(GetMeBackRpt, AListTheDiskCutsIsRefused)
{
    for (int i = 1; i <= 3; ++i)
        stored(qdir(), QStringLiteral("00000%1.prd.txt").arg(i), {saleBody.arg(i), QStringLiteral("123456789 16.12.26 10:05")});
    bool made = false;
    GetMeBack::otchMaker = [&](BinTabDsr *, const QString &, const QString &, const QString &, QWidget *,
                               std::function<void(QString, int)>, int *) -> GetMeBack::OtchWin * {
        made = true;
        return nullptr;
    };
    {
        // Room for one record where three are needed, so the list can only be written in part. The
        // limit ends with this block, and the second half of the test can write its list whole.
        z7test::FileSizeLimit full(quint64(dez().otchDsr->recLen));
        EXPECT_EQ(dez().allDezBonus(true, nullptr), 61);
    }
    EXPECT_FALSE(made);

    QStringList shown;
    bool viewed = false;
    GetMeBack::otchMaker = [&](BinTabDsr *dsr, const QString &, const QString &, const QString &, QWidget *,
                               std::function<void(QString, int)> onKey, int *rc) -> GetMeBack::OtchWin * {
        auto *win = new ScriptedOtch;
        win->recLen = dsr->recLen;
        // This win is local to the maker, so it is captured by value; a reference would dangle
        // once exec() runs the script.
        win->script = [&, win, onKey]() {
            // The limit is set only now, after the list has been written whole, so it is the view
            // of the transaction that fails and not the list.
            z7test::FileSizeLimit full(4);
            onKey(QStringLiteral("PROSM"), 0);
            shown = win->shown;
        };
        *rc = 0;
        return win;
    };
    GetMeBack::prosmMaker = [&](const QString &, const QString &, QWidget *) {
        viewed = true;
        return 0;
    };
    // The failed view is reported inside the window with 67, and the call that opened the window
    // still returns 0.
    EXPECT_EQ(k->allDezBonus(true, nullptr), 0);
    GetMeBack::otchMaker = nullptr;
    GetMeBack::prosmMaker = nullptr;
    EXPECT_FALSE(viewed);
    EXPECT_EQ(shown, QStringList{QStringLiteral("67 GetMeBack: Ошибка при чтении файла.")});
}

// A file of the error list that cannot be removed is named as one of the
// error list, not of the queue.
TEST_F(GetMeBackRpt, AnErrorFileThatCannotGoIsNamedAsSuch)
{
    // Files of the error folder carry a third line, the reason of the refusal, after the body and
    // the key.
    stored(edir(), QStringLiteral("000001.prd.txt"),
           {saleBody.arg(1), QStringLiteral("123456789 16.12.26 10:05"), QStringLiteral("Ошибка 7")});
    stored(edir(), QStringLiteral("000002.prd.txt"),
           {saleBody.arg(2), QStringLiteral("123456789 16.12.26 10:06"), QStringLiteral("Ошибка 7")});
    QStringList shown;
    GetMeBack::otchMaker = [&](BinTabDsr *dsr, const QString &, const QString &, const QString &, QWidget *,
                               std::function<void(QString, int)> onKey, int *rc) -> GetMeBack::OtchWin * {
        auto *win = new ScriptedOtch;
        win->recLen = dsr->recLen;
        win->script = [&, win, onKey]() {
            // The swap is made inside the script, when the list has already been built from the
            // real files, so row 1 still stands for 000002.
            QFile::remove(edir() + QStringLiteral("/000002.prd.txt"));
            QDir().mkpath(edir() + QStringLiteral("/000002.prd.txt/x"));
            onKey(QStringLiteral("UDAL"), 1);
            shown = win->shown;
        };
        *rc = 0;
        return win;
    };
    EXPECT_EQ(k->allDezBonus(false, nullptr), 0);
    GetMeBack::otchMaker = nullptr;
    QDir(edir() + QStringLiteral("/000002.prd.txt")).removeRecursively();
    // The code 58 is the same as for the queue, and only the wording names the list. The message
    // is searched for among everything shown, as the window may be told of other things too.
    EXPECT_TRUE(shown.contains(QStringLiteral("58 GetMeBack: Ошибка удаления ошибочных бонусов. 000002.prd.txt")))
        << shown.join(QLatin1Char('|')).toStdString();
}

} // namespace
