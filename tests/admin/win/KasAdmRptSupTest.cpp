// The deferred alcohol receipts on the administrator's side: a text journal
// rebuilt into the desk's deferred receipts under the desk's names, the
// SUPN totals of a shift journal, the report of the receipts waiting printed
// on the software register, allowing and forbidding, and the alcohol
// options copied back whole.

#include "AdmRptTestUtil.h"

#include "egais/EgaisTellor.h"
#include "journal/SupFiles.h"
#include "support/FailingFs.h"
#include "support/TestFiles.h"
#include "support/Steps.h"

#include <QSignalSpy>

#include <memory>

using namespace z7test;

namespace {

// The helpers make a receipt as binary records and also as the text lines read back from those
// records, so one builder supplies both the converter's input and the bytes expected in the desk's
// files.
class KasAdmRptSup : public AdmRptTest
{
protected:
    void SetUp() override
    {
        AdmRptTest::SetUp();
        QFile f(QStringLiteral(":/data/usr/egaisotlchek.xml"));
        ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
    }
    void TearDown() override
    {
        // supTotals is a static hook and outlives a test. One test sets it to a lambda holding a
        // reference to its own local, which would dangle in whatever test ran next.
        KasAdmRpt::supTotals = nullptr;
        AdmRptTest::TearDown();
    }
    QByteArray supRec(const char *op, int nom)
    {
        return kas(op, 2, nom);
    }
    // A deferred receipt (SUPNACH … SUPKON) or a SUPN one, as records.
    QByteArray sup(int nom, int total, bool supn = false)
    {
        // Four records in order: begin, goods, total, end. Tests rely on that count: chopping one
        // record length removes exactly the end, and a limit of two record lengths stops in the
        // middle of the receipt. The SUPN form differs in the begin and end operations and in type
        // 20 instead of 2.
        return kas(supn ? "SUPNALNACH" : "SUPNACH", supn ? 20 : 2, nom) + tov(goodsA, 1000, total) + s1("ITOG", total)
               + kas(supn ? "SUPNALKON" : "SUPKON", supn ? 20 : 2, nom);
    }
    // The records as the readable text journal holds them.
    QString readable(QByteArray recs)
    {
        // The heading is no journal operation, so a conversion must pass over it without letting
        // it into a receipt's file.
        QString t = QStringLiteral("Журнал смены\r\n");
        const int len = j().recLen;
        // The bound at + len takes whole records only; a shorter tail would be dropped.
        for (int at = 0; at + len <= recs.size(); at += len) {
            QByteArray r = recs.mid(at, len);
            t += j().recToReadable(r, KasAdmRpt::jrnTxtOptSep()) + QStringLiteral("\r\n");
        }
        return t;
    }
    // A fatal assertion in a helper leaves the helper alone, so after a failure here the calling
    // test still goes on with whatever the text file held before.
    void textJournal(const QByteArray &recs)
    {
        ASSERT_TRUE(writeBytes(dat(QStringLiteral("s.jrn.txt")), readable(recs).toUtf8()));
    }
    // The path is composed with the program's own supSubdir and supFileName, so receipt 7 is
    // looked for as 000007.sup.bin in the folder of the desk.
    QString supPath(int nom) const { return srabPath + QLatin1Char('/') + supSubdir() + QLatin1Char('/') + supFileName(nom); }
};

TEST_F(KasAdmRptSup, ATextJournalRebuildsTheDesksDeferredReceipts)
{
    // Receipt 7 whole, a SUPN receipt (printed already) and receipt 9 without
    // its end.
    const QByteArray seven = sup(7, 6250);
    // Eleven record lines follow the heading: four of receipt 7, four of the SUPN receipt 8 and
    // three of receipt 9, whose SUPKON is chopped off.
    textJournal(seven + sup(8, 3000, true) + sup(9, 1000).chopped(j().recLen));
    EXPECT_EQ(adm.txtOtchRun(QStringLiteral("SUPTVB"), QStringLiteral("s.jrn.txt")), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(supFileName(7), QStringLiteral("000007.sup.bin"));
    // The file must hold the begin and end records too, byte for byte as they were before the
    // passage through text.
    EXPECT_EQ(readBytes(supPath(7)), seven);
    EXPECT_FALSE(QFileInfo::exists(supPath(8)));
    EXPECT_FALSE(QFileInfo::exists(supPath(9)));
    // A second receipt 7: reported, the first file stands.
    textJournal(sup(7, 100));
    // A receipt that already exists does not fail the conversion: the answer is 0 and the message
    // alone tells of it. The total of 100 against 6250 is what would make an overwrite visible in
    // the next comparison.
    EXPECT_EQ(adm.rptTextToSup(QStringLiteral("s.jrn.txt")), 0);
    EXPECT_TRUE(adm.getLastMsg().contains(QStringLiteral("Отложенный чек 7 уже есть"))) << adm.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(supPath(7)), seven);
    // The disk full while the receipt is written (no file of this process
    // may grow past two records): refused, no torn file left.
    ASSERT_TRUE(QFile::remove(supPath(7))) << supPath(7).toStdString();
    // Receipt 7 has to be gone first, otherwise the run would end in the "уже есть" case and not
    // reach the write at all.
    ASSERT_FALSE(QFileInfo::exists(supPath(7)));
    const QString dir = QFileInfo(supPath(7)).path();
    textJournal(seven);
    int rc = 0;
    {
        // The limit lasts to the end of this block, so the checks after it run with normal file
        // writing. At two records the four of the receipt cannot be stored.
        FileSizeLimit full(quint64(j().recLen * 2));
        rc = adm.rptTextToSup(QStringLiteral("s.jrn.txt"));
    }
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Ошибка записи отложенного чека 7"));
    // The star after ".bin" also catches a temporary name built from the final one, not just the
    // receipt's own file.
    EXPECT_TRUE(QDir(dir).entryList(QStringList{QStringLiteral("*.sup.bin*")}, QDir::Files).isEmpty())
        << QDir(dir).entryList(QStringList{QStringLiteral("*.sup.bin*")}, QDir::Files).join(' ').toStdString() << " "
        << QFileInfo(supPath(7)).size() << " " << j().recLen;
    // A journal that fails to read within receipt 9: refused with the read
    // error, receipt 7 before it made, nothing of receipt 9.
    const QByteArray nine = sup(9, 1000);
    textJournal(seven + nine);
    const QByteArray text = readBytes(dat(QStringLiteral("s.jrn.txt")));
    // The search starts at size - 3 to step over the line end that closes the text, so it finds
    // the one before the last line. Adding 10 passes its two bytes and goes 8 bytes into the
    // SUPKON line of receipt 9. With no earlier line end the result would be -1 + 10 = 9, which
    // the assertion below rejects.
    const int cut = text.lastIndexOf("\r\n", text.size() - 3) + 10;
    ASSERT_GT(cut, 10);
    {
        FileReadFails bad(dat(QStringLiteral("s.jrn.txt")), quint64(cut));
        ASSERT_TRUE(bad.ready());
        rc = adm.rptTextToSup(QStringLiteral("s.jrn.txt"));
    }
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(adm.getLastMsg().startsWith(QStringLiteral("Ошибка чтения журнала /dat/s.jrn.txt: ")))
        << adm.getLastMsg().toStdString();
    // Receipt 7 was absent after the full disk case, so this file comes from the run that failed:
    // receipts completed before the read error are kept.
    EXPECT_EQ(readBytes(supPath(7)), seven);
    EXPECT_FALSE(QFileInfo::exists(supPath(9)));
    // Names and the reverse conversion.
    EXPECT_EQ(adm.rptTextToSup(QStringLiteral("s.jrn")), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Файл не текстовый журнал - s.jrn"));
    // SUPBVT has no conversion behind it, so even a proper text journal name is refused.
    EXPECT_EQ(adm.txtOtchRun(QStringLiteral("SUPBVT"), QStringLiteral("s.jrn.txt")), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Отчёт не реализован - s.jrn.txt"));
}

TEST_F(KasAdmRptSup, SupnTotalsOfTheShift)
{
    // Only the two complete SUPN receipts count: 4000 + 2500 = 6500, numbers 3 to 5. The ordinary
    // receipts 1 and 4 add nothing, and number 6, begun but not ended, must not become the last
    // one.
    journal(rcpt(1, 2, 5000, 0) + sup(3, 4000, true) + rcpt(4, 2, 1000, 0) + sup(5, 2500, true)
            + kas("SUPNALNACH", 20, 6));
    EXPECT_EQ(adm.rptSupNal(ParaZI(0, 0)), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(adm.supNalSum(), 6500);
    EXPECT_EQ(adm.supNalFirst(), 3);
    EXPECT_EQ(adm.supNalLast(), 5);
    // The second run uses the same object on a journal without SUPN, so the sum and both numbers
    // must be reset at the start of a run and not carried over.
    journal(rcpt(1, 2, 5000, 0));
    EXPECT_EQ(adm.rptSupNal(ParaZI(0, 0)), 0);
    EXPECT_EQ(adm.supNalSum(), 0);
    EXPECT_EQ(adm.supNalFirst(), 0);
    EXPECT_EQ(adm.supNalLast(), 0);
}

TEST_F(KasAdmRptSup, TheReportOfTheReceiptsWaiting)
{
    // The spy stores signal arguments as QVariant, which needs the type known to the meta-object
    // system.
    qRegisterMetaType<TypeErrRpt>("TypeErrRpt");
    QSignalSpy ends(&adm, &KasAdmRpt::snEndRpt);
    int count = 0;
    // The amounts are filled in even while the count is 0, so it is the count that must decide
    // that nothing is waiting. They are in hundredths: 12000 prints as 120.00 and 3050 as 30.50.
    KasAdmRpt::supTotals = [&count](int *c, int *nal, int *beznal) {
        *c = count;
        *nal = 12000;
        *beznal = 3050;
        return 0;
    };
    EXPECT_EQ(adm.rptOtlogChekSUP(QStringLiteral("ЕГАИС: Отчёт по отложенным чекам")), 1);
    ASSERT_EQ(ends.size(), 1);
    const TypeErrRpt none = ends.at(0).at(0).value<TypeErrRpt>();
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.text, QStringLiteral("Нет отложенных чеков"));
    EXPECT_TRUE(sim.lines.isEmpty());
    count = 2;
    EXPECT_EQ(adm.rptOtlogChekSUP(QStringLiteral("ЕГАИС: Отчёт по отложенным чекам")), 0) << adm.getLastMsg().toStdString();
    const QString tape = sim.lines.join(QLatin1Char('\n'));
    for (const char *s : {"Отчёт по", "отложенным чекам", "ЧЕКОВ", "НАЛИЧНЫМИ", "=120.00", "БЕЗНАЛИЧНЫМИ", "=30.50"})
        EXPECT_TRUE(tape.contains(QString::fromUtf8(s))) << s << "\n" << tape.toStdString();
    // One close for both runs together, as the refused first run printed nothing.
    EXPECT_EQ(sim.closes, 1);
}

TEST_F(KasAdmRptSup, TheAlcoholOptionsAreCopiedBackWhole)
{
    QFile f(QStringLiteral(":/data/tab/kegais.xml"));
    ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
    EgaisTellor et;
    et.optProdDsr = tabDsr->getBinTabDsr(QStringLiteral("ЕГАИС/Опции продажи алкоголя"));
    et.optProdAdmDsr = tabDsr->getBinTabDsr(QStringLiteral("ЕГАИС/Опции продажи алкоголя для администратора"));
    ASSERT_NE(et.optProdAdmDsr, nullptr);
    et.optProdFn = QStringLiteral("/prm/egaisprd.opt");
    // A table on the disk, as the program keeps it.
    ASSERT_GE(fk.setFileAttr(et.optProdFn, et.optProdDsr, false, true), 0);
    ASSERT_EQ(fk.creFileDflt(et.optProdFn), 0);
    // A field the editor hook leaves alone, set to "+" so the final check can tell copied fields
    // from kept ones.
    ASSERT_TRUE(fk.setReprToFile(et.optProdFn, 0, QStringLiteral("отложенные чеки"), QStringLiteral("+")));
    EgaisTellor *saved = pegaiskas;
    // The global now points at a local object and must be put back before the test returns.
    pegaiskas = &et;
    int answer = 0;  // the editor left without saving
    QString shownBeer;
    std::function<void()> diskFull;
    // Stands in for the editor window. It edits the file it is given on every call, even when it
    // then answers that nothing was saved, so an unchanged options file shows that edits travel
    // only through the copy made after the answer 1. The answers are 0 for left, -1 for no window
    // and 1 for saved.
    KasAdmRpt::editRow = [&](BinTabDsr *, const QString &file, const QString &, QWidget *) {
        shownBeer = fk.getReprFromFile(file, 0, QStringLiteral("контроль пива"), QStringLiteral("0,r, ")).trimmed();
        Z7_STEP(fk.setReprToFile(file, 0, QStringLiteral("контроль пива"), QStringLiteral("-")));
        Z7_STEP(fk.setReprToFile(file, 0, QStringLiteral("продажа пива от"), QStringLiteral("10:00")));
        if (diskFull)
            diskFull();
        return answer;
    };
    const QString name = QStringLiteral("КА: Опции продажи алкоголя");
    const QByteArray before = readBytes(srabPath + et.optProdFn);
    ASSERT_EQ(before.size(), et.optProdDsr->recLen);
    EXPECT_EQ(adm.execReport(name, nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Отмена установки опций продажи алкоголя"));
    EXPECT_EQ(shownBeer, QStringLiteral("+"));
    EXPECT_EQ(readBytes(srabPath + et.optProdFn), before);
    // No window: said, the options as before.
    answer = -1;
    EXPECT_EQ(adm.execReport(name, nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Ошибки открытия окна"));
    EXPECT_EQ(readBytes(srabPath + et.optProdFn), before);
    // Saved, the disk full from then on: the options as before.
    answer = 1;
    std::unique_ptr<FileSizeLimit> limit;
    // The hook calls this after its edits, so the edited file is written normally and the limit
    // first bites when the options are copied back. The pointer lives outside the hook to keep the
    // limit in force until the reset.
    diskFull = [&] { limit.reset(new FileSizeLimit(8)); };
    const int full = adm.execReport(name, nullptr);
    limit.reset();
    diskFull = nullptr;
    EXPECT_EQ(full, 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Ошибки записи файла опций продажи алкоголя"));
    EXPECT_EQ(readBytes(srabPath + et.optProdFn), before);
    // Saved: the administrator's fields copied, the others kept.
    EXPECT_EQ(adm.execReport(name, nullptr), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Опции продажи алкоголя изменены. Перезапустите программу."));
    auto opt = [&](const char *fld) {
        return fk.getReprFromFile(et.optProdFn, 0, QString::fromUtf8(fld), QStringLiteral("0,r, ")).trimmed();
    };
    EXPECT_EQ(opt("контроль пива"), QStringLiteral("-"));
    EXPECT_EQ(opt("продажа пива от"), QStringLiteral("10:00"));
    EXPECT_EQ(opt("отложенные чеки"), QStringLiteral("+"));
    KasAdmRpt::editRow = nullptr;
    pegaiskas = saved;
}

// Allowing and forbidding answer success only when the choice was stored:
// without the EGAIS desk part, or with an options file that cannot be
// written, they say so and the switch stays as it was.
TEST_F(KasAdmRptSup, AllowingAndForbiddingSayWhenTheChoiceIsNotStored)
{
    QFile f(QStringLiteral(":/data/tab/kegais.xml"));
    ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
    EgaisTellor et;
    et.optProdDsr = tabDsr->getBinTabDsr(QStringLiteral("ЕГАИС/Опции продажи алкоголя"));
    et.optProdFn = QStringLiteral("/prm/egaisprd.opt");
    ASSERT_GE(fk.setFileAttr(et.optProdFn, et.optProdDsr, false, true), 0);
    ASSERT_EQ(fk.creFileDflt(et.optProdFn), 0);
    EgaisTellor *saved = pegaiskas;
    // Reads the field from the disk, apart from the switch held in et, so the two can be checked
    // against each other.
    const auto stored = [&] {
        return fk.getReprFromFile(et.optProdFn, 0, QStringLiteral("отложенные чеки"), QStringLiteral("0,r, ")).trimmed();
    };
    QSignalSpy end(&adm, &KasAdmRpt::snEndRpt);
    const QString name = QStringLiteral("ЕГАИС: Разрешить отложенные чеки");
    enum Way { NoDesk, Stored, NotWritten };
    // The rows depend on their order, each starting from the state the one before left. Row 2
    // stores "+", so the failed forbidding of row 3 must leave the flag true; row 4 stores "-", so
    // the failed allowing of row 5 must leave it false.
    const struct {
        Way way;
        bool on;
        int rc;
        const char *msg;
        bool flag;
    } cases[] = {
        {NoDesk, true, 1, "Нет модуля ЕГАИС кассы. Отложенные чеки не изменены.", false},
        {Stored, true, 0, "", true},
        {NotWritten, false, 1, "Не записан файл опций продажи алкоголя. Отложенные чеки не изменены.", true},
        {Stored, false, 0, "", false},
        {NotWritten, true, 1, "Не записан файл опций продажи алкоголя. Отложенные чеки не изменены.", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.msg);
        pegaiskas = c.way == NoDesk ? nullptr : &et;
        const QString before = stored();
        end.clear();
        int rc = 0;
        {
            // Destroyed at the end of the block, so that stored() afterwards reads the options
            // file and not the folder put in its place.
            std::unique_ptr<FailingPath> failing;
            if (c.way == NotWritten) {
                failing = std::make_unique<FailingPath>(srabPath + et.optProdFn, FsFailure::FolderInPlace);
                ASSERT_TRUE(failing->ready());
            }
            rc = c.on ? adm.rptSetAlkSUP(name, nullptr) : adm.rptClearAlkSUP(name, nullptr);
        }
        EXPECT_EQ(rc, c.rc);
        EXPECT_EQ(adm.getLastMsg(), QString::fromUtf8(c.msg));
        EXPECT_EQ(end.count(), 1);
        EXPECT_EQ(et.getParmSUP(), c.flag);
        EXPECT_EQ(stored(), c.way == Stored ? (c.on ? QStringLiteral("+") : QStringLiteral("-")) : before);
    }
    pegaiskas = saved;
}

} // namespace
