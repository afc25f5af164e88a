#ifndef Z7_DEVICES_SERVICE_WIN_TESTSCAN_H
#define Z7_DEVICES_SERVICE_WIN_TESTSCAN_H

// The test of a scanner that types like a keyboard ("Тест сканера"): what it
// types collects in a text area, and "В hex" shows the collected text as
// bytes, so that prefixes, suffixes and code pages can be seen.

#include "ui/PopupWins.h"

#include <QObject>

class PoiskWin;
class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

class TestScan : public QObject
{
    Q_OBJECT
public:
    TestScan();
    ~TestScan() override;

    // Builds the window over the parent; whether it is ready.
    [[nodiscard]] bool init(QWidget *parent);
    // Runs the window modally; without a window only reports the failure.
    void exec();
    void error(const QString &text);

    QWidget *parentW = nullptr;
    PoiskWin *dialog = nullptr;
    QWidget *window = nullptr;
    QLabel *title = nullptr;
    QTextEdit *chars = nullptr;
    QPushButton *pbClear = nullptr;
    QPushButton *pbHex = nullptr;
    QPushButton *pbExit = nullptr;
    bool ready = false;
    bool hexShown = false;
    ErrWin errWin;
    bool errOpening = false;

public slots:
    void slExit();
    void slClear();
    void slHex();
    void errClick();
};

#endif
