// Receipts printed through templates from the records of an open receipt:
// the goods pass, list and loop lines, receipt types, copies, denominations,
// the extra blocks, the customer display and the control tape.
#include "../journal/ReceiptTestUtil.h"
#include "FiscalTestData.h"
#include "RecFr.h"

#include "fiscal/FmtChk.h"
#include "settings/XmlParser.h"

#include <QDebug>
#include <gtest/gtest.h>

using namespace z7test;

namespace {

// A register with a serial number, an INN and an open shift.
class ShopFr : public RecFr
{
public:
    TypeReg getReg(QString name, bool *ok) override
    {
        if (name == QStringLiteral("зав.номер"))
            return creRegString(name, &zn);
        if (name == QStringLiteral("инн"))
            return creRegString(name, &inn);
        if (name == QStringLiteral("тек.смена"))
            return creRegInteger(name, &smena);
        return RecFr::getReg(name, ok);
    }
    int enOpenChek() override { return enOpen; }

    QString zn = QStringLiteral("0000000001");
    QString inn = QStringLiteral("7700000000");
    int smena = 5;
    int enOpen = 1;
};

class FmtReceipt : public ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        // The template tags in the model's own description registry.
        XmlParser vocabulary;
        for (const char *res : {":/data/sys/trprfmtsys.xml", ":/data/usr/trprfmtusr.xml", ":/data/usr/kontrol.xml",
                                 ":/data/usr/fmttovskd.xml", ":/data/usr/frfmtusr.xml",
                                 ":/data/usr/frfmtusrdop.xml", ":/data/usr/dpfmtusr.xml.dp4"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        // Tax rows: the row of each tax number holds its rate and name.
        nl.nlgTabDsr[0] = m.reg->getBinTabDsr(QStringLiteral("Налоги фиск.регистратора/Налоги"));
        nl.nlgTabFn[0] = QStringLiteral("/prm/nalogi.bin");
        ASSERT_NE(nl.nlgTabDsr[0], nullptr);
        fk.setFileAttr(nl.nlgTabFn[0], nl.nlgTabDsr[0], true, true);
        fk.setFile(nl.nlgTabFn[0], nl.nlgTabDsr[0]->dfltRec.repeated(13));
        taxRow(1, QStringLiteral("20.00"), QStringLiteral("НДС 20%"));
        taxRow(2, QStringLiteral("10.00"), QStringLiteral("НДС 10%"));
        fc.init(&fr, QStringLiteral("термопринтер"));
        fc.setCurChek(&chek);
    }
    void taxRow(int row, const QString &rate, const QString &name)
    {
        fk.setReprToFile(nl.nlgTabFn[0], row, QStringLiteral("ставка"), rate);
        fk.setReprToFile(nl.nlgTabFn[0], row, QStringLiteral("название"), name);
    }
    // A sale of two milk and one bread, paid 200.00 in cash.
    void twoItems(int type = 2)
    {
        chek.putNewRec(header(type));
        chek.putNewRec(tov(goodsA, 2000, 12500), nullptr, false);
        chek.putNewRec(tov(goodsB, 1000, 3000), nullptr, false);
        chek.putNewRec(j().creSum1Rec(QStringLiteral("ITOG"), 15500, 0));
        chek.putNewRec(j().creSum2Rec(QStringLiteral("NAL"), 20000, QString(), 0));
    }

    ShopFr fr;
    FmtChk fc;
};

QStringList lines(QList<TypeFrDpStr> *l)
{
    QStringList out;
    for (const TypeFrDpStr &s : *l)
        out << (s.attr ? QStringLiteral("B:") : QString()) + s.text;
    delete l;
    return out;
}

} // namespace

TEST_F(FmtReceipt, TwoItemSaleReadsAsAReceipt)
{
    twoItems();
    EXPECT_EQ(fc.printTovItogom(), 0);
    EXPECT_EQ(fr.docs, (QStringList{"openChek 2 0", "closeChek"}));
    const QStringList want = z7test::readText(fiscalTestData(QStringLiteral("fiscal_receipt/prod_chek.txt")))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (fr.lines != want)
        qWarning().noquote() << fr.lines.join(QLatin1Char('\n'));
    EXPECT_EQ(fr.lines, want);
    EXPECT_EQ(fc.regTovNom, 0);
}
