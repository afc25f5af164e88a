// The one-record editor: commits and refusals by field kind, read-only
// fields, combo choices written at once, stored values without an item,
// a record of the wrong length.
#include "ui/UiTestUtil.h"

#include "support/FailingFs.h"
#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "ui/EnumButton.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/PoiskWin.h"
#include "ui/SaWidFileDlg.h"
#include "ui/TabViews.h"

#include <QComboBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each test starts from a file on disk holding the description's default record, registered in a
// FileKesh of its own that takes the place of the global one. The tests edit through the dialog
// and read back through fk, or compare the raw bytes of the file. Their expected starting values
// come from that record: "Касса" for the name, 7 for the number, 5 for the code.
class SaWid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadUiDescriptions());
        // A function-local static is set once per process, so the first SetUp parses both
        // descriptions and later tests reuse the answer. If either parse fails, every following
        // SetUp stops at the check below.
        static bool ours = parseDescriptionFile(":/data/sys/panelwins.xml")
                           && parseDescriptionFile(uiFixture("sawid", "onerow.xml"));
        ASSERT_TRUE(ours);
        dsr = tabDsr->getBinTabDsr("Тест редактор");
        ASSERT_TRUE(dsr);
        // The guard is told of the global while it still holds its old pointer; after the next
        // line that pointer would be lost.
        g.keep(fileKesh);
        fileKesh = &fk;
        file = g.path("/onerow.bin");
        // The bytes go to disk before the file is registered, so the cache meets a file that
        // already has one whole record.
        ASSERT_TRUE(z7test::writeBytes(file, dsr->dfltRec));
        ASSERT_GE(fk.setFileAttr(file, dsr, false, false, true), 0);
    }

    // rez starts at -1, so finding 0 proves that the constructor reported success. The check is an
    // EXPECT because a fatal ASSERT returns without a value, which does not compile in a function
    // returning a pointer.
    std::unique_ptr<SaWidFileDlg> make(bool digits)
    {
        int rez = -1;
        auto d = std::make_unique<SaWidFileDlg>(dsr, nullptr, &rez, "Редактор файла с одним рядом", file,
                                                "Установка", false, digits);
        EXPECT_EQ(rez, 0);
        return d;
    }

    // Gives null when the column's editor is not a LineEdit, and callers use the result unchecked,
    // so pass only text columns (0, 1, 2 and 4 here). Column 3 is a combo box and column 5 an
    // EnumButton.
    LineEdit *le(SaWidFileDlg *d, int i) { return qobject_cast<LineEdit *>(d->viewDsr->columns->at(i)->widget); }

    ScreenSize screen{1280, 800};
    z7test::GlobalsGuard g;
    FileKesh fk;
    BinTabDsr *dsr = nullptr;
    QString file;
};

} // namespace

