// The administrator's entries into the windows of other services, with
// scripted windows: what each journals of what its window did.

#include "ReportsTestUtil.h"

#include "admin/KasAdmRpt.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "common/Globals.h"
#include "tables/FileKesh.h"
#include "exchange/korvex/DusKorvex.h"
#include "exchange/DusDarizad.h"
#include "directories/SpravTov.h"

namespace {

// A register whose payouts follow a script: `viplRc` decides the answer and `testVipl()` accepts
// every sum, so a refusal can come from `vipl()` alone. Tests read `paid` to see whether the
// register itself was made to pay.
class PayFr : public z7test::RptFr
{
public:
    // Sums of the successful payouts in call order; a refused payout leaves no entry.
    QList<int> paid;
    int viplRc = 0;
    int testVipl(int) override { return 0; }
    FrTypeDokRez vipl(int summa, JrnCurCh *) override
    {
        FrTypeDokRez r;
        r.rc = viplRc;
        if (viplRc == 0) {
            paid << summa;
            // Incremented before it is returned, so the receipt's number equals the register's
            // last receipt number afterwards: from 40 the payout gets 41 and `st.lastChek` becomes
            // 41.
            r.dokNom = ++st.lastChek;
        }
        return r;
    }
    QString getErrText(int rc) override { return QStringLiteral("ошибка %1").arg(rc); }
};

// Adds the service operations. Each call is noted in `asked` before `servRc` is returned, so a
// failed operation is recorded too, and one code answers for all three.
class ServFr : public PayFr
{
public:
    int servRc = 0;
    QStringList asked;
    int servOper() override
    {
        asked << QStringLiteral("serv");
        return servRc;
    }
    int specOper(QString name, QString *) override
    {
        asked << name;
        return servRc;
    }
    FrTypeDokRez korr105(QString file, int) override
    {
        // Keeps the part after the last slash, since the directory of the work file differs from
        // run to run: a path ending in "/korrchek.bin" is noted as "korr105 korrchek.bin".
        asked << QStringLiteral("korr105 ") + file.section(QLatin1Char('/'), -1);
        FrTypeDokRez r;
        r.rc = servRc;
        return r;
    }
};

class KasAdmRptWinTest : public z7test::ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        QFile f(QStringLiteral(":/data/tab/kadmwork.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0);
        // Only the main register is installed here; a test that needs `dfr` sets `dopfiscReg`
        // itself.
        fiscReg = &fr;
        ASSERT_TRUE(adm.init());
        savedRegim = uprgRegim;
    }
    void TearDown() override
    {
        // The window hooks are static and most of the lambdas put there capture a test's locals by
        // reference. Left set, they would be called by a later test with references to variables
        // that no longer exist.
        KasAdmRpt::viplataWin = nullptr;
        KasAdmRpt::nalRptWin = nullptr;
        KasAdmRpt::regSotrWin = nullptr;
        KasAdmRpt::vvodKasWin = nullptr;
        KasAdmRpt::chekStat = nullptr;
        KasAdmRpt::bankTestLink = nullptr;
        KasAdmRpt::editKorr = nullptr;
        uprgRegim = savedRegim;
        ReportsTest::TearDown();
    }
    // The record is taken by value because the reader wants a pointer to a modifiable array; the
    // caller's list stays untouched.
    qint64 field(QByteArray rec, BinFldDsr *f) { return TabDsr::int64FromRec(&rec, f); }
    QString text(QByteArray rec, BinFldDsr *f) { return TabDsr::stringFromRec(&rec, f, QStringLiteral("0,r, ")).trimmed(); }

    KasAdmRpt adm;
    PayFr fr, dfr;
    int savedRegim = 0;
};

TEST_F(KasAdmRptWinTest, CashCollection)
{
    KasAdmRpt::ViplataRez r;
    // `r` is captured by reference, so changing it between calls scripts the next answer without
    // installing the hook again. The window counts as built only if the entry hands it a receipt
    // object.
    KasAdmRpt::viplataWin = [&r](JrnCurCh *chek, QWidget *, bool *built) {
        *built = chek != nullptr;
        return r;
    };
    // Paid out on the additional register only: the window has journalled
    // it when the register paid, the entry adds nothing.
    r.dop = true;
    r.sumDop = 70000;
    int before = journal().size();
    EXPECT_EQ(adm.execReport(QStringLiteral("Инкассация"), nullptr), 0);
    EXPECT_EQ(journal().size(), before);
    // A window left: its result, nothing journalled.
    r.rc = -1;
    before = journal().size();
    // The window's -1 comes back unchanged, so the caller can tell a window that was left from the
    // 1 that refusals give elsewhere in these tests.
    EXPECT_EQ(adm.execReport(QStringLiteral("Инкассация"), nullptr), -1);
    EXPECT_EQ(journal().size(), before);
}

TEST_F(KasAdmRptWinTest, CashReportAndItsPayouts)
{
    KasAdmRpt::NalRptRez r;
    r.rc = 0;
    r.entered = true;
    // The total is the sum of the two registers' parts: 100000 + 23400 = 123400. The distinct
    // parts show below which register each payout receipt belongs to.
    r.nal = 123400;
    r.nal0 = 100000;
    r.nal1 = 23400;
    KasAdmRpt::nalRptWin = [&r](JrnCurCh *, QWidget *, bool *built) {
        *built = true;
        return r;
    };
    twoRegisters("основной+дополнительный");
    // Set after `twoRegisters()`, so that `dfr` is the additional register whatever that helper
    // installs.
    dopfiscReg = &dfr;
    // The payout option off: the report receipt only.
    ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("выплата на сумму наличных при отчёте по наличным"),
                     QStringLiteral("-")));
    int before = journal().size();
    EXPECT_EQ(adm.execReport(QStringLiteral("Отчёт по наличным"), nullptr), 0);
    EXPECT_EQ(journal().mid(before), (QStringList{"CHEKNACH", "RPTNAL", "CHEKKON"}));
    // The last opening record is the one just written; earlier receipts in the same journal would
    // come before it in the list.
    EXPECT_EQ(types(QStringLiteral("CHEKNACH")).last(), 25);
    EXPECT_TRUE(fr.paid.isEmpty());

    // On: the receipts of the two payouts the window made (and journalled
    // as "INKASS"), the main's first, without the registers paying again.
    ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("выплата на сумму наличных при отчёте по наличным"),
                     QStringLiteral("+")));
    before = journal().size();
    EXPECT_EQ(adm.execReport(QStringLiteral("Отчёт по наличным"), nullptr), 0) << adm.getLastMsg().toStdString();
    const QStringList payout{"CHEKNACH", "KUPNOM", "ITOG", "ITOGFR", "CHEKKON"};
    EXPECT_EQ(journal().mid(before), (QStringList{"CHEKNACH", "RPTNAL", "CHEKKON"} + payout + payout));
    EXPECT_TRUE(fr.paid.isEmpty());
    EXPECT_TRUE(dfr.paid.isEmpty());
    // Counted from `before`, the report takes records 0 to 2 and each payout five more. The first
    // payout starts at 3 with its "KUPNOM" at 4, the second starts at 8 with its "KUPNOM" at 9.
    const QList<QByteArray> recs = journalRecs().mid(before);
    EXPECT_EQ(field(recs.at(4), j().kupSumma), 100000);
    EXPECT_EQ(field(recs.at(9), j().kupSumma), 23400);

    // Nothing paid on the additional register: its receipt is not written.
    r.nal1 = 0;
    before = journal().size();
    EXPECT_EQ(adm.execReport(QStringLiteral("Отчёт по наличным"), nullptr), 0);
    EXPECT_EQ(journal().mid(before), (QStringList{"CHEKNACH", "RPTNAL", "CHEKKON"} + payout));
}

