// Opening the sales mode on register doubles over the real shift journal:
// the journal records of a new and of a continued shift, the confirmation,
// register failures, the open receipt brought back, the cash drawer on an
// absent additional register, and the restart from the desk.

#include "OtkrTestUtil.h"

#include "../journal/JrnFileKinds.h"

#include "admin/KasAdmRpt.h"
#include "admin/Reports.h"
#include "discount/SkNo.h"

#include "ui/DlgErrWin.h"
#include "ui/PopupWins.h"

#include "common/OperatorMessage.h"
#include "support/FailingFs.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTimer>

namespace {

// The operator's messages while it lives, each "title: text".
struct ShownMessages
{
    static QStringList &list()
    {
        static QStringList shown;
        return shown;
    }
    ShownMessages()
    {
        list().clear();
        old = setOperatorMessageHook(
            [](const QString &title, const QString &text) { list() << title + QStringLiteral(": ") + text; });
    }
    ~ShownMessages() { setOperatorMessageHook(old); }
    ShownMessages(const ShownMessages &) = delete;
    ShownMessages &operator=(const ShownMessages &) = delete;
    OperatorMessageHook old = nullptr;
};

class TellorOtkrTest : public z7test::OtkrDeskTest
{
protected:
    void SetUp() override
    {
        z7test::OtkrDeskTest::SetUp();
        cashiers({QStringLiteral("Кассир=111"), QStringLiteral("Админ=222"), QStringLiteral("СисАдмин=333")});
        // As the login window finds it: the desk closed.
        desk->kasRegim = 0;
        desk->kasActive = false;
    }
    bool open(int nom = 1)
    {
        spy.reset(new QSignalSpy(desk.get(), &Tellor::snKasInitError));
        return desk->otkr(nom, &parent);
    }
    QString initError() const
    {
        return spy && !spy->isEmpty() ? spy->last().at(0).toString() : QString();
    }
    // Answers the next question window with its first ("Да") or second
    // ("Нет") button.
    static void answer(bool yes)
    {
        auto *poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [poll, yes]() {
            DlgErrWin *w = nullptr;
            // A frameless question is a child of its parent window.
            for (QWidget *t : QApplication::allWidgets())
                if (qobject_cast<DlgErrWin *>(t) && !t->isHidden())
                    w = qobject_cast<DlgErrWin *>(t);
            if (!w)
                return;
            poll->stop();
            poll->deleteLater();
            (yes ? w->pbOK : w->pbCancel)->click();
        });
        poll->start();
    }
    // An open receipt as the goods entry leaves it on the disk.
    void savedChek(bool regBegun, int nom = 10)
    {
        desk->pjcc->clear();
        QByteArray h = header();
        j().putChekNom(nom, &h);
        ASSERT_GE(desk->pjcc->putRec(h), 0);
        ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, 6250)), 0);
        if (regBegun) {
            ASSERT_GE(desk->pjcc->putRec(desk->creKasIdfRec(QStringLiteral("CHEKREGNACH"), 11, 2, true)), 0);
        }
        ASSERT_TRUE(desk->pjcc->toFile());
        desk->pjcc->clear();
    }

    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(TellorOtkrTest, NewAndContinuedShiftsWriteTheirRecords)
{
    const QStringList frRecs{"RMK", "FRPO"};
    struct Case {
        const char *name;
        int shiftState;          // the register's shift before the opening
        bool journalOpen;        // the journal has a shift
        bool smnKas;             // ... opened by a cashier
        QStringList records;     // appended by this opening
        int smenaCalls;
    };
    const QList<Case> cases{
        {"new shift, register closed", 0, false, false,
         QStringList{"JRN", "VERSION", "KST"} + frRecs + QStringList{"RMK2", "SMNOTKR", "VIBORFR", "KASREG"}, 1},
        {"new journal, register open", 1, false, false,
         QStringList{"JRN", "VERSION", "KST"} + frRecs + QStringList{"RMK2", "SMNOTKR", "VIBORFR", "KASREG"}, 0},
        {"continued shift with its cashier", 1, true, true,
         frRecs + QStringList{"RMK2", "VERSION", "VIBORFR", "KASREG"}, 0},
        {"continued shift without a cashier", 1, true, false,
         QStringList{"SMNOTKR"} + frRecs + QStringList{"RMK2", "VERSION", "VIBORFR", "KASREG"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dat(QStringLiteral("pkm.jrn")));
        if (c.journalOpen) {
            QByteArray head = j().CreJrn();
            if (c.smnKas)
                head += desk->creKasIdfRec(QStringLiteral("SMNOTKR"), 11, 6, true);
            else
                head += j().creVERSION();
            QFile f(dat(QStringLiteral("pkm.jrn")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(head);
        }
        const QStringList before = journal();
        desk.reset(new Tellor());
        ASSERT_TRUE(desk->init(&parent));
        fr.reset();
        fr.smenaCalls = 0;
        fr.st.shiftState = c.shiftState;
        ASSERT_TRUE(open()) << initError().toStdString();
        // The opening's records, then the reconciliation's own ("SVERKAN" ...).
        QStringList written = journal().mid(before.size());
        const int sverka = written.indexOf(QStringLiteral("SVERKAN"));
        if (sverka >= 0)
            written = written.mid(0, sverka);
        EXPECT_EQ(written, c.records);
        EXPECT_EQ(fr.smenaCalls, c.smenaCalls);
        EXPECT_EQ(fr.tellorCalls > 0, true);
        EXPECT_EQ(js.getCurZ(), fr.st.lastShift + 1);
        EXPECT_EQ(desk->kasRegim, 1);
        EXPECT_TRUE(desk->kasActive);
        EXPECT_FALSE(desk->keyLock);
        EXPECT_EQ(desk->kasNom, 1);
        EXPECT_EQ(desk->kasFio, QStringLiteral("Кассир"));
        EXPECT_EQ(desk->kasPravaStr, QStringLiteral("Кассир"));
        EXPECT_EQ(desk->oplName1, QStringLiteral("НАЛИЧНЫЕ"));
        EXPECT_EQ(desk->vzvDostNom, -1);
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    }
    // A second opening in the same shift (after a break): no JRN, no KST.
    const int n = journal().size();
    desk.reset(new Tellor());
    ASSERT_TRUE(desk->init(&parent));
    ASSERT_TRUE(open(2));
    const QStringList again = journal().mid(n);
    EXPECT_FALSE(again.contains(QStringLiteral("JRN")));
    EXPECT_FALSE(again.contains(QStringLiteral("KST")));
    EXPECT_FALSE(again.contains(QStringLiteral("SMNOTKR")));
    EXPECT_TRUE(again.contains(QStringLiteral("KASREG")));
}

TEST_F(TellorOtkrTest, TwoRegistersInUseWriteBothRequisites)
{
    ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"), QStringLiteral("основной+дополнительный")));
    ASSERT_NE(nt.viborFr(), 0);
    dfr.st.shiftState = 0;
    ASSERT_TRUE(open()) << initError().toStdString();
    QStringList written = journal();
    if (written.contains(QStringLiteral("SVERKAN")))  // the reconciliation's own records follow
        written = written.mid(0, written.indexOf(QStringLiteral("SVERKAN")));
    EXPECT_EQ(written, (QStringList{"JRN", "VERSION", "KST", "RMK", "FRPO", "RMK", "FRPO", "RMK2", "SMNOTKR",
                                    "VIBORFR", "KASREG"}));
    EXPECT_EQ(dfr.smenaCalls, 1);
    EXPECT_EQ(dfr.tellorCalls, 1);
}

TEST_F(TellorOtkrTest, ConfirmationTimeOutsFollowTheSetting)
{
    struct Case {
        const char *setting;
        int secs;
    };
    for (const Case &c : {Case{"5", 10}, Case{"abc", 30}, Case{"60", 60}, Case{"10", 10}, Case{"61", 10},
                          Case{"", 30}})
        EXPECT_EQ(Tellor::otkrConfirmSecs(QString::fromLatin1(c.setting)), c.secs) << c.setting;
}

TEST_F(TellorOtkrTest, TheConfirmationDecidesTheOpening)
{
    ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("запрос подтверждения при входе в режим продаж"),
                     QStringLiteral("+")));
    answer(false);
    EXPECT_FALSE(open());
    EXPECT_EQ(initError(), QStringLiteral("Отказ от входа в режим продаж с кассиром \"Кассир\""));
    EXPECT_EQ(desk->kasRegim, 0);
    EXPECT_FALSE(desk->kasActive);
    EXPECT_TRUE(journal().isEmpty());

    answer(true);
    EXPECT_TRUE(open()) << initError().toStdString();
    EXPECT_EQ(desk->kasRegim, 1);
}

TEST_F(TellorOtkrTest, RegisterFailuresStopTheOpening)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QString text;
    };
    const QList<Case> cases{
        {"shift not opened", [this]() { fr.st.shiftState = 0; fr.smenaRc = 5; },
         QStringLiteral("Ошибка ФР Дубль\n ошибка 5")},
        {"cashier refused", [this]() { fr.tellorRc = 3; }, QStringLiteral("Ошибка ФР Дубль\n ошибка 3")},
        {"shift over 24 hours, stopped", [this]() { fr.st.errFlags = 0x20; fr.st.rcBak = 7; },
         QStringLiteral("Ошибка ФР Дубль\n ошибка 7")},
        {"additional register refuses the cashier",
         [this]() {
             ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"), QStringLiteral("основной+дополнительный")));
             dfr.tellorRc = 4;
         },
         QStringLiteral("Ошибка доп. ФР Дубль\n ошибка 4")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fr.reset();
        dfr.reset();
        fr.smenaRc = fr.tellorRc = dfr.smenaRc = dfr.tellorRc = 0;
        ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"), QStringLiteral("только основной")));
        c.arrange();
        desk.reset(new Tellor());
        ASSERT_TRUE(desk->init(&parent));
        EXPECT_FALSE(open());
        EXPECT_EQ(initError(), c.text);
        EXPECT_EQ(desk->kasRegim, 0);
        EXPECT_FALSE(desk->kasActive);
    }
}

