#include "ui/PoiskFileDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>

#include <functional>

#include <unistd.h>

#include "TabDlgTestUtil.h"
#include "support/TestFiles.h"
#include "ui/LineEdit.h"
#include "ui/PoiskWin.h"

namespace {

class PoiskFileDlgTest : public TabDlgFixture
{
protected:
    std::unique_ptr<PoiskFileDlg> make(BinTabDsr *dsr, const QString &view = QString(), int mode = 0)
    {
        bool ok = false;
        auto d = std::make_unique<PoiskFileDlg>(dsr, nullptr, &ok, view, false, 0, QStringLiteral("LEFT"), mode,
                                                QString(), QString(), false);
        EXPECT_TRUE(ok);
        return d;
    }
    // Runs the dialog on the file; act works in it, then it is left.
    void run(PoiskFileDlg *d, const QString &file, const std::function<void()> &act)
    {
        answerModal([d, act](QWidget *) {
            act();
            d->win->pbCancel_clicked();
        });
        static_cast<void>(d->exec(file, QStringLiteral("Товары"), 0, 0, QString())); // the case reads what the window did
    }
    void search(PoiskFileDlg *d, const QString &field, const QString &pattern, bool substring = false)
    {
        d->setColPoFld(field);
        if (d->cbEnum->isVisible())
            d->cbEnum->setCurrentText(pattern);
        else
            d->lePoleObraz->setText(pattern);
        substring ? d->slPoiskPodstr() : d->slPoiskNach();
    }
    // The codes of the records now shown.
    QList<int> shown(PoiskFileDlg *d) { return codes(d->getCurFile()); }
};

} // namespace

TEST_F(PoiskFileDlgTest, BuildsFromTheDescriptionWithItsLayouts)
{
    auto d = make(layout, QStringLiteral("Тест таблица/дк"));
    EXPECT_EQ(d->title, QStringLiteral("Поиск по файлу"));
    EXPECT_TRUE(d->flFixedSize);
    EXPECT_EQ(d->colCount, 3);
    EXPECT_EQ(d->maxPageRows, 11); // "Поиск по файлу/Рядов/TabWid/dk7"
    EXPECT_EQ(d->rezFile, g.workDir() + QStringLiteral("/dat/pkmrez.tmp"));
    EXPECT_EQ(d->srcFile, g.workDir() + QStringLiteral("/dat/pkmsrc.tmp"));
    EXPECT_EQ(d->fkVihod, int(Qt::Key_Escape) | int(Qt::ControlModifier));
    EXPECT_EQ(d->fkPoiskPodstr, int(Qt::Key_F5));
    EXPECT_EQ(d->fkViborFile, -1);
    auto one = make(layout, QString(), 1);
    EXPECT_EQ(one->fkViborFile, int(Qt::Key_F9));
    EXPECT_EQ(one->colCount, 5); // no view: every field of the layout
    auto three = make(layout, QString(), 3);
    EXPECT_EQ(three->fkDop1, int(Qt::Key_F2));
    three->setDopName(1, QStringLiteral("Очистка"));
    EXPECT_TRUE(three->flDop1);
    three->setDopName(1, QString());
    EXPECT_FALSE(three->flDop1);
}

TEST_F(PoiskFileDlgTest, SearchesByFieldType)
{
    auto d = make(layout);
    struct Case {
        const char *field, *pattern;
        bool substring;
        QList<int> codes;
    };
    const QList<Case> cases = {
        {"название", "12", false, {12, 120, 7}},   // 12, 120, 12a from the start
        {"название", "ab", false, {33}},           // ignores case: AB1
        {"название", "ab", true, {33, 5}},         // anywhere
        {"код", "12", false, {12}},                // the stored number
        {"штрихкод", "4600000000333", false, {33}},
        {"вид", "весовой", false, {120, 33, 8}},  // the ENUM item
    };
    run(d.get(), kFile, [&]() {
        for (const Case &c : cases) {
            d->slPoiskMain();
            search(d.get(), QString::fromUtf8(c.field), QString::fromUtf8(c.pattern), c.substring);
            EXPECT_FALSE(d->isErrorShown()) << c.field << " " << c.pattern;
            EXPECT_EQ(shown(d.get()), c.codes) << c.field << " " << c.pattern;
            EXPECT_EQ(d->lbRecords->text(), QStringLiteral("Рядов %1").arg(c.codes.size()));
        }
    });
}

TEST_F(PoiskFileDlgTest, RefusalsKeepTheView)
{
    auto d = make(layout);
    run(d.get(), kFile, [&]() {
        search(d.get(), QStringLiteral("дата"), QStringLiteral("01-02-24"));
        EXPECT_EQ(d->errorText(), QStringLiteral("Поле данного типа не поддерживается."));
        d->slEsc();
        search(d.get(), QStringLiteral("название"), QStringLiteral("12"));
        ASSERT_EQ(shown(d.get()).size(), 3);
        search(d.get(), QStringLiteral("название"), QStringLiteral("нет"));
        EXPECT_EQ(d->errorText(), QStringLiteral("Нет такого товара."));
        EXPECT_EQ(shown(d.get()), QList<int>({12, 120, 7})); // the previous result stays
        EXPECT_EQ(d->rowCount, 3);
    });
}

