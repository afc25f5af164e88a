// The outside command interface: command lines answered by status lines in
// each waiting state, a sale by barcode, and a kept marked sale completed by
// its marking code.

#include "CardMarkDeskTest.h"

namespace {

using z7test::CardMarkDeskTest;

// Passes command lines to coreHandle and checks the status line that comes back: OK or ERR, the
// error text, KAS, the waiting state, the receipt's type or ZAKR, the total, then the receipt as
// text. The waiting state lives in coreRegim and decides which commands are accepted: CONT takes
// barcodes, KTNM and EGAISM each want their own kind of mark. A marked sale is held by the desk in
// KTNM until an accepted mark completes it and returns the state to CONT.
const QByteArray kMark = "0104600000000017215ABCDEFGHIJKL";

class TellorCoreTest : public CardMarkDeskTest
{
protected:
    void SetUp() override
    {
        CardMarkDeskTest::SetUp();
        // Only the kefir, code 10, gets a mark kind below; the bread has none and sells by its
        // barcode alone.
        setGoods({{"10", "4600000000017", "Кефир", "70.00"}, {"20", "4600000000024", "Хлеб", "30.00"}});
        km.kinds = {{"10", QStringLiteral("KTNALL")}};
    }
    // A marked sale of the kefir kept for its marking code.
    void keepKefir()
    {
        // A quantity of 1000 is one piece: price and sum are both passed as 7000, that is 70.00.
        desk->vvKolvo = 1000;
        desk->ktnTip = km.flAll;
        desk->coreSubRegim(QStringLiteral("KTNM"), 7000, 7000, QStringLiteral("Кефир"),
                           goodsRec({QStringLiteral("10"), QStringLiteral("4600000000017"), QStringLiteral("Кефир"),
                                     QStringLiteral("70.00")}),
                           QByteArray());
    }
};

TEST_F(TellorCoreTest, CommandLinesToStatusLines)
{
    // Each case gives the state before the command, the line and the whole reply. BARCODE;1;2
    // counts as empty, so the command takes exactly one argument. The reply to PRODAZHA;5 repeats
    // the line with its semicolon, so an error text can itself contain the separator.
    const struct {
        const char *state;
        const char *line;
        const char *reply;
    } cases[] = {
        {"KTNM", "SBROS", "OK;;KAS;CONT;ZAKR;0.00;"},
        {"CONT", "BARCODE", "ERR;Пустой штрихкод;KAS;CONT;ZAKR;0.00;"},
        {"CONT", "BARCODE;1;2", "ERR;Пустой штрихкод;KAS;CONT;ZAKR;0.00;"},
        {"CONT", "PRODAZHA;5", "ERR;Недопустимая операция: PRODAZHA;5;KAS;CONT;ZAKR;0.00;"},
        {"KTNM", "EGAISM;123", "ERR;Ожидается марка маркированного товара;KAS;KTNM;ZAKR;0.00;"},
        {"KTNM", "KTNM;", "ERR;Пустая марка;KAS;KTNM;ZAKR;0.00;"},
        {"KTNM", "BARCODE;4600000000024", "ERR;Ожидается марка маркированного товара;KAS;KTNM;ZAKR;0.00;"},
        {"EGAISM", "KTNM;1", "ERR;Ожидается марка ЕГАИС;KAS;EGAISM;ZAKR;0.00;"},
        {"EGAISM", "EGAISM", "ERR;Пустая марка;KAS;EGAISM;ZAKR;0.00;"},
        {"WAIT", "BARCODE;1", "ERR;Неизвестное состояние: WAIT;KAS;WAIT;ZAKR;0.00;"},
    };
    for (const auto &c : cases) {
        newReceipt();
        // Set after newReceipt(), so that each case starts from its own state and not from the one
        // the previous case left.
        desk->coreRegim = QString::fromLatin1(c.state);
        EXPECT_EQ(desk->coreHandle(QString::fromUtf8(c.line)), QString::fromUtf8(c.reply)) << c.state << " " << c.line;
    }
}

TEST_F(TellorCoreTest, SaleByBarcodeShowsTheReceipt)
{
    const QString reply = desk->coreHandle(QStringLiteral("BARCODE;4600000000024"));
    EXPECT_TRUE(reply.startsWith(QStringLiteral("OK;;KAS;CONT;PRD;30.00;"))) << reply.toStdString();
    // Longer than the expected prefix means that something follows the total.
    EXPECT_GT(reply.size(), QStringLiteral("OK;;KAS;CONT;PRD;30.00;").size()) << "the receipt as text follows";
    EXPECT_TRUE(reply.contains(QStringLiteral("Хлеб"))) << reply.toStdString();
    // Starts at -1, so the 0 below proves that the call wrote it.
    int code = -1;
    EXPECT_EQ(desk->coreGetError(&code), QString());
    EXPECT_EQ(code, 0);
}

TEST_F(TellorCoreTest, KeptMarkedSaleCompletedByItsMark)
{
    keepKefir();
    // A wrong mark leaves the request pending.
    km.barOk = false;
    QString reply = desk->coreHandle(QStringLiteral("KTNM;") + QString::fromLatin1(kMark));
    EXPECT_TRUE(reply.startsWith(QStringLiteral("ERR;Неправильная марка: ") + QString::fromLatin1(kMark)))
        << reply.toStdString();
    // State and kept sale survive the refusal, and the mark is not stored, so the same command can
    // simply be sent again.
    EXPECT_EQ(desk->coreRegim, QStringLiteral("KTNM"));
    EXPECT_TRUE(desk->ktnMarka.isEmpty());
    int code = 0;
    // Here title and text are joined by a line break; the status line above carries the text
    // alone.
    EXPECT_EQ(desk->coreGetError(&code),
              QStringLiteral("Ввод марки маркированного товара\r\nНеправильная марка: ") + QString::fromLatin1(kMark));
    EXPECT_EQ(code, 1);
    km.barOk = true;
    reply = desk->coreHandle(QStringLiteral("KTNM;") + QString::fromLatin1(kMark));
    EXPECT_TRUE(reply.startsWith(QStringLiteral("OK;;KAS;CONT;PRD;70.00;"))) << reply.toStdString();
    // The goods line is followed by the record of its mark.
    EXPECT_EQ(body(), (QStringList{"TOV", "TOVKTN"}));
    EXPECT_EQ(desk->coreRegim, QStringLiteral("CONT"));
    EXPECT_TRUE(desk->ktnMarka.isEmpty());
}

TEST_F(TellorCoreTest, MarkOfOtherGoodsIsRefused)
{
    keepKefir();
    // The mark itself passes, but it names the bread's barcode while the kept sale is the kefir's
    // 4600000000017.
    km.bar = "4600000000024";
    const QString reply = desk->coreHandle(QStringLiteral("KTNM;") + QString::fromLatin1(kMark));
    EXPECT_TRUE(reply.startsWith(QStringLiteral(
        "ERR;Штрихкод товара <4600000000017> несовпадает со штрихкодом в марке <4600000000024>;KAS;KTNM;ZAKR;")))
        << reply.toStdString();
    // The refused mark has not opened a receipt.
    EXPECT_EQ(desk->chekStat, 0);
}

TEST_F(TellorCoreTest, ReturnReceiptOpenIsRaised)
{
    // The open receipt is set by hand, with no records behind it; only its state and type matter
    // to the check.
    desk->chekStat = 1;
    desk->chekTip = 3;
    const QString reply = desk->coreGetStat();
    // Asking for the status is enough to raise the error; no command has to be sent.
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Только чек продажи."));
    EXPECT_TRUE(reply.startsWith(QStringLiteral("ERR;"))) << reply.toStdString();
    EXPECT_TRUE(reply.contains(QStringLiteral(";KAS;CONT;PRD;"))) << reply.toStdString();
    // A sale's reply would go on with the receipt text after this last semicolon.
    EXPECT_TRUE(reply.endsWith(QLatin1Char(';'))) << "no receipt text for a return";
}

} // namespace