// The date and time entry as the desk's opening calls it.
class ClockAdm : public KasAdmRpt
{
public:
    int rc = 0, calls = 0;
    int rptKasSetDateTime(QWidget *) override
    {
        ++calls;
        if (rc != 0)
            lastMsg(1, QStringLiteral("Ошибка чтения времени и даты."));
        return rc;
    }
};

TEST_F(TellorOtkrTest, TheClockIsAskedWhenTheSettingsSaySoWithTheShiftClosed)
{
    ClockAdm adm;
    KasAdmRpt *saved = kasadmrpt;
    kasadmrpt = &adm;
    const QString opt = QStringLiteral("установка времени при входе в режим кассира");
    // The option off, then on with the shift open: not asked.
    EXPECT_TRUE(open());
    desk.reset(new Tellor());
    ASSERT_TRUE(desk->init(&parent));
    ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, opt, QStringLiteral("+")));
    EXPECT_TRUE(open());
    EXPECT_EQ(adm.calls, 0);

    // The shift closed: asked; a failure stops the opening with its reason.
    fr.reset();
    fr.st.shiftState = 0;
    adm.rc = 1;
    desk.reset(new Tellor());
    ASSERT_TRUE(desk->init(&parent));
    EXPECT_FALSE(open());
    EXPECT_EQ(adm.calls, 1);
    EXPECT_EQ(initError(), QStringLiteral("Ошибка чтения времени и даты."));
    EXPECT_EQ(desk->kasRegim, 0);

    // Set, unchanged or declined: the desk opens and the shift with it.
    adm.rc = 0;
    desk.reset(new Tellor());
    ASSERT_TRUE(desk->init(&parent));
    EXPECT_TRUE(open()) << initError().toStdString();
    EXPECT_EQ(adm.calls, 2);
    EXPECT_EQ(fr.st.shiftState, 1);
    kasadmrpt = saved;
}

