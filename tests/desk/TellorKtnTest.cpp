// Marked goods at the desk against a scripted marking module: the mark
// prompt answered by a scan or refused, the checks in order with each error
// mode, the question to the cashier, the duplicate in the receipt and in the
// shift, tobacco prices, returns by list and by sign, and the storno of
// marked lines.

#include "CardMarkDeskTest.h"

#include "marking/CdnOnlTest.h"
#include "tables/SysAdm.h"

#include "support/TestFiles.h"

#include <QDir>

namespace {

using z7test::CardMarkDeskTest;

// The back-office link's outside mark service as the test scripts it.
class ScriptKorvex : public DusKorvex
{
public:
    // The verdict, code and text below are set by a test before the call and handed back
    // unchanged, so a test can pair a refusal with a code of its own.
    bool accept = true;
    int code = 0;
    QString text;
    // Holds the lock state seen by the latest call, as a later call overwrites it. It stays false
    // while desk is null.
    bool lockedDuringCall = false;
    Tellor *desk = nullptr;
    bool domCheckMarka(const QString &marka, const QByteArray &, int *c, QString *t) override
    {
        // Noted before the verdict is returned, so refused marks are counted along with accepted
        // ones.
        calls << marka;
        // Sampled inside the call because the lock is released again by the time koPrdKtn returns,
        // and a test could not see it afterwards.
        lockedDuringCall = desk && desk->keyLock;
        *c = code;
        *t = text;
        return accept;
    }
    QStringList calls;
};

// File-level state, since Tellor::tovClock is a plain function pointer and a function given to it
// cannot carry a time of its own.
QDateTime clockNow;
QDateTime testClock()
{
    return clockNow;
}

// Built as 01, the 14-digit goods number 04600000000017, 21, then the serial 5ABCDEFGHIJKL. The
// goods number is the barcode 4600000000017 of goods 10 with a leading zero, so the mark matches
// that goods and no other in the list below.
const QByteArray kMark = "0104600000000017215ABCDEFGHIJKL";

// Fixture with one ordinary marked goods and two tobaccos, a fixed clock and the helpers that sell
// a goods and read the records back. Tests script the marking module through km, then judge the
// result by the error text and the kinds of records in the receipt.
class TellorKtnTest : public CardMarkDeskTest
{
protected:
    void SetUp() override
    {
        CardMarkDeskTest::SetUp();
        // The columns are code, barcode, name and price. Goods 21 has the price 0 so that the desk
        // has to ask for one.
        setGoods({{"10", "4600000000017", "Кефир", "70.00"},
                  {"20", "4600000000024", "Сигареты", "150.00"},
                  {"21", "4600000000031", "Папиросы", "0"}});
        // Keyed by goods code: 10 is marked goods of the general kind, while 20 and 21 take the
        // tobacco path with its own price rules.
        km.kinds = {{"10", QStringLiteral("KTNALL")}, {"20", QStringLiteral("KTNTAB")}, {"21", QStringLiteral("KTNTAB")}};
        // The pointer is static and outlives the fixture. Without the saved value, tests run later
        // in the same process would go on reading clockNow.
        savedClock = Tellor::tovClock;
        // Other dates here lean on this one: the shift journal is written for the same day, and
        // the expiry of 1 December 2026 must lie before it.
        clockNow = QDateTime(QDate(2026, 12, 17), QTime(12, 0));
        Tellor::tovClock = testClock;
    }
    void TearDown() override
    {
        Tellor::tovClock = savedClock;
        CardMarkDeskTest::TearDown();
    }
    // The goods scanned, the mark prompt answered by a scan of the mark (an
    // empty mark: the prompt refused by "С").
    void sell(const QByteArray &goods, const QByteArray &mark)
    {
        // The answer is queued before the goods are scanned, because the prompt opens and has to
        // be answered while scan(goods) is still running.
        if (mark.isEmpty())
            answers({[this]() { type(QStringLiteral("SBROS")); }});
        else
            answers({[this, mark]() { scan(mark); }});
        scan(goods);
        stopAnswers();
    }
    // Returns the text of a record of this kind, or with flag set its number as a decimal string,
    // so that both can be compared in the same way.
    QString text(const QString &kind, bool flag = false)
    {
        QByteArray r = rec(kind);
        // A missing record gets a visible word of its own, because an empty text is a valid
        // result: a refused prompt leaves a TOVKTNINV record with an empty mark.
        if (r.isEmpty())
            return QStringLiteral("<нет>");
        if (flag)
            return QString::number(TabDsr::intFromRec(&r, j().egmFlag));
        // This kind keeps its text in another field than the mark and error records do.
        if (kind == QLatin1String("TOVKTN1265"))
            return TabDsr::stringFromRec(&r, j().txtText, QString());
        return TabDsr::stringFromRec(&r, j().egmText, QString());
    }
    // The current shift journal from a fixture: receipts with one marked line.
    void shiftJournal(const QString &fixture)
    {
        // Receipts are collected here and written in one go, so the journal on disk is complete
        // before the desk searches it.
        QByteArray all;
        const QStringList lines = z7test::readText(z7test::testDataPath(fixture)).split(QLatin1Char('\n'));
        for (const QString &l : lines) {
            // The fixture may hold remarks starting with # and blank lines.
            if (l.startsWith(QLatin1Char('#')) || l.trimmed().isEmpty())
                continue;
            // The five fields are receipt type, receipt number, time as hh:mm, goods barcode and
            // mark. They are split at single spaces, so a doubled space gives six fields and fails
            // the check below.
            const QStringList f = l.split(QLatin1Char(' '));
            // A failed ASSERT leaves this helper but not the test that called it, which would then
            // run on without a journal.
            ASSERT_EQ(f.size(), 5) << l.toStdString();
            const int type = f[0].toInt(), nom = f[1].toInt();
            const QTime t = QTime::fromString(f[2], QStringLiteral("hh:mm"));
            // Opening and closing records of a receipt come from the same call, so type, number,
            // date and time agree and just the operation differs.
            const auto kas = [&](const char *op) {
                return j().creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 3, nom, type, 0,
                                        QDate(2026, 12, 17), t, KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0);
            };
            const QByteArray g = goodsRec({QStringLiteral("10"), f[3], QStringLiteral("Кефир"), QStringLiteral("70.00")});
            // One whole receipt: opening, goods line, its mark, total, cash payment, closing.
            // Quantity is in thousandths and money in kopecks, so 1000 is one piece and 7000 is
            // 70.00. The mark record directly follows the line it belongs to.
            all += kas("CHEKNACH") + j().creTovRec(QStringLiteral("TOV"), 1000, 7000, g)
                   + j().creEGAIST(QStringLiteral("TOVKTN"), km.flAll, f[4])
                   + j().creSum1Rec(QStringLiteral("ITOG"), 7000, 0)
                   + j().creSum2Rec(QStringLiteral("NAL"), 7000, QString(), 0) + kas("CHEKKON");
        }
        // The same register number that the records above were made with.
        nt.nomKkm2 = QStringLiteral("01");
        ASSERT_TRUE(z7test::writeBytes(work.path() + QStringLiteral("/dat/pkm.jrn"), all));
    }

