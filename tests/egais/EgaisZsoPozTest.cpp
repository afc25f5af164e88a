// Positions sets of the hall: the acts window and its keys, the positions
// editor, products from the last rests and from the lists by INN, the marks
// of a position, and putting on balance formed and posted to the loopback
// transport module only while EGAIS has not taken the act.
#include "egais/EgaisZsoEnv.h"

#include "common/FileUtils.h"
#include "egais/TypeKfxDescr.h"
#include "support/FailingFs.h"
#include "support/Steps.h"

#include <QXmlStreamReader>

#include <memory>

using namespace z7test;

namespace {

// The same number names the product list's directory, fills its record in inni.bin and goes into
// each act position, so the positions lead back to that list. It is also the producer's INN in the
// first product line.
const QString kInn = QStringLiteral("7700000001");

// No window is really shown: ws.onTableMade fills a window's widgets when it is made, and
// ws.onTableExec plays the user while it runs. The object zso lives through a whole test, so its
// paths, flags and last message carry over from one call to the next.
class EgaisZsoPozTest : public EgaisZsoEnv
{
protected:
    using Table = EgaisServicesDouble::ScriptedTable;

    void SetUp() override
    {
        ASSERT_TRUE(startAll());
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        ws.tableRc = 0;
        // The lines, labels and combo box of the descriptions.
        ws.onTableMade = [](Table *t) {
            // Both editors, of putting on balance and of write-off, have screens ending in this
            // suffix. Only the write-off one gets the AktPr combo box for the reason.
            if (t->screen.endsWith(QStringLiteral("/Позиции"))) {
                editorLines(t, QString(), QString());
                t->labels[QStringLiteral("AktId")] = QString();
                if (t->screen.startsWith(QStringLiteral("Списание")))
                    t->combos[QStringLiteral("AktPr")] = QStringList();
            } else if (t->screen == QStringLiteral("Марки")) {
                t->lines[QStringLiteral("Kolvo")] = QString();
            }
        };
    }
    // Runs the acts window of the mode; each entry of keys is sent to it,
    // the editor windows run their own scripts.
    int runActs(bool pnb, const QStringList &keys, int row = 0)
    {
        // The keys and the row are copied because the callback stays in ws after runActs returns,
        // while onEditor is looked up when a window runs. Each window but the acts one goes to
        // onEditor, the INN window too, so a script that meets several kinds must look at
        // t->screen.
        ws.onTableExec = [this, keys, row](Table *t) {
            // The screen name is the same for write-off; there only the title after it differs.
            if (t->screen == QStringLiteral("Постановка на баланс/Акты")) {
                // All keys go to one run of the window with the same row, so a key acts on what
                // the keys before it left.
                for (const QString &k : keys)
                    t->key(k, row);
            } else if (onEditor) {
                onEditor(t);
            }
        };
        // The second argument chooses the hall; with false the call is refused in both modes.
        return zso.zsPostNaBalSpisanie(nullptr, true, pnb, false);
    }
    // The editor's lines as the description has them.
    static void editorLines(Table *t, const QString &nom, const QString &dat)
    {
        // Scripts call this again to type a number and a date. It also blanks the comment and the
        // quantity, so a quantity has to be set after it.
        t->lines[QStringLiteral("AktNom")] = nom;
        t->lines[QStringLiteral("AktDat")] = dat;
        t->lines[QStringLiteral("AktKom")] = QString();
        t->lines[QStringLiteral("Kolvo")] = QString();
    }
    // Reads the table zso points at now, so it is of use only after a run of the window or after
    // pnbAct has set the path.
    QStringList actNumbers() { return column(zso.zsAktiFfn, QStringLiteral("ном.док.")); }

