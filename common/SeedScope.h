#ifndef Z7_COMMON_SEEDSCOPE_H
#define Z7_COMMON_SEEDSCOPE_H

#include <QString>

// The first start fills a folder it has just made with many new files. While
// the scope is open over that folder, a save of a new file there
// (saveFileWhole) is written and renamed as usual but not synced on its own;
// the close syncs the folder's files together and then the folder. A mark
// file, made durable when the scope opens and removed only after the close's
// syncs, says the folder is unfinished and names the files it held before: a
// start that finds it removes every other file and fills the folder anew, so
// no file a cut left empty or half is ever taken.
class SeedScope
{
public:
    // Opens the scope over folder with its mark; false (nothing opened)
    // when the mark could not be made durable.
    [[nodiscard]] static bool open(const QString &folder, const QString &mark);
    // True when a new file of this path is the scope's to sync.
    static bool takes(const QString &path);
    // Notes a file the scope took as made by the filling (it is removed
    // when a cut filling is undone), and asks whether a file is one: such a
    // file is rewritten, whole or a record at a time, without a sync or an
    // undo copy of its own, the mark standing for all of them.
    static void noteMade(const QString &path);
    static bool isMade(const QString &path);
    // Syncs and removes the mark: false (the mark kept) when a sync failed.
    // True at once when no scope is open.
    [[nodiscard]] static bool close();
    // True when the mark of an unfinished folder is there.
    static bool unfinished(const QString &mark);
    // Removes the files of the folder the mark does not name (those an
    // unfinished filling made): false when one stays or the mark is unread.
    [[nodiscard]] static bool undo(const QString &folder, const QString &mark);
};

#endif
