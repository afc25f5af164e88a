// Every window the demo's desk opens, opened twice in a run on a real X
// server without a window manager (as a touch till runs), comes up on top of
// the stack with the keyboard: the X server puts it above every other window
// of the program (the simulators' panel aside) and gives it the input focus,
// and a key typed then reaches it. The keys that open and close the windows
// are typed through the X server as well, so a window left without the keys
// shows as it does at the till. The offscreen platform knows no stacking:
// the case runs itself again on an Xvfb server of its own.

#include "DemoDeskTest.h"
#include "XWindowProbe.h"
#include "XvfbServer.h"

#include "admin/win/RptList.h"
#include "admin/KasAdmRpt.h"
#include "admin/win/DocFromFN.h"
#include "admin/win/NalRpt.h"
#include "admin/win/RegSotr.h"
#include "admin/win/RptListDlg.h"
#include "admin/win/Viplata.h"
#include "devices/simulators/PpSimul.h"
#include "devices/win/PpSimulWin.h"
#include "devices/win/SbpAvt.h"
#include "ui/AvtWinDlg.h"
#include "ui/DeviceWindows.h"
#include "ui/DlgErrWin.h"
#include "ui/PoiskFileDlg.h"
#include "ui/PoiskWin.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

// The keysyms typed.
enum : quint32 {
    XkReturn = 0xff0d,
    XkEscape = 0xff1b,
    XkDown = 0xff54,
    XkKpAdd = 0xffab,
    XkF1 = 0xffbe,
    XkF6 = 0xffc3,
    XkF8 = 0xffc5,
    XkF9 = 0xffc6,
    XkF10 = 0xffc7,
    XkF11 = 0xffc8,
};

// Steps run one after another from a timer of their own, each once its
// condition holds, so that a modal window's own loop runs them too. A step
// whose condition does not come within its time stops the run with what
// it waited for.
class Steps
{
public:
    struct Step {
        QString what;
        std::function<bool()> until;
        std::function<void()> act;
        std::function<QString()> why;
    };
    void add(const QString &what, std::function<bool()> until, std::function<void()> act = {},
             std::function<QString()> why = {})
    {
        steps.push_back({what, std::move(until), std::move(act), std::move(why)});
    }
    // Runs the steps; the failure, or empty when all ran.
    QString run(int stepMs = 30000)
    {
        QTimer tick;
        QElapsedTimer clock;
        size_t at = 0;
        QString failed;
        bool busy = false;
        clock.start();
        QObject::connect(&tick, &QTimer::timeout, [&]() {
            if (!failed.isEmpty()) {
                // A modal window the failed step left up is closed, so that
                // the case ends.
                if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    d->reject();
                return;
            }
            if (busy || at >= steps.size())
                return;
            const Step &s = steps[at];
            if (s.until && !s.until()) {
                if (clock.elapsed() > stepMs)
                    failed = s.what + (s.why ? QStringLiteral(": ") + s.why() : QString());
                return;
            }
            ++at;
            clock.restart();
            if (s.act) {
                // Out of this tick: an act that opens a modal window runs it
                // in its own loop, where the next steps tick on.
                busy = true;
                QTimer::singleShot(0, [&busy, act = s.act]() {
                    busy = false;
                    act();
                });
            }
        });
        tick.start(10);
        while (at < steps.size() && failed.isEmpty())
            QTest::qWait(10);
        for (int i = 0; i < 100 && QApplication::activeModalWidget(); ++i)
            QTest::qWait(10);
        tick.stop();
        return failed;
    }

private:
    std::vector<Step> steps;
};

class TellorWindowsOnTopTest : public z7test::DemoDeskTest
{
protected:
    void SetUp() override
    {
        // The start runs where the case runs: on the X server.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            DemoDeskTest::SetUp();
    }
    void TearDown() override
    {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            DemoDeskTest::TearDown();
    }

