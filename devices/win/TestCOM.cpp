#include "devices/win/TestCOM.h"

#include "common/SysLog.h"
#include "common/Z7Time.h"
#include "devices/PortLists.h"
#include "ui/KbdWid.h"
#include "ui/MLabel.h"
#include "ui/PoiskWin.h"
#include "ui/WidGeometry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>

namespace {

const char *const kDsr = "Тест последовательных портов";

// Lets the events run for ms milliseconds.
void runEvents(int ms)
{
    Z7Time t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

} // namespace

TestCOM::TestCOM() = default;

TestCOM::~TestCOM()
{
    running = false;
    port.close();
}

QString TestCOM::runTest(QWidget *parent)
{
    TestCOM t;
    if (!t.init(parent)) {
        const QString err = tr("Ошибка теста.");
        SysLog::logErrT(QStringLiteral("TestCOM: ") + err);
        return err;
    }
    t.exec();
    return QString();
}

QString TestCOM::echoMode()
{
    return tr("Эхо-тест");
}

QString TestCOM::plugMode()
{
    return tr("Заглушка");
}

bool TestCOM::init(QWidget *parent)
{
    qDebug() << "TestCOM::init:";
    const QString dsr = QString::fromUtf8(kDsr);
    dialog = new PoiskWin(QStringLiteral("PskTestComWin"), nullptr, parent);
    dialog->setWindowFlags(Qt::FramelessWindowHint);
    resizeWidgetOnParentVI(dialog, parent);
    const QRect geometry = dialog->geometry();
    KbdWid kw;
    const Widget content = kw.widkbdWidget(dsr, QStringLiteral("TestComWin"), dialog, nullptr, 0, nullptr);
    dialog->setGeometry(geometry);
    QWidget *c = content.widget;
    if (c) {
        title = c->findChild<QLabel *>(QStringLiteral("Title"));
        chars = c->findChild<QTextEdit *>(QStringLiteral("Chars"));
        com = c->findChild<QComboBox *>(QStringLiteral("Com"));
        baud = c->findChild<QComboBox *>(QStringLiteral("Baud"));
        regim = c->findChild<QComboBox *>(QStringLiteral("Regim"));
        beg = c->findChild<QPushButton *>(QStringLiteral("Beg"));
        end = c->findChild<QPushButton *>(QStringLiteral("End"));
        exitButton = c->findChild<QPushButton *>(QStringLiteral("Exit"));
    }
    qDebug() << "TestCOM::init widgets:" << title << chars << com << baud << regim << beg << end << exitButton;
    if (!title || !chars || !com || !baud || !regim || !beg || !end || !exitButton) {
        forgetWindow();
        return false;
    }
    setWidVisible(content);
    chars->setWordWrapMode(QTextOption::WrapAnywhere);
    chars->setReadOnly(true);
    connect(exitButton, &QPushButton::clicked, this, &TestCOM::slExit);
    connect(beg, &QPushButton::clicked, this, &TestCOM::slStart);
    connect(end, &QPushButton::clicked, this, &TestCOM::slStop);
    title->setText(dsr);
    QStringList ports = getComArray(QStringList());
    ports.removeFirst(); // "Не используется": a test needs a port
    com->addItems(ports);
    baud->addItems({QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"),
                    QStringLiteral("28800"), QStringLiteral("38400"), QStringLiteral("57600"),
                    QStringLiteral("115200")});
    baud->setCurrentIndex(0);
    regim->addItems({echoMode(), plugMode()});
    errWin = setErrWin(dsr + QStringLiteral("/Окно ошибки"), QStringLiteral("ErrWin"), dialog, false, -1);
    if (!errWin.win.widget) {
        forgetWindow();
        return false;
    }
    if (errWin.message) {
        connect(errWin.message, &MLabel::mousePressLeftButton, this, &TestCOM::errClick);
        connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &TestCOM::errClick);
    }
    QWidget *panel = errWin.win.frame ? errWin.win.frame : errWin.win.widget;
    moveBottom(beg->mapTo(dialog, QPoint(0, 0)).y(), panel);
    dialog->show();
    return true;
}

void TestCOM::forgetWindow()
{
    if (dialog)
        dialog->deleteLater();
    dialog = nullptr;
    title = nullptr;
    chars = nullptr;
    com = baud = regim = nullptr;
    beg = end = exitButton = nullptr;
    errWin = ErrWin();
}

