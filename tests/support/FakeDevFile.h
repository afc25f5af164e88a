#ifndef Z7_TESTS_SUPPORT_FAKEDEVFILE_H
#define Z7_TESTS_SUPPORT_FAKEDEVFILE_H

// The recording double of the device-file layer: it opens nothing, records
// every call in order (paths without the device root in front) and answers
// each driver request by its number. The integer of a request is recorded,
// given directly or pointed to. It puts itself in place while it lives.
#include "MDevFile.h"
#include "MDeviceFiles.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <cerrno>
#include <cstring>

namespace z7test {

class FakeDevFile : public MDevFile
{
public:
    struct Call
    {
        QString op; // "open", "read", "write", "ioctl", "close"
        QString path;
        int fd = -1;
        unsigned long request = 0;
        int value = 0;       // the request's integer (pointed to or given)
        bool pointer = false; // the request got a pointer
        QByteArray data;     // bytes written or read
    };

    FakeDevFile() { MDevFile::setCurrent(this); }
    ~FakeDevFile() override { MDevFile::setCurrent(nullptr); }

    int open(const QString &path, int) override
    {
        const QString p = systemPath(path);
        if (refuse.contains(p)) {
            calls.append(Call{QStringLiteral("open"), p, -1, 0, 0, false, QByteArray()});
            errno = EACCES;
            return -1;
        }
        const int fd = nextFd++;
        open_.insert(fd, p);
        calls.append(Call{QStringLiteral("open"), p, fd, 0, 0, false, QByteArray()});
        return fd;
    }

    qint64 read(int fd, char *data, qint64 size) override
    {
        const QString p = open_.value(fd);
        QByteArray &in = input[p];
        const QByteArray chunk = in.left(int(size));
        in.remove(0, chunk.size());
        std::memcpy(data, chunk.constData(), size_t(chunk.size()));
        calls.append(Call{QStringLiteral("read"), p, fd, 0, 0, false, chunk});
        return chunk.size();
    }

    qint64 write(int fd, const char *data, qint64 size) override
    {
        const QString p = open_.value(fd);
        calls.append(Call{QStringLiteral("write"), p, fd, 0, 0, false, QByteArray(data, int(size))});
        if (writeAnswer == -1)
            errno = EIO;
        return writeAnswer == -2 ? size : writeAnswer;
    }

    int ioctl(int fd, unsigned long request, int value) override
    {
        calls.append(Call{QStringLiteral("ioctl"), open_.value(fd), fd, request, value, false, QByteArray()});
        return answer(request);
    }

    int ioctl(int fd, unsigned long request, int *value) override
    {
        calls.append(
            Call{QStringLiteral("ioctl"), open_.value(fd), fd, request, value ? *value : 0, true, QByteArray()});
        if (value && pointerAnswers.contains(request))
            *value = pointerAnswers.value(request);
        return answer(request);
    }

    int close(int fd) override
    {
        calls.append(Call{QStringLiteral("close"), open_.value(fd), fd, 0, 0, false, QByteArray()});
        return open_.remove(fd) ? 0 : -1;
    }

    // The calls of one kind, in order.
    QList<Call> of(const QString &op) const
    {
        QList<Call> found;
        for (const Call &c : calls)
            if (c.op == op)
                found << c;
        return found;
    }
    // The bytes of every write to the file, one entry per write.
    QList<QByteArray> writes(const QString &path) const
    {
        QList<QByteArray> found;
        for (const Call &c : calls)
            if (c.op == QLatin1String("write") && c.path == path)
                found << c.data;
        return found;
    }
    // The handles still open.
    int openCount() const { return open_.size(); }

    QList<Call> calls;
    QMap<unsigned long, int> answers;        // result of a request (0 when not named)
    QMap<unsigned long, int> pointerAnswers; // integer a pointer request gets back
    QSet<QString> refuse;                    // system paths whose open fails
    QMap<QString, QByteArray> input;         // bytes the reads of a file give
    qint64 writeAnswer = -2;                 // what a write answers (-2: the whole count)

private:
    static QString systemPath(const QString &path)
    {
        const QString root = MDeviceFiles::root();
        return !root.isEmpty() && path.startsWith(root + QLatin1Char('/')) ? path.mid(root.size()) : path;
    }
    int answer(unsigned long request)
    {
        const int rc = answers.value(request, 0);
        if (rc < 0)
            errno = EIO;
        return rc;
    }

    QMap<int, QString> open_;
    int nextFd = 100;
};

} // namespace z7test

#endif
