// The VikiPrint driver's documents outside the sale against scripted
// runs: which document each receipt type opens, text lines inside a
// receipt or on a service document, cash in and out, cut and feed, the
// close answers and the additional printer's table name.
#include "VikiEnv.h"

#include "common/SysLog.h"

#include <gtest/gtest.h>

using namespace z7test;

namespace {

// A close answer of nine data fields: FD 58, sign 3456789012, receipt 12,
// 19.12.26 10:31:05.
QStringList closeFields()
{
    // Tests below damage single fields by index, so the order matters: 3 is the FD number, 4 the
    // sign, 6 the receipt number, 7 the date as ddMMyy and 8 the time as hhmmss.
    return {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("58"),
            QStringLiteral("3456789012"), QStringLiteral("0"), QStringLiteral("12"), QStringLiteral("191226"),
            QStringLiteral("103105")};
}

// Sets the driver's fields directly instead of running init, so the call log holds just what each
// test causes.
class VikiDoc : public ::testing::Test
{
protected:
    VikiEnv env;
    // Bound once, when the fixture is built: env must stay declared before it, and replacing
    // env.fr in a test would leave this reference dangling.
    FrVikiPrint &fr = *env.fr;
    PiritDouble &lib = env.lib;
    void SetUp() override
    {
        ASSERT_TRUE(env.parsed);
        env.scriptRegister();
        fr.setFrParam(VikiEnv::serial());
        fr.tellorName = QStringLiteral("Кассир");
        fr.taxSystems = 1;
        // An opening sends this number plus one, 57, while the scripted close answers 58; the gap
        // shows whether a number was read from the answer or merely counted up.
        fr.lastFdNom = 56;
        env.answer(QStringLiteral("libCloseDocument"), closeFields());
    }
};

TEST_F(VikiDoc, ReceiptTypesOpenTheirDocuments)
{
    // type is what the caller passes and doc the first argument of libOpenDocument. Types 6, 0 and
    // 9 all open the service document 1.
    struct Case {
        int type, doc;
        bool fisc;
    } cases[] = {{2, 2, true}, {3, 3, true}, {4, 6, true}, {5, 7, true}, {6, 1, false},
                 {7, 4, true}, {8, 5, true}, {0, 1, false}, {9, 1, false}};
    // No receipt is closed between the cases, so lastFdNom stays 56 and each opening carries 57.
    for (const Case &c : cases) {
        lib.calls.clear();
        EXPECT_EQ(fr.openChek(c.type, 0), 0) << c.type;
        EXPECT_EQ(lib.calls, QStringList{QStringLiteral("libOpenDocument(%1, 1, \"Кассир\", 57)").arg(c.doc)}) << c.type;
        EXPECT_TRUE(fr.chekOpen);
        EXPECT_EQ(fr.fiscDoc, c.fisc) << c.type;
    }
    // Several systems registered and no receipt to name one: 236, nothing sent.
    lib.calls.clear();
    fr.taxSystems = 3;
    EXPECT_EQ(fr.openChek(2, 0), 236);
    EXPECT_TRUE(lib.calls.isEmpty());
    EXPECT_EQ(fr.getErrText(236), QStringLiteral("Ошибка 236 В чеке несколько систем налогообложения"));
}

TEST_F(VikiDoc, TextLinesInsideAReceiptOrOnAServiceDocument)
{
    // The first line finds no document open and opens service document 1 with number 0, not
    // lastFdNom + 1; the second line reuses it. Bold differs only in the last argument.
    EXPECT_EQ(fr.printLine(QStringLiteral("Строка"), 0), 0);
    EXPECT_EQ(fr.printLine(QStringLiteral("Вторая"), 0), 0);
    EXPECT_EQ(fr.printBold(QStringLiteral("Жирная"), 0), 0);
    EXPECT_EQ(lib.calls, (QStringList{QStringLiteral("libOpenDocument(1, 1, \"Кассир\", 0)"),
                                      QStringLiteral("libPrintString(\"Строка\", 1)"),
                                      QStringLiteral("libPrintString(\"Вторая\", 1)"),
                                      QStringLiteral("libPrintString(\"Жирная\", 49)")}));
    EXPECT_EQ(fr.closeNfcChek(), 0);
    EXPECT_FALSE(fr.chekOpen);
    ASSERT_EQ(fr.openChek(2, 0), 0);
    lib.calls.clear();
    // With fiscDoc set the same calls go out through libPrintRequsit, and the attributes 1 and 49
    // move to the second argument.
    EXPECT_EQ(fr.printLine(QStringLiteral("Реквизит"), 0), 0);
    EXPECT_EQ(fr.printBold(QStringLiteral("Жирный"), 0), 0);
    EXPECT_EQ(lib.calls, (QStringList{QStringLiteral("libPrintRequsit(0, 1, \"Реквизит\", \"\", \"\", \"\")"),
                                      QStringLiteral("libPrintRequsit(0, 49, \"Жирный\", \"\", \"\", \"\")")}));
    // A service document that does not open stops the line.
    fr.chekOpen = fr.fiscDoc = false;
    lib.codes[QStringLiteral("libOpenDocument")] = 1008;
    lib.calls.clear();
    // The library's 1008 reaches the caller as 201, and the text must not be sent without a
    // document to carry it.
    EXPECT_EQ(fr.printLine(QStringLiteral("x"), 0), 201);
    EXPECT_EQ(lib.count(QStringLiteral("libPrintString")), 0);
}

TEST_F(VikiDoc, QrCutAndFeed)
{
    EXPECT_EQ(fr.printQRcode(QStringLiteral("qr")), 0);
    EXPECT_EQ(fr.otrezka(true), 0);
    EXPECT_EQ(fr.otrezka(false), 0);
    EXPECT_EQ(fr.progon(), 0);
    EXPECT_EQ(lib.calls, (QStringList{QStringLiteral("libCutDocument()"), QStringLiteral("libCutDocument()"),
                                      QStringLiteral("scrollPaper()")}));
    lib.codes[QStringLiteral("scrollPaper")] = 2001;
    EXPECT_EQ(fr.progon(), 201);
}

TEST_F(VikiDoc, CashInCancelsAnOpenReceiptFirst)
{
    // Set once for the whole test: the double goes on reporting this document even after a cancel.
    // That is why vnes cancels twice in a failing run, once before opening its own document and
    // once after the failed step.
    lib.document = 0x12;
    // A failed step: its code (a lost link as "no link"), and the cash
    // document the register still shows open is cancelled.
    struct Case {
        const char *call;
        int code, rc;
    } cases[] = {{"libCashInOut", 8, 8}, {"libCashInOut", 2001, 201}, {"libCloseDocument", 1008, 201}};
    for (const Case &c : cases) {
        const QString call = QString::fromLatin1(c.call);
        // The close is scripted as an answer and the cash call as a bare code, so each goes into
        // its own queue. Both serve a single call, and the standing script applies again
        // afterwards.
        if (call == QStringLiteral("libCloseDocument"))
            lib.once[call] << PiritDouble::failed(c.code);
        else
            lib.codesOnce[call] << c.code;
        lib.calls.clear();
        const FrTypeDokRez r = fr.vnes(150000, nullptr);
        EXPECT_EQ(r.rc, c.rc) << c.call << c.code;
        ASSERT_FALSE(lib.calls.isEmpty());
        EXPECT_EQ(lib.calls.last(), QStringLiteral("libCancelDocument()")) << c.call << c.code;
        EXPECT_EQ(lib.count(QStringLiteral("libCancelDocument")), 2) << c.call << c.code;
        EXPECT_FALSE(fr.chekOpen) << c.call << c.code;
    }
    lib.calls.clear();
    FrTypeDokRez r = fr.vnes(150000, nullptr);
    EXPECT_EQ(r.rc, 0);
    expectVikiGolden("vnes.log", lib.callLog());
    // A cash document answers its FD number, 58, in both fields; the receipt number 12 of the
    // close answer is not used here.
    EXPECT_EQ(r.dokNom, 58);
    EXPECT_EQ(r.fdNom, 58);
    EXPECT_EQ(r.fiscalSign, 3456789012LL);
    EXPECT_FALSE(fr.chekOpen);
    lib.document = 0;
    lib.calls.clear();
    r = fr.vipl(500, nullptr);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(lib.count(QStringLiteral("libOpenDocument(5, 1, \"Кассир\", 59)")), 1);
    EXPECT_EQ(lib.count(QStringLiteral("libCashInOut(\"\", 500)")), 1);
    EXPECT_EQ(lib.count(QStringLiteral("libCancelDocument")), 0);
}

TEST_F(VikiDoc, CloseAnswersAndCancelling)
{
    ASSERT_EQ(fr.openChek(2, 0), 0);
    // A short answer starts with the receipt number and has no FD number or sign: lastChekNom
    // becomes 13, while lastFdNom keeps 56 and the sign keeps 77.
    env.answer(QStringLiteral("libCloseDocument"), {QStringLiteral("13"), QStringLiteral("0"), QStringLiteral("0"),
                                                    QStringLiteral("0")});
    fr.lastChekSign = 77;
    EXPECT_EQ(fr.closeChek(), 0);
    EXPECT_FALSE(fr.chekOpen);
    EXPECT_FALSE(fr.fiscDoc);
    EXPECT_EQ(fr.lastChekNom, 13);
    EXPECT_EQ(fr.lastFdNom, 56);
    EXPECT_EQ(fr.lastChekSign, 77);
    env.answer(QStringLiteral("libCloseDocument"), closeFields());
    EXPECT_EQ(fr.closeChek(), 0);
    EXPECT_EQ(fr.lastFdNom, 58);
    EXPECT_EQ(fr.lastChekNom, 12);
    EXPECT_EQ(fr.lastChekDate, QDate(2026, 12, 19));
    EXPECT_EQ(fr.lastChekTime, QTime(10, 31, 5));

    // FIXED: a closed receipt's number or FD number that was no number was
    // 0 (and the FD numbering's receipt 0). The receipt stands; the number
    // is asked of the register anew (FD 15, next receipt 58) and the error
    // log names what came; one the register does not give either stays.
    SysLog::flLoadMsg = true;
    const struct {
        // k is the index of the damaged field, lost makes the register's own counter query fail as
        // well, and fd and nom are the numbers expected afterwards. The register names the next
        // receipt, 58, so the closed one is 58 - 1 = 57.
        int k;
        const char *bad;
        bool lost;
        int fd, nom;
        const char *logged;
    } bads[] = {
        {3, "5x", false, 15, 12, "Номер ФД закрытого чека не прочитан из ответа ФР: '5x'. Взят из ФР: 15."},
        {6, "", false, 58, 57, "Номер закрытого чека не прочитан из ответа ФР: ''. Взят из ФР: 57."},
        {6, "1 2", true, 58, 12, "Номер закрытого чека не прочитан из ответа ФР: '1 2'. Запрос к ФР не выполнен: "},
        {0, "x", false, 56, 57, "Номер закрытого чека не прочитан из ответа ФР: 'x'. Взят из ФР: 57."},
    };
    for (const auto &b : bads) {
        // Emptied for each case, or a message of an earlier case could satisfy the contains check.
        SysLog::loadMsgList.clear();
        // Case 0 uses the short form, in which index 0 is the receipt number; it carries no FD
        // number, so 56 stays.
        QStringList answer = b.k == 0 ? QStringList{QString(), QStringLiteral("0"), QStringLiteral("0")} : closeFields();
        answer[b.k] = QString::fromLatin1(b.bad);
        env.answer(QStringLiteral("libCloseDocument"), answer);
        if (b.lost)
            lib.answers[QStringLiteral("libGetCountersAndRegisters:2")] = PiritDouble::failed(1008);
        fr.lastFdNom = 56;
        fr.lastChekNom = 12;
        fr.chekOpen = true;
        EXPECT_EQ(fr.closeChek(), 0) << b.bad;
        EXPECT_FALSE(fr.chekOpen) << b.bad;
        EXPECT_EQ(fr.lastFdNom, b.fd) << b.bad;
        EXPECT_EQ(fr.lastChekNom, b.nom) << b.bad;
        EXPECT_TRUE(SysLog::loadMsgList.join(QLatin1Char('\n')).contains(QString::fromUtf8(b.logged)))
            << b.bad << SysLog::loadMsgList.join(QLatin1Char('\n')).toStdString();
        // The failed answer would otherwise stand for the following case too, which expects 57
        // from this request.
        env.answer(QStringLiteral("libGetCountersAndRegisters:2"), {QStringLiteral("2"), QStringLiteral("58")});
    }
    // The last receipt's FD number that is no number: asked anew.
    QStringList last = closeFields();
    // The FD number is the tenth field, index 9, of this answer. lastFdNom is set to 58
    // beforehand, so the 15 checked below has to come from a new query.
    last << QStringLiteral("59?");
    env.answer(QStringLiteral("libGetReceiptData:2"), last);
    fr.lastFdNom = 58;
    ASSERT_EQ(fr.getLastCheck(), 0);
    EXPECT_EQ(fr.lastFdNom, 15);
    SysLog::flLoadMsg = false;
    SysLog::loadMsgList.clear();
    env.answer(QStringLiteral("libCloseDocument"), closeFields());

    // Cancelling: a lost link is "no link", and the driver's document is
    // closed once the register has none open.
    struct Case {
        int document, statusCode, cancelCode, rc;
        bool open;
        int cancels;
    } cases[] = {
        {0, 0, 0, 0, false, 0},        // none open on the register
        {0x12, 0, 0, 0, false, 1},     // cancelled
        {0x12, 0, 2001, 201, true, 1}, // the cancel lost the link
        {0x12, 1008, 0, 201, true, 0}, // the status lost the link
    };
    for (const Case &c : cases) {
        lib.document = c.document;
        lib.statusCode = c.statusCode;
        // Assigned, not appended: a case that sends no cancel leaves its code unused, and that
        // code would otherwise be served to a later case.
        lib.codesOnce[QStringLiteral("libCancelDocument")] = {c.cancelCode};
        lib.calls.clear();
        fr.chekOpen = fr.fiscDoc = true;
        EXPECT_EQ(fr.otmena(nullptr), c.rc) << c.document << c.statusCode << c.cancelCode;
        EXPECT_EQ(lib.count(QStringLiteral("libCancelDocument")), c.cancels) << c.document << c.statusCode;
        // Both flags fall together on success and stay set on failure, so after a lost link the
        // driver still counts the receipt as open.
        EXPECT_EQ(fr.chekOpen, c.open) << c.document << c.statusCode << c.cancelCode;
        EXPECT_EQ(fr.fiscDoc, c.open) << c.document << c.statusCode << c.cancelCode;
    }
    lib.statusCode = 0;
    lib.codesOnce.clear();
}

TEST_F(VikiDoc, LastFiscalDocumentRequisites)
{
    fr.flFN = false;
    FrTypeFdRekv r;
    // This method answers 1 when the requisites are given and 0 when not, with the reason in r.rc.
    // Without an FN the number is the driver's own lastFdNom; with one it is read from the
    // register.
    EXPECT_EQ(fr.getLastFdRekv(&r), 1);
    EXPECT_EQ(r.fdNumber, 56);
    fr.flFN = true;
    EXPECT_EQ(fr.getLastFdRekv(&r), 1);
    EXPECT_EQ(r.fdNumber, 15);
    lib.answers[QStringLiteral("libGetInfoFromECT:3")] = PiritDouble::failed(1009);
    EXPECT_EQ(fr.getLastFdRekv(&r), 0);
    EXPECT_EQ(r.rc, 201);
    env.answer(QStringLiteral("libGetInfoFromECT:3"), {QStringLiteral("3"), QStringLiteral("15")});

    // A sign that is no number is no sign: the requisites are not given
    // with sign 0, until an answer brings one.
    QStringList badSign = closeFields();
    // The ninth character is a small letter l, not the digit 1, so the field looks like the usual
    // sign but does not parse. The close itself still returns 0.
    badSign[4] = QStringLiteral("34567890l2");
    env.answer(QStringLiteral("libCloseDocument"), badSign);
    ASSERT_EQ(fr.closeChek(), 0);
    EXPECT_EQ(fr.getLastFdRekv(&r), 0);
    EXPECT_EQ(r.rc, int(FrVikiPrint::RcText));
    EXPECT_EQ(fr.getErrText(r.rc), QStringLiteral("Фискальный признак последнего документа не прочитан из ФР"));
    QStringList last = closeFields();
    last << QStringLiteral("59");
    env.answer(QStringLiteral("libGetReceiptData:2"), last);
    ASSERT_EQ(fr.getLastCheck(), 0);
    EXPECT_EQ(fr.getLastFdRekv(&r), 1);
    EXPECT_EQ(r.rc, 0);
    // The receipt data hold the sign at index 8, which is where closeFields puts its time; 103105
    // is therefore read as a sign here.
    EXPECT_EQ(r.fiscalSign, 103105);
    last[8] = QString();
    env.answer(QStringLiteral("libGetReceiptData:2"), last);
    ASSERT_EQ(fr.getLastCheck(), 0);
    EXPECT_EQ(fr.getLastFdRekv(&r), 0);
    EXPECT_EQ(r.rc, int(FrVikiPrint::RcText));
}

TEST(VikiEgais, TheSlipFollowsTheQrOption)
{
    VikiEnv env;
    ASSERT_TRUE(env.parsed);
    env.scriptRegister();
    FrVikiPrint &fr = *env.fr;
    // A full init takes lastFdNom from the register, 15, so the service document below is opened
    // with 16.
    ASSERT_EQ(fr.init(VikiEnv::serial()), 0);
    env.answer(QStringLiteral("libCloseDocument"), {QStringLiteral("1")});
    fr.tellorName = QStringLiteral("Кассир");
    // The option's default is "+": a service document is opened and closed.
    env.lib.calls.clear();
    EXPECT_EQ(fr.printEgaisKvit(nullptr), 0);
    EXPECT_EQ(env.lib.calls, (QStringList{QStringLiteral("libOpenDocument(1, 1, \"Кассир\", 16)"),
                                          QStringLiteral("libCloseDocument(0)")}));
    ASSERT_TRUE(env.kesh.setReprToFile(QStringLiteral("/prm/frvikiprintdrv.opt"), 0, QStringLiteral("Печать QR-кода"),
                                       QStringLiteral("-")));
    env.lib.calls.clear();
    EXPECT_EQ(fr.printEgaisKvit(nullptr), 230);
    EXPECT_TRUE(env.lib.calls.isEmpty());
    EXPECT_EQ(fr.getErrText(230), QStringLiteral("Ошибка 230 Печать ЕГАИС-квитанции не реализована"));
}

TEST(VikiDopPrn, TheTableNameGetsItsPrefixOnce)
{
    VikiEnv env;
    env.scriptRegister();
    TypeDopOborudDopPrnParam p;
    p.printer = QStringLiteral("ВикиПринт_DRV-ФР");
    env.fr->initDopPrn(p);
    // Called twice on one driver: the prefix must not be put before a key that already has it.
    env.fr->initDopPrn(p);
    EXPECT_EQ(env.fr->fileKey, QStringLiteral("dopprnfrvikiprintdrv"));
}

} // namespace
