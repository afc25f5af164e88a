#ifndef Z7_ADMIN_WIN_RPTLIST_H
#define Z7_ADMIN_WIN_RPTLIST_H

// The report list window ("Список отчётов"): a heading over a list of names
// in a large font and the touch keys "НАЗАД", "Строка\вверх", "Строка\вниз"
// and "ВЫБОР", built from its screen description. It does not wait: the
// chosen row leaves through enter(int), a leave through esc(); the owner
// decides what follows and hides or shows the window again. The errors of a
// chosen action stand in the error window over the list until "НАЗАД".

#include "ui/FocusWatch.h"
#include "ui/HelpKlav.h"
#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/PopupWins.h"
#include "ui/StdWin.h"

#include <QPointer>
#include <QStringList>

class QLabel;
class QListWidgetItem;
class QModelIndex;
class QPushButton;

class RptList : public StdWin
{
    Q_OBJECT
public:
    // Builds the window hidden over the parent; width is the standard width
    // of the screen (getStdWidthForASA()), placement "CENTER" centres it
    // over the parent. ok tells whether it could be built.
    explicit RptList(QWidget *parent, bool *ok = nullptr, int width = 0,
                     const QString &placement = QStringLiteral("CENTER"));
    ~RptList() override;

    // Fills the list, selects the row, shows the heading and opens the
    // window.
    void setLstWinItems(const QString &title, const QStringList &items, int row);
    // Shows the window with the focus; it receives the scanner and card
    // input until closeWin.
    void openWin();
    void closeWin();
    int currentRow() const { return curRow; }
    // Shows an error of the chosen action over the list; "НАЗАД" or a touch
    // on it closes it.
    void lstError(int code, const QString &text);
    bool errorOpen() const;
    // True locks every program key, false unlocks.
    void setSostKlav(bool locked) { keysLocked = locked; }
    bool built() const { return ok; }

    LstWin lstWin;
    ErrWin errWin;
    QLabel *lbTitle = nullptr;
    QListWidget *list = nullptr;
    QPushButton *pbOk = nullptr;
    QPushButton *pbEsc = nullptr;
    // Whether the window keeps the description's own width.
    bool m_flagDk = false;
    QString dkWord;

signals:
    void esc();
    void enter(int row);

public slots:
    // A program key: "HELPKLAV", "VVERH", "VNIZ", "CVVERH", "CVNIZ",
    // "FVVERH", "FVNIZ", "VIBOR", "VIHOD".
    void pkHandle(const QString &pk);
    void lstErrClick();
    void kxy(TypeKXY pos);
    void slInPsKey(InPsKey key);
    void slFocusChanged(QWidget *old, QWidget *now);
    void slEntered(const QModelIndex &index);
    void slCurrentRowChanged(int row);
    void slitemDoubleClicked(QListWidgetItem *item);

protected:
    [[nodiscard]] bool eventFilter(QObject *obj, QEvent *event) override;

private:
    void selectRow(int row);
    void fitToWidth();
    // The window receives the scanner and card input; the one before is
    // kept to get it back.
    void takeScMc();
    QPointer<QWidget> prevScMc;

    QList<KeyToPkDescr> keyTable;
    QStringList helpLines;
    HelpKlav *helpKlav = nullptr;
    int stdWidth = 0;
    QString placement;
    int curRow = 0;
    bool keysLocked = false;
    bool errOpening = false;
    bool ok = false;
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
