#ifndef Z7_ADMIN_WIN_OPERDLG_H
#define Z7_ADMIN_WIN_OPERDLG_H

// The administrator's small operator dialogs (payout, cash report, document
// from the fiscal storage) share one build: a frameless dialog window from
// its screen description, the on-screen key block "OsnKlav" (keyboard 100),
// an input line, two value labels, an error window and a key handler that
// turns program keys into the dialog's actions. A dialog names its screen
// and handles its keys; everything else is here.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "ui/FocusWatch.h"
#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/PoiskWin.h"
#include "ui/PopupWins.h"
#include "ui/Widget.h"

class HelpKlav;
class LetDigKbd;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QWidget;

class OperDlg : public QObject
{
    Q_OBJECT
public:
    ~OperDlg() override;
    // Runs the window modally: 0 accepted, -1 otherwise.
    [[nodiscard]] int exec();

    // What the screen shows (read by tests).
    PoiskWin *window() const { return win; }
    QLineEdit *input() const { return leVvod; }
    QLabel *label(const QString &name) const;
    // The text of the error window while it is shown, else empty.
    QString errShown() const;
    // The text of the last register failure.
    QString getErrText() const { return errText; }

signals:
    void enter();
    void esc();

protected slots:
    void errClick();
    void kxy(TypeKXY k);
    void slFocusChanged(QWidget *old, QWidget *now);
    void slInPsKey(InPsKey key);
    void slHelp(QKeyEvent *ev);

protected:
    // cls names the dialog in the log; exitWord is its leaving key.
    OperDlg(const QString &cls, const QString &exitWord);

    struct Screen {
        QString title;       // the screen description and the title shown
        QString winName;     // object name of the window
        QString widName;     // object name of the widgets
        QStringList values;  // the two value labels
        bool enterKey = false;  // Enter and Return arrive as "ENTER"
        bool scMc = false;      // the window takes scanner and card data while it runs
    };
    // Builds the window; false when it is not usable (what is missing logged).
    [[nodiscard]] bool build(const Screen &s, QWidget *parent);
    // A key of the dialog, from the keyboard or the key block.
    virtual void pkHandle(InPsKey key) = 0;
    // Empties what is being typed.
    virtual void vvodClear();
    // Types a program key into the input line as key presses; whether it
    // was taken as a character.
    [[nodiscard]] bool typeKey(const InPsKey &key);
    void error(const QString &text);
    // A notice of what was done, closed as an error is.
    void notice(const QString &text);
    void closeErr();
    bool errVisible() const;
    // Composes errText of a failure of the main or the additional register.
    void outFrError(int code, bool main);
    // Before a payout is made: a shift journal left open over a shift the
    // register closed is closed first (Reports::closeJrnOfClosedShift);
    // false, with errText, while it stays open.
    [[nodiscard]] bool closedShiftJournalClosed();
    void setLabel(QLabel *l, const QString &text);
    void pbarOtkr(const QString &) {}
    void pbarZakr() {}

    QString cls;
    QString exitWord;
    bool scMc = false;
    QPointer<PoiskWin> win;
    QList<KeyToPkDescr> keyTab;
    QStringList helpList;
    QList<PbKeyDescr> pbKeys;
    HelpKlav *helpKlav = nullptr;
    Widget mainWid;
    Widget kbdWid;
    LetDigKbd *kbd = nullptr;
    ErrWin errWin;
    bool flErrOtkr = false;
    QLabel *lbZagolovok = nullptr;
    QLabel *lbValue1 = nullptr;
    QLabel *lbValue2 = nullptr;
    QLineEdit *leVvod = nullptr;
    QString errText;
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
