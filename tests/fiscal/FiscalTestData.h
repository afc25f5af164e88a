#ifndef Z7_TESTS_FISCAL_FISCALTESTDATA_H
#define Z7_TESTS_FISCAL_FISCALTESTDATA_H

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>

#include <ostream>

// A fixture file under tests/data/ of the source tree: named by the test
// environment, else found from the test program's place in the build folder.
inline QString fiscalTestData(const QString &rel)
{
    QString top = qEnvironmentVariable("Z7_TEST_SOURCE_DIR");
    if (top.isEmpty())
        top = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../..")).absolutePath();
    return top + QStringLiteral("/tests/data/") + rel;
}

// Readable texts in test failures.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{';
    for (const QString &s : l)
        *os << '"' << s.toStdString() << "\" ";
    *os << '}';
}

#endif
