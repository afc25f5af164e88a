// The Korvex link's seller of a position or of a receipt over the real open
// receipt: when the options ask, the list or the code prompt, the record
// written and the refusals.
#include "../discount/SkKorvexTestUtil.h"

#include "journal/Jrn.h"
#include "tables/TabDsr.h"

#include <memory>

using namespace z7test;

namespace {

const QString kFolder = QStringLiteral("Доп. учётная система/Tellor Korvex/");

class KorvexPdc : public SkKorvexTest
{
protected:
    void SetUp() override
    {
        SkKorvexTest::SetUp();
        if (HasFatalFailure())
            return;
        link.optDsr = m.reg->getBinTabDsr(kFolder + QStringLiteral("Опции"));
        link.optFn = QStringLiteral("/prm/kvopt.bin");
        table(link.optFn, link.optDsr);
        link.pdcDsr = m.reg->getBinTabDsr(kFolder + QStringLiteral("Продавцы"));
        ASSERT_NE(link.pdcDsr, nullptr);
        link.pdcFn = QStringLiteral("/prm/kvpdc.bin");
        ASSERT_GE(fk.setFileAttr(link.pdcFn, link.pdcDsr, true, true), 0);
        sellers({{"7", "Иванова", "Продавец Иванова"}, {"7", "Петрова", "Продавец Петрова"}, {"0", "Без кода", "Касса"}});
        link.setLastMsgDusName(false);
        keptList = DusKorvex::setListChoiceHook([this](const QString &title, const QStringList &items, int row, QWidget *) {
            asks << title + QLatin1Char(':') + items.join(QLatin1Char(',')) + QLatin1Char(':') + QString::number(row);
            return answer;
        });
        keptCode = DusKorvex::setCodePromptHook([this](const QString &caption, QByteArray *typed) {
            asks << caption;
            *typed = typedCode;
            return confirmed;
        });
    }
    void TearDown() override
    {
        DusKorvex::setListChoiceHook(keptList);
        DusKorvex::setCodePromptHook(keptCode);
        SkKorvexTest::TearDown();
    }
    void sellers(const QList<QStringList> &list)
    {
        QByteArray all;
        for (const QStringList &l : list) {
            int err = -1, type = 0;
            std::unique_ptr<QByteArray> r(TabDsr::strListToRec(link.pdcDsr, l, &err, true, &type, false));
            ASSERT_EQ(err, -1) << l.join(QLatin1Char(';')).toStdString();
            all += *r;
        }
        ASSERT_TRUE(fk.setFile(link.pdcFn, all));
    }
    void options(int obyaz, int vibirat, int sposob = 0)
    {
        ASSERT_TRUE(fk.setIntToFile(link.optFn, 0, QStringLiteral("ОбязательныйВыборПродавца"), obyaz));
        ASSERT_TRUE(fk.setIntToFile(link.optFn, 0, QStringLiteral("ВыбиратьПродавца"), vibirat));
        ASSERT_TRUE(fk.setIntToFile(link.optFn, 0, QStringLiteral("СпособВыбораПродавца"), sposob));
    }
    // The seller records of the receipt: operation, code and text.
    QStringList sellerRecs()
    {
        QStringList out;
        for (int i = 0; i < chek.getRecCount(); ++i) {
            QByteArray r = chek.getRec(i);
            const int op = j().getOper(&r);
            if (op != j().kopPDCPOS && op != j().kopPDCCHK)
                continue;
            const int kod = TabDsr::intFromRec(&r, j().jrnOprFld(op, QStringLiteral("код")));
            out << QStringLiteral("%1 %2 %3").arg(j().getStrKop(op)).arg(kod).arg(link.dopText(r).join(QLatin1Char('|')));
        }
        return out;
    }
    int answer = 0;
    QByteArray typedCode;
    bool confirmed = true;
    QStringList asks;
    DusKorvex::ListChoiceHook keptList;
    DusKorvex::CodePromptHook keptCode;
};

// Which of the two hooks asks, as a table of the two options: the asks of
// two positions, then of two closings of the same receipt.
TEST_F(KorvexPdc, TheOptionsDecideWhoIsAsked)
{
    const struct {
        int obyaz, vibirat, posAsks, chekAsks;
    } cases[] = {
        {0, 2, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 1}, {1, 2, 2, 0}, {1, 5, 2, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.obyaz).arg(c.vibirat).toStdString());
        chek.clear();
        ASSERT_TRUE(chek.putNewRec(header()) >= 0);
        asks.clear();
        options(c.obyaz, c.vibirat);
        EXPECT_TRUE(link.dopPos(&chek, nullptr));
        EXPECT_TRUE(link.dopPos(&chek, nullptr));
        EXPECT_EQ(asks.size(), c.posAsks);
        asks.clear();
        EXPECT_TRUE(link.dopChek(&chek, nullptr));
        EXPECT_TRUE(link.dopChek(&chek, nullptr));
        EXPECT_EQ(asks.size(), c.chekAsks);
        EXPECT_EQ(link.testPdc(&chek), c.chekAsks > 0);
    }
}

