// The receipt upload: synthetic receipts to request bodies, and the queue
// folder against a loopback cloud.

#include "journal/ReceiptTestUtil.h"

#include "egais/UtmPeer.h"
#include "exchange/DarizadTestUtil.h"
#include "support/TestFiles.h"

#include "common/OperationProgress.h"
#include "exchange/DusDarizad.h"
#include "net/Http.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

using namespace z7test;

namespace {

const char Guid[] = "0123456789abcdef0123456789abcdef";
const QByteArray Ok = "<?xml version=\"1.0\"?><response statuscode=\"0\" statusmessage=\"OK\"/>";

// The link with the body of any receipt open to tests.
struct UnldLink : DusDarizad {
    QByteArray bodyOf(JrnCurCh *c)
    {
        chek = c;
        return chekToHttp();
    }
};

class DarizadUnldTest : public ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        QDir().mkpath(queue());
        setUp(link);
        peer.on("POST", "/op", Ok);
    }
    void setUp(DusDarizad &l)
    {
        l.glmDir = queue();
        l.urlUnld = peer.url(QStringLiteral("/op"));
        l.tmtUnld = 1;
        l.usr = QStringLiteral("kassa");
        l.pwd = QStringLiteral("p&w");
        l.placeId = QStringLiteral("1");
        l.creHttp();
        l.newGuid = [] { return QString::fromLatin1(Guid); };
    }
    QString queue() const { return work.path() + QStringLiteral("/glm"); }
    QStringList files() const { return QDir(queue()).entryList(QDir::Files, QDir::Name); }

    // A closed receipt: its header at the opening time, the lines and
    // payments, and its closing header a minute later.
    struct Line {
        QByteArray goods;
        int kolvo, summa, skd;  // skd > 0 discount, < 0 surcharge (kopecks)
        bool storno;
    };
    void receipt(int type, int chekNom, const QList<Line> &lines, int nal, int card, const QDate &d = QDate(2026, 3, 5),
                 const QTime &t = QTime(10, 20, 30), int z = 5, const QByteArray &dk = QByteArray())
    {
        chek.clear();
        auto head = [&](const char *op, const QTime &at) {
            return j().creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 1, chekNom, type, 0, d, at, KoefOpl(),
                                    z, QStringLiteral("Кассир"), 1, 0);
        };
        ASSERT_GE(chek.putNewRec(head("CHEKNACH", t)), 0);
        if (!dk.isEmpty()) {
            ASSERT_GE(chek.putNewRec(j().creDK(QStringLiteral("DK"), dk, 300, 0, 0, 0, QString())), 0);
        }
        for (const Line &l : lines) {
            QByteArray r = j().creTovRec(l.storno ? QStringLiteral("STRTOV") : QStringLiteral("TOV"), l.kolvo, l.summa,
                                         l.goods);
            if (l.skd != 0) {
                TabDsr::intToRec(l.skd > 0 ? j().kopSKDTOV : j().kopNBKTOV, &r, j().tovSkdTip);
                TabDsr::int64ToRec(qAbs(l.skd), &r, j().tovSkdSumma);
            }
            ASSERT_GE(chek.putNewRec(r, nullptr, false), 0);
        }
        if (nal) {
            ASSERT_GE(chek.putNewRec(j().creSum2Rec(QStringLiteral("NAL"), nal, QString(), 0)), 0);
        }
        if (card) {
            ASSERT_GE(chek.putNewRec(j().creSum1Rec(QStringLiteral("OPL2"), card, 0)), 0);
        }
        ASSERT_GE(chek.putRec(head("CHEKKON", t.addSecs(30))), 0);
    }
    QString body() { return QString::fromUtf8(link.bodyOf(&chek)); }
    UtmPeer peer;
    UnldLink link;
};

