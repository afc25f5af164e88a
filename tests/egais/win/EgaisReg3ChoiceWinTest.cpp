// The choice of a register-3 form B for the request of its marks under the
// offscreen platform: the list with the request states, "Очистка" on a row
// and leaving the window.

#include "../AvtRptDouble.h"
#include "../EgaisPrihEnv.h"

#include "../../ui/UiTestUtil.h"

#include "app/SysLoad.h"
#include "egais/EgaisReg3Ost.h"
#include "egais/win/EgaisWinServicesWin.h"
#include "settings/NastrTerm.h"
#include "ui/ProgStyles.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

using namespace z7test;

// Shows the list of form B codes whose marks can be requested and clears a failed request from it.
// SetUp starts the waybill module, creates the register-3 object and installs the real window
// services, with a double for the report services. The test prepares two forms and one failed
// request on disk, then lets alkGetMrkForFb2 open the list, and compares its rows before and after
// the clear key.
class EgaisReg3ChoiceWinTest : public EgaisPrihEnv
{
protected:
    void SetUp() override
    {
        g.keep(nastrterm);
        g.keep(progStyles);
        // The report services pointer is also kept by the guard, so TearDown has just the window
        // services to clear.
        g.keep(AvtRptServices::services);
        nastrterm = &nt;
        ASSERT_TRUE(startPrih());
        SysLoad::setRaznConst();
        for (const char *f : {"style.xml", "errwin.xml", "combobutton.xml", "helpklav.xml", "stdkbd.xml.std",
                              "poiskdev.xml", "kegaisscr.xml"})
            ASSERT_TRUE(parseDescriptionFile(QStringLiteral(":/data/sys/") + QLatin1String(f))) << f;
        ASSERT_TRUE(styles.init());
        progStyles = &styles;
        bool ok = false;
        reg3.reset(new EgaisReg3Ost(&ok));
        reg3->init();
        EgaisWinServicesWin::install();
        AvtRptServices::services = &aws;
        parent.resize(1280, 800);
    }
    void TearDown() override { EgaisWinServices::services = nullptr; }
    // Turns the table into lines such as "Вино белое|FB-0011|в работе". A cell without an item
    // counts as empty, and rows with no text are left out, so blank filler rows do not affect the
    // comparison.
    static QStringList rows(QTableWidget *t)
    {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r) {
            QStringList v;
            for (int c = 0; c < t->columnCount(); ++c)
                v << (t->item(r, c) ? t->item(r, c)->text().trimmed() : QString());
            if (!v.join(QString()).isEmpty())
                out << v.join(QLatin1Char('|'));
        }
        return out;
    }
    ProgStyles styles;
    ScreenSize screen{1280, 800};
    AvtRptServicesDouble aws;
    QWidget parent;
    // Declared last and so destroyed first, while the services double above still exists.
    std::unique_ptr<EgaisReg3Ost> reg3;
};

} // namespace

TEST_F(EgaisReg3ChoiceWinTest, TheListAndItsClearKey)
{
    writeBytes(fb2Reg3TxtFfn, "FB-0011,FB-0012");
    // These calls answer false on success, hence ASSERT_FALSE.
    ASSERT_FALSE(reg3->alkAddNamFb2Stat(QStringLiteral("Вино белое"), QStringLiteral("FB-0011")));
    ASSERT_FALSE(reg3->alkAddNamFb2Stat(QStringLiteral("Вино красное"), QStringLiteral("FB-0012")));
    // A failed request of FB-0012.
    ASSERT_TRUE(reg3->setFb2Ffn(QStringLiteral("FB-0012")));
    // Creates the request file of FB-0012, the form selected just before; setReq then writes the
    // error state into it. Without the selection the path would not belong to that form.
    ASSERT_EQ(fk.creFileDflt(reg3->fb2AktFfn), 0);
    ASSERT_TRUE(reg3->setReq(QStringLiteral("состояние"), QStringLiteral("ошибка")));
    // A copy of the path, so the check at the end looks at the file of FB-0012 whichever form is
    // selected by then.
    const QString akt = reg3->fb2AktFfn;
    ASSERT_TRUE(QFileInfo::exists(akt));

    QStringList first, second, keys;
    QString title;
    whenModal([&](QWidget *w) {
        auto *t = w->findChild<QTableWidget *>(QStringLiteral("TabWid"));
        ASSERT_TRUE(t);
        title = w->findChild<QLabel *>(QStringLiteral("Zagolovok"))->text();
        first = rows(t);
        // Hidden buttons are skipped, since the check is about the keys the operator can see.
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->isVisible())
                keys << b->text();
        shootWidget(w, QStringLiteral("reg3choice"));
        t->setFocus();
        // F2 clears the current row, so row 1, FB-0012, is selected first.
        t->setCurrentCell(1, 0);
        keyTo(w, Qt::Key_F2);
        // The list again, with the row cleared; the platform need not make
        // it active again.
        whenBack(w, [&](QWidget *again) {
            second = rows(again->findChild<QTableWidget *>(QStringLiteral("TabWid")));
            keyTo(again, Qt::Key_F10);
        });
    });
    EXPECT_EQ(reg3->alkGetMrkForFb2(&parent), 0) << reg3->getLastMsg().toStdString();
    EXPECT_EQ(title, QStringLiteral("Выбор алкоголя для получения марок"));
    EXPECT_EQ(first, (QStringList{QStringLiteral("Вино белое|FB-0011|в работе"),
                                  QStringLiteral("Вино красное|FB-0012|ошибка")}));
    EXPECT_TRUE(keys.contains(QStringLiteral("Очистка"))) << keys.join(QLatin1Char(',')).toStdString();
    // The cleared row goes from "ошибка" back to "в работе" and the other row is unchanged; the
    // request file itself must be gone as well.
    EXPECT_EQ(second, (QStringList{QStringLiteral("Вино белое|FB-0011|в работе"),
                                   QStringLiteral("Вино красное|FB-0012|в работе")}));
    EXPECT_FALSE(QFileInfo::exists(akt));
    EXPECT_FALSE(QFileInfo::exists(reg3->kraFb2Ffn));
    EXPECT_EQ(aws.alive, 0);
}
