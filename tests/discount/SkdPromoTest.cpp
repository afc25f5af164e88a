#include "SkKorvexTestUtil.h"

#include "discount/SkdPromo.h"

#include <QDir>

using z7test::SkKorvexTest;

namespace {

class SkdPromoLoad : public SkKorvexTest
{
protected:
    void SetUp() override
    {
        SkKorvexTest::SetUp();
        if (HasFatalFailure())
            return;
        QFile f(QStringLiteral(":/data/tab/kpromokod.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
        ASSERT_EQ(start(), 0);
        p = k->skdPromo;
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(k->promoInitRc, 0);
    }
    int add(const char *line) { return p->convSprav(QStringLiteral("addline"), QString::fromUtf8(line), 1); }
    int cmd(const char *c) { return p->convSprav(QString::fromLatin1(c), QString(), 0); }
    QByteArray staged() { return FileKesh::readAll(p->tmpFn, true).value_or(QByteArray("?")); }
    QString opt(const char *field) { return fk.getReprFromFile(p->optFn, 0, QString::fromUtf8(field), QStringLiteral("0,r, ")); }
    SkdPromo *p = nullptr;
};

} // namespace

// Lines of the "promoskd" directory: what each does to the staged record and,
// after "replace", to the options in force.
TEST_F(SkdPromoLoad, DirectoryLinesAndThreshold)
{
    EXPECT_FALSE(p->promoOn);
    ASSERT_EQ(cmd("open"), 0);
    EXPECT_EQ(cmd("isexist"), -1);
    EXPECT_EQ(add("1;150,50;"), -1);
    EXPECT_EQ(staged(), QByteArray());
    EXPECT_EQ(add("}$1"), 7);
    EXPECT_EQ(p->getErrText(7), QStringLiteral("Мало полей."));
    EXPECT_EQ(add("}$1;много;"), 8);
    EXPECT_EQ(p->getErrText(8), QStringLiteral("Ошибка поля №2."));
    EXPECT_EQ(staged(), QByteArray());

    // Two good lines: only the second reaches the options.
    EXPECT_EQ(add("}$0;0;2"), 0);
    EXPECT_EQ(add("}$1;150,50;"), 0);
    EXPECT_EQ(cmd("isexist"), 0);
    ASSERT_EQ(cmd("replace"), 0);
    EXPECT_TRUE(p->promoOn);
    EXPECT_EQ(p->promoSum, 15050);
    EXPECT_EQ(p->msgLevel, 0);
    EXPECT_EQ(opt("сумма промокода"), QStringLiteral("150.50"));
    EXPECT_TRUE(QFile::exists(work.path() + QStringLiteral("/prmxml/skdvrx_promokodopt.bin.xml")))
        << QDir(work.path() + QStringLiteral("/prmxml")).entryList().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(p->ifPromo(15050));
    EXPECT_FALSE(p->ifPromo(15049));

    // Off with level 2: detailed log lines after "replace".
    ASSERT_EQ(cmd("open"), 0);
    EXPECT_EQ(add("}$0;0;2"), 0);
    ASSERT_EQ(cmd("replace"), 0);
    EXPECT_FALSE(p->promoOn);
    EXPECT_EQ(p->msgLevel, 2);
    EXPECT_TRUE(p->flProtocol);
    EXPECT_FALSE(p->ifPromo(1000000));

    // "replace" with nothing staged only rereads.
    ASSERT_EQ(cmd("clear"), 0);
    ASSERT_EQ(cmd("replace"), 0);
    EXPECT_EQ(p->msgLevel, 2);
}

// Through the Korvex system: the code range, the texts and "Промокод".
TEST_F(SkdPromoLoad, TheKorvexSystemRoutesItsDirectoryAndFunction)
{
    const QString dir = QStringLiteral("promoskd");
    EXPECT_EQ(k->dopSprav(dir, QStringLiteral("open"), QString(), 0), 0);
    const int rc = k->dopSprav(dir, QStringLiteral("addline"), QStringLiteral("}$1"), 1);
    EXPECT_EQ(rc, 1007);
    EXPECT_EQ(k->getErrText(rc), QStringLiteral("Мало полей."));
    EXPECT_EQ(k->dopSprav(dir, QStringLiteral("addline"), QStringLiteral("}$1;10,00;"), 2), 0);
    EXPECT_EQ(k->dopSprav(dir, QStringLiteral("replace"), QString(), 0), 0);
    chek.itog = 1000;
    EXPECT_EQ(k->dopFunc(&chek, nullptr, QStringLiteral("Промокод"), QString()), 0);
    chek.itog = 999;
    EXPECT_EQ(k->dopFunc(&chek, nullptr, QStringLiteral("Промокод"), QString()), 1);
}
