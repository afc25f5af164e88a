#ifndef Z7_UI_REDBINDEV_H
#define Z7_UI_REDBINDEV_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "ui/FocusWatch.h"
#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/PoiskWin.h"
#include "ui/PopupWins.h"
#include "ui/Widget.h"

class BinFldDsr;
class BinTabDsr;
class ComboButton;
class HelpKlav;
class LetDigKbd;
class LineEdit;
class QKeyEvent;
class QLabel;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QTableWidget;
class RptExecWin;
class StdKlav;
struct TabSaViewDsr;

// The modal editor of one table file: the records as a table, one record as
// a column of labelled fields, or the single record of a one-record table.
// Every change goes to the file at once through the table-file cache; a
// caller may approve changes, additions and deletions (sgIzmenPol,
// sgDobavRec, sgUdalRec answered with setOtvet), use the editor as a
// chooser (exec returns the record the user ends on) or give it keys that
// close it (setFk, setAltFK).
class RedBinDev : public QObject
{
    Q_OBJECT
public:
    RedBinDev(const QString &file, BinTabDsr *layout, bool delRemoves, const QString &tabName,
              const QString &title, QWidget *parent, bool *ok, const QString &keyTabName, bool readOnly,
              const QString &viewName = QString(), int enumWinWidth = 0,
              const QString &placement = QStringLiteral("CENTER"), bool isEnumChangeSignal = false,
              const QStringList &enumChangeNames = QStringList(), bool moveAllowed = false,
              bool escCloses = false);
    ~RedBinDev() override;

    [[nodiscard]] int exec(const QString &file = QString(), int startCol = 0, int startRow = 0,
             const QString &mode = QString());
    void setDbg(int level) { dbg = level; }
    void close() {}
    QString getLastFkName() const { return lastFkName; }
    int getRetCod() const { return retCod; }
    int getCurCol() const { return curCol; }
    QString getErrText() const { return errText; }
    bool getErrFlag() const { return errTextSet; }
    void setSignalFlags(bool izmen, bool dobav, bool udal);
    void setOtvet(bool yes, const QString &text);
    void error(const QString &text);
    void msg(const QString &text);
    void setRecNum(int n);
    void setFk(const QString &key, const QString &text);
    void setAltFK(int n, int span, const QString &caption, int pointSize, const QString &pk,
                  const QString &style);
    void setRptExecWin(const QString &title);
    void delRptExecWin();

    // For the owner's and the tests' eyes.
    PoiskWin *dialog() const { return dlg; }
    QTableWidget *table() const { return tab; }
    QScrollBar *recBar() const { return tabBar; }
    LineEdit *entryLine() const { return poleObraz; }
    ComboButton *choiceButton() const { return combo; }
    QLabel *nameLabel() const { return poleNazv; }
    QLabel *recordsLabel() const { return records; }
    QPushButton *viewButton() const { return onRecFlag; }
    QScrollArea *rowArea() const { return scrollWid; }
    StdKlav *keyRow() const { return stdKlav; }
    ErrWin errorWin() const { return errWin; }
    bool isMsgShown() const;
    int curRecord() const { return curRec; }
    int topRecord() const { return topRec; }
    int recordCount() const { return recCount; }
    int rowsPerPage() const { return pageRows; }
    int viewMode() const { return mode; }
    bool isOneRecord() const { return oneRec; }
    bool isPatternMode() const { return patternMode; }
    int searchStart() const { return poiskStart; }
    QWidget *fieldWidget(int col) const;
    int keyCode(const QString &pk) const;

signals:
    void enter();
    void esc();
    void sgIzmenPol(QString oldval, QString newval, BinFldDsr *pbfd);
    void sgDobavRec(int rec);
    void sgUdalRec(int rec);
    void sgProgBut(int col, QString name);
    void sgFldChange(QString fldname, QString itemtext, QByteArray *pbarec);

public slots:
    void kxy(TypeKXY kxyp);
    void slFocusChanged(QWidget *old, QWidget *now);
    void slEnumClicked();
    void slEnumEnter(int ei);
    void slEnumEsc();
    void slEnumUpr(QKeyEvent *ev);
    void slInPsKey(InPsKey key);
    void slPbRec(QKeyEvent *ev);
    void slOnRec();
    void slValueChanged(int rec);
    void slCellClicked(int row, int col);
    void slCurrentCellChanged(int row, int col, int prow, int pcol);
    void slSectionPressed(int li);
    void slSetIzmen();
    void slSetDobav();
    void slSetUdal();
    void slIzmen(QKeyEvent *ev);
    void slPoiskEnter();
    void slPoiskPodstr();
    void slIzmenEnter();
    void slEsc();
    void slUp();
    void slDn();
    void slPgUp();
    void slPgDn();
    void slFileHome();
    void slFileEnd();
    void slRowUp();
    void slRowDn();
    void slPbRecR1(QKeyEvent *ev);
    void slFocusChangedR1(QWidget *old, QWidget *now);
    void slSectionPressedR1(int li, bool flDn = true);
    void slSetIzmenR1();
    void slIzmenR1(QKeyEvent *ev);
    void slIzmenEnterR1();
    void slEscR1();
    void slIzmenTR(QKeyEvent *ev);
    void errClick();
    void slProgBut();
    void slConEnum(QString itemtext);

private:
    // Views and pages (RedBinDev.cpp)
    [[nodiscard]] bool build(QWidget *parent, const QString &title);
    void toTab();
    void toSa();
    void toOneRow();
    void setOnRec();
    void setToRow();
    void setToTab();
    void setToStr();
    void setPoleNazv();
    void setNewRecs();
    // Loads the current row into rec; a row that is there but cannot be
    // read is told to the operator and leaves rec empty, so that no other
    // row's bytes are written back in its place (haveCurRec() is false).
    void readCurRec();
    bool haveCurRec() const;
    // Writes rec to the current row; a refused write is told to the operator.
    [[nodiscard]] bool writeCurRec();
    void outTabWid();
    void outOneRow();
    void outCurFld();
    void setCurObraz();
    void setNewFk();
    void setNewFkStr();
    void setNewFkOnRec();
    void setFkKey(int n, const QString &caption, bool on);
    int setCurVisColNext(int c) const;
    int setCurVisColPrev(int c) const;
    bool colVisible(int c) const;
    int lastTypedCol() const;
    void nextCol();
    void prevCol();
    void navigate(int target);
    void selectCurRow();
    void pressKey(int code, const QString &text = QString());
    void sendToWidget(QKeyEvent *ev, QWidget *w);
    void closeMsg();
    void pkKey(const QString &pk);
    void pkAlt(const QString &pk);
    void closeWithCaption(const QString &caption);
    QString header(int col) const;
    // Editing and records (RedBinDevEdit.cpp)
    [[nodiscard]] bool testIzmenPol(const QString &oldval, const QString &newval, BinFldDsr *f);
    [[nodiscard]] bool askOtvet();
    [[nodiscard]] bool putOneRow();
    void udalCurRec();
    // Exchanges the current row (rec, at row) with another; a failed write
    // is told and the rows are left as they were where the file allows.
    [[nodiscard]] bool swapRows(int row, int other);
    [[nodiscard]] bool dobavRecDflt(int n);
    void restoreEnumText();
    // Choice fields and search (RedBinDevPoisk.cpp)
    // The place in f's choice list of the item the record buffer holds (-1:
    // none): items numbered in their description are found by their number.
    int enumPos(BinFldDsr *f);
    void selectEnumCol();
    void showEnumButton(const QString &titleFmt);
    void poiskHit(int r);
    void izmenView();
    QWidget *currentInput() const;

