#include "common/SaveFileCommit.h"

#include "common/FileUtils.h"

#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

bool commitWhole(QSaveFile &file)
{
    if (!file.isOpen())
        return false;
    // The bytes written so far: the new file must hold them all.
    const qint64 written = file.pos();
    bool whole = file.flush() && file.error() == QFileDevice::NoError;
#ifdef Q_OS_UNIX
    const int fd = file.handle();
    struct stat st;
    whole = whole && fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size >= written && ::fsync(fd) == 0;
#else
    whole = whole && file.size() >= written;
#endif
    if (!whole) {
        file.cancelWriting();
        static_cast<void>(file.commit()); // cancelled: removes the new file, keeps the old one
        return false;
    }
    if (!file.commit())
        return false;
    // The new name, too, outlasts a power cut: a caller goes on (removes a
    // source, sends what the file queues) on the file being there.
    return syncFolderOf(file.fileName());
}
