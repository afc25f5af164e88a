// The administrator's payout, cash report and fiscal-storage document
// dialogs offscreen with their built-in screens, over the software register
// as the main register and a second software register as the additional
// one, the real shift journal in a temporary work folder: touches and keys
// as the administrator gives them, what the registers did and what the
// journal holds.

#include "AdmRptTestUtil.h"

#include "admin/PayoutMark.h"
#include "admin/win/DocFromFN.h"
#include "admin/win/NalRpt.h"
#include "admin/win/Viplata.h"
#include "support/FailingFs.h"
#include "support/KillChild.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace z7test;

namespace {

// Checks the payout, cash report and document dialogs by touching their keys and comparing three
// things: what the window shows, what the registers did and what the journal holds. A test sets
// the drawers with cash() before it makes the dialog, then run() plays a script inside the
// dialog's own event loop. DlgSim notes each successful payout and each document asked for, and
// can refuse or touch a key in the middle of a call, while inkass() reads the payouts from the
// journal. One test starts a second process to be killed, and the variable named here passes the
// shared folder to it.
const char kCutDir[] = "Z7_VIPLATA_POWERCUT_DIR";

// The software register; a payout or a document may be refused with a code
// it cannot give by itself, and something may happen while it pays out.
class DlgSim : public AdmSimFr
{
public:
    FrTypeDokRez vipl(int summa, JrnCurCh *chek) override
    {
        // Runs before the money moves, so a key touched here meets a dialog still busy with this
        // payout.
        if (during)
            during();
        // A forced refusal never reaches the simulator, so the drawer keeps its cash and paid gets
        // no entry.
        if (viplRc) {
            FrTypeDokRez r;
            r.rc = viplRc;
            return r;
        }
        const FrTypeDokRez r = AdmSimFr::vipl(summa, chek);
        if (r.rc == 0)
            paid << summa;
        return r;
    }
    int rptNomDok(int nom, int n) override
    {
        // Noted before the answer, so refused requests are listed too, for example "12/-1".
        docs << QStringLiteral("%1/%2").arg(nom).arg(n);
        if (during)
            during();
        return docRc >= 0 ? docRc : AdmSimFr::rptNomDok(nom, n);
    }
    int viplRc = 0;
    // A negative value leaves the answer to the simulator; 0 has to be free to force success.
    int docRc = -1;
    QList<int> paid;
    QStringList docs;
    std::function<void()> during;
};

class CashDlg : public AdmRptTest
{
protected:
    void SetUp() override
    {
        AdmRptTest::SetUp();
        for (const char *res : {":/data/sys/kviplata.xml", ":/data/sys/knalrpt.xml", ":/data/sys/kdocnomfn.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << res << tabDsr->getErrText().toStdString();
        }
        ASSERT_LE(start(&osnSim, true), 1);
        ASSERT_LE(start(&dopSim, false), 1);
        // The base fixture has put its own register here. The additional one stays away until
        // cash() brings it in.
        fiscReg = &osnSim;
        dopfiscReg = nullptr;
    }
    int start(DlgSim *s, bool main)
    {
        // A fixed clock, the same for both registers and for the base fixture's one.
        s->clock = [] { return QDateTime(QDate(2026, 12, 17), QTime(12, 0)); };
        TypeDopOborudFrParam p;
        p.isMain = main;
        return s->init(p);
    }
    // The registers' cash; the additional register is in use unless -1.
    void cash(qint64 osn, qint64 dop = -1)
    {
        // Amounts are in kopecks: 100000 is shown by the dialogs as =1000.00.
        osnSim.r.sumkasnal = osn;
        osnSim.paid.clear();
        // The -1 that means no additional register becomes an empty drawer, as a negative sum
        // would be no valid cash.
        dopSim.r.sumkasnal = qMax<qint64>(dop, 0);
        dopSim.paid.clear();
        dopfiscReg = dop >= 0 ? &dopSim : nullptr;
        // The pointer and the option change together, so the program sees one consistent choice of
        // registers. A dop of 0 still means a register in use, only with no cash.
        ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"),
                         dop >= 0 ? QStringLiteral("основной+дополнительный") : QStringLiteral("только основной")));
    }
    void opt(const QString &name, const QString &v) { ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, name, v)); }
    // Runs the dialog; the script acts while it is open, then the dialog
    // is left by its leaving key unless the script ended it.
    static int run(OperDlg &d, const QString &leave, const std::function<void()> &script)
    {
        // A zero timer fires only when exec() below starts its loop, so the script finds the
        // dialog open. The references stay valid because run() does not return before exec() does.
        QTimer::singleShot(0, [&]() {
            script();
            // The script may have ended the dialog itself; touching a key of a hidden window would
            // count as a failure.
            if (d.window()->isVisible())
                touch(d, leave);
        });
        return d.exec();
    }
    // Once the top window of the name shows, its keys of the captions are
    // touched in turn.
    static void touchWhenShown(const QString &name, const QStringList &captions)
    {
        // On the heap, because this function returns before the window appears; the timer deletes
        // itself once it has found it.
        auto *t = new QTimer;
        QObject::connect(t, &QTimer::timeout, [t, name, captions]() {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() != name || !w->isVisible())
                    continue;
                // Stopped before the clicks, so that a tick arriving while a click is being
                // handled does not start the captions again.
                t->stop();
                t->deleteLater();
                // A line break on a key is written as a backslash in the caption. A caption with
                // no key is passed over here, whereas touch() reports it.
                for (const QString &c : captions)
                    for (QPushButton *b : w->findChildren<QPushButton *>())
                        if (QString(b->text()).replace(QLatin1Char('\n'), QLatin1Char('\\')) == c) {
                            b->click();
                            break;
                        }
                return;
            }
        });
        t->start(5);
    }
    static void touch(OperDlg &d, const QString &caption)
    {
        // Only a visible key counts, and the first match is clicked; with none the test fails but
        // the script goes on.
        for (QPushButton *b : d.window()->findChildren<QPushButton *>())
            if (QString(b->text()).replace(QLatin1Char('\n'), QLatin1Char('\\')) == caption && b->isVisible()) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no key " << caption.toStdString();
    }
    static void touchAll(OperDlg &d, const QStringList &captions)
    {
        for (const QString &c : captions)
            touch(d, c);
    }
    // Goes to the window, not to the input field, so the dialog's own key handling is what gets
    // tested.
    static void key(OperDlg &d, int k) { QTest::keyClick(d.window(), Qt::Key(k)); }
    static QString shown(OperDlg &d, const char *name) { return d.label(QString::fromLatin1(name))->text(); }
    // The "INKASS" records of the journal: amount/register.
    QStringList inkass()
    {
        QStringList r;
        // A payout of 300.00 by the main register reads "30000/0"; one by the additional register
        // ends in "/1".
        for (QByteArray x : journalRecs(QStringLiteral("INKASS")))
            r << QStringLiteral("%1/%2")
                     .arg(TabDsr::int64FromRec(&x, j().s1Summa))
                     .arg(TabDsr::int64FromRec(&x, j().s1Fr));
        return r;
    }

    DlgSim osnSim, dopSim;
};

