/*
 * Checks how colour names, style names and element attributes become colours, style sheets and
 * fonts. Both cases load the descriptions first, because they read the shared progStyles object; a
 * ProgStyles built on its own stands for a set without cashier-key styles.
 */
#include "ui/ProgStyles.h"

#include <gtest/gtest.h>

#include "UiTestUtil.h"

TEST(ProgStyles, ColoursAndStylesOfTheBuiltInSet)
{
    ASSERT_TRUE(loadUiDescriptions());
    EXPECT_EQ(progStyles->colorToRgb(QStringLiteral("Чёрный")), QStringLiteral("rgb(047,046,046)"));
    // A text that is not one of the set's colour names, or is already in rgb form, comes back
    // unchanged.
    EXPECT_EQ(progStyles->colorToRgb(QStringLiteral("black")), QStringLiteral("black"));
    EXPECT_EQ(progStyles->colorToRgb(QStringLiteral("rgb(047,046,046)")), QStringLiteral("rgb(047,046,046)"));

    const char *named[] = {"BELnaSER", "CHERnaBEL", "StdKlMain", "StdKlFunkc", "StdKlVihod", "StdKlSbros",
                           "StdKlBukvi", "KU1", "KU2", "FR", "KasTekChek", "KasKlCiphri"};
    for (const char *n : named) {
        bool ok = false;
        const WidStyle st = progStyles->getWidStyle(QString::fromLatin1(n), &ok);
        EXPECT_TRUE(ok) << n;
        EXPECT_TRUE(st.color.startsWith(QStringLiteral("rgb(")) || !st.color.isEmpty()) << n;
    }
    // Set to true beforehand, so the false expected below has to come from the failed lookup.
    bool ok = true;
    EXPECT_TRUE(progStyles->getWidStyle(QStringLiteral("НетТакого"), &ok).color.isEmpty());
    EXPECT_FALSE(ok);

    // The two names of a cashier-key style lead to each other: the shown name gives the style name
    // and the style name gives the shown one.
    EXPECT_EQ(progStyles->getKasStyleAltName(QStringLiteral("Цифры")), QStringLiteral("KasKlCiphri"));
    EXPECT_EQ(progStyles->getKasStyleFromAlt(QStringLiteral("KasKlCiphri")), QStringLiteral("Цифры"));
    EXPECT_EQ(progStyles->getKasNdxStyle(QStringLiteral("Цифры")), 1);
    EXPECT_EQ(progStyles->getKasStyleNames().first(), QStringLiteral("Неустановлен"));
    const WidStyle f = progStyles->getKasWidStyle(QStringLiteral("Функции"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(f.color, QStringLiteral("rgb(047,046,046)"));
    EXPECT_EQ(f.background, QStringLiteral("rgb(204,204,204)"));
    EXPECT_EQ(progStyles->dfltFont.size, 24);
}

TEST(ProgStyles, ElementStylesAndFonts)
{
    ASSERT_TRUE(loadUiDescriptions());
    bool ok = false;
    QList<RelItem> key{RelItem(QStringLiteral("ct"), QStringLiteral("white")),
                       RelItem(QStringLiteral("bg"), QStringLiteral("red"))};
    WidStyle st = progStyles->getWidStyle(&key, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(st.sheet(), QStringLiteral("color: white; background: red"));
    // A text colour without a background is not a complete style, so the lookup reports failure.
    QList<RelItem> half{RelItem(QStringLiteral("ct"), QStringLiteral("white"))};
    progStyles->getWidStyle(&half, &ok);
    EXPECT_FALSE(ok);

    // The family is empty and the size is given. The call reports failure but still returns a
    // usable font: size 30 with the default family.
    QList<RelItem> font{RelItem(QStringLiteral("fn"), QString()), RelItem(QStringLiteral("fs"), QStringLiteral("30"))};
    const WidFont wf = progStyles->getWidFont(&font, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(wf.size, 30);
    EXPECT_EQ(wf.family, progStyles->dfltFont.family);

    // No cashier-key styles at all.
    ProgStyles empty;
    // Even an empty set lists the entry for "not set", so a choice list built from the names is
    // not empty. A style it lacks has the index -1.
    EXPECT_EQ(empty.getKasStyleNames(), QStringList{QStringLiteral("Неустановлен")});
    EXPECT_EQ(empty.getKasNdxStyle(QStringLiteral("Цифры")), -1);
}
