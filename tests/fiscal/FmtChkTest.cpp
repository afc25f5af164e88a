// The template interpreter: layout of lines, conditions, templates with a
// base, printing sections, report files.
#include "FdFormatTestUtil.h"
#include "FiscalTestData.h"
#include "RecFr.h"

#include "fiscal/FiscalTlv.h"
#include "fiscal/FdFormat.h"
#include "fiscal/FmtChk.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKeshTestUtil.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <gtest/gtest.h>

namespace {

// Runs the template interpreter FmtChk against the recording register RecFr and compares the lines
// it forms, character by character. The templates are parsed once per process into the shared
// tabDsr; the FmtEnv fixture requires that and then binds a fresh interpreter to a fresh register
// for each test. Tests set the interpreter's registers directly, such as regItog, and read the
// result from one of three places: a list of lines, the lines the register received, or the text
// buffer. Whatever a test lends to the interpreter by address, such as a list, a counter or a
// document, is taken back before it goes out of scope.
bool templatesLoaded()
{
    // The static initializer runs the parse once and keeps its answer, so a failed load is not
    // retried and stops every test of the fixture in SetUp.
    static const bool ok = [] {
        z7test::ensureSysadmVocabulary();
        QFile f(fiscalTestData(QStringLiteral("fiscal_fmtchk/templates.xml")));
        bool parsed = tabDsr->xmlFileParser(&f) == 0;
        // The built-in template file is read only if the test file did not bring in this table.
        if (!tabDsr->findXmlTabVal(QStringLiteral("формат/прод чек"))) {
            QFile base(QStringLiteral(":/data/usr/fmttovskd.xml"));
            // The call stands on the left of && so that the second file is parsed even after the
            // first one failed; the earlier failure still makes the result false.
            parsed = tabDsr->xmlFileParser(&base) == 0 && parsed;
        }
        if (!parsed)
            qWarning() << tabDsr->getErrText();
        return parsed;
    }();
    return ok;
}

using Items = QList<RelItem>;

// Puts "B:" before a line with a nonzero attribute, so one string comparison covers both the text
// and the bold print.
QStringList texts(const QList<TypeFrDpStr> &lines)
{
    QStringList out;
    for (const TypeFrDpStr &s : lines)
        out << (s.attr ? QStringLiteral("B:") : QString()) + s.text;
    return out;
}

class FmtEnv : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running. Note that init answers 1 for success,
    // unlike the printing calls, which answer 0.
    void SetUp() override
    {
        ASSERT_TRUE(templatesLoaded());
        ASSERT_EQ(fc.init(&fr, QStringLiteral("тест")), 1);
    }

    // The lines one template line forms in list mode.
    QStringList form(Items items)
    {
        QList<TypeFrDpStr> out;
        // The interpreter holds the address of a local list, so the pointer is cleared again
        // before this method returns.
        fc.outList = &out;
        fc.formStr(&items, true, true, false);
        fc.outList = nullptr;
        return texts(out);
    }

    // Declared before fc, which receives its address in init: members are destroyed in reverse
    // order, so the register outlives the interpreter.
    RecFr fr;
    FmtChk fc;
};

// Thirty letters, two short of the 32 characters of a normal line.
const QString a30 = QStringLiteral("абвгдежзийклмнопрстуфхцчшщъыьэ");

} // namespace

