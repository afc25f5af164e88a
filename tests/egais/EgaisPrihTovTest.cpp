// The keys of the archive list and the one-waybill window, the positions
// view and the deletion of a waybill from the common table, over the
// scripted window services.
#include "egais/EgaisPrihEnv.h"
#include "egais/EgaisWinDouble.h"
#include "support/FailingFs.h"

#include "directories/SpravTov.h"
#include "egais/EgaisTellor.h"
#include "exchange/korvex/DusKorvex.h"
#include "tables/BinTabDsr.h"

#include <QTime>

#include <optional>

using namespace z7test;

namespace {

// Two waybills and a form 2 document are taken in by prihAkti(), which leaves a table of two rows:
// row 0 is Н-1, row 1 is Н-2. The tests then press keys by name and row through slPrihTTN() or
// slArhTTN() and read what the scripted services wrote down: questions, errors, window layouts and
// redraws.
class EgaisPrihTovTest : public EgaisPrihEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startPrih());
        putDoc(QStringLiteral("WAYBILL_v4123"));
        putDoc(QStringLiteral("WAYBILL_v4124"));
        putDoc(QStringLiteral("FORM2REGINFO501"));
        ASSERT_EQ(prih->prihAkti(), 0);
        // The services must stand before a key is pressed, as the windows and questions of the
        // module go through this pointer.
        EgaisWinServices::services = &ws;
        list.reset(new EgaisServicesDouble::ScriptedTable(&ws));
        prih->aktiDlg = list.get();
    }
    void TearDown() override
    {
        // The module belongs to the base class and outlives the members below, so its pointer to
        // the list and the global pointer to ws are cleared while both still exist.
        prih->aktiDlg = nullptr;
        EgaisWinServices::services = nullptr;
    }
    EgaisServicesDouble ws;
    std::unique_ptr<EgaisServicesDouble::ScriptedTable> list;
    // A waybill's folder is named "ttn" plus its document number: ttn20190316124 is the folder of
    // the row whose "ном.док." is 20190316124.
    const QString s1 = QStringLiteral("ttn20190315123");
    const QString s2 = QStringLiteral("ttn20190316124");
    const QString t1 = QStringLiteral("Накладная № Н-1 от 2019-03-15.");
};

} // namespace

TEST_F(EgaisPrihTovTest, DeletionFromTheTable)
{
    // Refused: nothing changes.
    ws.answer = 0;
    // With answer 0 the operator says no: the question is shown once, an error line is written and
    // both rows stay.
    prih->slPrihTTN(QStringLiteral("UDALTAB"), 0);
    EXPECT_EQ(ws.shown, QStringList{QStringLiteral("Удаление из таблицы.|") + t1});
    // arg() replaces both %1 marks at once, so the waybill's title is expected twice in the line.
    // The leading "1|" marks an error, "0|" a plain message.
    EXPECT_EQ(ws.tableErrors, QStringList{QStringLiteral("1|%1 %1 ТТН не удалена из таблицы").arg(t1)});
    EXPECT_EQ(fk.getRowsOfFile(glob.aktiFn, false), 2);

    // Confirmed: the folder and the row go, the next row moves up.
    ws.answer = 1;
    ws.tableErrors.clear();
    // The same key and row as before; the answer alone makes the difference.
    prih->slPrihTTN(QStringLiteral("UDALTAB"), 0);
    EXPECT_FALSE(QFileInfo::exists(glob.prhDir + s1));
    ASSERT_EQ(fk.getRowsOfFile(glob.aktiFn, false), 1);
    // Row numbers are not stable over a deletion: row 0 now holds the second waybill, which is why
    // the next press uses 0 again.
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("ном.док.")), QStringLiteral("20190316124"));
    EXPECT_TRUE(ws.tableErrors.isEmpty());

    // A folder already gone: reported, the row removed all the same.
    QDir(glob.prhDir + s2).removeRecursively();
    // The folder was removed by hand just above, so the deletion has a row to drop but no folder.
    // It must not stop there, or the row would stay in the table with nothing behind it.
    prih->slPrihTTN(QStringLiteral("UDALTAB"), 0);
    EXPECT_EQ(ws.tableErrors,
              QStringList{QStringLiteral("1|Накладная № Н-2 от 2019-03-16.  Ошибки при удалении из таблицы")});
    EXPECT_EQ(fk.getRowsOfFile(glob.aktiFn, false), 0);
}

