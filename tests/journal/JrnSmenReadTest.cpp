// Reading shift journals back: the positional readers and their codes, the
// look-ups, the sequential and in-memory readers, and the shift totals and
// reports computed from journals built with the record builders.

#include "ReceiptTestUtil.h"

#include "journal/FrTypeSmenaItogi.h"
#include "journal/FrTypeSmnBeznalRpt.h"
#include "journal/FrTypeSmnRpt.h"
#include "support/FailingFs.h"
#include "support/ReadCounter.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>

using namespace z7test;

namespace {

class JrnRead : public ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        nt.nomKkm2 = QStringLiteral("01");
    }
    QByteArray kas(const char *op, int type, int nom, int fr = 0, int z = 5)
    {
        return j().creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 3, nom, type, 0, QDate(2026, 12, 16),
                                QTime(10, nom % 60, 0), KoefOpl(), z, QStringLiteral("Кассир"), 1, fr);
    }
    QByteArray s1(const char *op, int summa) { return j().creSum1Rec(QString::fromLatin1(op), summa, 0); }
    // A finished receipt: header, one goods line, total, payments, end.
    QByteArray rcpt(int nom, int type, int cash, int card, int sbp = 0, int fr = 0, int psr = 0)
    {
        const int total = cash + card + sbp;
        QByteArray r = kas("CHEKNACH", type, nom, fr) + tov(goodsA, 1000, total) + s1("ITOG", total);
        if (psr)
            r += j().crePsr(QStringLiteral("PSROPL"), psr, total);
        if (cash)
            r += j().creSum2Rec(QStringLiteral("NAL"), cash, QString(), 0);
        if (card)
            r += s1("OPL2", card);
        if (sbp)
            r += s1("OPL4", sbp);
        return r + kas("CHEKKON", type, nom, fr);
    }
    QByteArray otm(int nom, int total)
    {
        return kas("OTMNACH", 2, nom) + tov(goodsA, 1000, total) + s1("ITOG", total) + kas("OTMKON", 2, nom);
    }
    void journal(const QByteArray &recs, const QString &name = QStringLiteral("pkm.jrn"))
    {
        ASSERT_TRUE(writeBytes(dat(name), recs));
    }
    int recs(const QByteArray &b) const { return b.size() / m.model.recLen; }
};

} // namespace

TEST_F(JrnRead, PositionalReaders)
{
    const QByteArray a = rcpt(1, 2, 10000, 0);
    const QByteArray cut = kas("CHEKNACH", 2, 2) + tov(goodsA, 1000, 500) + kas("CHEKREGNACH", 2, 2);
    const QByteArray same = kas("CHEKNACH", 2, 3) + tov(goodsA, 1000, 100) + kas("CHEKNACH", 2, 3)
                            + s1("ITOG", 100) + kas("CHEKKON", 2, 3);
    const QByteArray other = kas("CHEKNACH", 2, 4) + tov(goodsA, 1000, 100);
    const QByteArray b = rcpt(5, 3, 3000, 0);
    journal(a + cut + same + other + b);
    struct Step
    {
        int code, nom, recs;
    };
    // Codes in order: a whole receipt, one cut by CHEKREGNACH, one begun
    // twice (its first write cut short: unfinished, then read from its
    // second start), one cut by another receipt's start, the next one, the
    // end.
    const Step steps[] = {{0, 1, recs(a)}, {3, 2, recs(cut)}, {3, 3, 2},         {0, 3, recs(same) - 2},
                          {3, 4, 2},       {0, 5, recs(b)},   {1, -1, 0}};
    int pos = 0;
    int expectPos = 0;
    for (const Step &s : steps) {
        const int rc = js.nextTovChek(&pos, true);
        EXPECT_EQ(rc, s.code) << "receipt " << s.nom;
        if (rc == 1)
            break;
        EXPECT_EQ(js.rdChekNom, s.nom);
        EXPECT_EQ(js.work()->getRecCount(), s.recs) << "receipt " << s.nom;
        expectPos += s.recs;
        EXPECT_EQ(pos, expectPos);
    }
    EXPECT_EQ(js.getLastTovChek(true), 5);
    EXPECT_EQ(js.getLastTovChek(false), -1);
    // Past the end: code 1 and the message filled in.
    {
        LogCapture log;
        pos = 1000;
        EXPECT_EQ(js.nextTovChek(&pos, true), 1);
        EXPECT_TRUE(log.lines().join(QLatin1Char('\n')).contains(
            QStringLiteral("Выход за границы файла %1, размер %2, номер записи 1000, позиция %3, длина записи %4.")
                .arg(dat(QStringLiteral("pkm.jrn")))
                .arg(QFileInfo(dat(QStringLiteral("pkm.jrn"))).size())
                .arg(1000 * m.model.recLen)
                .arg(m.model.recLen)))
            << log.lines().join(QLatin1Char('\n')).toStdString();
    }
    // Cancelled receipts, headers, cash movements, corrections.
    journal(rcpt(1, 2, 100, 0) + otm(7, 2500) + s1("RAZMEN", 5000) + kas("SMNOTKR", 0, 0)
            + j().creSum4Rec(QStringLiteral("PRDKORR"), 1000, 0, 0, 0, 1));
    pos = 0;
    EXPECT_EQ(js.nextOtmChek(&pos, true), 0);
    EXPECT_EQ(js.rdChekNom, 7);
    EXPECT_EQ(js.getLastOtmChekNom(), 7);
    QByteArray r;
    pos = 0;
    EXPECT_EQ(js.nextVnVpRec(&pos, &r, true), 0);
    EXPECT_EQ(j().getOper(&r), j().kopRAZMEN);
    pos = 0;
    EXPECT_EQ(js.nextKorrRec(&pos, 0, &r, true), 1);
    pos = 0;
    EXPECT_EQ(js.nextKorrRec(&pos, 1, &r, true), 0);
    EXPECT_EQ(js.getSmnOtkrKasNom(ParaZI()), 3);
    // Every header's cashier in turn, then the end.
    int kpos = 0;
    int seen = 0;
    while (js.getSmnNextKasNom(ParaZI(), &kpos) == 3) {
        ++seen;
        ++kpos;
    }
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(js.getSmnNextKasNom(ParaZI(), &kpos), -1);
    // A journal with a torn tail: a short block gives 2.
    journal(rcpt(1, 2, 100, 0).left(3 * m.model.recLen + 5));
    pos = 0;
    EXPECT_EQ(js.nextTovChek(&pos, true), 2);
    // Reading never creates a missing journal.
    QFile::remove(dat(QStringLiteral("pkm.jrn")));
    pos = 0;
    EXPECT_EQ(js.nextTovChek(&pos, true), 2);
    EXPECT_EQ(js.getLastTovChek(true), -1);
    EXPECT_FALSE(js.smenaOpened());
}

