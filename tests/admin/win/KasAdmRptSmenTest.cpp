// "КА: Отчёты по сменам": one row per shift journal with its revenue and
// the registers' cash and non-cash, a damaged journal still a row, the
// report keys of the table offscreen, the list's names beyond the ten, and
// the shift wording of the reports.

#include "AdmRptTestUtil.h"
#include "support/FailingFs.h"

#include "admin/win/RptTableWin.h"
#include "discount/SkNo.h"
#include "exchange/korvex/DusKorvex.h"
#include "tables/BinTabDsr.h"
#include "ui/PoiskWin.h"
#include "ui/TabWidFileDlg.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

using namespace z7test;

namespace {

// Records the shift reports the table runs.
class RecAdm : public KasAdmRpt
{
public:
    int rec(const char *code, const ParaZI &s)
    {
        runs << QStringLiteral("%1 %2/%3").arg(QLatin1String(code)).arg(s.z).arg(s.i);
        return 0;
    }
    int rptTov(const ParaZI &s) override { return rec("TOVRPT", s); }
    int rptFin(const ParaZI &s) override { return rec("FINRPT", s); }
    int rptChas(const ParaZI &s) override { return rec("CHASRPT", s); }
    int rptKas(const ParaZI &s) override { return rec("KASRPT", s); }
    int rptOtd(const ParaZI &s) override { return rec("OTDRPT", s); }
    int rptKontr(const ParaZI &s) override { return rec("KLRPT", s); }
    QStringList runs;
};

class NamedSkidka : public SkNo
{
public:
    int execSmenReport(const QString &name, ParaZI, QObject *) override
    {
        asked << name;
        return answer;
    }
    QString getErrText(int rc) override { return QStringLiteral("скидки %1").arg(rc); }
    QStringList asked;
    int answer = 4;
};

class NamedKorvex : public DusKorvex
{
public:
    int execSmenReport(const QString &name, ParaZI, QObject *) override
    {
        asked << name;
        return answer;
    }
    QStringList asked;
    int answer = 4;
};

class KasAdmRptSmen : public AdmRptTest
{
protected:
    void SetUp() override
    {
        AdmRptTest::SetUp();
        ASSERT_TRUE(ra.init());
        savedSkidka = skidka;
        skidka = &sk;
    }
    void TearDown() override
    {
        skidka = savedSkidka;
        pduskorvex = nullptr;
        RptTable::maker = savedMaker;
        AdmRptTest::TearDown();
    }
    void journals()
    {
        journal(rcpt(1, 2, 10000, 5000) + rcpt(2, 3, 3000, 0));
        journal(rcpt(1, 2, 4200, 0) + rcpt(2, 2, 0, 1800, 1), QStringLiteral("01000003.jrn"));
        journal(rcpt(1, 2, 700, 0), QStringLiteral("01000004.jrn"));
    }
    // The rows of the shift table as "shift index revenue fr0 fr1".
    QStringList rows() { return workRows(QStringLiteral("Отчёты по сменам"), {0, 1, 4, 5, 6}); }

    RecAdm ra;
    NamedSkidka sk;
    Skidka *savedSkidka = nullptr;
    RptTable::Maker savedMaker = RptTable::maker;
};

} // namespace