TEST_F(EgaisPrihTovTest, ArchiveListKeys)
{
    // Both waybills go to the archive by their row in the current table. The second is still row 1
    // after the first has moved, so archiving does not shift the rows as a deletion does.
    ASSERT_TRUE(glob.moveToArhDate(0));
    ASSERT_TRUE(glob.moveToArhDate(1));
    // The archive has a list file of its own, built here from the archived folders; the keys below
    // take their rows from it.
    ASSERT_EQ(glob.creAktiForArhs(), 0);
    ASSERT_EQ(fk.getRowsOfFile(glob.arhAktiFn, false), 2);
    ws.tableRc = 0;
    // Moving the cursor stores the row and draws nothing again.
    prih->slArhTTN(QStringLiteral("ROW"), 1);
    EXPECT_EQ(prih->curAktRow, 1);
    EXPECT_TRUE(ws.tableRedraws.isEmpty());

    prih->slArhTTN(QStringLiteral("PROSMTOV"), 0);
    // A set-up is written down as layout, then title, parted by "|".
    EXPECT_EQ(ws.setups.last(), QStringLiteral("Просмотр архива/Акт приёма|Накладная № Н-1 от 2019-03-15"));
    prih->slArhTTN(QStringLiteral("PROSMTTN"), 1);
    // The same information window serves current and archived waybills; the list file handed to it
    // tells them apart, so here it must be the archive's.
    EXPECT_EQ(ws.aktCalls.last(), QStringLiteral("Приём алкоголя/ТТН/Доп.инф.|info|") + glob.arhAktiFn);
    // The key on row 1 also makes that waybill the current one.
    EXPECT_EQ(glob.getCurTTN(), 1);

    // The one-waybill window over the archive, and its keys.
    QStringList inside;
    // Runs while a scripted table is open, that is inside the slArhTTN() call below. Other tables
    // pass through here too, so anything but the one-waybill window is left at once.
    ws.onTableExec = [&](EgaisServicesDouble::ScriptedTable *) {
        if (!ws.setups.last().startsWith(QStringLiteral("Перемещение алкоголя/ТТН")))
            return;
        // Read while the window is open: the waybill's folder must be the one under the archive,
        // not the one under the intake.
        inside << prih->ttnDir;
        ws.tableKey(QStringLiteral("PROSMTTN"), 0);
        inside << ws.aktCalls.last();
        // The transfer to the hall works on the archive folder (the module
        // does not answer here).
        ws.answer = 0;
        // Refused first: the question and the error are noted before the answer is turned to 1, as
        // last() would give later entries afterwards.
        ws.tableKey(QStringLiteral("VTORGZAL"), 0);
        inside << ws.shown.last() << ws.tableErrors.last();
        ws.answer = 1;
        ws.tableKey(QStringLiteral("VTORGZAL"), 0);
        // After a yes the transfer file stands in the archive folder with one row, although the
        // module gave no answer.
        inside << QString::number(fk.getRowsOfFile(glob.arhDir + s1 + QStringLiteral("/zsakti.bin"), false));
    };
    prih->slArhTTN(QStringLiteral("PEREMTOV"), 0);
    // The five entries follow the order of the callback: folder, information call, question,
    // refusal, number of rows.
    EXPECT_EQ(inside, (QStringList{glob.arhDir + s1, QStringLiteral("Приём алкоголя/ТТН/Доп.инф.|info|") + glob.arhAktiFn,
                                   QStringLiteral("Перемещение в торговый зал|ТТН не подтверждена.\r\nПереместить?"),
                                   QStringLiteral("1|Акт не подтверждён."), QStringLiteral("1")}));
    // The total over the whole test up to here, so another key press added above may change it.
    EXPECT_EQ(ws.tableRedraws.size(), 6);

    // A row past the end.
    prih->slArhTTN(QStringLiteral("PROSMTOV"), 5);
    EXPECT_EQ(ws.tableErrors.last(), QStringLiteral("1|Нет ТТН."));
}

