// Start-up of the goods directory and the operations of the table editor.

#include "directories/GoodsDirTestUtil.h"

#include "journal/JrnSmen.h"

#include <QDir>
#include <QFileInfo>

using namespace z7test;

namespace {

class SpravTovConfigTest : public GoodsEnv {};

TEST_F(SpravTovConfigTest, FirstStartTakesTheStandardLayout)
{
    ASSERT_TRUE(st.init()) << st.errorString().toStdString();
    EXPECT_EQ(fk.getReprFromFile(st.stdKfgFn, 0, QStringLiteral("конфигурации"), QStringLiteral("0,r, ")),
              QStringLiteral("стандартная"));
    EXPECT_TRUE(QFileInfo::exists(wd.path(QStringLiteral("/prm/kst.xml"))));
    EXPECT_EQ(readBytes(wd.path(QStringLiteral("/prm/kst.xml"))),
              readBytes(wd.path(QStringLiteral("/prmxml/kst.xml.xml"))));
    EXPECT_TRUE(QFileInfo::exists(goodsFile()));
    EXPECT_EQ(QFileInfo(goodsFile()).size(), 0);
    // The field configuration shows the layout in force, one row per field.
    ASSERT_EQ(fk.getRowsOfFile(st.kfgFn), 7);
    QByteArray kodRow = fk.getRec(st.kfgFn, 1);
    EXPECT_EQ(st.reprFromKst(&kodRow, QStringLiteral("название")), QStringLiteral("код"));
    EXPECT_EQ(st.recLen, 42);
    EXPECT_EQ(st.fldNames.join(QLatin1Char(',')),
              QStringLiteral("штрихкод,код,название,цена,скидка1,скидка2,план.остаток"));
    EXPECT_EQ(st.barMaxLen, 13);
    EXPECT_TRUE(st.barNumeric);
    EXPECT_EQ(st.kodMaxLen, 7);
    // The key of a new directory is the default option "код+штрихкод".
    EXPECT_EQ(st.uchetAttrMode, 3);

    // The written layout description reads back as the same layout.
    TabDsr reg;
    QFile f(wd.path(QStringLiteral("/prm/kst.xml")));
    ASSERT_EQ(reg.xmlFileParser(&f), 0) << reg.getErrText().toStdString();
    BinTabDsr *back = reg.getBinTabDsr(QStringLiteral("Товары/Товары"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->recLen, 42);
}

TEST_F(SpravTovConfigTest, GoodsFileOfAWrongSizeIsSetAside)
{
    ASSERT_TRUE(st.init());
    const QByteArray bad(3 * 42 + 5, 'x');
    writeBytes(goodsFile(), bad);
    SpravTov again;
    spravtov = &again;
    ASSERT_TRUE(again.init());
    EXPECT_EQ(readBytes(goodsFile() + QStringLiteral(".err")), bad);
    EXPECT_EQ(QFileInfo(goodsFile()).size(), 0);

    // A file that cannot be set aside is kept and the start fails.
    writeBytes(goodsFile(), bad);
    ASSERT_TRUE(QFile::remove(goodsFile() + QStringLiteral(".err")));
    ASSERT_TRUE(QDir().mkpath(goodsFile() + QStringLiteral(".err/x")));
    SpravTov third;
    spravtov = &third;
    EXPECT_FALSE(third.init());
    EXPECT_TRUE(third.errorString().contains(QStringLiteral(".err")));
    EXPECT_EQ(readBytes(goodsFile()), bad);
}

TEST_F(SpravTovConfigTest, OptionsAndTheirMessages)
{
    ASSERT_TRUE(st.init());
    // An item index outside the list: the key falls back to the code.
    ASSERT_TRUE(fk.setIntToFile(st.optFn, 0, QStringLiteral("учётный атрибут"), 9));
    SpravTovRez r = st.resetTab(QStringLiteral("Товары/Опции"));
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.text, QStringLiteral("Нет учётного атрибута"));
    EXPECT_EQ(st.uchetAttr, QStringLiteral("код"));
    EXPECT_EQ(st.uchetAttrMode, 1);

    ASSERT_TRUE(fk.setReprToFile(st.optFn, 0, QStringLiteral("учётный атрибут"), QStringLiteral("штрихкод")));
    ASSERT_TRUE(fk.setReprToFile(st.optFn, 0, QStringLiteral("разные цены"), QStringLiteral("+")));
    ASSERT_TRUE(fk.setReprToFile(st.optFn, 0, QStringLiteral("товарный отчёт"), QStringLiteral("+")));
    r = st.resetTab(QStringLiteral("Товары/Опции"));
    EXPECT_EQ(r.text, QStringLiteral("Таблица <Товары/Опции> сохранена."));
    EXPECT_EQ(st.uchetAttrMode, 0);
    EXPECT_TRUE(st.raznCeny);
    EXPECT_TRUE(st.tovRpt);

    // "не установлена" names no layout.
    ASSERT_TRUE(fk.setReprToFile(st.stdKfgFn, 0, QStringLiteral("конфигурации"), QStringLiteral("не установлена")));
    r = st.resetTab(QStringLiteral("Товары/Стандартные конфигурации"));
    EXPECT_EQ(r.err, 1);
    EXPECT_EQ(r.text, QStringLiteral("Таблица <Товары/Стандартные конфигурации> сохранена.\r\n"
                                     "Нет конфигурации Товары/Товары/не установлена"));

    // A standard layout chosen: the configuration and both XML files follow;
    // the goods of the former layout are kept as ".bak", as the question
    // announced, and the directory starts empty.
    const QByteArray oldGoods(22 * 42, '\x11');
    writeBytes(goodsFile(), oldGoods);
    EXPECT_EQ(st.tabChangeMsg(QStringLiteral("Товары/Стандартные конфигурации")),
              QStringLiteral("Таблица <Товары/Стандартные конфигурации> изменена.\r\n"
                             "Справочник товаров и текущий журнал будут удалены.\r\nСохранить изменения?"));
    ASSERT_TRUE(fk.setReprToFile(st.stdKfgFn, 0, QStringLiteral("конфигурации"), QStringLiteral("минимальная+налог")));
    r = st.resetTab(QStringLiteral("Товары/Стандартные конфигурации"));
    EXPECT_EQ(r.err, 0) << r.text.toStdString();
    EXPECT_EQ(fk.getRowsOfFile(st.kfgFn), 7);
    EXPECT_TRUE(readBytes(wd.path(QStringLiteral("/prmxml/kst.xml.xml"))).contains("налог"));
    EXPECT_EQ(QFileInfo(goodsFile()).size(), 0);
    EXPECT_EQ(readBytes(goodsFile() + QStringLiteral(".bak")), oldGoods);

    EXPECT_EQ(st.tabChangeMsg(QStringLiteral("Товары/Опции")),
              QStringLiteral("Таблица <Товары/Опции> изменена.\r\nСохранить изменения?"));
}

// The default of the goods' tax field becomes the register's default tax
// where it names a VAT entry; "0" (the register's default itself) leaves
// the default the administrator set, start after start.
TEST_F(SpravTovConfigTest, TheGoodsDefaultTaxNamesTheRegistersDefaultOnlyWhereItNamesAnEntry)
{
    BinTabDsr *layout = tabDsr->getBinTabDsr(QStringLiteral("ТестТовары/Полная"));
    ASSERT_TRUE(layout);
    BinFldDsr *tax = TabDsr::getTabFld(layout, QStringLiteral("налог"));
    ASSERT_TRUE(tax);
    const QString kept = tax->dflt;
    const struct {
        const char *dflt, *after;
    } cases[] = {{"0", "НДС 22%"}, {"2", "НДС 10%"}, {"НДС 7%", "НДС 7%"}, {"99", "НДС 22%"}};
    const QString field = QStringLiteral("значение поля 'налог' по умолчанию");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dflt);
        ASSERT_EQ(nl.setOption(0, field, QStringLiteral("НДС 22%")), 1);
        tax->dflt = QString::fromUtf8(c.dflt);
        SpravTov again;
        spravtov = &again;
        st.tovFn.clear();
        BinTabDsr *copy = TabDsr::copyBinTabDsr(layout);
        copy->name = QStringLiteral("Товары/Товары/Конфигурация полей");
        tabDsr->putBinTabDsr(copy);
        static_cast<void>(fk.setFileDsr(QStringLiteral("/dat/pkm.dbt"), copy)); // a file not registered yet takes it when init registers it
        resetRptLayout();
        EXPECT_TRUE(again.init()) << again.errorString().toStdString();
        EXPECT_EQ(nl.getOption(0, field), QString::fromUtf8(c.after));
    }
    tax->dflt = kept;
}

