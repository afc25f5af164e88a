// EGAIS at the desk: its options, the recognition of alcohol and beer, the
// marks of a receipt, the cheque sent to a loopback transport module and
// its reply, the slip, and the debug report.

#include "EgaisTellorEnv.h"

#include "common/SysLog.h"
#include "exchange/DusDarizad.h"
#include "exchange/korvex/DusKorvex.h"
#include "tables/BinTabDsr.h"
#include "net/Http.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace {

using namespace z7test;

// Adds helpers for receipts that are nearly full, which show whether a text spread over several
// records is placed whole or taken back.
class EgaisTellorTest : public EgaisTellorEnv
{
protected:
    // A receipt of the header and a goods line with room for `room` more
    // records, for room 0 to 3, and how many of its records' operations
    // start with the prefix.
    void inSmallReceipts(const std::function<void(JrnCurCh *c, int room)> &run)
    {
        // The header and the goods line fill two places, so the capacity of 2 + room leaves
        // exactly room free ones. The texts under test need three, which makes 0 to 2 the failing
        // cases and 3 the fitting one.
        for (int room = 0; room <= 3; ++room) {
            SCOPED_TRACE(room);
            // Declared before the receipt that is given its address, so it also outlives it.
            JCCRepr small;
            JrnCurCh c;
            ASSERT_TRUE(c.init(m.model.recLen, 2 + room, &small, QStringLiteral("small"), 0));
            ASSERT_EQ(c.putRec(header(2)), 0);
            // The header has index 0 and the goods line index 1; the first record added by a test
            // therefore lands at index 2.
            ASSERT_EQ(c.putRec(tov(vodka, 1000, 45000)), 1);
            run(&c, room);
        }
    }
    int records(JrnCurCh *c, const QString &prefix)
    {
        int n = 0;
        for (int i = 0; i < c->getRecCount(); ++i) {
            QByteArray r = c->getRec(i);
            // A match adds 1 and a mismatch 0. A prefix also takes in longer operation names that
            // begin with it.
            n += j().getStrKop(j().getOper(&r)).startsWith(prefix);
        }
        return n;
    }
};

// A complete answer of the transport module: url, signature and version. All three are stored in
// the receipt, and the url is what makes the answer a success.
const QByteArray reply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><A><url>https://example.invalid/?id=1</url>"
                         "<sign>ABCDEF</sign><ver>2</ver></A>";

// ---------------------------------------------------------------------------
// init
// ---------------------------------------------------------------------------

TEST_F(EgaisTellorTest, InitWritesTheOptionFilesAndReadsThem)
{
    // The value 0 switches the beer sign off: it is read as -1, which is checked below.
    opt(QStringLiteral("пиво: номер отдела/знач. поля"), QStringLiteral("0"));
    opt(QStringLiteral("продажа креп. алкоголя до"), QStringLiteral("22:00"));
    // Strong alcohol and beer keep the "opening only" choice differently: the first sets
    // kontrKraVskr and clears kontrKra, the second clears kontrPiv and is told through
    // getKontrPiv() as 2.
    opt(QStringLiteral("контроль крепкого алкоголя"), QStringLiteral("только для операции 'вскрытие тары'"));
    opt(QStringLiteral("контроль пива"), QStringLiteral("только для операции 'вскрытие тары'"));
    ASSERT_TRUE(eg.init());
    for (const QString &f : {eg.optProdFn, eg.optAvtOstFn, eg.optSpisPivFn})
        EXPECT_TRUE(fk.isFileExists(f)) << f.toStdString();
    EXPECT_EQ(eg.otdelPiv, -1);
    EXPECT_EQ(eg.kraDo, QTime(22, 0));
    // The start of the sale hours was not set, so it reads as midnight while the end is the 22:00
    // written above.
    EXPECT_EQ(eg.kraOt, QTime(0, 0));
    EXPECT_TRUE(eg.kontrKraVskr);
    EXPECT_FALSE(eg.kontrKra);
    EXPECT_FALSE(eg.kontrPiv);
    EXPECT_EQ(eg.getKontrPiv(), 2);
    EXPECT_EQ(eg.peremVZal, EgaisTellor::PEREM_VSE);
    EXPECT_EQ(eg.vremProdAlk, eg.vremProdSpravTov);
    EXPECT_TRUE(eg.zaprShkOtkrCena);
    EXPECT_FALSE(eg.parmSUP);
    // init takes the module's address and the shop data from the global EgaisGlob, so that object
    // has to be filled beforehand.
    EXPECT_EQ(eg.utmHost, peer.host());
    EXPECT_EQ(eg.shopName, QStringLiteral("Магазин"));
    EXPECT_TRUE(eg.obrChequeV4Bottle.contains(QStringLiteral("ck:Volume")));
    // The deferred-receipt switch goes to the file.
    EXPECT_EQ(eg.setParmSUP(true), 0);
    EXPECT_TRUE(eg.getParmSUP());
    // Read from the file and not from eg, since getParmSUP could answer from memory alone.
    EXPECT_EQ(fk.getReprFromFile(eg.optProdFn, 0, QStringLiteral("отложенные чеки"), QStringLiteral("0,r, ")).trimmed(),
              QStringLiteral("+"));
}

TEST_F(EgaisTellorTest, InitFailures)
{
    // Each template, "cheque_nopdf.txt" included, is required.
    for (const char *name : {"cheque.txt", "cheque_bottle.txt", "cheque_nopdf.txt", "chequev3.txt",
                             "chequev3_bottle.txt", "chequev4.txt", "chequev4_bottle.txt"}) {
        const QString path = work.path() + QStringLiteral("/egais/") + QString::fromLatin1(name);
        const QString kept = path + QStringLiteral(".kept");
        // Renamed and not deleted, so the same template can be put back for the next turn.
        ASSERT_TRUE(QFile::rename(path, kept));
        // An EXPECT and not an ASSERT: the test has to go on and restore the template even when
        // this check fails.
        EXPECT_FALSE(eg.init()) << name;
        ASSERT_TRUE(QFile::rename(kept, path));
    }
    // With all templates back init succeeds, so the failures above came from the one that was
    // missing.
    EXPECT_TRUE(eg.init());
    // Fields the settings need that the goods directory lacks.
    useGoods(QStringLiteral("ЕГАИСТест/Без полей"));
    LogCapture log;
    opt(QStringLiteral("признак алкогольной продукции"), QStringLiteral("поле 'отдел' в справ.товаров"));
    EXPECT_FALSE(eg.init());
    EXPECT_TRUE(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("В справочнике товаров нет поля <отдел>")));
    // With the sign set to the button no sign field is needed, so the failure that follows can
    // only come from the parameter fields.
    opt(QStringLiteral("признак алкогольной продукции"), QStringLiteral("по специальной кнопке"));
    opt(QStringLiteral("параметры алкогольной продукции"), QStringLiteral("справ. товаров"));
    EXPECT_FALSE(eg.init());
    EXPECT_TRUE(log.lines().join(QLatin1Char('\n'))
                    .contains(QStringLiteral("В справочнике товаров нет одного из полей <доп_2>, <доп_3>, <доп_4>")));
    // The rest was still read.
    EXPECT_FALSE(eg.obrCheque.isEmpty());
    // A false answer still leaves templates and options loaded: init carries on past the missing
    // fields.
    EXPECT_EQ(eg.priznAlk, EgaisTellor::PRIZN_KNOPKA);
    useGoods(QStringLiteral("ЕГАИСТест/Товары"));
}

