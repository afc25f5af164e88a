#ifndef Z7_DEVICES_SERVICE_WIN_TESTNETWIN_H
#define Z7_DEVICES_SERVICE_WIN_TESTNETWIN_H

// The window in which the administrator's menu shows the report of its
// network check: a title, the report and "ВЫХОД"; 600 x 600 at most.

#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

class TestNetWin : public QDialog
{
    Q_OBJECT
public:
    explicit TestNetWin(QWidget *parent = nullptr);

    QLabel *title;
    QTextEdit *text;
    QPushButton *exit;

private slots:
    void on_exit_clicked();
};

#endif
