#ifndef Z7_EXCHANGE_INVVIGRLIST_H
#define Z7_EXCHANGE_INVVIGRLIST_H

// The work file of the links' inventory unload window (table "выгрузка
// инвентаризации"): one record per count document (".inv") of a folder,
// with its name, date and time, the number of its records, and "+" for
// the documents already unloaded (a ".ino" beside it).

#include <QString>

#include <functional>

class InvVigrList
{
public:
    // The link's message (code, text).
    using Msg = std::function<void(int, const QString &)>;

    // Rewrites the file registered in the file cache (owner read/write
    // only) and reloads it; false when it cannot be written (a message
    // with noneCode). A document that does not convert ends the list with
    // the message "Ошибка преобразования." (code 1). Texts are translated
    // in trContext.
    [[nodiscard]] static bool write(const QString &file, const QString &folder, int recLen, int noneCode, const char *trContext,
                      const Msg &msg);
};

#endif
