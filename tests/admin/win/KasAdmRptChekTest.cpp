// "Отчёт по чекам текущей смены": the receipts and a totals row per
// register, the search by column, the view of a receipt handed to the desk,
// and the window itself offscreen.

#include "AdmRptTestUtil.h"
#include "support/FailingFs.h"

#include "admin/RptTable.h"
#include "tables/BinTabDsr.h"
#include "tables/TabFileUtils.h"
#include "ui/TabWidFileDlg.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace z7test;

namespace {

// A table window of the test: the keys are the test's, what the report
// asks of the window is recorded.
class FakeTable : public RptTable
{
public:
    int exec(int, int) override
    {
        if (onExec)
            onExec();
        return code;
    }
    void error(int, const QString &text) override { errors << text; }
    void sendPk(const QString &pk) override
    {
        sent << pk;
        if (pk == QLatin1String("SOHRAN"))
            code = 1;
    }
    void activate() override {}
    QString input() const override { return in; }
    void setInput(const QString &t) override { in = t; }
    void setLabel(const QString &t) override { label = t; }
    QString caption(int col) const override { return QStringLiteral("кол%1").arg(col); }
    void moveTo(int row) override { moves << row; }
    void setResetKeyName(const QString &) override {}

    std::function<void()> onExec;
    int code = 0;
    QStringList errors, sent;
    QString in, label;
    QList<int> moves;
};

class KasAdmRptChek : public AdmRptTest
{
protected:
    void SetUp() override
    {
        AdmRptTest::SetUp();
        savedMaker = RptTable::maker;
        RptTable::maker = [this](QWidget *, const RptTable::Setup &s, std::function<void(const QString &, int)> k,
                                 std::function<void(const QString &, int)> sec, int *result) -> RptTable * {
            setup = s;
            key = k;
            section = sec;
            *result = 0;
            auto *t = new FakeTable;
            t->onExec = [this, t] {
                tab = t;
                if (onExec)
                    onExec();
                tab = nullptr;
            };
            return t;
        };
    }
    void TearDown() override
    {
        RptTable::maker = savedMaker;
        AdmRptTest::TearDown();
    }
    QStringList rows() { return workRows(QStringLiteral("Отчёт по чекам"), {}, 2); }
    void search(const QString &col, const QString &pattern, int row)
    {
        section(col, 0);
        tab->in = pattern;
        key(QStringLiteral("PSK"), row);
    }

    RptTable::Maker savedMaker;
    RptTable::Setup setup;
    std::function<void(const QString &, int)> key, section;
    std::function<void()> onExec;
    FakeTable *tab = nullptr;
};

} // namespace

