// The act requisites window under the offscreen platform: the act's
// requisites typed and saved into the waybill row, the field order, the
// error window, and the information window with its key block.

#include "../EgaisPrihEnv.h"

#include "../../ui/UiTestUtil.h"

#include "app/SysLoad.h"
#include "egais/win/EgaisAktWid.h"
#include "egais/win/EgaisWinServicesWin.h"
#include "settings/NastrTerm.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/PoiskWin.h"
#include "ui/ProgStyles.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

using namespace z7test;

const QString kForm = QStringLiteral("Приём алкоголя/Форм.акта");
const QString kInfo = QStringLiteral("Приём алкоголя/ТТН/Доп.инф.");

class EgaisAktWidTest : public EgaisPrihEnv
{
protected:
    void SetUp() override
    {
        g.keep(nastrterm);
        g.keep(progStyles);
        nastrterm = &nt;
        ASSERT_TRUE(loadDescriptions());
        SysLoad::setRaznConst();
        for (const char *f : {"style.xml", "errwin.xml", "combobutton.xml", "helpklav.xml", "stdkbd.xml.std",
                              "kegaisscr.xml"})
            ASSERT_TRUE(parseDescriptionFile(QStringLiteral(":/data/sys/") + QLatin1String(f))) << f;
        ASSERT_TRUE(styles.init());
        progStyles = &styles;
        pointAtPeer();
        ASSERT_TRUE(startBoth());
        ASSERT_TRUE(makeModule());
        putDoc(QStringLiteral("WAYBILL_v4123"));
        putDoc(QStringLiteral("WAYBILL_v4124"));
        putDoc(QStringLiteral("FORM2REGINFO501"));
        ASSERT_EQ(prih->prihAkti(), 0);
        parent.resize(1280, 800);
    }
    void TearDown() override { EgaisWinServices::services = nullptr; }
    QString row(int r, const char *f) { return val(glob.aktiFn, r, QString::fromUtf8(f)); }
    QString local(int r, const char *f)
    {
        return val(glob.prhDir + glob.getSubDirForAkti(r) + QStringLiteral("/akti.bin"), 0, QString::fromUtf8(f));
    }
    static LineEdit *le(QWidget *w, const char *name) { return w->findChild<LineEdit *>(QString::fromLatin1(name)); }
    // Acts on the act window once it runs (it is found by its name); on a
    // loaded machine it may show later than the first look, which is made
    // again for up to 10 s.
    static void onAktWin(const std::function<void(QWidget *)> &act, int looksLeft = 400)
    {
        QTimer::singleShot(25, [act, looksLeft]() {
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->isVisible() && t->objectName() == QLatin1String("AktWin")) {
                    act(t);
                    return;
                }
            if (looksLeft > 0)
                onAktWin(act, looksLeft - 1);
            else
                ADD_FAILURE() << "no act window";
        });
    }
    // The act window's own focus, whether or not the platform has made the
    // window active yet (on a loaded machine that comes late, or another
    // window still holds it).
    static QWidget *target(QWidget *d)
    {
        QWidget *f = d->focusWidget();
        return f ? f : d;
    }
    static QString focused(QWidget *d)
    {
        QWidget *f = d->focusWidget();
        return f ? f->objectName() : QString();
    }
    ProgStyles styles;
    ScreenSize screen{1280, 800};
    QWidget parent;
    TypeKXY kompost;
};

} // namespace

