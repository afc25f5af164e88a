// The mark check window "Проверка марок" under the offscreen platform:
// scanned marks and boxes tick the position's marks, the manual keys, and
// the quantities that follow when the window closes.

#include "../EgaisPrihEnv.h"

#include "../../ui/UiTestUtil.h"

#include "app/SysLoad.h"
#include "egais/win/EgaisWinServicesWin.h"
#include "settings/NastrTerm.h"
#include "ui/LineEdit.h"
#include "ui/ProgStyles.h"

#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace z7test;

// Runs the mark check window on a real waybill and reads the outcome back from the data files.
// SetUp turns one waybill document into the current waybill, creates the mark files of its
// positions and installs the real window services. A test then queues a handler with answerModal
// and calls a prih method that opens the window; the handler sends the keys while that call is
// still running. The handler therefore has to be queued before the call, and the quantities can be
// checked once the call has returned.
class EgaisMarkiWinTest : public EgaisPrihEnv
{
protected:
    // A failed ASSERT here returns from SetUp, and GoogleTest then skips the test body but still
    // runs TearDown.
    void SetUp() override
    {
        // Both global pointers go to the guard before they are replaced, because they are about to
        // point at objects that do not outlive this run.
        g.keep(nastrterm);
        g.keep(progStyles);
        nastrterm = &nt;
        nt.kolvoMnog = 1000;
        ASSERT_TRUE(loadDescriptions());
        SysLoad::setRaznConst();
        for (const char *f : {"style.xml", "errwin.xml", "combobutton.xml", "helpklav.xml", "stdkbd.xml.std",
                              "poisktxt.xml", "poisktxtview.xml", "kegaisscr.xml"})
            ASSERT_TRUE(parseDescriptionFile(QStringLiteral(":/data/sys/") + QLatin1String(f))) << f;
        ASSERT_TRUE(styles.init());
        progStyles = &styles;
        pointAtPeer();
        // Holds for the whole fixture. The result expected from F8 in BoxInvertAndStartOver
        // depends on this option being on.
        setField(QStringLiteral("Опции приёма накладных"), QStringLiteral("ручная установка признака проверки марки"),
                 QStringLiteral("+"));
        ASSERT_TRUE(startBoth());
        ASSERT_TRUE(makeModule());
        putDoc(QStringLiteral("WAYBILL_v4124"));
        ASSERT_EQ(prih->prihAkti(), 0);
        // The calls that follow work on the current waybill, so it is chosen before the mark files
        // are made. With an index that has no waybill, provMarkiPos answers "Нет ТТН."
        glob.setCurTTN(0);
        ASSERT_TRUE(prih->creKorMarkiAllPos(0));
        EgaisWinServicesWin::install();
        prh0 = sub(QStringLiteral("ttn20190316124"), QStringLiteral("prh.bin"));
        // Position 0 has its marks in posmarki1.bin: the file name counts from one, the calls from
        // zero.
        pm = sub(QStringLiteral("ttn20190316124"), QStringLiteral("posmarki1.bin"));
    }
    // The service pointer is global, so it is cleared to keep the real windows out of tests that
    // run later in the same process.
    void TearDown() override { EgaisWinServices::services = nullptr; }
    // Gives 68 characters, "M" and 67 repeats of c. The tests use the digit to tell marks apart.
    static QString mark(char c) { return QStringLiteral("M") + QString(67, QLatin1Char(c)); }
    // Puts the whole code into the input line at once and lets Return submit it, as a scanner
    // would end its input. A missing field ends this helper alone; the calling handler goes on.
    static void scan(QWidget *w, const QString &text)
    {
        LineEdit *vvod = w->findChild<LineEdit *>(QStringLiteral("Vvod"));
        ASSERT_TRUE(vvod);
        vvod->setFocus();
        vvod->setText(text);
        QTest::keyClick(vvod, Qt::Key_Return);
    }
    // Tells an accepted code from a refused one: after a known mark the line is empty, while an
    // unknown mark or box stays in it.
    static QString line(QWidget *w) { return w->findChild<LineEdit *>(QStringLiteral("Vvod"))->text(); }
    // Reads the mark file and not the table, so a handler can see that a tick is already stored
    // while the window is still open. Three marks with the second one ticked give "-+-" once
    // joined.
    QStringList ticks()
    {
        QStringList l;
        for (int r = 0; r < fk.getRowsOfFile(pm, false); ++r)
            l << fk.getReprFromFile(pm, r, QStringLiteral("наличие"), QString::fromLatin1(fmtPlain)).trimmed();
        return l;
    }
    ProgStyles styles;
    ScreenSize screen{1280, 800};
    QString prh0, pm;
};

} // namespace

