#ifndef Z7_TABLES_DESCRPRELOAD_H
#define Z7_TABLES_DESCRPRELOAD_H

#include "common/FileStamp.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QWaitCondition>

class DefTag;
class QDomDocument;
class TabDsr;
class XmlObj;

// Reads and parses description files ahead, on worker threads, while the
// registry takes the files before them one by one. Each worker parses into
// a registry of its own that shares the tags of the real one, and keeps the
// objects unregistered. A file comes back from take() only when it read
// cleanly: a text with no include directive that parsed without an error,
// and that has not changed since it was read. Everything else (a missing,
// empty or malformed file, includes, a document the tags refuse) is left to
// the usual reading, so that its errors are told exactly as without the
// preload.
class DescrPreload
{
public:
    using DocObjs = QList<QPair<XmlObj *, int>>;

    DescrPreload();
    ~DescrPreload();

    // Whether reading ahead can win anything here (more than one core).
    [[nodiscard]] static bool useful();

    // Starts reading the files, in this order, with these tags (those of
    // the registry the files go to). Files already queued stay. Files
    // wanted now go before those queued for later (soon false).
    void start(const QStringList &paths, const QList<DefTag *> &tags, bool soon = true);
    // The parsed objects of path: waits for its reading; false when the
    // file was not queued or did not read cleanly (then it is to be read
    // the usual way). Each file is taken once.
    [[nodiscard]] bool take(const QString &path, DocObjs *objs);
    // Forgets these files (what was read of them, or is to be read).
    void forget(const QStringList &paths);
    // Waits until every queued file has been read.
    void waitForReadings();
    // Drops what was not taken, waiting for the readings under way.
    void clear();

    // One clean reading of a file's text into a document: false for
    // anything the usual reading must see for itself. The stamp is the file's
    // before it was read; when it is racy, bytes are the bytes read
    // (else left empty), for the content to be compared.
    [[nodiscard]] static bool readFile(const QString &path, QDomDocument *doc, FileStamp *stamp, QByteArray *bytes);

private:
    struct Entry {
        bool done = false;
        bool ok = false;
        DocObjs objs;
        FileStamp stamp;
        QByteArray bytes;  // what was read, kept when the stamp is racy
        quint64 job = 0;  // the reading that fills this entry
    };
    void run(const QString &path, quint64 job);

    QThreadPool pool;
    QMutex mutex;
    QWaitCondition ready;
    QHash<QString, Entry> entries;
    quint64 jobs = 0;
    QList<TabDsr *> idle;  // parse registries not in use by a worker
    QList<TabDsr *> all;
};

#endif
