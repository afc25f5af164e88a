#ifndef Z7_UI_ERRLOADWIN_H
#define Z7_UI_ERRLOADWIN_H

#include <QDialog>

#include "ui/Ui_StdWin.h"

class QLabel;
class QPushButton;
class QTextEdit;

// The window that lists the errors found while the program starts: a title,
// the error list, two buttons the start-up names, and the version line.
// Only its OK button accepts; Escape and Alt+X reject.
class ErrLoadWin : public QDialog, public Ui::StdWin
{
    Q_OBJECT
public:
    explicit ErrLoadWin(QWidget *parent = nullptr);

    // The style sheet of one of the message windows' colour schemes
    // ("BELnaSER", "CHERnaBEL", "CHERnaSVETSER", "CHERnaSER", "BELnaCHER").
    static QString scheme(const char *name);

    QPushButton *pbCancel;
    QPushButton *pbOK;
    QLabel *lbTitle;
    QLabel *lbVersion;
    QTextEdit *teErrors;

public slots:
    void pbOK_clicked();
    void pbCancel_clicked();
    void keyPressEvent(QKeyEvent *ev) override;
};

#endif
