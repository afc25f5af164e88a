// The administrator's mark check dialog on the offscreen platform with its
// built-in screen: keys, touches and scans as a person gives them, over a
// back-office link double that records what it is asked, and once over the
// outside mark-check service on a loopback responder.

#include "desk/KegDeskTest.h"

#include "admin/KasAdmRpt.h"
#include "app/SysLoad.h"
#include "fiscal/FrHelpers.h"
#include "fiscal/FrNo.h"
#include "marking/DomNom1.h"
#include "marking/win/DopTestMarkiRpt.h"
#include "net/NetTestUtil.h"
#include "support/DebugLog.h"
#include "support/TestFiles.h"
#include "tables/XmlObj.h"
#include "ui/LineEdit.h"
#include "ui/UiTestUtil.h"
#include "ui/PoiskWin.h"
#include "ui/ProgStyles.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using z7test::KegDeskTest;

// The link's mark operations: answers what the test sets, keeps the calls.
class DomKorvex : public DusKorvex
{
public:
    int domCheckMarkaIO(const QString &marka, const QString &inn, int otdel, int *code, QString *text) override
    {
        calls << QStringLiteral("check %1 %2 %3").arg(marka, inn).arg(otdel);
        *code = rc ? 4 : 0;
        *text = rc ? QStringLiteral("Марка не в обороте") : QString();
        return rc;
    }
    int domOutMarkaIO(const QString &marka, const QString &inn, int otdel) override
    {
        calls << QStringLiteral("out %1 %2 %3").arg(marka, inn).arg(otdel);
        if (rc)
            lastMsg(1, QStringLiteral("Списание не выполнено."));
        return rc;
    }
    int rc = 0;
    QStringList calls;
};

// A register that answers its taxpayer number.
class InnFr : public FrNo
{
public:
    explicit InnFr(const char *n) : inn(QString::fromLatin1(n)) {}
    QPair<int, QString> getINN() override { return {0, inn}; }
    QString inn;
};

