#ifndef Z7_TESTS_TABLES_FILEKESHTESTUTIL_H
#define Z7_TESTS_TABLES_FILEKESHTESTUTIL_H

// Shared set-up of the table-file tests: the description registry, the
// search-mode globals, layouts parsed from description texts and a private
// work folder as srabPath.

#include "common/Globals.h"
#include "common/SysLog.h"
#include "settings/XmlParser.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/FileKeshIndex.h"
#include "tables/TabDsr.h"
#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QTextStream>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace z7test {

inline void ensureTabDsr()
{
    if (!tabDsr)
        tabDsr = new TabDsr();
    setRaznConst();
}

// The settings vocabulary (with "sysadm" and "safd"), as start-up adds it.
inline void ensureSysadmVocabulary()
{
    ensureTabDsr();
    if (!xmlParser)
        xmlParser = new XmlParser();
}

// The built-in table map (":/data/sys/sysadm.xml", unless read already) and
// the built-in description resource, read once per resource; false with the
// errors in err when one did not parse.
inline bool builtInDescriptions(const QString& resource, QString* err)
{
    static QHash<QString, QString> done;  // resource -> its errors
    if (!done.contains(resource)) {
        ensureSysadmVocabulary();
        QString errors;
        QStringList files{resource};
        if (!tabDsr->findXmlTabVal(QStringLiteral("sysadm/")))
            files.prepend(QStringLiteral(":/data/sys/sysadm.xml"));
        for (const QString& res : files) {
            QFile f(res);
            if (tabDsr->xmlFileParser(&f) != 0)
                errors += res + QStringLiteral(": ") + tabDsr->getErrText();
        }
        done.insert(resource, errors);
    }
    *err = done.value(resource);
    return err->isEmpty();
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

// A work folder of its own for each test, with the data folders, and every
// global put back afterwards.
struct WorkDir : GlobalsGuard {
};

// A change another program makes to a followed or indexed file is seen once
// the cache reads the change notices, at most a notice period after it.
inline void afterNotices()
{
    QThread::msleep(FileKeshIndex::kNoticeMs + 1);
}

// A change the notices cannot see (a write through a hard link in another
// folder, a mount over the folder or the file) shows in the stamp, looked at
// once a stamp period.
inline void afterStampLook()
{
    QThread::msleep(FileKeshIndex::kStampMs + FileKeshIndex::kNoticeMs + 1);
}

// Another program's save of a followed file: the bytes written over the
// file's own (the same inode; a copy from a USB stick does the same) ...
inline bool rewriteInPlace(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.write(bytes) == bytes.size() && f.flush();
}

// ... or a whole new file renamed over it.
inline bool renameNewOver(const QString& path, const QByteArray& bytes)
{
    const QString fresh = path + QStringLiteral(".new");
    return writeBytes(fresh, bytes)
           && ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) == 0;
}

// Sets the file's times to at (seconds since the epoch). A time ahead of the
// clock, set again after every change, keeps the file's stamp equal wherever
// its size and inode are: only the content then tells a change.
inline bool setFileTime(const QString& path, time_t at)
{
    const timespec t[2] = {{at, 0}, {at, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), t, 0) == 0;
}

} // namespace z7test

#endif
