#ifndef Z7_TESTS_SUPPORT_BINDMOUNT_H
#define Z7_TESTS_SUPPORT_BINDMOUNT_H

// A folder or a file mounted over another (a bind mount), for the tests of
// what the program sees when the file at a name becomes another without a
// notice. Made only as root and only in a mount namespace of its own, which
// one thread of the test enters (inOwnMounts): the machine's mounts never
// change, and whatever stays mounted goes with that thread.

#include <QString>

#include <functional>

namespace z7test {

// Runs body on a thread of its own in a mount namespace of its own (every
// mount there private); empty when it ran, else why it could not (not root,
// no namespace).
QString inOwnMounts(const std::function<void()> &body);

class BindMount
{
public:
    // Mounts from (a folder or a file) over onto, both inside the test's
    // temporary folder; only on a thread that inOwnMounts runs.
    BindMount(const QString &from, const QString &onto);
    ~BindMount();
    BindMount(const BindMount &) = delete;
    BindMount &operator=(const BindMount &) = delete;

    bool ready() const { return reason.isEmpty(); }
    QString whyNot() const { return reason; }

private:
    QString onto;
    QString reason;
};

} // namespace z7test

#endif
