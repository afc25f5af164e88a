// The administrator mode over a temporary work folder with the journal model
// of the built-in descriptions and a shift journal, a register and a report
// orchestration of the test's own, and the real report list.

#include "settings/NastrTermTestUtil.h"
#include "journal/JrnModelTestUtil.h"

#include "admin/Reports.h"
#include "admin/win/Admin.h"
#include "admin/win/RptListDlg.h"
#include "common/DopReportSource.h"
#include "devices/DeviceParams.h"
#include "devices/PpEftPos.h"
#include "devices/RfbSbpParm.h"
#include "directories/SpravKas.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrNo.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "support/ClosedPort.h"
#include "support/TestFiles.h"
#include "tables/FieldHelpers.h"
#include "tables/XmlNamRel.h"
#include "support/Steps.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTcpServer>
#include <QTimer>
#include <QWidget>

#include <functional>

using namespace z7test;

namespace {

// Drives the administrator mode through its report list and checks what it returns, which signals
// it emits and what it leaves in the journal. AdminMode puts test objects behind the program's
// global pointers, so a report chosen in the list reaches AdmReports, which answers with a
// function the test supplies, while the shift state comes from AdmFr. Admin::otkr() does not
// return until the list is left, so a ListDriver has to be made and given its steps before that
// call; its timer then presses the keys. What was journalled is read back from the files of the
// work folder.
const QString rptFile = QStringLiteral("/prm/admrpt.kfg");

// A register whose answers are plain fields. The status is read again on a later opening, so a
// test may change nextStat between two Admin objects, as the closed-shift part of the extra report
// test does.
class AdmFr : public FrNo
{
public:
    AdmFr() { frNameText = QStringLiteral("Тест"); }
    int setTellor(int, QString, bool) override { return tellorRc; }
    FrTypeStat stat(QString) override { return nextStat; }
    int getLastFdRekv(FrTypeFdRekv *r) override
    {
        // The number travels in the structure with its own rc of 0, separate from the returned 1.
        // A null pointer is accepted and nothing is filled then.
        if (r) {
            r->rc = 0;
            r->fdNumber = fdNumber;
        }
        return 1;
    }
    QString getErrText(int rc) override { return QStringLiteral("ошибка %1").arg(rc); }

    int tellorRc = 0;
    int fdNumber = -1;
    FrTypeStat nextStat;
};

// Replaces only the report entry points; the lists and the start-up calls stay those of Reports. A
// test that needs the real extra report has to name Reports::dopReport explicitly.
class AdmReports : public Reports
{
public:
    TypeErrText_ xReport(int, QWidget *) override { return run("x"); }
    TypeErrText_ zReport(int, QWidget *) override { return run("z"); }
    TypeErrText_ sostRaschReport(int, QWidget *) override { return run("sost"); }
    TypeErrText_ dopReport(const QString &name, int, JrnCurCh *chek, QWidget *) override
    {
        // Set before run(), because the answer called there adds its records through this pointer.
        // The receipt belongs to the caller.
        lastChek = chek;
        return run(name);
    }
    TypeErrText_ run(const QString &what)
    {
        // The call is noted before the answer runs, so calls also holds a report that has no
        // answer; such a report gives a default TypeErrText_.
        calls << what;
        return answers.contains(what) ? answers[what]() : TypeErrText_();
    }