TEST_F(EgaisPrihTovTest, OneWaybillWindowOfACurrentWaybill)
{
    // The code a scripted table gives back when it closes; the script itself runs before that, in
    // onTableExec.
    ws.tableRc = 0;
    QStringList seen;
    bool stayed = false;
    ws.onTableExec = [&](EgaisServicesDouble::ScriptedTable *) {
        if (!ws.setups.last().startsWith(QStringLiteral("Перемещение алкоголя/ТТН")))
            return;
        // The window's own keys (the positions view opened by one has none).
        const auto key = ws.tableKey;
        key(QStringLiteral("PROSMTTN"), 0);
        seen << ws.aktCalls.last();
        key(QStringLiteral("PROSMTOV"), 0);
        seen << ws.setups.last();
        // The local goods file: registered, never written, then forgotten.
        ASSERT_GE(fk.setFileAttrIfNew(prih->ttnSptFn, glob.aktDsr, false, false, true), 0);
        key(QStringLiteral("UDALSPT"), 0);
        key(QStringLiteral("UDALSPT"), 0);
        // A local goods file that the disk does not let go is told as kept.
        ASSERT_GE(fk.setFileAttrIfNew(prih->ttnSptFn, glob.aktDsr, false, false, true), 0);
        {
            // A folder stands where the goods file would be, so it cannot be removed as a file.
            FailingPath stuck(prih->ttnSptFn, FsFailure::FolderInPlace);
            ASSERT_TRUE(stuck.ready());
            key(QStringLiteral("UDALSPT"), 0);
            // Looked at inside the block, while the obstacle is still in place.
            stayed = QFileInfo::exists(prih->ttnSptFn);
        }
        // Added in one go after the two views, which is why the three messages come last in the
        // expected list.
        seen << ws.tableErrors;
    };
    // The call comes back after the window has closed, so the script has run in full when seen is
    // compared.
    prih->slPrihTTN(QStringLiteral("PEREMTOV"), 0);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Приём алкоголя/ТТН/Доп.инф.|info|") + glob.aktiFn,
                                 QStringLiteral("Просмотр архива/Акт приёма|Накладная № Н-1 от 2019-03-15"),
                                 QStringLiteral("0|Локальный справочник товаров удалён"),
                                 // FIXED: forgotten and not on disk, it is gone.
                                 QStringLiteral("0|Локальный справочник товаров удалён"),
                                 QStringLiteral("1|Локальный справочник товаров не удалён")}));
    EXPECT_TRUE(stayed);
}

