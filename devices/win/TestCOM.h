#ifndef Z7_DEVICES_WIN_TESTCOM_H
#define Z7_DEVICES_WIN_TESTCOM_H

// The serial-port test of the system administrator: a window to pick a
// port, a speed and a mode, and a continuous exchange of single bytes shown
// in a protocol field. "Эхо-тест" answers every byte received with a byte
// back; "Заглушка" sends the letters A to Z in turn through a plug that
// joins the port's transmit and receive lines and expects each one back.
//
// The test loop runs inside the Start slot and keeps the window alive by
// letting the events run during every wait; Stop and Exit end it through
// the running flag.

#include "devices/Rs232.h"
#include "ui/PopupWins.h"

#include <QObject>

class PoiskWin;
class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

class TestCOM : public QObject
{
    Q_OBJECT
public:
    TestCOM();
    ~TestCOM() override;

    // Builds the window over the parent; false when the description lacks a
    // widget or its error window.
    [[nodiscard]] bool init(QWidget *parent);
    // Shows the window modally until it is closed.
    void exec();
    // The test loop on the port; false when the port did not open.
    [[nodiscard]] bool test(const QString &portName, int speed);
    // One byte within timeoutMs while the test runs.
    [[nodiscard]] bool rcv(char *dst, int timeoutMs);
    void error(const QString &text);

    // What the administrator's menu runs: the window over the parent until
    // it is closed; "Ошибка теста." (also logged) when it cannot be built,
    // else an empty text.
    static QString runTest(QWidget *parent);

    static QString echoMode();
    static QString plugMode();

    // The window and its widgets while the window exists.
    PoiskWin *dialog = nullptr;
    QLabel *title = nullptr;
    QTextEdit *chars = nullptr;
    QComboBox *com = nullptr;
    QComboBox *baud = nullptr;
    QComboBox *regim = nullptr;
    QPushButton *beg = nullptr;
    QPushButton *end = nullptr;
    QPushButton *exitButton = nullptr;
    ErrWin errWin;
    Rs232 port;
    bool running = false;

public slots:
    void slStart();
    void slStop();
    void slExit();
    void errClick();

private:
    void forgetWindow();

    bool showing = false;
};

#endif