TEST_F(DarizadUnldTest, ReceiptBodies)
{
    const Line a{goodsA, 1000, 6250, 0, false};
    const Line b{goodsB, 2000, 6000, 0, false};
    const QString head = QStringLiteral(
        "&saleid=10&shiftid=0&opentimestamp=2026-03-05%A010%3A20%3A30&closetimestamp=2026-03-05%A010%3A21%3A00"
        "&lastupdate=2026-03-05+10%3A21%3A00&guid=0123456789abcdef0123456789abcdef&seatid=0");
    const QString lineA = QStringLiteral("&productid=100&parentid=0&timestamp=2026-03-05%A010%3A20%3A30"
                                         "&quantity=1.000&sum=62.50&discountsum=0.00&operationid=%1&quantityunitid=0");

    // A cash sale, golden.
    receipt(2, 10, {a}, 6250, 0);
    EXPECT_EQ(body(), head + lineA.arg(1));

    struct Case {
        const char *what;
        int type;
        QList<Line> lines;
        int nal, card;
        QStringList parts;  // in the body, in order
        QStringList absent;
    };
    const QList<Case> cases = {
        {"card only", 2, {a}, 0, 6250, {"&operationid=4&"}, {"iteration"}},
        {"mixed with cash", 2, {a, b}, 2250, 10000, {"productid=100", "&operationid=1&", "productid=200", "&operationid=1&"}, {}},
        {"cash return", 3, {a}, 6250, 0, {"&quantity=1.000&sum=62.50&discountsum=0.00&operationid=2&"}, {}},
        {"card return", 3, {a}, 0, 6250, {"&operationid=8&"}, {}},
        {"purchase", 4, {a}, 6250, 0, {"&operationid=3&quantityunitid=0&iteration=0"}, {}},
        {"return with a discount", 3, {{goodsA, 1000, 6250, 1000, false}}, 5250, 0,
         {"&quantity=-1.000&sum=-52.50&discountsum=-10.00&operationid=2&"}, {}},
        {"sale with a discount", 2, {{goodsA, 1000, 6250, 1000, false}}, 5250, 0,
         {"&quantity=1.000&sum=52.50&discountsum=10.00&operationid=1&"}, {}},
        {"surcharge", 2, {{goodsA, 1000, 6250, -500, false}}, 6750, 0, {"&discountsum=-5.00&"}, {}},
        {"storno", 2, {a, {goodsB, 1000, 3000, 0, true}}, 6250, 0, {"productid=100"}, {"productid=200"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        receipt(c.type, 10, c.lines, c.nal, c.card);
        const QString got = body();
        EXPECT_TRUE(got.startsWith(head)) << got.toStdString();
        int at = 0;
        for (const QString &p : c.parts) {
            const int found = got.indexOf(p, at);
            EXPECT_GE(found, 0) << p.toStdString() << " in " << got.toStdString();
            at = found < 0 ? at : found + p.size();
        }
        for (const QString &p : c.absent)
            EXPECT_FALSE(got.contains(p)) << got.toStdString();
        EXPECT_FALSE(got.contains(QStringLiteral("discountcardid")));
    }
    receipt(2, 10, {a}, 6250, 0, QDate(2026, 3, 5), QTime(10, 20, 30), 5, "7788");
    EXPECT_TRUE(body().contains(QStringLiteral("&discountcardid=7788&guid="))) << body().toStdString();
}

TEST_F(DarizadUnldTest, TheQueue)
{
    const Line a{goodsA, 1000, 6250, 0, false};
    // Taken: both files go; the account fields lead the body.
    receipt(2, 15, {a}, 6250, 0, QDate(2026, 3, 5), QTime(10, 20, 30), 3);
    EXPECT_EQ(link.putchek(&chek, nullptr), qMakePair(0, QStringLiteral("Zovarad. Чеки выгружены.")));
    ASSERT_EQ(peer.requests.size(), 1);
    EXPECT_TRUE(peer.requests.at(0).body.startsWith("login=kassa&password=p%26w&placeid=1&saleid=15&"));
    EXPECT_EQ(files(), QStringList());

    // Refused: both stay, named by date, shift and receipt; not sent again.
    peer.on("POST", "/op", "<response statuscode=\"7\" statusmessage=\"Дубль\"/>");
    const QPair<int, QString> r = link.putchek(&chek, nullptr);
    EXPECT_EQ(r.first, 1);
    EXPECT_EQ(r.second, QStringLiteral("Zovarad. Ошибка выгрузки чека 20260305000300000015.txt. Код 7, текст Дубль\r\n"
                                       "Zovarad. Ошибка выгрузки чеков."));
    EXPECT_EQ(files(), (QStringList{"20260305000300000015.txt", "20260305000300000015.xml"}));
    peer.on("POST", "/op", Ok);
    EXPECT_EQ(link.rptUnld(), 0);
    EXPECT_EQ(peer.requests.size(), 2);

    // The same shift and receipt numbers on another day are another receipt.
    receipt(2, 15, {a}, 6250, 0, QDate(2026, 4, 1), QTime(9, 0, 0), 3);
    EXPECT_EQ(link.putchek(&chek, nullptr).first, 0);
    EXPECT_EQ(peer.requests.size(), 3);
    EXPECT_EQ(files(), (QStringList{"20260305000300000015.txt", "20260305000300000015.xml"}));
    QFile::remove(queue() + QStringLiteral("/20260305000300000015.txt"));
    QFile::remove(queue() + QStringLiteral("/20260305000300000015.xml"));

    // Not the cloud's answer: the receipt stays and goes again.
    peer.on("POST", "/op", "<html>portal</html>");
    receipt(2, 16, {a}, 6250, 0);
    EXPECT_EQ(link.putchek(&chek, nullptr).first, 1);
    EXPECT_EQ(files(), QStringList{"20260305000500000016.txt"});
    peer.on("POST", "/op", Ok);
    EXPECT_EQ(link.rptUnld(), 0);
    EXPECT_EQ(files(), QStringList());
    EXPECT_EQ(peer.requests.size(), 5);

    // A silent cloud: every queued receipt is tried and stays.
    UtmReply silent;
    silent.silent = true;
    peer.on("POST", "/op", silent);
    for (int n : {17, 18}) {
        receipt(2, n, {a}, 6250, 0);
        EXPECT_EQ(link.putchek(&chek, nullptr).first, 1);
    }
    const int before = peer.requests.size();
    receipt(2, 19, {a}, 6250, 0);
    EXPECT_EQ(link.putchek(&chek, nullptr).first, 1);
    EXPECT_EQ(peer.requests.size(), before + 3);
    EXPECT_EQ(files().size(), 3);

    // After a restart the report sends the queue; an empty queue clears the
    // pending flag.
    peer.on("POST", "/op", Ok);
    DusDarizad again;
    setUp(again);
    EXPECT_EQ(again.execReport(QStringLiteral("Глм: Ручная выгрузка"), nullptr), 0);
    EXPECT_EQ(files(), QStringList());
    EXPECT_EQ(again.rptUnld(), 0);
    EXPECT_FALSE(again.flUnld);
    const int sent = peer.requests.size();
    EXPECT_EQ(again.rptUnld(), 0);
    EXPECT_EQ(peer.requests.size(), sent);
}

// A taken receipt whose file cannot be removed keeps its answer, so it is
// never sent again; the run says so.
TEST_F(DarizadUnldTest, ATakenReceiptWhoseFileStaysIsNotSentAgain)
{
    receipt(2, 15, {{goodsA, 1000, 6250, 0, false}}, 6250, 0, QDate(2026, 3, 5), QTime(10, 20, 30), 3);
    const QString txt = queue() + QStringLiteral("/20260305000300000015.txt");
    UtmReply late;
    late.body = Ok;
    late.delayMs = 400;
    peer.on("POST", "/op", late);
    // while the cloud answers, the receipt's name is held by something that
    // cannot be removed as a file
    QTimer::singleShot(100, [&] {
        ASSERT_TRUE(QFile::remove(txt));
        ASSERT_TRUE(QDir().mkpath(txt + QStringLiteral("/held")));
    });
    const QPair<int, QString> r = link.putchek(&chek, nullptr);
    EXPECT_EQ(r.first, 1);
    EXPECT_TRUE(r.second.startsWith(QStringLiteral("Zovarad. Чек 20260305000300000015.txt принят, но его файл не удалён")))
        << r.second.toStdString();
    EXPECT_EQ(files(), QStringList{"20260305000300000015.xml"}) << "the answer stays";
    // the file is back as a file: the kept answer stops it
    ASSERT_TRUE(QDir(txt).removeRecursively());
    ASSERT_TRUE(writeBytes(txt, "receipt"));
    peer.on("POST", "/op", Ok);
    EXPECT_EQ(link.rptUnld(), 0);
    EXPECT_EQ(peer.requests.size(), 1) << "sent once";
}

// The cashier's cancel while the cloud is silent ends the wait at once and
// the run: every receipt without an answer stays queued.
TEST_F(DarizadUnldTest, TheCashiersCancelStopsTheUpload)
{
    for (const char *n : {"20260305000300000011.txt", "20260305000300000012.txt"})
        ASSERT_TRUE(writeBytes(queue() + QLatin1Char('/') + QString::fromLatin1(n), "&saleid=1"));
    receipt(2, 15, {{goodsA, 1000, 6250, 0, false}}, 6250, 0, QDate(2026, 3, 5), QTime(10, 20, 30), 3);
    UtmReply silent;
    silent.silent = true;
    peer.on("POST", "/op", silent);
    link.tmtUnld = 2;
    ProgressRecorder win;
    // The cashier cancels once the receipt is with the silent cloud, however
    // late a loaded machine brings it there.
    QElapsedTimer clock;
    qint64 cancelledAt = -1;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!win.onCancel || peer.requests.isEmpty())
            return;
        poll.stop();
        cancelledAt = clock.elapsed();
        win.onCancel();
    });
    clock.start();
    poll.start();
    const QPair<int, QString> r = link.putchek(&chek, nullptr);
    ASSERT_GE(cancelledAt, 0) << "the upload ended before the cancel: " << r.second.toStdString();
    EXPECT_LT(clock.elapsed() - cancelledAt, 1000) << "the cancel ends the wait";
    EXPECT_EQ(r.first, 1);
    EXPECT_TRUE(r.second.contains(QStringLiteral("Отчёт отменён оператором."))) << r.second.toStdString();
    EXPECT_EQ(win.titles, QStringList{QStringLiteral("Выгрузка чеков")});
    EXPECT_EQ(peer.requests.size(), 1) << "nothing sent after the cancel";
    EXPECT_EQ(files(), (QStringList{"20260305000300000011.txt", "20260305000300000012.txt", "20260305000300000015.txt"}));
}

