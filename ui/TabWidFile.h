#ifndef Z7_UI_TABWIDFILE_H
#define Z7_UI_TABWIDFILE_H

#include <QString>
#include <QWidget>

class BinTabDsr;
class QTableWidget;
class QKeyEvent;

// A table window over a table file of the cache: one row per record, the
// text fields of the description as columns, large rows for a touch
// screen. The keys that end it come out as key words with the current row
// ("ENTER", "ESC"; a touch on a row is "ROW").
class TabWidFile : public QWidget
{
    Q_OBJECT
public:
    TabWidFile(BinTabDsr *dsr, QWidget *parent, const QString &view, const QString &align);

    // Fills the window from the file and shows it with the title; false when
    // the file is not in the cache.
    bool open(const QString &fn, const QString &title);
    int currentRow() const;

signals:
    void snKey(QString key, int row);

protected:
    void keyPressEvent(QKeyEvent *ev) override;

private:
    BinTabDsr *tabDsr;
    QString viewName;
    QTableWidget *table = nullptr;
};

#endif