    QStringList calls;
    // Keyed by "x", "z" and "sost" for the fixed reports and by the report's own name for the
    // extra ones.
    QMap<QString, std::function<TypeErrText_()>> answers;
    JrnCurCh *lastChek = nullptr;
};

// Answers the report list each time it shows: the next step gives the row to
// choose, or -1 to leave with the escape key. With no step left the list is
// left after a while, so a test never waits for a person.
class ListDriver : public QObject
{
public:
    explicit ListDriver(Admin *a) : admin(a)
    {
        // The ticks come only while an event loop runs, so the steps may still be assigned after
        // construction; the first is taken once otkr() shows the list.
        connect(&timer, &QTimer::timeout, this, [this] { tick(); });
        timer.start(5);
    }
    void tick()
    {
        RptListDlg *d = admin->listDlg();
        // While the list is missing or hidden the tick uses up no step.
        if (!d || !d->isVisible())
            return;
        if (steps.isEmpty()) {
            // Ticks are 5 ms apart, so 400 of them make about two seconds. They count only while
            // the list shows and no step is left; past the limit Escape is sent on each further
            // tick.
            if (++idle > 400)
                QTest::keyClick(d->list, Qt::Key_Escape);
            return;
        }
        idle = 0;
        // A message over the list holds it: НАЗАД (Escape) closes it first.
        if (d->errorOpen()) {
            // The text is kept until the next step is taken, which happens on a later tick, after
            // the message has gone.
            message = d->lbError->text();
            QTest::keyClick(d->list, Qt::Key_Escape);
            return;
        }
        // One entry is added for each step: the message closed just before it, or an empty string.
        // With the steps row(1), row(0) and a failing first report, shown becomes "" and then the
        // failure's text.
        shown << message;
        message.clear();
        // The step leaves the queue before its key is sent, so a test can tell from an empty queue
        // that the last choice has been made. It is also called only now and may look at the state
        // of this moment.
        const int row = steps.takeFirst()();
        if (row < 0) {
            QTest::keyClick(d->list, Qt::Key_Escape);
        } else {
            d->list->setCurrentRow(row);
            QTest::keyClick(d->list, Qt::Key_Return);
        }
    }

    Admin *admin;
    QTimer timer;
    QList<std::function<int()>> steps;
    QStringList shown;
    QString message;
    int idle = 0;
};

std::function<int()> row(int r)
{
    // The row is captured by value, so the step outlives the call. A negative row makes the driver
    // leave the list.
    return [r] { return r; };
}

// The settings descriptions of the shared registry, read before the journal
// model puts a registry of its own in place.
bool settingsDescribed()
{
    return nastrDescr().ok;
}

class AdminMode : public NastrTermEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(described);
        // The journal model's registry holds the journal, settings and
        // shift-journal option descriptions; the table map and the
        // administrator's reports join them.
        const XmlParser vocabulary;  // the map's tags in this registry
        for (const char *res : {":/data/sys/sysadm.xml", ":/data/tab/kadmrpt.xml", ":/data/sys/errwin.xml",
                                ":/data/sys/helpklav.xml", ":/data/sys/rptlist.xml"}) {
            QFile f(QString::fromLatin1(res));
            // The file goes into the registry tabDsr points to at this moment, which the journal
            // model has already replaced as a member of the fixture.
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << res << tabDsr->getErrText().toStdString();
        }
        NastrTermEnv::SetUp();
        ASSERT_TRUE(m.model.init());
        ASSERT_GT(j.recLen, 0);
        wd.keep(fiscReg);
        wd.keep(dopfiscReg);
        wd.keep(lastFrStat);
        wd.keep(jrn);
        wd.keep(jrnsmen);
        wd.keep(reports);
        wd.keep(spravkas);
        wd.keep(uprgRegim);
        // isSpravMod is not among the values given to wd.keep, so it is saved by hand and put back
        // in TearDown. HowTheListEnds finishes with it true, which would otherwise carry over into
        // the next test.
        oldSprav = isSpravMod;
        isSpravMod = false;
        fiscReg = &fr;
        dopfiscReg = nullptr;
        jrnsmen = &js;
        reports = &rep;
        spravkas = nullptr;
        nastrterm = &nastr;
        ASSERT_TRUE(nastr.init());
        ASSERT_TRUE(js.init());
        // The lists as the start-up fills them.
        ASSERT_TRUE(rep.dkAdmReports());
        ASSERT_TRUE(rep.initAvtoriz(nullptr)) << rep.getError().toStdString();
        // The shift is open, the last closed one is 41 and the last receipt 9. Tests build on
        // these: the open shift makes the opening write ADMREG, 41 names the closed shift's
        // journal, and 9 is the receipt number taken under "номер ФР".
        fr.nextStat.shiftState = 1;
        fr.nextStat.lastShift = 41;
        fr.nextStat.lastChek = 9;
        fr.nextStat.date = QDate(2026, 12, 16);
        fr.nextStat.time = QTime(7, 5, 9);
        main.resize(800, 600);
    }
    void TearDown() override
    {
        isSpravMod = oldSprav;
        NastrTermEnv::TearDown();
    }

    void addRows(const QStringList &names)
    {
        // The names are appended to what the table already holds, so a test that counts rows
        // empties the table first.
        BinTabDsr *dsr = fk.getFileDsr(rptFile);
        ASSERT_NE(dsr, nullptr);
        for (const QString &n : names) {
            int err = -1;
            int errType = 0;
            QByteArray *rec = TabDsr::strListToRec(dsr, {n, n}, &err, false, &errType, false);
            ASSERT_NE(rec, nullptr);
            ASSERT_TRUE(fk.dobRec(rptFile, *rec));
            // strListToRec hands over a new record; dobRec gets it by reference, so it is freed
            // here.
            delete rec;
        }
    }
    // Initialises the mode and opens it for administrator 7.
    void open(Admin &a)
    {
        // A failed ASSERT ends only this helper, not the test that called it.
        ASSERT_TRUE(a.init(&main));
        a.otkrTest(7, 0, QString());
        ASSERT_TRUE(a.isOpen());
    }
    // Gives -1 for a name not in the list, which a ListDriver step would take as leaving. The list
    // is filled by Admin::init, so call this after it.
    int indexOf(const QString &name) const { return padmrptnames->indexOf(name); }
    // The records of a journal file.
    QList<QByteArray> records(const QString &rel)
    {
        const QByteArray b = readBytes(wd.path(rel));
        QList<QByteArray> recs;
        // With a length of zero the loop below would never advance.
        if (j.recLen <= 0)
            return recs;
        // Only whole records are taken; a shorter tail is left out.
        for (int i = 0; i + j.recLen <= b.size(); i += j.recLen)
            recs << b.mid(i, j.recLen);
        return recs;
    }
    // Operation codes of the records of a journal file.
    QList<int> journal(const QString &rel)
    {
        QList<int> codes;
        for (QByteArray r : records(rel))
            codes << j.getOper(&r);
        return codes;
    }
    // Codes are looked up by name in the loaded model, so the tests do not depend on their
    // numbers.
    int kop(const char *name) const { return j.getKop(QString::fromLatin1(name)); }

    // Has to stay above m: members are initialised in the order of declaration, and the settings
    // must be read before JrnModel is constructed.
    bool described = settingsDescribed();
    JrnModel m;
    Jrn &j = m.model;
    AdmFr fr;
    JrnSmen js;
    AdmReports rep;
    NastrTerm nastr;
    QWidget main;
    bool oldSprav = false;
};

} // namespace

