// The table editor offscreen over a temporary table file.
#include "ui/RedBinDev.h"

#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include "TabEdTestUtil.h"
#include "support/FailingFs.h"
#include "tables/BinFldDsr.h"
#include "tables/FileKeshIndex.h"
#include "ui/ComboButton.h"
#include "ui/EnumButton.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/PoiskWin.h"

namespace {

const QString kFile = QStringLiteral("/dat/test.bin");

// Works on one table file through the cache in w. A case writes the file, builds the editor, hands
// its steps to duringModal and then calls exec, inside which the steps run. They have to close the
// dialog, or exec does not return.
class RedBinDevTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(loadTabEdDescriptions()); }

    // Record i gets the code i + 1 and the name "товар i + 1", so a test can tell from the text
    // which record a row or the file holds.
    QList<QStringList> list(int n)
    {
        QList<QStringList> r;
        for (int i = 0; i < n; ++i)
            r << QStringList{QString::number(i + 1), QStringLiteral("товар %1").arg(i + 1), QStringLiteral("штучный"),
                             QStringLiteral("01-01-26")};
        return r;
    }
    // The layout is looked up by the same table name as the one the file was written with; the two
    // must agree for the fields to be read at their places. Without further arguments deleting
    // does not remove records and the table may be edited.
    std::unique_ptr<RedBinDev> editor(const QString &table, bool delRemoves = false, bool readOnly = false)
    {
        bool ok = false;
        auto ed = std::make_unique<RedBinDev>(kFile, w.layout(table), delRemoves, table, QStringLiteral("Тест"),
                                              nullptr, &ok, QStringLiteral("Редактор двоичного файла"), readOnly);
        EXPECT_TRUE(ok);
        return ed;
    }
    // Sends a real key click to the dialog, so the key takes the way of the keyboard. touchKey
    // calls the editor's slot directly, and pk presses a named function key.
    void key(RedBinDev &ed, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(ed.dialog(), Qt::Key(k), m);
    }
    // A key as the on-screen keys hand it to the editor.
    void touchKey(RedBinDev &ed, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent ev(QEvent::KeyPress, k, m);
        ed.slIzmenTR(&ev);
    }
    void pk(RedBinDev &ed, const char *p) { ed.slInPsKey(InPsKey(QString::fromLatin1(p), -1, 3, QString())); }
    QString message(RedBinDev &ed) { return ed.errorWin().message ? ed.errorWin().message->text() : QString(); }

    TabEdWorld w;
};

} // namespace

TEST_F(RedBinDevTest, MissingFileIsCreatedAndShortOnePadded)
{
    // With -1 the layout is registered and no file is written; otherwise a file with a single
    // record is made. In each case the editor has to bring the table up to the three rows of its
    // layout.
    struct Case
    {
        int existing;
        bool registered;
    } cases[] = {{-1, true}, {1, true}, {3, true}};
    for (const Case &c : cases) {
        BinTabDsr *lay = w.layout(QStringLiteral("Тест/Лимит"));
        // Drops what the previous turn left, or the case of the missing file would find the file
        // already there.
        ASSERT_TRUE(w.cache.removeFile(kFile));
        if (c.existing < 0) {
            ASSERT_GE(w.cache.setFileAttr(kFile, lay), 0);
        } else {
            w.file(kFile, lay, QList<QStringList>() << QStringList{QStringLiteral("1"), QStringLiteral("а")});
        }
        auto ed = editor(QStringLiteral("Тест/Лимит"));
        int seen = -1;
        duringModal([&] {
            seen = ed->recordCount();
            ed->dialog()->reject();
        });
        EXPECT_EQ(ed->exec(), -1);
        EXPECT_EQ(seen, 3) << c.existing;
        // The count is taken from the cache after the editor was left by reject, so the rows were
        // added to the table itself and not just to the view.
        EXPECT_EQ(w.cache.getRowsOfFile(kFile, false), 3);
        EXPECT_EQ(ed->recordsLabel()->text(), QStringLiteral("Рядов 3"));
    }
}

TEST_F(RedBinDevTest, NavigationStopsAtTheEndsAndKeepsAFullPage)
{
    w.file(kFile, w.layout(QStringLiteral("Тест/Список")), list(30));
    auto ed = editor(QStringLiteral("Тест/Список"));
    duringModal([&] {
        // The steps below are worked out for ten rows on a page and do not hold for another
        // height.
        ASSERT_EQ(ed->rowsPerPage(), 10);
        // Each step goes on from the one before. FVNIZ shows rows 20 to 29, a full page. CVVERH
        // first goes to the top row of the page, 20, and from there to 11 with the page 11 to 20,
        // so the old top row stays in sight at the bottom. CVNIZ mirrors this: 20 on the same
        // page, then 29 on the page from 20.
        struct Step
        {
            const char *pk;
            int cur, top;
        } steps[] = {{"VVERH", 0, 0},   {"VNIZ", 1, 0},   {"CVVERH", 0, 0},  {"FVNIZ", 29, 20},
                     {"VNIZ", 29, 20},  {"CVVERH", 20, 20}, {"CVVERH", 11, 11}, {"CVNIZ", 20, 11},
                     {"CVNIZ", 29, 20}, {"FVVERH", 0, 0},  {"CVNIZ", 9, 0},   {"CVNIZ", 18, 9}};
        for (const Step &s : steps) {
            pk(*ed, s.pk);
            EXPECT_EQ(ed->curRecord(), s.cur) << s.pk;
            EXPECT_EQ(ed->topRecord(), s.top) << s.pk;
            // The table holds one page, so the row in it is the record less the top record: record
            // 29 with top 20 is row 9.
            EXPECT_EQ(ed->table()->item(ed->curRecord() - ed->topRecord(), 1)->text(),
                      QStringLiteral("товар %1").arg(s.cur + 1));
        }
        ed->dialog()->accept();
    });
    // Accepting returns the current record, 18 after the last step. Rejecting returns -1 in the
    // other cases.
    EXPECT_EQ(ed->exec(), 18);
}

