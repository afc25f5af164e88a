// Deferred receipts on the real desk in a temporary work folder: the store's
// numbering and names, the decision to defer and the sale-time windows, a
// save whose write fails, the round trip back to the desk, the lists and
// the summary, deferred cash receipts, and power cuts while a receipt moves
// between the store and the desk.

#include "SupDeskTest.h"

#include "admin/KasAdmRpt.h"
#include "SyscallCounter.h"
#include "support/FailingFs.h"
#include "support/TestFiles.h"
#include "tables/BinTabDsr.h"

namespace {

class TellorSupTest : public z7test::SupDeskTest
{
protected:
    // Saves the sale as a deferred receipt; its file name.
    QString saveOne(bool withAlk = true)
    {
        alkSale(withAlk);
        EXPECT_EQ(desk->saveSupChek(), 0) << shown().toStdString();
        return supFiles().isEmpty() ? QString() : supFiles().last();
    }
    int count(const QStringList &kinds, const char *name) { return kinds.count(QString::fromLatin1(name)); }
};

TEST_F(TellorSupTest, TheStoreNumbersOnFromTheHighestFileOnTheDisk)
{
    EXPECT_EQ(saveOne(), QStringLiteral("000001.sup.bin"));
    EXPECT_TRUE(QFile::exists(supPath(QStringLiteral("000001.sup.txt"))));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_TRUE(readFile(dat(QStringLiteral("curchek.jrn"))).isEmpty());
    QStringList k = jrnKinds();
    EXPECT_EQ(count(k, "SUPNACH"), 1);
    EXPECT_EQ(count(k, "SUPKON"), 1);
    // The file: SUPNACH, SUPFLAG, the receipt, SUPKON.
    desk->pjcctmp->clear();
    desk->pjcctmp->putChek(readFile(supPath(QStringLiteral("000001.sup.bin"))), false);
    k = kinds(desk->pjcctmp);
    ASSERT_GE(k.size(), 4);
    EXPECT_EQ(k.first(), QStringLiteral("SUPNACH"));
    EXPECT_EQ(k.at(1), QStringLiteral("SUPFLAG"));
    EXPECT_EQ(k.last(), QStringLiteral("SUPKON"));
    EXPECT_EQ(intOf(desk->pjcctmp->getRec(0), j().kiChekNom), 1);

    const QByteArray image = readFile(supPath(QStringLiteral("000001.sup.bin")));
    writeFile(supPath(QStringLiteral("000003.sup.bin")), image);
    writeFile(supPath(QStringLiteral("000010.sup.bin")), image);
    EXPECT_EQ(desk->minSupChekFn(-1), QStringLiteral("000001.sup.bin"));
    EXPECT_EQ(desk->minSupChekFn(3), QStringLiteral("000010.sup.bin"));
    EXPECT_EQ(desk->minSupChekFn(10), QString());
    EXPECT_EQ(desk->supCount, 3);
    QFile::remove(supPath(QStringLiteral("000001.sup.bin")));
    newDesk();
    EXPECT_EQ(desk->supLastNom, 10);
    EXPECT_EQ(saveOne(), QStringLiteral("000011.sup.bin"));
}

TEST_F(TellorSupTest, WhatIsDeferredAndTheSaleTimeWindows)
{
    struct Case {
        const char *what;
        bool alk, egaisErr, parm;
        const char *mode, *from, *to, *at;
        int want;
    };
    const Case cases[] = {
        {"no alcohol, all forbidding", false, true, true, "опции продажи алкоголя", "22:00", "10:00", "12:00", 0},
        {"EGAIS failed, option off", true, true, false, "опции продажи алкоголя", "22:00", "10:00", "23:30", 1},
        {"option off", true, false, false, "опции продажи алкоголя", "22:00", "10:00", "12:00", 0},
        {"in the window at night", true, false, true, "опции продажи алкоголя", "22:00", "10:00", "23:30", 0},
        {"in the window in the morning", true, false, true, "опции продажи алкоголя", "22:00", "10:00", "09:00", 0},
        {"outside the window", true, false, true, "опции продажи алкоголя", "22:00", "10:00", "12:00", 1},
        {"equal ends", true, false, true, "опции продажи алкоголя", "00:00", "00:00", "12:00", 0},
        {"goods hours equal", true, false, true, "справочник товаров", "00:00", "00:00", "03:00", 0},
    };
    const bool savedDopOk = flDopFrOk;
    flDopFrOk = true;   // the additional register takes the alcohol lines
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        desk->pjcc->clear();
        alkSale(c.alk);
        desk->flSupEgaisErr = c.egaisErr;
        egais.parmSUP = c.parm;
        egais.vremProdAlk = QString::fromUtf8(c.mode);
        egais.kraOt = QTime::fromString(QString::fromLatin1(c.from), QStringLiteral("hh:mm"));
        egais.kraDo = QTime::fromString(QString::fromLatin1(c.to), QStringLiteral("hh:mm"));
        desk->begChekTime = QTime::fromString(QString::fromLatin1(c.at), QStringLiteral("hh:mm"));
        EXPECT_EQ(desk->isChekSUP(), c.want);
    }
    flDopFrOk = savedDopOk;
    // By the goods' own hours: 10:00 to 22:00 forbids 23:30, equal hours
    // allow any time.
    QFile hours(z7test::fixturePath(QStringLiteral("desk_sup"), QStringLiteral("goods_hours.xml")));
    ASSERT_EQ(m.reg->xmlFileParser(&hours), 0) << m.reg->getErrText().toStdString();
    BinTabDsr *savedGoods = m.sprav.tovDsr;
    m.sprav.tovDsr = m.reg->getBinTabDsr(QStringLiteral("ЖурналТест/ТоварыЧасы"));
    ASSERT_NE(m.sprav.tovDsr, nullptr);
    ASSERT_EQ(m.sprav.tovDsr->recLen, savedGoods->recLen);
    egais.parmSUP = true;
    egais.vremProdAlk = QStringLiteral("справочник товаров");
    desk->flSupEgaisErr = false;
    struct Hours {
        const char *from, *to, *at;
        bool ok;
    };
    for (const Hours &h : {Hours{"10:00", "22:00", "23:30", false}, Hours{"10:00", "22:00", "12:00", true},
                           Hours{"09:00", "09:00", "03:00", true}}) {
        SCOPED_TRACE(h.at);
        alk = m.goods({{QStringLiteral("код"), QStringLiteral("301")},
                       {QStringLiteral("название"), QStringLiteral("Коньяк")},
                       {QStringLiteral("отдел"), QStringLiteral("5")},
                       {QStringLiteral("нач.прод."), QString::fromLatin1(h.from)},
                       {QStringLiteral("кон.прод."), QString::fromLatin1(h.to)}});
        desk->pjcc->clear();
        alkSale();
        desk->begChekTime = QTime::fromString(QString::fromLatin1(h.at), QStringLiteral("hh:mm"));
        EXPECT_EQ(desk->testVremProdChekSUP(), h.ok);
    }
    m.sprav.tovDsr = savedGoods;
    // A return passes every sale-time test, open or in return-entry mode.
    desk->begChekTime = QTime(23, 30);
    desk->pjcc->clear();
    desk->flSupEgaisErr = false;
    ASSERT_NE(desk->begPrdChek(1), 0);
    EXPECT_TRUE(desk->testAlkVremProdSUP(alk, false));
    desk->pjcc->clear();
    desk->flVzv = true;
    EXPECT_TRUE(desk->testAlkVremProdSUP(alk, false));
    // The register test: alcohol lines need the additional register.
    desk->flVzv = false;
    alkSale();
    flDopFrOk = false;
    EXPECT_FALSE(desk->testFrChekSUP());
    egais.fldPriznAlk = nullptr;
    EXPECT_FALSE(desk->testFrChekSUP());
    flDopFrOk = savedDopOk;
}

