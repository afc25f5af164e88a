// The demo's cash operations after the whole start-up on the software
// register "Симулятор": the administrator (5555) pays cash out of the
// register through "Инкассация" of his list, and a receipt file dropped into
// the work folder's "dat" while the cashier (1111) is at the desk opens a
// receipt with its line. Windows are shot to Z7_SHOT_DIR when it is set.

#include "DemoStartTest.h"

#include "../journal/JrnFileKinds.h"
#include "../ui/UiTestUtil.h"

#include "admin/KasAdmRpt.h"
#include "admin/win/RptListDlg.h"
#include "admin/win/VneshChek.h"
#include "admin/win/RegSotr.h"
#include "admin/win/Viplata.h"
#include "admin/win/VvodKas.h"
#include "exchange/korvex/DusKorvex.h"
#include "tables/TabDsr.h"
#include "devices/FrSimPrn.h"
#include "directories/SpravTov.h"
#include "journal/Jrn.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QLineEdit>
#include <QTest>
#include <QTextCodec>
#include <QTimer>

namespace {

// Drives the program's own windows after the demo start-up and checks the results in the register
// simulator's counters and tape, the shift journal and the receipt. The windows run their own
// event loops while a test waits in avMain or vvodKasWin, so a test first queues its actions as
// timers and then makes that call. Each action fires once its window shows and may queue the next
// one. What the actions see goes into the test's local variables and is mostly checked after the
// call returns. The timers belong to the fixture's polls object, which outlives those locals, so
// the tests stop what is left of them before going on.
class TellorDemoCashOpsTest : public z7test::DemoStartTest
{
protected:
    // Acts on the top window of the name once it shows.
    void onWindow(const QString &name, const std::function<void(QWidget *)> &act)
    {
        // The poll does nothing until an event loop runs, so several windows can be waited for at
        // once before avMain is entered.
        auto *poll = new QTimer(&polls);
        QObject::connect(poll, &QTimer::timeout, [poll, act, name]() {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && (w->objectName() == name || (name.isEmpty() && qobject_cast<RptListDlg *>(w)))) {
                    // Stopped before acting: the action may run an event loop of its own, and a
                    // live timer would then start the same action again inside itself.
                    poll->stop();
                    act(w);
                    return;
                }
        });
        poll->start(10);
    }
    // Acts on the modal window once it shows (a window with a parent is not
    // a top-level one).
    void onModal(const QString &name, const std::function<void(QWidget *)> &act)
    {
        auto *poll = new QTimer(&polls);
        QObject::connect(poll, &QTimer::timeout, [poll, act, name]() {
            QWidget *w = QApplication::activeModalWidget();
            // A modal window of another name leaves the poll running, so it goes on waiting for
            // its own.
            if (w && w->isVisible() && w->objectName() == name) {
                poll->stop();
                act(w);
            }
        });
        poll->start(10);
    }
    static void choose(RptListDlg *d, const QString &entry)
    {
        const QList<QListWidgetItem *> found = d->list->findItems(entry, Qt::MatchExactly);
        // A failed assertion returns from this helper only; the calling action carries on with its
        // next step.
        ASSERT_EQ(found.size(), 1) << entry.toStdString();
        d->list->setCurrentRow(d->list->row(found.first()));
        QTest::keyClick(d->list, Qt::Key_Return);
    }
    static void touch(QWidget *w, const QString &caption)
    {
        // Key captions may span two lines; the line break is compared as a backslash, so
        // "Осн.ФР\ИНКАССАЦИЯ" names one key of two lines. Hidden keys are passed over.
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (QString(b->text()).replace(QLatin1Char('\n'), QLatin1Char('\\')) == caption && b->isVisible()) {
                b->click();
                // Leaves at once, since the click may have closed the window or changed its keys.
                return;
            }
        ADD_FAILURE() << "no key " << caption.toStdString();
    }
    QObject polls;
};

