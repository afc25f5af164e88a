#ifndef SYSLOADWIN_H
#define SYSLOADWIN_H

#include <QWidget>

class QLabel;

// The form of the load window: a 600 x 800 widget with one picture label
// named "Main" for the start-up picture and the labels put on it.
class SysLoadWin : public QWidget
{
    Q_OBJECT
public:
    explicit SysLoadWin(QWidget *parent = nullptr);

    QLabel *main() const { return lblMain; }

private:
    QLabel *lblMain;
};

#endif
