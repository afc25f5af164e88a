#include "MAPData.h"

#include <QDebug>

QList<MAPData::freqChan> MAPData::fFreqToChan;

MAPData::MAPData()
{
    if (fFreqToChan.isEmpty())
        init();
}

MAPData::MAPData(const MAPData &other) = default;

void MAPData::init()
{
    if (!fFreqToChan.isEmpty())
        return;
    QList<freqChan> table;
    for (int ch = 1; ch <= 13; ++ch)
        table << freqChan{ch, 2407 + 5 * ch};
    table << freqChan{14, 2484};
    QList<int> wide{34, 36, 38, 40, 42, 44, 46, 48, 52, 56, 60, 64};
    for (int ch = 100; ch <= 140; ch += 4)
        wide << ch;
    for (int ch = 147; ch <= 167; ch += 2)
        wide << ch;
    wide << 171 << 173 << 177 << 181;
    for (int ch : qAsConst(wide))
        table << freqChan{ch, 5000 + 5 * ch};
    fFreqToChan = table;
}

int MAPData::freqToChannel(int frequency)
{
    init();
    for (const freqChan &fc : qAsConst(fFreqToChan))
        if (fc.frequency == frequency)
            return fc.channel;
    qDebug().noquote() << QStringLiteral("Unknown freq %1").arg(frequency);
    return -1;
}

MAPData &MAPData::operator+(const MAPData &other)
{
    if (fNetworkName != other.fNetworkName)
        return *this;
    fID = other.fID;
    if (fSecurity.isEmpty())
        fSecurity = other.fSecurity;
    if (fExtraInfo.isEmpty())
        fExtraInfo = other.fExtraInfo;
    if (fFlags.isEmpty())
        fFlags = other.fFlags;
    if (fSignal < 0)
        fSignal = other.fSignal;
    if (fChannel < 0)
        fChannel = other.fChannel;
    if (fFrequency < 0)
        fFrequency = other.fFrequency;
    return *this;
}