    QDateTime (*savedClock)() = nullptr;
};

// The plain path first, with no module check, then the same sale with the online check switched on
// and its extra record.
TEST_F(TellorKtnTest, MarkedGoodsWithItsMark)
{
    sell("4600000000017", kMark);
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(body(), (QStringList{"TOV", "TOVKTN"}));
    EXPECT_EQ(text(QStringLiteral("TOVKTN")), QString::fromLatin1(kMark));
    EXPECT_EQ(text(QStringLiteral("TOVKTN"), true), QString::number(km.flAll));
    // The mark must be used up by the sale. The storno tests show that a mark left in ktnMarka is
    // taken as one read beforehand.
    EXPECT_TRUE(desk->ktnMarka.isEmpty());
    // The prompt changes the state of the desk for a while. These two checks see that it is back
    // where goods can be scanned.
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_EQ(desk->curOpers, desk->prdOpers);
    // Type 2 is a sale; the return tests expect 3 here.
    EXPECT_EQ(desk->chekTip, 2);
    // The check of the module with its tag-1265 text.
    newReceipt();
    km.cdn = km.online = true;
    km.tag1265 = QStringLiteral("UUID=1&Time=2");
    // Thirty days after the test clock, so the expiry check has a date to look at and lets the
    // goods pass.
    km.expire = clockNow.addDays(30);
    sell("4600000000017", kMark);
    // In an accepted sale the module's text stands between the line and its mark. When the goods
    // is sold as unmarked it comes last, as the error mode test shows.
    EXPECT_EQ(body(), (QStringList{"TOV", "TOVKTN1265", "TOVKTN"}));
    EXPECT_EQ(text(QStringLiteral("TOVKTN1265")), QStringLiteral("UUID=1&Time=2"));
    EXPECT_EQ(km.calls.filter(QStringLiteral("testKtnMarka")).size(), 1);
}

