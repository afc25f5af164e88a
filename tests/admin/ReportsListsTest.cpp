// Which reports exist and who runs them: the five report tables checked at
// construction and the choices of their field "отчёт", a report by name run
// by the first component of the running order that takes it (the bank
// terminals with the background exchanges held back), the answers turned
// into texts, and the progress window of a long report.

#include "ReportsTestUtil.h"

#include "common/DopReportSource.h"
#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "egais/EgaisDocums.h"
#include "exchange/korvex/DusKorvex.h"
#include "exchange/DusZelmar.h"
#include "journal/JrnFromLog.h"
#include "tables/FieldHelpers.h"
#include "tables/XmlNamRel.h"

#include <memory>

namespace {

// Who was asked, in order, and whether the background exchanges were held
// back meanwhile.
struct Calls {
    QStringList who;
    QList<bool> net;
    void add(const QString &name)
    {
        who << name;
        net << isNetZapr;
    }
};

// The answer of a component for a name it owns (4 for the others).
struct Owned {
    QString who;
    Calls *calls = nullptr;
    QMap<QString, int> answers;
    int answer(const QString &name)
    {
        calls->add(who);
        return answers.value(name, 4);
    }
};

class FakeKorvex : public DusKorvex
{
public:
    Owned o;
    void getReports(QStringList *list) override { *list << o.answers.keys(); }
    int execReport(const QString &name, JrnCurCh *, QWidget *) override { return o.answer(name); }
};

class FakeZelmar : public DusZelmar
{
public:
    Owned o;
    void getReports(QStringList *list) override { *list << o.answers.keys(); }
    int execReport(const QString &name, QWidget *) override { return o.answer(name); }
};

class FakeEgais : public EgaisDocums
{
public:
    Owned o;
    void getReports(QStringList *list) override { *list << o.answers.keys(); }
    int execReport(const QString &name, QWidget *) override { return o.answer(name); }
};

class FakeJrnFromLog : public JrnFromLog
{
public:
    Owned o;
    int inits = 0;
    bool init() override { return ++inits > 0; }
    int execReport(const QString &name, QWidget *) override { return o.answer(name); }
};

class FakeSource : public DopReportSource
{
public:
    Owned o;
    void getReports(QStringList *list) override { *list << o.answers.keys(); }
    int execReport(const QString &name, JrnCurCh *, QWidget *) override { return o.answer(name); }
    QString getLastMsg() override { return o.who + QStringLiteral(": нет связи"); }
};

class OpenReports : public Reports
{
public:
    using Reports::compIndex;
    using Reports::Reports;
};

class ReportsListsTest : public z7test::ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        for (const char *res : {":/data/tab/avtrpt.xml", ":/data/tab/kasrpt.xml", ":/data/tab/kadmrpt.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        sa.setKeshFileAttr();
        saved = {pduskorvex, pduszelmar};
        savedEgais = pegaisdocs;
        savedLog = pjrnfromlog;
        for (Owned *o : {&korvex.o, &zelmar.o, &egais.o, &fromLog.o, &pin.o, &dopPin.o, &sbp.o})
            o->calls = &calls;
        korvex.o.who = QStringLiteral("Korvex");
        zelmar.o.who = QStringLiteral("Zelmar");
        egais.o.who = QStringLiteral("ЕГАИС");
        fromLog.o.who = QStringLiteral("Журнал из лога");
        pin.o.who = QStringLiteral("Пинпад");
        dopPin.o.who = QStringLiteral("Доп. пинпад");
        sbp.o.who = QStringLiteral("СБП");
        pin.rptIndex = 5;
        dopPin.rptIndex = 9;
        oldSources = setDopReportSources([this] { return QList<DopReportSource *>{&sbp, &dopPin, &pin}; });
    }
    void TearDown() override
    {
        setDopReportSources(oldSources);
        pduskorvex = saved.first;
        pduszelmar = saved.second;
        pegaisdocs = savedEgais;
        pjrnfromlog = savedLog;
        ReportsTest::TearDown();
    }
    void allComponents()
    {
        pduskorvex = &korvex;
        pduszelmar = &zelmar;
        pegaisdocs = &egais;
        pjrnfromlog = &fromLog;
    }

    Calls calls;
    FakeKorvex korvex;
    FakeZelmar zelmar;
    FakeEgais egais;
    FakeJrnFromLog fromLog;
    FakeSource pin, dopPin, sbp;
    QPair<DusKorvex *, DusZelmar *> saved;
    EgaisDocums *savedEgais = nullptr;
    JrnFromLog *savedLog = nullptr;
    DopReportSources oldSources;
};

} // namespace

