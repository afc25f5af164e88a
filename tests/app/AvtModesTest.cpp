// The login window's modes beyond the desk and the administrator: the
// system administrator's menu and the questions at its end, the tax
// inspector's reports, the customer display's closed text, the start of the
// mark checks and the Korvex back office's requests.

#include "LoginTestUtil.h"
#include "../ui/UiTestUtil.h"

#include "admin/win/RptList.h"
#include "admin/win/RptListDlg.h"
#include "admin/RptNi.h"
#include "admin/win/RptNiListWin.h"
#include "admin/win/SysAdmin.h"
#include "app/AvtWin.h"
#include "devices/display/DplPok.h"
#include "tables/SysAdm.h"
#include "exchange/korvex/DusKorvex.h"
#include "marking/KtnPrd.h"
#include "ui/DeviceWindows.h"
#include "ui/DlgErrWin.h"
#include "ui/MLabel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The lines a customer display was given.
class RecDp : public DplPok
{
public:
    void setLines(QList<TypeFrDpStr> *l, bool clear) override
    {
        lines.clear();
        for (const TypeFrDpStr &s : *l)
            lines << s.text;
        cleared = clear;
    }
    QStringList lines;
    bool cleared = false;
};

// Mark checks that answer as the test sets them.
class FakeKtn : public KtnPrd
{
public:
    int initTcpiot(TypeErrText_ *r) override
    {
        *r = tcpiot;
        return 0;
    }
    bool isTcpiot() const override { return local; }
    bool initCdn(TypeErrText_ *a, TypeErrText_ *b, TypeErrText_ *c, TypeErrText_ *d) override
    {
        *a = mainOn;
        *b = mainOff;
        *c = dopOn;
        *d = dopOff;
        return true;
    }
    TypeErrText_ tcpiot, mainOn, mainOff, dopOn, dopOff;
    bool local = false;
};

void press(QWidget *w, int key)
{
    QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

// Acts on the next window of kind T once it is shown.
template <class T> void answerWindow(const std::function<void(T *)> &act)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act]() {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<T *>(w);
            if (!d || !d->isVisible())
                continue;
            poll->stop();
            poll->deleteLater();
            act(d);
            return;
        }
    });
    poll->start();
}

const QStringList kClosed{QStringLiteral("Касса временно"), QStringLiteral("не работает")};

} // namespace

class AvtModesTest : public z7test::LoginEnv
{
protected:
    void SetUp() override
    {
        LoginEnv::SetUp();
        savedListMaker = RptNi::listMaker;
        savedTabEditor = RptNi::tabEditor;
        savedParamDlg = RptNi::paramDlg;
        savedChoiceWin = RptNi::choiceWin;
        RptNiListWin::install();
        if (!tabDsr->findXmlTabVal(SysAdm::prefix)) {
            QFile map(QStringLiteral(":/data/sys/sysadm.xml"));
            ASSERT_EQ(tabDsr->xmlFileParser(&map), 0) << tabDsr->getErrText().toStdString();
        }
        if (!tabDsr->getBinTabDsr(QStringLiteral("ФискалОтч/ФР-Ф/Дата,время"))) {
            QFile fn(QStringLiteral(":/data/tab/kfrfn.xml"));
            ASSERT_EQ(tabDsr->xmlFileParser(&fn), 0) << tabDsr->getErrText().toStdString();
        }
        QObject::connect(avt.get(), &AvtMain::snTerm, [this](const QString &w) { term << w; });
        QObject::connect(avt.get(), &AvtMain::snRun, [this](const QString &w) { run << w; });
    }
    void TearDown() override
    {
        dplPok = savedDp;
        pktnprd = savedKtn;
        pduskorvex = savedKorvex;
        isSpravMod = false;
        uprgRegim = 0;
        RptNi::listMaker = savedListMaker;
        RptNi::tabEditor = savedTabEditor;
        RptNi::paramDlg = savedParamDlg;
        RptNi::choiceWin = savedChoiceWin;
        LoginEnv::TearDown();
    }
    decltype(RptNi::listMaker) savedListMaker = nullptr;
    decltype(RptNi::tabEditor) savedTabEditor = nullptr;
    decltype(RptNi::paramDlg) savedParamDlg = nullptr;
    decltype(RptNi::choiceWin) savedChoiceWin = nullptr;
    QStringList term, run;
    DplPok *savedDp = dplPok;
    KtnPrd *savedKtn = pktnprd;
    DusKorvex *savedKorvex = pduskorvex;
};

