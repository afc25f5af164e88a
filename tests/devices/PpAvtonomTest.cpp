// The stand-alone bank terminal on its built-in tables in a temporary work
// folder, with a scripted confirmation window: start-up, confirmed and
// cancelled payments and returns with their slips and accumulators, the
// emergency cancel and the refund by reference, and the day close.
#include "BankReceipt.h"
#include "ScriptAvtPad.h"
#include "RecSlipFr.h"
#include "SettingsTables.h"
#include "journal/JrnModelTestUtil.h"
#include "support/FsyncLog.h"
#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"

#include "common/SysLog.h"
#include "common/StatusNames.h"
#include "devices/DeviceParams.h"
#include "devices/simulators/PpSimulPad.h"
#include "devices/standalone/PpAvtonom.h"
#include "journal/FrTypeSmnBeznalRpt.h"
#include "journal/Jrn.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace z7test;

namespace {

QString rtrim(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// The fixture's lines without their trailing blanks.
QStringList fixtureLines(const QString &name)
{
    QString t = QString::fromUtf8(fixture(QStringLiteral("ppavtonom"), name));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    QStringList out;
    for (const QString &l : t.split(QLatin1Char('\n')))
        out << rtrim(l);
    return out;
}

// The slip records of the receipt, leading blanks kept.
QStringList slipRecs(JrnCurCh *ch)
{
    QStringList out;
    const int kop = jrn->getKop(QStringLiteral("BANKCHEK"));
    for (int i = 0; i < ch->getRecCount(); ++i) {
        QByteArray r = ch->getRec(i);
        if (jrn->getOper(&r) == kop)
            out << rtrim(jrn->reprFromRec(r, QStringLiteral("текст"), QString()));
    }
    return out;
}

class AvtFix : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m.model.init());
        ASSERT_TRUE(settingsTables(&fk, &sa, QStringLiteral(":/data/tab/kppavtonom.xml")));
        g.keep(SysLog::flLoadMsg);
        g.keep(SysLog::loadMsgList);
        SysLog::flLoadMsg = true;
        g.keep(fiscReg);
        fiscReg = &slipFr;
        g.keep(nastrterm);
        nt.naimOrg = QStringLiteral("ООО \"Ромашка\"");
        nt.adresOrg = QStringLiteral("г. Тверь, ул. Лесная, 5");
        nastrterm = &nt;
        g.keep(PpAvtonom::padFactory);
        PpAvtonom::padFactory = [this](PpAvtonom *p) {
            auto *s = new ScriptAvtPad(p, wholeWindow);
            pads << s;
            return s;
        };
        parm.name = QStringLiteral("Автономный");
        parm.isMain = true;
    }
    void TearDown() override { qDeleteAll(owned); }
    std::unique_ptr<PpAvtonom> make(const QString &role = QStringLiteral("Пинпад"))
    {
        auto p = std::make_unique<PpAvtonom>();
        p->ppName = role;
        p->rptPrefix = role == QStringLiteral("Пинпад") ? QString() : QStringLiteral("Доп.");
        p->now = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)); };
        return p;
    }
    QString nakFile(const QString &role = QStringLiteral("Пинпад"))
    {
        return sa.getBinFileName(role + QStringLiteral("/Автономный/"), QStringLiteral("Накопления"));
    }
    int nak(const char *field, const QString &role = QStringLiteral("Пинпад"))
    {
        return fk.getIntFromFile(nakFile(role), 0, QString::fromUtf8(field));
    }
    ScriptAvtPad *pad() { return pads.last(); }
    JrnCurCh *rcpt(int type) { return bankReceipt(&owned, type); }
    int pay(PpAvtonom &p, int sum, int type, const QStringList &keys, JrnCurCh **ch = nullptr)
    {
        pad()->keys = keys;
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
    QList<ScriptAvtPad *> pads;
    QList<JrnCurCh *> owned;
    bool wholeWindow = true;
};

