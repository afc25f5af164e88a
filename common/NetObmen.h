// Claims of the network exchange channels: one exchange at a time on the FTP
// channel, the HTTP channel and the bonus-service HTTP channel. A claim is a
// flag with the holder's name, taken before an exchange and released after
// it; a refused caller gives up and tries again the next time it runs. Main
// thread only.
#pragma once

#include <QString>

extern bool ftpNetObmenFl;
extern QString ftpNetObmenName;
extern bool httpNetObmenFl;
extern QString httpNetObmenName;
extern bool httpDezObmenFl;
extern QString httpDezObmenName;
// The two HTTP claims are enforced only while this is true; otherwise every
// HTTP claim is granted at once and nothing is recorded.
extern bool httpNetBlkOffFl;

[[nodiscard]] bool ftpNetObmenBeg(const QString &name);
[[nodiscard]] bool ftpNetObmenEnd(const QString &name);
[[nodiscard]] bool httpNetObmenBeg(const QString &name);
[[nodiscard]] bool httpNetObmenEnd(const QString &name);
[[nodiscard]] bool httpDezObmenBeg(const QString &name);
[[nodiscard]] bool httpDezObmenEnd(const QString &name);

// Each returns the previous value of httpNetBlkOffFl.
[[nodiscard]] bool httpSetBlkOff();
[[nodiscard]] bool httpSetBlkOn();
[[nodiscard]] bool httpSetBlkParm(bool value);