TEST_F(RedBinDevTest, TabWrapsBothWays)
{
    w.file(kFile, w.layout(QStringLiteral("Тест/Список")), list(3));
    auto ed = editor(QStringLiteral("Тест/Список"));
    duringModal([&] {
        // The second argument of exec below sets the starting column, 3, the last of the four. Tab
        // goes on from it to 0, and Shift+Tab goes back from 0 to 3.
        EXPECT_EQ(ed->getCurCol(), 3);
        touchKey(*ed, Qt::Key_Tab);
        EXPECT_EQ(ed->getCurCol(), 0);
        touchKey(*ed, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(ed->getCurCol(), 3);
        ed->dialog()->reject();
    });
    static_cast<void>(ed->exec(QString(), 3)); // the case reads what the window did
}

TEST_F(RedBinDevTest, AddingStopsAtTheLayoutsRows)
{
    // The file is written empty, but opening it fills it up to the three rows of the layout, so
    // the first added record is already one too many.
    w.file(kFile, w.layout(QStringLiteral("Тест/Лимит")), {});
    auto ed = editor(QStringLiteral("Тест/Лимит"));
    duringModal([&] {
        pk(*ed, "DOBAV");
        EXPECT_TRUE(ed->isMsgShown());
        EXPECT_TRUE(message(*ed).contains(QStringLiteral("Превышено число записей")));
        EXPECT_EQ(ed->recordCount(), 3);
        key(*ed, Qt::Key_Escape);
        EXPECT_FALSE(ed->isMsgShown()) << "Escape only closes the message";
        ed->dialog()->reject();
    });
    static_cast<void>(ed->exec()); // the case reads what the window did
}

TEST_F(RedBinDevTest, DeleteResetsOrRemoves)
{
    // Three outcomes of deleting record 1. A layout with a fixed number of rows resets the record
    // to its default name even when removal is asked for; the list table resets it to an empty
    // name, or removes it if told to. A null name marks the removal.
    struct Case
    {
        const char *table;
        bool delRemoves;
        int rowsAfter;
        const char *nameAfter;
    } cases[] = {{"Тест/Лимит", true, 3, "пусто"}, {"Тест/Список", false, 3, ""}, {"Тест/Список", true, 2, nullptr}};
    for (const Case &c : cases) {
        const QString table = QString::fromUtf8(c.table);
        ASSERT_TRUE(w.cache.removeFile(kFile));
        QList<QStringList> recs;
        for (int i = 0; i < 3; ++i)
            recs << QStringList{QString::number(i + 1), QStringLiteral("имя %1").arg(i)};
        w.file(kFile, w.layout(table), recs);
        auto ed = editor(table, c.delRemoves);
        duringModal([&] {
            pk(*ed, "VNIZ");
            pk(*ed, "UDAL");
            ed->dialog()->accept();
        });
        static_cast<void>(ed->exec()); // the case reads what the window did
        EXPECT_EQ(w.cache.getRowsOfFile(kFile, false), c.rowsAfter) << c.table << c.delRemoves;
        // Once record 1 is removed, the former record 2 moves up to its place, so "имя 2" is read
        // at index 1.
        const QString second = w.cache.getReprFromFile(kFile, 1, QStringLiteral("название"), QString());
        if (c.nameAfter)
            EXPECT_EQ(second, QString::fromUtf8(c.nameAfter)) << c.table;
        else
            EXPECT_EQ(second, QStringLiteral("имя 2")) << "the record is gone";
    }
}

TEST_F(RedBinDevTest, ARefusedApprovalLeavesTheFileAsItWas)
{
    w.file(kFile, w.layout(QStringLiteral("Тест/Список")), list(2));
    const QByteArray before = w.bytes(kFile);
    auto ed = editor(QStringLiteral("Тест/Список"), true);
    // Turns on the questions to the caller for a change, an addition and a deletion, which are
    // answered through the signals connected below.
    ed->setSignalFlags(true, true, true);
    int asked = 0;
    // Takes any arguments, so it fits all three signals. It runs during the emit and sets the
    // answer before the editor goes on, so the editor finds the refusal when the signal returns.
    auto no = [&](auto...) {
        ++asked;
        ed->setOtvet(false, QStringLiteral("Нельзя"));
    };
    QObject::connect(ed.get(), &RedBinDev::sgIzmenPol, no);
    QObject::connect(ed.get(), &RedBinDev::sgDobavRec, no);
    QObject::connect(ed.get(), &RedBinDev::sgUdalRec, no);
    duringModal([&] {
        touchKey(*ed, Qt::Key_Tab);
        ed->entryLine()->setText(QStringLiteral("другое"));
        key(*ed, Qt::Key_Return);
        EXPECT_TRUE(message(*ed).contains(QStringLiteral("Нельзя")));
        // A message is closed before the next key is tried, because the key would otherwise only
        // serve to close it.
        key(*ed, Qt::Key_Escape);
        pk(*ed, "DOBAV");
        EXPECT_EQ(ed->recordCount(), 2) << "the refused record is removed again";
        key(*ed, Qt::Key_Escape);
        pk(*ed, "UDAL");
        key(*ed, Qt::Key_Escape);
        ed->dialog()->reject();
    });
    static_cast<void>(ed->exec()); // the case reads what the window did
    // One question for each of the three attempts. Without this count an editor that never asked
    // and did nothing would pass as well.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(w.bytes(kFile), before);
    // Compared on the disk as well as in the cache, because a refused change could remain in one
    // of the two only.
    EXPECT_EQ(z7test::readBytes(w.guard.path(kFile)), before);
}

TEST_F(RedBinDevTest, EntryIsStoredAndEscapeRestoresTheStoredValue)
{
    w.file(kFile, w.layout(QStringLiteral("Тест/Список")), list(2));
    auto ed = editor(QStringLiteral("Тест/Список"));
    duringModal([&] {
        // The editor starts at column 0, so one Tab leads to the name.
        touchKey(*ed, Qt::Key_Tab);
        ASSERT_EQ(ed->getCurCol(), 1);
        ed->entryLine()->setText(QStringLiteral("черновик"));
        // With no message on the screen, Escape drops the draft and puts the stored name back, and
        // the editor stays open.
        key(*ed, Qt::Key_Escape);
        EXPECT_EQ(ed->entryLine()->text(), QStringLiteral("товар 1"));
        ed->entryLine()->setText(QStringLiteral("Хлеб"));
        key(*ed, Qt::Key_Return);
        EXPECT_EQ(ed->getCurCol(), 2) << "the commit goes on to the next column";
        ed->slSectionPressed(0);
        // The code is numeric, so letters are refused with a message. The check after exec shows
        // that the stored code is still 1.
        ed->entryLine()->setText(QStringLiteral("abc"));
        key(*ed, Qt::Key_Return);
        EXPECT_TRUE(message(*ed).contains(QStringLiteral("Неверное значение.")));
        ed->dialog()->reject();
    });
    static_cast<void>(ed->exec()); // the case reads what the window did
    EXPECT_EQ(w.cache.getReprFromFile(kFile, 0, QStringLiteral("название"), QString()), QStringLiteral("Хлеб"));
    EXPECT_EQ(w.cache.getReprFromFile(kFile, 0, QStringLiteral("код"), QString()), QStringLiteral("1"));
}

TEST_F(RedBinDevTest, PatternSearchAndRepeatedSearchFindTheNextMatch)
{
    QList<QStringList> recs;
    // Three names begin with "абр" when case is ignored, at indexes 0, 2 and 4; the two between
    // them must be passed over.
    for (const char *n : {"Абрикос", "груша", "абрикос сушёный", "слива", "АБРИКОС джем"})
        recs << QStringList{QStringLiteral("1"), QString::fromUtf8(n)};
    w.file(kFile, w.layout(QStringLiteral("Тест/Список")), recs);
    auto ed = editor(QStringLiteral("Тест/Список"));
    duringModal([&] {
        // Records each value the scroll bar takes. A scroll bar reports a change only when its
        // value differs, so a hit on record 0 while the bar already stands at 0 would send
        // nothing.
        QSignalSpy bar(ed->recBar(), &QScrollBar::valueChanged);
        pk(*ed, "OBRAZ");
        EXPECT_TRUE(ed->isPatternMode());
        ed->entryLine()->setText(QStringLiteral("абр"));
        key(*ed, Qt::Key_Return);
        EXPECT_EQ(ed->curRecord(), 0);
        // Makes sure that there are two entries before the last but one is read.
        ASSERT_GE(bar.count(), 2);
        EXPECT_EQ(bar.at(bar.count() - 2).at(0).toInt(), 1) << "record 0 is reached through record 1";
        EXPECT_EQ(bar.last().at(0).toInt(), 0);
        EXPECT_EQ(ed->entryLine()->text(), QStringLiteral("абр")) << "the pattern is put back";
        // A repeated search starts after the current record: from 0 to 2, then to 4. The next one
        // finds nothing and leaves the row at 4.
        pk(*ed, "POISK");
        EXPECT_EQ(ed->curRecord(), 2);
        pk(*ed, "POISK");
        EXPECT_EQ(ed->curRecord(), 4);
        pk(*ed, "POISK");
        EXPECT_TRUE(message(*ed).contains(QStringLiteral("Нет такой записи.")));
        EXPECT_EQ(ed->curRecord(), 4);
        key(*ed, Qt::Key_Escape);
        // Goes back to the first record, so the search runs over the names again; "уша" occurs
        // only inside "груша", at index 1.
        pk(*ed, "FVVERH");
        ed->entryLine()->setText(QStringLiteral("уша"));
        ed->slPoiskPodstr();
        EXPECT_EQ(ed->curRecord(), 1) << "the substring search finds it inside";
        ed->slSectionPressed(3);
        // A date column can be searched here, so the message about an unsupported field type must
        // not appear.
        ed->entryLine()->setText(QStringLiteral("01-01-26"));
        ed->slPoiskEnter();
        EXPECT_FALSE(message(*ed).contains(QStringLiteral("Поле данного типа")));
        ed->dialog()->reject();
    });
    static_cast<void>(ed->exec(QString(), 1)); // the case reads what the window did
}

TEST_F(RedBinDevTest, ACallerCaptionClosesTheEditor)
{
    w.file(kFile, w.layout(QStringLiteral("Тест/Список")), list(5));
    auto ed = editor(QStringLiteral("Тест/Список"));
    // Gives one of the function keys a caption of the caller. Pressing it closes the editor and
    // hands the choice back: the record through exec and the caption through getLastFkName.
    ed->setFk(QStringLiteral("Выбрать"), QStringLiteral("Выбрать"));
    duringModal([&] {
        pk(*ed, "VNIZ");
        pk(*ed, "VNIZ");
        pk(*ed, "VIBOR");
    });
    EXPECT_EQ(ed->exec(), 2);
    EXPECT_EQ(ed->getLastFkName(), QStringLiteral("Выбрать"));
    // Code 0 tells an ordinary close from one caused by a changed field, which gives 1.
    EXPECT_EQ(ed->getRetCod(), 0);
}

TEST_F(RedBinDevTest, AChoiceChangeClosesWithReturnCodeOne)
{
    BinTabDsr *lay = w.layout(QStringLiteral("Тест/Опции"));
    ASSERT_GE(w.cache.setFileAttr(kFile, lay), 0);
    bool ok = false;
    // The last argument lists the fields whose change closes the editor, here "режим". The file
    // does not exist yet; only its layout is registered.
    RedBinDev ed(kFile, lay, false, QStringLiteral("Тест/Опции"), QStringLiteral("Опции"), nullptr, &ok,
                 QStringLiteral("Редактор двоичного файла"), false, QString(), 0, QStringLiteral("CENTER"), true,
                 QStringList{QStringLiteral("режим")});
    ASSERT_TRUE(ok);
    QString changed;
    QObject::connect(&ed, &RedBinDev::sgFldChange,
                     [&](QString fld, QString text, QByteArray *) { changed = fld + QLatin1Char('=') + text; });
    duringModal([&] {
        EXPECT_TRUE(ed.isOneRecord());
        auto *cb = qobject_cast<QComboBox *>(ed.fieldWidget(0));
        ASSERT_TRUE(cb);
        cb->setFocus();
        // The change to item 2 is the one that counts. Item 1 and Return follow before the steps
        // end and must not replace it, neither in the signal nor in the file.
        cb->setCurrentIndex(2);
        cb->setCurrentIndex(1);
        key(ed, Qt::Key_Return);
    });
    EXPECT_EQ(ed.exec(), 0);
    EXPECT_EQ(ed.getRetCod(), 1);
    EXPECT_EQ(changed, QStringLiteral("режим=авто")) << "the first change is kept";
    EXPECT_EQ(w.cache.getReprFromFile(kFile, 0, QStringLiteral("режим"), QString()), QStringLiteral("авто"));
}

TEST_F(RedBinDevTest, ViewsCycleAndTheMoveViewExchangesRecords)
{
    w.file(kFile, w.layout(QStringLiteral("Тест/Список")), list(3));
    bool ok = false;
    // The last argument adds the move view, so the view key runs through three views. Editors
    // built without it go from the row view straight back to the table.
    RedBinDev ed(kFile, w.layout(QStringLiteral("Тест/Список")), false, QStringLiteral("Тест/Список"),
                 QStringLiteral("Тест"), nullptr, &ok, QStringLiteral("Редактор двоичного файла"), false, QString(), 0,
                 QStringLiteral("CENTER"), false, QStringList(), true);
    ASSERT_TRUE(ok);
    duringModal([&] {
        const char *captions[] = {"Ряд", "Сдвиг", "Таб"};
        // View 0 is the table, 1 the row view and 2 the move view. Starting from the table, three
        // presses lead back to it, and the button shows the name of the view reached.
        const int modes[] = {1, 2, 0};
        for (int i = 0; i < 3; ++i) {
            pk(ed, "TABROW");
            EXPECT_EQ(ed.viewMode(), modes[i]);
            EXPECT_EQ(ed.viewButton()->text(), QString::fromUtf8(captions[i]));
        }
        EXPECT_TRUE(ed.rowArea()->isHidden());
        pk(ed, "TABROW");
        EXPECT_FALSE(ed.rowArea()->isHidden()) << "the row view shows the record as a column of fields";
        EXPECT_EQ(qobject_cast<QLineEdit *>(ed.fieldWidget(1))->text(), QStringLiteral("товар 1"));
        // From the row view to the move view. VNIZ then makes record 1 current, and the move
        // exchanges it with record 0; the cursor goes along with the moved record.
        pk(ed, "TABROW");
        pk(ed, "VNIZ");
        pk(ed, "VIBOR");  // F6 of the move view: one row up
        EXPECT_EQ(ed.curRecord(), 0);
        pk(ed, "VIBOR");
        EXPECT_EQ(ed.curRecord(), 0) << "the first record does not move up";
        ed.dialog()->reject();
    });
    static_cast<void>(ed.exec()); // the case reads what the window did
    // One exchange leaves "товар 2" before "товар 1". Had the second press moved something as
    // well, this order would not hold.
    EXPECT_EQ(w.cache.getReprFromFile(kFile, 0, QStringLiteral("название"), QString()), QStringLiteral("товар 2"));
    EXPECT_EQ(w.cache.getReprFromFile(kFile, 1, QStringLiteral("название"), QString()), QStringLiteral("товар 1"));
}

TEST_F(RedBinDevTest, AOneRecordTableResetsItsRecordAndAddsNone)
{
    BinTabDsr *lay = w.layout(QStringLiteral("Тест/Опции"));
    // The threshold 9 differs from its default, 5, so a reset and an untouched record can be told
    // apart.
    w.file(kFile, lay, QList<QStringList>() << QStringList{QStringLiteral("вкл"), QStringLiteral("9")});
    auto ed = editor(QStringLiteral("Тест/Опции"));
    duringModal([&] {
        EXPECT_TRUE(ed->isOneRecord());
        EXPECT_TRUE(ed->viewButton()->isHidden());
        // Adding is ignored in the form of a single record: the count stays at 1 and the stored 9
        // is kept.
        pk(*ed, "DOBAV");
        EXPECT_EQ(ed->recordCount(), 1);
        ed->dialog()->reject();
    });
    static_cast<void>(ed->exec()); // the case reads what the window did
    EXPECT_EQ(w.cache.getRowsOfFile(kFile, false), 1);
    EXPECT_EQ(w.cache.getReprFromFile(kFile, 0, QStringLiteral("порог"), QString()), QStringLiteral("9"));
    RedBinDev *e = ed.get();
    duringModal([&] {
        // F4 in the form resets the record to its defaults and does not remove it, so the
        // threshold changes from 9 to 5.
        QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        e->slPbRecR1(&f4);
        e->dialog()->reject();
    });
    static_cast<void>(e->exec()); // the case reads what the window did
    EXPECT_EQ(w.cache.getReprFromFile(kFile, 0, QStringLiteral("порог"), QString()), QStringLiteral("5"));
}

// The bank key of the SBP settings shows as "****"; the mask left as it is
// keeps the key, a value typed over it replaces it.
TEST_F(RedBinDevTest, ASecretShowsMaskedAndChangesOnlyWhenTyped)
{
    // A static local is initialised once in the process, so the description is not parsed a second
    // time if the case runs again.
    static const bool described = parseDescriptionFile(QStringLiteral(":/data/tab/kraifpay.xml"));
    ASSERT_TRUE(described);
    const QString table = QStringLiteral("Параметры RaifPay");
    BinTabDsr *lay = w.layout(table);
    ASSERT_NE(lay, nullptr);
    w.file(kFile, lay, QList<QStringList>() << QStringList{"MA1", "bank-key-1", "-", "00:10:00", "0"});
    auto ed = editor(table);
    // The form's fields by what they show.
    int keyCol = -1, merchantCol = -1;
    auto field = [&](bool key) { return qobject_cast<QLineEdit *>(ed->fieldWidget(key ? keyCol : merchantCol)); };
    duringModal([&] {
        ASSERT_TRUE(ed->isOneRecord());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(ed->dialog()));
        // The window has been shown and its pending events handled before the picture is taken, so
        // the picture has its final contents.
        QCoreApplication::processEvents();
        shoot(ed->dialog(), QStringLiteral("raifpayparm"));
        ed->slSetIzmenR1();
        for (int c = 0; c < 5; ++c) {
            auto *le = qobject_cast<QLineEdit *>(ed->fieldWidget(c));
            const QString t = le ? le->text().trimmed() : QString();
            // Checked for each of the five fields, so the stored value does not appear in another
            // field of the form either.
            EXPECT_FALSE(t.contains(QStringLiteral("bank-key")));
            if (t == QLatin1String("****"))
                keyCol = c;
            else if (t == QLatin1String("MA1"))
                merchantCol = c;
        }
        ASSERT_GE(keyCol, 0);
        ASSERT_GE(merchantCol, 0);
        field(false)->setText(QStringLiteral("MA2"));
        // Commits the whole form while the masked field still holds its asterisks. They must count
        // as "not changed" and must not be stored as the new value.
        ed->slIzmenEnterR1();
        ed->dialog()->reject();
    });
    static_cast<void>(ed->exec()); // the case reads what the window did
    EXPECT_EQ(w.cache.getReprFromFile(kFile, 0, QStringLiteral("Мерчант"), QString()).trimmed(), QStringLiteral("MA2"));
    EXPECT_EQ(w.cache.getReprFromFile(kFile, 0, QStringLiteral("Секретный ключ"), QString()).trimmed(),
              QStringLiteral("bank-key-1"));

    // Opens the same editor a second time. The column numbers found in the first run are still
    // used, as the table and its form are the same.
    duringModal([&] {
        ed->slSetIzmenR1();
        field(true)->setText(QStringLiteral("bank-key-2"));
        ed->slIzmenEnterR1();
        ed->dialog()->reject();
    });
    static_cast<void>(ed->exec()); // the case reads what the window did
    EXPECT_EQ(w.cache.getReprFromFile(kFile, 0, QStringLiteral("Секретный ключ"), QString()).trimmed(),
              QStringLiteral("bank-key-2"));
}