TEST_F(AvtFix, StartUp)
{
    auto p = make();
    ASSERT_TRUE(p->init(parm));
    EXPECT_FALSE(p->flNoInit);
    EXPECT_EQ(p->drvName, QStringLiteral("Автономный"));
    EXPECT_EQ(p->rptList, QStringList{"PA: Сверка"});
    EXPECT_TRUE(fk.isFileExists(nakFile()));
    EXPECT_TRUE(fk.isFileExists(sa.getBinFileName(QStringLiteral("Пинпад/Автономный/"), QStringLiteral("Опции"))));
    EXPECT_TRUE(p->testLink());
    EXPECT_EQ(p->testNewParm(parm), 0);
    TypePinpadParam sim = parm;
    sim.name = QStringLiteral("Симулятор");
    EXPECT_EQ(p->testNewParm(sim), 1);
    EXPECT_EQ(p->vvodRRN(), QStringLiteral(" Введите из чека поле <...RRN>"));

    auto d = make(QStringLiteral("Доп. пинпад"));
    ASSERT_TRUE(d->init(parm));
    EXPECT_EQ(d->rptList, QStringList{"Доп.PA: Сверка"});
    EXPECT_TRUE(fk.isFileExists(nakFile(QStringLiteral("Доп. пинпад"))));

    // A window without its sum field; a missing table description.
    wholeWindow = false;
    auto w = make();
    EXPECT_FALSE(w->init(parm));
    EXPECT_EQ(w->initErr, 4);
    EXPECT_TRUE(w->flNoInit);
    EXPECT_EQ(w->getLastMsg(), QStringLiteral("Нет окон Sum/Text"));
    auto t = make(QStringLiteral("Третий пинпад"));
    EXPECT_FALSE(t->init(parm));
    EXPECT_EQ(t->initErr, 1);
    EXPECT_TRUE(t->flNoInit);
}

TEST_F(AvtFix, ConfirmedPaymentsAndReturns)
{
    auto p = make();
    ASSERT_TRUE(p->init(parm));
    JrnCurCh *ch = nullptr;
    EXPECT_EQ(pay(*p, 1500, 2, {"VVOD"}, &ch), 0);
    EXPECT_TRUE(p->getLastMsg().isEmpty());
    EXPECT_EQ(p->kolOpl, 1);
    EXPECT_EQ(p->sumOpl, 1500);
    EXPECT_EQ(pad()->sum, QStringLiteral("15.00"));
    EXPECT_EQ(pad()->shown, QStringLiteral("Операция одобрена.\r\n"));
    EXPECT_EQ(slipRecs(ch), fixtureLines(QStringLiteral("sale.txt")));
    p->oplTerm();
    EXPECT_EQ(nak("количество оплат"), 1);

    // A return, confirmed with Enter as the dialog reports it.
    EXPECT_EQ(pay(*p, 1500, 3, {"ENTER"}, &ch), 0);
    EXPECT_EQ(pad()->sum, QStringLiteral("-15.00"));
    EXPECT_EQ(p->kolOpl, 1);
    EXPECT_EQ(p->sumOpl, 0);
    EXPECT_EQ(p->kolVzv, 1);
    EXPECT_EQ(p->sumVzv, 1500);
    EXPECT_TRUE(bankRecs(ch, QStringLiteral("BANKCHEK")).contains(QStringLiteral("Операция: возврат на карту")));

    // The accumulators survive a restart.
    p->term();
    auto again = make();
    ASSERT_TRUE(again->init(parm));
    EXPECT_EQ(again->kolOpl, 1);
    EXPECT_EQ(again->kolVzv, 1);
    EXPECT_EQ(again->sumVzv, 1500);
}