TEST_F(TellorSupTest, ASaveThatCannotBeWrittenLeavesTheReceiptAtTheDesk)
{
    alkSale();
    const QByteArray before = desk->pjcc->getChek();
    const QStringList jrnBefore = jrnKinds();
    {
        z7test::FileSizeLimit limit(before.size() / 2);
        EXPECT_EQ(desk->saveSupChek(), 1);
    }
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Ошибка сохранения"));
    EXPECT_EQ(desk->pjcc->getChek(), before);
    EXPECT_EQ(jrnKinds(), jrnBefore);
    EXPECT_TRUE(supFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(desk->storeMoveFn()));
    desk->koCancel(QString());
    EXPECT_EQ(desk->saveSupChek(), 0);
    EXPECT_EQ(supFiles(), QStringList{QStringLiteral("000001.sup.bin")});
}

// Register errors the journal refused, waiting alone in the open receipt,
// are no receipt to defer: nothing is saved and they wait on as they were.
TEST_F(TellorSupTest, RegisterErrorsWaitingAloneAreNoReceiptToDefer)
{
    ASSERT_GE(desk->pjcc->putRec(j().creTXT(QStringLiteral("FRERR"), QStringLiteral("Ошибка 5 ФР"))), 0);
    const QByteArray waiting = desk->pjcc->getChek();
    const QStringList jrnBefore = jrnKinds();
    EXPECT_EQ(desk->saveSupChek(), 0);
    EXPECT_TRUE(supFiles().isEmpty());
    EXPECT_EQ(desk->pjcc->getChek(), waiting);
    EXPECT_EQ(jrnKinds(), jrnBefore);
}

