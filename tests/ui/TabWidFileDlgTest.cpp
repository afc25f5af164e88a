/*
 * Runs the table dialog over a small goods file and checks its construction codes, its movement
 * through records, sorting, the error line and the search. A dialog is made first and its code
 * checked; then a callback is queued with answerModal, and exec blocks until that callback sends a
 * closing key. In these cases exec returns 0 after VIHOD or CTRL+ESC and 1 after SOHRAN. Keys and
 * row changes reach the owner through snKey, which the cases watch with a spy. The records sit in
 * the fixture's file cache, so the dialog and the test see the same file.
 */
#include "ui/TabWidFileDlg.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>

#include "TabDlgTestUtil.h"
#include "ui/LineEdit.h"
#include "ui/PoiskWin.h"

namespace {

const QString kWin = QStringLiteral("Тест таблица");

class TabWidFileDlgTest : public TabDlgFixture
{
protected:
    // Writes the construction result to code, which callers check before they use the dialog. An
    // empty file name stands for the goods file of the fixture.
    std::unique_ptr<TabWidFileDlg> make(int *code, const QString &n = kWin, bool noEmpty = false,
                                        const QString &k = QString(), const QString &v = QString(),
                                        const QString &file = QString(), bool sort = true)
    {
        return std::make_unique<TabWidFileDlg>(layout, nullptr, code, n, file.isEmpty() ? kFile : file,
                                               QStringLiteral("Товары"), true, true, false, noEmpty, false, sort,
                                               true, false, k, v, QString(), true);
    }
    // Prepares the page as exec does, without the modal run.
    void fill(TabWidFileDlg *d, int rec)
    {
        static_cast<void>(d->exec(0, rec, TypeErrText_())); // the case reads what the window did
    }
};

// Runs exec and answers it with the given program keys once it shows.
int runWith(TabWidFileDlg *d, int rec, const QStringList &keys, TypeErrText_ e = TypeErrText_())
{
    // Queued before exec, since exec does not return until one of the keys closes the window. The
    // keys are captured by value because the callback runs later; the last of them has to be a
    // closing one.
    answerModal([d, keys](QWidget *) {
        for (const QString &k : keys)
            d->sendPk(k);
    });
    return d->exec(0, rec, e);
}

} // namespace

TEST_F(TabWidFileDlgTest, ConstructionResultCodes)
{
    struct Case {
        const char *what;
        BinTabDsr *dsr;
        QString n, k, v, file;
        bool noEmpty;
        int code;
    };
    // The file gets its layout first and its contents after that. Empty contents make a valid file
    // with no records, which differs from a file that is not there.
    ASSERT_GE(fk.setFileAttr(QStringLiteral("/dat/pusto.dat"), layout), 0);
    ASSERT_TRUE(fk.setFile(QStringLiteral("/dat/pusto.dat"), QByteArray()));
    // Each case spoils one thing against the first, so the code points to that thing alone. The
    // same empty file gives 2 when empty files are refused and 0 when they are allowed.
    const QList<Case> cases = {
        {"ready", layout, kWin, "", "", kFile, false, 0},
        {"no layout", nullptr, kWin, "", "", kFile, false, 1},
        {"empty file refused", layout, kWin, "", "", "/dat/pusto.dat", true, 2},
        {"empty file allowed", layout, kWin, "", "", "/dat/pusto.dat", false, 0},
        {"no key table", layout, "Нет такого", "", "", kFile, false, 3},
        {"no window", layout, "Без окна", "", "", kFile, false, 4},
        {"no table", layout, "Без таблицы", "", "", kFile, false, 6},
        {"no keyboard", layout, kWin, "Без клавиатуры", "", kFile, false, 9},
        {"view does not convert", layout, kWin, "", "Плохой вид", kFile, false, 10},
        {"view without fields", layout, kWin, "", "Вид без полей", kFile, false, 11},
    };
    for (const Case &c : cases) {
        // Starts at a value that no case expects, so a constructor that leaves the code unset
        // fails even the "ready" case.
        int code = -1;
        // A failed construction still leaves an object that can be destroyed; these dialogs are
        // not run.
        TabWidFileDlg d(c.dsr, nullptr, &code, c.n, c.file, QStringLiteral("T"), true, true, false, c.noEmpty, false,
                        true, true, false, c.k, c.v, QString(), true);
        EXPECT_EQ(code, c.code) << c.what;
    }
}

