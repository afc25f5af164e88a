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
    encodedName = QFile::encodeName(name);
}

void KeptFile::close()
{
    if (file.isOpen())
        file.close();
    file.unsetError();
    openMode = QIODevice::NotOpen;
    heldKnown = false;
}

bool KeptFile::heldAtName() const
{
#ifdef Q_OS_UNIX
    // The file held keeps its inode while it is open: only the name is
    // looked at again.
    struct stat named;
    return heldKnown && ::stat(encodedName.constData(), &named) == 0 && quint64(named.st_ino) == heldInode
           && quint64(named.st_dev) == heldDevice;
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
#ifdef Q_OS_UNIX
    struct stat held;
    heldKnown = ::fstat(file.handle(), &held) == 0;
    heldInode = heldKnown ? quint64(held.st_ino) : 0;
    heldDevice = heldKnown ? quint64(held.st_dev) : 0;
#endif
    return &file;
}