TEST_F(KorvexPdc, ListChoiceWritesTheSellerOrRefuses)
{
    options(1, 5);
    answer = 1;
    ASSERT_TRUE(link.dopPos(&chek, nullptr));
    EXPECT_EQ(asks, QStringList{QStringLiteral("Продавцы:Иванова,Петрова,Без кода:0")});
    EXPECT_EQ(sellerRecs(), QStringList{QStringLiteral("PDCPOS 7 Продавец Петрова")});

    answer = -1;
    EXPECT_FALSE(link.dopChek(&chek, nullptr));
    EXPECT_EQ(link.getLastMsg(), QStringLiteral("Отказ от выбора продавца."));
    EXPECT_EQ(sellerRecs().size(), 1);

    sellers({});
    asks.clear();
    EXPECT_FALSE(link.dopPos(&chek, nullptr));
    EXPECT_EQ(link.getLastMsg(), QStringLiteral("Нет списка продавцов."));
    EXPECT_TRUE(asks.isEmpty());
}

// The typed code: the first seller of that code, a text that is no number
// is code 0, an unknown code or a cancelled prompt is a refusal.
TEST_F(KorvexPdc, CodeEntryTakesTheFirstSellerOfTheCode)
{
    options(1, 2, 1);
    const struct {
        const char *typed;
        bool confirmed, ok;
        const char *rec;
    } cases[] = {
        {"7", true, true, "PDCPOS 7 Продавец Иванова"},
        {"abc", true, true, "PDCPOS 0 Касса"},
        {"8", true, false, nullptr},
        {"7", false, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        chek.clear();
        ASSERT_TRUE(chek.putNewRec(header()) >= 0);
        asks.clear();
        typedCode = c.typed;
        confirmed = c.confirmed;
        EXPECT_EQ(link.dopPos(&chek, nullptr), c.ok);
        EXPECT_EQ(asks, QStringList{QStringLiteral("ВВЕДИТЕ КОД ПРОДАВЦА")});
        EXPECT_EQ(sellerRecs(), c.rec ? QStringList{QString::fromUtf8(c.rec)} : QStringList());
        if (!c.ok) {
            EXPECT_EQ(link.getLastMsg(), QStringLiteral("Отказ от выбора продавца."));
        }
    }
}

// The entry-line key of the document windows.
TEST_F(KorvexPdc, EntryLineKeys)
{
    QByteArray buf;
    EXPECT_TRUE(link.addChar(QStringLiteral("00"), -1, &buf));
    EXPECT_EQ(buf, QByteArray("00"));
    EXPECT_TRUE(link.addChar(QStringLiteral("PERIOD"), -1, &buf));
    EXPECT_TRUE(link.addChar(QStringLiteral("5"), -1, &buf));
    EXPECT_TRUE(link.addChar(QStringLiteral("x"), 'x', &buf));
    EXPECT_EQ(buf, QByteArray("00.5x"));
    EXPECT_FALSE(link.addChar(QString(), 10, &buf));
    EXPECT_FALSE(link.addChar(QStringLiteral("ITOG"), -1, &buf));
    EXPECT_FALSE(link.addChar(QString(), 256, &buf));
    EXPECT_EQ(buf, QByteArray("00.5x"));
}

} // namespace
