#include "devices/McVstr.h"

#include <cstring>

void McVstr::readData(MC_TRACK_DATA_ST *tracks)
{
    *tracks = splitTracks(takeBytes());
}

MC_TRACK_DATA_ST McVstr::splitTracks(const QByteArray &read)
{
    MC_TRACK_DATA_ST t;
    int track = 0;
    QByteArray parts[3];
    for (const char c : read) {
        if (c == '%' && track == 0) {
            track = 1;
            continue;
        }
        if (c == ';' && track < 2) {
            track = 2;
            continue;
        }
        if ((c == ';' || c == '+') && track == 2) {
            track = 3;
            continue;
        }
        if (track > 0)
            parts[track - 1] += c;
    }
    int *lens[3] = {&t.len1, &t.len2, &t.len3};
    char *data[3] = {t.data1, t.data2, t.data3};
    for (int i = 0; i < 3; ++i) {
        const int n = qMin(parts[i].size(), 128);
        *lens[i] = n;
        std::memcpy(data[i], parts[i].constData(), size_t(n));
    }
    return t;
}