TEST_F(KasAdmRptSmen, OneRowPerJournalAndADamagedOneStillARow)
{
    // A table that closes at once.
    RptTable::maker = [](QWidget *, const RptTable::Setup &, std::function<void(const QString &, int)>,
                         std::function<void(const QString &, int)>, int *result) -> RptTable * {
        *result = 1;
        return nullptr;
    };
    EXPECT_EQ(adm.smenOtch(QStringLiteral("КА: Отчёты по сменам"), nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Нет журналов"));

    journals();
    // A journal cut inside a record.
    journal(rcpt(1, 2, 900, 0) + QByteArray(10, 'x'), QStringLiteral("01000002.jrn"));
    EXPECT_EQ(adm.smenOtch(QStringLiteral("КА: Отчёты по сменам"), nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Ошибка преобразования смены 2, индекс 0.\r\nОшибки открытия окна"));
    EXPECT_EQ(rows(), (QStringList{"0 0 120.00 100.00/50.00 0.00/0.00", "2 0 0.00 0.00/0.00 0.00/0.00",
                                   "3 0 60.00 42.00/0.00 0.00/18.00", "4 0 7.00 7.00/0.00 0.00/0.00"}))
        << rows().join('|').toStdString();
    ASSERT_EQ(adm.smnRptList().size(), 4);
    // The damaged shift's totals are not a whole shift: its financial, cash
    // and non-cash reports fail as they do without the table, printing
    // nothing.
    const struct {
        const char *what;
        int (KasAdmRpt::*run)(const ParaZI &);
    } damaged[] = {{"fin", &KasAdmRpt::rptFin}, {"nal", &KasAdmRpt::rptNalOkrugl}, {"beznal", &KasAdmRpt::rptBeznal}};
    for (const auto &d : damaged) {
        SCOPED_TRACE(d.what);
        sim.lines.clear();
        EXPECT_EQ((adm.*d.run)(ParaZI(2, 0)), 1);
        EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Ошибка журнала."));
        EXPECT_TRUE(sim.lines.isEmpty()) << sim.lines.join('\n').toStdString();
    }

    // The current shift's reports are titled with the register's shift.
    ASSERT_TRUE(adm.getSmnRpt(ParaZI(0, 0)));
    const TypeReg cur = sim.getReg(QStringLiteral("тек.смена"), nullptr);
    ASSERT_NE(cur.value, nullptr);
    EXPECT_EQ(adm.rptZMsg(), QStringLiteral("смены %1(тек.)").arg(*static_cast<int *>(cur.value)));
    ASSERT_TRUE(adm.getSmnRpt(ParaZI(3, 0)));
    EXPECT_EQ(adm.rptZMsg(), QStringLiteral("смены 3"));
    EXPECT_EQ(adm.rptZMsg(ParaZI(4, 2)), QStringLiteral("смены 4, индекс 2"));
    EXPECT_EQ(adm.getSmenNom(ParaZI(3, 0)), QStringLiteral("3"));
    EXPECT_TRUE(adm.getSmenNom(ParaZI(0, 0)).endsWith(QStringLiteral("(тек.)")));
    // A shift not in the table is read from its journal; a bad one fails.
    EXPECT_FALSE(adm.getSmnRpt(ParaZI(9, 0)));
    EXPECT_EQ(adm.getLastMsg().section(QStringLiteral("\r\n"), -1), QStringLiteral("Ошибка журнала."));

    // A current journal with no document yet has no begin or end: its row
    // is there all the same.
    journal(QByteArray());
    QFile::remove(dat(QStringLiteral("01000002.jrn")));
    EXPECT_EQ(adm.smenOtch(QStringLiteral("КА: Отчёты по сменам"), nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Ошибки открытия окна"));
    EXPECT_EQ(rows().value(0), QStringLiteral("0 0 0.00 0.00/0.00 0.00/0.00"));
}

// A table the disk does not take whole is told as such: never shown with
// shifts missing, nor answered "Нет журналов" while there are journals.
TEST_F(KasAdmRptSmen, ATableTheDiskCutsIsAWriteError)
{
    bool shown = false;
    RptTable::maker = [&](QWidget *, const RptTable::Setup &, std::function<void(const QString &, int)>,
                          std::function<void(const QString &, int)>, int *result) -> RptTable * {
        shown = true;
        *result = 1;
        return nullptr;
    };
    journals();
    BinTabDsr *dsr = tabDsr->getBinTabDsr(QStringLiteral("Отчёты по сменам"));
    ASSERT_NE(dsr, nullptr);
    for (const quint64 room : {quint64(0), quint64(dsr->recLen)}) {
        SCOPED_TRACE(room);
        {
            FileSizeLimit full(room);
            EXPECT_EQ(adm.smenOtch(QStringLiteral("КА: Отчёты по сменам"), nullptr), 1);
        }
        EXPECT_EQ(adm.getLastMsg().section(QStringLiteral("\r\n"), -1).toStdString(),
                  QStringLiteral("Не открыт рабочий файл для записи - <%1>.")
                      .arg(adm.workFile(QStringLiteral("Отчёты по сменам")))
                      .toStdString());
        EXPECT_FALSE(shown);
    }
}

TEST_F(KasAdmRptSmen, TheTablesKeysRunTheirReportsAndExitEnds)
{
    journals();
    QSignalSpy end(&ra, &KasAdmRpt::snEndRpt);
    QStringList shown, listed;
    const auto savedChoose = KasAdmRpt::chooseRow;
    answerModal([&](QWidget *w) {
        shoot(w, QStringLiteral("smenotch"));
        // The second row: shift 3.
        QTest::keyClick(w, Qt::Key_Down);
        for (Qt::Key k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7})
            QTest::keyClick(w, k);
        // F9: the list of shift reports, "Финансовый отчёт" chosen.
        KasAdmRpt::chooseRow = [&](const QString &title, const QStringList &items, QObject *) {
            listed << title << items.value(1);
            return 1;
        };
        QTest::keyClick(w, Qt::Key_F9);
        // A report that fails shows its text in the table's error line.
        ra.smenOtchPk(QStringLiteral("NALRPT"), ParaZI(12, 0));
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->isVisible() && !l->text().isEmpty())
                shown << l->text();
        QTest::keyClick(w, Qt::Key_F10);
        QTest::keyClick(w, Qt::Key_F10);
    });
    EXPECT_EQ(ra.smenOtch(QStringLiteral("КА: Отчёты по сменам"), nullptr), 0) << ra.getLastMsg().toStdString();
    EXPECT_EQ(ra.runs, (QStringList{"TOVRPT 3/0", "FINRPT 3/0", "CHASRPT 3/0", "KASRPT 3/0", "OTDRPT 3/0",
                                    "KLRPT 3/0", "FINRPT 3/0"}));
    EXPECT_EQ(listed, (QStringList{"Отчёты по сменам", "Финансовый отчёт"}));
    KasAdmRpt::chooseRow = savedChoose;
    EXPECT_TRUE(shown.contains(QStringLiteral("Ошибка журнала."))) << shown.join('|').toStdString();
    ASSERT_EQ(end.count(), 1);
    EXPECT_EQ(end.at(0).at(0).value<TypeErrRpt>().code, 0);
    EXPECT_EQ(end.at(0).at(0).value<TypeErrRpt>().text2, QStringLiteral("КА: Отчёты по сменам"));
}

TEST_F(KasAdmRptSmen, ANameBeyondTheTenGoesToTheDiscountsThenToKorvex)
{
    journals();
    ra.smenRpts << QStringLiteral("Бонусы смены");
    const int row = ra.smenRpts.size() - 1;
    ra.slSmnRptExec(row);
    EXPECT_EQ(sk.asked, QStringList{"Бонусы смены"});
    EXPECT_EQ(ra.getLastMsg(), QStringLiteral("Нет такого отчёта"));

    NamedKorvex kv;
    pduskorvex = &kv;
    kv.answer = 0;
    ra.clrLastMsg();
    ra.slSmnRptExec(row);
    EXPECT_EQ(kv.asked, QStringList{"Бонусы смены"});
    EXPECT_EQ(ra.getLastMsg(), QString());

    // The discount system's own refusal is its text.
    sk.answer = 7;
    ra.slSmnRptExec(row);
    EXPECT_EQ(ra.getLastMsg(), QStringLiteral("скидки 7"));
    EXPECT_EQ(kv.asked.size(), 1);
    // A row of the ten runs its code.
    ra.slSmnRptExec(0);
    EXPECT_EQ(ra.runs.last(), QStringLiteral("TOVRPT 0/0"));
}

// A shift past what an int holds is a row of its whole revenue beside the
// others, and the revenue column sorts by the amounts, that shift last.
TEST_F(KasAdmRptSmen, AShiftAboveTheIntRangeIsARowAndSortsByItsRevenue)
{
    const int big = 999999999;
    journal(rcpt(1, 2, big, 0) + rcpt(2, 2, big, 0) + rcpt(3, 2, big, 0));
    journal(rcpt(1, 2, 4200, 0) + rcpt(2, 2, 1800, 0), QStringLiteral("01000003.jrn"));
    journal(rcpt(1, 2, 700, 0), QStringLiteral("01000004.jrn"));
    QStringList sorted;
    bool pressed = false, shown = false;
    answerModal([&](QWidget *w) {
        for (QTableWidget *t : w->findChildren<QTableWidget *>()) {
            for (int r = 0; r < t->rowCount(); ++r)
                for (int c = 0; c < t->columnCount(); ++c)
                    shown = shown || (t->item(r, c) && t->item(r, c)->text().trimmed() == QStringLiteral("29999999.97"));
            QHeaderView *h = t->horizontalHeader();
            printf("header class %s vp pt%d bold%d\n", h->metaObject()->className(), h->viewport()->font().pointSize(), h->viewport()->font().bold());
            for (QWidget *p = t; p; p = p->parentWidget()) printf("  anc %s %s ss='%s'\n", p->metaObject()->className(), qPrintable(p->objectName()), qPrintable(p->styleSheet()));
            printf("app ss='%s'\n", qPrintable(qApp->styleSheet()));
            for (int c = 0; c < t->columnCount(); ++c) {
                const QTableWidgetItem *item = t->horizontalHeaderItem(c);
                if (!pressed && item && item->text() == QStringLiteral("Выручка")) {
                    const QPoint at(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2);
                    QTest::mousePress(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                    QTest::mouseRelease(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                    pressed = true;
                }
            }
        }
        sorted = rows();
        QTest::keyClick(w, Qt::Key_F10);
    });
    EXPECT_EQ(ra.smenOtch(QStringLiteral("КА: Отчёты по сменам"), nullptr), 0) << ra.getLastMsg().toStdString();
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(shown);
    EXPECT_EQ(sorted, (QStringList{"4 0 7.00 7.00/0.00 0.00/0.00", "3 0 60.00 60.00/0.00 0.00/0.00",
                                   "0 0 29999999.97 29999999.97/0.00 0.00/0.00"}))
        << sorted.join('|').toStdString();
}

// The column titles are drawn on the header's viewport in the font the
// header is measured in: on each screen size each title, bold as a column
// of the current row draws it, stands whole in its column and in the
// header's height.
TEST_F(KasAdmRptSmen, EveryColumnTitleStandsWholeOnEveryScreen)
{
    journals();
    for (const QSize s : {QSize(800, 600), QSize(1024, 768), QSize(1280, 800), QSize(1366, 768), QSize(1920, 1080)}) {
        ScreenSize screen(s.width(), s.height());
        const std::string at = std::to_string(s.width()) + "x" + std::to_string(s.height());
        QStringList cut;
        int tables = 0;
        answerModal([&](QWidget *w) {
            shoot(w, QStringLiteral("smenotch-") + QString::fromStdString(at));
            for (QTableWidget *t : w->findChildren<QTableWidget *>()) {
                ++tables;
                const QHeaderView *h = t->horizontalHeader();
                QFont drawn = h->viewport()->font();
                drawn.setBold(true);
                const QFontMetrics fm(drawn);
                for (int c = 0; c < t->columnCount(); ++c) {
                    const QString title = t->horizontalHeaderItem(c) ? t->horizontalHeaderItem(c)->text() : QString();
                    if (fm.horizontalAdvance(title) > h->sectionSize(c) || fm.height() > h->height())
                        cut << QStringLiteral("%1 %2x%3 in %4x%5")
                                   .arg(title)
                                   .arg(fm.horizontalAdvance(title))
                                   .arg(fm.height())
                                   .arg(h->sectionSize(c))
                                   .arg(h->height());
                }
            }
            QTest::keyClick(w, Qt::Key_F10);
        });
        ASSERT_EQ(ra.smenOtch(QStringLiteral("КА: Отчёты по сменам"), nullptr), 0) << at;
        EXPECT_EQ(tables, 1) << at;
        EXPECT_EQ(cut.join(QStringLiteral("; ")).toStdString(), "") << at;
    }
}