// The real dispatch over a channel whose online replies come from the
// emulation file: a confirmed mark and a rejected one.
TEST_F(TellorKtnTest, TheDispatchOnEmulatedReplies)
{
    // The real code reads its settings through these table descriptions, so they are loaded before
    // anything is bound or written.
    for (const char *res : {":/data/sys/sysadm.xml", ":/data/tab/ktncdn.xml"}) {
        QFile f(QString::fromLatin1(res));
        ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << res << tabDsr->getErrText().toStdString();
    }
    sysAdm = &sa;
    sa.setKeshFileAttr();
    QString fn;
    bool ok = true;
    // Gives the name of the settings file in fn, which the two writes below need.
    KtnPrd::bindTable(QStringLiteral("Проверка в режиме online:параметры"), &fn, &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(fk.setReprToFile(fn, 0, QStringLiteral("отладочный режим"), QStringLiteral("+")));
    ASSERT_TRUE(fk.setReprToFile(fn, 0, QStringLiteral("token"), QStringLiteral("t")));
    const QByteArray bad = "0104600000000017215BADBADBADBAD";
    ASSERT_TRUE(z7test::writeBytes(work.path() + QStringLiteral("/dat/emlcdnrpl.txt"),
                                   "!!" + kMark + "\n??000\n{\"code\":0,\"reqId\":\"u1\",\"reqTimestamp\":\"99\","
                                   "\"codes\":[{\"cis\":\"x\",\"errorCode\":0,\"isBlocked\":false}]}\n--\n"
                                   "!!" + bad + "\n??000\n{\"code\":0,\"codes\":[{\"cis\":\"x\",\"errorCode\":10,"
                                   "\"isBlocked\":false}]}\n--\n"));
    // The test owns this object. km gets just a pointer, which is cleared at the end before the
    // delete so that it never points to freed memory.
    auto *c = new CdnOnlTest(0, &km);
    ASSERT_EQ(c->initCdn(), 0);
    c->koEmlInit();
    ASSERT_TRUE(c->isCdnEml());
    km.cdnOnl0 = c;
    // From here the mark check runs through the real dispatch and not through the scripted answer
    // in km.
    km.real = true;

    sell("4600000000017", kMark);
    EXPECT_EQ(body(), (QStringList{"TOV", "TOVKTN1265", "TOVKTN"})) << err().toStdString();
    // Put together from the reply: reqId u1 and reqTimestamp 99 give UUID=u1&Time=99.
    EXPECT_EQ(text(QStringLiteral("TOVKTN1265")), QStringLiteral("UUID=u1&Time=99"));

    // rejected, sold as unmarked by the mode of the settings
    newReceipt();
    km.ordOism = 0;
    sell("4600000000017", bad);
    EXPECT_EQ(err(), QString());
    // The rejecting reply has neither reqId nor reqTimestamp, and no TOVKTN1265 record is expected
    // with it.
    EXPECT_EQ(body().join(QLatin1Char(' ')), QStringLiteral("TOV TOVKTNINV DOPKTNERR"));
    EXPECT_EQ(text(QStringLiteral("DOPKTNERR")), QStringLiteral("ГИС МТ не подтвердил марку. Осн.пров.КМ не найден в ГИС МТ"));
    EXPECT_EQ(text(QStringLiteral("TOVKTNINV")), QString::fromLatin1(bad));
    km.cdnOnl0 = nullptr;
    delete c;
}

// Runs six failing checks against six ways to handle an error, 36 sales in all. The expected error
// text and records are worked out from the two rows, so a new row needs no expectation of its own
// unless it breaks the pattern.
TEST_F(TellorKtnTest, ErrorModesByFailingCheck)
{
    const QString mk = QString::fromLatin1(kMark);
    const struct Check {
        const char *name;
        // Three of the checks share one setting, so a mode set for a wrong mark covers the 1162
        // data, the barcode and the mismatch alike.
        const char *option;   // the setting giving the mode
        const char *error;
    } checks[] = {
        {"refusal", "отказ от ввода марки", "Отказ от ввода марки"},
        {"1162", "неправильная марка", "Неправильные реквизиты 1162 в марке"},
        {"barcode", "неправильная марка", "Неправильный штрихкод в марке"},
        {"mismatch", "неправильная марка", "Несовпадение штрихкода в марке с товаром"},
        {"module", "марка не подтверждена ОИСМ", "ГИС МТ не подтвердил марку. Марка не найдена"},
        {"expiry", "марка не подтверждена ОИСМ", "Истёк срок реализации. 01.12.2026"},
    };
    // Modes: 0, 1, 2 answered yes / no, 1 with storno of refused goods, and
    // the goods' "МРК" token 0 over the setting's mode 1.
    const struct Mode {
        // More than a label: the expected mode is the first digit of this name, so a new row must
        // start with its mode number. The token row does not start with a digit, and its mode is
        // replaced below.
        const char *name;
        const char *value;
        int token;
        bool yes;
        bool strno;
    } modes[] = {
        {"0", "продать как немаркированный", -1, false, false},
        {"1", "выдать ошибку", -1, false, false},
        {"1 strno", "выдать ошибку", -1, false, true},
        {"2 yes", "запросить разрешения у кассира", -1, true, false},
        {"2 no", "запросить разрешения у кассира", -1, false, false},
        {"МРК 0", "выдать ошибку", 0, false, false},
    };
    for (const Check &c : checks) {
        for (const Mode &m : modes) {
            const QString check = QString::fromLatin1(c.name);
            SCOPED_TRACE(QStringLiteral("%1 / %2").arg(check, QString::fromUtf8(m.name)).toStdString());
            newReceipt();
            km.clearScript();
            // Filled in again after the script is cleared, since without a kind goods 10 would not
            // be handled as marked.
            km.kinds = {{"10", QStringLiteral("KTNALL")}};
            km.opts.insert(QString::fromUtf8(c.option), QString::fromUtf8(m.value));
            // Written as + or - for each row, so the storno setting of one row does not reach the
            // next.
            km.opts.insert(QStringLiteral("сторнирование ошибочного товара при ошибке"),
                           m.strno ? QStringLiteral("+") : QStringLiteral("-"));
            // The value -1 stands for goods without the token, where the setting alone gives the
            // mode.
            km.mrkToken = m.token;
            // One check is made to fail and the others are left passing, so the error text tells
            // which check stopped the sale. The refusal needs nothing here, as it comes from the
            // empty mark.
            if (check == QLatin1String("1162"))
                km.ok1162 = false;
            else if (check == QLatin1String("barcode"))
                km.barOk = false;
            else if (check == QLatin1String("mismatch"))
                km.bar = "4600000000099";
            else if (check == QLatin1String("module")) {
                km.cdn = km.online = true;
                km.check = {3, QStringLiteral("ГИС МТ не подтвердил марку. Марка не найдена")};
            } else if (check == QLatin1String("expiry")) {
                // The module accepts the mark offline and supplies its text, so the sale gets as
                // far as the expiry check. There 1 December is already past on 17 December.
                km.cdn = km.offline = true;
                km.tag1265 = QStringLiteral("UUID=7");
                km.expire = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
            }
            const bool refusal = check == QLatin1String("refusal");
            const QByteArray mark = refusal ? QByteArray() : kMark;
            questionText.clear();
            const bool asks = QString::fromUtf8(m.value) == QStringLiteral("запросить разрешения у кассира");
            // Prepared before the sale, because the question comes up while sell is still running.
            if (asks)
                answerQuestion(m.yes);
            sell("4600000000017", mark);
            // The token decides for the refusal only.
            int mode = QString::fromUtf8(m.name).at(0).digitValue();
            // With token 0 over a setting of mode 1, a refused prompt gives 0 and the goods is
            // sold as unmarked. A mark that fails a check still gives 1, an error.
            if (m.token >= 0)
                mode = refusal ? m.token : 1;
            const bool unmarked = mode == 0 || (mode == 2 && m.yes);
            const QString e = QString::fromUtf8(c.error);
            // The module has already answered when the expiry check fails, so its text is kept
            // even though the mark is not accepted.
            const QString extra = check == QLatin1String("expiry") ? QStringLiteral(" TOVKTN1265") : QString();
            if (unmarked) {
                EXPECT_EQ(err(), QString());
                EXPECT_EQ(body().join(QLatin1Char(' ')), QStringLiteral("TOV TOVKTNINV DOPKTNERR") + extra);
            } else {
                // Three wordings: after a question answered no, the error with the goods' name;
                // after a refused prompt, that the goods was not added; otherwise the error with
                // the mark. A failing 1162 check in mode 1 gives "Маркированный товар /
                // Неправильные реквизиты 1162 в марке: " and the mark.
                const QString want = mode == 2 ? QStringLiteral("Маркированный товар / %1\r\n%2.").arg(e, QStringLiteral("Кефир"))
                                               : refusal ? QStringLiteral("Маркированный товар / %1. Товар «Кефир» не добавлен в чек.").arg(e)
                                                         : QStringLiteral("Маркированный товар / %1: %2").arg(e, mk);
                EXPECT_EQ(err(), want);
                // With the storno setting a refused goods still leaves a trace, a cancelled line
                // with its mark and error. Without it nothing may remain in the receipt.
                EXPECT_EQ(body().join(QLatin1Char(' ')),
                          m.strno ? QStringLiteral("STRTOVKTN TOVKTNINV DOPKTNERR") + extra : QString());
            }
            if (!body().isEmpty()) {
                EXPECT_EQ(text(QStringLiteral("DOPKTNERR")), e);
                EXPECT_EQ(text(QStringLiteral("TOVKTNINV")), refusal ? QString() : mk);
                // The mark record and the error record must carry the same number, since both tell
                // of one failure.
                EXPECT_EQ(text(QStringLiteral("DOPKTNERR"), true), text(QStringLiteral("TOVKTNINV"), true));
            }
            if (asks && mode == 2) {
                EXPECT_EQ(questionText, QStringLiteral("%1\n%2.\nПродать как немаркированный?").arg(e, QStringLiteral("Кефир")));
            }
            stopAnswers();
            // Checked after each outcome, because a desk left in the prompt state would take the
            // next goods for a mark.
            EXPECT_EQ(desk->kasRegim, 1);
        }
    }
}

TEST_F(TellorKtnTest, OnePiecePerLineAndRussianLayout)
{
    // Two pieces of goods 10. One mark stands for one piece, so the line is refused before a mark
    // is asked for.
    type(QStringLiteral("2 UMNOG 10 TOVAR"));
    EXPECT_EQ(err().toStdString(), "Маркируемый товар / Не один товар. Ошибка регистрации маркированного товара");
    EXPECT_TRUE(km.calls.isEmpty());   // no prompt, no mark test
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);

    // A mark typed in the Russian layout.
    newReceipt();
    answers({[this]() {
        // These letters sit on the same keys as ABCDEFGHIJKL, so this is kMark as it arrives when
        // the keyboard is left in the Russian layout.
        for (const QChar c : QStringLiteral("0104600000000017215ФИСВУАПРШОЛД"))
            key(QString(c));
        desk->pkHandleFK(InPsKey(QStringLiteral("SCANER"), Qt::Key_F35, InPsKey::Scanner, QStringLiteral("SCANER")));
    }});
    scan("4600000000017");
    EXPECT_TRUE(desk->lastErrText.contains(QStringLiteral("русский регистр"))) << desk->lastErrText.toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_TRUE(desk->ktnMarka.isEmpty());
    // The mark test says the same of a Russian mark however it came.
    QString e;
    // Set directly to reach the check without the prompt. The mark is held as bytes, hence the
    // conversion to the local 8-bit encoding.
    desk->ktnMarka = QStringLiteral("0104600000000017215ФИС").toLocal8Bit();
    EXPECT_FALSE(desk->testKtnTovMarka(&e));
    EXPECT_EQ(e, QStringLiteral("Русский регистр. Установите латинский регистр."));
    // A bare goods barcode is no mark and gets an error of its own, apart from the one about the
    // layout.
    desk->ktnMarka = "4600000000017";
    EXPECT_FALSE(desk->testKtnTovMarka(&e));
    EXPECT_EQ(e, QStringLiteral("Отсканирована не марка честного знака."));
}