TEST_F(AdminMode, TheListHoldsTheMandatoryReportsFirstThenTheTablesOwn)
{
    struct Case {
        const char *what;
        QStringList rows;
        QStringList list;
    };
    // The four mandatory names in their fixed order; other tests count on it when they choose row
    // 0, 1 or 2.
    const QStringList std{"Режим продаж", "Отчёт без гашения", "Закрытие смены", "Состояние расчётов"};
    // In the second case "Закрытие смены" is already among the mandatory four, so three added rows
    // make the list six names long, not seven.
    const Case cases[] = {
        {"empty table", {}, std},
        {"added rows", {"Мой отчёт", "Закрытие смены", "Налоговый инспектор"},
         QStringList(std) << "Мой отчёт" << "Налоговый инспектор"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // init() rewrites the table, so without this the second case would start from the rows of
        // the first.
        ASSERT_TRUE(fk.setFile(rptFile, QByteArray()));
        addRows(c.rows);
        Admin a;
        ASSERT_TRUE(a.init(&main));
        EXPECT_EQ(*padmrptnames, c.list);
        // The table itself is rewritten in that order.
        EXPECT_EQ(fk.getRowsOfFile(rptFile, false), c.list.size());
    }
}

TEST_F(AdminMode, TheReportFieldOffersEveryKnownReportOnce)
{
    const QStringList &items = rep.admRptItems;
    for (const char *name : {"Режим продаж", "Закрытие смены", "Налоговый инспектор", "ЕГАИС: Проведение документов",
                             "Аварийное Закрытие журнала", "Два ФР: Только основной", "Два пинпада: основной"})
        EXPECT_EQ(items.count(name), 1) << name;
    EXPECT_FALSE(items.contains("Аварийное Закрытие смены на доп.ФР"));
    QStringList sorted = items;
    sorted.sort();
    EXPECT_EQ(items, sorted);
    // Compares addresses: the field must offer the very list held in rep, not a copy that would
    // miss later changes.
    EXPECT_EQ(getEnumItems(fk.getFileDsr(rptFile), "отчёт"), &rep.admRptItems);

    // After the system administrator chose a report in a row, the row takes
    // its name.
    ASSERT_TRUE(fk.setFile(rptFile, QByteArray()));
    addRows({"Налоговый инспектор"});
    Admin a;
    ASSERT_TRUE(a.init(&main));
    // Four mandatory reports and the added one, which makes index 4 the first row of the table's
    // own.
    ASSERT_EQ(padmrptnames->size(), 5);
    ASSERT_TRUE(fk.setReprToFile(rptFile, 4, "отчёт", "ЕГАИС: Проведение документов"));
    // Only the field "отчёт" of the row was changed; resetTab takes the name in the list from it.
    // A table of another name is accepted below with code 0 as well.
    EXPECT_EQ(a.resetTab("Отчёты администратора", false).code, 0);
    EXPECT_EQ(padmrptnames->mid(4), QStringList{"ЕГАИС: Проведение документов"});
    EXPECT_EQ(a.resetTab("Другая таблица", false).code, 0);
}

// The bank terminal's and the SBP payment's reports join the report field
// and run from it; a driver that did not start refuses its own.
TEST_F(AdminMode, TheTerminalAndSbpReportsAreListedAndRun)
{
    // A terminal on a port that refuses.
    const z7test::ClosedPort refused;
    ASSERT_NE(refused.port(), 0);
    TypePinpadParam parm;
    parm.name = QStringLiteral("EFTPOS");
    parm.ipAddress = QStringLiteral("127.0.0.1");
    parm.ipPort = refused.port();
    parm.connectTimeoutSec = 1;
    parm.isMain = true;
    PpEftPos eft;
    eft.ppName = QStringLiteral("Пинпад");
    // The failed start is wanted: the driver is still offered as a source, so its reports are
    // listed although they cannot run.
    ASSERT_FALSE(eft.init(parm));
    RfbSbpParm sbp;
    ASSERT_EQ(sbp.init(), 10); // no description of its settings here
    // The function refers to the local eft and sbp, so the former sources have to be set again
    // before the two are destroyed at the end of the test.
    const DopReportSources old = setDopReportSources([&] { return QList<DopReportSource *>{&eft, &sbp}; });
    // The lists as the start-up fills them, with these sources present.
    ASSERT_TRUE(rep.dkAdmReports());
    ASSERT_TRUE(rep.initAvtoriz(nullptr)) << rep.getError().toStdString();
    for (const char *name : {"EFT: Сверка", "EFT: Краткий отчёт", "EFT: Полный отчёт", "СБП: Проверка последней оплаты"})
        EXPECT_EQ(rep.admRptItems.count(QString::fromUtf8(name)), 1) << name;
    EXPECT_EQ(getEnumItems(fk.getFileDsr(rptFile), "отчёт"), &rep.admRptItems);
    // The qualified name passes by the override in AdmReports, which would answer from its map and
    // never reach the terminal's driver.
    TypeErrText_ r = rep.Reports::dopReport(QStringLiteral("EFT: Краткий отчёт"), 3, nullptr, nullptr);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("EFT: Краткий отчёт. Выполнение отчёта невозможно."))) << r.text.toStdString();
    r = rep.Reports::dopReport(RfbSbpParm::RptName, 3, nullptr, nullptr);
    // The same code that sbp.init() gave above comes back from the report.
    EXPECT_EQ(r.code, 10);
    EXPECT_EQ(r.text, QStringLiteral("Нет описателя для таблицы 'Параметры RaifPay'"));
    setDopReportSources(old);
}

