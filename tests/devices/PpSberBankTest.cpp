// The Sberbank driver against a scripted terminal on loopback TCP: start-up,
// the interface's contract, the judgement of answers and the marker files
// of unfinished operations.
#include "SberFixture.h"

#include "support/ClosedPort.h"
#include "support/DebugLog.h"
#include "support/FailingFs.h"
#include "support/FsyncLog.h"

#include <QFileInfo>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

using namespace z7test;

namespace {

const QString Slip = QStringLiteral("ОПЛАТА\r\nСумма (Руб):\r\n589.99\r\nОДОБРЕНО");

} // namespace

TEST_F(SberFix, StartUp)
{
    // A serial interface is refused.
    parm.interface = 1;
    EXPECT_FALSE(pp.init(parm));
    EXPECT_TRUE(pp.flNoInit);
    EXPECT_TRUE(logged(QStringLiteral("Пинпад COM-интерфейс не поддерживается.")));

    // A refused port: ready all the same, "Нет связи." without prefix.
    const z7test::ClosedPort closed;
    ASSERT_NE(closed.port(), 0);
    parm.interface = 0;
    parm.ipPort = closed.port();
    EXPECT_TRUE(pp.init(parm));
    EXPECT_FALSE(pp.flNoInit);
    EXPECT_FALSE(pp.linkUp);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Нет связи."));
    EXPECT_EQ(pp.rptList, (QStringList{"SB: Сверка", "SB: Краткий отчёт", "SB: Полный отчёт",
                                       "SB: Аварийная отмена неоконченной операции"}));

    // Protocol and the switches of the message level.
    const struct {
        int prot, level;
        bool testMode;
        int protocol;
        bool obm, tag, emul;
        int scen;
    } cases[] = {
        {0, 0, false, 2, false, false, false, 0},    {7, 1, false, 2, true, false, false, 0},
        {1, 2, false, 1, false, true, false, 0},     {2, 3, false, 2, true, true, false, 0},
        {2, -1, false, 2, true, true, false, 0},     {2, 9899, true, 2, true, true, false, 0},
        {2, 9905, false, 2, true, true, false, 0},   {2, 9905, true, 2, true, true, true, 5},
    };
    for (const auto &c : cases) {
        SysLog::flTestMode = c.testMode;
        SysLog::loadMsgList.clear();
        parm.protocol = c.prot;
        parm.msgLevel = c.level;
        parm.ipPort = peer.port();
        ASSERT_TRUE(pp.init(parm)) << c.level;
        EXPECT_EQ(pp.protocol, c.protocol) << c.prot;
        EXPECT_EQ(pp.dbgObm, c.obm) << c.level;
        EXPECT_EQ(pp.dbgTag, c.tag) << c.level;
        EXPECT_EQ(pp.emul, c.emul) << c.level;
        EXPECT_EQ(pp.emulScen, c.scen) << c.level;
        EXPECT_EQ(logged(QStringLiteral("эмуляция терминала работает только в режиме тестирования")),
                  c.level >= 9900 && !c.testMode)
            << c.level;
        EXPECT_EQ(pp.linkUp, !c.emul) << c.level;
    }
}

TEST_F(SberFix, EqualDepartmentsOfTwoLegalEntities)
{
    opt(QStringLiteral("отдел для основного ФР"), QStringLiteral("2"));
    opt(QStringLiteral("отдел для дополнительного ФР"), QStringLiteral("2"));
    EXPECT_TRUE(start());
    opt(QStringLiteral("два юридических лица"), QStringLiteral("+"));
    EXPECT_FALSE(start());
    EXPECT_FALSE(pp.flNoInit);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Отделы для осн. и доп. ФР совпадают"));
    // Payments still run.
    peer.answer([](const QByteArray &req) { return sberOk(req, Slip); });
    EXPECT_EQ(pp.opl(58999, rcpt(2), true, nullptr), 0);
    EXPECT_EQ(sberVal(peer.requests.value(0), "5f02").toHex(), QByteArray("02"));
}

