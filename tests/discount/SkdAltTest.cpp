#include "SkKorvexTestUtil.h"

#include "common/FileUtils.h"
#include "support/TestFiles.h"
#include "support/Steps.h"

using z7test::SkKorvexTest;

namespace {

class SkdAltLoad : public SkKorvexTest
{
protected:
    void SetUp() override
    {
        SkKorvexTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(startEngines(), 0);
        a = k->skdAlt;
    }
    int add(const QString &line) { return a->convSprav(QStringLiteral("addline"), line, 1); }
    // The loaded rules of the temporary file, fields joined by ";".
    QStringList tmpRows() { return fileRows(a->tmpSkdFn); }
    QStringList fileRows(const QString &fn)
    {
        QStringList out;
        Z7_STEP(fk.changeFile(fn));
        for (int r = 0; r < fk.getRowsOfFile(fn, false); ++r) {
            QByteArray rec = fk.getRec(fn, r);
            int err = -1;
            std::unique_ptr<QStringList> l(TabDsr::recToStrList(a->skdDsr, &rec, &err, QStringLiteral("0,r, ")));
            QStringList t;
            for (const QString &s : *l)
                t << s.trimmed();
            out << t.join(QLatin1Char(';'));
        }
        return out;
    }
    SkdAlt *a = nullptr;
};

} // namespace

TEST_F(SkdAltLoad, SwitchedOffLeavesTheTemporaryFilesAlone)
{
    const QString tmp = getTmpDir() + QStringLiteral("/tmp_skdvrx_altskd.bin");
    ASSERT_TRUE(z7test::writeBytes(tmp, "keep"));
    ASSERT_EQ(start({{"Альт.скидки:опции", "Альтернативные скидки", "-"}}), 0);
    EXPECT_FALSE(k->altOn);
    EXPECT_EQ(k->altInitRc, 5);
    EXPECT_EQ(k->skdAlt->getErrText(5), QStringLiteral("Альтернативная система скидок отключена."));
    EXPECT_EQ(z7test::readBytes(tmp), QByteArray("keep"));
    EXPECT_EQ(k->dopSprav(QStringLiteral("altskd"), QStringLiteral("addline"), QStringLiteral("}-1;0;4601;1;80.00"), 1), -1);
}

TEST_F(SkdAltLoad, Lines)
{
    ASSERT_EQ(a->convSprav(QStringLiteral("open"), QString(), 0), 0);
    EXPECT_EQ(a->convSprav(QStringLiteral("isexist"), QString(), 0), -1);
    const struct {
        const char *line;
        int rc;
        const char *parm;
    } cases[] = {
        {"}-1;0;4601;1;80.00", 0, ""},
        {"}-;1;1;4602;2;90.00;", 0, ""},
        {"}-2;0;4601;3;0", 7, ""},
        {"}-2;0;4601;3;0;0;4602;0;0", 7, ""},
        {"}-1;0;abc;1;80.00", 8, "3"},
        {"}-2;0;abc;3;0;0;4602;0;0;10.00", 8, "2"},
        {"}-3;0;4601;1;80.00", -1, ""},
        {"}*1;4601", 6, ""},
        {"#1;4601", -1, ""},
        // a price below zero, a percent off beyond 0 to 100 are refused
        {"}-1;0;4601;1;-80.00", 8, "5"},
        {"}-2;0;4601;3;0;0;4602;0;0;150.00", 8, "9"},
        {"}-2;0;4601;3;0;0;4602;0;0;-10.00", 8, "9"},
        {"}-2;0;4601;3;0;0;4602;0;0;100.00", 0, ""},
        {"}-2;0;4601;3;0;0;4602;0;0;10.00", 0, ""},
    };
    for (const auto &c : cases) {
        a->errParm.clear();
        EXPECT_EQ(add(QString::fromUtf8(c.line)), c.rc) << c.line;
        EXPECT_EQ(a->errParm, QString::fromLatin1(c.parm)) << c.line;
    }
    // The fields a line leaves out take their defaults.
    EXPECT_EQ(tmpRows(), (QStringList{"1;0;4601;1.000;80.00;0.00;0;0.000;0.00;0.00",
                                      "1;1;4602;2.000;90.00;0.00;0;0.000;0.00;0.00",
                                      "2;0;4601;3.000;0.00;0.00;4602;0.000;0.00;100.00",
                                      "2;0;4601;3.000;0.00;0.00;4602;0.000;0.00;10.00"}));
    EXPECT_EQ(a->convSprav(QStringLiteral("isexist"), QString(), 0), 0);
    // Through the discount system, a refused line comes back raised by 600.
    EXPECT_EQ(k->dopSprav(QStringLiteral("altskd"), QStringLiteral("addline"), QStringLiteral("}-2;0;1"), 1), 607);
    EXPECT_EQ(k->getErrText(607), QStringLiteral("Мало полей."));
    EXPECT_EQ(k->dopSprav(QStringLiteral("promoskd"), QStringLiteral("addline"), QStringLiteral("x"), 1), -1);
}