// The options of the Sberbank terminal: one row of four fields, created with
// its defaults, shown in the one-record form.
TEST_F(RedBinDevTest, SberbankOptionsHaveTheirDefaults)
{
    static const bool described = parseDescriptionFile(QStringLiteral(":/data/tab/kppsberbank.xml"));
    ASSERT_TRUE(described);
    // Both roles have a table of their own with the same four fields, and both must come with the
    // same defaults.
    for (const char *role : {"Пинпад", "Доп. пинпад"}) {
        const QString table = QString::fromUtf8(role) + QStringLiteral("/Сбербанк/Опции");
        BinTabDsr *lay = w.layout(table);
        ASSERT_NE(lay, nullptr) << role;
        // The file is removed before the layout of the next role is attached, so no record of the
        // previous turn is read through it.
        ASSERT_TRUE(w.cache.removeFile(kFile));
        ASSERT_GE(w.cache.setFileAttr(kFile, lay), 0);
        // Writes the file from the defaults of the layout, which gives a single record without
        // opening an editor.
        ASSERT_EQ(w.cache.creFileDflt(kFile), 0);
        EXPECT_EQ(w.cache.getRowsOfFile(kFile, false), 1);
        const QStringList fields{"два юридических лица", "отдел для основного ФР", "отдел для дополнительного ФР",
                                 "удалять второй чек"};
        QStringList values;
        // The texts are trimmed, so padding does not count and the bare values are compared: "-",
        // "0", "0", "+".
        for (const QString &f : fields)
            values << w.cache.getReprFromFile(kFile, 0, f, QStringLiteral("0,r, ")).trimmed();
        EXPECT_EQ(values, (QStringList{"-", "0", "0", "+"})) << role;
    }
    auto ed = editor(QStringLiteral("Пинпад/Сбербанк/Опции"));
    duringModal([&] {
        EXPECT_TRUE(ed->isOneRecord());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(ed->dialog()));
        QCoreApplication::processEvents();
        shoot(ed->dialog(), QStringLiteral("ppsberbank_opt"));
        ed->dialog()->reject();
    });
    static_cast<void>(ed->exec()); // the case reads what the window did
}