TEST_F(TellorOtkrTest, TheSavedReceiptComesBackUnlessTheRegisterTookIt)
{
    savedChek(false);
    ASSERT_TRUE(open()) << initError().toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 2);
    EXPECT_EQ(desk->chekStat, 1);
    EXPECT_EQ(desk->chekTip, 2);
    EXPECT_FALSE(journal().contains(QStringLiteral("TOV")));

    // Its registration had begun and its copy is gone (cuts in a row): the
    // register's last receipt number tells whether it took it.
    struct Case {
        const char *name;
        int nom;         // the number it was to get; the register's last document is 100
        bool took;
    };
    for (const Case &c : {Case{"not taken", 101, false}, Case{"taken", 100, true}}) {
        SCOPED_TRACE(c.name);
        savedChek(true, c.nom);
        desk.reset(new Tellor());
        ASSERT_TRUE(desk->init(&parent));
        ASSERT_TRUE(open()) << initError().toStdString();
        QFile f(dat(QStringLiteral("curchek.jrn")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        if (c.took) {
            // Finished into the journal, the desk empty.
            EXPECT_EQ(desk->pjcc->getRecCount(), 0);
            EXPECT_EQ(desk->chekStat, 0);
            EXPECT_EQ(f.size(), 0);
            EXPECT_EQ(journal().count(QStringLiteral("TOV")), 1);
        } else {
            // Open again at the desk, to be paid; no mark of a registration.
            EXPECT_EQ(desk->pjcc->getRecCount(), 2);
            EXPECT_EQ(desk->chekStat, 1);
            EXPECT_EQ(f.size(), 2 * m.model.recLen);
            EXPECT_FALSE(journal().contains(QStringLiteral("TOV")));
        }
    }
}

// A power cut while the receipt was saved leaves its last record cut: the
// whole records come back, and the cashier and the log hear of the rest.
TEST_F(TellorOtkrTest, ATornSavedReceiptKeepsItsWholeRecords)
{
    const ShownMessages messages;
    const QStringList &shown = ShownMessages::list();
    savedChek(false);
    const QString file = dat(QStringLiteral("curchek.jrn"));
    QByteArray bytes = z7test::readBytes(file);
    bytes += tov(goodsB, 1000, 3000).left(40);
    z7test::writeBytes(file, bytes);
    ASSERT_TRUE(open()) << initError().toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 2);
    EXPECT_EQ(desk->chekStat, 1);
    EXPECT_EQ(desk->pjcc->itog, 6250);
    // the file says what the receipt holds
    EXPECT_EQ(z7test::readBytes(file).size(), 2 * m.model.recLen);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), QStringLiteral("Открытый чек: Файл открытого чека <%1> повреждён: неполная последняя "
                                            "запись (40 байт) отброшена, загружено записей: 2. Проверьте чек.")
                                 .arg(file));
}

