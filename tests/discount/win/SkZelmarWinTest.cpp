// The questionnaire of a new bonus card in the real binary-file editor.

#include "discount/SkZelmarTestUtil.h"

#include "discount/win/SkZelmarWin.h"
#include "ui/RedBinDev.h"

#include "../../ui/TabEdTestUtil.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

using z7test::SkZelmarTest;

namespace {

class SkZelmarWinTest : public SkZelmarTest
{
protected:
    void SetUp() override
    {
        SkZelmarTest::SetUp();
        // the editor's screen descriptions in this test's registry
        ASSERT_TRUE(loadTabEdDescriptions());
        dk_type = QStringLiteral("dkTest");
        saved = SkZelmar::editRecord;
        SkZelmarWin::install();
    }
    void TearDown() override
    {
        SkZelmar::editRecord = saved;
        SkZelmarTest::TearDown();
    }
    decltype(SkZelmar::editRecord) saved;
    z7test::GlobalsGuard guard;
    ScreenSize screen{600, 800};
};

} // namespace

// The editor opens over the window with the questionnaire's fields; left
// without confirming, nothing is added and the report answers 72.
TEST_F(SkZelmarWinTest, QuestionnaireOpensInTheEditor)
{
    ASSERT_EQ(start(), 0);
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    QString texts;
    bool seen = false;
    QTimer::singleShot(300, [&] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        seen = true;
        for (QLabel *l : dlg->findChildren<QLabel *>())
            texts += l->text() + QLatin1Char('|');
        shootWidget(dlg, QStringLiteral("zelmar-questionnaire"));
        dlg->reject();
    });
    EXPECT_EQ(z->anketaPokRpt(&parent), 72);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(texts.contains(QStringLiteral("Анкета покупателя"))) << texts.toStdString();
    EXPECT_EQ(fk.getRowsOfFile(z->bonKrtFn, false), 0);
}
