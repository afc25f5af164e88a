// Alcohol at the desk: the sale-time windows on a set clock (with the
// back-office link's table answering 0, 1 or 2), the EGAIS check before
// registration with a sending error and the postponement question, the
// opening of tare, and the refusals of the zero-price return.

#include "KegDeskTest.h"

#include "support/FailingFs.h"

#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

#include <functional>

namespace {

using z7test::KegDeskTest;

class TellorEgaisTest : public KegDeskTest
{
protected:
    void SetUp() override
    {
        KegDeskTest::SetUp();
        egaisSale();
        pegaisdocs = &docs;
        docs.zsOst = &zso;
        desk->egaisDocOk = true;
        eg.kraOt = QTime::fromString(QStringLiteral("10:00"), QStringLiteral("hh:mm"));
        eg.kraDo = QTime::fromString(QStringLiteral("22:00"), QStringLiteral("hh:mm"));
    }
    void at(int h, int m, int s = 0) { clock() = QDateTime(QDate(2026, 12, 18), QTime(h, m, s)); }
    bool allowed(bool byKey = false) { return desk->testAlkVremProd(&vodka, false, byKey, true); }
    int count(const QString &kind) { return kinds(desk->pjcc).count(kind); }
};

TEST_F(TellorEgaisTest, StrongAlcoholWindowsOnTheReceiptStartTime)
{
    const struct {
        const char *from, *to;
        QTime start;  // of an open receipt; invalid: none open
        QTime now;
        bool ok;
    } cases[] = {
        {"10:00", "22:00", QTime(), QTime(22, 0, 0), true},
        {"10:00", "22:00", QTime(), QTime(22, 0, 1), false},
        {"10:00", "22:00", QTime(), QTime(9, 59), false},
        {"10:00", "22:00", QTime(21, 59), QTime(22, 30), true},
        {"23:00", "08:00", QTime(), QTime(23, 30), true},
        {"23:00", "08:00", QTime(), QTime(7, 59), true},
        {"23:00", "08:00", QTime(), QTime(12, 0), false},
        {"12:00", "12:00", QTime(), QTime(3, 0), true},
        {"", "", QTime(), QTime(3, 0), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to + " " + c.now.toString().toStdString());
        newDesk();
        desk->egaisKasOk = true;
        eg.kraOt = QTime::fromString(QString::fromLatin1(c.from), QStringLiteral("hh:mm"));
        eg.kraDo = QTime::fromString(QString::fromLatin1(c.to), QStringLiteral("hh:mm"));
        if (c.start.isValid()) {
            at(c.start.hour(), c.start.minute());
            ASSERT_TRUE(desk->tovBegChek(0));
        }
        clock() = QDateTime(QDate(2026, 12, 18), c.now);
        const int before = journal().count(QStringLiteral("VREMPRODERR"));
        EXPECT_EQ(allowed(), c.ok);
        // A refusal is recorded, and written out at once without a receipt.
        EXPECT_EQ(journal().count(QStringLiteral("VREMPRODERR")), before + (!c.ok && !c.start.isValid() ? 1 : 0));
    }
    eg.kraOt = QTime::fromString(QStringLiteral("10:00"), QStringLiteral("hh:mm"));
    eg.kraDo = QTime::fromString(QStringLiteral("22:00"), QStringLiteral("hh:mm"));
    // Never refused: a return, postponed EGAIS receipts, EGAIS sale off.
    at(23, 0);
    EXPECT_FALSE(allowed());
    desk->flVzv = true;
    EXPECT_TRUE(allowed());
    desk->flVzv = false;
    eg.parmSUP = true;
    EXPECT_TRUE(allowed());
    eg.parmSUP = false;
    desk->egaisKasOk = false;
    EXPECT_TRUE(allowed());
}

// A record the desk writes outside a receipt (a sale refused by time, a
// register choice) that the journal refuses waits in the open receipt with
// the register errors waiting there, twice in a row too, showing no receipt
// open; the next receipt journals them all ahead of its start.
TEST_F(TellorEgaisTest, ARecordOutsideAReceiptTheJournalRefusedWaitsForTheNextReceipt)
{
    const struct {
        const char *kind;
        std::function<void()> meet;
    } cases[] = {
        {"VREMPRODERR", [this] { EXPECT_FALSE(allowed()); }},
        {"VIBORFR", [this] { desk->slSetFr(1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const QString kind = QString::fromLatin1(c.kind);
        newDesk();
        desk->egaisKasOk = true;
        at(23, 0);
        ASSERT_GE(desk->pjcc->putRec(j().creTXT(QStringLiteral("FRERR"), QStringLiteral("Ошибка 5 ФР"))), 0);
        const QStringList before = journal();
        {
            z7test::FailingPath refused(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::FolderInPlace);
            ASSERT_TRUE(refused.ready());
            c.meet();
            c.meet();
        }
        EXPECT_EQ(kinds(desk->pjcc), (QStringList{QStringLiteral("FRERR"), kind, kind}));
        EXPECT_EQ(journal(), before);
        desk->getJccStat();
        EXPECT_EQ(desk->chekStat, 0) << "no receipt shown open";
        at(12, 0);
        ASSERT_TRUE(desk->tovBegChek(0)) << desk->lastErrText.toStdString();
        EXPECT_EQ(journal(), before + (QStringList{QStringLiteral("FRERR"), kind, kind}));
        const QStringList open = kinds(desk->pjcc);
        EXPECT_EQ(open.value(0), QStringLiteral("CHEKNACH"));
        EXPECT_FALSE(open.contains(kind) || open.contains(QStringLiteral("FRERR"))) << open.join(' ').toStdString();
    }
}

TEST_F(TellorEgaisTest, TheLinksTableDecidesFirst)
{
    at(23, 0);  // outside 10:00-22:00
    kv.alkAnswer = 0;
    EXPECT_TRUE(allowed());
    kv.alkAnswer = 1;
    const int before = journal().count(QStringLiteral("VREMPRODERR"));
    EXPECT_FALSE(allowed());
    EXPECT_EQ(journal().count(QStringLiteral("VREMPRODERR")), before) << "the link's refusal writes no record";
    kv.alkAnswer = 2;
    EXPECT_FALSE(allowed());
    eg.vremProdAlk = QStringLiteral("справочник товаров");
    EXPECT_TRUE(allowed());
    // Sold by the alcohol key: the link's table and the directory are not asked.
    kv.alkAnswer = 0;
    const int calls = kv.alkCalls;
    EXPECT_FALSE(allowed(true));
    EXPECT_EQ(kv.alkCalls, calls);
}

TEST_F(TellorEgaisTest, SendingErrorsAndThePostponementQuestion)
{
    ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("ЕГАИС:спец.усл.продажи"), QStringLiteral("+")));
    eg.zaprOtlChek = true;
    const QString fail = QStringLiteral("ЕГАИС. Нет связи с УТМ.\r\nЕГАИС. Ошибка выгрузки ЕГАИС-чека.");
    osn.fdOk = true;
    bottle();
    // "Да": postponed (3 when the caller postpones, else the payment goes on).
    module(Refused);
    answer(true);
    ASSERT_EQ(kinds(desk->pjcc).join(QLatin1Char(' ')).toStdString(), "CHEKNACH TOV EGAISM1 EGAISM2 EGAISM3");
    EXPECT_EQ(desk->testEgaisMarkaTov(desk->pjcc, true), 3);
    EXPECT_EQ(asked, QStringLiteral("Ошибка.\n") + QString(fail).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                         + QStringLiteral("\nОтложить чек?"));
    EXPECT_TRUE(desk->flSupEgaisErr);
    EXPECT_EQ(desk->egaisErrText, QStringLiteral("ЕГАИС. Нет связи с УТМ.  ЕГАИС. Ошибка выгрузки ЕГАИС-чека."));
    // Deferred for the error: nothing is sent again, nothing asked.
    const int sentBefore = sent();
    EXPECT_EQ(desk->testAlkToUtm(), 0);
    EXPECT_EQ(sent(), sentBefore);
    EXPECT_EQ(err(), QString());
    // One "FDREKV" per receipt however often it is sent.
    EXPECT_EQ(count(QStringLiteral("FDREKV")), 1);
    // "Нет" on a postponed receipt: one "SUPERR" at its head, then the error.
    // (A deferred receipt read back carries no flag of this desk's error.)
    desk->flSupEgaisErr = false;
    ASSERT_GE(desk->pjcc->putRec(j().creKopRec(QStringLiteral("SUPFLAG"))), 0);
    ASSERT_GE(desk->pjcc->putRec(j().creTXTM(QStringLiteral("SUPERR"), 7, QStringLiteral("старая ошибка"))), 0);
    module(Refused);
    answer(false);
    EXPECT_EQ(desk->testEgaisMarkaTov(desk->pjcc, true), 2);
    EXPECT_EQ(count(QStringLiteral("SUPERR")), 1);
    EXPECT_EQ(kinds(desk->pjcc).at(1), QStringLiteral("SUPERR")) << "right after the receipt's start record";
    EXPECT_EQ(err(), fail + QStringLiteral(" / Ошибка регистрации алкоголя"));
    EXPECT_EQ(count(QStringLiteral("FDREKV")), 1);
    reset();
    // EGAIS sending switched off: no question.
    asked.clear();
    module(SaleOff);
    answer(true);
    EXPECT_EQ(desk->testEgaisMarkaTov(desk->pjcc, true), 2);
    EXPECT_EQ(err(), QStringLiteral("ЕГАИС. ЕГАИС отключён. Выгрузка ЕГАИС-чека запрещена. / Ошибка регистрации алкоголя"));
    EXPECT_TRUE(asked.isEmpty());
    reset();
    // Sent: the check goes on; a confirmed receipt is not sent again.
    module(Registered);
    EXPECT_EQ(desk->testEgaisMarkaTov(desk->pjcc, true), 0);
    const int once = sent();
    EXPECT_TRUE(eg.testEgaisKvitTov(desk->pjcc));
    EXPECT_EQ(desk->testEgaisMarkaTov(desk->pjcc, true), 0);
    EXPECT_EQ(sent(), once);
    // The recall of a confirmed receipt: a failure is reported.
    module(Refused);
    EXPECT_TRUE(desk->Tellor::otmEgaisKvitTov(desk->pjcc));
    EXPECT_EQ(cancels(), 1);
    qApp->processEvents();
}

TEST_F(TellorEgaisTest, OpeningOfTare)
{
    const auto open = [this](const QByteArray &code, const QByteArray &m) {
        QList<std::function<bool(Tellor *)>> steps{[code](Tellor *d) {
            d->vvBarcode = code;
            return true;
        }};
        if (!m.isEmpty())
            steps << [m](Tellor *d) {
                d->egaisMarka = m;
                return true;
            };
        prompts(steps);
        ASSERT_EQ(desk->koVskrTari(), 0);
    };
    const int tare = j().getKop(QStringLiteral("VSKTNACH"));
    Q_UNUSED(tare)
    // Strong alcohol: its mark, the write-off and its ticket.
    open("510", mark);
    EXPECT_EQ(err(), QString());
    QStringList jr = journal();
    EXPECT_EQ(jr.first(), QStringLiteral("VSKTNACH"));
    EXPECT_TRUE(jr.contains(QStringLiteral("EGAISM1")));
    EXPECT_EQ(jr.count(QStringLiteral("TEXTM")), 2);
    EXPECT_EQ(jr.last(), QStringLiteral("VSKTKON"));
    EXPECT_EQ(zso.calls, 1);
    EXPECT_FALSE(zso.beer);
    EXPECT_EQ(zso.marka.toLatin1(), mark);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    // The same mark again: a duplicate in the shift.
    open("510", mark);
    EXPECT_TRUE(err().startsWith(QStringLiteral("Товар с такой маркой уже есть в смене / Чек № ")));
    EXPECT_EQ(journal().count(QStringLiteral("VSKTNACH")), 1);
    EXPECT_EQ(zso.calls, 1);
    reset();
    // Beer: no mark; a failed write-off is still journaled, without a ticket.
    zso.rc = 1;
    open("500", QByteArray());
    EXPECT_EQ(err(), QStringLiteral("Списание по вскрытию тары / ЕГАИС. Нет связи с УТМ."));
    EXPECT_TRUE(zso.beer);
    jr = journal();
    EXPECT_EQ(jr.count(QStringLiteral("VSKTNACH")), 2);
    EXPECT_EQ(jr.count(QStringLiteral("VSKTKON")), 2);
    EXPECT_EQ(jr.count(QStringLiteral("TEXTM")), 3);
    reset();
    // Written off otherwise: no act records.
    docs.spisanie = QStringLiteral("по акту");
    open("500", QByteArray());
    EXPECT_EQ(journal().count(QStringLiteral("TEXTM")), 3);
    EXPECT_EQ(journal().count(QStringLiteral("VSKTKON")), 3);
    // A code that finds nothing.
    open("999", QByteArray());
    EXPECT_EQ(err(), QStringLiteral("Вскрытие тары / Товар <999> не найден"));
    EXPECT_EQ(desk->lastErrCode, 2);
    reset();
    // A register error the journal refused before, waiting in the open
    // receipt, is journalled ahead of the act, not dropped with it.
    ASSERT_GE(desk->pjcc->putRec(j().creTXT(QStringLiteral("FRERR"), QStringLiteral("Ошибка 5 ФР"))), 0);
    desk->getJccStat();
    open("500", QByteArray());
    EXPECT_EQ(err(), QString());
    jr = journal();
    ASSERT_GE(jr.size(), 4);
    EXPECT_EQ(jr.mid(jr.size() - 4), (QStringList{"FRERR", "VSKTNACH", "TOV", "VSKTKON"})) << jr.join(' ').toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    // Not while a receipt is open.
    ASSERT_TRUE(desk->tovBegChek(0));
    ASSERT_EQ(desk->koVskrTari(), 0);
    EXPECT_EQ(err(), QStringLiteral("Чек открыт. / Выполнение операции невозможно"));
}

TEST_F(TellorEgaisTest, ZeroPriceReturnRefusals)
{
    EXPECT_EQ(desk->vzvAlkCena0(), 0);
    EXPECT_EQ(err(), QString());
    const QString title = QStringLiteral("Возврат непроданного алкоголя / ");
    bottle();
    EXPECT_EQ(desk->vzvAlkCena0(), 1);
    EXPECT_EQ(err(), title + QStringLiteral("Должен быть чек возврата."));
    reset();
    newDesk();
    desk->egaisKasOk = true;
    ASSERT_TRUE(desk->tovBegChek(1));
    ASSERT_GE(desk->pjcc->putRec(tov(vodka, 1000, 45000)), 0);
    ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, 6250)), 0);
    EXPECT_EQ(desk->vzvAlkCena0(), 1);
    EXPECT_EQ(err(), title + QStringLiteral("Должен быть один товар."));
    reset();
    newDesk();
    desk->egaisKasOk = true;
    ASSERT_TRUE(desk->tovBegChek(1));
    ASSERT_GE(desk->pjcc->putRec(tov(vodka, 1000, 45000)), 0);
    EXPECT_EQ(desk->vzvAlkCena0(), 1);
    EXPECT_EQ(err(), title + QStringLiteral("Должен быть крепкий алкоголь."));
}

} // namespace

