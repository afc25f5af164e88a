#ifndef Z7_JOURNAL_LASTCHEK_H
#define Z7_JOURNAL_LASTCHEK_H

// The last journal write: kept in the table-file cache while the program
// runs and written to "/dat/last.jrn" when it stops, so that the last record
// survives an orderly exit.

#include <QByteArray>
#include <QObject>
#include <QString>

class LastChek : public QObject
{
    Q_OBJECT
public:
    explicit LastChek(QObject *parent = nullptr);

    // Takes the file name and restores the content of the previous run into
    // the cache; the disk file goes only once the cache holds its bytes
    // (otherwise it stays for the next start, and the failure is logged).
    void init(const QString &workDir);
    // Replaces the kept content with the bytes; false when the cache did not
    // take them (no cache).
    [[nodiscard]] bool putRec(const QByteArray &recs);
    // Writes the kept content whole to the disk file (a new file put in
    // place of the old one); true when all of it got there or there is
    // nothing to keep.
    [[nodiscard]] bool term();

    QString workDir;
    QString fileName;  // relative to the work folder ("/dat/last.jrn")

private:
    void registerName();
};

#endif
