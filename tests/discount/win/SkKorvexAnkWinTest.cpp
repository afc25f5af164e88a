// The Korvex buyer questionnaire in the real binary-file editor.

#include "discount/SkKorvexTestUtil.h"

#include "discount/win/SkKorvexWin.h"
#include "app/SysLoad.h"
#include "ui/ProgStyles.h"
#include "ui/RedBinDev.h"

#include "../../ui/TabEdTestUtil.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>

using z7test::SkKorvexTest;

namespace {

class SkKorvexAnkWin : public SkKorvexTest
{
protected:
    void SetUp() override
    {
        SkKorvexTest::SetUp();
        if (HasFatalFailure())
            return;
        // the editor's descriptions in this test's own registry (the shared
        // loader keeps them in the first registry of the program)
        for (const QString &f : {uiFixture(QStringLiteral("ui_builder"), QStringLiteral("user.xml")),
                                 QStringLiteral(":/data/sys/style.xml"), QStringLiteral(":/data/sys/errwin.xml"),
                                 QStringLiteral(":/data/sys/combobutton.xml"), QStringLiteral(":/data/sys/helpklav.xml"),
                                 QStringLiteral(":/data/sys/redtxt.xml"), QStringLiteral(":/data/sys/stdkbd.xml.std"),
                                 QStringLiteral(":/data/sys/redbin.xml"), QStringLiteral(":/data/sys/poisktxt.xml"),
                                 QStringLiteral(":/data/sys/rptexec.xml")})
            ASSERT_TRUE(parseDescriptionFile(f)) << f.toStdString();
        SysLoad::setRaznConst();
        if (!progStyles)
            progStyles = new ProgStyles();
        ASSERT_TRUE(progStyles->init());
        dk_type = QStringLiteral("dkTest");
        ASSERT_EQ(start(), 0);
        rows("Анкета покупателя по бонусной карте/Конфигурация",
             {{"Фамилия", "Текст", "", "30"}, {"НомерКарты", "Текст", "", "20"}});
        ASSERT_EQ(k->resetTab(prefix() + QStringLiteral("Анкета покупателя по бонусной карте/Конфигурация")).first, 0);
        QFile x(SkKorvex::ksbkFileName());
        ASSERT_EQ(m.reg->xmlFileParser(&x), 0);
        ASSERT_EQ(start(), 0);
        link.localUnldDir = work.path() + QStringLiteral("/unld");
        saved = SkKorvex::anketaEdit;
        SkKorvexWin::install();
    }
    void TearDown() override
    {
        SkKorvex::anketaEdit = saved;
        SkKorvexTest::TearDown();
    }
    decltype(SkKorvex::anketaEdit) saved;
    z7test::GlobalsGuard guard;
    ScreenSize screen{600, 800};
};

} // namespace

// The editor opens with the questionnaire's title and fields; left without
// confirming it answers 33 and writes nothing; confirmed, the file is there.
TEST_F(SkKorvexAnkWin, QuestionnaireInTheEditor)
{
    QWidget parent;
    parent.resize(600, 800);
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
        shootWidget(dlg, QStringLiteral("korvex-questionnaire"));
        dlg->reject();
    });
    EXPECT_EQ(k->anketaPokRpt(&parent), 33);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(texts.contains(QStringLiteral("Анкета покупателя"))) << texts.toStdString();
    EXPECT_FALSE(QDir(work.path() + QStringLiteral("/unld")).exists()
                 && !QDir(work.path() + QStringLiteral("/unld")).entryList(QDir::Files).isEmpty());

    ASSERT_TRUE(fk.setReprToFile(k->anketaFn, 0, QStringLiteral("НомерКарты"), QStringLiteral("42")));
    seen = false;
    QTimer::singleShot(300, [&] {
        // the operator confirms the record
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        seen = true;
        dlg->accept();
    });
    // The safety net goes with the test: it must not close a window of the next one.
    QTimer::singleShot(3000, &parent, [] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
    EXPECT_EQ(k->redAnketaPokRpt(&parent), 0);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(QFile::exists(work.path() + QStringLiteral("/unld/anketa42.txt")));
}
