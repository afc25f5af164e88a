#ifndef Z7_EXCHANGE_RUCHVIGRLIST_H
#define Z7_EXCHANGE_RUCHVIGRLIST_H

// The work file of the links' manual unload window (table "Ручная
// выгрузка"): one record per shift journal (".jrn") with its shift and
// index, the first and last receipt time, the sum, and "+" in
// "выгружен" for the shifts already unloaded (".jro"). A shift without
// a receipt keeps its times empty.

#include "directories/ParaZI.h"

#include <QList>
#include <QString>

#include <functional>

class BinTabDsr;
class SelWinFlow;

class RuchVigrList
{
public:
    // The link's message (code, text).
    using Msg = std::function<void(int, const QString &)>;

    // Rewrites the file (owner read/write only), reloads it into the file
    // cache and opens the window "Ручная выгрузка" over it with the key
    // handler; false after a message. The messages that stop the list
    // carry noneCode, a shift that does not convert carries 1; their texts
    // are translated in trContext.
    [[nodiscard]] static bool open(SelWinFlow &flow, const QString &file, int noneCode, const char *trContext, const Msg &msg,
                     std::function<void(const QString &, int)> onKey);
    // The shifts of the rows marked in the file.
    static QList<ParaZI> marked(const SelWinFlow &flow, const QString &file);

private:
    static BinTabDsr *write(const QString &file, int noneCode, const char *trContext, const Msg &msg);
};

#endif
