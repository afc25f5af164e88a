#ifndef Z7_TESTS_FISCAL_FISCALTESTDATA_H
#define Z7_TESTS_FISCAL_FISCALTESTDATA_H

#include <QFileInfo>
#include <QString>

// A fixture file under tests/data/.
inline QString fiscalTestData(const QString &rel)
{
    QString top = qEnvironmentVariable("Z7_TEST_SOURCE_DIR");
    if (top.isEmpty())
        top = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../..");
    return top + QStringLiteral("/tests/data/") + rel;
}

#endif
