#ifndef Z7_UI_TABWIDVIEW_H
#define Z7_UI_TABWIDVIEW_H

#include <QList>
#include <QObject>
#include <QString>

#include "ui/TabViews.h"

class BinFldDsr;
class QTableWidget;
class XmlTabDsr;

// One cell rule of a receipt table: the column it fills and either the
// record field shown there or a fixed text; a cell whose text equals nptext
// stays empty.
struct ColViewToFld
{
    QString col;
    BinFldDsr *fld = nullptr;
    QString text;
    QString nptext;
};

// The column layout of an on-screen receipt table and the map from journal
// operation codes to its cells, built from one view description ("vjt" with
// its "vjr" tables named view + "/" + operation).
class TabWidView : public QObject
{
    Q_OBJECT
public:
    // The cells of one operation: line 1, and up to three variants of line 2
    // each chosen by a key field of the record and its key text.
    struct KopToTabView
    {
        qint32 kop = 0;
        QList<ColViewToFld *> *colflds = nullptr;
        QList<ColViewToFld *> *colflds2 = nullptr;
        BinFldDsr *keyfld2 = nullptr;
        QString keytext2;
        QList<ColViewToFld *> *colflds2alt = nullptr;
        BinFldDsr *keyfld2alt = nullptr;
        QString keytext2alt;
        QList<ColViewToFld *> *colflds3alt = nullptr;
        BinFldDsr *keyfld3alt = nullptr;
        QString keytext3alt;
    };

    TabWidView();
    ~TabWidView() override;

    [[nodiscard]] bool creTabViewDsr(const QString &name, float kx, float ky);
    void setTabView(QTableWidget *table);
    void setTabRowsItems(QTableWidget *table, int rows, int from = 0);
    [[nodiscard]] bool creKopToTabView();
    KopToTabView *getKopToTabView(int kop) const;
    int colFromH(const QString &header) const;
    [[nodiscard]] bool creColViewToFld(XmlTabDsr *tab, const QString &oper);
    void toColFlds2(int key, ColViewToFld *cell);
    void toKeyFld2(int key, BinFldDsr *fld);

    void dbgPrintColViewToFld(ColViewToFld *cell) const;
    void dbgPrintListColViewToFld(QList<ColViewToFld *> *list) const;
    void dbgPrintKopToTabView(KopToTabView *entry, const QString &caption) const;

    const TabSaViewDsr &view() const { return viewDsr; }
    const QList<KopToTabView *> &entries() const { return list; }

private:
    void clearView();
    void clearEntries();
    BinFldDsr *findFld(const QString &jf, const QString &oper);

    TabSaViewDsr viewDsr;
    bool hasView = false;
    KopToTabView *cur = nullptr;
    QList<KopToTabView *> list;
    // Cells and goods-field descriptors made here (the operation fields
    // belong to the journal's layouts).
    QList<ColViewToFld *> ownCells;
    QList<BinFldDsr *> ownFlds;
};

#endif
