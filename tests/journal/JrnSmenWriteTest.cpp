// The shift journal: writing records with their readable lines, a failing
// write, a torn or foreign journal at start, closing shifts.

#include "JrnModelTestUtil.h"

#include "exchange/DusZelmar.h"
#include "journal/JCCRepr.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "exchange/JrnHttpCopier.h"
#include "exchange/JrnRezCpyHttp.h"
#include "journal/JrnHttpCopy.h"
#include "support/CutDisk.h"
#include "support/FailingFs.h"
#include "support/FsyncLog.h"
#include "support/HostileFolder.h"
#include "support/ReadCounter.h"
#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "exchange/ThJrnRezCpyHttp.h"
#include "settings/XmlParser.h"
#include "tables/FileKesh.h"
#include "tables/FileKeshTestUtil.h"
#include "tables/SysAdm.h"
#include "journal/FrTypeSmnRpt.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>

#include <memory>
#include <optional>

#include <QSignalSpy>
#include <gtest/gtest.h>
#include "support/Steps.h"

using namespace z7test;

class JrnSmenWrite : public ::testing::Test {
protected:
    JrnSmenWrite()
        : savedParser(xmlParser), savedKesh(fileKesh), savedSysAdm(sysAdm), savedSmen(jrnsmen),
          savedNastr(nastrterm), savedSrab(srabPath)
    {
    }
    void SetUp() override
    {
        vocab = new XmlParser();  // the map's vocabulary in the model's registry
        QFile map(QStringLiteral(":/data/sys/sysadm.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&map), 0) << m.reg->getErrText().toStdString();
        ASSERT_TRUE(m.model.init());
        srabPath = work.path();
        for (const char *sub : {"/dat", "/prm"})
            QDir().mkpath(work.path() + QLatin1String(sub));
        fileKesh = &fk;
        sysAdm = &sa;
        nastrterm = &nt;
        nt.nomKkm2 = QStringLiteral("01");
        jrnsmen = &js;
        ASSERT_TRUE(js.init());
        js.setCurZ(15);
    }
    void TearDown() override
    {
        xmlParser = savedParser;
        fileKesh = savedKesh;
        sysAdm = savedSysAdm;
        jrnsmen = savedSmen;
        nastrterm = savedNastr;
        srabPath = savedSrab;
        delete vocab;
    }
    QString dat(const QString &name) const { return work.path() + QStringLiteral("/dat/") + name; }
    QByteArray rec(int n) { return m.model.creSum1Rec(QStringLiteral("ITOG"), n, 0); }
    // A header record of a sale of the number, at 10:minute.
    QByteArray kas(const char *op, int nom, int minute = 0)
    {
        return m.model.creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 1, nom, 2, 1, QDate(2026, 12, 16),
                                    QTime(10, minute, 0), KoefOpl(), 15, QStringLiteral("Кассир"), 0, 0);
    }
    void touch(const QString &name, const QByteArray &bytes = "x", int daysOld = 0)
    {
        writeBytes(dat(name), bytes);
        if (daysOld) {
            QFile f(dat(name));
            f.open(QIODevice::ReadWrite);
            f.setFileTime(QDateTime::currentDateTime().addDays(-daysOld), QFileDevice::FileModificationTime);
        }
    }
    QStringList files() const { return QDir(work.path() + QStringLiteral("/dat")).entryList(QDir::Files, QDir::Name); }

    JrnModel m;
    XmlParser *vocab = nullptr;
    QTemporaryDir work;
    FileKesh fk;
    SysAdm sa;
    NastrTerm nt;
    JrnSmen js;

private:
    XmlParser *savedParser;
    FileKesh *savedKesh;
    SysAdm *savedSysAdm;
    JrnSmen *savedSmen;
    NastrTerm *savedNastr;
    QString savedSrab;
};

TEST_F(JrnSmenWrite, RecordsAndLines)
{
    const int l = m.model.recLen;
    int signals_ = 0;
    QObject::connect(&js, &JrnSmen::sgPutToJrn, [&] { ++signals_; });
    EXPECT_FALSE(js.smenaOpened());
    ASSERT_TRUE(js.putRec(rec(100)));
    EXPECT_TRUE(js.smenaOpened());
    EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))), rec(100));
    EXPECT_EQ(QString::fromUtf8(readBytes(dat(QStringLiteral("pkm.jrn.txt")))), QStringLiteral("Итог;сумма=1.00;фр=0\r\n"));
    ASSERT_TRUE(js.putRec(rec(200) + rec(300)));
    EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))).size(), 3 * l);
    EXPECT_EQ(QString::fromUtf8(readBytes(dat(QStringLiteral("pkm.jrn.txt")))).count(QStringLiteral("\r\n")), 3);
    EXPECT_EQ(signals_, 2);
    EXPECT_FALSE(js.putRec(rec(1).left(l - 1)));
    // A write that fails part-way leaves the journal and its text as they were.
    const QByteArray jrnBefore = readBytes(dat(QStringLiteral("pkm.jrn")));
    const QByteArray txtBefore = readBytes(dat(QStringLiteral("pkm.jrn.txt")));
    QByteArray many;
    for (int i = 0; i < 20; ++i)
        many += rec(i);
    {
        FileSizeLimit limit(jrnBefore.size() + l / 2);
        EXPECT_FALSE(js.putRec(many));
    }
    EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))), jrnBefore);
    EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn.txt"))), txtBefore);
    EXPECT_EQ(signals_, 2);
    // Another shift's journal takes records only with its text journal.
    EXPECT_FALSE(js.putZiRec(ParaZI(7, 0), rec(5)));
    touch(QStringLiteral("01000007.jrn"), QByteArray());
    touch(QStringLiteral("01000007.jrn.txt"), QByteArray());
    EXPECT_TRUE(js.putZiRec(ParaZI(7, 0), rec(5)));
    EXPECT_EQ(readBytes(dat(QStringLiteral("01000007.jrn"))), rec(5));
}

TEST_F(JrnSmenWrite, TornAndForeignJournals)
{
    const int l = m.model.recLen;
    touch(QStringLiteral("pkm.jrn"), m.model.CreJrn() + rec(1) + rec(2).left(10));
    ASSERT_TRUE(js.init());
    EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))).size(), 2 * l);
    EXPECT_EQ(js.foreignRecLen(), 0);
    EXPECT_TRUE(js.putRec(rec(3)));
    // A journal written with another record length is neither cut nor appended to.
    QByteArray other = m.model.CreJrn();
    other[2 + 10] = 0;
    other[2 + 11] = char(100);
    const QByteArray foreign = other + QByteArray(57, 'x');
    touch(QStringLiteral("pkm.jrn"), foreign);
    ASSERT_TRUE(js.init());
    EXPECT_EQ(js.foreignRecLen(), 100);
    EXPECT_TRUE(js.getLastMsg().contains(QStringLiteral("100")));
    EXPECT_TRUE(js.getLastMsg().contains(QStringLiteral("86")));
    EXPECT_FALSE(js.putRec(rec(4)));
    EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))), foreign);
    // Closing the shift ends the refusal.
    EXPECT_EQ(js.closeSmen(16).code, 0);
    EXPECT_TRUE(js.putRec(rec(4)));
}