// ---------------------------------------------------------------------------
// Recognition
// ---------------------------------------------------------------------------

TEST_F(EgaisTellorTest, RecognitionOfStrongAlcoholAndBeer)
{
    BinFldDsr *dop1 = m.sprav.getBinFldDsr(m.sprav.tovDsr, QStringLiteral("доп_1"));
    // A goods item whose sign field holds 0, for the case in which 0 itself is the value for
    // strong alcohol.
    const QByteArray zero = m.goods({{QStringLiteral("код"), QStringLiteral("1")}, {QStringLiteral("доп_1"), QStringLiteral("0")}});
    struct Case
    {
        // A row sets the sign field, the two values, the three control switches, the item, and
        // whether the key was pressed or tare is being opened. The last two columns are the
        // expected answers.
        const char *name;
        BinFldDsr *fld;
        int kra, piv;
        bool kontrKra, vskr, kontrPiv;
        QByteArray goods;
        bool key, tare;
        bool alk, beer;  // ifAlkPivEgais and ifAlkEgais; ifPivEgais
    } cases[] = {
        {"strong alcohol by its value", dop1, 5, 3, true, false, true, vodka, false, false, true, false},
        {"beer by its value", dop1, 5, 3, true, false, true, beer, false, false, false, true},
        {"beer control off", dop1, 5, 3, true, false, false, beer, false, false, false, false},
        {"strong control off", dop1, 5, 3, false, false, true, vodka, false, false, false, false},
        {"value 0 makes every 0 alcohol", dop1, 0, -1, true, false, true, zero, false, false, true, false},
        {"opening only: no key", dop1, 5, 3, false, true, true, vodka, false, false, false, false},
        {"opening only: the key", dop1, 5, 3, false, true, true, vodka, true, false, true, false},
        {"opening only: the opening", dop1, 5, 3, false, true, true, vodka, false, true, true, false},
        {"opening only: beer stays beer", dop1, 5, 3, false, true, true, beer, false, false, false, true},
        {"no sign field", nullptr, 5, 3, true, false, true, vodka, true, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The members are set directly, without option files, so a row states its whole
        // configuration and nothing carries over from the one before.
        eg.fldPriznAlk = c.fld;
        eg.otdelKra = c.kra;
        eg.otdelPiv = c.piv;
        eg.kontrKra = c.kontrKra;
        eg.kontrKraVskr = c.vskr;
        eg.kontrPiv = c.kontrPiv;
        QByteArray g = c.goods;
        // Both start as true, so a call that failed to write one of them would show in the rows
        // that expect false.
        bool alk = true, piv = true;
        eg.ifAlkPivEgais(&g, c.key, &alk, &piv, c.tare);
        EXPECT_EQ(alk, c.alk);
        EXPECT_EQ(piv, c.beer);
        // The separate questions must agree with the combined one; callers may use either.
        EXPECT_EQ(eg.ifAlkEgais(&g, c.key, c.tare), c.alk);
        EXPECT_EQ(eg.ifPivEgais(&g), c.beer);
    }
    // The Korvex link answers by its list once it uses the module.
    DusKorvex kv;
    pduskorvex = &kv;
    // The last row left fldPriznAlk null, so the desk's own sign finds nothing. From here on, a
    // true answer can only come from the link.
    eg.flDus = true;
    eg.kontrKraVskr = false;
    QFile layouts(QStringLiteral(":/data/tab/kdusvrx.xml"));
    ASSERT_EQ(m.reg->xmlFileParser(&layouts), 0) << m.reg->getErrText().toStdString();
    kv.alkDsr = m.reg->getBinTabDsr(QStringLiteral("Доп. учётная система/Tellor Korvex/Алкоголь"));
    ASSERT_TRUE(kv.alkDsr);
    // Two attributes of the same goods code 510. The volume expected below is the value stored
    // under attribute 23.
    const QList<QPair<QString, QString>> attrs{{QStringLiteral("24"), QStringLiteral("0")},
                                               {QStringLiteral("23"), QStringLiteral("0.700")}};
    for (const auto &a : attrs) {
        // A record starts from the layout's defaults and is appended to the others in one byte
        // array, without a separator.
        QByteArray r = kv.alkDsr->dfltRec;
        ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("510"), &r, kv.alkDsr, QStringLiteral("код товара")));
        ASSERT_TRUE(TabDsr::reprToRec(a.first, &r, kv.alkDsr, QStringLiteral("атрибут")));
        ASSERT_TRUE(TabDsr::reprToRec(a.second, &r, kv.alkDsr, QStringLiteral("значение")));
        kv.alkRecs += r;
    }
    QByteArray g = vodka;
    // The list alone is not enough: while useUtm is not "1" the link does not make the item
    // alcohol, although its records are loaded.
    EXPECT_FALSE(eg.ifAlkEgais(&g, false, false)) << "\"ИспользоватьУТМ\" not \"1\"";
    kv.useUtm = QStringLiteral("1");
    EXPECT_TRUE(eg.ifAlkEgais(&g, false, false));
    EXPECT_EQ(eg.getAlkVolume(QStringLiteral("510"), &g), QStringLiteral("0.700"));
    // A code that is not in the list answers "0", not an empty string.
    EXPECT_EQ(eg.getAlkVolume(QStringLiteral("999"), &g), QStringLiteral("0"));
    // The object is local, so the global must not keep its address after the test body.
    pduskorvex = nullptr;
}