TEST_F(TellorDemoCashOpsTest, TheAdministratorPaysCashOutOfTheRegister)
{
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    Viplata::install();  // as the program's main does
    // The counter is in kopecks: 50000 shows as "=500.00", and paying out 100.00 leaves 40000,
    // shown as "=400.00".
    sim->r.sumkasnal = 50000;  // the cash of the day's sales
    // The tape already holds text from the start-up; its length now lets the last check look at
    // nothing but what the payout printed.
    const int tapeBefore = z7test::readText(sim->tapePath()).size();
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    QString before, after, told;
    onWindow(QString(), [&](QWidget *list) {
        choose(qobject_cast<RptListDlg *>(list), QStringLiteral("Инкассация"));
    });
    onWindow(QStringLiteral("ViplataWin"), [&](QWidget *w) {
        // Read before a key is touched, so it shows the cash the form took from the register.
        before = w->findChild<QLabel *>(QStringLiteral("OsnFR"))->text();
        for (const char *c : {"1", "0", "0"})
            touch(w, QString::fromLatin1(c));
        touch(w, QStringLiteral("Осн.ФР\\ИНКАССАЦИЯ"));
        after = w->findChild<QLabel *>(QStringLiteral("OsnFR"))->text();
        // the form says it is done
        const QLabel *msg = w->findChild<QLabel *>(QStringLiteral("Message"));
        told = msg && msg->isVisible() ? msg->text() : QString();
        shootWidget(w, QStringLiteral("demo-viplata"));
        touch(w, QStringLiteral("ВЫХОД"));
        // The form's exit leads back to the administrator's list; Escape there lets avMain return
        // to the checks below.
        onWindow(QString(), [](QWidget *list) {
            QTest::keyClick(qobject_cast<RptListDlg *>(list)->list, Qt::Key_Escape);
        });
    });
    avt->avMain(QStringLiteral("5555"));
    // A poll whose window never showed would still hold references to this test's locals, so none
    // may stay running past this point.
    for (QTimer *t : polls.findChildren<QTimer *>())
        t->stop();
    // The hook is static and would otherwise stay set for the tests that run after this one in the
    // same process.
    KasAdmRpt::viplataWin = nullptr;
    EXPECT_EQ(before, QStringLiteral("=500.00"));
    EXPECT_EQ(after, QStringLiteral("=400.00"));
    EXPECT_EQ(told, QStringLiteral("Инкассация 100.00 выполнена."));
    EXPECT_EQ(sim->r.sumkasnal, 40000);
    EXPECT_TRUE(z7test::readText(sim->tapePath()).mid(tapeBefore).contains(QStringLiteral("100.00")));
    const QStringList k = z7test::jrnFileKinds(srabPath + QStringLiteral("/dat/pkm.jrn"), *jrn);
    EXPECT_EQ(k.count(QStringLiteral("INKASS")), 1);
}