TEST_F(AdminMode, AnEmptyMandatoryRelationFailsTheStart)
{
    const QString name = "Отчёты администратора/Обязательные отчёты";
    // The relation is taken out but kept, so that it can return to the shared registry at the end.
    XmlObj *builtIn = tabDsr->removeXmlObj(name);
    ASSERT_NE(builtIn, nullptr);
    // The name is still found, but the relation has no rows; this tests emptiness, not absence.
    tabDsr->xmlObjs->append(new XmlNamRel(name));
    Admin a;
    EXPECT_FALSE(a.init(&main));
    EXPECT_TRUE(logged("Администратор: таблица <" + name + "> пустая"));
    tabDsr->removeXmlObj(name);
    tabDsr->xmlObjs->append(builtIn);
}

TEST_F(AdminMode, AJournalModelNotLoadedFailsTheStart)
{
    Jrn bare;
    jrn = &bare;
    Admin a;
    EXPECT_FALSE(a.init(&main));
    EXPECT_TRUE(logged("Администратор: Ошибки инициализации временного чека"));
    // jrn must stop pointing to the local model before that is destroyed.
    jrn = &j;
}

TEST_F(AdminMode, HowTheListEnds)
{
    struct Case {
        const char *what;
        QList<std::function<int()>> steps;
        int result;
        int zakr;      // emissions of snAdmZakr
        bool zRptEnd;  // of the last one
    };
    // otkr() gives 1 for the sales mode, 0 for leaving and 2 after a shift close. The closing
    // signal comes with the last two, and its fifth argument is true only for the shift close.
    const Case cases[] = {
        {"sales mode", {row(0)}, 1, 0, false},
        {"leaving", {row(-1)}, 0, 1, false},
        {"shift close", {row(2)}, 2, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Admin a;
        open(a);
        QSignalSpy zakr(&a, qOverload<int, QString, int, bool, bool>(&Admin::snAdmZakr));
        ListDriver drv(&a);
        drv.steps = c.steps;
        EXPECT_EQ(a.otkr(), c.result);
        EXPECT_EQ(uprgRegim, 2);
        EXPECT_FALSE(a.isOpen());
        ASSERT_EQ(zakr.size(), c.zakr);
        // The sales mode emits nothing, and last() must not be called on an empty list.
        if (c.zakr) {
            EXPECT_EQ(zakr.last().at(4).toBool(), c.zRptEnd);
        }
    }
    EXPECT_TRUE(isSpravMod.load());
}

TEST_F(AdminMode, AShiftCloseThatGoesOnKeepsTheModeOpenUntilItsEnd)
{
    Admin a;
    open(a);
    // The answer rcRptCont says that the report goes on; its end arrives by signal 100 ms later.
    // The first signal carries rcRptCont again and must not end the wait, the second has code 0
    // and does.
    rep.answers["z"] = [] {
        QTimer::singleShot(100, reports, [] {
            emit reports->snEndRpt(TypeErrRpt{rcRptCont, "ещё", ""});
            emit reports->snEndRpt(TypeErrRpt{0, "Смена закрыта", ""});
        });
        return TypeErrText_(rcRptCont, QString());
    };
    QSignalSpy zakr(&a, qOverload<int, QString, int, bool, bool>(&Admin::snAdmZakr));
    ListDriver drv(&a);
    bool openWhileWaiting = false;
    drv.steps = {row(2)};
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // True only between the choice of the row and the closing signal, the stretch in which the
        // mode has to be both open and busy.
        if (a.listDlg()->isVisible() && zakr.isEmpty() && drv.steps.isEmpty())
            openWhileWaiting = a.isOpen() && a.isBusy();
    });
    probe.start(5);
    EXPECT_EQ(a.otkr(), 2);
    EXPECT_TRUE(openWhileWaiting);
    // Two end signals came, yet the mode closes once, with the text of the second.
    ASSERT_EQ(zakr.size(), 1);
    EXPECT_EQ(zakr.first().at(1).toString(), "Смена закрыта");
    EXPECT_TRUE(zakr.first().at(4).toBool());
    EXPECT_FALSE(a.isOpen());
}