TEST_F(RedBinDevTest, ARefusedWriteIsToldAndTheRowStaysAsTheFileKeepsIt)
{
    // An entry committed with Return while a folder stands in the file's place.
    w.file(kFile, w.layout(QStringLiteral("Тест/Список")), list(2));
    const QByteArray before = w.bytes(kFile);
    auto ed = editor(QStringLiteral("Тест/Список"));
    duringModal([&] {
        touchKey(*ed, Qt::Key_Tab);
        ASSERT_EQ(ed->getCurCol(), 1);
        {
            // Holds for the inner block only. The file is back at its place when the block ends,
            // and its bytes can be compared after exec.
            z7test::FailingPath fail(srabPath + kFile, z7test::FsFailure::FolderInPlace);
            // Without the folder in place the write would succeed and the case would say nothing
            // about a refused one.
            ASSERT_TRUE(fail.ready());
            ed->entryLine()->setText(QStringLiteral("Хлеб"));
            key(*ed, Qt::Key_Return);
            // Messages count rows from 1, so record 0 is reported as row 1.
            EXPECT_TRUE(message(*ed).contains(QStringLiteral("Ряд 1 не записан."))) << message(*ed).toStdString();
            EXPECT_EQ(ed->getCurCol(), 1) << "a refused entry does not go on";
            EXPECT_EQ(ed->entryLine()->text(), QStringLiteral("товар 1"));
        }
        ed->dialog()->reject();
    });
    static_cast<void>(ed->exec()); // the case reads what the window did
    EXPECT_EQ(w.bytes(kFile), before);
}

