#ifndef Z7_COMMON_KEPTFILE_H
#define Z7_COMMON_KEPTFILE_H

// A file written a line at a time and kept open between the lines. Before
// each line the name is looked at (one stat, held against the inode noted
// when the file was opened): when it no longer leads to the
// file held (removed, renamed, replaced by another program), that one is let
// go and the name opened afresh, so that every line goes to the file now at
// the name, as an open per line would put it. What is written is flushed to
// the file by the writer, line by line, as before.

#include <QFile>
#include <QString>

#include <functional>

class KeptFile
{
public:
    // How the name is opened (a plain QFile::open when none is given).
    using Opener = std::function<bool(QFile *file, const QString &name, QIODevice::OpenMode mode)>;

    explicit KeptFile(Opener opener = Opener());
    KeptFile(const KeptFile &) = delete;
    KeptFile &operator=(const KeptFile &) = delete;

    // Lets the file held go; the next line opens the new name.
    void setFileName(const QString &name);
    QString fileName() const { return name; }
    // The file at the name open in the mode, null when it cannot be opened.
    QFile *open(QIODevice::OpenMode mode);
    void close();
    bool isOpen() const { return file.isOpen(); }

private:
    [[nodiscard]] bool heldAtName() const;

    Opener opener;
    QString name;
    QByteArray encodedName;
    QFile file;
    bool heldKnown = false;
    quint64 heldInode = 0;
    quint64 heldDevice = 0;
    QIODevice::OpenMode openMode = QIODevice::NotOpen;
};

#endif
