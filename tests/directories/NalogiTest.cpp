// The tax model: taxation-system masks and the register tax and option
// tables in a work folder of their own.
#include "NalogiTestUtil.h"

#include "fiscal/FakeFr.h"
#include "fiscal/FiscReg.h"
#include "support/FailingFs.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"

using z7test::NalogiEnv;

namespace {

const QString fldNomFr = QStringLiteral("значение поля 'налог' для ФР");
// The first letter of this name is a Latin c. Retyped in Cyrillic it would no longer match the
// field in the description.
const QString fldSnoDflt = QStringLiteral("cистема налогообложения по умолчанию");

} // namespace

// A mask holds one bit for each taxation system, 1 to 32. The methods that answer with one system
// want exactly one bit set, while the list methods split a mixed mask into its parts.
TEST_F(NalogiEnv, MasksAsATable)
{
    ASSERT_TRUE(nl.init());
    struct Case {
        int mask;
        bool odna;
        int nom;
        QString nam;
        QString namChek;
        QStringList nams;
        QList<int> noms;
        int nomSyst;
    };
    // noms counts from 0, nom and nomSyst from 1: mask 4 is the third bit, so noms is {2} while
    // both numbers are 3. Mask 3 joins bits 1 and 2, so there is no single number (0 and -1) and
    // the name is that of the lowest bit. 64 lies past the six systems, and -1 is refused although
    // all its bits are set.
    const QList<Case> cases = {
        {3, false, 0, "Общая", "ОСН", {"Общая", "Упрощенная Доход"}, {0, 1}, -1},
        {32, true, 6, "Патентная система налогообложения", "ПАТЕНТ>", {"Патентная система налогообложения"}, {5}, 6},
        {4, true, 3, "Упрощенная Доход минус Расход", "УСН ДОХОД-РАСХОД", {"Упрощенная Доход минус Расход"}, {2}, 3},
        {64, false, 0, "?", "?", {}, {}, -1},
        {0, false, 0, "?", "?", {}, {}, -1},
        {-1, false, 0, "?", "?", {}, {}, -1},
    };
    for (const Case &c : cases) {
        // Set anew for each mask, so a number found for the one before cannot carry over.
        int nom = 0;
        EXPECT_EQ(nl.ifOdnaSystNalogObl(c.mask, &nom), c.odna) << c.mask;
        EXPECT_EQ(nom, c.nom) << c.mask;
        EXPECT_EQ(nl.getNamSystNalogObl(c.mask), c.nam) << c.mask;
        EXPECT_EQ(nl.getNamSystNalogOblForChek(c.mask), c.namChek) << c.mask;
        EXPECT_EQ(nl.getNamsSystNalogObl(c.mask), c.nams) << c.mask;
        EXPECT_EQ(nl.getNomsSystNalogObl(c.mask), c.noms) << c.mask;
        EXPECT_EQ(nl.nomSystNalogObl(c.mask), c.nomSyst) << c.mask;
    }
    // Number n stands for bit 1 << (n - 1), so 6 gives 32. Numbers outside 1 to 6 give 0, which is
    // no system at all.
    EXPECT_EQ(nl.nomToBit(0), 0);
    EXPECT_EQ(nl.nomToBit(6), 32);
    EXPECT_EQ(nl.nomToBit(7), 0);
    // Only the full name is looked up here; the short receipt name of the same system gives 0.
    EXPECT_EQ(nl.bitSystNalogObl(QStringLiteral("ОСН")), 0);
    EXPECT_EQ(nl.bitSystNalogObl(QStringLiteral("Общая")), 1);
    EXPECT_EQ(nl.getPrichReg(2), QStringLiteral("Замена ОФД"));
    EXPECT_EQ(nl.getPrichReg(5), QStringLiteral("Неизвестная"));
    EXPECT_EQ(nl.getPrichReg(-1), QStringLiteral("Неизвестная"));
    // The count includes entry 0, so the last name has index 12.
    EXPECT_EQ(nl.nlgCount, 13);
    EXPECT_EQ(nl.nlgNames.value(12), QStringLiteral("НДС 22/122%"));
}

TEST_F(NalogiEnv, BeforeInitNamesAreUnknown)
{
    EXPECT_EQ(nl.getPrichReg(1), QStringLiteral("Неизвестная"));
    EXPECT_EQ(nl.getNamSystNalogObl(1), QStringLiteral("?"));
    EXPECT_EQ(nl.nomSystNalogObl(1), -1);
    int nom = 9;
    EXPECT_FALSE(nl.ifOdnaSystNalogObl(1, &nom));
    // The caller's number is left as it was when the answer is false, so it must not be read
    // without checking the result.
    EXPECT_EQ(nom, 9);
}