TEST_F(TabWidFileDlgTest, NamesDefaultToTheWindowAndRowsFollowTheView)
{
    int code = -1;
    auto d = make(&code);
    ASSERT_EQ(code, 0);
    // With no keyboard or view name given, both fall back to the window's name.
    EXPECT_EQ(d->klavName, kWin);
    EXPECT_EQ(d->viewName, kWin);
    ASSERT_NE(d->errWin.win.widget, nullptr); // the shared error window under N + "/Окно ошибки"
    EXPECT_EQ(d->maxRows, 5);                 // "rows" of "%1/Рядов/TabWid/dk7"
    EXPECT_EQ(d->colCount, 3);

    // rh of the view overrides a "rows" item that is not a number anyway.
    auto r = make(&code, QStringLiteral("Тест рядов"));
    ASSERT_EQ(code, 0);
    EXPECT_EQ(r->rowHeight, 68);
    // A row takes 70 pixels in this count, two more than rowHeight, and the division drops a row
    // that fits only in part: a table 349 high would give 4.
    EXPECT_EQ(r->maxRows, r->tabWid->height() / 70);
}

TEST_F(TabWidFileDlgTest, MovesKeepThePageAndReportTheRow)
{
    int code = -1;
    auto d = make(&code);
    ASSERT_EQ(code, 0);
    QSignalSpy spy(d.get(), &TabWidFileDlg::snKey);
    // Starts at record 0 and ends with the key that closes the window, so runWith returns 0.
    const int r = runWith(d.get(), 0, {"VNIZ", "VNIZ", "CVNIZ", "FVNIZ", "CVVERH", "VVERH", "FVVERH", "VIHOD"});
    EXPECT_EQ(r, 0);
    QList<int> rows;
    // snKey carries other keys as well, so the ROW reports are picked out by their name.
    for (const QList<QVariant> &a : spy)
        if (a.at(0).toString() == QLatin1String("ROW"))
            rows << a.at(1).toInt();
    // exec 0; down 1, 2; page down to 6 (2 + 5 - 1, capped at the last);
    // end 6; page up 2; up 1; home 0.
    EXPECT_EQ(rows.first(), 0);
    EXPECT_TRUE(rows.contains(1) && rows.contains(2) && rows.contains(6));
    EXPECT_EQ(rows.last(), 0);
    EXPECT_EQ(d->curRec, 0);
    EXPECT_EQ(d->firstRec, 0);
}

TEST_F(TabWidFileDlgTest, PagingAgainstFirstAndCurrentRecord)
{
    int code = -1;
    auto d = make(&code);
    ASSERT_EQ(code, 0);
    struct Step {
        const char *key;
        int first, cur;
    };
    // 7 records, 5 rows.
    const QList<Step> steps = {{"VNIZ", 0, 1},  {"CVNIZ", 2, 5}, {"VNIZ", 2, 6},  {"VNIZ", 2, 6},
                               {"FVVERH", 0, 0}, {"FVNIZ", 2, 6}, {"CVVERH", 2, 2}, {"VVERH", 1, 1}};
    answerModal([&](QWidget *w) {
        shootWin(w, QStringLiteral("tabwidfiledlg"));
        EXPECT_GE(smallestKey(w), 60);
        for (const Step &s : steps) {
            d->sendPk(QString::fromLatin1(s.key));
            EXPECT_EQ(d->firstRec, s.first) << s.key;
            EXPECT_EQ(d->curRec, s.cur) << s.key;
            // The table holds one page, so a record's row is its number less firstRec. For record
            // 5 with the page starting at 2 that is row 3.
            EXPECT_EQ(d->tabWid->item(d->curRec - d->firstRec, 0)->text(),
                      QString::number(codes(kFile).at(d->curRec)))
                << s.key;
        }
        // Ends the modal run with the result 1 that is checked below.
        d->sendPk(QStringLiteral("SOHRAN"));
    });
    EXPECT_EQ(d->exec(0, 0, TypeErrText_()), 1);
}

