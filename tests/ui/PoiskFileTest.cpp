// The table search window over a temporary table file.
#include "ui/PoiskFile.h"

#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "TabEdTestUtil.h"
#include "support/TestFiles.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"

namespace {

// Path as the table cache knows it. The file on disk is reached through w.guard.path(kFile), which
// is why one case compares the contents through both.
const QString kFile = QStringLiteral("/dat/tovar.bin");

class PoiskFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadTabEdDescriptions());
        lay = w.layout(QStringLiteral("Тест/Список"));
        QList<QStringList> recs;
        const char *names[] = {"ABC", "cab", "abd", "Груша", "abc 2"};
        // Records 0 to 2 get the code 10 and records 3 and 4 the code 20, so a search for 20 over
        // the whole file would have two hits, "Груша" and "abc 2".
        for (int i = 0; i < 5; ++i)
            recs << QStringList{QString::number(i < 3 ? 10 : 20), QString::fromUtf8(names[i]),
                                QStringLiteral("штучный"), QStringLiteral("01-01-26")};
        w.file(kFile, lay, recs);
        // Taken once the five records are written, so a later comparison with it shows whether a
        // search has changed the main file.
        before = w.bytes(kFile);
    }
    // Reads the records through getRec and not through the cells on the screen, so the result
    // lists the whole shown file in its order.
    QStringList shownNames(PoiskFile &pf)
    {
        QStringList r;
        for (int i = 0; i < pf.fileRows(); ++i) {
            QByteArray rec = pf.getRec(i);
            r << TabDsr::reprFromRec(&rec, lay, QStringLiteral("название"), QString());
        }
        return r;
    }
    QString message(PoiskFile &pf) { return pf.errorWin().message ? pf.errorWin().message->text() : QString(); }
    void pk(PoiskFile &pf, const char *p) { pf.slInPsKey(InPsKey(QString::fromLatin1(p), -1, 3, QString())); }

    TabEdWorld w;
    // Borrowed from w, and the fixture does not delete it.
    BinTabDsr *lay = nullptr;
    QByteArray before;
};

} // namespace

TEST_F(PoiskFileTest, SearchesNarrowTheSetAndTheMainFileStaysIntact)
{
    bool ok = false;
    PoiskFile pf(lay, nullptr, &ok, QString(), true, 600, QStringLiteral("CENTER"));
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pf.openWin(kFile, QStringLiteral("Товары"), 1));
    EXPECT_EQ(pf.fieldLabel()->text(), QStringLiteral("название"));
    // The window was opened on column 1, the name. POISKNACH compares the start of the field and
    // ignores case, so "ABC" is a hit and "cab" is not.
    pf.patternLine()->setText(QStringLiteral("ab"));
    pk(pf, "POISKNACH");
    EXPECT_EQ(shownNames(pf), (QStringList{QStringLiteral("ABC"), QStringLiteral("abd"), QStringLiteral("abc 2")}));
    EXPECT_EQ(pf.shownFile(), QStringLiteral("/dat/pkmsrc.tmp"));
    pk(pf, "PREDPOLE");
    ASSERT_EQ(pf.searchColumn(), 0);
    // Column 0 holds the code. Only "abc 2" has both the code 20 and a name found by the first
    // search; "Груша" has the code but was dropped before.
    pf.patternLine()->setText(QStringLiteral("20"));
    pk(pf, "POISKNACH");
    EXPECT_EQ(shownNames(pf), QStringList{QStringLiteral("abc 2")}) << "the second search narrows the first";
    pk(pf, "OSNOV");
    EXPECT_EQ(pf.fileRows(), 5);
    EXPECT_EQ(pf.shownFile(), kFile);
    pk(pf, "SLEDPOLE");
    pf.patternLine()->setText(QStringLiteral("ab"));
    // The same pattern as a substring search over all five records also takes "cab", where "ab"
    // stands inside the name.
    pk(pf, "POISKPODSTR");
    EXPECT_EQ(shownNames(pf), (QStringList{QStringLiteral("ABC"), QStringLiteral("cab"), QStringLiteral("abd"),
                                           QStringLiteral("abc 2")}));
    EXPECT_EQ(w.bytes(kFile), before);
    EXPECT_EQ(z7test::readBytes(w.guard.path(kFile)), before);
    pf.closeWin();
    EXPECT_TRUE(pwidScMc.isNull());
}

TEST_F(PoiskFileTest, BadPatternsAndFieldsAreRefused)
{
    bool ok = false;
    PoiskFile pf(lay, nullptr, &ok, QString(), true, 600, QStringLiteral("CENTER"));
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pf.openWin(kFile, QStringLiteral("Товары"), 0));
    // One case for each way a search ends without a result: a pattern that does not fit the
    // numeric code, a date column, and a name that no record has.
    struct Case
    {
        int col;
        const char *pattern;
        const char *message;
    } cases[] = {{0, "12ab", "Неправильный образец."},
                 {3, "01-01-26", "Поле данного типа не поддерживается."},
                 {1, "нет такого", "Нет такого товара."}};
    for (const Case &c : cases) {
        pf.slSectionPressed(c.col);
        pf.patternLine()->setText(QString::fromUtf8(c.pattern));
        pk(pf, "POISKNACH");
        EXPECT_TRUE(message(pf).contains(QString::fromUtf8(c.message))) << c.pattern;
        EXPECT_EQ(pf.fileRows(), 5) << "the shown file is unchanged";
        pk(pf, "VNIZ");
        EXPECT_TRUE(pf.patternLine()->text().isEmpty()) << "the next key closes the message and the pattern";
    }
    // Starts at -2, which is neither a row nor the usual -1 for no row, so the comparison passes
    // only if the signal has come.
    int chosen = -2;
    QObject::connect(&pf, &PoiskFile::enter, [&](int r) { chosen = r; });
    pk(pf, "VIBOR");
    EXPECT_EQ(chosen, pf.currentRow());
}

TEST_F(PoiskFileTest, AResultTheDiskCutsIsAnError)
{
    bool ok = false;
    PoiskFile pf(lay, nullptr, &ok, QString(), true, 600, QStringLiteral("CENTER"));
    ASSERT_TRUE(ok);
    ASSERT_TRUE(pf.openWin(kFile, QStringLiteral("Товары"), 1));
    pf.patternLine()->setText(QStringLiteral("ab"));
    {
        // The three hits need three record lengths, while one and four bytes are allowed. The
        // block ends the limit right after the search, before the results are checked.
        z7test::FileSizeLimit limit(quint64(lay->recLen) + 4); // room for one of the three hits
        pk(pf, "POISKNACH");
    }
    EXPECT_TRUE(message(pf).startsWith(QStringLiteral("Ошибка записи файла результата поиска"))) << message(pf).toStdString();
    EXPECT_EQ(pf.shownFile(), kFile);
    EXPECT_EQ(pf.fileRows(), 5);
    EXPECT_EQ(w.bytes(kFile), before);
}
