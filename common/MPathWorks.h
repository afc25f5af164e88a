#ifndef MPATHWORKS_H
#define MPATHWORKS_H

#include <QDir>
#include <QString>

class MPathWorks
{
public:
    static QDir getWorkDir();
    static QString getFileNameInWorkDir(const QString &fileName);
    // Deletes everything inside the folder, and the folder itself when asked.
    static void removeDir(const QDir &dir, bool removeSelf);
};

#endif
