/*
 * Polls a scale with a request byte and decodes its binary answer. getVes makes up to three tries;
 * in each, getVes1 empties the line, sends the request, reads an answer of fixed size and hands it
 * to weightOf, which yields a weight or an error text. init must have opened the port before a
 * weighing or a tare.
 */
#include "devices/scale/WgMassaKAP2.h"

#include "common/Z7Time.h"
#include "devices/DeviceParams.h"

#include <QDebug>

WgMassaKAP2::WgMassaKAP2(QObject *parent) : Wgt(parent), displayName(tr("Весы Масса-К МК_А П2")) {}

WgMassaKAP2::~WgMassaKAP2()
{
    term();
}

bool WgMassaKAP2::init(const TypeDopOborudParam &parm)
{
    logOn = parm.msgLevel > 0;
    qDebug().noquote() << cls + QStringLiteral("::init:") << parm.port << parm.speed << logOn;
    errText.clear();
    portOpened = false;
    name = displayName;
    rs.setId(cls);
    rs.close();
    // A fixedSpeed above zero overrides the speed from the settings.
    if (!rs.open(parm.port, fixedSpeed > 0 ? fixedSpeed : parm.speed, 2, 0, false, 8)) {
        portFailed(QStringLiteral(": "), parm.port, parm.speed);
        return false;
    }
    portOpened = true;
    qDebug().noquote() << cls + QStringLiteral("::/init");
    return true;
}

void WgMassaKAP2::term()
{
    // Makes a second call harmless, such as the destructor's after an explicit term().
    if (!portOpened)
        return;
    rs.close();
    portOpened = false;
}

void WgMassaKAP2::clear()
{
    qDebug().noquote() << cls + QStringLiteral("::clear:");
    char b;
    // Stops at the first read without a byte, or after clearMax bytes if the line never falls
    // silent.
    for (int i = 0; i < clearMax && rs.rcvByte(&b, Z7Time::waitMs(10)) == 0; ++i) {
    }
}

int WgMassaKAP2::getVes(bool *ok)
{
    bool dummy = false;
    if (!ok)
        ok = &dummy;
    for (int i = 0; i < 3; ++i) {
        waitTimeout(300);
        const int w = getVes1(ok);
        if (*ok)
            return w;
    }
    return 0;
}

int WgMassaKAP2::getVes1(bool *ok)
{
    *ok = true;
    clear();
    // A request the line did not take has no answer.
    if (rs.sndByte(request) != 1) {
        errText = name + tr(": нет связи.");
        *ok = false;
        return 0;
    }
    QByteArray answer(answerSize, '\0');
    int got = 0;
    const int r = rs.rcvBlock(answer.data(), answerSize, Z7Time::waitMs(2000), &got, QStringLiteral("Undef"));
    // Cuts the buffer to the bytes received, so the trace shows no padding zeros.
    answer.truncate(got);
    if (cls == QLatin1String("WgMassaKAP2"))
        qDebug().noquote() << "WgMassaKAP2::getVes1 buf:" << r << answer.toHex(' ');
    int w = 0;
    // weightOf reads bytes 0 to 4 by index, so it gets only the answer of a successful read.
    if (r != 0) {
        errText = name + tr(": нет связи.");
        *ok = false;
    } else {
        *ok = weightOf(answer, &w);
    }
    return *ok ? w : 0;
}

bool WgMassaKAP2::weightOf(const QByteArray &answer, int *weight)
{
    // Without the cast a byte from 80h up could count as negative and spoil the sum.
    const auto at = [&answer](int i) { return uchar(answer[i]); };
    *weight = 0;
    if (!(at(0) & 0x80)) {
        errText = name + tr(": процесс взвешивания не завершен.");
        return false;
    }
    if (at(1) != 0) {
        errText = name + tr(": дискретность отсчета не в граммах.");
        return false;
    }
    // The top bit of byte 4 is the sign and is refused before the sum, so it never adds to the
    // weight. The low byte comes first: D2 04 00 in bytes 2 to 4 is 210 + 4 * 256 = 1234.
    if (at(4) & 0x80) {
        errText = name + tr(": отрицательный вес.");
        return false;
    }
    *weight = at(2) + 256 * at(3) + 65536 * at(4);
    if (*weight == 0) {
        errText = name + tr(": вес равен 0.");
        return false;
    }
    qDebug() << "WgMassaKAP2::/getVes1:" << *weight;
    return true;
}

bool WgMassaKAP2::taraReset()
{
    clear();
    // The scale does not answer the tare: the line taking the bytes is all
    // that is known.
    bool sent = true;
    for (int i = 0; i < 3; ++i) {
        // The send stands left of &&, so all three bytes go out even after one failed, and the
        // result is true only if each was taken.
        sent = rs.sndByte(tareByte) == 1 && sent;
        waitTimeout(10);
    }
    return sent;
}
