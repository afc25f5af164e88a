/*
 * Puts a desk into a known state for goods tests and hands the shared globals back afterwards.
 * SetUp loads table layouts from fixture files and swaps in a settable clock and the test's own
 * directory object; TearDown undoes both swaps. In between, a test writes goods records, drives
 * the desk, and reads the outcome back from the raw records of the open receipt or from the desk's
 * last error. A test that needs sale dates calls withSaleWindow before setGoods, because records
 * are built and cut by the layout in force at that moment.
 */
#ifndef Z7_TESTS_DESK_TOVDESKTEST_H
#define Z7_TESTS_DESK_TOVDESKTEST_H

// The desk over a goods table of a temporary work folder: goods with a
// sale window, the goods options and the stock settings, a controllable
// clock, the goods lines of the open receipt as a table.

#include "DeskTestUtil.h"

#include "common/MoneyArith.h"
#include "directories/SpravKas.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>

namespace z7test {

// The desk takes its clock as a plain function pointer, which can carry no state, so the time sits
// in a variable that testClock reads on each call. Assigning clockNow changes what the next call
// returns.
inline QDateTime clockNow;
inline QDateTime testClock()
{
    return clockNow;
}

// Values are text, converted to UTF-8 strings by rec(). Four initialisers are enough: {"80", "",
// "Батон", "0.05"} gets department 1, a zero planned stock and an empty sale window.
struct Goods {
    const char *kod;
    const char *bar;
    const char *name;
    const char *cena;
    const char *otdel = "1";
    const char *ost = "0";
    const char *from = "";
    const char *to = "";
};

class TovDeskTest : public z7test::DeskTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion leaves only the function it is in; the wrapper makes this SetUp stop
        // too when the base one fails.
        ASSERT_NO_FATAL_FAILURE(DeskTest::SetUp());
        // The rights: every operation the cashier's own.
        ASSERT_NO_FATAL_FAILURE(defaultRights(kas, QStringLiteral("/prm/prava.bin")));
        // The global points at a member of this fixture from here on, so TearDown has to put the
        // old pointer back before the fixture is destroyed.
        savedKas = spravkas;
        spravkas = &kas;
        QFile g(z7test::testDataPath(QStringLiteral("desk_goods/goods.xml")));
        ASSERT_EQ(m.reg->xmlFileParser(&g), 0);
        // The goods choice list's screen with its key help.
        ASSERT_EQ(z7test::parseSys(work.path(), QStringLiteral("helpklav.xml")), 0);
        QFile v(z7test::testDataPath(QStringLiteral("desk_goods/vibortov.xml")));
        ASSERT_EQ(tabDsr->xmlFileParser(&v), 0) << tabDsr->getErrText().toStdString();
        m.sprav.tovFn = QStringLiteral("/dat/pkm.dbt");
        m.sprav.optDsr = m.reg->getBinTabDsr(QStringLiteral("ДескТест/Опции товаров"));
        m.sprav.optFn = QStringLiteral("/dat/pkm.opt");
        table(m.sprav.optFn, m.sprav.optDsr);
        nt.dsrOst = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Остатки"));
        nt.fnOst = QStringLiteral("/prm/nastr.ost");
        table(nt.fnOst, nt.dsrOst);
        savedClock = Tellor::tovClock;
        clockNow = QDateTime(QDate(2026, 12, 17), QTime(12, 0));
        Tellor::tovClock = testClock;
        desk->poiskTovKey = QStringLiteral("код;штрихкод");
        // Expected quantities in the tests rest on this scale, where 1 is held as 1000 and 1.5 as
        // 1500. Another scale stops here instead of showing up as wrong quantities later.
        ASSERT_EQ(kolvoScale(), 1000);
    }
    void TearDown() override
    {
        Tellor::tovClock = savedClock;
        spravkas = savedKas;
        DeskTest::TearDown();
    }

    // Goods with a sale window: a layout of its own, whose journal copy of
    // the goods is not read by these tests.
    void withSaleWindow()
    {
        m.sprav.tovDsr = m.reg->getBinTabDsr(QStringLiteral("ДескТест/Товары"));
        ASSERT_NE(m.sprav.tovDsr, nullptr);
        // Field descriptors belong to a layout, so they are looked up again once tovDsr has
        // changed.
        m.setGoodsFields();
        m.sprav.nachProdFld = TabDsr::getTabFld(m.sprav.tovDsr, QStringLiteral("нач.прод."));
        m.sprav.konProdFld = TabDsr::getTabFld(m.sprav.tovDsr, QStringLiteral("кон.прод."));
    }
    QByteArray rec(const Goods &g) const
    {
        // What goods() returns is cut to recLen, since the file holds bare records end to end: two
        // goods make exactly 2 * recLen bytes.
        return m.goods({{QStringLiteral("код"), QString::fromUtf8(g.kod)},
                        {QStringLiteral("штрихкод"), QString::fromUtf8(g.bar)},
                        {QStringLiteral("название"), QString::fromUtf8(g.name)},
                        {QStringLiteral("цена"), QString::fromUtf8(g.cena)},
                        {QStringLiteral("отдел"), QString::fromUtf8(g.otdel)},
                        {QStringLiteral("налог"), QStringLiteral("1")},
                        {QStringLiteral("план.остаток"), QString::fromUtf8(g.ost)},
                        {QStringLiteral("нач.прод."), QString::fromUtf8(g.from)},
                        {QStringLiteral("кон.прод."), QString::fromUtf8(g.to)}})
            .left(m.sprav.tovDsr->recLen);
    }
    // Records keep the order of the list, and a code given twice yields two records.
    void setGoods(const QList<Goods> &list)
    {
        QByteArray all;
        for (const Goods &g : list)
            all += rec(g);
        goodsFile(all);
    }
    // A failed assertion ends only this helper; the calling test carries on.
    void opt(const QString &fld, const QString &v) { ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, fld, v)); }
    void reset()
    {
        desk->lastErrCode = 0;
        desk->lastErrText.clear();
        desk->lastErrTitle.clear();
    }
    // Clears the receipt's records and state fields directly, without a desk command, so one test
    // can play several receipts.
    void newReceipt()
    {
        desk->pjcc->clear();
        desk->chekStat = desk->chekTip = desk->chekType = 0;
        desk->begChekDT = QDateTime();
        reset();
    }
    // The goods lines of the open receipt: quantity, sum, and the name.
    struct Line {
        int kolvo, summa, skdTip, skdSumma;
        QString name;
    };
    // Records of other operations are skipped, so indexes here count goods lines, not journal
    // records. The name comes from the goods record embedded in the journal record, not from the
    // goods file.
    QList<Line> lines_()
    {
        QList<Line> r;
        for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
            QByteArray x = desk->pjcc->getRec(i);
            if (j().getOper(&x) != j().kopTOV)
                continue;
            QByteArray g = j().getTovFromRec(x);
            r.append({TabDsr::intFromRec(&x, j().tovKolvo), TabDsr::intFromRec(&x, j().tovSumma),
                      TabDsr::intFromRec(&x, j().tovSkdTip), TabDsr::intFromRec(&x, j().tovSkdSumma),
                      m.sprav.nameFromRecord(g)});
        }
        return r;
    }
    Jrn &j() { return m.model; }
    // Depends on the code alone: empty when it is 0, whatever the texts hold, otherwise "title /
    // text".
    QString err() const { return desk->lastErrCode ? desk->lastErrTitle + QLatin1String(" / ") + desk->lastErrText : QString(); }

    QDateTime (*savedClock)() = nullptr;
    SpravKas kas;
    SpravKas *savedKas = nullptr;
};

// Keys for the choice list once it is open.
inline void answerList(Tellor *d, QList<int> keys)
{
    // Returns at once and tries again every 10 ms until the list exists, so it can be called
    // before the action that opens it. Once open, the list gets its keys one after another within
    // a single callback; a key that closes it belongs last.
    QTimer::singleShot(10, [d, keys]() {
        if (!d->viborTovWin) {
            answerList(d, keys);
            return;
        }
        for (int k : keys) {
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
            QApplication::sendEvent(d->viborTovWin, &press);
        }
    });
}

} // namespace z7test

#endif
