// The waybill store: the tables of a sub-folder from its reduced waybill and
// form B, the act states from tickets, the common and archive tables.
#include "egais/EgaisPrihEnv.h"
#include "support/FailingFs.h"

#include <functional>

using namespace z7test;

namespace {

// The tests run glob on files laid out under glob.prhDir and read the binary tables back with val.
// The state that passes between steps is on disk: a sub-folder's text files, its prh.bin and
// akti.bin, and the common table at glob.aktiFn.
class EgaisStoreTest : public EgaisPrihEnv
{
protected:
    void SetUp() override { ASSERT_TRUE(startPrih()); }
    // A sub-folder holding the fixture waybill and its tables.
    void makeSub(const QString &s, const QString &wb = QStringLiteral("WAYBILL_v4123"))
    {
        // mkpath also succeeds on a folder that is already there, so the limit on repeated calls
        // comes from the table creation at the end of this helper.
        QDir().mkpath(glob.prhDir + s);
        ASSERT_TRUE(writeBytes(sub(s, wb + QStringLiteral(".xml")), fixture(QStringLiteral("egais_prih"),
                                                                          QStringLiteral("WAYBILL_v4123.xml"))));
        ASSERT_TRUE(writeBytes(sub(s, wb + QStringLiteral(".txt")), fixture(QStringLiteral("egais_prih"),
                                                                          QStringLiteral("WAYBILL_v4123.txt"))));
        // The false refuses tables that already exist, so a second makeSub on the same folder
        // fails here. A failed ASSERT leaves this helper only; the test body runs on.
        ASSERT_TRUE(glob.creNewPrhAktiBinWb(s, wb, false));
    }
    void ticket(const QString &s, const QString &base, const QByteArray &line)
    {
        // The xml holds no fields, so what the ticket says is decided by its reduced line in the
        // .txt. Writing the same base again replaces the earlier ticket, which
        // TicketsMoveTheActState relies on.
        writeBytes(sub(s, base + QStringLiteral(".xml")), "<Ticket/>");
        writeBytes(sub(s, base + QStringLiteral(".txt")), line);
    }
    // Reads record 0 of the sub-folder's akti.bin. The field names are Cyrillic literals, so they
    // have to be decoded with fromUtf8.
    QString akti(const QString &s, const char *field) { return val(sub(s, QStringLiteral("akti.bin")), 0, QString::fromUtf8(field)); }
    // The name is "ttn", the date without its dashes and the digits that follow "WAYBILL_v4":
    // 2019-03-15 and 123 give ttn20190315123.
    const QString s1 = QStringLiteral("ttn20190315123");
};

} // namespace

