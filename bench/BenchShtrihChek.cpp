// A receipt on the Shtrih register: 20 marked goods lines of fiscal data
// format 1.2, their marks checked before the receipt and bound after each
// line, registered through the driver's itog against the scripted register
// on a pseudo-terminal that paces every step at 115200 baud. The driver's
// own 500 ms pauses before each status poll are left out (the link's waits
// are scaled to nothing); the reference is the wire time of all the bytes
// of one receipt both ways.

#include "bench/Bench.h"

#include "devices/ShtrihPeer.h"
#include "devices/shtrih/FrShtrih.h"
#include "common/Globals.h"
#include "directories/SpravTov.h"
#include "directories/Nalogi.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/KoefOpl.h"
#include "tables/TabDsr.h"

#include <QDate>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace bench {

namespace {

constexpr int kLines = 20;
constexpr int kBaud = 115200;

void parseRes(const char *res)
{
    QFile f(QString::fromLatin1(res));
    step(tabDsr->xmlFileParser(&f) == 0, "the register's layouts");
}

// The register's answers the receipt waits on: a status with an open
// shift and paper, the fiscal storage's status and the subtotal.
QByteArray answer(const QByteArray &cmd)
{
    const uchar c = uchar(cmd.at(0));
    if (c == 0x11) {
        QByteArray s(48, '\0');
        s[0] = 0x11;
        s[11] = 17;
        s[13] = char(0x80);
        s[14] = char(0x02);
        s[15] = 2;
        s[25] = 18;
        s[26] = 12;
        s[27] = 26;
        s[39] = 1;
        return s;
    }
    if (c == 0xFF && cmd.size() > 1 && uchar(cmd.at(1)) == 0x01) {
        QByteArray s = QByteArray::fromHex("ff01000300010000") + QByteArray::fromHex("1a0c120a14");
        s += QByteArray("9999078900012345");
        s += QByteArray::fromHex("59010000");
        return s;
    }
    // The subtotal: every line at 100.00.
    if (c == 0x89) {
        QByteArray s = QByteArray::fromHex("890001");
        for (int i = 0; i < 5; ++i)
            s += char((qint64(kLines) * 10000 >> (8 * i)) & 0xFF);
        return s;
    }
    return QByteArray();
}

} // namespace

bool shtrihReceipt(int rounds)
{
    std::printf("-- a Shtrih receipt of %d marked lines, FFD 1.2, serial 115200\n", kLines);
    std::fflush(stdout);
    for (const char *res : {":/data/tab/kjrn.xml", ":/data/tab/jrnnums.xml", ":/data/tab/jrnrecs.xml",
                            ":/data/tab/jrnrdb.xml", ":/data/tab/kfrshtrih.xml"})
        parseRes(res);
    SpravTov goods;
    goods.tovDsr = goodsLayout();
    // The payment-subject sign of the goods: 1, plain goods.
    goods.dop5Fld = TabDsr::getTabFld(goods.tovDsr, QStringLiteral("скидка1"));
    spravtov = &goods;
    Jrn model;
    if (!model.init()) {
        std::printf("   the journal model did not start\n");
        spravtov = nullptr;
        return false;
    }
    jrn = &model;
    Nalogi taxes;
    taxes.systBits = {1, 2, 4, 8, 16, 32};
    nalogi = &taxes;
    // The marks are checked before the receipt opens.
    const QString ktnFn = QStringLiteral("/prm/frshtrih.ktn");
    BinTabDsr *ktnDsr = tabDsr->getBinTabDsr(QStringLiteral("ФР/ШТРИХ-ФР/Маркированные товары"));
    if (ktnDsr) {
        step(fileKesh->setFileAttr(ktnFn, ktnDsr, true, true) >= 0, "the marks table registered");
        step(fileKesh->setFile(ktnFn, ktnDsr->dfltRec), "the marks table");
        step(fileKesh->setReprToFile(ktnFn, 0, QStringLiteral("проверка марок перед открытием чека"), QStringLiteral("+")),
             "the marks checked before the receipt");
    }

    JCCRepr store;
    JrnCurCh chek;
    step(chek.init(model.recLen, 1000, &store, QStringLiteral("bench"), 0), "the receipt");
    QByteArray item = makeGoods(kLines);
    const int tovLen = goods.tovDsr->recLen;
    BinFldDsr *sign = goods.dop5Fld;
    step(chek.putRec(model.creKasIdfRec(QStringLiteral("CHEKNACH"), QStringLiteral("01"), 1, 1, 2, 0, QDate(2026, 12, 18),
                                   QTime(10, 0), KoefOpl(1, 0, 0, 0), 5, QStringLiteral("Кассир"), 1, 0)) >= 0,
         "the receipt's head");
    for (int i = 0; i < kLines; ++i) {
        QByteArray g = item.mid(i * tovLen, tovLen);
        TabDsr::intToRec(1, &g, sign);
        step(chek.putRec(model.creTovRec(QStringLiteral("TOV"), 1000, 10000, g)) >= 0, "a goods line");
        step(chek.putRec(model.creEGAIST(QStringLiteral("TOVKTN"), 1,
                                    QStringLiteral("010460000000%1215ABCDEFGHIJKL91EE0692abcd").arg(i, 4, 10,
                                                                                                   QLatin1Char('0')))) >= 0,
             "a mark line");
    }
    chek.chekType = 2;
    chek.itog = kLines * 10000;
    chek.poluch = chek.nal = chek.itog;
    chek.printChek = 1;

    z7test::ShtrihPeer peer;
    peer.paceBaud = kBaud;
    peer.respond = answer;
    FrShtrih fr;
    fr.iface = 1;
    fr.port = peer.serial();
    fr.baud = kBaud;
    fr.searchTmt = 1000;
    fr.cmdTmt = 2000;
    fr.flFN = true;
    fr.ffdVersion = 4;
    fr.taxSystems = 1;
    ShtrihLink::setWaitScale(0.0);
    bool ok = true;
    auto once = [&] {
        const FrTypeItogRez r = fr.itog(&chek);
        if (r.rc != 0 && ok) {
            std::printf("   the receipt failed: %d %s\n", r.rc, fr.getErrText(r.rc).toUtf8().constData());
            ok = false;
        }
    };
    // One receipt to learn its bytes: they are the same every receipt.
    const qint64 in0 = peer.rawReceived().size(), out0 = peer.sentCount();
    once();
    const qint64 bytes = peer.rawReceived().size() - in0 + peer.sentCount() - out0;
    const unsigned long wireUs = static_cast<unsigned long>(bytes * 10 * 1000000LL / kBaud);
    const Result r = compare(rounds, [&](int) { once(); }, [&](int) { QThread::usleep(wireUs); });
    report(QStringLiteral("marked receipt, serial 115200 (ref: the wire)"), r, 1.2, QStringLiteral("line"), kLines);
    std::printf("   %lld bytes a receipt\n", static_cast<long long>(bytes));
    fr.rs.close();
    ShtrihLink::setWaitScale(1.0);
    nalogi = nullptr;
    jrn = nullptr;
    spravtov = nullptr;
    return ok;
}

} // namespace bench