TEST_F(AvtFix, CancelledAndRefused)
{
    auto p = make();
    ASSERT_TRUE(p->init(parm));
    for (const char *key : {"SBROS", "ESC"}) {
        JrnCurCh *ch = nullptr;
        EXPECT_EQ(pay(*p, 1500, 2, {QString::fromLatin1(key)}, &ch), 2) << key;
        EXPECT_EQ(p->getLastMsg(), QStringLiteral("Операция прервана пользователем"));
        EXPECT_EQ(p->kolOpl, 0);
        EXPECT_EQ(ch->getRecCount(), 0);
        EXPECT_EQ(pad()->shown, QStringLiteral("Продажа. Оплата по карте.\r\n15.00 руб.\r\n"
                                               "Оплатите покупку по автономому пинпаду.\r\n"
                                               "Затем, в зависимости от результата, подтвердите или отмените оплату "
                                               "картой.\r\n"));
    }
    // Other keys do nothing; a window closed without the confirm key
    // confirms nothing.
    EXPECT_EQ(pay(*p, 1500, 2, {"7", "KARTA"}), 2);
    EXPECT_EQ(p->kolOpl, 0);
    const int runs = pad()->runs;
    for (int type : {23, 6}) {
        EXPECT_EQ(pay(*p, 1500, type, {"VVOD"}), 1);
        EXPECT_EQ(p->getLastMsg(), QStringLiteral("Недопустимый тип чека - %1.").arg(chekTypeToStr(type)));
    }
    EXPECT_EQ(pad()->runs, runs);
    // slOtmena during the window: 3 when cancelling is allowed, whatever key
    // closed it; nothing otherwise.
    EXPECT_EQ(pay(*p, 100, 2, {"@slOtmena", "VVOD"}), 0);
    EXPECT_EQ(p->kolOpl, 1);
    parm.allowCancel = true;
    ASSERT_TRUE(p->init(parm));
    EXPECT_EQ(pay(*p, 100, 2, {"@slOtmena", "VVOD"}), 3);
    EXPECT_EQ(p->getLastMsg(), QStringLiteral("Операция отменена кассиром"));
}

TEST_F(AvtFix, EmergencyCancelAndRefundByReference)
{
    auto p = make();
    ASSERT_TRUE(p->init(parm));
    EXPECT_EQ(p->avarOtm(rcpt(2), true, nullptr, false), 1);
    // A card paid under any non-cash kind is never answered as cancelled:
    // the terminal took the money and cannot give it back by itself.
    for (int kind : {3, 4}) {
        SCOPED_TRACE(kind);
        JrnCurCh *other = rcpt(2);
        (kind == 3 ? other->opl3 : other->opl4) = 40000;
        EXPECT_EQ(p->avarOtm(other, true, nullptr, false), 0);
        EXPECT_EQ(p->sumOper, 40000);
    }
    JrnCurCh *paid = rcpt(2);
    paid->opl2 = 70000;
    EXPECT_EQ(p->avarOtm(paid, true, nullptr, false), 0);
    EXPECT_TRUE(p->getLastMsg().endsWith(QStringLiteral("Ошибка аварийной отмены")));
    // The refund after it: the card amount, numbered by the returns count.
    EXPECT_EQ(p->vzvRrn(paid, true, 0, QString(), false, nullptr), 0);
    const QStringList slip = bankRecs(paid, QStringLiteral("BANKCHEK"));
    EXPECT_TRUE(slip.contains(QStringLiteral("Сумма (Руб):  700.00")));
    EXPECT_TRUE(slip.value(2).endsWith(QStringLiteral("ЧЕК 1")));
    EXPECT_EQ(p->sumOper, 0);

    // A refund by reference on a new return receipt: its amount, that
    // receipt, counted as a return, two printed copies.
    JrnCurCh *ret = rcpt(3);
    EXPECT_EQ(p->vzvRrn(ret, true, 25000, QStringLiteral("123456"), true, nullptr), 0);
    EXPECT_TRUE(bankRecs(ret, QStringLiteral("BANKCHEK")).contains(QStringLiteral("Сумма (Руб):  250.00")));
    EXPECT_EQ(p->kolVzv, 2);
    EXPECT_EQ(p->sumVzv, 95000);
    EXPECT_EQ(p->sumOpl, -95000);
    EXPECT_EQ(slipFr.printed.size(), 16);
    EXPECT_EQ(p->lastChek(nullptr), 1);
}