TEST_F(EgaisMarkiWinTest, ScannedMarksTickAndSetTheQuantity)
{
    QStringList seen;
    QString errors;
    answerModal([&](QWidget *w) {
        shoot(w, QStringLiteral("provmarki"));
        scan(w, mark('2'));
        seen << ticks().join(QString()) << line(w);
        // The same mark a second time must leave its tick alone and not toggle it: the result is
        // "-+-" again.
        scan(w, mark('2'));
        seen << ticks().join(QString());
        scan(w, mark('9'));
        seen << ticks().join(QString()) << line(w);
        // Gathered while the error line is still up. Taking the text of all labels keeps the check
        // independent of which label shows the message.
        for (QLabel *l : w->findChildren<QLabel *>())
            errors += l->text() + QLatin1Char('|');
        QTest::keyClick(w, Qt::Key_Escape);  // the error line closed
        QTest::keyClick(w, Qt::Key_F10);
    });
    ASSERT_EQ(prih->provMarkiPos(0, nullptr, true), 0) << prih->getLastMsg().toStdString();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("-+-"), QString(), QStringLiteral("-+-"), QStringLiteral("-+-"),
                                 mark('9')}));
    EXPECT_TRUE(errors.contains(QStringLiteral("Нет такой марки."))) << errors.toStdString();
    // One tick of three: one bottle received, two short.
    EXPECT_EQ(val(prh0, 0, QStringLiteral("факт.кол-во")), QStringLiteral("1.000"));
    EXPECT_EQ(val(prh0, 0, QStringLiteral("расх.кол-во")), QStringLiteral("2.000"));
    EXPECT_TRUE(prih->kolIzm);
}

TEST_F(EgaisMarkiWinTest, BoxInvertAndStartOver)
{
    QStringList seen;
    QString label;
    answerModal([&](QWidget *w) {
        label = w->findChild<QLabel *>(QStringLiteral("LbVvod"))->text();
        // One box code ticks all three marks at once, so the received quantity becomes 3.000.
        scan(w, QStringLiteral("BOX1"));
        seen << ticks().join(QString());
        scan(w, QStringLiteral("BOX9"));
        seen << line(w);
        // The unknown box has brought up the error line, which takes the first Escape; F10 then
        // ends the window.
        QTest::keyClick(w, Qt::Key_Escape);
        QTest::keyClick(w, Qt::Key_F10);
    });
    // With false as the last argument the input line is labelled "Коробка" and takes boxes; the
    // tests that scan single marks pass true.
    ASSERT_EQ(prih->provMarkiPos(0, nullptr, false), 0) << prih->getLastMsg().toStdString();
    EXPECT_EQ(label, QStringLiteral("Коробка"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("+++"), QStringLiteral("BOX9")}));
    EXPECT_EQ(val(prh0, 0, QStringLiteral("факт.кол-во")), QStringLiteral("3.000"));

    // "INVERT" on the last row goes round to row 0; "NACHSNACH" answered
    // "Да" sets every mark (with the manual option: the opposite of row 0).
    int rowAfter = -1;
    // This window opens on the "+++" left by the box. F5 on the last row gives "++-" and moves to
    // row 0; F8 then finds "+" there and sets the opposite everywhere, "---".
    answerModal([&](QWidget *w) {
        QTableWidget *tab = w->findChild<QTableWidget *>(QStringLiteral("TabWid"));
        QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_F5);
        seen << ticks().join(QString());
        rowAfter = tab->currentRow();
        // Queued before F8, because the question opens during that key press and has to be
        // answered before the handler can go on.
        answerModal([](QWidget *q) { QTest::keyClick(q, Qt::Key_Return); });
        QTest::keyClick(w, Qt::Key_F8);
        seen << ticks().join(QString());
        QTest::keyClick(w, Qt::Key_F10);
    });
    // Drops the box results. The handler above has not run yet; it does so inside the next call.
    seen.clear();
    ASSERT_EQ(prih->provMarkiPos(0, nullptr, true), 0) << prih->getLastMsg().toStdString();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("++-"), QStringLiteral("---")}));
    EXPECT_EQ(rowAfter, 0);
    // More ticks than the waybill says give a negative difference.
    ASSERT_TRUE(fk.setReprToFile(pm, 0, QStringLiteral("наличие"), QStringLiteral("+")));
    ASSERT_TRUE(fk.setReprToFile(pm, 1, QStringLiteral("наличие"), QStringLiteral("+")));
    // F8 left no ticks, so setting rows 0 and 1 makes two of them against a waybill quantity of 1:
    // 1 - 2 = -1.000.
    ASSERT_TRUE(fk.setReprToFile(prh0, 0, QStringLiteral("ТТН.кол-во"), QStringLiteral("1")));
    // Set by hand because setKolPoMarki is called directly here and not by way of provMarkiPos.
    prih->posMarkiMode = true;
    ASSERT_TRUE(prih->setKolPoMarki(0));
    EXPECT_EQ(val(prh0, 0, QStringLiteral("расх.кол-во")), QStringLiteral("-1.000"));
}