TEST_F(SpravTovConfigTest, AConfigurationWithoutCodeIsRefused)
{
    ASSERT_TRUE(st.init());
    const QByteArray kst = readBytes(wd.path(QStringLiteral("/prm/kst.xml")));
    BinTabDsr *inForce = tabDsr->getBinTabDsr(QStringLiteral("Товары/Товары"));
    BinTabDsr *tovBefore = st.tovDsr;

    SpravTovRez r = st.xmlNameToKfg(QStringLiteral("ТестТовары/БезКода"));
    EXPECT_EQ(r.err, 1);
    EXPECT_EQ(st.tovDsr, tovBefore);
    EXPECT_EQ(tabDsr->getBinTabDsr(QStringLiteral("Товары/Товары")), inForce);

    // The same through an edited field configuration: the code row removed.
    const QByteArray kfg = *fk.getFile(st.kfgFn);
    ASSERT_TRUE(fk.setFile(st.kfgFn, kfg.left(72) + kfg.mid(144)));
    EXPECT_FALSE(st.kfgToXml());
    EXPECT_TRUE(st.errorString().contains(QStringLiteral("<код>")));
    EXPECT_EQ(tabDsr->getBinTabDsr(QStringLiteral("Товары/Товары")), inForce);
    EXPECT_EQ(readBytes(wd.path(QStringLiteral("/prm/kst.xml"))), kst);

    // An unknown type text stops the conversion as well.
    QByteArray rec = kfg.left(72);
    BinFldDsr *type = TabDsr::getTabFld(st.kfgDsr, QStringLiteral("тип"));
    rec[type->offset] = char(120);
    ASSERT_TRUE(fk.setFile(st.kfgFn, rec + kfg.mid(72)));
    EXPECT_FALSE(st.kfgToXml());
    EXPECT_EQ(tabDsr->getBinTabDsr(QStringLiteral("Товары/Товары")), inForce);
}