TEST_F(AvtModesTest, TheSystemAdministratorWorksInHisMenuAndComesBackToTheLogin)
{
    // without his menu he hears why
    avt->setSysAdmin(nullptr, false);
    EXPECT_EQ(avt->avMain(QStringLiteral("9999")),
              QStringLiteral("Ошибка инициализации системного администратора. См. log."));
    avt->avCancel();

    SysAdmin menu;
    avt->window()->show();
    ASSERT_TRUE(menu.init(avt->window()));
    avt->setSysAdmin(&menu, true);
    // A simulator's window waits behind the login window's closed panel ...
    QWidget simulator;
    DeviceWindows::mark(&simulator);
    DeviceWindows::show(&simulator);
    EXPECT_FALSE(DeviceWindows::isOpen());
    EXPECT_FALSE(simulator.isVisible());
    EXPECT_TRUE(avt->avMain(QStringLiteral("9999")).isEmpty()) << avt->errorText().toStdString();
    // ... and stands over the menu, where the device tests show on it.
    EXPECT_TRUE(DeviceWindows::isOpen());
    EXPECT_TRUE(simulator.isVisible());
    // the menu stands open over the login window in the mode's state
    RptList *win = menu.menuWindow();
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(prgRegim, QStringLiteral("СисАдмин"));
    EXPECT_EQ(avt->curRegim, 3);
    EXPECT_EQ(win->lbTitle->text(), QStringLiteral("Системный администратор"));
    ASSERT_FALSE(menu.menuNames().isEmpty());
    EXPECT_EQ(menu.menuNames().first(), QStringLiteral("Ostrivan Tellor"));
    EXPECT_TRUE(menu.menuNames().contains(QStringLiteral("Настройки ККТ")));
    EXPECT_EQ(win->list->count(), menu.menuNames().size());
    // a service item hands its code to the login window; the menu stays
    menu.sadmRegExec(menu.menuNames().indexOf(QStringLiteral("Настройки сети")));
    EXPECT_EQ(term, QStringList{QStringLiteral("NETPARM")});
    EXPECT_FALSE(win->errorOpen());
    EXPECT_TRUE(win->isVisible());
    press(win, Qt::Key_Escape);
    // leaving brings the login window back, with nothing to restart
    EXPECT_EQ(avt->curRegim, 0);
    EXPECT_EQ(uprgRegim, 0);
    EXPECT_TRUE(prgRegim.isEmpty());
    EXPECT_TRUE(isSpravMod);
    EXPECT_EQ(pwidScMc.data(), static_cast<QWidget *>(avt->window()));
    EXPECT_EQ(term, QStringList{QStringLiteral("NETPARM")});
    EXPECT_FALSE(DeviceWindows::isOpen());
    EXPECT_FALSE(simulator.isVisible());
    DeviceWindows::hide(&simulator);

    // a registry without the menu table gives no menu
    TabDsr empty;
    TabDsr *saved = tabDsr;
    tabDsr = &empty;
    SysAdmin none;
    EXPECT_FALSE(none.init(nullptr));
    tabDsr = saved;
}

