#ifndef Z7_DEVICES_WIN_CHEKTAPEWIN_H
#define Z7_DEVICES_WIN_CHEKTAPEWIN_H

// The receipt tape of the printer simulators: the printed lines and the
// paper counter the tester edits to simulate the end of the paper. One form
// in two sizes: "ChekTapeWin" (314 x 520) for "Симулятор", "ChekTapeWin2"
// and "ChekTapeWin3" (400 x 520, at the top right of the screen) for
// "Симулятор2" and "Симулятор3".

#include "devices/FrSimulTape.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QTextEdit;

class ChekTapeWin : public QWidget, public FrSimulTape
{
    Q_OBJECT
public:
    explicit ChekTapeWin(QWidget *parent = nullptr);
    // The form of the given object name.
    explicit ChekTapeWin(const QString &form, QWidget *parent = nullptr);
    // The lines the window keeps, the last printed.
    static constexpr int kLinesKept = 4000;

    // Lets every printer simulator show its tape in this window.
    static void install();

    void setTitle(const QString &title) override;
    QString paperText() const override;
    void setPaperText(const QString &text) override;
    void appendLine(const QString &line) override;
    // The lines one after the other as appendLine puts them, laid out once.
    void appendLines(const QStringList &lines) override;
    void showTape() override;
    void dispose() override;

protected:
    // Shorter, the window keeps the paper counter at its foot; the tape
    // scrolls.
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showLastLine();
    bool followEnd = true;

public:
    QTextEdit *teChekTape;
    QLineEdit *leOstatok;
    QLabel *lbOstatok;
    QLabel *lbTitle;
};

#endif
