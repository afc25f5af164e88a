// Journal records of the administrator mode and a receipt's way into the
// shift journals.

#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "JrnTestUtil.h"
#include "support/TestFiles.h"

#include <QTextCodec>
#include <gtest/gtest.h>

TEST(JrnRecords, AMarkRecordHoldsItsFieldsAtTheirPlaces)
{
    DeskSetup desk;
    initCodecs();
    Jrn j;
    const QByteArray r = j.creKasIdfRec("ADMREG", "01", 7, 9, 6, 1, QDate(2026, 12, 16), QTime(7, 5, 9),
                                        KoefOpl(1, 0, 0, 0), 42, "Иванов", 2, 1);
    ASSERT_EQ(r.size(), 54);
    EXPECT_EQ(Jrn::getOper(r), 58);
    // Numbers are stored high byte first: 58 is 003a and 42 is 002a. Date and time are packed two
    // decimal digits to a byte as day, month, year, hour, minute, second. The four coefficients
    // take two bytes each, which brings the fixed part to 28 bytes.
    EXPECT_EQ(r.mid(0, 28).toHex(), z7test::hex("003a" "3031" "0007" "00000009" "06" "01"
                                                "161226070509" "0001000000000000" "002a").toHex());
    EXPECT_EQ(r.mid(28, 6), codecI866->fromUnicode("Иванов"));
    // The name field is 24 bytes: six one-byte letters, the rest spaces.
    EXPECT_EQ(r.mid(34, 18), QByteArray(18, ' '));
    EXPECT_EQ(int(r.at(52)), 2);
    EXPECT_EQ(int(r.at(53)), 1);

    EXPECT_EQ(Jrn::getOper(j.creDokNom("VIBORFR", 2)), 232);
    // An unknown operation name gives code 0.
    EXPECT_EQ(Jrn::getOper(j.creDokNom("НЕТТАКОЙ", 2)), 0);
}

TEST(JrnRecords, AReceiptGoesToTheCurrentJournalOrToAClosedOneThatExists)
{
    DeskSetup desk;
    JCCRepr store;
    JrnCurCh chek;
    // Room for zero records is refused.
    ASSERT_FALSE(chek.init(54, 0, &store, "Тест", 0));
    ASSERT_TRUE(chek.init(54, 3, &store, "Тест", 0));
    EXPECT_TRUE(chek.unload());  // empty: nothing to write
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(chek.putNewRec(QByteArray(1, char(i))));
    bool err = false;
    EXPECT_FALSE(chek.putNewRec("x", &err));
    EXPECT_TRUE(err);
    EXPECT_EQ(chek.getRecCount(), 3);

    // A closed shift's journal is written to only when it exists.
    EXPECT_FALSE(chek.unload(ParaZI(41, 0)));
    // A failed unload keeps the records, so the same receipt can be written once the journal
    // exists.
    EXPECT_EQ(chek.getRecCount(), 3);
    z7test::writeBytes(desk.guard.path("dat/00000041.jrn"), "old");
    EXPECT_TRUE(chek.unload(ParaZI(41, 0)));
    EXPECT_EQ(chek.getRecCount(), 0);
    // Records go behind the three bytes already there, and each one-byte record is filled up to
    // 54: 3 + 162 = 165.
    EXPECT_EQ(z7test::readBytes(desk.guard.path("dat/00000041.jrn")).size(), 3 + 3 * 54);

    ASSERT_TRUE(chek.putNewRec("a"));
    EXPECT_TRUE(chek.unload());
    const QByteArray cur = z7test::readBytes(desk.guard.path("dat/pkm.jrn"));
    // One record only: the three unloaded before went to the closed shift's journal alone.
    ASSERT_EQ(cur.size(), 54);
    EXPECT_EQ(cur.at(0), 'a');
    EXPECT_FALSE(desk.js.isOpen("тест"));
}
