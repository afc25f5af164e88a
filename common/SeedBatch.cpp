/*
 * Writes a group of new files under temporary names and brings them to their targets together.
 * Each add puts one file's bytes beside its target and lists the pair; commit works through that
 * list, and a file it has renamed leaves it. The destructor removes the temporaries still listed,
 * so the list is the record of what is left to clean up.
 */
#include "common/SeedBatch.h"

#include "common/FileUtils.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

SeedBatch::~SeedBatch()
{
    for (const File &f : qAsConst(files))
        QFile::remove(f.temp);
}

bool SeedBatch::add(const QString &target, const QByteArray &bytes, int mode)
{
    const QString temp = saveTempName(target);
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(temp);
    ::unlink(name.constData()); // a leftover of a batch cut short
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // The file is opened as 0600 and gets its real mode here: fchmod, unlike the mode given to
    // open, is not cut down by the umask.
    const bool written = ::fchmod(fd, mode_t(mode)) == 0 && writeWholeFd(fd, bytes);
    // The close runs whatever the write gave, and its own error counts as a failed write.
    if (::close(fd) != 0 || !written) {
        ::unlink(name.constData());
        return false;
    }
#else
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        f.close();
        QFile::remove(temp);
        return false;
    }
    f.close();
    Q_UNUSED(mode);
#endif
    files.append({temp, target});
    return true;
}

bool SeedBatch::commit()
{
    bool ok = true;
    QStringList folders;
    for (const File &f : qAsConst(files)) {
        const QString folder = QFileInfo(f.target).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
#ifdef Q_OS_UNIX
    // Every file's bytes on the disk before any name, the files synced
    // together (a sync of the whole disk would wait for every other
    // program's writes as well).
    QStringList temps;
    for (const File &f : qAsConst(files))
        temps << f.temp;
    ok = syncFilesTogether(temps);
    if (ok) {
        // One failed rename does not stop the others: with three files and the second refused, the
        // first and third are in place, the second stays listed and the answer is false.
        QVector<File> left;
        for (const File &f : qAsConst(files))
            if (::rename(QFile::encodeName(f.temp).constData(), QFile::encodeName(f.target).constData()) != 0) {
                ok = false;
                left.append(f);
            }
        files = left;
    }
    for (const QString &folder : qAsConst(folders)) {
        const int dfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = ok && dfd >= 0 && ::fsync(dfd) == 0;
        if (dfd >= 0)
            ::close(dfd);
    }
#else
    QVector<File> left;
    for (const File &f : qAsConst(files)) {
        QFile::remove(f.target);
        if (!QFile::rename(f.temp, f.target)) {
            ok = false;
            left.append(f);
        }
    }
    files = left;
#endif
    return ok && files.isEmpty();
}