TEST_F(AdminMode, ARestartAskedForDuringAReportFollowsAtTheNextEnd)
{
    Admin a;
    open(a);
    // The restart is asked for while the report is still running, so it can only be remembered.
    rep.answers["x"] = [&a] {
        a.slReboot(true, "обмен");
        return TypeErrText_(3, "Нет бумаги");
    };
    QSignalSpy reboot(&a, &Admin::snAdmReboot);
    QSignalSpy zakr(&a, qOverload<int, QString, int, bool, bool>(&Admin::snAdmZakr));
    ListDriver drv(&a);
    drv.steps = {row(1), row(0)};
    // Row 0 gives 1 in HowTheListEnds; with a restart pending the same choice ends in 2, and the
    // restart signal takes the place of the closing one.
    EXPECT_EQ(a.otkr(), 2);
    // The report's failure was shown when the list came back.
    ASSERT_EQ(drv.shown.size(), 2);
    EXPECT_EQ(drv.shown.at(1), "Нет бумаги");
    ASSERT_EQ(reboot.size(), 1);
    EXPECT_EQ(reboot.first().at(0).toBool(), true);
    EXPECT_EQ(reboot.first().at(1).toString(), "обмен");
    EXPECT_TRUE(zakr.isEmpty());

    // Asked for while idle the restart is at once.
    Admin b;
    open(b);
    QSignalSpy reboot2(&b, &Admin::snAdmReboot);
    // The delay lets the list of b come up first, with no report running and no row chosen.
    QTimer::singleShot(50, &b, [&b] { b.slReboot(false, ""); });
    EXPECT_EQ(b.otkr(), 2);
    EXPECT_EQ(reboot2.size(), 1);
}

