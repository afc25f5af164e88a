#ifndef Z7_EXCHANGE_KORVEX_DUSKORVEXTABWIN_H
#define Z7_EXCHANGE_KORVEX_DUSKORVEXTABWIN_H

// A table window of the Korvex link's document flows as model code sees
// it: a modal table dialog over a table file, laid out by its window
// description, with an input line "Vvod" and a message line. The window
// floor installs the maker (exchange/korvex/win/DusKorvexTabWinQt); model
// tests install a scripted one. Without a maker no window opens.

#include "common/TypeErrText.h"

#include <QString>

#include <functional>

class BinTabDsr;
class QWidget;

class DusKorvexTabWin
{
public:
    // What the dialog is built from, in the order of its constructor.
    struct Setup
    {
        BinTabDsr* dsr = nullptr;
        QString screen;   // the window description
        QString file;     // the table file
        QString title;
        bool flags[8] = {true, true, true, false, false, false, false, false};
        QString klav;     // keyboard, key relations and help
        QString view;     // the table view ("<view>/дк")
        QString errWin;   // the message line's description (empty: the window's)
        bool enterPk = true;
    };
    // A program key of the window with the dialog's current row.
    using KeyFn = std::function<void(const QString& pk, int row)>;
    // Builds the window; null with *result non-zero (1 not built, else the
    // dialog's own code) when it cannot.
    using Maker = std::function<DusKorvexTabWin*(QWidget* parent, const Setup& setup, KeyFn onKey, int* result)>;
    static Maker setMaker(Maker maker);
    static DusKorvexTabWin* make(QWidget* parent, const Setup& setup, KeyFn onKey, int* result);
    // The reason a window did not open, for its code from make.
    static QString openError(int result);

    virtual ~DusKorvexTabWin() = default;
    // Runs modally from the cell with the message shown first; its code.
    [[nodiscard]] virtual int exec(int col, int row, const TypeErrText_& e) = 0;
    virtual void reOutTabWid(int row) = 0;
    virtual void setRecNum(int row) = 0;
    virtual void errorErrText(const TypeErrText_& e) = 0;
    virtual void setSelRowBlk(bool on) = 0;
    // A program key handled as if pressed ("VIHOD" closes the window).
    virtual void sendPk(const QString&) {}
    // The input line.
    virtual QString vvodText() const = 0;
    virtual void setVvodText(const QString& text) = 0;
    virtual void focusVvod() = 0;
    // The window itself, the parent of the windows opened over it.
    virtual QWidget* widget() const { return nullptr; }
};

#endif