TEST_F(NalogiEnv, AFreshStartCreatesBothTaxTablesAndOptionFiles)
{
    ASSERT_TRUE(nl.init());
    // 0 is the main register and 1 the additional one; each has its own tax table and option file.
    for (int fr : {0, 1}) {
        EXPECT_EQ(fk.getRowsOfFile(nl.getNlgFrFn(fr)), 13) << fr;
        EXPECT_EQ(fk.getRowsOfFile(nl.getOptFrFn(fr)), 1) << fr;
        // The row counts above come through the cache; this looks for the file in the work folder
        // itself.
        EXPECT_TRUE(QFile::exists(srabPath + nl.getNlgFrFn(fr))) << fr;
        EXPECT_EQ(nl.getOption(fr, QStringLiteral("значение поля 'налог' по умолчанию")),
                  QStringLiteral("НДС не облагается"));
        EXPECT_EQ(nl.getOption(fr, QStringLiteral("выбор cистемы налогообложения")),
                  QStringLiteral("значение по умолчанию"));
    }
    EXPECT_EQ(nl.getNlgFrFn(0), QStringLiteral("/prm/nalogi_nlg.bin"));
    EXPECT_EQ(nl.getOptFrFn(1), QStringLiteral("/prm/nalogidfr_opt.bin"));
}

// An existing table is judged by its row count: fewer than 13 rows and it is made anew with its
// contents lost, 13 rows and it stays as it is. The number 9 in row 3 serves as the mark that
// shows which of the two happened.
TEST_F(NalogiEnv, AShortTaxTableIsReplacedAFullOneKept)
{
    BinTabDsr *dsr = tabDsr->getBinTabDsr(QStringLiteral("Налоги фиск.регистратора/Налоги"));
    ASSERT_NE(dsr, nullptr);
    QByteArray twelve;
    for (int i = 0; i < 12; ++i)
        twelve += dsr->dfltRec;
    // Both files have to be in place before init, because that is when the tables are checked.
    ASSERT_TRUE(fk.setFile(QStringLiteral("/prm/nalogi_nlg.bin"), twelve));
    ASSERT_TRUE(fk.setIntToFile(QStringLiteral("/prm/nalogi_nlg.bin"), 3, fldNomFr, 9));
    QByteArray thirteen = twelve + dsr->dfltRec;
    ASSERT_TRUE(fk.setFile(QStringLiteral("/prm/nalogidfr_nlg.bin"), thirteen));
    ASSERT_TRUE(fk.setIntToFile(QStringLiteral("/prm/nalogidfr_nlg.bin"), 3, fldNomFr, 9));

    ASSERT_TRUE(nl.init());
    EXPECT_EQ(fk.getRowsOfFile(nl.getNlgFrFn(0)), 13);
    // The mark is gone: row 3 is back to the default 0, so the short table was replaced and not
    // just lengthened by a row.
    EXPECT_EQ(fk.getIntFromFile(nl.getNlgFrFn(0), 3, fldNomFr), 0);
    EXPECT_EQ(fk.getRowsOfFile(nl.getNlgFrFn(1)), 13);
    EXPECT_EQ(fk.getIntFromFile(nl.getNlgFrFn(1), 3, fldNomFr), 9);
}

// setNalog takes the register, the register's own number for the tax, the rate and the name. The
// name picks the row: "НДС 20%" is row 1 and "НДС 10%" row 2.
TEST_F(NalogiEnv, SetNalogPlacesEntriesByName)
{
    ASSERT_TRUE(nl.init());
    const QString fn = nl.getNlgFrFn(0);
    EXPECT_EQ(nl.setNalog(0, 1, 1800, QStringLiteral("НДС 20%")), 1);
    EXPECT_EQ(fk.getIntFromFile(fn, 1, fldNomFr), 1);
    EXPECT_EQ(fk.getIntFromFile(fn, 1, QStringLiteral("ставка")), 1800);

    // Register number 0: row 0 with the rate of the entry's own row.
    EXPECT_EQ(nl.setNalog(0, 0, 2000, QStringLiteral("НДС 20%")), 1);
    EXPECT_EQ(fk.getIntFromFile(fn, 0, fldNomFr), 0);
    // 2000 was passed, but row 0 gets the 1800 that row 1 holds from the first call.
    EXPECT_EQ(fk.getIntFromFile(fn, 0, QStringLiteral("ставка")), 1800);
    EXPECT_EQ(fk.getReprFromFile(fn, 0, QStringLiteral("название"), QStringLiteral("0,r, ")),
              QStringLiteral("НДС 20%"));

    // A name outside the VAT entries: row 0, number 0, the rate as given.
    EXPECT_EQ(nl.setNalog(0, 4, 700, QStringLiteral("НДС 7")), 1);
    EXPECT_EQ(fk.getIntFromFile(fn, 0, fldNomFr), 0);
    EXPECT_EQ(fk.getIntFromFile(fn, 0, QStringLiteral("ставка")), 700);

    // The additional register's table.
    EXPECT_EQ(nl.setNalog(1, 5, 1000, QStringLiteral("НДС 10%")), 1);
    EXPECT_EQ(fk.getIntFromFile(nl.getNlgFrFn(1), 2, fldNomFr), 5);
    // setNalogNlg is told the row instead of finding it by name: row 7, register number 3, rate
    // 500.
    EXPECT_EQ(nl.setNalogNlg(1, 7, 3, 500, QStringLiteral("НДС 5%")), 1);
    EXPECT_EQ(fk.getIntFromFile(nl.getNlgFrFn(1), 7, QStringLiteral("ставка")), 500);
}

