#ifndef CPUSTAT_H
#define CPUSTAT_H

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdio>

// One sample of the kernel's CPU time counters (clock ticks of the "cpu"
// line) and their sum.
struct stats
{
    quint32 user = 0;
    quint32 nice = 0;
    quint32 system = 0;
    quint32 idle = 0;
    quint32 iowait = 0;
    quint32 irq = 0;
    quint32 softirq = 0;
    quint32 steal = 0;
    quint32 total = 0;
};

// The processor load: the counters are sampled every refresh interval and
// the shares answer, in percent, for the interval between the last two
// samples (average() since the kernel started).
class CPUStat : public QObject
{
    Q_OBJECT
public:
    explicit CPUStat(QObject *parent = nullptr);

    // Restarts the sampling at the interval given.
    void setRefreshTime(int ms);
    // One sample of the file; zeros when it cannot be read.
    stats getState();
    // Reads the "cpu" line of the open file from its start: 0, or -1.
    [[nodiscard]] static int getdata(FILE *file, stats *st);

    int user() const;
    int nice() const;
    int system() const;
    int iowait() const;
    int irq() const;
    int softirq() const;
    int steal() const;
    int idle() const;
    int busy() const;
    int average() const;

    QTimer refreshTimer;
    QString statPath;
    stats current;
    stats previous;
    quint32 totalDelta = 0;

signals:
    void refreshInfo();

public slots:
    void onTimer();

private:
    int share(quint32 now, quint32 before) const;
};

#endif
