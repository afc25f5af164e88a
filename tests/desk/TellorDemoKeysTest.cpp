// The keys and labels the demo shows, on the demo folder as scripts/run lays
// it out: every key says what it does, in full, on its own face, and every
// label shows whole.

#include "DemoStartTest.h"

#include "settings/NastrTerm.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace {

class TellorDemoKeysTest : public z7test::DemoStartTest
{
protected:
    // Each line of the caption fits the key; a caption is at least a word.
    static void expectCaptionShown(const QPushButton *pb)
    {
        const QString text = pb->text();
        EXPECT_FALSE(text.trimmed().isEmpty()) << pb->objectName().toStdString() << " has no caption";
        const QString bare = QString(text).remove(QLatin1Char('\n'));
        const bool digit = bare.size() == 1 && bare.at(0).isDigit();
        EXPECT_TRUE(digit || bare.size() > 1) << "a lone letter says nothing: " << text.toStdString();
        const QFontMetrics fm(pb->font());
        for (const QString &line : text.split(QLatin1Char('\n')))
            EXPECT_LE(fm.horizontalAdvance(line), pb->width()) << "cut: " << line.toStdString();
    }
    // Some part of w is inside every one of its parents (a key block cut to
    // one row cuts off the keys of its second).
    static bool onScreen(const QWidget *w)
    {
        const QWidget *top = w->window();
        QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
        for (const QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
            r &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
        return !r.isEmpty();
    }
};

// The login window's additional keyboard: each key is named for what it does
// (the support link's key says the link's state).
TEST_F(TellorDemoKeysTest, TheLoginMenuKeysSayWhatTheyDo)
{
    QWidget *menu = loader->avtMain->window()->findChild<QWidget *>(QStringLiteral("Vihod"));
    ASSERT_NE(menu, nullptr);
    const QList<QPushButton *> keys = menu->findChildren<QPushButton *>();
    ASSERT_FALSE(keys.isEmpty());
    QStringList captions;
    for (const QPushButton *pb : keys) {
        if (pb->isHidden())
            continue;
        captions << pb->text();
        expectCaptionShown(pb);
    }
    EXPECT_TRUE(captions.contains(QStringLiteral("Связь с тех.\nподдержкой: нет"))) << captions.join('|').toStdString();

    // The menu shows the version beside it, each of its lines whole.
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    QPushButton *open = nullptr;
    for (QPushButton *pb : avt->window()->findChildren<QPushButton *>())
        if (pb->text() == QStringLiteral("Меню"))
            open = pb;
    ASSERT_NE(open, nullptr);
    open->click();
    QLabel *ver = avt->verLabel();
    ASSERT_NE(ver, nullptr);
    ASSERT_TRUE(ver->isVisible());
    EXPECT_TRUE(ver->text().contains(QStringLiteral("версия"))) << ver->text().toStdString();
    for (const QString &line : ver->text().split(QLatin1Char('\n')))
        EXPECT_LE(QFontMetrics(ver->font()).horizontalAdvance(line), ver->contentsRect().width())
            << "cut: " << line.toStdString();
}

// The desk's row of hot keys: each key shown has a caption that fits it and
// a step behind it.
TEST_F(TellorDemoKeysTest, EveryHotKeyShownHasItsCaption)
{
    openDesk(1111);
    QWidget *row = desk->gorKlavWid.widget;
    ASSERT_NE(row, nullptr);
    int shown = 0;
    for (const QPushButton *pb : row->findChildren<QPushButton *>()) {
        if (pb->isHidden() || !onScreen(pb))
            continue;
        ++shown;
        expectCaptionShown(pb);
    }
    EXPECT_EQ(shown, 8);
    for (int n = 1; n <= 8; ++n) {
        const QString fk = QStringLiteral("FK%1").arg(n, 2, 10, QLatin1Char('0'));
        std::unique_ptr<QStringList> steps(nastrterm->getFkListPk(fk));
        EXPECT_FALSE(steps->isEmpty()) << fk.toStdString() << " does nothing";
        EXPECT_FALSE(nastrterm->getFkName(fk).isEmpty()) << fk.toStdString();
    }
}

// The amount windows of a payment and of a return: each caption shows whole
// beside its value box, at the demo's screen size.
TEST_F(TellorDemoKeysTest, EveryPaymentCaptionShowsWhole)
{
    openDesk(1111);
    const QString cash = QStringLiteral("НАЛИЧНЫЕ: К ВЫДАЧЕ");
    const QString card = QStringLiteral("БЕЗНАЛИЧНЫЕ: ВОЗВРАТ");
    ASSERT_NE(desk->w21.lb[1], nullptr);
    const int full = desk->w21.lb[1]->font().pointSize();
    desk->wid21Otkr(QStringLiteral("ИТОГО"), 4500, cash, 4500, true);
    desk->wid3Otkr(QStringLiteral("ИТОГО"), 4500, cash, 2000, card, 2500, true);
    for (const Tellor::ValWin *v : {&desk->w21, &desk->w3}) {
        for (const QLabel *lb : v->lb) {
            if (!lb || lb->text().isEmpty())
                continue;
            EXPECT_LE(QFontMetrics(lb->font()).horizontalAdvance(lb->text()), lb->contentsRect().width())
                << "cut: " << lb->text().toStdString() << " at " << lb->font().pointSize();
        }
    }
    // A short caption keeps the size the screen gives it.
    desk->wid21Otkr(QStringLiteral("ИТОГО"), 4500, QStringLiteral("НАЛ"), 4500, true);
    EXPECT_EQ(desk->w21.lb[1]->font().pointSize(), full);
}

} // namespace
