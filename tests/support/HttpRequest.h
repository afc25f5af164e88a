#ifndef Z7_TESTS_SUPPORT_HTTPREQUEST_H
#define Z7_TESTS_SUPPORT_HTTPREQUEST_H

// What a loopback HTTP peer has of a request: the length of the whole
// request at the buffer's start (its head and the body its Content-Length
// names), or -1 while more of it is to come.

#include <QByteArray>

namespace z7test {

inline int wholeHttpRequest(const QByteArray &buf)
{
    const int head = buf.indexOf("\r\n\r\n");
    if (head < 0)
        return -1;
    const QByteArray lower = buf.left(head).toLower();
    const int cl = lower.indexOf("content-length:");
    const int len = cl < 0 ? 0 : lower.mid(cl + 15, lower.indexOf("\r\n", cl) - cl - 15).trimmed().toInt();
    return buf.size() < head + 4 + len ? -1 : head + 4 + len;
}

} // namespace z7test

#endif
