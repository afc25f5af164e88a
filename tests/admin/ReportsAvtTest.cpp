// The reports around the shift close: the automatic reports before the
// registers close (their records grouped between "DOPRPTBEG" and
// "DOPRPTEND"), a close that waits for a report going on elsewhere and
// resumes at its end, the automatic reports after the journal closed, the
// reports run by name, and the discount system's part of the X report.

#include "ReportsTestUtil.h"

#include "discount/SkNo.h"
#include "journal/Jrn.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"

#include "common/DopReportSource.h"

#include <QDir>
#include <QSignalSpy>
#include "support/Steps.h"

namespace {

// The reports service whose components answer from a script: a name in
// `later` goes on (once), a name in `fail` fails, "A" writes a record.
class ScriptReports : public Reports
{
public:
    QStringList calls, later, fail;
    TypeErrText_ execDopReports(JrnCurCh *chek, QWidget *) override
    {
        calls << rptName;
        compIndex = 0;
        if (later.removeOne(rptName))
            return TypeErrText_(rcRptCont, QString());
        if (fail.contains(rptName))
            return TypeErrText_(7, QStringLiteral("сбой %1").arg(rptName));
        if (rptName == QLatin1String("A") && chek) {
            Z7_STEP(chek->putRec(jrn->creTXT(QStringLiteral("KASERR"), QStringLiteral("отчёт A"))) >= 0);
        }
        return TypeErrText_(0, QStringLiteral("%1 готов").arg(rptName));
    }
};

class BonusSkidka : public SkNo
{
public:
    int xRc = 0;
    int xRpt() override { return xRc; }
    QString getErrText(int rc) override { return QStringLiteral("Бонусы: ошибка %1").arg(rc); }
};

class ReportsAvtTest : public z7test::ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        QFile f(QStringLiteral(":/data/tab/avtrpt.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
        sa.setKeshFileAttr();
    }
    // The rows of an automatic table, its report names offered as choices.
    void table(const QString &tab, const QStringList &names)
    {
        const QString full = QStringLiteral("Доп. компоненты/") + tab;
        BinTabDsr *dsr = m.reg->getBinTabDsr(full);
        ASSERT_NE(dsr, nullptr);
        QStringList *items = tab.startsWith(QStringLiteral("Авт. отчёты перед")) ? &pered : &posle;
        *items = names;
        ASSERT_TRUE(setEnumItems(dsr, QStringLiteral("отчёт"), items));
        const QString fn = sa.getBinFileName(QStringLiteral("Доп. компоненты/"), tab);
        ASSERT_FALSE(fn.isEmpty());
        QByteArray content;
        for (const QString &n : names) {
            int at = -1, errType = 0;
            QByteArray *rec = TabDsr::strListToRec(dsr, QStringList{n, n}, &at, false, &errType, false);
            ASSERT_NE(rec, nullptr);
            content += *rec;
            delete rec;
        }
        ASSERT_TRUE(fk.setFile(fn, content));
    }
    QStringList closedJournal()
    {
        const QStringList f = QDir(dat(QString())).entryList(QStringList{QStringLiteral("??000005.jrn")}, QDir::Files);
        return f.size() == 1 ? journal(f.first()) : QStringList();
    }

    ScriptReports srpt;
    // The choices of the tables' "отчёт" (the descriptions keep the lists).
    QStringList pered, posle;
};

TEST_F(ReportsAvtTest, AZWaitsForAnAutomaticReportThatGoesOnAndResumesAtItsEnd)
{
    table(QStringLiteral("Авт. отчёты перед Закрытием смены"), {"A", "B", "C"});
    table(QStringLiteral("Авт. отчёты после Закрытия смены"), {"P"});
    EXPECT_EQ(srpt.cntAvtZperedReport(), 3);
    srpt.later = QStringList{QStringLiteral("B")};

    const TypeErrText_ r = srpt.zReport(3, nullptr);
    EXPECT_EQ(r.code, rcRptCont);
    EXPECT_EQ(srpt.calls, (QStringList{"A", "B"}));
    EXPECT_EQ(srpt.zStage(), 1);
    EXPECT_EQ(osn.zCalls, 0);
    // The group of what ran so far is in the journal, the close is not.
    EXPECT_EQ(journal(), (QStringList{"DOPRPTBEG", "KASERR", "DOPRPTEND"}));

    // The component's end resumes the close: the last report before it,
    // the register's close, the journal's close and the report after it.
    QSignalSpy spy(&srpt, &Reports::snEndRpt);
    TypeErrRpt end;
    end.text = QStringLiteral("B готов");
    end.text2 = QStringLiteral("B");
    srpt.slEndDopRpt(end);
    EXPECT_EQ(srpt.calls, (QStringList{"A", "B", "C", "P"}));
    ASSERT_EQ(spy.count(), 1);
    const TypeErrRpt done = spy.at(0).at(0).value<TypeErrRpt>();
    EXPECT_EQ(done.code, 0) << done.text.toStdString();
    EXPECT_EQ(done.text2, QStringLiteral("Закрытие смены"));
    EXPECT_TRUE(done.text.contains(QStringLiteral("C готов"))) << done.text.toStdString();
    EXPECT_TRUE(done.text.contains(QStringLiteral("Закрытие смены выполнено."))) << done.text.toStdString();
    EXPECT_TRUE(done.text.endsWith(QStringLiteral("P готов"))) << done.text.toStdString();
    EXPECT_EQ(osn.zCalls, 1);
    EXPECT_EQ(srpt.zStage(), -1);
    EXPECT_EQ(js.getNextOtmChekNom(), 0);
    // The shift journal closed: the first group, then the register's close.
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("pkm.jrn"))));
    const QStringList k = closedJournal();
    ASSERT_GE(k.size(), 5);
    EXPECT_EQ(k.mid(0, 3), (QStringList{"DOPRPTBEG", "KASERR", "DOPRPTEND"}));
    EXPECT_TRUE(k.indexOf(QStringLiteral("ZOTCHN")) > 2);
    EXPECT_EQ(k.last(), QStringLiteral("ZOTCH"));

    // Once the close is over an end goes nowhere.
    srpt.slEndDopRpt(end);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(ReportsAvtTest, AFailedAutomaticReportIsNotedAndTheCloseGoesOn)
{
    table(QStringLiteral("Авт. отчёты перед Закрытием смены"), {"F", "G"});
    srpt.fail = QStringList{QStringLiteral("F")};
    const TypeErrText_ r = srpt.zReport(3, nullptr);
    EXPECT_EQ(r.code, 0) << r.text.toStdString();
    EXPECT_EQ(r.text, QStringLiteral("сбой F\nG готов\nФР Дубль: Закрытие смены выполнено."));
    EXPECT_EQ(srpt.calls, (QStringList{"F", "G"}));
    // Reports that wrote nothing leave no group.
    const QStringList k = closedJournal();
    ASSERT_FALSE(k.isEmpty());
    EXPECT_FALSE(k.contains(QStringLiteral("DOPRPTBEG")));
    EXPECT_EQ(k.last(), QStringLiteral("ZOTCH"));
}

