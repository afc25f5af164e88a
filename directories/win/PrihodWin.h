#ifndef Z7_DIRECTORIES_WIN_PRIHODWIN_H
#define Z7_DIRECTORIES_WIN_PRIHODWIN_H

#include "directories/Prihod.h"
#include "directories/win/NewTovPage.h"
#include "ui/FocusWatch.h"
#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/PopupWins.h"
#include "ui/Widget.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class HelpKlav;
class LetDigKbd;
class LineEdit;
class PoiskWin;
class QKeyEvent;
class QLabel;
class QLineEdit;
class StdKlav;

// The goods receipt with its window: the administrator counts a delivery
// into the current act by code or barcode (typed, touched or scanned), sets
// quantities from the keys, the scale or a weight barcode, and types in
// goods found nowhere. Built once, on the first prihod call.
class PrihodWin : public Prihod, public NewTovPage
{
    Q_OBJECT
public:
    PrihodWin(const QString &folder, bool *ok, QObject *parent = nullptr);
    ~PrihodWin() override;

    [[nodiscard]] bool prihod(const QString &file, const QString &title, QWidget *parent, int width,
                const QString &align);
    [[nodiscard]] int exec();

    // Builds the window over the parent; null when it cannot be built.
    QWidget *setParent(QWidget *parent);
    QWidget *window() const;

    void pkHandle(const InPsKey &key);
    [[nodiscard]] bool addChar(const InPsKey &key);
    void vvodClear();
    void tovWinOtkr();
    void ntovWinOtkr();
    void novPrh();
    void vvodTov();
    [[nodiscard]] bool testVes();
    QByteArray prhFindTov(int *found);
    QByteArray tovFindTov(int *found);
    // The act line from the goods record, or from the new-goods page; false
    // (the error shown) when a value does not fit its field.
    [[nodiscard]] bool setPrhFromTov();
    [[nodiscard]] bool setNewPrhRekv();
    void setPrhRekv();
    [[nodiscard]] bool addTovKol();
    void setNewFk();
    void error(const QString &text);

    // ---- Window state ----
    Widget osnKlav;
    int kbdNum = 100;
    LetDigKbd *ldKbd = nullptr;
    QList<PbKeyDescr> keys;
    StdKlav *stdKlav = nullptr;
    int fkState = 0;
    QList<KeyToPkDescr> keyTable;
    QList<KeyToPkDescr> dopKeyTable;
    QStringList help;
    QStringList helpNew;
    QLabel *title = nullptr;
    QLineEdit *barCode = nullptr;
    QLineEdit *tovCode = nullptr;
    QLineEdit *nazv = nullptr;
    QLineEdit *cena = nullptr;
    QLabel *fKolvo = nullptr;
    QLineEdit *tKolvo = nullptr;
    QLabel *fSumma = nullptr;
    QLineEdit *vvod = nullptr;
    QLabel *lbFKolvo = nullptr;
    QLabel *lbTKolvo = nullptr;
    QLabel *lbFSumma = nullptr;
    QLabel *lbVvod = nullptr;
    QByteArray inBuf;
    QByteArray barKey;
    QByteArray codeKey;
    QByteArray tovRec;
    bool kolSet = false;
    bool newLine = false;
    bool tovEntered = false;
    int pendF = 0;
    int pendT = 0;
    QString searchMode;
    int fkOtmena = 0;
    int fkVihod = 0;
    int reqWidth = 0;
    QString reqAlign;
    ErrWin errWin;
    bool errOpening = false;
    HelpKlav *helpMain = nullptr;
    HelpKlav *helpNewWin = nullptr;

public slots:
    void kxy(TypeKXY k);
    void slInPsKey(InPsKey key);
    void slFocusChanged(QWidget *old, QWidget *now);
    void slNewTovHelp(QKeyEvent *ev);
    void errClick();

protected:
    [[nodiscard]] bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    bool errShown() const;
    void closeErr();
    void resetEntry();
    [[nodiscard]] bool takeKolvo(int *kolvo);
    void showKolvo(QLabel *l, int v) const;
    void handleStdKey(QKeyEvent *ev);

    QPointer<PoiskWin> dlg;
    Widget prhWin;
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