// A choice list whose items carry their own numbers (the goods record's
// field configuration: 0 to 16, then 31 to 39): a row shows the item its
// number names, a row commit stores the number of the item chosen, Escape
// brings the stored item back and a search looks for the item's number.
TEST_F(RedBinDevTest, NumberedChoiceItemsAreShownStoredAndSearchedByTheirNumbers)
{
    // Parsed once in the process, however often the case runs.
    static const bool described = parseDescriptionFile(QStringLiteral(":/data/tab/kkst.xml"));
    ASSERT_TRUE(described);
    const QString table = QStringLiteral("Товары/Конфигурация полей");
    BinTabDsr *lay = w.layout(table);
    ASSERT_NE(lay, nullptr);
    // The first field is written as the text of its item. The check below shows that the text
    // "доп_1" was turned into the number 31.
    const QStringList row{QStringLiteral("доп_1"), QString(), QStringLiteral("5"), QStringLiteral("0"),
                          QStringLiteral("0"), QStringLiteral("UNDEF"), QStringLiteral("UNDEF"), QString()};
    w.file(kFile, lay, QList<QStringList>() << row << row);
    // The number is not the place in the list: with 17 items numbered 0 to 16 ahead, 31 stands at
    // index 17. Code that took one for the other would store 17 here.
    ASSERT_EQ(w.cache.getIntFromFile(kFile, 0, QStringLiteral("название")), 31);
    bool ok = false;
    RedBinDev ed(kFile, lay, false, table, QStringLiteral("Тест"), nullptr, &ok,
                 QStringLiteral("Редактор двоичного файла"), false);
    ASSERT_TRUE(ok);
    QString shown, shownAfter, restored, msg;
    int found = -1;
    duringModal([&] {
        pk(ed, "TABROW");
        ASSERT_EQ(ed.viewMode(), 1);
        auto *name = qobject_cast<QComboBox *>(ed.fieldWidget(0));
        auto *len = qobject_cast<QLineEdit *>(ed.fieldWidget(2));
        ASSERT_TRUE(name && len);
        shown = name->currentText();
        len->setText(QStringLiteral("7"));
        // Only the length was changed, but the commit writes the whole row, the choice included.
        // The name must still be stored as 31 afterwards.
        ed.slIzmenEnterR1();
        msg = message(ed);
        pk(ed, "VNIZ");
        ASSERT_EQ(ed.curRecord(), 1);
        // The item is picked by its text, so the test does not depend on its place. The commit has
        // to store its number, 33.
        name->setCurrentIndex(name->findText(QStringLiteral("доп_3")));
        ed.slIzmenEnterR1();
        pk(ed, "VVERH");
        ASSERT_EQ(ed.curRecord(), 0);
        // The row view uses the same combo box for each record, so on return to record 0 it must
        // show that record's item again and not "доп_3".
        shownAfter = name->currentText();
        // the table view's choice button: Escape brings back the stored
        // item, a search finds the row that holds the item looked for
        pk(ed, "TABROW");
        ASSERT_EQ(ed.viewMode(), 0);
        ed.slSectionPressed(0);
        ed.choiceButton()->setText(QStringLiteral("пропуск"));
        // The text set on the button was not committed, so Escape replaces it with the item stored
        // in the record, "доп_1".
        ed.slEsc();
        restored = ed.choiceButton()->text();
        ed.choiceButton()->setText(QStringLiteral("доп_3"));
        // Record 1 is the one that holds 33, so the search reaches it only if "доп_3" is turned
        // into its number first.
        ed.slPoiskEnter();
        found = ed.curRecord();
        ed.dialog()->reject();
    });
    static_cast<void>(ed.exec()); // the case reads what the window showed and the file keeps
    EXPECT_EQ(shown, QStringLiteral("доп_1"));
    EXPECT_EQ(shownAfter, QStringLiteral("доп_1"));
    EXPECT_EQ(restored, QStringLiteral("доп_1"));
    EXPECT_EQ(found, 1);
    EXPECT_FALSE(msg.contains(QStringLiteral("неверное значение"))) << msg.toStdString();
    EXPECT_EQ(w.cache.getIntFromFile(kFile, 0, QStringLiteral("длина")), 7);
    EXPECT_EQ(w.cache.getIntFromFile(kFile, 0, QStringLiteral("название")), 31);
    EXPECT_EQ(w.cache.getIntFromFile(kFile, 1, QStringLiteral("название")), 33);
}