// Register errors the journal refused, waiting alone in the open receipt,
// are no receipt open to the registration of the next deferred receipt from
// the reports: they go to the journal and the receipt comes back; while the
// journal refuses them the receipt stays in the store and they wait on.
TEST_F(TellorSupTest, RegisterErrorsWaitingAloneGoToTheJournalBeforeADeferredReceiptComesBack)
{
    saveOne();
    ASSERT_EQ(supFiles().size(), 1);
    pOsn.st.lastChek = 41;
    lastFrStat = pOsn.st;
    for (const bool journalBack : {false, true}) {
        SCOPED_TRACE(journalBack ? "journal back" : "journal refusing");
        int logged = 0;
        ASSERT_NO_FATAL_FAILURE(waitingError(&logged));
        if (!journalBack) {
            z7test::FailingPath refused(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::FolderInPlace);
            ASSERT_TRUE(refused.ready());
            EXPECT_EQ(desk->printNextSupChek(), 1);
            EXPECT_EQ(kinds(desk->pjcc), QStringList{QStringLiteral("FRERR")}) << "the error waits on";
            EXPECT_EQ(supFiles().size(), 1);
            continue;
        }
        EXPECT_EQ(desk->printNextSupChek(), 0);
        EXPECT_EQ(jrnKinds().count(QStringLiteral("FRERR")), logged + 1);
        const QStringList k = kinds(desk->pjcc);
        EXPECT_EQ(k.value(0), QStringLiteral("CHEKNACH"));
        EXPECT_FALSE(k.contains(QStringLiteral("FRERR"))) << k.join(' ').toStdString();
        EXPECT_TRUE(supFiles().isEmpty());
    }
}

TEST_F(TellorSupTest, ARoundTripKeepsTheFlagAndTakesTheNextRegisterNumber)
{
    // Nothing to register yet.
    egais.parmSUP = false;
    EXPECT_EQ(desk->rptRegSledChekSUP(), 1);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Нет чеков"));
    saveOne();
    // The option on: new ones can be made, none is registered.
    egais.parmSUP = true;
    static_cast<void>(desk->rptRegSledChekSUP()); // refused: the case reads the message
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Запретите отложенные чеки"));
    // An open receipt is refused, and neither merged nor wiped.
    egais.parmSUP = false;
    alkSale(false);
    const QByteArray open = desk->pjcc->getChek();
    EXPECT_EQ(desk->rptRegSledChekSUP(), 1);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Чек открыт."));
    EXPECT_EQ(desk->rptVibChekSUP(), 1);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Чек открыт."));
    EXPECT_EQ(desk->restSupChek(QStringLiteral("000001.sup.bin"), false), 1);
    EXPECT_EQ(desk->pjcc->getChek(), open);
    EXPECT_EQ(supFiles().size(), 1);
    desk->pjcc->clear();
    ASSERT_TRUE(desk->pjcc->toFile());

    pOsn.st.lastChek = 41;
    lastFrStat = pOsn.st;
    EXPECT_EQ(desk->rptRegSledChekSUP(), 0) << shown().toStdString();
    EXPECT_TRUE(supFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(supPath(QStringLiteral("000001.sup.txt"))));
    const QStringList k = kinds(desk->pjcc);
    EXPECT_EQ(k.first(), QStringLiteral("CHEKNACH"));
    EXPECT_EQ(intOf(desk->pjcc->getRec(0), j().kiChekNom), 42);
    EXPECT_EQ(k.count(QStringLiteral("SUPFLAG")), 1);
    EXPECT_EQ(k.count(QStringLiteral("SUPNACH")) + k.count(QStringLiteral("SUPKON")), 0);
    EXPECT_TRUE(desk->pjcc->testSupChek());
    // It is at the desk on the disk too.
    EXPECT_EQ(readFile(dat(QStringLiteral("curchek.jrn"))), desk->pjcc->getChek());

    // Outside its sale time it stays in the store.
    desk->pjcc->clear();
    ASSERT_TRUE(desk->pjcc->toFile());
    saveOne();
    egais.vremProdAlk = QStringLiteral("опции продажи алкоголя");
    egais.kraOt = QTime(0, 0);
    egais.kraDo = QTime(0, 1);
    pOsn.st.time = QTime(12, 0);
    EXPECT_EQ(desk->printNextSupChek(), 3);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(supFiles().size(), 1);
    QFile::remove(supPath(supFiles().first()));
    EXPECT_EQ(desk->printNextSupChek(), 1);
}

