#ifndef Z7_UI_TABWIDFILE_H
#define Z7_UI_TABWIDFILE_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "common/TypeErrText.h"
#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/PopupWins.h"
#include "ui/StdWin.h"
#include "ui/Widget.h"

class BinFldDsr;
class BinTabDsr;
class HelpKlav;
class LetDigKbd;
class LineEdit;
class QHeaderView;
class QLabel;
class QScrollBar;
class QTableWidget;
struct TabSaViewDsr;

// A table file shown page by page in a window of its own: one row per
// record, one column per described field. Navigation and help are handled
// here; every other key goes to the owner with the current record (snKey).
class TabWidFile : public QObject
{
    Q_OBJECT
public:
    TabWidFile(BinTabDsr *layout, QWidget *parent, bool *ok, const QString &name, bool tabBar, int width,
               const QString &alignment, bool rowNumbers);
    ~TabWidFile() override;

    [[nodiscard]] bool openWin(const QString &file, const QString &title, int column, int startRow);
    void setFile(int startRow);
    void reOutTabWid();
    void closeWin();
    void error(const QString &text);
    void errorErrText(const TypeErrText_ &e);
    void errCancel();
    bool isErrShown() const { return errShown; }

    StdWin *window() const { return win; }
    QTableWidget *table() const { return tab; }
    int currentRow() const { return curRow; }
    int topRow() const { return topR; }
    int pageRows() const { return pRows; }
    int maxPageRows() const { return maxRows; }
    int rowHeight() const { return rowH; }
    int fileRows() const { return fRows; }
    ErrWin errorWin() const { return errWin; }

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
    void slValueChanged(int a);
    void setTabBarValue(int v);
    void setTabBarValueMS(int v);
    void slCellClicked(int row, int column);
    void slcurrentCellChanged(int row, int column, int row1, int column1);
    void kxy(TypeKXY kxyp);
    void slInPsKey(InPsKey key);
    void slFocusChanged(QWidget *old, QWidget *now);

private:
    void resizeTabWid(QWidget *kbdWidget);
    void outTabWid();
    void selectRow(int r);
    [[nodiscard]] bool locKey(const QString &pk);
    void handleKey(const QString &pk);
    void touched(int row);

    QLabel *lbVvod = nullptr;
    LineEdit *vvod = nullptr;
    QPointer<StdWin> win;
    Widget mainWid;
    QString name;
    QLabel *title = nullptr;
    TabSaViewDsr *view = nullptr;
    QTableWidget *tab = nullptr;
    int rowH = 2;
    int topR = 0;
    int curRow = 0;
    int fRows = 0;
    int pRows = 0;
    int columns = 0;
    int maxRows = 0;
    int selRow = -1;
    int selCol = 0;
    QScrollBar *tabBar = nullptr;
    bool useBar = false;
    QList<BinFldDsr *> *colFlds = nullptr;
    bool ownColFlds = false;
    BinTabDsr *layout = nullptr;
    QString fileName;
    bool navOn = false;
    LetDigKbd *kbd = nullptr;
    QList<PbKeyDescr> kbdKeys;
    Widget kbdWid;
    QList<KeyToPkDescr> keyTable;
    QStringList help;
    ErrWin errWin;
    bool errOpening = false;
    bool errShown = false;
    int width;
    QString alignment;
    QHeaderView *header = nullptr;
    HelpKlav *helpWin = nullptr;
};

#endif
