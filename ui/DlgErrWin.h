#ifndef Z7_UI_DLGERRWIN_H
#define Z7_UI_DLGERRWIN_H

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;

// The full-screen message and confirmation dialog: a title, a text, OK and
// Cancel, two scroll buttons that can take Cancel's place, and an optional
// time-out that ends it as Cancel. Its widgets are public: the message
// helpers put their own texts, fonts and colours on them.
class DlgErrWin : public QDialog
{
    Q_OBJECT
public:
    DlgErrWin(QWidget *parent, int width, int height, const QString &text);

    void setTimeout(int seconds);
    void stopTimeout();

    QPushButton *pbCancel;
    QPushButton *pbOK;
    QPushButton *pbUp;
    QPushButton *pbDn;
    QLabel *lbTitle;
    QTextEdit *teText;
    int dlgWidth;
    int dlgHeight;
    QStringList textLines;
    int firstLine = 0;
    int lineCount = 0;
    QTimer *tmTimeout;
    int timeoutSec = 0;

public slots:
    void pbOK_clicked();
    void pbCancel_clicked();
    void pbUp_clicked();
    void pbDn_clicked();
    void keyPressEvent(QKeyEvent *ev) override;
    void slTimeout();

protected:
    void showEvent(QShowEvent *ev) override;

private:
    void showLines();
};

#endif