TEST_F(AdminMode, AnExtraReportWritesItsPseudoReceiptOnlyWhenItAddedRecords)
{
    ASSERT_TRUE(fk.setFile(rptFile, QByteArray()));
    addRows({"Пустой", "С записью"});
    // Adds one record to the pseudo-receipt the mode passes in. "Пустой" has no answer and so adds
    // none.
    rep.answers["С записью"] = [this] {
        Z7_STEP(rep.lastChek->putNewRec(j.creDokNom("VIBORFR", 1)) >= 0);
        return TypeErrText_();
    };
    Admin a;
    open(a);
    const int admreg = kop("ADMREG");
    const int beg = kop("DOPRPTBEG");
    const int viborfr = kop("VIBORFR");
    const int end = kop("DOPRPTEND");
    ASSERT_NE(admreg, 0);
    ASSERT_NE(beg, 0);
    // ADMREG of the opening (the shift is open).
    EXPECT_EQ(journal("dat/pkm.jrn"), (QList<int>{admreg}));

    ListDriver drv(&a);
    drv.steps = {row(indexOf("Пустой")), row(indexOf("С записью")), row(0)};
    EXPECT_EQ(a.otkr(), 1);
    EXPECT_EQ(rep.calls, (QStringList{"Пустой", "С записью"}));
    // "Пустой" ran first but left no DOPRPTBEG and DOPRPTEND; the single pair encloses the record
    // of the second report.
    EXPECT_EQ(journal("dat/pkm.jrn"), (QList<int>{admreg, beg, viborfr, end}));
    EXPECT_EQ(drv.shown.at(1), "");

    // With the shift closed the records go to the last closed shift's journal.
    fr.nextStat.shiftState = 0;
    // The closed shift's journal and its text journal are there.
    const QString closed = "dat/" + js.getJrnSmenFn(ParaZI(41, 0));
    writeBytes(wd.path(closed), QByteArray());
    writeBytes(wd.path(closed + ".txt"), QByteArray());
    Admin b;
    open(b);
    ListDriver drv2(&b);
    drv2.steps = {row(indexOf("С записью")), row(0)};
    EXPECT_EQ(b.otkr(), 1);
    // No ADMREG here: with the shift closed the opening writes none. The open journal keeps the
    // four records it had.
    EXPECT_EQ(journal(closed), (QList<int>{beg, viborfr, end}));
    EXPECT_EQ(journal("dat/pkm.jrn").size(), 4);
}

// The register closed shift 41 and opened the next one while shift 41's
// journal, its Z cut short, stayed open: the administrator's sign-in closes
// that journal first (with its Z) and goes to the next shift's journal.
TEST_F(AdminMode, TheSignInAfterAZCutShortGoesToTheNextShiftsJournal)
{
    // Leaves an open journal that belongs to shift 41, while the register below reports 41 as
    // already closed. The sign-in has to settle this disagreement.
    ASSERT_TRUE(js.putRec(j.CreJrn()
                          + j.creKasIdfRec("SMNOTKR", "01", 3, 1, 6, 0, QDate(2026, 12, 16), QTime(6, 0), KoefOpl(), 41,
                                           "Кассир", 1, 0)));
    fr.nextStat.shiftState = 1;
    fr.nextStat.lastShift = 41;
    Admin a;
    open(a);
    const int admreg = kop("ADMREG");
    const QList<int> closed = journal("dat/" + js.getJrnSmenFn(ParaZI(41, 0)));
    // Exactly one Z is added to the old journal, and the sign-in's own record goes to the new one
    // alone.
    EXPECT_EQ(closed.count(kop("ZOTCH")), 1);
    EXPECT_FALSE(closed.contains(admreg));
    EXPECT_EQ(journal("dat/pkm.jrn"), (QList<int>{admreg}));
}