TEST_F(JrnRead, ReceiptByNumber)
{
    const QByteArray fd = j().creFDREKV(QStringLiteral("FDREKV"), 4321, QDate(2026, 12, 16), QTime(10, 0, 0),
                                        QStringLiteral("9999078900001234"), 1);
    QByteArray withFd = rcpt(8, 2, 100, 0);
    withFd.insert(withFd.size() - m.model.recLen, fd);
    journal(rcpt(3, 2, 100, 0) + withFd + rcpt(9, 2, 200, 0, 0, 1));
    ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("номер чека"), QStringLiteral("номер ФР")));
    ASSERT_EQ(nt.getOption(QStringLiteral("номер чека")), QStringLiteral("номер ФР"));
    EXPECT_EQ(js.getChek(8, -1, true), 0);
    EXPECT_EQ(js.rdFdNom, 4321);
    EXPECT_EQ(js.work()->getChek(), withFd);
    EXPECT_EQ(js.getChek(8, 3, true), 1);
    EXPECT_EQ(js.getChek(9, -1, true), 1);
    EXPECT_EQ(js.getChek(9, -1, false), 0);
    // By fiscal document number, and by receipt number without one.
    ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("номер чека"), QStringLiteral("номер ФД")));
    EXPECT_EQ(js.getChek(8, -1, true), 1);
    EXPECT_EQ(js.getChek(4321, -1, true), 0);
    EXPECT_EQ(js.rdChekNom, 8);
    EXPECT_EQ(js.getChek(3, -1, true), 0);
    // A named journal in "dat" only.
    journal(rcpt(3, 2, 100, 0), QStringLiteral("01000002.jrn"));
    EXPECT_EQ(js.getChek(QStringLiteral("01000002.jrn"), 3, -1, true), 0);
    EXPECT_EQ(js.getChek(QStringLiteral("../dat/01000002.jrn"), 3, -1, true), 2);
}

// A receipt looked up by its number reads its own records: the journal's
// receipts are read once and kept as it grows (its own writes as they are
// written, an append behind its back at the next look), a journal written
// anew is read from its start again; the returns of a sale and the last
// record of a kind come from what was read.
TEST_F(JrnRead, AReceiptLookedUpReadsItsOwnRecordsAsTheJournalGrows)
{
    const int len = m.model.recLen;
    QByteArray all;
    for (int n = 1; n <= 300; ++n)
        all += rcpt(n, 2, 100 * n, 0);
    journal(all);
    ASSERT_EQ(js.getChek(7, 2, true), 0);  // the first look reads it whole
    const auto lookUp = [&](int nom, int type, const QByteArray &receipt, qint64 more) {
        ReadCounter reads(work.path());
        ASSERT_EQ(js.getChek(nom, type, true), 0);
        EXPECT_EQ(js.work()->getChek(), receipt);
        // the receipt, what was added and the two records that tell the
        // journal is the one read
        EXPECT_LE(reads.total(), quint64(receipt.size() + more + 2 * len)) << reads.text();
    };
    ASSERT_NO_FATAL_FAILURE(lookUp(150, 2, rcpt(150, 2, 15000, 0), 0));
    // A return of the sale 150 written by the journal itself.
    QByteArray back = rcpt(301, 3, 15000, 0);
    back.insert(len, kas("VCREKV", 2, 150));
    ASSERT_TRUE(js.putRec(back));
    ASSERT_NO_FATAL_FAILURE(lookUp(301, 3, back, 0));
    const QVector<JrnSmen::ChekRef> *refs = js.chekRefs();
    ASSERT_TRUE(refs && refs->size() == 301);
    EXPECT_EQ(refs->last().sale, kas("VCREKV", 2, 150));
    EXPECT_EQ(refs->last().saleNumber, 150);
    EXPECT_TRUE(refs->at(149).sale.isEmpty());
    // Appended behind its back: read at the next look, once.
    const QByteArray later = rcpt(302, 2, 700, 0);
    {
        QFile f(dat(QStringLiteral("pkm.jrn")));
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write(later), later.size());
    }
    ASSERT_NO_FATAL_FAILURE(lookUp(302, 2, later, later.size()));
    EXPECT_EQ(js.lastRecOfKind(m.model.kopCHEKNACH, 3), kas("CHEKNACH", 3, 301));
    EXPECT_EQ(js.lastRecOfKind(m.model.kopCHEKNACH, 2), kas("CHEKNACH", 2, 302));
    EXPECT_TRUE(js.lastRecOfKind(m.model.kopCHEKNACH, 4).isEmpty());
    // A journal written anew, as long as the one read and as old.
    const QDateTime when = QFileInfo(dat(QStringLiteral("pkm.jrn"))).lastModified();
    QByteArray other = rcpt(5, 2, 999, 0);
    other.prepend(QByteArray(int(QFileInfo(dat(QStringLiteral("pkm.jrn"))).size()) - other.size(), '\0'));
    journal(other);
    {
        QFile f(dat(QStringLiteral("pkm.jrn")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(js.getChek(5, 2, true), 0);
    EXPECT_EQ(js.work()->getChek(), rcpt(5, 2, 999, 0));
    EXPECT_EQ(js.getChek(150, 2, true), 1);
}

// Two receipts whose receipt and document numbers cross: the number typed
// finds the same receipt in the open shift and in a closed one, by the
// document number when the terminal numbers receipts so.
TEST_F(JrnRead, AClosedShiftIsLookedUpByTheNumberingTheOpenShiftUses)
{
    const auto withFd = [this](int nom, int fd, int cash) {
        QByteArray r = rcpt(nom, 2, cash, 0);
        r.insert(r.size() - m.model.recLen,
                 j().creFDREKV(QStringLiteral("FDREKV"), fd, QDate(2026, 12, 16), QTime(10, 0, 0),
                               QStringLiteral("9999078900001234"), 1));
        return r;
    };
    const QByteArray third = withFd(3, 8, 300), eighth = withFd(8, 3, 800);
    const QByteArray shift = third + eighth;
    journal(shift);
    journal(shift, QStringLiteral("01000002.jrn"));
    struct Case
    {
        const char *numbering;
        int typed, nom;
    };
    for (const Case c : {Case{"номер ФД", 8, 3}, Case{"номер ФД", 3, 8}, Case{"номер ФР", 8, 8},
                         Case{"номер ФР", 3, 3}}) {
        ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("номер чека"), QString::fromUtf8(c.numbering)));
        for (const bool closed : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(c.numbering)).arg(c.typed).arg(closed).toStdString());
            const int rc = closed ? js.getChek(QStringLiteral("01000002.jrn"), c.typed, 2, true)
                                  : js.getChek(c.typed, 2, true);
            ASSERT_EQ(rc, 0);
            EXPECT_EQ(js.rdChekNom, c.nom);
            EXPECT_EQ(js.work()->getChek(), c.nom == 3 ? third : eighth);
        }
    }
}

