#ifndef Z7_ADMIN_RPTTABLE_H
#define Z7_ADMIN_RPTTABLE_H

// The table window over a work table file as the administrator object sees
// it (the shift table, the receipts of the shift): the window floor installs
// the maker (admin/win/RptTableWin); without one no table opens.

#include <QString>

#include <functional>

class BinTabDsr;
class QWidget;

class RptTable
{
public:
    struct Setup {
        BinTabDsr *dsr = nullptr;
        QString file;
        QString title;
        QString screen;  // the screen description of the window
        bool select = true;
    };

    virtual ~RptTable() = default;
    // Runs the window from the row until the owner ends it ("SOHRAN" or
    // "VIHOD" through sendPk); the window's code.
    [[nodiscard]] virtual int exec(int col, int row) = 0;
    // Shows the text with the code in the window's error line.
    virtual void error(int code, const QString &text) = 0;
    virtual void sendPk(const QString &pk) = 0;
    // Gives the window the keyboard again.
    virtual void activate() = 0;
    // The search line and its label.
    virtual QString input() const = 0;
    virtual void setInput(const QString &text) = 0;
    virtual void setLabel(const QString &text) = 0;
    // Column caption as the window shows it.
    virtual QString caption(int col) const = 0;
    // Moves to the row and redraws from it.
    virtual void moveTo(int row) = 0;
    virtual void setResetKeyName(const QString &name) = 0;

    // onKey gets every program key the window does not use itself with the
    // current row; onSection a header tap (field name, column). Null with
    // *result: 1 the window could not be built, 2 the file is empty.
    using Maker = std::function<RptTable *(QWidget *parent, const Setup &setup,
                                           std::function<void(const QString &, int)> onKey,
                                           std::function<void(const QString &, int)> onSection, int *result)>;
    static Maker maker;
};

#endif