    // Empty when w is the program's window on top (the simulators' windows,
    // which stand over all, aside), holds the X server's input focus and is
    // the active window; else what the server and the program say.
    QString onTopWithKeys(QWidget *w)
    {
        if (!w || !w->isVisible()) {
            QStringList shown;
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->isVisible() && !DeviceWindows::isMarked(t))
                    shown << describe(t);
            return QStringLiteral("not shown; shown %1, modal %2")
                .arg(shown.join(QStringLiteral(", ")), describe(QApplication::activeModalWidget()));
        }
        QList<quint32> ids = x.stack();
        for (QWidget *t : QApplication::topLevelWidgets())
            if (DeviceWindows::isMarked(t) && t->testAttribute(Qt::WA_WState_Created))
                ids.removeAll(quint32(t->winId()));
        // A panel of a window (the desk's menu) is on top with its window
        // and holds the window's focus.
        QWidget *top = w->window();
        const quint32 own = quint32(top->winId());
        const quint32 focus = x.focus();
        QWidget *f = QApplication::focusWidget();
        const bool inside = top == w || (f && (f == w || w->isAncestorOf(f)));
        if (!ids.isEmpty() && ids.first() == own && focus == own && QApplication::activeWindow() == top && inside)
            return QString();
        return QStringLiteral("on top %1, the X focus on %2, active %3, the focus on %4")
            .arg(nameOf(ids.value(0)), nameOf(focus), describe(QApplication::activeWindow()), describe(f));
    }
    // The message the desk shows, if any.
    QString deskSays() const
    {
        const Tellor *d = loader && loader->avtMain ? loader->avtMain->tellor() : nullptr;
        return d && d->lastErrCode != 0 ? QStringLiteral("; the desk says \"%1: %2\"").arg(d->lastErrTitle, d->lastErrText)
                                        : QString();
    }
    static QString describe(const QWidget *w)
    {
        return w ? QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                 : QStringLiteral("none");
    }
    static QString nameOf(quint32 id)
    {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->testAttribute(Qt::WA_WState_Created) && quint32(t->winId()) == id)
                return describe(t);
        return id ? QStringLiteral("window %1").arg(id) : QStringLiteral("none");
    }
    void typeX(quint32 keysym)
    {
        EXPECT_TRUE(x.typeKey(keysym)) << "no key for " << std::hex << keysym << " or no focus";
    }
    void typeX(const char *digits)
    {
        for (const char *c = digits; *c; ++c)
            typeX(quint32(uchar(*c)));
    }
    // A window the desk opens: what opens it (keys typed or a key touched),
    // the window, what closes it, and the window the keys go back to.
    struct Row {
        QString name;
        std::function<void(Steps &)> prepare;  // steps of its own before it opens
        std::function<void()> open;
        std::function<QWidget *()> window;
        std::function<void()> close;
        std::function<QWidget *()> back;
        std::function<bool()> ready;  // after prepare, before open
    };

    // The window is on top with the keys, and a key typed reaches it.
    void addOnTop(Steps &s, const QString &at, const std::function<QWidget *()> &window,
                  const std::function<void()> &then)
    {
        s.add(at + QStringLiteral(": on top with the keys"), [this, window] { return onTopWithKeys(window()).isEmpty(); },
              [this] {
                  keysAt = nullptr;
                  typeX(XkF11);
              },
              [this, window, at] {
                  shootScreen(QStringLiteral("windows-on-top-failed"));
                  return describe(window()) + QStringLiteral(": ") + onTopWithKeys(window()) + deskSays();
              });
        s.add(at + QStringLiteral(": a key typed reaches it"),
              [this, window] {
                  QWidget *w = window();
                  return keysAt && w && (keysAt == w || w->isAncestorOf(keysAt));
              },
              then, [this] { return QStringLiteral("the key went to ") + describe(keysAt); });
    }
    // What the keys typed open comes up on top with the keys.
    void addGoTo(Steps &s, const QString &at, const std::function<void()> &keys,
                 const std::function<QWidget *()> &window)
    {
        s.add(at + QStringLiteral(": asked"), [] { return true; }, keys);
        addOnTop(s, at, window, {});
    }
    // Each row opened, looked at and closed, then all of them again (after
    // what runs between the rounds).
    void addRows(Steps &s, const std::vector<Row> &rows, const std::function<void(Steps &)> &between = {})
    {
        for (int round = 1; round <= 2; ++round) {
            if (round == 2 && between)
                between(s);
            for (const Row &r : rows) {
                const QString at = QStringLiteral("%1, opening %2").arg(r.name).arg(round);
                if (r.prepare)
                    r.prepare(s);
                s.add(at + QStringLiteral(": the window before it has the keys"),
                      [this, r] { return (!r.ready || r.ready()) && onTopWithKeys(r.back()).isEmpty(); }, r.open,
                      [this, r] { return onTopWithKeys(r.back()); });
                addOnTop(s, at, r.window, r.close);
                s.add(at + QStringLiteral(": closed, the keys back"),
                      [this, r] {
                          QWidget *w = r.window();
                          return (!w || !w->isVisible()) && onTopWithKeys(r.back()).isEmpty();
                      },
                      {}, [this, r] { return onTopWithKeys(r.back()); });
            }
        }
    }

    // Notes the widget a key press reaches.
    class KeyWatch : public QObject
    {
    public:
        explicit KeyWatch(QWidget **at) : at(at) {}
        bool eventFilter(QObject *o, QEvent *e) override
        {
            // The first widget that gets it, the one with the focus (a key
            // not taken goes on to the widgets around it).
            if (e->type() == QEvent::KeyPress && o->isWidgetType() && !*at
                && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F11)
                *at = static_cast<QWidget *>(o);
            return false;
        }

    private:
        QWidget **at;
    };

    z7test::XWindowProbe x;
    QWidget *keysAt = nullptr;
};

