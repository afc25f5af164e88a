// An input line under the line-frame proxy looks as under the application's
// style itself, pixel for pixel: empty and with text, with the keyboard's
// focus, disabled, read-only, large as the desk's and small, without a style
// sheet, with one of solid colours as the desk's, and with a new one put on
// after the proxy. Its frame and panel reach the style clipped to the line's
// own rectangle.

#include "ui/LineFrameStyle.h"

#include <QApplication>
#include <QBackingStore>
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

// A line's panel drawn again over the same pixels of its window is put there
// as it was drawn: the window's pixels, after the line's text is typed and
// cleared, after its window's background changes under it and after the
// line takes the focus, are those of a fresh drawing of the window; the
// style under the proxy draws the panel again only for another look or
// other pixels beneath.
TEST(LineFrameStyleTest, APanelDrawnAgainOverTheSamePixelsIsThePanelDrawnBefore)
{
    struct Counting : QProxyStyle {
        Counting() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
        void drawPrimitive(PrimitiveElement e, const QStyleOption *o, QPainter *p, const QWidget *w) const override
        {
            panels += e == PE_PanelLineEdit;
            QProxyStyle::drawPrimitive(e, o, p, w);
        }
        mutable int panels = 0;
    };
    // A window of a colour of its own, not its palette's.
    struct Window : QWidget {
        QColor shade{200, 210, 220};
        void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), shade); }
    };
    // The desk's line, its own background under a sheet, and one whose
    // panel lets the window's colour through.
    for (const char *sheet : {"color: rgb(047,046,046); background: rgb(255,255,255)", ""}) {
        auto *counting = new Counting;
        LineFrameStyle style(counting);
        Window window;
        window.resize(700, 200);
        QPushButton other(QStringLiteral("ok"), &window);
        other.move(0, 120);
        QLineEdit line(&window);
        QFont f = line.font();
        f.setPointSize(24);
        line.setFont(f);
        line.setGeometry(20, 30, 600, 60);
        line.setStyleSheet(QString::fromLatin1(sheet));
        if (!*sheet) {
            QPalette p = line.palette();
            p.setColor(QPalette::Base, QColor(255, 255, 255, 120));
            line.setPalette(p);
        }
        line.setStyle(&style);
        window.show();
        other.setFocus();
        QApplication::processEvents();
        // The line on the screen against the window drawn into an image of a
        // format the kept panels are not put on (the line holds no text
        // then: its frame and panel alone).
        const auto asFresh = [&window, &line] {
            QApplication::processEvents();
            QPaintDevice *store = window.backingStore() ? window.backingStore()->paintDevice() : nullptr;
            if (!store || store->devType() != QInternal::Image || !line.text().isEmpty())
                return false;
            const QImage screen =
                static_cast<QImage *>(store)->copy(line.geometry()).convertToFormat(QImage::Format_RGB32);
            QImage fresh(window.size(), QImage::Format_RGB888);
            window.render(&fresh);
            return screen == fresh.copy(line.geometry()).convertToFormat(QImage::Format_RGB32);
        };
        const auto typeAndClear = [&line] {
            for (const char *t : {"4", "46", "4600000000015", ""}) {
                line.setText(QString::fromLatin1(t));
                QApplication::processEvents();
            }
        };
        ASSERT_TRUE(asFresh()) << sheet;
        counting->panels = 0;
        typeAndClear();
        EXPECT_TRUE(asFresh()) << sheet;
        EXPECT_LE(counting->panels, 1) << sheet << ": the panel drawn again at every character";
        const struct {
            const char *what;
            std::function<void()> change;
        } steps[] = {
            {"another colour beneath",
             [&window] {
                 window.shade = QColor(90, 30, 30);
                 window.update();
             }},
            {"the focus", [&line] { line.setFocus(); }},
            {"the focus gone", [&other] { other.setFocus(); }},
            {"disabled", [&line] { line.setEnabled(false); }},
        };
        for (const auto &step : steps) {
            step.change();
            QApplication::processEvents();
            typeAndClear();
            EXPECT_TRUE(asFresh()) << sheet << ": " << step.what;
        }
        line.setStyle(nullptr);
    }
}

} // namespace