// A receipt's write stopped by a power cut leaves its first records whole at
// the journal's end and a torn one behind them: the start takes them off
// (the text journal keeping a line for each record left, also where an
// earlier start had written theirs), and the receipt written again whole
// after it, whatever was journalled first (an administrator's sign-in, a
// register error's text, another receipt) and whatever its bytes are then,
// is in the journal once, the copies getting it whole. So is a return by
// receipt, whose record of its sale follows its start, a cancel and a
// deferred cash receipt.
TEST_F(JrnSmenWrite, AReceiptCutShortIsFinishedOnceAfterTheStart)
{
    Jrn &j = m.model;
    const QByteArray head = j.CreJrn() + kas("CHEKNACH", 1) + rec(100) + kas("CHEKKON", 1);
    const QByteArray receipt = kas("CHEKNACH", 2) + rec(60) + rec(61) + kas("CHEKKON", 2);
    const QByteArray byReceipt = kas("CHEKNACH", 2) + kas("VCREKV", 1) + rec(60) + rec(61) + kas("CHEKKON", 2);
    const QByteArray cancel = kas("OTMNACH", 2) + rec(60) + rec(61) + kas("OTMKON", 2);
    const QByteArray supNal = kas("SUPNALNACH", 2) + rec(60) + rec(61) + kas("SUPNALKON", 2);
    const QByteArray supOtm = kas("SUPOTMNACH", 2) + rec(60) + rec(61) + kas("SUPOTMKON", 2);
    const int l = j.recLen;
    const struct {
        const char *what;
        QByteArray first;    // journalled after the start, before the receipt
        QByteArray again;    // the receipt as it is written again
    } cases[] = {
        {"the receipt first", QByteArray(), receipt},
        {"an administrator's sign-in first", kas("ADMREG", 0), receipt},
        {"a register error's text first", j.creTXT(QStringLiteral("FRERR"), QStringLiteral("Ошибка 1")), receipt},
        {"another receipt first", kas("CHEKNACH", 3) + rec(7) + kas("CHEKKON", 3), receipt},
        {"its start of another minute", QByteArray(), kas("CHEKNACH", 2, 5) + rec(60) + rec(61) + kas("CHEKKON", 2, 5)},
        {"a return by receipt", QByteArray(), byReceipt},
        {"a cancel", QByteArray(), cancel},
        {"a deferred cash receipt", QByteArray(), supNal},
        {"a deferred cash receipt after another cashier's sign-in", kas("KASREG", 4), supNal},
        {"a deferred receipt's cancel", QByteArray(), supOtm},
    };
    for (const auto &c : cases) {
        // The receipt whose write was cut short: the one written again, at whatever minute.
        const QByteArray &cut =
            c.again == byReceipt || c.again == cancel || c.again == supNal || c.again == supOtm ? c.again : receipt;
        for (int whole : {1, 2, 3}) {
            for (const bool linesWritten : {false, true}) {
                SCOPED_TRACE(c.what);
                SCOPED_TRACE(whole);
                SCOPED_TRACE(linesWritten ? "an earlier start wrote their lines" : "no lines of them");
                touch(QStringLiteral("pkm.jrn"), head + cut.left(whole * l + 10));
                touch(QStringLiteral("pkm.jrn.txt"),
                      js.getSymChek(linesWritten ? head + cut.left(whole * l) : head).toUtf8());
                ASSERT_TRUE(js.init());
                ASSERT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))), head);
                EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn.txt"))), js.getSymChek(head).toUtf8());
                if (!c.first.isEmpty()) {
                    ASSERT_TRUE(js.putRec(c.first));
                }
                ASSERT_TRUE(js.putRec(c.again));
                EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))), head + c.first + c.again);
                EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn.txt"))).count("\r\n"),
                          (head + c.first + c.again).size() / l);
                EXPECT_EQ(js.lastWritten(), js.getSymChek(c.again)) << "the copies get it whole";
            }
        }
    }
    // Records of another document behind them (an earlier version's start
    // left them and journalled a sign-in): no receipt cut short at the end,
    // all of it stays.
    touch(QStringLiteral("pkm.jrn"), head + receipt.left(2 * l) + kas("ADMREG", 0));
    static_cast<void>(QFile::remove(dat(QStringLiteral("pkm.jrn.txt")))); // the start writes it anew
    ASSERT_TRUE(js.init());
    EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))), head + receipt.left(2 * l) + kas("ADMREG", 0));
    // A write of it that fails leaves the journal as it was: the next one writes it.
    touch(QStringLiteral("pkm.jrn"), head + receipt.left(l));
    static_cast<void>(QFile::remove(dat(QStringLiteral("pkm.jrn.txt")))); // the start writes it anew
    ASSERT_TRUE(js.init());
    {
        FileSizeLimit full(quint64(head.size() + l));
        EXPECT_FALSE(js.putRec(receipt));
    }
    EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))), head);
    ASSERT_TRUE(js.putRec(receipt));
    EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))), head + receipt);
}

// An opening of tare or an additional report cut short in its journal
// write, which nothing writes again: the start keeps what of it reached the
// journal and ends it with its end, so that the receipt journalled next is
// read whole and alone, by its number and among the documents; its start
// alone recorded nothing and is taken off.
TEST_F(JrnSmenWrite, ADocumentNothingWritesAgainIsEndedAtTheStart)
{
    const QByteArray head = m.model.CreJrn() + kas("CHEKNACH", 1) + rec(100) + kas("CHEKKON", 1);
    const QByteArray next = kas("CHEKNACH", 3) + rec(7) + kas("CHEKKON", 3);
    const int l = m.model.recLen;
    const struct {
        const char *first, *second;
    } docKinds[] = {{"VSKTNACH", "VSKTKON"}, {"DOPRPTBEG", "DOPRPTEND"}};
    for (const auto &d : docKinds) {
        const QByteArray doc = kas(d.first, 2) + rec(60) + rec(61) + kas(d.second, 2);
        for (int whole : {1, 2, 3}) {
            SCOPED_TRACE(d.first);
            SCOPED_TRACE(whole);
            touch(QStringLiteral("pkm.jrn"), head + doc.left(whole * l + 10));
            static_cast<void>(QFile::remove(dat(QStringLiteral("pkm.jrn.txt")))); // the start writes it anew
            ASSERT_TRUE(js.init());
            const QByteArray kept = whole == 1 ? head : head + doc.left(whole * l) + kas(d.second, 2);
            EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))), kept);
            EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn.txt"))), js.getSymChek(kept).toUtf8());
            ASSERT_TRUE(js.putRec(next));
            ASSERT_EQ(js.getChek(3, 2, true), 0);
            EXPECT_EQ(js.work()->getChek(), next);
            std::unique_ptr<QByteArray> all(js.readJrn(ParaZI(0, 0)));
            ASSERT_TRUE(all);
            QList<QByteArray> docs;
            int pos = 0, kind = 0, err = 0;
            for (QByteArray *one; (one = js.nextChek(all.get(), &pos, &kind, &err, nullptr)) != nullptr;) {
                docs << *one;
                delete one;
            }
            ASSERT_FALSE(docs.isEmpty());
            EXPECT_EQ(docs.last(), next) << "the receipt after it read alone";
        }
    }
}

// A write the disk stopped in the middle of, whose cut back fails as the
// disk stays stopped, leaves a torn tail: while it stays stopped no later
// write lands, and once it works again the next write goes on from the last
// whole record. The receipt written then and every one after it are read
// whole by their numbers. A text journal the disk stopped in keeps no torn
// line before the next lines.
TEST_F(JrnSmenWrite, AWriteTheDiskStoppedInLeavesNoLaterRecordOutOfStep)
{
    Jrn &j = m.model;
    const auto receipt = [&j, this](int nom) {
        return kas("CHEKNACH", nom) + rec(6250) + j.creSum2Rec(QStringLiteral("NAL"), 6250, QString(), 0)
               + kas("CHEKKON", nom);
    };
    const quint64 l = quint64(j.recLen);
    int nom = 1;
    ASSERT_TRUE(js.putRec(j.CreJrn() + receipt(nom++)));
    const struct {
        bool wholeDisk;
        quint64 at;  // bytes of the write that reach the disk
    } cases[] = {{false, 10}, {false, l + 14}, {false, 2 * l}, {true, 1}, {true, l + 40}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wholeDisk ? "the disk stops" : "the journal's disk stops");
        SCOPED_TRACE(c.at);
        const QByteArray before = readBytes(dat(QStringLiteral("pkm.jrn")));
        const int n = nom++;
        {
            std::optional<DiskStopsMidWrite> disk;
            std::optional<FileStopsMidWrite> file;
            if (c.wholeDisk)
                disk.emplace(dat(QStringLiteral("pkm.jrn")), c.at);
            else
                file.emplace(dat(QStringLiteral("pkm.jrn")), c.at);
            ASSERT_TRUE(c.wholeDisk ? disk->ready() : file->ready());
            EXPECT_FALSE(js.putRec(receipt(n)));
            ASSERT_TRUE(c.wholeDisk ? disk->stopped() : file->stopped());
            const QByteArray torn = readBytes(dat(QStringLiteral("pkm.jrn")));
            ASSERT_EQ(torn, before + receipt(n).left(int(c.at))) << "the cut back failed";
            EXPECT_FALSE(js.putRec(rec(5)));
            EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))), torn);
        }
        ASSERT_TRUE(js.putRec(receipt(n)));
        ASSERT_TRUE(js.putRec(receipt(nom)));
        EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))), before + receipt(n) + receipt(nom));
        for (const int k : {n, nom}) {
            ASSERT_EQ(js.getChek(k, 2, true), 0) << k;
            EXPECT_EQ(js.work()->getChek(), receipt(k));
        }
        ++nom;
    }
    const QString txt = dat(QStringLiteral("pkm.jrn.txt"));
    const QByteArray txtBefore = readBytes(txt);
    {
        FileStopsMidWrite stop(txt, 5);
        ASSERT_TRUE(stop.ready());
        ASSERT_TRUE(js.putRec(receipt(nom++)));
        ASSERT_TRUE(stop.stopped());
        ASSERT_EQ(readBytes(txt).size(), txtBefore.size() + 5) << "the cut back failed";
    }
    ASSERT_TRUE(js.putRec(receipt(nom)));
    EXPECT_EQ(QString::fromUtf8(readBytes(txt)).toStdString(),
              QString::fromUtf8(txtBefore + js.getSymChek(receipt(nom)).toUtf8()).toStdString());
}