// A closed shift's journal of two registers, each numbering its own
// receipts: the number is looked up among the receipts of the register
// asked, as in the open shift's journal.
TEST_F(JrnRead, AClosedShiftsReceiptIsLookedUpOnItsRegister)
{
    journal(rcpt(5, 2, 100, 0) + rcpt(5, 2, 200, 0, 0, 1) + rcpt(7, 2, 300, 0, 0, 1), QStringLiteral("01000002.jrn"));
    const QString file = QStringLiteral("01000002.jrn");
    struct Case {
        int nom;
        bool main;
        int rc, fr;
    };
    for (const Case &c : {Case{5, true, 0, 0}, Case{5, false, 0, 1}, Case{7, false, 0, 1}, Case{7, true, 1, -1}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.nom).arg(c.main).toStdString());
        ASSERT_EQ(js.getChek(file, c.nom, 2, c.main), c.rc);
        if (c.rc == 0) {
            EXPECT_EQ(js.rdChekFr, c.fr);
        }
    }
}

// A report whose write was cut short after its first record, a cashier's
// sign-in (or sign-out) journalled behind it as the till started again, and
// the report made again whole: the readers give the unfinished report, the
// sign-in as a document of its own and the report whole, from the file and
// from memory. The cashier report takes the documents after a sign-in by
// it: swallowed by the unfinished report, the documents after it went to
// the cashier signed in before.
TEST_F(JrnRead, ASignInBehindAReportCutShortIsReadOnItsOwn)
{
    const int l = m.model.recLen;
    struct Report {
        const char *beg, *end;
        int kind;
    };
    struct SignIn {
        const char *op;
        int kind;
    };
    for (const Report &r : {Report{"XOTCHN", "XOTCH", 12}, Report{"ZOTCHN", "ZOTCH", 13},
                            Report{"SVERKAN", "SVERKA", 18}}) {
        for (const SignIn &in : {SignIn{"KASREG", 14}, SignIn{"KASZKR", 15}}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(r.beg), QLatin1String(in.op)).toStdString());
            const QByteArray report = kas(r.beg, 0, 4) + s1("ITOG", 100) + kas(r.end, 0, 4);
            const QByteArray signIn = kas(in.op, 6, 4);
            const QByteArray sale = rcpt(5, 2, 60, 0);
            journal(report.left(l) + signIn + report + sale);
            const QList<QPair<int, QByteArray>> want{
                {0, report.left(l)}, {in.kind, signIn}, {r.kind, report}, {2, sale}};
            QList<int> kinds{2};
            QList<QPair<int, QByteArray>> read, fromMemory;
            ASSERT_TRUE(js.begRdJrn(ParaZI()));
            int pos = 0, kind = 0, err = 0;
            while (QByteArray *d = js.nextChek(&pos, &kind, &err, &kinds)) {
                const bool end = d->isEmpty();
                if (!end)
                    read << qMakePair(kind, *d);
                delete d;
                if (end)
                    break;
            }
            js.endRdJrn();
            EXPECT_EQ(err, 0);
            EXPECT_EQ(read, want);
            std::unique_ptr<QByteArray> mem(js.readJrn(ParaZI()));
            ASSERT_NE(mem, nullptr);
            pos = 0;
            while (QByteArray *d = js.nextChek(mem.get(), &pos, &kind, &err, &kinds)) {
                fromMemory << qMakePair(kind, *d);
                delete d;
            }
            EXPECT_EQ(err, 0);
            EXPECT_EQ(fromMemory, want);
        }
    }
}

// A receipt whose write was cut short at the journal's end (the disk
// stopped after its first records) is not found by its number. Written
// whole after that, as a journal of an earlier version holds it, straight
// behind them or behind what was journalled meanwhile (an administrator's
// sign-in, a register error's text), it is read once with each of its lines
// once: by the look-up, the shift totals and the sequential and memory
// readers, the records cut short an unfinished receipt of their own. A
// cancelled receipt the same.
TEST_F(JrnRead, AReceiptCutShortAtTheEndIsNotFound)
{
    const int l = m.model.recLen;
    const QByteArray between[] = {QByteArray(), kas("ADMREG", 6, 0),
                                  j().creTXT(QStringLiteral("FRERR"), QStringLiteral("Ошибка 1 ФР"))};
    for (const bool cancelled : {false, true}) {
        const QByteArray doc = cancelled ? otm(4, 60) : rcpt(4, 2, 60, 0);
        const QByteArray head = rcpt(3, 2, 100, 0);
        for (const QByteArray &mid : between) {
            for (int whole : {1, 3}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(cancelled).arg(j().getOperOf(mid.constData(), mid.size()))
                                 .arg(whole).toStdString());
                journal(head + doc.left(whole * l) + mid);
                EXPECT_NE(js.getChek(4, 2, true), 0);
                EXPECT_EQ(js.getChek(3, 2, true), 0);
                ASSERT_TRUE(js.putRec(doc));
                const QByteArray all = head + doc.left(whole * l) + mid + doc;
                ASSERT_EQ(readBytes(dat(QStringLiteral("pkm.jrn"))), all);
                ASSERT_EQ(js.itgReport(ParaZI(), true), 0);
                EXPECT_EQ(js.itgPrd.cnt, cancelled ? 1 : 2);
                EXPECT_EQ(js.itgPrd.total, cancelled ? 100 : 160);
                EXPECT_EQ(js.otmCnt, cancelled ? 1 : 0);
                EXPECT_EQ(js.otmTotal, cancelled ? 60 : 0);
                if (!cancelled) {
                    EXPECT_EQ(js.getChek(4, 2, true), 0);
                    EXPECT_EQ(js.work()->getChek(), doc);
                }
                // Sales and cancelled receipts, read whole, from the file and from memory.
                QList<int> kinds{2, 10};
                QList<QByteArray> read, fromMemory;
                ASSERT_TRUE(js.begRdJrn(ParaZI()));
                int pos = 0, kind = 0, err = 0;
                while (QByteArray *d = js.nextChek(&pos, &kind, &err, &kinds)) {
                    const bool end = d->isEmpty();
                    if (kind != 0)
                        read << *d;
                    delete d;
                    if (end)
                        break;
                }
                EXPECT_EQ(err, 0);
                // The documents between two operations, too.
                pos = 0;
                int more = 0;
                QList<QByteArray> between;
                const int beg = cancelled ? j().kopOTMNACH : j().kopCHEKNACH;
                const int end = cancelled ? j().kopOTMKON : j().kopCHEKKON;
                while (QByteArray *d = js.nextChek(&pos, &more, &err, beg, end)) {
                    const bool last = more == 0;
                    if (!last)
                        between << *d;
                    delete d;
                    if (last)
                        break;
                }
                js.endRdJrn();
                EXPECT_EQ(between, cancelled ? QList<QByteArray>{doc} : (QList<QByteArray>{head, doc}));
                std::unique_ptr<QByteArray> mem(js.readJrn(ParaZI()));
                ASSERT_NE(mem, nullptr);
                pos = 0;
                while (QByteArray *d = js.nextChek(mem.get(), &pos, &kind, &err, &kinds)) {
                    if (kind != 0)
                        fromMemory << *d;
                    delete d;
                }
                EXPECT_EQ(read, (QList<QByteArray>{head, doc}));
                EXPECT_EQ(fromMemory, (QList<QByteArray>{head, doc}));
            }
        }
    }
}