TEST_F(TellorSupTest, AReceiptRebuiltFromATextJournalIsListedAndRegistered)
{
    // The desk's own deferred receipt, gone from its folder, is still in the
    // text journal of the shift.
    const QString name = saveOne();
    ASSERT_EQ(name, QStringLiteral("000001.sup.bin"));
    const QByteArray recs = readFile(supPath(name));
    ASSERT_TRUE(QFile::remove(supPath(name)));
    QFile::remove(supPath(QStringLiteral("000001.sup.txt")));
    QString text = QStringLiteral("Журнал смены\r\n");
    for (int at = 0; at + j().recLen <= recs.size(); at += j().recLen) {
        QByteArray r = recs.mid(at, j().recLen);
        text += j().recToReadable(r, KasAdmRpt::jrnTxtOptSep()) + QStringLiteral("\r\n");
    }
    writeFile(dat(QStringLiteral("s.jrn.txt")), text.toUtf8());

    KasAdmRpt adm;
    EXPECT_EQ(adm.rptTextToSup(QStringLiteral("s.jrn.txt")), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(readFile(supPath(name)), recs);
    EXPECT_EQ(desk->minSupChekFn(-1), name);

    egais.parmSUP = false;
    pOsn.st.lastChek = 41;
    lastFrStat = pOsn.st;
    EXPECT_EQ(desk->rptRegSledChekSUP(), 0) << shown().toStdString();
    EXPECT_TRUE(supFiles().isEmpty());
    const QStringList k = kinds(desk->pjcc);
    ASSERT_FALSE(k.isEmpty());
    EXPECT_EQ(k.first(), QStringLiteral("CHEKNACH"));
    EXPECT_EQ(k.count(QStringLiteral("SUPFLAG")), 1);
    EXPECT_TRUE(desk->pjcc->testSupChek());
}

TEST_F(TellorSupTest, TheListAndTheSummaryShowACorruptFileByName)
{
    alkSale();
    ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 60000, QStringLiteral("SDACHANAL"), 7000)), 0);
    ASSERT_EQ(desk->saveSupChek(), 0);
    saveOne();
    // The second file loses its tail.
    const QString bad = supPath(QStringLiteral("000002.sup.bin"));
    QByteArray b = readFile(bad);
    b.chop(7);
    writeFile(bad, b);
    int cnt = 0, nal = 0, beznal = 0;
    EXPECT_EQ(desk->rptOtlogChekSUP(&cnt, &nal, &beznal, false), 0);
    EXPECT_EQ(cnt, 1);
    EXPECT_EQ(nal, 53000);
    EXPECT_EQ(beznal, 0);

    EXPECT_EQ(desk->rptVibChekSUP(), 0);
    EXPECT_EQ(desk->kasRegim, 13);
    EXPECT_EQ(desk->lstTitle, QStringLiteral("ЕГАИС:Отложенные чеки"));
    ASSERT_EQ(desk->lstLines.size(), 2);
    EXPECT_EQ(desk->lstLines.at(0), QStringLiteral("Чек от 17.12.26 12:30 на сумму 530.00"));
    EXPECT_EQ(desk->lstLines.at(1), QStringLiteral("000002.sup.bin"));
    desk->koNdxChekSUP(1);
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Нет отложенного чека 1."));
    EXPECT_EQ(supFiles().size(), 2);
    // Leaving the list restores nothing; the good one comes back chosen.
    desk->koNdxChekSUP(-1);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    desk->koNdxChekSUP(0);
    EXPECT_GT(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(supFiles(), QStringList{QStringLiteral("000002.sup.bin")});
}