TEST_F(EgaisTellorTest, TheDarizadLinkIsAskedOnceTheDeskPartIsActive)
{
    // Registered with the guard before the next lines point the global at a local object.
    g.keep(pdusdarizad);
    DusDarizad dz;
    dz.name = QStringLiteral("Zovarad");
    pdusdarizad = &dz;
    const QString noDus = QStringLiteral("Доп. учётная система <Zovarad> не поддерживает продажу алкогольной продукции");
    // Counts how often the refusal was logged, since the last block asks for exactly one and not
    // merely for its presence.
    const auto told = [&noDus](const LogCapture &log) { return log.lines().join(QLatin1Char('\n')).count(noDus); };
    // Without strong-alcohol control of its own the desk sees alcohol only
    // through the link.
    const auto linkSees = [this] {
        // With this switch off vodka is not recognised by the desk itself, as the "strong control
        // off" row above shows, so the result reflects the link.
        eg.kontrKra = false;
        QByteArray v = vodka;
        return eg.ifAlkEgais(&v, false, false);
    };
    {
        // The start-up: init before the desk part is active, then asked.
        LogCapture log;
        ASSERT_NO_FATAL_FAILURE(saleSetUp());
        EXPECT_EQ(told(log), 0);
        // Order matters: the desk part has to be active before askDus, because an init done
        // earlier does not ask the link.
        eg.kasActive = true;
        eg.askDus();
        EXPECT_TRUE(eg.flDus);
        EXPECT_TRUE(linkSees());
        EXPECT_EQ(told(log), 0);
    }
    {
        // Not asked by the start-up: the first recognition asks.
        LogCapture log;
        eg.kasActive = false;
        ASSERT_TRUE(eg.init());
        // After init alone the link is still unasked; the recognition call below has to do it by
        // itself.
        EXPECT_FALSE(eg.flDus);
        eg.kasActive = true;
        EXPECT_TRUE(linkSees());
        EXPECT_EQ(told(log), 0);
    }
    {
        // A link without the sign field is told once, when asked.
        LogCapture log;
        eg.kasActive = false;
        // The sign by button names no goods field, and the link cannot work without one.
        opt(QStringLiteral("признак алкогольной продукции"), QStringLiteral("по специальной кнопке"));
        ASSERT_TRUE(eg.init());
        EXPECT_EQ(told(log), 0);
        eg.kasActive = true;
        eg.askDus();
        EXPECT_FALSE(linkSees());
        // Both askDus and the recognition ran by now, yet the message stands once, so the refusal
        // is not repeated with each item sold.
        EXPECT_EQ(told(log), 1);
    }
}

// ---------------------------------------------------------------------------
// Marks
// ---------------------------------------------------------------------------

TEST_F(EgaisTellorTest, MarksInTheReceipt)
{
    ASSERT_NO_FATAL_FAILURE(saleSetUp());
    const int L = markLen();
    // Two full records and 8 more characters, with different letters so that swapped pieces would
    // show.
    const QByteArray longMark = QByteArray(L, 'a') + QByteArray(L, 'b') + "12345678";
    receipt(2, {{vodka, {longMark, mark('B')}}});
    QStringList texts;
    QList<int> flags;
    for (int i = 0; i < chek.getRecCount(); ++i) {
        QByteArray r = chek.getRec(i);
        if (j().getStrKop(j().getOper(&r)).startsWith(QStringLiteral("EGAISM")))
            texts << TabDsr::stringFromRec(&r, j().egmText, QString());
    }
    // Both marks take three records, whatever their length. The long one fills them with L, L and
    // 8 characters; the 68 characters of the short one fit in its first record and leave the other
    // two empty.
    ASSERT_EQ(texts.size(), 6);
    EXPECT_EQ(texts.at(0).size(), L);
    EXPECT_EQ(texts.at(1).size(), L);
    EXPECT_EQ(texts.at(2), QStringLiteral("12345678"));
    EXPECT_EQ(texts.at(3), QString::fromLatin1(mark('B')));
    EXPECT_TRUE(texts.at(4).isEmpty());
    EXPECT_TRUE(texts.at(5).isEmpty());
    // Found by its whole text on a line with two marks.
    EXPECT_EQ(eg.findEgaisMarka(&chek, longMark), 1);
    EXPECT_EQ(eg.findEgaisMarka(&chek, mark('B')), 1);
    EXPECT_EQ(eg.findEgaisMarka(&chek, mark('C')), -1);
    // Reading joins the pieces of the mark back into the whole text.
    EXPECT_EQ(eg.getEgaisMarka(&chek, 1), QString::fromLatin1(longMark));
    // A mark not yet reported and a slip that is due exclude each other here: reporting swaps the
    // two answers, and a reported cancellation swaps them back.
    EXPECT_TRUE(eg.testEgaisMarkaTov(&chek));
    EXPECT_FALSE(eg.testEgaisKvitTov(&chek));
    // Reported: the slip is due; a reported cancellation reverses it.
    peer.on("POST", "/xml?type=ChequeEnum", reply);
    ASSERT_EQ(eg.putAlkChek(&chek, false, nullptr).rc, 0);
    EXPECT_FALSE(eg.testEgaisMarkaTov(&chek));
    EXPECT_TRUE(eg.testEgaisKvitTov(&chek));
    ASSERT_EQ(eg.putAlkChek(&chek, true, nullptr).rc, 0);
    EXPECT_TRUE(eg.testEgaisMarkaTov(&chek));
    EXPECT_FALSE(eg.testEgaisKvitTov(&chek));

    // No mark record in the receipt: no line has a mark and none waits; a
    // mark on a later line is found past the lines without one.
    receipt(2, {{vodka, {}}, {vodka, {}}});
    int allSent = 0;
    EXPECT_FALSE(eg.testEgais(&chek, &allSent));
    // With no marks at all, "all sent" is 1 while the return value is false. A caller needs both
    // to tell "nothing to send" from "everything sent".
    EXPECT_EQ(allSent, 1);
    EXPECT_FALSE(eg.testEgaisMarkaTov(&chek));
    EXPECT_FALSE(eg.testEgaisKvitTov(&chek));
    receipt(2, {{vodka, {}}, {vodka, {}}, {vodka, {mark('C')}}});
    EXPECT_TRUE(eg.testEgais(&chek, &allSent));
    // One waiting mark on the third line is enough to clear the flag, although the lines before it
    // have none.
    EXPECT_EQ(allSent, 0);
    EXPECT_TRUE(eg.testEgaisMarkaTov(&chek));
    EXPECT_FALSE(eg.testEgaisKvitTov(&chek));

    // Alcohol parameters: with beer control off nothing is written; once
    // per line.
    receipt(2, {{vodka, {}}});
    eg.kontrPiv = false;
    // True means no failure, not that a record was written: with beer control off the receipt
    // stays as it was.
    EXPECT_TRUE(eg.putAlkParm(&chek, 1));
    EXPECT_FALSE(kinds().contains(QStringLiteral("ALKPARM")));
    eg.kontrPiv = true;
    EXPECT_TRUE(eg.putAlkParm(&chek, 1));
    // The second call succeeds as well but adds nothing, which the count of one confirms.
    EXPECT_TRUE(eg.putAlkParm(&chek, 1));
    EXPECT_EQ(kinds().count(QStringLiteral("ALKPARM")), 1);
    // The parameters come straight after the goods line at index 1. After the leading 1 the text
    // holds "доп_2", "доп_3" and "доп_4" of the item.
    QByteArray r = chek.getRec(2);
    EXPECT_EQ(TabDsr::stringFromRec(&r, j().egmText, QString()), QStringLiteral("1;0300;0.500;40"));
}

