// An input line under the line-frame proxy looks as under the application's
// style itself, pixel for pixel: empty and with text, with the keyboard's
// focus, disabled, read-only, large as the desk's and small, without a style
// sheet, with one of solid colours as the desk's, and with a new one put on
// after the proxy. Its frame and panel reach the style clipped to the line's
// own rectangle.

#include "ui/LineFrameStyle.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>

#include <functional>

namespace {

QImage shot(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(LineFrameStyleTest, TheLineLooksAsUnderTheStyleItself)
{
    struct Case {
        const char *what;
        QSize size;
        int points;
        const char *sheet;
        std::function<void(QLineEdit *)> set;
        bool resheet = false;
    };
    const char *desk = "color: rgb(047,046,046); background: rgb(255,255,255)";
    const Case cases[] = {
        {"empty, large", {600, 60}, 24, desk, [](QLineEdit *) {}},
        {"digits, large", {600, 60}, 24, desk, [](QLineEdit *l) { l->setText(QStringLiteral("4600000000015")); }},
        {"focused", {600, 60}, 24, desk,
         [](QLineEdit *l) {
             l->setText(QStringLiteral("46000"));
             l->setFocus();
         }},
        {"disabled", {600, 60}, 24, desk,
         [](QLineEdit *l) {
             l->setText(QStringLiteral("2*"));
             l->setEnabled(false);
         }},
        {"read-only", {600, 60}, 24, desk,
         [](QLineEdit *l) {
             l->setText(QStringLiteral("Сумма"));
             l->setReadOnly(true);
         }},
        {"small, no sheet", {120, 24}, 9, "", [](QLineEdit *l) { l->setText(QStringLiteral("123")); }},
        {"small, focused, no sheet", {120, 24}, 9, "",
         [](QLineEdit *l) {
             l->setText(QStringLiteral("123"));
             l->setFocus();
         }},
        {"a sheet put on again after the proxy", {600, 60}, 24, "color: white; background: rgb(40,80,160)",
         [](QLineEdit *l) { l->setText(QStringLiteral("777001")); }, true},
    };
    for (const Case &c : cases) {
        // The same line drawn under the style itself, then under the proxy;
        // a key before it holds the focus unless the case gives it the line.
        QWidget window;
        window.resize(700, 200);
        QPushButton other(QStringLiteral("ok"), &window);
        other.move(0, 120);
        QLineEdit line(&window);
        QFont f = line.font();
        f.setPointSize(c.points);
        line.setFont(f);
        line.resize(c.size);
        line.setStyleSheet(QString::fromLatin1(c.sheet));
        window.show();
        other.setFocus();
        c.set(&line);
        QApplication::processEvents();
        const QImage plain = shot(&line);
        ASSERT_TRUE(LineFrameStyle::install(&line)) << c.what;
        if (c.resheet) {
            const QString sheet = line.styleSheet();
            line.setStyleSheet(QString());
            line.setStyleSheet(sheet);
        }
        QApplication::processEvents();
        const QImage proxied = shot(&line);
        ASSERT_EQ(plain.size(), proxied.size()) << c.what;
        EXPECT_TRUE(plain == proxied) << c.what;
        line.setStyle(nullptr);
    }
}

// What the style under the proxy is given: the painter's clip while it draws
// a line's panel and frame.
struct ClipSeen : QProxyStyle {
    ClipSeen() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawPrimitive(PrimitiveElement e, const QStyleOption *o, QPainter *p, const QWidget *w) const override
    {
        if (e == PE_PanelLineEdit || e == PE_FrameLineEdit) {
            clipped.append(p->hasClipping());
            clips.append(p->clipBoundingRect().toAlignedRect());
            rects.append(o->rect);
        }
        QProxyStyle::drawPrimitive(e, o, p, w);
    }
    mutable QList<bool> clipped;
    mutable QList<QRect> clips, rects;
};

TEST(LineFrameStyleTest, TheFrameIsDrawnClippedToTheLine)
{
    auto *seen = new ClipSeen;
    LineFrameStyle style(seen);
    QLineEdit line;
    line.setStyle(&style);
    line.resize(600, 60);
    line.setText(QStringLiteral("4600000000015"));
    line.show();
    QApplication::processEvents();
    static_cast<void>(line.grab()); // only what the style was given is looked at
    ASSERT_FALSE(seen->rects.isEmpty());
    for (int i = 0; i < seen->rects.size(); ++i) {
        EXPECT_TRUE(seen->clipped.at(i)) << i;
        EXPECT_TRUE(seen->rects.at(i).contains(seen->clips.at(i))) << i;
    }
    line.setStyle(nullptr);
}

} // namespace
