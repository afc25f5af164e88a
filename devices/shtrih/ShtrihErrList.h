#ifndef Z7_DEVICES_SHTRIH_SHTRIHERRLIST_H
#define Z7_DEVICES_SHTRIH_SHTRIHERRLIST_H

// The error texts of the Shtrih drivers: one line per code read from the
// error table of the register generation ("err/frshtrihfr.err" or
// "err/frshtrihfn.err" of the work folder), and the rules by which a code
// becomes the text the cashier reads. The last text is kept, so asking for
// the same code again costs nothing.

#include <QString>
#include <QStringList>

class ShtrihErrList
{
public:
    // Reads "<work>/err/frshtrih%1.err", %1 "fn" with a fiscal storage, else "fr".
    void load(const QString &workDir, bool fn);
    // Reads the table of the file (the receipt printer's "err/frshtrihcp.err").
    void loadFile(const QString &path);
    QString text(int rc);

    bool noFile = false;
    QStringList lines;
    int lastCode = -1;
    QString lastText;
    // Left by an operation to be appended to the next error text.
    QString detail;
    // The text of code 286, prepared by the operation that returns it.
    QString text286;
    // The settings table in use, named in table errors.
    QString tabName;
    // Log prefix ("ФР/FrShtrih::") and whether the operation log is on.
    QString logName;
    bool log = false;
};

#endif
