#ifndef DPMIRROR_H
#define DPMIRROR_H

#include <QString>

class JCCRepr;
class JrnCurCh;

// A display's own copy of the desk's open receipt: a receipt over a record
// store of its own, which the display redraws and reads its totals from.
class DpMirror
{
public:
    DpMirror() = default;
    ~DpMirror();
    DpMirror(const DpMirror &) = delete;
    DpMirror &operator=(const DpMirror &) = delete;

    // Creates the store and the receipt for the owner; without a journal
    // model or when the receipt does not start, logs the error and keeps
    // neither.
    [[nodiscard]] bool create(const QString &owner, const QString &err);
    // Takes the records of the desk's receipt (none without one) and works
    // out the totals again.
    void copy(JrnCurCh *desk);

    JCCRepr *store = nullptr;
    JrnCurCh *chek = nullptr;
};

#endif