TEST_F(CashDlg, PayoutOnEitherRegisterOnceAndJournalledAtOnce)
{
    cash(100000, 20000);
    bool ok = false;
    Viplata d(&ok, &chek, nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(shown(d, "Zagolovok"), QStringLiteral("Инкассация"));
    EXPECT_EQ(shown(d, "OsnFR"), QStringLiteral("=1000.00"));
    EXPECT_EQ(shown(d, "DopFR"), QStringLiteral("=200.00"));
    QStringList afterOsn, errs;
    QString osnShown, typed, zeros;
    EXPECT_EQ(run(d, QStringLiteral("ВЫХОД"),
                  [&]() {
                      touchAll(d, {QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("0")});
                      typed = d.input()->text();
                      shootWidget(d.window(), QStringLiteral("viplata"));
                      // The typed 300 is taken as roubles: 30000 kopecks leave the drawer, and
                      // 70000 stay, shown as =700.00.
                      touch(d, QStringLiteral("Осн.ФР\\ИНКАССАЦИЯ"));
                      osnShown = shown(d, "OsnFR");
                      // Read while the dialog is still open: the record has to be in the journal
                      // by now, not only when the window closes.
                      afterOsn = inkass();
                      // A second payout on the same register is refused, whatever the field holds.
                      touch(d, QStringLiteral("Осн.ФР\\ИНКАССАЦИЯ"));
                      errs << d.errShown();
                      // A keyboard digit the key table does not map types itself too.
                      key(d, Qt::Key_1);
                      touchAll(d, {QStringLiteral("5"), QStringLiteral("0")});
                      // F3 is the additional register's key. The digits 1, 5 and 0 make 150.00, so
                      // 15000 is paid there although the main register is already done.
                      key(d, Qt::Key_F3);
                      touchAll(d, {QStringLiteral("."), QStringLiteral(".")});
                      // F2 is the main register's key. The field holds "..", yet the answer is
                      // that the payout was already made, so that check comes before the one of
                      // the amount.
                      key(d, Qt::Key_F2);
                      errs << d.errShown();
                      key(d, Qt::Key_Escape);
                      touchAll(d, {QStringLiteral("00"), QStringLiteral("00")});
                      zeros = d.input()->text();
                  }),
              0);
    EXPECT_EQ(typed, QStringLiteral("300"));
    EXPECT_EQ(osnShown, QStringLiteral("=700.00"));
    EXPECT_EQ(osnSim.r.sumkasnal, 70000);
    EXPECT_EQ(afterOsn, QStringList{QStringLiteral("30000/0")});
    EXPECT_EQ(errs, (QStringList{QStringLiteral("Выплата по Основному ФР уже сделана"),
                                 QStringLiteral("Выплата по Основному ФР уже сделана")}));
    // Nothing of the two points is left after Escape, and leading zeros are kept as typed.
    EXPECT_EQ(zeros, QStringLiteral("0000"));
    EXPECT_EQ(dopSim.paid, QList<int>{15000});
    EXPECT_EQ(inkass(), (QStringList{QStringLiteral("30000/0"), QStringLiteral("15000/1")}));
    bool made = false;
    EXPECT_EQ(d.getViplDop(&made), 15000);
    EXPECT_TRUE(made);
}

TEST_F(CashDlg, PayoutRefusalsLeaveTheRegisterPayable)
{
    cash(50000);
    bool ok = false;
    Viplata d(&ok, &chek, nullptr);
    ASSERT_TRUE(ok);
    // Dashes stand for a register that is not there, as distinct from one with an empty drawer.
    EXPECT_EQ(shown(d, "DopFR"), QStringLiteral("--------------"));
    QStringList errs;
    run(d, QStringLiteral("ВЫХОД"), [&]() {
        touch(d, QStringLiteral("Доп.ФР\\ИНКАССАЦИЯ"));
        errs << d.errShown();
        touchAll(d, {QStringLiteral("."), QStringLiteral(".")});
        touch(d, QStringLiteral("Осн.ФР\\ИНКАССАЦИЯ"));
        // The bad text stays in the field after the refusal; the key "С" clears it.
        errs << d.errShown() << d.input()->text();
        touch(d, QStringLiteral("С"));
        // 600.00 is more than the 500.00 in the drawer, so the refusal comes from the register
        // itself, with code 12.
        touchAll(d, {QStringLiteral("6"), QStringLiteral("0"), QStringLiteral("0")});
        touch(d, QStringLiteral("Осн.ФР\\ИНКАССАЦИЯ"));
        errs << d.errShown();
        // No clearing key this time: after the register's error the digits start a new amount,
        // otherwise the field would read 600500. Paying out the whole drawer is allowed and leaves
        // 0.
        touchAll(d, {QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("0")});
        touch(d, QStringLiteral("Осн.ФР\\ИНКАССАЦИЯ"));
        errs << d.errShown();
    });
    EXPECT_EQ(errs, (QStringList{QStringLiteral("Нет Дополнительного ФР"), QStringLiteral("Выплата не сумма"),
                                 QStringLiteral(".."), QStringLiteral("Ошибка ФР Симулятор 12 В ФР нет денег для выплаты"),
                                 QStringLiteral("Инкассация 500.00 выполнена.")}));
    EXPECT_EQ(osnSim.r.sumkasnal, 0);
    EXPECT_EQ(inkass(), QStringList{QStringLiteral("50000/0")});
}

TEST_F(CashDlg, ThePayoutEntryJournalsNothingMoreThanTheWindow)
{
    cash(100000);
    Viplata::install();
    // Has to be set up first, since rptViplata does not return until the window it opens is left.
    touchWhenShown(QStringLiteral("ViplataWin"), {QStringLiteral("1"), QStringLiteral("Осн.ФР\\ИНКАССАЦИЯ"),
                                                  QStringLiteral("ВЫХОД")});
    EXPECT_EQ(adm.rptViplata(QStringLiteral("Инкассация"), nullptr), 0);
    // The hook is static, so it is cleared to keep this window out of later tests.
    KasAdmRpt::viplataWin = nullptr;
    // The typed 1 is one rouble, 100 kopecks. The entry adds no second record to the one the
    // window made.
    EXPECT_EQ(inkass(), QStringList{QStringLiteral("100/0")});
}

// The child of the power-cut test: one payout, then the dialog stays open.
TEST_F(CashDlg, ChildPaysOutAndWaits)
{
    // Without the variable, as in an ordinary run, the test skips itself.
    const QString shared = qEnvironmentVariable(kCutDir);
    if (shared.isEmpty())
        GTEST_SKIP() << "run by APayoutSurvivesAKillWithTheDialogOpen";
    ASSERT_TRUE(z7test::useSharedDat(srabPath, shared));
    cash(100000);
    bool ok = false;
    Viplata d(&ok, &chek, nullptr);
    ASSERT_TRUE(ok);
    run(d, QStringLiteral("ВЫХОД"), [&]() {
        touchAll(d, {QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("Осн.ФР\\ИНКАССАЦИЯ")});
        // Written only after the payout key has been handled, so its presence tells the parent
        // that the payout is complete.
        z7test::writeBytes(shared + QStringLiteral("/progress"), "S\n");
        // Keeps the dialog open until the process is killed; no closing code gets the chance to
        // write the record.
        for (;;)
            QTest::qWait(50);
    });
}

TEST_F(CashDlg, APayoutSurvivesAKillWithTheDialogOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(z7test::killChildLater(QStringLiteral("CashDlg.ChildPaysOutAndWaits"), kCutDir, dir.path(),
                                       dir.path() + QStringLiteral("/progress"), 100000));
    QStringList r;
    // Read straight from the file the child left, with no journal object to repair or complete it.
    const QByteArray all = readBytes(dir.path() + QStringLiteral("/dat/pkm.jrn"));
    // Whole records only: one cut short by the kill would not be counted, and the comparison with
    // 40000 would fail.
    for (int at = 0; at + j().recLen <= all.size(); at += j().recLen) {
        QByteArray x = all.mid(at, j().recLen);
        if (j().getStrKop(j().getOper(&x)) == QLatin1String("INKASS"))
            r << QString::number(TabDsr::int64FromRec(&x, j().s1Summa));
    }
    EXPECT_EQ(r, QStringList{QStringLiteral("40000")});
}

// The cash report: (main, additional or -1, typed, payout option) → what
// each register paid, the error shown, the journal's payouts.
TEST_F(CashDlg, CashReportPaysTheCountedCashMainFirst)
{
    // Sums are in kopecks, the keys are typed in roubles. nal0 and nal1 are the parts expected
    // from the main and the additional register.
    struct Case {
        qint64 osn, dop;
        QStringList keys;
        const char *option;
        int nal0, nal1;
        const char *err;
        QStringList journal;
    };
    const QString nal = QStringLiteral("НАЛИЧНЫЕ");
    // In the first case 450.00 is split over drawers of 300.00 and 200.00: the main one is emptied
    // and the other gives the remaining 150.00. An empty main drawer is passed over without a
    // record. 600.00 against 500.00 is refused, yet with the option off the same 600.00 passes
    // over a drawer of 300.00, because nothing will be paid. A count of zero pays nothing and is
    // accepted.
    const QList<Case> cases{
        {30000, 20000, {"4", "5", "0", nal}, "+", 30000, 15000, "", {"30000/0", "15000/1"}},
        {0, 20000, {"1", "5", "0", nal}, "+", 0, 15000, "", {"15000/1"}},
        {30000, 20000, {"6", "0", "0", nal}, "+", 0, 0, "Введённая сумма больше суммы в денежном ящике", {}},
        {30000, -1, {"6", "0", "0", nal}, "-", 0, 0, "", {}},
        {30000, -1, {"0", nal}, "+", 0, 0, "", {}},
        {30000, -1, {"1", ".", "2", "3", ".", nal}, "+", 0, 0, "Введённое число не сумма", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys.join(QLatin1Char(' ')).toStdString() + " " + c.option);
        cash(c.osn, c.dop);
        // The journal grows from case to case, so each compares only what was added after this
        // point.
        const int before = inkass().size();
        opt(QStringLiteral("выплата на сумму наличных при отчёте по наличным"), QString::fromLatin1(c.option));
        bool ok = false;
        NalRpt d(&ok, &chek, nullptr);
        ASSERT_TRUE(ok);
        QString err;
        const int rc = run(d, QStringLiteral("ДАЛЕЕ"), [&]() {
            touchAll(d, c.keys);
            err = d.errShown();
            // The money is paid at "ДАЛЕЕ", not when the sum is entered. After an error the dialog
            // is rejected instead, which makes exec() return -1.
            if (err.isEmpty())
                touch(d, QStringLiteral("ДАЛЕЕ"));
            else
                d.window()->reject();
        });
        EXPECT_EQ(err, QString::fromUtf8(c.err));
        EXPECT_EQ(rc, err.isEmpty() ? 0 : -1);
        EXPECT_EQ(d.getNal0(), c.nal0);
        EXPECT_EQ(d.getNal1(), c.nal1);
        // A part of zero must mean no request at all, not a payout of 0.
        EXPECT_EQ(osnSim.paid, c.nal0 ? QList<int>{c.nal0} : QList<int>{});
        EXPECT_EQ(inkass().mid(before), c.journal);
    }
}

// A payout the register made stands when the shift journal cannot take
// its record, and the operator is told so before leaving either dialog.
TEST_F(CashDlg, APayoutTheJournalRefusesIsToldToTheOperator)
{
    ASSERT_NE(jrnsmen, nullptr);
    const QString told = QStringLiteral("Выплата сделана, но не записана в журнал смены");
    cash(100000, 20000);
    opt(QStringLiteral("выплата на сумму наличных при отчёте по наличным"), QStringLiteral("+"));
    // Stays in force until the end of the test, so both dialogs below work with a journal that
    // cannot be written.
    FailingPath broken(srabPath + jrnsmen->jrnFileName(), FsFailure::FolderInPlace);
    ASSERT_TRUE(broken.ready());
    {
        bool ok = false;
        Viplata d(&ok, &chek, nullptr);
        ASSERT_TRUE(ok);
        QString err;
        EXPECT_EQ(run(d, QStringLiteral("ВЫХОД"),
                      [&]() {
                          touchAll(d, {QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("0")});
                          touch(d, QStringLiteral("Осн.ФР\\ИНКАССАЦИЯ"));
                          err = d.errShown();
                      }),
                  0);
        EXPECT_EQ(err, told);
        EXPECT_EQ(osnSim.paid, QList<int>{30000});
        bool made = false;
        // The payout counts as made although the journal refused it, because the money has left
        // the drawer.
        EXPECT_EQ(d.getViplOsn(&made), 30000);
        EXPECT_TRUE(made);
    }
    // Emptied so that the next check sees only the payouts of the second dialog. The drawer itself
    // keeps the 70000 left by the first.
    osnSim.paid.clear();
    {
        bool ok = false;
        NalRpt d(&ok, &chek, nullptr);
        ASSERT_TRUE(ok);
        QString err;
        bool openAfter = false;
        EXPECT_EQ(run(d, QStringLiteral("ДАЛЕЕ"),
                      [&]() {
                          // 800.00 is split into the 700.00 left in the main drawer and 100.00
                          // from the additional one.
                          touchAll(d, {QStringLiteral("8"), QStringLiteral("0"), QStringLiteral("0"),
                                       QStringLiteral("НАЛИЧНЫЕ"), QStringLiteral("ДАЛЕЕ")});
                          err = d.errShown();
                          // The window has to wait with its message; the "ДАЛЕЕ" that run() then
                          // gives is the one that leaves it.
                          openAfter = d.window()->isVisible();
                      }),
                  0);
        EXPECT_EQ(err, told);
        EXPECT_TRUE(openAfter);
        // Paid once: the second "ДАЛЕЕ" only closed the dialog.
        EXPECT_EQ(osnSim.paid, QList<int>{70000});
        EXPECT_EQ(dopSim.paid, QList<int>{10000});
        EXPECT_EQ(d.getNal0(), 70000);
        EXPECT_EQ(d.getNal1(), 10000);
    }
}

// A payout the power cut short, its mark left on the disk: paid with the
// journal's record lost, paid and journalled with the mark's removal lost,
// or the register never asked. The next start's dialog journals what the
// register paid, once, and tells what became of it; a start after tells
// nothing more.
TEST_F(CashDlg, APayoutCutShortIsSettledOnceByTheNextStart)
{
    ASSERT_NE(jrnsmen, nullptr);
    enum Left { RecordLost, MarkKept, NotAsked };
    struct Case {
        const char *name;
        bool main;
        Left left;
        const char *told;
        QStringList journal;
    };
    const QList<Case> cases{
        {"paid, the record lost", true, RecordLost,
         "Инкассация 400.00 по Основному ФР выполнена до перезапуска кассы и записана в журнал смены.", {"40000/0"}},
        {"paid on the additional register, the record lost", false, RecordLost,
         "Инкассация 400.00 по Дополнительному ФР выполнена до перезапуска кассы и записана в журнал смены.",
         {"40000/1"}},
        {"paid and journalled, the mark kept", true, MarkKept, "Инкассация 400.00 по Основному ФР выполнена до перезапуска кассы.",
         {"40000/0"}},
        {"the register never asked", true, NotAsked,
         "Инкассация 400.00 по Основному ФР не выполнена на ФР. Выполните её снова.", {}},
    };
    const QString key = QStringLiteral("Осн.ФР\\ИНКАССАЦИЯ"), dopKey = QStringLiteral("Доп.ФР\\ИНКАССАЦИЯ");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cash(100000, 100000);
        // The cases share one journal, so the records of the earlier ones are skipped from here
        // on.
        const int before = inkass().size();
        // One payout of 400.00 through a dialog of its own, which is gone before the next start is
        // played.
        const auto payOut = [&]() {
            bool ok = false;
            Viplata d(&ok, &chek, nullptr);
            ASSERT_TRUE(ok);
            run(d, QStringLiteral("ВЫХОД"), [&]() {
                touchAll(d, {QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("0"), c.main ? key : dopKey});
            });
        };
        if (c.left == RecordLost) {
            // The power goes as the journal takes the record.
            FailingPath lost(srabPath + jrnsmen->jrnFileName(), FsFailure::FolderInPlace);
            ASSERT_TRUE(lost.ready());
            // The register pays but its record is refused, and the mark stays on the disk. The
            // journal's path is usable again when this branch ends, before the next start.
            payOut();
        } else if (c.left == MarkKept) {
            ASSERT_TRUE(PayoutMark::put(40000, true));
            // The mark's bytes are kept, since the payout below completes normally and takes its
            // mark away. Writing them back gives the state of a cut between the record and the
            // removal.
            const QByteArray mark = readBytes(PayoutMark::path());
            payOut();
            ASSERT_TRUE(writeBytes(PayoutMark::path(), mark));
        } else {
            // A mark alone, with no payout behind it, so the register's drawer still holds the
            // full sum.
            ASSERT_TRUE(PayoutMark::put(40000, true));
        }
        EXPECT_EQ((c.main ? osnSim : dopSim).paid, c.left == NotAsked ? QList<int>{} : QList<int>{40000});
        // The start: the journal opened again, then the dialog.
        for (const char *told : {c.told, ""}) {
            // Played twice for each case: the first dialog settles the mark and tells the outcome,
            // the second must show nothing.
            ASSERT_TRUE(js.init());
            bool ok = false;
            Viplata d(&ok, &chek, nullptr);
            ASSERT_TRUE(ok);
            QString shownAtStart;
            run(d, QStringLiteral("ВЫХОД"), [&]() {
                shownAtStart = d.errShown();
                shootWidget(d.window(), QStringLiteral("viplata-settled-%1-%2").arg(int(c.left)).arg(*told ? 1 : 2));
            });
            EXPECT_EQ(shownAtStart, QString::fromUtf8(told));
            // The same list is expected after both starts, so a second settlement would show as a
            // doubled record.
            EXPECT_EQ(inkass().mid(before), c.journal);
        }
        EXPECT_FALSE(QFile::exists(PayoutMark::path()));
        // Settling must not pay again: there is the one payout made by payOut, or none when the
        // register was never asked.
        EXPECT_EQ(osnSim.paid.size() + dopSim.paid.size(), c.left == NotAsked ? 0 : 1);
    }
}

