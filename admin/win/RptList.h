#ifndef Z7_ADMIN_WIN_RPTLIST_H
#define Z7_ADMIN_WIN_RPTLIST_H

// The desk's report list window: a title over a list of large touch rows
// and the keys "ВВОД" and "ВЫХОД". It does not wait: the chosen row leaves
// through enter(int), a leave through esc(); the desk decides what follows
// and hides or shows the window again.

#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

class RptList : public QWidget
{
    Q_OBJECT
public:
    explicit RptList(QWidget *parent);
    // The same with a width (0: half the parent, at least the window's own
    // minimum) and a placement over the parent ("LEFT" its left edge, any
    // other the centre); ok tells whether the window was built.
    RptList(QWidget *parent, bool *ok, int width, const QString &placement);

    // Fills the list, selects the row, shows the window over its parent and
    // gives the list the keyboard focus.
    void setLstWinItems(const QString &title, const QStringList &items, int row);
    void openWin();
    void closeWin();
    int currentRow() const;
    // Shows an error of the chosen action over the list; "VIHOD" or a
    // touch on it closes it.
    void lstError(int code, const QString &text);
    bool errorOpen() const;
    // True locks every program key, false unlocks.
    void setSostKlav(bool locked) { keysLocked = locked; }

    QLabel *errWin = nullptr;

    QLabel *lbTitle = nullptr;
    QListWidget *list = nullptr;
    QPushButton *pbOk = nullptr;
    QPushButton *pbEsc = nullptr;

signals:
    void esc();
    void enter(int row);

public slots:
    // A program key: "HELPKLAV", "VVERH", "VNIZ", "CVVERH", "CVNIZ",
    // "FVVERH", "FVNIZ", "VIBOR", "VIHOD".
    void pkHandle(const QString &pk);
    void lstErrClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    void place();
    void selectRow(int row);
    // The program key of a keyboard key, empty for none.
    static QString keyToPk(const QKeyEvent *event);
    int fixedWidth = 0;
    QString placement;
    bool keysLocked = false;
    QStringList helpLines;
};

#endif