TEST_F(EgaisStoreTest, WaybillTables)
{
    makeSub(s1);
    // The document number is the folder name without "ttn". The supplier's own number, "Н-1", is
    // kept in a field of its own.
    EXPECT_EQ(akti(s1, "ном.док."), QStringLiteral("20190315123"));
    EXPECT_EQ(akti(s1, "номер ТТН"), QStringLiteral("Н-1"));
    EXPECT_EQ(akti(s1, "контрагент:название"), QStringLiteral("ООО \"Винторг\""));
    // No form B has been applied yet. The form B and ticket tests move the act on from this
    // starting state.
    EXPECT_EQ(akti(s1, "состояние"), QStringLiteral("нет справки Б"));
    const QString p = sub(s1, QStringLiteral("prh.bin"));
    EXPECT_EQ(val(p, 0, QStringLiteral("цена")), QStringLiteral("350.00"));
    EXPECT_EQ(val(p, 0, QStringLiteral("алк.код")), QStringLiteral("AC1"));

    // Kept when asked to keep, refused otherwise.
    const QByteArray before = readBytes(p) + readBytes(sub(s1, QStringLiteral("akti.bin")));
    // With true the call succeeds but must leave both files alone, so the bytes of the two are
    // compared as one string.
    EXPECT_TRUE(glob.creNewPrhAktiBinWb(s1, QStringLiteral("WAYBILL_v4123"), true));
    EXPECT_EQ(readBytes(p) + readBytes(sub(s1, QStringLiteral("akti.bin"))), before);
    // With false an existing prh.bin is a failure, logged with its full path.
    EXPECT_FALSE(glob.creNewPrhAktiBinWb(s1, QStringLiteral("WAYBILL_v4123"), false));
    EXPECT_TRUE(logged(QStringLiteral("Файл %1 уже есть").arg(p)));

    // A short line keeps the defaults; a value that does not parse gives the
    // default and failure, the rest still written.
    const QString s2 = QStringLiteral("ttn20190315124");
    QDir().mkpath(glob.prhDir + s2);
    // "@1" stops after the name, so its quantity is missing. "@2" has 0.7 as the capacity, stored
    // as 0.700, and "abc" where the quantity belongs. Both quantities read 0.000, for different
    // reasons.
    writeBytes(sub(s2, QStringLiteral("WAYBILL_v4124.txt")), "#Н-2;2019-03-15;\n@1;Коньяк;\n@2;Ром;;0.7;40;abc;;\n");
    EXPECT_FALSE(glob.creNewPrhAktiBinWb(s2, QStringLiteral("WAYBILL_v4124"), false));
    const QString p2 = sub(s2, QStringLiteral("prh.bin"));
    ASSERT_EQ(fk.getRowsOfFile(p2, false), 2);
    EXPECT_EQ(val(p2, 0, QStringLiteral("название")), QStringLiteral("Коньяк"));
    EXPECT_EQ(val(p2, 0, QStringLiteral("ТТН.кол-во")), QStringLiteral("0.000"));
    EXPECT_EQ(val(p2, 1, QStringLiteral("ТТН.кол-во")), QStringLiteral("0.000"));
    EXPECT_EQ(val(p2, 1, QStringLiteral("ёмкость")), QStringLiteral("0.700"));
    // The size counts the two position lines and leaves the header line out.
    EXPECT_EQ(akti(s2, "размер"), QStringLiteral("2"));

    // FIXED: a waybill without a dated header is no longer named "ttn-1" (it
    // is refused, see below); a dated one is named by date and number.
    writeBytes(prh(QStringLiteral("WAYBILL_v477.txt")), "#N;15.03.2019;\n");
    // The date loses its separators but keeps its order: 15.03.2019 with WAYBILL_v477 gives
    // 1503201977. The same day written as 2019-03-15 would therefore name another folder.
    EXPECT_EQ(glob.getSubDirForWb(QStringLiteral("WAYBILL_v477")), QStringLiteral("ttn1503201977"));
    // An empty string is the failure answer of getSubDirForWb, here for a name that is not a
    // waybill's.
    EXPECT_EQ(glob.getSubDirForWb(QStringLiteral("FORM2REGINFO77")), QString());
    EXPECT_TRUE(logged(QStringLiteral("Недопустимое имя файла FORM2REGINFO77")));
}

TEST_F(EgaisStoreTest, AWaybillWithoutADateIsRefused)
{
    // Such waybills would all share one folder.
    const struct {
        const char *what, *text;
    } cases[] = {{"no header", "@1;x;\n"}, {"no date field", "#N\n@1;x;\n"}, {"an empty date", "#N;;\n@1;x;\n"}};
    // The bases become WAYBILL_v471 to WAYBILL_v473. Their files stay in the incoming folder, so
    // prihAkti after the loop meets all three at once.
    int n = 70;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString base = QStringLiteral("WAYBILL_v4%1").arg(++n);
        writeBytes(prh(base + QStringLiteral(".txt")), c.text);
        writeBytes(prh(base + QStringLiteral(".xml")), "<WayBill/>");
        // Cleared so that a message left by the previous case cannot satisfy the check below.
        SysLog::loadMsgList.clear();
        EXPECT_EQ(glob.getSubDirForWb(base), QString());
        EXPECT_TRUE(logged(QStringLiteral("Нет даты для ТТН, файл %1").arg(prh(base + QStringLiteral(".txt")))));
    }
    // Taken in, none of them makes a folder or a row.
    static_cast<void>(prih->prihAkti()); // its answer is not under test here
    // No folder and an empty common table together show that the refusal leaves nothing stored.
    EXPECT_TRUE(QDir(glob.prhDir).entryList({QStringLiteral("ttn*")}, QDir::Dirs).isEmpty());
    EXPECT_EQ(fk.getRowsOfFile(glob.aktiFn, false), 0);
}