TEST_F(CashDlg, CashReportTypingAndTheBusyGuard)
{
    cash(100000);
    bool ok = false;
    NalRpt d(&ok, &chek, nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(shown(d, "SumDja"), QStringLiteral("=1000.00"));
    QString zeros, typed, first, entered;
    // Touches the key again from inside the register's payout, when the first touch has not yet
    // been finished.
    osnSim.during = [&]() { touch(d, QStringLiteral("ДАЛЕЕ")); };
    EXPECT_EQ(run(d, QStringLiteral("ДАЛЕЕ"),
                  [&]() {
                      // With no sum entered the key gives an error and the dialog stays open.
                      touch(d, QStringLiteral("ДАЛЕЕ"));
                      first = d.errShown();
                      touch(d, QStringLiteral("1"));
                      zeros = d.input()->text();
                      // Typed on the keyboard after a touched 1, so both ways of entry must fill
                      // the same field, giving 125.
                      QTest::keyClicks(d.window(), QStringLiteral("25"));
                      typed = d.input()->text();
                      // Return enters the sum as the key "НАЛИЧНЫЕ" does; the payout itself waits
                      // for the "ДАЛЕЕ" given by run().
                      key(d, Qt::Key_Return);
                      entered = shown(d, "SumNal");
                      shootWidget(d.window(), QStringLiteral("nalrpt"));
                  }),
              0);
    EXPECT_EQ(first, QStringLiteral("Сумма наличных не введена"));
    EXPECT_EQ(typed, QStringLiteral("125"));
    EXPECT_EQ(entered, QStringLiteral("=125.00"));
    // The key touched during the payout paid nothing more.
    EXPECT_EQ(osnSim.paid, QList<int>{12500});
    EXPECT_EQ(inkass(), QStringList{QStringLiteral("12500/0")});
}

TEST_F(CashDlg, CashReportRetryPaysOnlyTheUnpaidRest)
{
    cash(30000, 20000);
    // The additional register refuses its 150.00 after the main one has already paid its 300.00.
    dopSim.viplRc = 12;
    bool ok = false;
    NalRpt d(&ok, &chek, nullptr);
    ASSERT_TRUE(ok);
    QString err;
    bool open = false;
    EXPECT_EQ(run(d, QStringLiteral("ДАЛЕЕ"),
                  [&]() {
                      touchAll(d, {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("НАЛИЧНЫЕ"),
                                   QStringLiteral("ДАЛЕЕ")});
                      err = d.errShown();
                      open = d.window()->isVisible();
                      // The refusal is lifted before the script ends, so the "ДАЛЕЕ" that run()
                      // touches next is the retry.
                      dopSim.viplRc = 0;
                  }),
              0);
    EXPECT_EQ(err, QStringLiteral("Ошибка Доп. ФР Симулятор 12 В ФР нет денег для выплаты"));
    EXPECT_TRUE(open);
    // A single entry: the retry remembers the main register's part and asks only the other one.
    EXPECT_EQ(osnSim.paid, QList<int>{30000});
    EXPECT_EQ(dopSim.paid, QList<int>{15000});
    EXPECT_EQ(d.getNal0(), 30000);
    EXPECT_EQ(d.getNal1(), 15000);
    EXPECT_EQ(inkass(), (QStringList{QStringLiteral("30000/0"), QStringLiteral("15000/1")}));
}

TEST_F(CashDlg, TheCashReportEntryJournalsReceiptsOfThePayoutsWithoutPayingAgain)
{
    cash(30000, 20000);
    NalRpt::install();
    touchWhenShown(QStringLiteral("NalRptWin"), {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("0"),
                                                 QStringLiteral("НАЛИЧНЫЕ"), QStringLiteral("ДАЛЕЕ")});
    const int before = ReportsTest::journal().size();
    EXPECT_EQ(adm.rptNalRpt(QStringLiteral("Отчёт по наличным"), nullptr), 0);
    // Static like the payout hook, so it is cleared for the tests that follow.
    KasAdmRpt::nalRptWin = nullptr;
    // One payout for each register: the receipts journalled after the dialog do not ask the
    // registers for money again.
    EXPECT_EQ(osnSim.paid, QList<int>{30000});
    EXPECT_EQ(dopSim.paid, QList<int>{15000});
    EXPECT_EQ(inkass(), (QStringList{QStringLiteral("30000/0"), QStringLiteral("15000/1")}));
    const QStringList recs = ReportsTest::journal().mid(before);
    EXPECT_EQ(recs.count(QStringLiteral("RPTNAL")), 1);
    // One receipt for each of the two payouts and one for the cash report itself.
    EXPECT_EQ(recs.count(QStringLiteral("CHEKNACH")), 3);
}

// The dialog closed after the main register paid and the additional one
// refused: the entry gives the dialog's result and journals the receipt of
// the payout made, so that the shift's reports count it; no cash report.
TEST_F(CashDlg, ACashReportLeftAfterAPayoutJournalsItsReceipt)
{
    cash(30000, 20000);
    dopSim.viplRc = 12;
    NalRpt::install();
    // touchWhenShown does not fit here, because the window has to be closed after the last key,
    // when the refusal has kept it open.
    auto *t = new QTimer;
    QObject::connect(t, &QTimer::timeout, [t]() {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QStringLiteral("NalRptWin") || !w->isVisible())
                continue;
            t->stop();
            t->deleteLater();
            for (const char *c : {"4", "5", "0", "НАЛИЧНЫЕ", "ДАЛЕЕ"})
                for (QPushButton *b : w->findChildren<QPushButton *>())
                    if (b->text() == QString::fromUtf8(c)) {
                        b->click();
                        break;
                    }
            // Leaves the dialog with the main register's 300.00 paid and the rest of 150.00
            // unpaid.
            w->close();
            return;
        }
    });
    t->start(5);
    const int before = ReportsTest::journal().size();
    EXPECT_EQ(adm.rptNalRpt(QStringLiteral("Отчёт по наличным"), nullptr), -1);
    KasAdmRpt::nalRptWin = nullptr;
    EXPECT_EQ(osnSim.paid, QList<int>{30000});
    EXPECT_TRUE(dopSim.paid.isEmpty());
    EXPECT_EQ(inkass(), QStringList{QStringLiteral("30000/0")});
    const QStringList recs = ReportsTest::journal().mid(before);
    EXPECT_EQ(recs.count(QStringLiteral("RPTNAL")), 0);
    // Only the payout that was made gets a receipt; the refused part leaves none.
    EXPECT_EQ(recs.count(QStringLiteral("CHEKNACH")), 1);
    const QList<QByteArray> lines = journalRecs(QStringLiteral("KUPNOM"));
    ASSERT_FALSE(lines.isEmpty());
    QByteArray line = lines.last();
    // The receipt's line carries the paid 300.00, not the counted 450.00.
    EXPECT_EQ(TabDsr::int64FromRec(&line, j().kupSumma), 30000);
}

