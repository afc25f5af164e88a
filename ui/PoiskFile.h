#ifndef Z7_UI_POISKFILE_H
#define Z7_UI_POISKFILE_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "ui/FocusWatch.h"
#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/PopupWins.h"
#include "ui/StdWin.h"
#include "ui/Widget.h"

class BinFldDsr;
class BinTabDsr;
class HelpKlav;
class LineEdit;
class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QScrollBar;
class QTableWidget;
class StdKlav;
struct TabSaViewDsr;

// A search window over a table file: the user narrows the shown records by
// one field at a time (from the start of the field or by substring); the
// hits of each search go to the window's own temporary files, which are
// shown next; "Основной" shows the whole file again. The searched table
// file itself is only read.
class PoiskFile : public QObject
{
    Q_OBJECT
public:
    PoiskFile(BinTabDsr *layout, QWidget *parent, bool *ok, const QString &view, bool viewScaleOne, int width,
              const QString &placement);
    ~PoiskFile() override;

    [[nodiscard]] bool openWin(const QString &file, const QString &title, int field);
    void closeWin();
    QByteArray getRec(int row);
    void setViborName(const QString &caption);
    void setNewFile(const QString &file);
    void error(const QString &text);
    void errCancel();

    StdWin *window() const { return win; }
    QTableWidget *table() const { return tab; }
    LineEdit *patternLine() const { return poleObraz; }
    QComboBox *valueBox() const { return valBox; }
    QLabel *fieldLabel() const { return poleNazv; }
    ErrWin errorWin() const { return errWin; }
    QString shownFile() const { return shownName; }
    int fileRows() const { return fRows; }
    int currentRow() const { return curRow; }
    int searchColumn() const { return searchCol; }

signals:
    void enter(int row);
    void esc();

public slots:
    void slFocusChanged(QWidget *old, QWidget *now);
    void slPoiskMain();
    void kxy(TypeKXY kxyp);
    void slInPsKey(InPsKey key);
    void slVvod(QKeyEvent *ev);
    void slVibor();
    void slValueChanged(int a);
    void slCellClicked(int row, int column);
    void slcurrentCellChanged(int row, int column, int row1, int column1);
    void slSectionPressed(int li);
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
    [[nodiscard]] bool setPoiskParm(BinTabDsr *layout, QWidget *parent, const QString &view, bool viewScaleOne);
    void outTabWid();
    void selectRow(int r);
    void setBar(int v, bool reselect);
    // Narrows the list to the rows that match; what fails is shown.
    void search(bool substring);
    void typeInto(QKeyEvent *ev);
    QWidget *input() const;
    bool isEnumCol() const;
    BinFldDsr *searchFld() const;

    QPointer<StdWin> win;
    bool fit = false;
    Widget mainWid;
    QLabel *zagolovok = nullptr, *records = nullptr, *poleNazv = nullptr;
    LineEdit *poleObraz = nullptr;
    QPushButton *tmpLeft = nullptr, *tmpRight = nullptr, *tmpEnumLeft = nullptr, *tmpEnumRight = nullptr;
    QComboBox *valBox = nullptr;
    int kVibor, kOsnov, kVihod, kNach, kPodstr, kOtmena;
    StdKlav *stdKlav = nullptr;
    QList<KeyToPkDescr> keyTable;
    QStringList help;
    HelpKlav *helpWin = nullptr;
    QList<BinFldDsr *> *colFlds = nullptr;
    bool ownColFlds = false;
    BinTabDsr *layout = nullptr;
    QString shownName, mainName;
    int topR = 0, curRow = 0, fRows = 0, pRows = 0, columns = 0, maxRows = 0, selRow = -1, searchCol = -1;
    TabSaViewDsr *view = nullptr;
    QTableWidget *tab = nullptr;
    int rowH = 2;
    QScrollBar *tabBar = nullptr;
    bool navOn = false;
    QString rezName, srcName;
    int width;
    QString placement;
    bool focusOn = false;
    ErrWin errWin;
    bool errOpening = false;
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
