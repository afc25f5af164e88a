// One sale-ban rule of the Korvex link against the start date and time of a
// receipt and the alcohol kind of the goods.
#include "KorvexEnv.h"

#include "tables/TabDsr.h"

using namespace z7test;

namespace {

class KorvexAlk : public KorvexEnv
{
protected:
    // A rule in force for kinds 100..300, every day, all day, unless the
    // fields given say otherwise.
    QByteArray rule(const QList<QPair<const char *, const char *>> &fields)
    {
        QByteArray r = dk.zpaDsr->dfltRec;
        const QList<QPair<const char *, const char *>> base{{"код правила", "1"},  {"использовать правило", "1"},
                                                            {"алк.код от", "100"}, {"алк.код до", "300"},
                                                            {"время от", "00:00"}, {"время до", "00:00"}};
        for (const auto &f : base + fields)
            EXPECT_TRUE(TabDsr::reprToRec(QString::fromUtf8(f.second), &r, dk.zpaDsr, QString::fromUtf8(f.first))) << f.first;
        return r;
    }
    QByteArray attr(const char *code, const char *a, const char *value)
    {
        QByteArray r = dk.alkDsr->dfltRec;
        EXPECT_TRUE(TabDsr::reprToRec(QString::fromUtf8(code), &r, dk.alkDsr, QStringLiteral("код товара")));
        EXPECT_TRUE(TabDsr::reprToRec(QString::fromUtf8(a), &r, dk.alkDsr, QStringLiteral("атрибут")));
        EXPECT_TRUE(TabDsr::reprToRec(QString::fromUtf8(value), &r, dk.alkDsr, QStringLiteral("значение")));
        return r;
    }
};

TEST_F(KorvexAlk, OneRuleAgainstDateTimeAndKind)
{
    ASSERT_NE(dk.zpaDsr, nullptr);
    const QList<QPair<const char *, const char *>> dates{{"дата от", "01-03-24"}, {"дата до", "02-03-24"}};
    const QList<QPair<const char *, const char *>> night{{"время от", "23:00"}, {"время до", "08:00"}};
    const struct {
        const char *name;
        QList<QPair<const char *, const char *>> fields;
        int kind;
        QDate date; // 4 March 2024 is a Monday
        const char *time;
        bool ban;
    } cases[] = {
        {"all day", {}, 200, QDate(2024, 3, 4), "12:00", true},
        {"kind below", {}, 99, QDate(2024, 3, 4), "12:00", false},
        {"kind at the top", {}, 300, QDate(2024, 3, 4), "12:00", true},
        {"not in force", {{"использовать правило", "2"}}, 200, QDate(2024, 3, 4), "12:00", false},
        {"first day", dates, 200, QDate(2024, 3, 1), "12:00", true},
        {"day before", dates, 200, QDate(2024, 2, 29), "12:00", false},
        {"the day after the last", dates, 200, QDate(2024, 3, 2), "12:00", false},
        {"night 23:30", night, 200, QDate(2024, 3, 4), "23:30", true},
        {"night 07:59", night, 200, QDate(2024, 3, 4), "07:59", true},
        {"night 08:01", night, 200, QDate(2024, 3, 4), "08:01", false},
        {"weekend on Saturday", {{"день недели от", "6"}, {"день недели до", "7"}}, 200, QDate(2024, 3, 9), "12:00", true},
        {"weekend on Monday", {{"день недели от", "6"}, {"день недели до", "7"}}, 200, QDate(2024, 3, 4), "12:00", false},
        {"Sunday to Monday on Monday", {{"день недели от", "7"}, {"день недели до", "1"}}, 200, QDate(2024, 3, 4), "12:00", true},
        {"Sunday to Monday on Tuesday", {{"день недели от", "7"}, {"день недели до", "1"}}, 200, QDate(2024, 3, 5), "12:00", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dk.testAlkVremProd1(rule(c.fields), c.kind, c.date, QTime::fromString(QString::fromLatin1(c.time), "HH:mm")),
                  c.ban);
    }
}

// The rules of the table at the receipt's start, each goods tested with its
// own kind: a beer looked up after a strong alcohol of kind 200 is not
// banned by a rule for 200.
TEST_F(KorvexAlk, TheTableAgainstTheGoodsAsked)
{
    const auto kept = DusKorvex::begChekClock;
    DusKorvex::begChekClock = [] { return QDateTime(QDate(2024, 3, 4), QTime(23, 30)); };
    ASSERT_TRUE(fk.setFile(dk.zpaFn, QByteArray()));
    QByteArray vodka = goods({{"код", QStringLiteral("4")}});
    QByteArray beer = goods({{"код", QStringLiteral("5")}});
    EXPECT_EQ(dk.testAlkVremProd(&vodka), 2) << "no rules";
    ASSERT_TRUE(fk.setFile(dk.alkFn, attr("4", "22", "200") + attr("4", "24", "0") + attr("5", "24", "1")));
    ASSERT_TRUE(fk.setFile(dk.zpaFn, rule({{"алк.код от", "0"}, {"алк.код до", "99"}, {"использовать правило", "2"}})
                                         + rule({{"алк.код от", "200"}, {"алк.код до", "200"}, {"время от", "23:00"},
                                                 {"время до", "08:00"}})));
    EXPECT_EQ(dk.testAlkVremProd(&vodka), 1);
    EXPECT_EQ(dk.testAlkVremProd(&beer), 0);
    DusKorvex::begChekClock = [] { return QDateTime(QDate(2024, 3, 4), QTime(12, 0)); };
    EXPECT_EQ(dk.testAlkVremProd(&vodka), 0);
    DusKorvex::begChekClock = kept;
}

} // namespace
