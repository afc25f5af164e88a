/*
 * Lists a folder on the global thread pool and hands the result to the caller through a shared
 * Job. plainFiles starts a Job or takes up the one under way, waits for done under the Job's
 * mutex, and keeps the Job for a later call when the wait runs out.
 */
#include "common/ForeignListing.h"

#include "common/ForeignGround.h"
#include "common/ForeignRoot.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>

struct ForeignListing::Job {
    QString folder;
    QStringList filters;
    // started at an earlier call: its answer is no longer fresh
    bool earlier = false;
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    QStringList names;
    QStringList notText;
};

// Does not wait for a listing under way: the pool's lambda holds its own share of the Job.
ForeignListing::~ForeignListing() = default;

void ForeignListing::start(const QString& folder, const QStringList& filters)
{
    auto j = std::make_shared<Job>();
    j->folder = folder;
    j->filters = filters;
    job = j;
    QThreadPool::globalInstance()->start([j] {
        QStringList notText;
        const QStringList names = ForeignGround::plainFiles(j->folder, j->filters, &notText);
        std::lock_guard<std::mutex> lock(j->mutex);
        j->names = names;
        j->notText = notText;
        j->done = true;
        j->cv.notify_all();
    });
}

std::optional<QStringList> ForeignListing::plainFiles(const QString& folder, const QStringList& filters, int waitMs)
{
    // A Job for another folder or other filters is dropped, and its answer with it.
    if (!job || job->folder != folder || job->filters != filters)
        start(folder, filters);
    const std::shared_ptr<Job> j = job;
    QStringList names;
    QStringList notText;
    {
        std::unique_lock<std::mutex> lock(j->mutex);
        // A waitMs of 0 or less only looks whether done is set already.
        if (!j->cv.wait_for(lock, std::chrono::milliseconds(qMax(waitMs, 0)), [&j] { return j->done; })) {
            // on its way: a later call takes it
            j->earlier = true;
            return std::nullopt;
        }
        names = j->names;
        notText = j->notText;
    }
    job.reset();
    // an answer that waited for this call is old: the next listing starts now
    if (j->earlier)
        start(folder, filters);
    const QString where = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (const QString& n : notText)
        ForeignRoot::tellNotText(where, n);
    return names;
}