TEST_F(PoiskFileDlgTest, NarrowingKeepsMainFileNumbers)
{
    auto d = make(layout);
    int main = -2;
    QList<int> all;
    answerModal([&](QWidget *w) {
        search(d.get(), QStringLiteral("название"), QStringLiteral("12"));
        shootWin(w, QStringLiteral("poiskfiledlg"));
        EXPECT_GE(smallestKey(w), 55);
        search(d.get(), QStringLiteral("вид"), QStringLiteral("штучный"));
        EXPECT_EQ(shown(d.get()), QList<int>({12, 7}));
        d->slDn();
        main = d->getMainCurRec();
        all = d->getMainCurFileRecs();
        d->slViborRec();
    });
    EXPECT_EQ(d->exec(kFile, QStringLiteral("Товары"), 0, 0, QString()), 1);
    EXPECT_EQ(main, 2); // "12a мука" is the third record of the main file
    EXPECT_EQ(all, QList<int>({0, 2}));
    // The shown result stays on disk for the caller.
    EXPECT_EQ(d->getCurFile(), d->srcFile);
    EXPECT_EQ(QFileInfo(d->srcFile).size(), 2 * layout->recLen);
}

TEST_F(PoiskFileDlgTest, ResultCutByFullDiskIsAnError)
{
    auto d = make(layout);
    run(d.get(), kFile, [&]() {
        d->setColPoFld(QStringLiteral("название"));
        d->lePoleObraz->setText(QStringLiteral("12"));
        {
            z7test::FileSizeLimit limit(layout->recLen + 4); // room for one match and a bit
            d->slPoiskNach();
        }
        EXPECT_TRUE(d->errorText().startsWith(QStringLiteral("Ошибка записи файла результата поиска")));
        EXPECT_EQ(d->getCurFile(), kFile); // the view stays on the whole file
        EXPECT_EQ(d->rowCount, 7);
    });
}

TEST_F(PoiskFileDlgTest, DialogsOverDifferentTablesInTurn)
{
    BinTabDsr *other = tabDsr->getBinTabDsr(QStringLiteral("Другой файл"));
    ASSERT_NE(other, nullptr);
    writeTable(QStringLiteral("/dat/drugoj.dat"), other, uiFixture(QStringLiteral("tabdlg"), QStringLiteral("other.txt")));
    auto goods = make(layout);
    auto names = make(other); // built last: the temporary names carry its layout now
    run(goods.get(), kFile, [&]() {
        search(goods.get(), QStringLiteral("название"), QStringLiteral("12"));
        EXPECT_EQ(shown(goods.get()), QList<int>({12, 120, 7}));
        EXPECT_EQ(goods->tabWid->item(2, 1)->text(), QStringLiteral("12a мука"));
    });
    run(names.get(), QStringLiteral("/dat/drugoj.dat"), [&]() {
        search(names.get(), QStringLiteral("имя"), QStringLiteral("Ива"));
        EXPECT_EQ(names->rowCount, 2);
        EXPECT_EQ(names->tabWid->item(1, 1)->text(), QStringLiteral("Иванова"));
    });
}

// A table kept in the exchange folder is searched through the folder's root:
// a link or a hard link to a file outside put at its name is read for no
// record, while the plain table is searched as any other.
TEST_F(PoiskFileDlgTest, ATableInTheExchangeFolderIsSearchedThroughItsRoot)
{
    const QString name = QStringLiteral("/obmen/tovar.dat");
    writeTable(name, layout, uiFixture(QStringLiteral("tabdlg"), QStringLiteral("goods.txt")));
    const QString table = g.path(name);
    const QByteArray plain = z7test::readBytes(table);
    ASSERT_FALSE(plain.isEmpty());
    // outside the exchange folder, holding the same records
    QTemporaryDir outside(g.path(QStringLiteral("outside-XXXXXX")));
    ASSERT_TRUE(outside.isValid());
    const QString canary = outside.filePath(QStringLiteral("tovar.dat"));
    ASSERT_TRUE(z7test::writeBytes(canary, plain));
    const QByteArray t = QFile::encodeName(table);
    const QByteArray c = QFile::encodeName(canary);
    const struct {
        const char *plant;
        std::function<bool()> put;
    } plants[] = {
        {"a link", [&] { return ::symlink(c.constData(), t.constData()) == 0; }},
        {"a hard link", [&] { return ::link(c.constData(), t.constData()) == 0; }},
    };
    auto d = make(layout);
    run(d.get(), name, [&]() {
        for (const auto &p : plants) {
            SCOPED_TRACE(p.plant);
            ASSERT_TRUE(QFile::remove(table));
            ASSERT_TRUE(z7test::writeBytes(table, plain));
            d->slPoiskMain();
            search(d.get(), QStringLiteral("название"), QStringLiteral("12"));
            EXPECT_FALSE(d->isErrorShown());
            EXPECT_EQ(shown(d.get()), QList<int>({12, 120, 7}));
            ASSERT_TRUE(QFile::remove(table));
            ASSERT_TRUE(p.put());
            d->slPoiskMain();
            search(d.get(), QStringLiteral("название"), QStringLiteral("12"));
            EXPECT_EQ(d->errorText(), QStringLiteral("Нет такого товара."));
            d->slEsc();
        }
    });
    EXPECT_EQ(z7test::readBytes(canary), plain);
}
