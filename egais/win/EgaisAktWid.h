#ifndef Z7_EGAIS_WIN_EGAISAKTWID_H
#define Z7_EGAIS_WIN_EGAISAKTWID_H

// The act requisites window over one row of a waybill table. In form mode
// the operator types the act's number, date and comment (and the waybill's
// registration id when its form B reference has not come); the send keys
// save them into the row and go back to the module by snKey. In
// information mode the waybill is only shown, with a key block of its own.

#include "egais/EgaisWinServices.h"
#include "ui/FocusWatch.h"
#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/PopupWins.h"
#include "ui/StdKlav.h"
#include "ui/Widget.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class HelpKlav;
class LetDigKbd;
class LineEdit;
class PoiskWin;
class QKeyEvent;
class QLabel;
class QWidget;

class EgaisAktWid : public QObject, public EgaisWinServices::AktWindow
{
    Q_OBJECT
public:
    EgaisAktWid(QWidget *parent, int *rc, const QString &window, bool formMode, const QString &aktiFile);
    ~EgaisAktWid() override;

    [[nodiscard]] int exec() override;
    void error(int kind, const QString &text) override;
    void reOutSta() override;
    QString getLastMsg() const override { return msgText; }
    // The requisites typed into the waybill's row and its own record:
    // false, with the message, when one was not written. Past "в работе"
    // they are read-only and nothing is written.
    [[nodiscard]] bool saveAktRekv();
    bool rekvEditable() const;
    void lastMsg(int level, const QString &text);
    void nextWid();
    void prevWid();
    void firstWid();
    void lastWid();
    void setNewFk();

    QString aktiFnW;
    int ttnRow = 0;
    bool formMode = true;
    int fokusIdx = -1;
    QList<QWidget *> fokusList;
    QList<KeyToPkDescr> keyToPk;
    QStringList helpList;
    PoiskWin *dlg = nullptr;
    Widget aktWidget;
    HelpKlav *helpKlav = nullptr;
    StdKlav stdKlav;
    Widget kbdWid;
    LetDigKbd *kbd = nullptr;
    QList<PbKeyDescr> kbdKeys;
    int fkVihod = 0, fkOtmena = 0, fkPrin = 0, fkOchis = 0, fkOtkl = 0;
    ErrWin errWin;
    bool errOpening = false;
    bool fokusBusy = false;
    QString msgText;

    QLabel *title = nullptr, *aktSta = nullptr, *aktTyp = nullptr, *aktRplKom = nullptr;
    QLabel *razmer = nullptr, *rashogd = nullptr;
    QLabel *nomDok = nullptr, *nomTtn = nullptr, *datTtn = nullptr, *kontrAgent = nullptr, *nomFix = nullptr;
    LineEdit *regB = nullptr, *aktNom = nullptr, *aktDat = nullptr, *aktKom = nullptr;

signals:
    void esc();
    void snKey(QString pk);

public slots:
    void kxy(TypeKXY kxy);
    void slInPsKey(InPsKey key);
    void slHelp(QKeyEvent *ev);
    void slFocusChanged(QWidget *old, QWidget *now);
    void errClick();

private:
    [[nodiscard]] bool build(const QString &window, QWidget *parent);
    QString field(const QString &name) const;
    void fill();
    void focusTo(int i);
    void saveAndSend(const QString &pk);
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