TEST_F(TellorKtnTest, NoMarkIsAskedAgain)
{
    // A scanned code that is no mark: the prompt is repeated, then refused.
    ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("контроль марочной продукции"), QStringLiteral("+")));
    // Makes a refusal end in an error. If the wrong scan counted as a refusal, the sale below
    // would not end without one.
    km.opts.insert(QStringLiteral("отказ от ввода марки"), QStringLiteral("выдать ошибку"));
    // First the goods barcode, which is no mark, then the real one at the repeated prompt.
    answers({[this]() { scan("4600000000017"); }, [this]() { scan(kMark); }});
    scan("4600000000017");
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(body(), (QStringList{"TOV", "TOVKTN"}));
    EXPECT_EQ(km.calls.filter(QStringLiteral("markaToRekv")).size(), 3);
}

TEST_F(TellorKtnTest, DuplicateInTheReceiptAndInTheShift)
{
    shiftJournal(QStringLiteral("desk_ktn_smena/smena.txt"));
    km.opts.insert(QStringLiteral("проверка дублирования марки в смене"), QStringLiteral("+"));
    const QByteArray dubl = "0104600000000017215DUBLDUBLDUBL";
    sell("4600000000017", dubl);
    // The text belongs to the receipts in smena.txt, so the two fixture files have to be changed
    // together.
    const QString expected = z7test::readText(z7test::testDataPath(QStringLiteral("desk_ktn_smena/expected.txt"))).trimmed();
    EXPECT_EQ(err(), expected);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);

    // A mark of no sale receipt of the shift goes in; the same mark again
    // is refused before the shift is searched.
    newReceipt();
    const QByteArray fresh = "0104600000000017215CCCCCCCCCCCC";
    sell("4600000000017", fresh);
    ASSERT_EQ(err(), QString());
    ASSERT_EQ(body(), (QStringList{"TOV", "TOVKTN"}));
    // With the journal gone, the refusal below can come just from the open receipt.
    ASSERT_TRUE(QFile::remove(work.path() + QStringLiteral("/dat/pkm.jrn")));
    sell("4600000000017", fresh);
    EXPECT_EQ(err().toStdString(), "Товар с такой маркой уже есть в чеке / Ошибка регистрации маркированного товара");
    EXPECT_EQ(body(), (QStringList{"TOV", "TOVKTN"}));
    // Refused before the price of a tobacco without one is asked: a price
    // prompt would take the "С" queued after the mark.
    reset();
    // The mark carries the barcode of goods 10, so goods 20 and 21 would otherwise fail on the
    // mismatch before the duplicate is looked for.
    km.opts.insert(QStringLiteral("проверка совпадения штрихкода товара и марки"), QStringLiteral("-"));
    sell("4600000000024", kMark);
    ASSERT_EQ(err(), QString());
    // Goods 21 has no price. Were the price asked first, the second answer would cancel it and the
    // error would be about the zero price instead.
    answers({[this]() { scan(kMark); }, [this]() { type(QStringLiteral("SBROS")); }});
    type(QStringLiteral("21 TOVAR"));
    stopAnswers();
    EXPECT_EQ(err().toStdString(), "Товар с такой маркой уже есть в чеке / Ошибка регистрации маркированного товара");
}

