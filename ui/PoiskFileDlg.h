#ifndef Z7_UI_POISKFILEDLG_H
#define Z7_UI_POISKFILEDLG_H

// The search dialog over one table file ("Поиск по файлу"): the file page by
// page, a field and a pattern, searches that narrow the view to the matching
// records, and the chosen record or the whole shown set for the caller.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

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
class PoiskWin;
class QComboBox;
class QKeyEvent;
class QLabel;
class QScrollBar;
class QTableWidget;
struct TabSaViewDsr;

class PoiskFileDlg : public QObject
{
    Q_OBJECT
public:
    PoiskFileDlg(BinTabDsr *dsr, QWidget *parent, bool *ok, const QString &view, bool log, int minWidth,
                 const QString &placement, int mode, const QString &enterFld, const QString &title,
                 bool allowVneshKlav);
    ~PoiskFileDlg() override;

    [[nodiscard]] int exec(const QString &file, const QString &title, int col, int row, const QString &fldName);
    [[nodiscard]] int openWin(const QString &file, const QString &title, int col);
    void closeWin();
    QByteArray getRec(int n);
    QString getCurFile() const { return curFile; }
    int getCurRec() const { return curRow; }
    int getMainCurRec() const;
    QList<int> getMainCurFileRecs() const { return mainRecs; }
    void setColPoFld(const QString &name);
    void setViborName(const QString &caption);
    void setDopName(int n, const QString &caption);
    void changePoiskParm(const QString &name);
    bool isErrorShown() const;
    QString errorText() const;
    // Enter with a pattern typed that the records shown do not answer yet
    // searches it (anywhere in a text field) instead of choosing the record
    // under the cursor, and Enter on a message only closes it: no record is
    // chosen that the cashier did not see picked out. Off unless asked.
    void setEnterSearchesFirst(bool on) { enterSearchesFirst = on; }

    PoiskWin *win = nullptr;
    int mode = 0;
    QString enterFld;
    QString title;
    bool flFixedSize = false;
    Widget poiskWid;
    QLabel *lbZagolovok = nullptr;
    QLabel *lbRecords = nullptr;
    QComboBox *cbPoleNazv = nullptr;
    LineEdit *lePoleObraz = nullptr;
    QComboBox *cbEnum = nullptr;
    QStringList enumItems;
    int fkVibor = -1, fkOsnov = -1, fkVihod = -1, fkPoiskNach = -1, fkPoiskPodstr = -1, fkOtmena = -1,
        fkViborFile = -1, fkProsmotr = -1, fkDop1 = -1, fkDop2 = -1;
    bool flDop1 = false;
    bool flDop2 = false;
    Widget prosmKlav;
    LetDigKbd *prosmKbd = nullptr;
    QList<PbKeyDescr> prosmKeys;
    StdKlav stdKlav;
    bool flNoStdKlav = false;
    QList<KeyToPkDescr> keyToPk;
    QStringList helpList;
    HelpKlav *helpKlav = nullptr;
    QList<BinFldDsr *> viewFlds;
    BinTabDsr *dsr = nullptr;
    QString curFile;
    QString mainFile;
    int firstRow = 0, curRow = 0, rowCount = 0, pageRows = 0, colCount = 0, maxPageRows = 0, selRow = -1;
    int curCol = -1;
    TabSaViewDsr *viewDsr = nullptr;
    QTableWidget *tabWid = nullptr;
    QScrollBar *tabBar = nullptr;
    bool flCells = false;
    QString rezFile, srcFile;
    int minWidth = 0;
    QString placement;
    bool flFocus = false;
    QList<int> mainRecs;
    QList<int> hitRecs;
    ErrWin errWin;
    bool flError = false;

signals:
    void vibor(bool file);
    void dop(int n);

public slots:
    void slFocusChanged(QWidget *old, QWidget *now);
    void slPoiskMain();
    void kxy(TypeKXY k);
    void slInPsKey(InPsKey ipk);
    void slVvod(QKeyEvent *ev);
    void slViborRec();
    void slViborFile();
    void slValueChanged(int v);
    void slCellClicked(int row, int col);
    void slcurrentCellChanged(int row, int col, int row1, int col1);
    void slSectionPressed(int col);
    void slPoiskNach();
    void slPoiskPodstr();
    void slEsc();
    void slUp();
    void slDn();
    void slPgUp();
    void slPgDn();
    void slFileHome();
    void slFileEnd();
    void errClick();

private:
    [[nodiscard]] bool setPoiskParm(const QString &view, bool log);
    [[nodiscard]] bool setStdKlav();
    void registerTmpFiles();
    void setNewFile(const QString &file, int row);
    void outTabWid();
    void selectRow(int row);
    void error(const QString &text);
    void errCancel();
    void setProsmotr();
    void setPoisk();
    void toPatternEditor(QKeyEvent *ev);
    void focusPatternEditor();
    void nextField(int step);
    void takeResults(int count);
    void doSearch(bool substring);
    void choose(bool hadError);
    BinFldDsr *curFld() const;
    bool flLog = false;
    int infoHeight = 0;
    QString lastError;
    bool enterSearchesFirst = false;
    QString searched;  // the pattern the records shown were searched for
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
