#ifndef Z7_PLATFORM_WINDOWS_SYSTEM_WINSYSAPI_H
#define Z7_PLATFORM_WINDOWS_SYSTEM_WINSYSAPI_H

// The Windows calls of the desktop build's platform services, one virtual
// per call under the call's name, in plain C++ (wide texts as UTF-16
// char16_t). The real calls are in platform/windows/bind/WinSysApiWin.cpp;
// elsewhere the default is an absent system whose every call fails with
// ERROR_CALL_NOT_IMPLEMENTED (120). Tests put a recording double in place
// with setCurrent.

#include <cstdint>
#include <string>

class WinSysApi
{
public:
    struct Luid {
        std::uint32_t low = 0;
        std::int32_t high = 0;
    };
    struct SysTime {
        unsigned short year = 0, month = 0, dayOfWeek = 0, day = 0, hour = 0, minute = 0, second = 0,
                       milliseconds = 0;
    };
    struct MemStatus {
        std::uint32_t length = 64;
        std::uint64_t totalPhys = 0;
        std::uint64_t availPhys = 0;
    };
    struct FixedFileInfo {
        std::uint32_t signature = 0;
        std::uint32_t fileVersionMS = 0;
        std::uint32_t fileVersionLS = 0;
    };

    enum : std::uint32_t {
        FormatAllocateBuffer = 0x00000100,
        FormatIgnoreInserts = 0x00000200,
        FormatFromSystem = 0x00001000,
        FormatArgumentArray = 0x00002000,
        TokenAdjustPrivileges = 0x0020,
        TokenQuery = 0x0008,
        ExitReboot = 0x00000002,
        ExitPowerOff = 0x00000008,
        ErrorCallNotImplemented = 120,
    };

    virtual ~WinSysApi();

    // FormatMessageW into *text (at most maxChars characters; with
    // FormatAllocateBuffer the system sizes it and the binding frees it):
    // the count of characters, 0 when the system has no text.
    virtual std::uint32_t FormatMessageW(std::uint32_t flags, std::uint32_t code, std::uint32_t language,
                                         std::u16string *text, std::uint32_t maxChars);
    // OpenProcessToken of the own process; the handle in *token.
    [[nodiscard]] virtual bool OpenProcessToken(std::uint32_t access, void **token);
    [[nodiscard]] virtual bool LookupPrivilegeValueW(const char16_t *name, Luid *luid);
    // AdjustTokenPrivileges with one privilege, enabled.
    [[nodiscard]] virtual bool AdjustTokenPrivileges(void *token, const Luid &luid);
    [[nodiscard]] virtual bool CloseHandle(void *handle);
    virtual std::uint32_t GetLastError();
    [[nodiscard]] virtual bool SetLocalTime(const SysTime &time);
    [[nodiscard]] virtual bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reason);
    virtual std::uint32_t GetFileVersionInfoSizeW(const char16_t *file);
    [[nodiscard]] virtual bool GetFileVersionInfoW(const char16_t *file, std::uint32_t size, void *data);
    // VerQueryValueW of the root block "\\": the fixed file information and
    // the length of the answer.
    [[nodiscard]] virtual bool VerQueryValueW(const void *block, FixedFileInfo *info, std::uint32_t *length);
    virtual std::uint32_t GetTickCount();
    [[nodiscard]] virtual bool GetDiskFreeSpaceExW(const char16_t *path, std::uint64_t *freeToCaller, std::uint64_t *total,
                                     std::uint64_t *totalFree);
    [[nodiscard]] virtual bool GlobalMemoryStatusEx(MemStatus *status);

    static WinSysApi *current();
    static void setCurrent(WinSysApi *api);
};

// The real Windows calls (platform/windows/bind/WinSysApiWin.cpp).
WinSysApi *winSysApiReal();

#endif
