/*
 * Builds a frameless modal window from a named layout, lets input collect in its text area and
 * turns that text into hex on request. init must succeed before exec: it finds the widgets, wires
 * the buttons and sets ready near its end. exec then blocks until slExit hides the window and
 * gives up the dialog, so another run needs another init. One error panel serves the whole window:
 * error opens it, and the button slots or a click on its message close it.
 */
#include "devices/service/win/TestScan.h"

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "ui/KbdWid.h"
#include "ui/MLabel.h"
#include "ui/PoiskWin.h"
#include "ui/WidGeometry.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QTextCodec>
#include <QTextEdit>

namespace {
const QString kDsr = QStringLiteral("Тест сканера");
}

TestScan::TestScan() = default;

TestScan::~TestScan()
{
    // Null after a finished exec, which leaves the dialog to deleteLater; only a dialog built but
    // never run is deleted here.
    delete dialog;
}

bool TestScan::init(QWidget *parent)
{
    SysLoad::logText(QStringLiteral("TestScan::init:"));
    parentW = parent;
    ready = false;
    hexShown = false;
    dialog = new PoiskWin(QStringLiteral("PskTestScanWin"), nullptr, parent);
    dialog->setWindowFlags(Qt::FramelessWindowHint);
    // The window is shown before it runs; a dialog already on the screen
    // when exec() starts is not made modal by it, so it is modal from here.
    dialog->setWindowModality(Qt::ApplicationModal);
    float kx = 1.0f, ky = 1.0f;
    int w0 = 0, h0 = 0;
    if (getResizeKoef(kDsr, &kx, &ky, &w0, &h0))
        dialog->resize(w0, h0);
    else
        dialog->resize(dk_width, dk_height);
    KbdWid kw;
    const Widget content = kw.widkbdWidget(kDsr, QStringLiteral("TestScanWin"), dialog, nullptr, 0, nullptr);
    window = content.widget;
    if (window) {
        title = window->findChild<QLabel *>(QStringLiteral("Title"));
        chars = window->findChild<QTextEdit *>(QStringLiteral("Chars"));
        pbClear = window->findChild<QPushButton *>(QStringLiteral("Clear"));
        pbHex = window->findChild<QPushButton *>(QStringLiteral("Hex"));
        pbExit = window->findChild<QPushButton *>(QStringLiteral("Exit"));
    }
    qDebug() << "TestScan::init widgets:" << title << chars << pbClear << pbHex << pbExit;
    // The code below uses all five without further checks. With one missing, ready stays false and
    // exec reports the failure instead of running.
    if (!title || !chars || !pbClear || !pbHex || !pbExit)
        return false;
    setWidVisible(content);
    chars->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(pbExit, &QPushButton::clicked, this, &TestScan::slExit);
    connect(pbClear, &QPushButton::clicked, this, &TestScan::slClear);
    connect(pbHex, &QPushButton::clicked, this, &TestScan::slHex);
    title->setText(kDsr);
    errWin = setErrWin(kDsr + QStringLiteral("/Окно ошибки"), QStringLiteral("ErrWin"), dialog, false, -1);
    if (!errWin.win.widget)
        return false;
    if (errWin.message) {
        connect(errWin.message, &MLabel::mousePressLeftButton, this, &TestScan::errClick);
        connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &TestScan::errClick);
    }
    QWidget *panel = errWin.win.frame ? errWin.win.frame : errWin.win.widget;
    // The button lies inside nested widgets, so its top edge is mapped to the dialog's coordinates
    // before the panel is placed by it.
    moveBottom(pbExit->mapTo(dialog, QPoint(0, 0)).y(), panel);
    ready = true;
    dialog->show();
    chars->clear();
    return true;
}

void TestScan::exec()
{
    SysLoad::logText(QStringLiteral("TestScan::exec:"));
    if (!ready || !dialog) {
        error(tr("Ошибки инициализации окна проверки связи."));
        return;
    }
    chars->clear();
    errWinZakr(errWin, QString());
    pwidScMc = chars;
    chars->setFocus();
    dialog->exec();
    dialog->deleteLater();
    dialog = nullptr;
    pwidScMc = nullptr;
    SysLoad::logText(QStringLiteral("TestScan::/exec:"));
}

void TestScan::slClear()
{
    SysLoad::logText(QStringLiteral("TestScan::slClear:"));
    chars->clear();
    hexShown = false;
    errWinZakr(errWin, QString());
    pwidScMc = chars;
    chars->setFocus();
}

void TestScan::slHex()
{
    SysLoad::logText(QStringLiteral("TestScan::slHex: %1").arg(hexShown));
    // A second press would encode the hex digits themselves; slClear lifts the block.
    if (hexShown)
        return;
    const QString text = chars->toPlainText();
    if (text.isEmpty()) {
        slClear();
        return;
    }
    // The terminal's own 8-bit encoding (its locale).
    const QByteArray bytes = text.toLocal8Bit();
    QString hex;
    // The cast keeps a byte above 7f from being taken as a negative number. The text "A1" becomes
    // "41 31 ".
    for (const char b : bytes)
        hex += QStringLiteral("%1 ").arg(uchar(b), 2, 16, QLatin1Char('0'));
    chars->setPlainText(hex);
    errWinZakr(errWin, QString());
    hexShown = true;
}

void TestScan::slExit()
{
    SysLoad::logText(QStringLiteral("TestScan::slExit:"));
    chars->clear();
    errWinZakr(errWin, QString());
    // Hiding a QDialog ends its exec() loop, so TestScan::exec goes on from here to release the
    // dialog.
    dialog->hide();
}

void TestScan::error(const QString &text)
{
    SysLoad::logText(QStringLiteral("TestScan::error: %1").arg(text));
    if (!errWin.win.widget)
        return;
    // While this is set, errClick ignores a press or release that arrives during errWinOtkr, which
    // would otherwise close the panel being opened.
    errOpening = true;
    errWinOtkr(1, text, tr("Нажмите клавишу 'Выход'"), errWin, true);
    errOpening = false;
}

void TestScan::errClick()
{
    if (!errOpening)
        errWinZakr(errWin, QString());
}