TEST_F(FmtEnv, LayoutCases)
{
    struct Case {
        const char *what;
        Items items;
        QStringList lines;
    };
    // 70 characters: two full lines of 32 would still leave 6, and with continuation lines
    // indented by two, 8 are left.
    const QString s70 = QString(a30 + a30 + "0123456789");
    // Normal lines are 32 wide, bold ones 16: "ИТОГ", 8 blanks and "5.00". Text of 30 with 5 on
    // the right does not fit, so the left part is cut to 26, leaving one blank: 26+1+5=32. With ml
    // 2 nothing is cut and the right part moves to its own line. With ml 4 the 70 characters split
    // 32+30+8, later lines indented by two. A false condition without endif drops everything after
    // it, even past nl; with nested conditions the outer endif is the one that resumes output.
    const QList<Case> cases = {
        {"30 and 5 on 32", {{"ti", a30}, {"right", ""}, {"ti", "12345"}},
         {a30.left(26) + " 12345"}},
        {"30 and 5 on 32, ml 2", {{"ml", "2"}, {"ti", a30}, {"right", ""}, {"ti", "12345"}},
         {a30, QString(27, ' ') + "12345"}},
        {"short left and right", {{"ti", "Итог"}, {"cz", "."}, {"right", ""}, {"ti", "100.00"}},
         {"Итог" + QString(22, '.') + "100.00"}},
        {"ml 4 over 70", {{"ml", "4"}, {"ti", s70}},
         {s70.left(32), "  " + s70.mid(32, 30), "  " + s70.mid(62) + QString(22, ' ')}},
        {"tab", {{"ti", "ab"}, {"tab", "10"}, {"ti", "cd"}}, {"ab        cd" + QString(20, ' ')}},
        {"centred", {{"centr", ""}, {"ti", "ПРИХОД"}}, {QString(13, ' ') + "ПРИХОД" + QString(13, ' ')}},
        {"centred with fill", {{"cz", "*"}, {"centr", ""}, {"ti", "ab"}}, {QString(15, '*') + "ab" + QString(15, '*')}},
        {"bold width", {{"bold", ""}, {"ti", "ИТОГ"}, {"right", ""}, {"ti", "5.00"}}, {"B:ИТОГ        5.00"}},
        {"ml 24 wraps words", {{"ml", "24"}, {"ti", "один два три четыре пять шесть семь восемь"}},
         {"один два три четыре пять шесть", "семь восемь"}},
        {"ml 14 indents later lines", {{"ml", "14"}, {"ti", "один два три четыре пять шесть семь восемь"}},
         {"один два три четыре пять шесть", " семь восемь"}},
        {"nl starts a new line", {{"ti", "a"}, {"nl", ""}, {"ti", "b"}}, {"a" + QString(31, ' '), "b" + QString(31, ' ')}},
        {"exit stops the items", {{"ti", "a"}, {"exit", ""}, {"ti", "b"}}, {"a" + QString(31, ' ')}},
        {"if without endif", {{"ti", "a"}, {"if", "регистр/итог!=0"}, {"ti", "b"}, {"nl", ""}, {"ti", "c"}},
         {"a" + QString(31, ' ')}},
        {"if with endif", {{"if", "регистр/итог!=0"}, {"ti", "b"}, {"if", "1==1"}, {"ti", "x"}, {"endif", ""},
                           {"endif", ""}, {"ti", "c"}},
         {"c" + QString(31, ' ')}},
        {"empty text prints nothing", {{"ti", ""}}, {}},
        {"one blank prints a line", {{"ti", " "}}, {QString(32, ' ')}},
        {"unknown kop", {{"kop", "НЕТ_ТАКОЙ"}, {"ti", "x"}}, {}},
        {"loop over the receipt", {{"kop", "TOV"}, {"loop", ""}, {"ti", "x"}}, {}},
        {"beg prints nothing", {{"beg", "TOV"}, {"ti", "x"}}, {}},
    };
    // All cases share one interpreter, so a case also fails if formStr lets the fill character,
    // the bold mode or a skipped condition carry over from the case before.
    for (const Case &c : cases)
        EXPECT_EQ(form(c.items), c.lines) << c.what;
}