TEST_F(SpravTovConfigTest, ClearingKeepsThePreviousDirectory)
{
    ASSERT_TRUE(st.init());
    writeBytes(goodsFile(), QByteArray(84, '\x11'));
    const SpravTovRez r = st.resetTab(QStringLiteral("Товары/Очистить справочник товаров"));
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.text, QStringLiteral("Справочник товаров очищен."));
    EXPECT_EQ(QFileInfo(goodsFile()).size(), 0);
    EXPECT_EQ(readBytes(goodsFile() + QStringLiteral(".bak")).size(), 84);

    // Goods that cannot be moved aside (a folder holds the ".bak" name) are
    // kept, and clearing or a new field configuration answers an error.
    const QByteArray goodsBytes(84, '\x12');
    writeBytes(goodsFile(), goodsBytes);
    ASSERT_TRUE(QFile::remove(goodsFile() + QStringLiteral(".bak")));
    ASSERT_TRUE(QDir().mkpath(goodsFile() + QStringLiteral(".bak/x")));
    const SpravTovRez bad = st.resetTab(QStringLiteral("Товары/Очистить справочник товаров"));
    EXPECT_EQ(bad.err, 1);
    EXPECT_EQ(bad.text, QStringLiteral("Ошибка при очистке справочника товаров."));
    EXPECT_EQ(readBytes(goodsFile()), goodsBytes);
    EXPECT_EQ(st.resetTab(QStringLiteral("Товары/Конфигурация полей")).err, 1);
    EXPECT_EQ(readBytes(goodsFile()), goodsBytes);
}

// A new field configuration puts the shift journal written in the old one
// aside, found through the journal the program made; without a journal
// nothing else is touched.
TEST_F(SpravTovConfigTest, ANewLayoutPutsTheShiftJournalAside)
{
    ASSERT_TRUE(st.init());
    const QString jrnFile = wd.path(QStringLiteral("/dat/pkm.jrn"));
    JrnSmen *const kept = jrnsmen;
    for (const bool withJournal : {false, true}) {
        JrnSmen js;
        jrnsmen = withJournal ? &js : nullptr;
        writeBytes(jrnFile, QByteArray("old layout"));
        QFile::remove(jrnFile + QStringLiteral(".bak"));
        EXPECT_EQ(st.resetTabTov(), 0) << withJournal;
        EXPECT_EQ(QFileInfo::exists(jrnFile), !withJournal);
        EXPECT_EQ(QFileInfo::exists(jrnFile + QStringLiteral(".bak")), withJournal);
    }
    jrnsmen = kept;
}

