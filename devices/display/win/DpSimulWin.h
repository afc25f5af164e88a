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
    // What the display shows on line n, 1 to 4, the window open or not.
    QString text(int n) const;
    // The texts of the four lines. A hidden window takes them into its
    // fields only when it is shown: laying a text out is the dearest part
    // of a line, and a scan changes two of them.
    void setTexts(const QString (&texts)[4]);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void putTexts();

    QLineEdit *lines[4] = {};
    QString texts[4];
    bool pending = false;
};

#endif