// A journal that cannot be read past its first receipt (a bad sector) is
// not taken for a journal that ends there: the look-up of a later receipt
// and the shift totals fail with 2 instead of answering "not found" and the
// first receipt's totals as if they were the shift's; the sequential reader
// answers error 2 where the read fails, and the whole journal is not read.
TEST_F(JrnRead, AJournalReadCutByAFailureIsNoEnd)
{
    const int l = m.model.recLen;
    const QByteArray first = rcpt(1, 2, 100, 0);
    const QByteArray all = first + rcpt(2, 2, 200, 0) + rcpt(3, 2, 300, 0);
    journal(all);
    const QString closed = QStringLiteral("01000004.jrn");
    journal(all, closed);
    for (const int readable : {0, int(first.size()), int(first.size()) + l / 2}) {
        SCOPED_TRACE(readable);
        {
            FileReadFails bad(dat(QStringLiteral("pkm.jrn")), quint64(readable));
            ASSERT_TRUE(bad.ready());
            EXPECT_EQ(js.getChek(3, 2, true), 2);
        }
        {
            FileReadFails bad(dat(QStringLiteral("pkm.jrn")), quint64(readable));
            ASSERT_TRUE(bad.ready());
            EXPECT_EQ(js.getSmenaItogi(2, true).rc, 2);
        }
        {
            FileReadFails bad(dat(closed), quint64(readable));
            ASSERT_TRUE(bad.ready());
            ASSERT_TRUE(js.begRdJrn(closed));
            int pos = 0;
            int err = 0;
            while (!js.nextRec(&pos, &err).isEmpty()) {
            }
            js.endRdJrn();
            EXPECT_EQ(err, 2);
            EXPECT_EQ(pos, readable / l);
        }
        {
            FileReadFails bad(dat(closed), quint64(readable));
            ASSERT_TRUE(bad.ready());
            std::unique_ptr<QByteArray> whole(js.readJrn(closed));
            EXPECT_EQ(whole.get(), nullptr);
        }
    }
    EXPECT_EQ(js.getChek(3, 2, true), 0);
    EXPECT_EQ(js.getSmenaItogi(2, true).total, 600);
    std::unique_ptr<QByteArray> whole(js.readJrn(closed));
    ASSERT_NE(whole.get(), nullptr);
    EXPECT_EQ(*whole, all);
}

TEST_F(JrnRead, SequentialAndMemoryReaders)
{
    const int l = m.model.recLen;
    const QByteArray report = kas("XOTCHN", 0, 0) + s1("ITOG", 1) + kas("XOTCH", 0, 0);
    const QByteArray all = rcpt(1, 2, 100, 0) + otm(2, 50) + s1("RAZMEN", 10) + report + rcpt(3, 3, 10, 0);
    journal(all);
    journal(all, QStringLiteral("01000004.jrn"));
    ASSERT_TRUE(js.begRdJrn(QStringLiteral("01000004.jrn")));
    EXPECT_FALSE(js.begRdJrn(ParaZI(4, 0)));  // one reader at a time
    QList<int> kinds;
    QList<int> onlySales{2};
    int pos = 0, kind = 0, err = 0;
    while (QByteArray *d = js.nextChek(&pos, &kind, &err, &onlySales)) {
        if (d->isEmpty()) {
            delete d;
            break;
        }
        kinds << kind;
        delete d;
    }
    EXPECT_EQ(kinds, (QList<int>{2, 0, 0, 12, 0}));
    pos = 0;
    int more = 0;
    QByteArray *d = js.nextChek(&pos, &more, &err, j().kopOTMNACH, j().kopOTMKON);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(*d, otm(2, 50));
    EXPECT_EQ(more, 1);
    delete d;
    js.endRdJrn();
    pos = 0;
    js.nextRec(&pos, &err);
    EXPECT_EQ(err, 3);
    // The same from memory, and the 1001-record cap.
    QByteArray *mem = js.readJrn(ParaZI(4, 0));
    ASSERT_NE(mem, nullptr);
    EXPECT_EQ(*mem, all);
    kinds.clear();
    pos = 0;
    while (QByteArray *x = js.nextChek(mem, &pos, &kind, &err, nullptr)) {
        kinds << kind;
        delete x;
    }
    EXPECT_EQ(kinds, (QList<int>{2, 10, 0, 12, 3}));
    delete mem;
    QByteArray longDoc = kas("CHEKNACH", 2, 1);
    for (int i = 0; i < 1100; ++i)
        longDoc += tov(goodsA, 1000, 1);
    pos = 0;
    d = js.nextChek(&longDoc, &pos, &kind, &err, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->size(), 1001 * l);
    EXPECT_EQ(kind, 0);
    delete d;
    // A size not a multiple of the record length, names with a folder part.
    journal(all + QByteArray(3, 'x'), QStringLiteral("01000005.jrn"));
    EXPECT_FALSE(js.begRdJrn(ParaZI(5, 0)));
    EXPECT_EQ(js.readJrn(QStringLiteral("01000005.jrn")), nullptr);
    EXPECT_EQ(js.recsJrn(ParaZI(5, 0)), 0);
    EXPECT_EQ(js.recsJrn(ParaZI(4, 0)), all.size() / l);
    EXPECT_FALSE(js.begRdJrn(QStringLiteral("../x.jrn")));
    EXPECT_FALSE(js.begRdJrn(QStringLiteral("..")));
    EXPECT_EQ(js.readJrn(QStringLiteral("../dat/01000004.jrn")), nullptr);
    EXPECT_FALSE(js.begRdJrn(ParaZI(4, 0), QStringLiteral("../")));
}

