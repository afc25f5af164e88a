#include "journal/JrnSmen.h"

#include <QDir>

#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextHelpers.h"
#include "journal/JrnNames.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/SysAdm.h"

namespace {

const QString optDir = QStringLiteral("Журналы смен/");
const QString optTab = QStringLiteral("Опции");
const QString fldNextOtm = QStringLiteral("номер следующего отменённого чека в смене");

QString optFile()
{
    return sysAdm ? sysAdm->getBinFileName(optDir, optTab) : QString();
}

bool optUsable(const QString &fn)
{
    return !fn.isEmpty() && fileKesh && fileKesh->getFileDsr(fn) && fileKesh->isFileExists(fn);
}

// Appends the bytes to the file at path, created when create is set.
bool appendTo(QFile *f, const QString &path, const QByteArray &bytes, bool create)
{
    if (!create && !QFile::exists(path))
        return false;
    f->setFileName(path);
    if (!f->open(QIODevice::ReadWrite))
        return false;
    const bool ok = f->seek(f->size()) && f->write(bytes) == bytes.size() && f->flush();
    f->close();
    return ok;
}

} // namespace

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

void JrnSmen::setCurZ(int z)
{
    m_curZ = z;
    m_curBase = kkiizzzz(QString(), z, 0);
}

QString JrnSmen::getJrnSmenFn(const ParaZI &shift) const
{
    if (shift.z <= 0)
        return m_bareName;
    return kkiizzzz(QString(), shift.z, shift.i) + QStringLiteral(".jrn");
}

QString JrnSmen::getOption(const QString &name, const QString &dflt) const
{
    const QString fn = optFile();
    if (!optUsable(fn) || !fileKesh->isFldExist(fn, name))
        return dflt;
    const QString v = fileKesh->getReprFromFile(fn, 0, name, QString::fromLatin1(fmtPlain));
    return v.isEmpty() ? dflt : v;
}

int JrnSmen::getNextOtmChekNom() const
{
    const QString fn = optFile();
    if (!optUsable(fn))
        return 1;
    return fileKesh->getIntFromFile(fn, 0, fldNextOtm);
}

void JrnSmen::setNextOtmChekNom(int n)
{
    const QString fn = optFile();
    if (optUsable(fn))
        fileKesh->setIntToFile(fn, 0, fldNextOtm, n);
}

bool JrnSmen::isOpen(const QString &caller)
{
    if (!m_jrnFile.isOpen())
        return false;
    SysLog::logText(QStringLiteral("JrnSmen::isOpen: ") + caller);
    m_jrnFile.close();
    return true;
}

bool JrnSmen::putRec(QByteArray &recs)
{
    isOpen(QStringLiteral("JrnSmen::putRec"));
    QDir().mkpath(srabPath + QLatin1Char('/') + m_subdir);
    return appendTo(&m_jrnFile, srabPath + m_jrnFileName, recs, true);
}

bool JrnSmen::putZiRec(const ParaZI &shift, QByteArray &recs)
{
    if (shift.isCurrent())
        isOpen(QStringLiteral("JrnSmen::putZiRec"));
    QFile f;
    return appendTo(shift.isCurrent() ? &m_jrnFile : &f,
                    srabPath + QStringLiteral("/dat/") + getJrnSmenFn(shift), recs, false);
}
