// The gift choice window of the Korvex discount system offscreen, from its
// built-in screen description: the offers it shows, its keys.
#include "discount/SkKorvexTestUtil.h"
#include "../../ui/UiTestUtil.h"

#include "app/SysLoad.h"
#include "discount/win/SkKorvexWin.h"
#include "support/TestFiles.h"
#include "ui/ProgStyles.h"
#include "ui/StdWin.h"
#include "ui/TabWidFile.h"

#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using z7test::KorvexDesk;
using z7test::SkKorvexTest;

namespace {

class GiftWinDesk : public KorvexDesk
{
public:
    int prdTov(QByteArray rec, int kolvo, const QByteArray &, const QString &, bool) override
    {
        sold << kolvo;
        return sell(rec, kolvo);
    }
    std::function<int(QByteArray, int)> sell;
    QList<int> sold;
};

class SkKorvexWinTest : public SkKorvexTest
{
protected:
    void SetUp() override
    {
        SkKorvexTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *res : {":/data/sys/style.xml", ":/data/sys/errwin.xml", ":/data/sys/combobutton.xml",
                                ":/data/sys/helpklav.xml", ":/data/sys/stdkbd.xml.std", ":/data/sys/kskdvrxscr.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        SysLoad::setRaznConst();
        if (!progStyles)
            progStyles = new ProgStyles();
        ASSERT_TRUE(progStyles->init());
        if (!link.edIzmDsr)
            link.edIzmDsr = m.reg->getBinTabDsr(QStringLiteral("Доп. учётная система/Tellor Korvex/Единицы измерения"));
        ASSERT_NE(link.edIzmDsr, nullptr);
        milk = item("1", "50.00", "Молоко", "0", "5");
        gift = item("9", "20.00", "Шоколад");
        m.sprav.tovFn = QStringLiteral("/dat/pkm.dbt");
        ASSERT_TRUE(z7test::writeBytes(work.path() + m.sprav.tovFn, milk + gift));
        ASSERT_GE(fk.setFileAttrIfNew(m.sprav.tovFn, m.sprav.tovDsr), 0);
        ASSERT_EQ(start(), 0);
        rows("Подарки", {{"5", "2.000", "9", "1.000"}});
        desk.sell = [this](QByteArray rec, int kolvo) {
            line(rec, kolvo);
            return 0;
        };
        saved = SkKorvex::pdrkChoose;
        SkKorvexWin::install();
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        line(milk, 5000);
    }
    void TearDown() override
    {
        SkKorvex::pdrkChoose = saved;
        QCoreApplication::processEvents();
        SkKorvexTest::TearDown();
    }
    // The open gift window's table, or null.
    static QTableWidget *openTable()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                for (QTableWidget *t : w->findChildren<QTableWidget *>())
                    return t;
        return nullptr;
    }
    int run() { return k->vichAvtSkd(&chek, &desk, false); }

    GiftWinDesk desk;
    QByteArray milk, gift;
    decltype(SkKorvex::pdrkChoose) saved;
};

} // namespace

TEST_F(SkKorvexWinTest, ChoiceByKeys)
{
    QString shown, title;
    int reentered = -1, recordsInside = -1;
    QTimer::singleShot(200, [&] {
        QTableWidget *t = openTable();
        if (!t)
            return;
        QWidget *w = t->window();
        for (int c = 0; c < t->columnCount(); ++c)
            shown += t->item(0, c) ? t->item(0, c)->text().trimmed() + QLatin1Char('|') : QStringLiteral("|");
        for (QLabel *l : w->findChildren<QLabel *>())
            title += l->text() + QLatin1Char('|');
        shootWidget(w, QStringLiteral("korvex-gift-choice"));
        // another stage asked meanwhile changes nothing
        const int before = chek.getRecCount();
        reentered = run();
        recordsInside = chek.getRecCount() - before;
        QTest::keyClick(w, Qt::Key_Return);
    });
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(shown.contains(QStringLiteral("Шоколад"))) << shown.toStdString();
    EXPECT_TRUE(title.contains(QStringLiteral("Выбор подарка за Молоко"))) << title.toStdString();
    EXPECT_EQ(reentered, 0);
    EXPECT_EQ(recordsInside, 0);
    EXPECT_EQ(desk.sold, QList<int>{2000});
    EXPECT_EQ(tovInt(1, j().tovSkdSumma), 4000);
    EXPECT_EQ(openTable(), nullptr);
}

TEST_F(SkKorvexWinTest, EscapeRefuses)
{
    QTimer::singleShot(200, [&] {
        if (QTableWidget *t = openTable())
            QTest::keyClick(t->window(), Qt::Key_Escape);
    });
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(count("OTMPDRK"), 1);
    EXPECT_TRUE(desk.sold.isEmpty());
    // no window the next time: nothing would close it
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(count("OTMPDRK"), 1);
}