class DopDlg : public KegDeskTest
{
protected:
    void SetUp() override
    {
        KegDeskTest::SetUp();
        beforeScreen = *tabDsr->xmlObjs;
        QFile x(QStringLiteral(":/data/sys/kdomrpt.xml"));
        ASSERT_EQ(tabDsr->xmlFileParser(&x), 0) << tabDsr->getErrText().toStdString();
        QFile eml(srabPath + QStringLiteral("/dat/emlscan.txt"));
        ASSERT_TRUE(eml.open(QIODevice::WriteOnly));
        eml.write("FIRST\r\n0104600000000505215EMLmark93Ab12\r\n");
        eml.close();
        pduskorvex = &dk;
        savedFr = fiscReg;
        savedDop = dopfiscReg;
        fiscReg = &fr0;
        dopfiscReg = &fr1;
    }
    void TearDown() override
    {
        fiscReg = savedFr;
        dopfiscReg = savedDop;
        KegDeskTest::TearDown();
    }
    int run(DopTestMarkiRpt &d, const std::function<void()> &script)
    {
        QTimer::singleShot(0, [&]() {
            script();
            if (d.window()->isVisible())
                key(d, Qt::Key_F10);
        });
        return d.exec();
    }
    static void type(DopTestMarkiRpt &d, const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClicks(d.input(), QString(c), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    }
    static void key(DopTestMarkiRpt &d, Qt::Key k) { QTest::keyClick(d.input(), k); }
    // How the shown window reads: a message ("msg") has the icon in the colours
    // of kind 0, which the screen gives as its message colours; an error
    // ("err") in those of the other kinds.
    static QString kind(DopTestMarkiRpt &d)
    {
        const QLabel *icon = d.window()->findChild<QLabel *>(QStringLiteral("Icon"));
        const QLabel *text = d.window()->findChild<QLabel *>(QStringLiteral("Message"));
        if (!icon || !text || d.errText().isEmpty() || icon->styleSheet().isEmpty())
            return QStringLiteral("none");
        return icon->styleSheet() == text->styleSheet() ? QStringLiteral("msg") : QStringLiteral("err");
    }
    static void touch(DopTestMarkiRpt &d, const QString &caption)
    {
        for (QPushButton *b : d.window()->findChildren<QPushButton *>())
            if (QString(b->text()).replace(QLatin1Char('\n'), QLatin1Char('\\')) == caption && b->isVisible()) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no key " << caption.toStdString();
    }
    DomKorvex dk;
    InnFr fr0{"7700000001"}, fr1{"7700000002"};
    FiscReg *savedFr = nullptr, *savedDop = nullptr;
    QList<XmlObj *> beforeScreen;
};

TEST_F(DopDlg, ChecksAndWriteOffsByKeyTouchAndScan)
{
    // The built-in styles, so that the window's kinds show.
    QFile styles(QStringLiteral(":/data/sys/style.xml"));
    ASSERT_EQ(tabDsr->xmlFileParser(&styles), 0);
    ProgStyles *savedStyles = progStyles;
    ProgStyles own;
    ASSERT_TRUE(own.init());
    progStyles = &own;
    struct Restore {
        ProgStyles *s;
        ~Restore() { progStyles = s; }
    } restore{savedStyles};
    bool ok = false;
    DopTestMarkiRpt d(&ok, nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(d.title()->text(), QStringLiteral("Дополнительная проверка маркированного товара"));
    const QString inn0 = QStringLiteral("7700000001"), inn1 = QStringLiteral("7700000002");
    QStringList seen, kinds;
    QString kept, afterEsc;
    EXPECT_EQ(run(d,
                  [&]() {
                      key(d, Qt::Key_Return);   // nothing typed
                      seen << d.errText();
                      kinds << kind(d);
                      SysLoad::putScMcData("0104600000000505215ABCdef93Ab12", 0);
                      key(d, Qt::Key_Return);   // check for the main register
                      kinds << kind(d);
                      seen << d.errText() << d.input()->text();
                      shootWidget(d.window(), QStringLiteral("dop_check"));
                      type(d, QStringLiteral("M2"));
                      key(d, Qt::Key_F7);   // the additional register
                      type(d, QStringLiteral("M3"));
                      key(d, Qt::Key_F4);   // write-off, main register
                      kinds << kind(d) + QLatin1Char(' ') + d.errText();
                      touch(d, QStringLiteral("СПИСАТЬ\\ДОП.ФР"));   // nothing typed: asks for it
                      seen << d.errText();
                      dk.rc = 1;
                      type(d, QStringLiteral("M5"));
                      touch(d, QStringLiteral("ПРОВЕРИТЬ\\ОСН.ФР"));
                      seen << d.errText();
                      kinds << kind(d);
                      kept = d.input()->text();
                      key(d, Qt::Key_F8);
                      seen << d.errText();
                      // Escape over a message: hidden and the line cleared at once.
                      key(d, Qt::Key_Escape);
                      afterEsc = d.errText() + QLatin1Char('|') + d.input()->text();
                      dk.rc = 0;
                      type(d, QStringLiteral("$$ESN2"));
                      key(d, Qt::Key_Return);
                  }),
              0);
    EXPECT_EQ(seen.join(QLatin1Char('|')).toStdString(),
              "Введите марку|марка 0104600000000505215ABCdef93Ab12 проверена||Введите марку|Ошибка 4: Марка не в обороте|"
              "Tellor Korvex. Списание не выполнено.");
    // The confirmations are messages, the failures errors.
    EXPECT_EQ(kinds.join(QLatin1Char('|')).toStdString(), "err|msg|msg марка M3 списана|err");
    EXPECT_EQ(kept, QStringLiteral("M5"));
    EXPECT_EQ(afterEsc, QStringLiteral("|"));
    EXPECT_EQ(dk.calls.join(QLatin1Char('|')).toStdString(),
              QStringList({QStringLiteral("check 0104600000000505215ABCdef93Ab12 %1 -1").arg(inn0),
                           QStringLiteral("check M2 %1 -1").arg(inn1), QStringLiteral("out M3 %1 -1").arg(inn0),
QStringLiteral("check M5 %1 -1").arg(inn0),
                           QStringLiteral("out M5 %1 -1").arg(inn1),
                           QStringLiteral("check 0104600000000505215EMLmark93Ab12 %1 -1").arg(inn0)})
                  .join(QLatin1Char('|')).toStdString());
}

TEST_F(DopDlg, LeavingNoLinkAndABrokenScreen)
{
    {
        bool ok = false;
        DopTestMarkiRpt d(&ok, nullptr);
        ASSERT_TRUE(ok);
        EXPECT_EQ(run(d, [&]() { touch(d, QStringLiteral("ВЫЙТИ")); }), 0);
    }
    {
        pduskorvex = nullptr;
        bool ok = false;
        DopTestMarkiRpt d(&ok, nullptr);
        QString seen;
        run(d, [&]() {
            type(d, QStringLiteral("M1"));
            key(d, Qt::Key_Return);
            seen = d.errText();
        });
        EXPECT_EQ(seen, QStringLiteral("Отчёт отсутствует"));
    }
    // A screen without its input line.
    const QList<XmlObj *> saved = *tabDsr->xmlObjs;
    QFile f(QStringLiteral(":/data/sys/kdomrpt.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    text.replace("/в/Vvod\"", "/в/Vvod2\"");
    const QString path = srabPath + QStringLiteral("/novvod.xml");
    z7test::writeBytes(path, text);
    *tabDsr->xmlObjs = beforeScreen;   // the broken screen alone
    QFile broken(path);
    ASSERT_EQ(tabDsr->xmlFileParser(&broken), 0);
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    bool ok = true;
    DopTestMarkiRpt d(&ok, nullptr);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(SysLog::loadMsgList.contains(QStringLiteral("Нет виджета Vvod."))) << SysLog::loadMsgList.join('|').toStdString();
    SysLog::flLoadMsg = false;
    SysLog::loadMsgList.clear();
    *tabDsr->xmlObjs = saved;
}

// The real link and the outside service on a loopback responder.
TEST_F(DopDlg, OverTheServiceOnALoopbackResponder)
{
    QFile x(QStringLiteral(":/data/tab/kdomnom1.xml"));
    ASSERT_EQ(tabDsr->xmlFileParser(&x), 0);
    QFile y(QStringLiteral(":/data/sys/sysadm_dusvrx.xml"));
    ASSERT_EQ(tabDsr->xmlFileParser(&y), 0);
    sa.setKeshFileAttr();
    nettest::Responder srv;
    DomNom1 dom;
    ASSERT_TRUE(dom.init());
    dom.url = srv.url(QStringLiteral("/fm/hs/fairy/checkit")).toString();
    dom.token = QStringLiteral("tok-1");
    dom.timeoutSec = 3;
    DomNom1 *savedDom = pdomnom1;
    pdomnom1 = &dom;
    DusKorvex link;
    pduskorvex = &link;
    bool ok = false;
    DopTestMarkiRpt d(&ok, nullptr);
    ASSERT_TRUE(ok);
    QStringList seen;
    srv.queue << nettest::httpAnswer(200, "OK", "OK") << nettest::httpAnswer(200, "OK", "ПЧЗ. Марка не в обороте");
    run(d, [&]() {
        type(d, QStringLiteral("M1"));
        key(d, Qt::Key_Return);
        seen << d.errText();
        type(d, QStringLiteral("M2"));
        key(d, Qt::Key_Return);
        seen << d.errText() << d.input()->text();
    });
    pdomnom1 = savedDom;
    ASSERT_EQ(srv.requests.size(), 2);
    EXPECT_TRUE(srv.requests.at(0).contains("\"cis\":\"M1\""));
    EXPECT_TRUE(srv.requests.at(0).contains("\"action\":\"check\""));
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen.at(0), QStringLiteral("марка M1 проверена"));
    EXPECT_TRUE(seen.at(1).startsWith(QStringLiteral("Ошибка 2: "))) << seen.at(1).toStdString();
    EXPECT_EQ(seen.at(2), QStringLiteral("M2"));
}

} // namespace

namespace {

// The administrator's entry of the dialog's name opens it; a screen that
// cannot be built is refused with the entry's message.
TEST_F(DopDlg, TheAdministratorsEntryOpensTheDialog)
{
    auto savedHook = KasAdmRpt::dopTestMarki;
    DopTestMarkiRpt::install();
    bool ok = false;
    KasAdmRpt adm(&ok);
    ASSERT_TRUE(adm.init());
    const QString entry = QStringLiteral("КА: Дополнительная проверка маркированного товара");
    bool seen = false;
    whenActive([]() { return shownTopLevel(QStringLiteral("DopTestMarkiRptWin")); },
               [&](QWidget *w) {
                   seen = true;
                   QTest::keyClick(w, Qt::Key_F10);
               });
    EXPECT_EQ(adm.execReport(entry, nullptr), 0);
    EXPECT_TRUE(seen);
    *tabDsr->xmlObjs = beforeScreen;   // no screen
    EXPECT_EQ(adm.execReport(entry, nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Ошибка инициализации"));
    KasAdmRpt::dopTestMarki = savedHook;
}

} // namespace