// The cloud's answer and the cashier's cancel in the same round: the answer
// counts, and the receipt the cloud took leaves the queue.
TEST_F(DarizadUnldTest, AnAnswerArrivingWithTheCancelIsTheAnswer)
{
    receipt(2, 15, {{goodsA, 1000, 6250, 0, false}}, 6250, 0, QDate(2026, 3, 5), QTime(10, 20, 30), 3);
    QObject::connect(link.http, &Http::readyRequest, &link, &DusDarizad::slOtmena);
    const QPair<int, QString> r = link.putchek(&chek, nullptr);
    EXPECT_EQ(peer.requests.size(), 1);
    EXPECT_EQ(r.first, 0) << r.second.toStdString();
    EXPECT_TRUE(files().isEmpty()) << files().join(QLatin1Char(' ')).toStdString();
}

TEST_F(DarizadUnldTest, AReceiptThatCannotBeQueued)
{
    QDir(queue()).removeRecursively();
    // The queue folder's name is taken by a file.
    QFile f(queue());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    receipt(2, 15, {{goodsA, 1000, 6250, 0, false}}, 6250, 0, QDate(2026, 3, 5), QTime(10, 20, 30), 3);
    const QString path = queue() + QStringLiteral("/20260305000300000015.txt");
    EXPECT_EQ(link.putchek(&chek, nullptr), qMakePair(1, QStringLiteral("Zovarad. Не открыт файл для чека - %1.").arg(path)));
    EXPECT_TRUE(peer.requests.isEmpty());
}

} // namespace
