/*
 * The caller constructs the form, checks rez, adds its keys with setFK and runs exec. During exec
 * snKey reports the caller's keys; its handler can read fields with getWidText, show a message
 * with error, and emit enter or esc to reach the window's OK or Cancel slot. The public members
 * mirror what the build produced and depend on each other by index.
 */
#ifndef Z7_UI_FORMWID_H
#define Z7_UI_FORMWID_H

// A small modal form of labels and line edits built from a screen
// description, pre-filled from name/value pairs and driven by its caller
// through program keys.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "common/ParaStrok.h"
#include "ui/FocusWatch.h"
#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/PopupWins.h"
#include "ui/StdKlav.h"
#include "ui/Widget.h"

class HelpKlav;
class LineEdit;
class PoiskWin;
class QKeyEvent;
class QLabel;
class QWidget;

class FormWid : public QObject
{
    Q_OBJECT
public:
    FormWid(QWidget *parent, int *rez, const QString &name, const QString &title, QList<ParaStrok> &pairs);
    ~FormWid() override;

    void setFK(int n, int span, const QString &caption, int keyCode, const QString &pk);
    [[nodiscard]] int exec();
    QString getWidText(const QString &name) const;
    void setWidText(const QString &name, const QString &text);
    void error(int kind, const QString &text);
    void lastMsg(int err, const QString &text);
    QString getLastMsg() const { return lastMessage; }
    void nextWid();
    void prevWid();
    void firstWid();
    void lastWid();
    void setNewFk();

    QList<KeyToPkDescr> keyToPk;
    QStringList helpList;
    PoiskWin *win = nullptr;
    Widget formWid;
    HelpKlav *helpKlav = nullptr;
    QLabel *lbZagolovok = nullptr;
    // Index into leList of the field that takes typed text, or -1 when the form has no line edits.
    int curWid = -1;
    StdKlav stdKlav;
    int fkWidth = 0;
    int fkOtmena;
    int fkVihod;
    // Parallel to fkPks: entry i of both belongs to the same key.
    QList<int> fkKeys;
    QStringList fkPks;
    QList<ParaStrok> paraList;
    QStringList leNames;
    QStringList lbNames;
    // Holds the same widgets in the same order as leNames and widList; widList exists for lookup
    // by plain QWidget pointer.
    QList<LineEdit *> leList;
    QList<QWidget *> widList;
    int leCount = 0;
    QList<QLabel *> lbList;
    bool flFocus = false;
    QString lastMessage;
    ErrWin errWin;
    bool flError = false;

signals:
    void enter();
    void esc();
    void snKey(QString pk);

public slots:
    void kxy(TypeKXY kxy);
    void slInPsKey(InPsKey key);
    void slHelp(QKeyEvent *ev);
    void slFocusChanged(QWidget *old, QWidget *now);
    void errClick();

private:
    [[nodiscard]] bool build(QWidget *parent, const QString &name, const QString &title);
    void focusTo(int i);
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
