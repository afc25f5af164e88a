// The bank terminal simulator on its built-in tables in a temporary work
// folder: start-up, the pinpad's keys, payments with a scripted pinpad, the
// slips of both layouts against fixtures, refunds, emergency cancels, the
// day close and the reports, and the simulated link check.
#include "BankReceipt.h"
#include "RecProgress.h"
#include "RecSlipFr.h"
#include "ScriptSimPad.h"
#include "SettingsTables.h"
#include "journal/JrnModelTestUtil.h"
#include "support/DebugCapture.h"
#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"

#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "devices/DeviceParams.h"
#include "devices/simulators/PpSimul.h"
#include "devices/simulators/PpSimulPad.h"
#include "journal/FrTypeSmnBeznalRpt.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

using namespace z7test;

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A register that refuses the line with that number (from 1).
struct FailingFr : RecSlipFr {
    int printLine(QString text, int a) override
    {
        if (++count == failAt)
            return 1;
        return RecSlipFr::printLine(text, a);
    }
    int failAt = 0;
    int count = 0;
};

QStringList slipFixture(const QString &name)
{
    QFile f(fixturePath(QStringLiteral("ppsimul_slips"), name));
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("no fixture ") + name};
    QString t = QString::fromUtf8(f.readAll());
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t.split(QLatin1Char('\n'));
}

} // namespace

class SimFix : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m.model.init());
        ASSERT_TRUE(settingsTables(&fk, &sa, QStringLiteral(":/data/tab/kppsimul.xml")));
        g.keep(SysLog::flLoadMsg);
        g.keep(SysLog::loadMsgList);
        SysLog::flLoadMsg = true;
        SysLog::loadMsgList.clear();
        g.keep(fiscReg);
        fiscReg = &slipFr;
        g.keep(nastrterm);
        nt.naimOrg = QStringLiteral("ООО \"Ромашка\"");
        nt.adresOrg = QStringLiteral("г. Тверь, ул. Лесная, 5");
        nastrterm = &nt;
        g.keep(PpSimul::padFactory);
        PpSimul::padFactory = [this](PpSimul *p) {
            auto *s = new ScriptSimPad(p);
            pads << s;
            return s;
        };
        setOperationProgressHook([this](QWidget *, const QString &title, std::function<void()> cancel) {
            cancelKey = cancel;
            states << QStringLiteral("window ") + title;
            return new RecProgress(&states);
        });
        parm.name = QStringLiteral("Симулятор");
        parm.connectTimeoutSec = 0;
        parm.allowCancel = true;
        parm.isMain = true;
    }
    void TearDown() override
    {
        setOperationProgressHook(OperationProgressHook());
        qDeleteAll(owned);
    }
    std::unique_ptr<PpSimul> make(const QString &role = QStringLiteral("Пинпад"))
    {
        auto p = std::make_unique<PpSimul>();
        p->ppName = role;
        p->rptPrefix = role == QStringLiteral("Пинпад") ? QString() : QStringLiteral("Доп.");
        p->now = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)); };
        return p;
    }
    QString tabFile(const QString &table, const QString &role = QStringLiteral("Пинпад"))
    {
        return sa.getBinFileName(role + QStringLiteral("/Симулятор/"), table);
    }
    void opt(const QString &field, const QString &value)
    {
        ASSERT_TRUE(fk.setReprToFile(tabFile(QStringLiteral("Опции")), 0, field, value)) << field.toStdString();
    }
    int nak(const char *field) { return fk.getIntFromFile(tabFile(QStringLiteral("Накопления")), 0, QString::fromUtf8(field)); }
    // Whether the table file is in the work folder.
    bool onDisk(const QString &file) const { return QFile::exists(g.path(FileKesh::fnToStdFn(file).mid(1))); }
    ScriptSimPad *pad() { return pads.isEmpty() ? nullptr : pads.last(); }
    JrnCurCh *rcpt(int type) { return bankReceipt(&owned, type); }
    static QStringList recs(JrnCurCh *ch, const char *kind) { return bankRecs(ch, QString::fromLatin1(kind)); }
    // Pays with the PIN keys after the card key.
    int pay(PpSimul &p, int sum, int type, const QStringList &pinKeys = {"1", "2", "3", "4", "VVOD"},
            JrnCurCh **ch = nullptr)
    {
        pad()->keys = QStringList{QStringLiteral("KARTA")} + pinKeys;
        JrnCurCh *c = rcpt(type);
        if (ch)
            *ch = c;
        return p.opl(sum, c, true, nullptr);
    }

    GlobalsGuard g;
    JrnModel m;
    FileKesh fk;
    SysAdm sa;
    NastrTerm nt;
    RecSlipFr slipFr;
    TypePinpadParam parm;
    QList<ScriptSimPad *> pads;
    QStringList states;
    std::function<void()> cancelKey;
    QList<JrnCurCh *> owned;
};

