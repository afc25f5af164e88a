// The M-STAR register and the ESC/POS printer on serial lines paced at 115200
// baud: a 30-line sale of the M-STAR (opening, for each line the additional
// parameters and the goods line, the payment, the closing and the FN status)
// and a 40-line receipt on the ESC/POS printer ended by its paper status,
// each against the wire time of the bytes exchanged.

#include "bench/Bench.h"

#include "devices/MStarPeer.h"
#include "devices/mercury/FrMerk119FnCmd.h"
#include "devices/mstar/FrMStar.h"
#include "devices/printers/FrEscPosCP.h"
#include "support/PtyPeer.h"

#include <QFile>
#include <QThread>

#include <atomic>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace bench {

namespace {

constexpr int kBaud = 115200;
constexpr int kSaleLines = 30;
constexpr int kPrnLines = 40;

unsigned long wireUs(qint64 bytes)
{
    return static_cast<unsigned long>(bytes * 10 * 1000000LL / kBaud);
}

int mstarSale(FrMStar &fr)
{
    int rc = fr.openChek(2, 0);
    for (int i = 0; rc == 0 && i < kSaleLines; ++i) {
        rc = fr.cmd.setDopParam();
        if (rc != 0)
            break;
        FrMStarCmd &c = fr.cmd;
        c.cmdprlToBuf(0x42);
        c.cmdStringToBuf(QStringLiteral("Товар номер %1 на чеке").arg(i));
        c.cmdEmptyToBuf();
        c.cmdKolToBuf(1000);
        c.cmdSumToBuf(10000 + i);
        c.cmdIntToBuf(0);
        c.cmdEmptyToBuf();
        c.cmdIntToBuf(1);
        c.cmdStringToBuf(QStringLiteral("4600000000017"));
        c.cmdEmptyToBuf();
        c.cmdIntToBuf(4);
        c.cmdIntToBuf(1);
        c.cmdEmptyToBuf();
        c.cmdEmptyToBuf();
        c.cmdEmptyToBuf();
        c.cmdSumToBuf(0);
        c.cmdEmptyToBuf();
        c.cmdIntToBuf(0);
        rc = c.execCmd(true);
    }
    if (rc == 0)
        rc = fr.oplata(0, kSaleLines * 10000, QString());
    if (rc == 0)
        rc = fr.closeChek();
    FrTypeFdRekv rekv;
    if (rc == 0)
        rc = fr.cmd.getStatFn(&rekv);
    return rc;
}

} // namespace

void devicesExchange(int rounds)
{
    std::printf("-- M-STAR sale of %d lines and ESC/POS receipt of %d lines, serial %d\n", kSaleLines, kPrnLines,
                kBaud);
    std::fflush(stdout);
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    FrMerk119FnCmd::setWaitScale(1.0);
    {
        z7test::MStarPeer peer;
        peer.setRegistered();
        peer.paceBaud = kBaud;
        FrMStar fr;
        fr.cmd.iface = 1;
        fr.cmd.portName = peer.serial();
        fr.cmd.curSpeed = kBaud;
        fr.cmd.cmdTmt = 2000;
        fr.flFN = true;
        fr.kassirFio = QStringLiteral("Иванова");
        // One sale to learn its bytes: they are the same every sale.
        const qint64 in0 = peer.rawReceived().size(), out0 = peer.sentCount();
        if (mstarSale(fr) != 0) {
            std::printf("   the M-STAR register did not answer\n");
            return;
        }
        const qint64 bytes = peer.rawReceived().size() - in0 + peer.sentCount() - out0;
        const unsigned long us = wireUs(bytes);
        const Result r = compare(
            rounds, [&](int) { mstarSale(fr); }, [&](int) { QThread::usleep(us); });
        report(QStringLiteral("M-STAR sale, serial 115200 (ref: the wire)"), r, 1.2, QStringLiteral("line"),
               kSaleLines);
        // The same frames on the bare line: what the paced register itself
        // adds to the wire time.
        QList<QByteArray> frames;
        const auto reqs = peer.requests();
        for (int i = reqs.size() - 2 * kSaleLines - 4; i >= 0 && i < reqs.size(); ++i)
            frames << reqs.at(i).raw;
        require(fr.cmd.term() == 0, "closing the M-STAR line");
        const int fd = ::open(QFile::encodeName(peer.slave()).constData(), O_RDWR | O_NOCTTY);
        auto bare = [&](int) {
            for (const QByteArray &f : frames) {
                (void)!::write(fd, f.constData(), size_t(f.size()));
                // The answer ends with ETX and two checksum characters.
                QByteArray got;
                char b[256];
                for (;;) {
                    const int e = got.indexOf('\x03');
                    if (e >= 0 && got.size() >= e + 3)
                        break;
                    pollfd p{fd, POLLIN, 0};
                    if (::poll(&p, 1, 2000) <= 0)
                        return;
                    const ssize_t k = ::read(fd, b, sizeof b);
                    if (k > 0)
                        got.append(b, int(k));
                }
            }
        };
        fr.cmd.portOpen = false;
        const Result b = compare(rounds, [&](int) { mstarSale(fr); }, bare);
        reportAim(QStringLiteral("M-STAR sale, serial 115200 (ref: bare line)"), b, 1.2, QStringLiteral("line"),
                  kSaleLines);
        require(fr.cmd.term() == 0, "closing the M-STAR line");
        ::close(fd);
    }
    {
        // The printer takes its bytes at the line's speed and answers the
        // status request once everything before it went over the line.
        z7test::PtyPeer pty;
        std::atomic<qint64> taken{0};
        pty.answer([&taken](QByteArray &in) {
            const int n = in.size();
            QByteArray out;
            for (int i = 0; (i = in.indexOf("\x10\x04", i)) >= 0; i += 2)
                out.append(char(0x12));
            QThread::usleep(wireUs(n + out.size()));
            taken += n + out.size();
            in.clear();
            return out;
        });
        FrEscPosCP fr;
        fr.frParam.interface = 1;
        fr.frParam.commandTimeoutMs = 2000;
        fr.portName = pty.slave();
        fr.codec = 2;
        fr.charLine = 42;
        if (fr.openPort(kBaud)) {
            std::printf("   the printer line did not open\n");
            return;
        }
        auto receipt = [&fr] {
            for (int i = 0; i < kPrnLines; ++i)
                require(fr.printLL(FrEscPosCP::normalPrefix(), QStringLiteral("Строка чека номер %1").arg(i), 42) == 0,
                        "a receipt line to the ESC/POS printer");
            int st = 0;
            require(fr.readstat(4, &st) == 0, "the ESC/POS printer's status");
        };
        const qint64 before = taken;
        receipt();
        const unsigned long us = wireUs(taken - before);
        const Result r = compare(
            rounds, [&](int) { receipt(); }, [&](int) { QThread::usleep(us); });
        report(QStringLiteral("ESC/POS receipt, serial 115200 (ref: the wire)"), r, 1.2, QStringLiteral("line"),
               kPrnLines);
    }
}

} // namespace bench