// A shift journal that cannot be put aside (a folder holds the ".bak" name)
// stops the new layout: it would be read in a layout it was not written in.
TEST_F(SpravTovConfigTest, AJournalThatCannotBePutAsideStopsTheNewLayout)
{
    ASSERT_TRUE(st.init());
    const QString jrnFile = wd.path(QStringLiteral("/dat/pkm.jrn"));
    JrnSmen *const kept = jrnsmen;
    JrnSmen js;
    jrnsmen = &js;
    writeBytes(jrnFile, QByteArray("old layout"));
    ASSERT_TRUE(QDir().mkpath(jrnFile + QStringLiteral(".bak/x")));
    EXPECT_EQ(st.resetTabTov(), 1);
    EXPECT_EQ(readBytes(jrnFile), QByteArray("old layout"));
    jrnsmen = kept;
}

TEST_F(SpravTovConfigTest, AFailedReplacementLeavesTheFilesWhole)
{
    ASSERT_TRUE(st.init());
    const QByteArray goodsBytes(42 * 3, '\x22');
    writeBytes(goodsFile(), goodsBytes);
    // The new file is missing: the goods stay.
    EXPECT_FALSE(st.newSprTov(wd.path(QStringLiteral("/dat/none.dbt")), false));
    EXPECT_TRUE(st.errorString().contains(QStringLiteral("Ошибка замены справочника")));
    EXPECT_EQ(readBytes(goodsFile()), goodsBytes);

    // A new directory is put in place whole.
    const QByteArray fresh(42 * 2, '\x33');
    writeBytes(wd.path(QStringLiteral("/dat/new.dbt")), fresh);
    EXPECT_TRUE(st.newSprTov(wd.path(QStringLiteral("/dat/new.dbt")), false));
    EXPECT_EQ(readBytes(goodsFile()), fresh);

    // Groups appended while the disk is full: the groups file stays.
    const QString grp = wd.path(st.grpFn);
    const QByteArray grpBytes(48 * 40, '\x44');
    writeBytes(grp, grpBytes);
    writeBytes(wd.path(QStringLiteral("/dat/addgrp.bin")), QByteArray(48 * 40, '\x55'));
    {
        FileSizeLimit limit(3000);
        EXPECT_FALSE(st.addSprGrp(wd.path(QStringLiteral("/dat/addgrp.bin"))));
    }
    EXPECT_EQ(readBytes(grp), grpBytes);
    EXPECT_TRUE(st.addSprGrp(wd.path(QStringLiteral("/dat/addgrp.bin"))));
    EXPECT_EQ(readBytes(grp).size(), 48 * 80);

    writeBytes(wd.path(QStringLiteral("/dat/rplgrp.bin")), QByteArray(48, '\x66'));
    st.rplSprGrp(wd.path(QStringLiteral("/dat/rplgrp.bin")));
    EXPECT_EQ(readBytes(grp), QByteArray(48, '\x66'));
    st.rplSprGrp(wd.path(QStringLiteral("/dat/rplgrp.bin")));  // gone now
    EXPECT_EQ(readBytes(grp), QByteArray(48, '\x66'));
    EXPECT_TRUE(st.errorString().contains(QStringLiteral("Ошибка замены справочника групп")));
}

} // namespace

namespace {

// Every built-in layout can be chosen and turns into a field configuration
// and a layout description of the same fields.
TEST_F(SpravTovConfigTest, EveryStandardLayoutCanBeChosen)
{
    ASSERT_TRUE(st.init());
    const struct {
        const char *name;
        int fields;
        int recLen;
    } layouts[] = {{"стандартная", 7, 42},
                   {"стандартная_для_OLE-компоненты", 7, 42},
                   {"стандартная+налог", 8, 44},
                   {"минимальная", 5, 30},
                   {"минимальная+налог", 7, 40},
                   {"алкоголь и учёт количества", 13, 138},
                   {"алкоголь без учёта количества", 12, 134},
                   {"алкоголь без учёта количества+дробн.кол-во", 13, 136}};
    for (const auto &l : layouts) {
        const QString name = QString::fromUtf8(l.name);
        ASSERT_TRUE(fk.setReprToFile(st.stdKfgFn, 0, QStringLiteral("конфигурации"), name)) << l.name;
        const SpravTovRez r = st.resetTab(QStringLiteral("Товары/Стандартные конфигурации"));
        EXPECT_EQ(r.err, 0) << l.name << " " << r.text.toStdString();
        EXPECT_EQ(fk.getRowsOfFile(st.kfgFn), l.fields) << l.name;
        BinTabDsr *dsr = tabDsr->getBinTabDsr(QStringLiteral("Товары/Товары"));
        ASSERT_TRUE(dsr);
        EXPECT_EQ(dsr->recLen, l.recLen) << l.name;
        EXPECT_EQ(dsr->flds->size(), l.fields) << l.name;
    }
}

} // namespace