TEST_F(AvtModesTest, TheMenuEndAsksForARestartOrAPowerOff)
{
    // The question is fitted to the terminal's screen: without a screen size
    // it would shrink to nothing and never be shown.
    ScreenSize screen(1280, 800);
    RecDp dp;
    dplPok = &dp;
    struct Case {
        int rc;
        int answer;  // -1 no question, 1 "Да", 0 "Нет"
        QStringList term;
    };
    const Case cases[] = {
        {rcSaExit, -1, {}},
        {rcSaPerezap, 1, {QStringLiteral("REEXEC")}},
        {rcSaPerezap, 0, {}},
        {rcSaPerezagr, 1, {QStringLiteral("VIKLUCH")}},
        {rcSaPerezagr, 0, {}},
    };
    for (const Case &c : cases) {
        term.clear();
        dp.lines.clear();
        avt->curRegim = 3;
        isSpravMod = false;
        QString question;
        // The question ("Да" 1, "Нет" 0) is answered and its text kept.
        if (c.answer >= 0)
            answerModal([&c, &question](QWidget *w) {
                auto *d = qobject_cast<DlgErrWin *>(w);
                if (!d) {
                    ADD_FAILURE() << "not the question: " << w->metaObject()->className();
                    w->close();
                    return;
                }
                question = d->teText->toPlainText();
                (c.answer == 1 ? d->pbOK : d->pbCancel)->click();
            });
        avt->slSysAdmZakr(c.rc);
        EXPECT_EQ(term, c.term) << c.rc << " " << c.answer;
        if (c.answer >= 0) {
            EXPECT_TRUE(question.startsWith(QStringLiteral("Конфигурация системы была изменена."))) << c.rc;
        }
        if (c.term.isEmpty()) {
            EXPECT_EQ(avt->curRegim, 0);
            EXPECT_TRUE(isSpravMod);
        }
        // the restart first shows the desk closed on the customer display
        if (c.term == QStringList{QStringLiteral("REEXEC")}) {
            EXPECT_EQ(dp.lines, kClosed);
        }
    }
    // a service item hands its word to the loader
    term.clear();
    avt->slSysAdmTehObslug(QStringLiteral("TESTIROV"));
    EXPECT_EQ(term, QStringList{QStringLiteral("TESTIROV")});
}

TEST_F(AvtModesTest, TheCustomerDisplayShowsTheDeskClosedWhenTheLoginWindowReturns)
{
    RecDp dp;
    dplPok = &dp;
    avt->avKasZakr(0, QString(), false);
    EXPECT_EQ(dp.lines, kClosed);
    EXPECT_TRUE(dp.cleared);
    dp.lines.clear();
    avt->avKasPerer(0, QString(), 7);
    EXPECT_EQ(dp.lines, kClosed);
    dp.lines.clear();
    avt->avAdmZakr(0, QString(), 0, true, false);
    EXPECT_EQ(dp.lines, kClosed);
    // a desk that could not open leaves the display as it was
    dp.lines.clear();
    avt->avKasInitError(QStringLiteral("нет ФР"));
    EXPECT_TRUE(dp.lines.isEmpty());
    // the null display shows nothing and takes the call
    DplPok plain;
    dplPok = &plain;
    avt->avKasZakr(0, QString(), false);
}