// The price of a tobacco comes from the mark or from the goods list, as the setting says, and is
// asked from the cashier when that gives nothing.
TEST_F(TellorKtnTest, TobaccoPrices)
{
    const struct {
        const char *code;
        const char *option;
        // Price read from the mark, in kopecks: 12300 is 123.00. With 0 or -1 the mark gives no
        // price and goods 20 falls back to its list price, 15000. Under the goods list setting
        // even 12300 is passed over, and goods 21 with its zero price has to ask.
        int mrc;
        const char *prompt;   // answer of the price prompt, "" none
        int summa;
        const char *error;
    } cases[] = {
        {"20", "максимальная розничная цена(МРЦ)", 12300, "", 12300, ""},
        {"20", "максимальная розничная цена(МРЦ)", 0, "", 15000, ""},
        {"20", "максимальная розничная цена(МРЦ)", -1, "", 15000, ""},
        {"20", "справочник товаров", 12300, "", 15000, ""},
        {"21", "максимальная розничная цена(МРЦ)", -1, "99.00", 9900, ""},
        {"21", "справочник товаров", 12300, "99.00", 9900, ""},
        {"21", "справочник товаров", -1, "0", 0, "Регистрация товара с нулевой ценой / Введена нулевая цена"},
        {"21", "справочник товаров", -1, "SBROS", 0, "Регистрация товара с нулевой ценой / Ошибка ввода цены"},
    };
    km.opts.insert(QStringLiteral("проверка совпадения штрихкода товара и марки"), QStringLiteral("-"));
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.code), QString::fromUtf8(c.option)).arg(c.mrc).toStdString());
        newReceipt();
        km.opts.insert(QStringLiteral("табачная продукция:цена"), QString::fromUtf8(c.option));
        km.mrcValue = c.mrc;
        const QString answer = QString::fromUtf8(c.prompt);
        // A second answer is queued just where a price prompt is expected. A typed price is closed
        // with ITOG, while SBROS cancels the prompt by itself.
        if (answer.isEmpty())
            answers({[this]() { scan(kMark); }});
        else
            answers({[this]() { scan(kMark); },
                     [this, answer]() { type(answer == QLatin1String("SBROS") ? answer : answer + QStringLiteral(" ITOG")); }});
        type(QStringLiteral("%1 TOVAR").arg(QLatin1String(c.code)));
        EXPECT_EQ(err().toStdString(), std::string(c.error));
        // Without a price the goods must not enter the receipt at all, so there is no line left to
        // look at.
        if (*c.error) {
            EXPECT_EQ(desk->pjcc->getRecCount(), 0);
            continue;
        }
        QByteArray line = rec(QStringLiteral("TOV"));
        EXPECT_EQ(TabDsr::intFromRec(&line, j().tovSumma), c.summa);
        // The price also has to be written into the goods record kept inside the line. For one
        // piece it equals the sum.
        EXPECT_EQ(m.sprav.cenaFromRecord(j().getTovFromRec(line)), c.summa);
    }
}

