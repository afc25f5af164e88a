// The correction receipt's form offscreen: what is typed into its fields is
// in the work file when the form is left.

#include "AdmRptTestUtil.h"

#include "admin/win/KorrEditWin.h"
#include "tables/FileKesh.h"
#include "ui/LineEdit.h"
#include "ui/PoiskWin.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace z7test;

namespace {

class KorrEditWinTest : public AdmRptTest
{
protected:
    // The base set-up runs first, because the description file is then parsed into m.reg, where
    // the test looks up its table by name.
    void SetUp() override
    {
        AdmRptTest::SetUp();
        QFile f(QStringLiteral(":/data/sys/redbin.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
    }
};

TEST_F(KorrEditWinTest, TheFormKeepsWhatIsTypedAndLeavesByEscape)
{
    KorrEditWin::install();
    BinTabDsr *dsr = m.reg->getBinTabDsr(QStringLiteral("Чек коррекции ФФД 1.05"));
    ASSERT_NE(dsr, nullptr);
    const QString fn = work.path() + QStringLiteral("/korrchek.bin");
    ASSERT_GE(fileKesh->setFileAttr(fn, dsr, false, true, true), 0);
    ASSERT_EQ(fileKesh->creFileDflt(fn), 0);
    bool shown = false;
    // Queued before editKorr, which blocks in the form's own event loop; the zero timer fires
    // inside that loop and drives the form. Capturing by reference is sound because the test's
    // locals outlive the call.
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        shown = w && w->isVisible() && w->width() > 0 && w->height() > 0;
        // With no modal window shown stays false, and the check after editKorr reports it.
        if (!w)
            return;
        // The sum of the receipt: its line is the first of the sums.
        LineEdit *sum = nullptr;
        // The field is found by its default text, so this relies on the freshly created file
        // holding zero sums and on child order.
        for (LineEdit *e : w->findChildren<LineEdit *>())
            if (e->isVisible() && e->text() == QStringLiteral("0.00")) {
                sum = e;
                break;
            }
        ASSERT_NE(sum, nullptr);
        QTest::mouseClick(sum, Qt::LeftButton);
        // The selection makes the typed sum replace "0.00" instead of being inserted into it.
        sum->selectAll();
        QTest::keyClicks(sum, QStringLiteral("120.50"));
        QTest::keyClick(sum, Qt::Key_Return);
        shootWidget(w, QStringLiteral("korr105"));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(KasAdmRpt::editKorr(dsr, fn, QStringLiteral("Чек коррекции ФФД 1.05"), nullptr), 0);
    EXPECT_TRUE(shown);
    // Read back through fileKesh, not from the widget, so the value must have reached the work
    // file; trimmed() drops any padding.
    EXPECT_EQ(fileKesh->getReprFromFile(fn, 0, QStringLiteral("Сумма расчёта"), QString()).trimmed(),
              QStringLiteral("120.50"));
    // The hook is a static pointer that outlives this test, so it is cleared for the tests that
    // follow.
    KasAdmRpt::editKorr = nullptr;
}

} // namespace