TEST_F(KasAdmRptChek, RowsAndATotalsRowPerRegister)
{
    // No receipts: no rows at all.
    journal(kas("KASREG", 0, 1) + vnvp(2, 7, 1000));
    ASSERT_EQ(adm.creChekFile(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
    EXPECT_TRUE(rows().isEmpty());

    // Only purchases on the additional register: a totals row of zeros.
    journal(rcpt(1, 2, 10000, 5000, 0, 30) + rcpt(2, 3, 3000, 0, 0, 31) + rcpt(3, 4, 700, 0, 1, 32));
    ASSERT_EQ(adm.creChekFile(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
    const QStringList r = rows();
    ASSERT_EQ(r.size(), 5) << r.join('|').toStdString();
    EXPECT_EQ(r.at(0), QStringLiteral("1 ПРД t 150.00 100.00 50.00 - 1 0"));
    EXPECT_TRUE(r.at(1).startsWith(QStringLiteral("2 ВПРД t 30.00 30.00 0.00 - 1 "))) << r.at(1).toStdString();
    EXPECT_TRUE(r.at(2).startsWith(QStringLiteral("3 "))) << r.at(2).toStdString();
    EXPECT_TRUE(r.at(2).endsWith(QStringLiteral(" 2 ") + r.at(2).section(' ', -1)));
    EXPECT_EQ(r.at(3), QStringLiteral("0 ХОТЧ t 120.00 70.00 50.00 - 1 -1"));
    EXPECT_EQ(r.at(4), QStringLiteral("0 ХОТЧ t 0.00 0.00 0.00 - 2 -1"));
    // A receipt's records come back from its row; a totals row has none.
    EXPECT_FALSE(adm.getChek(1).isEmpty());
    QByteArray first = adm.getChek(1).left(j().recLen);
    EXPECT_EQ(j().getStrKop(j().getOper(&first)), QStringLiteral("CHEKNACH"));
    EXPECT_TRUE(adm.getChek(3).isEmpty());
    EXPECT_TRUE(adm.getChek(9).isEmpty());

    // Totals past what the field holds are refused, not wrapped into a
    // sum that fits.
    journal(rcpt(1, 2, 999999999, 0) + rcpt(2, 2, 999999999, 0) + rcpt(3, 2, 999999999, 0)
            + rcpt(4, 2, 999999999, 0));
    EXPECT_NE(adm.creChekFile(ParaZI(0, 0)), 0) << rows().join('|').toStdString();
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Отчёт по чекам текущей смены. Ошибка преобразования."));
}

// A receipt paid by kind 3 has that part in its non-cash column and in the
// register's totals, beside the fast payments of kind 4: the totals row adds
// up to the receipts.
TEST_F(KasAdmRptChek, AKind3PartIsNonCash)
{
    const auto paid = [this](int nom, int type, int cash, const char *op, int part) {
        QByteArray r = kas("CHEKNACH", type, nom) + tov(goodsA, 1000, cash + part) + s1("ITOG", cash + part);
        if (cash)
            r += j().creSum2Rec(QStringLiteral("NAL"), cash, QString(), 0);
        return r + s1(op, part) + kas("CHEKKON", type, nom);
    };
    journal(paid(1, 2, 2000, "OPL3", 1000) + paid(2, 2, 0, "OPL3", 1500) + paid(3, 2, 0, "OPL4", 2000)
            + paid(4, 3, 500, "OPL3", 700));
    ASSERT_EQ(adm.creChekFile(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
    const QStringList r = rows();
    ASSERT_EQ(r.size(), 5) << r.join('|').toStdString();
    EXPECT_TRUE(r.at(0).startsWith(QStringLiteral("1 ПРД t 30.00 20.00 10.00 - 1 "))) << r.at(0).toStdString();
    EXPECT_TRUE(r.at(1).startsWith(QStringLiteral("2 ПРД t 15.00 0.00 15.00 - 1 "))) << r.at(1).toStdString();
    EXPECT_TRUE(r.at(2).startsWith(QStringLiteral("3 ПРД t 20.00 0.00 20.00 - 1 "))) << r.at(2).toStdString();
    EXPECT_TRUE(r.at(3).startsWith(QStringLiteral("4 ВПРД t 12.00 5.00 7.00 - 1 "))) << r.at(3).toStdString();
    // 30.00 + 15.00 + 20.00 sold less 12.00 returned.
    EXPECT_EQ(r.at(4), QStringLiteral("0 ХОТЧ t 53.00 15.00 38.00 - 1 -1"));
}

// A table the disk does not take whole is no report: a shift read as fewer
// receipts, or as none, and totals missing are never shown as the shift's.
TEST_F(KasAdmRptChek, ATableTheDiskCutsIsRefused)
{
    journal(rcpt(1, 2, 10000, 5000, 0, 30) + rcpt(2, 3, 3000, 0, 0, 31) + rcpt(3, 4, 700, 0, 1, 32));
    const QString fn = adm.workFile(QStringLiteral("Отчёт по чекам"));
    BinTabDsr *dsr = tabDsr->getBinTabDsr(QStringLiteral("Отчёт по чекам"));
    ASSERT_NE(dsr, nullptr);
    for (const quint64 taken : {quint64(0), quint64(dsr->recLen) * 2}) {
        SCOPED_TRACE(taken);
        {
            FileStopsMidWrite stop(fn, taken);
            ASSERT_TRUE(stop.ready());
            EXPECT_EQ(adm.creChekFile(ParaZI(0, 0)), 1) << rows().join('|').toStdString();
            EXPECT_TRUE(stop.stopped());
        }
        EXPECT_EQ(adm.getLastMsg().split(QStringLiteral("\r\n")).last().toStdString(),
                  QStringLiteral("Отчёт по чекам текущей смены. Не открыт рабочий файл для записи - <%1>.").arg(fn).toStdString());
    }
    // The disk whole again: all of it.
    ASSERT_EQ(adm.creChekFile(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(rows().size(), 5);
}

TEST_F(KasAdmRptChek, SearchByColumnAndTheViewOfAReceipt)
{
    journal(rcpt(1, 2, 100, 0, 0, 15) + rcpt(2, 2, 200, 0, 0, 30) + rcpt(3, 3, 50, 0, 0, 45)
            + rcpt(4, 2, 300, 0, 0, 30));
    QSignalSpy opr(&adm, &KasAdmRpt::sgChekOpr);
    onExec = [this] {
        EXPECT_EQ(tab->label, QStringLiteral("кол0"));
        struct Case {
            const char *col, *pattern;
            int from;
            int move;  // -1: the error
            const char *error;
        };
        const Case cases[] = {
            {"время", "1030", 0, 1, ""},
            {"время", "1030", 1, 3, ""},
            {"время", "103", 0, -1, "Время для поиска должно быть в виде ччмм"},
            {"тип", "1", 0, 2, ""},
            {"тип", "2", 0, 4, ""},
            {"тип", "0", 0, 1, ""},
            {"тип", "3", 0, -1, "Тип чека для поиска должен быть от 0 до 2-х"},
            {"бон.карта", "0", 0, 1, ""},
            {"номер", "9", 0, -1, "кол0: 9. Чек не найден"},
        };
        for (const Case &c : cases) {
            tab->moves.clear();
            tab->errors.clear();
            search(QString::fromUtf8(c.col), QString::fromUtf8(c.pattern), c.from);
            if (c.move >= 0)
                EXPECT_EQ(tab->moves, QList<int>{c.move}) << c.col << " " << c.pattern;
            else
                EXPECT_EQ(tab->errors, QStringList{QString::fromUtf8(c.error)}) << c.col << " " << c.pattern;
        }
        section(QStringLiteral("время"), 2);
        EXPECT_EQ(tab->label, QStringLiteral("Время: ччмм"));
        // The digits, the point and the reset on the input line.
        tab->in.clear();
        for (const char *k : {"1", "2", "PERIOD", "5"})
            key(QString::fromLatin1(k), 0);
        EXPECT_EQ(tab->in, QStringLiteral("12.5"));
        key(QStringLiteral("SBROS"), 0);
        EXPECT_EQ(tab->in, QString());

        tab->errors.clear();
        key(QStringLiteral("PROSM"), 4);
        EXPECT_EQ(tab->errors, QStringList{QStringLiteral("Просмотр для данного чека недопустим")});
        key(QStringLiteral("PROSM"), 1);
        EXPECT_EQ(tab->sent, QStringList{QStringLiteral("SOHRAN")});
    };
    EXPECT_EQ(adm.rptChekRpt(QStringLiteral("Отчёт по чекам текущей смены"), nullptr), 0);
    EXPECT_EQ(setup.screen, QStringLiteral("Отчёт по чекам"));
    ASSERT_EQ(opr.count(), 1);
    EXPECT_EQ(opr.at(0).at(1).toString(), QStringLiteral("prosm"));
    EXPECT_EQ(opr.at(0).at(0).toByteArray(), rcpt(2, 2, 200, 0, 0, 30));

    // No receipts: the window does not open.
    journal(QByteArray());
    RptTable::maker = savedMaker;
    EXPECT_EQ(adm.rptChekRpt(QStringLiteral("Отчёт по чекам текущей смены"), nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Нет чеков"));
}

TEST_F(KasAdmRptChek, TheWindowFindsByNumberAndViewsByItsKeys)
{
    journal(rcpt(1, 2, 100, 0, 0, 15) + rcpt(2, 2, 200, 0, 0, 30) + rcpt(3, 3, 50, 0, 0, 45));
    RptTable::maker = savedMaker;
    QSignalSpy opr(&adm, &KasAdmRpt::sgChekOpr);
    int smallest = 0;
    answerModal([&](QWidget *w) {
        shoot(w, QStringLiteral("chekotch"));
        for (QPushButton *pb : w->findChildren<QPushButton *>())
            if (pb->isVisible())
                smallest = smallest == 0 ? pb->height() : qMin(smallest, pb->height());
        // The number 3 searched, then viewed.
        QTest::keyClick(w, Qt::Key_3);
        QTest::keyClick(w, Qt::Key_F3);
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_EQ(adm.rptChekRpt(QStringLiteral("Отчёт по чекам текущей смены"), nullptr), 0) << adm.getLastMsg().toStdString();
    ASSERT_EQ(opr.count(), 1);
    EXPECT_EQ(opr.at(0).at(0).toByteArray(), rcpt(3, 3, 50, 0, 0, 45));
    // Keys a finger can hit on a till screen.
    EXPECT_GE(smallest, 60);
}
