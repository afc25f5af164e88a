#ifndef Z7_JOURNAL_LASTCHEK_H
#define Z7_JOURNAL_LASTCHEK_H

// The last journal write: kept in the table-file cache while the program
// runs and on disk, written whole at every write to the run's copy
// ("/dat/last.jrn.cur") and at the exit to "/dat/last.jrn", so that the last
// record survives a crash as an orderly exit.

#include <QByteArray>
#include <QObject>
#include <QString>

class LastChek : public QObject
{
    Q_OBJECT
public:
    explicit LastChek(QObject *parent = nullptr);

    // Takes the file name and restores the content of the previous run into
    // the cache (a failure is logged): the run's copy a crash left, else the
    // file, which then becomes the run's copy.
    void init(const QString &workDir);
    // Replaces the kept content with the bytes, in the cache and in the run's
    // copy on disk; false when the cache did not take them (no cache) or the
    // copy was not written whole (it then holds the write before).
    [[nodiscard]] bool putRec(const QByteArray &recs);
    // Writes the kept content whole to the disk file (a new file put in
    // place of the old one); true when all of it got there or there is
    // nothing to keep.
    [[nodiscard]] bool term();

    QString workDir;
    QString fileName;  // relative to the work folder ("/dat/last.jrn")

    // The copy on disk while the program runs: the file name with ".cur".
    QString runCopyName() const;

private:
    void registerName();
};

#endif