void TestCOM::exec()
{
    qDebug() << "TestCOM::exec:";
    if (dialog)
        dialog->exec();
    forgetWindow();
    qDebug() << "TestCOM::/exec:";
}

void TestCOM::slStart()
{
    qDebug() << "TestCOM::slStart:";
    // One test at a time: Start while a test runs is not a second loop.
    if (running || !chars)
        return;
    chars->clear();
    errWinZakr(errWin, QString());
    static_cast<void>(test(com->currentText(), baud->currentText().toInt())); // shows its own failure
}

bool TestCOM::test(const QString &portName, int speed)
{
    const bool echo = regim && regim->currentText() == echoMode();
    qDebug() << "TestCOM::test:" << portName << speed << (regim ? regim->currentText() : QString());
    port.close();
    if (!port.open(portName, speed, 0, 0, false, 8)) {
        const QString text = tr("Ошибка открытия порта: %1.").arg(portName);
        SysLog::logErrTP(QString::fromUtf8(kDsr), text);
        const QString msg = tr("Тест последовательных портов. %1").arg(text);
        qDebug() << "TestCOM::slStart:" << msg;
        error(msg);
        return false;
    }
    running = true;
    // A byte the line does not take ends the test with the error shown.
    bool wroteAll = true;
    const auto put = [&](const char *c) {
        if (port.write(c, 1) == 1)
            return true;
        const QString text = tr("Ошибка записи в порт: %1.").arg(portName);
        SysLog::logErrTP(QString::fromUtf8(kDsr), text);
        error(tr("Тест последовательных портов. %1").arg(text));
        running = false;
        wroteAll = false;
        return false;
    };
    char letter = 'A';
    char echoByte = 0;
    // The window may go while the loop lets the events run.
    QPointer<QTextEdit> field = chars;
    while (running && field) {
        QString p = field->toPlainText();
        char b = 0;
        bool got = false;
        if (echo) {
            got = rcv(&b, 10000);
            if (!running)
                break; // stopped during the wait: the field stays as Stop left it
            p += QStringLiteral("%1 ").arg(got ? QChar(uchar(b)) : QLatin1Char('?'));
            if (got)
                echoByte = b;
            if (!put(&echoByte))
                break;
        } else {
            if (!put(&letter))
                break;
            p += QStringLiteral("s%1 ").arg(QLatin1Char(letter));
            field->setPlainText(p);
            got = rcv(&b, 1000);
            if (!running)
                break;
            p += QStringLiteral("r%1 ").arg(got ? QChar(uchar(b)) : QLatin1Char('?'));
            letter = letter == 'Z' ? 'A' : char(letter + 1);
        }
        if (!field)
            break;
        field->setPlainText(p);
        field->moveCursor(QTextCursor::End);
        qDebug() << "TestCOM::test b:" << p;
        QCoreApplication::processEvents();
    }
    qDebug() << "TestCOM::/test:" << wroteAll;
    return wroteAll;
}

bool TestCOM::rcv(char *dst, int timeoutMs)
{
    qDebug() << "TestCom::rcv:" << timeoutMs;
    Z7Time t;
    t.start();
    while (t.elapsed() < timeoutMs && running) {
        if (port.read(dst, 1) == 1) {
            qDebug() << "TestCom::/rcv b:" << QByteArray(dst, 1).toHex();
            return true;
        }
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    qDebug() << "TestCom::/rcv t:";
    return false;
}

void TestCOM::slStop()
{
    qDebug() << "TestCOM::slStop:";
    running = false;
    if (chars)
        chars->clear();
    errWinZakr(errWin, QString());
    runEvents(1000);
    port.close();
}

void TestCOM::slExit()
{
    qDebug() << "TestCOM::slExit:";
    slStop();
    if (dialog)
        dialog->reject();
}

void TestCOM::error(const QString &text)
{
    qDebug() << "TestCOM::errorFa:" << text;
    showing = true;
    errWinOtkr(1, text, tr("Нажмите клавишу 'Стоп'"), errWin, true);
    showing = false;
}

void TestCOM::errClick()
{
    if (!showing)
        errWinZakr(errWin, QString());
}