// A write the disk stopped in, whose cut back it refused too, and the disk
// working again: the shift closed next puts its journal away without the
// torn record, and the closed shift's journal reads back.
TEST_F(JrnSmenWrite, AShiftClosedBehindATornWriteKeepsItsJournalWhole)
{
    Jrn &j = m.model;
    const QByteArray whole = j.CreJrn() + kas("CHEKNACH", 1) + rec(6250) + kas("CHEKKON", 1);
    for (const int at : {14, j.recLen - 1}) {
        SCOPED_TRACE(at);
        touch(QStringLiteral("pkm.jrn"), whole);
        static_cast<void>(QFile::remove(dat(QStringLiteral("pkm.jrn.txt")))); // the start writes it anew
        ASSERT_TRUE(js.init());
        {
            FileStopsMidWrite stop(dat(QStringLiteral("pkm.jrn")), quint64(at));
            ASSERT_TRUE(stop.ready());
            EXPECT_FALSE(js.putRec(kas("CHEKNACH", 2) + rec(100) + kas("CHEKKON", 2)));
            ASSERT_TRUE(stop.stopped());
            ASSERT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))).size(), whole.size() + at) << "the cut back failed";
        }
        ASSERT_EQ(js.closeSmen(15).code, 0);
        EXPECT_EQ(readBytes(dat(QStringLiteral("01000015.jrn"))), whole);
        EXPECT_EQ(js.getSmnRpt(ParaZI(15, 0)).rc, 0);
        static_cast<void>(QFile::remove(dat(QStringLiteral("01000015.jrn")))); // the next case closes its own
    }
}

// A journal that an earlier version went on writing behind a torn tail:
// the receipt written again after a write the disk stopped in, and every
// record after it, lie off the record boundary by the torn bytes. The start
// takes each torn piece out where the records behind it read as records
// again: every later receipt is read whole by its number. A record of a
// kind the descriptions lack among records in step is left where it is.
TEST_F(JrnSmenWrite, TheStartBringsRecordsWrittenBehindATornTailBackInStep)
{
    Jrn &j = m.model;
    const auto receipt = [&j, this](int nom) {
        return kas("CHEKNACH", nom) + rec(100 * nom) + j.creSum2Rec(QStringLiteral("NAL"), 100 * nom, QString(), 0)
               + j.creTXT(QStringLiteral("FRERR"), QStringLiteral("Ошибка %1").arg(nom)) + kas("CHEKKON", nom);
    };
    const int l = j.recLen;
    const QByteArray head = j.CreJrn() + receipt(1);
    QByteArray odd = rec(1);
    j.putOper(0x7F00, &odd);
    const struct {
        const char *what;
        QByteArray journal, brought;
    } cases[] = {
        {"1 byte", head + receipt(2).left(1) + receipt(2) + receipt(3), head + receipt(2) + receipt(3)},
        {"2 bytes", head + receipt(2).left(2) + receipt(2) + receipt(3), head + receipt(2) + receipt(3)},
        {"a record less a byte", head + receipt(2).left(l - 1) + receipt(2) + receipt(3), head + receipt(2) + receipt(3)},
        {"a record and 14 bytes", head + receipt(2).left(l + 14) + receipt(2) + receipt(3),
         head + receipt(2).left(l) + receipt(2) + receipt(3)},
        {"two torn pieces", head + receipt(2).left(14) + receipt(2) + receipt(3).left(30) + receipt(3),
         head + receipt(2) + receipt(3)},
        {"a receipt cut short at the end", head + receipt(2) + receipt(3) + receipt(4).left(l + 9),
         head + receipt(2) + receipt(3)},
        {"a record of no known kind", head + odd + receipt(2) + receipt(3), head + odd + receipt(2) + receipt(3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        touch(QStringLiteral("pkm.jrn"), c.journal);
        static_cast<void>(QFile::remove(dat(QStringLiteral("pkm.jrn.txt")))); // the start writes it anew
        ASSERT_TRUE(js.init());
        EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))), c.brought);
        for (const int k : {2, 3}) {
            ASSERT_EQ(js.getChek(k, 2, true), 0) << k;
            EXPECT_EQ(js.work()->getChek(), receipt(k));
        }
        EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn.txt"))).count("\r\n"), c.brought.size() / l);
    }
}

// A cash-in's or a payout's document stopped by a power cut leaves its first
// records at the journal's end; nothing writes that document again. Behind
// the money record of its kind and register (written once the register took
// the money) the start finishes it from that record, so that the shift
// report counts the operation at the amount the journal's money counts; any
// other (a declaration, one with no such money before it), or one whose
// finish the disk failed and could not cut back, it takes off whole.
// Either way the next document of its kind, of the same number 0, is read
// whole, and the text journal has a line for each record.
TEST_F(JrnSmenWrite, ACashDocumentCutShortIsFinishedFromItsMoneyOrTakenOff)
{
    Jrn &j = m.model;
    const auto kas = [&j](const char *op, int nom, int type, int fr) {
        return j.creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 1, nom, type, 1, QDate(2026, 12, 16),
                              QTime(10, 0, 0), KoefOpl(), 15, QStringLiteral("Кассир"), 0, fr);
    };
    const QByteArray head = j.CreJrn() + kas("CHEKNACH", 1, 2, 0) + rec(100) + kas("CHEKKON", 1, 2, 0);
    const int l = j.recLen;
    const struct {
        int type;
        const char *money;  // the money record before the document, or none
        int moneyFr;        // its register (the document's is 0)
        bool finished;
        int reg;            // of the shift report
    } cases[] = {{7, "RAZMEN", 0, true, 3},  {8, "INKASS", 0, true, 4},  {7, "INKASS", 0, false, 3},
                 {8, "INKASS", 1, false, 4}, {7, nullptr, 0, false, 3}, {9, nullptr, 0, false, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.money ? c.money : "no money record");
        SCOPED_TRACE(c.moneyFr);
        const auto money = [&](int amount) {
            return c.money ? j.creSum1Rec(QString::fromLatin1(c.money), amount, c.moneyFr) : QByteArray();
        };
        const auto doc = [&](int amount, bool fr) {
            return kas("CHEKNACH", 0, c.type, 0) + rec(amount) + (fr ? j.creSum1Rec(QStringLiteral("ITOGFR"), amount, 0) : QByteArray())
                   + kas("CHEKKON", 0, c.type, 0);
        };
        const QByteArray before = head + money(2331);
        const QByteArray next = money(500) + doc(500, true);
        // The finish's sync failing, and its cut back with it, as on a disk
        // that fails a moment and goes on.
        for (const bool finishFails : {false, true}) {
            for (int whole : {1, 2, 3}) {
                if (finishFails && !c.finished)
                    continue;
                SCOPED_TRACE(finishFails ? "the finish fails" : "the finish goes");
                SCOPED_TRACE(whole);
                touch(QStringLiteral("pkm.jrn"), before + doc(2331, true).left(whole * l + 10));
                static_cast<void>(QFile::remove(dat(QStringLiteral("pkm.jrn.txt")))); // the start writes it anew
                {
                    CutDisk disk(work.path());
                    ASSERT_TRUE(disk.ready());
                    disk.onChange = [&disk, finishFails](int k) {
                        if (finishFails && !disk.stopped() && disk.changes().constLast() == QLatin1String("sync dat/pkm.jrn"))
                            disk.cutAt(k, Tear::TornOn);
                    };
                    disk.count();
                    ASSERT_TRUE(js.init());
                    ASSERT_EQ(disk.stopped(), finishFails);
                }
                const QByteArray settled = c.finished && !finishFails ? before + doc(2331, true) : before;
                EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))), settled);
                ASSERT_TRUE(js.putRec(next));
                EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))), settled + next);
                EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn.txt"))).count("\r\n"), (settled + next).size() / l);
                const FrTypeSmnRpt r = js.getSmnRpt(ParaZI());
                ASSERT_EQ(r.rc, 0);
                if (c.type != 9) {
                    EXPECT_EQ(r.reg[c.reg].count, c.finished && !finishFails ? 2 : 1);
                    EXPECT_EQ(r.reg[c.reg].total, c.finished && !finishFails ? 2831 : 500);
                }
            }
        }
    }
}