// The amount typed on the PC keyboard reaches the field; a payout of nothing
// (F2 with no amount, or 0) is refused and leaves no document, after which
// the real payout is still taken.
TEST_F(TellorDemoCashOpsTest, ThePayoutTakesKeyboardDigitsAndRefusesNothing)
{
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    Viplata::install();
    sim->r.sumkasnal = 50000;
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    QString typed, refusedEmpty, refusedZero, after;
    // Sends the key where a real keyboard would: to the focused widget if it is in this window,
    // else to the window itself.
    auto press = [](QWidget *w, Qt::Key k) {
        QWidget *to = QApplication::focusWidget();
        QTest::keyClick(to && to->window() == w ? to : w, k);
    };
    onWindow(QString(), [&](QWidget *list) {
        choose(qobject_cast<RptListDlg *>(list), QStringLiteral("Инкассация"));
    });
    onWindow(QStringLiteral("ViplataWin"), [&](QWidget *w) {
        auto *field = w->findChild<QLineEdit *>(QStringLiteral("Vvod"));
        ASSERT_NE(field, nullptr);
        // First attempt, with nothing typed. The cash label is read straight after F2, so a payout
        // taken by mistake would show as a changed sum.
        press(w, Qt::Key_F2);
        refusedEmpty = w->findChild<QLabel *>(QStringLiteral("OsnFR"))->text();
        press(w, Qt::Key_Escape);
        // Second attempt, with an explicit 0.
        press(w, Qt::Key_0);
        press(w, Qt::Key_F2);
        refusedZero = w->findChild<QLabel *>(QStringLiteral("OsnFR"))->text();
        press(w, Qt::Key_Escape);
        for (Qt::Key k : {Qt::Key_1, Qt::Key_2, Qt::Key_0})
            press(w, k);
        // Must read exactly "120": the 0 of the refused attempt may not be left in front of it.
        typed = field->text();
        press(w, Qt::Key_F2);
        after = w->findChild<QLabel *>(QStringLiteral("OsnFR"))->text();
        touch(w, QStringLiteral("ВЫХОД"));
        onWindow(QString(), [](QWidget *list) {
            QTest::keyClick(qobject_cast<RptListDlg *>(list)->list, Qt::Key_Escape);
        });
    });
    avt->avMain(QStringLiteral("5555"));
    for (QTimer *t : polls.findChildren<QTimer *>())
        t->stop();
    KasAdmRpt::viplataWin = nullptr;
    EXPECT_EQ(refusedEmpty, QStringLiteral("=500.00"));
    EXPECT_EQ(refusedZero, QStringLiteral("=500.00"));
    EXPECT_EQ(typed, QStringLiteral("120"));
    EXPECT_EQ(after, QStringLiteral("=380.00"));
    // 50000 less 12000 kopecks. Together with the single INKASS below it shows that neither
    // refused attempt moved money or left a document.
    EXPECT_EQ(sim->r.sumkasnal, 38000);
    const QStringList k = z7test::jrnFileKinds(srabPath + QStringLiteral("/dat/pkm.jrn"), *jrn);
    EXPECT_EQ(k.count(QStringLiteral("INKASS")), 1) << k.join(' ').toStdString();
}

TEST_F(TellorDemoCashOpsTest, AReceiptFileOpensAReceiptAtTheDesk)
{
    ASSERT_NE(vneshchek, nullptr);
    ASSERT_NE(loader->vchTimer, nullptr);
    EXPECT_TRUE(loader->vchTimer->isActive());
    EXPECT_EQ(loader->vchTimer->interval(), 5000);
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    // Unlike the administrator's code, the cashier's needs no queued actions here: the call comes
    // back with the desk active.
    avt->avMain(QStringLiteral("1111"));
    Tellor *d = avt->tellor();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->kasActive) << avt->errorText().toStdString();
    const QString fn = srabPath + QStringLiteral("/dat/1.vch");
    // The file is written in Windows-1251, so the Cyrillic name has to be encoded explicitly
    // rather than saved as UTF-8.
    ASSERT_TRUE(z7test::writeBytes(fn, QTextCodec::codecForName("Windows-1251")->fromUnicode(
                                           QStringLiteral("Хлеб пшеничный;1;45.00;1\r\n"))));
    // Calls the timer's work directly instead of waiting out its 5000 ms. The file must be gone
    // afterwards, so that one file opens one receipt.
    loader->slTestDirChangeForVch();
    EXPECT_FALSE(QFile::exists(fn));
    EXPECT_NE(d->getChekStat(), 0) << d->lastErrText.toStdString();
    QStringList names;
    for (int i = 0; i < d->pjcc->getRecCount(); ++i) {
        const QByteArray r = d->pjcc->getRec(i);
        // The receipt holds other kinds of record too; only goods lines are collected, so the
        // comparison below also fails on a second goods line.
        if (jrn->getStrKop(jrn->getOper(const_cast<QByteArray *>(&r))) == QLatin1String("TOV"))
            names << spravtov->nameFromRecord(jrn->getTovFromRec(r)).trimmed();
    }
    EXPECT_EQ(names, QStringList{QStringLiteral("Хлеб пшеничный")});
    // One line at 45.00 gives 4500, as the total is kept in kopecks.
    EXPECT_EQ(d->pjcc->itog, 4500);
    shootWidget(d->kasWin, QStringLiteral("demo-vch"));
    d->kasWin->hide();
}

