#ifndef Z7_DEVICES_SHTRIH_FRSHTRIHCP_H
#define Z7_DEVICES_SHTRIH_FRSHTRIHCP_H

// The Shtrih device used as a plain receipt printer: its link and command
// layer. It is the shared Shtrih link in its printer flavour under the
// names this driver uses (`command`, `testLink2`, a one-argument
// `execCmd`); there are no two-byte (FFh) commands.

#include "devices/shtrih/ShtrihLink.h"

class FrShtrihCP : public ShtrihLink
{
public:
    FrShtrihCP() : ShtrihLink(Cp) {}

    // Sends the command buffer; codes without the offset of 10000, which
    // only the error line carries.
    int execCmd(bool showError) { return ShtrihLink::execCmd(cmdTmt, showError, false); }
    FrTypeAnsCmd command(const QByteArray &cmd) { return commandCOM(cmd); }
    int testLink2(int speed, int timeoutMs) { return testLink(speed, timeoutMs); }
    // The register password from the table "Пароли" of the role's prefix
    // ("ФР/" or "Доп. ФР/") in the file of the file key ("frshtrihcp",
    // "dopfrshtrihcp").
    bool setPasswords(const QString &prefix, const QString &fileKey)
    {
        return loadPasswords(prefix + QStringLiteral("ШТРИХ-ФР ЧП/Пароли"),
                             QStringLiteral("/prm/") + fileKey + QStringLiteral(".pwd"), nullptr);
    }

private:
    using ShtrihLink::cmd2prlToBuf;
};

#endif