TEST_F(TellorKtnTest, ReturnsByListAndBySign)
{
    // In a return receipt neither the outside service nor the module is asked.
    km.cdn = km.online = true;
    // A reply that would refuse the mark if it were asked for, so the rows that pass show that the
    // module is left out.
    km.check = {3, QStringLiteral("Марка не найдена")};
    // Without the sign, goods in the list are returned with their mark and others follow the
    // setting. With the sign the variant decides: 0 returns as unmarked, 1 forbids, 2 asks the
    // cashier, 3 takes the mark. Variant 3 for goods outside the list is reported as a program
    // error.
    const struct {
        bool sign;
        bool inList;
        int variant;
        const char *setting;  // "возврат маркированного товара"
        bool refuse;          // the prompt refused
        bool yes;             // the question's answer
        const char *records;
        const char *error;
        int code;
    } cases[] = {
        {false, true, 0, "выдать ошибку", false, false, "TOV TOVKTN", "", 0},
        {false, false, 0, "возвратить как немаркированный", false, false, "TOV TOVKTNINV DOPKTNERR", "", 0},
        {false, false, 0, "выдать ошибку", false, false, "", "Возврат / Возврат маркированного товара запрещён", 2},
        {true, true, 0, "", false, false, "TOV TOVKTNINV DOPKTNERR", "", 0},
        {true, true, 1, "", false, false, "", "Возврат / Возврат маркированного товара запрещён", 2},
        {true, true, 2, "", false, true, "TOV TOVKTNINV DOPKTNERR", "", 0},
        {true, true, 2, "", true, false, "", "Маркированный товар / Отказ от ввода марки. Возврат маркированного товара\r\nКефир.", 1},
        {true, true, 3, "", false, false, "TOV TOVKTN", "", 0},
        {true, true, 3, "", true, false, "", "Маркированный товар / Отказ от ввода марки. Товар «Кефир» не добавлен в чек.", 1},
        {true, false, 3, "", false, false, "", "Возврат / Ошибка программы. Возврат маркированного товара запрещён", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("sign %1 list %2 variant %3 refuse %4").arg(c.sign).arg(c.inList).arg(c.variant).arg(c.refuse).toStdString());
        newReceipt();
        // The name field is borrowed as the field of the sign, and is let go again after the loop.
        m.sprav.mpFld = c.sign ? m.sprav.nameFld : nullptr;
        m.sprav.useMp = c.sign;
        km.vzvStd = c.inList;
        km.vzvMp = c.inList;
        km.vzvVariant = c.variant;
        km.opts.insert(QStringLiteral("возврат маркированного товара"), QString::fromUtf8(c.setting));
        // Emptied for each row, as the check for module calls below must see just this return.
        km.calls.clear();
        if (c.variant == 2)
            answerQuestion(c.yes);
        // Set after newReceipt and before the scan, so that the goods is handled as a return from
        // the start.
        desk->flVzv = true;
        sell("4600000000017", c.refuse ? QByteArray() : kMark);
        EXPECT_EQ(err().toStdString(), std::string(c.error));
        EXPECT_EQ(desk->lastErrCode, c.code);
        EXPECT_EQ(body().join(QLatin1Char(' ')).toStdString(), std::string(c.records));
        if (*c.records) {
            EXPECT_EQ(desk->chekTip, 3);
        }
        EXPECT_TRUE(km.calls.filter(QStringLiteral("testKtnMarka")).isEmpty());
        // When the prompt itself is refused, the return ends there with the error of the table, so
        // the question text is compared just for the scanned mark.
        if (c.variant == 2 && !c.refuse) {
            EXPECT_EQ(questionText, QStringLiteral("Возврат маркированного товара\nКефир.\nВернуть как немаркированный?"));
        }
        stopAnswers();
    }
    m.sprav.mpFld = nullptr;
    m.sprav.useMp = false;
}

