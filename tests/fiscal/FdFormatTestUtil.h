#ifndef Z7_TESTS_FISCAL_FDFORMATTESTUTIL_H
#define Z7_TESTS_FISCAL_FDFORMATTESTUTIL_H

// A tag dictionary over the built-in files, read once from a work folder of
// its own.
#include "fiscal/FdFormat.h"
#include "tables/FileKeshTestUtil.h"
#include "support/Steps.h"

#include <QDir>
#include <QFile>

inline FdFormat &builtInDict()
{
    static FdFormat *fd = [] {
        z7test::WorkDir wd;
        QDir().mkpath(wd.path(QStringLiteral("/ofd")));
        for (const char *n : {"rekvtags.txt", "rekvdsrs.txt", "rptdsrs.txt", "rekvtags119f.txt", "rekvdsrs119f.txt",
                              "rptdsrs119f.txt"})
            QFile::copy(QStringLiteral(":/data/ofd/") + n, wd.path(QStringLiteral("/ofd/")) + n);
        FdFormat *f = new FdFormat();
        Z7_STEP(f->init() == 0);
        return f;
    }();
    return *fd;
}

#endif