// Another program cuts a followed table (as the exchange replaces the
// goods) while the editor is open: the row the operator moves to is not on
// the page read, and an entry committed there does not write another row's
// bytes in its place.
TEST_F(RedBinDevTest, ARowThatDidNotReadIsNotWrittenWithAnotherRowsBytes)
{
    BinTabDsr *lay = w.layout(QStringLiteral("Тест/Список"));
    w.file(kFile, lay, list(30));
    // Makes the cache watch the file for changes from outside, on which the cut below depends.
    w.cache.followFile(kFile);
    auto ed = editor(QStringLiteral("Тест/Список"));
    QByteArray cut;
    duringModal([&] {
        touchKey(*ed, Qt::Key_Tab);
        ASSERT_EQ(ed->getCurCol(), 1);
        ASSERT_EQ(ed->entryLine()->text(), QStringLiteral("товар 1"));
        {
            // The file is cut directly on the disk, past the cache and the editor, from 30 records
            // to 20.
            QFile f(srabPath + kFile);
            ASSERT_TRUE(f.resize(qint64(20) * lay->recLen));
        }
        // Waits one millisecond longer than the interval of the notices, so the read on the next
        // line sees the new size and not the remembered one.
        QThread::msleep(FileKeshIndex::kNoticeMs + 1); // the cache reads the change notices
        cut = w.bytes(kFile);
        ASSERT_EQ(cut.size(), 20 * lay->recLen);
        // Record 15 is still among the 20 left, so a wrong write would land inside the file and
        // change its bytes without changing its size.
        ed->recBar()->setValue(15);
        ASSERT_EQ(ed->curRecord(), 15);
        EXPECT_NE(ed->entryLine()->text(), QStringLiteral("товар 1")) << "row 16 shows row 1's name";
        EXPECT_TRUE(message(*ed).contains(QStringLiteral("Ряд 16 не прочитан."))) << message(*ed).toStdString();
        ed->entryLine()->setText(QStringLiteral("Хлеб"));
        // Return tries to commit the text to a row that was not read. The bytes must stay equal to
        // those taken right after the cut, and the code of record 15 stays 16.
        key(*ed, Qt::Key_Return);
        ed->dialog()->reject();
    });
    static_cast<void>(ed->exec()); // the case reads what the file keeps
    ASSERT_EQ(cut.size(), 20 * lay->recLen);
    EXPECT_EQ(w.bytes(kFile), cut);
    EXPECT_EQ(w.cache.getReprFromFile(kFile, 15, QStringLiteral("код"), QString()), QStringLiteral("16"));
}

