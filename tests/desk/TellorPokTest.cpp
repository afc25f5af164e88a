// Buyer data at the desk: the address, INN and name prompts write their
// records once per receipt; the INN window takes digits only; the address is
// asked at the total by the option or for an unprinted sale.

#include "PayDeskTest.h"

#include <QLineEdit>
#include <QTimer>

#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"

namespace {

// Runs the desk's buyer prompts against an open receipt and reads back the records and the error
// they leave. A prompt call does not return until its window is closed, so each test first queues
// the answer with later(), then makes the call; the queued keys run while the prompt waits. While
// it waits kasRegim is 6, and 1 once it is done. The receipt desk->pjcc and the last error fields
// are shared by successive calls within a test, so they have to be cleared wherever a step must
// not see what the previous one left.
class TellorPokTest : public z7test::PayDeskTest
{
protected:
    void SetUp() override
    {
        PayDeskTest::SetUp();
        // The prompt's text line takes the typed text in these tests.
        desk->textEdit = desk->avtAdmWin.widget->findChild<QLineEdit *>(QStringLiteral("Parol"));
        // A fatal failure here also keeps the test body from running, so the tests use textEdit
        // without checking it again.
        ASSERT_NE(desk->textEdit, nullptr);
        // The prompts need an open receipt: with chekStat 0 they refuse with "Чек закрыт."
        desk->chekStat = 1;
        desk->chekTip = 2;
    }
    // Keys handed to the desk once its prompt waits.
    void later(const std::function<void()> &f) { QTimer::singleShot(0, f); }
    // Collects, in receipt order, the text of the records whose operation code matches; other
    // records are skipped. NAMPOK is read through its own fields and prefixed with the piece's
    // mark, so a last piece "ООО" comes back as "0:ООО".
    QStringList texts(const QString &oper)
    {
        QStringList r;
        const int kop = j().getKop(oper);
        for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
            QByteArray x = desk->pjcc->getRec(i);
            if (j().getOper(&x) != kop)
                continue;
            if (oper == QLatin1String("NAMPOK"))  // pieces of a long text with their "тип"
                r << QStringLiteral("%1:%2")
                         .arg(TabDsr::intFromRec(&x, j().txtmTip))
                         .arg(TabDsr::stringFromRec(&x, j().txtmText, QString()));
            else
                r << TabDsr::stringFromRec(&x, j().txtText, QString());
        }
        return r;
    }
    // The code decides: with lastErrCode 0 the result is empty even if title or text remain from
    // before.
    QString err() const { return desk->lastErrCode ? desk->lastErrTitle + QLatin1String(" / ") + desk->lastErrText : QString(); }
    void reset()
    {
        desk->lastErrCode = 0;
        desk->lastErrText.clear();
        desk->lastErrTitle.clear();
    }
    Jrn &j() { return m.model; }
};

TEST_F(TellorPokTest, AddressOncePerReceipt)
{
    later([this] {
        EXPECT_EQ(desk->kasRegim, 6);
        EXPECT_FALSE(desk->avtAdmWin.widget->isHidden());
        desk->textEdit->setText(QStringLiteral("Тверь, тел. 123"));
        key(QStringLiteral("ITOG"));
    });
    ASSERT_EQ(desk->koAdrPok(false), 0);
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_TRUE(desk->avtAdmWin.widget->isHidden());
    ASSERT_EQ(texts(QStringLiteral("ADRPOK")).size(), 1);
    EXPECT_EQ(texts(QStringLiteral("ADRPOK")).first(), QStringLiteral("Тверь, тел. 123"));
    EXPECT_EQ(err(), QString());

    // No answer is queued, because the refusal comes before any prompt opens.
    EXPECT_EQ(desk->koAdrPok(false), 1);
    EXPECT_EQ(err(), QStringLiteral("Адрес/телефон покупателя / Адр./Тел. покупателя уже введён."));
    EXPECT_EQ(texts(QStringLiteral("ADRPOK")).size(), 1);

    // Leaving the prompt writes nothing.
    reset();
    // Leaving by SBROS returns 1, the same as a refusal, so the missing record is what is checked.
    later([this] { key(QStringLiteral("SBROS")); });
    EXPECT_EQ(desk->koNamPok(), 1);
    EXPECT_TRUE(texts(QStringLiteral("NAMPOK")).isEmpty());

    desk->chekStat = 0;
    reset();
    EXPECT_EQ(desk->koInnPok(), 1);
    EXPECT_EQ(err(), QStringLiteral("Ввод ИНН покупателя / Чек закрыт."));
}

