#ifndef Z7_DEVICES_WIN_CHEKTAPEWIN_H
#define Z7_DEVICES_WIN_CHEKTAPEWIN_H

// The receipt tape of the printer simulator: the printed lines and the
// paper counter the tester edits to simulate the end of the paper.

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

    // Lets every printer simulator show its tape in this window.
    static void install();

    void setTitle(const QString &title) override;
    QString paperText() const override;
    void setPaperText(const QString &text) override;
    void appendLine(const QString &line) override;
    void showTape() override;
    void dispose() override;

    QTextEdit *teChekTape;
    QLineEdit *leOstatok;
    QLabel *lbOstatok;
    QLabel *lbTitle;
};

#endif
