#ifndef Z7_UI_POISKTXT_H
#define Z7_UI_POISKTXT_H

#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "ui/FocusWatch.h"
#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/PopupWins.h"
#include "ui/StdWin.h"
#include "ui/TabViews.h"
#include "ui/Widget.h"

class HelpKlav;
class LetDigKbd;
class LineEdit;
class QKeyEvent;
class QLabel;
class QScrollBar;
class QTableWidget;
class RptExecWin;
class StdKlav;

// A text file shown one line per table row, with a case-insensitive search
// for a typed pattern from the current line on. Long files are indexed and
// searched with a progress window that can be cancelled. Printing and
// leaving are the owner's (pechat, esc).
class PoiskTxt : public QObject
{
    Q_OBJECT
public:
    PoiskTxt(QWidget *parent, bool *ok, int width, const QString &alignment);
    ~PoiskTxt() override;

    [[nodiscard]] bool openWin(const QString &file, const QString &title);
    void term() { closeWin(); }
    void closeWin();
    void error(const QString &text);
    void errCancel();
    void progress(const QString &caption, qint64 value, qint64 total);
    void setRptExecWin(QWidget *parent);
    // Searches the pattern from the line after the last match; what it found
    // is the current line, a failure is shown in the error panel.
    void poisk();
    void setProsmotr();
    void setPoisk();

    StdWin *window() const { return win; }
    QTableWidget *table() const { return tab; }
    LineEdit *patternField() const { return poleObraz; }
    RptExecWin *progressWin() const { return rptWin; }
    ErrWin errorWin() const { return errWin; }
    int lineCount() const { return lines; }
    int currentLine() const { return curLine; }
    int topLine() const { return top; }
    int visibleRows() const { return visRows; }

signals:
    void pechat();
    void esc();

public slots:
    void slInPsKey(InPsKey key);
    void kxy(TypeKXY kxyp);
    void slVvod(QKeyEvent *ev);
    void slValueChanged(int v);
    void slCellClicked(int row, int col);
    void slcurrentCellChanged(int row, int col, int prow, int pcol);
    void slFocusChanged(QWidget *old, QWidget *now);
    void slOtmena();
    void slEsc();
    void errClick();
    void slPgUp();
    void slPgDn();
    void slFileHome();
    void slFileEnd();
    void slUp();
    void slDn();

private:
    [[nodiscard]] bool setFile();
    [[nodiscard]] bool setPos();
    void outTabWid();
    void resizeTabWid(QWidget *w);
    void clearRow(int r);
    void setRowHeights();
    void selectRow(int r);
    void delRptExecWin();
    void touched(int row);

    QPointer<StdWin> win;
    Widget content;
    QLabel *zagolovok = nullptr, *records = nullptr, *poleNazv = nullptr;
    LineEdit *poleObraz = nullptr;
    QTableWidget *tab = nullptr;
    QScrollBar *tabBar = nullptr;
    Widget prosmKlav;
    QList<PbKeyDescr> prosmKeys;
    LetDigKbd *prosmKbd = nullptr;
    StdKlav *stdKlav = nullptr;
    int fkPoisk, fkPechat, fkProsmotr, fkOtmena, fkVihod;
    QList<KeyToPkDescr> keyTable;
    QStringList help;
    HelpKlav *helpWin = nullptr;
    QString fileName;
    QFile file;
    QList<qint32> index;
    int lines = 0, top = 0, curLine = 0, visRows = 0, fitRows = 0, selRow = -1, rowH = 2;
    TabSaViewDsr *view = nullptr;
    RptExecWin *rptWin = nullptr;
    bool rptOk = false;
    bool goOn = false;
    bool fromCurrent = true;
    bool focusHold = false;
    bool errOpening = false;
    bool cellsOn = false;
    ErrWin errWin;
    int width;
    QString alignment;
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