TEST_F(SimFix, InitMakesTablesNamesAndKeepsAccumulators)
{
    {
        auto p = make();
        ASSERT_TRUE(p->init(parm));
        EXPECT_FALSE(p->flNoInit);
        EXPECT_EQ(p->drvName, QStringLiteral("Симулятор"));
        EXPECT_EQ(QFileInfo(tabFile(QStringLiteral("Опции"))).fileName(), QStringLiteral("ppsimul_opt.bin"));
        EXPECT_TRUE(onDisk(tabFile(QStringLiteral("Опции"))));
        EXPECT_TRUE(onDisk(tabFile(QStringLiteral("Накопления"))));
        EXPECT_EQ(p->optRepr(QStringLiteral("формат чека"), QString()), QStringLiteral("Сбербанк"));
        EXPECT_EQ(p->optRepr(QStringLiteral("удалять второй чек"), QString()), QStringLiteral("+"));
        QStringList names;
        p->getReports(&names);
        EXPECT_EQ(names, (QStringList{"PS: Сверка", "PS: Краткий отчёт", "PS: Полный отчёт",
                                      "PS: Аварийная отмена неоконченной операции"}));
        EXPECT_EQ(pay(*p, 15000, 2), 0);
    }
    // A new driver over the same folder reads the accumulators back.
    auto again = make();
    ASSERT_TRUE(again->init(parm));
    EXPECT_EQ(again->kolOpl, 1);
    EXPECT_EQ(again->sumOpl, 15000);
    EXPECT_EQ(again->sumCnt, -15000);

    auto dop = make(QStringLiteral("Доп. пинпад"));
    parm.isMain = false;
    ASSERT_TRUE(dop->init(parm));
    EXPECT_EQ(QFileInfo(tabFile(QStringLiteral("Опции"), QStringLiteral("Доп. пинпад"))).fileName(),
              QStringLiteral("dopppsimul_opt.bin"));
    EXPECT_TRUE(onDisk(tabFile(QStringLiteral("Накопления"), QStringLiteral("Доп. пинпад"))));
    EXPECT_EQ(dop->kolOpl, 0);
    QStringList names;
    dop->getReports(&names);
    EXPECT_EQ(names.value(0), QStringLiteral("Доп.PS: Сверка"));
    EXPECT_EQ(names.value(3), QStringLiteral("Доп.PS: Аварийная отмена неоконченной операции"));

    // Without its table descriptions the driver is not ready.
    auto none = make(QStringLiteral("Пинпад-Х"));
    EXPECT_FALSE(none->init(parm));
    EXPECT_TRUE(none->flNoInit);
    EXPECT_EQ(none->initErr, 1);
    EXPECT_TRUE(loadMsgLogged(QStringLiteral("Нет таблицы <Пинпад-Х/Симулятор/Опции/Конфигурация полей>")));
}

// The pinpad's keys from the card key on: the text added, the state, the
// window's result and the PIN.
TEST_F(SimFix, PinpadKeys)
{
    auto p = make();
    ASSERT_TRUE(p->init(parm));
    const QString ask = QStringLiteral("Введите пинкод и нажмите кнопку 'В'.\r\n");
    const QString ok = QStringLiteral("Операция одобрена.\r\nЗаберите карту.\r\n");
    const QString again = QStringLiteral("Повторите ввод пинкода.\r\n");
    const struct Case {
        const char *maxSum;
        QStringList keys;
        QString ends;   // the text ends so
        int state;
        int rc;
        const char *pin;
        int sum;
    } cases[] = {
        {"0", {"KARTA"}, ask, 2, 2, "", 10000},
        {"0", {"KARTA", "1", "2", "3", "4", "VVOD"}, ask + "****\r\nАвторизация карты.\r\n" + ok, 3, 0, "1234", 10000},
        {"100.00", {"KARTA"}, QStringLiteral("\r\nАвторизация карты.\r\n") + ok, 3, 0, "", 10000},
        {"99.99", {"KARTA"}, ask, 2, 2, "", 10000},
        {"0", {"KARTA", "VVOD"}, ask + "\r\nАвторизация карты.\r\n" + ok, 3, 0, "", 10000},
        {"0", {"KARTA", "1", "2", "3", "4", "5"}, "****Ошибка ввода пинкода.\r\n" + again, 2, 2, "", 10000},
        {"0", {"KARTA", "1", "2", "3", "BS"}, ask, 2, 2, "", 10000},
        {"0", {"KARTA", "*", "#", "7"}, ask + "***", 2, 2, "*#7", 10000},
        {"0", {"KARTA", "9", "0", "0", "2", "VVOD"}, "Ошибка авторизации.\r\n" + again, 2, 2, "", 10000},
        {"0", {"KARTA", "9", "0", "0", "3", "VVOD"}, "на 2 коп..\r\n" + ok, 3, 0, "9003", 10002},
        {"0", {"KARTA", "9", "0", "0", "1", "VVOD"}, "Недостаточно средств.\r\n", 4, 2, "9001", 10000},
        {"0", {"1", "VVOD", "BS"}, "КАРТА).\r\n", 1, 2, "", 10000},
        {"0", {"KARTA", "KARTA", "PROGSPRAV"}, ask, 2, 2, "", 10000},
    };
    for (const Case &c : cases) {
        opt(QStringLiteral("макс. сумма без ввода пинкода"), QString::fromLatin1(c.maxSum));
        p->state = 1;
        p->winRc = 2;
        p->pin.clear();
        p->oplSum = 10000;
        p->text = QStringLiteral("Пинпад. Продажа.\r\n100.00 руб.\r\nПроведите или вставьте карту (кнопка КАРТА).\r\n");
        p->savedText = p->text;
        for (const QString &k : c.keys)
            p->ksk(k);
        const std::string where = c.keys.join(' ').toStdString();
        EXPECT_TRUE(p->text.endsWith(c.ends)) << where << " | " << p->text.toStdString();
        EXPECT_EQ(p->state, c.state) << where;
        EXPECT_EQ(p->winRc, c.rc) << where;
        EXPECT_EQ(p->pin, QString::fromLatin1(c.pin)) << where;
        EXPECT_EQ(p->oplSum, c.sum) << where;
        if (c.state != 1) {
            EXPECT_EQ(pad()->shown, p->text) << where;
        }
    }
    // The correction returns to the text before the first digit.
    p->state = 1;
    p->text = QStringLiteral("X\r\n");
    for (const char *k : {"KARTA", "5", "6", "7", "BS"})
        p->ksk(QString::fromLatin1(k));
    EXPECT_EQ(p->text, QStringLiteral("X\r\n") + ask);
}

