#include "CPUStat.h"

#include "MDeviceFiles.h"

#include <QFile>

CPUStat::CPUStat(QObject *parent)
    : QObject(parent)
    , statPath(MDeviceFiles::path(CPU_USE_PATH))
{
    connect(&refreshTimer, &QTimer::timeout, this, &CPUStat::onTimer);
    setRefreshTime(1500);
    current = getState();
}

void CPUStat::setRefreshTime(int ms)
{
    refreshTimer.stop();
    refreshTimer.setInterval(ms);
    refreshTimer.start();
}

int CPUStat::getdata(FILE *file, stats *st)
{
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return -1;
    stats s;
    if (std::fscanf(file, "cpu %u %u %u %u %u %u %u %u", &s.user, &s.nice, &s.system, &s.idle, &s.iowait, &s.irq,
                    &s.softirq, &s.steal)
        != 8)
        return -1;
    s.total = s.user + s.nice + s.system + s.idle + s.iowait + s.irq + s.softirq + s.steal;
    *st = s;
    return 0;
}

stats CPUStat::getState()
{
    stats st;
    FILE *file = std::fopen(QFile::encodeName(statPath).constData(), "r");
    if (!file)
        return st;
    if (std::setvbuf(file, nullptr, _IONBF, 0) == 0 && getdata(file, &st) != 0)
        st = stats();
    std::fclose(file);
    return st;
}

void CPUStat::onTimer()
{
    previous = current;
    current = getState();
    totalDelta = current.total - previous.total;
    emit refreshInfo();
}

int CPUStat::share(quint32 now, quint32 before) const
{
    if (totalDelta == 0)
        return 0;
    return int(quint64(quint32(now - before)) * 100 / quint64(totalDelta));
}

int CPUStat::user() const { return share(current.user, previous.user); }
int CPUStat::nice() const { return share(current.nice, previous.nice); }
int CPUStat::system() const { return share(current.system, previous.system); }
int CPUStat::iowait() const { return share(current.iowait, previous.iowait); }
int CPUStat::irq() const { return share(current.irq, previous.irq); }
int CPUStat::softirq() const { return share(current.softirq, previous.softirq); }
int CPUStat::steal() const { return share(current.steal, previous.steal); }
int CPUStat::idle() const { return share(current.idle, previous.idle); }

int CPUStat::busy() const
{
    if (totalDelta == 0)
        return 0;
    const quint64 delta = quint64(quint32(current.user - previous.user)) + quint32(current.system - previous.system)
                          + quint32(current.nice - previous.nice) + quint32(current.irq - previous.irq)
                          + quint32(current.softirq - previous.softirq) + quint32(current.steal - previous.steal);
    return int(delta * 100 / totalDelta);
}

int CPUStat::average() const
{
    // over the 64-bit sum: the 32-bit total wraps on a long-running terminal
    const quint64 work = quint64(current.user) + current.system + current.nice + current.irq + current.steal
                         + current.softirq;
    const quint64 all = work + current.idle + current.iowait;
    return all == 0 ? 0 : int(work * 100 / all);
}
