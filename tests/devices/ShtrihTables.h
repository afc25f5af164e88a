#ifndef Z7_TESTS_DEVICES_SHTRIHTABLES_H
#define Z7_TESTS_DEVICES_SHTRIHTABLES_H

// The Shtrih drivers' built-in tables in a table layer and a table cache of
// their own, the program's while the guard lives, with the parameter folder
// made in the guard's work folder. ok() tells whether every description
// file was read.

#include "support/GlobalsGuard.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>

namespace z7test {

struct ShtrihTables
{
    TabDsr reg;
    FileKesh kesh;
    bool parsed = true;

    // With generic, also the generic register tables ("ФР/Модель" ...).
    ShtrihTables(GlobalsGuard &guard, bool generic = false)
    {
        guard.keep(tabDsr);
        guard.keep(fileKesh);
        tabDsr = &reg;
        fileKesh = &kesh;
        QStringList files{QStringLiteral(":/data/tab/kfrshtrih.xml")};
        if (generic)
            files << QStringLiteral(":/data/tab/kfr.xml");
        for (const QString &name : files) {
            QFile f(name);
            parsed = parsed && reg.xmlFileParser(&f) == 0;
        }
        QDir().mkpath(guard.path("prm"));
    }
    bool ok() const { return parsed; }
};

} // namespace z7test

#endif
