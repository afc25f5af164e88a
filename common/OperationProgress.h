#ifndef Z7_COMMON_OPERATIONPROGRESS_H
#define Z7_COMMON_OPERATIONPROGRESS_H

// The progress window of a long operation of model code (a bank terminal
// exchange, the exchange transport's modem dial): a title, a state line and,
// when the operation can be cancelled, the "Отмена" key (also Escape). The
// model never includes window code: the window floor installs the hook that
// opens the window (admin/win/RptExecWin). Without a hook, or when the window
// cannot be built, the operation runs without a window.

#include <QString>

#include <functional>

class QWidget;

class OperationProgress
{
public:
    virtual ~OperationProgress() = default;
    virtual void setTitle(const QString &text) = 0;
    // Puts the text into the state line and repaints the window.
    virtual void setState(const QString &text) = 0;
    // Gives the window the keyboard focus.
    virtual void activate() {}
};

// Opens the window over parent (may be null) with the title; onCancel runs
// on "Отмена" or Escape, and without it the window has no cancel key.
// Answers null when no window could be shown; the caller deletes
// the window it got.
using OperationProgressHook =
    std::function<OperationProgress *(QWidget *parent, const QString &title, std::function<void()> onCancel)>;

// Installs the hook (an empty one removes it); returns the one before.
OperationProgressHook setOperationProgressHook(OperationProgressHook hook);

// The window of the installed hook, or null.
OperationProgress *openOperationProgress(QWidget *parent, const QString &title, std::function<void()> onCancel);

#endif
