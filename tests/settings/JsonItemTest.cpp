/*
 * Fixes the exact text that JsonItem produces and the debug listings of ParaStrok and JsonItem,
 * blanks included. An item is a name, a value and a flag that decides whether the value is quoted
 * and escaped or inserted as it stands. An object can be built in one go from a list or piece by
 * piece, and the two ways differ in their blanks.
 */
#include <gtest/gtest.h>

#include "common/ParaStrok.h"
#include "settings/JsonItem.h"
#include "SettingsTestUtil.h"

TEST(JsonItem, OneMemberQuotedAndBare)
{
    EXPECT_EQ(JsonItem::jsonUnit(JsonItem("a", "b", true)), QString("\"a\":\"b\""));
    EXPECT_EQ(JsonItem::jsonUnit(JsonItem("a", "b", false)), QString("\"a\":b"));
    EXPECT_EQ(JsonItem::oneUnit(JsonItem("sum", "12.50", false)), QString("{\"sum\":12.50}"));
}

TEST(JsonItem, PiecesBuildTheSameObjectAsCreJsonWithoutBlanks)
{
    const QList<JsonItem> items = {JsonItem("type", "sell", true), JsonItem("sum", "100", false),
                                   JsonItem("print", "true", false)};
    // The pieces have to come in this order: begUnit opens the brace, midUnit adds a comma and a
    // member, endUnit adds the last member and closes. Until then the text is not complete JSON.
    QString t = JsonItem::begUnit(items[0]);
    t = JsonItem::midUnit(t, items[1]);
    t = JsonItem::endUnit(t, items[2]);
    EXPECT_EQ(t, QString("{\"type\":\"sell\",\"sum\":100,\"print\":true}"));
    EXPECT_EQ(JsonItem::creJson(items), QString("{ \"type\":\"sell\", \"sum\":100, \"print\":true }"));
    EXPECT_EQ(JsonItem::creJson({items[1]}), QString("{ \"sum\":100 }"));
    // An empty list still gives a valid object.
    EXPECT_EQ(JsonItem::creJson({}), QString("{ }"));
}

TEST(JsonItem, NamesAndQuotedValuesAreEscaped)
{
    const JsonItem it("na\"me", "ООО \"Ромашка\"\\\n\t\x01", true);
    EXPECT_EQ(JsonItem::jsonUnit(it), QString("\"na\\\"me\":\"ООО \\\"Ромашка\\\"\\\\\\u000a\\u0009\\u0001\""));
    // A bare value is JSON text already and stays as it is.
    EXPECT_EQ(JsonItem::jsonUnit(JsonItem("obj", "{\"x\":1}", false)), QString("\"obj\":{\"x\":1}"));
}

TEST(DebugListings, ParaStrokAndJsonItem)
{
    {
        DebugCapture cap;
        ParaStrok::dbgListParaStrok("cap", {ParaStrok("%1", "a"), ParaStrok("%2", "b")});
        const QStringList l = DebugCapture::lines();
        // A heading, the count, one line per entry and a closing rule: two entries make five
        // lines. The ASSERT keeps the indexing below within the list.
        ASSERT_EQ(l.size(), 5);
        EXPECT_EQ(l[0], QString("ParaStrok::dbgListParaStrok: \"cap\""));
        EXPECT_EQ(l[1], QString("\"Размер\" 2"));
        EXPECT_EQ(l[2], QString("0 \"%1\" \"a\""));
        EXPECT_EQ(l[3], QString("1 \"%2\" \"b\""));
        EXPECT_EQ(l[4], QString("---------------"));
    }
    {
        DebugCapture cap;
        ParaStrok::dbgListParaStrok("cap", {});
        // An empty list gives a note in place of the count and has no closing rule.
        EXPECT_EQ(DebugCapture::lines(), QStringList({"ParaStrok::dbgListParaStrok: \"cap\"", "\"Список пустой\""}));
    }
    {
        DebugCapture cap;
        JsonItem::dbgListJsonItem("t", {JsonItem("a", "1", false)});
        const QStringList l = DebugCapture::lines();
        ASSERT_EQ(l.size(), 4);
        // The unquoted number from the item is still shown in quotes, since it is held as text;
        // the flag comes last.
        EXPECT_EQ(l[2], QString("0 \"a\" \"1\" false"));
    }
}