TEST_F(FmtEnv, Conditions)
{
    // Amounts are held in hundredths, so 150 is 1.50.
    fc.regItog = 150;
    fc.regTip = 2;
    fc.regTovNom = 0;
    fc.regPPR = QStringLiteral("ПОДАКЦИЗНЫЙ");
    struct Case {
        QString cond;
        bool result;
    };
    // A constant compared with an amount is scaled to hundredths: "==1.50" gives 150 and matches,
    // "==150" gives 15000 and does not. The type is compared as a plain number, so "==2" matches
    // 2. A filled text counts as nonzero, a register that was not set as zero, and a bare name
    // without an operator is false.
    const QList<Case> cases = {
        {"регистр/итог==0", false},
        {"регистр/итог!=0", true},
        {"регистр/итог==150", false},   // an amount constant: 150.00
        {"регистр/итог==1.50", true},
        {"регистр/итог.gt.1.00", true},
        {"регистр/итог.lt.1.00", false},
        {"регистр/итог.ge.регистр/итог", true},
        {"регистр/тип==2", true},
        {"регистр/тип!=2", false},
        {"регистр/тип==05", false},      // "==0" found first: a zero test
        {"регистр/товном==0", true},
        {"регистр/признак_предмета_расчёта!=0", true},
        {"регистр/чеки==0", true},
        {"фр/чекном.le.42", true},
        {"5.lt.7", true},
        {"регистр/итог", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fc.poperv(c.cond), c.result) << c.cond.toStdString();
}

TEST_F(FmtEnv, TemplatesCopyTheirBase)
{
    // Already filled by init in SetUp; the test only reads it.
    const FmtFormat &f = fc.formats[FmtChk::ProdChek];
    QStringList names;
    for (FmtRazdel *r : f)
        names << QStringLiteral("%1:%2").arg(r->name).arg(r->flds.size());
    // The order matters as much as the counts, because creIndex finds sections by position in this
    // list.
    EXPECT_EQ(names, (QStringList{"начало:2", "середина:15", "конец:1", "скидка чека:2", "налоги:1", "итоги:2",
                                  "окончание:2"}));
    // An empty section list does not mean the table is absent: the last of these formats has no
    // sections, yet its table pointer is set.
    EXPECT_TRUE(fc.formats[FmtChk::PokupChek].isEmpty());
    EXPECT_TRUE(fc.formats[FmtChk::Okonchanie].isEmpty());
    EXPECT_NE(fc.tabs[FmtChk::Okonchanie], nullptr);
    // The ndx fields describe the format last given to creIndex, so it runs before they are read.
    fc.creIndex(&fc.formats[FmtChk::ProdChek]);
    EXPECT_EQ(fc.ndxBeg, 0);
    EXPECT_EQ(fc.ndxMid, 1);
    EXPECT_EQ(fc.ndxEnd, 2);
}

TEST_F(FmtEnv, SectionsGoToTheRegisterOrTheBuffer)
{
    fc.regItog = 12345;
    fc.regDokText = QStringLiteral("Док");
    FmtFormat *f = &fc.formats[FmtChk::ProdChek];
    // printBegin and printEnd take no format argument; both the index and curFormat have to be set
    // before them.
    fc.creIndex(f);
    fc.curFormat = f;
    EXPECT_EQ(fc.printBegin(), 0);
    EXPECT_EQ(fc.printEnd(), 0);
    EXPECT_EQ(fr.lines, (QStringList{
                            QString(13, ' ') + "ПРИХОД" + QString(13, ' '),
                            "Кассир" + QString(23, ' ') + "Док",
                            "B:ИТОГ      123.45",
                            "чек №" + QString(21, ' ') + "000042",
                            "больше ста" + QString(22, ' '),
                        }));

    fr.lines.clear();
    // One line gets through, then the register's code 77 ends the format and comes back from
    // exeFormat unchanged.
    fr.failAt = 1;
    EXPECT_EQ(fc.exeFormat(f, 0, true), 77);
    EXPECT_EQ(fr.lines.size(), 1);

    fr.failAt = -1;
    fr.lines.clear();
    // With flStr set, the same section goes to the text buffer and the register receives nothing.
    // Each line in the buffer ends with a line feed, the last one too.
    fc.flStr = true;
    EXPECT_EQ(fc.exeRazdel(f->at(0), true), 0);
    EXPECT_TRUE(fr.lines.isEmpty());
    EXPECT_EQ(fc.getStrChek(), QString(13, ' ') + "ПРИХОД" + QString(13, ' ') + "\nКассир" + QString(23, ' ')
                                   + "Док\n");
}

TEST_F(FmtEnv, LinesNamingOperationsWaitForTheReceipt)
{
    // The caller owns the returned list. The check is an EXPECT, so the delete below is reached
    // even when it fails.
    QList<TypeFrDpStr> *lines = fc.formRazdel(fc.formats[FmtChk::Zagolovok].first(), true, false);
    EXPECT_EQ(texts(*lines), QStringList{"ООО Ромашка" + QString(21, ' ')});
    delete lines;
}

TEST_F(FmtEnv, DriverTextsAreReadOnly)
{
    EXPECT_EQ(fc.eiToStr(QStringLiteral("фр/qr")), QStringLiteral("t=20261217"));
    EXPECT_EQ(fc.eiToStr(QStringLiteral("фр/nds20to22")), QString());
    EXPECT_EQ(fc.eiToStr(QStringLiteral("qr")), QString());
    // Exactly one request reached the driver: the other name with the prefix and the name without
    // it were answered with an empty text and no call.
    EXPECT_EQ(fr.specNames, QStringList{QStringLiteral("qr")});
}

TEST_F(FmtEnv, ReportFilesByNumber)
{
    BinTabDsr *dsr = nullptr;
    {
        // The description goes into the process-wide tabDsr, so it is parsed once even if the test
        // is repeated in the same process.
        static bool parsed = false;
        if (!parsed) {
            z7test::WorkDir wd;
            // "имя" is 8 bytes of UTF-8, which "Хлеб" fills exactly with four two-byte letters.
            ASSERT_TRUE(z7test::parseDescr(wd.workDir(), QStringLiteral("rpt.xml"),
                                           QStringLiteral("<td n=\"Тест/Отчёт/Конфигурация полей\" rows=\"1\">"
                                                          "<fd n=\"имя\" t=\"TEXT\" l=\"8\" c=\"UTF8\"/>"
                                                          "<fd n=\"сумма\" t=\"SUMMA\" l=\"4\"/></td>")));
            parsed = true;
        }
        dsr = tabDsr->getBinTabDsr(QStringLiteral("Тест/Отчёт"));
    }
    ASSERT_NE(dsr, nullptr);
    int vsego = 7;
    // The register refers to the local counter by address, so termFilePrint has to run before this
    // test ends.
    QList<TypeReg> rptRegs{creRegInteger(QStringLiteral("всего"), &vsego)};
    // FIXED: the answer is what was found, nothing for an unknown report.
    EXPECT_EQ(fc.initFilePrint(QStringLiteral("нет такого"), dsr, &rptRegs), 0);
    // 12 is not the number of sections that print: 3, 9 and 12 lie within it and form no lines.
    EXPECT_EQ(fc.initFilePrint(QStringLiteral("отчёт"), dsr, &rptRegs), 12);
    EXPECT_EQ(fc.fileCount, 12);
    QByteArray rec = dsr->dfltRec;
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("Хлеб"), &rec, dsr, QStringLiteral("имя")));
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("45.60"), &rec, dsr, QStringLiteral("сумма")));
    struct Case {
        int number;
        QStringList lines;
    };
    // Number 11 prints the 7 held in the counter. Gaps and numbers outside 1 to 12, such as 32 and
    // -1, give an empty list.
    const QList<Case> cases = {
        {1, {"Хлеб" + QString(23, ' ') + "45.60"}},
        {2, {"два" + QString(29, ' ')}},
        {3, {}},
        {9, {}},
        {10, {"десять" + QString(26, ' ')}},
        {11, {"7" + QString(31, ' ')}},
        {12, {}},
        {32, {}},
        {-1, {}},
    };
    for (const Case &c : cases) {
        // Even a bad number has to answer with a list and not null, since the result is
        // dereferenced and then deleted here.
        QList<TypeFrDpStr> *lines = fc.formFileRazdel(rec, c.number, 5);
        EXPECT_EQ(texts(*lines), c.lines) << c.number;
        delete lines;
    }
    fc.termFilePrint();
    EXPECT_EQ(fc.fileCount, 0);
    // The report's own register is gone as well, so its name no longer leads to the local counter.
    EXPECT_EQ(fc.piToStr(QStringLiteral("регистр/всего")), QString());
}

