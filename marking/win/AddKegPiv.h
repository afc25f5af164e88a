#ifndef Z7_MARKING_WIN_ADDKEGPIV_H
#define Z7_MARKING_WIN_ADDKEGPIV_H

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPair>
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
class LineEdit;
class QKeyEvent;
class QLabel;
class QWidget;

// The keg dialog of the back-office link: the cashier connects a keg of
// draught beer to the tap by scanning its mark (the connect screen), or takes
// one off by its goods code, barcode or mark (the disconnect screen). A
// connected keg is a row of the link's keg directory. One dialog serves one
// operation; the link reads its results after exec.
//
// Members by file: AddKegPiv.cpp (building, input, clearing, results),
// AddKegPivAdd.cpp (connecting), AddKegPivDel.cpp (disconnecting).
class AddKegPiv : public QObject
{
    Q_OBJECT
public:
    AddKegPiv(bool *ok, bool dbg, bool add, QWidget *parent);
    ~AddKegPiv() override;
    // Runs the dialog: 0 accepted, -1 otherwise.
    [[nodiscard]] int exec();
    QPair<int, QString> getRez() const { return rez; }
    // The mark check's outcome: code (from its text) and text.
    QPair<int, QString> getErr() const;
    // The "KEGOPRADD" record of the current keg; empty and ok false when no
    // goods code is known.
    QByteArray getCurKegpiv(bool *ok);
    QByteArray getTovKegpiv();
    QString getMarka() const;
    QString getTag1265() const { return tag1265; }
    // The text as if a scanner had sent it.
    void koEmlScanStr(const QString &s);

    // What the screen shows (read by tests and by the link).
    PoiskWin *window() const { return win; }
    LineEdit *input() const { return vvod; }
    QLabel *label(const QString &name) const;
    const ErrWin &errWindow() const { return errWin; }
    QString errText() const;
    int kegCount() const { return kegKol; }
    bool lookupAccepted() const { return flOk; }

signals:
    void enter();
    void esc();

private slots:
    void errClick();
    void kxy(TypeKXY kxy);
    void slFocusChanged(QWidget *old, QWidget *now);
    void slInPsKey(InPsKey key);
    void slHelp(QKeyEvent *ev);

private:
    // ---- Building, input (AddKegPiv.cpp) ----
    [[nodiscard]] bool setParentAdd(QWidget *parent);
    [[nodiscard]] bool setParentDel(QWidget *parent);
    [[nodiscard]] bool build(const QString &title, const QString &winName, const QStringList &labels, QWidget *parent);
    void pkHandle(InPsKey key);
    void pkHandleProc(InPsKey key);
    [[nodiscard]] bool addChar(const InPsKey &key);
    void typeChar(const QString &c, int code);
    QString takeInput();
    void error(const QString &place, const QString &msg);
    void closeErr();
    void show(const QString &name, const QString &text);
    void clearAll();
    void clearAllAdd();
    void clearAllDel();
    void clearAllDel2();
    void hideKeg2();
    void showKeg2();
    [[nodiscard]] bool findKegRow(const QString &field, const QString &value, int *row);
    QString kegText(int row, const QString &field) const;
    int kegInt(int row, const QString &field) const;
    void findKeg();
    int barLen() const;

    // ---- Connecting (AddKegPivAdd.cpp) ----
    [[nodiscard]] bool markaToBarCode();
    [[nodiscard]] bool markaLookup(bool forDel);
    [[nodiscard]] bool addSameKegpiv(int row);
    void srok();
    void add();
    [[nodiscard]] bool addKegpiv();
    [[nodiscard]] bool testKtn();
    bool expired() const;

    // ---- Disconnecting (AddKegPivDel.cpp) ----
    [[nodiscard]] bool tovarToBarCode(const QString &prefix);
    void tovar();
    void del();
    void setKegpivDel(int row);
    void setKegpiv(int row, QString *kod, QString *obm, QString *ost, QString *srok, QString *marka,
                   QByteArray *markaGs, QString *teg);
    void setKegpivDel2(int row);
    void tovLine(const QByteArray &tov, int row);
    [[nodiscard]] bool delRow(int row);

    bool flAdd = true;
    bool flDbg = false;
    QString title;
    QPointer<PoiskWin> win;   // gone with its parent, if that goes first
    QList<KeyToPkDescr> keyTab;
    QStringList helpLines;
    HelpKlav *helpKlav = nullptr;
    Widget mainWid;
    Widget kbdWid;
    QList<PbKeyDescr> pbKeys;
    LetDigKbd *kbd = nullptr;
    ErrWin errWin;
    LineEdit *vvod = nullptr;
    QList<QLabel *> labels;
    QList<QWidget *> keg2Pane;
    bool flKey = false;       // a key is being handled
    bool flErrOpen = false;   // an error is being opened
    bool flOk = false;        // the last lookup accepted the keg
    QString emlPath;

    QByteArray kod;           // the entered code (the barcode once a mark was read)
    QString marka;            // the mark as typed
    QByteArray markaGs;       // the mark with group separators
    QByteArray tov;           // the goods record
    QString tovKod, tovName;
    QString kegKod, kegObm, kegOst, kegSrok = QStringLiteral("---"), errCode, errTxt, tag1265;
    QDate srokDate;
    int kegOstInt = 0;
    QByteArray tovRec;        // the goods line
    int tovMuc = 1;
    QPair<int, QString> rez;

    // keg search
    int kegRow = -1;          // the row found by goods code or mark
    int kegRow1 = -1;         // the first row of the goods code
    int kegKol = 0;           // the rows of the goods code
    int kegRow2 = -1;         // the second keg
    QString keg2Marka;
    QByteArray keg2MarkaGs;
    int replaceRow = -1;      // the keg "Заменить" takes off once the new one is on
    QString replaceMarka;
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
