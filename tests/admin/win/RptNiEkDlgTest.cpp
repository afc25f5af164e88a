// The tax inspector's parameter dialogs of the older registers, by keys and
// touches under the built-in screens: the checks and where they put the
// focus, the error window, the closing keys and what the dialogs return.

#include "admin/win/RptNiEkFiscal.h"
#include "admin/win/RptNiEkNomer.h"
#include "admin/win/RptNiEkOtDo.h"
#include "admin/win/RptListDlg.h"
#include "admin/win/RptNiListWin.h"

#include "../../ui/UiTestUtil.h"

#include "common/Globals.h"
#include "support/GlobalsGuard.h"
#include "ui/LineEdit.h"
#include "ui/PoiskWin.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Base for the keyed dialog tests: each test builds its dialog over top after SetUp has set the
// screen size, then drives it from inside its own event loop. The descriptions are loaded in the
// constructor, because reg has no later point at which to be given its list.
class RptNiEkFx : public ::testing::Test
{
protected:
    RptNiEkFx()
        : reg({QStringLiteral(":/data/sys/errwin.xml"), QStringLiteral(":/data/sys/helpklav.xml"),
               QStringLiteral(":/data/sys/krptnieklz.xml"), QStringLiteral(":/data/sys/rptlist.xml")})
    {
    }
    void SetUp() override
    {
        // Checked here and not in the constructor, where gtest's fatal assertions cannot be used;
        // a failure here also skips the test body.
        ASSERT_TRUE(reg.ok);
        dk_width = 800;
        dk_height = 600;
        top.resize(800, 600);
        top.show();
    }
    // Hands the key codes straight to the dialog's slot, with no Qt key event, so the focus of the
    // desktop does not matter. The calls are synchronous: a test may read errText() or
    // currentField() on the next line.
    static void keys(RptNiEkDlg &d, const QStringList &pks)
    {
        for (const QString &pk : pks)
            d.slInPsKey(InPsKey(pk, -1, InPsKey::Keyboard, QString()));
    }
    // Splits typed text into one entry per key press, as keys() wants it: "310220" becomes "3",
    // "1", "0", "2", "2", "0".
    static QStringList chars(const QString &s)
    {
        QStringList out;
        for (const QChar c : s)
            out << QString(c);
        return out;
    }
    // Runs the dialog with the steps done inside its loop.
    static int run(RptNiEkDlg &d, const std::function<void()> &steps)
    {
        // The zero timer cannot fire before exec() starts its event loop, so the steps find the
        // dialog running. They finish before run() returns, which keeps the callers' by-reference
        // captures valid.
        QTimer::singleShot(0, steps);
        // A dialog the steps leave open fails the test instead of waiting.
        QTimer::singleShot(5000, d.window(), [&d] {
            ADD_FAILURE() << "the dialog stayed open";
            // Ends exec(), so the test still reaches its expectations and the following tests get
            // their turn.
            d.window()->reject();
        });
        return d.exec();
    }
    // Touches the on-screen key with this caption.
    static void touch(RptNiEkDlg &d, const QString &caption)
    {
        // The caption must match whole, line break included, as in "ПОЛНЫЙ\nОТЧЁТ".
        for (QPushButton *pb : d.window()->findChildren<QPushButton *>())
            if (pb->text() == caption) {
                QTest::mouseClick(pb, Qt::LeftButton);
                // Stops at the first match: one call is one touch, and that touch may already have
                // closed the dialog.
                return;
            }
        ADD_FAILURE() << "no key " << caption.toStdString();
    }

    // Declared first, so it is built before reg and top and destroyed after both of them.
    z7test::GlobalsGuard g;
    OwnRegistry reg;
    QWidget top;
};