namespace {

// The goods editor: the test's script plays the operator.
class EditorDouble : public EgaisWinServices::Editor
{
public:
    void setFk(const QString &key, const QString &caption) override { fks << key + QLatin1Char('=') + caption; }
    int exec() override
    {
        // The script runs inside exec(), where the operator would work, so what it writes to the
        // goods file is there when the caller goes on.
        if (script)
            script();
        return 0;
    }
    // The name of the key the editor was left by; the caller reads it after exec() to tell a plain
    // exit from adding the goods.
    QString getLastFkName() const override { return last; }
    QStringList fks;
    std::function<void()> script;
    QString last;
};

// Hands out an EditorDouble and notes the file and title it was opened for. The tests set onEdit
// for the operator's changes and lastKey for the key that closes the editor.
class EditorServices : public EgaisServicesDouble
{
public:
    Editor *editor(QWidget *, const QString &file, BinTabDsr *, const QString &title, bool *ok) override
    {
        *ok = true;
        opened << file + QLatin1Char('|') + title;
        // Handed over to the caller and not kept here, so a test must not reach for the editor
        // afterwards.
        auto *e = new EditorDouble;
        // Holding the bare pointer is sound because the script is a member of the editor it points
        // to and is called from that editor's exec(). The keys are copied out here for the same
        // reason: the editor may be gone later.
        e->script = [this, e]() {
            fks = e->fks;
            if (onEdit)
                onEdit();
            // Read after onEdit, so a script may still change the closing key.
            e->last = lastKey;
        };
        return e;
    }
    QStringList opened, fks;
    std::function<void()> onEdit;
    // The exit key by default: a test that wants the goods added must name the other key first.
    QString lastKey = QStringLiteral("Выход");
};

// Adds to the two waybills a goods directory and the settings for the alcohol sign, and swaps the
// services for ones with an editor. The parent's TearDown() clears the pointers set here as well.
class EgaisPrihSptTest : public EgaisPrihTovTest
{
protected:
    void SetUp() override
    {
        EgaisPrihTovTest::SetUp();
        // Kept before they are overwritten, as below they get the addresses of members that end
        // with the test.
        g.keep(spravtov);
        g.keep(pegaiskas);
        QFile goods(fixturePath(QStringLiteral("egais_spt"), QStringLiteral("goods.xml")));
        ASSERT_EQ(tabDsr->xmlFileParser(&goods), 0);
        sprav.tovDsr = tabDsr->getBinTabDsr(QStringLiteral("ЕГАИСТТН/Товары"));
        ASSERT_TRUE(sprav.tovDsr);
        spravtov = &sprav;
        // The sign goes into the department field: 5 for KRAVSPT, with sale hours 10:00 to 22:00.
        // Beer has other values throughout, 3 and 9:00 to 23:00, so a mix-up of the two would
        // show.
        et.priznAlk = EgaisTellor::PRIZN_OTDEL;
        et.otdelKra = 5;
        et.otdelPiv = 3;
        et.kraOt = QTime(10, 0);
        et.kraDo = QTime(22, 0);
        et.pivOt = QTime(9, 0);
        et.pivDo = QTime(23, 0);
        pegaiskas = &et;
        EgaisWinServices::services = &eds;
        // The list made by the parent belongs to ws, which no longer serves the windows.
        prih->aktiDlg = nullptr;
    }
    // One cell of the waybill's goods file as plain text, without padding. It reads by the layout
    // registered for that file name.
    QString spt(int row, const char *field)
    {
        return fk.getReprFromFile(prih->ttnSptFn, row, QString::fromUtf8(field), QString::fromLatin1(fmtPlain))
            .trimmed();
    }
    // The one-waybill window of the first waybill, its key pressed (on a
    // disk that is full while the key works, when asked).
    void press(const QString &key, bool diskFull = false)
    {
        eds.tableRc = 0;
        eds.onTableExec = [this, key, diskFull](EgaisServicesDouble::ScriptedTable *) {
            // The goods key works in the one-waybill window; a table opened later must not press
            // it again.
            if (!eds.setups.last().startsWith(QStringLiteral("Перемещение алкоголя/ТТН")))
                return;
            // The limit lives inside the callback: it begins just before the key and ends with it,
            // so neither opening nor closing the window is touched.
            std::optional<FileSizeLimit> full;
            if (diskFull)
                full.emplace(16);
            eds.tableKey(key, 0);
        };
        // Row 0 is Н-1, whose title the editor is expected to carry.
        ASSERT_EQ(prih->showOneAkt(0, true, nullptr), 0);
    }
    SpravTov sprav;
    EgaisTellor et;
    EditorServices eds;
};

} // namespace

TEST_F(EgaisPrihSptTest, GoodsOfAWaybillForTheDirectory)
{
    press(QStringLiteral("KRAVSPT"));
    // The goods file gets one row for each of the waybill's two positions.
    ASSERT_EQ(fk.getRowsOfFile(prih->ttnSptFn, false), 2);
    EXPECT_EQ(eds.opened, QStringList{prih->ttnSptFn + QStringLiteral("|Накладная № Н-1 от 2019-03-15.")});
    EXPECT_EQ(eds.fks, (QStringList{QStringLiteral("Образец=В справ.\\товаров"), QStringLiteral("Искать="),
                                    QStringLiteral("Выбрать=")}));
    // Department and hours come from the settings above (5, 10:00, 22:00), the other values from
    // the first position of the waybill; the price starts at zero.
    const struct {
        const char *field, *first;
    } want[] = {{"отдел", "5"},        {"нач.прод.", "10:00"}, {"кон.прод.", "22:00"}, {"название", "Водка 1"},
                {"цена", "0.00"},      {"план.остаток", "6.000"}, {"доп_3", "0.500"}, {"доп_4", "40.000"}};
    for (const auto &w : want)
        EXPECT_EQ(spt(0, w.field), QString::fromUtf8(w.first)) << w.field;
    // Left by its exit key: nothing added, nothing said.
    EXPECT_TRUE(eds.tableErrors.isEmpty());

    // Beer later: the file is reused as it stands.
    ASSERT_TRUE(fk.setReprToFile(prih->ttnSptFn, 0, QStringLiteral("штрихкод"), QStringLiteral("4600000000011")));
    // "0" counts as no barcode. It stands in row 1, and the message counts from one, so goods № 2
    // is named.
    ASSERT_TRUE(fk.setReprToFile(prih->ttnSptFn, 1, QStringLiteral("штрихкод"), QStringLiteral("0")));
    eds.lastKey = QStringLiteral("В справ.\\товаров");
    press(QStringLiteral("PIVVSPT"));
    // A file made anew by the beer key would hold 3 here; the 5 shows that the first one was kept,
    // with the barcodes entered since.
    EXPECT_EQ(spt(0, "отдел"), QStringLiteral("5"));
    EXPECT_EQ(eds.tableErrors.last(), QStringLiteral("1|Нет штрихкода у товара № 2"));
}