// What every caller relies on, before and after a failed start.
TEST_F(SberFix, ContractOfTheInterface)
{
    parm.interface = 1;
    pp.rptPrefix = QStringLiteral("Доп.");
    EXPECT_FALSE(pp.init(parm));
    JrnCurCh *ch = rcpt(2);
    EXPECT_NE(pp.opl(1234, ch, true, nullptr), 0);
    EXPECT_EQ(pp.avarOtm(ch, true, nullptr, false), 0);
    EXPECT_NE(pp.vzvRrn(ch, true, 100, QStringLiteral("1"), false, nullptr), 0);
    for (const QString &n : pp.rptList)
        EXPECT_EQ(pp.execReport(n, ch, nullptr), 3) << n.toStdString();
    pp.lastMsgText = QStringLiteral("как было");
    EXPECT_EQ(pp.execReport(QStringLiteral("SB: Сверка"), ch, nullptr), 4);
    EXPECT_EQ(pp.lastMsgText, QStringLiteral("как было"));
    EXPECT_TRUE(peer.requests.isEmpty());

    pp.lastMsgText.clear();
    pp.lastMsg(0, QStringLiteral("первое"));
    pp.lastMsg(1, QStringLiteral("второе"));
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Пинпад первое\r\nПинпад второе"));

    // A receipt of another type is refused without a byte.
    parm.interface = 0;
    ASSERT_TRUE(start());
    EXPECT_EQ(pp.opl(1234, rcpt(0), true, nullptr), 1);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Пинпад Недопустимый тип чека - Чек закрыт."));
    EXPECT_TRUE(peer.requests.isEmpty());
    EXPECT_EQ(pp.vvodRRN(), QStringLiteral(" Введите из чека поле <Номер ссылки>"));

    // The same terminal over the same link may check the link; another not.
    EXPECT_EQ(pp.testNewParm(parm), 0);
    TypePinpadParam other = parm;
    other.ipPort = parm.ipPort + 1;
    EXPECT_EQ(pp.testNewParm(other), 1);
    other = parm;
    other.terminalId = QStringLiteral("x");
    EXPECT_EQ(pp.testNewParm(other), 1);
}

// Answers to a payment of 589.99 and how they are judged.
TEST_F(SberFix, JudgementOfAnswers)
{
    using Make = std::function<QList<SberChunk>(const QByteArray &)>;
    const auto one = [](std::function<QByteArray(const QByteArray &)> f) {
        return Make([f](const QByteArray &r) { return QList<SberChunk>{{f(r), 0}}; });
    };
    const auto refusal = [](const char *approve, const char *code) {
        return [approve, code](const QByteArray &r) {
            QByteArray items = sberItem("9b", code) + sberItem("a0", win1251(QStringLiteral("ОТКАЗ БАНКА")));
            if (approve)
                items = sberItem("a1", approve) + items;
            return sberAnswer(r, items);
        };
    };
    struct Case {
        const char *name;
        Make reply;
        int rc;
        QString msg;   // part of the last message
        QString log;   // part of the log, when given
        bool fileStays;
    };
    const QList<Case> cases{
        {"status waits on, then approval",
         Make([](const QByteArray &r) {
             return QList<SberChunk>{{sberInf("11", QStringLiteral("Приложите карту"), "000003"), 0},
                                     {sberOk(r, Slip), 100}};
         }),
         0, QString(), QString(), true},
        {"status stops", one([](const QByteArray &) { return sberInf("8", QStringLiteral("Извлеките карту"), "000000"); }),
         2, QStringLiteral("Пинпад. Продажа. Операция прекращена. Статус 8. Извлеките карту"), QString(), true},
        {"another ERN skipped",
         one([](const QByteArray &r) {
             return sberAnswer(r, sberItem("a1", "Y"), QByteArray(), "1") + sberOk(r, Slip);
         }),
         0, QString(), QStringLiteral("Несовпадение тегов ENR"), true},
        {"split inside a message",
         Make([](const QByteArray &r) {
             const QByteArray all = sberInf("6", QStringLiteral("Обработка"), "000010") + sberOk(r, Slip);
             return QList<SberChunk>{{all.left(5), 0}, {all.mid(5, 30), 150}, {all.mid(35), 150}};
         }),
         0, QString(), QString(), true},
        {"another amount approved",
         one([](const QByteArray &r) { return sberAnswer(r, sberItem("a1", "Y") + sberItem("9c", ibm866(Slip)), "50000"); }),
         3, QStringLiteral("Пинпад. Продажа. Несовпадение сумм. Требуется 589.99. Оплачено 500.00."), QString(), true},
        {"no amount", one([](const QByteArray &r) { return sberAnswer(r, sberItem("a1", "Y"), "-"); }), 0, QString(),
         QString(), true},
        {"declined B4", one(refusal("N", "B4")), 2,
         QStringLiteral("Пинпад. Продажа. Транзакция отклонена - ОТКАЗ БАНКА"), QString(), false},
        {"no approve, 00", one([](const QByteArray &r) { return sberAnswer(r, sberItem("9b", "00")); }), 0, QString(),
         QString(), true},
        {"no approve, FE", one(refusal(nullptr, "FE")), 2,
         QStringLiteral("Пинпад. Продажа. Нет одного из обязательных тегов"), QString(), false},
        {"no approve, B4", one(refusal(nullptr, "B4")), 2,
         QStringLiteral("Пинпад. Продажа. Неправильный номер кассового документа"), QString(), false},
        {"no approve, 51", one(refusal(nullptr, "51")), 2, QStringLiteral("Пинпад. Продажа. Неизвестная ошибка 51"),
         QString(), false},
        {"silence", Make([](const QByteArray &) { return QList<SberChunk>(); }), 6,
         QStringLiteral("Пинпад. Продажа. Таймаут. Статус 999."), QString(), true},
    };
    ASSERT_TRUE(start());
    for (const Case &c : cases) {
        SysLog::loadMsgList.clear();
        states.clear();
        peer.requests.clear();
        peer.reply(c.reply);
        if (c.rc == 6)
            fastWaits();
        JrnCurCh *ch = rcpt(2);
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(pp.opl(58999, ch, true, nullptr), c.rc) << c.name;
        if (c.rc == 6) {
            pp.tcp->setClock(NetWatch::Source());
            // Two receives of at least 60 s each, though the answer
            // time-out is 10 s: 2 x 100 ms on the fast clock.
            EXPECT_GE(t.elapsed(), 190) << c.name;
        }
        ASSERT_EQ(peer.requests.size(), 1) << c.name;
        EXPECT_EQ(msgId(peer.requests.at(0)), QByteArray("PUR")) << c.name;
        if (!c.msg.isEmpty()) {
            EXPECT_TRUE(pp.getLastMsg().contains(c.msg)) << c.name << " " << pp.getLastMsg().toStdString();
        } else {
            EXPECT_EQ(pp.getLastMsg(), QString()) << c.name;
        }
        if (!c.log.isEmpty()) {
            EXPECT_TRUE(logged(c.log)) << c.name;
        }
        EXPECT_EQ(files(QStringLiteral("dat")).size(), c.fileStays ? 1 : 0) << c.name;
        if (c.rc != 0) {
            EXPECT_EQ(recs(ch, QStringLiteral("BANKCHEK")).isEmpty(), c.rc != 3) << c.name;
        }
        if (c.rc == 3) {
            EXPECT_TRUE(files(QStringLiteral("dat")).value(0).mid(8, 12) == QLatin1String("000000050000")) << c.name;
        }
        if (QByteArray(c.name).startsWith("status waits")) {
            EXPECT_TRUE(states.contains(QStringLiteral("1.Приложите карту"))) << states.join('|').toStdString();
        }
        // The next case starts clean: what the terminal did is confirmed.
        pp.oplTerm();
    }
}

