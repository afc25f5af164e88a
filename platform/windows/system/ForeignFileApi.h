#ifndef Z7_PLATFORM_WINDOWS_FOREIGNFILEAPI_H
#define Z7_PLATFORM_WINDOWS_FOREIGNFILEAPI_H

// The desktop build's form of the root of foreign ground (common/ForeignRoot.h):
// Windows has no openat, so every part of a name is looked at by itself, and a
// reparse point (a symbolic link, a junction, a mount point) counts as a link,
// never as the folder or file it leads to. Plain C++, defined in
// platform/windows/bind/ForeignFileApiWin.cpp.

#include <string>

namespace ForeignFileApi {

enum class Kind { None, File, Folder, Link, Other };

// What is at path itself, a reparse point not followed.
Kind kindOf(const std::u16string& path);
// The number of names of the file (hard links); 0 when it cannot be opened.
long linkCount(const std::u16string& path);
// Removes a file or a reparse point itself (never what it leads to).
bool removeEntry(const std::u16string& path);
// Renames within one volume; replace lets it take the place of a file.
bool moveEntry(const std::u16string& from, const std::u16string& to, bool replace);

} // namespace ForeignFileApi

#endif
