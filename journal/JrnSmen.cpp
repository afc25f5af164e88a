/*
 * Names the current journal, tells a closed shift's Z number from a file name and reads single
 * options. The constructor registers a callback rather than an object, so the global pointer is
 * looked up at each call and may be assigned after construction.
 */
#include "journal/JrnSmen.h"

#include "common/TextHelpers.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"

JrnSmen *jrnsmen = nullptr;

JrnSmen::JrnSmen(QObject *parent) : QObject(parent)
{
    static_cast<void>(TekJrnFile::install([]() -> TekJrnFile * { return jrnsmen; })); // the same source every time
    setNames(QStringLiteral("dat"), QStringLiteral("pkm.jrn"));
}


void JrnSmen::setNames(const QString &subdir, const QString &fileName)
{
    m_subdir = subdir;
    m_bareName = fileName;
    m_jrnFileName = QLatin1Char('/') + subdir + QLatin1Char('/') + fileName;
    m_name = QStringLiteral("Журнал текущей смены");
}

int JrnSmen::getJrnSmenZ(const QString &fileName, int *index) const
{
    if (fileName == m_bareName)
        return 0;
    // Only a plain shift-journal name: no folder part, fixed digits.
    if (fileName.size() != 12 || !fileName.endsWith(QLatin1String(".jrn"))
        || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        return -1;
    // For "kk010023.jrn" characters 3-4 give "01" and characters 5-8 give "0023": the answer is 23
    // and *index becomes 1.
    const QString ii = fileName.mid(2, 2);
    const QString zzzz = fileName.mid(4, 4);
    if (!isAllDigits(ii) || !isAllDigits(zzzz))
        return -1;
    // The index is optional, and *index is left untouched on the other returns.
    if (index)
        *index = ii.toInt();
    return zzzz.toInt();
}

QString JrnSmen::getOption(const QString &name, const QString &dflt) const
{
    if (optFn.isEmpty() || !fileKesh)
        return dflt;
    const QString v = fileKesh->getReprFromFile(optFn, 0, name, QStringLiteral("0,r, "));
    return v.isEmpty() ? dflt : v;
}