// The entry has two guards, the mode and then the receipt state, and both must pass before the
// window is shown. `shown` counts the windows, which proves that a refusal comes first.
TEST_F(KasAdmRptWinTest, EmployeeSignIn)
{
    int shown = 0;
    KasAdmRpt::regSotrWin = [&shown](JrnCurCh *, QWidget *, bool *built) {
        *built = true;
        ++shown;
        KasAdmRpt::RegSotrRez r;
        r.rc = 0;
        r.nom = 7;
        r.fio = QStringLiteral("Петров");
        r.prava = 3;
        return r;
    };
    int stat = 0;
    KasAdmRpt::chekStat = [&stat]() { return stat; };
    const QString name = QStringLiteral("Регистрация сотрудника");
    uprgRegim = 3;
    EXPECT_EQ(adm.execReport(name, nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Регистрация сотрудника. Только из режима касира/администратора"));
    // Mode 1 passes the first guard, so the refusal that follows can only come from the open
    // receipt state in `stat`.
    uprgRegim = 1;
    stat = 2;
    EXPECT_EQ(adm.execReport(name, nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Регистрация сотрудника. Только при закрытом чеке"));
    EXPECT_EQ(shown, 0);
    stat = 0;
    uprgRegim = 2;
    const int before = journal().size();
    EXPECT_EQ(adm.execReport(name, nullptr), 0);
    // The employee's record stands between an opening and a closing record of the same type, 42.
    // The window's `nom`, `fio` and `prava` land in `pdcKod`, `pdcText` and `pdcP1`.
    EXPECT_EQ(journal().mid(before), (QStringList{"DOPRPTBEG", "REGSOTR", "DOPRPTEND"}));
    const QList<QByteArray> recs = journalRecs().mid(before);
    EXPECT_EQ(field(recs.at(0), j().kiChekType), 42);
    EXPECT_EQ(field(recs.at(1), j().pdcKod), 7);
    EXPECT_EQ(text(recs.at(1), j().pdcText), QStringLiteral("Петров"));
    EXPECT_EQ(field(recs.at(1), j().pdcP1), 3);
    EXPECT_EQ(field(recs.at(2), j().kiChekType), 42);
}

TEST_F(KasAdmRptWinTest, CashiersOfTheShiftUntilTheTableIsFull)
{
    // Empty, then a row without the full-shift flag, then full.
    int runs = 0;
    // The entry calls the window again until `full` is set. Run 1 returns no rows, run 2 one row,
    // and run 3 two rows with `full` true, which ends the loop.
    KasAdmRpt::vvodKasWin = [&runs](const QString &, QWidget *, bool *built, bool *full) {
        *built = true;
        ++runs;
        QList<KasAdmRpt::VvodKasRow> rows;
        if (runs >= 2)
            rows << KasAdmRpt::VvodKasRow{111, QStringLiteral("Иванов"), 1};
        if (runs >= 3)
            rows << KasAdmRpt::VvodKasRow{222, QStringLiteral("Сидорова"), 0};
        *full = runs >= 3;
        return rows;
    };
    int before = journal().size();
    EXPECT_EQ(adm.execReport(QStringLiteral("Ввод кассиров"), nullptr), 0);
    EXPECT_EQ(runs, 3);
    // Only the final table is journalled: two "PDCCHK" records for the two rows of run 3. Writing
    // after each run would have recorded cashier 111 twice.
    EXPECT_EQ(journal().mid(before), (QStringList{"CHEKNACH", "PDCCHK", "PDCCHK", "CHEKKON"}));
    const QList<QByteArray> recs = journalRecs().mid(before);
    EXPECT_EQ(field(recs.at(0), j().kiChekType), 24);
    EXPECT_EQ(field(recs.at(2), j().pdcKod), 222);
    EXPECT_EQ(text(recs.at(2), j().pdcText), QStringLiteral("Сидорова"));

    // The shop close stops when the cashiers' window cannot be built.
    KasAdmRpt::vvodKasWin = nullptr;
    bool reported = false;
    // The cash report is a later step of the shop close. This hook only raises a flag, to show
    // that the close stopped before reaching it.
    KasAdmRpt::nalRptWin = [&reported](JrnCurCh *, QWidget *, bool *built) {
        *built = true;
        reported = true;
        return KasAdmRpt::NalRptRez();
    };
    before = journal().size();
    EXPECT_EQ(adm.execReport(QStringLiteral("Закрытие смены по магазину"), nullptr), 1);
    EXPECT_FALSE(reported);
    EXPECT_EQ(journal().size(), before);
}

// The register closed shift 5 while its journal stayed open (the Z cut
// short before the journal had it), the next shift opened since or not: an
// employee's registration, the shift's cashiers and the cash report close
// that journal first, as a cash document does, and go to the next shift's
// journal; the closed shift's journal gets its one Z and none of them.
TEST_F(KasAdmRptWinTest, TheAdministratorsRecordsAfterAZCutShortGoToTheNextShiftsJournal)
{
    Reports *savedReports = reports;
    // Code that finds the reports service through the global pointer must work with the fixture's
    // `rpt`, which shares the test's journal and registers.
    reports = &rpt;
    uprgRegim = 2;
    KasAdmRpt::regSotrWin = [](JrnCurCh *, QWidget *, bool *built) {
        *built = true;
        KasAdmRpt::RegSotrRez r;
        r.rc = 0;
        r.nom = 7;
        r.fio = QStringLiteral("Петров");
        return r;
    };
    // The table is full at the first call, so the entry goes round once and writes one cashier.
    KasAdmRpt::vvodKasWin = [](const QString &, QWidget *, bool *built, bool *full) {
        *built = *full = true;
        return QList<KasAdmRpt::VvodKasRow>{{111, QStringLiteral("Иванов"), 1}};
    };
    const struct {
        const char *kind;
        // Gives 0 for success. `chekRptNal()` answers true on success, so its wrapper turns the
        // result round to fit the other two.
        std::function<int()> make;
    } cases[] = {
        {"REGSOTR", [this] { return adm.execReport(QStringLiteral("Регистрация сотрудника"), nullptr); }},
        {"PDCCHK", [this] { return adm.execReport(QStringLiteral("Ввод кассиров"), nullptr); }},
        {"RPTNAL", [this] { return adm.chekRptNal(1000) ? 0 : 1; }},
    };
    for (const auto &c : cases) {
        // Three kinds of record with two shift states make six runs, each starting from its own
        // journal.
        for (const bool nextOpen : {false, true}) {
            SCOPED_TRACE(c.kind);
            SCOPED_TRACE(nextOpen ? "the next shift open" : "the register's shift closed");
            // Both the open and the closed journal of the previous run go, with their text copies.
            // Otherwise the "ZOTCH" count and the search for the record could be met by old data.
            for (const char *f : {"pkm.jrn", "pkm.jrn.txt", "01000005.jrn", "01000005.jrn.txt"})
                QFile::remove(dat(QString::fromLatin1(f)));
            // Seeds a journal that has shift 5 opened and no "ZOTCH", the state an interrupted
            // close leaves behind.
            ASSERT_TRUE(jrnsmen->putRec(j().CreJrn()
                                        + j().creKasIdfRec(QStringLiteral("SMNOTKR"), QStringLiteral("01"), 3, 1, 6, 0,
                                                           QDate(2026, 12, 16), QTime(10, 0), KoefOpl(), 5,
                                                           QStringLiteral("Кассир"), 1, 0)));
            fr.st.shiftState = nextOpen ? 1 : 0;
            // The last closed shift is 5 in both states; only `shiftState` tells whether the next
            // one has been opened.
            fr.st.lastShift = 5;
            fr.st.lastChek = 40;
            // The remembered status must agree with the register's, or code that reads the copy
            // would act on the state of the previous run.
            lastFrStat = fr.st;
            EXPECT_EQ(c.make(), 0) << adm.getLastMsg().toStdString();
            const QStringList closed = journal(QStringLiteral("01000005.jrn"));
            // Exactly one: none would mean the old journal was never closed properly, two that the
            // close was recorded again.
            EXPECT_EQ(closed.count(QStringLiteral("ZOTCH")), 1) << closed.join(QLatin1Char(' ')).toStdString();
            EXPECT_FALSE(closed.contains(QString::fromLatin1(c.kind)));
            EXPECT_TRUE(journal().contains(QString::fromLatin1(c.kind))) << journal().join(QLatin1Char(' ')).toStdString();
        }
    }
    // `rpt` belongs to the fixture and dies with it, so the global pointer must not keep its
    // address.
    reports = savedReports;
}

TEST_F(KasAdmRptWinTest, RegisterServiceOperations)
{
    ServFr sfr, sdop;
    fiscReg = &sfr;
    sfr.servRc = 5;
    // The register's own code 5 is not passed on: the entry returns 1 and the code survives only
    // in the message built by `getErrText()`.
    EXPECT_EQ(adm.execReport(QStringLiteral("ФР: Продолжить печать"), nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("ошибка 5"));
    dopfiscReg = &sdop;
    EXPECT_EQ(adm.execReport(QStringLiteral("Доп.ФР М-119 1.2: Допечатать чек"), nullptr), 0);
    EXPECT_EQ(adm.execReport(QStringLiteral("Доп.ФР RR-*: Использовать НДС 20 вместо 22 на 1 чек"), nullptr), 0);
    // The main register still fails with 5, so two successes show that these entries address the
    // additional one. The menu texts are turned into the short names that `specOper()` receives.
    EXPECT_EQ(sdop.asked, (QStringList{"dopechchek", "nds22to20_1"}));
    // A success clears the message, so "ошибка 5" from the earlier failure does not linger.
    EXPECT_TRUE(adm.getLastMsg().isEmpty());

    // No fiscal storage on the main register and one register in use.
    sfr.st.fnPresent = 0;
    twoRegisters("только основной");
    dopfiscReg = &sdop;
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Обмен с ОФД"), nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Обмен с ОФД не поддерживается текущим ФР"));
    twoRegisters("основной+дополнительный");
    dopfiscReg = &sdop;
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Обмен с ОФД"), nullptr), 0);
    // The exchange is noted in `progs`, the list of the base double, and not in `asked`, because
    // it does not go through `specOper()`.
    EXPECT_EQ(sdop.progs, QStringList{"ioofdFR"});

    // The bank link.
    bool present = false;
    int linked = 0;
    // Two separate answers: the pinpad's presence through the pointer, the link as the result.
    // Presence is judged first, so with both false the message is about the pinpad.
    KasAdmRpt::bankTestLink = [&](bool *p) {
        *p = present;
        return linked;
    };
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Тест БАНК"), nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Пинпад отсутствует."));
    present = true;
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Тест БАНК"), nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Связь с банком не установлена."));
    linked = 1;
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Тест БАНК"), nullptr), 0);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Связь с банком установлена."));
}