// A saved receipt that cannot be read (a bad sector) does not come back:
// the cashier hears of it, and the file is left as it is.
TEST_F(TellorOtkrTest, AnUnreadableSavedReceiptIsToldToTheCashier)
{
    const ShownMessages messages;
    const QStringList &shown = ShownMessages::list();
    savedChek(false);
    const QString file = dat(QStringLiteral("curchek.jrn"));
    const QByteArray bytes = z7test::readBytes(file);
    {
        z7test::FileReadFails bad(file, quint64(m.model.recLen + 10));
        ASSERT_TRUE(bad.ready());
        ASSERT_TRUE(open()) << initError().toStdString();
    }
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(desk->chekStat, 0);
    EXPECT_EQ(z7test::readBytes(file), bytes);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Открытый чек: Файл открытого чека <%1> не прочитан: ").arg(file)))
        << shown.first().toStdString();
    EXPECT_TRUE(shown.first().endsWith(QStringLiteral("Чек не восстановлен. Проверьте по ФР, зарегистрирован ли чек.")));
}

TEST_F(TellorOtkrTest, ADrawerOnAnAbsentAdditionalRegisterIsReported)
{
    ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("проверка доступности денежного ящика"), QStringLiteral("+")));
    ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("подключение ден. ящика"), QStringLiteral("дополнительный ФР")));
    dopfiscReg = nullptr;
    flDopFrOk = false;
    ASSERT_TRUE(open()) << initError().toStdString();
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_EQ(desk->lastErrCode, 1);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Проверка денежного ящика"));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Денежный ящик подключён к доп. ФР, доп. ФР отсутствует."));

    // An additional register not brought up: the cashier chooses.
    dopfiscReg = &dfr;
    int inits = 0;
    nt.dopFrInitHook = [&inits](QString *msg) {
        ++inits;
        *msg = QStringLiteral("Доп.ФР Дубль: нет связи");
        return 2;
    };
    struct Case {
        bool yes;
        int rc;
        const char *text;
        int inits;
    };
    for (const Case &c : {Case{false, 1, "Денежный ящик недоступен через доп. ФР.", 0},
                          Case{true, 1, "Доп.ФР Дубль: нет связи", 1}}) {
        inits = 0;
        QString msg = QStringLiteral("прежний");
        answer(c.yes);
        EXPECT_EQ(desk->testDjJaDopFr(&msg), c.rc);
        EXPECT_EQ(msg, QString::fromUtf8(c.text));
        EXPECT_EQ(inits, c.inits);
    }
    nt.dopFrInitHook = [](QString *) { return 0; };
    QString msg;
    answer(true);
    EXPECT_EQ(desk->testDjJaDopFr(&msg), 0);
    EXPECT_EQ(msg, QStringLiteral("Денежный ящик доступен через доп. ФР."));
    nt.dopFrInitHook = nullptr;
}

