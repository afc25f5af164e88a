#ifndef Z7_ADMIN_WIN_RPTNIEKDLG_H
#define Z7_ADMIN_WIN_RPTNIEKDLG_H

// What the tax inspector's small parameter dialogs of the older registers
// share: a modal window built from its screen description with labelled
// input lines, an on-screen key block, the terminal's keys and touches, a
// help window and an error window inside the dialog. A dialog is built with
// its init, run once with exec and read through its getters.

#include "ui/FocusWatch.h"
#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/PopupWins.h"
#include "ui/Widget.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class HelpKlav;
class LetDigKbd;
class LineEdit;
class PoiskWin;
class QKeyEvent;
class QLabel;
class QWidget;

class RptNiEkDlg : public QObject
{
    Q_OBJECT
public:
    ~RptNiEkDlg() override;

    // Runs the dialog: 1 confirmed, 0 otherwise.
    [[nodiscard]] int exec();
    // Puts the text into the error window with the prompt to press "С".
    void error(const QString &text);

    // What the screen shows (read by tests).
    PoiskWin *window() const;
    LineEdit *field(const QString &name) const;
    QLabel *label(const QString &name) const;
    LineEdit *currentField() const { return flds.value(cur); }
    QString errText() const;
    QString lastKey() const { return lastPk; }
    QList<PbKeyDescr> *keys() { return &pbKeys; }

signals:
    void enter();
    void esc();

public slots:
    void slInPsKey(InPsKey key);
    void kxy(TypeKXY k);
    void slHelp(QKeyEvent *ev);
    void errClick();
    void slFocusChanged(QWidget *old, QWidget *now);

protected:
    RptNiEkDlg() = default;
    // Builds the dialog of the window name; children must all exist, fields
    // are the input lines in focus order.
    [[nodiscard]] bool build(QWidget *parent, const QString &winName, const QString &objName, const QStringList &children,
               const QStringList &fields);
    // The keys that close the dialog once its check passes.
    virtual bool isConfirmKey(const QString &pk) const = 0;
    // The dialog's check; shows its message and focuses the field at fault.
    [[nodiscard]] virtual bool check() = 0;
    // Whether VVERH goes back (else it goes forward as VNIZ does), and
    // whether the two move at all.
    virtual bool upGoesBack() const { return true; }
    virtual bool moves() const { return true; }
    void setCur(int i);
    void nextWid();
    void prevWid();
    QString text(const QString &name) const;

    QList<LineEdit *> flds;
    int cur = 0;

private:
    void typeKey(int key, const QString &text);

    QPointer<PoiskWin> win;
    Widget mainWid;
    Widget kbdWid;
    QList<KeyToPkDescr> keyTab;
    QStringList helpLines;
    QList<PbKeyDescr> pbKeys;
    LetDigKbd *kbd = nullptr;
    HelpKlav *helpKlav = nullptr;
    ErrWin errWin;
    QString lastPk;
    bool flErr = false;     // a message is being put up
    bool flFocus = false;   // the dialog moves the focus itself
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
