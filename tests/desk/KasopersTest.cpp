// The built-in keyboard program expands into the operation lists the desk
// matches against, list by list and operation by operation.

#include "DeskTestUtil.h"

#include "support/TestFiles.h"

namespace {

using z7test::operLists;

class KasopersTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const z7test::OperList &l : operLists()) {
            qDeleteAll(*l.list);
            l.list->clear();
        }
    }
    z7test::JrnModel m;
    QTemporaryDir dir;
};

QString listText(const QString &name, const QList<NArray *> &ops)
{
    QString t = QStringLiteral("[%1]\n").arg(name);
    for (NArray *a : ops)
        t += a->n + QStringLiteral(" = ") + a->list->join(QLatin1Char(' ')) + QLatin1Char('\n');
    return t;
}

TEST_F(KasopersTest, EveryListExpandsAsTheTablesGiveIt)
{
    ASSERT_EQ(z7test::parseSys(dir.path(), QStringLiteral("kasopers.xml")), 0) << tabDsr->getErrText().toStdString();
    // The expected text holds the lists in file order; "kasinnpok" is in the
    // file but not loaded by the desk, so it is expanded here only to compare.
    QList<NArray *> innpok;
    QMap<QString, QList<NArray *> *> byName;
    for (const z7test::OperList &l : operLists()) {
        ASSERT_TRUE(RazbInp().toperToLoper(QString::fromLatin1(l.name), QStringLiteral("kasmacro"), l.list))
            << l.name;
        byName.insert(QString::fromLatin1(l.name), l.list);
    }
    ASSERT_TRUE(RazbInp().toperToLoper(QStringLiteral("kasinnpok"), QStringLiteral("kasmacro"), &innpok));
    byName.insert(QStringLiteral("kasinnpok"), &innpok);

    const QString expected = QString::fromUtf8(z7test::fixture("desk_kasopers", "expanded.txt"));
    QString got;
    for (const QString &section : expected.split(QLatin1Char('['), Qt::SkipEmptyParts)) {
        const QString name = section.left(section.indexOf(QLatin1Char(']')));
        ASSERT_TRUE(byName.contains(name)) << name.toStdString();
        got += listText(name, *byName.value(name));
    }
    EXPECT_EQ(got.toStdString(), expected.toStdString());
    EXPECT_EQ(kasprdopers->size(), 133);
    qDeleteAll(innpok);
}

TEST_F(KasopersTest, MissingListAndUnknownMacroAreReported)
{
    ASSERT_EQ(z7test::parseSys(dir.path(), QStringLiteral("kasopers.xml")), 0);
    QList<NArray *> out;
    EXPECT_FALSE(RazbInp().toperToLoper(QStringLiteral("нетакого"), QStringLiteral("kasmacro"), &out));
    EXPECT_TRUE(out.isEmpty());
    // Without the macro list every macro is unknown: the first operation
    // using one stops the list, the operations before it stay.
    EXPECT_FALSE(RazbInp().toperToLoper(QStringLiteral("kasprdoper"), QStringLiteral("нетмакросов"), &out));
    EXPECT_LT(out.size(), 133);
    qDeleteAll(out);
}

} // namespace
