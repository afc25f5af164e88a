#ifndef Z7_UI_TABWIDVIEW_H
#define Z7_UI_TABWIDVIEW_H

// The column views of an on-screen receipt table: the column layout of a
// view description ("vjt") and, per journal operation ("vjr"), which column
// shows which record field or fixed text on the record's first line and on
// an optional second line chosen by a key field.

#include <QList>
#include <QObject>
#include <QString>

#include "ui/TabViews.h"

class BinFldDsr;
class QTableWidget;
class XmlTabDsr;

// One cell rule: the column, the record field or a fixed text, and a text
// shown as an empty cell.
struct ColViewToFld
{
    QString col;
    BinFldDsr *fld = nullptr;
    QString text;
    QString nptext;
};

class TabWidView : public QObject
{
    Q_OBJECT
public:
    struct KopToTabView
    {
        int kop = 0;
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

    bool creTabViewDsr(const QString &name, float wFactor, float hFactor);
    void setTabView(QTableWidget *table);
    void setTabRowsItems(QTableWidget *table, int rows);
    bool creKopToTabView();
    KopToTabView *getKopToTabView(int kop) const;
    int colFromH(const QString &header) const;
    bool creColViewToFld(XmlTabDsr *tab, const QString &oper);
    void toColFlds2(int key, ColViewToFld *cell);
    void toKeyFld2(int key, BinFldDsr *fld);
    static void dbgPrintColViewToFld(ColViewToFld *cell);
    static void dbgPrintListColViewToFld(QList<ColViewToFld *> *cells);
    static void dbgPrintKopToTabView(KopToTabView *entry, const QString &caption);

private:
    void clearEntries();
    BinFldDsr *fieldOf(const QString &jf, int kop);

    TabSaViewDsr *view = nullptr;
    KopToTabView *cur = nullptr;
    QList<KopToTabView *> entries;
    QList<BinFldDsr *> ownFlds;
};

#endif