TEST_F(CashDlg, DocumentFromTheFiscalStorage)
{
    bool ok = false;
    DocFromFN d(&ok, nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(shown(d, "NomFr"), QStringLiteral("0"));
    QStringList seen;
    run(d, QStringLiteral("ВЫХОД"), [&]() {
        // With nothing typed the register number stays 0, the main one.
        touch(d, QStringLiteral("ФР"));
        seen << shown(d, "NomFr");
        // "12.5" is refused as a document number, and the number shown remains 0.
        touchAll(d, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("."), QStringLiteral("5"),
                     QStringLiteral("Номер")});
        seen << d.errShown() << shown(d, "NomDoc");
        key(d, Qt::Key_Escape);
        touchAll(d, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Номер")});
        seen << shown(d, "NomDoc");
        // docRc is still -1, so the simulator answers by itself, with its code 36.
        touch(d, QStringLiteral("Документ"));
        seen << d.errShown();
        osnSim.docRc = 0;
        // The key is touched again while the document is being printed; the busy dialog must not
        // send a second request.
        osnSim.during = [&]() { touch(d, QStringLiteral("Документ")); };
        // Return works as the key "Документ" and, with the forced 0, ends without an error.
        key(d, Qt::Key_Return);
        seen << d.errShown();
        osnSim.during = nullptr;
        // Register 1 can be chosen although it is absent; the error comes only when the document
        // is asked for.
        touchAll(d, {QStringLiteral("1"), QStringLiteral("ФР"), QStringLiteral("Документ")});
        seen << d.errShown();
        shootWidget(d.window(), QStringLiteral("docfromfn"));
    });
    EXPECT_EQ(seen, (QStringList{QStringLiteral("0"), QStringLiteral("Введённо не число"), QStringLiteral("0"),
                                 QStringLiteral("12"), QStringLiteral("Ошибка ФР Симулятор 36 Команда не поддерживается"),
                                 QString(), QStringLiteral("Нет Дополнительного ФР")}));
    // Two requests for document 12: the refused one and the one by Return. The touch during
    // printing and the absent register added none.
    EXPECT_EQ(osnSim.docs, (QStringList{QStringLiteral("12/-1"), QStringLiteral("12/-1")}));
}

TEST_F(CashDlg, DocumentFromTheAdditionalRegister)
{
    // Zero, unlike the default -1, brings the additional register into use; its cash does not
    // matter for printing a document.
    cash(0, 0);
    dopSim.docRc = 0;
    bool ok = false;
    DocFromFN d(&ok, nullptr);
    ASSERT_TRUE(ok);
    QString err;
    run(d, QStringLiteral("ВЫХОД"), [&]() {
        // The 1 is taken by "ФР" as the register and the 7 by "Номер" as the document, so the
        // field starts anew after each.
        touchAll(d, {QStringLiteral("1"), QStringLiteral("ФР"), QStringLiteral("7"), QStringLiteral("Номер"),
                     QStringLiteral("Документ")});
        err = d.errShown();
    });
    EXPECT_EQ(err, QString());
    EXPECT_EQ(dopSim.docs, QStringList{QStringLiteral("7/-1")});
    EXPECT_TRUE(osnSim.docs.isEmpty());
}

} // namespace