TEST_F(AdminMode, ExtraReportsNumberedInTheShiftTakeTheNextNumber)
{
    const QString opt = "/prm/jrnopt.kfg";
    ASSERT_TRUE(fk.setFile(opt, fk.getFileDsr(opt)->dfltRec));
    ASSERT_TRUE(fk.setReprToFile(opt, 0, "нумерация отменённых чеков", "порядковый номер в смене"));
    ASSERT_TRUE(fk.setIntToFile(opt, 0, "номер первого отменённого чека в смене", 5));
    // A next number of 0 means here that none was used yet, so numbering begins with the first
    // number, 5.
    ASSERT_TRUE(fk.setIntToFile(opt, 0, "номер следующего отменённого чека в смене", 0));
    ASSERT_TRUE(fk.setFile(rptFile, QByteArray()));
    addRows({"С записью"});
    rep.answers["С записью"] = [this] {
        Z7_STEP(rep.lastChek->putNewRec(j.creDokNom("VIBORFR", 1)) >= 0);
        return TypeErrText_();
    };
    Admin a;
    open(a);
    ListDriver drv(&a);
    drv.steps = {row(indexOf("С записью")), row(indexOf("С записью")), row(0)};
    EXPECT_EQ(a.otkr(), 1);
    // The receipt numbers of the two DOPRPTBEG records.
    QList<int> numbers;
    for (QByteArray r : records("dat/pkm.jrn"))
        if (j.getOper(&r) == kop("DOPRPTBEG"))
            numbers << j.getChekNom(r);
    // The first report takes 5 and the second 6, and 7 stays in the options for the next one.
    EXPECT_EQ(numbers, (QList<int>{5, 6}));
    EXPECT_EQ(fk.getIntFromFile(opt, 0, "номер следующего отменённого чека в смене"), 7);
}

TEST_F(AdminMode, TheReceiptNumberIsTheFiscalDocumentNumberWhenTheOptionSaysSo)
{
    for (const char *opt : {"номер ФР", "номер ФД"}) {
        SCOPED_TRACE(opt);
        ASSERT_TRUE(set("Опции", "номер чека", opt));
        ASSERT_EQ(nastr.getOption("номер чека"), opt);
        fr.fdNumber = 77;
        // A fresh file for each option, so that it holds exactly the one record of the opening.
        QFile::remove(wd.path("dat/pkm.jrn"));
        Admin a;
        open(a);
        const QByteArray rec = readBytes(wd.path("dat/pkm.jrn"));
        ASSERT_EQ(rec.size(), j.recLen);
        const int nom = j.getChekNom(rec);
        // The fiscal document number is 77 and the last receipt 9, so the result shows which
        // source was used.
        EXPECT_EQ(nom, QString(opt) == "номер ФД" ? 77 : 9);
        EXPECT_EQ(a.chekNom(), nom);
    }
}

TEST_F(AdminMode, ARegisterFailureAtTheOpeningIsShownInTheListAndWritesNothing)
{
    fr.tellorRc = 5;
    Admin a;
    ASSERT_TRUE(a.init(&main));
    a.otkrTest(7, 0, "Вход");
    EXPECT_TRUE(a.isOpen());
    EXPECT_EQ(a.pendingError().code, 5);
    // Put together from the caption given to otkrTest, the register's name "Тест" and its
    // getErrText(5). The mode is open all the same, and the error waits for the list.
    EXPECT_EQ(a.pendingError().text, "Вход\r\nФР Тест\nошибка 5");
    // The shift is open, so a successful sign-in would have written ADMREG and made this file.
    EXPECT_FALSE(QFile::exists(wd.path("dat/pkm.jrn")));
}