// Two answers in one block are taken one after the other.
TEST_F(SberFix, TwoAnswersInOneBlock)
{
    ASSERT_TRUE(start());
    peer.answer([](const QByteArray &r) { return sberInf("6", QStringLiteral("Обработка"), "000005") + sberOk(r, Slip); });
    JrnCurCh *ch = rcpt(2);
    EXPECT_EQ(pp.opl(58999, ch, true, nullptr), 0);
    EXPECT_EQ(pp.ansCount, 2);
    EXPECT_EQ(pp.rrn, QStringLiteral("123456789012"));
    EXPECT_EQ(recs(ch, QStringLiteral("RRN")), QStringList{"123456789012"});
}

// The marker file of an operation at the terminal, and the cancellation of
// a leftover before the next operation.
TEST_F(SberFix, MarkerFilesOfUnfinishedOperations)
{
    ASSERT_TRUE(start());
    QStringList seen;
    peer.onRequest = [&](const QByteArray &r) {
        if (msgId(r) == "PUR")
            seen << files(QStringLiteral("dat")).join(',');
    };
    // Approved and confirmed: nothing left, the next payment sends no VOI.
    peer.answer([](const QByteArray &r) { return sberOk(r, Slip); });
    EXPECT_EQ(pp.opl(58999, rcpt(2), true, nullptr), 0);
    ASSERT_EQ(seen.size(), 1);
    const QByteArray req0 = peer.requests.at(0);
    EXPECT_EQ(seen.at(0), QString::fromLatin1(sberVal(req0, "03").rightJustified(8, '0')) + "000000058999"
                              + QString::fromLatin1(sberVal(req0, "5f0a").toHex()) + ".ern.bin");
    pp.oplTerm();
    EXPECT_TRUE(files(QStringLiteral("dat")).isEmpty());

    // A time-out leaves the file; the next payment first cancels it.
    peer.silence();
    fastWaits();
    EXPECT_EQ(pp.opl(1000, rcpt(2), true, nullptr), 6);
    pp.tcp->setClock(NetWatch::Source());
    ASSERT_EQ(files(QStringLiteral("dat")).size(), 1);
    const QByteArray timedOut = peer.requests.last();
    // A cancellation answered "N" with "B4" is done.
    peer.answer([](const QByteArray &r) { return sberAnswer(r, sberItem("a1", "N") + sberItem("9b", "B4")); });
    peer.answer([](const QByteArray &r) { return sberOk(r, Slip); });
    EXPECT_EQ(pp.opl(2000, rcpt(2), true, nullptr), 0);
    EXPECT_TRUE(files(QStringLiteral("ern")).isEmpty());
    ASSERT_EQ(peer.requests.size(), 4);
    const QByteArray voi = peer.requests.at(2);
    EXPECT_EQ(msgId(voi), QByteArray("VOI"));
    EXPECT_EQ(sberVal(voi, "03"), sberVal(timedOut, "03"));
    EXPECT_EQ(sberVal(voi, "04"), QByteArray("1000"));
    EXPECT_NE(sberVal(voi, "5f0a"), sberVal(timedOut, "5f0a"));
    EXPECT_TRUE(sberVal(voi, "18").isNull());
    EXPECT_EQ(sberTags(voi), QByteArray("01 02 03 04 5f0a"));
    EXPECT_EQ(sberVal(peer.requests.at(3), "04"), QByteArray("2000"));
    EXPECT_EQ(pp.getLastMsg(), QString());
    pp.oplTerm();

    // A refused zombie cancellation keeps the file in the archive.
    peer.silence();
    fastWaits();
    EXPECT_EQ(pp.opl(3000, rcpt(2), true, nullptr), 6);
    pp.tcp->setClock(NetWatch::Source());
    const QString left = files(QStringLiteral("dat")).value(0);
    SysLog::loadMsgList.clear();
    peer.answer([](const QByteArray &r) { return sberAnswer(r, sberItem("9b", "12")); });
    peer.answer([](const QByteArray &r) { return sberOk(r, Slip); });
    EXPECT_EQ(pp.opl(4000, rcpt(2), true, nullptr), 0);
    EXPECT_EQ(files(QStringLiteral("ern")), QStringList{left});
    EXPECT_TRUE(logged(QStringLiteral("Не отменена неоконченная операция ERN %1 на сумму 30.00.")
                           .arg(QString::fromLatin1(sberVal(peer.requests.at(4), "03")))));
    EXPECT_TRUE(pp.getLastMsg().startsWith(QStringLiteral("Пинпад Отмена неоконченной транзакции. Неизвестная ошибка 12")));
    pp.oplTerm();

    // A zombie cancellation left unanswered ends the payment: its own
    // request is never sent into a wait that cannot start.
    peer.silence();
    fastWaits();
    EXPECT_EQ(pp.opl(5000, rcpt(2), true, nullptr), 6);
    peer.silence();
    EXPECT_EQ(pp.opl(6000, rcpt(2), true, nullptr), 6);
    pp.tcp->setClock(NetWatch::Source());
    nettest::spin([] { return false; }, 300);
    ASSERT_GE(peer.requests.size(), 2);
    const QByteArray last = peer.requests.last();
    EXPECT_EQ(msgId(last), QByteArray("VOI"));
    EXPECT_EQ(sberVal(last, "04"), QByteArray("5000"));
    EXPECT_EQ(sberVal(peer.requests.at(peer.requests.size() - 2), "04"), QByteArray("5000"));
    EXPECT_TRUE(files(QStringLiteral("dat")).isEmpty());
    EXPECT_EQ(files(QStringLiteral("ern")).size(), 2);
    EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Отмена неоконченной транзакции. Таймаут. Статус 999.")));

    // A leftover the new marker finds goes to the archive.
    QFile stray(g.path(QStringLiteral("dat/17091700000000000100.ern.bin")));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    // One million roubles reads back exactly.
    pp.ern = 17091719;
    pp.sumOper = 100000000;
    ASSERT_TRUE(pp.putErn());
    pp.sumOper = 0;
    ASSERT_TRUE(pp.getErn());
    EXPECT_EQ(pp.sumOper, 100000000);
    EXPECT_EQ(pp.ern, 17091719);
    EXPECT_EQ(files(QStringLiteral("dat")).size(), 1);
    EXPECT_TRUE(files(QStringLiteral("ern")).contains(QStringLiteral("17091700000000000100.ern.bin")));
    pp.delErn();
}

