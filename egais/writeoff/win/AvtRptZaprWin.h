#ifndef Z7_EGAIS_WRITEOFF_WIN_AVTRPTZAPRWIN_H
#define Z7_EGAIS_WRITEOFF_WIN_AVTRPTZAPRWIN_H

// The start dialog of an automatic run that can be continued: start anew,
// continue or cancel. Every program key is emitted with snKey.

#include "egais/writeoff/SetAvtRptExecWin.h"
#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/Widget.h"

#include <QObject>
#include <QStringList>

class HelpKlav;
class LetDigKbd;
class PoiskWin;
class QLabel;

class AvtRptZaprWin : public QObject, public AvtRptZaprDialog
{
    Q_OBJECT
public:
    // *rc: 0 built, 3 key table, 4 panel, 12 "Title" or "Msg" missing,
    // 5 key help, 9 on-screen keyboard.
    AvtRptZaprWin(const QString &title, const QString &screen, const QString &text, QWidget *parent, int *rc);
    ~AvtRptZaprWin() override;

    [[nodiscard]] int exec() override;
    PoiskWin *win = nullptr;
    QLabel *lbTitle = nullptr, *lbMsg = nullptr;

signals:
    void snKey(QString pk);

public slots:
    void pkKey(const QString &pk);
    void slInPsKey(InPsKey key);
    void kxy(TypeKXY k);

private:
    QList<KeyToPkDescr> keyTab;
    QStringList helpLines;
    HelpKlav *helpKlav = nullptr;
    LetDigKbd *kbd = nullptr;
    QList<PbKeyDescr> pbKeys;
    Widget kbdWid;
};

#endif
