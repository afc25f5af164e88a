#ifndef Z7_TESTS_DESK_EGAISDESKSETUP_H
#define Z7_TESTS_DESK_EGAISDESKSETUP_H

// EGAIS at the desk as its start-up leaves it: strong alcohol is the goods
// of one department; with a module its cheques go to that loopback peer
// (the built-in first-version templates, a one-second time-out stepped fast).

#include "../egais/UtmPeer.h"

#include "directories/SpravTov.h"
#include "egais/EgaisTellor.h"
#include "net/Http.h"

#include <QFile>

namespace z7test {

inline void egaisDeskSetUp(EgaisTellor &eg, int otdelKra, const UtmPeer *utm = nullptr)
{
    eg.kasActive = true;
    eg.priznAlk = EgaisTellor::PRIZN_OTDEL;
    eg.fldPriznAlk = spravtov->getBinFldDsr(spravtov->tovDsr, QStringLiteral("отдел"));
    eg.otdelKra = otdelKra;
    eg.otdelPiv = -1;
    eg.kontrKra = true;
    if (!utm)
        return;
    eg.utmHost = utm->host();
    eg.utmPort = utm->port();
    eg.utmTimeout = 1;
    eg.waitStepMs = 10;
    const auto text = [](const char *name) {
        QFile f(QStringLiteral(":/data/egais/") + QLatin1String(name));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    };
    eg.obrCheque = text("cheque.txt");
    eg.obrChequeBottle = text("cheque_bottle.txt");
    if (!eg.pHttp) {
        eg.pHttp = new Http(QStringLiteral("EgaisTellor"), &eg);
        QObject::connect(eg.pHttp, &Http::readyRequest, &eg, &EgaisTellor::slOtvet);
    }
}

} // namespace z7test

#endif
