// Lookups in the common waybill table, the table helpers of the global
// object, discrepancies of an act and clearing an act.
#include "egais/EgaisPrihEnv.h"
#include "egais/EgaisWinDouble.h"

#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

#include <QSignalSpy>

using namespace z7test;

namespace {

// Exercises the waybill table operations on two waybills loaded through the real intake. Row 0 is
// ttn20190315123, which has a form B document, and row 1 is ttn20190316124, which has none;
// several expectations rest on that order. Tests edit single fields, point the current row or
// curPrhFn at a waybill, call the operation and read the tables back. Each waybill lives twice, as
// a row of the common table glob.aktiFn and as akti.bin in its own folder, and operations have to
// keep the two equal.
class EgaisPrihAktTest : public EgaisPrihEnv
{
protected:
    // The documents have to be in place before prihAkti runs, because it builds the tables from
    // them. A result other than 0 stops the test here, since the row numbers used later would mean
    // nothing.
    void SetUp() override
    {
        ASSERT_TRUE(startPrih());
        putDoc(QStringLiteral("WAYBILL_v4123"));
        putDoc(QStringLiteral("WAYBILL_v4124"));
        putDoc(QStringLiteral("FORM2REGINFO501"));
        ASSERT_EQ(prih->prihAkti(), 0);
    }
    const QString s1 = QStringLiteral("ttn20190315123");
};

} // namespace

