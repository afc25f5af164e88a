/*
 * Turns error codes into text, sets the clock and ends the Windows session through WinSysApi.
 * Setting the time and exiting both go through enablePrivilege first, because Windows refuses them
 * to a process whose privilege is not enabled; a failure there ends the operation before the
 * system call is made.
 */
#include "MWindowsFunction.h"

#include "WinSysApi.h"

namespace {

// Enables one privilege of the own process: 0, or the error code.
std::uint32_t enablePrivilege(const char16_t *name)
{
    WinSysApi *api = WinSysApi::current();
    void *token = nullptr;
    if (!api->OpenProcessToken(WinSysApi::TokenAdjustPrivileges | WinSysApi::TokenQuery, &token)) {
        const std::uint32_t e = api->GetLastError();
        return e ? e : std::uint32_t(WinSysApi::ErrorCallNotImplemented);
    }
    WinSysApi::Luid luid;
    if (!api->LookupPrivilegeValueW(name, &luid) || !api->AdjustTokenPrivileges(token, luid)) {
        // Read before CloseHandle, which may replace the last error. A failed call that left 0
        // becomes 120, since 0 means success to the callers.
        const std::uint32_t e = api->GetLastError();
        static_cast<void>(api->CloseHandle(token)); // the failure above is the answer
        return e ? e : std::uint32_t(WinSysApi::ErrorCallNotImplemented);
    }
    // The privilege may be left unassigned without a failed call.
    const std::uint32_t e = api->GetLastError();
    static_cast<void>(api->CloseHandle(token)); // the privilege is set or not already
    return e;
}

} // namespace

QString MWindowsFunction::errorToString(int code)
{
    std::u16string text;
    const std::uint32_t n = WinSysApi::current()->FormatMessageW(
        WinSysApi::FormatFromSystem | WinSysApi::FormatIgnoreInserts | WinSysApi::FormatAllocateBuffer,
        std::uint32_t(code), 0, &text, 0);
    // The cast makes the number unsigned: code -1 without a text gives "Unknown Error 4294967295".
    if (n == 0)
        return QStringLiteral("Unknown Error %1").arg(quint32(code));
    // Only the ends are trimmed; line breaks inside the text stay.
    return QString::fromStdU16String(text.substr(0, n)).trimmed();
}

bool MWindowsFunction::setLocalTime(const QDateTime &when)
{
    if (enablePrivilege(u"SeSystemtimePrivilege") != 0)
        return false;
    // dayOfWeek stays 0, as SetLocalTime ignores it.
    WinSysApi::SysTime t;
    t.year = ushort(when.date().year());
    t.month = ushort(when.date().month());
    t.day = ushort(when.date().day());
    t.hour = ushort(when.time().hour());
    t.minute = ushort(when.time().minute());
    t.second = ushort(when.time().second());
    t.milliseconds = 0;
    return WinSysApi::current()->SetLocalTime(t);
}

int MWindowsFunction::exitWindows(bool reboot)
{
    const std::uint32_t e = enablePrivilege(u"SeShutdownPrivilege");
    if (e != 0)
        return int(e);
    WinSysApi *api = WinSysApi::current();
    if (api->ExitWindowsEx(reboot ? WinSysApi::ExitReboot : WinSysApi::ExitPowerOff, 0))
        return 0;
    return int(api->GetLastError());
}