TEST_F(TellorSupTest, DeferredCashReceiptsAreNumberedFromTheJournal)
{
    alkSale();   // 530.00
    // Below the total: refused, nothing written.
    desk->vvSumma = 52999;
    EXPECT_EQ(desk->koSumSupNalFr(), 1);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Введённая сумма меньше суммы чека."));
    EXPECT_FALSE(kinds(desk->pjcc).contains(QStringLiteral("ITOG")));
    desk->vvSumma = 0;
    EXPECT_EQ(desk->koSumSupNalFr(), 1);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Требуется ввод суммы."));
    EXPECT_EQ(desk->koSupNalFr(), 1);

    // A failed print: the register's error, the receipt as it was.
    const QByteArray before = desk->pjcc->getChek();
    pOsn.docRc = 5;
    desk->vvSumma = 53000;
    EXPECT_EQ(desk->koSumSupNalFr(), 5);
    EXPECT_TRUE(desk->lastErrTitle.startsWith(QStringLiteral("ФР")));
    EXPECT_EQ(desk->pjcc->getChek(), before);
    EXPECT_FALSE(jrnKinds().contains(QStringLiteral("SUPNALNACH")));
    // The repeat writes the total and the cash once, change 0.
    pOsn.docRc = 0;
    EXPECT_EQ(desk->koSumSupNalFr(), 0) << shown().toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(desk->chekType, 20);
    EXPECT_EQ(desk->sdachaSumma, 0);
    QStringList k = jrnKinds();
    EXPECT_EQ(k.count(QStringLiteral("SUPNALNACH")), 1);
    EXPECT_EQ(k.count(QStringLiteral("SUPNALKON")), 1);
    EXPECT_EQ(k.count(QStringLiteral("ITOG")), 1);
    EXPECT_EQ(k.count(QStringLiteral("NAL")), 1);
    EXPECT_EQ(k.count(QStringLiteral("CHEKKON")) + k.count(QStringLiteral("FDREKV")) + k.count(QStringLiteral("ITOGFR")),
              0);
    EXPECT_EQ(pOsn.itogCalls, 0);

    // A new desk numbers the next one on from the journal.
    newDesk();
    alkSale();
    desk->vvSumma = 100000;
    EXPECT_EQ(desk->koSumSupNalFr(), 0);
    EXPECT_EQ(desk->sdachaSumma, 47000);
    QList<int> noms;
    QByteArray *buf = js.readJrn(ParaZI(0, 0));
    ASSERT_NE(buf, nullptr);
    int pos = 0, err = 0;
    for (QByteArray r = js.nextRec(buf, &pos, &err); !r.isEmpty(); r = js.nextRec(buf, &pos, &err))
        if (j().getOper(&r) == j().kopSUPNALNACH)
            noms << intOf(r, j().kiChekNom);
    delete buf;
    EXPECT_EQ(noms, (QList<int>{1, 2}));
}

// An amount that would take the receipt's payments beyond what a receipt
// holds is refused as the cash key refuses it: told, nothing written,
// nothing printed.
TEST_F(TellorSupTest, ADeferredCashAmountBeyondTheReceiptIsRefused)
{
    alkSale();   // 530.00
    const QByteArray before = desk->pjcc->getChek();
    desk->vvSumma = int(JrnCurCh::maxChekSum + 1);
    EXPECT_EQ(desk->koSumSupNalFr(), 1);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Сумма оплат превысит максимально допустимую."));
    EXPECT_EQ(desk->pjcc->getChek(), before);
    EXPECT_TRUE(pOsn.docs.isEmpty()) << pOsn.docs.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(jrnKinds().contains(QStringLiteral("SUPNALNACH")));
    // The largest amount that fits is taken.
    desk->vvSumma = int(JrnCurCh::maxChekSum);
    EXPECT_EQ(desk->koSumSupNalFr(), 0) << shown().toStdString();
    EXPECT_EQ(desk->sdachaSumma, int(JrnCurCh::maxChekSum) - 53000);
}

