#include "devices/scale/WgMerc.h"

WgMerc::WgMerc(QObject *parent) : WgMassaKAP2(parent)
{
    cls = QStringLiteral("WgMerc");
    displayName = tr("Весы Меркурий 31х");
    fixedSpeed = 0;
    clearMax = 18;
    request = 0x03;
    answerSize = 18;
    tareByte = 0x01;
}

bool WgMerc::weightOf(const QByteArray &answer, int *weight)
{
    QByteArray digits;
    for (int i = 5; i >= 0; --i) {
        const uchar b = uchar(answer[i]);
        digits.append(b <= 9 ? char('0' + b) : char(b));
    }
    return weightOfDigits(digits, false, QStringLiteral(": "), weight);
}
