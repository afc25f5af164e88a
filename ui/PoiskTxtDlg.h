#ifndef Z7_UI_POISKTXTDLG_H
#define Z7_UI_POISKTXTDLG_H

// A text file of any length shown line by line ("Поиск по текст.файлу"):
// the file is indexed once (the offset of every line), a page re-reads only
// its own lines, and a search streams the file from the current line. Long
// work shows a progress window with a Cancel key.

#include <QFile>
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

class HelpKlav;
class LetDigKbd;
class LineEdit;
class PoiskWin;
class QKeyEvent;
class QLabel;
class QScrollBar;
class QTableWidget;
class RptExecWin;
struct TabSaViewDsr;

class PoiskTxtDlg : public QObject
{
    Q_OBJECT
public:
    PoiskTxtDlg(const QString &fileName, const QString &title, QWidget *parent, bool *ok, bool viewOnly,
                int stdWidth, const QString &placement);
    ~PoiskTxtDlg() override;

    [[nodiscard]] int exec();
    void progress(const QString &text, long long count, long long total);
    void setRptExecWin(QWidget *parent);
    QString errorText() const { return lastError; }
    bool isViewMode() const;

    PoiskWin *win = nullptr;
    Widget txtWid;
    QLabel *lbZagolovok = nullptr;
    QLabel *lbRecords = nullptr;
    QLabel *lbPoleNazv = nullptr;
    LineEdit *lePoleObraz = nullptr;
    LetDigKbd *prosmKbd = nullptr;
    QList<PbKeyDescr> prosmKeys;
    int fkPoisk = -1, fkVibor = -1, fkProsmotr = -1, fkOtmena = -1, fkVihod = -1;
    StdKlav stdKlav;
    Widget prosmKlav;
    QList<KeyToPkDescr> keyToPk;
    QStringList helpList;
    HelpKlav *helpKlav = nullptr;
    bool flViewOnly = false;
    QString fileName;
    int firstRow = 0, curRow = 0, rowCount = 0, pageRows = 0, maxPageRows = 0, selRow = -1;
    TabSaViewDsr *viewDsr = nullptr;
    QTableWidget *tabWid = nullptr;
    int rowHeight = 0;
    QScrollBar *tabBar = nullptr;
    bool flCells = false;
    QList<int> lineOffsets;
    bool flStartAtCur = false;
    RptExecWin *rptWin = nullptr;
    bool flRptWin = false;
    bool flGoOn = false;
    bool flFocus = false;
    ErrWin errWin;
    bool flError = false;

signals:
    void pechat();
    void esc();

public slots:
    void kxy(TypeKXY k);
    void slVvod(QKeyEvent *ev);
    void slInPsKey(InPsKey ipk);
    void slValueChanged(int v);
    void slCellClicked(int row, int col);
    void slcurrentCellChanged(int row, int col, int row1, int col1);
    void slFocusChanged(QWidget *old, QWidget *now);
    void slEsc();
    void slOtmena();
    void slUp();
    void slDn();
    void slPgUp();
    void slPgDn();
    void slFileHome();
    void slFileEnd();
    void errClick();

private:
    [[nodiscard]] bool setFile();
    void outTabWid();
    void selectRow(int row);
    void setBar(int v);
    void poisk();
    void setProsmotr();
    void setPoisk();
    void placeTable(QWidget *block);
    void error(const QString &text);
    void errCancel();
    void toPattern(QKeyEvent *ev);
    void closeRptWin();
    QString lastError;
    QFile file;
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