TEST_F(JrnRead, ShiftTotals)
{
    // 100.00 cash and 50.00 card sale, 30.00 cash return, a prepayment sale
    // counted only, a PRDKORR of 10.00, an SBP return, a receipt of the
    // additional register, cash in and out on both, a cancelled receipt.
    journal(rcpt(1, 2, 10000, 5000) + rcpt(2, 3, 3000, 0) + rcpt(3, 2, 700, 0, 0, 0, 1)
            + j().creSum4Rec(QStringLiteral("PRDKORR"), 1000, 0, 0, 0, 0) + rcpt(4, 3, 0, 0, 200)
            + rcpt(5, 2, 9900, 0, 0, 1) + s1("RAZMEN", 2000) + s1("INKASS", 500) + otm(6, 1234));
    ASSERT_EQ(js.itgReport(ParaZI(), true), 0);
    EXPECT_EQ(js.itgPrd.total, 16000);
    EXPECT_EQ(js.itgPrd.nal, 11000);
    EXPECT_EQ(js.itgPrd.opl2, 5000);
    EXPECT_EQ(js.itgPrd.cnt, 2);
    EXPECT_EQ(js.itgPrd.cntNal, 1);
    EXPECT_EQ(js.itgPrd.cntOpl2, 1);
    EXPECT_EQ(js.itgPrd.korrTotal, 1000);
    EXPECT_EQ(js.itgPrd.korrCnt, 1);
    EXPECT_EQ(js.itgVprd.total, 3200);
    EXPECT_EQ(js.itgVprd.opl4, 200);
    EXPECT_EQ(js.itgVprd.cntOpl4, 0);
    EXPECT_EQ(js.vnTotal, 2000);
    EXPECT_EQ(js.vpTotal, 500);
    EXPECT_EQ(js.otmTotal, 1234);
    EXPECT_EQ(js.otmCnt, 1);
    EXPECT_EQ(js.itgKasNal, 11000 + 2000 - 3000 - 500);
    EXPECT_EQ(js.itgNetto, 16000 - 3200);
    ASSERT_EQ(js.itgReport(ParaZI(), false), 0);
    EXPECT_EQ(js.itgPrd.total, 9900);
    EXPECT_EQ(js.vnTotal, 2000);

    // The simple case through the totals record: 150 / 100 / 50, return 30.
    journal(rcpt(1, 2, 10000, 5000) + rcpt(2, 3, 3000, 0));
    const FrTypeSmenaItogi sale = js.getSmenaItogi(2, true);
    EXPECT_EQ(sale.rc, 0);
    EXPECT_EQ(sale.total, 15000);
    EXPECT_EQ(sale.sums[0], 10000);
    EXPECT_EQ(sale.sums[1], 5000);
    EXPECT_EQ(sale.counts[0], 1);
    EXPECT_EQ(sale.counts[1], 1);
    EXPECT_EQ(js.getSmenaItogi(3, true).total, 3000);
    EXPECT_EQ(js.itgKasNal, 7000);
    EXPECT_EQ(js.itgNetto, 12000);
    EXPECT_EQ(js.isFscOpr(), 1);
    // A closed shift read from its own journal with no shift open.
    journal(rcpt(1, 2, 4200, 0), QStringLiteral("01000009.jrn"));
    QFile::remove(dat(QStringLiteral("pkm.jrn")));
    EXPECT_EQ(js.getSmenaItogi(ParaZI(9, 0), 2, true).total, 4200);
    EXPECT_EQ(js.getSmenaItogi(2, true).total, 0);
    EXPECT_EQ(js.isFscOpr(), 0);
}

TEST_F(JrnRead, ShiftAndNonCashReports)
{
    const QByteArray bank = j().creTXT(QStringLiteral("BANKCHEK"), QStringLiteral("ОДОБРЕНО"));
    QByteArray card = rcpt(2, 2, 0, 5000);
    card.insert(card.size() - m.model.recLen, bank);
    journal(kas("SMNOTKR", 0, 0) + rcpt(1, 2, 10000, 0) + card + otm(3, 700) + rcpt(4, 3, 1000, 0));
    const FrTypeSmnRpt rpt = js.getSmnRpt(ParaZI());
    EXPECT_EQ(rpt.rc, 0);
    EXPECT_EQ(rpt.oper[0].name, QStringLiteral("ПРОДАЖА       "));
    EXPECT_EQ(rpt.oper[0].count, 2);
    EXPECT_EQ(rpt.oper[0].total, 15000);
    EXPECT_EQ(rpt.oper[0].opl2Count, 1);
    EXPECT_EQ(rpt.oper[1].total, 1000);
    EXPECT_EQ(rpt.reg[2].name, QStringLiteral("ОТМЕН         "));
    EXPECT_EQ(rpt.reg[2].count, 1);
    EXPECT_EQ(rpt.reg[2].total, 700);
    EXPECT_EQ(rpt.dopInt[0], 14000);
    EXPECT_EQ(rpt.dopInt[4], 1);
    for (int n = 0; n < 2; ++n) {
        const FrTypeSmnBeznalRpt b = js.getSmnBeznalRpt(ParaZI());
        EXPECT_EQ(b.rc, 0);
        EXPECT_EQ(b.int4, 5000);
        EXPECT_EQ(b.int5, 1);
        ASSERT_EQ(b.cheks.size(), 1) << "report " << n;
        EXPECT_EQ(b.cheks.at(0).lines, QStringList{QStringLiteral("ОДОБРЕНО")});
    }
}

// A shift past what an int holds (21,474,836.47): the totals, the totals
// record, the shift report, the forced close's totals and a correction's
// 6-byte sums keep every kopeck.
TEST_F(JrnRead, ShiftTotalsAboveTheIntRange)
{
    const qint64 big = 999999999;   // 9,999,999.99, a receipt's largest
    FrTypeSmenaItogi korr;
    korr.sums[0] = 3000000000LL;
    const QByteArray korrRec = j().creSum4Rec(QStringLiteral("PRDKORR"), korr, 0);
    QByteArray k = korrRec;
    EXPECT_EQ(j().getSum4(k).nal, 3000000000LL);
    journal(rcpt(1, 2, int(big), 0) + rcpt(2, 2, int(big), 0) + rcpt(3, 2, 0, int(big)) + rcpt(4, 3, 100, 0)
            + korrRec + s1("RAZMEN", int(big)) + s1("RAZMEN", int(big)) + s1("RAZMEN", int(big)));
    ASSERT_EQ(js.itgReport(ParaZI(), true), 0);
    EXPECT_EQ(js.itgPrd.total, 3 * big + 3000000000LL);
    EXPECT_EQ(js.itgPrd.nal, 2 * big + 3000000000LL);
    EXPECT_EQ(js.itgPrd.opl2, big);
    EXPECT_EQ(js.itgPrd.korrNal, 3000000000LL);
    EXPECT_EQ(js.vnTotal, 3 * big);
    EXPECT_EQ(js.itgKasNal, 2 * big + 3000000000LL + 3 * big - 100);
    EXPECT_EQ(js.itgNetto, 3 * big + 3000000000LL - 100);
    const FrTypeSmenaItogi sale = js.getSmenaItogi(2, true);
    EXPECT_EQ(sale.total, 3 * big + 3000000000LL);
    EXPECT_EQ(sale.sums[0], 2 * big + 3000000000LL);
    EXPECT_EQ(js.getSmenaItogi(7, true).total, 3 * big);
    const FrTypeSmnRpt rpt = js.getSmnRpt(ParaZI());
    ASSERT_EQ(rpt.rc, 0);
    EXPECT_EQ(rpt.oper[0].total, 3 * big);
    EXPECT_EQ(rpt.oper[0].nalTotal, 2 * big);
    EXPECT_EQ(rpt.dopInt[0], 3 * big - 100);
    EXPECT_EQ(rpt.dopInt[1], 2 * big - 100);
    EXPECT_EQ(rpt.dopInt[3], big);
    const JrnFiskItogi f = js.getSmenaFiskItogi(true);
    ASSERT_EQ(f.code, 0);
    EXPECT_EQ(f.total, 3 * big + 3000000000LL - 100);
    EXPECT_EQ(f.nal, 2 * big + 3000000000LL - 100);
}

