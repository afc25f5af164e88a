#ifndef Z7_DEVICES_MCVSTR_H
#define Z7_DEVICES_MCVSTR_H

#include "devices/SerialReader.h"

// A card read: the lengths of tracks 1, 2 and 3, then their data.
struct MC_TRACK_DATA_ST
{
    int len1 = 0;
    int len2 = 0;
    int len3 = 0;
    char data1[128] = {};
    char data2[128] = {};
    char data3[128] = {};
};

// The built-in magnetic card reader on its serial line. A card read comes as
// its tracks with their start sentinels: track 1 after "%", track 2 after
// ";", track 3 after a further ";" or "+"; each track runs to the next start
// sentinel or the end of the read and keeps its end sentinel.
class McVstr : public SerialReader
{
    Q_OBJECT
public:
    McVstr() = default;
    // The last card read.
    virtual void readData(MC_TRACK_DATA_ST *tracks);
    // Splits a read into its tracks.
    static MC_TRACK_DATA_ST splitTracks(const QByteArray &read);
};

#endif
