// The Mercury-119F register exchange: the requests of a 30-line cash sale as
// the driver's receipt registration sends them (the printing switch, the
// document parts with the goods lines and the payment, the number reads;
// kept in mercury-sale30.bin next to this file), through the driver's link
// against the scripted register, which paces every exchange at 115200 baud
// on a pseudo-terminal. The reference is the line itself: the wire time of
// all the bytes both ways.

#include "bench/Bench.h"

#include "devices/MercuryPeer.h"
#include "devices/mercury/FrMerk119FnCmd.h"

#include <QFile>
#include <QDir>
#include <QThread>

#include <cstdio>

namespace bench {

namespace {

constexpr int kLines = 30;
constexpr int kBaud = 115200;

struct Request
{
    int cmd = 0;
    QByteArray data;
};

QList<Request> saleRequests()
{
    // beside this file in the source tree, wherever the bench is started from
    QFile f(QDir(qEnvironmentVariable("Z7_TEST_SOURCE_DIR")).filePath(QStringLiteral("bench/mercury-sale30.bin")));
    QList<Request> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray all = f.readAll();
    for (int p = 0; p + 3 <= all.size();) {
        const int len = uchar(all.at(p + 1)) | (uchar(all.at(p + 2)) << 8);
        out << Request{uchar(all.at(p)), all.mid(p + 3, len)};
        p += 3 + len;
    }
    return out;
}

} // namespace

bool mercurySale(int rounds)
{
    std::printf("-- Mercury-119F register exchange, a %d-line sale a round\n", kLines);
    std::fflush(stdout);
    const QList<Request> sale = saleRequests();
    if (sale.isEmpty()) {
        std::printf("   the sale's requests (mercury-sale30.bin) are missing\n");
        return false;
    }
    FrMerk119FnCmd::setWaitScale(1.0);
    z7test::MercuryPeer peer;
    peer.paceBaud = kBaud;
    TypeDopOborudFrParam p = peer.record();
    p.searchTimeoutMs = 1000;
    FrMerk119FnCmd link;
    if (link.open(p) != 0) {
        std::printf("   the register did not answer\n");
        return false;
    }
    auto registerSale = [&](int) {
        for (const Request &r : sale) {
            QByteArray answer;
            require(link.execCmd(r.cmd, r.data, &answer, 2000) == 0, "a command of the Mercury sale");
        }
    };
    // One round to learn its bytes: they are the same every round.
    const qint64 in0 = peer.rawReceived().size(), out0 = peer.sentCount();
    registerSale(0);
    const qint64 bytes = peer.rawReceived().size() - in0 + peer.sentCount() - out0;
    const unsigned long wireUs = static_cast<unsigned long>(bytes * 10 * 1000000LL / kBaud);
    const Result r = compare(rounds, registerSale, [&](int) { QThread::usleep(wireUs); });
    report(QStringLiteral("30-line sale, serial 115200 (ref: the wire)"), r, 1.2, QStringLiteral("line"), kLines);
    link.close();
    return true;
}

} // namespace bench
