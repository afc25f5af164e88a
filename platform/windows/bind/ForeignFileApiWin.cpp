// The Windows calls behind ForeignFileApi. Plain C++ with the Windows
// headers; built only for Windows (elsewhere only syntax-checked).
#include "platform/windows/system/ForeignFileApi.h"

#include <windows.h>

namespace {

const wchar_t *wide(const std::u16string &s) { return reinterpret_cast<const wchar_t *>(s.c_str()); }

// The entry itself, opened without following a reparse point.
HANDLE openEntry(const std::u16string &path, DWORD access)
{
    return ::CreateFileW(wide(path), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

} // namespace

namespace ForeignFileApi {

Kind kindOf(const std::u16string &path)
{
    const DWORD a = ::GetFileAttributesW(wide(path));
    if (a == INVALID_FILE_ATTRIBUTES)
        return Kind::None;
    if (a & FILE_ATTRIBUTE_REPARSE_POINT)
        return Kind::Link;
    if (a & FILE_ATTRIBUTE_DIRECTORY)
        return Kind::Folder;
    if (a & FILE_ATTRIBUTE_DEVICE)
        return Kind::Other;
    return Kind::File;
}

long linkCount(const std::u16string &path)
{
    const HANDLE h = openEntry(path, 0);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
    ::CloseHandle(h);
    return ok ? long(info.nNumberOfLinks) : 0;
}

bool removeEntry(const std::u16string &path)
{
    const DWORD a = ::GetFileAttributesW(wide(path));
    if (a == INVALID_FILE_ATTRIBUTES)
        return true;
    // a link to a folder is removed as a folder: its target stays
    if (a & FILE_ATTRIBUTE_DIRECTORY)
        return ::RemoveDirectoryW(wide(path)) != 0;
    return ::DeleteFileW(wide(path)) != 0;
}

bool moveEntry(const std::u16string &from, const std::u16string &to, bool replace)
{
    return ::MoveFileExW(wide(from), wide(to), replace ? MOVEFILE_REPLACE_EXISTING : 0) != 0;
}

} // namespace ForeignFileApi
