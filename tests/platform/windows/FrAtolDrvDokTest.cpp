// The ATOL driver's documents read back from the fiscal storage and its
// correction receipts and non-fiscal documents, against the scripted
// library in a private work folder.
#include "AtolEnv.h"
#include "support/DebugLog.h"

#include "fiscal/FdFormat.h"
#include "fiscal/FmtChk.h"
#include "fiscal/TypeTrNrVrDok.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"

#include <gtest/gtest.h>

using namespace z7test;

namespace {

// Builds the value byte by byte, lowest byte first, so the result doesn't depend on the host's
// byte order: 321 is 0x141 and becomes 41 01 00 00.
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xff);
    return b;
}

// One record of a document as the library answers it.
QMap<int, QVariant> rec(int tag, const QString &name, int type, const QByteArray &value)
{
    // The keys are the library's parameter numbers under which the driver looks up a record's tag,
    // name, type and raw value.
    return {{65623, tag}, {65739, name}, {65740, type}, {65624, value}};
}

// Fixture for reading documents back: the driver runs against the scripted library, and the tests
// check both what it assembled and which calls it made.
class AtolDok : public ::testing::Test
{
protected:
    AtolEnv env;
    // Both references point into env, so env has to stay declared above them.
    FrAtolDrv &fr = *env.fr;
    Fptr10Double &lib = env.lib;
    FdFormat fdf;
    // Taken while the fixture is constructed, before SetUp() repoints the global at fdf.
    // TearDown() puts it back, because fdf dies with the fixture and the global would otherwise
    // dangle.
    FdFormat *savedFdf = pfdformat;

    void SetUp() override
    {
        ASSERT_TRUE(env.parsed);
        pfdformat = &fdf;
        lib.scriptRecords = true;
        fr.flFN = true;
        fr.tellorName = QStringLiteral("Иванов");
        // 65697 selects the document's title and is overridden by tests that need another type.
        // The handle R7 must come back in the read_next_record and end_read_records calls.
        lib.answers[QStringLiteral("begin_read_records")] = {{65697, 3}, {65614, 200}, {65764, QStringLiteral("R7")}};
    }
    void TearDown() override { pfdformat = savedFdf; }

    // A receipt of 5 March 2024 14:07, 100.00, with its FN, FD and sign.
    void receiptRecords()
    {
        // The time is built in UTC so that the seconds, 1709647620, are the same on any machine;
        // the QR text must show 14:07 again.
        const qint64 t = QDateTime(QDate(2024, 3, 5), QTime(14, 7), Qt::UTC).toSecsSinceEpoch();
        // Values are raw bytes as stored. The sum 10 27 is little-endian 0x2710 = 10000 kopecks,
        // that is 100.00. The sign skips two leading bytes and reads the other four big-endian:
        // ee6b2800 = 4000000000, which wouldn't fit a signed 32-bit number. Explicit lengths keep
        // the zero bytes in the array. The registration number ends in two spaces, which the
        // requisites map must drop.
        lib.records = {rec(1012, QStringLiteral("Дата, время"), 9, le32(quint32(t))),
                       rec(1020, QStringLiteral("Сумма расчета"), 6, QByteArray("\x10\x27", 2)),
                       rec(1041, QStringLiteral("Номер ФН"), 1, QByteArray("9999078900001234")),
                       rec(1040, QStringLiteral("Номер ФД"), 8, le32(321)),
                       rec(1077, QStringLiteral("ФПД"), 2, QByteArray("\x00\x00\xee\x6b\x28\x00", 6)),
                       rec(1037, QStringLiteral("Рег. номер ККТ"), 1, QByteArray("0000000001012345  "))};
    }
};