// A discount system whose shift report fails.
class FailingSkidka : public SkNo
{
public:
    int smenRpt(ParaZI) override { return 5; }
    QString getErrText(int rc) override { return QStringLiteral("Скидки: ошибка %1").arg(rc); }
};

TEST_F(TellorOtkrTest, AJournalLeftOpenOverAClosedShiftIsClosedFirst)
{
    Reports rpt;
    Reports *savedReports = reports;
    Skidka *savedSkidka = skidka;
    reports = &rpt;
    // (a failing discount report, the register's next shift opened since
    // by a document outside the desk)
    const struct {
        bool fail, nextOpen;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const auto &c : cases) {
        const bool fail = c.fail;
        SCOPED_TRACE(fail ? "a failing discount report" : "clean");
        SCOPED_TRACE(c.nextOpen ? "the next shift open" : "");
        FailingSkidka sk;
        skidka = fail ? &sk : savedSkidka;
        // The register closed shift 7; its Z never reached the journal.
        QFile::remove(dat(QStringLiteral("pkm.jrn")));
        QFile::remove(dat(QStringLiteral("01000007.jrn")));
        QFile f(dat(QStringLiteral("pkm.jrn")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        lastFrStat.lastShift = 6;  // the journal's opening names shift 7
        f.write(j().CreJrn() + desk->creKasIdfRec(QStringLiteral("SMNOTKR"), 11, 6, true));
        f.close();
        desk.reset(new Tellor());
        ASSERT_TRUE(desk->init(&parent));
        fr.reset();
        fr.st.shiftState = c.nextOpen ? 1 : 0;
        fr.st.lastShift = 7;
        desk->lastErrTitle.clear();
        ASSERT_TRUE(open()) << initError().toStdString();
        const QStringList closed = z7test::jrnFileKinds(dat(QStringLiteral("01000007.jrn")), m.model);
        ASSERT_FALSE(closed.isEmpty());
        EXPECT_EQ(closed.last(), QStringLiteral("ZOTCH"));
        EXPECT_EQ(closed.count(QStringLiteral("ZOTCH")), 1);
        // The opening goes on in a new journal.
        EXPECT_EQ(journal().first(), QStringLiteral("JRN"));
        EXPECT_FALSE(journal().contains(QStringLiteral("ZOTCH")));
        EXPECT_EQ(desk->kasRegim, 1);
        if (fail) {
            EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Попытка закрытия незакрытого журнала"));
            EXPECT_TRUE(desk->lastErrText.contains(QStringLiteral("Скидки: ошибка 5")))
                << desk->lastErrText.toStdString();
        } else {
            EXPECT_NE(desk->lastErrTitle, QStringLiteral("Попытка закрытия незакрытого журнала"));
        }
    }
    skidka = savedSkidka;
    reports = savedReports;
}

TEST_F(TellorOtkrTest, ARestartWaitsForTheOpenReceipt)
{
    QSignalSpy reboot(desk.get(), &Tellor::snKasReboot);
    desk->slReboot(true, QStringLiteral("z7tellor"));
    EXPECT_TRUE(reboot.isEmpty());  // the desk is not open

    ASSERT_TRUE(open()) << initError().toStdString();
    desk->chekStat = 1;
    ASSERT_GE(desk->pjcc->putRec(header()), 0);
    desk->slReboot(true, QStringLiteral("z7tellor"));
    EXPECT_TRUE(reboot.isEmpty());
    EXPECT_TRUE(desk->rebootPending);

    desk->chekStat = 0;
    desk->koKasReboot();
    ASSERT_EQ(reboot.size(), 1);
    EXPECT_EQ(reboot.at(0).at(0).toBool(), true);
    EXPECT_EQ(reboot.at(0).at(1).toString(), QStringLiteral("z7tellor"));
    EXPECT_EQ(journal().last(), QStringLiteral("KASZKR"));
    EXPECT_FALSE(journal().contains(QStringLiteral("CHEKNACH")));  // the open receipt stays out
    EXPECT_EQ(desk->kasRegim, 0);
    EXPECT_FALSE(desk->kasActive);
    EXPECT_FALSE(desk->focusGuard);

    desk->pjcc->clear();
    ASSERT_TRUE(open()) << initError().toStdString();
    desk->slReboot(false, QString());
    EXPECT_EQ(reboot.size(), 2);
}

// Register errors the journal refused, waiting alone in the open receipt,
// live in memory only: a restart journals them ahead of its record instead
// of leaving them behind with the program.
TEST_F(TellorOtkrTest, ARestartJournalsTheRegisterErrorsWaitingAlone)
{
    QSignalSpy reboot(desk.get(), &Tellor::snKasReboot);
    ASSERT_TRUE(open()) << initError().toStdString();
    desk->pjcc->clear();
    ASSERT_GE(desk->pjcc->putRec(j().creTXT(QStringLiteral("FRERR"), QStringLiteral("Ошибка 5 ФР"))), 0);
    desk->chekStat = 0;
    const QStringList before = journal();
    desk->slReboot(true, QStringLiteral("z7tellor"));
    ASSERT_EQ(reboot.size(), 1);
    EXPECT_EQ(journal(), before + (QStringList{QStringLiteral("FRERR"), QStringLiteral("KASZKR")}));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
}

// A restart asked in the middle of a report, a list or a prompt waits for
// it to end.
TEST_F(TellorOtkrTest, ARestartWaitsForAReportOrPrompt)
{
    QSignalSpy reboot(desk.get(), &Tellor::snKasReboot);
    ASSERT_TRUE(open()) << initError().toStdString();
    struct Case {
        const char *name;
        int regim;
        bool prompt;
    };
    for (const Case c : {Case{"a report", 2, false}, Case{"the menu", 4, false}, Case{"a prompt", 1, true}}) {
        SCOPED_TRACE(c.name);
        desk->kasRegim = c.regim;
        desk->txtInpDone = !c.prompt;
        desk->slReboot(true, QStringLiteral("z7tellor"));
        EXPECT_TRUE(reboot.isEmpty());
        EXPECT_TRUE(desk->rebootPending);
        EXPECT_TRUE(desk->kasActive);
        desk->rebootPending = false;
    }
    desk->txtInpDone = true;
    // The report's end restarts.
    desk->kasRegim = 2;
    desk->slReboot(true, QStringLiteral("z7tellor"));
    EXPECT_TRUE(reboot.isEmpty());
    TypeErrRpt end;
    end.text2 = QStringLiteral("Отчёт");
    desk->slEndRpt(end);
    ASSERT_EQ(reboot.size(), 1);
    EXPECT_FALSE(desk->kasActive);
}

} // namespace
