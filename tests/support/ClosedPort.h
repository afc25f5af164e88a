#ifndef Z7_TESTS_SUPPORT_CLOSEDPORT_H
#define Z7_TESTS_SUPPORT_CLOSEDPORT_H

// A loopback TCP port nothing answers on, held while the object lives: a
// socket bound to a port the system chose (port 0) that never listens, so a
// connection to it is refused at once and no other program, nor another copy
// of the suite, can take the port meanwhile.
//
//     z7test::ClosedPort closed;
//     set("URL", closed.url() + "/x");     // "http://127.0.0.1:<port>/x"

#include <QString>

namespace z7test {

class ClosedPort
{
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort &) = delete;
    ClosedPort &operator=(const ClosedPort &) = delete;

    // The port; 0 when no socket could be bound.
    quint16 port() const { return number; }
    // "<scheme>://127.0.0.1:<port>".
    QString url(const QString &scheme = QStringLiteral("http")) const;
    // "127.0.0.1:<port>".
    QString hostPort() const;

private:
    int fd = -1;
    quint16 number = 0;
};

} // namespace z7test

#endif