TEST_F(AtolDok, ADocumentIsReadRecordByRecordIntoTheCurrentDocument)
{
    lib.answers[QStringLiteral("begin_read_records")][65697] = 2;
    for (int i = 0; i < 12; ++i)
        lib.records << rec(1100 + i, QStringLiteral("Тег %1").arg(i), 1, QByteArray::number(i));
    fr.dbgDrv = true;
    {
        DebugLog log;
        fr.getDocNumber(17);
        // With debugging on, a reading leaves one line per record but no trace of the attribute
        // calls beneath it, and the driver's debug flag must still be set afterwards.
        EXPECT_EQ(log.with(QStringLiteral("getDocNumber rec:")).size(), 12);
        EXPECT_FALSE(log.has(QStringLiteral("readStringAttr")));
        EXPECT_FALSE(log.has(QStringLiteral("writeStringAttr")));
    }
    EXPECT_TRUE(fr.dbgDrv);
    ASSERT_TRUE(fr.curDok);
    EXPECT_EQ(fr.curDok->name, QStringLiteral("Отчет об открытии смены"));
    ASSERT_EQ(fr.curDok->rekvs.size(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(fr.curDok->rekvs.at(i)->tag, unsigned(1100 + i));
        EXPECT_EQ(fr.curDok->rekvs.at(i)->value, QByteArray::number(i));
    }
    // The document number goes out as 65598, and the handle from the answer is used from the first
    // read on.
    EXPECT_TRUE(lib.callLog().startsWith(QStringLiteral("begin_read_records [65598=17 65668=1]\n"
                                                        "read_next_record [65764=\"R7\"]\n")));
    // The end of the document is found by a read that returns -1 after the twelfth record. That is
    // the normal way out of the loop, and the handle is closed after it.
    EXPECT_TRUE(lib.callLog().endsWith(QStringLiteral("read_next_record [65764=\"R7\"] -> -1 (1)\n"
                                                      "end_read_records [65764=\"R7\"]\n")));

    // A type without a name.
    lib.answers[QStringLiteral("begin_read_records")][65697] = 12;
    fr.getDocNumber(18);
    EXPECT_EQ(fr.curDok->name, QStringLiteral("12. Неизвестный тип документа"));
    // A reading that cannot begin gives a titled document without records
    // and is still closed.
    lib.records << rec(1040, QStringLiteral("Номер ФД"), 8, le32(1));
    lib.fail(QStringLiteral("begin_read_records"), 7, QStringLiteral("Нет документа"));
    lib.fail(QStringLiteral("read_next_record"), 7, QStringLiteral("Нет документа"));
    lib.calls.clear();
    fr.getDocNumber(19);
    EXPECT_EQ(fr.curDok->name, QStringLiteral("12. Неизвестный тип документа"));
    EXPECT_TRUE(fr.curDok->rekvs.isEmpty());
    EXPECT_TRUE(lib.calls.last().startsWith(QStringLiteral("end_read_records")));
}

TEST_F(AtolDok, APrintingTemplateKeepsTheDocumentThatIsReplaced)
{
    receiptRecords();
    fr.getDocNumber(321);
    fr.fmtChk->setCurDok(fr.curDok);
    // A weak pointer, so that the test itself doesn't keep the document alive.
    std::weak_ptr<TypeTrNrVrDok> old = fr.curDok;
    // The next document replaces the driver's while the template still
    // reads the old one.
    lib.records = {rec(1040, QStringLiteral("Номер ФД"), 8, le32(322))};
    fr.getDocNumber(322);
    EXPECT_FALSE(old.expired());
    EXPECT_EQ(fdf.getRekvStr(fr.fmtChk->getCurDok(), 1041, 0), QStringLiteral("9999078900001234"));
    EXPECT_EQ(fdf.getRekvStr(fr.curDok.get(), 1040, 0), QStringLiteral("322"));
    // Handing over the new document releases the last owner of the old one, so it must be gone at
    // once.
    fr.fmtChk->setCurDok(fr.curDok);
    EXPECT_TRUE(old.expired());
}

TEST_F(AtolDok, TheReceiptQrTextAndTheRequisitesByName)
{
    receiptRecords();
    fr.getDocNumber(321);
    // The fields come from separate records: t from 1012, s from 1020, fn from 1041, i from 1040
    // and fp from 1077.
    EXPECT_EQ(fr.getQrForChek(),
              QStringLiteral("t=20240305T1407&s=100.00&fn=9999078900001234&i=321&fp=4000000000&n=1"));

    // Registration tags by their library names, 1012 from the given time.
    receiptRecords();
    QMap<QString, QString> map;
    // The time passed in differs from the 5 March 14:07 in the record, so the map shows which of
    // the two was used.
    fr.getDocRekvMap(321, QDateTime(QDate(2024, 3, 6), QTime(9, 15)), &map);
    EXPECT_EQ(map.value(QStringLiteral("Дата, время")), QStringLiteral("06.03.24 09:15"));
    EXPECT_EQ(map.value(QStringLiteral("Номер ФН")), QStringLiteral("9999078900001234"));
    EXPECT_EQ(map.value(QStringLiteral("Рег. номер ККТ")), QStringLiteral("0000000001012345"));
    EXPECT_EQ(map.value(QStringLiteral("Номер ФД")), QStringLiteral("321"));
    // The sum is among the scripted records but isn't a registration tag, so it must be left out.
    EXPECT_FALSE(map.contains(QStringLiteral("Сумма расчета")));

    // The same from the answer of a JSON task.
    receiptRecords();
    // The answer supplies both the document number to read and the time for 1012. The time is
    // expected as written, 09:15, not shifted to 06:15 by its +03:00 offset.
    lib.answers[QStringLiteral("process_json")] = {
        {65645, QStringLiteral("{\"fiscalParams\": {\"fiscalDocumentNumber\": 321, "
                               "\"fiscalDocumentDateTime\": \"2024-03-06T09:15:00+03:00\"}}")}};
    map.clear();
    lib.calls.clear();
    EXPECT_EQ(fr.execJsonRekvMap(QStringLiteral("{\"type\": \"getLastReceipt\"}"), &map), 0);
    EXPECT_TRUE(lib.callLog().contains(QStringLiteral("begin_read_records [65598=321 65668=1]")));
    EXPECT_EQ(map.value(QStringLiteral("Дата, время")), QStringLiteral("06.03.24 09:15"));

    // FIXED: an answer naming no document gave the requisites of document 0
    // as those asked for; now it gives none and says so.
    for (const char *answer : {"{\"fiscalParams\": {\"fiscalDocumentDateTime\": \"2024-03-06T09:15:00+03:00\"}}",
                               "{\"fiscalParams\": {\"fiscalDocumentNumber\": \"32l\"}}",
                               "{\"fiscalParams\": {\"fiscalDocumentNumber\": 0}}", "{\"fiscalParams\": {"}) {
        // A readable document is scripted here too, so an empty map shows that the driver refused,
        // not that there was nothing to read.
        receiptRecords();
        lib.answers[QStringLiteral("process_json")] = {{65645, QString::fromLatin1(answer)}};
        map.clear();
        lib.calls.clear();
        // The four answers cover a missing number, text that isn't a number ("32l" ends in a
        // letter), zero, and JSON cut off in the middle.
        EXPECT_EQ(fr.execJsonRekvMap(QStringLiteral("{\"type\": \"getLastReceipt\"}"), &map),
                  int(FrAtolDrv::RcNoDocNumber)) << answer;
        EXPECT_TRUE(map.isEmpty()) << answer;
        EXPECT_FALSE(lib.callLog().contains(QStringLiteral("begin_read_records"))) << answer;
        EXPECT_EQ(fr.getErrText(FrAtolDrv::RcNoDocNumber), QStringLiteral("В ответе ФР нет номера фискального документа"));
    }
}

// Adds a correction receipt kept as row 0 of a table file; korr105() takes its data from there,
// and the tests vary it field by field.
class AtolKorr : public AtolDok
{
protected:
    QString file = QStringLiteral("/prm/korr.bin");

    void SetUp() override
    {
        AtolDok::SetUp();
        QFile x(QStringLiteral(":/data/tab/kaschekkorr.xml"));
        // The order matters: the description is parsed first, then bound to the file, and only
        // then can a default row be created and its fields set.
        ASSERT_EQ(env.reg.xmlFileParser(&x), 0);
        BinTabDsr *dsr = env.reg.getBinTabDsr(QStringLiteral("Чек коррекции ФФД 1.05"));
        ASSERT_NE(dsr, nullptr);
        ASSERT_GE(env.kesh.setFileAttr(file, dsr), 0);
        ASSERT_EQ(env.kesh.creFileDflt(file), 0);
        env.nl.systNames = QStringList{QStringLiteral("Общая"), QStringLiteral("Упрощенная Доход"),
                                       QStringLiteral("Упрощенная Доход минус Расход")};
        set("Сумма по чеку наличными", QStringLiteral("50.00"));
        set("Наименование основания", QStringLiteral("Предписание"));
        set("Дата документа основания", QStringLiteral("04-03-24"));
        set("Номер документа основания", QStringLiteral("12"));
        // The answers a successful correction needs. Names with a suffix such as query_data:15
        // script one particular query. 330 and "123456" come back as fdNom and fiscalSign, and the
        // bytes of "TLV" reappear as 0x544c56 in open_receipt.
        lib.answers[QStringLiteral("check_document_closed")] = {{65644, true}, {65709, true}};
        lib.answers[QStringLiteral("query_data:15")] = {{65545, 0}};
        lib.answers[QStringLiteral("fn_query_data:5")] = {{65598, 330}, {65626, QStringLiteral("123456")}};
        lib.answers[QStringLiteral("util_form_tlv")] = {{65624, QByteArray("TLV")}};
        fr.statusDocNom = 60;
    }
    // Writes a field from its text form into row 0. A failed assertion leaves this helper only,
    // and names the field.
    void set(const char *field, const QString &v)
    {
        ASSERT_TRUE(env.kesh.setReprToFile(file, 0, QString::fromUtf8(field), v)) << field;
    }
};

TEST_F(AtolKorr, ACashCorrectionReceipt)
{
    const FrTypeDokRez r = fr.korr105(file, 0);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.dokNom, 60);
    EXPECT_EQ(r.fdNom, 330);
    EXPECT_EQ(r.fiscalSign, 123456);
    // The whole call log is compared, so a changed order or parameter of the library calls shows
    // up here.
    expectGolden("korr_cash.log", lib.callLog());
}