namespace {

TEST_F(TellorEgaisTest, ABottleIsSoldWithItsMark)
{
    const auto sell = [this](const QString &keys, const QByteArray &m) {
        prompts({[m](Tellor *d) {
            d->egaisMarka = m;
            return true;
        }});
        type(keys);
    };
    sell(QStringLiteral("510 TOVAR"), mark);
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(kinds(desk->pjcc).join(QLatin1Char(' ')), QStringLiteral("CHEKNACH TOV EGAISM1 EGAISM2 EGAISM3"));
    EXPECT_TRUE(desk->egaisMarka.isEmpty());
    // The same bottle again, two bottles in one line, and after hours.
    sell(QStringLiteral("510 TOVAR"), mark);
    EXPECT_EQ(err(), QStringLiteral("Товар с такой маркой уже есть в чеке / Ошибка регистрации алкоголя"));
    reset();
    type(QStringLiteral("2 UMNOG 510 TOVAR"));
    EXPECT_EQ(err(), QStringLiteral("Не один товар / Ошибка регистрации алкоголя"));
    reset();
    fresh();
    at(23, 0);
    type(QStringLiteral("510 TOVAR"));
    EXPECT_EQ(err(), QStringLiteral("Продажа. / Время продажи товара <Водка> истекло."));
    EXPECT_EQ(journal().count(QStringLiteral("VREMPRODERR")), 1);
}

} // namespace