// FIXED: a zombie cancellation the terminal carried out for another amount
// was logged as not cancelled. The log says it was cancelled for another
// amount; the marker still goes to the archive and the payment goes on.
TEST_F(SberFix, AZombieCancelledForAnotherAmountIsLoggedAsCancelled)
{
    ASSERT_TRUE(start());
    for (const char *approval : {"Y", "00"}) {
        peer.silence();
        fastWaits();
        EXPECT_EQ(pp.opl(3000, rcpt(2), true, nullptr), 6) << approval;
        pp.tcp->setClock(NetWatch::Source());
        const QString left = files(QStringLiteral("dat")).value(0);
        ASSERT_FALSE(left.isEmpty()) << approval;
        SysLog::loadMsgList.clear();
        const QByteArray item = QByteArray(approval) == "Y" ? sberItem("a1", "Y") : sberItem("9b", "00");
        peer.answer([item](const QByteArray &r) { return sberAnswer(r, item, "2500"); });
        peer.answer([](const QByteArray &r) { return sberOk(r, Slip); });
        EXPECT_EQ(pp.opl(4000, rcpt(2), true, nullptr), 0) << approval;
        const QByteArray voi = peer.requests.at(peer.requests.size() - 2);
        ASSERT_EQ(msgId(voi), QByteArray("VOI")) << approval;
        EXPECT_TRUE(logged(QStringLiteral("Отмена неоконченной транзакции. Несовпадение сумм. Требуется 30.00. Оплачено 25.00.")))
            << approval;
        EXPECT_TRUE(logged(QStringLiteral("Неоконченная операция ERN %1 на сумму 30.00 отменена терминалом на другую сумму.")
                               .arg(QString::fromLatin1(sberVal(voi, "03")))))
            << approval;
        EXPECT_FALSE(logged(QStringLiteral("Не отменена неоконченная операция"))) << approval;
        EXPECT_TRUE(files(QStringLiteral("ern")).contains(left)) << approval;
        pp.oplTerm();
        EXPECT_TRUE(files(QStringLiteral("dat")).isEmpty()) << approval;
    }
}

