/*
 * Replaces the Windows calls behind WinSysApi with scripted answers, so the platform services can
 * be tested without touching the machine. Constructing a double makes it the current API; a test
 * then sets the answer members, calls a service, and reads the call log and the captured values.
 * The log keeps the order of the calls, which lets a test prove that a step was skipped.
 * GetLastError, the version queries and the tick count answer without a log entry.
 */
#ifndef Z7_TESTS_PLATFORM_WINDOWS_SYSTEM_WINSYSDOUBLE_H
#define Z7_TESTS_PLATFORM_WINDOWS_SYSTEM_WINSYSDOUBLE_H

// The Windows calls of the desktop platform services, scripted and
// recorded: each call is logged by name, with its chief arguments; the
// answers are the members below. In place while it lives.

#include "WinSysApi.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace z7test {

class WinSysDouble : public WinSysApi
{
public:
    WinSysDouble() { setCurrent(this); }
    // Leaves no current API rather than putting back an earlier double, so doubles that follow one
    // another need scopes that do not overlap.
    ~WinSysDouble() override { setCurrent(nullptr); }

    QStringList calls;
    // FormatMessageW: the text for the code (none when absent).
    QMap<std::uint32_t, QString> messages;
    // False makes OpenProcessToken fail with a null handle, the first point at which a privileged
    // request can stop.
    bool tokenOpens = true;
    // Stays as the test set it; no call here changes it.
    std::uint32_t lastError = 0;     // what GetLastError answers
    bool timeSet = true, exitAccepted = true;
    SysTime setTime;
    std::uint32_t exitFlags = 0;
    std::uint32_t versionSize = 64;
    // Each half packs two numbers, high word first: 0x00010002 and 0x00030004 read as 1.2.3.4.
    FixedFileInfo version{0xFEEF04BDu, (1u << 16) | 2u, (3u << 16) | 4u};
    std::uint64_t ticks = 0;
    QString existingDrive = QStringLiteral("C:\\");
    std::uint64_t total = 500000, free = 200000;
    std::uint64_t totalPhys = 8ull << 30, availPhys = 3ull << 30;

    std::uint32_t FormatMessageW(std::uint32_t flags, std::uint32_t code, std::uint32_t language,
                                 std::u16string *text, std::uint32_t maxChars) override
    {
        // The flags are logged in hexadecimal without a prefix, the other numbers in decimal.
        calls << QStringLiteral("FormatMessageW(%1, %2, %3, %4)")
                     .arg(flags, 0, 16)
                     .arg(code)
                     .arg(language)
                     .arg(maxChars);
        // An unknown code gives an empty text and so the length 0, the way the real call reports
        // failure. maxChars is logged but does not cut the text.
        const QString t = messages.value(code);
        *text = t.toStdU16String();
        return std::uint32_t(t.size());
    }
    bool OpenProcessToken(std::uint32_t access, void **token) override
    {
        calls << QStringLiteral("OpenProcessToken(%1)").arg(access, 0, 16);
        *token = tokenOpens ? this : nullptr;
        // The handle is the double's own address, which serves merely as a non-null value; the
        // calls that receive it ignore it.
        return tokenOpens;
    }
    bool LookupPrivilegeValueW(const char16_t *name, Luid *luid) override
    {
        calls << QStringLiteral("LookupPrivilegeValueW(%1)").arg(QString::fromUtf16(name));
        luid->low = 20;
        return true;
    }
    bool AdjustTokenPrivileges(void *, const Luid &luid) override
    {
        calls << QStringLiteral("AdjustTokenPrivileges(%1)").arg(luid.low);
        // Succeeds even when a test plays a privilege that was not assigned. As in Windows, that
        // case shows up in GetLastError alone.
        return true;
    }
    bool CloseHandle(void *) override
    {
        calls << QStringLiteral("CloseHandle");
        return true;
    }
    std::uint32_t GetLastError() override { return lastError; }
    bool SetLocalTime(const SysTime &t) override
    {
        calls << QStringLiteral("SetLocalTime");
        // Kept even when timeSet is false, so a refused time can still be examined.
        setTime = t;
        return timeSet;
    }
    bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reason) override
    {
        calls << QStringLiteral("ExitWindowsEx(%1, %2)").arg(flags).arg(reason);
        exitFlags = flags;
        return exitAccepted;
    }
    std::uint32_t GetFileVersionInfoSizeW(const char16_t *) override { return versionSize; }
    bool GetFileVersionInfoW(const char16_t *, std::uint32_t, void *) override { return true; }
    bool VerQueryValueW(const void *, FixedFileInfo *info, std::uint32_t *length) override
    {
        *info = version;
        *length = sizeof(FixedFileInfo);
        return true;
    }
    std::uint64_t GetTickCount64() override { return ticks; }
    bool GetDiskFreeSpaceExW(const char16_t *path, std::uint64_t *caller, std::uint64_t *t,
                             std::uint64_t *f) override
    {
        calls << QStringLiteral("GetDiskFreeSpaceExW(%1)").arg(QString::fromUtf16(path));
        // A path outside the existing drive fails before the outputs are written. Otherwise the
        // caller's share is half of the free bytes, 100000 against 200000, so a mix-up of the two
        // shows.
        if (!QString::fromUtf16(path).startsWith(existingDrive))
            return false;
        *caller = free / 2;
        *t = total;
        *f = free;
        return true;
    }
    bool GlobalMemoryStatusEx(MemStatus *m) override
    {
        // The logged length shows whether the caller filled in the structure size before the call,
        // as Windows demands.
        calls << QStringLiteral("GlobalMemoryStatusEx(%1)").arg(m->length);
        m->totalPhys = totalPhys;
        m->availPhys = availPhys;
        return true;
    }
};

} // namespace z7test

#endif
