#include "devices/win/ChekTapeWin.h"

#include "ui/DeviceWindows.h"

#include "devices/FrSimul.h"
#include "devices/simulators/FrSimul2.h"

#include <QGuiApplication>
#include <QScreen>

#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextCursor>
#include <QTextEdit>

ChekTapeWin::ChekTapeWin(QWidget *parent)
    : ChekTapeWin(QStringLiteral("ChekTapeWin"), parent)
{
}

ChekTapeWin::ChekTapeWin(const QString &form, QWidget *parent)
    : QWidget(parent)
{
    DeviceWindows::mark(this);
    // The wide form of the register simulators and the narrow one of the
    // printer simulator.
    const bool wide = form != QLatin1String("ChekTapeWin");
    const int width = wide ? 400 : 314;
    setObjectName(form);
    setWindowTitle(QStringLiteral("Симулятор:чековая лента"));
    resize(width, 520);
    setMaximumSize(width, 520);
    // Where its full height would cover a key, the tape stands shorter and
    // scrolls: a dozen of its lines at least.
    setMinimumSize(width, 240);
    QFont big;
    big.setPointSize(12);

    teChekTape = new QTextEdit(this);
    teChekTape->setObjectName(QStringLiteral("teChekTape"));
    teChekTape->setGeometry(5, 40, width - 9, 431);
    teChekTape->setFont(QFont(QStringLiteral("Courier"), 8));
    teChekTape->setReadOnly(true);
    // The window keeps the last lines printed, as the end of a roll shows
    // them; the whole tape is the print file. A shift of thousands of
    // receipts would otherwise be laid out and kept whole, each receipt
    // costing more than the one before it.
    teChekTape->document()->setMaximumBlockCount(kLinesKept);

    leOstatok = new QLineEdit(this);
    leOstatok->setObjectName(QStringLiteral("leOstatok"));
    leOstatok->setGeometry(180, 480, 113, 31);
    leOstatok->setFont(big);

    lbOstatok = new QLabel(QStringLiteral("Остаток строк"), this);
    lbOstatok->setObjectName(QStringLiteral("lbOstatok"));
    // Wide enough for the whole caption at 12 points, short of the field.
    lbOstatok->setGeometry(30, 485, 148, 21);
    lbOstatok->setFont(big);

    lbTitle = new QLabel(QStringLiteral("TextLabel"), this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setGeometry(wide ? 70 : 26, 10, 261, 20);
    lbTitle->setFont(big);
    lbTitle->setAlignment(Qt::AlignCenter);

    // Both forms stand at the top right of the screen, over the desk's
    // right key column (whose keys the PC keyboard also has), never over the
    // receipt.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        move(free.right() - width + 1, free.top());
    }
    QScrollBar *bar = teChekTape->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (isVisible())
            followEnd = value == bar->maximum();
    });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { showLastLine(); });
    QMetaObject::connectSlotsByName(this);
}

void ChekTapeWin::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The paper counter stays at the foot; the tape takes the height between.
    const int h = height();
    teChekTape->setGeometry(5, 40, width() - 9, h - 89);
    leOstatok->move(180, h - 40);
    lbOstatok->move(30, h - 35);
    showLastLine();
}

void ChekTapeWin::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showLastLine();
}

void ChekTapeWin::showLastLine()
{
    // A tape that showed its last line (as it does from the start) shows the
    // last line printed whenever it comes up or changes its height; one the
    // tester scrolled back stays where it was.
    if (followEnd && isVisible()) {
        QScrollBar *bar = teChekTape->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

void ChekTapeWin::install()
{
    FrSimul::tapeFactory = [] { return static_cast<FrSimulTape *>(new ChekTapeWin); };
    FrSimul2::tapeFactory = [](const QString &form) { return static_cast<FrSimulTape *>(new ChekTapeWin(form)); };
}

void ChekTapeWin::setTitle(const QString &title) { lbTitle->setText(title); }
QString ChekTapeWin::paperText() const { return leOstatok->text(); }
void ChekTapeWin::setPaperText(const QString &text) { leOstatok->setText(text); }
void ChekTapeWin::appendLine(const QString &line) { teChekTape->append(line); }

void ChekTapeWin::appendLines(const QStringList &lines)
{
    // One edit around the appends: the document is laid out when it ends,
    // not at every line; a tape shown at its end stays at its end.
    QScrollBar *bar = teChekTape->verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    QTextCursor edit(teChekTape->document());
    edit.beginEditBlock();
    for (const QString &line : lines)
        teChekTape->append(line);
    edit.endEditBlock();
    if (atEnd)
        bar->setValue(bar->maximum());
}
void ChekTapeWin::showTape() { DeviceWindows::show(this); }
void ChekTapeWin::dispose() { deleteLater(); }
