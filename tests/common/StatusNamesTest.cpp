#include <gtest/gtest.h>

#include "common/StatusNames.h"

TEST(StatusNames, ShiftAndReceiptNames)
{
    EXPECT_EQ(smenStatToStr(0), QString::fromUtf8("Смена закрыта"));
    EXPECT_EQ(smenStatToStr(3), QString::fromUtf8("Смена идёт закр. смены"));
    EXPECT_EQ(smenStatToStr(7), QString::fromUtf8("Смена неизвестное состояние"));
    EXPECT_EQ(chekStatToStr(0), QString::fromUtf8("Чек закрыт"));
    EXPECT_EQ(chekStatToStr(5), QString::fromUtf8("Чек открыт"));

    const std::pair<int, const char *> types[] = {
        {0, "Чек закрыт"}, {1, ""},         {2, "Продажа"},  {3, "Возврат продажи"},
        {9, "Декларация"}, {23, "Возврат на карту"},        {42, "Чек Регистрация сотрудника"},
        {10, ""},          {-1, ""},
    };
    for (const auto &t : types)
        EXPECT_EQ(chekTypeToStr(t.first), QString::fromUtf8(t.second)) << t.first;
}

TEST(StatusNames, DaysToRusFollowsTheNumber)
{
    const std::pair<int, const char *> cases[] = {
        {1, "день"},   {2, "дня"},   {5, "дней"},  {11, "дней"}, {21, "день"}, {22, "дня"},
        {112, "дней"}, {0, "дней"},  {20, "дней"}, {101, "день"}, {104, "дня"}, {-3, "дней"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(daysToRus(c.first), QString::fromUtf8(c.second)) << c.first;
}

TEST(StatusNames, GetStrFromListNamesBadIndexes)
{
    const QStringList l{"a", "b"};
    EXPECT_EQ(getStrFromList(l, 1), "b");
    EXPECT_EQ(getStrFromList(l, -1), "index<0: -1");
    EXPECT_EQ(getStrFromList(l, 2), "index>size: 2 2");
}
