#ifndef Z7_TESTS_TABLES_FILEKESHTESTUTIL_H
#define Z7_TESTS_TABLES_FILEKESHTESTUTIL_H

// Shared set-up of the table-file tests: the description registry, the
// search-mode globals, layouts parsed from description texts and a private
// work folder as srabPath.

#include "app/SysLoad.h"
#include "tables/BinTabDsr.h"
#include "tables/DefName.h"
#include "tables/DefTag.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace z7test {

inline void ensureTabDsr()
{
    if (!tabDsr)
        tabDsr = new TabDsr();
    SysLoad::setRaznConst();
}

// The vocabulary of the table-to-file map, as the settings vocabulary adds
// it at start-up; added here only when nothing has registered it yet.
inline void ensureSysadmVocabulary()
{
    ensureTabDsr();
    if (tabDsr->findDefTag(QStringLiteral("safd")) < 0) {
        auto* t = new DefTag(QStringLiteral("safd"), 10, tabDsr->defName(QStringLiteral("n"), 3, 0));
        for (const char* a : {"id", "ty", "ro", "req", "c", "kesh", "del", "spec", "rld", "temp",
                              "subdir", "ignore", "lo"})
            t->attrs.append(tabDsr->defName(QString::fromLatin1(a), 3, 0));
        tabDsr->defTags->append(t);
    }
    if (tabDsr->findDefTag(QStringLiteral("sysadm")) < 0) {
        auto* t = new DefTag(QStringLiteral("sysadm"), 4, tabDsr->defName(QStringLiteral("n"), 3, 0));
        t->subTag = QStringLiteral("safd");
        tabDsr->defTags->append(t);
    }
}

// Parses a description text (the inside of <docs>) from a file in dir.
inline bool parseDescr(const QString& dir, const QString& fileName, const QString& body)
{
    ensureTabDsr();
    const QString path = dir + QLatin1Char('/') + fileName;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream ts(&f);
    ts.setCodec("UTF-8");
    ts << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<docs>\r\n" << body << "\r\n</docs>\r\n";
    ts.flush();
    f.close();
    QFile in(path);
    return tabDsr->xmlFileParser(&in) == 0;
}

// A work folder of its own for each test, with the data folders.
struct WorkDir {
    QTemporaryDir dir;
    QString oldSrab;
    WorkDir()
    {
        oldSrab = srabPath;
        srabPath = dir.path();
        for (const char* sub : {"/prm", "/dat"})
            QDir().mkpath(dir.path() + QLatin1String(sub));
    }
    ~WorkDir() { srabPath = oldSrab; }
    QString path(const QString& rel) const { return dir.path() + rel; }
};

inline QByteArray readDisk(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline void writeDisk(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    f.close();
}

} // namespace z7test

#endif