TEST_F(SimFix, PaymentsAndRefusals)
{
    auto p = make();
    ASSERT_TRUE(p->init(parm));
    DebugCapture log;
    JrnCurCh *ch = nullptr;
    EXPECT_EQ(pay(*p, 15000, 2, {"9", "8", "7", "6", "VVOD"}, &ch), 0);
    EXPECT_EQ(nak("количество оплат"), 1);
    EXPECT_EQ(nak("сумма оплат"), 15000);
    EXPECT_EQ(nak("сумма на счёте"), -15000);
    EXPECT_EQ(recs(ch, "BANKCHEK").size(), 18);
    EXPECT_EQ(p->sumOper, 15000);
    EXPECT_TRUE(pad()->shown.startsWith(QStringLiteral("Пинпад. Продажа. Оплата по карте.\r\n150.00 руб.\r\nПроведите")));
    EXPECT_TRUE(states.contains(QStringLiteral("title Пинпад. Продажа. Оплата по карте."))) << states.join('|').toStdString();
    // No PIN key reaches the log.
    for (const QString &l : DebugCapture::lines())
        for (const char *d : {"9876", "\"9\"", "\"8\"", "\"7\"", "\"6\""})
            EXPECT_FALSE(l.contains(QString::fromLatin1(d))) << l.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("PpSimul::ksk vvod pinkod:")));

    EXPECT_EQ(pay(*p, 15000, 3), 0);
    EXPECT_EQ(nak("количество оплат"), 2);
    EXPECT_EQ(nak("сумма оплат"), 0);
    EXPECT_EQ(nak("сумма на счёте"), 0);

    // A purchase is no card operation: no window.
    const int runs = pad()->runs;
    EXPECT_EQ(pay(*p, 15000, 4), 1);
    EXPECT_EQ(p->getLastMsg(), QStringLiteral("Пинпад. Недопустимый тип чека - Покупка."));
    EXPECT_EQ(pad()->runs, runs);

    // Insufficient funds, a cancel while waiting for the card, the amount
    // test PIN.
    EXPECT_EQ(pay(*p, 15000, 2, {"9", "0", "0", "1", "VVOD", "ESC"}, &ch), 2);
    EXPECT_EQ(p->getLastMsg(), QStringLiteral("Недостаточно средств"));
    EXPECT_TRUE(recs(ch, "BANKCHEK").isEmpty());
    pad()->keys = QStringList{QStringLiteral("ESC")};
    EXPECT_EQ(p->opl(15000, rcpt(2), true, nullptr), 2);
    EXPECT_EQ(p->getLastMsg(), QStringLiteral("Операция прервана пользователем"));
    EXPECT_EQ(nak("количество оплат"), 2);
    EXPECT_EQ(pay(*p, 10000, 2, {"9", "0", "0", "3", "VVOD"}, &ch), 0);
    EXPECT_TRUE(recs(ch, "BANKCHEK").contains(QStringLiteral("100.02")));
    EXPECT_EQ(nak("сумма оплат"), 10002);
}

