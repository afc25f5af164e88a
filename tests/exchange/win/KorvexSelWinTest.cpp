// The Korvex link's inventory unload window, its manual-unload window and
// the stock rests' search window offscreen, built from their built-in
// screen descriptions: what they show, their keys and what a key starts.
#include "../KorvexEnv.h"
#include "../../journal/ReceiptTestUtil.h"
#include "../../ui/UiTestUtil.h"

#include "admin/KasAdmRpt.h"
#include "exchange/korvex/win/KorvexSelWin.h"
#include "exchange/win/SelTabWin.h"
#include "settings/XmlParser.h"
#include "tables/BinTabDsr.h"
#include "ui/PoiskFileDlg.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace z7test;

namespace {

// Joins the trimmed cells of a row with "|". A cell without an item gives an empty string, so the
// number of separators stays the same and a comparison by position still holds.
QString rowOf(TabWidFile *tab, int r)
{
    QStringList l;
    QTableWidget *t = tab->table();
    for (int c = 0; c < t->columnCount(); ++c)
        l << (t->item(r, c) ? t->item(r, c)->text().trimmed() : QString());
    return l.join(QLatin1Char('|'));
}

// A column without a header item gives an empty string, so the list is as long as the table is
// wide and a missing caption shows up in its place.
QStringList headersOf(QTableWidget *t)
{
    QStringList l;
    for (int c = 0; c < t->columnCount(); ++c)
        l << (t->horizontalHeaderItem(c) ? t->horizontalHeaderItem(c)->text() : QString());
    return l;
}

// Parses the files in the given order into the registry and returns true if they all succeeded.
bool parseAll(TabDsr *reg, std::initializer_list<const char *> files)
{
    bool ok = true;
    for (const char *res : files) {
        QFile f(QString::fromUtf8(res));
        // The parse stands to the left of &&, so the remaining files are still read after one has
        // failed.
        ok = reg->xmlFileParser(&f) == 0 && ok;
    }
    return ok;
}

// Fixture for the inventory and stock windows. It puts its own KasAdmRpt behind the global
// pointer, installs the real window makers and collects the link's end-of-report signals in ends,
// since a selection window reports its result by signal and not by return value.
class KorvexInvWin : public KorvexEnv
{
protected:
    void SetUp() override
    {
        KorvexEnv::SetUp();
        if (HasFatalFailure())
            return;
        // The global registry keeps what was parsed, so the descriptions are read by the first
        // test only.
        static bool loaded = false;
        if (!loaded) {
            ASSERT_TRUE(loadUiDescriptions());
            ASSERT_TRUE(parseAll(tabDsr, {":/data/tab/kduszelmarvigr.xml", ":/data/sys/kduszelmarscr.xml",
                                          ":/data/sys/poiskdev.xml", ":/data/sys/kvrxost.xml"}));
            QFile inv(fixturePath(QStringLiteral("korvex_inv"), QStringLiteral("invdsr.xml")));
            ASSERT_EQ(tabDsr->xmlFileParser(&inv), 0);
            loaded = true;
        }
        sa.setKeshFileAttr();
        // The global is pointed at the fixture's own object, which is destroyed with the fixture;
        // TearDown has to restore the kept pointer.
        keptAdm = kasadmrpt;
        kasadmrpt = &adm;
        // The inventory side is set up by hand: the flag says it is ready, and the record layout
        // comes from the test description parsed above.
        adm.m_flInvInitOk = true;
        adm.m_invDsr = tabDsr->getBinTabDsr(QStringLiteral("ТестКорвексИнв"));
        dk.dirUnld = QStringLiteral("out");
        // The previous maker and hook are taken before install() sets the real ones. In the
        // reverse order TearDown would put back the windows of this test.
        keptMaker = SelWinFlow::setMaker(SelWinFlow::Maker());
        keptOst = DusKorvex::setOstWinHook(DusKorvex::OstWinHook());
        KorvexSelWin::install();
        QObject::connect(&dk, &DusKorvex::snEndRpt, [this](TypeErrRpt r) { ends << r; });
    }
    void TearDown() override
    {
        SelWinFlow::setMaker(keptMaker);
        DusKorvex::setOstWinHook(keptOst);
        kasadmrpt = keptAdm;
        // Events left over from closing a window are run while the environment they may touch
        // still exists.
        QCoreApplication::processEvents();
        KorvexEnv::TearDown();
    }
    // Gives the table of the open selection window, or nullptr if no window is open or it is of
    // another type. The tests check it before they use it.
    TabWidFile *tab() const
    {
        auto *w = dynamic_cast<SelTabWin *>(dk.selWin());
        return w ? w->tabWid() : nullptr;
    }
    QString dat(const QString &name) const { return wd.path(QStringLiteral("/dat/") + name); }