// FIXED: the register's tax set-up tells a failed write from nothing to do,
// and the XML copy says whether it was written.
TEST_F(NalogiEnv, SetNalogAndSetXmlAnswerAFailedWrite)
{
    // Before init there is no table: nothing done, nothing failed.
    EXPECT_EQ(nl.setNalog(0, 1, 2000, QStringLiteral("НДС 20%")), 2);
    // The answers are 1 for written, 0 for a failed write and 2 for nothing to do, so a caller
    // must not take every non-zero value as written.
    EXPECT_EQ(nl.setNalogNlg(0, 1, 1, 2000, QStringLiteral("НДС 20%")), 2);
    ASSERT_TRUE(nl.init());
    const QString fn = nl.getNlgFrFn(0);
    for (z7test::FsFailure how : {z7test::FsFailure::DiskFull, z7test::FsFailure::FolderInPlace}) {
        SCOPED_TRACE(z7test::fsFailureName(how));
        // The failure lasts for one pass of the loop; the same call after the loop has to succeed.
        z7test::FailingPath failing(srabPath + fn, how);
        ASSERT_TRUE(failing.ready());
        EXPECT_EQ(nl.setNalog(0, 7, 1900, QStringLiteral("НДС 20%")), 0);
        EXPECT_EQ(nl.setNalogNlg(0, 1, 7, 1900, QStringLiteral("НДС 20%")), 0);
    }
    EXPECT_EQ(nl.setNalog(0, 7, 1900, QStringLiteral("НДС 20%")), 1);
    // The register number now in row 1 comes from the one call that answered 1.
    EXPECT_EQ(fk.getIntFromFile(fn, 1, fldNomFr), 7);

    // A first copy that succeeds shows that the later false comes from the folder put in the
    // file's place.
    ASSERT_TRUE(nl.setXml(0));
    {
        z7test::FailingPath failing(srabPath + QStringLiteral("/prmxml/nalogi_nlg.bin.xml"), z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(failing.ready());
        EXPECT_FALSE(nl.setXml(0));
    }
    EXPECT_TRUE(nl.setXml(0));
}

TEST_F(NalogiEnv, DefaultTaxationSystemFollowsTheRegister)
{
    ASSERT_TRUE(nl.init());
    FiscReg *oldFr = fiscReg;
    FiscReg *oldDop = dopfiscReg;
    FakeFr main;
    main.fn = true;
    // Bits 1 and 2, so the register works with the first two taxation systems.
    main.taxSystems = 3;
    fiscReg = &main;
    dopfiscReg = nullptr;

    ASSERT_TRUE(nl.setXml(0));
    EXPECT_TRUE(QFile::exists(srabPath + QStringLiteral("/prmxml/nalogi_opt.bin.xml")));
    EXPECT_TRUE(QFile::exists(srabPath + QStringLiteral("/prmxml/nalogi_nlg.bin.xml")));

    // The choices of the default system field are rewritten in the option layout itself, so they
    // follow the mask the register reports: 3 leaves two names.
    nl.setSysNalogOblDflt(0);
    BinFldDsr *fld = TabDsr::getTabFld(nl.nlgOptDsr[0], fldSnoDflt);
    ASSERT_NE(fld, nullptr);
    ASSERT_NE(fld->enumTexts, nullptr);
    EXPECT_EQ(*fld->enumTexts, (QStringList{QStringLiteral("Общая"), QStringLiteral("Упрощенная Доход")}));

    // No additional register: only "Общая".
    nl.setSysNalogOblDflt(1);
    BinFldDsr *dopFld = TabDsr::getTabFld(nl.nlgOptDsr[1], fldSnoDflt);
    ASSERT_NE(dopFld, nullptr);
    EXPECT_EQ(*dopFld->enumTexts, QStringList{QStringLiteral("Общая")});

    nl.skipSysNalogOblDflt(1);
    nl.skipSysNalogOblDflt(1);
    // The second call finds the name already in the list and adds nothing.
    EXPECT_EQ(px.slSkipXml.count(QStringLiteral("nalogidfr_opt.bin.xml")), 1);

    // The value is one of the two choices that setSysNalogOblDflt left for the main register.
    EXPECT_EQ(nl.setOption(0, fldSnoDflt, QStringLiteral("Упрощенная Доход")), 1);
    EXPECT_EQ(nl.getOption(0, fldSnoDflt), QStringLiteral("Упрощенная Доход"));
    fiscReg = oldFr;
    dopfiscReg = oldDop;
}

// Without the table map init gives up before it fills the system names, so the model stays as it
// was before the call.
TEST_F(NalogiEnv, MissingDescriptionsStopInit)
{
    sysAdm = nullptr;
    EXPECT_FALSE(nl.init());
    EXPECT_TRUE(nl.systNames.isEmpty());
    sysAdm = &sa;
}