TEST_F(AvtModesTest, TaxInspectorReports)
{
    // The window floor's list behind the report object, as the program
    // installs it.
    RptListDlg::install();
    fiscReg = &fr;
    // a register without a fiscal storage asks the inspector's password first
    fr.fn = false;
    avt->avAdmZakr(0, QString(), 2, true, false);
    EXPECT_EQ(avt->avtState, 2);
    EXPECT_EQ(avt->stateLabel()->text(), QStringLiteral("ПАРОЛЬ НАЛОГОВОГО ИНСПЕКТОРА:"));
    QString title, shown;
    int rows = 0;
    // The report's dialog is not installed here (whatever screens other tests
    // of the process have read).
    RptNi::paramDlg = nullptr;
    answerWindow<RptListDlg>([&](RptListDlg *dlg) {
        title = dlg->lbTitle->text();
        rows = dlg->list->count();
        EXPECT_FALSE(isSpravMod);
        dlg->list->setCurrentRow(1);
        // The list stays while the report runs and shows its outcome.
        press(dlg, Qt::Key_Return);
        shown = dlg->lbError->text() + QLatin1Char('|') + (dlg->lbHint ? dlg->lbHint->text() : QString());
        EXPECT_EQ(dlg->list->currentRow(), 1);
        press(dlg, Qt::Key_Escape);  // closes the error
        press(dlg, Qt::Key_Escape);  // leaves the list
    });
    avt->avMain(QStringLiteral("24680"));
    EXPECT_EQ(title, QStringLiteral("Отчёты налогового инспектора"));
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(shown, QStringLiteral("Ошибка инициализации окна|Нажмите клавишу НАЗАД"));
    EXPECT_EQ(avt->avtState, 0);
    EXPECT_TRUE(isSpravMod);
    EXPECT_FALSE(logged(QStringLiteral("24680")));

    // a register with a fiscal storage opens the list at once, six reports
    fr.fn = true;
    rows = 0;
    answerWindow<RptListDlg>([&](RptListDlg *dlg) {
        rows = dlg->list->count();
        press(dlg, Qt::Key_Escape);
    });
    avt->avAdmZakr(0, QString(), 2, true, false);
    EXPECT_EQ(rows, 6);
    EXPECT_EQ(avt->avtState, 0);

    // no additional register: the reports cannot open, and say so
    avt->avAdmZakr(0, QString(), 2, false, false);
    EXPECT_EQ(avt->errorText(), QStringLiteral("Ошибка открытия окна налогового инспектора"));
    avt->avCancel();
    RptNi::listMaker = nullptr;

    // a register locked after a wrong password is told at the mode's end
    lastFrStat.errFlags = 2;
    lastFrStat.rc = 7;
    EXPECT_FALSE(avt->testPAROLNI());
    EXPECT_EQ(avt->errorCode(), 7);
    lastFrStat.errFlags = 0;
    avt->avCancel();
    EXPECT_TRUE(avt->testPAROLNI());

    // two messages of one run stand on two lines
    RptNiListWin::install();
    bool ok = false;
    RptNi rpt(nullptr, &fr, &ok);
    ASSERT_TRUE(ok);
    rpt.lastMsg(0, QStringLiteral("первое"));
    rpt.lastMsg(1, QStringLiteral("второе"));
    EXPECT_EQ(rpt.getLastMsg(), QStringLiteral("первое\r\nвторое"));
}

TEST_F(AvtModesTest, MarkChecksStartOnlyForMarkedGoods)
{
    FakeKtn ktn;
    pktnprd = &ktn;
    ktn.tcpiot = TypeErrText_(1, QStringLiteral("ТС ПИоТ: нет связи"));
    ktn.mainOn = TypeErrText_(1, QStringLiteral("осн. online"));
    ktn.mainOff = TypeErrText_(0, QStringLiteral("осн. offline"));
    ktn.dopOn = TypeErrText_(1, QStringLiteral("доп. online"));
    ktn.dopOff = TypeErrText_(0, QStringLiteral("доп. offline"));
    // no goods attribute marks goods: nothing starts
    ktn.priz = ktn.prizNo;
    avt->avInitKtn();
    EXPECT_TRUE(avt->errorText().isEmpty());
    EXPECT_FALSE(logged(QStringLiteral("ТС ПИоТ")));
    // the local module first, then the online checks, main before additional
    ktn.priz = ktn.prizOtd;
    avt->avInitKtn();
    EXPECT_EQ(avt->errorText(),
              QStringLiteral("ТС ПИоТ: нет связи\r\nосн. online\r\nдоп. online\r\nосн. offline\r\nдоп. offline"));
    EXPECT_TRUE(logged(QStringLiteral("Проверка в режиме online")));
    // with the local module in use the online checks do not start
    avt->avCancel();
    ktn.local = true;
    avt->avInitKtn();
    EXPECT_EQ(avt->errorText(), QStringLiteral("ТС ПИоТ: нет связи"));
    pktnprd = nullptr;
    avt->avInitKtn();
}

