#ifndef Z7_COMMON_NETCHECK_H
#define Z7_COMMON_NETCHECK_H

// The network check before an exchange, run through the runner. Its output
// goes to a plain file name in the data folder ("testnet.txt" when the name
// is empty or holds a folder).
#include <QString>

namespace NetCheck {

QString outPath(const QString &fileName);
// The check program with the address as its own argument ("ping" also gets
// the packet count); true when it answered 0.
[[nodiscard]] bool run(const QString &program, const QString &host, int count, const QString &fileName, bool log);
// The configured check line, run by /bin/sh (running it is its job).
[[nodiscard]] bool command(const QString &caption, const QString &command, const QString &fileName, bool log);

} // namespace NetCheck

#endif