// The fields in their order and the requisites saved on the way out; a
// registration id typed over a waybill that has one changes nothing.
TEST_F(EgaisAktWidTest, FormFieldsAndSavingTheRequisites)
{
    for (int r : {0, 1}) {
        glob.setCurTTN(r);
        const QString regBefore = row(r, "идент.ТТН");
        const QString staBefore = row(r, "состояние");
        int rc = -1;
        EgaisAktWid w(&parent, &rc, kForm, true, glob.aktiFn);
        ASSERT_EQ(rc, 0) << w.getLastMsg().toStdString();
        QSignalSpy keys(&w, &EgaisAktWid::snKey);
        QStringList order;
        QString title;
        onAktWin([&](QWidget *d) {
            if (r == 0)
                shoot(d, QStringLiteral("aktwid_form"));
            title = d->findChild<QLabel *>(QStringLiteral("Title"))->text();
            order << focused(d);
            QTest::keyClicks(le(d, "AktNom"), QStringLiteral("17-7"));
            QTest::keyClick(target(d), Qt::Key_Return);  // "VNIZ"
            order << focused(d);
            le(d, "AktDat")->setText(QStringLiteral("2019-03-20"));
            w.nextWid();
            order << focused(d);
            le(d, "AktKom")->setText(QStringLiteral("без замечаний"));
            w.nextWid();  // from the last field round to the first
            order << focused(d);
            w.prevWid();  // and back from the first to the last
            order << focused(d);
            w.firstWid();
            order << focused(d);
            le(d, "RegB")->setText(QStringLiteral("FB-TYPED"));
            w.lastWid();
            order << focused(d);
            QTest::keyClick(target(d), Qt::Key_F10);
        });
        EXPECT_EQ(w.exec(), 0);
        EXPECT_EQ(order, (QStringList{"AktNom", "AktDat", "AktKom", "RegB", "AktKom", "RegB", "AktKom"}));
        EXPECT_EQ(title, QStringLiteral("Накладная № %1 от %2").arg(row(r, "номер ТТН"), row(r, "дата ТТН")));
        EXPECT_EQ(keys.count(), 0);
        EXPECT_EQ(row(r, "номер Акта"), QStringLiteral("17-7"));
        EXPECT_EQ(row(r, "дата Акта"), QStringLiteral("2019-03-20"));
        EXPECT_EQ(row(r, "комент.Акта"), QStringLiteral("без замечаний"));
        EXPECT_EQ(local(r, "номер Акта"), QStringLiteral("17-7"));
        if (regBefore.isEmpty()) {
            EXPECT_EQ(row(r, "идент.ТТН"), QStringLiteral("FB-TYPED"));
            EXPECT_EQ(row(r, "состояние"), QStringLiteral("в работе"));
        } else {
            EXPECT_EQ(row(r, "идент.ТТН"), regBefore);
            EXPECT_EQ(row(r, "состояние"), staBefore);
        }
    }
}

// An act that went out keeps its requisites: read-only, and every way out
// leaves the row as it was.
TEST_F(EgaisAktWidTest, TheRequisitesOfASentActStayAsSent)
{
    const struct {
        const char *state;
        Qt::Key key;  // the way out
    } cases[] = {{"акт отправлен", Qt::Key_F10}, {"акт принят", Qt::Key_F10}, {"акт не подтверждён", Qt::Key_F2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        glob.setCurTTN(0);
        ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, 0, QStringLiteral("состояние"), QString::fromUtf8(c.state)));
        ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, 0, QStringLiteral("номер Акта"), QStringLiteral("5")));
        ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, 0, QStringLiteral("комент.Акта"), QStringLiteral("отправлен")));
        int rc = -1;
        EgaisAktWid w(&parent, &rc, kForm, true, glob.aktiFn);
        ASSERT_EQ(rc, 0) << w.getLastMsg().toStdString();
        bool readOnly = false;
        onAktWin([&](QWidget *d) {
            readOnly = le(d, "AktNom")->isReadOnly() && le(d, "AktDat")->isReadOnly() && le(d, "AktKom")->isReadOnly()
                       && le(d, "RegB")->isReadOnly();
            QTest::keyClicks(le(d, "AktNom"), QStringLiteral("6"));
            le(d, "AktKom")->setText(QStringLiteral("другой"));
            QTest::keyClick(target(d), c.key);
            if (c.key != Qt::Key_F10)
                QTest::keyClick(target(d), Qt::Key_F10);
        });
        EXPECT_EQ(w.exec(), 0);
        EXPECT_TRUE(readOnly);
        EXPECT_EQ(row(0, "номер Акта"), QStringLiteral("5"));
        EXPECT_EQ(row(0, "комент.Акта"), QStringLiteral("отправлен"));
        EXPECT_EQ(row(0, "состояние"), QString::fromUtf8(c.state));
    }
}