TEST_F(EgaisTellorTest, AMarkWhosePieceIsNotPlacedLeavesNoneOfItInTheReceipt)
{
    ASSERT_NO_FATAL_FAILURE(saleSetUp());
    inSmallReceipts([&](JrnCurCh *c, int room) {
        // With room for one or two records a part of the mark could be placed before the lack of
        // space shows. That part has to be taken out again, or the receipt would hold a shortened
        // mark.
        const int at = eg.putEgaisMarka(c, mark('M'), -1);
        EXPECT_EQ(at, room == 3 ? 2 : -1);
        EXPECT_EQ(records(c, QStringLiteral("EGAISM")), room == 3 ? 3 : 0);
        // Five is header, goods line and three pieces; two means that the receipt is back to what
        // it was before the call.
        EXPECT_EQ(c->getRecCount(), room == 3 ? 5 : 2);
    });
}

// The module's url goes into the receipt whole or not at all: a cut one
// would print as another url in the slip's QR code.
TEST_F(EgaisTellorTest, AReplyTextWhosePieceIsNotPlacedLeavesNoneOfItInTheReceipt)
{
    ASSERT_NO_FATAL_FAILURE(saleSetUp());
    const int L = markLen();
    // The 24 characters of the address and 2 * L more run over two records, so a third is needed.
    const QString url = QStringLiteral("https://example.invalid/") + QString(2 * L, QLatin1Char('u'));
    inSmallReceipts([&](JrnCurCh *c, int room) {
        const int at = eg.putEgaisText(c, QStringLiteral("EGAISURL"), url);
        EXPECT_EQ(at, room == 3 ? 2 : -1);
        EXPECT_EQ(records(c, QStringLiteral("EGAISURL")), room == 3 ? 3 : 0);
        EXPECT_EQ(c->getRecCount(), room == 3 ? 5 : 2);
        // The text reads back joined when it was placed, and empty when it was not, so a reader
        // does not meet a partial url.
        EXPECT_EQ(eg.getEgaisText(c, QStringLiteral("EGAISURL")), room == 3 ? url : QString());
    });
}

// ---------------------------------------------------------------------------
// The cheque
// ---------------------------------------------------------------------------

QString masked(QByteArray body)
{
    QString s = QString::fromUtf8(body);
    // The boundary differs from run to run, so its 30 hexadecimal digits are replaced. The
    // look-behind covers the body, where "--" precedes it, and the header, where "boundary=" does.
    // A boundary of another length would stay and fail the comparisons.
    s.replace(QRegularExpression(QStringLiteral("(?<=--|boundary=)[0-9A-Fa-f]{30}")), QStringLiteral("BOUNDARY"));
    // The identity also changes with each cheque and is blanked the same way.
    s.replace(QRegularExpression(QStringLiteral("<ck:Identity>[^<]*</ck:Identity>")),
              QStringLiteral("<ck:Identity>UUID</ck:Identity>"));
    return s;
}

