#ifndef Z7_UI_MLABEL_H
#define Z7_UI_MLABEL_H

#include <QLabel>

// A label that reports touches: presses and releases of the left button.
class MLabel : public QLabel
{
    Q_OBJECT
public:
    explicit MLabel(QWidget *parent = nullptr);

signals:
    void mousePressLeftButton();
    void mouseReleaseLeftButton();

protected:
    void mousePressEvent(QMouseEvent *ev) override;
    void mouseReleaseEvent(QMouseEvent *ev) override;
};

#endif
