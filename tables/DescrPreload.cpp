#include "tables/DescrPreload.h"

#include "common/TextStream.h"
#include "tables/TabDsr.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

DescrPreload::DescrPreload()
{
    pool.setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, 3));
}

DescrPreload::~DescrPreload()
{
    clear();
    qDeleteAll(all);
}

bool DescrPreload::useful()
{
    return QThread::idealThreadCount() > 1;
}

void DescrPreload::start(const QStringList &paths, const QList<DefTag *> &tags, bool soon)
{
    // The parse registries are made here, one for each worker, and share
    // the tags of the real one: the tag objects are only read while parsing.
    while (all.size() < pool.maxThreadCount()) {
        all << new TabDsr();
        *all.last()->defTags = tags;
        QMutexLocker lock(&mutex);
        idle << all.last();
    }
    if (*all.first()->defTags != tags) {
        pool.waitForDone();
        for (TabDsr *reg : qAsConst(all))
            *reg->defTags = tags;
    }
    for (const QString &path : paths) {
        quint64 job = 0;
        {
            QMutexLocker lock(&mutex);
            if (entries.contains(path))
                continue;
            Entry e;
            e.job = job = ++jobs;
            entries.insert(path, e);
        }
        pool.start([this, path, job]() { run(path, job); }, soon ? 1 : 0);
    }
}

void DescrPreload::run(const QString &path, quint64 job)
{
    {
        QMutexLocker lock(&mutex);
        auto it = entries.constFind(path);
        if (it == entries.constEnd() || it->job != job)
            return;  // forgotten before its turn
    }
    Entry e;
    e.job = job;
    {
        QDomDocument doc;
        if (readFile(path, &doc, &e.stamp, &e.bytes)) {
            TabDsr *reg = nullptr;
            {
                QMutexLocker lock(&mutex);
                reg = idle.takeLast();
            }
            e.ok = reg->parseDocObjs(path, doc, &e.objs);
            QMutexLocker lock(&mutex);
            idle << reg;
        }
    }
    e.done = true;
    QMutexLocker lock(&mutex);
    auto it = entries.find(path);
    if (it == entries.end() || it->job != job) {
        TabDsr::deleteDocObjs(&e.objs, 0);
        return;
    }
    *it = e;
    ready.wakeAll();
}

bool DescrPreload::take(const QString &path, DocObjs *objs)
{
    Entry e;
    {
        QMutexLocker lock(&mutex);
        auto it = entries.find(path);
        if (it == entries.end())
            return false;
        while (!it->done) {
            ready.wait(&mutex);
            it = entries.find(path);
            if (it == entries.end())
                return false;
        }
        e = *it;
        entries.erase(it);
    }
    if (!e.ok)
        return false;
    // Changed since it was read (or read half-written): read it again. A
    // stamp taken within the file system's resolution of the file's time
    // cannot tell a rewrite of the same size: then the content tells.
    const FileStamp now = FileStamp::of(path);
    bool same = now.exists && now == e.stamp;
    if (same && e.stamp.racy()) {
        QFile file(path);
        same = file.open(QIODevice::ReadOnly) && file.readAll() == e.bytes;
    }
    if (!same) {
        TabDsr::deleteDocObjs(&e.objs, 0);
        return false;
    }
    *objs = e.objs;
    return true;
}

void DescrPreload::forget(const QStringList &paths)
{
    QMutexLocker lock(&mutex);
    for (const QString &path : paths) {
        auto it = entries.find(path);
        if (it == entries.end())
            continue;
        TabDsr::deleteDocObjs(&it->objs, 0);
        entries.erase(it);
    }
    // A reading under way for one of them finds its entry gone (or another
    // reading's) and drops what it read.
    ready.wakeAll();
}

void DescrPreload::waitForReadings()
{
    pool.waitForDone();
}

void DescrPreload::clear()
{
    pool.clear();
    pool.waitForDone();
    QMutexLocker lock(&mutex);
    for (Entry &e : entries)
        TabDsr::deleteDocObjs(&e.objs, 0);
    entries.clear();
}

bool DescrPreload::readFile(const QString &path, QDomDocument *doc, FileStamp *stamp, QByteArray *bytes)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    *stamp = FileStamp::of(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray read = file.readAll();
    file.close();
    if (!stamp->exists || read.size() != stamp->size)
        return false;  // changed while it was read
    QString text;
    {
        QBuffer buffer(&read);
        if (!buffer.open(QIODevice::ReadOnly))
            return false;
        TextStream ts(&buffer, 3);
        text = ts.readAll();
    }
    if (stamp->racy())
        *bytes = read;
    // Includes are expanded (and their faults told) by the usual reading.
    if (text.isEmpty() || text.contains(QLatin1String("#include ")))
        return false;
    return doc->setContent(text);
}
