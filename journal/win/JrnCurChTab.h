#ifndef Z7_JOURNAL_WIN_JRNCURCHTAB_H
#define Z7_JOURNAL_WIN_JRNCURCHTAB_H

// An open receipt drawn in a table of a window: one or two rows for every
// record whose operation has a view in the table's view description, the
// rows mapped back to the records, the current row followed.
//
// The receipt reaches it through JrnCurCh::setTabCurChek once install() has
// put its maker into JrnCurCh::viewMaker; the receipt owns it.

#include "journal/JrnCurChView.h"
#include "ui/TabWidView.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class JrnCurCh;
class QTableWidget;

class JrnCurChTab : public QObject, public JrnCurChView
{
    Q_OBJECT
public:
    JrnCurChTab(JrnCurCh *chek, QTableWidget *table);
    ~JrnCurChTab() override;

    // Puts the maker into JrnCurCh::viewMaker.
    static void install();
    // Builds the column views of the description; null when it does not build.
    static JrnCurChView *make(JrnCurCh *chek, QTableWidget *table, const QString &viewName, float wFactor,
                              float hFactor);

    bool bound() const override { return tabOk; }
    void outCurChek(int sel) override;
    void setCurrentCell(int row) override;

    [[nodiscard]] int outRow(int row, QByteArray rec, TabWidView::KopToTabView *kv);
    [[nodiscard]] int calcViewLines();
    void clrRow(int row);
    TabWidView *getTabView() const { return tabView; }

public slots:
    void slRowCol(int row, int col);

private:
    QString cellText(ColViewToFld *c, QByteArray &rec, bool line2);
    void putCell(int row, ColViewToFld *c, const QString &text);

    JrnCurCh *chek;
    QPointer<QTableWidget> table;
    TabWidView *tabView = nullptr;
    bool tabOk = false;
};

#endif