// A marked line copied from the source receipt of a return carries the
// mark the cashier scanned for it; the same mark twice is refused.
TEST_F(TellorKtnTest, ReturnByReceiptKeepsTheScannedMark)
{
    km.vzvStd = true;
    desk->flVzv = true;
    const QByteArray first = "0104600000000017215FIRSTFIRSTFI";
    sell("4600000000017", first);
    ASSERT_EQ(err(), QString());
    ASSERT_EQ(body(), (QStringList{"TOV", "TOVKTN"}));
    // The line as the source receipt holds it, without a mark record, so the mark has to come from
    // the prompt.
    QByteArray line = j().creTovRec(QStringLiteral("TOV"), 1000, 7000,
                                    goodsRec({QStringLiteral("10"), QStringLiteral("4600000000017"),
                                              QStringLiteral("Кефир"), QStringLiteral("70.00")}));
    // The rows depend on their order. The second works on the receipt left by the first, where
    // kMark is already present, so the same scan is refused and the records stay as they were.
    const struct {
        bool taken;
        const char *records;
        const char *error;
    } cases[] = {
        {true, "TOV TOVKTN TOV TOVKTN", ""},
        {false, "TOV TOVKTN TOV TOVKTN", "Товар с такой маркой уже есть в чеке / Ошибка регистрации маркированного товара"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.records);
        reset();
        answers({[this]() { scan(kMark); }});
        EXPECT_EQ(desk->koVcVzvAllJrn(line), c.taken);
        stopAnswers();
        EXPECT_EQ(err().toStdString(), std::string(c.error));
        EXPECT_EQ(body().join(QLatin1Char(' ')).toStdString(), std::string(c.records));
        // True after both rows: a refused duplicate must not take away the mark that was accepted
        // before.
        EXPECT_GE(km.findTovKtnMarka(desk->pjcc, kMark), 0);
    }
}

TEST_F(TellorKtnTest, StornoOfMarkedLines)
{
    const QByteArray other = "0104600000000017215ZZZZZZZZZZZZ";
    // Starts each case from a new receipt with one marked line, sets the quantity to cancel to one
    // piece and returns the row of the line.
    const auto sold = [this]() {
        newReceipt();
        sell("4600000000017", kMark);
        EXPECT_EQ(body(), (QStringList{"TOV", "TOVKTN"}));
        reset();
        desk->vvKolvo = 1000;
        return recNo(QStringLiteral("TOV"));
    };
    // The last line by its mark scanned at the prompt.
    int row = sold();
    answers({[this]() { scan(kMark); }});
    desk->koStrLastKtnTovProc(row);
    EXPECT_EQ(err(), QString());
    // The line is cancelled in place: its kind changes from TOV to STRTOVINF. On an empty list
    // value(0) gives an empty string, so a lost line fails the check without a crash.
    EXPECT_EQ(body().value(0), QStringLiteral("STRTOVINF"));
    // Another mark: the line stays.
    row = sold();
    answers({[this, other]() { scan(other); }});
    desk->koStrLastKtnTovProc(row);
    EXPECT_EQ(err().toStdString(), "Товар не с такой маркой / Ошибка сторнирования маркируемого товара");
    EXPECT_EQ(body().value(0), QStringLiteral("TOV"));
    // A mark that did not match is dropped, or the next operation would start with it.
    EXPECT_TRUE(desk->ktnMarka.isEmpty());
    // "С" at the prompt cancels the line without a mark.
    row = sold();
    answers({[this]() { type(QStringLiteral("SBROS")); }});
    desk->koStrLastKtnTovProc(row);
    EXPECT_EQ(body().value(0), QStringLiteral("STRTOVINF"));
    // More than one piece.
    row = sold();
    // Two pieces in thousandths. No answer is queued, as the quantity must be refused before the
    // prompt opens.
    desk->vvKolvo = 2000;
    desk->koStrLastKtnTovProc(row);
    EXPECT_EQ(err().toStdString(), "Не один товар / Ошибка сторнирования маркируемого товара");
    EXPECT_EQ(body().value(0), QStringLiteral("TOV"));

    // By the goods code, with the mark read before.
    QByteArray tov = goodsRec({QStringLiteral("10"), QStringLiteral("4600000000017"), QStringLiteral("Кефир"), QStringLiteral("70.00")});
    sold();
    // A mark already present is used for the search, so no prompt has to be answered here or with
    // the other mark below.
    desk->ktnMarka = kMark;
    desk->koStrKtnTov(tov);
    EXPECT_EQ(body().value(0), QStringLiteral("STRTOVINF"));
    sold();
    desk->ktnMarka = other;
    desk->koStrKtnTov(tov);
    EXPECT_EQ(err().toStdString(), "Товара с такой маркой нет / Ошибка сторнирования маркируемого товара");
    // Without a mark: the first line of the same goods.
    sold();
    answers({[this]() { type(QStringLiteral("SBROS")); }});
    desk->koStrKtnTov(tov);
    EXPECT_EQ(body().value(0), QStringLiteral("STRTOVINF"));
    answers({[this]() { type(QStringLiteral("SBROS")); }});
    reset();
    desk->vvKolvo = 1000;
    // Goods 20 was not sold in this receipt, so the search without a mark has no line to find.
    desk->koStrKtnTov(goodsRec({QStringLiteral("20"), QStringLiteral("4600000000024"), QStringLiteral("Сигареты"), QStringLiteral("150.00")}));
    EXPECT_EQ(err().toStdString(), "Такого маркируемого товара без марки нет / Ошибка сторнирования маркируемого товара");
}