TEST_F(SimFix, AuthorisationDelayAndCancel)
{
    auto p = make();
    ASSERT_TRUE(p->init(parm));
    opt(QStringLiteral("задержка после оплаты(сек)"), QStringLiteral("3"));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(pay(*p, 15000, 2), 0);
    EXPECT_GE(t.elapsed(), 3000);
    QStringList left;
    for (const QString &s : states)
        if (s.startsWith(QStringLiteral("Авторизация в банке")))
            left << s;
    EXPECT_EQ(left, (QStringList{"Авторизация в банке. Осталось 3 сек.", "Авторизация в банке. Осталось 2 сек.",
                                 "Авторизация в банке. Осталось 1 сек."}));

    // The cashier cancels during the wait: nothing is recorded.
    opt(QStringLiteral("задержка после оплаты(сек)"), QStringLiteral("2"));
    QTimer::singleShot(300, [this] { cancelKey(); });
    JrnCurCh *ch = nullptr;
    EXPECT_EQ(pay(*p, 15000, 2, {"VVOD"}, &ch), 4);
    EXPECT_EQ(p->getLastMsg(), QStringLiteral("Операция отменена кассиром"));
    EXPECT_TRUE(recs(ch, "BANKCHEK").isEmpty());
    EXPECT_EQ(nak("количество оплат"), 1);

    // Cancelling not allowed: the desk's key is ignored.
    parm.allowCancel = false;
    auto q = make();
    ASSERT_TRUE(q->init(parm));
    opt(QStringLiteral("задержка после оплаты(сек)"), QStringLiteral("1"));
    QTimer::singleShot(200, [&q] { q->pkHandle(QStringLiteral("SBROS")); });
    EXPECT_EQ(pay(*q, 15000, 2), 0);
    EXPECT_EQ(cancelKey, nullptr);

    // No delay: no wait.
    opt(QStringLiteral("задержка после оплаты(сек)"), QStringLiteral("0"));
    t.restart();
    EXPECT_EQ(pay(*q, 15000, 2), 0);
    EXPECT_LT(t.elapsed(), 500);
}

TEST_F(SimFix, SberbankSlips)
{
    auto p = make();
    ASSERT_TRUE(p->init(parm));
    JrnCurCh *ch = rcpt(2);
    p->curCh = ch;
    p->kolOpl = 1;
    p->chkToSl(15000, QStringLiteral("Операция: оплата по карте"));
    EXPECT_EQ(p->slLines, slipFixture(QStringLiteral("sber_payment.txt")));
    ASSERT_EQ(p->slLines.size(), 21);
    EXPECT_EQ(p->slLines.at(14), QStringLiteral("К/А: 247201  RRN:   245019"));
    EXPECT_TRUE(p->chkToJrn(QStringLiteral("BANKCHEK")));
    EXPECT_EQ(recs(ch, "BANKCHEK").size(), 18);
    EXPECT_EQ(recs(ch, "RRN"), QStringList{"245019"});

    opt(QStringLiteral("два юридических лица"), QStringLiteral("+"));
    p->otdel = 2;
    p->chkToSl(15000, QStringLiteral("Операция: оплата по карте"));
    EXPECT_EQ(p->slLines.size(), 22);
    EXPECT_EQ(p->slLines.at(14), QStringLiteral("Отдел:             2"));
    EXPECT_EQ(p->slLines.at(15), QStringLiteral("К/А: 247201  RRN:   245020"));
    opt(QStringLiteral("два юридических лица"), QStringLiteral("-"));

    opt(QStringLiteral("количество чеков"), QStringLiteral("2"));
    for (const auto &c : {std::make_pair("+", 18), std::make_pair("-", 36)}) {
        opt(QStringLiteral("удалять второй чек"), QString::fromLatin1(c.first));
        JrnCurCh *two = rcpt(2);
        p->curCh = two;
        p->chkToSl(15000, QStringLiteral("Операция: оплата по карте"));
        EXPECT_EQ(p->slLines.size(), 42);
        EXPECT_TRUE(p->chkToJrn(QStringLiteral("BANKCHEK")));
        EXPECT_EQ(recs(two, "BANKCHEK").size(), c.second) << c.first;
    }
    opt(QStringLiteral("количество чеков"), QStringLiteral("1"));

    // Printing: nothing to print, and a printer that refuses line 5.
    p->slLines.clear();
    EXPECT_EQ(p->chkToFr(), 1);
    EXPECT_TRUE(slipFr.printed.isEmpty());
    FailingFr bad;
    bad.failAt = 5;
    p->setFr(&bad);
    p->chkToSl(100, QStringLiteral("Операция: оплата по карте"));
    EXPECT_EQ(p->chkToFr(), 0);
    EXPECT_EQ(bad.printed, p->slLines.mid(0, 4));
}

