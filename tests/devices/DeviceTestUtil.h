#ifndef Z7_TESTS_DEVICES_DEVICETESTUTIL_H
#define Z7_TESTS_DEVICES_DEVICETESTUTIL_H

// The device settings tables of the built-in description, with their files
// in a work folder of the test's own.

#include "common/Globals.h"
#include "common/SysLog.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "support/GlobalsGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "support/Steps.h"

namespace devtest {

inline const QString kGroup = QStringLiteral("Доп. оборудование/");

// Parses the built-in description once; the error text when it fails.
inline QString loadDeviceDescriptions()
{
    if (!tabDsr)
        tabDsr = new TabDsr();
    setRaznConst();
    if (tabDsr->getBinTabDsr(kGroup + QStringLiteral("Весы")))
        return QString();
    QFile f(QStringLiteral(":/data/tab/kdopobor.xml"));
    if (tabDsr->xmlFileParser(&f) != 0)
        return tabDsr->getErrText();
    return QString();
}

// Sets the items of an enumeration whose items the start-up fills at run time.
inline void setItems(const QString &table, const QString &field, const QStringList &items)
{
    BinTabDsr *dsr = tabDsr->getBinTabDsr(kGroup + table);
    if (!dsr)
        return;
    BinFldDsr *fld = TabDsr::getBinFldDsr(field, dsr->flds);
    if (fld)
        fld->enumTexts = new QStringList(items);
}

// A work folder with its own table-file cache.
class DeviceTables
{
public:
    DeviceTables() { fileKesh = &fk; }
    // Registers the table's file and creates it with its default records.
    QString create(const QString &table, const QString &file)
    {
        const QString name = QStringLiteral("/prm/") + file;
        Z7_STEP(fk.setFileAttr(name, tabDsr->getBinTabDsr(kGroup + table)) >= 0);
        Z7_STEP(fk.creFileDflt(name) == 0);
        return name;
    }
    QString get(const QString &file, const QString &field, int row = 0)
    {
        return fk.getReprFromFile(file, row, field, QStringLiteral("0,r, "));
    }
    bool set(const QString &file, const QString &field, const QString &text, int row = 0)
    {
        return fk.setReprToFile(file, row, field, text);
    }

    z7test::GlobalsGuard guard;
    FileKesh fk;
};

} // namespace devtest

#endif
