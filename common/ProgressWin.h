#ifndef Z7_COMMON_PROGRESSWIN_H
#define Z7_COMMON_PROGRESSWIN_H

// The state window of a long operation as model code sees it: a title line,
// a state line and a cancel key that sets the owner's flag. The window floor
// installs the maker at start-up; without it (or when the window cannot be
// built) make answers null and the operation runs without a window.

#include <QString>

#include <functional>

class QObject;

class ProgressWin
{
public:
    virtual ~ProgressWin();
    virtual void setTitle(const QString &text) = 0;
    virtual void setState(const QString &text) = 0;
    // Gives the window the keyboard focus.
    virtual void activate() = 0;

    // parent is the window the state window opens over (may be null);
    // cancelFlag, when given, is set by the cancel key.
    using Maker = std::function<ProgressWin *(QObject *parent, bool cancellable, bool *cancelFlag)>;
    static void setMaker(Maker maker);
    static ProgressWin *make(QObject *parent, bool cancellable, bool *cancelFlag);
};

#endif