    KasAdmRpt adm;
    KasAdmRpt *keptAdm = nullptr;
    SelWinFlow::Maker keptMaker;
    DusKorvex::OstWinHook keptOst;
    QList<TypeErrRpt> ends;
    ScreenSize screen{1280, 800};
};

TEST_F(KorvexInvWin, TheInventoryWindowSendsTheMarkedDocument)
{
    // The files are sized in whole records because the window shows the size as a record count: 2
    // * recLen bytes appear as 2, recLen bytes as 1.
    const int len = adm.m_invDsr->recLen;
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("0001.inv")), QByteArray(2 * len, ' ')));
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("0002.inv")), QByteArray(len, ' ')));
    // An .ino file beside the .inv is the sign that the document was already sent. It can be
    // empty; the row then ends in "+".
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("0002.ino")), ""));
    const QString name = QStringLiteral("Vrx: Выгрузка инвентаризации");
    // rcRptCont means that the window is open and the report goes on. The call returns at once, so
    // keys are sent directly here, without a modal handler.
    ASSERT_EQ(dk.execReport(name, nullptr, nullptr), rcRptCont) << dk.getLastMsg().toStdString();
    ASSERT_NE(tab(), nullptr);
    QWidget *w = tab()->window();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Zagolovok"))->text(), name);
    EXPECT_EQ(headersOf(tab()->table()), (QStringList{"В", "Файл", "Дата", "Время", "Размер", "У"}));
    EXPECT_TRUE(rowOf(tab(), 0).startsWith(QStringLiteral("|0001.inv|"))) << rowOf(tab(), 0).toStdString();
    EXPECT_TRUE(rowOf(tab(), 0).endsWith(QStringLiteral("|2|"))) << rowOf(tab(), 0).toStdString();
    EXPECT_TRUE(rowOf(tab(), 1).endsWith(QStringLiteral("|1|+"))) << rowOf(tab(), 1).toStdString();
    shootWidget(w, QStringLiteral("korvex_vigrinv"));

    // Space marks the first and moves down; F2 sends it to the folder
    QTest::keyClick(w, Qt::Key_Space);
    EXPECT_TRUE(rowOf(tab(), 0).startsWith(QStringLiteral("+|")));
    QTest::keyClick(w, Qt::Key_F2);
    // The window closes and reports through the event loop, so selWin() and ends are read after
    // the events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(dk.selWin(), nullptr);
    // Sending does two things: it puts the file into the exchange folder and leaves the .ino sign
    // beside the source, which marks the document as sent the next time.
    EXPECT_TRUE(QFileInfo::exists(sobmPath + QStringLiteral("/out/0001.inv")));
    EXPECT_TRUE(QFileInfo::exists(dat(QStringLiteral("0001.ino"))));
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 0) << ends.at(0).text.toStdString();

    // Escape leaves
    ends.clear();
    ASSERT_EQ(dk.execReport(name, nullptr, nullptr), rcRptCont);
    QTest::keyClick(tab()->window(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    // Leaving without sending also ends the report, with exactly one signal and code 0: it is not
    // an error.
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 0);
    EXPECT_EQ(dk.selWin(), nullptr);
}

