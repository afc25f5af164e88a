#ifndef Z7_TESTS_SETTINGS_NASTRTERMKLAVTESTUTIL_H
#define Z7_TESTS_SETTINGS_NASTRTERMKLAVTESTUTIL_H

// Set-up of the function-key and cashier-keyboard tests: the built-in key
// tables and styles, the standard keyboard of tests/data/kasklav, and one
// settings object for the program (the tables' item lists point into it, so
// it outlives every test).

#include "settings/NastrTermFkTestUtil.h"
#include "settings/NastrTermTestUtil.h"

#include "support/TestFiles.h"
#include "tables/XmlObj.h"

#include <QFile>

namespace z7test {

inline const QString kkStdName() { return QStringLiteral("Кассир/Осн.окно/Осн.клавиатура"); }

// Makes the standard keyboard the one of a fixture file.
inline bool useStdLayout(const QString &file)
{
    tabDsr->removeXmlObj(kkStdName());  // not freed: a settings object may still point at it
    QFile f(fixturePath(QStringLiteral("kasklav"), file));
    return tabDsr->xmlFileParser(&f) == 0;
}

struct KlavDescr {
    bool ok = true;
    QString err;
    KlavDescr()
    {
        ensureSysadmVocabulary();
        QFile style(QStringLiteral(":/data/sys/style.xml"));
        if (tabDsr->xmlFileParser(&style) != 0) {
            ok = false;
            err += tabDsr->getErrText() + QLatin1Char('\n');
        }
        const QString fkErr = parseFkDescr();
        if (!fkErr.isEmpty()) {
            ok = false;
            err += fkErr + QLatin1Char('\n');
        }
        if (!useStdLayout(QStringLiteral("osnklav.xml"))) {
            ok = false;
            err += tabDsr->getErrText();
        }
    }
};

inline KlavDescr &klavDescr()
{
    static KlavDescr *d = new KlavDescr();
    return *d;
}

inline NastrTerm *klavNastr()
{
    static NastrTerm *n = new NastrTerm();
    return n;
}

class KlavEnv : public NastrTermEnv {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(klavDescr().ok) << klavDescr().err.toStdString();
        ASSERT_TRUE(nastrDescr().ok) << nastrDescr().err.toStdString();
        NastrTermEnv::SetUp();
        nt = klavNastr();
        nastrterm = nt;
        ASSERT_TRUE(initFk(nt));
    }

    // Field texts of every row of a table file.
    QStringList column(const QString &fn, const QString &field)
    {
        QStringList r;
        for (int i = 0; i < fk.getRowsOfFile(fn, false); ++i)
            r << fk.getReprFromFile(fn, i, field, QStringLiteral("0,r, "));
        return r;
    }

    NastrTerm *nt = nullptr;
};

} // namespace z7test

#endif