TEST_F(AvtFix, DayClose)
{
    auto p = make();
    ASSERT_TRUE(p->init(parm));
    ASSERT_EQ(pay(*p, 1000, 2, {"VVOD"}), 0);
    ASSERT_EQ(pay(*p, 500, 2, {"VVOD"}), 0);
    ASSERT_EQ(pay(*p, 300, 3, {"VVOD"}), 0);
    p->oplTerm();
    JrnCurCh *ch = rcpt(1);
    ASSERT_EQ(p->execReport(QStringLiteral("PA: Сверка"), ch, nullptr), 0);
    const QStringList slip = fixtureLines(QStringLiteral("dayclose.txt"));
    EXPECT_EQ(slipRecs(ch), slip);
    QStringList printed;
    for (const QString &l : slipFr.printed)
        printed << rtrim(l);
    EXPECT_EQ(printed, QStringList{"open 6"} + slip + QStringList{"close"});
    QStringList kinds;
    QByteArray psr;
    for (int i = 0; i < ch->getRecCount(); ++i) {
        QByteArray r = ch->getRec(i);
        const QString k = jrn->getStrKop(jrn->getOper(&r));
        if (kinds.isEmpty() || kinds.last() != k)
            kinds << k;
        if (k == QLatin1String("BANKSMNZAKR"))
            psr = r;
    }
    EXPECT_EQ(kinds, (QStringList{"REPORT", "BANKCHEK", "BANKSMNZAKR", "RPTRC"}));
    EXPECT_EQ(TabDsr::intFromRec(&psr, jrn->psrSposob), 2);
    EXPECT_EQ(TabDsr::int64FromRec(&psr, jrn->psrSumma), 1200);
    for (const char *f : {"количество оплат", "сумма оплат", "количество возвратов", "сумма возвратов"})
        EXPECT_EQ(nak(f), 0) << f;
    EXPECT_TRUE(p->getLastMsg().isEmpty());

    // Nothing counted: zeros on the slip, the records still; no receipt:
    // nothing recorded.
    ch = rcpt(1);
    ASSERT_EQ(p->execReport(QStringLiteral("PA: Сверка"), ch, nullptr), 0);
    EXPECT_TRUE(bankRecs(ch, QStringLiteral("BANKCHEK")).contains(QStringLiteral("КОЛИЧЕСТВО:              0")));
    EXPECT_TRUE(bankRecs(ch, QStringLiteral("BANKCHEK")).contains(QStringLiteral("СУММА  ОБЩ.:             0.00")));
    EXPECT_EQ(p->execReport(QStringLiteral("PA: Сверка"), nullptr, nullptr), 0);
    EXPECT_EQ(p->execReport(QStringLiteral("Доп.PA: Сверка"), ch, nullptr), 4);
    auto d = make(QStringLiteral("Доп. пинпад"));
    ASSERT_TRUE(d->init(parm));
    EXPECT_EQ(d->execReport(QStringLiteral("Доп.PA: Сверка"), rcpt(1), nullptr), 0);

    FrTypeSmnBeznalRpt rpt;
    rpt.int6 = rpt.int7 = 3;
    EXPECT_EQ(p->rptCheks(&rpt), 0);
    EXPECT_EQ(rpt.int6, 0);
    EXPECT_EQ(rpt.int7, 0);
}

// The totals kept after a payment and after the day's close are on the
// disk, the table and then its folder synced, its undo gone: a power cut
// after a close whose totals the receipt took never brings those totals
// back to be closed again, nor a payment's back to the totals before it.
TEST_F(AvtFix, TheTotalsAreOnTheDiskWhenKept)
{
    auto p = make();
    ASSERT_TRUE(p->init(parm));
    const QString file = QFileInfo(fk.getFullName(nakFile())).canonicalFilePath();
    ASSERT_FALSE(file.isEmpty());
    const std::function<void()> steps[] = {
        [&] {
            ASSERT_EQ(pay(*p, 1000, 2, {"VVOD"}), 0);
            p->oplTerm();
        },
        [&] { ASSERT_EQ(p->execReport(QStringLiteral("PA: Сверка"), rcpt(1), nullptr), 0); },
    };
    const int wanted[][2] = {{1, 1000}, {0, 0}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "payment" : "day close");
        QStringList synced;
        {
            z7test::FsyncLog log;
            steps[i]();
            synced = log.synced();
        }
        EXPECT_EQ(nak("количество оплат"), wanted[i][0]);
        EXPECT_EQ(nak("сумма оплат"), wanted[i][1]);
        const int at = synced.indexOf(file);
        ASSERT_GE(at, 0) << synced.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(synced.mid(at + 1).contains(QFileInfo(file).path())) << synced.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(QFileInfo::exists(FileKesh::undoName(file)));
    }
}