// The slip numbers go on across a restart of the program: a new driver over
// the same folder gives the next RRN and transaction number, never one given
// before; a counters file that does not read leaves the start numbers.
TEST_F(SimFix, SlipNumbersGoOnAfterARestart)
{
    {
        auto p = make();
        ASSERT_TRUE(p->init(parm));
        p->curCh = rcpt(2);
        p->chkToSl(15000, QStringLiteral("Операция: оплата по карте"));
        EXPECT_EQ(p->slLines.value(14), QStringLiteral("К/А: 247201  RRN:   245019"));
        p->chkToSl(15000, QStringLiteral("Операция: оплата по карте"));
        EXPECT_EQ(p->slLines.value(14), QStringLiteral("К/А: 247201  RRN:   245020"));
    }
    auto again = make();
    ASSERT_TRUE(again->init(parm));
    again->curCh = rcpt(2);
    again->chkToSl(15000, QStringLiteral("Операция: оплата по карте"));
    EXPECT_EQ(again->slLines.value(14), QStringLiteral("К/А: 247201  RRN:   245021"));
    opt(QStringLiteral("формат чека"), QStringLiteral("ВТБ"));
    again->chkToSl(15000, QStringLiteral("Операция: оплата по карте"));
    EXPECT_TRUE(again->slLines.contains(QStringLiteral("НОМЕР ССЫЛКИ RRN:   245022")))
        << again->slLines.join('|').toStdString();
    EXPECT_TRUE(again->slLines.contains(QStringLiteral("ID ТРАНЗАКЦИИ:       29584355")))
        << again->slLines.join('|').toStdString();

    // The additional terminal counts on its own.
    auto dop = make(QStringLiteral("Доп. пинпад"));
    parm.isMain = false;
    ASSERT_TRUE(dop->init(parm));
    EXPECT_EQ(dop->rrnCounter, 245018);

    // A spoilt counters file: the start numbers, and the log says so.
    const QString file = g.path(QStringLiteral("prm/ppsimul_rrn.txt"));
    ASSERT_TRUE(QFile::exists(file));
    ASSERT_TRUE(writeBytes(file, QByteArray("garbage")));
    parm.isMain = true;
    auto spoilt = make();
    ASSERT_TRUE(spoilt->init(parm));
    EXPECT_EQ(spoilt->rrnCounter, 245018);
    EXPECT_TRUE(loadMsgLogged(QStringLiteral("Номера RRN не прочитаны")));
}

TEST_F(SimFix, VtbSlipsAndRefunds)
{
    auto p = make();
    ASSERT_TRUE(p->init(parm));
    opt(QStringLiteral("формат чека"), QStringLiteral("ВТБ"));
    JrnCurCh *ch = nullptr;
    EXPECT_EQ(pay(*p, 15000, 2, {"VVOD"}, &ch), 0);
    const QStringList lines = recs(ch, "BANKCHEK");
    QStringList want = slipFixture(QStringLiteral("vtb_payment.txt"));
    for (QString &l : want)
        l = l.trimmed();
    EXPECT_EQ(lines, want);
    EXPECT_EQ(lines.size(), 24);
    EXPECT_EQ(recs(ch, "RRN"), QStringList{"29584352"});

    // The next slip counts on; with "RRN" as the identifier the record
    // holds the reference number.
    opt(QStringLiteral("идентификатор транзакции"), QStringLiteral("RRN"));
    EXPECT_EQ(p->vvodRRN(), QStringLiteral(" Введите из чека поле <...RRN>"));
    EXPECT_EQ(pay(*p, 15000, 2, {"VVOD"}, &ch), 0);
    EXPECT_TRUE(recs(ch, "BANKCHEK").contains(QStringLiteral("НОМЕР ССЫЛКИ RRN:   245020")));
    EXPECT_TRUE(recs(ch, "BANKCHEK").contains(QStringLiteral("ID ТРАНЗАКЦИИ:       29584353")));
    EXPECT_EQ(recs(ch, "RRN"), QStringList{"245020"});
    opt(QStringLiteral("идентификатор транзакции"), QStringLiteral("ID ТРАНЗАКЦИИ"));
    EXPECT_EQ(p->vvodRRN(), QStringLiteral(" Введите из чека поле <ID ТРАНЗАКЦИИ>"));

    // A refund by the number typed at the desk: its own new number in the
    // record, the accumulators untouched, two copies printed.
    const int kol = nak("количество оплат");
    JrnCurCh *ret = rcpt(3);
    EXPECT_EQ(p->vzvRrn(ret, true, 0, QStringLiteral("777"), true, nullptr), 1);
    EXPECT_TRUE(recs(ret, "BANKCHEK").isEmpty());
    EXPECT_EQ(p->vzvRrn(ret, true, 5000, QStringLiteral("777"), true, nullptr), 0);
    EXPECT_EQ(recs(ret, "BANKCHEK").size(), 25);
    EXPECT_EQ(recs(ret, "BANKCHEK").last(), QStringLiteral("Отменяемый R_R_N: 777"));
    EXPECT_EQ(recs(ret, "RRN"), QStringList{"29584354"});
    EXPECT_EQ(slipFr.printed.size(), 50);
    EXPECT_EQ(nak("количество оплат"), kol);

    // A return of an earlier receipt refunds its number: from "VCRRN", else
    // read from its slip lines.
    JrnCurCh *vc = rcpt(3);
    ASSERT_GE(vc->putRec(jrn->creTXT(QStringLiteral("VCREKV"), QString())), 0);
    ASSERT_GE(vc->putRec(jrn->creTXT(QStringLiteral("VCRRN"), QStringLiteral("555000"))), 0);
    EXPECT_EQ(pay(*p, 1000, 3, {"VVOD"}), 0);
    EXPECT_EQ(p->slLines.last(), QStringLiteral("Отменяемый R_R_N: ")); // the plain return: nothing to cancel
    JrnCurCh *vcr = nullptr;
    pad()->keys = QStringList{QStringLiteral("KARTA"), QStringLiteral("VVOD")};
    EXPECT_EQ(p->opl(1000, vc, true, nullptr), 0);
    EXPECT_EQ(recs(vc, "BANKCHEK").last(), QStringLiteral("Отменяемый R_R_N: 555000"));
    EXPECT_TRUE(states.contains(QStringLiteral("title Пинпад. Возврат по чеку. Возврат на карту")));
    vcr = rcpt(3);
    ASSERT_GE(vcr->putRec(jrn->creTXT(QStringLiteral("VCREKV"), QString())), 0);
    ASSERT_GE(vcr->putRec(jrn->creTXT(QStringLiteral("VCSLIP"), QStringLiteral("НОМЕР ССЫЛКИ RRN:   245001"))), 0);
    ASSERT_GE(vcr->putRec(jrn->creTXT(QStringLiteral("VCSLIP"), QStringLiteral("ID ТРАНЗАКЦИИ:       29584340"))), 0);
    EXPECT_EQ(p->opl(1000, vcr, true, nullptr), 0);
    EXPECT_EQ(recs(vcr, "BANKCHEK").last(), QStringLiteral("Отменяемый R_R_N: 29584340"));
}

