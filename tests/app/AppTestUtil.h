#ifndef APPTESTUTIL_H
#define APPTESTUTIL_H

#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"

#include "app/TermProc.h"

#include <QString>

using z7test::readBytes;

// A fixture file of tests/data/<folder>/.
inline QString dataFile(const QString &folder, const QString &name)
{
    return z7test::fixturePath(folder, name);
}

// The screen as the start-up measures it (the sizes and kinds beyond those of
// the model, the second screen) is put back with the guard.
inline void keepScreen(z7test::GlobalsGuard &g)
{
    g.keep(dko_width); g.keep(dko_height); g.keep(dkd_width); g.keep(dkd_height); g.keep(kasdk_type);
    g.keep(screenCount); g.keep(primaryScreen); g.keep(secondScreen); g.keep(dk2_x); g.keep(dk2_y);
}

#endif