TEST_F(KorvexInvWin, TheRestsSearchWindowPrintsByItsSelectKey)
{
    // The rests arrive as code;name;rest lines in code page 1251. ostToBin turns them into the
    // binary file that the search window reads, so it has to run first.
    ASSERT_TRUE(writeBytes(dk.ostCsvFn, cp1251Of(QStringLiteral("123;Молоко;1,500\r\n7;Хлеб;12\r\n"))));
    ASSERT_EQ(dk.ostToBin(), 0);
    QStringList shown;
    // Return picks the row, and the window answers 1, the request to print. F10 leaves it with 0.
    const struct {
        Qt::Key key;
        int code;
    } cases[] = {{Qt::Key_Return, 1}, {Qt::Key_F10, 0}};
    for (const auto &c : cases) {
        answerModal([&](QWidget *w) {
            auto *t = w->findChild<QTableWidget *>();
            ASSERT_NE(t, nullptr);
            shown = headersOf(t);
            // The captions of visible print keys are added after the three headers, so a list
            // longer than three proves that such a key is on the screen.
            for (QPushButton *b : w->findChildren<QPushButton *>())
                if (b->isVisible() && b->text().contains(QStringLiteral("Печать")))
                    shown << QStringLiteral("key ") + b->text();
            shootWidget(w, QStringLiteral("korvex_ostatki"));
            QTest::keyClick(w, c.key);
            // A window that ignored the key is closed here, otherwise execOstatki would not
            // return.
            if (w->isVisible())
                static_cast<QDialog *>(w)->reject();
        });
        EXPECT_EQ(KorvexSelWin::execOstatki(dk.ostDsr, dk.ostBinFn, QStringLiteral("Просмотр и печать остатков"), nullptr),
                  c.code);
        EXPECT_EQ(shown.mid(0, 3), (QStringList{"Код", "Название", "Остаток"}));
        EXPECT_TRUE(shown.size() > 3) << "the select key is captioned for the print";
    }
}

// The manual unload over closed shifts of the desk's journal folder.
class KorvexRuchWin : public ReceiptTest
{
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        if (HasFatalFailure())
            return;
        new XmlParser();
        openShiftJournal(sa);
        ASSERT_TRUE(loadUiDescriptions());
        ASSERT_TRUE(parseAll(m.reg, {":/data/tab/kduszelmarvigr.xml", ":/data/sys/kduszelmarscr.xml", ":/data/sys/style.xml",
                                     ":/data/sys/errwin.xml", ":/data/sys/combobutton.xml", ":/data/sys/helpklav.xml",
                                     ":/data/sys/stdkbd.xml.std"}));
        SysLoad::setRaznConst();
        // The styles are a global shared between tests: the object is created once, but init()
        // runs for each test because the descriptions it relies on are read anew.
        if (!progStyles)
            progStyles = new ProgStyles();
        ASSERT_TRUE(progStyles->init());
        // The exchange folder is moved to a temporary directory, so the unload writes nothing
        // outside it. localUnldDir below has to name the same "out" folder.
        keptSobm = sobmPath;
        sobmPath = obm.path();
        dk.workDir = tmp.path();
        dk.dirUnld = QStringLiteral("out");
        dk.localUnldDir = obm.path() + QStringLiteral("/out");
        dk.fnUnld = QStringLiteral("rep.txt");
        dk.flagUnld = QStringLiteral("repfl.txt");
        ASSERT_TRUE(dk.repJrn.init(0));
        ASSERT_TRUE(dk.repCurJrn.init(0));
        ASSERT_TRUE(dk.repMark.init(0));
        keptMaker = SelWinFlow::setMaker(SelWinFlow::Maker());
        KorvexSelWin::install();
        QObject::connect(&dk, &DusKorvex::snEndRpt, [this](TypeErrRpt r) { ends << r; });
        // Start and end labels go into one list with "+" and "-", so a single comparison checks
        // the texts, the pairing and the order.
        QObject::connect(&dk, &DusKorvex::snBegProcDev, [this](QString t) { labels << QStringLiteral("+") + t; });
        QObject::connect(&dk, &DusKorvex::snEndProcDev, [this](QString t) { labels << QStringLiteral("-") + t; });
    }
    void TearDown() override
    {
        SelWinFlow::setMaker(keptMaker);
        QCoreApplication::processEvents();
        sobmPath = keptSobm;
        // The global is cleared before sa, a member of this fixture, is destroyed.
        sysAdm = nullptr;
        ReceiptTest::TearDown();
    }
    // Makes a receipt's opening or closing record. Date and hour are fixed and only the minute
    // varies, so the window's times can be written out in the tests: minute 42 shows as 16-12-26
    // 10:42.
    QByteArray kas(const char *op, int type, int nom, int minute)
    {
        return j().creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 3, nom, type, 0, QDate(2026, 12, 16),
                                QTime(10, minute, 0), KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0);
    }
    // A whole receipt: opening, one item, total, cash payment and closing. The same sum is used
    // for item, total and payment, so the receipt balances. Sums are in hundredths: 6250 is 62.50.
    QByteArray receipt(int nom, int summa, int minute = 0)
    {
        return kas("CHEKNACH", 2, nom, minute) + tov(goodsA, 1000, summa) + j().creSum1Rec(QStringLiteral("ITOG"), summa, 0)
               + j().creSum2Rec(QStringLiteral("NAL"), summa, QString(), 0) + kas("CHEKKON", 2, nom, minute);
    }
    // The journal's base name: 0100 and the shift number padded to four digits, so shift 5 gives
    // 01000005.
    QString base(int z) const { return QStringLiteral("0100%1").arg(z, 4, 10, QLatin1Char('0')); }
    void shift(int z, const QByteArray &recs) { ASSERT_TRUE(writeBytes(dat(base(z) + QStringLiteral(".jrn")), recs)); }
    TabWidFile *tab() const
    {
        auto *w = dynamic_cast<SelTabWin *>(dk.selWin());
        return w ? w->tabWid() : nullptr;
    }

    SysAdm sa;
    DusKorvex dk;
    QTemporaryDir obm, tmp;
    QString keptSobm;
    SelWinFlow::Maker keptMaker;
    QList<TypeErrRpt> ends;
    QStringList labels;
    ScreenSize screen{1280, 800};
};

