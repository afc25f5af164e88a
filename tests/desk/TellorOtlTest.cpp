// Postponed receipts and orders on the real desk in a temporary work folder:
// the file names, postponing and taking back, the menu per cashier and
// order, the cancellation of all, invoices and receipts made from an order,
// document and delivery numbers, and power cuts while taking one back.

#include "SupDeskTest.h"
#include "SyscallCounter.h"

#include "common/OperatorMessage.h"
#include "support/CutDisk.h"
#include "support/FailingFs.h"

#include "ui/LineEdit.h"
#include "ui/TabWidFileDlg.h"

#include <QLabel>
#include <QTimer>

#include <functional>

namespace {

class TellorOtlTest : public z7test::SupDeskTest
{
protected:
    // The settings the desk read at its initialisation.
    void settings(bool oneKas, bool zakazy, bool avtNom = false)
    {
        desk->otlOneKas = oneKas;
        desk->otlZakazy = zakazy;
        desk->otlAvtNom = avtNom;
        desk->otlNomDokVChek = true;
    }
    // A sale postponed by cashier kas under number nom (in order zak).
    void postpone(int kas, int nom, int zak = -1)
    {
        desk->kasNom = desk->lastKasNom = kas;
        if (zak >= 0)
            desk->otlZakazNom = zak;
        alkSale(false);
        desk->vvNomer = nom;
        ASSERT_EQ(desk->koNomOtlogChek(), 0) << shown().toStdString();
    }
    // The postponed receipts shown in the table window: its settings and
    // description, a new desk, and the window's own file.
    void tableWindow()
    {
        ASSERT_EQ(z7test::parseSys(work.path(), QStringLiteral("otlchek.xml")), 0) << tabDsr->getErrText().toStdString();
        QFile tab(QStringLiteral(":/data/tab/kotlchek.xml"));
        ASSERT_EQ(tabDsr->xmlFileParser(&tab), 0) << tabDsr->getErrText().toStdString();
        nt.dsrOgc = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Отложенные чеки"));
        nt.fnOgc = QStringLiteral("/prm/nastr.ogc");
        table(nt.fnOgc, nt.dsrOgc);
        ASSERT_TRUE(fk.setReprToFile(nt.fnOgc, 0, QStringLiteral("список отложенных чеков"), QStringLiteral("таблица")));
        newDesk();
        settings(false, false);
        ASSERT_TRUE(QDir().mkpath(work.path() + QStringLiteral("/tmp")));
        desk->otlogChekFn = work.path() + QStringLiteral("/tmp/otlogchek.bin");
        ASSERT_GE(fk.setFileAttr(desk->otlogChekFn, desk->otlogChekDsr, false, false, true), 0);
        ASSERT_NE(desk->otlogChekDsr, nullptr);
    }
};

TEST_F(TellorOtlTest, NamesCarryTheCashierTheOrderAndTheNumber)
{
    struct Case {
        bool oneKas, zakazy;
        int kas, nom, zak;
        const char *file;
        int backNom, backZak;
    };
    const Case cases[] = {
        {true, false, 7, 12, -1, "00000012.ogc.bin", 12, 0},
        {false, false, 7, 12, -1, "07000012.ogc.bin", 12, 0},
        {false, true, 7, 12, 3, "07030012.ogc.bin", 12, 3},
        {false, false, 7, 12345, -1, "07012345.ogc.bin", 12345, 1},
        {false, true, 7, 12345, 105, "07052345.ogc.bin", 2345, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        settings(c.oneKas, c.zakazy);
        EXPECT_EQ(desk->otlFfn(c.kas, c.nom, c.zak), ogcPath(QString::fromLatin1(c.file)));
        EXPECT_EQ(desk->otlFnToNom(QString::fromLatin1(c.file)), c.backNom);
        EXPECT_EQ(Tellor::otlFnToZak(QString::fromLatin1(c.file)), c.backZak);
    }
    settings(false, false);
    EXPECT_EQ(desk->otlFiltr(7, -1), QStringLiteral("07*.ogc.bin"));
    EXPECT_EQ(desk->otlFiltr(7, 3), QStringLiteral("0703*.ogc.bin"));
}

TEST_F(TellorOtlTest, PostponingAndTakingBack)
{
    settings(false, false);
    postpone(7, 12);
    EXPECT_EQ(ogcFiles(), QStringList{QStringLiteral("07000012.ogc.bin")});
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_TRUE(readFile(dat(QStringLiteral("curchek.jrn"))).isEmpty());
    // The number in use is refused; nothing changes.
    alkSale(false);
    desk->vvNomer = 12;
    EXPECT_EQ(desk->koNomOtlogChek(), 1);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Отложенный чек 12 уже есть."));
    EXPECT_GT(desk->pjcc->getRecCount(), 0);
    // Taking back refuses while a receipt is open.
    EXPECT_EQ(desk->koNomProdChek(), 1);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Чек открыт."));
    desk->pjcc->clear();
    ASSERT_TRUE(desk->pjcc->toFile());
    desk->vvNomer = 13;
    EXPECT_EQ(desk->koNomProdChek(), 1);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Нет отложенного чека 13."));
    pOsn.st.lastChek = 20;
    lastFrStat = pOsn.st;
    desk->vvNomer = 12;
    EXPECT_EQ(desk->koNomProdChek(), 0) << shown().toStdString();
    EXPECT_TRUE(ogcFiles().isEmpty());
    EXPECT_EQ(intOf(desk->pjcc->getRec(0), j().kiChekNom), 21);
    EXPECT_EQ(desk->pjcc->dokNom, 12);
    EXPECT_EQ(readFile(dat(QStringLiteral("curchek.jrn"))), desk->pjcc->getChek());
    // An unreadable file is never taken back.
    desk->pjcc->clear();
    ASSERT_TRUE(desk->pjcc->toFile());
    writeFile(ogcPath(QStringLiteral("07000014.ogc.bin")), QByteArray());
    desk->vvNomer = 14;
    EXPECT_EQ(desk->koNomProdChek(), 1);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Чек не прочитан."));
    EXPECT_TRUE(QFile::exists(ogcPath(QStringLiteral("07000014.ogc.bin"))));
}

// Register errors the journal refused, waiting alone in the open receipt,
// are no receipt open: a postponed receipt is taken back once they are
// journalled, and stays postponed while the journal still refuses them.
TEST_F(TellorOtlTest, RegisterErrorsWaitingAloneGoToTheJournalBeforeAReceiptComesBack)
{
    settings(false, false);
    postpone(7, 12);
    ASSERT_EQ(ogcFiles(), QStringList{QStringLiteral("07000012.ogc.bin")});
    pOsn.st.lastChek = 20;
    lastFrStat = pOsn.st;
    for (const bool journalBack : {false, true}) {
        SCOPED_TRACE(journalBack ? "journal back" : "journal refusing");
        int logged = 0;
        ASSERT_NO_FATAL_FAILURE(waitingError(&logged));
        desk->vvNomer = 12;
        if (!journalBack) {
            z7test::FailingPath refused(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::FolderInPlace);
            ASSERT_TRUE(refused.ready());
            EXPECT_EQ(desk->koNomProdChek(), 1);
            EXPECT_EQ(desk->lastErrText,
                      QStringLiteral("Ошибки ФР не записаны в журнал смены.\nВыполнение операции невозможно"));
            EXPECT_EQ(desk->pjcc->getRecCount(), 1) << "the error waits on";
            EXPECT_EQ(ogcFiles(), QStringList{QStringLiteral("07000012.ogc.bin")});
            continue;
        }
        EXPECT_EQ(desk->koNomProdChek(), 0) << desk->lastErrText.toStdString();
        EXPECT_EQ(jrnKinds().count(QStringLiteral("FRERR")), logged + 1);
        EXPECT_EQ(desk->pjcc->findRecKop(j().kopFRERR), -1);
        EXPECT_EQ(intOf(desk->pjcc->getRec(0), j().kiChekNom), 21);
        EXPECT_TRUE(ogcFiles().isEmpty());
    }
}

// A receipt whose registration began is finished or cancelled at the desk,
// never put aside: the desk would take it for registered when it came back.
TEST_F(TellorOtlTest, AReceiptInRegistrationIsNotPostponed)
{
    settings(false, false);
    desk->kasNom = desk->lastKasNom = 7;
    alkSale(false);
    pOsn.itogRc = 5;
    EXPECT_NE(desk->koNal(), 0);
    ASSERT_GE(desk->pjcc->findRecKop(j().kopCHEKREGNACH), 0) << shown().toStdString();
    desk->lastErrCode = 0;
    desk->vvNomer = 12;
    // FIXED: the receipt went to the store; taken back after another sale it
    // was ended as registered without the register ever having it.
    EXPECT_EQ(desk->koNomOtlogChek(), 1);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Чек в процессе регистрации. Отложить чек нельзя."));
    EXPECT_TRUE(ogcFiles().isEmpty());
    EXPECT_GE(desk->pjcc->findRecKop(j().kopCHEKREGNACH), 0);
}

TEST_F(TellorOtlTest, TheDocumentNumberNamesAPostponedReceipt)
{
    settings(false, false, true);
    desk->otlNomDokVChek = true;
    desk->kasNom = desk->lastKasNom = 7;
    alkSale(false);
    EXPECT_EQ(desk->koDokOtlogChek(), 0) << shown().toStdString();
    ASSERT_EQ(ogcFiles(), QStringList{QStringLiteral("07000001.ogc.bin")});
    desk->pjcctmp->clear();
    desk->pjcctmp->putChek(readFile(ogcPath(ogcFiles().first())), false);
    static_cast<void>(desk->pjcctmp->itgReport()); // recomputes the stored receipt; the case reads its number
    EXPECT_EQ(desk->pjcctmp->dokNom, 1);
    // A document number given first names the next one; a second is refused.
    alkSale(false);
    desk->vvNomer = 40;
    EXPECT_EQ(desk->koDokNomChek(), 0);
    EXPECT_EQ(desk->koDokNomChek(), 1);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Номер документа уже есть."));
    EXPECT_EQ(desk->koDokOtlogChek(), 0);
    EXPECT_TRUE(QFile::exists(ogcPath(QStringLiteral("07000040.ogc.bin"))));
    // With no receipt open a document number opens one; a delivery number once.
    desk->vvNomer = 5;
    EXPECT_EQ(desk->koDokNomChek(), 0);
    EXPECT_EQ(desk->pjcc->dokNom, 5);
    ASSERT_EQ(desk->koDostavkaChek(), 0);
    ASSERT_EQ(desk->koDostavkaChek(), 0);
    EXPECT_EQ(kinds(desk->pjcc).count(QStringLiteral("DOSTNOM")), 1);
}

TEST_F(TellorOtlTest, TheMenuListsTheCashiersReceiptsOfTheOrder)
{
    settings(false, false);
    postpone(7, 12);
    postpone(7, 3);
    postpone(8, 5);
    desk->kasNom = 7;
    EXPECT_EQ(desk->koMenuProdChek(), 0);
    EXPECT_EQ(desk->kasRegim, 6);
    EXPECT_EQ(desk->lstTitle, QStringLiteral("Отложенные чеки"));
    EXPECT_EQ(desk->lstLines, (QStringList{QStringLiteral("Чек 3 Сумма 30.00"), QStringLiteral("Чек 12 Сумма 30.00")}));
    EXPECT_EQ(desk->otlNoms, (QList<int>{3, 12}));
    desk->koNdxProdChek(1);
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_GT(desk->pjcc->getRecCount(), 0);
    EXPECT_FALSE(QFile::exists(ogcPath(QStringLiteral("07000012.ogc.bin"))));
    desk->pjcc->clear();
    ASSERT_TRUE(desk->pjcc->toFile());
    // "один кассир": everyone's.
    desk->otlOneKas = true;
    postpone(8, 9);
    ASSERT_EQ(desk->koMenuProdChek(), 0);
    EXPECT_EQ(desk->lstLines, QStringList{QStringLiteral("Чек 9 Сумма 30.00")});

    // Orders: the order list, then only the current order's receipts.
    for (const QString &f : ogcFiles())
        QFile::remove(ogcPath(f));
    settings(false, true);
    desk->otlZakrZakaz = false;
    postpone(7, 1, 2);
    postpone(7, 2, 2);
    postpone(7, 1, 7);
    postpone(7, 3, 2);
    desk->otlZakazNom = -1;
    EXPECT_EQ(desk->koMenuProdChek(), 1);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Не установлен номер заказа."));
    EXPECT_EQ(desk->koMenuZakaz(), 0);
    EXPECT_EQ(desk->kasRegim, 8);
    EXPECT_EQ(desk->lstLines, (QStringList{QStringLiteral("Заказ 2 Чеков 3"), QStringLiteral("Заказ 7 Чеков 1")}));
    desk->koNdxZakaz(1);
    EXPECT_EQ(desk->otlZakazNom, 7);
    ASSERT_EQ(desk->koMenuProdChek(), 0);
    EXPECT_EQ(desk->lstLines, QStringList{QStringLiteral("Чек 1 Сумма 30.00")});

    // The invoice of order 2 leaves its receipts; the receipt takes them.
    desk->vvNomer = 2;
    ASSERT_EQ(desk->koZakazNom(), 0);
    EXPECT_EQ(desk->koSchetCheks(), 0);
    ASSERT_EQ(pOsn.docs.size(), 1);
    EXPECT_EQ(pOsn.docs.first(), QStringLiteral("tovnfc 1 2 5"));
    EXPECT_EQ(ogcFiles().size(), 4);
    EXPECT_EQ(desk->koChekCheks(), 0) << shown().toStdString();
    EXPECT_EQ(ogcFiles(), QStringList{QStringLiteral("07070001.ogc.bin")});
    EXPECT_EQ(desk->pjcc->dokNom, 2);
    QStringList k = kinds(desk->pjcc);
    EXPECT_EQ(k.count(QStringLiteral("TOV")), 3);
    EXPECT_EQ(k.count(QStringLiteral("CHEKNACH")), 1);
    EXPECT_EQ(readFile(dat(QStringLiteral("curchek.jrn"))), desk->pjcc->getChek());
}

// A table the disk does not take whole would hide receipts: the list
// shows every one instead.
TEST_F(TellorOtlTest, ATableTheDiskCutsGivesWayToTheList)
{
    ASSERT_NO_FATAL_FAILURE(tableWindow());
    for (const int nom : {3, 12, 20})
        postpone(7, nom);
    desk->kasNom = 7;
    bool windowShown = false;
    QObject untilTheEnd; // the window's closer does not outlive the case
    QTimer::singleShot(0, &untilTheEnd, [&]() {
        if (!desk->otlDlg)
            return;
        windowShown = true;
        desk->otlDlg->sendPk(QStringLiteral("VIHOD"));
    });
    {
        // room for the first row only
        z7test::FileSizeLimit full(quint64(desk->otlogChekDsr->recLen));
        EXPECT_EQ(desk->koMenuProdChek(), 0);
    }
    EXPECT_FALSE(windowShown);
    EXPECT_EQ(desk->kasRegim, 6);
    EXPECT_EQ(desk->lstLines, (QStringList{QStringLiteral("Чек 3 Сумма 30.00"), QStringLiteral("Чек 12 Сумма 30.00"),
                                           QStringLiteral("Чек 20 Сумма 30.00")}));
}

TEST_F(TellorOtlTest, TheTableWindowSearchesByNumberAndByTime)
{
    ASSERT_NO_FATAL_FAILURE(tableWindow());
    const QTime at[] = {QTime(9, 15), QTime(12, 30), QTime(18, 45)};
    const int noms[] = {3, 12, 20};
    for (int i = 0; i < 3; ++i) {
        pOsn.st.time = at[i];
        lastFrStat = pOsn.st;
        postpone(7, noms[i]);
    }
    desk->kasNom = 7;
    ASSERT_EQ(nt.getOgc(QStringLiteral("список отложенных чеков")), QStringLiteral("таблица"));
    QList<int> found;
    QString caption;
    QTimer::singleShot(0, [&]() {
        TabWidFileDlg *dlg = desk->otlDlg;
        ASSERT_TRUE(dlg);
        ASSERT_TRUE(dlg->vvod);
        dlg->vvod->setText(QStringLiteral("12"));
        desk->slOtlChekOtch(QStringLiteral("PSK"), -1);
        found << dlg->curRec;
        desk->slOtlChekSectionPressed(QStringLiteral("время"), 1);
        caption = dlg->lbVvod ? dlg->lbVvod->text() : QString();
        dlg->vvod->setText(QStringLiteral("1845"));
        desk->slOtlChekOtch(QStringLiteral("PSK"), -1);
        found << dlg->curRec;
        desk->slOtlChekOtch(QStringLiteral("PRODG"), dlg->curRec);
    });
    EXPECT_EQ(desk->koMenuProdChek(), 1);
    EXPECT_EQ(found, (QList<int>{1, 2}));
    EXPECT_EQ(caption, QStringLiteral("Время: ччмм"));
    EXPECT_EQ(desk->otlDlg, nullptr);
    // Receipt 20 is back at the desk; the others stay.
    EXPECT_GT(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(ogcFiles(), (QStringList{QStringLiteral("07000003.ogc.bin"), QStringLiteral("07000012.ogc.bin")}));
}

// The table window sorts its file at a tap on a column title: the receipt
// taken back is the one whose number the chosen row shows, whatever its place
// among the files; a row past the end or a window closed takes none back.
TEST_F(TellorOtlTest, TheSortedTableWindowTakesBackTheReceiptOnTheRowChosen)
{
    ASSERT_NO_FATAL_FAILURE(tableWindow());
    const QStringList all{QStringLiteral("07000003.ogc.bin"), QStringLiteral("07000012.ogc.bin"),
                          QStringLiteral("07000020.ogc.bin")};
    struct Case {
        const char *name;
        QList<int> taps;  // column titles tapped, in turn
        bool take;        // the take-back key, else the window is closed (its result)
        int row;
        int back;  // the receipt back at the desk, -1 none
    };
    const Case cases[] = {
        {"as listed", {}, true, 1, 12},
        // The first tap sorts by number rising, the second turns it round.
        {"by number falling", {0, 0}, true, 0, 20},
        {"a row past the end", {0, 0}, true, 3, -1},
        {"closed", {0, 0}, false, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &name : ogcFiles())
            ASSERT_TRUE(QFile::remove(ogcPath(name)));
        desk->pjcc->clear();
        ASSERT_TRUE(desk->pjcc->toFile());
        for (const int nom : {3, 12, 20})
            postpone(7, nom);
        desk->kasNom = 7;
        int shown = -1;
        QTimer::singleShot(0, [&]() {
            TabWidFileDlg *dlg = desk->otlDlg;
            ASSERT_TRUE(dlg);
            for (const int col : c.taps)
                dlg->slSectionPressed(col);
            shown = fk.getIntFromFile(desk->otlogChekFn, c.row, QStringLiteral("номер"));
            if (c.take)
                desk->slOtlChekOtch(QStringLiteral("PRODG"), c.row);
            else
                dlg->sendPk(QStringLiteral("VIHOD"));
        });
        EXPECT_EQ(desk->koMenuProdChek(), c.take ? 1 : 0);
        EXPECT_EQ(desk->otlDlg, nullptr);
        QStringList left = all;
        if (c.back < 0) {
            EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        } else {
            EXPECT_EQ(shown, c.back);
            // FIXED: the row was read as the place in the list of files:
            // after a sort another receipt came back than the row showed.
            ASSERT_GT(desk->pjcc->getRecCount(), 0);
            EXPECT_EQ(desk->pjcc->dokNom, c.back);
            left.removeAll(QStringLiteral("070000%1.ogc.bin").arg(c.back, 2, 10, QLatin1Char('0')));
        }
        EXPECT_EQ(ogcFiles(), left);
    }
}

// Register errors the journal refused, waiting alone in the open receipt,
// are no receipt at the desk to the cancellation of all postponed receipts:
// they are journalled first and the receipts cancelled; while the journal
// still refuses them the close hears so and every receipt stays.
TEST_F(TellorOtlTest, RegisterErrorsWaitingAloneGoToTheJournalBeforeAllAreCancelled)
{
    settings(false, false);
    postpone(7, 12);
    ASSERT_EQ(ogcFiles(), QStringList{QStringLiteral("07000012.ogc.bin")});
    int logged = 0;
    ASSERT_NO_FATAL_FAILURE(waitingError(&logged));
    {
        z7test::FailingPath refused(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(refused.ready());
        const TypeErrRpt r = desk->otmAllOtlChek(1, 2, QStringLiteral("Админ"));
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.text, QStringLiteral("Ошибки ФР не записаны в журнал смены. "
                                         "Не отменены отложенные чеки: 07000012.ogc.bin."));
    }
    EXPECT_EQ(desk->pjcc->getRecCount(), 1) << "the error waits on";
    EXPECT_EQ(ogcFiles(), QStringList{QStringLiteral("07000012.ogc.bin")});
    const TypeErrRpt r = desk->otmAllOtlChek(1, 2, QStringLiteral("Админ"));
    EXPECT_EQ(r.code, 0) << r.text.toStdString();
    EXPECT_TRUE(ogcFiles().isEmpty());
    const QStringList jr = jrnKinds();
    EXPECT_EQ(jr.count(QStringLiteral("FRERR")), logged + 1);
    EXPECT_TRUE(jr.contains(QStringLiteral("OTMKON")));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
}

// The list of postponed receipts is no receipt open either: the errors go
// to the journal and the list is offered.
TEST_F(TellorOtlTest, RegisterErrorsWaitingAloneDoNotStopTheListOfPostponedReceipts)
{
    settings(false, false);
    postpone(7, 12);
    desk->kasNom = 7;
    int logged = 0;
    ASSERT_NO_FATAL_FAILURE(waitingError(&logged));
    EXPECT_EQ(desk->koMenuProdChek(), 0) << desk->lastErrTitle.toStdString();
    EXPECT_EQ(desk->kasRegim, 6);
    EXPECT_EQ(desk->lstLines, QStringList{QStringLiteral("Чек 12 Сумма 30.00")});
    EXPECT_EQ(jrnKinds().count(QStringLiteral("FRERR")), logged + 1);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
}

TEST_F(TellorOtlTest, CancellingAllKeepsAFileItCannotRead)
{
    settings(false, false);
    writeFile(ogcPath(QStringLiteral("07000004.ogc.bin")), QByteArray("short"));
    const TypeErrRpt r = desk->otmAllOtlChek(1, 2, QStringLiteral("Админ"));
    // FIXED: a receipt left uncancelled was reported as all cancelled; the
    // close now hears which file stays.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.text, QStringLiteral("Не отменены отложенные чеки: 07000004.ogc.bin."));
    EXPECT_TRUE(QFile::exists(ogcPath(QStringLiteral("07000004.ogc.bin"))));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    // A receipt an interrupted session left on the disk is never written
    // over: the files wait.
    postpone(7, 5);
    const QByteArray left = QByteArray(j().recLen, '\x01');
    writeFile(dat(QStringLiteral("curchek.jrn")), left);
    desk->pjcc->clear();
    const TypeErrRpt r2 = desk->otmAllOtlChek(1, 2, QStringLiteral("Админ"));
    EXPECT_TRUE(r2.text.contains(QStringLiteral("07000005.ogc.bin"))) << r2.text.toStdString();
    EXPECT_TRUE(QFile::exists(ogcPath(QStringLiteral("07000005.ogc.bin"))));
    EXPECT_EQ(readFile(dat(QStringLiteral("curchek.jrn"))), left);
}

// A power cut during a receipt's first line leaves a torn tail alone in the
// open receipt's file: that is no receipt at the desk. The load cuts it off
// the file, a postponed receipt is taken back, and a take cut short with the
// tail still there keeps the store's file.
TEST_F(TellorOtlTest, ATornFirstLineAloneIsNoReceiptAtTheDesk)
{
    settings(false, false);
    postpone(7, 12);
    const QString fn = ogcPath(QStringLiteral("07000012.ogc.bin"));
    const QByteArray stored = readFile(fn);
    const QString cur = dat(QStringLiteral("curchek.jrn"));
    const QByteArray torn(j().recLen / 2, '\x01');
    static int told = 0;
    told = 0;
    const OperatorMessageHook old = setOperatorMessageHook([](const QString &, const QString &) { ++told; });
    writeFile(cur, torn);
    newDesk();
    setOperatorMessageHook(old);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_TRUE(readFile(cur).isEmpty());
    ASSERT_TRUE(desk->takeBegin(QStringList{fn}));
    desk->takeEnd();
    // the tail left where the load could not cut it, a take begun, the power cut
    writeFile(cur, torn);
    ASSERT_TRUE(desk->takeBegin(QStringList{fn}));
    const OperatorMessageHook old2 = setOperatorMessageHook([](const QString &, const QString &) { ++told; });
    newDesk();
    setOperatorMessageHook(old2);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(readFile(fn), stored);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_TRUE(readFile(cur).isEmpty());
}

TEST_F(TellorOtlTest, PowerCutsWhileTakingBackLeaveItInOnePlace)
{
    settings(false, false);
    postpone(7, 12);
    const QString fn = ogcPath(QStringLiteral("07000012.ogc.bin"));
    const QByteArray stored = readFile(fn);
    for (int cut = 0; cut <= 4; ++cut) {
        SCOPED_TRACE(cut);
        writeFile(fn, stored);
        newDesk();
        // The steps of koNomProdChek, in their order.
        const std::function<void()> steps[] = {
            [&] { ASSERT_TRUE(desk->takeBegin(QStringList{fn})); },
            [&] { desk->pjcc->putChek(stored, false); },
            [&] { ASSERT_TRUE(desk->pjcc->toFile()); },
            [&] { ASSERT_TRUE(QFile::remove(fn)); },
            [&] { desk->takeEnd(); },
        };
        for (int s = 0; s < cut; ++s)
            steps[s]();
        newDesk();
        EXPECT_NE(QFile::exists(fn), desk->pjcc->getRecCount() > 0);
        desk->pjcc->clear();
        ASSERT_TRUE(desk->pjcc->toFile());
    }
    // An order's receipts merged into one: all of them in the store, or
    // none and the merged receipt at the desk.
    QFile::remove(fn);
    settings(false, true);
    postpone(7, 1, 2);
    postpone(7, 2, 2);
    const QStringList names = ogcFiles();
    ASSERT_EQ(names.size(), 2);
    QList<QByteArray> images;
    for (const QString &n : names)
        images << readFile(ogcPath(n));
    for (int cut = 0; cut <= 5; ++cut) {
        SCOPED_TRACE(cut + 10);
        for (int i = 0; i < names.size(); ++i)
            writeFile(ogcPath(names.at(i)), images.at(i));
        newDesk();
        settings(false, true);
        const QStringList paths{ogcPath(names.at(0)), ogcPath(names.at(1))};
        const std::function<void()> steps[] = {
            [&] { ASSERT_TRUE(desk->takeBegin(paths)); },
            [&] {
                desk->pjcc->putChek(images.at(0), false);
                desk->pjcc->putChek(images.at(1), false);
            },
            [&] { ASSERT_TRUE(desk->pjcc->toFile()); },
            [&] { ASSERT_TRUE(QFile::remove(paths.at(0))); },
            [&] { ASSERT_TRUE(QFile::remove(paths.at(1))); },
            [&] { desk->takeEnd(); },
        };
        for (int s = 0; s < cut; ++s)
            steps[s]();
        newDesk();
        const int left = ogcFiles().size();
        const bool atDesk = desk->pjcc->getRecCount() > 0;
        EXPECT_TRUE((left == 2 && !atDesk) || (left == 0 && atDesk)) << left << " " << atDesk;
        desk->pjcc->clear();
        ASSERT_TRUE(desk->pjcc->toFile());
    }
}

// A postponement the disk stops or fails at any of its changes leaves the
// receipt in one place after the power cut: at the desk, or in the store
// with the cashier told at the opening where the desk had not said it.
TEST_F(TellorOtlTest, APostponementCutAtAnyChangeLeavesTheReceiptInOnePlaceAndTold)
{
    settings(false, false);
    alkSale(false);
    const QByteArray open = desk->pjcc->getChek();
    int changes = 0;
    {
        z7test::CutDisk disk(work.path());
        ASSERT_TRUE(disk.ready());
        disk.count();
        desk->vvNomer = 12;
        ASSERT_EQ(desk->koNomOtlogChek(), 0) << shown().toStdString();
        changes = disk.counted();
    }
    ASSERT_GT(changes, 4);
    // A torn tail of the open receipt's file the start drops is shown.
    const OperatorMessageHook old = setOperatorMessageHook([](const QString &, const QString &) {});
    for (const z7test::Tear tear : {z7test::Tear::Before, z7test::Tear::TornOn})
        for (int k = 1; k <= changes; ++k) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(z7test::tearName(tear)).arg(k).toStdString());
            for (const QString &n : ogcFiles())
                ASSERT_TRUE(QFile::remove(ogcPath(n)));
            QFile::remove(desk->storeMoveFn());
            newDesk();
            settings(false, false);
            desk->pjcc->clear();
            desk->pjcc->putChek(open, false);
            ASSERT_TRUE(desk->pjcc->toFile());
            int rc = 0;
            {
                z7test::CutDisk disk(work.path());
                ASSERT_TRUE(disk.ready());
                disk.count();
                disk.cutAt(k, tear);
                desk->vvNomer = 12;
                rc = desk->koNomOtlogChek();
                disk.powerOff();
            }
            newDesk();
            desk->lastErrText.clear();
            desk->otkrChekBack();
            const bool atDesk = desk->pjcc->getRecCount() > 0;
            const bool stored = !ogcFiles().isEmpty();
            EXPECT_NE(atDesk, stored);
            if (stored && rc != 0) {
                EXPECT_TRUE(desk->lastErrText.contains(QStringLiteral("отложен"))) << desk->lastErrText.toStdString();
            }
            if (atDesk) {
                EXPECT_TRUE(desk->pjcc->getChek().startsWith(open));  // with its document number, where it was put in
            }
        }
    setOperatorMessageHook(old);
}

// Every store file the desk lets go, a receipt taken back, the receipts of
// an order merged, one cancelled with the rest, or a postponement undone,
// goes for good, its folder synced before the move's note goes: a power cut
// after brings back no copy of a receipt the desk holds or has let go.
TEST_F(TellorOtlTest, AStoreFileTheDeskLetsGoIsGoneForGood)
{
    settings(false, false);
    const auto ogcSyncs = [](const std::function<void()> &act) {
        const z7test::SyscallCounts start = z7test::syscallCounts();
        act();
        return z7test::syscallCounts().since(start).syncsOf("ogc");
    };
    const auto clearDesk = [this] {
        desk->pjcc->clear();
        ASSERT_TRUE(desk->pjcc->toFile());
    };
    // Taken back.
    postpone(7, 12);
    desk->vvNomer = 12;
    EXPECT_EQ(ogcSyncs([this] { EXPECT_EQ(desk->koNomProdChek(), 0) << shown().toStdString(); }), 1);
    EXPECT_TRUE(ogcFiles().isEmpty());
    ASSERT_NO_FATAL_FAILURE(clearDesk());
    // Cancelled with the rest.
    postpone(7, 13);
    EXPECT_EQ(ogcSyncs([this] { EXPECT_EQ(desk->otmAllOtlChek(1, 2, QStringLiteral("Админ")).code, 0); }), 1);
    EXPECT_TRUE(ogcFiles().isEmpty());
    // A postponement the open receipt's file refuses: the file went in, and
    // goes as the receipt stays at the desk.
    alkSale(false);
    desk->vvNomer = 14;
    desk->otlNomDokVChek = false;  // no document number saved into the open receipt first
    const int undone = ogcSyncs([this] {
        z7test::FailingPath refused(dat(QStringLiteral("curchek.jrn")), z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(refused.ready());
        EXPECT_EQ(desk->koNomOtlogChek(), 1);
    });
    EXPECT_EQ(undone, 2);
    EXPECT_TRUE(ogcFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(desk->storeMoveFn()));
    EXPECT_GT(desk->pjcc->getRecCount(), 0);
    ASSERT_NO_FATAL_FAILURE(clearDesk());
    // The receipts of an order merged into one.
    settings(false, true);
    desk->otlZakrZakaz = false;
    postpone(7, 1, 2);
    postpone(7, 2, 2);
    desk->vvNomer = 2;
    ASSERT_EQ(desk->koZakazNom(), 0);
    EXPECT_EQ(ogcSyncs([this] { EXPECT_EQ(desk->koChekCheks(), 0) << shown().toStdString(); }), 2);
    EXPECT_TRUE(ogcFiles().isEmpty());
}

} // namespace