// The three dialogs are drawn for a tall 600x800 screen; on each screen size
// of the till every caption of their key blocks stands whole on its key, in
// width and in height.
TEST_F(CashDlg, EveryKeyCaptionStandsWholeOnEveryScreen)
{
    cash(100000, 20000);
    // Gives an empty string when every caption fits, otherwise the captions that do not, with
    // their size and that of the key.
    const auto cut = [](OperDlg &d) {
        QStringList out;
        QWidget *block = d.window()->findChild<QWidget *>(QStringLiteral("OsnKlav"));
        if (!block)
            return std::string("no key block");
        for (const QPushButton *pb : block->findChildren<QPushButton *>()) {
            // isHidden() and not isVisible(): these dialogs are never opened, so isVisible() would
            // be false for each key and nothing would be measured.
            if (pb->isHidden() || pb->text().isEmpty())
                continue;
            const QFontMetrics fm(pb->font());
            const QStringList lines = pb->text().split(QLatin1Char('\n'));
            int wide = 0;
            for (const QString &l : lines)
                wide = qMax(wide, fm.horizontalAdvance(l));
            // The leading counts only between lines: a caption of two lines needs twice the font's
            // height plus one leading.
            const int high = lines.size() * fm.height() + (lines.size() - 1) * fm.leading();
            if (wide > pb->contentsRect().width() || high > pb->contentsRect().height())
                out << QStringLiteral("%1 %2x%3 on %4x%5")
                           .arg(QString(pb->text()).replace(QLatin1Char('\n'), QLatin1Char('\\')))
                           .arg(wide)
                           .arg(high)
                           .arg(pb->contentsRect().width())
                           .arg(pb->contentsRect().height());
        }
        return out.join(QStringLiteral("; ")).toStdString();
    };
    for (const QSize s : {QSize(600, 800), QSize(800, 600), QSize(1024, 768), QSize(1280, 1024), QSize(1366, 768),
                          QSize(1920, 1080)}) {
        // Takes the place of the fixture's screen for this pass and has to exist before the
        // dialogs, which are laid out when they are made.
        ScreenSize screen(s.width(), s.height());
        const std::string at = std::to_string(s.width()) + "x" + std::to_string(s.height());
        bool ok = false;
        Viplata vipl(&ok, &chek, nullptr);
        ASSERT_TRUE(ok) << at;
        NalRpt nal(&ok, &chek, nullptr);
        ASSERT_TRUE(ok) << at;
        DocFromFN doc(&ok, nullptr);
        ASSERT_TRUE(ok) << at;
        EXPECT_EQ(cut(vipl), "") << at;
        EXPECT_EQ(cut(nal), "") << at;
        EXPECT_EQ(cut(doc), "") << at;
        shootWidget(vipl.window(), QStringLiteral("viplata-") + QString::fromStdString(at));
    }
}
