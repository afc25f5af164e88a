#include "SkZelmarTestUtil.h"

using z7test::SkZelmarTest;

namespace {

class SkZelmarSchas : public SkZelmarTest
{
protected:
    void hours(const QList<QStringList> &rows)
    {
        QByteArray all;
        for (const QStringList &row : rows) {
            QByteArray r = z->schasDsr->dfltRec;
            const char *names[] = {"время от", "время до", "процент", "текст"};
            for (int i = 0; i < row.size(); ++i)
                EXPECT_TRUE(TabDsr::reprToRec(row.at(i), &r, z->schasDsr, QString::fromUtf8(names[i])));
            all += r;
        }
        ASSERT_TRUE(fk.setFile(z->schasFn, all));
    }
    QByteArray file(const QString &fn) { return fk.getFile(fn).value_or(QByteArray("<none>")); }
    const QList<QStringList> twoRows{{"09:00", "11:00", "10.00", "Утро"}, {"22:00", "02:00", "5.00", "Ночь"}};
};

} // namespace

// "Счастливый час": one conditions row of source "процент" per time window,
// the card directory emptied, and the rows given at once without a restart.
TEST_F(SkZelmarSchas, HappyHour)
{
    ASSERT_EQ(start(), 0);
    hours({});
    SkdTabRez r = z->resetTab(prefix() + QStringLiteral("Счастливый час"));
    EXPECT_EQ(r.first, 1);
    EXPECT_EQ(r.second, QStringLiteral("Скидка <Счастливый час>. Не установлен промежуток времени и процент."));

    const QString dkn = work.path() + fileOf("Справочник ДК");
    QFile f(dkn);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(20, 'x'));
    f.close();
    hours(twoRows);
    r = z->resetTab(prefix() + QStringLiteral("Счастливый час"));
    EXPECT_EQ(r.first, 0) << r.second.toStdString();
    EXPECT_EQ(r.second, QStringLiteral("Скидка <Счастливый час> установлена."));
    EXPECT_EQ(z->getSkdType(&chek), 2);
    ASSERT_EQ(z->uslCount, 2);
    EXPECT_EQ(QFileInfo(dkn).size(), 0);
    const struct {
        int row;
        QTime time;
        int applies;
        int percent;
    } cases[] = {{0, QTime(10, 0), 1, 1000}, {0, QTime(12, 0), 0, 0}, {1, QTime(1, 0), 1, 500}, {1, QTime(21, 0), 0, 0}};
    z->chekDate = QDate::currentDate();
    for (const auto &c : cases) {
        z->chekTime = c.time;
        EXPECT_EQ(z->vichUslSkdTu(1, c.row), c.applies) << c.row;
        if (c.applies) {
            EXPECT_EQ(z->curUslIst, z->ndxIstProc);
            EXPECT_EQ(z->curUslProc, c.percent);
        }
    }
    // a fresh start reads the same scheme
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(z->uslCount, 2);
}

// The card schemes: the layout of the directory by prefix is needed; the
// combined scheme adds the card row to the time windows, and without time
// windows leaves every table as it was.
TEST_F(SkZelmarSchas, CardSchemes)
{
    ASSERT_EQ(start(), 0);
    SkdTabRez r = z->tabProg(prefix() + QStringLiteral("Дисконт фиксированный"));
    EXPECT_EQ(r.first, 0) << r.second.toStdString();
    EXPECT_EQ(r.second, QStringLiteral("Скидка <Дисконт фиксированный> установлена.\r\nЗапрограммируйте таблицы "
                                       "<Дисконтные карты> и <Справочник ДК>."));
    EXPECT_EQ(z->uslCount, 1);
    EXPECT_EQ(z->dknStrukt, QStringLiteral("префикс+процент"));

    const QStringList names{QStringLiteral("Опции"), QStringLiteral("Опции автоматических скидок"),
                            QStringLiteral("Поля"), QStringLiteral("Условия")};
    QList<QByteArray> before;
    for (const QString &n : names)
        before << file(fileOf(n.toUtf8().constData()));
    hours({});
    r = z->tabProg(prefix() + QStringLiteral("Счастл. час + дисконт фикс."));
    EXPECT_EQ(r.first, 1);
    EXPECT_EQ(r.second, QStringLiteral("Скидка <Счастл. час + дисконт фикс.>. Не установлен промежуток времени и процент."));
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(file(fileOf(names.at(i).toUtf8().constData())), before.at(i)) << names.at(i).toStdString();

    hours(twoRows);
    r = z->tabProg(prefix() + QStringLiteral("Счастл. час + дисконт фикс."));
    EXPECT_EQ(r.first, 0) << r.second.toStdString();
    EXPECT_EQ(z->uslCount, 3);

    r = z->tabProg(prefix() + QStringLiteral("Счастливый час"));
    EXPECT_EQ(r.first, 1);
    EXPECT_EQ(r.second, QStringLiteral("Нет таблицы <%1>.").arg(prefix() + QStringLiteral("Счастливый час")));

    // without the directory layout by prefix: that step's code and text
    ASSERT_TRUE(tabDsr->removeBinTabDsr(prefix() + QStringLiteral("Справочник ДК/префикс+процент")));
    r = z->tabProg(prefix() + QStringLiteral("Дисконт фиксированный"));
    EXPECT_EQ(r.first, 10);
    EXPECT_EQ(r.second, QStringLiteral("Скидка <Дисконт фиксированный>.") + z->getErrText(10));
}
