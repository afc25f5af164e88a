// The software register's start: codes of init, its settings tables,
// error texts and the escape-sequence parser.
#include "FrSimTestUtil.h"

#include "common/SysLog.h"
#include "tables/BinTabDsr.h"

#include <memory>

using namespace z7test;

namespace {

// The fixture starts no register of its own, since each test here checks what start answers and
// prepares files or tables before it.
class FrSimInit : public FrSimEnv {};

} // namespace

TEST_F(FrSimInit, WithoutNvramTheStateIsRebuiltAndInitAnswersOne)
{
    // Both variables are global to the process, so g.keep is called on them before the
    // assignments, while they still hold their earlier values.
    g.keep(SysLog::flLoadMsg);
    g.keep(SysLog::loadMsgList);
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    MemFrSim fr;
    EXPECT_EQ(start(&fr), 1);
    EXPECT_TRUE(fr.flInit);
    EXPECT_TRUE(fr.flAvar);
    // indexOf compares whole entries and gives -1 for a missing one. Without the check that e8 is
    // not negative, a log lacking error 8 would still pass the order check: e8 = -1 and e1 = 0
    // satisfy e1 > e8.
    const int e8 = SysLog::loadMsgList.indexOf(fr.getErrText(8));
    const int e1 = SysLog::loadMsgList.indexOf(fr.getErrText(1));
    EXPECT_GE(e8, 0);
    EXPECT_GT(e1, e8);
    EXPECT_TRUE(fr.getErrText(1).startsWith(QStringLiteral("Ошибка 1. ФР:Восстановлено по таблице <Реквизиты>.")))
        << fr.getErrText(1).toStdString();
    // The rebuilt state was saved: the next start reads it.
    EXPECT_TRUE(QFile::exists(dat(QStringLiteral("frsimul1.nvr"))));
    MemFrSim again;
    EXPECT_EQ(start(&again), 0);
}

// The demo's simulator on a new folder starts as a new register: no error,
// no reset slip. A memory lost later is the emergency reset, whose slip
// goes on over the tape's lines, never cut.
TEST_F(FrSimInit, TheSimulatorStartsNewCleanAndWrapsTheSlipOfALostMemory)
{
    g.keep(SysLog::flLoadMsg);
    g.keep(SysLog::loadMsgList);
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    FakeTape tape;
    // The hook is static and its lambda refers to the local tape, so it is set back to nullptr
    // once the last start has used it. The tape is declared ahead of both registers and therefore
    // outlives them.
    FrSimul::tapeFactory = [&tape] { return static_cast<FrSimulTape *>(&tape); };
    {
        FrSimul fresh;
        EXPECT_EQ(start(&fresh), 0);
        EXPECT_FALSE(fresh.flAvar);
        EXPECT_EQ(SysLog::loadMsgList.filter(QStringLiteral("Ошибка")), QStringList());
        EXPECT_EQ(tape.lines.filter(QStringLiteral("обнуление")), QStringList()) << tape.lines.join('\n').toStdString();
        EXPECT_TRUE(QFile::exists(dat(QStringLiteral("frsimul1.nvr"))));
        ASSERT_EQ(fresh.term(nullptr), 0);
    }
    // Only the NVRAM file is removed; whatever else the first start left stays in the folder. That
    // makes this a lost memory, answered with 1, and not a new register, answered with 0.
    ASSERT_TRUE(QFile::remove(dat(QStringLiteral("frsimul1.nvr"))));
    tape.lines.clear();
    FrSimul lost;
    EXPECT_EQ(start(&lost), 1);
    FrSimul::tapeFactory = nullptr;
    EXPECT_TRUE(lost.flAvar);
    // The print file's lines: "pl0_32|<text>|".
    QStringList body;
    const QString printed = QString::fromUtf8(readBytes(lost.tapePath()));
    for (const QString &l : printed.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (!l.startsWith(QStringLiteral("pl0_32|")))
            continue;
        // The prefix is seven characters and the closing bar one, so "pl0_32|СТРОКА|" yields
        // "СТРОКА". The width is checked before trimming, so that padding counts towards the 32
        // characters.
        const QString text = l.mid(7).chopped(1);
        EXPECT_LE(text.size(), 32) << l.toStdString();
        body << text.trimmed();
    }
    // A wrapped message covers several lines. Trimmed and joined with single spaces they give the
    // sentence back, which matches only if the wrapping broke it between words.
    const QString all = body.join(QLatin1Char(' '));
    EXPECT_TRUE(all.contains(QStringLiteral("Ошибка 1. ФР:Восстановлено по таблице <Реквизиты>.")))
        << printed.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Последний документ 0."))) << all.toStdString();
    ASSERT_EQ(lost.term(nullptr), 0);
}