TEST_F(KasAdmRptWinTest, GoodsDirectoryAsText)
{
    ASSERT_NE(spravtov, nullptr);
    if (spravtov->tovFn.isEmpty())
        spravtov->tovFn = QStringLiteral("/dat/pkm.dbt");
    {
        // The inner block closes the file at its end, which flushes the two goods to disk before
        // the export reads them.
        QFile g(work.path() + spravtov->tovFn);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(goodsA + goodsB);
    }
    const QString out = dat(QStringLiteral("pkm.tov"));
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Справочник товаров в текст"), nullptr), 0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray comma = f.readAll();
    // Closed so that the same object can be opened again and read what the second export wrote.
    f.close();
    EXPECT_TRUE(comma.contains("4600000000017,")) << comma.left(200).toStdString();
    // The Korvex link's separator.
    DusKorvex kv;
    pduskorvex = &kv;
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Справочник товаров в текст"), nullptr), 0);
    // Cleared before the next assertion, which may leave the test early: the pointer must not
    // outlive the local `kv`.
    pduskorvex = nullptr;
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray semi = f.readAll();
    EXPECT_TRUE(semi.contains("4600000000017;")) << semi.left(200).toStdString();
    // The separator must not change how many lines are exported.
    EXPECT_EQ(semi.count('\n'), comma.count('\n'));
    // Korvex, then Darizad: the last link present gives its separator.
    DusDarizad dz;
    pduskorvex = &kv;
    pdusdarizad = &dz;
    // With Korvex alone the separator was a semicolon, so the comma here shows that Darizad
    // overrides it.
    EXPECT_EQ(KasAdmRpt::tovTxtSep(), QLatin1Char(','));
    pduskorvex = nullptr;
    pdusdarizad = nullptr;
}

