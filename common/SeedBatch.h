#ifndef Z7_COMMON_SEEDBATCH_H
#define Z7_COMMON_SEEDBATCH_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// New files written together and made durable together: each file goes
// first to its temporary name beside the target (no sync of its own); the
// commit syncs the files together (syncFilesTogether), then renames every
// file into place and syncs each folder once. Until the commit none of the
// targets exists, so a cut in the middle leaves no empty or half file under
// a target's name, only temporaries that the next save removes. Files the
// batch did not commit are removed when it goes.
class SeedBatch
{
public:
    SeedBatch() = default;
    SeedBatch(const SeedBatch &) = delete;
    SeedBatch &operator=(const SeedBatch &) = delete;
    ~SeedBatch();

    // Writes the bytes to the target's temporary file (mode as given):
    // false when it could not be written whole.
    [[nodiscard]] bool add(const QString &target, const QByteArray &bytes, int mode = 0664);
    // Syncs the files, renames them and syncs the folders: false (the
    // targets not renamed yet are left out, their temporaries removed) when
    // any step failed.
    [[nodiscard]] bool commit();
    int size() const { return files.size(); }

private:
    struct File {
        QString temp;
        QString target;
    };
    QVector<File> files;
};

#endif