// "Отмена" leaves the editor at the first touch, in every view, as "Выход"
// does; a message shown in the editor is closed by it first.
TEST_F(RedBinDevTest, TheCancelKeyLeavesAtTheFirstTouch)
{
    w.file(kFile, w.layout(QStringLiteral("Тест/Список")), list(3));
    // Runs six times: the table, the row view and the move view, each with and without a message.
    // The view is reached by pressing the view key as many times as its number.
    for (int views = 0; views < 3; ++views) {
        for (bool withMsg : {false, true}) {
            bool ok = false;
            RedBinDev ed(kFile, w.layout(QStringLiteral("Тест/Список")), false, QStringLiteral("Тест/Список"),
                         QStringLiteral("Тест"), nullptr, &ok, QStringLiteral("Редактор двоичного файла"), false,
                         QString(), 0, QStringLiteral("CENTER"), false, QStringList(), true);
            ASSERT_TRUE(ok);
            bool left = false;
            duringModal([&] {
                for (int i = 0; i < views; ++i)
                    pk(ed, "TABROW");
                if (withMsg) {
                    ed.msg(QStringLiteral("Проверка"));
                    // While a message is shown, this touch is used up by closing it; the next one
                    // leaves the editor.
                    pk(ed, "OTMENA");
                    EXPECT_FALSE(ed.isMsgShown());
                    EXPECT_TRUE(ed.dialog()->isVisible()) << "the first touch closes the message only";
                }
                pk(ed, "OTMENA");
                // Read inside the steps, because after exec the dialog is closed whatever closed
                // it.
                left = !ed.dialog()->isVisible();
            });
            EXPECT_EQ(ed.exec(), -1);
            EXPECT_TRUE(left) << "view " << views << (withMsg ? " after a message" : "");
        }
    }
}