// The storno lines of one receipt in the shift report's storno counter, past
// what an int holds: the information record a storno at the desk leaves in
// place of the line, and a storno record of its own.
TEST_F(JrnRead, StornoLinesPastTheIntRangeInTheShiftReport)
{
    const int big = 999999999;   // 9,999,999.99, a line's largest
    for (const char *kind : {"STRTOVINF", "STRTOV"}) {
        SCOPED_TRACE(kind);
        const QByteArray storno = j().creTovRec(QString::fromLatin1(kind), 1000, big, goodsA);
        const QByteArray line = QByteArray(kind) == "STRTOV" ? tov(goodsA, 1000, big) : QByteArray();
        journal(kas("CHEKNACH", 2, 1) + tov(goodsA, 1000, 100) + line + storno + line + storno + line + storno
                + s1("ITOG", 100) + j().creSum2Rec(QStringLiteral("NAL"), 100, QString(), 0) + kas("CHEKKON", 2, 1));
        const FrTypeSmnRpt rpt = js.getSmnRpt(ParaZI());
        ASSERT_EQ(rpt.rc, 0);
        EXPECT_EQ(rpt.reg[5].count, 3);
        EXPECT_EQ(rpt.reg[5].total, 3LL * big);
        EXPECT_EQ(rpt.oper[0].total, 100);
    }
}

TEST_F(JrnRead, ForcedClose)
{
    // With amounts the shift is closed into its numbered journal.
    journal(rcpt(1, 2, 10000, 0, 0, 0) + rcpt(2, 3, 2500, 0));
    JrnFiskItogi f = js.getSmenaFiskItogi(true);
    EXPECT_EQ(f.code, 0);
    EXPECT_TRUE(f.hasSums);
    EXPECT_EQ(f.total, 7500);
    EXPECT_EQ(f.nal, 7500);
    EXPECT_EQ(f.zNom, 5);
    EXPECT_EQ(f.chekNom, 2);
    EXPECT_FALSE(js.smenaOpened());
    EXPECT_EQ(QDir(work.path() + QStringLiteral("/dat")).entryList({QStringLiteral("??000005.jrn")}).size(), 1);
    // Without amounts the journal is set aside, its cash movements kept.
    const QByteArray zero = rcpt(1, 2, 0, 0) + s1("RAZMEN", 3000);
    journal(zero);
    f = js.getSmenaFiskItogi(true);
    EXPECT_EQ(f.code, 0);
    EXPECT_FALSE(f.hasSums);
    EXPECT_FALSE(js.smenaOpened());
    EXPECT_EQ(readBytes(dat(QStringLiteral("pkm.jrn.bak"))), zero);
    EXPECT_EQ(js.getSmenaFiskItogi(true).code, 2);
}

