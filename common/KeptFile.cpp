#include "common/KeptFile.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

KeptFile::KeptFile(Opener opener_) : opener(std::move(opener_))
{
}

void KeptFile::setFileName(const QString &name_)
{
    close();
    name = name_;
}

void KeptFile::close()
{
    if (file.isOpen())
        file.close();
    file.unsetError();
    openMode = QIODevice::NotOpen;
}

bool KeptFile::heldAtName() const
{
#ifdef Q_OS_UNIX
    struct stat named, held;
    return ::stat(QFile::encodeName(name).constData(), &named) == 0 && ::fstat(file.handle(), &held) == 0
           && named.st_ino == held.st_ino && named.st_dev == held.st_dev;
#else
    // Without a cheap look at the name, the file is opened for every line.
    return false;
#endif
}

QFile *KeptFile::open(QIODevice::OpenMode mode)
{
    if (file.isOpen() && mode == openMode && heldAtName())
        return &file;
    close();
    if (name.isEmpty())
        return nullptr;
    const bool ok = opener ? opener(&file, name, mode) : (file.setFileName(name), file.open(mode));
    if (!ok) {
        close();
        return nullptr;
    }
    openMode = mode;
    return &file;
}