TEST_F(TellorKtnTest, OutsideMarkService)
{
    ScriptKorvex kx;
    kx.desk = desk.get();
    // A global pointer to a local object. It is set back to null at the end of the test, before
    // the object goes out of scope.
    pduskorvex = &kx;
    km.dom = true;
    const QByteArray tov = goodsRec({QStringLiteral("10"), QStringLiteral("4600000000017"), QStringLiteral("Кефир"), QStringLiteral("70.00")});
    const QByteArray line = j().creTovRec(QStringLiteral("TOV"), 1000, 7000, tov);
    // koPrdKtn gets the line in two forms and uses the one that fits the outcome: the sale line
    // for goods that are sold, this cancelled one for goods refused in mode 1.
    const QByteArray strLine = j().creTovRec(QStringLiteral("STRTOVKTN"), 1000, 7000, tov);
    const struct {
        bool accept;
        int mode;
        // Result 0 means sold with the mark, 1 sold as unmarked, 2 refused.
        int rc;
        const char *records;
        const char *error;
    } cases[] = {
        {true, 1, 0, "TOV TOVKTN", ""},
        {false, 0, 1, "TOV TOVKTNINV DOPKTNERR", ""},
        {false, 1, 2, "STRTOVKTN TOVKTNINV DOPKTNERR", "Маркированный товар / Марка выбыла: 0104600000000017215ABCDEFGHIJKL"},
        // A mode with no rule of its own refuses the goods and says so.
        {false, 2, 2, "", "Маркированный товар / Марка выбыла: 0104600000000017215ABCDEFGHIJKL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.accept).arg(c.mode).toStdString());
        reset();
        // koPrdKtn is called directly and leaves its records in this temporary journal, so each
        // row has to start with an empty one.
        desk->pjcctmp->clear();
        desk->ktnMarka = kMark;
        desk->keyLock = false;
        kx.accept = c.accept;
        kx.code = 17;
        kx.text = QStringLiteral("Марка выбыла");
        km.domMode = c.mode;
        EXPECT_EQ(desk->koPrdKtn(tov, line, strLine), c.rc);
        EXPECT_EQ(kinds(desk->pjcctmp).join(QLatin1Char(' ')).toStdString(), std::string(c.records));
        EXPECT_EQ(err().toStdString(), std::string(c.error));
        // The keyboard must be locked while the service is asked and free again after each
        // outcome, a refusal included.
        EXPECT_TRUE(kx.lockedDuringCall);
        EXPECT_FALSE(desk->keyLock);
        // Index 2 is the error record, after the line and the rejected mark. It holds the code and
        // text of the service as they came. Mode 2 leaves no records to read.
        if (!c.accept && c.mode != 2) {
            QByteArray e = desk->pjcctmp->getRec(2);
            EXPECT_EQ(TabDsr::intFromRec(&e, j().egmFlag), 17);
            EXPECT_EQ(TabDsr::stringFromRec(&e, j().egmText, QString()), QStringLiteral("Марка выбыла"));
        }
    }
    EXPECT_EQ(kx.calls.size(), 4);
    // In a return receipt the service is not asked.
    newReceipt();
    km.vzvStd = true;
    desk->flVzv = true;
    sell("4600000000017", kMark);
    EXPECT_EQ(body(), (QStringList{"TOV", "TOVKTN"}));
    // Still the four calls of the table, so the return has added none.
    EXPECT_EQ(kx.calls.size(), 4);
    pduskorvex = nullptr;
}

// What the cashier sees while the mark is asked, saved where Z7_SHOT_DIR
// says (skipped without it).
TEST_F(TellorKtnTest, ScreenshotOfTheMarkPrompt)
{
    const QString dir = qEnvironmentVariable("Z7_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "Z7_SHOT_DIR not set";
    QDir().mkpath(dir);
    parent.show();
    desk->kasWin->show();
    // The first picture has to be taken inside the answer, since the prompt is open just while
    // scan is running. Pending events are handled first so that the window is painted when it is
    // grabbed.
    answers({[this, dir]() {
                 QApplication::processEvents();
                 EXPECT_TRUE(desk->kasWin->grab().save(QDir(dir).filePath(QStringLiteral("ktn_prompt.png"))));
                 scan(kMark);
             }});
    scan("4600000000017");
    TypeTestDkRez dk;
    dk.card = "2770000012345";
    dk.percent = 500;
    // A discount card is added after the sale, so the second picture is taken with both the marked
    // goods and the card entered.
    desk->diskKartaToJrn(dk, 0);
    QApplication::processEvents();
    EXPECT_TRUE(desk->kasWin->grab().save(QDir(dir).filePath(QStringLiteral("ktn_sold.png"))));
}

} // namespace