TEST_F(SimFix, EmergencyCancel)
{
    auto p = make();
    ASSERT_TRUE(p->init(parm));
    JrnCurCh *ch = rcpt(2);
    EXPECT_EQ(p->avarOtm(ch, true, nullptr, false), 1);
    EXPECT_TRUE(recs(ch, "BANKAVR").isEmpty());
    ch->opl2 = 15000;
    EXPECT_EQ(p->avarOtm(ch, true, nullptr, false), 0);
    EXPECT_EQ(p->getLastMsg(), QStringLiteral("Ошибка аварийной отмены"));
    opt(QStringLiteral("формат чека"), QStringLiteral("ВТБ"));
    EXPECT_EQ(p->avarOtm(ch, true, nullptr, true), 1);
    EXPECT_EQ(recs(ch, "BANKAVR").size(), 25);
    EXPECT_TRUE(recs(ch, "BANKAVR").contains(QStringLiteral("ВОЗВРАТ")));
    EXPECT_EQ(recs(ch, "RRNAVR"), QStringList{"29584352"});
    EXPECT_EQ(slipFr.printed.size(), 50);
    EXPECT_EQ(nak("количество оплат"), 0);
}

TEST_F(SimFix, DayCloseAndReports)
{
    auto p = make();
    ASSERT_TRUE(p->init(parm));
    opt(QStringLiteral("формат чека"), QStringLiteral("ВТБ"));
    for (int s : {10000, 20050, 1500})
        ASSERT_EQ(pay(*p, s, 2, {"VVOD"}), 0);
    const int balance = nak("сумма на счёте");
    EXPECT_EQ(balance, -31550);
    JrnCurCh *rj = rcpt(6);
    slipFr.printed.clear();
    EXPECT_EQ(p->execReport(QStringLiteral("PS: Сверка"), rj, nullptr), 0);
    const QStringList lines = recs(rj, "BANKCHEK");
    ASSERT_EQ(lines.size(), 35);
    EXPECT_EQ(slipFr.printed.value(31), QStringLiteral("КОЛИЧЕСТВО:              3"));
    EXPECT_EQ(slipFr.printed.value(32), QStringLiteral("СУММА  ОБЩ.:       315.50 RUB"));
    EXPECT_EQ(slipFr.printed.first(), QStringLiteral("open 6"));
    EXPECT_EQ(slipFr.printed.last(), QStringLiteral("close"));
    EXPECT_EQ(recs(rj, "REPORT"), QStringList{"PS: Сверка"});
    EXPECT_TRUE(recs(rj, "RRN").isEmpty());
    EXPECT_GE(rj->findRecKop(jrn->getKop(QStringLiteral("BANKSMNZAKR"))), 0);
    EXPECT_EQ(p->sverkaCount, 3);
    EXPECT_EQ(p->sverkaSum, 31550);
    EXPECT_EQ(recs(rj, "RPTRC"), QStringList{"ОТЧЕТ ЗАКОНЧЕН"});
    EXPECT_EQ(nak("количество оплат"), 0);
    EXPECT_EQ(nak("сумма оплат"), 0);
    EXPECT_EQ(nak("сумма на счёте"), balance);
    EXPECT_EQ(p->getLastMsg(), QStringLiteral("Дождитесь на пинпаде сообщения 'Ожидание команды от ККМ'"));

    // Sberbank: the 16 lines of the day close, no payment left, no "RRN".
    opt(QStringLiteral("формат чека"), QStringLiteral("Сбербанк"));
    JrnCurCh *sj = rcpt(6);
    slipFr.printed.clear();
    EXPECT_EQ(p->execReport(QStringLiteral("PS: Сверка"), sj, nullptr), 0);
    EXPECT_EQ(recs(sj, "BANKCHEK").size(), 16);
    EXPECT_TRUE(recs(sj, "RRN").isEmpty());
    EXPECT_EQ(slipFr.printed.value(12), QStringLiteral("КОЛИЧЕСТВО:              0"));
    EXPECT_EQ(slipFr.printed.value(13), QStringLiteral("СУММА  ОБЩ.:             0.00"));

    // Names: a foreign one, the short and full reports, the emergency
    // cancel of an unfinished operation; the additional terminal.
    EXPECT_EQ(p->execReport(QStringLiteral("SB: Сверка"), sj, nullptr), 4);
    EXPECT_EQ(p->execReport(QStringLiteral("Доп.PS: Сверка"), sj, nullptr), 4);
    for (const char *n : {"PS: Краткий отчёт", "PS: Полный отчёт"}) {
        slipFr.printed.clear();
        EXPECT_EQ(p->execReport(QString::fromUtf8(n), sj, nullptr), 0);
        EXPECT_EQ(slipFr.printed, (QStringList{"open 6", "close"}));
    }
    EXPECT_EQ(p->execReport(QStringLiteral("PS: Аварийная отмена неоконченной операции"), sj, nullptr), 0);
    auto dop = make(QStringLiteral("Доп. пинпад"));
    ASSERT_TRUE(dop->init(parm));
    EXPECT_EQ(dop->execReport(QStringLiteral("PS: Сверка"), sj, nullptr), 4);
    EXPECT_EQ(dop->execReport(QStringLiteral("Доп.PS: Краткий отчёт"), sj, nullptr), 0);
}