TEST_F(ReportsAvtTest, AReportByNameThatNoComponentTakes)
{
    const struct {
        const char *name, *text;
    } cases[] = {
        {"Нет такого", "Нет такого. Нет такого отчёта"},
        {"SB: Сверка итогов", "SB: Сверка итогов. Пинпад не установлен"},
    };
    for (const auto &c : cases) {
        const TypeErrText_ r = rpt.dopReport(QString::fromUtf8(c.name), 3, nullptr, nullptr);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.text, QString::fromUtf8(c.text));
    }
}

namespace {

// A bank terminal's reports as the report lists see them.
struct RptSource : DopReportSource {
    RptSource(QStringList own, int rc) : names(own), answer(rc) {}
    void getReports(QStringList *list) override { *list << names; }
    int execReport(const QString &r, JrnCurCh *, QWidget *) override
    {
        asked << r;
        return names.contains(r) ? answer : 4;
    }
    QString getLastMsg() override { return QStringLiteral("Нет связи"); }
    QStringList names, asked;
    int answer;
};

} // namespace

// The terminals' reports are asked in turn until one owns the name.
TEST_F(ReportsAvtTest, BankTerminalReportsAreOfferedAndRun)
{
    RptSource main({"EFT: Сверка"}, 0), dop({"Доп.EFT: Сверка"}, 3);
    const DopReportSources old = setDopReportSources([&] { return QList<DopReportSource *>{&main, &dop}; });
    EXPECT_EQ(rpt.dopReport(QStringLiteral("EFT: Сверка"), 3, nullptr, nullptr).code, 0);
    const TypeErrText_ r = rpt.dopReport(QStringLiteral("Доп.EFT: Сверка"), 3, nullptr, nullptr);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.text, QStringLiteral("Доп.EFT: Сверка. Выполнение отчёта невозможно. Нет связи"));
    EXPECT_EQ(main.asked, (QStringList{"EFT: Сверка", "Доп.EFT: Сверка"}));
    EXPECT_EQ(dop.asked, (QStringList{"Доп.EFT: Сверка"}));
    setDopReportSources(old);
}

TEST_F(ReportsAvtTest, TheXReportAddsTheDiscountSystemsFailure)
{
    BonusSkidka bs;
    Skidka *saved = skidka;
    skidka = &bs;
    EXPECT_EQ(rpt.xReport(3, nullptr).text, QStringLiteral("ФР. Отчёт без гашения выполнен.\n"));
    bs.xRc = 12;
    const TypeErrText_ r = rpt.xReport(3, nullptr);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.text, QStringLiteral("ФР. Отчёт без гашения выполнен.\nБонусы: ошибка 12"));
    skidka = saved;
}

TEST_F(ReportsAvtTest, TheRegistersTablePrograms)
{
    // "Тест ОФД" is the register's own, whatever a component announces.
    Reports plain;
    TypeErrText_ r = plain.dopReport(QStringLiteral("Тест ОФД"), 3, nullptr, nullptr);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.text, QStringLiteral("testOFD выполнен"));
    EXPECT_EQ(osn.progs, QStringList{"testOFD"});
    // With both registers chosen the additional one runs them.
    twoRegisters("основной+дополнительный");
    r = plain.sostRaschReport(3, nullptr);
    EXPECT_EQ(r.text, QStringLiteral("sostRasch выполнен"));
    EXPECT_EQ(dop.progs, QStringList{"sostRasch"});
    EXPECT_EQ(osn.progs.size(), 1);
    // The additional register chosen but not configured: both programs fail
    // and say so; the main register does not run them instead.
    for (const char *vibor : {"только дополнительный", "основной+дополнительный"}) {
        twoRegisters(vibor);
        dopfiscReg = nullptr;
        for (const TypeErrText_ &res : {plain.sostRaschReport(3, nullptr), plain.testOFDreport(nullptr)}) {
            EXPECT_NE(res.code, 0) << vibor;
            EXPECT_EQ(res.text, QStringLiteral("Нет дополнительного фискального регистратора.")) << vibor;
        }
    }
    EXPECT_EQ(osn.progs.size(), 1);
    EXPECT_EQ(dop.progs.size(), 1);
}

} // namespace