TEST_F(EgaisMarkiWinTest, NoWindowWithoutMarks)
{
    // No handler is queued, as the call must return 1 before a window opens. Index 1 appears as
    // position 2 in the message.
    EXPECT_EQ(prih->provMarkiPos(1, nullptr, true), 1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Для позиции 2 нет марок"));
    glob.setCurTTN(5);
    EXPECT_EQ(prih->provMarkiPos(0, nullptr, true), 1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Нет ТТН."));
}

TEST_F(EgaisMarkiWinTest, MarksOfAnActPosition)
{
    const QString am = sub(QStringLiteral("ttn20190316124"), QStringLiteral("aktmarki1.bin"));
    // The cases build on one another, so their order matters. 6 adds six rows to the mark file,
    // 6.5 counts as 6 whole bottles and changes nothing, and 4 removes two of the six.
    const struct {
        const char *fakt;
        int rows;
        const char *msg;
    } cases[] = {{"6", 6, "В файл марок добавлено 6 записей."},
                 {"6.5", 6, ""},
                 {"4", 4, "Из файла марок удалено 2 записей."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fakt);
        ASSERT_TRUE(fk.setReprToFile(prh0, 0, QStringLiteral("факт.кол-во"), QLatin1String(c.fakt)));
        answerModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_F10); });
        ASSERT_EQ(prih->vvodMarok(nullptr, 0), 0) << prih->getLastMsg().toStdString();
        EXPECT_EQ(fk.getRowsOfFile(am, false), c.rows);
        EXPECT_EQ(prih->getLastMsg(), QString::fromUtf8(c.msg));
    }

    // A mark of 149 characters is refused and the row keeps its mark; 68 and
    // 150 are taken, the cursor one row down.
    QStringList marks;
    int rowAfter = -1;
    // Row 2 gets a mark beforehand so that a refused entry can be seen to leave the old value in
    // place.
    ASSERT_TRUE(fk.setReprToFile(am, 2, QStringLiteral("марка"), mark('3')));
    answerModal([&](QWidget *w) {
        shoot(w, QStringLiteral("aktmarki"));
        LineEdit *kolvo = w->findChild<LineEdit *>(QStringLiteral("Kolvo"));
        ASSERT_TRUE(kolvo);
        // Writes to the current row. An accepted mark moves the cursor down, so the three calls
        // below aim at rows 0, 1 and 2, and the refusal leaves it on row 2.
        const auto enter = [&](const QString &text) {
            kolvo->setFocus();
            kolvo->setText(text);
            QTest::keyClick(kolvo, Qt::Key_Return);
        };
        enter(mark('1'));
        enter(QString(150, QLatin1Char('Z')));
        enter(QString(149, QLatin1Char('Y')));
        QTest::keyClick(w, Qt::Key_Escape);
        rowAfter = w->findChild<QTableWidget *>(QStringLiteral("TabWid"))->currentRow();
        for (int r = 0; r < 3; ++r)
            marks << fk.getReprFromFile(am, r, QStringLiteral("марка"), QString::fromLatin1(fmtPlain)).trimmed();
        QTest::keyClick(w, Qt::Key_F10);
    });
    ASSERT_EQ(prih->vvodMarok(nullptr, 0), 0);
    EXPECT_EQ(marks, (QStringList{mark('1'), QString(150, QLatin1Char('Z')), mark('3')}));
    EXPECT_EQ(rowAfter, 2);
    // Position 7 does not exist, so the call returns 1 without a window and needs no handler.
    EXPECT_EQ(prih->vvodMarok(nullptr, 7), 1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Нет позиции."));
}