// A day close whose report the register does not print still closes the
// terminal's day: its records go into the receipt, the totals start again,
// and the failure is answered with its text. A refund whose copies do not
// print stands, and the cashier is told.
TEST_F(SimFix, FailedPrintsOfTheDayCloseAndOfTheSlips)
{
    auto p = make();
    ASSERT_TRUE(p->init(parm));
    for (const char *layout : {"ВТБ", "Сбербанк"}) {
        SCOPED_TRACE(layout);
        opt(QStringLiteral("формат чека"), QString::fromUtf8(layout));
        ASSERT_EQ(pay(*p, 10000, 2, {"VVOD"}), 0);
        slipFr.lineRc = 14;
        JrnCurCh *rj = rcpt(6);
        EXPECT_EQ(p->execReport(QStringLiteral("PS: Сверка"), rj, nullptr), 1);
        EXPECT_TRUE(p->getLastMsg().contains(QStringLiteral("Отчёт не напечатан: Нет бумаги")))
            << p->getLastMsg().toStdString();
        EXPECT_EQ(recs(rj, "REPORT"), QStringList{"PS: Сверка"});
        EXPECT_FALSE(recs(rj, "BANKCHEK").isEmpty());
        EXPECT_GE(rj->findRecKop(jrn->getKop(QStringLiteral("BANKSMNZAKR"))), 0);
        EXPECT_EQ(p->sverkaCount, 1);
        EXPECT_EQ(p->sverkaSum, 10000);
        ASSERT_EQ(recs(rj, "RPTRC").size(), 1);
        EXPECT_TRUE(recs(rj, "RPTRC").first().contains(QStringLiteral("Отчёт не напечатан")));
        EXPECT_EQ(p->kolOpl, 0);
        EXPECT_EQ(nak("количество оплат"), 0);
        EXPECT_EQ(nak("сумма оплат"), 0);
        slipFr.lineRc = 0;
    }

    ASSERT_EQ(pay(*p, 10000, 2, {"VVOD"}), 0);
    slipFr.lineRc = 14;
    JrnCurCh *back = rcpt(3);
    EXPECT_EQ(p->vzvRrn(back, true, 500, QStringLiteral("245019"), true, nullptr), 0);
    EXPECT_FALSE(recs(back, "BANKCHEK").isEmpty());
    EXPECT_TRUE(p->getLastMsg().contains(QStringLiteral("Чек терминала не напечатан: Нет бумаги")));

    // The register prints again: the next day close prints and answers 0.
    slipFr.lineRc = 0;
    JrnCurCh *again = rcpt(6);
    EXPECT_EQ(p->execReport(QStringLiteral("PS: Сверка"), again, nullptr), 0);
    EXPECT_EQ(recs(again, "REPORT"), QStringList{"PS: Сверка"});
    EXPECT_EQ(nak("количество оплат"), 0);
}

// Amounts of many figures on the slips: every amount line stays within the
// slip's 32 characters, so a printer cutting at the width prints the amount
// whole, and the day close records and reads back what was paid.
TEST_F(SimFix, LargeAmountsStayWithinTheSlip)
{
    auto p = make();
    ASSERT_TRUE(p->init(parm));
    for (const char *layout : {"Сбербанк", "ВТБ"}) {
        SCOPED_TRACE(layout);
        opt(QStringLiteral("формат чека"), QString::fromUtf8(layout));
        JrnCurCh *sale = nullptr;
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(pay(*p, 99999999, 2, {"1", "2", "3", "4", "VVOD"}, &sale), 0);
        const QStringList slip = recs(sale, "BANKCHEK");
        EXPECT_TRUE(slip.filter(QStringLiteral("999999.99")).size() == 1) << slip.join(QLatin1Char('\n')).toStdString();
        slipFr.printed.clear();
        JrnCurCh *rj = rcpt(6);
        EXPECT_EQ(p->execReport(QStringLiteral("PS: Сверка"), rj, nullptr), 0);
        const QStringList total = slipFr.printed.filter(QStringLiteral("СУММА  ОБЩ.:"));
        ASSERT_EQ(total.size(), 1) << slipFr.printed.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(total.first().contains(QStringLiteral(" 1999999.98"))) << total.first().toStdString();
        for (const QString &l : slip + slipFr.printed)
            EXPECT_LE(l.size(), 32) << l.toStdString();
        EXPECT_EQ(p->sverkaSum, 199999998);
        EXPECT_EQ(p->sverkaCount, 2);
    }
}

