#ifndef Z7_UI_MPUSHBUTTON_H
#define Z7_UI_MPUSHBUTTON_H

#include <QIcon>
#include <QLabel>
#include <QString>

// A label that acts as a push button, with its own pressed and disabled
// looks. It starts enabled.
class MPushButton : public QLabel
{
    Q_OBJECT
public:
    explicit MPushButton(QWidget *parent = nullptr) : QLabel(parent) {}

    void setEnabled(bool on);
    void setIcon(const QIcon &) {}
    bool isButtonEnabled() const { return isEnabledFlag; }

signals:
    void clicked();
    void mousePressLeftButton();
    void mouseReleaseLeftButton();

protected:
    void keyPressEvent(QKeyEvent *ev) override;
    void mousePressEvent(QMouseEvent *ev) override;
    void mouseReleaseEvent(QMouseEvent *ev) override;

private:
    QString savedStyle;
    bool isEnabledFlag = true;
};

#endif