// Under the rounding of totals a deferred cash receipt whose print fails
// comes back as it was, without the rounding; the repeat takes the rounding
// once, one record that brings the receipt to the total journalled.
TEST_F(TellorSupTest, ARoundedCashReceiptRetriedAfterAFailedPrintIsRoundedOnce)
{
    nt.itogZnakOkr = 2;
    nt.itogTipOkr = 2;
    ASSERT_NE(desk->begPrdChek(0), 0) << desk->lastErrText.toStdString();
    ASSERT_GE(desk->pjcc->putRec(tov(goodsB, 1000, 3050)), 0);
    ASSERT_EQ(desk->pjcc->itgReport(), 0);
    ASSERT_TRUE(desk->pjcc->toFile());
    const QByteArray before = desk->pjcc->getChek();
    pOsn.docRc = 5;
    desk->vvSumma = 5000;
    EXPECT_EQ(desk->koSumSupNalFr(), 5);
    EXPECT_EQ(desk->pjcc->getChek(), before);
    pOsn.docRc = 0;
    EXPECT_EQ(desk->koSumSupNalFr(), 0) << shown().toStdString();
    ASSERT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(desk->sdachaSumma, 2000);
    QMap<QString, QList<int>> sums;
    QByteArray *buf = js.readJrn(ParaZI(0, 0));
    ASSERT_NE(buf, nullptr);
    int pos = 0, err = 0;
    for (QByteArray r = js.nextRec(buf, &pos, &err); !r.isEmpty(); r = js.nextRec(buf, &pos, &err)) {
        const QString k = j().getStrKop(j().getOper(&r));
        if (k == QLatin1String("ITOG") || k == QLatin1String("NALOKRRM"))
            sums[k] << intOf(r, j().s1Summa);
        else if (k == QLatin1String("NAL"))
            sums[k] << intOf(r, j().s2Summa) - intOf(r, j().s2Summa2);
    }
    delete buf;
    EXPECT_EQ(sums.value(QStringLiteral("NALOKRRM")), QList<int>{50});
    EXPECT_EQ(sums.value(QStringLiteral("ITOG")), QList<int>{3000});
    EXPECT_EQ(sums.value(QStringLiteral("NAL")), QList<int>{3000});
}

TEST_F(TellorSupTest, AFailedSplitCashReceiptComesBackWhole)
{
    QList<int> dopOtd{2};
    nt.otdelDopFr = &dopOtd;
    ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("отделы для доп. ФР"), QStringLiteral("2")));
    ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"), QStringLiteral("основной+дополнительный")));
    const bool savedDopOk = flDopFrOk;
    flDopFrOk = true;
    alkSale();   // alcohol on the main register, bread on the additional one
    const QByteArray before = desk->pjcc->getChek();
    desk->vvSumma = 60000;
    // The main part fails: the whole receipt as it was.
    pOsn.docRc = 5;
    EXPECT_EQ(desk->koSumSupNalFr(), 5);
    EXPECT_EQ(desk->pjcc->getChek(), before);
    // The main part prints, the additional one has no template: what is
    // left is the additional part without the cash command's records.
    pOsn.docRc = 0;
    EXPECT_EQ(desk->koSumSupNalFr(), 601);
    EXPECT_EQ(jrnKinds().count(QStringLiteral("SUPNALNACH")), 1);
    QStringList k = kinds(desk->pjcc);
    EXPECT_EQ(k.count(QStringLiteral("TOV")), 1);
    EXPECT_EQ(k.count(QStringLiteral("ITOG")) + k.count(QStringLiteral("NAL")), 0);
    EXPECT_EQ(readFile(dat(QStringLiteral("curchek.jrn"))), desk->pjcc->getChek());
    // With its template the repeat prints it once.
    FmtChk fcDop;
    ASSERT_EQ(fcDop.init(&pDop, QStringLiteral("термопринтер")), 1);
    pDop.fmtChk = &fcDop;
    desk->vvSumma = 3000;
    EXPECT_EQ(desk->koSumSupNalFr(), 0) << shown().toStdString();
    pDop.fmtChk = nullptr;
    k = jrnKinds();
    EXPECT_EQ(k.count(QStringLiteral("SUPNALNACH")), 2);
    EXPECT_EQ(k.count(QStringLiteral("ITOG")), 2);
    EXPECT_EQ(k.count(QStringLiteral("NAL")), 2);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    flDopFrOk = savedDopOk;
    nt.otdelDopFr = nullptr;
}