// A record whose stored number has no item on the cycling button: the row view
// shows no item rather than the previous record's, and a row commit is refused
// instead of writing that item over the stored number.
TEST_F(RedBinDevTest, ACyclingButtonDoesNotCarryTheItemOfThePreviousRecord)
{
    const QString table = QStringLiteral("Тест/Признаки");
    BinTabDsr *lay = w.layout(table);
    ASSERT_NE(lay, nullptr);
    w.file(kFile, lay,
           QList<QStringList>() << QStringList{QStringLiteral("первый"), QStringLiteral("да")}
                                << QStringList{QStringLiteral("второй"), QStringLiteral("нет")});
    // The number 7 is written past the choice texts, as no item of this field has it. The records
    // must exist before this, so it follows the writing of the file.
    ASSERT_TRUE(w.cache.setIntToFile(kFile, 1, QStringLiteral("печать"), 7));
    bool ok = false;
    RedBinDev ed(kFile, lay, false, table, QStringLiteral("Тест"), nullptr, &ok,
                 QStringLiteral("Редактор двоичного файла"), false);
    ASSERT_TRUE(ok);
    QString first, second, msg;
    // Starts at 0, which is a real item, so the -1 expected later has to come from the button.
    int index = 0;
    duringModal([&] {
        pk(ed, "TABROW");
        ASSERT_EQ(ed.viewMode(), 1);
        auto *name = qobject_cast<QLineEdit *>(ed.fieldWidget(0));
        auto *print = qobject_cast<EnumButton *>(ed.fieldWidget(1));
        ASSERT_TRUE(name && print);
        first = print->text();
        pk(ed, "VNIZ");
        ASSERT_EQ(ed.curRecord(), 1);
        // The same button served record 0 and showed "да" there. For 7 it must become empty, or
        // the old item would be taken for the value of this record.
        second = print->text();
        index = print->currentIndex();
        name->setText(QStringLiteral("третий"));
        // Only the name was changed, but a row commit takes all the fields. The button without an
        // item makes it fail as a whole, so neither the new name nor another number reaches the
        // file.
        ed.slIzmenEnterR1();
        msg = message(ed);
        ed.dialog()->reject();
    });
    static_cast<void>(ed.exec()); // the case reads what the window showed and the file keeps
    EXPECT_EQ(first, QStringLiteral("да"));
    EXPECT_EQ(second, QString());
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(msg.contains(QStringLiteral("неверное значение"))) << msg.toStdString();
    EXPECT_EQ(w.cache.getIntFromFile(kFile, 1, QStringLiteral("печать")), 7);
    EXPECT_EQ(w.cache.getReprFromFile(kFile, 1, QStringLiteral("название"), QString()), QStringLiteral("второй"));
}
