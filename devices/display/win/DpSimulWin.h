#ifndef DPSIMULWIN_H
#define DPSIMULWIN_H

#include <QWidget>

class QLineEdit;

// The window of the customer-display simulator: four one-line fields.
class DpSimulWin : public QWidget
{
    Q_OBJECT
public:
    explicit DpSimulWin(QWidget *parent = nullptr);

    // The field of line n, 1 to 4.
    QLineEdit *line(int n) const;

private:
    QLineEdit *lines[4] = {};
};

#endif