// Takes one dialog through two refusals and a successful close. The steps only copy out what they
// see; it is judged after the dialog has closed, when the message and the focus of that moment are
// gone.
TEST_F(RptNiEkFx, RangeChecksDatesAndClosesWithItsKey)
{
    RptNiEkOtDo d;
    ASSERT_TRUE(d.init(&top, QStringLiteral("Фискальный отчет по диапозону дат"), QStringLiteral("Отчёты От-До НИ-ЭКЛЗ"),
                       true));
    EXPECT_EQ(d.label(QStringLiteral("Title"))->text(), QStringLiteral("Фискальный отчет по диапозону дат"));
    EXPECT_EQ(d.label(QStringLiteral("LbOt"))->text(), QStringLiteral("Дата от(дд-мм-гг)"));
    QString err1, err2, afterDigit, afterSbros;
    LineEdit *focusAfterErr = nullptr;
    const int rc = run(d, [&] {
        // 31 February is no date while 1 March 2020 is one, so KRAT has to complain about <От> and
        // move the focus back from Do to Ot.
        keys(d, chars(QStringLiteral("310220")));
        keys(d, {QStringLiteral("VNIZ")});
        keys(d, chars(QStringLiteral("010320")));
        keys(d, {QStringLiteral("KRAT")});
        err1 = d.errText();
        focusAfterErr = d.currentField();
        // The next digit hides the message and types.
        keys(d, {QStringLiteral("BACKSPACE")});
        afterDigit = d.errText();
        // Ot has just lost a digit and is still no date, so POLN is refused as well; SBROS then
        // has to take that message down without closing the dialog.
        keys(d, {QStringLiteral("POLN")});
        keys(d, {QStringLiteral("SBROS")});
        afterSbros = d.errText();
        // Ot again, a real date now; Do cleared: the second check speaks.
        d.field(QStringLiteral("Ot"))->setText(QStringLiteral("01-02-20"));
        d.field(QStringLiteral("Do"))->clear();
        keys(d, {QStringLiteral("POLN")});
        err2 = d.errText();
        // 29 February exists in 2020, a leap year, so the check must let it through.
        d.field(QStringLiteral("Do"))->setText(QStringLiteral("29-02-20"));
        shootWidget(d.window(), QStringLiteral("rptniek_otdo"));
        touch(d, QStringLiteral("ПОЛНЫЙ\nОТЧЁТ"));
    });
    EXPECT_TRUE(err1.contains(QStringLiteral("Неверный параметр <От>"))) << err1.toStdString();
    EXPECT_EQ(focusAfterErr, d.field(QStringLiteral("Ot")));
    EXPECT_TRUE(afterDigit.isEmpty());
    EXPECT_TRUE(afterSbros.isEmpty());
    EXPECT_TRUE(err2.contains(QStringLiteral("Неверный параметр <До>"))) << err2.toStdString();
    EXPECT_EQ(rc, 1);
    // The answer names the key that closed the dialog, not the KRAT that was refused earlier.
    EXPECT_EQ(d.getRpt(), QStringLiteral("POLN"));
    EXPECT_EQ(d.getOt(), QStringLiteral("01-02-20"));
    EXPECT_EQ(d.getDo(), QStringLiteral("29-02-20"));
}

// The last argument of init picks the kind of range: false labels the fields as shifts, true, as
// in the test above, as dates.
TEST_F(RptNiEkFx, RangeOfShiftsTypesAndLeaves)
{
    RptNiEkOtDo d;
    ASSERT_TRUE(d.init(&top, QStringLiteral("Смены"), QStringLiteral("Отчёты От-До НИ-ЭКЛЗ"), false));
    EXPECT_EQ(d.label(QStringLiteral("LbDo"))->text(), QStringLiteral("Смена до"));
    QString ot, to;
    const int rc = run(d, [&] {
        // Touches type; "00" gives two zeros; VVERH moves on as VNIZ does.
        touch(d, QStringLiteral("1"));
        touch(d, QStringLiteral("00"));
        // "1" and "00" have made "100" in the first field; after VVERH the "2" must land in the
        // second one and leave the first as it was.
        keys(d, {QStringLiteral("VVERH"), QStringLiteral("2")});
        ot = d.getOt();
        to = d.getDo();
        // Leaving returns 0. What was typed is read before this key, while the dialog is still
        // open.
        keys(d, {QStringLiteral("VIHOD")});
    });
    EXPECT_EQ(ot, QStringLiteral("100"));
    EXPECT_EQ(to, QStringLiteral("2"));
    EXPECT_EQ(rc, 0);
}

