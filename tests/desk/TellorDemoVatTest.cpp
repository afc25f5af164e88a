// The VAT on the demo's receipts: the goods carry their VAT entries as a
// shop sets them, and a sale prints each line's tax and the receipt's
// "в т.ч." line of each rate on the software register's tape, the shift
// journal keeping the same taxes to the kopeck.

#include "DemoDeskTest.h"

#include "devices/FrSimPrn.h"
#include "devices/FrSimul.h"
#include "devices/win/ChekTapeWin.h"
#include "journal/Jrn.h"
#include "support/TestFiles.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QTest>
#include <QTextEdit>

namespace {

class TellorDemoVatTest : public z7test::DemoDeskTest
{
};

// A line of the 32-character tape: the left text, the right one at the edge.
QString tapeLine(const QString &left, const QString &right)
{
    return left + QString(32 - left.size() - right.size(), QLatin1Char(' ')) + right;
}

// The bread (VAT 10 %) and the water (VAT 22 %) in one receipt paid in cash.
TEST_F(TellorDemoVatTest, TheReceiptPrintsTheVatTheJournalKeeps)
{
    openDesk(1111);
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    sellBread();
    type("4600000000053");
    key(Qt::Key_Return);
    type("100");
    plus();
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();

    const QString tape = z7test::readText(sim->tapePath());
    const int at = tape.lastIndexOf(QStringLiteral("ЧЕК №"));
    ASSERT_GE(at, 0) << tape.toStdString();
    QStringList vat;
    for (QString l : tape.mid(at).split(QLatin1Char('\n'))) {
        // a tape line stands between bars after its print attributes
        if (l.count(QLatin1Char('|')) >= 2)
            l = l.section(QLatin1Char('|'), 1, -2);
        if (l.contains(QStringLiteral("НДС")))
            vat << l;
    }
    // 45.00 at 10/110 and 35.00 at 22/122
    EXPECT_EQ(vat, (QStringList{tapeLine(QStringLiteral("  НДС 10%"), QStringLiteral("=4.09")),
                                tapeLine(QStringLiteral("  НДС 22%"), QStringLiteral("=6.31")),
                                tapeLine(QStringLiteral("в т.ч. НДС 10%"), QStringLiteral("=4.09")),
                                tapeLine(QStringLiteral("в т.ч. НДС 22%"), QStringLiteral("=6.31"))}))
        << tape.mid(at).toStdString();
    // The same on the simulator's tape window, as the cashier sees it.
    DeviceWindows::setOpen(true);
    static_cast<void>(DeviceWindows::raiseAll()); // the windows raised are the panel's; the tape is looked up below
    auto *reg = qobject_cast<FrSimul *>(fiscReg);
    ASSERT_NE(reg, nullptr);
    auto *win = dynamic_cast<ChekTapeWin *>(reg->tape());
    ASSERT_NE(win, nullptr);
    for (int i = 0; i < 200 && !win->teChekTape->toPlainText().contains(QStringLiteral("в т.ч. НДС 22%")); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(win->isVisible());
    EXPECT_TRUE(win->teChekTape->toPlainText().contains(vat.at(2))) << win->teChekTape->toPlainText().toStdString();
    shootScreen(QStringLiteral("demo-vat-tape"));

    // The shift journal's tax totals of the receipt, and of its lines.
    QFile f(srabPath + QStringLiteral("/dat/pkm.jrn"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    QStringList totals, lines;
    for (int i = 0; jrn->recLen > 0 && i + jrn->recLen <= all.size(); i += jrn->recLen) {
        QByteArray r = all.mid(i, jrn->recLen);
        const int kop = jrn->getOper(&r);
        const QString tax = TabDsr::reprFromRec(&r, jrn->nlgText, QString()) + QLatin1Char('=')
                            + TabDsr::reprFromRec(&r, jrn->nlgSumma, QString());
        if (kop == jrn->kopCHEKNACH) {
            totals.clear();
            lines.clear();
        } else if (kop == jrn->kopNLGPI) {
            totals << tax;
        } else if (kop == jrn->kopNLGTOV) {
            lines << tax;
        }
    }
    EXPECT_EQ(totals, (QStringList{QStringLiteral("НДС 10%=4.09"), QStringLiteral("НДС 22%=6.31")}));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("НДС 10%=4.09"), QStringLiteral("НДС 22%=6.31")}));
}

} // namespace