    // A product list of the INN: an UL product with characters XML must
    // escape and a foreign one (no region code).
    void productList()
    {
        // The flag, the directory and innCur come first, because the paths from getInnFfn below
        // lead into the directory of the current INN. An ASSERT that fails here leaves only this
        // helper; the calling test goes on.
        zso.flagSpPrd = true;
        ASSERT_EQ(zso.spSetDir(), 0);
        zso.innCur = kInn;
        QDir().mkpath(zso.prdListPath + QStringLiteral("inn") + kInn);
        // Values are divided by semicolons: the 7th and 8th are the producer's INN and KPP, the
        // 9th its full name, the 12th the region code and the 13th the description. The second
        // line leaves INN, KPP and region empty, so it is formed as FO and the first one as UL.
        writeBytes(zso.getInnFfn(QStringLiteral("pos.txt")),
                   "@Водка \"Тест\" & <1>;0001;40;0.5;200;FSRAR1;7700000001;770001001;ООО Завод & Ко;Завод;643;77;Москва;\n"
                   "@Вино;0002;12;0.75;400;FSRAR2;;;Chateau;Chateau;250;;Bordeaux;\n");
        const QString inni = zso.getInnFfn(QStringLiteral("inni.bin"));
        ASSERT_GE(fk.setFileAttrIfNew(inni, zso.prdSpiskiDsr, false, false, true), 0);
        // The table is emptied before the record is added, so a second call in one test again
        // leaves one record, and row 0 is the one filled below.
        ASSERT_GE(fk.resetFile(inni), 0);
        ASSERT_EQ(fk.dobavRecDflt(inni, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(inni, 0, QStringLiteral("ИНН"), kInn));
        // Turns pos.txt into pos.bin and writes the number of products, 2 here, into the record of
        // inni.bin, so both the text and that record must already be there.
        ASSERT_EQ(zso.spCreNewSpisok(), 0) << zso.getLastMsg().toStdString();
        ASSERT_EQ(zso.spCreInniForInns(), 0);
    }
    // The files of the INN's product list: its text, its table and the
    // list's record with the count.
    struct ProductFiles {
        QString list, bin, inni;
    };
    ProductFiles productFiles()
    {
        // The paths follow innCur, so ask for them after productList has set it.
        return {zso.getInnFfn(QStringLiteral("pos.txt")), zso.getInnFfn(QStringLiteral("pos.bin")),
                zso.getInnFfn(QStringLiteral("inni.bin"))};
    }
    QString productCount(const ProductFiles &f)
    {
        // Row 0 is the only list record productList makes. The text is trimmed so that it can be
        // compared with a bare number.
        return fk.getReprFromFile(f.inni, 0, QStringLiteral("позиций"), QString()).trimmed();
    }
    // A putting-on-balance act 1 with the positions (list line, bottles).
    void pnbAct(const QList<QPair<int, int>> &pos, const QString &state = QStringLiteral("в работе"))
    {
        // The list is made anew on each call, so a test that wants a different pos.txt must write
        // it after pnbAct, not before.
        productList();
        zso.flagZal = true;
        zso.flagPnb = true;
        ASSERT_EQ(zso.zsSetEnv(QStringLiteral("pnb")), 0);
        // Descriptor, act number and directory are set by hand here because no window runs to set
        // them. The act number gives the directory its name: act 1 lives in pnb1. zsSetOprSubDir
        // returns false when it succeeds.
        zso.zsPozDsr = zso.pnbPozDsr;
        zso.nomAkt = QStringLiteral("1");
        ASSERT_FALSE(zso.zsSetOprSubDir());
        // This akti.bin in the act's own directory holds that act alone. The table at zsAktiFfn is
        // the list of all acts and is built from such files further down.
        const QString akti = zso.zsGetFfn(QStringLiteral("akti.bin"));
        ASSERT_GE(fk.setFileAttrIfNew(akti, zso.pnbAktiDsr, false, false, true), 0);
        ASSERT_GE(fk.resetFile(akti), 0);
        ASSERT_EQ(fk.dobavRecDflt(akti, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(akti, 0, QStringLiteral("ном.док."), QStringLiteral("1")));
        ASSERT_TRUE(fk.setReprToFile(akti, 0, QStringLiteral("номер Акта"), QStringLiteral("П-1")));
        ASSERT_TRUE(fk.setReprToFile(akti, 0, QStringLiteral("дата Акта"), QStringLiteral("2024-03-15")));
        ASSERT_TRUE(fk.setReprToFile(akti, 0, QStringLiteral("состояние"), state));
        // The act's positions share the name pos.bin with the product table of the INN but lie in
        // another directory, and they have their own descriptor.
        zso.zsPozFfn = zso.zsGetFfn(QStringLiteral("pos.bin"));
        ASSERT_GE(fk.setFileAttrIfNew(zso.zsPozFfn, zso.pnbPozDsr, false, false, true), 0);
        ASSERT_GE(fk.resetFile(zso.zsPozFfn), 0);
        for (const auto &p : pos) {
            // The row count taken before the record is added is the index of the new record.
            const int r = fk.getRowsOfFile(zso.zsPozFfn, false);
            ASSERT_EQ(fk.dobavRecDflt(zso.zsPozFfn, 1), 0);
            ASSERT_TRUE(fk.setReprToFile(zso.zsPozFfn, r, QStringLiteral("ИНН"), kInn));
            ASSERT_TRUE(fk.setReprToFile(zso.zsPozFfn, r, QStringLiteral("позиция"), QString::number(p.first)));
            ASSERT_TRUE(fk.setReprToFile(zso.zsPozFfn, r, QStringLiteral("кол-во"), QString::number(p.second)));
        }
        zso.zsCurRow = -1;
        // Builds the list of acts from the act directories. It runs last, when the act's number,
        // date and state are already written, since the senders and the checks look at the list's
        // row 0.
        ASSERT_EQ(zso.zsCreAktiParmNew(zso.zsDirPath, zso.zsKind, zso.zsAktiFfn, zso.zsAktiDsr), 0);
        // One row even after several calls in one test, since each call rewrites the same act 1.
        ASSERT_EQ(fk.getRowsOfFile(zso.zsAktiFfn, false), 1);
    }
    QString aco() { return QString::fromUtf8(readBytes(zso.zsGetFfn(QStringLiteral("aco.xml")))); }
    // The hall rests of request n: five products.
    void hallRests(int n)
    {
        // The hall flag and the rests descriptor are set before the paths are asked for, and the
        // directory of request n must exist before ostSetDir goes into it.
        zso.flagZal = true;
        zso.ostPozDsr = pZoOstPoziciiDsr;
        ASSERT_EQ(zso.zsSetEnv(QStringLiteral("ost")), 0);
        zso.ostNomDok = QString::number(n);
        QDir().mkpath(zso.ostPath + QStringLiteral("ost%1").arg(n));
        ASSERT_EQ(zso.ostSetDir(), 0);
        // The request is appended, so hallRests(1) followed by hallRests(2) leaves two requests,
        // each with its own products.
        const int r = fk.getRowsOfFile(zso.ostAktiFfn, false);
        ASSERT_EQ(fk.dobavRecDflt(zso.ostAktiFfn, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(zso.ostAktiFfn, r, QStringLiteral("ном.док."), QString::number(n)));
        const QString ost = zso.getOstFfn(QStringLiteral("ost.bin"));
        ASSERT_GE(fk.setFileAttrIfNew(ost, pZoOstPoziciiDsr, false, false, true), 0);
        ASSERT_GE(fk.resetFile(ost), 0);
        ASSERT_EQ(fk.dobavRecDflt(ost, 5), 0);
        for (int i = 0; i < 5; ++i) {
            // Row i holds product i+1 in the quantity i+1, so a check can tell which row was
            // taken: row 3 of request 1 is "Товар 1-4" with quantity 4.
            ASSERT_TRUE(fk.setReprToFile(ost, i, QStringLiteral("название"), QStringLiteral("Товар %1-%2").arg(n).arg(i + 1)));
            ASSERT_TRUE(fk.setReprToFile(ost, i, QStringLiteral("кол-во"), QString::number(i + 1)));
            ASSERT_TRUE(fk.setReprToFile(ost, i, QStringLiteral("ИНН"), kInn));
        }
    }

    // The script of the windows other than the acts one. While it is empty those windows run
    // without any action.
    std::function<void(Table *)> onEditor;
};

} // namespace

TEST_F(EgaisZsoPozTest, WarehouseIsRefusedAndActsAreNumberedFromTheLargest)
{
    // The refusal must come before any window is made, hence the check below that no window was
    // set up.
    for (bool pnb : {true, false}) {
        EXPECT_EQ(zso.zsPostNaBalSpisanie(nullptr, false, pnb, false), 1);
        EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Пункт не реализован"));
    }
    EXPECT_TRUE(ws.setups.isEmpty());

    productList();
    onEditor = [](Table *t) {
        editorLines(t, QStringLiteral("A-1"), QStringLiteral("2024-03-15"));
        t->execRc = 1;
    };
    // Each SOZDAKT opens the editor, and execRc 1 saves the act. The key's row stays 0 throughout,
    // so the numbers 1, 2, 3 come from the largest number present and not from the row.
    ASSERT_EQ(runActs(true, {QStringLiteral("SOZDAKT"), QStringLiteral("SOZDAKT"), QStringLiteral("SOZDAKT")}), 0);
    EXPECT_EQ(ws.setups.first(), QStringLiteral("Постановка на баланс/Акты|Зал. Постановка на баланс. Актов: 0"));
    EXPECT_TRUE(ws.setups.contains(QStringLiteral("Постановка на баланс/Позиции|Зал. Постановка на баланс/Позиции.")));
    EXPECT_EQ(actNumbers(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // The act's own file is read, not the list of acts, to show that the editor's values reached
    // the directory of act 2. Its descriptor is set first because the fields are read by name.
    const QString akti2 = zso.zsDirPath + QStringLiteral("/pnb2/akti.bin");
    ASSERT_GE(fk.setFileAttrIfNew(akti2, zso.pnbAktiDsr, false, false, true), 0);
    EXPECT_EQ(fk.getReprFromFile(akti2, 0, QStringLiteral("номер Акта"), QString()).trimmed(), QStringLiteral("A-1"));
    EXPECT_EQ(fk.getReprFromFile(akti2, 0, QStringLiteral("состояние"), QString()).trimmed(), QStringLiteral("в работе"));

    // The last one deleted: its number is given again; a refused question
    // deletes nothing.
    ws.answer = 2;
    // Rows count from 0, so row 2 is act 3.
    runActs(true, {QStringLiteral("UDALAKT")}, 2);
    EXPECT_EQ(ws.tableErrors.last(), QStringLiteral("1|Отмена удаления"));
    ws.answer = 1;
    // With act 3 gone the largest number is 2, so the act created next gets 3 again and the list
    // is back at three rows.
    runActs(true, {QStringLiteral("UDALAKT"), QStringLiteral("SOZDAKT")}, 2);
    EXPECT_EQ(actNumbers().size(), 3);
    EXPECT_EQ(actNumbers().last(), QStringLiteral("3"));
}

TEST_F(EgaisZsoPozTest, AnActSavedWithoutNumberOrDateIsNotKept)
{
    // Two ways to leave the header unfilled: an empty number with a good date, and a good number
    // with the date "--", which counts as no date.
    productList();
    for (const auto &nd : {qMakePair(QString(), QStringLiteral("2024-03-15")),
                           qMakePair(QStringLiteral("A-1"), QStringLiteral("--"))}) {
        // Each pass checks the first error, so those of the pass before must go.
        ws.tableErrors.clear();
        onEditor = [nd](Table *t) {
            editorLines(t, nd.first, nd.second);
            t->execRc = 1;
        };
        runActs(true, {QStringLiteral("SOZDAKT")});
        EXPECT_EQ(ws.tableErrors.value(0),
                  QStringLiteral("1|Не заполнены поля номера и/или даты акта. Акт не сохранён."));
        EXPECT_TRUE(actNumbers().isEmpty());
        // The act's directory must go as well, not only its row in the list.
        EXPECT_FALSE(QFileInfo::exists(zso.zsDirPath + QStringLiteral("/pnb1")));
    }
}

TEST_F(EgaisZsoPozTest, ClearingRemovesTheAnswersAndTheFormedDocumentOnly)
{
    // The state is one in which EGAIS has not taken the act; with a receipt added below, there is
    // something in the row for the clearing to reset.
    pnbAct({{1, 2}}, QStringLiteral("акт не принят"));
    ASSERT_TRUE(fk.setReprToFile(zso.zsAktiFfn, 0, QStringLiteral("квитанция"), QStringLiteral("kv-1")));
    // The first three are answers and the formed document. other.xml shows that files the clearing
    // does not know stay in the directory.
    for (const char *f : {"Ticket21.xml", "kv.xml", "aco.xml", "other.xml"})
        writeBytes(zso.zsGetFfn(QLatin1String(f)), "<x/>");
    ws.answer = 1;
    runActs(true, {QStringLiteral("OCHISTIT")});
    QStringList left = QDir(zso.zsGetFdn()).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("akti.bin"), QStringLiteral("other.xml"), QStringLiteral("pos.bin")}));
    // State and receipt are reset in the list of acts, and the state is checked in the act's own
    // file too, since the list is built from such files.
    EXPECT_EQ(column(zso.zsAktiFfn, QStringLiteral("состояние")), QStringList{QStringLiteral("в работе")});
    EXPECT_EQ(column(zso.zsAktiFfn, QStringLiteral("квитанция")), QStringList{QString()});
    EXPECT_EQ(column(zso.zsGetFfn(QStringLiteral("akti.bin")), QStringLiteral("состояние")),
              QStringList{QStringLiteral("в работе")});
}

TEST_F(EgaisZsoPozTest, EnterWalksTheHeaderThenWritesTheQuantity)
{
    hallRests(1);
    QStringList walk;
    QString kol, negKept;
    int rowAfter = -1;
    // The script writes into local variables by reference, so it may run only while this test's
    // body does.
    onEditor = [&](Table *t) {
        editorLines(t, QStringLiteral("С-1"), QStringLiteral("2024-03-15"));
        // Choosing one record, vibor(false), hands over the record and its row in the rests. Row 3
        // becomes position 4, because positions count from 1.
        ws.onSearch = [this](EgaisServicesDouble::ScriptedSearch *s, const QString &file) {
            s->vibor(false);
            s->rec = fk.getRec(file, 3);
            s->mainRec = 3;
            return 1;
        };
        // The same product chosen twice makes two positions; they are not merged into one.
        t->key(QStringLiteral("VIBORPROD"), 0);
        t->key(QStringLiteral("VIBORPROD"), 0);
        t->focus = QStringLiteral("AktNom");
        // From AktNom four ENTERs pass through the date, the reason and the comment and end in
        // Kolvo. The focus left there is what makes the next ENTER write the quantity.
        for (int i = 0; i < 4; ++i) {
            t->key(QStringLiteral("ENTER"), 0);
            walk << t->focus;
        }
        // The quantity goes to the current row. After ENTER writes 2.5 to row 0 the cursor stands
        // on row 1, so the next entry belongs to the second position.
        t->cur = 0;
        t->lines[QStringLiteral("Kolvo")] = QStringLiteral("2.5");
        t->key(QStringLiteral("ENTER"), 0);
        kol = t->lines.value(QStringLiteral("Kolvo"));
        rowAfter = t->cur;
        // a quantity below zero goes into no act: the line shows the one kept
        t->lines[QStringLiteral("Kolvo")] = QStringLiteral("-1");
        t->key(QStringLiteral("ENTER"), 0);
        // The refused -1 was meant for row 1, whose quantity is still the 4 taken from the rests,
        // so the line shows 4 and not the 2.5 of row 0.
        negKept = t->lines.value(QStringLiteral("Kolvo"));
        // Entry 4 of the reasons is the one stored as "Порча".
        t->comboAt[QStringLiteral("AktPr")] = 4;
        t->execRc = 1;
    };
    runActs(false, {QStringLiteral("SOZDAKT")});
    EXPECT_EQ(walk, (QStringList{QStringLiteral("AktDat"), QStringLiteral("AktPr"), QStringLiteral("AktKom"),
                                 QStringLiteral("Kolvo")}));
    EXPECT_EQ(kol, QStringLiteral("2.5"));
    EXPECT_EQ(rowAfter, 1);
    EXPECT_EQ(negKept, QStringLiteral("4"));
    EXPECT_TRUE(ws.tableErrors.contains(QStringLiteral("1|Количество <-1> меньше нуля, не записано.")))
        << ws.tableErrors.join(' ').toStdString();
    const QString pos = zso.zsGetFfn(QStringLiteral("pos.bin"));
    // Quantities are kept with three decimals, so 2.5 reads back as 2.500.
    EXPECT_EQ(column(pos, QStringLiteral("кол-во")), (QStringList{QStringLiteral("2.500"), QStringLiteral("4.000")}));
    EXPECT_EQ(column(pos, QStringLiteral("позиция")), (QStringList{QStringLiteral("4"), QStringLiteral("4")}));
    EXPECT_EQ(column(zso.zsAktiFfn, QStringLiteral("причина")), QStringList{QStringLiteral("Порча")});
    EXPECT_EQ(column(zso.zsAktiFfn, QStringLiteral("позиций")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(ws.setups.first(), QStringLiteral("Постановка на баланс/Акты|Зал. Списание с марками. Актов: 0"));
}

TEST_F(EgaisZsoPozTest, AWholeSearchResultAddsItsRecordsNumberedByTheirRows)
{
    // Two requests of rests are present and the products must come from the later one; the 2 in
    // the names and in the "остатки" column shows it.
    hallRests(1);
    hallRests(2);
    const QString result = g.path(QStringLiteral("rez.bin"));
    onEditor = [&](Table *t) {
        editorLines(t, QStringLiteral("С-2"), QStringLiteral("2024-03-15"));
        ws.onSearch = [&](EgaisServicesDouble::ScriptedSearch *s, const QString &file) {
            // The lambda returns an int, so an ASSERT macro, which leaves by a plain return, would
            // not compile here.
            Z7_STEP(fk.setFileAttrIfNew(result, pZoOstPoziciiDsr, false, false, true) >= 0);
            Z7_STEP(fk.setFile(result, fk.getRec(file, 1) + fk.getRec(file, 3) + fk.getRec(file, 4)));
            s->vibor(true);
            s->curFile = result;
            // In the result file the records are rows 0, 1 and 2, while mainRecs keeps their rows
            // in the rests. Positions are numbered by the latter: 1, 3, 4 give 2, 4, 5.
            s->mainRecs = {1, 3, 4};
            return 1;
        };
        t->key(QStringLiteral("VIBORPROD"), 0);
        // A cancelled search adds nothing.
        ws.onSearch = [](EgaisServicesDouble::ScriptedSearch *, const QString &) { return 0; };
        t->key(QStringLiteral("VIBORPROD"), 0);
        t->execRc = 1;
    };
    runActs(false, {QStringLiteral("SOZDAKT")});
    // The first part of the recorded search is dropped, and the comparison covers the title and
    // what follows it.
    EXPECT_EQ(ws.searches.value(0).section(QLatin1Char('|'), 1),
              QStringLiteral("Выбор продукции из последних остатков. Документ № 2|"));
    const QString pos = zso.zsGetFfn(QStringLiteral("pos.bin"));
    EXPECT_EQ(column(pos, QStringLiteral("позиция")),
              (QStringList{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5")}));
    EXPECT_EQ(column(pos, QStringLiteral("остатки")), (QStringList{QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2")}));
    EXPECT_EQ(column(pos, QStringLiteral("название")),
              (QStringList{QStringLiteral("Товар 2-2"), QStringLiteral("Товар 2-4"), QStringLiteral("Товар 2-5")}));
    EXPECT_EQ(column(pos, QStringLiteral("кол-во")),
              (QStringList{QStringLiteral("2.000"), QStringLiteral("4.000"), QStringLiteral("5.000")}));
}

TEST_F(EgaisZsoPozTest, MarksFollowTheQuantityInWholeBottles)
{
    hallRests(1);
    // hallRests has already set the hall flag; the act itself is a write-off, so the mode, the
    // directory and the descriptor are switched here before any path is built.
    zso.flagPnb = false;
    ASSERT_EQ(zso.zsSetEnv(QStringLiteral("sps")), 0);
    zso.zsPozDsr = zso.spsZalPozDsr;
    zso.nomAkt = QStringLiteral("1");
    ASSERT_FALSE(zso.zsSetOprSubDir());
    zso.zsPozFfn = zso.zsGetFfn(QStringLiteral("pos.bin"));
    ASSERT_GE(fk.setFileAttrIfNew(zso.zsPozFfn, zso.spsZalPozDsr, false, false, true), 0);
    ASSERT_GE(fk.resetFile(zso.zsPozFfn), 0);
    ASSERT_EQ(fk.dobavRecDflt(zso.zsPozFfn, 1), 0);
    // The position number goes into the name of the marks file: position 7 has its marks in
    // marki7.bin.
    ASSERT_TRUE(fk.setReprToFile(zso.zsPozFfn, 0, QStringLiteral("позиция"), QStringLiteral("7")));
    // Half a bottle has no mark of its own: 2.5 gives two mark records, and the window's title
    // says 2.
    ASSERT_TRUE(fk.setReprToFile(zso.zsPozFfn, 0, QStringLiteral("кол-во"), QStringLiteral("2.5")));
    const QString m68(68, QLatin1Char('A')), m150(150, QLatin1Char('B'));
    QStringList errs;
    ws.onTableExec = [&](Table *t) {
        // The mark is typed into the same line Kolvo that holds the quantity in the editor. Row 0
        // gets a mark of a right length, row 1 is offered lengths just beside 68 and 150 and must
        // stay empty.
        t->lines[QStringLiteral("Kolvo")] = m68;
        t->key(QStringLiteral("ENTER"), 0);
        for (int len : {67, 151}) {
            t->lines[QStringLiteral("Kolvo")] = QString(len, QLatin1Char('C'));
            t->key(QStringLiteral("ENTER"), 1);
        }
        // The errors are copied while the window still exists, since t is of use only inside its
        // run.
        errs = t->errors;
    };
    ASSERT_EQ(zso.vvodMarok(nullptr, 0), 0) << zso.getLastMsg().toStdString();
    const QString mrk = zso.zsGetFfn(QStringLiteral("marki7.bin"));
    EXPECT_EQ(column(mrk, QStringLiteral("марка")), (QStringList{m68, QString()}));
    EXPECT_EQ(errs, (QStringList{QStringLiteral("Неправильная длина марка - 67, должна быть 68 или 150."),
                                 QStringLiteral("Неправильная длина марка - 151, должна быть 68 или 150.")}));
    EXPECT_TRUE(ws.setups.last().startsWith(QStringLiteral("Марки|Остатки №. Позиция 7. Кол-во 2.")));

    // The quantity changed: the first entry fixes the file, the second opens.
    ws.setups.clear();
    // The file holds 2 records and the quantity is now 3, so one is added. The call returns 1
    // without opening the window, and the user sees the message first.
    ASSERT_TRUE(fk.setReprToFile(zso.zsPozFfn, 0, QStringLiteral("кол-во"), QStringLiteral("3")));
    EXPECT_EQ(zso.vvodMarok(nullptr, 0), 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("В файл марок добавлено 1 записей."));
    EXPECT_TRUE(ws.setups.isEmpty());
    // From 3 records to 1: two are removed, and again the window stays closed until the next call.
    ASSERT_TRUE(fk.setReprToFile(zso.zsPozFfn, 0, QStringLiteral("кол-во"), QStringLiteral("1")));
    EXPECT_EQ(zso.vvodMarok(nullptr, 0), 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Из файла марок удалено 2 записей."));
    // Now the count agrees and the window opens. The 150-character mark is written to row 0, the
    // only record left.
    ws.onTableExec = [&](Table *t) {
        t->lines[QStringLiteral("Kolvo")] = m150;
        t->key(QStringLiteral("ENTER"), 0);
    };
    EXPECT_EQ(zso.vvodMarok(nullptr, 0), 0);
    EXPECT_EQ(column(mrk, QStringLiteral("марка")), QStringList{m150});
    // The act has one position, so row 5 is past the end and is refused.
    EXPECT_EQ(zso.vvodMarok(nullptr, 5), 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Ошибка выбора. Нет такой записи."));
}

TEST_F(EgaisZsoPozTest, ProductsOfSeveralListsComeThroughTheInnWindow)
{
    productList();
    int innRuns = 0;
    onEditor = [&](Table *t) {
        if (t->screen == QStringLiteral("Постановка на баланс/ИНН")) {
            // Chosen twice, then left.
            t->execRc = ++innRuns <= 2 ? 1 : 0;
            t->cur = 0;
            return;
        }
        editorLines(t, QStringLiteral("П-1"), QStringLiteral("2024-03-15"));
        ws.onSearch = [this](EgaisServicesDouble::ScriptedSearch *s, const QString &file) {
            // The search is already counted when the script runs, so size 1 means the first one.
            // It takes record 1 and the second search record 0, which gives the positions in the
            // order 2, 1.
            const int n = ws.searches.size() == 1 ? 1 : 0;
            s->rec = fk.getRec(file, n);
            return 1;
        };
        // One key press brings both products, since the INN window keeps coming back within it.
        t->key(QStringLiteral("VIBORPROD"), 0);
        t->execRc = 1;
    };
    runActs(true, {QStringLiteral("SOZDAKT")});
    EXPECT_EQ(innRuns, 3);
    EXPECT_EQ(ws.searches.value(0).section(QLatin1Char('|'), 1),
              QStringLiteral("Выбор продукции для ИНН 7700000001.|название"));
    const QString pos = zso.zsGetFfn(QStringLiteral("pos.bin"));
    EXPECT_EQ(column(pos, QStringLiteral("позиция")), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_EQ(column(pos, QStringLiteral("ИНН")), (QStringList{kInn, kInn}));
    // A product list says nothing of how many bottles there are, so the quantity starts at zero;
    // products taken from the rests bring theirs.
    EXPECT_EQ(column(pos, QStringLiteral("кол-во")), (QStringList{QStringLiteral("0.000"), QStringLiteral("0.000")}));
    EXPECT_EQ(column(pos, QStringLiteral("производитель:принадлежность")),
              (QStringList{QStringLiteral("FO"), QStringLiteral("UL")}));
    EXPECT_EQ(column(zso.zsAktiFfn, QStringLiteral("позиций")), QStringList{QStringLiteral("2")});
}

TEST_F(EgaisZsoPozTest, PuttingOnBalanceIsFormedAsTheProductLinesSay)
{
    pnbAct({{1, 12}, {2, 3}});
    ASSERT_EQ(zso.formPostNaBal(0), 0) << zso.getLastMsg().toStdString();
    const QString doc = aco();
    // The whole document is read through, because the reader reports an error in the markup only
    // on reaching it.
    QXmlStreamReader x(doc);
    while (!x.atEnd())
        x.readNext();
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    // The test data has no percent sign, so one found here would be a place in the template that
    // was not filled.
    EXPECT_FALSE(doc.contains(QLatin1Char('%')));
    EXPECT_TRUE(doc.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")));
    // Text with quotes, ampersand and angle brackets must come out escaped. The last case says
    // that the foreign producer gets no empty INN element, and the count of one INN below says the
    // same for the whole document.
    const struct {
        const char *text;
        bool in;
    } cases[] = {
        {"<pref:FullName>Водка &quot;Тест&quot; &amp; &lt;1&gt;</pref:FullName>", true},
        {"<oref:FullName>ООО Завод &amp; Ко</oref:FullName>", true},
        {"<oref:INN>7700000001</oref:INN>", true},
        {"<oref:KPP>770001001</oref:KPP>", true},
        {"<oref:RegionCode>77</oref:RegionCode>", true},
        {"<oref:FO>", true},
        {"<ainp:Quantity>12</ainp:Quantity>", true},
        {"<ainp:Quantity>3</ainp:Quantity>", true},
        {"<ainp:Identity>2</ainp:Identity>", true},
        {"<ainp:Identity>П-1</ainp:Identity>", true},
        {"<ainp:ActDate>2024-03-15</ainp:ActDate>", true},
        {"<ns:FSRAR_ID>030000123456</ns:FSRAR_ID>", true},
        {"<oref:INN></oref:INN>", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(doc.contains(QString::fromUtf8(c.text)), c.in) << c.text;
    EXPECT_EQ(doc.count(QStringLiteral("<oref:INN>")), 1);

    // A product beyond the list, or a list line short of values.
    const struct {
        int line;
        QByteArray list;
        const char *msg;
    } bad[] = {
        {3, QByteArray(), "Мало параметров <1>"},
        {1, "@Водка;0001;40;0.5;200;FSRAR1;7700000001;770001001;Завод;Завод;643;77\n", "Мало параметров <12>"},
    };
    for (const auto &b : bad) {
        SCOPED_TRACE(b.msg);
        pnbAct({{b.line, 1}});
        // Written after pnbAct, which restores the full list. Only the text changes and pos.bin
        // stays as it was, so the error shows that the document is formed from pos.txt.
        if (!b.list.isEmpty())
            writeBytes(zso.getInnFfn(QStringLiteral("pos.txt")), b.list);
        // The old message is cleared so that it cannot pass for the one expected.
        zso.lastMsgText.clear();
        EXPECT_EQ(zso.formPostNaBal(0), 1);
        EXPECT_EQ(zso.getLastMsg(), QString::fromUtf8(b.msg));
    }
}

// A product list that reads short is none: its product at the cut never goes
// into the document with its last value cut.
TEST_F(EgaisZsoPozTest, PuttingOnBalanceFromAListThatReadsShortIsNotFormed)
{
    pnbAct({{1, 12}});
    const QString list = zso.getInnFfn(QStringLiteral("pos.txt"));
    const QByteArray text = readBytes(list);
    // The search runs over UTF-8 bytes, because the read limit below counts bytes: the semicolon
    // is 1 and the two Cyrillic letters are 4, together 5.
    const int cut = text.indexOf(QString::fromUtf8(";Москва;").toUtf8());
    ASSERT_GT(cut, 0);
    int rc = 0;
    {
        FileReadFails bad(list, quint64(cut) + 5);  // within "Москва", after "Мо"
        ASSERT_TRUE(bad.ready());
        rc = zso.formPostNaBal(0);
    }
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Не прочитан файл %1").arg(list));
    EXPECT_FALSE(QFileInfo::exists(zso.zsGetFfn(QStringLiteral("aco.xml")))) << aco().toStdString();
    // The read failure ended with the block above, so the same call now succeeds with nothing else
    // changed.
    ASSERT_EQ(zso.formPostNaBal(0), 0) << zso.getLastMsg().toStdString();
    EXPECT_TRUE(aco().contains(QString::fromUtf8("<oref:description>Москва</oref:description>")));
}

// A product list that reads whole for its check and short for its products
// is no list without products: the products table and its count stay as
// they were, and the message says the list was not read.
TEST_F(EgaisZsoPozTest, AProductListThatReadsShortKeepsItsTable)
{
    productList();
    const QString list = zso.getInnFfn(QStringLiteral("pos.txt"));
    const QString bin = zso.getInnFfn(QStringLiteral("pos.bin"));
    const QString inni = zso.getInnFfn(QStringLiteral("inni.bin"));
    // The bytes are kept for comparison, since an equal number of rows would not show that the
    // contents stayed.
    const QByteArray table = readBytes(bin);
    ASSERT_EQ(fk.getRowsOfFile(bin, false), 2);
    ASSERT_EQ(fk.getReprFromFile(inni, 0, QStringLiteral("позиций"), QString()).trimmed(), QStringLiteral("2"));
    zso.lastMsgText.clear();
    int rc = 0;
    {
        // the check reads the whole list; the products' read stops 5 bytes in
        FileReadFails bad(list, quint64(QFileInfo(list).size()) + 5);
        ASSERT_TRUE(bad.ready());
        rc = zso.spCreNewSpisok();
    }
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Не прочитан файл %1").arg(list));
    EXPECT_EQ(fk.getRowsOfFile(bin, false), 2);
    EXPECT_EQ(readBytes(bin), table);
    EXPECT_EQ(fk.getReprFromFile(inni, 0, QStringLiteral("позиций"), QString()).trimmed(), QStringLiteral("2"));
}

// The count of products changes only with the table: a list whose value
// does not convert, or whose table cannot be written, leaves the table and
// its count as they were, an empty list among them.
TEST_F(EgaisZsoPozTest, TheProductCountChangesOnlyWithItsTable)
{
    productList();
    const ProductFiles f = productFiles();
    const QByteArray table = readBytes(f.bin);
    const QByteArray good("@Пиво;0003;5;0.5;500;FSRAR3;;;Пивзавод;Пивзавод;643;;Тула;\n");
    // In the first case a good line comes before the bad one, "сорок" where a number belongs, and
    // even the good line must not reach the table. In the second the new list has 2 products like
    // the old one, so there the bytes of the table tell the difference, not the count.
    const struct {
        const char *name;
        QByteArray text;
        bool refused;  // the table cannot take its name
        QString msg;
    } cases[] = {
        {"a value that does not convert", good + "@Ром;0004;сорок;0.7;200;FSRAR4;;;Ромзавод;Ромзавод;643;;Тула;\n",
         false, QStringLiteral("Список продукции %1 не преобразован: значений с ошибками 1.").arg(f.list)},
        {"a table not written", good + good, true, QStringLiteral("Ошибки преобразования файла %1.").arg(f.list)},
        {"an empty list not written", QByteArray(), true, QStringLiteral("Нет продукции.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeBytes(f.list, c.text));
        zso.lastMsgText.clear();
        int rc = 0;
        {
            // Held by pointer so that only the cases that need it block the renaming. The block
            // ends before the checks, which then see the files as the call left them.
            std::unique_ptr<RenameOntoFails> refused;
            if (c.refused) {
                refused = std::make_unique<RenameOntoFails>(f.bin);
                ASSERT_TRUE(refused->ready());
            }
            rc = zso.spCreNewSpisok();
        }
        EXPECT_EQ(rc, 1);
        // Only the end is compared, as the message may have other text before it.
        EXPECT_TRUE(zso.getLastMsg().endsWith(c.msg)) << zso.getLastMsg().toStdString();
        EXPECT_EQ(readBytes(f.bin), table);
        EXPECT_EQ(productCount(f), QStringLiteral("2"));
    }
    // A list that converts and is written brings its count with it.
    ASSERT_TRUE(writeBytes(f.list, good));
    // The count goes from 2 to 1 together with the table, so the unchanged 2 above was not a count
    // that never moves.
    ASSERT_EQ(zso.spCreNewSpisok(), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(fk.getRowsOfFile(f.bin, false), 1);
    EXPECT_EQ(productCount(f), QStringLiteral("1"));
}

// The document kept for every later send goes on the disk whole or not at
// all: a full disk is told and leaves nothing that a send would take for
// formed.
TEST_F(EgaisZsoPozTest, PuttingOnBalanceNotWrittenWholeIsToldAndNeverSent)
{
    pnbAct({{1, 12}, {2, 3}});
    peer.on("POST", "/opt/in/ActChargeOnShop_v2", QByteArray("<A><url>kv-b</url><sign/><ver/></A>"));
    const QString acoFfn = zso.zsGetFfn(QStringLiteral("aco.xml"));
    int rc = 0;
    {
        // The disk is full only for this path and only inside the block; the send further down
        // writes the same file normally.
        FailingPath full(acoFfn, FsFailure::DiskFull);
        ASSERT_TRUE(full.ready());
        rc = zso.formPostNaBal(0);
    }
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Ошибка записи файла <%1>").arg(acoFfn));
    // An absent file and an empty one are both accepted; what must not remain is a part of the
    // document. The temporary file of the save has to be gone too.
    EXPECT_FALSE(QFileInfo::exists(acoFfn) && QFileInfo(acoFfn).size() > 0);
    EXPECT_FALSE(QFileInfo::exists(saveTempName(acoFfn)));

    // The next send forms the document anew and posts it whole.
    ASSERT_EQ(zso.otpravPostNaBal(nullptr, 0), 0) << zso.getLastMsg().toStdString();
    ASSERT_EQ(peer.requests.size(), 1);
    // The quantity 3 belongs to the second position, so finding it shows that the body goes on
    // past the first one.
    EXPECT_TRUE(peer.requests.first().body.contains("<ainp:Quantity>3</ainp:Quantity>"));
    QXmlStreamReader x(aco());
    while (!x.atEnd())
        x.readNext();
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
}

// The kept document that reads short is told and stays where it is: a cut
// one never goes to the module.
TEST_F(EgaisZsoPozTest, PuttingOnBalanceThatReadsShortIsNotPosted)
{
    pnbAct({{1, 12}, {2, 3}});
    peer.on("POST", "/opt/in/ActChargeOnShop_v2", QByteArray("<A><url>kv-b</url><sign/><ver/></A>"));
    ASSERT_EQ(zso.formPostNaBal(0), 0) << zso.getLastMsg().toStdString();
    const QString acoFfn = zso.zsGetFfn(QStringLiteral("aco.xml"));
    const QByteArray whole = readBytes(acoFfn);
    // The document must be well over the 100 bytes let through below, or the read would not be cut
    // at all.
    ASSERT_GT(whole.size(), 200);
    int rc = 0;
    {
        FileReadFails bad(acoFfn, 100);
        ASSERT_TRUE(bad.ready());
        zso.lastMsgText.clear();
        rc = zso.otpravPostNaBal(nullptr, 0);
    }
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Ошибка чтения файла <%1>").arg(acoFfn));
    EXPECT_TRUE(peer.requests.isEmpty());
    // Nothing was posted, so the act stays in work and can be sent again, with the kept document
    // unchanged byte for byte.
    EXPECT_EQ(column(zso.zsAktiFfn, QStringLiteral("состояние")), QStringList{QStringLiteral("в работе")});
    EXPECT_EQ(readBytes(acoFfn), whole);
}

TEST_F(EgaisZsoPozTest, AnActIsPostedWhileNotTakenAndAlwaysAsTheEditorShowsIt)
{
    pnbAct({{1, 12}});
    peer.on("POST", "/opt/in/ActChargeOnShop_v2", QByteArray("<A><url>kv-b</url><sign/><ver/></A>"));
    ASSERT_EQ(zso.otpravPostNaBal(nullptr, 0), 0) << zso.getLastMsg().toStdString();
    ASSERT_EQ(peer.requests.size(), 1);
    EXPECT_TRUE(peer.requests.first().body.contains("filename=\"ActChargeOnShop.xml\""));
    EXPECT_TRUE(peer.requests.first().body.contains("<ainp:Quantity>12</ainp:Quantity>"));
    // The url of the module's answer, kv-b, is stored as the receipt. The state is checked in the
    // list of acts and the receipt in the act's own file, so both must have been updated.
    EXPECT_EQ(column(zso.zsAktiFfn, QStringLiteral("состояние")), QStringList{QStringLiteral("квитанция получена")});
    EXPECT_EQ(column(zso.zsGetFfn(QStringLiteral("akti.bin")), QStringLiteral("квитанция")),
              QStringList{QStringLiteral("kv-b")});

    // Taken by EGAIS: never again.
    for (const char *state : {"квитанция получена", "акт проведён", "акт принят"}) {
        // The state is set by hand in the list of acts alone, which is enough for the refusal. The
        // request count after the loop shows that none of the three calls reached the module.
        ASSERT_TRUE(fk.setReprToFile(zso.zsAktiFfn, 0, QStringLiteral("состояние"), QString::fromUtf8(state)));
        EXPECT_EQ(zso.otpravPostNaBal(nullptr, 0), 1);
        EXPECT_EQ(zso.getLastMsg(),
                  QStringLiteral("Акт № 1 в состоянии <%1>. Повторная отправка недопустима.").arg(QString::fromUtf8(state)));
    }
    EXPECT_EQ(peer.requests.size(), 1);

    // Refused, cleared and changed: the new post carries the change.
    ASSERT_TRUE(fk.setReprToFile(zso.zsAktiFfn, 0, QStringLiteral("состояние"), QStringLiteral("акт не принят")));
    ws.answer = 1;
    ws.tableRc = 0;
    // Clearing removes the formed aco.xml. Without that the kept document, still with quantity 12,
    // would be there for the next send.
    ASSERT_EQ(zso.zsOchistPostNaBal(0), 0);
    EgaisTableDouble editor;
    editor.lines[QStringLiteral("Kolvo")] = QStringLiteral("7");
    // The focus on Kolvo makes ENTER write the quantity, here to row 0. No editor window runs, so
    // the slot is given this double directly, and the pointer is reset before the local object
    // goes out of scope.
    editor.focus = QStringLiteral("Kolvo");
    zso.spTabDlg = &editor;
    zso.slZsPozicii(QStringLiteral("ENTER"), 0);
    zso.spTabDlg = nullptr;
    // Emptied so that first() below is the new request and not the one with quantity 12.
    peer.requests.clear();
    ASSERT_EQ(zso.otpravPostNaBal(nullptr, 0), 0) << zso.getLastMsg().toStdString();
    ASSERT_EQ(peer.requests.size(), 1);
    EXPECT_TRUE(peer.requests.first().body.contains("<ainp:Quantity>7</ainp:Quantity>"));

    // A failed post keeps the act in work and the document for the next one.
    ASSERT_TRUE(fk.setReprToFile(zso.zsAktiFfn, 0, QStringLiteral("состояние"), QStringLiteral("в работе")));
    peer.on("POST", "/opt/in/ActChargeOnShop_v2", QByteArray("no"), 500);
    EXPECT_EQ(zso.otpravPostNaBal(nullptr, 0), 1);
    EXPECT_EQ(column(zso.zsAktiFfn, QStringLiteral("состояние")), QStringList{QStringLiteral("в работе")});
    EXPECT_TRUE(QFileInfo::exists(zso.zsGetFfn(QStringLiteral("aco.xml"))));
}
