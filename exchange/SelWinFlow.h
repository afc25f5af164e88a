#ifndef Z7_EXCHANGE_SELWINFLOW_H
#define Z7_EXCHANGE_SELWINFLOW_H

// The selection windows of the back-office links (the inventory and the
// manual unloads): the table window of the window floor over a work file,
// the marks the operator sets in its "выгрузить" column, the common keys
// and the end of the report. A link holds one and tells it its report
// name, its parent widget, its message and its end-of-report signal.

#include "common/TypeErrText.h"

#include <QList>
#include <QString>

#include <functional>

class BinTabDsr;
class QWidget;

class SelWinFlow
{
public:
    // The table window over a work file, laid out by the screen
    // description of its name; its keys come to the owner as program key
    // names with the current row.
    class Win
    {
    public:
        virtual ~Win() = default;
        [[nodiscard]] virtual bool openWin(const QString &file, const QString &title, int row, int column) = 0;
        virtual void closeWin() = 0;
        virtual void slDn() = 0;
        virtual void reOutTabWid() = 0;
        virtual void setFile(int row) = 0;
    };
    using Maker = std::function<Win *(const QString &screen, BinTabDsr *layout, QWidget *parent,
                                      std::function<void(const QString &, int)> onKey)>;
    // Sets the maker of the windows (the window floor's); returns the one before.
    static Maker setMaker(Maker maker);

    struct Owner
    {
        std::function<QString()> rptName;
        std::function<QWidget *()> parent;
        std::function<void(int, const QString &)> lastMsg;
        std::function<void(const TypeErrRpt &)> endRpt;
    };

    explicit SelWinFlow(Owner owner);
    ~SelWinFlow();
    SelWinFlow(const SelWinFlow &) = delete;
    SelWinFlow &operator=(const SelWinFlow &) = delete;

    Win *win() const { return winP; }

    // Opens the window over the file (a message and false when it cannot).
    [[nodiscard]] bool open(const QString &screen, BinTabDsr *layout, const QString &file,
              std::function<void(const QString &, int)> onKey);
    void close();
    // The end of the report: the code, the text and the owner's report name.
    void end(int code, const QString &text);
    // Marks of the work file: the row toggled, or all rows set to value.
    void markRows(const QString &file, int row, bool all, const QString &value);
    // Keeps only the rows whose "выгружен" is blank; false when none stays.
    [[nodiscard]] bool keepNotUnloaded(const QString &file);
    // The rows marked for unload.
    QList<int> markedRows(const QString &file) const;
    // The common keys of both windows; true when the key was one of them.
    [[nodiscard]] bool key(const QString &key, int row, const QString &file, const QString &noneLeft);

private:
    Owner own;
    Win *winP = nullptr;
};

#endif
