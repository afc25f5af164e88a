#ifndef Z7_EXCHANGE_KORVEX_DUSKORVEXTABWIN_H
#define Z7_EXCHANGE_KORVEX_DUSKORVEXTABWIN_H

// A table window of the Korvex link's document flows as the link sees it:
// a modal window over a table file, laid out by its screen description,
// with an input line ("Vvod") and a message line. Every program key the
// window does not use itself reaches the link with the current row. The
// window floor installs the maker (exchange/korvex/win/DusKorvexTabWinQt);
// model tests install a scripted one. Without a maker no window opens.

#include <QString>

#include <functional>

class BinTabDsr;
class QWidget;

class DusKorvexTabWin
{
public:
    struct Setup
    {
        BinTabDsr* dsr = nullptr;
        QString file;       // the table file shown
        QString screen;     // the window description
        QString title;      // the caption
        // The constructor switches of the table window, in its order.
        bool flags[8] = {true, true, true, false, false, false, false, false};
        QString klav, view, err;  // key, view and message descriptions
        bool enterPk = true;      // Enter reaches the link as "ENTER"
    };
    using KeyFn = std::function<void(const QString& pk, int row)>;
    // The window over parent, or null with *result non-zero (1 not built,
    // another code the table window's own creation code).
    using Maker = std::function<DusKorvexTabWin*(QWidget* parent, const Setup& setup, KeyFn onKey, int* result)>;
    static Maker setMaker(Maker maker);
    static DusKorvexTabWin* make(QWidget* parent, const Setup& setup, KeyFn onKey, int* result);

    virtual ~DusKorvexTabWin() = default;
    // Runs the window modally from the row and column; its result.
    virtual int exec(int col, int row) = 0;
    virtual void reOutTabWid(int row) = 0;
    virtual void setRecNum(int row) = 0;
    // A message in the window's message line: kind 0 information, else error.
    virtual void errorErrText(int kind, const QString& text) = 0;
    virtual void setSelRowBlk(bool on) = 0;
    // A program key handled as if pressed ("VIHOD" closes the window).
    virtual void sendPk(const QString& pk) = 0;
    virtual QString inputText() const = 0;
    virtual void setInputText(const QString& text) = 0;
    virtual void focusInput() = 0;
};

#endif