TEST_F(JrnSmenWrite, ClosingShifts)
{
    int ends = 0;
    QObject::connect(&js, &JrnSmen::sgEndSmen, [&] { ++ends; });
    JrnSmenRez r = js.closeSmen(15);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.text, QStringLiteral("Нет журнала текущй смены"));

    ASSERT_TRUE(js.putRec(rec(1)));
    touch(QStringLiteral("pkm.jrn.log"), "log");
    r = js.closeSmen(15);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.text, QString());
    // (and the run's copy of the last write, on disk from the first write on)
    EXPECT_EQ(files(), (QStringList{QStringLiteral("01000015.jrn"), QStringLiteral("01000015.jrn.log"),
                                    QStringLiteral("01000015.jrn.txt"), QStringLiteral("last.jrn.cur")}));
    touch(QStringLiteral("01000015.jro"));
    ASSERT_TRUE(js.putRec(rec(2)));
    EXPECT_EQ(js.closeSmen(15).code, 0);
    EXPECT_EQ(readBytes(dat(QStringLiteral("01010015.jrn"))), rec(1));
    EXPECT_EQ(readBytes(dat(QStringLiteral("01000015.jrn"))), rec(2));
    for (const char *f : {"01010015.jro", "01010015.jrn.log", "01010015.jrn.txt"})
        EXPECT_TRUE(QFile::exists(dat(QString::fromLatin1(f)))) << f;
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("01000015.jro"))));
    // With indexes 01 and 03 taken, the old journal goes to 04.
    touch(QStringLiteral("01030015.jrn"));
    ASSERT_TRUE(js.putRec(rec(3)));
    EXPECT_EQ(js.closeSmen(15).code, 0);
    EXPECT_EQ(readBytes(dat(QStringLiteral("01040015.jrn"))), rec(2));
    EXPECT_EQ(ends, 3);
    // Z 12345 keeps its last four digits; zero bytes leave the text journal.
    ASSERT_TRUE(js.putRec(rec(4)));
    QFile txt(dat(QStringLiteral("pkm.jrn.txt")));
    txt.open(QIODevice::Append);
    txt.write(QByteArray("a\0b\r\n", 5));
    txt.close();
    EXPECT_EQ(js.closeSmen(12345).code, 0);
    EXPECT_TRUE(QFile::exists(dat(QStringLiteral("01002345.jrn"))));
    EXPECT_FALSE(readBytes(dat(QStringLiteral("01002345.jrn.txt"))).contains('\0'));
    EXPECT_TRUE(readBytes(dat(QStringLiteral("01002345.jrn.txt"))).endsWith("ab\r\n"));
    EXPECT_FALSE(js.smenaOpened());
    // Old journals are deleted at the close: 33 days old goes, 32 stays.
    touch(QStringLiteral("01000001.jrn"), "x", 33);
    touch(QStringLiteral("01000002.jrn"), "x", 32);
    touch(QStringLiteral("01000001.jrn.log"), "x", 3);
    ASSERT_TRUE(js.putRec(rec(5)));
    EXPECT_EQ(js.closeSmen(20).code, 0);
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("01000001.jrn"))));
    EXPECT_TRUE(QFile::exists(dat(QStringLiteral("01000002.jrn"))));
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("01000001.jrn.log"))));
}

// A journal of the same Z set aside whose unloaded mark cannot follow it:
// the mark never stays under the new journal's name unseen, or the new shift
// would count as sent to the back office.
TEST_F(JrnSmenWrite, AnOldJournalsUnloadedMarkThatCannotMoveLeavesNoNewJournalUnsent)
{
    ASSERT_TRUE(js.putRec(rec(1)));
    ASSERT_EQ(js.closeSmen(15).code, 0);
    touch(QStringLiteral("01000015.jro"));
    ASSERT_TRUE(js.putRec(rec(2)));
    JrnSmenRez r;
    {
        RenameOntoFails stuck(dat(QStringLiteral("01010015.jro")));
        ASSERT_TRUE(stuck.ready());
        r = js.closeSmen(15);
    }
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.text, QString());
    EXPECT_EQ(readBytes(dat(QStringLiteral("01010015.jrn"))), rec(1));
    EXPECT_EQ(readBytes(dat(QStringLiteral("01000015.jrn"))), rec(2));
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("01000015.jro"))));
    // Neither moved nor removed: the close says so.
    touch(QStringLiteral("01000015.jro"));
    ASSERT_TRUE(js.putRec(rec(3)));
    {
        RenameOntoFails stuck(dat(QStringLiteral("01020015.jro")));
        RemovalFails kept(dat(QStringLiteral("01000015.jro")));
        ASSERT_TRUE(stuck.ready());
        ASSERT_TRUE(kept.ready());
        r = js.closeSmen(15);
    }
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.text.contains(QStringLiteral("01000015.jro"))) << r.text.toStdString();
    EXPECT_EQ(readBytes(dat(QStringLiteral("01000015.jrn"))), rec(3));
}

// The close on a full disk or with the closed names taken: the text journal
// and the protocol go whole to their closed names or stay where they were,
// and the close says so.
TEST_F(JrnSmenWrite, ClosingKeepsTheTextJournalAndProtocolWhole)
{
    const auto textWithZeros = [&] {
        QFile txt(dat(QStringLiteral("pkm.jrn.txt")));
        txt.open(QIODevice::Append);
        txt.write(QByteArray(150, 'a') + QByteArray("\0b\r\n", 4));
        txt.close();
        return readBytes(dat(QStringLiteral("pkm.jrn.txt")));
    };
    // A full disk: the copy without zero bytes cannot be written, the file
    // moves as it is.
    ASSERT_TRUE(js.putRec(rec(1)));
    const QByteArray text = textWithZeros();
    ASSERT_GT(text.size(), 150);
    touch(QStringLiteral("pkm.jrn.log"), "protocol");
    JrnSmenRez r;
    {
        FileSizeLimit limit(40);
        r = js.closeSmen(15);
    }
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(readBytes(dat(QStringLiteral("01000015.jrn.txt"))), text);
    EXPECT_EQ(readBytes(dat(QStringLiteral("01000015.jrn.log"))), QByteArray("protocol"));
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("pkm.jrn.txt"))));
    EXPECT_TRUE(files().filter(QStringLiteral(".z7save")).isEmpty()) << files().join(' ').toStdString();
    // The closed names taken by folders: nothing can move, both stay and
    // the close reports it.
    ASSERT_TRUE(js.putRec(rec(2)));
    const QByteArray text2 = readBytes(dat(QStringLiteral("pkm.jrn.txt")));
    touch(QStringLiteral("pkm.jrn.log"), "protocol 2");
    for (const char *d : {"01000016.jrn.txt", "01000016.jrn.log"}) {
        QDir().mkpath(dat(QString::fromLatin1(d)));
        touch(QString::fromLatin1(d) + QStringLiteral("/keep"));
    }
    r = js.closeSmen(16);
    EXPECT_EQ(r.code, 0);
    EXPECT_FALSE(r.text.isEmpty());
    EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn.txt"))), text2);
    EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn.log"))), QByteArray("protocol 2"));
    EXPECT_TRUE(QFile::exists(dat(QStringLiteral("01000016.jrn"))));
}

// A cut between the binary record and its text line: at the next start the
// text journal is brought level, a torn line replaced by the whole one.
TEST_F(JrnSmenWrite, TheTextJournalCatchesUpAtStart)
{
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(js.putRec(rec(i)));
    const QByteArray full = readBytes(dat(QStringLiteral("pkm.jrn.txt")));
    ASSERT_EQ(full.count("\r\n"), 3);
    const int firstLine = full.indexOf("\r\n") + 2;
    struct Case {
        const char *name;
        QByteArray text;
    };
    const Case cases[] = {
        {"two lines missing", full.left(firstLine)},
        {"a torn last line", full.left(full.size() - 5)},
        {"no text journal", QByteArray()},
        {"level", full},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dat(QStringLiteral("pkm.jrn.txt")));
        if (!c.text.isEmpty())
            writeBytes(dat(QStringLiteral("pkm.jrn.txt")), c.text);
        JrnSmen again;
        jrnsmen = &again;
        ASSERT_TRUE(again.init());
        jrnsmen = &js;
        EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn.txt"))), full);
    }
    // A text journal that fails to read past its first line is left as it
    // is, and the start says so: it is not cut to the lines read and written
    // again (the disk that failed may fail the write too).
    for (const bool diskStops : {false, true}) {
        SCOPED_TRACE(diskStops ? "the write fails too" : "the write goes");
        const QString text = dat(QStringLiteral("pkm.jrn.txt"));
        writeBytes(text, full);
        JrnSmen again;
        {
            FileReadFails bad(text, quint64(firstLine));
            ASSERT_TRUE(bad.ready());
            std::optional<DiskStopsMidWrite> stop;
            if (diskStops) {
                stop.emplace(text, 0);
                ASSERT_TRUE(stop->ready());
            }
            jrnsmen = &again;
            const bool started = again.init();
            jrnsmen = &js;
            ASSERT_TRUE(started);
        }
        EXPECT_EQ(readBytes(text), full);
        EXPECT_TRUE(again.getLastMsg().contains(QStringLiteral("Текстовый журнал текущей смены не дополнен")))
            << again.getLastMsg().toStdString();
    }
}