TEST_F(KasAdmRptWinTest, CorrectionReceiptChecksItsDateFirst)
{
    ServFr sfr;
    fiscReg = &sfr;
    sfr.ffdVersion = 2;
    // Registered for two taxation systems: the form offers those.
    sfr.taxSystems = 1 | 4;
    nl.systBits = QList<int>{1, 2, 4, 8};
    nl.systNames = QStringList{QStringLiteral("ОСН"), QStringLiteral("УСН доход"), QStringLiteral("УСН доход-расход"),
                               QStringLiteral("ЕСХН")};
    QString typed;
    QStringList offered;
    KasAdmRpt::editKorr = [&typed, &offered](BinTabDsr *dsr, const QString &file, const QString &, QWidget *) {
        for (BinFldDsr *f : qAsConst(*dsr->flds))
            if (f->name == QStringLiteral("Применяемая система налогообложения") && f->enumTexts)
                offered = *f->enumTexts;
        // The editor takes no impossible date: the field stays as it was.
        static_cast<void>(fileKesh->setReprToFile(file, 0, QStringLiteral("Дата документа основания"), typed)); // refused for an impossible date
        // The editor reports success even when the date was refused, so the entry has to check the
        // field itself before it goes to the register.
        return 0;
    };
    const QString name = QStringLiteral("КА: Чек коррекции ФФД 1.05");
    // Left empty (a fresh work file, or cleared), or a date the editor does
    // not take, which leaves the field empty.
    for (const char *bad : {"", "00-00-00", "31-02-24"}) {
        typed = QString::fromUtf8(bad);
        EXPECT_EQ(adm.execReport(name, nullptr), 1) << bad;
        EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Неправильное поле <Дата документа основания>"));
    }
    // All three bad dates were stopped before the register: not one correction call was made.
    EXPECT_TRUE(sfr.asked.isEmpty());
    typed = QStringLiteral("15-03-24");
    EXPECT_EQ(adm.execReport(name, nullptr), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(sfr.asked, QStringList{"korr105 korrchek.bin"});
    EXPECT_EQ(offered, (QStringList{QStringLiteral("ОСН"), QStringLiteral("УСН доход-расход")}));

    // A main register without fiscal storage and one register in use.
    sfr.st.fnPresent = 0;
    // `typed` still holds the good date, so this refusal is due to the register and not to the
    // date check.
    EXPECT_EQ(adm.execReport(name, nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Чек коррекции ФФД 1.05 не поддерживается текущим ФР"));
}

} // namespace
