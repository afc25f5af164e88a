// The VikiPrint driver's status and device information against scripted
// answers: the status words, the printer flags, the model, the taxation
// and mode masks, the fiscal-storage format and the receipt total.
#include "VikiEnv.h"

#include <gtest/gtest.h>

using namespace z7test;

namespace {

// Nothing here calls init(): a test starts from the scripted answers and the serial number.
// setFrParam() sends nothing to the library, which is why lib.calls can be compared whole after a
// single stat().
class VikiStat : public ::testing::Test
{
protected:
    VikiEnv env;
    FrVikiPrint &fr = *env.fr;
    PiritDouble &lib = env.lib;
    void SetUp() override
    {
        ASSERT_TRUE(env.parsed);
        env.scriptRegister();
        fr.setFrParam(VikiEnv::serial());
    }
};

TEST_F(VikiStat, CurrentFlags)
{
    // The flags are bits. 4 is an open shift (state 1); 12 = 8 | 4 turns it into state 2 with
    // error flag 32 and rcBak 208; 6 = 4 | 2 keeps the shift open but clears flFN; 0 is a closed
    // shift.
    struct Case {
        int flags;
        bool fn;
        int shift, errFlags, rcBak;
    } cases[] = {{6, false, 1, 0, 0}, {12, true, 2, 32, 208}, {0, true, 0, 0, 0}, {4, true, 1, 0, 0}};
    for (const Case &c : cases) {
        // Set to true before each row, so the false expected for flags 6 has to come from stat()
        // itself.
        fr.flFN = true;
        lib.current = c.flags;
        const FrTypeStat s = fr.stat(QStringLiteral("t"));
        EXPECT_EQ(s.rc, 0) << c.flags;
        EXPECT_EQ(fr.flFN, c.fn) << c.flags;
        EXPECT_EQ(s.shiftState, c.shift) << c.flags;
        EXPECT_EQ(s.errFlags, c.errFlags) << c.flags;
        EXPECT_EQ(s.rcBak, c.rcBak) << c.flags;
        // shiftOpen does not tell states 1 and 2 apart: it is true for both.
        EXPECT_EQ(fr.shiftOpen, c.shift != 0) << c.flags;
    }
    // FIXED: out of fiscal mode a failing status call went unreported and
    // the stale words were read as the register's state; now in every mode
    lib.current = 6;
    // This call brings flFN to false, so that the failing status call below starts out of fiscal
    // mode; line by line the same code 5 is then expected with flFN true.
    fr.stat(QString());
    ASSERT_FALSE(fr.flFN);
    lib.statusCode = 5;
    EXPECT_EQ(fr.stat(QString()).rc, 5);
    fr.flFN = true;
    EXPECT_EQ(fr.stat(QString()).rc, 5);
}

TEST_F(VikiStat, DocumentStatus)
{
    // The high half of the byte is the state and the low half the type, which goes through a
    // mapping. 0x12 is state 1 and type 2; 0x06 is state 0 and type 4; 0x35 has 3 in the high
    // half, which still counts as state 1, and its 5 becomes type 8. Low halves 0 and 0xA both
    // give type 6.
    struct Case {
        int doc;
        int state, type;
    } cases[] = {{0x12, 1, 2}, {0x06, 0, 4}, {0x00, 0, 6}, {0x1A, 1, 6}, {0x35, 1, 8}, {0x17, 1, 5}};
    for (const Case &c : cases) {
        lib.document = c.doc;
        const FrTypeStat s = fr.stat(QString());
        EXPECT_EQ(s.chekState, c.state) << c.doc;
        EXPECT_EQ(s.chekType, c.type) << c.doc;
        EXPECT_EQ(fr.chekOpen, c.state == 1) << c.doc;
    }
}

TEST_F(VikiStat, StatusReadsNumbersClockAndPrinter)
{
    const FrTypeStat s = fr.stat(QString());
    EXPECT_EQ(s.lastChek, 57);
    EXPECT_EQ(s.lastShift, 8);
    EXPECT_EQ(s.date, QDate(2026, 12, 19));
    EXPECT_EQ(s.time, QTime(10, 30, 0));
    // The whole list is compared, so both the order of the five requests and the absence of a
    // sixth are checked.
    EXPECT_EQ(lib.calls, (QStringList{QStringLiteral("getStatusFlags()"), QStringLiteral("libGetCountersAndRegisters(2)"),
                                      QStringLiteral("libGetCountersAndRegisters(1)"),
                                      QStringLiteral("libGetPiritDateTime()"), QStringLiteral("libGetPrinterStatus()")}));
    // A failing counter request ends the status with its code.
    lib.answers[QStringLiteral("libGetCountersAndRegisters:1")] = PiritDouble::failed(1008);
    // stat() passes 1008 on unchanged; the change to 201 seen in the table and program tests
    // happens in its callers. The fiscal document number of the unfinished status is -1, not an
    // old one.
    EXPECT_EQ(fr.stat(QString()).rc, 1008);
    EXPECT_EQ(fr.frStat.lastFd, -1);
    // A counter that is no number ends the status with what came; the
    // numbers of before stay.
    lib.answers[QStringLiteral("libGetCountersAndRegisters:1")] = PiritDouble::ok({"1", "7"});
    const struct {
        const char *key, *value, *text;
    } bads[] = {{"libGetCountersAndRegisters:2", "5B", "Номер чека не прочитан из ФР: '5B'"},
                {"libGetCountersAndRegisters:2", "", "Номер чека не прочитан из ФР: ''"},
                {"libGetCountersAndRegisters:1", "?", "Номер смены не прочитан из ФР: '?'"}};
    for (const auto &b : bads) {
        // Counter 2 is made good again at the start of a pass and counter 1 at its end, so a pass
        // has one bad counter. This line must precede the next, which may overwrite the same key.
        env.answer(QStringLiteral("libGetCountersAndRegisters:2"), {"2", "58"});
        // An answer begins with the number of its request; here it is taken from the last
        // character of the key, so "libGetCountersAndRegisters:2" gives "2".
        lib.answers[QString::fromLatin1(b.key)] = PiritDouble::ok({QString::fromLatin1(b.key).right(1), b.value});
        EXPECT_EQ(fr.stat(QString()).rc, int(FrVikiPrint::RcText)) << b.text;
        // RcText has no fixed wording: getErrText() returns the text left by the last reading that
        // failed, so it is asked right after the stat() it belongs to.
        EXPECT_EQ(fr.getErrText(FrVikiPrint::RcText), QString::fromUtf8(b.text));
        EXPECT_EQ(fr.nextChekNom, 58) << b.text;
        EXPECT_EQ(fr.curSmena, 7) << b.text;
        lib.answers[QStringLiteral("libGetCountersAndRegisters:1")] = PiritDouble::ok({"1", "7"});
    }
}

TEST_F(VikiStat, ReceiptsNumberedByFiscalDocuments)
{
    env.setChekNomOption(QStringLiteral("номер ФД"));
    // With this option the receipt number follows the fiscal document: the last document 57 is
    // also the last receipt, and the next receipt is 57 + 1 = 58, whatever the receipt counter
    // holds.
    fr.lastFdNom = 57;
    const FrTypeStat s = fr.stat(QString());
    EXPECT_EQ(s.lastChek, 57);
    EXPECT_EQ(s.lastFd, 57);
    EXPECT_EQ(fr.nextChekNom, 58);
    EXPECT_EQ(fr.lastChekNom, 57);
}

TEST_F(VikiStat, PrinterFlags)
{
    // Flags are bits, and the graver one decides when two are set: 6 = 4 | 2 gives the 224 of bit
    // 4, not the 223 of bit 2; 9 = 8 | 1 gives 225 and 129 = 128 | 1 gives 226, not the 222 of bit
    // 1. Bit 16 alone is no trouble.
    struct Case {
        const char *flags;
        int rc;
    } cases[] = {{"6", 224}, {"2", 223}, {"9", 225}, {"129", 226}, {"1", 222}, {"16", 0}, {"0", 0}};
    for (const Case &c : cases) {
        env.answer(QStringLiteral("libGetPrinterStatus"), {QStringLiteral("0"), QString::fromLatin1(c.flags)});
        EXPECT_EQ(fr.getPrnStat(), c.rc) << c.flags;
        EXPECT_EQ(fr.prnCode, c.rc) << c.flags;
        // prnFlags keeps the raw flags just when they led to a code; for "16" the code is 0, so 0
        // is stored and not 16.
        EXPECT_EQ(fr.prnFlags, c.rc ? QByteArray(c.flags).toInt() : 0) << c.flags;
    }
    env.answer(QStringLiteral("libGetPrinterStatus"), {QStringLiteral("0"), QStringLiteral("4")});
    // The printer is the last request of stat(), and its trouble becomes the result of the whole
    // status.
    EXPECT_EQ(fr.stat(QString()).rc, 224);
    // Flags that are no number are no printer without trouble.
    env.answer(QStringLiteral("libGetPrinterStatus"), {"0", "4?"});
    EXPECT_EQ(fr.getPrnStat(), int(FrVikiPrint::RcText));
    EXPECT_EQ(fr.getErrText(FrVikiPrint::RcText), QStringLiteral("Состояние принтера не прочитано из ФР: '4?'"));
    // The 224 of the call before must not stay here: RcText is returned, while prnCode goes back
    // to 0.
    EXPECT_EQ(fr.prnCode, 0);
    EXPECT_EQ(fr.stat(QString()).rc, int(FrVikiPrint::RcText));
}

TEST_F(VikiStat, ModelAndFirmware)
{
    // An identifier missing from the model table is no failure: the number 7 is kept and the name
    // becomes "Viki Undef".
    env.answer(QStringLiteral("libGetKKTInfo:21"), {QStringLiteral("21"), QStringLiteral("7")});
    EXPECT_EQ(fr.getVerPO(), 0);
    EXPECT_EQ(fr.modelName, QStringLiteral("Viki Undef"));
    EXPECT_EQ(fr.modelId, 7);
    EXPECT_EQ(fr.libVersion, QStringLiteral("PiritLib_2.0.1.6_x86"));
    // A failing firmware request stores nothing.
    env.answer(QStringLiteral("libGetKKTInfo:21"), {QStringLiteral("21"), QStringLiteral("5")});
    // The model, 5, is read well and the firmware request then fails. Both results are stored
    // together or not at all, so the identifier stays 7.
    lib.answers[QStringLiteral("libGetKKTInfo:70")] = PiritDouble::failed(3);
    EXPECT_EQ(fr.getVerPO(), 3);
    EXPECT_EQ(fr.modelId, 7);
    EXPECT_EQ(fr.modelName, QStringLiteral("Viki Undef"));
    // FIXED: an identifier that is no number was model 0 in the model table
    // and the report; now it fails with what came and stores nothing.
    for (const char *bad : {"3x", "", "99999999999"}) {
        env.answer(QStringLiteral("libGetKKTInfo:21"), {QStringLiteral("21"), QString::fromLatin1(bad)});
        EXPECT_EQ(fr.getVerPO(), int(FrVikiPrint::RcText)) << bad;
        EXPECT_EQ(fr.getErrText(FrVikiPrint::RcText),
                  QStringLiteral("Модель ККТ не прочитана из ФР: '%1'").arg(QLatin1String(bad)));
        EXPECT_EQ(fr.modelId, 7) << bad;
        EXPECT_EQ(fr.modelName, QStringLiteral("Viki Undef")) << bad;
    }
}

TEST_F(VikiStat, TaxationAndModeMasks)
{
    // Two fields are too few: code 1, and both masks keep the 0 they had. With three fields the
    // masks are 9 and 2, and the absent extended mask counts as 0.
    struct Case {
        QStringList fields;
        int rc;
        int sno, modes, ext;
    } cases[] = {
        {{QStringLiteral("23"), QStringLiteral("9")}, 1, 0, 0, 0},
        {{QStringLiteral("23"), QStringLiteral("9"), QStringLiteral("2")}, 0, 9, 2, 0},
    };
    for (const Case &c : cases) {
        // The frame of fields ended by FS has one empty field more.
        QList<QByteArray> b;
        for (const QString &f : c.fields)
            b << f.toLatin1();
        QByteArray frame = PiritDouble::frame(b);
        // Three bytes of the frame follow the last FS, so it stands fourth from the end. Left in,
        // it would add an empty field, and the two-field answer would have three.
        frame.remove(frame.size() - 4, 1);   // drop the last FS
        lib.answers[QStringLiteral("libGetKKTInfo:23")] = PiritDouble::Answer{0, frame};
        fr.taxSystems = 0;
        fr.kktModes = 0;
        // 77 is a marker: the successful row expects 0, so a method that left the extended mask
        // alone would be noticed.
        fr.kktModesExt = 77;
        EXPECT_EQ(fr.getRegNlg(), c.rc) << c.fields.size();
        EXPECT_EQ(int(fr.taxSystems), c.sno);
        EXPECT_EQ(int(fr.kktModes), c.modes);
        if (c.rc == 0) {
            EXPECT_EQ(int(fr.kktModesExt), c.ext);
        }
    }
    // The fourth field is the extended mask. The values 1, 2 and 16 stored here are also the ones
    // that the failing readings below must leave in place.
    env.answer(QStringLiteral("libGetKKTInfo:23"), {QStringLiteral("23"), QStringLiteral("1"), QStringLiteral("2"),
                                                     QStringLiteral("16")});
    EXPECT_EQ(fr.getRegNlg(), 0);
    EXPECT_EQ(int(fr.kktModesExt), 16);
    // A mask that is no number fails with what came and keeps the masks.
    const struct {
        QStringList fields;
        const char *shown;
    } bads[] = {{{"23", "1S", "2"}, "1S"}, {{"23", "4", "x"}, "x"}, {{"23", "4", "2", "99999999999"}, "99999999999"}};
    for (const auto &b : bads) {
        env.answer(QStringLiteral("libGetKKTInfo:23"), b.fields);
        EXPECT_EQ(fr.getRegNlg(), int(FrVikiPrint::RcText)) << b.shown;
        EXPECT_EQ(fr.getErrText(FrVikiPrint::RcText),
                  QStringLiteral("Системы налогообложения и режимы работы ККТ не прочитаны из ФР: '%1'")
                      .arg(QLatin1String(b.shown)));
        EXPECT_EQ(int(fr.taxSystems), 1) << b.shown;
        EXPECT_EQ(int(fr.kktModes), 2) << b.shown;
        EXPECT_EQ(int(fr.kktModesExt), 16) << b.shown;
    }
}

TEST_F(VikiStat, ExchangeStateFieldsThatAreNoNumber)
{
    // After the request number 7 come the status 5, the count 2 and the first number 40; they land
    // in ofdStatus, ofdCount and ofdFirst.
    env.answer(QStringLiteral("libGetInfoFromECT:7"), {"7", "5", "2", "40", "181226", "120500"});
    ASSERT_EQ(fr.getStatInfObm(), 0);
    EXPECT_EQ(fr.ofdCount, 2);
    EXPECT_EQ(fr.ofdFirst, 40);
    // Read as 0 the count would tell that nothing waits for the operator:
    // the reading fails with what came and the state of before stays.
    const struct {
        QStringList fields;
        const char *shown;
    } bads[] = {{{"7", "?", "2", "40"}, "?"}, {{"7", "5", "2x", "40"}, "2x"}, {{"7", "5", "2", "4O"}, "4O"}};
    for (const auto &b : bads) {
        env.answer(QStringLiteral("libGetInfoFromECT:7"), b.fields);
        EXPECT_EQ(fr.getStatInfObm(), int(FrVikiPrint::RcText)) << b.shown;
        EXPECT_EQ(fr.getErrText(FrVikiPrint::RcText),
                  QStringLiteral("Состояние обмена с ОФД не прочитано из ФР: '%1'").arg(QLatin1String(b.shown)));
        EXPECT_EQ(fr.ofdStatus, 5) << b.shown;
        EXPECT_EQ(fr.ofdCount, 2) << b.shown;
        EXPECT_EQ(fr.ofdFirst, 40) << b.shown;
    }
}

TEST_F(VikiStat, FiscalStorageFormat)
{
    // The version is field 3 of a long enough answer: 4 gives 4 and 2 gives 2. The first row
    // carries 3 there but is short, so the version falls back to 1 with a note, and the code is
    // still 0.
    struct Case {
        QStringList fields;
        int ffd;
        bool shortNote;
    } cases[] = {
        {{QStringLiteral("14"), QStringLiteral("v"), QStringLiteral("1"), QStringLiteral("3")}, 1, true},
        {{QStringLiteral("14"), QStringLiteral("v"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("x")}, 4, false},
        {{QStringLiteral("14"), QStringLiteral("v"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("x")}, 2, false},
    };
    for (const Case &c : cases) {
        // Without this the note left by the first row would be taken for one of the second.
        fr.note.clear();
        env.answer(QStringLiteral("libGetInfoFromECT:14"), c.fields);
        EXPECT_EQ(fr.getVerFfdKktFN(), 0);
        EXPECT_EQ(fr.ffdVersion, c.ffd) << c.fields.join(',').toStdString();
        // Data fields each ended by FS leave an empty last field: four
        // data fields are five answer fields, too few.
        EXPECT_EQ(fr.note == QStringLiteral("ECTinfo: мало значений."), c.shortNote);
    }
}

TEST_F(VikiStat, TheReceiptTotal)
{
    // Roubles with a point become whole kopecks: "123.45" is 12345. The total is kept by the
    // driver and returned by getItogFr().
    env.answer(QStringLiteral("libGetReceiptData:1"), {QStringLiteral("1"), QStringLiteral("123.45")});
    EXPECT_EQ(fr.CheckSum(), 0);
    EXPECT_EQ(fr.getItogFr(nullptr), 12345);
    lib.answers[QStringLiteral("libGetReceiptData:1")] = PiritDouble::failed(1);
    // Code 1 makes the driver ask for the extended error; that request fails too, and the first
    // code stays the result. The total of before is kept.
    lib.answers[QStringLiteral("libGetExErrorInfo")] = PiritDouble::failed(1);
    EXPECT_EQ(fr.CheckSum(), 1);
    EXPECT_EQ(fr.getItogFr(nullptr), 12345);
}

} // namespace