TEST_F(TellorWindowsOnTopTest, EveryWindowTheDeskOpensIsOnTopWithTheKeys)
{
    if (!z7test::XvfbServer::runCaseOnX(QSize(1024, 768)))
        return;
    ASSERT_TRUE(x.connected());
    // The administrator's windows as the program's main installs them.
    Viplata::install();
    NalRpt::install();
    DocFromFN::install();
    RegSotr::install();
    KeyWatch watch(&keysAt);
    qApp->installEventFilter(&watch);
    buyerAtPad = false;
    AvtMain *avt = loader->avtMain;
    QWidget *login = avt->window();
    Tellor *d = avt->tellor();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(psbpavt, nullptr);
    auto *pad = qobject_cast<PpSimul *>(pinpad);
    ASSERT_NE(pad, nullptr);
    const auto deskWin = [d] { return d->kasWin; };
    const auto loginWin = [login] { return login; };
    const auto deskKey = [d](const QString &caption) {
        return [d, caption] {
            for (QWidget *block : {d->osnKlav.widget, d->gorKlavWid.widget})
                if (block)
                    for (QPushButton *pb : block->findChildren<QPushButton *>())
                        if (pb->text().replace(QLatin1Char('\n'), QLatin1Char(' ')) == caption) {
                            QTest::mouseClick(pb, Qt::LeftButton);
                            return;
                        }
            ADD_FAILURE() << "no key " << caption.toStdString();
        };
    };
    // Сброс closes the message a payment left on the desk ("Отказ от оплаты").
    const auto clearMessage = [this, d] {
        if (isErrWinVisible(d->errWin))
            typeX(XkEscape);
    };
    const auto noMessage = [d] { return !isErrWinVisible(d->errWin); };
    const auto cardQuestion = [](const char *v) {
        return [v] { ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnOpt, 0, QStringLiteral("запрос подтверждения при оплате безналичными"), QString::fromUtf8(v))); };
    };
    const auto modal = [](const char *className) {
        return [className]() -> QWidget * {
            QWidget *m = QApplication::activeModalWidget();
            return m && m->inherits(className) ? m : nullptr;
        };
    };
    const auto anyModal = [] { return QApplication::activeModalWidget(); };
    const auto adminList = []() -> QWidget * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *l = qobject_cast<RptListDlg *>(w); l && l->isVisible()
                && l->lbTitle->text() == QStringLiteral("Отчёты администратора"))
                return l;
        return nullptr;
    };
    // The administrator's entry of that name: the arrow keys from the top
    // of his list, then Enter.
    const auto adminEntry = [this, adminList](const QString &name) {
        return [this, adminList, name] {
            auto *l = static_cast<RptListDlg *>(adminList());
            const QList<QListWidgetItem *> found = l ? l->list->findItems(name, Qt::MatchExactly) : QList<QListWidgetItem *>();
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            for (int i = l->list->currentRow(); i < l->list->row(found.first()); ++i)
                typeX(XkDown);
            typeX(XkReturn);
        };
    };
    // The window an entry of the administrator opens over his list.
    const auto overList = [adminList]() -> QWidget * {
        QWidget *m = QApplication::activeModalWidget();
        return m && m != adminList() ? m : nullptr;
    };

    const auto closeMessage = [clearMessage](Steps &s) {
        s.add(QStringLiteral("the message closed"), [] { return true; }, clearMessage);
    };
    // A receipt with the bread, unless one is open.
    const auto sellBread = [this, d, noMessage](Steps &s) {
        s.add(QStringLiteral("the bread sold"), noMessage, [this, d] {
            if (d->pjcc->getRecCount() == 0) {
                typeX("4600000000015");
                typeX(XkReturn);
            }
        });
        s.add(QStringLiteral("the receipt open"), [d] { return d->pjcc->getRecCount() > 0; });
    };
    // The receipt the payments left open cancelled, its message closed.
    const auto cancelReceipt = [this, clearMessage, noMessage](Steps &s) {
        s.add(QStringLiteral("the message closed"), [] { return true; }, clearMessage);
        s.add(QStringLiteral("the receipt cancelled"), noMessage, [this] { typeX(XkF8); });
        s.add(QStringLiteral("its message closed"), [noMessage] { return !noMessage(); }, [this] { typeX(XkEscape); });
    };
    Steps s;
    // The login window, the desk opened from it.
    login->show();
    addOnTop(s, QStringLiteral("the login window"), loginWin, {});
    addGoTo(s, QStringLiteral("the desk"),
            [this] {
                typeX("1111");
                typeX(XkReturn);
            },
            deskWin);
    addRows(s, {
        {QStringLiteral("the goods search"), {}, deskKey(QStringLiteral("Поиск")),
         [d]() -> QWidget * { return d->poiskDlg ? d->poiskDlg->win : nullptr; }, [this] { typeX(XkF10); }, deskWin, {}},
        {QStringLiteral("the cashier's menu"), {}, [this] { typeX(XkF9); },
         [d]() -> QWidget * { return d->rptList; }, [this] { typeX(XkEscape); }, deskWin, {}},
        {QStringLiteral("the shift's receipts"),
         [sellBread, this, d](Steps &s) {
             // a receipt of the shift: the bread paid in cash
             sellBread(s);
             s.add(QStringLiteral("the bread paid"), [] { return true; }, [this] { typeX(XkKpAdd); });
             s.add(QStringLiteral("the change shown"), [d] { return d->pjcc->getRecCount() == 0; },
                   [this] { typeX(XkEscape); });
         },
         deskKey(QStringLiteral("Чеки смены")), anyModal,
         [this] { typeX(XkEscape); }, deskWin, noMessage},
        {QStringLiteral("the receipts put aside"),
         [sellBread, deskKey, noMessage, d](Steps &s) {
             sellBread(s);
             s.add(QStringLiteral("the receipt put aside"), noMessage, deskKey(QStringLiteral("Отложить чек")));
             s.add(QStringLiteral("the desk empty"), [d] { return d->pjcc->getRecCount() == 0; });
         },
         deskKey(QStringLiteral("Отложен. чек")), [d]() -> QWidget * { return d->rptList; },
         [this] { typeX(XkEscape); }, deskWin, noMessage},
        {QStringLiteral("the card payment's question"),
         [sellBread, cardQuestion](Steps &s) {
             sellBread(s);
             s.add(QStringLiteral("the question asked"), [] { return true; }, cardQuestion("+"));
         },
         [this] { typeX(XkF6); }, modal("DlgErrWin"), [this] { typeX(XkEscape); }, deskWin, {}},
        {QStringLiteral("the pinpad"),
         [cardQuestion, clearMessage](Steps &s) {
             s.add(QStringLiteral("the question not asked"), [] { return true; }, cardQuestion("-"));
             s.add(QStringLiteral("the message closed"), [] { return true; }, clearMessage);
         },
         [this] { typeX(XkF6); },
         [pad]() -> QWidget * { return pad->pad() ? static_cast<PpSimulWin *>(pad->pad())->dialog() : nullptr; },
         [this] { typeX(XkEscape); }, deskWin, noMessage},
        {QStringLiteral("the SBP payment"), closeMessage, deskKey(QStringLiteral("СБП")),
         []() -> QWidget * { return psbpavt->dialog(); }, [this] { typeX(XkEscape); }, deskWin, noMessage},
    }, cancelReceipt);
    // The administrator's windows: the cashier leaves, the administrator
    // signs in at the login window and goes through his list.
    cancelReceipt(s);
    s.add(QStringLiteral("the cashier's menu"), noMessage, [this] { typeX(XkF9); });
    addGoTo(s, QStringLiteral("the login window again"), [this] { typeX(XkReturn); }, loginWin);
    addGoTo(s, QStringLiteral("the administrator's list"),
            [this] {
                typeX("5555");
                typeX(XkReturn);
            },
            adminList);
    std::vector<Row> adminRows;
    for (const char *entry : {"Инкассация", "Документ из ФН", "Регистрация сотрудника"})
        adminRows.push_back({QString::fromUtf8(entry), {}, adminEntry(QString::fromUtf8(entry)), overList,
                             [this] { typeX(XkF10); }, adminList, {}});
    // The cash report goes on only with an amount typed: closed as its
    // window is rejected.
    adminRows.push_back({QStringLiteral("Отчёт по наличным"), {}, adminEntry(QStringLiteral("Отчёт по наличным")),
                         overList, [overList] { static_cast<QDialog *>(overList())->reject(); }, adminList, {}});
    addRows(s, adminRows);
    addGoTo(s, QStringLiteral("the desk again"), adminEntry(QStringLiteral("Режим продаж")), deskWin);
    const QString failed = s.run();
    EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
    KasAdmRpt::viplataWin = nullptr;
    KasAdmRpt::nalRptWin = nullptr;
    KasAdmRpt::docFromFnWin = nullptr;
    KasAdmRpt::regSotrWin = nullptr;
}

} // namespace