// The totals kept between the calls of one report never answer for another
// journal: one replaced by another of the same length and the same
// modification time gives its own totals.
TEST_F(JrnRead, ShiftTotalsOfAReplacedJournal)
{
    journal(rcpt(1, 2, 10000, 0));
    const QDateTime when = QFileInfo(dat(QStringLiteral("pkm.jrn"))).lastModified();
    ASSERT_EQ(js.itgReport(ParaZI(), true), 0);
    EXPECT_EQ(js.itgPrd.total, 10000);
    const QByteArray other = rcpt(1, 2, 20000, 0);
    ASSERT_EQ(other.size(), QFileInfo(dat(QStringLiteral("pkm.jrn"))).size());
    journal(other);
    {
        QFile f(dat(QStringLiteral("pkm.jrn")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(QFileInfo(dat(QStringLiteral("pkm.jrn"))).lastModified(), when);
    ASSERT_EQ(js.itgReport(ParaZI(), true), 0);
    EXPECT_EQ(js.itgPrd.total, 20000);
    EXPECT_EQ(js.getSmenaItogi(2, true).total, 20000);
}

// The readers read the journal in blocks: over a journal of several blocks
// whose receipts of different lengths fall across the blocks' ends, every
// receipt is read whole and in order, a receipt begun again (read from its
// second start) and one cut by the next one are told as in a short
// journal, and a torn last record is seen wherever it falls.
TEST_F(JrnRead, ReadersAcrossBlocks)
{
    const int l = m.model.recLen;
    const int perBlock = qMax(1, (1 << 16) / l);
    struct Read
    {
        int rc, nom;
        QByteArray recs;
    };
    QList<Read> reads;
    QByteArray all;
    int expectSale = 0;
    for (int i = 1; all.size() < (4 * perBlock + 10) * l; ++i) {
        QByteArray r = kas("CHEKNACH", 2, i);
        for (int k = 0; k < i % 5; ++k)
            r += tov(goodsA, 1000, 100 + k);
        if (i % 17 == 0) {
            // Begun again: the first part unfinished, then the receipt.
            reads << Read{3, i, r};
            all += r;
            r = kas("CHEKNACH", 2, i);
        }
        r += s1("ITOG", i) + j().creSum2Rec(QStringLiteral("NAL"), i, QString(), 0) + kas("CHEKKON", 2, i);
        if (i % 23 == 0)
            r = kas("CHEKNACH", 2, i) + tov(goodsA, 1000, 5);  // cut by the next receipt's start
        else
            expectSale += i;
        reads << Read{i % 23 == 0 ? 3 : 0, i, r};
        all += r;
    }
    journal(all);
    int pos = 0;
    for (const Read &x : reads) {
        const int rc = js.nextTovChek(&pos, true);
        ASSERT_EQ(rc, x.rc) << "receipt " << x.nom;
        EXPECT_EQ(js.rdChekNom, x.nom);
        if (rc == 0) {
            EXPECT_EQ(js.work()->getChek(), x.recs) << "receipt " << x.nom;
        }
    }
    EXPECT_EQ(js.nextTovChek(&pos, true), 1);
    EXPECT_EQ(pos, all.size() / l);
    // The same walk inside one opening of the journal, through the totals.
    ASSERT_EQ(js.itgReport(ParaZI(), true), 0);
    EXPECT_EQ(js.itgPrd.total, expectSale);
    EXPECT_EQ(js.itgPrd.nal, expectSale);
    EXPECT_EQ(js.itgPrd.cnt, std::count_if(reads.begin(), reads.end(), [](const Read &x) { return x.rc == 0; }));
    // A torn last record at a block's start and inside a block.
    for (const int cut : {4 * perBlock * l, 4 * perBlock * l + 3 * l}) {
        ASSERT_LT(cut, all.size());
        journal(all.left(cut) + all.mid(cut, l / 2));
        pos = 0;
        int rc = 0;
        int last = 0;
        while ((rc = js.nextTovChek(&pos, true)) == 0 || rc == 3)
            last = js.rdChekNom;
        EXPECT_EQ(rc, 2) << "cut at " << cut;
        EXPECT_GT(last, 0);
        EXPECT_LE(pos, cut / l);
    }
}

// A reader kept open between calls sees the records written to the journal
// meanwhile.
TEST_F(JrnRead, OpenReaderSeesWhatIsAppended)
{
    journal(rcpt(1, 2, 100, 0) + rcpt(2, 2, 200, 0));
    int pos = 0;
    QList<int> cashiers;
    ASSERT_EQ(js.getSmnNextKasNom(ParaZI(), &pos), 3);
    ++pos;
    {
        QFile f(dat(QStringLiteral("pkm.jrn")));
        ASSERT_TRUE(f.open(QIODevice::Append));
        const QByteArray more = j().creKasIdfRec(QStringLiteral("CHEKNACH"), QStringLiteral("01"), 7, 3, 2, 0,
                                                 QDate(2026, 12, 16), QTime(11, 0, 0), KoefOpl(), 5,
                                                 QStringLiteral("Кассир"), 1, 0);
        ASSERT_EQ(f.write(more), more.size());
    }
    int nom = 0;
    while ((nom = js.getSmnNextKasNom(ParaZI(), &pos)) >= 0) {
        cashiers << nom;
        ++pos;
    }
    EXPECT_EQ(cashiers, (QList<int>{3, 3, 3, 7}));
}

// The totals of both registers come from one walk of the journal: asked
// one after the other, and again, each register gets its own; a changed
// journal is walked again.
TEST_F(JrnRead, ShiftTotalsOfBothRegisters)
{
    journal(rcpt(1, 2, 10000, 0) + rcpt(2, 2, 700, 0, 0, 1) + rcpt(3, 3, 300, 0, 0, 1)
            + j().creSum4Rec(QStringLiteral("PRDKORR"), 50, 0, 0, 0, 1) + s1("RAZMEN", 2000));
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(js.itgReport(ParaZI(), true), 0);
        EXPECT_EQ(js.itgPrd.total, 10000) << round;
        EXPECT_EQ(js.itgPrd.korrCnt, 0) << round;
        EXPECT_EQ(js.itgVprd.total, 0) << round;
        EXPECT_EQ(js.itgChekNom, 1) << round;
        EXPECT_EQ(js.itgKasNal, 12000) << round;
        ASSERT_EQ(js.itgReport(ParaZI(), false), 0);
        EXPECT_EQ(js.itgPrd.total, 750) << round;
        EXPECT_EQ(js.itgPrd.korrTotal, 50) << round;
        EXPECT_EQ(js.itgVprd.total, 300) << round;
        EXPECT_EQ(js.itgChekNom, 3) << round;
        // the main register's cash-in is not in the additional drawer
        EXPECT_EQ(js.itgKasNal, 750 - 300) << round;
        EXPECT_EQ(js.getSmenaItogi(2, true).total, 10000) << round;
        EXPECT_EQ(js.getSmenaItogi(2, false).total, 750) << round;
    }
    journal(rcpt(1, 2, 10000, 0) + rcpt(2, 2, 900, 0, 0, 1));
    EXPECT_EQ(js.getSmenaItogi(2, false).total, 900);
    EXPECT_EQ(js.getSmenaItogi(2, true).total, 10000);
    EXPECT_EQ(js.vnTotal, 0);
}

// A payout over two registers (the main drawer short, the rest paid out of
// the additional one) and a cash-in on each: every register's drawer keeps
// its own cash-ins and payouts, the shift's cash-in and payout totals are
// both registers'. Asked in either order, and on a journal that grew
// between the questions, each drawer stays its own.
TEST_F(JrnRead, APayoutOverTwoRegistersTakesEachPartFromItsOwnDrawer)
{
    const auto money = [this](const char *op, int summa, int fr) {
        return j().creSum1Rec(QString::fromLatin1(op), summa, fr);
    };
    // main 100.00 sold + 20.00 in = 120.00 paid out of 140.00, 20.00 from
    // the additional register's 50.00 sold + 5.00 in; then 40.00 sold on main.
    const QByteArray all = rcpt(1, 2, 10000, 0) + rcpt(2, 2, 5000, 0, 0, 1) + money("RAZMEN", 2000, 0)
                           + money("RAZMEN", 500, 1) + money("INKASS", 12000, 0) + money("INKASS", 2000, 1)
                           + rcpt(3, 2, 4000, 0);
    const std::string whole = "4000 3500 2500 2 14000 2";
    const auto drawers = [this](bool mainFirst) -> std::string {
        QStringList t(QStringList() << QString() << QString());
        for (const bool main : {mainFirst, !mainFirst}) {
            if (js.itgReport(ParaZI(), main) != 0)
                return "walk failed";
            t[main ? 0 : 1] = QString::number(js.itgKasNal);
        }
        const FrTypeSmenaItogi in = js.getSmenaItogi(7, false), out = js.getSmenaItogi(8, true);
        if (in.rc != 0 || out.rc != 0)
            return "totals failed";
        return QStringLiteral("%1 %2 %3 %4 %5 %6").arg(t[0], t[1]).arg(in.total).arg(in.count).arg(out.total)
            .arg(out.count)
            .toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(journal(all));
    EXPECT_EQ(drawers(true), whole);
    EXPECT_EQ(drawers(false), whole);
    const int l = m.model.recLen;
    for (int cut = 1; cut < recs(all); ++cut) {
        for (const bool mainFirst : {true, false}) {
            ASSERT_NO_FATAL_FAILURE(journal(all.left(cut * l)));
            ASSERT_NE(drawers(mainFirst), "walk failed") << "cut at " << cut;
            ASSERT_NO_FATAL_FAILURE(journal(all));
            EXPECT_EQ(drawers(!mainFirst), whole) << "cut at " << cut << " main first " << mainFirst;
        }
    }
}

// A receipt passed on credit takes no money: in every kind it counts among
// the receipts at what was paid, as the registers count it, while the
// payment of a credit counts its total.
TEST_F(JrnRead, ACreditReceiptCountsAtWhatWasPaid)
{
    const auto credit = [this](int nom, int type) {
        return kas("CHEKNACH", type, nom) + tov(goodsA, 1000, 4000) + s1("ITOG", 4000)
               + j().crePsr(QStringLiteral("PSROPL"), 6, 4000) + kas("CHEKKON", type, nom);
    };
    journal(rcpt(1, 2, 10000, 0) + credit(2, 2) + rcpt(3, 2, 2500, 0, 0, 0, 7) + credit(4, 3) + rcpt(5, 3, 300, 0)
            + credit(6, 4) + credit(7, 5));
    struct Case
    {
        int kind, count, total;
    };
    for (const Case c : {Case{2, 3, 12500}, Case{3, 2, 300}, Case{4, 1, 0}, Case{5, 1, 0}}) {
        const FrTypeSmenaItogi t = js.getSmenaItogi(c.kind, true);
        ASSERT_EQ(t.rc, 0) << c.kind;
        EXPECT_EQ(t.count, c.count) << c.kind;
        EXPECT_EQ(t.total, c.total) << c.kind;
        EXPECT_EQ(t.sums[0] + t.sums[1] + t.sums[2] + t.sums[3], c.total) << c.kind;
    }
}

// A return or a purchase closed against a prepayment or an advance counts
// at the money it took, as the registers count it: nothing beside a whole
// prepayment, the cash beside a part of one, the whole of an advance paid.
TEST_F(JrnRead, AReturnOrPurchaseAgainstAPrepaymentCountsAtWhatWasPaid)
{
    struct Case
    {
        int type, method, cash;
    };
    const Case cases[] = {{3, 1, 0}, {3, 2, 1500}, {3, 3, 4000}, {4, 1, 0},    {4, 2, 1500},
                          {4, 3, 4000}, {5, 1, 0}, {5, 2, 1500}, {5, 3, 4000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 method %2").arg(c.type).arg(c.method).toStdString());
        const int total = 4000;
        QByteArray r = kas("CHEKNACH", c.type, 1) + tov(goodsA, 1000, total) + s1("ITOG", total)
                       + j().crePsr(QStringLiteral("PSROPL"), c.method, c.method == 3 ? total : total - c.cash);
        if (c.cash)
            r += j().creSum2Rec(QStringLiteral("NAL"), c.cash, QString(), 0);
        ASSERT_NO_FATAL_FAILURE(journal(r + kas("CHEKKON", c.type, 1)));
        const FrTypeSmenaItogi t = js.getSmenaItogi(c.type, true);
        ASSERT_EQ(t.rc, 0);
        EXPECT_EQ(t.count, 1);
        EXPECT_EQ(t.total, c.cash);
        EXPECT_EQ(t.sums[0], c.cash);
        EXPECT_EQ(t.counts[0], c.cash > 0 ? 1 : 0);
    }
}

// An advance marks a receipt paid whole: paid in cash under the rounding of
// totals, the cash it did not take is in the shift's rounding as a plain
// sale's is, in every group.
TEST_F(JrnRead, AnAdvancePaidInCashKeepsItsRoundingInTheShiftTotals)
{
    for (const int type : {2, 3, 4, 5}) {
        SCOPED_TRACE(type);
        for (const int method : {0, 3}) {
            SCOPED_TRACE(method);
            QByteArray r = kas("CHEKNACH", type, 1) + tov(goodsA, 1000, 10050) + s1("ITOG", 10000);
            if (method)
                r += j().crePsr(QStringLiteral("PSROPL"), method, 10050);
            r += s1("NALOKRRM", 50) + j().creSum2Rec(QStringLiteral("NAL"), 10000, QString(), 0);
            ASSERT_NO_FATAL_FAILURE(journal(r + kas("CHEKKON", type, 1)));
            ASSERT_EQ(js.itgReport(ParaZI(), true), 0);
            const JrnItgGroup &g = type == 2 ? js.itgPrd : type == 3 ? js.itgVprd : type == 4 ? js.itgPkp : js.itgVpkp;
            EXPECT_EQ(g.total, 10000);
            EXPECT_EQ(g.nal, 10000);
            EXPECT_EQ(g.okr, 50);
        }
    }
}

// Each group of the shift totals takes every kind that paid its receipts, as
// the register counts them: a purchase paid by kind 4 was in the purchases'
// total and not in their kind 4.
TEST_F(JrnRead, ShiftTotalsOfEachGroupByEveryKind)
{
    for (const int type : {2, 3, 4, 5}) {
        SCOPED_TRACE(type);
        ASSERT_NO_FATAL_FAILURE(journal(kas("CHEKNACH", type, 1) + tov(goodsA, 1000, 15000) + s1("ITOG", 15000)
                                        + j().creSum2Rec(QStringLiteral("NAL"), 1000, QString(), 0) + s1("OPL2", 2000)
                                        + s1("OPL3", 8000) + s1("OPL4", 4000) + kas("CHEKKON", type, 1)));
        const FrTypeSmenaItogi t = js.getSmenaItogi(type, true);
        ASSERT_EQ(t.rc, 0);
        EXPECT_EQ(t.count, 1);
        EXPECT_EQ(QList<qint64>({t.sums[0], t.sums[1], t.sums[2], t.sums[3]}), QList<qint64>({1000, 2000, 8000, 4000}));
    }
}

// A journal that grew since its totals were read is walked on from where
// the last walk stopped: cut at every record and then whole, the totals of
// both registers are those of a walk from the start, also where the cut
// falls inside a receipt, a cancelled receipt, a receipt begun again or
// one cut by the next one's start.
TEST_F(JrnRead, ShiftTotalsOfAGrownJournal)
{
    const QByteArray all = rcpt(1, 2, 10000, 5000) + rcpt(2, 2, 700, 0, 0, 1) + otm(3, 1234)
                           + kas("CHEKNACH", 2, 4) + tov(goodsA, 1000, 500) + kas("CHEKREGNACH", 2, 4)
                           + kas("CHEKNACH", 2, 5) + tov(goodsA, 1000, 100) + kas("CHEKNACH", 2, 5) + s1("ITOG", 100)
                           + j().creSum2Rec(QStringLiteral("NAL"), 100, QString(), 0) + kas("CHEKKON", 2, 5)
                           + j().creSum4Rec(QStringLiteral("PRDKORR"), 50, 0, 0, 0, 1) + s1("RAZMEN", 2000)
                           + kas("CHEKNACH", 2, 6) + tov(goodsA, 1000, 300) + rcpt(7, 3, 3000, 0)
                           + s1("INKASS", 500) + kas("CHEKNACH", 2, 8) + rcpt(9, 5, 400, 0, 0, 1) + otm(10, 66);
    // Every total of both registers, as one line.
    const auto totals = [this]() {
        QStringList t;
        for (const bool main : {true, false}) {
            if (js.itgReport(ParaZI(), main) != 0)
                return QStringLiteral("walk failed");
            for (const JrnItgGroup *g : {&js.itgPrd, &js.itgVprd, &js.itgPkp, &js.itgVpkp})
                t << QStringLiteral("%1 %2 %3 %4 %5 %6 %7").arg(g->total).arg(g->nal).arg(g->opl2).arg(g->opl4)
                         .arg(g->cnt).arg(g->cntNal).arg(g->korrTotal);
            t << QStringLiteral("%1 %2 %3 %4").arg(js.itgChekNom).arg(js.itgZNom).arg(js.itgKasNal).arg(js.itgNetto);
        }
        t << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(js.vnTotal).arg(js.vnCnt).arg(js.vpTotal).arg(js.vpCnt)
                 .arg(js.otmTotal).arg(js.otmCnt);
        return t.join(QLatin1Char('|'));
    };
    journal(all);
    const QString whole = totals();
    ASSERT_NE(whole, QStringLiteral("walk failed"));
    ASSERT_TRUE(whole.startsWith(QStringLiteral("15100 10100 5000 0 2 2 0|3000 3000 0 0 1 1 0|")));
    const int l = m.model.recLen;
    for (int cut = 1; cut < recs(all); ++cut) {
        journal(all.left(cut * l));
        ASSERT_NE(totals(), QStringLiteral("walk failed")) << "cut at " << cut;
        // and once more in between, a journal growing twice
        const int half = cut + (recs(all) - cut) / 2;
        journal(all.left(half * l));
        ASSERT_NE(totals(), QStringLiteral("walk failed")) << "cut at " << cut;
        journal(all);
        EXPECT_EQ(totals(), whole) << "cut at " << cut;
    }
}