TEST_F(SkdAltLoad, SplittingIgnoresOneSemicolonAtEachEnd)
{
    EXPECT_EQ(SkdAlt::lineToSl(QStringLiteral(";1;0;4601;")), SkdAlt::lineToSl(QStringLiteral("1;0;4601")));
    EXPECT_EQ(SkdAlt::lineToSl(QStringLiteral(" 1;0;; ")), (QStringList{"1", "0", ""}));
}

// The table changes only at "replace" (from a load that stored something)
// or "clear", and its XML copy follows both; other letter cases do nothing.
TEST_F(SkdAltLoad, ReplaceAndClear)
{
    const QString xml = work.path() + QStringLiteral("/prmxml/skdvrx_altskd.bin.xml");
    ASSERT_EQ(a->convSprav(QStringLiteral("open"), QString(), 0), 0);
    ASSERT_EQ(add(QStringLiteral("}-1;0;4601;1;80.00")), 0);
    EXPECT_EQ(a->convSprav(QStringLiteral("Replace"), QString(), 0), 0);
    EXPECT_EQ(fk.getRowsOfFile(a->skdFn, false), 0);
    EXPECT_EQ(a->convSprav(QStringLiteral("replace"), QString(), 0), 0);
    EXPECT_EQ(fileRows(a->skdFn).size(), 1);
    EXPECT_TRUE(z7test::readText(xml).contains(QStringLiteral("4601")));
    // A load whose every line was refused keeps the table.
    ASSERT_EQ(a->convSprav(QStringLiteral("open"), QString(), 0), 0);
    EXPECT_EQ(add(QStringLiteral("}-1;0")), 7);
    EXPECT_EQ(a->convSprav(QStringLiteral("isexist"), QString(), 0), -1);
    EXPECT_EQ(a->convSprav(QStringLiteral("replace"), QString(), 0), 0);
    EXPECT_EQ(fileRows(a->skdFn).size(), 1);
    EXPECT_EQ(a->convSprav(QStringLiteral("clear"), QString(), 0), 0);
    EXPECT_EQ(fk.getRowsOfFile(a->skdFn, false), 0);
    EXPECT_FALSE(z7test::readText(xml).contains(QStringLiteral("4601")));
}

// A table without a file name in the map stops the start, naming it.
TEST_F(SkdAltLoad, MissingFileNameOfTheGroupTable)
{
    QString text = z7test::readText(QStringLiteral(":/data/tab/kskdvrx.xml"));
    text.replace(QStringLiteral("Tellor Korvex/Альт"), QStringLiteral("ТестАльт/Альт"));
    const QString map = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docs>\n<sysadm n=\"sysadm/Настройки скидок/ТестАльт/\">\n"
        "  <safd n=\"Альт.скидки:опции\" id=\"t_altopt.bin\"/>\n  <safd n=\"Альт.скидки:скидки\" id=\"t_alt.bin\"/>\n"
        "</sysadm>\n</docs>\n");
    for (const QString &t : {text, map}) {
        const QString fn = work.path() + QStringLiteral("/extra.xml");
        ASSERT_TRUE(z7test::writeBytes(fn, t.toUtf8()));
        QFile f(fn);
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
    }
    SkdAlt alt;
    EXPECT_EQ(alt.init(QStringLiteral("ТестАльт"), work.path(), false), 2);
    EXPECT_EQ(alt.getErrText(2), QStringLiteral("Нет имени файла одной из таблиц: Настройки скидок/ТестАльт/Альт.скидки:группы."));
    EXPECT_EQ(alt.init(QStringLiteral("Нет такой"), work.path(), false), 1);
}