// A day of many figures (1,999,999.98): the slip's sum line stays within its
// 32 characters, so a printer cutting at the width prints the sum whole.
TEST_F(AvtFix, DayCloseOfALargeSumKeepsItsLineWithinTheSlip)
{
    auto p = make();
    ASSERT_TRUE(p->init(parm));
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(pay(*p, 99999999, 2, {"VVOD"}), 0);
    p->oplTerm();
    slipFr.printed.clear();
    JrnCurCh *ch = rcpt(1);
    ASSERT_EQ(p->execReport(QStringLiteral("PA: Сверка"), ch, nullptr), 0);
    const QStringList sum = slipFr.printed.filter(QStringLiteral("СУММА  ОБЩ.:"));
    ASSERT_EQ(sum.size(), 1);
    EXPECT_EQ(sum.first(), QStringLiteral("СУММА  ОБЩ.:          1999999.98"));
    for (const QString &l : slipFr.printed)
        EXPECT_LE(l.size(), 32) << l.toStdString();
}

// A day close whose report the register refuses still closes the day: its
// records go into the receipt, the totals start again, and the failure is
// answered with its text.
TEST_F(AvtFix, DayCloseWithTheReportRefused)
{
    auto p = make();
    ASSERT_TRUE(p->init(parm));
    ASSERT_EQ(pay(*p, 1000, 2, {"VVOD"}), 0);
    p->oplTerm();
    slipFr.lineRc = 14;
    JrnCurCh *ch = rcpt(1);
    EXPECT_EQ(p->execReport(QStringLiteral("PA: Сверка"), ch, nullptr), 1);
    EXPECT_TRUE(p->getLastMsg().contains(QStringLiteral("PA: Сверка. Отчёт не напечатан: Нет бумаги")))
        << p->getLastMsg().toStdString();
    QStringList slip = fixtureLines(QStringLiteral("dayclose.txt"));
    slip[11] = QStringLiteral("КОЛИЧЕСТВО:              1");
    slip[12] = QStringLiteral("СУММА  ОБЩ.:             10.00");
    EXPECT_EQ(slipRecs(ch), slip);
    QByteArray psr;
    for (int i = 0; i < ch->getRecCount(); ++i) {
        QByteArray r = ch->getRec(i);
        if (jrn->getOper(&r) == jrn->getKop(QStringLiteral("BANKSMNZAKR")))
            psr = r;
    }
    ASSERT_FALSE(psr.isEmpty());
    EXPECT_EQ(TabDsr::intFromRec(&psr, jrn->psrSposob), 1);
    EXPECT_EQ(TabDsr::int64FromRec(&psr, jrn->psrSumma), 1000);
    EXPECT_EQ(bankRecs(ch, QStringLiteral("REPORT")), QStringList{"PA: Сверка"});
    ASSERT_EQ(bankRecs(ch, QStringLiteral("RPTRC")).size(), 1);
    EXPECT_TRUE(bankRecs(ch, QStringLiteral("RPTRC")).first().contains(QStringLiteral("Отчёт не напечатан")));
    for (const char *f : {"количество оплат", "сумма оплат", "количество возвратов", "сумма возвратов"})
        EXPECT_EQ(nak(f), 0) << f;
    EXPECT_EQ(p->kolOpl, 0);
}

} // namespace