// A marker whose ERN or amount is no usable number is not cancelled: the
// next payment goes alone, the marker to the archive.
TEST_F(SberFix, AMarkerOfNoUsableNumbersAsksNoCancellation)
{
    ASSERT_TRUE(start());
    const char *const names[] = {
        "1709171x000000001000",  // the ERN no number
        "17091719000000001x00",  // the amount no number
        "17091719-00000001000",  // a negative amount
        "-1709171000000001000",  // a negative ERN
        "17091719002147483648",  // an amount past 32 bits
    };
    for (const char *n : names) {
        SCOPED_TRACE(n);
        const QString name = QLatin1String(n) + QStringLiteral(".ern.bin");
        QFile marker(g.path(QStringLiteral("dat/") + name));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        SysLog::loadMsgList.clear();
        peer.requests.clear();
        peer.answer([](const QByteArray &r) { return sberOk(r, Slip); });
        EXPECT_EQ(pp.opl(2000, rcpt(2), true, nullptr), 0) << pp.getLastMsg().toStdString();
        ASSERT_EQ(peer.requests.size(), 1);
        EXPECT_EQ(msgId(peer.requests.at(0)), QByteArray("PUR"));
        EXPECT_TRUE(logged(QStringLiteral("ERN или сумма не число - %1 %2 %3").arg(name.left(8), name.mid(8, 12), name)));
        EXPECT_TRUE(files(QStringLiteral("ern")).contains(name));
        pp.oplTerm();
        EXPECT_TRUE(files(QStringLiteral("dat")).isEmpty());
    }
}

// A marker the disk does not take stops the payment before its request: an
// answer lost after it could not be cancelled before the next operation.
TEST_F(SberFix, NoPaymentWithoutItsMarker)
{
    ASSERT_TRUE(start());
    // The payment's marker: its ERN, amount and Request ID (wire order).
    const quint32 reqId = quint32(pp.reqCounter + 1);
    QByteArray idBytes;
    for (int i = 0; i < 4; ++i)
        idBytes.append(char((reqId >> (8 * i)) & 0xFF));
    const QString name = QStringLiteral("%1%2%3.ern.bin")
                             .arg(pp.ernCounter + 1, 8, 10, QLatin1Char('0'))
                             .arg(58999, 12, 10, QLatin1Char('0'))
                             .arg(QString::fromLatin1(idBytes.toHex()));
    peer.answer([](const QByteArray &r) { return sberOk(r, Slip); });
    JrnCurCh *ch = rcpt(2);
    {
        const RenameOntoFails refused(g.path(QStringLiteral("dat/") + name));
        ASSERT_TRUE(refused.ready());
        EXPECT_EQ(pp.opl(58999, ch, true, nullptr), 1);
    }
    EXPECT_TRUE(peer.requests.isEmpty());
    EXPECT_TRUE(pp.getLastMsg().contains(
        QStringLiteral("Пинпад. Продажа. Не создан файл неоконченной операции. Операция не выполнена.")))
        << pp.getLastMsg().toStdString();
    EXPECT_TRUE(recs(ch, QStringLiteral("BANKCHEK")).isEmpty());
    EXPECT_TRUE(files(QStringLiteral("dat")).isEmpty());

    // With the disk back the payment goes as ever.
    EXPECT_EQ(pp.opl(58999, ch, true, nullptr), 0);
    ASSERT_EQ(peer.requests.size(), 1);
    EXPECT_EQ(msgId(peer.requests.at(0)), QByteArray("PUR"));
    EXPECT_EQ(files(QStringLiteral("dat")).size(), 1);
}

// The marker's name is on the disk, its folder synced, when the terminal
// gets the payment: a power cut after the charge leaves it to the archive.
TEST_F(SberFix, TheMarkerIsOnTheDiskBeforeThePayment)
{
    ASSERT_TRUE(start());
    const QString dat = QFileInfo(g.path(QStringLiteral("dat"))).canonicalFilePath();
    ASSERT_FALSE(dat.isEmpty());
    const FsyncLog log;
    QStringList atRequest;
    peer.onRequest = [&](const QByteArray &) { atRequest = log.synced(); };
    peer.answer([](const QByteArray &r) { return sberOk(r, Slip); });
    EXPECT_EQ(pp.opl(58999, rcpt(2), true, nullptr), 0);
    ASSERT_EQ(peer.requests.size(), 1);
    EXPECT_TRUE(atRequest.contains(dat)) << atRequest.join(' ').toStdString();
}