// The name is two full field widths plus three letters, which gives three records. A piece with
// more to follow carries 1, the last one 0. The width is taken from the field itself, so the test
// follows a change of its length.
TEST_F(TellorPokTest, LongNameInSeveralRecords)
{
    const int width = j().txtmText->len;
    ASSERT_GT(width, 0);
    const QString name = QString(width, QLatin1Char('A')) + QString(width, QLatin1Char('B')) + QStringLiteral("ООО");
    later([&] {
        desk->textEdit->setText(name);
        key(QStringLiteral("ITOG"));
    });
    ASSERT_EQ(desk->koNamPok(), 0);
    EXPECT_EQ(texts(QStringLiteral("NAMPOK")),
              (QStringList{QStringLiteral("1:") + QString(width, QLatin1Char('A')),
                           QStringLiteral("1:") + QString(width, QLatin1Char('B')), QStringLiteral("0:ООО")}));
    EXPECT_EQ(desk->koNamPok(), 1);
    EXPECT_EQ(err(), QStringLiteral("Название покупателя / Название покупателя уже введёно."));
}

TEST_F(TellorPokTest, InnTakesDigitsOnly)
{
    struct Case {
        const char *scanned;
        bool written;
    } cases[] = {{"7701234567", true}, {"12a", false}, {"", false}};
    for (const Case &c : cases) {
        // Without this the number written by the first row would still be found by the rows that
        // expect none.
        desk->pjcc->clear();
        reset();
        later([&] {
            // An empty string stands for leaving the prompt with SBROS; it ends in the same input
            // error as the scan with a letter.
            if (*c.scanned)
                scan(QByteArray(c.scanned));
            else
                key(QStringLiteral("SBROS"));
        });
        static_cast<void>(desk->koInnPok()); // each row is judged by the number it leaves in the receipt
        const QStringList inn = texts(QStringLiteral("INNPOK"));
        if (c.written) {
            EXPECT_EQ(inn, QStringList{QString::fromLatin1(c.scanned)});
            EXPECT_EQ(err(), QString());
        } else {
            EXPECT_TRUE(inn.isEmpty()) << c.scanned;
            EXPECT_EQ(err(), QStringLiteral("Ввод ИНН покупателя / Ошибка ввода")) << c.scanned;
        }
        EXPECT_TRUE(desk->avtAdmWin.widget->isHidden());
    }
    // Sent as a command, an empty INN keeps its twelve zeros.
    desk->pjcc->clear();
    desk->innPok.clear();
    // Called directly with the number, so no prompt opens and no keys are queued.
    ASSERT_EQ(desk->koInnPokOper(desk->innPok), 0);
    EXPECT_EQ(texts(QStringLiteral("INNPOK")), QStringList{QStringLiteral("000000000000")});
}

TEST_F(TellorPokTest, AddressAskedAtTheTotal)
{
    // (option "запрос адреса/телефона покупателя", print flag, receipt type) -> asked
    struct Case {
        const char *zapr;
        const char *print;
        int tip;
        bool byOption, byPrint;
    } cases[] = {
        {"+", "+", 2, true, false},
        {"-", "+", 2, false, false},
        {"-", "-", 2, false, true},
        {"-", "-", 4, false, true},
        {"-", "-", 5, false, false},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("запрос адреса/телефона покупателя"), QString::fromLatin1(c.zapr)));
        ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("печать чека"), QString::fromLatin1(c.print)));
        desk->chekTip = c.tip;
        // Pass 0 tries the check by option, pass 1 the check by print flag, under the same
        // settings. For "-", "-" and type 4 the first asks nothing and the second asks.
        for (int pass = 0; pass < 2; ++pass) {
            // koAdrPok refuses a receipt that already holds an address, so each pass starts with
            // an empty one.
            desk->pjcc->clear();
            bool asked = false;
            later([&] {
                // Stays false when the timer runs with no prompt open, and no keys are sent then.
                asked = desk->kasRegim == 6;
                if (asked) {
                    desk->textEdit->setText(QStringLiteral("тел"));
                    key(QStringLiteral("ITOG"));
                }
            });
            const bool r = pass == 0 ? desk->testAdrTelPokOpt() : desk->testAdrTelPokChekPrint();
            const bool expected = pass == 0 ? c.byOption : c.byPrint;
            EXPECT_EQ(asked, expected) << c.zapr << c.print << c.tip << pass;
            EXPECT_EQ(r, expected) << c.zapr << c.print << c.tip << pass;
            // The queued function refers to this pass's locals, so it has to run before they go
            // out of scope; left pending, it would fire during the next pass.
            QCoreApplication::processEvents();  // a timer that found no prompt
        }
    }
}

} // namespace