TEST_F(SaWid, CommitAndRefusalByFieldKind)
{
    // stored is compared for accepted rows only. A refused row is checked against the value read
    // before the edit, so its stored text has no effect.
    struct Case { int fld; const char *text; bool ok; const char *stored; };
    const Case cases[] = {
        {0, "Бар", true, "Бар"},
        {1, "12", true, "12"},
        {1, "1x", false, "7"},
        {2, "17-12-26", true, "17-12-26"},
        {2, "99-99-99", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(z7test::writeBytes(file, dsr->dfltRec));
        // writeBytes changes the disk without going through fk, so fk has to reload. Otherwise a
        // case could start from what the previous one committed, such as "Бар" in the name.
        ASSERT_TRUE(fk.reload(file));
        auto d = make(true);
        ASSERT_TRUE(d->reOutSaWid());
        // Read before the commit, as the reference for a refusal. The column name is picked from
        // fld: 0 is the name, 1 the number and anything else the date, so a case for another
        // column needs this choice extended, here and below.
        const QString before = fk.getReprFromFile(file, 0, c.fld == 0 ? "Название" : c.fld == 1 ? "Номер" : "Дата", "");
        le(d.get(), c.fld)->setText(QString::fromUtf8(c.text));
        // Qt counts a child widget as visible only once its window is shown, and a refusal is
        // checked by the error line being visible.
        d->dlg->show();
        EXPECT_EQ(d->putOneRow(), c.ok);
        const QString now = fk.getReprFromFile(file, 0, c.fld == 0 ? "Название" : c.fld == 1 ? "Номер" : "Дата", "");
        if (c.ok) {
            EXPECT_EQ(now, QString::fromUtf8(c.stored));
        } else {
            EXPECT_EQ(now, before) << "nothing written";
            EXPECT_EQ(d->curFld, c.fld) << "the field is selected";
            EXPECT_TRUE(isErrWinVisible(d->errWin));
            ASSERT_TRUE(d->errWin.message);
            EXPECT_TRUE(d->errWin.message->text().contains("Колонка ")) << d->errWin.message->text().toStdString();
            EXPECT_TRUE(d->errWin.message->text().contains(" - неверное значение."));
        }
    }
}

TEST_F(SaWid, ReadOnlyFieldAndComboChoice)
{
    auto d = make(false);
    ASSERT_TRUE(d->reOutSaWid());
    // The typed 99 neither blocks the commit nor reaches the file: putOneRow succeeds and the code
    // stays 5.
    le(d.get(), 4)->setText("99");
    ASSERT_TRUE(d->putOneRow());
    EXPECT_EQ(fk.getIntFromFile(file, 0, "Код"), 5) << "read-only fields are never written";

    auto *cb = qobject_cast<QComboBox *>(d->viewDsr->columns->at(3)->widget);
    ASSERT_TRUE(cb);
    d->dlg->show();
    le(d.get(), 1)->setText("1x");  // a wrong value elsewhere does not stop the choice
    // The column is made current first, then the index change itself does the saving: no putOneRow
    // follows. The number still reads 7 afterwards, so the pending "1x" was left out of the write.
    d->slSectionPressedZ7(3);
    cb->setCurrentIndex(2);
    EXPECT_EQ(fk.getReprFromFile(file, 0, "Режим", ""), "обмен") << "in the file at once";
    EXPECT_EQ(fk.getIntFromFile(file, 0, "Номер"), 7);
}

TEST_F(SaWid, ARefusedWriteIsToldAndTheFileKeepsItsRecord)
{
    auto d = make(false);
    ASSERT_TRUE(d->reOutSaWid());
    d->dlg->show();
    auto *cb = qobject_cast<QComboBox *>(d->viewDsr->columns->at(3)->widget);
    ASSERT_TRUE(cb);
    // Taken from the disk rather than from fk, so the last check of the test is about the file
    // itself.
    const QByteArray before = z7test::readBytes(file);
    {
        // The write failure lasts as long as this object lives. The final comparison stands
        // outside the block so that it reads the file once its path is usable again.
        z7test::FailingPath fail(file, z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(fail.ready());
        le(d.get(), 0)->setText("Бар");
        EXPECT_FALSE(d->putOneRow());
        ASSERT_TRUE(d->errWin.message);
        EXPECT_TRUE(d->errWin.message->text().contains("Запись не сохранена.")) << d->errWin.message->text().toStdString();
        errWinZakr(d->errWin);
        d->slSectionPressedZ7(3);
        const int shown = cb->currentIndex();
        // Setting a combo box to the index it already shows emits no change signal, and no write
        // would be tried. The target must therefore differ from the current item: 2 gives 1,
        // anything else gives 2.
        cb->setCurrentIndex(shown == 2 ? 1 : 2);
        EXPECT_TRUE(d->errWin.message->text().contains("Запись не сохранена."));
    }
    EXPECT_EQ(z7test::readBytes(file), before);
}

TEST_F(SaWid, WrongRecordLengthAndExitKeys)
{
    {
        auto d = make(true);
        // The dialog is built while the record is still whole, then the file shrinks to 3 bytes
        // under it. Loading has to fail, and exec has to return 2 instead of waiting for keys.
        ASSERT_TRUE(z7test::writeBytes(file, QByteArray(3, 'x')));
        ASSERT_TRUE(fk.reload(file));
        EXPECT_FALSE(d->reOutSaWid());
        EXPECT_EQ(d->exec(0, TypeErrText_()), 2);
    }
    ASSERT_TRUE(z7test::writeBytes(file, dsr->dfltRec));
    ASSERT_TRUE(fk.reload(file));
    auto d = make(true);
    // exec blocks in its own event loop, so the keys are queued beforehand and run once that loop
    // starts. The lambda holds d by reference, which is valid because exec returns within this
    // scope.
    QTimer::singleShot(0, [&]() {
        le(d.get(), 1)->setText("1x");
        d->pkKey("VIHOD");  // the commit fails: the dialog stays
        EXPECT_TRUE(isErrWinVisible(d->errWin));
        d->pkKey("SBROS");  // closes the error line and restores the field
        EXPECT_FALSE(isErrWinVisible(d->errWin));
        EXPECT_EQ(le(d.get(), 1)->text(), "7");
        le(d.get(), 0)->setText("Кафе");
        // With the number restored to 7 every field is valid again, so this commit succeeds and
        // exec ends with 1.
        d->pkKey("ZAPIS");
    });
    EXPECT_EQ(d->exec(0, TypeErrText_()), 1);
    EXPECT_EQ(fk.getReprFromFile(file, 0, "Название", ""), "Кафе");
    // The global pointer is cleared so that nothing set during this run is left for later tests.
    pwidScMc = nullptr;
}

TEST_F(SaWid, AFailedCommitLeavesNothingForALaterChoiceToSave)
{
    // The operator was told the commit failed: a combo choice made afterwards
    // saves the record as the file had it, not the values typed before the failure.
    for (const bool writeFails : {false, true}) {
        SCOPED_TRACE(writeFails ? "the write fails" : "a later field is wrong");
        ASSERT_TRUE(z7test::writeBytes(file, dsr->dfltRec));
        ASSERT_TRUE(fk.reload(file));
        auto d = make(false);
        ASSERT_TRUE(d->reOutSaWid());
        d->dlg->show();
        auto *cb = qobject_cast<QComboBox *>(d->viewDsr->columns->at(3)->widget);
        ASSERT_TRUE(cb);
        // The name is valid and stands before the number, so a commit going through the columns
        // could take "Бар" in before it meets the failure. The final checks look for "Касса" to
        // show that it did not stay behind.
        le(d.get(), 0)->setText("Бар");
        {
            // Declared outside the if so that the failure still holds during putOneRow. It ends
            // with the block, because the combo choice that follows must be able to write.
            std::unique_ptr<z7test::FailingPath> fail;
            if (writeFails) {
                fail = std::make_unique<z7test::FailingPath>(file, z7test::FsFailure::FolderInPlace);
                ASSERT_TRUE(fail->ready());
            } else {
                le(d.get(), 1)->setText("1x");
            }
            EXPECT_FALSE(d->putOneRow());
        }
        errWinZakr(d->errWin);
        d->slSectionPressedZ7(3);
        cb->setCurrentIndex(2);
        EXPECT_EQ(fk.getReprFromFile(file, 0, "Режим", ""), "обмен") << "the choice is saved";
        EXPECT_EQ(fk.getReprFromFile(file, 0, "Название", ""), "Касса");
        EXPECT_EQ(fk.getIntFromFile(file, 0, "Номер"), 7);
    }
}

TEST_F(SaWid, AStoredValueWithoutAnItemIsNotCommittedAsTheItemShownBefore)
{
    auto d = make(false);
    // 1 is used because it is not the first item: after the later commit, a stored 1 would betray
    // the old item, while 0 is the first one.
    ASSERT_TRUE(fk.setIntToFile(file, 0, "Печать", 1));
    ASSERT_TRUE(d->reOutSaWid());
    auto *eb = qobject_cast<EnumButton *>(d->viewDsr->columns->at(5)->widget);
    auto *cb = qobject_cast<QComboBox *>(d->viewDsr->columns->at(3)->widget);
    ASSERT_TRUE(eb);
    ASSERT_TRUE(cb);
    EXPECT_EQ(eb->text(), "Да");

    // The file now holds numbers that neither choice list has: both editors show
    // no item, and a commit stores the first item for each, as for a combo box.
    ASSERT_TRUE(fk.setIntToFile(file, 0, "Печать", 7));
    ASSERT_TRUE(fk.setIntToFile(file, 0, "Режим", 7));
    ASSERT_TRUE(d->reOutSaWid());
    EXPECT_EQ(eb->text(), "");
    EXPECT_EQ(eb->currentIndex(), -1);
    EXPECT_EQ(cb->currentIndex(), -1);
    d->dlg->show();
    ASSERT_TRUE(d->putOneRow());
    EXPECT_EQ(fk.getIntFromFile(file, 0, "Режим"), 0);
    EXPECT_EQ(fk.getIntFromFile(file, 0, "Печать"), 0) << "not the item shown for the record before";
    // From index -1 the click moves to item 0, "Нет", and does not go on from the "Да" shown
    // earlier.
    eb->click();
    EXPECT_EQ(eb->text(), "Нет") << "a click from no item shows the first";
}