// The removal of an unfinished operation's marker sends nothing: it runs
// with the terminal down since start-up.
TEST_F(SberFix, TheUnfinishedOperationsRemovalNeedsNoLink)
{
    const z7test::ClosedPort closed;
    ASSERT_NE(closed.port(), 0);
    parm.ipPort = closed.port();
    ASSERT_TRUE(start());
    ASSERT_FALSE(pp.linkUp);
    fastWaits();
    pp.ern = 17091719;
    pp.sumOper = 1000;
    ASSERT_TRUE(pp.putErn());
    const QStringList marker = files(QStringLiteral("dat"));
    ASSERT_EQ(marker.size(), 1);
    EXPECT_EQ(pp.execReport(QStringLiteral("SB: Аварийная отмена неоконченной операции"), nullptr, nullptr), 0)
        << pp.getLastMsg().toStdString();
    EXPECT_TRUE(files(QStringLiteral("dat")).isEmpty());
    EXPECT_EQ(files(QStringLiteral("ern")), marker);
    // The reports that talk to the terminal keep their link check.
    EXPECT_EQ(pp.execReport(QStringLiteral("SB: Сверка"), nullptr, nullptr), 3);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Пинпад Пинпад. Нет связи."));
}

// A terminal that was up at start-up and went away: every operation that
// needs it ends with the link error, none goes on to an exchange. A
// connection made for each operation learns of it from the first failed one.
TEST_F(SberFix, ATerminalGoneAfterStartUpIsNoLink)
{
    const auto expectNoLink = [this](const char *mode) {
        SCOPED_TRACE(mode);
        JrnCurCh *ch = rcpt(2);
        EXPECT_EQ(pp.opl(1000, ch, true, nullptr), 1);
        EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Пинпад Пинпад. Нет связи."));
        EXPECT_TRUE(files(QStringLiteral("dat")).isEmpty());
        for (const char *rpt : {"SB: Сверка", "SB: Краткий отчёт", "SB: Полный отчёт"}) {
            pp.lastMsgText.clear();
            EXPECT_EQ(pp.execReport(QString::fromUtf8(rpt), nullptr, nullptr), 3) << rpt;
            EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Пинпад Пинпад. Нет связи.")) << rpt;
        }
        pp.lastMsgText.clear();
        EXPECT_EQ(pp.avarOtm(ch, true, nullptr, false), 0);
        EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Пинпад Пинпад. Нет связи."));
        EXPECT_EQ(pp.vzvRrn(ch, true, 100, QStringLiteral("123456789012"), false, nullptr), 1);
        EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Пинпад Пинпад. Нет связи."));
        EXPECT_TRUE(recs(ch, QStringLiteral("BANKCHEK")).isEmpty());
    };
    {
        // The connection kept from start-up.
        ASSERT_TRUE(start());
        ASSERT_TRUE(pp.linkUp);
        peer.hangUp();
        nettest::spin([] { return false; }, 200);
        fastWaits();
        expectNoLink("kept connection");
        EXPECT_TRUE(peer.requests.isEmpty());
    }
    {
        // A connection for each operation.
        SberPeer other;
        parm.ipPort = other.port();
        parm.initEachOperation = true;
        ASSERT_TRUE(start());
        ASSERT_TRUE(pp.linkUp);
        other.hangUp();
        fastWaits();
        pp.lastMsgText.clear();
        EXPECT_NE(pp.execReport(QStringLiteral("SB: Сверка"), nullptr, nullptr), 0);
        EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Ошибка установки связи"))) << pp.getLastMsg().toStdString();
        expectNoLink("connection for each operation");
        EXPECT_TRUE(other.requests.isEmpty());
    }
}

