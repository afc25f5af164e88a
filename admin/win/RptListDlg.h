#ifndef Z7_ADMIN_WIN_RPTLISTDLG_H
#define Z7_ADMIN_WIN_RPTLISTDLG_H

// The modal report list ("Список отчётов"), built from its screen
// description: a heading over a list of names in a large font, the touch
// keys "НАЗАД", "Строка\вверх", "Строка\вниз" and "ВЫБОР", a progress part
// that callers show while a report runs, and the error window over the list.
// The owner builds it once and runs it as often as needed: in the choice
// mode a pick closes it with the row, in the stay-open mode a pick emits
// enter(row) and the list stays until the operator leaves.

#include "ui/FocusWatch.h"
#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/PoiskWin.h"
#include "ui/PopupWins.h"

#include <QList>
#include <QStringList>

class HelpKlav;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QModelIndex;
class QProgressBar;
class QPushButton;

class RptListDlg : public PoiskWin
{
    Q_OBJECT
public:
    // ok tells whether the dialog could be built; width is the width the
    // owner asks for (0: as described), placement "CENTER" centres the
    // narrowed dialog over the parent.
    RptListDlg(QWidget *parent, bool *ok, int width, const QString &placement);
    ~RptListDlg() override;

    // Fills the list, selects row, shows the error (code not 0 or a text)
    // and runs modally: the chosen row, or -1 when the operator leaves. In
    // the stay-open mode (flag) a choice emits enter and the list stays
    // until the operator leaves (-1).
    [[nodiscard]] int exec(const QString &title, const QStringList &items, int row, bool flag, int errCode,
             const QString &errText);
    // The dialog's own modal run stays callable beside it.
    using PoiskWin::exec;

    // Puts this dialog behind the administrator reports' choice of a line
    // (KasAdmRpt::chooseRow) and the tax inspector's list (RptNi::listMaker).
    static void install();

    // The list keys: "VVERH", "VNIZ", "CVVERH", "CVNIZ", "FVVERH", "FVNIZ",
    // "VIBOR", "VIHOD", "HELPKLAV". While a message is shown only "VIHOD"
    // acts, and it closes the message.
    void pkHandle(const QString &pk);
    // Shows a message over the list: an error (code not 0) or a notice; it
    // holds the list until "НАЗАД", which its hint strip names.
    void lstError(int code, const QString &text);
    bool errorOpen() const;
    int curRow() const;

    // The parts of the description, for the owners and the tests.
    QWidget *pbarPanel = nullptr;
    QLabel *pbarLabel = nullptr;
    QProgressBar *pbar = nullptr;
    QLabel *lbTitle = nullptr;
    // The text of the error window and its hint strip (null without one).
    QLabel *lbError = nullptr;
    QLabel *lbHint = nullptr;
    QListWidget *list = nullptr;
    QPushButton *pbOk = nullptr;
    QPushButton *pbEsc = nullptr;

signals:
    void esc();
    void enter(int row);

public slots:
    void kxy(TypeKXY pos);
    void slInPsKey(InPsKey key);
    void slCurrentRowChanged(int row);
    void slitemDoubleClicked(QListWidgetItem *item);
    void slEntered(const QModelIndex &index);
    void slFocusChanged(QWidget *old, QWidget *now);
    void lstErrClick();

protected:
    [[nodiscard]] bool eventFilter(QObject *obj, QEvent *event) override;

private:
    void choose();
    void leave();
    void fitToWidth();
    void fitWholeRows();

    LstWin lstWin;
    ErrWin errWin;
    QList<KeyToPkDescr> keyTab;
    QStringList helpList;
    HelpKlav *helpKlav = nullptr;
    int vibRow = -1;
    int startRow = -1;
    int dlgWidth = 0;
    QString dlgAlign;
    bool enterMode = false;
    bool errBusy = false;
    // The message shown holds the list's keys until it is closed.
    bool errHolds = false;
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