// A power cut after each step of a move between the store and the desk:
// the desk is dropped and a new one opened on the folder; the receipt is in
// the store or at the desk, never both and never neither.
TEST_F(TellorSupTest, PowerCutsWhileAReceiptMovesLeaveItInOnePlace)
{
    const QString name = saveOne();
    const QString fn = supPath(name);
    const QByteArray stored = readFile(fn);
    for (int cut = 0; cut <= 4; ++cut) {
        SCOPED_TRACE(cut);
        writeFile(fn, stored);
        newDesk();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0);
        // The steps of printSupChek, in their order.
        const std::function<void()> steps[] = {
            [&] { ASSERT_TRUE(desk->takeBegin(QStringList{fn})); },
            [&] { ASSERT_EQ(desk->restSupChek(name, false), 0); },
            [&] { ASSERT_TRUE(desk->pjcc->toFile()); },
            [&] { ASSERT_EQ(desk->remSupChek(name), 0); },
            [&] { desk->takeEnd(); },
        };
        for (int s = 0; s < cut; ++s)
            steps[s]();
        newDesk();
        const bool inStore = QFile::exists(fn);
        const bool atDesk = desk->pjcc->getRecCount() > 0;
        EXPECT_NE(inStore, atDesk);
        EXPECT_FALSE(QFile::exists(desk->storeMoveFn()));
        desk->pjcc->clear();
        ASSERT_TRUE(desk->pjcc->toFile());
    }
    // Putting it in: the steps of saveSupChek.
    QFile::remove(fn);
    for (int cut = 0; cut <= 4; ++cut) {
        SCOPED_TRACE(cut + 10);
        newDesk();
        desk->pjcc->clear();
        alkSale();
        const QString into = desk->supFfn(desk->supLastNom + 1);
        const std::function<void()> steps[] = {
            [&] { ASSERT_TRUE(desk->putBegin(into)); },
            [&] { writeFile(into, stored); },
            [&] { ASSERT_TRUE(desk->pjcc->unload()); },
            [&] { ASSERT_TRUE(desk->pjcc->toFile()); },
            [&] { desk->takeEnd(); },
        };
        for (int s = 0; s < cut; ++s)
            steps[s]();
        newDesk();
        EXPECT_NE(QFile::exists(into), desk->pjcc->getRecCount() > 0);
        QFile::remove(into);
        desk->pjcc->clear();
        ASSERT_TRUE(desk->pjcc->toFile());
    }
}

// A receipt taken back leaves the store for good before the move's note
// goes, and so does the file the start finds left behind a receipt the desk
// has: the store's folder synced after the file is removed, a power cut
// after brings back no copy of a receipt the desk already has.
TEST_F(TellorSupTest, AReceiptTakenBackLeavesTheStoreForGood)
{
    const QString name = saveOne();
    const QByteArray stored = readFile(supPath(name));
    egais.parmSUP = false;
    z7test::SyscallCounts before = z7test::syscallCounts();
    ASSERT_EQ(desk->printSupChek(name), 0) << shown().toStdString();
    z7test::SyscallCounts d = z7test::syscallCounts().since(before);
    EXPECT_FALSE(QFile::exists(supPath(name)));
    EXPECT_EQ(d.syncsOf("sup"), 1) << d.text();
    // Cut after the desk had it, before the file went.
    writeFile(supPath(name), stored);
    writeFile(desk->storeMoveFn(), (QStringLiteral("take\n") + supPath(name) + QLatin1Char('\n')).toUtf8());
    before = z7test::syscallCounts();
    newDesk();
    d = z7test::syscallCounts().since(before);
    EXPECT_GT(desk->pjcc->getRecCount(), 0);
    EXPECT_FALSE(QFile::exists(supPath(name)));
    EXPECT_EQ(d.syncsOf("sup"), 1) << d.text();
}

// A deferral the journal refuses takes the receipt back to the desk: the
// file already in the store goes for good, its folder synced before the
// move's note goes, so that a power cut after brings back no copy of the
// receipt the desk holds.
TEST_F(TellorSupTest, ADeferralTheJournalRefusesLeavesNoCopyInTheStore)
{
    alkSale();
    const QByteArray before = desk->pjcc->getChek();
    z7test::SyscallCounts d;
    {
        z7test::FailingPath refused(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(refused.ready());
        const z7test::SyscallCounts start = z7test::syscallCounts();
        EXPECT_EQ(desk->saveSupChek(), 1);
        d = z7test::syscallCounts().since(start);
    }
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Ошибка сохранения"));
    EXPECT_EQ(desk->pjcc->getChek(), before);
    EXPECT_TRUE(supFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(desk->storeMoveFn()));
    // Once as the file went in, once as it went.
    EXPECT_EQ(d.syncsOf("sup"), 2) << d.text();
}

} // namespace
