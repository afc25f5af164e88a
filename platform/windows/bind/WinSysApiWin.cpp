// The desktop build's platform services: the real Windows calls behind
// WinSysApi. Plain C++ with the Windows headers; built only for Windows
// (elsewhere only syntax-checked).
#include "platform/windows/system/WinSysApi.h"

#include <windows.h>

namespace {

// Changes the pointer's type only. This holds on Windows, where wchar_t is 16 bits wide like
// char16_t.
const wchar_t *wide(const char16_t *s) { return reinterpret_cast<const wchar_t *>(s); }

// Methods carry the names of the system functions they wrap, so the leading :: in each body is
// essential: without it a call would look up the member first.
class WinSysApiWin : public WinSysApi
{
public:
    std::uint32_t FormatMessageW(std::uint32_t flags, std::uint32_t code, std::uint32_t language,
                                 std::u16string *text, std::uint32_t maxChars) override
    {
        // Cleared first, so a failed call leaves an empty string and not the text of an earlier
        // one.
        if (text)
            text->clear();
        // With this flag the system allocates the text and expects the address of a pointer in the
        // buffer argument, hence the cast of &buf. The size argument is then a minimum, and
        // maxChars plays no part.
        if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
            LPWSTR buf = nullptr;
            const DWORD n = ::FormatMessageW(flags, nullptr, code, language, reinterpret_cast<LPWSTR>(&buf), 0,
                                             nullptr);
            if (n && buf && text)
                text->assign(reinterpret_cast<const char16_t *>(buf), n);
            // The system's buffer comes from LocalAlloc and is released here, after the copy and
            // whether or not the caller wanted the text.
            if (buf)
                ::LocalFree(buf);
            return n;
        }
        // An empty buffer could not take even the terminating null.
        if (maxChars == 0)
            return 0;
        std::u16string buf(maxChars, u'\0');
        const DWORD n = ::FormatMessageW(flags, nullptr, code, language, reinterpret_cast<LPWSTR>(&buf[0]), maxChars,
                                         nullptr);
        // n leaves out the terminating null: a 20-character message in a buffer of 256 gives a
        // string of 20. A message that does not fit makes the system call fail with 0.
        if (n && text)
            text->assign(buf.data(), n);
        return n;
    }
    // On success the caller owns the token and gives it back through CloseHandle; on failure
    // *token becomes null.
    bool OpenProcessToken(std::uint32_t access, void **token) override
    {
        HANDLE h = nullptr;
        const BOOL ok = ::OpenProcessToken(::GetCurrentProcess(), access, &h);
        if (token)
            *token = h;
        return ok != FALSE;
    }
    // The null system name asks the local computer. luid is written only when the name was found.
    bool LookupPrivilegeValueW(const char16_t *name, Luid *luid) override
    {
        LUID l;
        if (!::LookupPrivilegeValueW(nullptr, wide(name), &l))
            return false;
        luid->low = l.LowPart;
        luid->high = l.HighPart;
        return true;
    }
    // True says that the call worked, not that the privilege was granted. If the account does not
    // hold it, Windows still answers success and sets ERROR_NOT_ALL_ASSIGNED, so GetLastError has
    // to be read right after this call.
    bool AdjustTokenPrivileges(void *token, const Luid &luid) override
    {
        TOKEN_PRIVILEGES tp;
        tp.PrivilegeCount = 1;
        tp.Privileges[0].Luid.LowPart = luid.low;
        tp.Privileges[0].Luid.HighPart = luid.high;
        tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        return ::AdjustTokenPrivileges(static_cast<HANDLE>(token), FALSE, &tp, 0, nullptr, nullptr) != FALSE;
    }
    bool CloseHandle(void *handle) override { return ::CloseHandle(static_cast<HANDLE>(handle)) != FALSE; }
    std::uint32_t GetLastError() override { return ::GetLastError(); }
    bool SetLocalTime(const SysTime &t) override
    {
        SYSTEMTIME s;
        s.wYear = t.year;
        s.wMonth = t.month;
        // Windows ignores the day of the week when setting the clock and works it out from the
        // date.
        s.wDayOfWeek = t.dayOfWeek;
        s.wDay = t.day;
        s.wHour = t.hour;
        s.wMinute = t.minute;
        s.wSecond = t.second;
        s.wMilliseconds = t.milliseconds;
        return ::SetLocalTime(&s) != FALSE;
    }
    // True means that the shutdown was started, not finished. Powering off or restarting needs the
    // shutdown privilege enabled in the process token beforehand.
    bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reason) override
    {
        return ::ExitWindowsEx(flags, reason) != FALSE;
    }
    // Gives the number of bytes to reserve for GetFileVersionInfoW, or 0 when the file has no
    // version data. The extra output is a leftover parameter that the system sets to zero.
    std::uint32_t GetFileVersionInfoSizeW(const char16_t *file) override
    {
        DWORD dummy = 0;
        return ::GetFileVersionInfoSizeW(wide(file), &dummy);
    }
    bool GetFileVersionInfoW(const char16_t *file, std::uint32_t size, void *data) override
    {
        return ::GetFileVersionInfoW(wide(file), 0, size, data) != FALSE;
    }
    bool VerQueryValueW(const void *block, FixedFileInfo *info, std::uint32_t *length) override
    {
        LPVOID p = nullptr;
        UINT len = 0;
        // The path "\\" asks for the root block, the fixed version record. p then points into the
        // caller's block, so the values are copied out below.
        const BOOL ok = ::VerQueryValueW(block, L"\\", &p, &len);
        if (length)
            *length = len;
        // A block too short for the record leaves info untouched while the system's own result is
        // returned, so length has to be read together with the answer.
        if (!ok || !p || len < sizeof(VS_FIXEDFILEINFO))
            return ok != FALSE;
        const auto *v = static_cast<const VS_FIXEDFILEINFO *>(p);
        info->signature = v->dwSignature;
        info->fileVersionMS = v->dwFileVersionMS;
        info->fileVersionLS = v->dwFileVersionLS;
        return true;
    }
    std::uint64_t GetTickCount64() override { return ::GetTickCount64(); }
    bool GetDiskFreeSpaceExW(const char16_t *path, std::uint64_t *freeToCaller, std::uint64_t *total,
                             std::uint64_t *totalFree) override
    {
        ULARGE_INTEGER a, t, f;
        // The three outputs are written only on success, and none of the pointers may be null. The
        // first figure respects the user's disk quota and may be smaller than the total free
        // space.
        if (!::GetDiskFreeSpaceExW(wide(path), &a, &t, &f))
            return false;
        *freeToCaller = a.QuadPart;
        *total = t.QuadPart;
        *totalFree = f.QuadPart;
        return true;
    }
    bool GlobalMemoryStatusEx(MemStatus *status) override
    {
        MEMORYSTATUSEX m;
        // The caller must fill length beforehand with the size of the Windows structure, because
        // the system refuses any other value.
        m.dwLength = status->length;
        if (!::GlobalMemoryStatusEx(&m))
            return false;
        status->totalPhys = m.ullTotalPhys;
        status->availPhys = m.ullAvailPhys;
        return true;
    }
};

} // namespace

WinSysApi *winSysApiReal()
{
    static WinSysApiWin api;
    return &api;
}