TEST_F(TabWidFileDlgTest, RecNumClampsAndRedrawAfterDelete)
{
    int code = -1;
    auto d = make(&code);
    ASSERT_EQ(code, 0);
    QSignalSpy spy(d.get(), &TabWidFileDlg::snKey);
    answerModal([&](QWidget *) {
        // Far past the end: with 7 records the number is brought down to 6.
        d->setRecNum(100);
        EXPECT_EQ(d->curRec, 6); // the last record, not the count
        EXPECT_EQ(d->tabWid->item(d->curRec - d->firstRec, 0)->text(), QStringLiteral("8"));
        // The owner deletes the last record and asks for a redraw.
        ASSERT_TRUE(fk.udalRec(kFile, 6));
        spy.clear();
        // Counts the records again and brings the current one back from 6 to 5, as record 6 is
        // gone.
        d->reOutTabWid(-1);
        EXPECT_EQ(d->curRec, 5);
        EXPECT_EQ(d->recCount, 6);
        ASSERT_FALSE(spy.isEmpty());
        // The first report matters as much as the last: an owner that reads the file by the row it
        // is told must not get the deleted record 6.
        EXPECT_EQ(spy.first().at(1).toInt(), 5);
        EXPECT_EQ(spy.last().at(1).toInt(), 5);
        d->sendPk(QStringLiteral("VIHOD"));
    });
    EXPECT_EQ(d->exec(0, 0, TypeErrText_()), 0);
}

TEST_F(TabWidFileDlgTest, HeaderTapsSortThenReverseOnDisk)
{
    int code = -1;
    auto d = make(&code);
    ASSERT_EQ(code, 0);
    const QList<int> asc = {5, 7, 8, 12, 33, 99, 120};
    QList<int> desc = asc;
    std::reverse(desc.begin(), desc.end());
    answerModal([&](QWidget *) {
        // The first tap on a column sorts it upwards, and each further tap on the same column
        // turns the order round. The codes are read from the file and not from the table, which
        // shows that the records themselves are moved.
        d->slSectionPressed(0);
        EXPECT_EQ(codes(kFile), asc);
        d->slSectionPressed(0);
        EXPECT_EQ(codes(kFile), desc);
        d->slSectionPressed(0);
        EXPECT_EQ(codes(kFile), asc);
        EXPECT_EQ(d->tabWid->item(0, 0)->text(), QStringLiteral("5"));
        d->sendPk(QStringLiteral("VIHOD"));
    });
    static_cast<void>(d->exec(0, 0, TypeErrText_())); // the case reads what the window did
    // What the dialog wrote is what a fresh read of the disk gives.
    FileKesh fresh;
    ASSERT_GE(fresh.setFileAttr(kFile, layout), 0);
    EXPECT_EQ(fresh.getRowsOfFile(kFile, false), 7);
    QByteArray r = fresh.getRec(kFile, 0);
    EXPECT_EQ(TabDsr::intFromRec(&r, TabDsr::getBinFldDsr(QStringLiteral("код"), layout->flds)), 5);

    // Sorting off: the tap goes to the owner with the field's name.
    auto o = make(&code, kWin, false, QString(), QString(), QString(), false);
    QSignalSpy spy(o.get(), &TabWidFileDlg::snSectionPressed);
    // Called directly without exec, as the signal does not need the modal run. Column 1 is
    // reported by the name of its field.
    o->slSectionPressed(1);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.first().at(0).toString(), QStringLiteral("название"));
}

TEST_F(TabWidFileDlgTest, ErrorLineHoldsOwnerKeys)
{
    int code = -1;
    auto d = make(&code);
    ASSERT_EQ(code, 0);
    QSignalSpy spy(d.get(), &TabWidFileDlg::snKey);
    answerModal([&](QWidget *) {
        EXPECT_TRUE(d->isErrOpen());
        // Opening the window has already reported keys, so they are dropped before the silence is
        // checked.
        spy.clear();
        // While the error line is open these three are held back. SOHRAN would otherwise end the
        // run here, and the steps below would not be reached.
        d->sendPk(QStringLiteral("POISK"));
        d->sendPk(QStringLiteral("SOHRAN"));
        d->sendPk(QStringLiteral("UDAL"));
        EXPECT_TRUE(spy.isEmpty());
        d->sendPk(QStringLiteral("VNIZ")); // navigation still moves
        EXPECT_EQ(d->curRec, 1);
        spy.clear();
        // Closes the error line and lets the owner's keys through again. The owner gets SBROS
        // twice here, so its handler must bear the repeat.
        d->sendPk(QStringLiteral("SBROS"));
        EXPECT_FALSE(d->isErrOpen());
        int sbros = 0;
        for (const QList<QVariant> &a : spy)
            sbros += a.at(0).toString() == QLatin1String("SBROS");
        EXPECT_EQ(sbros, 2);
        spy.clear();
        // The same key that was held back above now arrives once, with the current row 1.
        d->sendPk(QStringLiteral("UDAL"));
        ASSERT_EQ(spy.size(), 1);
        EXPECT_EQ(spy.first().at(0).toString(), QStringLiteral("UDAL"));
        EXPECT_EQ(spy.first().at(1).toInt(), 1);
        // Now closes the window, so exec returns 1.
        d->sendPk(QStringLiteral("SOHRAN"));
    });
    TypeErrText_ e;
    e.code = 1;
    e.text = QStringLiteral("Ошибка владельца");
    EXPECT_EQ(d->exec(0, 0, e), 1);
}

