/*
 * Binds a loopback socket without ever listening on it, reads back the port the system gave and
 * builds the address texts from it; the destructor closes the descriptor, which frees the port.
 */
#include "support/ClosedPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace z7test {

ClosedPort::ClosedPort()
{
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        ::close(fd);
        // Already closed above: -1 keeps the destructor from closing that descriptor number again.
        fd = -1;
        return;
    }
    number = ntohs(a.sin_port);
}

ClosedPort::~ClosedPort()
{
    if (fd >= 0)
        ::close(fd);
}

QString ClosedPort::url(const QString &scheme) const
{
    return scheme + QStringLiteral("://") + hostPort();
}

QString ClosedPort::hostPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(number);
}

} // namespace z7test
