#include "journal/JrnSmen.h"

#include "common/TextHelpers.h"
#include "tables/SysAdm.h"

JrnSmen *jrnsmen = nullptr;

JrnSmen::JrnSmen(QObject *parent) : QObject(parent)
{
    setNames(QStringLiteral("dat"), QStringLiteral("pkm.jrn"));
}

void JrnSmen::init()
{
    const QString item = QStringLiteral("Журнал текущей смены");
    QString id;
    if (sysAdm && !sysAdm->getBinFileName(QString(), item, &id).isEmpty())
        setNames(sysAdm->getBinFileSubdir(QString(), item), id);
    else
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
    const QString ii = fileName.mid(2, 2);
    const QString zzzz = fileName.mid(4, 4);
    if (!isAllDigits(ii) || !isAllDigits(zzzz))
        return -1;
    if (index)
        *index = ii.toInt();
    return zzzz.toInt();
}

void JrnSmen::term()
{
}