TEST_F(EgaisTellorTest, ChequesOfEachVersionSaleReturnAndCancellation)
{
    ASSERT_NO_FATAL_FAILURE(saleSetUp());
    // In the Enum format the cancellation of a sale shifts the number by 1000000: 5 becomes
    // 1000005, and 1000005 becomes 5 again. A return keeps its 6 when cancelled. V3 and V4 keep
    // the number and tell the direction by the type. The datetime 1612261000 is 16.12.26 10:00.
    struct Case
    {
        const char *ver;
        int type;
        bool otmena;
        int number;
        const char *path, *file, *expect;
    } cases[] = {
        {"Enum", 2, false, 5, "/xml?type=ChequeEnum", "ChequeEnum.xml",
         "number=\"5\" datetime=\"1612261000\">\r\n<Bottle price=\"450.00\" barcode=\"22NAAA"},
        {"Enum", 2, true, 5, "/xml?type=ChequeEnum", "ChequeEnum.xml", "number=\"1000005\""},
        {"Enum", 2, true, 1000005, "/xml?type=ChequeEnum", "ChequeEnum.xml", "number=\"5\""},
        {"Enum", 3, false, 6, "/xml?type=ChequeEnum", "ChequeEnum.xml", "number=\"6\""},
        {"Enum", 3, true, 6, "/xml?type=ChequeEnum", "ChequeEnum.xml", "number=\"6\""},
        {"", 2, false, 5, "/xml", "Cheque.xml", "<Bottle price=\"450.00\""},
        {"V3", 2, false, 5, "/xml?type=ChequeV3", "ChequeV3.xml",
         "<ck:Date>2026-12-16T10:00:00</ck:Date>\r\n<ck:Kassa>123</ck:Kassa>\r\n<ck:Shift>7</ck:Shift>\r\n"
         "<ck:Number>5</ck:Number>\r\n<ck:Type>Продажа</ck:Type>"},
        {"V3", 2, true, 5, "/xml?type=ChequeV3", "ChequeV3.xml", "<ck:Number>5</ck:Number>\r\n<ck:Type>Возврат</ck:Type>"},
        {"V3", 3, false, 5, "/xml?type=ChequeV3", "ChequeV3.xml", "<ck:Type>Возврат</ck:Type>"},
        {"V4", 2, false, 5, "/xml?type=ChequeV4", "ChequeV4.xml",
         "<ck:Catering>\r\n<ck:Barcode>22NAAA"},
        {"V4", 2, true, 5, "/xml?type=ChequeV4", "ChequeV4.xml", "<ck:Type>Возврат</ck:Type>"},
        {"V4", 3, true, 5, "/xml?type=ChequeV4", "ChequeV4.xml", "<ck:Price>450.00</ck:Price>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ver) + " " + std::to_string(c.type) + (c.otmena ? " cancel" : ""));
        glob.comVerChek = QString::fromLatin1(c.ver);
        peer.requests.clear();
        peer.on("POST", c.path, reply);
        receipt(c.type, {{vodka, {mark()}}}, c.number);
        // A cancellation needs a receipt already reported, so the sale or return is sent first.
        // Its request is then dropped, and the one examined below is the cancellation's.
        if (c.otmena) {
            ASSERT_EQ(eg.putAlkChek(&chek, false, nullptr).rc, 0);
            peer.requests.clear();
        }
        const TypeAlkChekRez rez = eg.putAlkChek(&chek, c.otmena, nullptr);
        ASSERT_EQ(rez.rc, 0) << rez.msg.toStdString();
        // An ASSERT, because the next line takes the first request and must not run on an empty
        // list.
        ASSERT_EQ(peer.requests.size(), 1);
        const UtmRequest &r = peer.requests.first();
        EXPECT_EQ(r.path, QByteArray(c.path));
        const QString body = masked(r.body);
        // The part's file name follows the format version, and an empty line has to separate the
        // part's headers from the xml.
        EXPECT_TRUE(body.startsWith(QStringLiteral("--BOUNDARY\r\nContent-Disposition: form-data; name=\"xml_file\"; "
                                                   "filename=\"%1\"\r\nContent-Type: application/xml\r\n\r\n")
                                        .arg(QLatin1String(c.file))))
            << body.toStdString();
        EXPECT_TRUE(body.endsWith(QStringLiteral("\r\n--BOUNDARY--\r\n")));
        EXPECT_TRUE(body.contains(QString::fromUtf8(c.expect))) << body.toStdString();
        EXPECT_EQ(r.header("Host"), QByteArray("127.0.0.1:") + peer.port().toLatin1());
        EXPECT_EQ(masked(r.header("Content-type")), QStringLiteral("multipart/form-data, boundary=BOUNDARY"));
        // The length is compared with the raw bytes, not with the decoded text: Cyrillic letters
        // take two bytes each in UTF-8.
        EXPECT_EQ(r.header("Content-Length").toInt(), r.body.size());
        // Only the older formats show the direction by the sign of the price. Sale and not
        // cancelled: plus. Sale cancelled: minus. Return: minus. Return cancelled: plus. The
        // comparison of the two flags yields exactly that; V3 and V4 keep the price positive.
        const bool minus = QString::fromLatin1(c.ver) != QStringLiteral("V3") && QString::fromLatin1(c.ver) != QStringLiteral("V4")
                           && ((c.type == 2) == c.otmena);
        EXPECT_EQ(body.contains(QStringLiteral("price=\"-450.00\"")), minus);
    }
    // The barcode becomes the EAN-13; a 13-digit one passes; V4 volume in
    // thousandths; texts are escaped.
    glob.comVerChek = QStringLiteral("V4");
    // Characters that xml reserves, placed in the shop name and in a mark, show that both texts
    // are escaped.
    eg.shopName = QStringLiteral("Вино & <Погреб>");
    peer.requests.clear();
    receipt(2, {{beer, {QByteArray("22N&") + QByteArray(64, 'Z')}}, {vodka, {mark()}}});
    ASSERT_EQ(eg.putAlkChek(&chek, false, nullptr).rc, 0);
    QString body = QString::fromUtf8(peer.requests.first().body);
    // FIXED: a 12-digit barcode went as 14 characters ("0" + the twelve +
    // a check digit); it goes as the 13-digit EAN "0" + eleven + check.
    EXPECT_TRUE(body.contains(QStringLiteral("<ck:EAN>0460000000057</ck:EAN>"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("<ck:EAN>4600000000512</ck:EAN>")));
    // The goods directory holds 0.500, and the cheque carries 0.500 * 1000 = 500.
    EXPECT_TRUE(body.contains(QStringLiteral("<ck:Volume>500</ck:Volume>")));
    EXPECT_TRUE(body.contains(QStringLiteral("<ck:Barcode>22N&amp;ZZZ")));
    glob.comVerChek = QStringLiteral("Enum");
    peer.requests.clear();
    receipt(2, {{vodka, {mark()}}});
    ASSERT_EQ(eg.putAlkChek(&chek, false, nullptr).rc, 0);
    body = QString::fromUtf8(peer.requests.first().body);
    EXPECT_TRUE(body.contains(QStringLiteral("name=\"Вино &amp; &lt;Погреб&gt;\""))) << body.toStdString();
}

TEST_F(EgaisTellorTest, RepliesOfTheModule)
{
    ASSERT_NO_FATAL_FAILURE(saleSetUp());
    const int L = markLen();
    // Longer than two records, so the stored url takes three, as counted below.
    const QByteArray longUrl = "https://example.invalid/" + QByteArray(2 * L + 5, 'u');
    struct Case
    {
        const char *name;
        z7test::UtmReply rep;
        int rc;
        QString msg;       // the start of the message; empty for success
    };
    // Most cases differ in the text alone; the status is 200 unless given.
    const auto body = [](const QByteArray &b, int status = 200) {
        z7test::UtmReply r;
        r.body = b;
        r.status = status;
        return r;
    };
    z7test::UtmReply silent;
    // The peer takes the request and does not answer, which leaves the desk to its own time-out.
    silent.silent = true;
    z7test::UtmReply huge = body(QByteArray(2 * 1024 * 1024, 'x'));
    // Success needs a reply that parses, has the <A> tag, contains a url and reports no error. The
    // "error" case does have a url, so the error outweighs it.
    const Case cases[] = {
        {"success", body(reply), 0, QString()},
        {"long url", body("<A><url>" + longUrl + "</url><sign>S</sign><ver>2</ver></A>"), 0, QString()},
        {"error", body("<A><url>u</url><error>Неверный ИНН</error></A>"), 1,
         QStringLiteral("ЕГАИС. Неверный ИНН\r\nЕГАИС. Ошибка выгрузки ЕГАИС-чека.")},
        {"not XML", body("Hello"), 1,
         QStringLiteral("ЕГАИС. Нет тега <A> в ответе на посылку чека.\r\nЕГАИС. Ошибка выгрузки ЕГАИС-чека.")},
        // A reply cut short or without the module's ticket accepts nothing.
        {"cut short", body("<A><url>https://example.invalid/?id=1</url><sign>AB"), 1,
         QStringLiteral("ЕГАИС. Ответ УТМ на посылку чека не разобран")},
        {"no url", body("<A><sign>ABCDEF</sign><ver>2</ver></A>"), 1,
         QStringLiteral("ЕГАИС. Нет квитанции <url> в ответе на посылку чека.\r\nЕГАИС. Ошибка выгрузки ЕГАИС-чека.")},
        {"HTTP 500", body("внутренняя ошибка", 500), 500, QStringLiteral("ЕГАИС. ")},
        {"silent", silent, 1, QStringLiteral("ЕГАИС. Нет связи с УТМ.")},
        {"over the cap", huge, 1, QStringLiteral("ЕГАИС. Ответ УТМ длиннее")},
    };
    eg.utmTimeout = 1;
    // A step well below the one-second time-out, so the wait ends close to it.
    eg.waitStepMs = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        peer.on("POST", "/xml?type=ChequeEnum", c.rep);
        receipt(2, {{vodka, {mark()}}});
        // A copy of the whole receipt; comparing it after a failure also catches changes that
        // leave the number of records the same.
        const QByteArray before = chek.getChek();
        QElapsedTimer t;
        t.start();
        const TypeAlkChekRez rez = eg.putAlkChek(&chek, false, nullptr);
        EXPECT_EQ(rez.rc, c.rc) << rez.msg.toStdString();
        EXPECT_TRUE(rez.msg.startsWith(c.msg)) << rez.msg.toStdString();
        if (QByteArray(c.name) == "silent") {
            // The lower limit leaves some slack for timer granularity, the upper one for a slow
            // machine.
            EXPECT_GE(t.elapsed(), 900) << "the time-out of one second";
            EXPECT_LT(t.elapsed(), 3000);
        }
        // The HTTP status itself becomes the result code, and the body of the reply reaches the
        // message for the operator.
        if (c.rc == 500) {
            EXPECT_TRUE(rez.msg.contains(QStringLiteral("внутренняя ошибка"))) << rez.msg.toStdString();
        }
        if (c.rc != 0) {
            EXPECT_EQ(chek.getChek(), before) << "a failure changes nothing";
            // A failed case has no reply records to look at.
            continue;
        }
        EXPECT_TRUE(eg.testEgaisKvitTov(&chek));
        EXPECT_EQ(eg.getEgaisText(&chek, QStringLiteral("EGAISVER")), QStringLiteral("2"));
        if (QByteArray(c.name) == "long url") {
            // One reply text may take several records of the same kind, so code that counts
            // EGAISURL records does not count replies.
            EXPECT_EQ(kinds().count(QStringLiteral("EGAISURL")), 3);
            EXPECT_EQ(eg.getEgaisText(&chek, QStringLiteral("EGAISURL")), QString::fromLatin1(longUrl));
        } else {
            EXPECT_EQ(eg.getEgaisText(&chek, QStringLiteral("EGAISURL")), QStringLiteral("https://example.invalid/?id=1"));
            EXPECT_EQ(eg.getEgaisText(&chek, QStringLiteral("EGAISSIGN")), QStringLiteral("ABCDEF"));
        }
    }
    // EGAIS sale off; no strong-alcohol control.
    peer.requests.clear();
    ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("ЕГАИС:продажа"), QStringLiteral("-")));
    TypeAlkChekRez rez = eg.putAlkChek(&chek, false, nullptr);
    // A cheque that is not allowed answers -1, apart from the 1 and the HTTP codes of a failed
    // sending.
    EXPECT_EQ(rez.rc, -1);
    EXPECT_EQ(rez.msg, QStringLiteral("ЕГАИС. ЕГАИС отключён. Выгрузка ЕГАИС-чека запрещена."));
    ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("ЕГАИС:продажа"), QStringLiteral("+")));
    eg.kontrKra = eg.kontrKraVskr = false;
    rez = eg.putAlkChek(&chek, false, nullptr);
    // With strong-alcohol control off there is nothing to send, which counts as success. A result
    // of 0 is therefore no proof that a request went out; the empty list covers both calls.
    EXPECT_EQ(rez.rc, 0);
    EXPECT_TRUE(peer.requests.isEmpty());
}

