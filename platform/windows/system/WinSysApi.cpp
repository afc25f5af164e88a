/*
 * Supplies the base class whose calls fail, and chooses the object that callers use. current
 * prefers the one given to setCurrent, then takes the real calls on Windows or a shared failing
 * object elsewhere.
 */
#include "WinSysApi.h"

namespace {
// Not owned: whoever calls setCurrent keeps the object alive while it is in place; null brings
// back the default.
WinSysApi *installed = nullptr;
} // namespace

WinSysApi::~WinSysApi() = default;

std::uint32_t WinSysApi::FormatMessageW(std::uint32_t, std::uint32_t, std::uint32_t, std::u16string *text,
                                        std::uint32_t)
{
    // Cleared so that a caller's earlier text is not taken for an answer.
    if (text)
        text->clear();
    return 0;
}
bool WinSysApi::OpenProcessToken(std::uint32_t, void **token)
{
    if (token)
        *token = nullptr;
    return false;
}
bool WinSysApi::LookupPrivilegeValueW(const char16_t *, Luid *) { return false; }
bool WinSysApi::AdjustTokenPrivileges(void *, const Luid &) { return false; }
bool WinSysApi::CloseHandle(void *) { return false; }
std::uint32_t WinSysApi::GetLastError() { return ErrorCallNotImplemented; }
bool WinSysApi::SetLocalTime(const SysTime &) { return false; }
bool WinSysApi::ExitWindowsEx(std::uint32_t, std::uint32_t) { return false; }
std::uint32_t WinSysApi::GetFileVersionInfoSizeW(const char16_t *) { return 0; }
bool WinSysApi::GetFileVersionInfoW(const char16_t *, std::uint32_t, void *) { return false; }
bool WinSysApi::VerQueryValueW(const void *, FixedFileInfo *, std::uint32_t *length)
{
    if (length)
        *length = 0;
    return false;
}
std::uint64_t WinSysApi::GetTickCount64() { return 0; }
bool WinSysApi::GetDiskFreeSpaceExW(const char16_t *, std::uint64_t *, std::uint64_t *, std::uint64_t *)
{
    return false;
}
bool WinSysApi::GlobalMemoryStatusEx(MemStatus *) { return false; }

WinSysApi *WinSysApi::current()
{
    if (installed)
        return installed;
#ifdef _WIN32
    return winSysApiReal();
#else
    // Built at the first call and shared by all later ones.
    static WinSysApi absent;
    return &absent;
#endif
}

void WinSysApi::setCurrent(WinSysApi *api) { installed = api; }
