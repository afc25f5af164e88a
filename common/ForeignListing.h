#ifndef Z7_COMMON_FOREIGNLISTING_H
#define Z7_COMMON_FOREIGNLISTING_H

// A listing of a foreign folder for the window's thread. Whatever others
// lay there (a hundred thousand names or more) must not hold the window: the
// listing is made on a thread of the pool and waited for at most a bound. A
// listing not done by then answers at a later call, which starts the next
// one as it takes that answer; so a call never waits past the bound, and an
// answer is never older than the time between two calls.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ForeignListing
{
public:
    // How long a call waits for a listing (ms).
    static constexpr int kWaitMs = 50;

    ForeignListing() = default;
    ~ForeignListing();
    ForeignListing(const ForeignListing&) = delete;
    ForeignListing& operator=(const ForeignListing&) = delete;

    // The plain files of folder matching the filters, sorted by name, as
    // ForeignGround::plainFiles gives them (the names that are no UTF-8 told
    // here, on the caller's thread); none while the listing is on its way.
    std::optional<QStringList> plainFiles(const QString& folder, const QStringList& filters, int waitMs = kWaitMs);

private:
    struct Job;
    void start(const QString& folder, const QStringList& filters);
    std::shared_ptr<Job> job;
};

#endif