TEST_F(TabWidFileDlgTest, EnterReachesTheOwnerAndEmptyFileClosesAtOnce)
{
    int code = -1;
    auto d = make(&code);
    ASSERT_EQ(code, 0);
    QSignalSpy spy(d.get(), &TabWidFileDlg::snKey);
    answerModal([&](QWidget *w) {
        // A real key event instead of sendPk, so the way from the window's key table to the owner
        // is covered too. The run starts at record 2, and ENTER has to carry that number.
        QKeyEvent ev(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &ev);
        d->sendPk(QStringLiteral("CTRL+ESC"));
    });
    EXPECT_EQ(d->exec(0, 2, TypeErrText_()), 0);
    bool enter = false;
    for (const QList<QVariant> &a : spy)
        enter = enter || (a.at(0).toString() == QLatin1String("ENTER") && a.at(1).toInt() == 2);
    EXPECT_TRUE(enter);

    // A file emptied after construction with argument 10: exec returns 1 unrun.
    ASSERT_GE(fk.setFileAttr(QStringLiteral("/dat/odin.dat"), layout), 0);
    // One record is needed at first: this dialog refuses empty files, and on an empty one
    // construction would end with code 2.
    ASSERT_TRUE(fk.setFile(QStringLiteral("/dat/odin.dat"), fk.getRec(kFile, 0)));
    auto e = make(&code, kWin, true, QString(), QString(), QStringLiteral("/dat/odin.dat"));
    ASSERT_EQ(code, 0);
    // Empties the file behind the finished dialog, so the check has to be made again in exec.
    ASSERT_GE(fk.resetFile(QStringLiteral("/dat/odin.dat")), 0);
    // No answer is queued here, so a dialog that did open would have nobody to close it.
    EXPECT_EQ(e->exec(0, 0, TypeErrText_()), 1);
}

TEST_F(TabWidFileDlgTest, SearchMovesToTheChosenRecord)
{
    int code = -1;
    auto d = make(&code);
    ASSERT_EQ(code, 0);
    bool searched = false;
    answerModal([&](QWidget *) {
        // The search dialog runs inside: choose the name, search, take the record.
        answerModal([&](QWidget *s) {
            auto *field = s->findChild<QComboBox *>(QStringLiteral("PoleNazv"));
            auto *pattern = s->findChild<LineEdit *>(QStringLiteral("PoleObraz"));
            ASSERT_TRUE(field && pattern);
            // Picks the second field, the name. The pattern is in small letters while the record
            // has "AB1", so the match must not depend on case.
            field->setCurrentIndex(1);
            pattern->setText(QStringLiteral("ab1"));
            // F2 starts the search and Return takes the record found, so their order matters.
            QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
            QCoreApplication::sendEvent(s, &f2);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(s, &enter);
            // A failed ASSERT leaves just this callback and not the test, so the flag proves that
            // its end was reached.
            searched = true;
        });
        d->sendPk(QStringLiteral("POISK"));
        EXPECT_EQ(d->curRec, 3); // "AB1 сыр"
        // Hands out the found record as its raw bytes, equal to those in the file.
        QByteArray rec = d->getLastPoisk();
        EXPECT_EQ(rec, fk.getRec(kFile, 3));
        d->sendPk(QStringLiteral("VIHOD"));
    });
    static_cast<void>(d->exec(0, 0, TypeErrText_())); // the case reads what the window did
    EXPECT_TRUE(searched);
}
