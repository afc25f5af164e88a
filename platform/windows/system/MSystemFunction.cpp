/*
 * Asks Windows for an error's English text and folds its line breaks and runs of blanks into
 * single spaces.
 */
#include "MSystemFunction.h"

#include "WinSysApi.h"

QString MSystemFunction::SysErrorMessage(int code)
{
    std::u16string text;
    const std::uint32_t n = WinSysApi::current()->FormatMessageW(
        WinSysApi::FormatFromSystem | WinSysApi::FormatIgnoreInserts | WinSysApi::FormatArgumentArray,
        std::uint32_t(code), 1033, &text, 1024);
    if (n == 0)
        return QString();
    return QString::fromStdU16String(text.substr(0, n)).simplified();
}