TEST_F(TellorDemoCashOpsTest, TheAdministratorSignsInTheCashier)
{
    RegSotr::install();  // as the program's main does
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    QStringList seen;
    onWindow(QString(), [&](QWidget *list) {
        choose(qobject_cast<RptListDlg *>(list), QStringLiteral("Регистрация сотрудника"));
    });
    onWindow(QStringLiteral("RegSotrWin"), [&](QWidget *w) {
        // Gives an empty string when the message is missing or hidden, so an old text left in a
        // hidden label does not count as an error.
        auto err = [w]() {
            QLabel *m = w->findChild<QLabel *>(QStringLiteral("Message"));
            return m && m->isVisible() ? m->text() : QString();
        };
        // Three steps, one entry in seen for each: confirming with nobody entered, an unknown
        // password 9, then the cashier 1111, whose name must appear.
        touch(w, QStringLiteral("ПОДТВЕРДИТЬ"));
        seen << err();
        for (const char *c : {"9", "СОТРУДНИК"})
            touch(w, QString::fromUtf8(c));
        seen << err();
        touch(w, QStringLiteral("С"));
        for (const char *c : {"1", "1", "1", "1", "СОТРУДНИК"})
            touch(w, QString::fromUtf8(c));
        seen << w->findChild<QLabel *>(QStringLiteral("FioSotr"))->text();
        shootWidget(w, QStringLiteral("demo-regsotr"));
        touch(w, QStringLiteral("ПОДТВЕРДИТЬ"));
        onWindow(QString(), [](QWidget *list) {
            QTest::keyClick(qobject_cast<RptListDlg *>(list)->list, Qt::Key_Escape);
        });
    });
    avt->avMain(QStringLiteral("5555"));
    for (QTimer *t : polls.findChildren<QTimer *>())
        t->stop();
    KasAdmRpt::regSotrWin = nullptr;
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen.at(0), QStringLiteral("Сотрудник не введён"));
    EXPECT_EQ(seen.at(1), QStringLiteral("Нет кассира с таким паролём"));
    EXPECT_FALSE(seen.at(2).isEmpty());
    const QStringList k = z7test::jrnFileKinds(srabPath + QStringLiteral("/dat/pkm.jrn"), *jrn);
    EXPECT_EQ(k.count(QStringLiteral("REGSOTR")), 1);
    // Takes the record before REGSOTR, REGSOTR itself and the one after: with REGSOTR at index 5
    // these are 4, 5 and 6. The sign-in must sit directly between its opening and closing records.
    EXPECT_EQ(k.mid(k.indexOf(QStringLiteral("REGSOTR")) - 1, 3),
              (QStringList{QStringLiteral("DOPRPTBEG"), QStringLiteral("REGSOTR"), QStringLiteral("DOPRPTEND")}));
}

