#ifndef Z7_TESTS_APP_LAUNCHFOLDER_H
#define Z7_TESTS_APP_LAUNCHFOLDER_H

// A launch folder with the given programs in it, named by VARKODIR while the
// object lives.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace z7test {

class LaunchFolder
{
public:
    explicit LaunchFolder(const QStringList &programs) : saved(qgetenv("VARKODIR"))
    {
        for (const QString &p : programs) {
            QFile f(dir.filePath(p));
            static_cast<void>(f.open(QIODevice::WriteOnly)); // an empty program file: its presence is what counts
        }
        qputenv("VARKODIR", dir.path().toLocal8Bit());
    }
    ~LaunchFolder()
    {
        if (saved.isEmpty())
            qunsetenv("VARKODIR");
        else
            qputenv("VARKODIR", saved);
    }
    LaunchFolder(const LaunchFolder &) = delete;
    LaunchFolder &operator=(const LaunchFolder &) = delete;
    QString path(const QString &name) const { return dir.filePath(name); }
    QString root() const { return dir.path(); }

private:
    QTemporaryDir dir;
    QByteArray saved;
};

} // namespace z7test

#endif