// A reduced text that fails to read midway is no document, and the walk
// over it ends: the stream would go on giving empty lines where it stopped.
TEST_F(EgaisStoreTest, AReducedTextThatReadsShortIsNone)
{
    const QByteArray text = "#Н-1;2019-03-15;a;b;\n@1;Водка;\n@2;Коньяк;\n@3;Ром;\n";
    const QString name = QStringLiteral("WAYBILL_v499.txt");
    // Each entry turns its reader's own sign of failure into true: an empty folder name, an empty
    // position list, or true from testKeyFile.
    const struct {
        const char *what;
        std::function<bool()> none;  // true: the reader gave nothing
    } cases[] = {
        {"the waybill's folder", [&] { return glob.getSubDirForWb(QStringLiteral("WAYBILL_v499")).isEmpty(); }},
        {"the waybill's positions", [&] { return prih->getTtnPoss(QLatin1Char('@'), name).isEmpty(); }},
        {"the list repair", [&] { return EgaisGlob::testKeyFile(prh(name)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so a reader that altered the file cannot influence the next
        // one.
        ASSERT_TRUE(writeBytes(prh(name), text));
        SysLog::loadMsgList.clear();
        bool none = false;
        {
            // The block bounds the fault: bad is destroyed at the closing brace, so the comparison
            // after it reads the file whole. The readBytes call has to stay outside.
            FileReadFails bad(prh(name), 30);
            ASSERT_TRUE(bad.ready());
            none = c.none();
        }
        EXPECT_TRUE(none);
        // This matters most for the list repair: writing back the part it managed to read would
        // lose the later positions.
        EXPECT_EQ(readBytes(prh(name)), text);
    }
    // Read whole, the same text gives its folder and positions.
    EXPECT_EQ(glob.getSubDirForWb(QStringLiteral("WAYBILL_v499")), QStringLiteral("ttn2019031599"));
    // The prefix picks the position lines and the number after it is returned, in file order; the
    // "#" header adds nothing.
    EXPECT_EQ(prih->getTtnPoss(QLatin1Char('@'), name), (QList<int>{1, 2, 3}));
}

TEST_F(EgaisStoreTest, FormBWithoutPositions)
{
    makeSub(s1);
    writeBytes(sub(s1, QStringLiteral("FORM2REGINFO5.txt")), "#Н-1;2019-03-15;REG;FIX;\n");
    // False does not mean that nothing was written. The header's REG is stored, the form's file
    // name is recorded, and the state moves from "нет справки Б" to "в работе".
    EXPECT_FALSE(glob.modPrhAktiBinFb(s1, QStringLiteral("FORM2REGINFO5")));
    EXPECT_EQ(akti(s1, "идент.ТТН"), QStringLiteral("REG"));
    EXPECT_EQ(akti(s1, "Справ.ТТН"), QStringLiteral("FORM2REGINFO5"));
    EXPECT_EQ(akti(s1, "состояние"), QStringLiteral("в работе"));
}

TEST_F(EgaisStoreTest, AWaybillWhoseFormBHasNoPositionsStaysListed)
{
    makeSub(s1);
    writeBytes(sub(s1, QStringLiteral("FORM2REGINFO5.xml")), "<FormBRegInfo/>");
    writeBytes(sub(s1, QStringLiteral("FORM2REGINFO5.txt")), "#Н-1;2019-03-15;REG;FIX;\n");
    // The first pass applies the form B and reports it as incomplete; the second meets an act that
    // already has it. The waybill must hold its one row in both, so a repeat neither drops nor
    // doubles it.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        // Emptied so that the message read afterwards belongs to this pass.
        glob.lastMsgText.clear();
        const int rc = glob.creAktiForTtns();
        ASSERT_EQ(fk.getRowsOfFile(glob.aktiFn, false), 1);
        EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("идент.ТТН")), QStringLiteral("REG"));
        EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("состояние")), QStringLiteral("в работе"));
        if (pass == 1) {
            EXPECT_EQ(rc, 1);
            EXPECT_TRUE(glob.getLastMsg().contains(QStringLiteral("Справка Б %1/FORM2REGINFO5 применена не полностью.").arg(s1)))
                << glob.getLastMsg().toStdString();
        }
    }
}