// Four refusals in a row, then success. Each refusal must name the first pair that is wrong and
// put the focus on the first field of that pair, so that the pairs are seen to be checked in the
// order password, РНМ, ИНН.
TEST_F(RptNiEkFx, FiscalisationPairsHiddenPasswordsAndFocus)
{
    RptNiEkFiscal d;
    ASSERT_TRUE(d.init(&top, QStringLiteral("Фискализация НИ-ЭКЛЗ")));
    EXPECT_EQ(d.field(QStringLiteral("Par1"))->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d.field(QStringLiteral("Par2"))->echoMode(), QLineEdit::Password);
    QStringList errs;
    QList<LineEdit *> focus;
    LineEdit *upFromFirst = nullptr;
    const int rc = run(d, [&] {
        // From the first field VVERH goes round to the last, Inn2, and the VNIZ below comes back
        // round to Par1.
        keys(d, {QStringLiteral("VVERH")});
        upFromFirst = d.currentField();
        keys(d, {QStringLiteral("VNIZ")});
        // Both passwords empty, then different.
        keys(d, {QStringLiteral("VIPOLN")});
        errs << d.errText();
        focus << d.currentField();
        // SBROS closes the message with the focus left on Par1, so the digits give "12" there and,
        // after VNIZ, "13" in Par2. Two empty passwords are equal and were still refused; these
        // are filled and refused because they differ.
        keys(d, {QStringLiteral("SBROS"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("VNIZ"),
                 QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("VIPOLN")});
        errs << d.errText();
        focus << d.currentField();
        // The passwords now agree, which lets the check get as far as the next pair, 123 against
        // 124.
        d.field(QStringLiteral("Par2"))->setText(QStringLiteral("12"));
        d.field(QStringLiteral("Rnm1"))->setText(QStringLiteral("123"));
        d.field(QStringLiteral("Rnm2"))->setText(QStringLiteral("124"));
        keys(d, {QStringLiteral("VIPOLN")});
        errs << d.errText();
        focus << d.currentField();
        d.field(QStringLiteral("Rnm2"))->setText(QStringLiteral("123"));
        // Inn2 is still empty, so a pair with only one side filled counts as a mismatch.
        d.field(QStringLiteral("Inn1"))->setText(QStringLiteral("7701234567"));
        keys(d, {QStringLiteral("VIPOLN")});
        errs << d.errText();
        focus << d.currentField();
        d.field(QStringLiteral("Inn2"))->setText(QStringLiteral("7701234567"));
        shootWidget(d.window(), QStringLiteral("rptniek_fiscal"));
        keys(d, {QStringLiteral("VIPOLN")});
    });
    EXPECT_EQ(upFromFirst, d.field(QStringLiteral("Inn2")));
    // Fatal, because the loop below indexes both lists up to 3.
    ASSERT_EQ(errs.size(), 4);
    const char *want[] = {"Неверный параметр <Пароль>", "Неверный параметр <Пароль>", "Неверный параметр <РНМ>",
                          "Неверный параметр <ИНН>"};
    const char *at[] = {"Par1", "Par1", "Rnm1", "Inn1"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(errs.at(i).contains(QString::fromUtf8(want[i]))) << i << " " << errs.at(i).toStdString();
        EXPECT_EQ(focus.at(i), d.field(QString::fromLatin1(at[i]))) << i;
    }
    EXPECT_EQ(rc, 1);
    // The echo mode hides only what is displayed; the getter returns the digits as typed.
    EXPECT_EQ(d.getPar(), QStringLiteral("12"));
    EXPECT_EQ(d.getRnm(), QStringLiteral("123"));
    EXPECT_EQ(d.getInn(), QStringLiteral("7701234567"));
    // The passwords show no digits.
    EXPECT_FALSE(d.field(QStringLiteral("Par1"))->displayText().contains(QLatin1Char('1')));
}

TEST_F(RptNiEkFx, NumberWantsANumber)
{
    RptNiEkNomer d;
    ASSERT_TRUE(d.init(&top, QStringLiteral("Документ"), QStringLiteral("Отчёты По Номеру НИ-ЭКЛЗ"),
                       QStringLiteral("Номер")));
    EXPECT_EQ(d.label(QStringLiteral("LbNom"))->text(), QStringLiteral("Номер"));
    QString err;
    const int rc = run(d, [&] {
        keys(d, {QStringLiteral("VIPOLN")});
        err = d.errText();
        // The digits go into the field although the refusal's message has not been closed first,
        // and VVERH must leave the number as typed.
        keys(d, {QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("VVERH")});
        shootWidget(d.window(), QStringLiteral("rptniek_nomer"));
        keys(d, {QStringLiteral("VIPOLN")});
    });
    EXPECT_TRUE(err.contains(QStringLiteral("Неверный номер"))) << err.toStdString();
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(d.getNomer(), 42);
    EXPECT_EQ(d.getTxtNomer(), QStringLiteral("42"));
}

TEST_F(RptNiEkFx, MissingWindowIsRefused)
{
    RptNiEkOtDo d;
    // init reports an unknown window name through its result, so the dialog is not run here.
    EXPECT_FALSE(d.init(&top, QStringLiteral("т"), QStringLiteral("Нет такого окна"), true));
}

// The hook the reports call, driven by the terminal's keys: F4 closes with
// the full report, F10 leaves.
TEST_F(RptNiEkFx, InstalledDialogAnswersTheReport)
{
    // Has to come before paramDlg, which reaches the dialog through what is installed here.
    RptNiListWin::install();
    struct Case
    {
        Qt::Key key;
        bool accepted;
        const char *rpt;
    } cases[] = {{Qt::Key_F4, true, "POLN"}, {Qt::Key_F10, false, ""}};
    for (const Case &c : cases) {
        QTimer::singleShot(0, [&] {
            // The dialog is created inside paramDlg, so the test can get hold of it only as the
            // active modal window.
            QWidget *w = QApplication::activeModalWidget();
            ASSERT_TRUE(w);
            w->findChild<LineEdit *>(QStringLiteral("Ot"))->setText(QStringLiteral("01-12-26"));
            w->findChild<LineEdit *>(QStringLiteral("Do"))->setText(QStringLiteral("19-12-26"));
            // A real key event this time, so the description's key table has to turn F4 and F10
            // into the dialog's own keys.
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, c.key);
        });
        RptNiDlgAnswer a;
        // The result says only that the dialog was shown: it is true for F10 too, and how the user
        // left it stands in a.accepted.
        ASSERT_TRUE(RptNi::paramDlg(&top, QStringLiteral("Отчёты От-До НИ-ЭКЛЗ"), QStringLiteral("Отчёт"), true, &a));
        EXPECT_EQ(a.accepted, c.accepted);
        EXPECT_EQ(a.rpt, QString::fromLatin1(c.rpt));
        if (c.accepted) {
            EXPECT_EQ(a.ot, QStringLiteral("01-12-26"));
            EXPECT_EQ(a.to, QStringLiteral("19-12-26"));
        }
    }
}