TEST_F(EgaisPrihAktTest, Lookups)
{
    // Counts the progress signals of the sort: none for an empty table, one for a table of two
    // records.
    QSignalSpy items(prih.get(), &EgaisPrihAlk::snNextItem);
    const QString empty = glob.prhDir + QStringLiteral("empty.bin");
    ASSERT_GE(fk.setFileAttr(empty, glob.ttnDsr, false, false, true), 0);
    prih->sortDatePrhAkti(empty);
    EXPECT_EQ(items.count(), 0);
    EXPECT_EQ(prih->getTtnNdx(QStringLiteral("WAYBILL_v4124")), 1);
    EXPECT_EQ(prih->getSpravTtnNdx(QStringLiteral("FORM2REGINFO501")), 0);

    // Two rows of one document: the first; none in an empty table.
    ASSERT_TRUE(fk.setFile(glob.aktiFn, fk.getRec(glob.aktiFn, 1) + fk.getRec(glob.aktiFn, 1)));
    EXPECT_EQ(prih->getTtnNdx(QStringLiteral("WAYBILL_v4124")), 0);
    prih->sortDatePrhAkti(glob.aktiFn);
    EXPECT_EQ(items.count(), 1);
    // Rebuilds the common table from the waybill folders, which removes the duplicated rows and
    // brings back rows 0 and 1 for the lookups below.
    ASSERT_EQ(glob.creAktiForTtns(), 0);

    // Starting from row 1 makes both outcomes visible: a failed search leaves the current row
    // alone, and a match moves it to 0.
    glob.setCurTTN(1);
    EXPECT_FALSE(prih->findTransportId(QStringLiteral("abc")));
    EXPECT_EQ(glob.getCurTTN(), 1);
    EXPECT_TRUE(prih->findRegId(QStringLiteral("WBREG-1")));
    EXPECT_EQ(glob.getCurTTN(), 0);
    writeBytes(glob.prhDir + QStringLiteral("ttn20190316124/akv.xml"),
               "<A><url>TID-7</url><sign>S</sign><ver>2</ver></A>");
    // The identifier is found through the url element of akv.xml in the waybill's folder, and the
    // match selects that waybill's row.
    EXPECT_TRUE(prih->findTransportId(QStringLiteral("TID-7")));
    EXPECT_EQ(glob.getCurTTN(), 1);

    // Rows count from 0 while the message counts from 1, so index 2 in a table of two is reported
    // as record 3.
    EXPECT_FALSE(prih->getDTStatTTN(2, true));
    EXPECT_TRUE(logged(QStringLiteral("Номер записи ТТН вне диапозона: № - 3, всего - 2")));
    ASSERT_TRUE(prih->getDTStatTTN(1, true));
    EXPECT_EQ(prih->vzTitle, QStringLiteral("Накладная № Н-2 от 2019-03-16."));
    EXPECT_EQ(prih->vzSub, QStringLiteral("ttn20190316124"));

    prih->zsAktiFn = glob.prhDir + QStringLiteral("zsakti.bin");
    ASSERT_GE(fk.setFileAttr(prih->zsAktiFn, glob.ttnDsr, false, false, true), 0);
    // The stock table here has no records, so even row 0 is refused.
    EXPECT_EQ(prih->udalZalSklad(0), 1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Ошибка выбора"));
}

TEST_F(EgaisPrihAktTest, PartialActNeedsFormB)
{
    const QString p1 = sub(s1, QStringLiteral("prh.bin"));
    const QString p2 = sub(QStringLiteral("ttn20190316124"), QStringLiteral("prh.bin"));
    ASSERT_TRUE(fk.setReprToFile(p1, 0, QStringLiteral("факт.кол-во"), QStringLiteral("5")));
    ASSERT_TRUE(fk.setReprToFile(p2, 1, QStringLiteral("факт.кол-во"), QStringLiteral("0")));
    // Only kind 2 is refused, and only where form B is lacking. Waybill 0 passes despite its
    // changed quantity. In waybill 1 the position at index 1 is reported as "2", while the first
    // position, whose quantity was not changed, is not listed.
    const struct {
        int kind;
        int row;
        bool ok;
        QStringList bez;
    } cases[] = {{0, 1, true, {}}, {1, 1, true, {}}, {2, 0, true, {}}, {2, 1, false, {QStringLiteral("2")}}};
    for (const auto &c : cases) {
        prih->aktKind = c.kind;
        glob.setCurTTN(c.row);
        EXPECT_EQ(prih->testAktSpravB(), c.ok) << c.kind << c.row;
        EXPECT_EQ(prih->posBezSpravB, c.bez);
    }
}

TEST_F(EgaisPrihAktTest, DiscrepanciesAndClearing)
{
    glob.setCurTTN(0);
    // setRashTTN takes the positions from this file and marks the current row, so both must belong
    // to the same waybill.
    prih->curPrhFn = sub(s1, QStringLiteral("prh.bin"));
    ASSERT_TRUE(prih->setRashTTN());
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("расх.с ТТН")), QStringLiteral("нет"));
    EXPECT_EQ(val(prih->curPrhFn, 0, QStringLiteral("расх.кол-во")), QStringLiteral("0.000"));
    ASSERT_TRUE(fk.setReprToFile(prih->curPrhFn, 1, QStringLiteral("факт.кол-во"), QStringLiteral("1")));
    ASSERT_TRUE(prih->setRashTTN());
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("расх.с ТТН")), QStringLiteral("есть"));
    // The discrepancy is the waybill quantity minus the accepted one: 2 - 1 = 1.000. One differing
    // position is enough to turn the mark of the whole waybill to "есть".
    EXPECT_EQ(val(prih->curPrhFn, 1, QStringLiteral("расх.кол-во")), QStringLiteral("1.000"));
    // The mark must reach the folder's own record too, so the two are compared byte for byte.
    EXPECT_EQ(fk.getRec(glob.aktiFn, 0), fk.getRec(sub(s1, QStringLiteral("akti.bin")), 0));

    // An act never sent: nothing renamed.
    writeBytes(sub(s1, QStringLiteral("akt.xml")), "<akt/>");
    // Having nothing to clear still counts as success.
    EXPECT_TRUE(prih->ochisAkt());
    EXPECT_TRUE(QFileInfo::exists(sub(s1, QStringLiteral("akt.xml"))));

    // A sent and answered act goes back to work, its papers set aside.
    for (const char *f : {"akv.xml", "otv.xml", "Ticket5.xml", "Ticket5.txt"})
        writeBytes(sub(s1, QLatin1String(f)), "x");
    ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, 0, QStringLiteral("состояние"), QStringLiteral("акт отправлен")));
    // The answer field holds the base name shared by Ticket5.xml and Ticket5.txt, the two ticket
    // files expected to be set aside.
    ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, 0, QStringLiteral("Ответ на Акт ЕГАИС"), QStringLiteral("Ticket5")));
    ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, 0, QStringLiteral("комент.поставщика на Акт"), QStringLiteral("нет")));
    // Must be read before ochisAkt, which renames akv.xml. The time of this one file, to the
    // minute, becomes the prefix of all five papers, so they stay recognisable as one set.
    const QString stamp =
        QFileInfo(sub(s1, QStringLiteral("akv.xml"))).lastModified().toString(QStringLiteral("yyyyMMddhhmm"));
    EXPECT_TRUE(prih->ochisAkt());
    for (const char *f : {"akt.xml", "akv.xml", "otv.xml", "Ticket5.xml", "Ticket5.txt"}) {
        EXPECT_FALSE(QFileInfo::exists(sub(s1, QLatin1String(f)))) << f;
        EXPECT_TRUE(QFileInfo::exists(sub(s1, stamp + QLatin1Char('_') + QLatin1String(f)))) << f;
    }
    // The fields were filled in the common table only, so reading the folder's record shows that
    // the clearing reaches that copy as well.
    const QString a = sub(s1, QStringLiteral("akti.bin"));
    EXPECT_EQ(val(a, 0, QStringLiteral("состояние")), QStringLiteral("в работе"));
    EXPECT_EQ(val(a, 0, QStringLiteral("Ответ на Акт ЕГАИС")), QString());
    EXPECT_EQ(val(a, 0, QStringLiteral("комент.поставщика на Акт")), QString());
}