TEST_F(EgaisTellorTest, CancelAndLateReplies)
{
    ASSERT_NO_FATAL_FAILURE(saleSetUp());
    // Far longer than the delays used here, so none of the results can come from the time-out.
    eg.utmTimeout = 5;
    // Cancelled before any reply: at once, as cancelled.
    z7test::UtmReply late;
    late.body = reply;
    late.delayMs = 600;
    peer.on("POST", "/xml?type=ChequeEnum", late);
    receipt(2, {{vodka, {mark('A')}}});
    // The timer fires while putAlkChek is waiting, so the wait has to keep processing events. The
    // cancel comes at 100 ms, the reply not before 600 ms.
    QTimer::singleShot(100, &eg, [this] { eg.slOtmena(); });
    QElapsedTimer t;
    t.start();
    TypeAlkChekRez rez = eg.putAlkChek(&chek, false, nullptr);
    EXPECT_EQ(rez.rc, 1);
    // FIXED: the operator's cancel was reported as a lost link.
    EXPECT_EQ(rez.msg, QStringLiteral("ЕГАИС. Выгрузка ЕГАИС-чека отменена операторм."));
    // Below the reply's 600 ms delay, so the call did return on the cancel and did not sit out the
    // answer.
    EXPECT_LT(t.elapsed(), 500);
    // The module answers the given-up cheque while the next one waits: the
    // next receipt keeps its own reply only.
    peer.on("POST", "/xml?type=ChequeEnum",
            QByteArray("<A><url>https://example.invalid/?id=2</url><sign>S2</sign><ver>2</ver></A>"));
    // Sent while the answer to the given-up cheque is still under way. That one would bring id=1;
    // finding id=2 shows that a reply is matched to its own request.
    receipt(2, {{vodka, {mark('B')}}});
    rez = eg.putAlkChek(&chek, false, nullptr);
    ASSERT_EQ(rez.rc, 0) << rez.msg.toStdString();
    EXPECT_EQ(eg.getEgaisText(&chek, QStringLiteral("EGAISURL")), QStringLiteral("https://example.invalid/?id=2"));
    // A reply and the cancel in the same step: the reply counts.
    peer.on("POST", "/xml?type=ChequeEnum", reply);
    receipt(2, {{vodka, {mark('C')}}});
    // slOtmena runs from the very signal that announces the reply, so both arrive in one step of
    // the wait. The module has accepted the cheque by then, and treating it as cancelled would
    // lose its receipt.
    QMetaObject::Connection c = QObject::connect(eg.pHttp, &Http::readyRequest, &eg, [this](int) { eg.slOtmena(); });
    rez = eg.putAlkChek(&chek, false, nullptr);
    // Disconnected so that later requests do not cancel themselves.
    QObject::disconnect(c);
    EXPECT_EQ(rez.rc, 0) << rez.msg.toStdString();
    EXPECT_TRUE(eg.testEgaisKvitTov(&chek));
}