TEST_F(EgaisPrihSptTest, AGoodsFileTheDiskDidNotTakeIsMadeAnew)
{
    press(QStringLiteral("KRAVSPT"), true);
    // The path is known although the file could not be made, and the editor is not opened at all.
    EXPECT_EQ(eds.tableErrors, QStringList{QStringLiteral("1|Ошибка создания файла ") + prih->ttnSptFn});
    EXPECT_TRUE(eds.opened.isEmpty());
    // FIXED: no empty goods file is left for the next time to take as made
    // (the editor showed no goods, and adding them to the directory
    // answered done with nothing added).
    EXPECT_FALSE(QFileInfo::exists(prih->ttnSptFn));
    eds.tableErrors.clear();
    // The same key once the disk has room again: the file is built from the start, both rows
    // filled.
    press(QStringLiteral("KRAVSPT"));
    EXPECT_TRUE(eds.tableErrors.isEmpty());
    EXPECT_EQ(fk.getRowsOfFile(prih->ttnSptFn, false), 2);
    EXPECT_EQ(spt(1, "отдел"), QStringLiteral("5"));
}

TEST_F(EgaisPrihSptTest, WhereTheAlcoholSignGoes)
{
    // Two settings need a field the given layout lacks, and the key stops with an error.
    // PRIZN_SPRAV names no field of its own, so the goods file is made and the missing sign is
    // just logged.
    const struct {
        int prizn;
        const char *layout;
        const char *error;
    } cases[] = {
        {EgaisTellor::PRIZN_OTDEL, "ЕГАИСТТН/Без отдела", "Нет поля отдел в справочнике товаров."},
        {EgaisTellor::PRIZN_DOP1, "ЕГАИСТТН/Товары", "Нет поля доп_1 в справочнике товаров."},
        {EgaisTellor::PRIZN_SPRAV, "ЕГАИСТТН/Товары", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        et.priznAlk = c.prizn;
        sprav.tovDsr = tabDsr->getBinTabDsr(QString::fromUtf8(c.layout));
        // Emptied so that the path used below is the one this case's press has set, not one left
        // from the case before.
        prih->ttnSptFn.clear();
        eds.tableErrors.clear();
        press(QStringLiteral("KRAVSPT"));
        // The file is read by this layout from here on. One case has no department column, so a
        // layout left from another case would read the cells wrongly.
        ASSERT_GE(fk.setFileAttrIfNew(prih->ttnSptFn, sprav.tovDsr, false, false, true), 0);
        if (c.error) {
            EXPECT_EQ(eds.tableErrors, QStringList{QStringLiteral("1|") + QString::fromUtf8(c.error)});
            EXPECT_FALSE(QFileInfo::exists(prih->ttnSptFn));
        } else {
            EXPECT_TRUE(eds.tableErrors.isEmpty());
            // FIXED: read with its own layout the field keeps its default
            // (an earlier case's layout read it as empty).
            EXPECT_EQ(spt(0, "отдел"), QStringLiteral("0"));
            EXPECT_TRUE(logged(QStringLiteral("Нет признака алкоголя в справочнике товаров")));
        }
        // The next case's layout registers the goods file anew.
        ASSERT_TRUE(fk.removeFile(prih->ttnSptFn));
    }
}

TEST_F(EgaisPrihSptTest, TheKorvexBackOfficeKeepsItsOwnGoods)
{
    g.keep(pduskorvex);
    DusKorvex link;
    // That the link exists is enough for the refusal; it is built with no settings. Both keys must
    // stop before a goods file is made or the editor opened.
    pduskorvex = &link;
    for (const char *key : {"KRAVSPT", "PIVVSPT"}) {
        SCOPED_TRACE(key);
        eds.tableErrors.clear();
        press(QString::fromLatin1(key));
        EXPECT_EQ(eds.tableErrors, QStringList{QStringLiteral("1|Учётная система <Tellor Korvex>. Операция недопустима.")});
        EXPECT_FALSE(QFileInfo::exists(prih->ttnSptFn));
        EXPECT_TRUE(eds.opened.isEmpty());
    }
    // The link is local to this test, so the global pointer is cleared before it ends.
    pduskorvex = nullptr;
}

TEST_F(EgaisPrihSptTest, GoodsWithBarcodesJoinTheDirectory)
{
    // The name is taken relative to srabPath, whose "dat" folder is made below; the directory file
    // itself does not exist yet.
    sprav.tovFn = QStringLiteral("/dat/pkm.dbt");
    // Must equal the record length of the goods file's layout, or the addition is refused, as the
    // next test shows.
    sprav.recLen = sprav.tovDsr->recLen;
    sprav.uchetAttrMode = 0;  // goods known by their barcodes
    QDir().mkpath(srabPath + QStringLiteral("/dat"));
    // Fills in the barcodes while the editor is open. Without them the adding key would stop at
    // the first row that has none.
    eds.onEdit = [this] {
        ASSERT_TRUE(fk.setReprToFile(prih->ttnSptFn, 0, QStringLiteral("штрихкод"), QStringLiteral("4600000000028")));
        ASSERT_TRUE(fk.setReprToFile(prih->ttnSptFn, 1, QStringLiteral("штрихкод"), QStringLiteral("4600000000011")));
    };
    eds.lastKey = QStringLiteral("В справ.\\товаров");
    press(QStringLiteral("KRAVSPT"));
    EXPECT_EQ(eds.tableErrors, QStringList{QStringLiteral("0|Товары добавлены к справочнику товаров.")});
    const QString goods = srabPath + sprav.tovFn;
    // The directory file has to be registered with its layout before its rows can be counted or
    // read by field name.
    ASSERT_GE(fk.setFileAttrIfNew(goods, sprav.tovDsr, false, false, true), 0);
    QStringList got;
    for (int r = 0; r < fk.getRowsOfFile(goods, false); ++r)
        got << fk.getReprFromFile(goods, r, QStringLiteral("штрихкод"), QString::fromLatin1(fmtPlain)).trimmed() + QLatin1Char('|')
                   + fk.getReprFromFile(goods, r, QStringLiteral("план.остаток"), QString::fromLatin1(fmtPlain)).trimmed();
    // Sorted, so the order in which the directory keeps its goods does not matter. The barcodes
    // were given in falling order: row 0 with 6.000 took the higher one, row 1 with 2.000 the
    // lower.
    got.sort();
    EXPECT_EQ(got, (QStringList{QStringLiteral("4600000000011|2.000"), QStringLiteral("4600000000028|6.000")}));
}

// A file the directory refuses tells the operator why.
TEST_F(EgaisPrihSptTest, AGoodsFileTheDirectoryRefusesSaysWhy)
{
    sprav.tovFn = QStringLiteral("/dat/pkm.dbt");
    // a directory of another layout, whose records are longer
    sprav.recLen = sprav.tovDsr->recLen + 4;
    QDir().mkpath(srabPath + QStringLiteral("/dat"));
    // Both rows get good barcodes, which leaves the record length as the cause of the refusal.
    eds.onEdit = [this] {
        ASSERT_TRUE(fk.setReprToFile(prih->ttnSptFn, 0, QStringLiteral("штрихкод"), QStringLiteral("4600000000028")));
        ASSERT_TRUE(fk.setReprToFile(prih->ttnSptFn, 1, QStringLiteral("штрихкод"), QStringLiteral("4600000000011")));
    };
    eds.lastKey = QStringLiteral("В справ.\\товаров");
    press(QStringLiteral("KRAVSPT"));
    // FIXED: the reason was in the log only.
    EXPECT_EQ(eds.tableErrors,
              QStringList{QStringLiteral("1|Добавление файла товаров к справочнику товаров - ошибка добавления. "
                                         "Ошибка: Справочник товаров: Размер справочника не кратен длине записи")});
    // A refused addition must not leave a directory file behind.
    EXPECT_FALSE(QFileInfo::exists(srabPath + sprav.tovFn));
}
