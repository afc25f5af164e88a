#ifndef Z7_TESTS_JOURNAL_JRNFILEKINDS_H
#define Z7_TESTS_JOURNAL_JRNFILEKINDS_H

// The kinds of a journal file's records in order, by their names.
#include "journal/Jrn.h"

#include <QFile>
#include <QStringList>

namespace z7test {

inline QStringList jrnFileKinds(const QString &path, Jrn &j)
{
    QFile f(path);
    const QByteArray all = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    QStringList r;
    for (int i = 0; j.recLen > 0 && i + j.recLen <= all.size(); i += j.recLen) {
        QByteArray x = all.mid(i, j.recLen);
        r << j.getStrKop(j.getOper(&x));
    }
    return r;
}

} // namespace z7test

#endif
