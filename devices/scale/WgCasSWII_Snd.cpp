/*
 * Reads a weight from a scale that transmits unasked: a weighing pauses, drops pending input,
 * waits for a line feed and decodes the 11 bytes after it. Opening the port, the start command and
 * clearing are inherited and follow the settings made in the constructor.
 */
#include "devices/scale/WgCasSWII_Snd.h"

#include "common/Z7Time.h"

#include <QDebug>

WgCasSWII_Snd::WgCasSWII_Snd(QObject *parent) : WgCaser(parent)
{
    cls = QStringLiteral("WgCasSWII_Snd");
    // The display name given to init0 already ends in a colon and a blank, so msg() must add
    // nothing.
    sep.clear();
    attempts = 1;
    reopenEach = false;
    traceAlways = true;
    clearMax = 40;
}

bool WgCasSWII_Snd::init(const TypeDopOborudParam &parm)
{
    if (!init0(parm, tr("Весы CAS SW-II Snd: ")))
        return false;
    initCmd();
    return true;
}

int WgCasSWII_Snd::getVes(bool *ok)
{
    bool dummy = false;
    if (!ok)
        ok = &dummy;
    waitTimeout(300);
    return getVes1(ok);
}

bool WgCasSWII_Snd::rcvLF(int ms)
{
    qDebug() << "WgCasSWII_Snd::rcvACK:";
    const int limit = Z7Time::waitMs(ms);
    Z7Time t;
    t.start();
    char b = 0;
    while (t.elapsed() < limit) {
        if (!rcv(&b, 10))
            continue;
        qDebug().noquote() << "WgCasSWII_Snd::rcvACK b:" << QString::number(uchar(b), 16);
        if (b == '\n')
            return true;
    }
    return false;
}

int WgCasSWII_Snd::getVes1(bool *ok)
{
    *ok = true;
    clear();
    errText = msg(tr("нет связи."));
    if (!rcvLF(5000)) {
        *ok = false;
        return 0;
    }
    QByteArray line;
    char b = 0;
    while (line.size() < 11) {
        if (!rcv(&b, 1000)) {
            *ok = false;
            break;
        }
        line.append(b);
    }
    qDebug().noquote() << "WgCasSWII_Snd::getVes ok buf:" << *ok << line.toHex(' ') << line.mid(4, 8);
    if (!*ok || !testLine(line)) {
        *ok = false;
        return 0;
    }
    // Byte 1 is the digit before the point, bytes 3 to 5 the ones after it: " 1.234" gives "1234".
    int w = 0;
    *ok = weightOfDigits(line.mid(1, 1) + line.mid(3, 3), true, sep, &w);
    return w;
}

bool WgCasSWII_Snd::testLine(const QByteArray &line)
{
    errText = msg(tr("ошибка данных."));
    if (line.size() < 11 || line[7] != 'k' || line[8] != 'g' || line[2] != '.')
        return false;
    if (line[0] == ' ')
        return true;
    // The layout was checked first, so only a well-formed line without a blank in front is
    // reported as negative.
    errText = msg(tr("отрицательный вес."));
    return false;
}
