#ifndef Z7_ADMIN_WIN_INVENTWIN_H
#define Z7_ADMIN_WIN_INVENTWIN_H

#include "admin/Invent.h"
#include "directories/win/NewTovPage.h"
#include "ui/FocusWatch.h"
#include "ui/Keys.h"
#include "ui/PopupWins.h"
#include "ui/InPsKey.h"
#include "ui/Widget.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QStringList>

class HelpKlav;
class LetDigKbd;
class PoiskWin;
class QKeyEvent;
class StdKlav;
class QLabel;
class QLineEdit;

// The inventory count window over one document: goods scanned or typed by
// code, looked up in the document and then in the goods directory, counted
// by one unit, a typed quantity, a weight barcode or the scale, and written
// on ИТОГ (or by the next goods) as a new record or added to the record the
// document holds for them.
class InventWin : public Invent, public NewTovPage
{
    Q_OBJECT
public:
    InventWin(const QString &folder, const QString &file, QWidget *parent, bool *ok);
    ~InventWin() override;

    [[nodiscard]] int exec();
    void close() {}
    QWidget *window() const;

    void pkHandle(const InPsKey &key);
    [[nodiscard]] bool addChar(const InPsKey &key);
    void vvodTov();
    [[nodiscard]] bool testVes();
    QByteArray invFindTov(int *row);
    QByteArray tovFindTov(int *found);
    void setTovRekv();
    [[nodiscard]] bool addTovKol();
    void vvodClear();
    void allClear();
    void error(const QString &text);
    // Confirmed summing, while both "подтверждать ввод" and
    // "суммировать одинаковые" are on.
    void pkHandlePodtvSum(const InPsKey &key);
    void vvodTovPodtvSum();
    void setTovRekvPodtvSum();
    void itogPodtvSum();
    void izmKolPodtvSum();
    // The page where goods found nowhere are described on the spot.
    void novTov();
    void ntovWinOtkr();
    void tovWinOtkr();
    void testNewTov();
    // The goods record of the new goods page; false (with the error shown)
    // when a field refuses its text.
    [[nodiscard]] bool setNewTovRekv();
    bool isNewPage() const { return mode == 1; }
    bool isPending() const { return pending; }
    int quantity() const { return kolvo; }

    // Puts the window behind KasAdmRpt::inventWin.
    static void install();

signals:
    void enter();
    void esc();

public slots:
    void kxy(TypeKXY k);
    void slInPsKey(InPsKey key);
    void errClick();
    void slFocusChanged(QWidget *old, QWidget *now);

private:
    void handleStdKey(QKeyEvent *ev);
    void leaveNewPage(bool lookUp);
    QList<QWidget *> entryWidgets() const;
    [[nodiscard]] bool setParent(QWidget *parent);
    [[nodiscard]] bool takeKolvo(int *v);
    // The sum of two quantities, the amount of a quantity at a price (the
    // largest a line holds); false, the error shown, when beyond it.
    [[nodiscard]] bool kolvoSum(int a, int b, int *sum);
    [[nodiscard]] bool lineSumma(int price, int q, int *summa);
    bool errShown() const;
    void clearGoods();

    QPointer<PoiskWin> dlg;
    Widget invWin, osnKlav;
    LetDigKbd *ldKbd = nullptr;
    QList<PbKeyDescr> keys;
    QList<KeyToPkDescr> keyTable;
    QStringList help;
    HelpKlav *helpMain = nullptr;
    ErrWin errWin;
    bool errOpening = false;
    QLabel *title = nullptr, *kolvoLb = nullptr, *vsKolvo = nullptr, *naSummu = nullptr;
    QLineEdit *barCode = nullptr, *tovCode = nullptr, *nazv = nullptr, *cena = nullptr, *vvod = nullptr;
    QByteArray inBuf, entered, codeText, tovRec, foundRec;
    int foundRow = -1;
    bool notInDoc = true, pending = false, kolvoGiven = false, izmKolPrompt = false, izmKolErr = false;
    int kolvo = -1;
    QString searchMode;
    StdKlav *stdKlav = nullptr;
    QLabel *lbKolvo = nullptr, *lbVvod = nullptr;
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
