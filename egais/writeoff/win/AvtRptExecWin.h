#ifndef Z7_EGAIS_WRITEOFF_WIN_AVTRPTEXECWIN_H
#define Z7_EGAIS_WRITEOFF_WIN_AVTRPTEXECWIN_H

// The state window of an automatic run ("Состояние комплексного отчёта"):
// title, start time, last message, step or waiting line, the message list,
// the stop and exit buttons.

#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;

class AvtRptExecWin : public QWidget
{
    Q_OBJECT
public:
    // *ok true only when all seven widgets of the description were built.
    AvtRptExecWin(bool *ok, QWidget *parent, bool ostanov);

    QLabel *title = nullptr, *execTime = nullptr, *report = nullptr, *state = nullptr;
    QTextEdit *msg = nullptr;
    QPushButton *pbOstanov = nullptr, *pbVihod = nullptr;
    bool flagOstanov = false;

    // Installs the window services of the automatic runs.
    static void installServices();

signals:
    void snOstanov();

protected:
    void keyPressEvent(QKeyEvent *ev) override;
};

#endif