// The tax inspector's list stays while its reports run: a failure holds
// the list until "VIHOD" closes it, a second "VIHOD" leaves.
TEST_F(RptNiEkFx, ListStaysOpenAndHoldsOnAFailure)
{
    bool ok = false;
    RptNiListWin lw(&top, &ok);
    ASSERT_TRUE(ok);
    RptListDlg *dlg = lw.dialog();
    QList<int> ran;
    QString err;
    bool held = false, open = false;
    int rowWhileHeld = -1;
    QTimer::singleShot(0, [&] {
        // From row 0 this moves to row 1, and VIBOR runs that row's report, which fails on its
        // first call.
        dlg->pkHandle(QStringLiteral("VNIZ"));
        dlg->pkHandle(QStringLiteral("VIBOR"));
        open = dlg->isVisible();
        err = dlg->lbError->text() + QLatin1Char('|') + (dlg->lbHint ? dlg->lbHint->text() : QString());
        // With the failure showing, neither key may act: the row stays 1 and no second report
        // starts.
        dlg->pkHandle(QStringLiteral("VNIZ"));
        dlg->pkHandle(QStringLiteral("VIBOR"));
        held = dlg->errorOpen();
        rowWhileHeld = dlg->curRow();
        shootWidget(dlg, QStringLiteral("rptni_list"));
        // Closes only the failure. The next VIBOR runs row 1 again, this time with success, which
        // makes ran {1, 1}.
        dlg->pkHandle(QStringLiteral("VIHOD"));
        dlg->pkHandle(QStringLiteral("VIBOR"));
        dlg->pkHandle(QStringLiteral("VIHOD"));  // closes the report's notice
        dlg->pkHandle(QStringLiteral("VIHOD"));
    });
    QTimer::singleShot(5000, dlg, [dlg] {
        ADD_FAILURE() << "the list stayed open";
        dlg->reject();
    });
    lw.run(QStringLiteral("Отчёты налогового инспектора"),
           {QStringLiteral("Фискализация(перерегистрация)"), QStringLiteral("Фискальный отчет по диапозону дат"),
            QStringLiteral("Фискальный отчет по диапозону номеров")},
           0, [&](int row) {
               // The row is added before the size is looked at, so size 1 means the first run:
               // that one fails and later ones succeed.
               ran << row;
               return ran.size() == 1 ? qMakePair(1, QStringLiteral("Отчёт не реализован"))
                                      : qMakePair(0, QStringLiteral("Отчёт выполнен"));
           });
    EXPECT_TRUE(open);
    EXPECT_EQ(err, QStringLiteral("Отчёт не реализован|Нажмите клавишу НАЗАД"));
    EXPECT_TRUE(held);
    EXPECT_EQ(rowWhileHeld, 1);
    EXPECT_EQ(ran, (QList<int>{1, 1}));
}

} // namespace