// Leftovers of an earlier run at start-up.
TEST_F(SberFix, StartUpArchivesLeftovers)
{
    const auto touch = [&](const QString &rel, int ageDays = 0) {
        QDir().mkpath(QFileInfo(g.path(rel)).path());
        QFile f(g.path(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        if (ageDays)
            f.setFileTime(QDateTime::currentDateTime().addDays(-ageDays), QFileDevice::FileModificationTime);
        f.close();
    };
    const QString a = QStringLiteral("17091718000000058999aabbccdd.ern.bin");
    const QString b = QStringLiteral("17091719000000001000.ern.bin");
    touch(QStringLiteral("dat/") + a);
    touch(QStringLiteral("dat/") + b);
    touch(QStringLiteral("ern/") + b, 2);
    touch(QStringLiteral("ern/01010101000000000001.ern.bin"), 31);
    touch(QStringLiteral("ern/01010102000000000002.ern.bin"), 29);
    const QDateTime before = QFileInfo(g.path(QStringLiteral("ern/") + b)).lastModified();
    ASSERT_TRUE(start());
    EXPECT_TRUE(files(QStringLiteral("dat")).isEmpty());
    EXPECT_EQ(files(QStringLiteral("ern")), (QStringList{"01010102000000000002.ern.bin", a, b}));
    EXPECT_EQ(QFileInfo(g.path(QStringLiteral("ern/") + b)).lastModified(), before);
    EXPECT_TRUE(logged(QStringLiteral("Неоконченная операция ERN 17091718 на сумму 589.99")));
    EXPECT_TRUE(logged(QStringLiteral("Неоконченная операция ERN 17091719 на сумму 10.00")));
    // Nothing was cancelled at start-up.
    EXPECT_TRUE(peer.requests.isEmpty());

    // "ern" a plain file: the leftovers go with an error line each.
    QDir(g.path(QStringLiteral("ern"))).removeRecursively();
    touch(QStringLiteral("ern"));
    touch(QStringLiteral("dat/") + a);
    touch(QStringLiteral("dat/") + b);
    SysLog::loadMsgList.clear();
    ASSERT_TRUE(start());
    EXPECT_TRUE(files(QStringLiteral("dat")).isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("Неоконченная операция ERN 17091718 на сумму 589.99: папка архива не создаётся")));
    EXPECT_TRUE(logged(QStringLiteral("Неоконченная операция ERN 17091719 на сумму 10.00: папка архива не создаётся")));
}

// A leftover the archive does not take stays in "dat", the trace of a card
// that may have been charged: the payments that follow neither cancel it
// nor delete it nor take it for their own, and an archiving once the disk
// is back takes it.
TEST_F(SberFix, ALeftoverTheArchiveDoesNotTakeStays)
{
    const QString m = QStringLiteral("17091718000000058999aabbccdd.ern.bin");
    const struct
    {
        const char *name;
        bool copyFails;   // else its removal from "dat" fails
        const char *log;
        int removalRc;    // of the report that removes the marker
    } cases[] = {{"the copy fails", true, "файл %1 не скопирован в архив ern и оставлен в папке dat.", 1},
                 {"the removal fails", false, "файл %1 в архиве ern, но не удалён из папки dat.", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(g.path(QStringLiteral("ern"))).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(g.path(QStringLiteral("ern"))));
        ASSERT_TRUE(QDir().mkpath(g.path(QStringLiteral("dat"))));
        QFile marker(g.path(QStringLiteral("dat/") + m));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        peer.requests.clear();
        SysLog::loadMsgList.clear();
        {
            std::unique_ptr<RenameOntoFails> noCopy;
            std::unique_ptr<RemovalFails> noRemoval;
            if (c.copyFails) {
                noCopy = std::make_unique<RenameOntoFails>(g.path(QStringLiteral("ern/") + m));
                ASSERT_TRUE(noCopy->ready());
            } else {
                noRemoval = std::make_unique<RemovalFails>(g.path(QStringLiteral("dat/") + m));
                ASSERT_TRUE(noRemoval->ready());
            }
            ASSERT_TRUE(start());
            EXPECT_EQ(files(QStringLiteral("dat")), QStringList{m});
            EXPECT_EQ(files(QStringLiteral("ern")).contains(m), !c.copyFails);
            EXPECT_TRUE(logged(QStringLiteral("Неоконченная операция ERN 17091718 на сумму 589.99: ")
                               + QString::fromUtf8(c.log).arg(m)));

            peer.answer([](const QByteArray &r) { return sberOk(r, Slip); });
            EXPECT_EQ(pp.opl(1000, rcpt(2), true, nullptr), 0);
            ASSERT_EQ(peer.requests.size(), 1);
            const QByteArray pur = peer.requests.at(0);
            EXPECT_EQ(msgId(pur), QByteArray("PUR"));
            EXPECT_EQ(files(QStringLiteral("dat")).size(), 2);
            ASSERT_TRUE(pp.getErn());
            EXPECT_EQ(QByteArray::number(pp.ern), sberVal(pur, "03"));
            EXPECT_EQ(pp.sumOper, 1000);
            pp.oplTerm();
            EXPECT_EQ(files(QStringLiteral("dat")), QStringList{m});
            EXPECT_EQ(pp.execReport(QStringLiteral("SB: Аварийная отмена неоконченной операции"), nullptr, nullptr),
                      c.removalRc);
            EXPECT_EQ(files(QStringLiteral("dat")), QStringList{m});
        }
        peer.answer([](const QByteArray &r) { return sberOk(r, Slip); });
        EXPECT_EQ(pp.opl(2000, rcpt(2), true, nullptr), 0);
        ASSERT_EQ(peer.requests.size(), 2);
        EXPECT_EQ(msgId(peer.requests.at(1)), QByteArray("PUR"));
        pp.oplTerm();
        EXPECT_TRUE(files(QStringLiteral("dat")).isEmpty());
        EXPECT_EQ(files(QStringLiteral("ern")), QStringList{m});
    }
}

// The canned terminal of a till in test mode; outside it the level only
// traces and the real terminal is asked.
TEST_F(SberFix, EmulationOnlyInTestMode)
{
    SysLog::flTestMode = true;
    const struct {
        int level;
        int rc;
        bool slip;
    } cases[] = {{9900, 0, true}, {9905, 0, true}, {9901, 2, false}, {9902, 2, false}, {9903, 6, false}};
    for (const auto &c : cases) {
        parm.msgLevel = c.level;
        ASSERT_TRUE(start());
        ASSERT_TRUE(pp.emul);
        EXPECT_TRUE(pp.testLink());
        JrnCurCh *ch = rcpt(2);
        EXPECT_EQ(pp.opl(12345, ch, true, nullptr), c.rc) << c.level << " " << pp.getLastMsg().toStdString();
        EXPECT_EQ(recs(ch, QStringLiteral("BANKCHEK")).contains(QStringLiteral("123.45")), c.slip) << c.level;
        pp.oplTerm();
    }
    // The reports print the canned slip.
    slipFr.printed.clear();
    EXPECT_EQ(pp.execReport(QStringLiteral("SB: Полный отчёт"), nullptr, nullptr), 1);  // silent: 6, reported as 1
    parm.msgLevel = 9900;
    ASSERT_TRUE(start());
    EXPECT_EQ(pp.execReport(QStringLiteral("SB: Полный отчёт"), nullptr, nullptr), 0);
    EXPECT_TRUE(slipFr.printed.contains(QStringLiteral("Отчёт 5"))) << slipFr.printed.join('|').toStdString();
    EXPECT_TRUE(peer.requests.isEmpty());

    // 9910 parses the canned messages at start-up into the trace.
    {
        DebugLog log;
        parm.msgLevel = 9910;
        ASSERT_TRUE(start());
        EXPECT_TRUE(log.has(QStringLiteral("PpSberBank::init selftest 2"))) << DebugLog::captured().size();
        EXPECT_TRUE(log.has(QStringLiteral("ОДОБРЕНО")));
    }

    // Not in test mode: the terminal itself is asked.
    SysLog::flTestMode = false;
    parm.msgLevel = 9905;
    ASSERT_TRUE(start());
    EXPECT_FALSE(pp.emul);
    peer.answer([](const QByteArray &r) { return sberOk(r, Slip); });
    EXPECT_EQ(pp.opl(58999, rcpt(2), true, nullptr), 0);
    EXPECT_EQ(peer.requests.size(), 1);
}

// A request the terminal has but never answers may have been carried out:
// the cashier is told the result is unknown, and what happens to it.
TEST_F(SberFix, UnansweredOperationLeavesItsStateUnknown)
{
    ASSERT_TRUE(start());
    fastWaits();
    peer.silence();
    EXPECT_EQ(pp.opl(58999, rcpt(2), true, nullptr), 6);
    EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Таймаут. Статус 999.")));
    EXPECT_TRUE(pp.getLastMsg().contains(
        QStringLiteral("Результат операции на терминале неизвестен. Если она прошла, её отменят перед следующей")))
        << pp.getLastMsg().toStdString();
    EXPECT_EQ(files(QStringLiteral("dat")).size(), 1);

    // The marker is cancelled first; the refund by number then goes unanswered.
    peer.answer([](const QByteArray &r) { return sberAnswer(r, sberItem("a1", "Y")); });
    peer.silence();
    EXPECT_EQ(pp.vzvRrn(rcpt(3), true, 100, QStringLiteral("000011112222"), false, nullptr), 6);
    EXPECT_TRUE(pp.getLastMsg().contains(QStringLiteral("Результат операции на терминале неизвестен. Проверьте её")))
        << pp.getLastMsg().toStdString();
    pp.tcp->setClock(NetWatch::Source());
}

// The cashier's cancel key: honoured only when cancelling is allowed; the
// request already sent stays at the terminal, so its marker stays too.
TEST_F(SberFix, CancelKey)
{
    parm.allowCancel = true;
    ASSERT_TRUE(start());
    peer.answer([](const QByteArray &) { return sberInf("11", QStringLiteral("Приложите карту"), "000060"); });
    QTimer::singleShot(300, [this] { pp.pkHandle(QStringLiteral("SBROS")); });
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(pp.opl(58999, rcpt(2), true, nullptr), 5);
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Пинпад Пинпад. Продажа. Отмена оператором. Статус 11.\r\n"
                                              "Пинпад Результат операции на терминале неизвестен. Если она прошла, "
                                              "её отменят перед следующей операцией по карте."));
    EXPECT_EQ(files(QStringLiteral("dat")).size(), 1);
    EXPECT_FALSE(pp.flOtmena);

    pp.otmEnabled = false;
    pp.pkHandle(QStringLiteral("SBROS"));
    EXPECT_FALSE(pp.flOtmena);
    pp.otmEnabled = true;
    pp.pkHandle(QStringLiteral("ENTER"));
    EXPECT_FALSE(pp.flOtmena);
}