// The day's payments are kept in four bytes: a payment that would carry them
// past 21,474,836.47 is refused, with or without the PIN, until the day is
// closed; the day's slip and journal then hold what was paid.
TEST_F(SimFix, APaymentPastWhatTheDayKeepsIsRefusedUntilTheDayCloses)
{
    auto p = make();
    ASSERT_TRUE(p->init(parm));
    opt(QStringLiteral("формат чека"), QStringLiteral("Сбербанк"));
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(pay(*p, 999999999, 2, {"1", "2", "3", "4", "VVOD"}), 0);
    ASSERT_EQ(nak("сумма оплат"), 1999999998);
    for (const QStringList &keys : {QStringList{"1", "2", "3", "4", "VVOD", "ESC"}, QStringList{"VVOD", "ESC"}}) {
        SCOPED_TRACE(keys.join(QLatin1Char(' ')).toStdString());
        JrnCurCh *ch = nullptr;
        EXPECT_EQ(pay(*p, 999999999, 2, keys, &ch), 2);
        EXPECT_EQ(p->getLastMsg(), PpSimul::kDayFull);
        EXPECT_TRUE(recs(ch, "BANKCHEK").isEmpty());
        EXPECT_EQ(nak("количество оплат"), 2);
        EXPECT_EQ(nak("сумма оплат"), 1999999998);
    }
    // What is left still goes through.
    EXPECT_EQ(pay(*p, 147483649, 2, {"1", "2", "3", "4", "VVOD"}), 0);
    EXPECT_EQ(nak("сумма оплат"), 2147483647);
    EXPECT_EQ(pay(*p, 1, 2, {"1", "2", "3", "4", "VVOD", "ESC"}), 2);
    JrnCurCh *rj = rcpt(6);
    slipFr.printed.clear();
    ASSERT_EQ(p->execReport(QStringLiteral("PS: Сверка"), rj, nullptr), 0);
    EXPECT_TRUE(slipFr.printed.filter(QStringLiteral("СУММА  ОБЩ.:")).value(0).contains(QStringLiteral(" 21474836.47")))
        << slipFr.printed.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(p->sverkaSum, 2147483647);
    EXPECT_EQ(p->sverkaCount, 3);
    EXPECT_EQ(pay(*p, 999999999, 2, {"1", "2", "3", "4", "VVOD"}), 0);
    EXPECT_EQ(nak("сумма оплат"), 999999999);
    // The account's balance, kept over the days, stops at its bounds.
    EXPECT_EQ(nak("сумма на счёте"), -2147483647 - 1);
}

TEST_F(SimFix, AmountsAndShiftCheck)
{
    const struct {
        const char *text;
        int kop;
    } sums[] = {{"      23'019.84 RUB", 2301984}, {"264.70", 26470}, {"1'234.5", 12345}, {"abc", 0}, {"", 0}};
    for (const auto &s : sums)
        EXPECT_EQ(PpSimul::summa(QString::fromUtf8(s.text)), s.kop) << s.text;

    auto p = make();
    ASSERT_TRUE(p->init(parm));
    opt(QStringLiteral("формат чека"), QStringLiteral("ВТБ"));
    FrTypeSmnBeznalRpt rpt;
    rpt.int6 = 7;
    rpt.int7 = 8;
    FrTypeBankChek a, b;
    a.int2 = 100;
    a.lines = QStringList{"    ЧЕК:1", "СУММА:                150.00 RUB", "    ОДОБРЕНО"};
    b.int2 = 4200;
    b.lines = QStringList{"    ЧЕК:2", "    ОДОБРЕНО"};
    rpt.cheks << a << b;
    EXPECT_EQ(p->rptCheks(&rpt), 0);
    EXPECT_EQ(rpt.cheks.at(0).int2, 15000);
    EXPECT_EQ(rpt.cheks.at(1).int2, 4200);
    EXPECT_EQ(rpt.int6, 0);
    EXPECT_EQ(rpt.int7, 0);
}

TEST_F(SimFix, LinkCheck)
{
    auto p = make();
    ASSERT_TRUE(p->init(parm));
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(p->testLink());
    EXPECT_LT(t.elapsed(), 300);

    p->tmtCon = 2;
    states.clear();
    EXPECT_TRUE(p->testLink());
    EXPECT_TRUE(states.contains(QStringLiteral("Обмен. Осталось 1 сек."))) << states.join('|').toStdString();
    EXPECT_TRUE(states.contains(QStringLiteral("title Пинпад. Проверка связи")));

    QTimer::singleShot(300, [this] { cancelKey(); });
    t.restart();
    EXPECT_TRUE(p->testLink());
    EXPECT_LT(t.elapsed(), 1500);
    EXPECT_EQ(p->getLastMsg(), QStringLiteral("Пинпад. Операция отменена кассиром"));
}
