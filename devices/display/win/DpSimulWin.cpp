/*
 * Keeps the four texts apart from the fields that display them. setTexts() stores them and marks
 * them pending; putTexts() moves them into the fields, at once in a visible window or else from
 * showEvent(). text() reads whichever side is current.
 */
#include "devices/display/win/DpSimulWin.h"

#include "ui/DeviceWindows.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>

DpSimulWin::DpSimulWin(QWidget *parent)
    : QWidget(parent)
{
    DeviceWindows::mark(this);
    setObjectName(QStringLiteral("DpSimulWin"));
    setWindowTitle(tr("Дисплей покупателя: симулятор"));
    resize(297, 150);
    setMaximumSize(297, 150);
    // The buyer's window never takes the cashier's keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    const QFont font(QStringLiteral("Tahoma"), 16);
    for (int i = 0; i < 4; ++i) {
        QLineEdit *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("line%1").arg(i + 1));
        // The fields start at y = 5, 40, 75 and 110, so the last ends at 136, inside the height of
        // 150.
        edit->setGeometry(5, 5 + 35 * i, 286, 26);
        edit->setFont(font);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        lines[i] = edit;
    }
    // At the right edge, below the place of a register simulator's tape.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        // QRect::right() is the last column inside, hence the + 1: on a 1920 wide area at 0, x =
        // 1919 - 297 + 1 = 1623.
        move(free.right() - width() + 1, free.bottom() - height() - 40);
    }
}

QLineEdit *DpSimulWin::line(int n) const
{
    return n >= 1 && n <= 4 ? lines[n - 1] : nullptr;
}

QString DpSimulWin::text(int n) const
{
    if (n < 1 || n > 4)
        return QString();
    return pending ? texts[n - 1] : lines[n - 1]->text();
}

void DpSimulWin::setTexts(const QString (&now)[4])
{
    for (int i = 0; i < 4; ++i)
        texts[i] = now[i];
    pending = true;
    if (isVisible())
        putTexts();
}

void DpSimulWin::putTexts()
{
    if (!pending)
        return;
    pending = false;
    // A field keeps a text it shows already.
    for (int i = 0; i < 4; ++i)
        if (lines[i]->text() != texts[i])
            lines[i]->setText(texts[i]);
}

void DpSimulWin::showEvent(QShowEvent *e)
{
    // The fields are filled before the base class handles the event; without pending texts this
    // does nothing.
    putTexts();
    QWidget::showEvent(e);
}