TEST_F(EgaisTellorTest, CancellationOfAReportedReceipt)
{
    ASSERT_NO_FATAL_FAILURE(saleSetUp());
    peer.on("POST", "/xml?type=ChequeEnum", reply);
    for (bool vskr : {false, true}) {
        SCOPED_TRACE(vskr ? "opening only" : "plain control");
        // Exactly one of the two control modes is on in each pass.
        eg.kontrKra = !vskr;
        eg.kontrKraVskr = vskr;
        receipt(2, {{vodka, {mark()}}});
        ASSERT_EQ(eg.putAlkChek(&chek, false, nullptr).rc, 0);
        ASSERT_EQ(eg.putAlkChek(&chek, true, nullptr).rc, 0);
        const QStringList k = kinds();
        // The cancellation's own answer is stored under names ending in OTM, next to the records
        // of the sale.
        EXPECT_EQ(k.count(QStringLiteral("EGAISURLOTM")), 1);
        EXPECT_EQ(k.count(QStringLiteral("EGAISSIGNOTM")), 1);
        EXPECT_EQ(k.count(QStringLiteral("EGAISVEROTM")), 1);
        // Under plain control the sale's url record turns from EGAISURL into EGAISURLAVR, so it no
        // longer counts as a slip that is due. In the opening-only mode it keeps its name.
        EXPECT_EQ(k.count(QStringLiteral("EGAISURLAVR")), vskr ? 0 : 1);
        EXPECT_EQ(k.count(QStringLiteral("EGAISURL")), vskr ? 1 : 0);
        EXPECT_TRUE(eg.testEgaisMarkaTov(&chek)) << "marks flagged 0";
    }
    // Both registers: the sale and its cancellation carry the additional
    // register's serial, shift and number.
    RecFr dop;
    dop.serialNumber = QStringLiteral("999");
    dop.shift = 42;
    dopfiscReg = &dop;
    // The receipt below has no FDREKV record, so the number comes from the additional register's
    // last cheque: 76 + 1 = 77, and 1000077 for the cancellation.
    doplastFrStat.lastChek = 76;
    // With this choice the additional register identifies the alcohol cheque, although the main
    // one remains in fiscReg.
    ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"), QStringLiteral("основной+дополнительный")));
    eg.kontrKra = true;
    eg.kontrKraVskr = false;
    receipt(2, {{vodka, {mark()}}});
    peer.requests.clear();
    ASSERT_EQ(eg.putAlkChek(&chek, false, nullptr).rc, 0);
    ASSERT_EQ(eg.putAlkChek(&chek, true, nullptr).rc, 0);
    ASSERT_EQ(peer.requests.size(), 2);
    for (const UtmRequest &r : peer.requests)
        EXPECT_TRUE(r.body.contains("kassa=\"999\" shift=\"42\"")) << r.body.constData();
    EXPECT_TRUE(peer.requests.at(0).body.contains("number=\"77\""));
    EXPECT_TRUE(peer.requests.at(1).body.contains("number=\"1000077\""));
}

// ---------------------------------------------------------------------------
// The slip
// ---------------------------------------------------------------------------

TEST_F(EgaisTellorTest, TheSlip)
{
    ASSERT_NO_FATAL_FAILURE(saleSetUp());
    receipt(2, {{vodka, {mark()}}});
    // Without a stored reply the answer is 0 and nothing is printed, so a caller may ask for the
    // slip unconditionally.
    EXPECT_EQ(eg.printKvit(&chek, &reg, false, true), 0);
    EXPECT_TRUE(reg.out.isEmpty()) << "no reply, no slip";
    peer.on("POST", "/xml?type=ChequeEnum", reply);
    ASSERT_EQ(eg.putAlkChek(&chek, false, nullptr).rc, 0);
    EXPECT_EQ(eg.printKvit(&chek, &reg, false, true), 0);
    const QString all = reg.out.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("ИНН:7701234567"))) << all.toStdString();
    // The serial 123 is padded with zeros to six places. The number of blanks before the shift
    // depends on the line width, so the pattern leaves it open.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("КАССА:000123 +СМЕНА:7")).match(all).hasMatch()) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("ДАТА:16.12.2026")));
    const int qr = reg.out.indexOf(QStringLiteral("QR:https://example.invalid/?id=1"));
    // An index above 0 means that the heading was printed before the QR code.
    ASSERT_GT(qr, 0);
    // The url has 29 characters and the register takes 32 per line, so it arrives as one line. A
    // longer one could not be looked up this way.
    EXPECT_TRUE(reg.out.mid(qr).contains(QStringLiteral("L:https://example.invalid/?id=1")));
    EXPECT_TRUE(reg.out.mid(qr).contains(QStringLiteral("L:ABCDEF")));
    EXPECT_EQ(reg.out.mid(reg.out.size() - 4), (QStringList{"FEED", "FEED", "FEED", "CUT"}));
    // A feed or a cut that fails is the slip's failure: the register's code.
    for (const int at : {int(reg.out.size()) - 4, int(reg.out.size()) - 1}) {
        SCOPED_TRACE(at);
        reg.out.clear();
        reg.failAt = at;
        EXPECT_EQ(eg.printKvit(&chek, &reg, false, true), 5);
        // The failed operation is the last one recorded, so printing stops there and does not go
        // on to the next feed or the cut.
        EXPECT_EQ(reg.out.size(), at + 1);
    }
    reg.failAt = -1;
    // A long serial keeps its last six digits; the additional register
    // prints on the main one with its own serial and shift.
    RecFr dop;
    // Of ten digits the last six are printed: 1234567890 gives 567890.
    dop.serialNumber = QStringLiteral("1234567890");
    dop.shift = 9;
    dop.fmtChk = &fc;
    dopfiscReg = &dop;
    reg.out.clear();
    // The register passed in supplies serial and shift, while the paper comes out of reg. With
    // false as the last argument the slip is not cut, in contrast to the calls above.
    EXPECT_EQ(eg.printKvit(&chek, &dop, true, false), 0);
    EXPECT_TRUE(dop.out.isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("КАССА:567890 +СМЕНА:9")).match(reg.out.join(QLatin1Char('\n'))).hasMatch());
    EXPECT_FALSE(reg.out.contains(QStringLiteral("CUT")));
    // Paper out in the heading: the register's code, no QR code, no cut.
    reg.out.clear();
    // Index 1 is the second operation, still in the heading. Two recorded entries mean that the
    // slip was given up at once.
    reg.failAt = 1;
    EXPECT_EQ(eg.printKvit(&chek, &reg, false, true), 5);
    EXPECT_EQ(reg.out.size(), 2);
    EXPECT_FALSE(reg.out.join(QString()).contains(QStringLiteral("QR:")));
}