TEST_F(KorvexRuchWin, TheManualUnloadWindowSendsTheMarkedShift)
{
    const QString name = QStringLiteral("Vrx: Ручная выгрузка");
    // With no journal in the folder no window opens: the call returns 1 at once, and the message
    // says there are no journals.
    EXPECT_EQ(dk.execReport(name, nullptr, nullptr), 1);
    EXPECT_TRUE(dk.getMsgText().endsWith(QStringLiteral("Нет журналов"))) << dk.getMsgText().toStdString();

    // Two receipts at 10:01 and 10:42 give the shift's start and end, and 62.50 + 30.00 gives the
    // takings of 92.50 expected below.
    shift(5, receipt(1, 6250, 1) + receipt(2, 3000, 42));
    shift(6, receipt(1, 1000));
    // An empty .jro beside the journal marks shift 6 as already unloaded, so its row ends in "+"
    // and F5 later drops it.
    ASSERT_TRUE(writeBytes(dat(base(6) + QStringLiteral(".jro")), ""));
    shift(7, receipt(1, 700));
    ASSERT_EQ(dk.execReport(name, nullptr, nullptr), rcRptCont) << dk.getLastMsg().toStdString();
    ASSERT_NE(tab(), nullptr);
    QWidget *w = tab()->window();
    EXPECT_EQ(w->size(), QSize(1280, 780));
    EXPECT_EQ(headersOf(tab()->table()), (QStringList{"В", "Z", "И", "Начало", "Конец", "Выручка", "У"}));
    EXPECT_EQ(rowOf(tab(), 0), QStringLiteral("|5|0|16-12-26 10:01|16-12-26 10:42|92.50|"));
    EXPECT_EQ(rowOf(tab(), 1), QStringLiteral("|6|0|16-12-26 10:00|16-12-26 10:00|10.00|+"));
    shootWidget(w, QStringLiteral("korvex_ruchvigr"));

    // the ones not sent stay; the first of them (Z 5) is marked and sent
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_TRUE(rowOf(tab(), 0).startsWith(QStringLiteral("|5|")));
    EXPECT_TRUE(rowOf(tab(), 1).startsWith(QStringLiteral("|7|")));
    QTest::keyClick(w, Qt::Key_Space);
    QTest::keyClick(w, Qt::Key_F2);
    QCoreApplication::processEvents();
    EXPECT_EQ(dk.selWin(), nullptr);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 0) << ends.at(0).text.toStdString();
    EXPECT_EQ(ends.at(0).text2, name);
    // Only the marked shift gets its .jro. Shift 7 was listed but not marked, so it stays open for
    // a later unload.
    EXPECT_TRUE(QFileInfo::exists(dat(base(5) + QStringLiteral(".jro"))));
    EXPECT_FALSE(QFileInfo::exists(dat(base(7) + QStringLiteral(".jro"))));
    EXPECT_TRUE(readBytes(obm.path() + QStringLiteral("/out/rep.txt")).startsWith("#\r\n")) ;
    // One pair of labels: the local unload was announced and ended once.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("+Vrx:Лок.РВЖ"), QStringLiteral("-Vrx:Лок.РВЖ")}));
}

} // namespace