// The error window: "SBROS" with none shown does nothing, a key or a press
// on the message closes it, a send key closes it and sends.
TEST_F(EgaisAktWidTest, ErrorWindowAndSendKeys)
{
    glob.setCurTTN(1);
    int rc = -1;
    EgaisAktWid w(&parent, &rc, kForm, true, glob.aktiFn);
    ASSERT_EQ(rc, 0) << w.getLastMsg().toStdString();
    QStringList sent;
    QObject::connect(&w, &EgaisAktWid::snKey, [&](const QString &pk) {
        sent << pk;
        w.error(1, QStringLiteral("Акт уже отправлен."));
        w.reOutSta();
    });
    QList<bool> shown;
    bool stillOpen = false;
    onAktWin([&](QWidget *d) {
        QTest::keyClick(target(d), Qt::Key_Escape);  // "SBROS", nothing shown
        stillOpen = d->isVisible();
        w.error(1, QStringLiteral("Первое."));
        w.error(1, QStringLiteral("Второе."));
        shown << isErrWinVisible(w.errWin);
        const QString text = w.errWin.message ? w.errWin.message->text() : QString();
        shown << (text.contains(QStringLiteral("Первое.")) && text.contains(QStringLiteral("Второе.")));
        QTest::keyClick(target(d), Qt::Key_Escape);
        shown << isErrWinVisible(w.errWin);
        w.error(0, QStringLiteral("Сообщение."));
        QTest::mousePress(w.errWin.message, Qt::LeftButton);
        shown << isErrWinVisible(w.errWin);
        w.error(1, QStringLiteral("Ещё."));
        QTest::keyClick(target(d), Qt::Key_F2);  // closes it and sends
        shown << isErrWinVisible(w.errWin);  // the module's answer to the send
        QTest::keyClick(target(d), Qt::Key_F6);
        QTest::keyClick(target(d), Qt::Key_F8);
        QTest::keyClick(target(d), Qt::Key_F10);
    });
    static_cast<void>(w.exec()); // the case reads what the keys did while the window was open
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(shown, (QList<bool>{true, true, false, false, true}));
    EXPECT_EQ(sent, (QStringList{"PRINAKT", "OTKLAKT", "OCHISAKT"}));
}

// The information window: read only, F7 ignored, its touch key
// "Коментарий\поставщика" goes to the module as "KOMPOST"; through the
// module (prihDopInf) over a row of the common table.
TEST_F(EgaisAktWidTest, InformationWindowAndDopInf)
{
    EgaisWinServicesWin::install();
    glob.setCurTTN(0);
    ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, 1, QStringLiteral("комент.поставщика на Акт"), QStringLiteral("Бой 2 бут.")));
    QStringList labels;
    bool readOnly = false;
    QString comment;
    onAktWin([&](QWidget *d) {
        shoot(d, QStringLiteral("aktwid_info"));
        for (const char *n : {"NomTTN", "DatTTN", "AktRplKom"})
            labels << d->findChild<QLabel *>(QString::fromLatin1(n))->text();
        readOnly = le(d, "AktNom")->isReadOnly();
        QTest::keyClick(d, Qt::Key_F7);  // ignored: no window opens
        // The touch key of the key block.
        PoiskWin *pw = qobject_cast<PoiskWin *>(d);
        ASSERT_TRUE(pw);
        answerModal([&](QWidget *q) {
            for (QWidget *c : q->findChildren<QWidget *>())
                comment += c->property("text").toString() + c->property("plainText").toString();
            QTest::keyClick(q, Qt::Key_Return);
        });
        emit pw->kbkxy(kompost);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // The key of the block: found from a window built for the purpose.
    {
        int rc = -1;
        EgaisAktWid probe(&parent, &rc, kInfo, false, glob.aktiFn);
        ASSERT_EQ(rc, 0) << probe.getLastMsg().toStdString();
        for (const PbKeyDescr &k : probe.kbdKeys)
            if (k.pkList && k.pkList->value(0) == QStringLiteral("KOMPOST"))
                kompost = k.kxy;
        ASSERT_NE(kompost.k, -1);
    }
    EXPECT_EQ(prih->prihDopInf(1, &parent), 0) << prih->getLastMsg().toStdString();
    EXPECT_EQ(labels, (QStringList{row(1, "номер ТТН"), row(1, "дата ТТН"), QStringLiteral("Бой 2 бут.")}));
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(comment.contains(QStringLiteral("Бой 2 бут."))) << comment.toStdString();
}

// A description without a required widget: its name, rc 1.
TEST_F(EgaisAktWidTest, MissingWidget)
{
    ASSERT_TRUE(parseDescriptionFile(uiFixture(QStringLiteral("egais_aktwid"), QStringLiteral("noaktnom.xml"))));
    int rc = -1;
    EgaisAktWid w(&parent, &rc, QStringLiteral("Акт без номера"), true, glob.aktiFn);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(w.getLastMsg(), QStringLiteral("Нет виджета AktNom."));
}