// The cashiers of the shift: leaving with no full-shift cashier brings the
// window back with its error; a wrong password, a cashier typed twice and
// the shift kind switched back and forth; the list comes back with him.
TEST_F(TellorDemoCashOpsTest, TheCashiersOfTheShiftAreListed)
{
    // Declared before link, so the layout that link points to outlives it.
    TabDsr korvexTabs;  // the Korvex link's layouts
    QFile f(QStringLiteral(":/data/tab/kdusvrx.xml"));
    ASSERT_EQ(korvexTabs.xmlFileParser(&f), 0) << korvexTabs.getErrText().toStdString();
    DusKorvex link;
    link.kasLinkDsr = korvexTabs.getBinTabDsr(QStringLiteral("Доп. учётная система/Tellor Korvex/Кассиры"));
    ASSERT_NE(link.kasLinkDsr, nullptr);
    // The global link is put aside, first to try the window without one and then to use the local
    // link; it is put back before link goes out of scope.
    DusKorvex *savedLink = pduskorvex;
    pduskorvex = nullptr;
    // Starts as true, so the false expected below can only come from the constructor.
    bool ok = true;
    { VvodKas without(start.path(), &ok, nullptr); }
    EXPECT_FALSE(ok);  // no Korvex link, no window
    pduskorvex = &link;
    VvodKas::install();
    QStringList seen;
    const QString name = QStringLiteral("TabWidFileDlgWin");
    auto err = [](QWidget *w) {
        for (QLabel *m : w->findChildren<QLabel *>(QStringLiteral("Message")))
            if (m->isVisible())
                return m->text();
        return QString();
    };
    // Keys are split at spaces, each piece being a whole caption: "С 9 9 ВВОД" touches four keys.
    auto type = [this](QWidget *w, const char *keys) {
        for (const QString &k : QString::fromUtf8(keys).split(QLatin1Char(' ')))
            touch(w, k);
    };
    // Text of the third column in the first row, "0" for a full shift and "1" for a short one;
    // empty while no cashier is listed.
    auto shift = [](QWidget *w) {
        auto *t = w->findChild<QTableWidget *>();
        return t && t->rowCount() > 0 && t->item(0, 2) ? t->item(0, 2)->text() : QString();
    };
    // Each "ВЫХОД" ends one run of the window; the next stage waits for the
    // window to show again.
    onModal(name, [&](QWidget *w) {
        // Leaving with an empty list is refused with the same message as a list where every
        // cashier has a short shift.
        type(w, "ВЫХОД");
        onModal(name, [&](QWidget *w) {
            seen << err(w);
            type(w, "С 9 9 ВВОД");
            seen << err(w);
            type(w, "С 1 1 1 1 ВВОД");
            seen << err(w) + QLatin1Char('|') + shift(w);
            type(w, "1 1 1 1");
            const QString shown = w->findChild<QLineEdit *>()->displayText();
            // Records the text itself if a typed 1 can be read in it, else only its length. The
            // expected "4" therefore shows four characters, with the password masked.
            seen << (shown.contains(QLatin1Char('1')) ? shown : QString::number(shown.size()));
            type(w, "ВВОД");
            seen << err(w);
            // The one cashier becomes short-shift, so the exit that follows is refused and the
            // window comes back for the last stage.
            type(w, "С КОР.СМЕНА");
            seen << shift(w);
            type(w, "ВЫХОД");
            onModal(name, [&](QWidget *w) {
                seen << err(w);
                // The second switch returns him to a full shift, and this time the exit is
                // accepted.
                type(w, "С КОР.СМЕНА");
                seen << shift(w);
                shootWidget(w, QStringLiteral("demo-vvodkas"));
                type(w, "ВЫХОД");
            });
        });
    });
    bool built = false, full = false;
    // Does not return until the last stage's exit is accepted, so all stages have run by the time
    // seen is compared.
    const QList<KasAdmRpt::VvodKasRow> rows = KasAdmRpt::vvodKasWin(start.path(), nullptr, &built, &full);
    for (QTimer *t : polls.findChildren<QTimer *>())
        t->stop();
    KasAdmRpt::vvodKasWin = nullptr;
    pduskorvex = savedLink;
    EXPECT_TRUE(built);
    EXPECT_TRUE(full);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Все кассиры с короткой сменой."), QStringLiteral("Нет такого кассира"),
                                 QStringLiteral("|0"), QStringLiteral("4"), QStringLiteral("Такой кассир уже введён"),
                                 QStringLiteral("1"), QStringLiteral("Все кассиры с короткой сменой."),
                                 QStringLiteral("0")}));
    // One row although the password was entered twice: the repeated cashier was not added.
    ASSERT_EQ(rows.size(), 1);
    // The row carries the cashier's number from the directory, not the typed password, so 1111 is
    // looked up first. His p1 of 0 matches the full shift chosen last.
    const int nom = spravkas->findTellor(1111);
    ASSERT_GT(nom, 0);
    EXPECT_EQ(rows.at(0).kod, nom);
    EXPECT_EQ(rows.at(0).text, spravkas->getFio(nom));
    EXPECT_EQ(rows.at(0).p1, 0);
}

} // namespace
