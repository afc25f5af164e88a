// The receipt's lines in the log: the buyer's telephone, e-mail, name and
// INN and the marking codes are masked; the goods stay readable.

#include "ReceiptTestUtil.h"

#include "common/SysLog.h"

using namespace z7test;

namespace {
QStringList logged;
void collect()
{
    logged << SysLog::lastLogText;
}
} // namespace

class JrnLogMask : public ReceiptTest {
};

TEST_F(JrnLogMask, PersonalDataAndMarksAreMasked)
{
    const QString mark = QStringLiteral("0104600439931256215?ABC12391EE0692xyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
    const struct {
        const char *what;
        QByteArray rec;
        QString secret;
    } cases[] = {
        {"telephone", j().creTXT(QStringLiteral("ADRPOK"), QStringLiteral("+79161234567")), QStringLiteral("+79161234567")},
        {"e-mail", j().creTXT(QStringLiteral("ADRPOK"), QStringLiteral("anna.petrova@mail.ru")),
         QStringLiteral("anna.petrova@mail.ru")},
        {"buyer's INN", j().creTXT(QStringLiteral("INNPOK"), QStringLiteral("772312345678")), QStringLiteral("772312345678")},
        {"marking code", j().creEGAIST(QStringLiteral("TOVKTN"), 0, mark), mark.left(30)},
    };
    void (*savedHook)() = SysLog::logLineHook;
    SysLog::logLineHook = collect;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        ASSERT_GE(chek.putNewRec(tov(goodsA, 1000, 6250), nullptr, false), 0);
        ASSERT_GE(chek.putNewRec(c.rec), 0);
        logged.clear();
        chek.log();
        const QString all = logged.join(QLatin1Char('\n'));
        ASSERT_EQ(logged.size(), 3);
        EXPECT_FALSE(all.contains(c.secret)) << all.toStdString();
        // the first and the last character stay, as in a masked card number
        EXPECT_TRUE(logged.last().contains(c.secret.left(1) + QStringLiteral("****"))) << logged.last().toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("Молоко")));
    }
    SysLog::logLineHook = savedHook;
}