TEST_F(ReportsListsTest, AReportRunsOnTheFirstComponentOfTheRunningOrderThatTakesIt)
{
    allComponents();
    korvex.o.answers = {{"Korvex: выгрузка", 0}, {"Тест ОФД", 0}};
    egais.o.answers = {{"Общий", 0}, {"ЕГАИС: тест", 3}};
    pin.o.answers = {{"Общий", 0}, {"SB: Сверка итогов", 0}};
    dopPin.o.answers = {{"Доп", 0}};
    sbp.o.answers = {{"Доп", 0}, {"СБП: Проверка последней оплаты", 5}};
    fromLog.o.answers = {{"Лог", 2}};
    struct Case {
        const char *name;
        int code;
        const char *text;
        QStringList asked;
        QList<bool> net;
    };
    const QStringList upToPin{"Korvex", "Zelmar", "Пинпад"};
    const QStringList all{"Korvex", "Zelmar", "Пинпад", "Журнал из лога", "ЕГАИС", "Доп. пинпад", "СБП"};
    const Case cases[] = {
        // A done report's text is its component's message.
        {"Korvex: выгрузка", 0, "", {"Korvex"}, {false}},
        // Announced by the EGAIS menu and the bank terminal: the terminal
        // comes first, its call with the exchanges held back.
        {"Общий", 0, "Пинпад: нет связи", upToPin, {false, false, true}},
        {"Доп", 0, "Доп. пинпад: нет связи", all.mid(0, 6), {false, false, true, false, false, true}},
        {"ЕГАИС: тест", 1, "ЕГАИС: тест. Выполнение отчёта невозможно. ", all.mid(0, 5), {}},
        {"Лог", 1, "Лог. Идёт периодический отчёт, подождите и повторите снова", all.mid(0, 4), {}},
        {"СБП: Проверка последней оплаты", 1, "СБП: Проверка последней оплаты. Отменён оператором", all, {}},
        {"Нет такого", 1, "Нет такого. Нет такого отчёта", all, {}},
        {"SB: Баланс", 1, "SB: Баланс. Пинпад не установлен", all, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        calls = Calls();
        const TypeErrText_ r = rpt.dopReport(QString::fromUtf8(c.name), 3, nullptr, nullptr);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.text, QString::fromUtf8(c.text));
        EXPECT_EQ(calls.who, c.asked);
        if (!c.net.isEmpty()) {
            EXPECT_EQ(calls.net, c.net);
        }
        EXPECT_FALSE(isNetZapr);
    }
    // The register's own test, although a component announces the name.
    calls = Calls();
    EXPECT_EQ(rpt.dopReport(QStringLiteral("Тест ОФД"), 3, nullptr, nullptr).code, 0);
    EXPECT_TRUE(calls.who.isEmpty());
    EXPECT_EQ(osn.progs, QStringList{"testOFD"});
}

// A report that goes on keeps its component: a bank terminal's end resumes
// the close that waits for it.
TEST_F(ReportsListsTest, AReportThatGoesOnKeepsItsComponent)
{
    OpenReports r;
    dopPin.o.answers = {{"Доп", rcRptCont}, {"Ошибка", 17}};
    const TypeErrText_ cont = r.dopReport(QStringLiteral("Доп"), 3, nullptr, nullptr);
    EXPECT_EQ(cont.code, rcRptCont);
    EXPECT_TRUE(cont.text.isEmpty());
    EXPECT_EQ(r.compIndex, 9);
    // Its own code and message for any other answer.
    const TypeErrText_ own = r.dopReport(QStringLiteral("Ошибка"), 3, nullptr, nullptr);
    EXPECT_EQ(own.code, 17);
    EXPECT_EQ(own.text, QStringLiteral("Доп. пинпад: нет связи"));
    EXPECT_EQ(r.compIndex, -1);
}