TEST_F(EgaisPrihAktTest, TableHelpers)
{
    // Sorting by one column twice reverses, a third time back; another
    // column sorts anew; the current row follows its record.
    QList<int> st;
    // Holds one sort state per column: 0 for not sorted, 1 for the first direction, 2 for the
    // reverse.
    EgaisGlob::sortInit(glob.ttnDsr, &st);
    const int nomCol = TabDsr::getBinFldIndex(glob.ttnDsr, QStringLiteral("номер ТТН"));
    const int ttnCol = TabDsr::getBinFldIndex(glob.ttnDsr, QStringLiteral("ТТН"));
    // "Я-1" sorts after the other waybill's "Н-2", so the first sort must move this record from
    // row 0 to row 1.
    ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, 0, QStringLiteral("номер ТТН"), QStringLiteral("Я-1")));
    int row = 0;
    // The row is passed by pointer and rewritten, so the selection stays on the same record: it
    // goes to 1 here and back to 0 on the reversed sort.
    glob.sortFile(glob.aktiFn, glob.ttnDsr, &st, nomCol, &row);
    EXPECT_EQ(st.at(nomCol), 1);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(val(glob.aktiFn, 1, QStringLiteral("номер ТТН")), QStringLiteral("Я-1"));
    glob.sortFile(glob.aktiFn, glob.ttnDsr, &st, nomCol, &row);
    EXPECT_EQ(st.at(nomCol), 2);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("номер ТТН")), QStringLiteral("Я-1"));
    glob.sortFile(glob.aktiFn, glob.ttnDsr, &st, nomCol, &row);
    EXPECT_EQ(st.at(nomCol), 1);
    glob.sortFile(glob.aktiFn, glob.ttnDsr, &st, ttnCol, &row);
    // Sorting by another column resets the former one, so at its next use it begins with the first
    // direction again.
    EXPECT_EQ(st.at(nomCol), 0);
    EXPECT_EQ(st.at(ttnCol), 1);
    EXPECT_EQ(val(glob.aktiFn, row, QStringLiteral("номер ТТН")), QStringLiteral("Я-1"));
    const QByteArray before = readBytes(glob.aktiFn);
    // Two states do not cover all the table's columns; with such a list the file must stay byte
    // for byte as it was.
    QList<int> shortSt{0, 0};
    glob.sortFile(glob.aktiFn, glob.ttnDsr, &shortSt, 1, &row);
    EXPECT_EQ(readBytes(glob.aktiFn), before);

    // Searches, and the tare options.
    const QString p1 = sub(s1, QStringLiteral("prh.bin"));
    EXPECT_EQ(glob.poiskFb2(p1, QStringLiteral("FB-2")), 1);
    EXPECT_EQ(glob.poiskAlcCode(p1, QStringLiteral("AC1")), 0);
    ASSERT_TRUE(fk.setReprToFile(p1, 0, QStringLiteral("справка Б"), QStringLiteral("FB-2")));
    // Both rows now carry FB-2 and the search returns the first; before the change the same search
    // gave 1.
    EXPECT_EQ(glob.poiskFb2(p1, QStringLiteral("FB-2")), 0);
    EXPECT_EQ(glob.poiskFb2(glob.prhDir + QStringLiteral("nofile.bin"), QStringLiteral("FB-2")), -1);
    // An unknown field gives back the caller's default.
    EXPECT_EQ(glob.getVtOption(QStringLiteral("нет такого поля"), QStringLiteral("d")), QStringLiteral("d"));

    // A row past the end copies nothing.
    EXPECT_FALSE(glob.copyAktiToLocAkti(2));
    EXPECT_FALSE(glob.copyLocAktiToAkti(-1));
}

