// The one-row editor of the date and time offscreen: its digit keys are
// till-sized and reach the field in focus, and what is typed is in the work
// file when the editor is saved.

#include "AdmRptTestUtil.h"

#include "admin/win/RowEditWin.h"
#include "tables/FileKesh.h"
#include "ui/LineEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

using namespace z7test;

namespace {

class RowEditWinTest : public AdmRptTest
{
protected:
    void SetUp() override
    {
        AdmRptTest::SetUp();
        QFile f(QStringLiteral(":/data/sys/panelwins.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
        // Follows the parsing of the descriptions and comes before the test asks adm for its work
        // file.
        ASSERT_TRUE(adm.init());
    }
};

// Gives the first visible button with exactly this caption, or nullptr, which callers check before
// clicking.
QAbstractButton *keyOf(QWidget *w, const QString &caption)
{
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->text() == caption)
            return b;
    return nullptr;
}

TEST_F(RowEditWinTest, TheDigitKeysTypeTheDateAndTime)
{
    const QString fn = adm.workFile(QStringLiteral("установка даты и времени"));
    BinTabDsr *dsr = fileKesh->getFileDsr(fn);
    ASSERT_NE(dsr, nullptr);
    // An existing file is kept; the two writes below give both fields known values either way.
    if (!fileKesh->isFileExists(fn)) {
        ASSERT_EQ(fileKesh->creFileDflt(fn), 0);
    }
    ASSERT_TRUE(fileKesh->setReprToFile(fn, 0, QStringLiteral("Дата"), QStringLiteral("01-02-26")));
    ASSERT_TRUE(fileKesh->setReprToFile(fn, 0, QStringLiteral("Время"), QStringLiteral("10:20")));
    QStringList seen;
    QSize keySize;
    // Registered before editRow blocks in the editor, and run while the editor is open.
    answerModal([&](QWidget *w) {
        for (LineEdit *e : w->findChildren<LineEdit *>())
            if (e->isVisible())
                seen << e->text();
        QAbstractButton *seven = keyOf(w, QStringLiteral("7"));
        if (!seven) {
            ADD_FAILURE() << "no key 7 shown";
            // The editor has to be closed here, or editRow would not return and the test would
            // hang.
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            return;
        }
        // Copied now, since the button may be gone once the editor closes. If no key is found the
        // size stays at -1 by -1 and the size checks fail too.
        keySize = seven->size();
        shoot(w, QStringLiteral("rowedit-datetime"));
        LineEdit *date = nullptr;
        // The date field is recognised by the value written to the file above, not by an object
        // name.
        for (LineEdit *e : w->findChildren<LineEdit *>())
            if (e->isVisible() && e->text() == QStringLiteral("01-02-26"))
                date = e;
        ASSERT_NE(date, nullptr);
        QTest::mouseClick(date, Qt::LeftButton);
        // The click may leave the cursor inside the text. From the end, eight BS presses remove
        // the eight characters of "01-02-26", and the remaining keys type 25.12.26.
        date->end(false);
        for (const char *k : {"BS", "BS", "BS", "BS", "BS", "BS", "BS", "BS", "2", "5", ".", "1", "2", ".", "2", "6"}) {
            QAbstractButton *b = keyOf(w, QString::fromLatin1(k));
            ASSERT_NE(b, nullptr) << k;
            QTest::mouseClick(b, Qt::LeftButton);
        }
        shoot(w, QStringLiteral("rowedit-typed"));
        QAbstractButton *save = keyOf(w, QStringLiteral("ЗАПИСАТЬ"));
        ASSERT_NE(save, nullptr);
        QTest::mouseClick(save, Qt::LeftButton);
        // A window still visible means the save did not close it; rejecting it ends the modal loop
        // so that the failure is reported.
        if (w->isVisible()) {
            ADD_FAILURE() << "the editor stayed open after ЗАПИСАТЬ";
            shoot(w, QStringLiteral("rowedit-stayed"));
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
        }
    });
    RowEditWin::install();
    const int rc = KasAdmRpt::editRow(dsr, fn, QStringLiteral("Установка даты и времени"), nullptr);
    // Cleared before the checks, so the static hook does not stay behind for other tests.
    KasAdmRpt::editRow = nullptr;
    EXPECT_EQ(rc, 1);  // saved
    EXPECT_TRUE(seen.contains(QStringLiteral("01-02-26"))) << seen.join('|').toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("10:20"))) << seen.join('|').toStdString();
    EXPECT_GE(keySize.width(), 100);
    EXPECT_GE(keySize.height(), 80);
    // The date was keyed with dots and comes back with dashes, so this also covers its conversion
    // on the way to the file.
    EXPECT_EQ(fileKesh->getReprFromFile(fn, 0, QStringLiteral("Дата"), QStringLiteral("0,r, ")).trimmed(),
              QStringLiteral("25-12-26"));
    // The time was not touched, so saving the row must leave it as it was.
    EXPECT_EQ(fileKesh->getReprFromFile(fn, 0, QStringLiteral("Время"), QStringLiteral("0,r, ")).trimmed(),
              QStringLiteral("10:20"));
}

} // namespace