TEST_F(EgaisStoreTest, TicketsMoveTheActState)
{
    makeSub(s1);
    // The steps build on one another. "Maybe" is no known conclusion, so it answers 1 and the
    // state stays. Ticket1 is then overwritten with "Accepted" and is read, so a refused answer
    // does not use up its name. Ticket2 carries the supplier's refusal and moves the accepted act
    // on.
    const struct {
        const char *base;
        QByteArray line;
        int rc;
        const char *state;
    } steps[] = {
        {"Ticket1", "#WayBillAct_v4;R1;Maybe;x;\n", 1, "нет справки Б"},
        {"Ticket1", "#WayBillAct_v4;R1;Accepted;ok;\n", 0, "акт принят"},
        {"Ticket2", "#WayBill;R1;Rejected;Не то привезли;\n", 0, "акт не подтверждён"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.base);
        ticket(s1, QLatin1String(s.base), s.line);
        EXPECT_EQ(glob.otvetAktiSubDir(s1), s.rc);
        EXPECT_EQ(akti(s1, "состояние"), QString::fromUtf8(s.state));
    }
    EXPECT_TRUE(logged(QStringLiteral("Неверный ответ от ЕГАИС: %1/Ticket1.xml").arg(glob.prhDir + s1)));
    // The document type chooses the field: WayBillAct_v4 is filed as the EGAIS answer, WayBill as
    // the supplier's, which also brings its comment.
    EXPECT_EQ(akti(s1, "Ответ на Акт ЕГАИС"), QStringLiteral("Ticket1"));
    EXPECT_EQ(akti(s1, "Ответ на Акт Пост"), QStringLiteral("Ticket2"));
    EXPECT_EQ(akti(s1, "комент.поставщика на Акт"), QStringLiteral("Не то привезли"));
    // A final state reads nothing more.
    ticket(s1, QStringLiteral("Ticket3"), "#WayBill;R1;Accepted;;\n");
    // The unknown conclusion above also answered 1, so the code alone proves little; the state,
    // unchanged by an "Accepted" ticket, does.
    EXPECT_EQ(glob.otvetAktiSubDir(s1), 1);
    EXPECT_EQ(akti(s1, "состояние"), QStringLiteral("акт не подтверждён"));
}

