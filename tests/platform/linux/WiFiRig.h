#ifndef Z7_TESTS_PLATFORM_LINUX_WIFIRIG_H
#define Z7_TESTS_PLATFORM_LINUX_WIFIRIG_H

// A terminal with a scripted supplicant client: a temporary root with the
// WiFi flag file, a recording runner whose "wpa_cli" answers per command
// word (queued answers first, then "OK"), "pidof" naming a running
// supplicant, and short pauses.
#include "support/DeviceRoot.h"
#include "support/FakeRunner.h"

#include "MWiFi.h"

#include <QMap>

namespace z7test {

class WiFiRig
{
public:
    explicit WiFiRig(const QByteArray &flag = "ENABLED\n")
    {
        MWiFi::busyPauseMs = 1;
        MWiFi::startPauseMs = 1;
        if (!flag.isNull())
            root.write(QStringLiteral("/etc/z7.conf/enwifi.conf"), flag);
        runner.output[QStringLiteral("pidof")] = "1234\n";
        runner.answer = [this](const FakeRunner::Call &c) -> QByteArray {
            if (c.program != QLatin1String("wpa_cli"))
                return runner.output.value(c.program.section(QLatin1Char('/'), -1));
            const QString word = command(c).section(QLatin1Char(' '), 0, 0);
            QList<QByteArray> &queue = answers[word];
            QByteArray a = queue.isEmpty() ? fallback.value(word, "OK") : queue.takeFirst();
            if (!c.input.isEmpty())
                a = "wpa_cli v2.9\nCopyright (c) 2004-2019\n\nInteractive mode\n\n"
                    "<3>CTRL-EVENT-SCAN-STARTED \n> " + a + "\n> ";
            return a;
        };
    }
    ~WiFiRig()
    {
        MWiFi::busyPauseMs = 200;
        MWiFi::startPauseMs = 2000;
    }

    // The request of a client run: its words after the common arguments,
    // or the line given on its input.
    static QString command(const FakeRunner::Call &c)
    {
        if (!c.input.isEmpty())
            return QString::fromLocal8Bit(c.input).trimmed();
        return c.args.mid(4).join(QLatin1Char(' '));
    }
    // The client requests made, in order.
    QStringList requests() const
    {
        QStringList l;
        for (const FakeRunner::Call &c : runner.calls)
            if (c.program == QLatin1String("wpa_cli"))
                l << command(c);
        return l;
    }
    int clientRuns() const { return requests().size(); }

    DeviceRoot root;
    FakeRunner runner;
    QMap<QString, QList<QByteArray>> answers; // per command word, in turn
    QMap<QString, QByteArray> fallback;       // per command word, once the queue is empty
};

} // namespace z7test

#endif