TEST_F(JrnSmenWrite, NamesAndSettingAside)
{
    EXPECT_EQ(js.getJrnSmenFn(ParaZI(0, 3)), QStringLiteral("pkm.jrn"));
    EXPECT_EQ(js.getJrnSmenFn(ParaZI(15, 2)), QStringLiteral("01020015.jrn"));
    EXPECT_EQ(js.getJrnSmenRabFn(ParaZI(15, 0), QStringLiteral("07")), QStringLiteral("/dat/07000015.jrn"));
    EXPECT_EQ(js.getJrnSmenTxt(ParaZI(15, 1), QStringLiteral("opr")), dat(QStringLiteral("01010015.opr.txt")));
    EXPECT_EQ(JrnSmen::getJrnSmenBadFn(QStringLiteral("/dat/pkm.jrn")), QStringLiteral("/dat/pkm.jrb"));
    EXPECT_EQ(js.getJrnSmenZi(QStringLiteral("01020015.jrn")), ParaZI(15, 2));
    EXPECT_EQ(js.getJrnSmenZi(QStringLiteral("pkm")), ParaZI(0, 0));
    EXPECT_EQ(js.getJrnSmenKKM(QStringLiteral("07020015.jrn")), QStringLiteral("07"));
    EXPECT_EQ(js.getJrnSmenKKM(QStringLiteral("pkm.jrn")), QStringLiteral("01"));
    EXPECT_EQ(js.getNextOtmChekNom(), 1);
    EXPECT_TRUE(js.setNextOtmChekNom(5));
    EXPECT_EQ(js.getNextOtmChekNom(), 5);
    EXPECT_TRUE(js.setBegOtmChekNom());
    EXPECT_EQ(js.getNextOtmChekNom(), 1);
    ASSERT_TRUE(js.putRec(rec(1)));
    EXPECT_EQ(js.udalPkmJrn().code, 0);
    EXPECT_TRUE(QFile::exists(dat(QStringLiteral("pkm.jrn.bak"))));
    EXPECT_TRUE(QFile::exists(dat(QStringLiteral("pkm.jrn.txt.bak"))));
    EXPECT_FALSE(js.smenaOpened());
}

// The next cancelled receipt's number is on the disk, the option file and
// then its folder synced, when it is kept: the desk numbers the receipt and
// journals it after that, and a power cut then never gives the number out
// again.
TEST_F(JrnSmenWrite, TheNextCancelledNumberIsOnTheDiskWhenKept)
{
    ASSERT_TRUE(js.setNextOtmChekNom(3));
    const QString opt = QFileInfo(fk.getFullName(js.optFn)).canonicalFilePath();
    ASSERT_FALSE(opt.isEmpty());
    QStringList synced;
    {
        z7test::FsyncLog log;
        ASSERT_TRUE(js.setNextOtmChekNom(4));
        synced = log.synced();
    }
    EXPECT_EQ(js.getNextOtmChekNom(), 4);
    const int optAt = synced.indexOf(opt);
    ASSERT_GE(optAt, 0) << synced.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(synced.mid(optAt + 1).contains(QFileInfo(opt).path())) << synced.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(FileKesh::undoName(opt)));
}

TEST_F(JrnSmenWrite, ReceiptProtocol)
{
    Jrn &j = m.model;
    JCCRepr store;
    JrnCurCh chek;
    ASSERT_TRUE(chek.init(j.recLen, 100, &store, QStringLiteral("t"), 0));
    const auto receipt = [&](int type, int fr, int sum) {
        chek.clearServ();
        ASSERT_GE(chek.putRec(j.creKasIdfRec(QStringLiteral("CHEKNACH"), QStringLiteral("01"), 1, 7, type, 1, QDate(2026, 12, 16),
                                   QTime(10, 0, 0), KoefOpl(), 15, QStringLiteral("Кассир"), 0, fr)), 0);
        ASSERT_GE(chek.putRec(j.creSum1Rec(QStringLiteral("ITOG"), sum, fr)), 0);
        ASSERT_GE(chek.putRec(j.creKasIdfRec(QStringLiteral("CHEKKON"), QStringLiteral("01"), 1, 7, type, 1, QDate(2026, 12, 16),
                                   QTime(10, 0, 1), KoefOpl(), 15, QStringLiteral("Кассир"), 0, fr)), 0);
    };
    int kind = -1;
    int fr = -1;
    EXPECT_TRUE(js.chekFromLog(&kind, &fr).isEmpty());
    receipt(2, 0, 100);
    ASSERT_TRUE(js.chekToLog(&chek, 2, 0));
    const QString first = js.getSymChek(&chek);
    receipt(3, 1, 200);
    ASSERT_TRUE(js.chekToLog(&chek, 2, 1));
    const QString second = js.getSymChek(&chek);
    const QString prot = QString::fromUtf8(readBytes(dat(QStringLiteral("pkm.jrn.log"))));
    EXPECT_EQ(prot, first + QStringLiteral("---;Чек незаписан;Нет информации о записи в журнал\r\n") + second);
    // The copy ends with the journal's count of records as it was made.
    EXPECT_EQ(QString::fromUtf8(readBytes(dat(QStringLiteral("lastchek1.jrn.log")))),
              second + QStringLiteral("---;записей в журнале;%1\r\n").arg(js.records()));
    {
        // The register's copy back as records (the count no record of it);
        // read part-way (its last line not read), it gives none instead of
        // the receipt without its end.
        const QString copy = dat(QStringLiteral("lastchek1.jrn.log"));
        EXPECT_EQ(js.chekFileToBa(copy), chek.getChek());
        EXPECT_EQ(js.copyJournalAt(copy), js.records());
        const QByteArray bytes = second.toUtf8();
        FileReadFails bad(copy, quint64(bytes.lastIndexOf("\r\n", bytes.size() - 3) + 2));
        ASSERT_TRUE(bad.ready());
        EXPECT_TRUE(js.chekFileToBa(copy).isEmpty());
    }
    // The last receipt, open: kind 3 of the additional register.
    QStringList lines = js.chekFromLog(&kind, &fr);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(fr, 1);
    EXPECT_EQ(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), second);
    EXPECT_EQ(js.chekSlToBa(lines), chek.getChek());
    // Empty lines are no records.
    EXPECT_EQ(js.chekSlToBa(QStringList{QString()} + lines + QStringList{QStringLiteral(" ")}), chek.getChek());
    // After its end line: kind 0, the same lines.
    EXPECT_TRUE(js.chekEndLog(5, QString()));
    EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn.log"))).size(), prot.toUtf8().size());
    EXPECT_TRUE(js.chekEndLog(0, QString()));
    EXPECT_TRUE(QString::fromUtf8(readBytes(dat(QStringLiteral("pkm.jrn.log")))).endsWith(QStringLiteral("---;Чек записан;\r\n")));
    EXPECT_EQ(js.chekFromLog(&kind, &fr).size(), 3);
    EXPECT_EQ(kind, 0);
    {
        // A protocol that fails to read before the end line is unreadable:
        // its last receipt is not given as one without an end line.
        const QString path = dat(QStringLiteral("pkm.jrn.log"));
        const QByteArray end = QByteArrayLiteral("---;Чек записан;\r\n");
        FileReadFails bad(path, quint64(readBytes(path).size() - end.size()));
        ASSERT_TRUE(bad.ready());
        kind = fr = -1;
        EXPECT_TRUE(js.chekFromLog(&kind, &fr).isEmpty());
        EXPECT_EQ(kind, -1);
        EXPECT_EQ(fr, -1);
    }
    EXPECT_TRUE(js.chekEndLog(1, QStringLiteral("ошибка ФР")));
    EXPECT_TRUE(QString::fromUtf8(readBytes(dat(QStringLiteral("pkm.jrn.log")))).endsWith(QStringLiteral("---;Чек незаписан;ошибка ФР;\r\n")));
    // A protocol cut after the start of a receipt gives nothing.
    receipt(2, 0, 300);
    chek.remLastRec();
    chek.remLastRec();
    ASSERT_TRUE(js.chekToLog(&chek, 0, 0));
    EXPECT_TRUE(js.chekFromLog(&kind, &fr).isEmpty());
    {
        // A protocol that fails to read past its last end line does not
        // tell how it ends: the next receipt is written after the supplied
        // end line, and the failure is said.
        const QString path = dat(QStringLiteral("pkm.jrn.log"));
        const QByteArray before = readBytes(path);
        const QByteArray cut = js.getSymChek(&chek).toUtf8();
        ASSERT_TRUE(before.endsWith(QByteArrayLiteral("---;Чек незаписан;ошибка ФР;\r\n") + cut));
        {
            // its end is read back from the end: the last block does not read
            FileReadFails bad(path, quint64(cut.size() / 2));
            ASSERT_TRUE(bad.ready());
            ASSERT_TRUE(js.chekToLog(&chek, 0, 0));
        }
        EXPECT_EQ(readBytes(path).toStdString(),
                  (before + QByteArrayLiteral("---;Чек незаписан;Нет информации о записи в журнал\r\n") + cut).toStdString());
        EXPECT_TRUE(js.getLastMsg().contains(QStringLiteral("Протокол чеков %1 не прочитан").arg(path)))
            << js.getLastMsg().toStdString();
    }
}