TEST_F(EgaisPrihAktTest, SupplierCommentOnTheAct)
{
    EgaisServicesDouble ws;
    EgaisWinServices::services = &ws;
    ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, 1, QStringLiteral("комент.поставщика на Акт"), QStringLiteral("Бой 2 шт.")));
    prih->curAktRow = 1;
    // The first key shows nothing and the second shows the comment of row curAktRow, which is why
    // exactly one entry is expected, written as title, bar and text.
    prih->slDopInf(QStringLiteral("VIHOD"));
    prih->slDopInf(QStringLiteral("KOMPOST"));
    // The pointer is shared by the whole process and ws is local, so it is reset before ws goes
    // out of scope.
    EgaisWinServices::services = nullptr;
    EXPECT_EQ(ws.shown, QStringList{QStringLiteral("Коментарий поставщика на Акт|Бой 2 шт.")});
}

// The waybill details: a row outside the table, a window that does not
// open, and the window over the row whose "KOMPOST" shows the comment.
TEST_F(EgaisPrihAktTest, DopInfOpensTheRequisitesWindowOverTheRow)
{
    EgaisServicesDouble d;
    EgaisWinServices::services = &d;
    // Resets the shared pointer even when an ASSERT leaves the test early. It is declared after d
    // and therefore destroyed first, so the pointer never outlives the double.
    struct Restore {
        ~Restore() { EgaisWinServices::services = nullptr; }
    } restore;
    ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, 1, QStringLiteral("комент.поставщика на Акт"), QStringLiteral("Бой 2 бут.")));

    EXPECT_EQ(prih->prihDopInf(2, nullptr), 1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Нет акта."));
    // The row is checked before any window is requested.
    EXPECT_TRUE(d.aktCalls.isEmpty());

    d.aktRc = 1;
    d.aktMsg = QStringLiteral("Нет виджета AktNom.");
    EXPECT_EQ(prih->prihDopInf(1, nullptr), 1);
    // The window's own message is appended to the general one, so the cause reaches the user.
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Ошибка окна формирования акта. Нет виджета AktNom."));
    EXPECT_EQ(prih->aktWid, nullptr);

    d.aktRc = 0;
    // Keys that the double sends to the open window; only "KOMPOST" shows a message, so one entry
    // is expected at the end.
    d.aktKeys = QStringList{QStringLiteral("KOMPOST"), QStringLiteral("OTHER")};
    // Placed on the other row, so that the move to row 1 is really the work of prihDopInf.
    glob.setCurTTN(0);
    EXPECT_EQ(prih->prihDopInf(1, nullptr), 0);
    // A successful opening also wipes the message left by the failed attempt above.
    EXPECT_EQ(prih->getLastMsg(), QString());
    EXPECT_EQ(prih->curAktRow, 1);
    EXPECT_EQ(glob.getCurTTN(), 1);
    EXPECT_EQ(prih->aktWid, nullptr);
    EXPECT_EQ(d.aktCalls.last(), QStringLiteral("Приём алкоголя/ТТН/Доп.инф.|info|") + glob.aktiFn);
    EXPECT_EQ(d.shown, QStringList{QStringLiteral("Коментарий поставщика на Акт|Бой 2 бут.")});
}
