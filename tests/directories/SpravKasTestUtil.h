#ifndef Z7_TESTS_DIRECTORIES_SPRAVKASTESTUTIL_H
#define Z7_TESTS_DIRECTORIES_SPRAVKASTESTUTIL_H

// Set-up of the cashier and weight-barcode directory tests: the settings
// tests' work folder, cache and map, with the built-in descriptions of
// "Права и пользователи" and "Штрихкоды и карты" read once before the map
// registers their files.

#include "settings/NastrTermTestUtil.h"

#include "directories/SpravKas.h"
#include "directories/SpravWgtBar.h"

#include <QTextStream>

namespace z7test {

inline QString &cashierDescrErr()
{
    static QString *err = nullptr;
    if (!err) {
        err = new QString;
        nastrDescr();
        for (const char *res : {":/data/tab/kprpolpr.xml", ":/data/tab/kbarcard.xml"}) {
            QFile f(QString::fromLatin1(res));
            if (tabDsr->xmlFileParser(&f) != 0)
                *err += tabDsr->getErrText() + QLatin1Char('\n');
        }
    }
    return *err;
}

// The folder of the tests' own input and expected files.
inline QString testData(const QString &rel)
{
    return qEnvironmentVariable("Z7_TEST_SOURCE_DIR", QStringLiteral(".")) + QStringLiteral("/tests/data/")
           + rel;
}

class DirEnv : public NastrTermEnv {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cashierDescrErr().isEmpty()) << cashierDescrErr().toStdString();
        NastrTermEnv::SetUp();
    }

    // Writes the initial codes file (lines "role=code").
    void setCodes(const QStringList &lines)
    {
        QFile f(wd.path(QStringLiteral("/") + SpravKas::initCodesFile()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream ts(&f);
        ts.setCodec("UTF-8");
        for (const QString &l : lines)
            ts << l << "\n";
    }
};

} // namespace z7test

#endif