TEST_F(EgaisStoreTest, CommonAndArchiveTables)
{
    makeSub(s1);
    // Confirmed: taken as it is, its form B never read.
    ASSERT_TRUE(fk.setReprToFile(sub(s1, QStringLiteral("akti.bin")), 0, QStringLiteral("состояние"),
                     QStringLiteral("акт подтверждён")));
    writeBytes(sub(s1, QStringLiteral("FORM2REGINFO5.xml")), "<a/>");
    // Had this form been applied, its name would stand in "Справ.ТТН" of the common table, which
    // is checked to be empty.
    writeBytes(sub(s1, QStringLiteral("FORM2REGINFO5.txt")), "#Н-1;2019-03-15;REG;FIX;\n@1;B1;\n");
    // A folder that is no waybill number, and one whose record disagrees.
    QDir().mkpath(glob.prhDir + QStringLiteral("ttnABC"));
    const QString bad = QStringLiteral("ttn20190315999");
    makeSub(bad);
    ASSERT_TRUE(fk.setReprToFile(sub(bad, QStringLiteral("akti.bin")), 0, QStringLiteral("ном.док."), QStringLiteral("5")));
    QStringList items;
    QObject::connect(&glob, &EgaisGlob::snNextItem, [&](const QString &t, int) { items << t; });

    // The answer is 0 although one folder is rejected, so a mismatch is settled folder by folder
    // and does not fail the run. Three folders give one row.
    EXPECT_EQ(glob.creAktiForTtns(), 0);
    ASSERT_EQ(fk.getRowsOfFile(glob.aktiFn, false), 1);
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("состояние")), QStringLiteral("акт подтверждён"));
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("Справ.ТТН")), QString());
    // Folders are announced in name order whether or not they yield a row; digits sort before
    // letters, so ttnABC comes last.
    EXPECT_EQ(items, (QStringList{QStringLiteral("3 ttn20190315123"), QStringLiteral("3 ttn20190315999"),
                                  QStringLiteral("3 ttnABC")}));
    // The rejected folder gets an error.txt under errDir, and its akti.bin is gone from the
    // incoming side.
    const QString err = glob.errDir + bad + QStringLiteral("/error.txt");
    EXPECT_TRUE(readText(err).contains(
        QStringLiteral("Несовпадение номера папки и номера документа. Папка ttn20190315999, документ 5")));
    EXPECT_FALSE(QFileInfo::exists(sub(bad, QStringLiteral("akti.bin"))));

    // The archive table from the archived sub-folders, in name order.
    for (const char *nd : {"20190101002", "20190101001"}) {
        const QString dir = glob.arhDir + QStringLiteral("ttn") + QLatin1String(nd);
        QDir().mkpath(dir);
        QFile::copy(sub(s1, QStringLiteral("akti.bin")), dir + QStringLiteral("/akti.bin"));
        // The layout is attached to the copy under its new path before the next statement writes a
        // field by name.
        ASSERT_GE(fk.setFileAttrIfNew(dir + QStringLiteral("/akti.bin"), glob.ttnDsr, false, false, true), 0);
        // The copy still holds the number of s1, 20190315123, so it is given the number of its own
        // folder.
        ASSERT_TRUE(fk.setReprToFile(dir + QStringLiteral("/akti.bin"), 0, QStringLiteral("ном.док."), QLatin1String(nd)));
    }
    // This folder has no akti.bin; it adds no row and does not turn the answer into a failure.
    QDir().mkpath(glob.arhDir + QStringLiteral("ttn3"));
    EXPECT_EQ(glob.creAktiForArhs(), 0);
    ASSERT_EQ(fk.getRowsOfFile(glob.arhAktiFn, false), 2);
    EXPECT_EQ(val(glob.arhAktiFn, 0, QStringLiteral("ном.док.")), QStringLiteral("20190101001"));
    EXPECT_EQ(val(glob.arhAktiFn, 1, QStringLiteral("ном.док.")), QStringLiteral("20190101002"));
}

TEST_F(EgaisStoreTest, TicketWithoutReductionIsReducedAsATicket)
{
    makeSub(s1);
    // There is no Ticket7.txt, so creAktiForTtn has to reduce the xml first. DocType, RegID and
    // Conclusion become the first three fields of the line: #WayBillAct_v4;R1;Accepted.
    writeBytes(sub(s1, QStringLiteral("Ticket7.xml")),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ns:Documents xmlns:ns=\"http://x/ns\" "
               "xmlns:tc=\"http://x/tc\"><ns:Document><ns:Ticket><tc:DocType>WayBillAct_v4</tc:DocType>"
               "<tc:RegID>R1</tc:RegID><tc:Conclusion>Accepted</tc:Conclusion><tc:Comments>ok</tc:Comments>"
               "</ns:Ticket></ns:Document></ns:Documents>\n");
    EXPECT_EQ(glob.creAktiForTtn(s1), 0);
    EXPECT_TRUE(readText(sub(s1, QStringLiteral("Ticket7.txt"))).startsWith(QStringLiteral("#WayBillAct_v4;R1;Accepted")));
    // Once reduced, the ticket acts like one that came with its text, and it is filed under its
    // base name without the extension.
    EXPECT_EQ(akti(s1, "состояние"), QStringLiteral("акт принят"));
    EXPECT_EQ(akti(s1, "Ответ на Акт ЕГАИС"), QStringLiteral("Ticket7"));
}