// The service of the program: the tables checked and their choices filled
// from the mandatory reports and every component's names.
TEST_F(ReportsListsTest, TheListsOfTheStartUp)
{
    allComponents();
    korvex.o.answers = {{"Korvex: выгрузка", 0}, {"Налоговый инспектор", 0}};
    pin.o.answers = {{"SB: Сверка итогов", 0}};
    bool ok = false;
    OpenReports r(&ok);
    EXPECT_TRUE(ok);
    const QStringList adm = r.getAdmRpt();
    EXPECT_EQ(adm.count(QStringLiteral("Налоговый инспектор")), 1);
    for (const char *n : {"Режим продаж", "Аварийное Закрытие журнала", "Операции с ЭКЛЗ", "Тест ОФД",
                          "Korvex: выгрузка", "SB: Сверка итогов"})
        EXPECT_TRUE(adm.contains(QString::fromUtf8(n))) << n;
    EXPECT_FALSE(adm.contains(QStringLiteral("Аварийное Закрытие смены на доп.ФР")));
    QStringList sorted = adm;
    sorted.sort();
    EXPECT_EQ(adm, sorted);
    // The tables offer the lists as the choices of "отчёт".
    EXPECT_EQ(getEnumItems(m.reg->getBinTabDsr(QStringLiteral("Доп. компоненты/Отчёты администратора")), "отчёт"),
              &r.admRptItems);
    EXPECT_TRUE(r.kasRptItems.contains(QStringLiteral("Кассир:закрыть")));
    EXPECT_TRUE(r.kasRptItems.contains(QStringLiteral("SB: Сверка итогов")));
    EXPECT_EQ(r.prChRptItems.first(), QStringLiteral("Товарный чек"));
    EXPECT_TRUE(r.allRptItems().contains(QStringLiteral("Korvex: выгрузка")));

    // With an additional register its emergency close joins the list.
    dopfiscReg = &dop;
    ASSERT_TRUE(r.dkAdmReports());
    EXPECT_TRUE(r.getAdmRpt().contains(QStringLiteral("Аварийное Закрытие смены на доп.ФР")));

    // The periodic reports: none.
    QStringList per{QStringLiteral("x")};
    r.setPerRpt(&per);
    EXPECT_EQ(per, QStringList{"x"});
    EXPECT_EQ(r.resetTab(QStringLiteral("Периодические отчёты"), false).text, QStringLiteral("Нет периодических отчётов"));
    EXPECT_EQ(r.resetTab(QStringLiteral("Периодические отчёты"), true).code, 0);
    bool ifOut = true;
    EXPECT_FALSE(r.ifPerRptExit(&ifOut, nullptr, false));
    EXPECT_FALSE(ifOut);
    EXPECT_TRUE(r.term(nullptr));

    // After the sign-in the journal-from-log source is prepared and the
    // periodic reports' thread asked for.
    int perThreads = 0;
    Reports::startThreadPerRpt = [&](const QString &) { ++perThreads; };
    EXPECT_TRUE(r.initAvtoriz(nullptr)) << r.getError().toStdString();
    Reports::startThreadPerRpt = nullptr;
    EXPECT_EQ(fromLog.inits, 1);
    EXPECT_EQ(perThreads, 1);
    EXPECT_EQ(r.zStage(), -1);
}

TEST_F(ReportsListsTest, AMissingOrEmptyMandatoryListFailsTheStart)
{
    // The cashier's mandatory reports empty: ok false, the service still
    // there with the other lists.
    XmlNamRel *rel = tabDsr->findNRelation(QStringLiteral("Отчёты кассира/Обязательные отчёты"));
    ASSERT_NE(rel, nullptr);
    rel->rel->clear();
    bool ok = true;
    Reports r(&ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(r.kasRptItems.isEmpty());
    EXPECT_TRUE(r.getAdmRpt().contains(QStringLiteral("Закрытие смены")));
}

// The progress window of a long report: cancel only clears the flag the
// report polls.
TEST_F(ReportsListsTest, TheProgressWindowsCancel)
{
    std::function<void()> cancel;
    int opened = 0;
    struct Win : OperationProgress {
        int *alive;
        explicit Win(int *a) : alive(a) { ++*alive; }
        ~Win() override { --*alive; }
        void setTitle(const QString &) override {}
        void setState(const QString &) override {}
    };
    const OperationProgressHook old = setOperationProgressHook([&](QWidget *, const QString &, std::function<void()> c) {
        cancel = c;
        return new Win(&opened);
    });
    rpt.setRptExecWin(nullptr);
    EXPECT_TRUE(rpt.rptExecWinBuilt());
    EXPECT_TRUE(rpt.rptMayGoOn());
    ASSERT_TRUE(cancel);
    cancel();
    cancel();
    EXPECT_FALSE(rpt.rptMayGoOn());
    EXPECT_EQ(opened, 1);
    rpt.closeRptExecWin();
    EXPECT_EQ(opened, 0);
    setOperationProgressHook(old);
    // Without a window the report runs without one.
    rpt.setRptExecWin(nullptr);
    EXPECT_FALSE(rpt.rptExecWinBuilt());
    EXPECT_TRUE(rpt.rptMayGoOn());
}