// A write to the protocol the disk stopped in the middle of (a power cut)
// leaves no torn line there: the reader takes no receipt from a line cut
// short, and the next write starts behind the last whole line, the receipt
// cut off ended by the supplied end line.
TEST_F(JrnSmenWrite, AWriteCutShortLeavesNoTornLineInTheProtocol)
{
    Jrn &j = m.model;
    JCCRepr store;
    JrnCurCh chek;
    ASSERT_TRUE(chek.init(j.recLen, 100, &store, QStringLiteral("t"), 0));
    const auto receipt = [&](int nom, int sum) {
        chek.clearServ();
        ASSERT_GE(chek.putRec(kas("CHEKNACH", nom)), 0);
        ASSERT_GE(chek.putRec(j.creSum1Rec(QStringLiteral("ITOG"), sum, 0)), 0);
        ASSERT_GE(chek.putRec(kas("CHEKKON", nom, 1)), 0);
    };
    const QString path = dat(QStringLiteral("pkm.jrn.log"));
    const QByteArray missing = QByteArrayLiteral("---;Чек незаписан;Нет информации о записи в журнал\r\n");
    const QByteArray written = QByteArrayLiteral("---;Чек записан;\r\n");
    struct Case {
        const char *what;
        bool endLineCut;  // the end line's write is cut, else the receipt's
    };
    for (const Case &c : {Case{"the receipt's lines", false}, Case{"the end line", true}}) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        receipt(1, 100);
        ASSERT_TRUE(js.chekToLog(&chek, 0, 0));
        ASSERT_TRUE(js.chekEndLog(0, QString()));
        receipt(2, 200);
        const QByteArray second = js.getSymChek(&chek).toUtf8();
        if (c.endLineCut) {
            ASSERT_TRUE(js.chekToLog(&chek, 0, 0));
        }
        const QByteArray kept = readBytes(path);
        {
            // the receipt's end record, or the end line, cut in its middle
            DiskStopsMidWrite stop(path, quint64(c.endLineCut ? written.size() / 2 : second.size() - 20));
            ASSERT_TRUE(stop.ready());
            EXPECT_FALSE(c.endLineCut ? js.chekEndLog(0, QString()) : js.chekToLog(&chek, 0, 0));
            ASSERT_TRUE(stop.stopped());
        }
        forgetFailedAppend(path);  // the program started again knows of no failed append
        ASSERT_FALSE(readBytes(path).endsWith('\n')) << "the write is torn";
        const QByteArray whole = c.endLineCut ? kept : kept + second.left(second.lastIndexOf("\r\n", second.size() - 3) + 2);
        // The reader takes no receipt from the torn line: the second one is
        // open (its end record cut short) or ended by no end line read.
        int kind = -1, fr = -1;
        const QStringList back = js.chekFromLog(&kind, &fr);
        if (c.endLineCut) {
            EXPECT_EQ(kind, 2);
            EXPECT_EQ(js.chekSlToBa(back), chek.getChek());
        } else {
            EXPECT_TRUE(back.isEmpty()) << back.join(QStringLiteral(" | ")).toStdString();
        }
        // The next receipt goes behind the last whole line.
        receipt(3, 300);
        ASSERT_TRUE(js.chekToLog(&chek, 0, 0));
        const QByteArray third = js.getSymChek(&chek).toUtf8();
        EXPECT_EQ(readBytes(path).toStdString(), (whole + missing + third).toStdString());
        EXPECT_EQ(js.chekSlToBa(js.chekFromLog(&kind, &fr)), chek.getChek());
        EXPECT_EQ(kind, 2);
    }
}

// The protocol's end is read back from its end, however long the shift:
// a receipt reads a few blocks of it. An end that is no line of the
// program's (longer than any line, no line end) is kept and the receipt
// starts on a line of its own.
TEST_F(JrnSmenWrite, AReceiptReadsTheProtocolsEndOnly)
{
    Jrn &j = m.model;
    JCCRepr store;
    JrnCurCh chek;
    ASSERT_TRUE(chek.init(j.recLen, 100, &store, QStringLiteral("t"), 0));
    chek.clearServ();
    ASSERT_GE(chek.putRec(kas("CHEKNACH", 1)), 0);
    ASSERT_GE(chek.putRec(j.creSum1Rec(QStringLiteral("ITOG"), 100, 0)), 0);
    ASSERT_GE(chek.putRec(kas("CHEKKON", 1, 1)), 0);
    const QByteArray text = js.getSymChek(&chek).toUtf8();
    const QByteArray missing = QByteArrayLiteral("---;Чек незаписан;Нет информации о записи в журнал\r\n");
    const QString path = dat(QStringLiteral("pkm.jrn.log"));
    QByteArray shift;
    for (int i = 0; i < 20000; ++i)
        shift += text + QByteArrayLiteral("---;Чек записан;\r\n");
    ASSERT_TRUE(writeBytes(path, shift + text));
    {
        ReadCounter reads(work.path());
        ASSERT_TRUE(js.chekToLog(&chek, 0, 0));
        EXPECT_LE(reads.total(), 3u * 4096) << reads.text();
    }
    EXPECT_TRUE(readBytes(path) == shift + text + missing + text);
    // An end of no line of the program's.
    const QByteArray junk(100 * 1024, 'x');
    ASSERT_TRUE(writeBytes(path, text + junk));
    ASSERT_TRUE(js.chekToLog(&chek, 0, 0));
    EXPECT_TRUE(readBytes(path) == text + junk + "\r\n" + missing + text);
}

TEST_F(JrnSmenWrite, LastWriteSurvivesExit)
{
    ASSERT_TRUE(js.putRec(m.model.creSum1Rec(QStringLiteral("ITOG"), 1, 0)));
    const QByteArray last = m.model.creSum1Rec(QStringLiteral("ITOG"), 2, 0) + m.model.creSum1Rec(QStringLiteral("ITOG"), 3, 0);
    ASSERT_TRUE(js.putRec(last));
    // FIXED: on disk at once, in the run's copy (no journal while the
    // program runs), not only at the exit.
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("last.jrn"))));
    EXPECT_EQ(readBytes(dat(QStringLiteral("last.jrn.cur"))), last);
    js.term();
    EXPECT_EQ(readBytes(dat(QStringLiteral("last.jrn"))), last);
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("last.jrn.cur"))));
    // The next start takes it back into memory; on disk it is the run's copy.
    FileKesh other;
    fileKesh = &other;
    JrnSmen next;
    ASSERT_TRUE(next.init());
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("last.jrn"))));
    EXPECT_EQ(readBytes(dat(QStringLiteral("last.jrn.cur"))), last);
    EXPECT_EQ(other.getFile(QStringLiteral("/dat/last.jrn")).value_or(QByteArray()), last);
    next.term();
    EXPECT_EQ(readBytes(dat(QStringLiteral("last.jrn"))), last);
}

// FIXED: a run that ends without its exit (a crash, a power cut) leaves the
// last write on disk for the next start, not the one of the run before.
TEST_F(JrnSmenWrite, LastWriteSurvivesACrash)
{
    const QByteArray first = m.model.creSum1Rec(QStringLiteral("ITOG"), 1, 0);
    ASSERT_TRUE(js.putRec(first));
    js.term();
    FileKesh second;
    fileKesh = &second;
    JrnSmen run;
    ASSERT_TRUE(run.init());
    const QByteArray last = m.model.creSum1Rec(QStringLiteral("ITOG"), 2, 0);
    ASSERT_TRUE(run.putRec(last));
    // No term: the next start finds this run's last write.
    FileKesh third;
    fileKesh = &third;
    JrnSmen next;
    ASSERT_TRUE(next.init());
    EXPECT_EQ(third.getFile(QStringLiteral("/dat/last.jrn")).value_or(QByteArray()), last);
}

