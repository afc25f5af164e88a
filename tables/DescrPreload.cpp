#include "tables/DescrPreload.h"

#include "common/TextStream.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

#include <utility>

DescrPreload::DescrPreload()
{
    pool.setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, 3));
}

DescrPreload::~DescrPreload()
{
    clear();
}

bool DescrPreload::useful()
{
    return QThread::idealThreadCount() > 1;
}

void DescrPreload::start(const QStringList &paths)
{
    for (const QString &path : paths) {
        {
            QMutexLocker lock(&mutex);
            if (entries.contains(path))
                continue;
            entries.insert(path, Entry());
        }
        pool.start([this, path]() { run(path); });
    }
}

void DescrPreload::run(const QString &path)
{
    Entry e;
    e.ok = readFile(path, &e.doc, &e.size, &e.modified);
    e.done = true;
    QMutexLocker lock(&mutex);
    auto it = entries.find(path);
    if (it == entries.end())
        return;
    *it = std::move(e);
    ready.wakeAll();
}

bool DescrPreload::take(const QString &path, QDomDocument *doc)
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
        e = std::move(*it);
        entries.erase(it);
    }
    if (!e.ok)
        return false;
    // Changed since it was read (or read half-written): read it again.
    const QFileInfo now(path);
    if (now.size() != e.size || now.lastModified() != e.modified) {
        dispose(&e.doc);
        return false;
    }
    *doc = e.doc;
    e.doc = QDomDocument();
    return true;
}

void DescrPreload::dispose(QDomDocument *doc)
{
    if (doc->isNull())
        return;
    QDomDocument held = *doc;
    *doc = QDomDocument();
    pool.start([held]() mutable { held = QDomDocument(); });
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
    entries.clear();
}

bool DescrPreload::readFile(const QString &path, QDomDocument *doc, qint64 *size, QDateTime *modified)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    *size = info.size();
    *modified = info.lastModified();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text;
    {
        TextStream ts(&file, 3);
        text = ts.readAll();
    }
    file.close();
    // Includes are expanded (and their faults told) by the usual reading.
    if (text.isEmpty() || text.contains(QLatin1String("#include ")))
        return false;
    return doc->setContent(text);
}