TEST_F(FmtEnv, ContainedVatFromTheFiscalDocument)
{
    FdFormat *fd = &builtInDict();
    // The global dictionary is swapped for this test and put back at the end. Only EXPECT is used
    // in between, because a failed ASSERT would return early and leave it swapped.
    FdFormat *old = pfdformat;
    pfdformat = fd;
    auto item = [](int rate, qint64 sum) {
        QByteArray v = formTLV(1199, QByteArray(1, char(rate)));
        QByteArray s;
        // Lowest byte first, without leading zeros: 12000 is 0x2EE0 and becomes E0 2E. A sum of 0
        // would give an empty value.
        for (qint64 x = sum; x > 0; x >>= 8)
            s.append(char(x & 0xFF));
        return formTLV(1059, v + formTLV(1043, s));
    };
    QList<TypeTrNrVr> store;
    // Rate code 1 on 120.00 contains 120.00*20/120=20.00, code 2 on 11.00 contains 1.00, code 5
    // gives 0.00 and code 6 a dash.
    for (const QByteArray &b : {item(1, 12000), item(2, 1100), item(5, 500), item(6, 700), item(3, 1200), item(1, 3000000000LL)})
        store << fd->getNextTnv(b);
    // An item without a rate tag, which also has to give a dash.
    store << fd->getNextTnv(formTLV(1059, formTLV(1043, QByteArray(1, char(10)))));
    TypeTrNrVrDok dok;
    // The document keeps pointers into store, so they are taken by reference and only after the
    // last append, which could move the elements.
    for (TypeTrNrVr &r : store)
        dok.rekvs << &r;
    fc.setCurDok(&dok);
    // The sixth, past 21 474 836.47, is read whole.
    const QStringList expect = {"=20.00", "=1.00", "=0.00", "-", "=2.00", "=5000000.00", "-"};
    for (int i = 0; i < expect.size(); ++i) {
        // The goods number counts from 1, so index 0 is goods 1.
        fc.regTovNom = i + 1;
        EXPECT_EQ(fc.sum1199(), expect[i]) << i;
    }
    fc.regTovNom = 1;
    // True means the tag is absent or empty: goods 1 has a sum in 1043 but no 1030.
    EXPECT_FALSE(fc.testPz(QStringLiteral("фд/1043")));
    EXPECT_TRUE(fc.testPz(QStringLiteral("фд/1030")));
    // The large sum, 3000000000, must also count as present although it exceeds a signed 32-bit
    // number.
    fc.regTovNom = 6;
    EXPECT_FALSE(fc.testPz(QStringLiteral("фд/1043")));
    // The document is a local variable, so the interpreter has to let go of it here.
    fc.setCurDok(nullptr);
    pfdformat = old;
}
