#ifndef Z7_UI_LINEEDIT_H
#define Z7_UI_LINEEDIT_H

#include <QLineEdit>

// The line edit of the screen descriptions: switches the keyboard layout,
// types Russian letters under the Russian layout, drops keys with Control and
// passes F1 on as a help request.
class LineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit LineEdit(QWidget *parent = nullptr);

signals:
    void sgRusLat();
    void sgHelp(QKeyEvent *ev);
    void sgKey(QKeyEvent *ev);

protected:
    void keyPressEvent(QKeyEvent *ev) override;
};

#endif