// A finished receipt goes into the shift journal without goods after its total.
TEST_F(JrnSmenWrite, ReceiptUnloaded)
{
    Jrn &j = m.model;
    JCCRepr store;
    JrnCurCh chek;
    ASSERT_TRUE(chek.init(j.recLen, 100, &store, QStringLiteral("t"), 0));
    EXPECT_TRUE(chek.unload());
    EXPECT_FALSE(js.smenaOpened());
    const QByteArray goods = m.goods({{QStringLiteral("код"), QStringLiteral("1")}});
    const QByteArray head = j.creKopRec(QStringLiteral("CHEKNACH"));
    const QByteArray line = j.creTovRec(QStringLiteral("TOV"), 1000, 100, goods);
    const QByteArray itog = j.creSum1Rec(QStringLiteral("ITOG"), 100, 0);
    for (const QByteArray &r : {head, line, itog, line, j.creKopRec(QStringLiteral("CHEKKON"))})
        ASSERT_GE(chek.putRec(r), 0);
    ASSERT_TRUE(chek.unload());
    EXPECT_EQ(chek.getRecCount(), 0);
    EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))), head + line + itog + j.creKopRec(QStringLiteral("CHEKKON")));
    ASSERT_GE(chek.putRec(itog), 0);
    EXPECT_FALSE(chek.unload(ParaZI(9, 0)));
    EXPECT_EQ(chek.getRecCount(), 1);
    EXPECT_TRUE(chek.unload(ParaZI(0, 0)));
    EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))).size(), 5 * j.recLen);
}

class JrnSmenCopies : public JrnSmenWrite {
protected:
    void SetUp() override
    {
        JrnSmenWrite::SetUp();
        savedSobm = sobmPath;
        sobmPath = exch.path();
        js.setCurZ(7);
        // the copy on the HTTP server, as the start-up installs it
        savedMaker = JrnHttpCopy::install(nullptr);
        JrnHttpCopier::install();
    }
    void TearDown() override
    {
        static_cast<void>(JrnHttpCopy::install(savedMaker)); // the maker installed before
        sobmPath = savedSobm;
        JrnSmenWrite::TearDown();
    }
    // The copy the journal made.
    JrnHttpCopier *copy() const { return dynamic_cast<JrnHttpCopier *>(js.httpCopy); }
    bool device(const QString &dev)
    {
        Z7_STEP(js.setRezCpy(QStringLiteral("устройство"), dev));
        return js.initBak();
    }
    QTemporaryDir exch;
    SysLog sl;
    QString savedSobm;
    JrnHttpCopy::Maker savedMaker = nullptr;
};

TEST_F(JrnSmenCopies, ExchangeFolder)
{
    const QString copy = exch.path() + QStringLiteral("/jrnbak/01000007.jrn.txt");
    ASSERT_TRUE(device(QStringLiteral("-")));
    EXPECT_TRUE(QDir(exch.path() + QStringLiteral("/jrnbak")).exists());
    ASSERT_TRUE(js.putRec(rec(1)));
    EXPECT_FALSE(QFile::exists(copy));
    ASSERT_TRUE(js.setRezCpy(QStringLiteral("Папка обмена:название папки для копирования"), QString()));
    ASSERT_TRUE(device(QStringLiteral("папка обмена")));
    ASSERT_TRUE(js.putRec(rec(2)));
    ASSERT_TRUE(js.putRec(rec(3)));
    EXPECT_EQ(QString::fromUtf8(readBytes(copy)), QStringLiteral("Итог;сумма=0.02;фр=0\r\nИтог;сумма=0.03;фр=0\r\n"));
    EXPECT_FALSE(js.bakErr);
    // A copy that cannot be written: the journal has the record, the copy's
    // failure is told.
    for (FsFailure how : {FsFailure::FolderInPlace, FsFailure::FlushFails}) {
        SCOPED_TRACE(fsFailureName(how));
        FailingPath fail(copy, how);
        ASSERT_TRUE(fail.ready());
        ASSERT_TRUE(js.putRec(rec(9)));
        EXPECT_TRUE(js.bakErr);
        EXPECT_TRUE(js.getLastMsg().contains(copy)) << js.getLastMsg().toStdString();
    }
    ASSERT_TRUE(js.putRec(rec(3)));
    EXPECT_FALSE(js.bakErr);
    // Old copies go at the close, as the journals do.
    writeBytes(exch.path() + QStringLiteral("/jrnbak/01000001.jrn.txt"), "x");
    QFile old(exch.path() + QStringLiteral("/jrnbak/01000001.jrn.txt"));
    old.open(QIODevice::ReadWrite);
    old.setFileTime(QDateTime::currentDateTime().addDays(-40), QFileDevice::FileModificationTime);
    old.close();
    EXPECT_EQ(js.closeSmen(7).code, 0);
    EXPECT_FALSE(QFile::exists(exch.path() + QStringLiteral("/jrnbak/01000001.jrn.txt")));
    EXPECT_TRUE(QFile::exists(copy));
}

TEST_F(JrnSmenCopies, NoExchangeFolderCopiesNothing)
{
    // An empty exchange path would put the copies' folder at the root.
    sobmPath.clear();
    EXPECT_FALSE(device(QStringLiteral("папка обмена")));
    EXPECT_TRUE(js.getLastMsg().contains(QStringLiteral("Нет папки обмена"))) << js.getLastMsg().toStdString();
    EXPECT_FALSE(js.bakOn);
    ASSERT_TRUE(js.putRec(rec(1)));
    EXPECT_FALSE(js.bakErr);
}

TEST_F(JrnSmenCopies, UsbDisk)
{
    QList<QStringList> calls;
    bool mountOk = true;
    js.runCommand = [&](const QString &program, const QStringList &args) {
        calls.append(QStringList{program} + args);
        return program != QLatin1String("mount") || mountOk;
    };
    ASSERT_TRUE(device(QStringLiteral("флеш-диск")));
    js.usbMount = work.path() + QStringLiteral("/mnt");
    js.usbDir = js.usbMount + QStringLiteral("/jrnbak/");
    struct Case {
        QStringList disks;
        const char *chosen;
        bool mount;
        bool ok;
        const char *msg;
    };
    for (const Case &c : QList<Case>{
             {{}, "sdb1", true, false, "В системе нет USB-дисков."},
             {{QStringLiteral("sdb1")}, "", true, false, "Не выбран USB-диск для сохранения журнала."},
             {{QStringLiteral("sdb1")}, "sdb1; rm -rf /", true, false,
              "Выбранного USB-диска для сохранения журнала нет в системе."},
             {{QStringLiteral("sdb1")}, "sdb1", false, false, "Ошибка монтирования флеш-диска для сохранения журнала."},
             {{QStringLiteral("sda1"), QStringLiteral("sdb1")}, "sdb1", true, true,
              "Флеш-диск для резервного копирования журнала смонтирован."}}) {
        SCOPED_TRACE(c.msg);
        calls.clear();
        sl.usbDisks = c.disks;
        mountOk = c.mount;
        ASSERT_TRUE(js.setRezCpy(QStringLiteral("флеш-диск:название"), QString::fromUtf8(c.chosen)));
        EXPECT_EQ(js.initUsbBak(), c.ok);
        EXPECT_TRUE(js.getLastMsg().startsWith(QString::fromUtf8(c.msg))) << js.getLastMsg().toStdString();
    }
    EXPECT_EQ(calls, (QList<QStringList>{{QStringLiteral("umount"), js.usbMount},
                                         {QStringLiteral("mount"), QStringLiteral("-o"),
                                          QStringLiteral("nosuid,nodev,noexec"), QStringLiteral("/dev/sdb1"),
                                          js.usbMount}}));
    ASSERT_TRUE(js.putRec(rec(4)));
    EXPECT_FALSE(js.usbErr);
    EXPECT_EQ(QString::fromUtf8(readBytes(js.usbDir + QStringLiteral("01000007.jrn.txt"))),
              QStringLiteral("Итог;сумма=0.04;фр=0\r\n"));
    {
        // the copy opens but its write fails
        FailingPath full(js.usbDir + QStringLiteral("01000007.jrn.txt"), FsFailure::FlushFails);
        ASSERT_TRUE(full.ready());
        ASSERT_TRUE(js.putRec(rec(8)));
        EXPECT_TRUE(js.usbErr);
    }
    js.usbDir = work.path() + QStringLiteral("/нет/");
    ASSERT_TRUE(js.putRec(rec(5)));
    EXPECT_TRUE(js.usbErr);
    js.setEnumUsbBak();
    EXPECT_EQ(js.getRezCpy(QStringLiteral("выбор флеш-диска"), QString()), QStringLiteral("sdb1"));
}

