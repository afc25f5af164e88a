/*
 * Computes checksums over a buffer one byte at a time, through 256-entry tables worked out at
 * compile time, so nothing has to be set up first and no shared state changes. An entry holds the
 * effect of eight shifts on one byte value; crc16_IBM alone does those shifts bit by bit. The
 * 8-bit and 16-bit sums take a quint16 length, so one call covers at most 65535 bytes.
 */
#include "common/Checksums.h"

#include "common/ByteAccess.h"

#include <QDebug>
#include <array>

namespace {

constexpr std::array<quint32, 256> makeCrc32Table()
{
    std::array<quint32, 256> t{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[i] = c;
    }
    return t;
}

// The high bit leaves first, so the byte starts in the upper half. For i = 1, 0x0100 is doubled
// seven times to 0x8000, and the eighth shift drops the top bit and leaves 0x1021.
constexpr std::array<quint16, 256> makeCrc16Table()
{
    std::array<quint16, 256> t{};
    for (quint32 i = 0; i < 256; ++i) {
        quint16 c = static_cast<quint16>(i << 8);
        for (int k = 0; k < 8; ++k)
            c = (c & 0x8000) ? static_cast<quint16>((c << 1) ^ 0x1021) : static_cast<quint16>(c << 1);
        t[i] = c;
    }
    return t;
}

constexpr std::array<quint8, 256> makeCrc8Table()
{
    std::array<quint8, 256> t{};
    for (quint32 i = 0; i < 256; ++i) {
        quint8 c = static_cast<quint8>(i);
        for (int k = 0; k < 8; ++k)
            c = (c & 0x80) ? static_cast<quint8>((c << 1) ^ 0x31) : static_cast<quint8>(c << 1);
        t[i] = c;
    }
    return t;
}

constexpr std::array<quint32, 256> crc32Table = makeCrc32Table();
constexpr std::array<quint16, 256> crc16Table = makeCrc16Table();
constexpr std::array<quint8, 256> crc8Table = makeCrc8Table();

quint16 crc16Ccitt(const void *data, quint16 len, quint16 crc)
{
    const quint8 *p = static_cast<const quint8 *>(data);
    for (quint16 i = 0; i < len; ++i)
        crc = static_cast<quint16>((crc << 8) ^ crc16Table[((crc >> 8) ^ p[i]) & 0xFF]);
    return crc;
}

} // namespace

// A sum with its top bit set comes back negative, so compare it as quint32. An empty buffer gives
// 0.
int crc32(const void *data, unsigned int len)
{
    const quint8 *p = static_cast<const quint8 *>(data);
    quint32 crc = 0xFFFFFFFFu;
    for (unsigned int i = 0; i < len; ++i)
        crc = (crc >> 8) ^ crc32Table[(crc ^ p[i]) & 0xFF];
    return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

int crc16(const void *data, quint16 len)
{
    return crc16Ccitt(data, len, 0xFFFF);
}

int crc16_0(const void *data, quint16 len)
{
    return crc16Ccitt(data, len, 0);
}

int crc8(const void *data, quint16 len)
{
    const quint8 *p = static_cast<const quint8 *>(data);
    quint8 crc = 0xFF;
    // The register is one byte wide: the shift empties it, so the table entry alone is the new
    // value.
    for (quint16 i = 0; i < len; ++i)
        crc = crc8Table[crc ^ p[i]];
    return crc;
}

int crc16_IBM(const void *data, quint16 len)
{
    const quint8 *p = static_cast<const quint8 *>(data);
    quint16 crc = 0;
    for (quint16 i = 0; i < len; ++i) {
        crc ^= static_cast<quint16>(p[i] << 8);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x8005) : static_cast<quint16>(crc << 1);
    }
    // Swaps the two bytes: a register of 0xFEE8 is returned as 0xE8FE.
    return static_cast<quint16>((crc << 8) | (crc >> 8));
}

void creCrc32Table()
{
    // computed anew by the same rule, not copied from the constant table
    const std::array<quint32, 256> table = makeCrc32Table();
    for (int line = 0; line < 32; ++line) {
        const quint32 *e = table.data() + line * 8;
        qDebug().noquote() << QStringLiteral("%1, %2, %3, %4, %5, %6, %7, %8,")
                                  .arg(uintToHex(e[0]), uintToHex(e[1]), uintToHex(e[2]), uintToHex(e[3]),
                                       uintToHex(e[4]), uintToHex(e[5]), uintToHex(e[6]), uintToHex(e[7]));
    }
}