TEST_F(FrSimInit, MissingLayoutsAnswerTheCodeOfTheirTable)
{
    // "Реклама" answers the code of the header table.
    BinTabDsr *rekl = tabDsr->getBinTabDsr(QStringLiteral("ФР/Реклама"));
    ASSERT_NE(rekl, nullptr);
    const QString name = rekl->name;
    // The table descriptor is shared, and a changed name is enough to hide it from the start. The
    // name must be put back for later tests, which is why the check between is an EXPECT: a
    // failing ASSERT would leave the test before the restore.
    rekl->name = QStringLiteral("скрыт/Реклама");
    MemFrSim fr;
    EXPECT_EQ(start(&fr), 39);
    rekl->name = name;
}

// One register writes the option and another reads it as it starts, so the value has to pass
// through the settings file. Format 1.05 stops the start with 56; 1.1 lets it through and is held
// as 3.
TEST_F(FrSimInit, Ffd105NeedsThePaymentObjectOfGoods)
{
    MemFrSim first;
    start(&first);
    ASSERT_EQ(first.setOpt(QStringLiteral("Версия ФФД"), QStringLiteral("1.05")), 0);
    MemFrSim fr;
    EXPECT_EQ(start(&fr), 56);
    ASSERT_EQ(first.setOpt(QStringLiteral("Версия ФФД"), QStringLiteral("1.1")), 0);
    MemFrSim ok;
    EXPECT_EQ(start(&ok), 0);
    EXPECT_EQ(ok.ffdVersion, 3);
}

TEST_F(FrSimInit, AnAdditionalRegisterCarriesDopTwice)
{
    MemFrSim fr;
    start(&fr, false);
    // The NVRAM file's name is built from this prefix, so another spelling would make a register
    // look for its memory elsewhere.
    EXPECT_EQ(fr.filePrefix, QStringLiteral("dopdopfrsimul1"));
    EXPECT_TRUE(fr.nvramPath().endsWith(QStringLiteral("/dat/dopdopfrsimul1.nvr")));
    EXPECT_EQ(fr.tabPrefix, QStringLiteral("Доп. ФР/"));
}