// FIXED: a correction the register had closed was answered as failed when
// its state could not be read back, and so was made a second time.
TEST_F(AtolKorr, AClosedCorrectionWhoseStateIsUnreadStands)
{
    for (const char *failing : {"query_data:15", "fn_query_data:5"}) {
        lib.fail(QString::fromLatin1(failing), 2, QStringLiteral("Нет связи"));
        const FrTypeDokRez r = fr.korr105(file, 0);
        EXPECT_EQ(r.rc, 0) << failing;
        // its numbers are unknown, not those of the document before
        EXPECT_EQ(r.dokNom, 0) << failing;
        // In the first round the fiscal storage query is still scripted with 330, yet fdNom must
        // be 0: one unread state voids all three numbers.
        EXPECT_EQ(r.fdNom, 0) << failing;
        EXPECT_EQ(r.fiscalSign, 0) << failing;
    }
}

TEST_F(AtolKorr, TheTableDecidesTypeKindAndTaxation)
{
    struct Case {
        const char *priznak, *tip;
        const char *open;
    };
    // The kind of correction sets 65545 (7 for income, 9 for expense) and its type sets 1173 (0
    // for independent, 1 for prescribed). The closing bracket in the comparison also rules out
    // extra parameters at the end.
    for (const Case c : {Case{"коррекция прихода", "самостоятельно", "1055=1 1173=0 1174=0x544c56 65545=7"},
                         Case{"коррекция расхода", "по предписанию", "1055=1 1173=1 1174=0x544c56 65545=9"}}) {
        set("Признак расчета", QString::fromUtf8(c.priznak));
        set("Тип коррекции", QString::fromUtf8(c.tip));
        // Without clearing, the open_receipt of the previous round would stay in the log being
        // searched.
        lib.calls.clear();
        EXPECT_EQ(fr.korr105(file, 0).rc, 0);
        EXPECT_TRUE(lib.callLog().contains(QStringLiteral("open_receipt [%1]").arg(QString::fromUtf8(c.open))))
            << lib.callLog().toStdString();
    }
    // The basis number 12 from SetUp() is sent with the № sign in front.
    EXPECT_TRUE(lib.callLog().contains(QStringLiteral("1179=\"№12\"")));

    // An unknown taxation name and a bad basis date stop before the receipt.
    env.nl.systNames = QStringList{QStringLiteral("Другая")};
    // Cleared once for both refusals, so the last check of the test covers the two of them.
    lib.calls.clear();
    EXPECT_EQ(fr.korr105(file, 0).rc, 1208);
    EXPECT_EQ(fr.getErrText(1208), QStringLiteral("Ошибка системы налогообложения чека коррекции"));
    // A damaged date field (31 February).
    BinTabDsr *dsr = env.reg.getBinTabDsr(QStringLiteral("Чек коррекции ФФД 1.05"));
    const BinFldDsr *f = TabDsr::getTabFld(dsr, QStringLiteral("Дата документа основания"));
    ASSERT_NE(f, nullptr);
    QByteArray row = *env.kesh.getFile(file);
    // The date is stored as three bytes, day, month and year, one decimal digit per half-byte.
    // Writing them directly puts 31 February into the row.
    row.replace(f->offset, f->len, QByteArray::fromHex("310224"));
    ASSERT_TRUE(env.kesh.setFile(file, row));
    // The taxation name is still unknown at this point, so getting 1209 instead of 1208 also fixes
    // the order: the date is checked first.
    EXPECT_EQ(fr.korr105(file, 0).rc, 1209);
    EXPECT_EQ(fr.getErrText(1209), QStringLiteral("Ошибка даты документа основания коррекции"));
    EXPECT_FALSE(lib.callLog().contains(QStringLiteral("open_receipt")));
}

TEST_F(AtolKorr, NonFiscalDocumentsEnd)
{
    // Code 81, no document open, counts as closed, since the wanted state is already reached.
    // Another failure such as 44 is passed on to the caller.
    lib.fail(QStringLiteral("end_nonfiscal_document"), 81, QStringLiteral("Документ не открыт"));
    EXPECT_EQ(fr.closeNfcChek(), 0);
    lib.fail(QStringLiteral("end_nonfiscal_document"), 44, QStringLiteral("Нет бумаги"));
    EXPECT_EQ(fr.closeAnyDoc(), 44);
    lib.calls.clear();
    // With printing redirected, opening and closing succeed without a single library call.
    fr.printRedirect = true;
    EXPECT_EQ(fr.openNfcChek(0), 0);
    EXPECT_EQ(fr.closeAnyDoc(), 0);
    EXPECT_TRUE(lib.calls.isEmpty());
}

} // namespace