// ---------------------------------------------------------------------------
// Debug mode and the opening-of-tare document
// ---------------------------------------------------------------------------

TEST_F(EgaisTellorTest, DebugModeSendsNothing)
{
    // Written before saleSetUp, because init inside it reads the option.
    opt(QStringLiteral("отладочный режим"), QStringLiteral("+"));
    ASSERT_NO_FATAL_FAILURE(saleSetUp());
    EXPECT_TRUE(eg.dbgMode);
    eg.waitStepMs = 5;
    // In debug mode the goods barcode decides the simulated result: with 9999999999999 alone the
    // cheque is refused, and with 9999999999998 also in the receipt it is accepted.
    const QByteArray bad = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("9999999999999")},
                                    {QStringLiteral("код"), QStringLiteral("9")},
                                    {QStringLiteral("доп_1"), QStringLiteral("5")}});
    const QByteArray good = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("9999999999998")},
                                     {QStringLiteral("код"), QStringLiteral("8")},
                                     {QStringLiteral("доп_1"), QStringLiteral("5")}});
    LogCapture log;
    receipt(2, {{bad, {mark()}}});
    const QByteArray before = chek.getChek();
    TypeAlkChekRez rez = eg.putAlkChek(&chek, false, nullptr);
    EXPECT_EQ(rez.rc, 1);
    // A simulated refusal leaves the receipt untouched, just like a real one.
    EXPECT_EQ(chek.getChek(), before);
    EXPECT_TRUE(peer.requests.isEmpty());
    const QString lines = log.lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("ЕГАИС. Отладочный режим: чек не отправлен в УТМ.")));
    // The report is framed by an opening and a closing line. Searching on from the opening one
    // proves that the cheque stands between or after them and not somewhere earlier in the log.
    const int a = lines.indexOf(QStringLiteral("EgaisTellor::postDbgChek----------------------------:"));
    ASSERT_GE(a, 0);
    EXPECT_GT(lines.indexOf(QStringLiteral("filename=\"ChequeEnum.xml\""), a), a);
    EXPECT_GT(lines.indexOf(QStringLiteral("\n----------------------------:"), a), a);
    receipt(2, {{bad, {mark('B')}}, {good, {mark('C')}}});
    rez = eg.putAlkChek(&chek, false, nullptr);
    EXPECT_EQ(rez.rc, 0) << rez.msg.toStdString();
    // A simulated success stores a url as a real reply would, so the steps after the sending can
    // be tried out without a module.
    EXPECT_TRUE(eg.getEgaisText(&chek, QStringLiteral("EGAISURL")).startsWith(QStringLiteral("https://example.invalid/")));
    EXPECT_TRUE(peer.requests.isEmpty());
}

TEST_F(EgaisTellorTest, OpeningOfTareDocument)
{
    ASSERT_NO_FATAL_FAILURE(saleSetUp());
    chek.clear();
    // The document has its own header record in place of the usual receipt header. Its numbers
    // differ from one another, so a mix-up of cashier 3, cheque 44 and report 8 would show in the
    // checks below.
    ASSERT_GE(chek.putRec(j().creKasIdfRec(QStringLiteral("VSKTNACH"), QStringLiteral("07"), 3, 44, 22, 0, QDate(2026, 12, 17),
                                 QTime(9, 30, 0), KoefOpl(), 8, QStringLiteral("Иванова"), 1, 1)), 0);
    ASSERT_GE(chek.putRec(tov(vodka, 1000, 45000)), 0);
    ASSERT_GE(eg.putEgaisMarka(&chek, mark('V'), -1), 0);
    // Two text records of the same operation, told apart by their text type: one goes to vtPref,
    // the other to vtKvit.
    ASSERT_GE(chek.putRec(j().creTXTM(QStringLiteral("TEXTM"), j().getTextmTip(QStringLiteral("VTPREF")), QStringLiteral("ПР-1"))), 0);
    ASSERT_GE(chek.putRec(j().creTXTM(QStringLiteral("TEXTM"), j().getTextmTip(QStringLiteral("VTKVIT")), QStringLiteral("KV-9"))), 0);
    // The answer is left in the vt members of eg: the goods line gives barcode and name, the mark
    // records the mark, and the header the date, time, numbers and cashier.
    eg.vtReport(&chek);
    EXPECT_EQ(eg.vtShk, QStringLiteral("4600000000512"));
    EXPECT_EQ(eg.vtMarka, QString::fromLatin1(mark('V')));
    EXPECT_EQ(eg.vtPref, QStringLiteral("ПР-1"));
    EXPECT_EQ(eg.vtKvit, QStringLiteral("KV-9"));
    EXPECT_EQ(eg.vtNazv, QStringLiteral("Водка"));
    EXPECT_EQ(eg.vtDate, QDate(2026, 12, 17));
    EXPECT_EQ(eg.vtTime, QTime(9, 30, 0));
    EXPECT_EQ(eg.vtNomChek, 44);
    EXPECT_EQ(eg.vtKkm, QStringLiteral("07"));
    EXPECT_EQ(eg.vtFio, QStringLiteral("Иванова"));
    EXPECT_EQ(eg.vtKasNom, 3);
    EXPECT_EQ(eg.vtZnom, 8);
    EXPECT_EQ(eg.vtFr, 1);
}

} // namespace