// Started again on the same object, as a repeated start-up does, an
// additional register reads the memory of its first start: the sales it
// counted are still there and its files keep their names. The software
// register of the product starts its own way after the base.
TEST_F(FrSimInit, AnAdditionalRegisterStartedAgainKeepsItsMemory)
{
    for (const bool product : {false, true}) {
        SCOPED_TRACE(product ? "the software register" : "the receipt printer's register");
        // The cast gives both branches of the conditional a common type; pointers to two sibling
        // classes would not compile.
        std::unique_ptr<FrSimPrn> fr(product ? static_cast<FrSimPrn *>(new FrSimul) : new FileFrSim);
        // Both answers are good here: on a missing memory a register may report the rebuilt state
        // with 1 or start clean with 0.
        ASSERT_LE(start(fr.get(), false), 1);
        const QString nvram = fr->nvramPath();
        ASSERT_EQ(fr->smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
        ASSERT_EQ(fr->itog(receipt(2, 70000, 70000, 70000)).rc, 0);
        ASSERT_EQ(fr->r.sumprd, 70000);
        EXPECT_EQ(start(fr.get(), false), 0);
        // If the second start put the prefix on again, the path would change and the counts below
        // would come from a new, empty memory.
        EXPECT_EQ(fr->nvramPath().toStdString(), nvram.toStdString());
        EXPECT_EQ(fr->r.sumprd, 70000);
        EXPECT_EQ(fr->r.kolprd, 1);
        ASSERT_EQ(fr->term(nullptr), 0);
        // Removed so that the next pass cannot inherit this one's open shift and sale.
        QFile::remove(nvram);
    }
}

TEST_F(FrSimInit, OptionsTakeTheirFallbacks)
{
    MemFrSim fr;
    start(&fr);
    struct Case { const char *opt; const char *value; int FrSimPrn::*member; int expected; };
    // A bold width of 0 falls back to half the ordinary line, 16 of 32 here and 21 of 42 further
    // down. A negative margin becomes 0, and a valid value is taken as it is.
    const Case cases[] = {
        {"Жирных символов в строке", "0", &FrSimPrn::charBold, 16},
        {"Левый отступ", "-3", &FrSimPrn::levOtstup, 0},
        {"Прогон(строк)", "3", &FrSimPrn::progonStrok, 3},
    };
    for (const Case &c : cases) {
        // setOpt stores the value in the table's file; the member changes when tabFromFile loads
        // that table, so both calls are needed.
        ASSERT_EQ(fr.setOpt(QString::fromUtf8(c.opt), QString::fromUtf8(c.value)), 0) << c.opt;
        EXPECT_EQ(fr.tabFromFile(QStringLiteral("Опции")), 0);
        EXPECT_EQ(fr.*c.member, c.expected) << c.opt;
    }
    ASSERT_EQ(fr.setOpt(QStringLiteral("Обыкновенных символов в строке"), QStringLiteral("42")), 0);
    ASSERT_EQ(fr.setOpt(QStringLiteral("Жирных символов в строке"), QStringLiteral("0")), 0);
    ASSERT_EQ(fr.tabFromFile(QStringLiteral("Опции")), 0);
    EXPECT_EQ(fr.charBold, 21);
    ASSERT_EQ(fr.setOpt(QStringLiteral("Обыкновенных символов в строке"), QStringLiteral("0")), 0);
    ASSERT_EQ(fr.tabFromFile(QStringLiteral("Опции")), 0);
    EXPECT_EQ(fr.charLine, 32);
    ASSERT_EQ(fr.setOpt(QStringLiteral("Печать заголовка"), QStringLiteral("при открытии чека")), 0);
    ASSERT_EQ(fr.tabFromFile(QStringLiteral("Опции")), 0);
    EXPECT_TRUE(fr.zagPriOtkr);
    ASSERT_EQ(fr.setOpt(QStringLiteral("Печать заголовка"), QStringLiteral("при закрытии чека")), 0);
    ASSERT_EQ(fr.tabFromFile(QStringLiteral("Опции")), 0);
    EXPECT_FALSE(fr.zagPriOtkr);
    // A value outside the option's list is refused on writing, with no tabFromFile needed to
    // notice it.
    EXPECT_EQ(fr.setOpt(QStringLiteral("Отрезка чека"), QStringLiteral("пополам")), 61);
}

TEST_F(FrSimInit, RequisitesPaymentNamesAndTaxSystems)
{
    MemFrSim fr;
    start(&fr);
    ASSERT_EQ(fr.setRekv(QStringLiteral("Последний Z-отчёт"), QStringLiteral("41")), 0);
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Реквизиты")), 0);
    EXPECT_EQ(fr.r.lastZ, 41);
    // The current shift is one past the last Z report: 41 gives 42.
    EXPECT_EQ(fr.r.tekSmena, 42);
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Системы налогообложения")), 0);
    EXPECT_EQ(fr.taxSystems, 1);   // no file: all six "-"
    ASSERT_EQ(kesh.creFileDflt(fr.snoFn), 0);
    ASSERT_TRUE(kesh.setReprToFile(fr.snoFn, 0, QStringLiteral("Упрощенная Доход"), QStringLiteral("+")));
    ASSERT_EQ(fr.tabFromFile(QStringLiteral("Системы налогообложения")), 0);
    EXPECT_EQ(fr.taxSystems, 2);
    // The first row's name is not taken from the table: it stays "НАЛИЧНЫЕ" whatever is written
    // there, while the second row's is used.
    ASSERT_TRUE(kesh.setReprToFile(fr.oplFn, 0, QStringLiteral("оплата"), QStringLiteral("ДЕНЬГИ")));
    ASSERT_TRUE(kesh.setReprToFile(fr.oplFn, 1, QStringLiteral("оплата"), QStringLiteral("КАРТА")));
    ASSERT_EQ(fr.tabFromFile(QStringLiteral("Названия оплат")), 0);
    EXPECT_EQ(fr.oplName1, QStringLiteral("НАЛИЧНЫЕ"));
    EXPECT_EQ(fr.oplName2, QStringLiteral("КАРТА"));
    // The numbers go back into the requisites table.
    fr.r.lastZ = 7;
    fr.r.lastDok = 12;
    EXPECT_EQ(fr.tabToFile(QStringLiteral("Реквизиты")), 0);
    EXPECT_EQ(fr.getRekv(QStringLiteral("Последний Z-отчёт")), QStringLiteral("7"));
    EXPECT_EQ(fr.getRekv(QStringLiteral("Последний документ")), QStringLiteral("12"));
}

TEST_F(FrSimInit, ErrorTexts)
{
    MemFrSim fr;
    start(&fr);
    EXPECT_EQ(fr.errList.size(), 80);
    EXPECT_EQ(fr.getErrText(12), QStringLiteral("Ошибка 12 В ФР нет денег для выплаты"));
    EXPECT_EQ(fr.getErrText(999), QStringLiteral("Ошибка 999. Нет текста ошибки"));
    EXPECT_EQ(fr.getErrText(-1), QStringLiteral("Ошибка -1. Нет текста ошибки"));
    // Code 52 answers with the text held in m_lasterr. Code 1 keeps its own text even while
    // m_lasterr is set, as the check after it shows.
    fr.m_lasterr = QStringLiteral("своя ошибка");
    EXPECT_EQ(fr.getErrText(52), QStringLiteral("своя ошибка"));
    EXPECT_TRUE(fr.getErrText(1).startsWith(QStringLiteral("Ошибка 1. ")));
    QFile::remove(g.path(QStringLiteral("err/frsimul.err")));
    // The list is held in memory, so removing the file shows only after it is loaded again.
    fr.setErrList();
    EXPECT_EQ(fr.getErrText(12), QStringLiteral("Ошибка 12. Нет файла ошибок"));
}

// The fiscal storage's documents and reports and the correction receipt of
// a format's table, which the software register does not print, are refused
// with their text, never answered as printed (the desk would journal a
// correction nobody registered). A correction for an amount it registers
// (FrSimPrnKorrTest.cpp).
TEST_F(FrSimInit, StorageReportsAndFormatCorrectionsAreRefused)
{
    MemFrSim fr;
    start(&fr);
    // Counted after the start, which may print lines itself; an equal count at the end proves that
    // no refused call printed anything.
    const int lines = fr.lines.size();
    for (int rc : {fr.rptNomDok(1, -1), fr.rptArhFN(0), fr.execRptReg(nullptr), fr.execRptPere(nullptr)})
        EXPECT_EQ(rc, 36);
    EXPECT_EQ(fr.getErrText(36), QStringLiteral("Ошибка 36 Команда не поддерживается"));
    EXPECT_EQ(fr.korr105(QString(), 1).rc, 57);
    EXPECT_EQ(fr.getErrText(57), QStringLiteral("Ошибка 57 Чек коррекции не поддерживается"));
    EXPECT_EQ(fr.lines.size(), lines);
}

TEST_F(FrSimInit, SmnOtkrWithAnOpenShiftOpensNothing)
{
    MemFrSim fr;
    start(&fr);
    EXPECT_EQ(fr.tabProg(QStringLiteral("smnOtkr"), nullptr), qMakePair(0, QStringLiteral("Открытие смены выполнено")));
    const int lines = fr.lines.size();
    // A repeated request is no error: the code is 0 both times, and only the text and the
    // unchanged line count tell that no second opening took place.
    EXPECT_EQ(fr.tabProg(QStringLiteral("smnOtkr"), nullptr), qMakePair(0, QStringLiteral("Смена уже открыта")));
    EXPECT_EQ(fr.lines.size(), lines);
}

TEST_F(FrSimInit, EscapeSequences)
{
    MemFrSim fr;
    start(&fr);
    struct Case { const char *text; QByteArray bytes; bool ok; };
    // Parts are split at semicolons: a control name or two hex digits give one byte, a single
    // character stands for itself. So "40" and "@" are the same byte, while "0" is the digit's
    // character. A bad part ends the parsing, and the bytes before it are kept.
    const Case cases[] = {
        {"ESC;@", QByteArray("\x1b\x40"), true},
        {"GS;V;0", QByteArray("\x1dV0"), true},
        {"1b;40", QByteArray("\x1b\x40"), true},
        {"ESC;zz", QByteArray("\x1b"), false},
        {"", QByteArray(), true},
    };
    for (const Case &c : cases) {
        // Preset to the opposite of the expected result, so a parser that never sets the flag
        // fails the case.
        bool ok = !c.ok;
        EXPECT_EQ(fr.testForEsc(QString::fromUtf8(c.text), &ok), c.bytes) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    QString d = QStringLiteral("ESC;zz");
    EXPECT_EQ(fr.test(TypeDopOborudFrParam(), &d), 52);
    // Parts are numbered from 0: ESC is #0, so the bad "zz" is #1.
    EXPECT_EQ(fr.getErrText(52), QStringLiteral("Неправильное 16-ричное значение: #1 zz"));
}
