/*
 * Names Windows versions from a fixed table and reads a file's four-part version through
 * WinSysApi. The file query takes three steps, the size, the data, then the fixed block within
 * that data, and a failure at any step gives an empty string.
 */
#include "MVersionFunction.h"

#include "WinSysApi.h"

#include <QSysInfo>

#include <vector>

QString MVersionFunction::osName(int version)
{
    static const struct {
        int v;
        const char *name;
    } names[] = {{0x0001, "Windows 3.1 with Win 32s"},
                 {0x0002, "Windows 95"},
                 {0x0003, "Windows 98"},
                 {0x0004, "Windows Me"},
                 {0x0010, "Windows NT"},
                 {0x0020, "Windows 2000"},
                 {0x0030, "Windows XP"},
                 {0x0040, "Windows Server 2003"},
                 {0x0080, "Windows Vista, Windows Server 2008"},
                 {0x0090, "Windows 7, Windows Server 2008 R2"},
                 {0x00A0, "Windows 8"},
                 {0x00B0, "Windows 8.1"},
                 {0x0100, "Windows CE"},
                 {0x0200, "Windows CE Net"},
                 {0x0300, "Windows CE 5"},
                 {0x0400, "Windows CE 6"},
                 {0x0F00, "Windows CE Based"}};
    for (const auto &n : names)
        if (n.v == version)
            return QString::fromLatin1(n.name);
    // The number is shown in decimal: 0x00C0 gives "unknown (192)".
    return QStringLiteral("unknown (%1)").arg(version);
}

QStringList MVersionFunction::getOSName()
{
#ifdef Q_OS_WIN
    return QStringList{osName(int(QSysInfo::windowsVersion()))};
#else
    // 0 is not in the table, so this gives "unknown (0)".
    return QStringList{osName(0)};
#endif
}

QString MVersionFunction::getFileVersion(const QString &file)
{
    WinSysApi *api = WinSysApi::current();
    const std::u16string name = file.toStdU16String();
    const std::uint32_t size = api->GetFileVersionInfoSizeW(name.c_str());
    if (size == 0)
        return QString();
    std::vector<unsigned char> data(size);
    if (!api->GetFileVersionInfoW(name.c_str(), size, data.data()))
        return QString();
    WinSysApi::FixedFileInfo info;
    std::uint32_t len = 0;
    // 0xFEEF04BD marks a valid fixed block; an answer without it is treated like a file without a
    // version.
    if (!api->VerQueryValueW(data.data(), &info, &len) || len == 0 || info.signature != 0xFEEF04BDu)
        return QString();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(info.fileVersionMS >> 16)
        .arg(info.fileVersionMS & 0xFFFF)
        .arg(info.fileVersionLS >> 16)
        .arg(info.fileVersionLS & 0xFFFF);
}