    QString fileName;
    BinTabDsr *layout;
    bool delRemoves;
    QString tabName;
    QString keyTabName;
    bool ro;
    QString viewName;
    int enumWinWidth;
    QString placement;
    bool enumChangeSignal;
    QStringList enumChangeNames;
    bool moveAllowed;
    bool escCloses;

    QList<BinFldDsr *> *viewFlds = nullptr;
    bool ownViewFlds = false;
    int colCount = 0;
    int recCount = 0;
    int curRec = 0;
    int topRec = 0;
    int pageRows = 1;
    int rowOnPage = -1;
    int curCol = 0;
    BinFldDsr *curFld = nullptr;
    int curType = 0;
    QByteArray rec;
    int mode = 0;
    bool oneRec = false;
    bool hasProg = false;
    bool tabRow = false;
    int rowH = 2;
    int poiskStart = 0;
    bool patternMode = false;
    bool entryReady = false;
    bool reactCells = true;
    bool notInChoice = true;
    int retCod = 0;
    QString lastFkName;
    bool otvetGiven = false;
    bool otvetYes = false;
    QString otvetText;
    bool sigIzmen = false, sigDobav = false, sigUdal = false;
    QString errText;
    bool errTextSet = false;
    int dbg = 0;
    bool inMsg = false;
    bool comboFocus = false;

    int fkDobav, fkUdal, fkF6, fkF8, fkF10, fkVihod, fkOtmena;
    QString capF8, capF10, capF6;
    bool capF8Set = false, capF10Set = false, capF6Set = false;
    bool altOn = false;
    QStringList altPks;
    QList<int> altPos;
    RptExecWin *rptWin = nullptr;
    bool rptOn = false;

    QStringList enumItems;
    QList<int> enumNums;
    bool enumChanged = false;
    QString changedFld, changedText;
    bool suppressEnum = false;

    QPointer<PoiskWin> dlg;
    Widget redWin;
    QLabel *zagolovok = nullptr, *records = nullptr, *poleNazv = nullptr, *topTab = nullptr, *topScroll = nullptr;
    LineEdit *poleObraz = nullptr;
    QPushButton *tmpLeft = nullptr, *tmpRight = nullptr, *tmpEnumLeft = nullptr, *tmpEnumRight = nullptr,
                *onRecFlag = nullptr;
    QTableWidget *tab = nullptr;
    QScrollBar *tabBar = nullptr;
    QScrollArea *scrollWid = nullptr;
    ComboButton *combo = nullptr;
    Widget viborR1;
    QList<PbKeyDescr> r1Keys;
    LetDigKbd *r1Kbd = nullptr;
    StdKlav *stdKlav = nullptr;
    int fkState = 0;
    ErrWin errWin;
    TabSaViewDsr *tabView = nullptr;
    TabSaViewDsr *saView = nullptr;
    bool viewFound = false;
    QList<KeyToPkDescr> keyTable;
    QStringList help;
    HelpKlav *helpWin = nullptr;
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