// The copies in an exchange folder and on a stick made hostile: the copy's
// line appended and the old copies cleared at the close reach nothing outside.
TEST_F(JrnSmenCopies, HostileFolders)
{
    ForeignGround::setExchangeFolder(exch.path());
    ASSERT_TRUE(js.setRezCpy(QStringLiteral("Папка обмена:название папки для копирования"), QString()));
    ASSERT_TRUE(device(QStringLiteral("папка обмена")));
    const QString copy = exch.path() + QStringLiteral("/jrnbak/01000007.jrn.txt");
    const QString old = exch.path() + QStringLiteral("/jrnbak/01000001.jrn.txt");
    z7test::HostileFolder h({exch.path(), work.path() + QStringLiteral("/mnt")}, work.path());
    const auto lay = [&] {
        QDir().mkpath(exch.path() + QStringLiteral("/jrnbak"));
        writeBytes(copy, "Итог;сумма=0.01;фр=0\r\n");
        writeBytes(old, "x");
        QFile f(old);
        if (f.open(QIODevice::ReadWrite))
            static_cast<void>(f.setFileTime(QDateTime::currentDateTime().addDays(-40), QFileDevice::FileModificationTime)); // checked by the run
    };
    h.check({QStringLiteral("копия журнала в папке обмена"), lay, [&] {
                 js.avtBakUdalJrn();
                 return js.putRec(rec(2)) && !js.bakErr && readBytes(copy).endsWith("0.02;фр=0\r\n")
                        && !QFileInfo::exists(old);
             }});
    // the stick: mounted (by the test's runner) where the journal asks
    js.runCommand = [](const QString &, const QStringList &) { return true; };
    ASSERT_TRUE(device(QStringLiteral("флеш-диск")));
    js.usbMount = work.path() + QStringLiteral("/mnt");
    js.usbDir = js.usbMount + QStringLiteral("/jrnbak/");
    sl.usbDisks = QStringList{QStringLiteral("sdb1")};
    ASSERT_TRUE(js.setRezCpy(QStringLiteral("флеш-диск:название"), QStringLiteral("sdb1")));
    const QString usbCopy = js.usbDir + QStringLiteral("01000007.jrn.txt");
    h.check({QStringLiteral("копия журнала на флеш-диске"), [&] { writeBytes(usbCopy, "a\r\n"); }, [&] {
                 return js.initUsbBak() && js.putRec(rec(4)) && !js.usbErr && readBytes(usbCopy).endsWith("0.04;фр=0\r\n");
             }});
    ForeignGround::setExchangeFolder(QString());
    ForeignGround::setStickFolders(QStringList());
    EXPECT_TRUE(h.touched.contains(QStringLiteral("0:jrnbak/01000001.jrn.txt"))) << h.touched.join(' ').toStdString();
    EXPECT_TRUE(h.touched.contains(QStringLiteral("1:jrnbak/01000007.jrn.txt"))) << h.touched.join(' ').toStdString();
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
}

TEST_F(JrnSmenCopies, HttpCopierGetsTheRecord)
{
    ASSERT_TRUE(js.setRezCpy(QStringLiteral("HTTP-сервер:запускать как отдельный процесс"), QStringLiteral("-")));
    ASSERT_TRUE(device(QStringLiteral("HTTP-сервер")));
    ASSERT_NE(copy(), nullptr);
    ASSERT_NE(copy()->copier(), nullptr);
    EXPECT_EQ(copy()->thread(), nullptr);
    QSignalSpy direct(&js, &JrnSmen::sgPutHttp);
    ASSERT_TRUE(js.putRec(rec(6)));
    ASSERT_EQ(direct.size(), 1);
    EXPECT_EQ(direct.first().at(0).toByteArray(), rec(6));
    EXPECT_EQ(direct.first().at(1).toString(), QStringLiteral("01000007"));
    // With the copier on its own thread the record goes through the queued signal.
    ASSERT_TRUE(js.setRezCpy(QStringLiteral("HTTP-сервер:запускать как отдельный процесс"), QStringLiteral("+")));
    ASSERT_TRUE(device(QStringLiteral("HTTP-сервер")));
    ASSERT_NE(copy(), nullptr);
    ASSERT_NE(copy()->thread(), nullptr);
    ASSERT_NE(copy()->copier(), nullptr);
    QSignalSpy queued(&js, &JrnSmen::sgPutHttp);
    ASSERT_TRUE(js.putRec(rec(7)));
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(queued.first().at(0).toByteArray(), rec(7));
    // The settings read again while the copier's thread runs: the old thread
    // ends before its object goes (it used to abort the program).
    ASSERT_TRUE(copy()->thread()->isRunning());
    ASSERT_TRUE(device(QStringLiteral("HTTP-сервер")));
    ASSERT_NE(copy(), nullptr);
    ASSERT_NE(copy()->thread(), nullptr);
    EXPECT_TRUE(copy()->thread()->isRunning());
    js.term();
    EXPECT_FALSE(copy()->thread()->isRunning());
}

// A program without the HTTP copy: the setting that chooses it is refused
// and said so, on a thread of its own or not; the journal is written.
TEST_F(JrnSmenCopies, HttpServerWithoutTheCopy)
{
    static_cast<void>(JrnHttpCopy::install(nullptr)); // the fixture puts the maker back
    for (const char *ownThread : {"-", "+"}) {
        SCOPED_TRACE(ownThread);
        ASSERT_TRUE(js.setRezCpy(QStringLiteral("HTTP-сервер:запускать как отдельный процесс"), QString::fromLatin1(ownThread)));
        EXPECT_FALSE(device(QStringLiteral("HTTP-сервер")));
        EXPECT_FALSE(js.httpOn);
        EXPECT_EQ(js.httpCopy, nullptr);
        EXPECT_TRUE(js.getLastMsg().contains(QStringLiteral("Копирование журнала на HTTP-сервер недоступно.")))
            << js.getLastMsg().toStdString();
        QSignalSpy sent(&js, &JrnSmen::sgPutHttp);
        ASSERT_TRUE(js.putRec(rec(6)));
        EXPECT_EQ(sent.size(), 0);
        js.testChangeDir();
        js.term();
    }
}

// With the Zelmar exchange and "opr журнал" on, the close writes the shift's operation lines.
TEST_F(JrnSmenWrite, OperationLinesAtTheClose)
{
    DusZelmar zelmar;
    DusZelmar *saved = pduszelmar;
    pduszelmar = &zelmar;
    ASSERT_TRUE(js.putRec(rec(150) + m.model.creKopRec(QStringLiteral("KST"))));
    EXPECT_EQ(js.closeSmen(3).code, 0);
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("01000003.opr"))));
    ASSERT_TRUE(fk.setReprToFile(js.optFn, 0, QStringLiteral("opr журнал"), QStringLiteral("зелмар")));
    ASSERT_TRUE(js.putRec(rec(250)));
    EXPECT_EQ(js.closeSmen(4).code, 0);
    EXPECT_EQ(readBytes(dat(QStringLiteral("01000004.opr"))), QByteArray("92,2.50,0\r\n"));
    pduszelmar = saved;
}

// An append to the current journal that fails: false with the reason in the
// last message, and nothing after it is done: no text line, no signal, no
// last write, the receipt kept in its open receipt. The protocol's end line
// that cannot be written is reported too.
TEST_F(JrnSmenWrite, FailedAppendIsReportedAndNothingIsMarkedDone)
{
    ASSERT_TRUE(js.putRec(rec(1)));
    const QByteArray jrnBefore = readBytes(dat(QStringLiteral("pkm.jrn")));
    const QByteArray txtBefore = readBytes(dat(QStringLiteral("pkm.jrn.txt")));
    const QString lastBefore = js.lastWritten();
    int signals_ = 0;
    QObject::connect(&js, &JrnSmen::sgPutToJrn, [&] { ++signals_; });
    JCCRepr store;
    JrnCurCh chek;
    ASSERT_TRUE(chek.init(m.model.recLen, 100, &store, QStringLiteral("t"), 0));
    for (FsFailure how : {FsFailure::FolderInPlace, FsFailure::DiskFull, FsFailure::FlushFails}) {
        SCOPED_TRACE(fsFailureName(how));
        chek.clearServ();
        ASSERT_EQ(chek.putRec(rec(2)), 0);
        const QByteArray image = chek.getChek();
        const int msgBefore = js.getLastMsg().size();
        {
            FailingPath fail(dat(QStringLiteral("pkm.jrn")), how);
            ASSERT_TRUE(fail.ready());
            EXPECT_FALSE(chek.unload());
        }
        EXPECT_GT(js.getLastMsg().size(), msgBefore) << "the failure is in the last message";
        EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))), jrnBefore);
        EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn.txt"))), txtBefore);
        EXPECT_EQ(js.lastWritten(), lastBefore);
        EXPECT_EQ(signals_, 0);
        EXPECT_EQ(chek.getChek(), image) << "the receipt stays";
    }
    {
        FailingPath fail(dat(QStringLiteral("pkm.jrn.log")), FsFailure::FolderInPlace);
        ASSERT_TRUE(fail.ready());
        EXPECT_FALSE(js.chekEndLog(0, QString()));
    }
    EXPECT_TRUE(js.getLastMsg().contains(QStringLiteral("pkm.jrn.log")));
    // The number of the next cancelled receipt that is not written stays.
    {
        FailingPath fail(fk.getFullName(js.optFn), FsFailure::FolderInPlace);
        ASSERT_TRUE(fail.ready());
        EXPECT_FALSE(js.setNextOtmChekNom(9));
    }
}
