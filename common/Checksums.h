#ifndef Z7_COMMON_CHECKSUMS_H
#define Z7_COMMON_CHECKSUMS_H

#include <QtGlobal>

// Checksums of the device protocols. Each takes a data pointer and a length
// and returns the checksum in an int.

// CRC-32 (reflected 0xEDB88320, initial 0xFFFFFFFF, final inversion).
[[nodiscard]] int crc32(const void *data, unsigned int len);
// CRC-16/IBM-3740: polynomial 0x1021, initial 0xFFFF, not reflected.
[[nodiscard]] int crc16(const void *data, quint16 len);
// CRC-16/XMODEM: polynomial 0x1021, initial 0.
[[nodiscard]] int crc16_0(const void *data, quint16 len);
// CRC-8: polynomial 0x31, initial 0xFF, not reflected.
[[nodiscard]] int crc8(const void *data, quint16 len);
// CRC-16/UMTS (polynomial 0x8005, initial 0) with its two bytes swapped.
[[nodiscard]] int crc16_IBM(const void *data, quint16 len);

// Prints the CRC-32 table to the debug output, eight entries a line.
void creCrc32Table();

#endif
