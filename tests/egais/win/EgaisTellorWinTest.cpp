// The progress window of an EGAIS cheque under the offscreen platform: its
// title, and its cancel key (or Escape) ending the wait at once.

#include "../EgaisTellorEnv.h"

#include "../../ui/UiTestUtil.h"

#include "admin/win/RptExecWin.h"
#include "ui/ProgStyles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using namespace z7test;

RptExecWin *shown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<RptExecWin *>(w); r && r->isVisible())
            return r;
    return nullptr;
}

class EgaisTellorWinTest : public EgaisTellorEnv
{
protected:
    void SetUp() override
    {
        EgaisTellorEnv::SetUp();
        SysLoad::setRaznConst();
        for (const char *f : {":/data/sys/style.xml", ":/data/sys/rptexec.xml"})
            ASSERT_TRUE(parseDescriptionFile(QString::fromLatin1(f))) << f;
        if (!progStyles)
            progStyles = new ProgStyles();
        ASSERT_TRUE(progStyles->init());
        ASSERT_NO_FATAL_FAILURE(saleSetUp());
        eg.utmTimeout = 5;
        z7test::UtmReply late;
        late.body = "<A><url>u</url><sign>s</sign><ver>2</ver></A>";
        late.delayMs = 3000;
        peer.on("POST", "/xml?type=ChequeEnum", late);
    }
    ScreenSize screen{1280, 800};
};

TEST_F(EgaisTellorWinTest, CancelKeyAndEscapeEndTheWaitAtOnce)
{
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Отмена");
        receipt(2, {{vodka, {mark(escape ? 'E' : 'O')}}});
        QString title;
        QTimer::singleShot(150, [&title, escape] {
            RptExecWin *w = shown();
            if (!w)
                return;
            title = w->title->text();
            shootWidget(w, QStringLiteral("egais_cheque"));
            if (escape)
                QTest::keyClick(w, Qt::Key_Escape);
            else
                QTest::mouseClick(w->otmena, Qt::LeftButton);
        });
        QElapsedTimer t;
        t.start();
        const TypeAlkChekRez rez = eg.putAlkChek(&chek, false, nullptr);
        EXPECT_EQ(title, QStringLiteral("Выгрузка ЕГАИС-чека для алкоголя."));
        EXPECT_EQ(rez.rc, 1);
        // FIXED: the operator's cancel was reported as a lost link.
        EXPECT_EQ(rez.msg, QStringLiteral("ЕГАИС. Выгрузка ЕГАИС-чека отменена операторм."));
        EXPECT_LT(t.elapsed(), 1500);
        EXPECT_EQ(shown(), nullptr) << "the window is gone";
        EXPECT_TRUE(eg.testEgaisMarkaTov(&chek)) << "nothing reported";
    }
}

} // namespace