TEST_F(AvtModesTest, TheStartOfSalesConnectsTheKorvexLinkAndClosesTheDisplay)
{
    RecDp dp;
    dplPok = &dp;
    DusKorvex link;
    pduskorvex = &link;
    avt->avInit(false, false, QString());
    EXPECT_EQ(dp.lines, kClosed);
    // in the login window a restart request restarts, a run request runs
    emit link.snReExec(true, QString());
    EXPECT_EQ(term, QStringList{QStringLiteral("REEXEC")});
    emit link.snExec(false, QStringLiteral("launchz7wizard"));
    EXPECT_EQ(run, QStringList{QStringLiteral("launchz7wizard")});
    // a program with a path is refused and the link named
    run.clear();
    emit link.snExec(false, QStringLiteral("/bin/sh"));
    EXPECT_TRUE(run.isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("DusKorvex")));
    // the menu of the system administrator was made with the modes (once
    // the window's deferred build has run)
    avt->completeStart();
    ASSERT_NE(avt->pSysAdmin, nullptr);
    EXPECT_FALSE(avt->sysAdmInitErr);
}

// The first start of sales shows the window before it builds the modes;
// a login typed at once, before the event loop has run, waits for them, and
// one typed once the window is painted finds them built.
TEST_F(AvtModesTest, TheLoginWindowComesFirstAndALoginWaitsForItsModes)
{
    for (const bool typedAtOnce : {true, false}) {
        SCOPED_TRACE(typedAtOnce ? "typed at once" : "typed after the first paint");
        bool ok = false;
        avt.reset(new AvtMain(nullptr, &ok));
        ASSERT_TRUE(ok);
        lines.clear();
        avt->avInit(false, false, QString());
        QWidget *win = avt->window();
        EXPECT_TRUE(win->isVisible());
        EXPECT_TRUE(avt->isStartPending());
        EXPECT_EQ(avt->pSysAdmin, nullptr);
        if (!typedAtOnce) {
            QElapsedTimer t;
            t.start();
            while (avt->isStartPending() && t.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            ASSERT_FALSE(avt->isStartPending());
            const int shown = lines.indexOf(QStringLiteral("AvtMain: окно авторизации показано."));
            const int done = lines.indexOf(QStringLiteral("AvtMain: запуск завершён."));
            EXPECT_GE(shown, 0);
            EXPECT_GT(done, shown);
        }
        QTest::keyClicks(win, QStringLiteral("9999"));
        QTest::keyClick(win, Qt::Key_Return);
        EXPECT_FALSE(avt->isStartPending());
        ASSERT_NE(avt->pSysAdmin, nullptr);
        EXPECT_EQ(prgRegim, QStringLiteral("СисАдмин")) << avt->errorText().toStdString();
        ASSERT_NE(avt->pSysAdmin->menuWindow(), nullptr);
        EXPECT_TRUE(avt->pSysAdmin->menuWindow()->isVisible());
        EXPECT_TRUE(lines.contains(QStringLiteral("AvtMain: запуск завершён.")));
        prgRegim.clear();
    }
}

// What the deferred build finds wrong stands in the login window before
// anyone logs in: a login typed before it ran is refused as it is while the
// message stands.
TEST_F(AvtModesTest, AnErrorOfTheDeferredBuildStandsBeforeTheFirstLogin)
{
    const QString savedVariant = dbgVariant;
    dbgVariant = QStringLiteral("сборка 7");
    avt->avInit(false, false, QString());
    EXPECT_TRUE(avt->isStartPending());
    EXPECT_FALSE(avt->errorText().contains(QStringLiteral("сборка 7")));
    QWidget *win = avt->window();
    QTest::keyClicks(win, QStringLiteral("9999"));
    QTest::keyClick(win, Qt::Key_Return);
    EXPECT_FALSE(avt->isStartPending());
    EXPECT_TRUE(avt->isErrorShown());
    EXPECT_TRUE(avt->errorText().contains(QStringLiteral("Тестовый вариант\r\nсборка 7.")))
        << avt->errorText().toStdString();
    EXPECT_TRUE(prgRegim.isEmpty());
    // once the message is put away the same login is taken
    QTest::keyClick(win, Qt::Key_Escape);
    EXPECT_FALSE(avt->isErrorShown());
    QTest::keyClicks(win, QStringLiteral("9999"));
    QTest::keyClick(win, Qt::Key_Return);
    EXPECT_EQ(prgRegim, QStringLiteral("СисАдмин")) << avt->errorText().toStdString();
    prgRegim.clear();
    dbgVariant = savedVariant;
}