// The three dialogs on each screen kind with its own description: the
// window has the kind's size (dk1p6 scales the dk10 drawing to its screen),
// and every field and key lies inside it.
TEST(RptNiEkKinds, EachScreenKindHasItsWindows)
{
    // The window is a little lower than the screen, for example 780 of 800. For dk1p6 the 1280x780
    // window grows by 1920 / 1280 = 1.5 to 1920x1170.
    const struct {
        const char *kind;
        QSize screen;
        QSize window;
    } cases[] = {
        {"dk7", {600, 800}, {600, 780}},      {"dk10", {1280, 800}, {1280, 780}},
        {"dk14", {800, 600}, {800, 580}},     {"pk14", {800, 600}, {800, 580}},
        {"dk15", {1024, 768}, {1024, 750}},   {"pk15", {1024, 768}, {1024, 750}},
        {"dk1p6", {1920, 1200}, {1920, 1170}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // Made anew for each kind, so one kind's screen settings are not carried into the next.
        z7test::GlobalsGuard g;
        OwnRegistry reg({QStringLiteral(":/data/sys/errwin.xml"), QStringLiteral(":/data/sys/helpklav.xml"),
                         QStringLiteral(":/data/sys/krptnieklz.xml.") + QString::fromLatin1(c.kind)});
        ASSERT_TRUE(reg.ok);
        // The screen globals are set before any init, as the windows are sized when they are
        // built.
        dk_type = QString::fromLatin1(c.kind);
        dk_width = c.screen.width();
        dk_height = c.screen.height();
        QWidget top;
        top.resize(c.screen);
        top.show();
        RptNiEkOtDo otDo;
        RptNiEkNomer nomer;
        RptNiEkFiscal fisc;
        ASSERT_TRUE(otDo.init(&top, QStringLiteral("Смены"), QStringLiteral("Отчёты От-До НИ-ЭКЛЗ"), false));
        ASSERT_TRUE(nomer.init(&top, QStringLiteral("Документ"), QStringLiteral("Отчёты По Номеру НИ-ЭКЛЗ"),
                               QStringLiteral("Номер")));
        ASSERT_TRUE(fisc.init(&top, QStringLiteral("Фискализация НИ-ЭКЛЗ")));
        for (RptNiEkDlg *d : std::initializer_list<RptNiEkDlg *>{&otDo, &nomer, &fisc}) {
            QWidget *w = d->window();
            EXPECT_EQ(w->size(), c.window) << w->objectName().toStdString();
            int keys = 0;
            for (QWidget *child : w->findChildren<QWidget *>()) {
                // Labels and plain containers are passed over; only what the user touches or types
                // into must fit.
                if (!qobject_cast<QPushButton *>(child) && !qobject_cast<LineEdit *>(child))
                    continue;
                keys += qobject_cast<QPushButton *>(child) ? 1 : 0;
                // A child's own position is relative to its direct parent, so it is mapped to the
                // window before comparing.
                const QRect r(child->mapTo(w, QPoint(0, 0)), child->size());
                // Touching the edge is allowed: in an 800 wide window a key at x 700 may be 100
                // wide, not 101.
                EXPECT_TRUE(QRect(QPoint(0, 0), w->size()).contains(r))
                    << child->objectName().toStdString() << " " << r.x() << "," << r.y() << " " << r.width() << "x"
                    << r.height();
            }
            // Without a lower bound a window that came up with no keys would pass the loop above
            // unnoticed.
            EXPECT_GE(keys, 15);
        }
        // QByteArray compares the characters; == on two plain char pointers would compare
        // addresses.
        if (QByteArray(c.kind) == "dk7")
            shootWidget(fisc.window(), QStringLiteral("rptniek_fiscal_dk7"));
    }
}
