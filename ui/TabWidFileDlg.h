#ifndef Z7_UI_TABWIDFILEDLG_H
#define Z7_UI_TABWIDFILEDLG_H

// The modal window that shows a table file one page of rows at a time. The
// operator pages, sorts by a header tap and searches; every program key the
// dialog does not use itself goes to the owner through snKey with the
// current record, and the owner ends the run with "SOHRAN" or "VIHOD".

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "common/TypeErrText.h"
#include "ui/FocusWatch.h"
#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/PopupWins.h"
#include "ui/StdKlav.h"
#include "ui/Widget.h"

class BinFldDsr;
class BinTabDsr;
class HelpKlav;
class LetDigKbd;
class LineEdit;
class PoiskFileDlg;
class PoiskWin;
class QEvent;
class QHeaderView;
class QKeyEvent;
class QLabel;
class QScrollBar;
class QTableWidget;
class XmlNamRel;
class XmlTabDsr;
struct TabSaViewDsr;

class TabWidFileDlg : public QObject
{
    Q_OBJECT
public:
    TabWidFileDlg(BinTabDsr *dsr, QWidget *parent, int *result, const QString &widName, const QString &fileName,
                  const QString &title, bool useTabBar, bool rowNumbers, bool fitKbd, bool noEmptyFile, bool fixRows,
                  bool sortOn, bool poiskOn, bool poiskMode, const QString &klavName, const QString &viewName,
                  const QString &errWinName, bool enterPk);
    ~TabWidFileDlg() override;

    [[nodiscard]] int exec(int col, int rec, TypeErrText_ e);
    void reOutTabWid(int rec);
    void setRecNum(int rec);
    void setNewFile(const QString &name, int unused);
    void errorErrText(TypeErrText_ e);
    void setSbrosErrName(const QString &caption) { sbrosErrName = caption; }
    void setKbBlk(bool on) { kbBlk = on; }
    void setSelRowBlk(bool on) { selRowBlk = on; }
    void sendPk(const QString &pk);
    QByteArray getLastPoisk() const { return lastPoiskNdx >= 0 ? lastPoiskRec : QByteArray(); }
    void testItems(const QString &text);
    void resizeTabWid(QWidget *kbd);
    void resizeTabWidNew();
    void getDopWid();
    void setVvod(int n, const QString &text);
    QString getSectionName(int i) const;
    bool isErrOpen() const { return errOpen; }

    LineEdit *vvod = nullptr;
    QLabel *lbVvod = nullptr;
    PoiskWin *dlg = nullptr;
    Widget wid;
    StdKlav stdKlav;
    QLabel *zagolovok = nullptr;

    int firstRec = 0;
    int curRec = 0;
    int recCount = 0;
    int visRows = 0;
    int colCount = 0;
    int maxRows = 0;
    int curRow = -1;
    int curCol = 0;
    int rowHeight = 0;
    QTableWidget *tabWid = nullptr;
    QScrollBar *tabBar = nullptr;
    bool useTabBar = false;
    QList<BinFldDsr *> fldList;
    TabSaViewDsr *viewDsr = nullptr;
    XmlTabDsr *viewXml = nullptr;
    QString widName, klavName, viewName;
    int sortCol = -1;
    QList<int> sortState;
    ErrWin errWin;
    QWidget *kbdWidget() const;

signals:
    void snSectionPressed(QString name, int li);
    void snKey(QString pk, int rec);

public slots:
    void errClick();
    void slSectionPressed(int li);
    void slUp();
    void slDn();
    void slPgUp();
    void slPgDn();
    void slFileHome();
    void slFileEnd();
    void slValueChanged(int rec);
    void setTabBarValue(int v);
    void setTabBarValueMS(int v);
    void slCellClicked(int row, int col);
    void slcurrentCellChanged(int row, int col, int row1, int col1);
    void kxy(TypeKXY kxyp);
    void slInPsKey(InPsKey ipk);
    void slKey(QKeyEvent *pe);
    void pkHandle(QString pk, int dbg);
    void slFocusChanged(QWidget *old, QWidget *now);
    void slPoisk();

private:
    [[nodiscard]] int build(QWidget *parent, const QString &fileName, const QString &title, bool rowNumbers, bool fitKbd,
              const QString &errWinName, bool enterPk);
    void clearRow(int row);
    void selectRow(int row, int dbg);
    void nextWid();
    void prevWid();
    void outTabWid();
    void setFile(int rec);
    void setNewRecs();
    [[nodiscard]] bool locKey(const QString &pk);
    [[nodiscard]] bool sortFile(int col);
    [[nodiscard]] bool revFile();
    void errCancel();
    void sendPendingTo(QWidget *w);

    bool kbBlk = false;
    bool selRowBlk = false;
    QString sbrosErrName;
    bool fixRows = false;
    bool poiskMode = false;
    BinTabDsr *binTabDsr = nullptr;
    QString fileName;
    bool sigOn = true;
    bool noEmptyFile = false;
    LetDigKbd *letDigKbd = nullptr;
    QList<PbKeyDescr> kbdKeys;
    Widget kbdWid;
    XmlNamRel *bukvyRel = nullptr;
    QEvent *pendingKey = nullptr;
    QList<KeyToPkDescr> keyToPk;
    QStringList helpLines;
    bool errNow = false;
    bool errOpen = false;
    int focusNdx = -1;
    bool focusGuard = false;
    QList<QWidget *> focusWids;
    QList<QWidget *> dopWids;
    QList<QWidget *> underWids;
    int kbdTop = 0;
    QHeaderView *header = nullptr;
    HelpKlav *helpKlav = nullptr;
    bool sortOn = false;
    bool poiskOn = false;
    PoiskFileDlg *poiskDlg = nullptr;
    QByteArray lastPoiskRec;
    int lastPoiskNdx = -1;
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
