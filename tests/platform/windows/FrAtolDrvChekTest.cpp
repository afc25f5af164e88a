// The ATOL driver's sale path: whole receipts of the journal model registered
// against the scripted library (call sequences compared with the logs under
// tests/data/atol/), the payments and the cash rounding, the buyer and the
// taxation system of the opened receipt, the check of the closed document,
// the VAT table and the payment names.
#include "AtolEnv.h"
#include "journal/ReceiptTestUtil.h"
#include "support/DebugLog.h"

#include "fiscal/FdFormat.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrHelpers.h"
#include "settings/XmlParser.h"
#include "journal/FrTypeSmenaItogi.h"
#include "journal/FrTypeSmnRpt.h"
#include "journal/Jrn.h"
#include "support/TestFiles.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace z7test;

namespace {

// The operator's answers to the register's questions, and what was asked.
struct Asked {
    QStringList titles, texts;
    QList<int> answers;
    FrErrCaseHook saved = frErrCaseHook;
    Asked()
    {
        frErrCaseHook = [this](const QString &title, const QString &text, const QString &first,
                               const QString &second, QWidget *) {
            titles << title;
            texts << text + QStringLiteral("|") + first + QStringLiteral("|") + second;
            return answers.isEmpty() ? 0 : answers.takeFirst();
        };
    }
    ~Asked() { frErrCaseHook = saved; }
};

// The driver with the flags of the template documents seen at each line.
struct FlagFr : FrAtolDrv {
    QStringList flags;
    int printLine(QString text, int align) override
    {
        flags << QStringLiteral("%1%2").arg(flPovt ? 'P' : '-').arg(flShablon ? 'S' : '-');
        return FrAtolDrv::printLine(text, align);
    }
};

class AtolChek : public ReceiptTest
{
protected:
    Fptr10Double lib;
    FlagFr fr;

    void SetUp() override
    {
        ReceiptTest::SetUp();
        // The department field stands for the goods' payment-object field.
        m.sprav.dop5Fld = m.sprav.otdelFld;
        nl.systNames = QStringList{QStringLiteral("Общая"), QStringLiteral("Упрощенная Доход"),
                                   QStringLiteral("Упрощенная Доход минус Расход")};
        nl.systBits = QList<int>{1, 2, 4, 8, 16, 32};
        fr.setFrParam(AtolEnv::serial());
        fr.lineWidth = 48;
        fr.boldWidth = 24;
        fr.flFN = true;
        fr.taxSystems = 1;
        fr.ffdVersion = 2;
        fr.tellorName = QStringLiteral("Иванов");
        fr.statusDocNom = 55;
        fr.opt1260 = false;
        fr.mrkPollMs = 1;
        fr.curChek = &chek;
        ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("номер чека"), QStringLiteral("номер ФР")));
        lib.answers[QStringLiteral("check_document_closed")] = {{65644, true}, {65709, true}};
        lib.answers[QStringLiteral("query_data:15")] = {{65545, 0}};
        lib.answers[QStringLiteral("fn_query_data:5")] = {{65598, 321}, {65626, QStringLiteral("4000123456")}};
    }
    // Header, milk 62.50 and bread 30.00, printed, the records given, the
    // receipt's registers formed from them.
    void receipt(int type, const QList<QByteArray> &more = {})
    {
        chek.clear();
        ASSERT_GE(chek.putRec(header(type)), 0);
        ASSERT_GE(chek.putRec(tov(goodsA, 1000, 6250)), 0);
        ASSERT_GE(chek.putRec(tov(goodsB, 1000, 3000)), 0);
        ASSERT_GE(chek.putRec(itogRec(9250)), 0);
        ASSERT_GE(chek.putRec(j().creDokNom(QStringLiteral("CHEKPRINT"), 1)), 0);
        for (const QByteArray &r : more)
            ASSERT_GE(chek.putRec(r), 0);
        chek.tovReport();
    }
    QByteArray itogRec(int summa) { return j().creSum1Rec(QStringLiteral("ITOG"), summa, 0); }
    QByteArray nal(int summa) { return j().creSum2Rec(QStringLiteral("NAL"), summa, QString(), 0); }
    QByteArray opl(const char *kind, int summa) { return j().creSum1Rec(QString::fromLatin1(kind), summa, 0); }
    QByteArray text(const char *kind, const QString &t) { return j().creTXT(QString::fromLatin1(kind), t); }
    void rounding()
    {
        nt.itogZnakOkr = 2;
        nt.itogTipOkr = 2;
        ASSERT_TRUE(fk.setReprToFile(nt.fnOkr, 0, QStringLiteral("итог:вариант регистрации округления"), QStringLiteral("первый")));
    }
    QString callsFrom(const char *call) const
    {
        const QString log = lib.callLog();
        return log.mid(log.indexOf(QString::fromLatin1(call)));
    }
};

TEST_F(AtolChek, ReceiptsOfEachKindAsCallSequences)
{
    struct Case {
        int type;
        const char *golden;
    };
    for (const Case c : {Case{2, "chek_sale.log"}, Case{3, "chek_return.log"}, Case{4, "chek_purchase.log"}}) {
        receipt(c.type, {nal(10000)});
        lib.calls.clear();
        const FrTypeItogRez rez = fr.itog(&chek);
        EXPECT_EQ(rez.rc, 0) << c.golden;
        EXPECT_EQ(rez.dokNom, 55);
        EXPECT_EQ(rez.sdacha, 750);
        EXPECT_EQ(fr.lastDokType, c.type);
        expectGolden(c.golden, lib.callLog());
    }
}

TEST_F(AtolChek, MarkedLinesUnderFfd12CarryTheirKeptResults)
{
    nt.dsrSfp = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
    nt.fnSfp = QStringLiteral("/prm/nastr.sfp");
    table(nt.fnSfp, nt.dsrSfp);
    ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("контроль марочной продукции"), QStringLiteral("+")));
    fr.ffdVersion = 4;
    lib.answers[QStringLiteral("get_marking_code_validation_status")] = {{65850, true}, {2106, 15}};
    const QByteArray mark1 = j().creEGAIST(QStringLiteral("TOVKTN"), ktn.flAll, QStringLiteral("010460000000001721AAAAAAA"));
    const QByteArray mark2 = j().creEGAIST(QStringLiteral("TOVKTN"), ktn.flAll, QStringLiteral("010460000000002421BBBBBBB"));
    chek.clear();
    ASSERT_GE(chek.putRec(header(2)), 0);
    ASSERT_GE(chek.putRec(tov(goodsA, 1000, 6250)), 0);
    ASSERT_GE(chek.putRec(mark1), 0);
    ASSERT_GE(chek.putRec(tov(goodsA, 1000, 6250)), 0);
    ASSERT_GE(chek.putRec(mark2), 0);
    ASSERT_GE(chek.putRec(nal(12500)), 0);
    chek.tovReport();
    const FrTypeItogRez rez = fr.itog(&chek);
    EXPECT_EQ(rez.rc, 0);
    EXPECT_EQ(fr.mrkRez, (QList<int>{15, 15}));
    expectGolden("chek_marked.log", lib.callLog());
}

TEST_F(AtolChek, CashIsRoundedToRoublesAndARefusedTotalIsRetriedAboveIt)
{
    rounding();
    // 100.37 in cash, no change: 100.00 is the total, 37 kopecks go back
    // to the receipt.
    auto build = [this] {
        chek.clear();
        ASSERT_GE(chek.putRec(header(2)), 0);
        ASSERT_GE(chek.putRec(tov(goodsA, 1000, 10037)), 0);
        ASSERT_GE(chek.putRec(itogRec(10037)), 0);
        ASSERT_GE(chek.putRec(nal(10037)), 0);
        chek.tovReport();
    };
    build();
    FrTypeItogRez rez = fr.itog(&chek);
    EXPECT_EQ(rez.rc, 0);
    EXPECT_TRUE(lib.callLog().contains(QStringLiteral("receipt_total [65613=100]\npayment [65564=0 65565=100]\n")))
        << lib.callLog().toStdString();
    EXPECT_EQ(chek.okrDoRubM, 37);
    EXPECT_EQ(chek.itog, 10000);
    EXPECT_EQ(rez.sdacha, chek.sdacha);

    // The register refuses 100.00: 101.00 is sent, the difference is -63.
    build();
    lib.calls.clear();
    lib.fail(QStringLiteral("receipt_total"), 57, QStringLiteral("Неверная сумма"));
    rez = fr.itog(&chek);
    EXPECT_EQ(rez.rc, 0);
    EXPECT_TRUE(lib.callLog().contains(QStringLiteral("receipt_total [65613=100] -> -1 (57)\nreceipt_total [65613=101]\n"
                                                      "payment [65564=0 65565=101]\n")))
        << lib.callLog().toStdString();
    // The difference of -63 written back: the receipt's total is 101.00.
    EXPECT_EQ(chek.itog, 10100);

    // 92.50 taken as 92.00: the receipt holds the 0.50 and its lowered total;
    // the register's total is that, paid in cash or by card and cash, and
    // the rounding is not written a second time.
    for (const int card : {0, 5000}) {
        SCOPED_TRACE(card);
        chek.clear();
        ASSERT_GE(chek.putRec(header(2)), 0);
        ASSERT_GE(chek.putRec(tov(goodsA, 1000, 9250)), 0);
        ASSERT_GE(chek.putRec(itogRec(9200)), 0);
        ASSERT_GE(chek.putRec(nal(9200 - card)), 0);
        if (card != 0) {
            ASSERT_GE(chek.putRec(opl("OPL2", card)), 0);
        }
        ASSERT_GE(chek.putRec(j().creSum1Rec(QStringLiteral("NALOKRRM"), 50, 0)), 0);
        chek.tovReport();
        ASSERT_EQ(chek.itog, 9200);
        ASSERT_EQ(chek.okrDoRubM, 50);
        lib.calls.clear();
        rez = fr.itog(&chek);
        EXPECT_EQ(rez.rc, 0);
        const QString pay = card == 0 ? QStringLiteral("payment [65564=0 65565=92]\n")
                                      : QStringLiteral("payment [65564=0 65565=42]\npayment [65564=1 65565=50]\n");
        EXPECT_TRUE(lib.callLog().contains(QStringLiteral("receipt_total [65613=92]\n") + pay))
            << lib.callLog().toStdString();
        EXPECT_EQ(chek.itog, 9200);
        EXPECT_EQ(chek.okrDoRubM, 50);
        EXPECT_EQ(rez.sdacha, 0);
    }

    // A card-only receipt is not rounded and has no cash payment.
    chek.clear();
    ASSERT_GE(chek.putRec(header(2)), 0);
    ASSERT_GE(chek.putRec(tov(goodsA, 1000, 10037)), 0);
    ASSERT_GE(chek.putRec(itogRec(10037)), 0);
    ASSERT_GE(chek.putRec(opl("OPL2", 10037)), 0);
    chek.tovReport();
    lib.calls.clear();
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_FALSE(lib.callLog().contains(QStringLiteral("receipt_total")));
    EXPECT_EQ(lib.callLog().count(QStringLiteral("payment [")), 1);
    EXPECT_TRUE(lib.callLog().contains(QStringLiteral("payment [65564=1 65565=100.37]")));
}

// The register refuses 100.00 for a receipt of 100.37 and takes 101.00: the
// receipt, its cash and change, the shift's totals and its report read the
// 101.00 the register counted, paid exactly and with change, and stay so
// when the receipt is read again.
TEST_F(AtolChek, ARetriedTotalAboveTheLinesIsTheReceiptsAndTheShifts)
{
    rounding();
    nt.nomKkm2 = QStringLiteral("01");
    struct Case {
        const char *what;
        int received;
        const char *payment;  // what the register is paid
        int poluch, sdacha;
    };
    QByteArray shift;
    qint64 regTotal = 0, regCash = 0;
    for (const Case &c : {Case{"paid exactly", 10037, "payment [65564=0 65565=101]\n", 10100, 0},
                          Case{"200.00 received", 20000, "payment [65564=0 65565=200]\n", 20000, 9900}}) {
        SCOPED_TRACE(c.what);
        chek.clear();
        // The cash as the desk writes it: received, with the change given.
        const QByteArray cash =
            j().creSum2Rec(QStringLiteral("NAL"), c.received, QStringLiteral("SDACHANAL"), c.received - 10037);
        for (const QByteArray &r : {header(2), tov(goodsA, 1000, 10037), itogRec(10037), cash})
            ASSERT_GE(chek.putRec(r), 0);
        chek.tovReport();
        ASSERT_EQ(chek.itog, 10037);
        lib.calls.clear();
        lib.fail(QStringLiteral("receipt_total"), 57, QStringLiteral("Неверная сумма"));
        const FrTypeItogRez rez = fr.itog(&chek);
        ASSERT_EQ(rez.rc, 0);
        ASSERT_TRUE(lib.callLog().contains(QStringLiteral("receipt_total [65613=101]\n") + QString::fromLatin1(c.payment)))
            << lib.callLog().toStdString();
        regTotal += 10100;
        regCash += 10100;
        EXPECT_EQ(rez.sdacha, c.sdacha);
        // Read back as every later reader reads it.
        chek.tovReport();
        EXPECT_EQ(chek.itog, 10100);
        EXPECT_EQ(chek.nal, 10100);
        EXPECT_EQ(chek.poluch, c.poluch);
        EXPECT_EQ(chek.sdacha, c.sdacha);
        EXPECT_EQ(chek.okrDoRubM, -63);
        shift += closedReceipt();
    }
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("pkm.jrn")), shift));
    const FrTypeSmenaItogi x = js.getSmenaItogi(2, true);
    ASSERT_EQ(x.rc, 0);
    EXPECT_EQ(x.total, regTotal);
    EXPECT_EQ(x.sums[0], regCash);
    EXPECT_EQ(x.count, 2);
    EXPECT_EQ(js.itgKasNal, regCash);
    const FrTypeSmnRpt z = js.getSmnRpt(ParaZI());
    ASSERT_EQ(z.rc, 0);
    EXPECT_EQ(z.oper[0].total, regTotal);
    EXPECT_EQ(z.oper[0].nalTotal, regCash);
    EXPECT_EQ(z.dopInt[1], regCash);
}

// Payment kind 3 is non-cash, as kinds 2 and 4: the register is paid it as
// its electronic payment, beside the cash or alone, and a receipt paid by it
// alone is not rounded as cash.
TEST_F(AtolChek, KindThreeIsPaidAsAnElectronicPayment)
{
    rounding();
    struct Case {
        int cash, kind3;
        const char *payments;
    };
    for (const Case c : {Case{4000, 5250, "payment [65564=0 65565=40]\npayment [65564=1 65565=52.5]\nclose_receipt"},
                         Case{0, 9250, "payment [65564=1 65565=92.5]\nclose_receipt"}}) {
        SCOPED_TRACE(c.cash);
        QList<QByteArray> pay{opl("OPL3", c.kind3)};
        if (c.cash != 0)
            pay.prepend(nal(c.cash));
        receipt(2, pay);
        lib.calls.clear();
        EXPECT_EQ(fr.itog(&chek).rc, 0);
        EXPECT_FALSE(lib.callLog().contains(QStringLiteral("receipt_total"))) << lib.callLog().toStdString();
        EXPECT_TRUE(callsFrom("payment").startsWith(QString::fromLatin1(c.payments))) << lib.callLog().toStdString();
    }
}

TEST_F(AtolChek, PaymentMethodCodesMakeTheirPayments)
{
    struct Case {
        int sposob;
        const char *payments;
    };
    for (const Case c : {Case{3, "payment [65564=2 65565=92.5]\nclose_receipt"},
                         Case{6, "payment [65564=3 65565=92.5]\nclose_receipt"},
                         Case{7, "payment [1216=92.5 65564=0 65565=100]\nclose_receipt"}}) {
        receipt(2, {j().crePsr(QStringLiteral("PSROPL"), c.sposob, 9250), nal(10000)});
        lib.calls.clear();
        EXPECT_EQ(fr.itog(&chek).rc, 0) << c.sposob;
        EXPECT_TRUE(callsFrom("payment").startsWith(QString::fromLatin1(c.payments)))
            << c.sposob << " " << lib.callLog().toStdString();
    }
    EXPECT_EQ(fr.paymentByCheck(9, 100), 1213);
    EXPECT_EQ(fr.getErrText(1213), QStringLiteral("Недопустимый тип оплаты"));
}

TEST_F(AtolChek, TheOpenedReceiptCarriesBuyerPrintFlagAndTaxation)
{
    // A buyer INN without a name: only 1228 goes into the TLV block.
    lib.answers[QStringLiteral("util_form_tlv")] = {{65624, QByteArray("\xcc\x04\x0a\x00" "7701234567", 14)}};
    receipt(2, {nal(10000)});
    chek.innPok = QStringLiteral("7701234567");
    lib.calls.clear();
    EXPECT_EQ(fr.openChek(2, 0), 0);
    EXPECT_TRUE(lib.callLog().contains(QStringLiteral("util_form_tlv [1228=\"7701234567\"]\n")))
        << lib.callLog().toStdString();
    EXPECT_EQ(lib.lastSet.value(1256).toByteArray(), QByteArray("\xcc\x04\x0a\x00" "7701234567", 14));
    EXPECT_FALSE(lib.lastSet.contains(1008));

    // A 300-character name is cut to 256, a 100-character contact to 64.
    chek.innPok.clear();
    chek.nazvPok = QString(300, QLatin1Char('N'));
    chek.adrPok = QString(100, QLatin1Char('a'));
    lib.calls.clear();
    EXPECT_EQ(fr.openChek(2, 0), 0);
    EXPECT_TRUE(lib.callLog().contains(QStringLiteral("util_form_tlv [1227=\"%1\"]\n").arg(QString(256, QLatin1Char('N')))));
    EXPECT_EQ(lib.lastSet.value(1008).toString(), QString(64, QLatin1Char('a')));

    // A sale not to print goes without paper; a return with the same flag
    // is printed.
    for (int type : {2, 3}) {
        receipt(type, {j().creDokNom(QStringLiteral("CHEKPRINT"), 0), nal(10000)});
        ASSERT_EQ(chek.printChek, 0);
        lib.calls.clear();
        EXPECT_EQ(fr.openChek(type, 0), 0);
        EXPECT_EQ(callsFrom("open_receipt").contains(QStringLiteral("65572=true")), type == 2) << type;
    }

    // One registered system is sent whatever the receipt says.
    receipt(2, {j().creSnoRec(QStringLiteral("SNO"), 4, 0), nal(10000)});
    lib.calls.clear();
    EXPECT_EQ(fr.openChek(2, 0), 0);
    EXPECT_TRUE(callsFrom("open_receipt").contains(QStringLiteral("1055=1 ")));
    // Several systems: the receipt's own, none → 1210, an unregistered one → 1211.
    fr.taxSystems = 1 | 2;
    receipt(2, {j().creSnoRec(QStringLiteral("SNO"), 2, 0), nal(10000)});
    EXPECT_EQ(fr.openChek(2, 0), 0);
    EXPECT_TRUE(callsFrom("open_receipt").contains(QStringLiteral("1055=2 ")));
    receipt(2, {nal(10000)});
    EXPECT_EQ(fr.openChek(2, 0), 1210);
    EXPECT_EQ(fr.getErrText(1210), QStringLiteral("В чеке несколько систем налогообложения"));
    receipt(2, {j().creSnoRec(QStringLiteral("SNO"), 4, 0), nal(10000)});
    lib.calls.clear();
    EXPECT_EQ(fr.openChek(2, 0), 1211);
    EXPECT_EQ(fr.getErrText(1211),
              QStringLiteral("Система налогообложения чека не входит в набор, установленный при регистрации"));
    EXPECT_FALSE(lib.callLog().contains(QStringLiteral("open_receipt")));
}

TEST_F(AtolChek, WhatPrintsBesideTheGoodsAndTheNumbering)
{
    // The fourth payment's name before the sales notice.
    fr.oplNames[3] = QStringLiteral("СЕРТИФИКАТ");
    receipt(2, {opl("OPL4", 1000), nal(9000)});
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_TRUE(lib.callLog().contains(QStringLiteral("print_text [65536=\"СЕРТИФИКАТ\"]\nwrite_sales_notice [1011=2]\n")))
        << lib.callLog().toStdString();

    // Still open after the close: 1206.
    lib.answers[QStringLiteral("query_data:15")] = {{65545, 1}};
    receipt(2, {nal(10000)});
    EXPECT_EQ(fr.itog(&chek).rc, 1206);
    EXPECT_EQ(fr.getErrText(1206), QStringLiteral("Документ не закрылся, повторите операцию."));
    lib.answers[QStringLiteral("query_data:15")] = {{65545, 0}};

    // Receipts numbered by the FD.
    ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("номер чека"), QStringLiteral("номер ФД")));
    const FrTypeItogRez rez = fr.itog(&chek);
    EXPECT_EQ(rez.dokNom, 321);
    EXPECT_EQ(fr.chekNom, 321);
    EXPECT_EQ(fr.nextChekNom, 322);
}

TEST_F(AtolChek, TheSecondPassPrintsInItsOrderAndOnlyThePromoCodeMayFail)
{
    const QList<QByteArray> more{text("CHEKTEXT", QStringLiteral("Спасибо")),
                                 j().creTXTM(QStringLiteral("TEXTM"), 0, QStringLiteral("Текст М")),
                                 text("PROMOKOD", QStringLiteral("PROMO7")),
                                 j().creDK(QStringLiteral("BK"), QByteArray("0123456789"), 0, 1500, 0, 0, QString()), nal(10000)};
    receipt(2, more);
    lib.calls.clear();
    lib.fail(QStringLiteral("print_barcode"), 23, QStringLiteral("Ошибка печати"));
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    QStringList printed;
    for (const QString &c : qAsConst(lib.calls))
        if (c.startsWith(QStringLiteral("print_")))
            printed << c;
    EXPECT_EQ(printed.mid(0, 5),
              (QStringList{QStringLiteral("print_text [65536=\"Накоплено бонусов: 15.00\"]"),
                           QStringLiteral("print_text [65536=\"Спасибо\"]"),
                           QStringLiteral("print_text [65536=\"Текст М\"]"),
                           QStringLiteral("print_text [65536=\"ПРОМОКОД PROMO7\"]"),
                           QStringLiteral("print_barcode [65538=1 65574=7 65576=\"PROMO7\" 65577=11] -> -1 (23)")}))
        << printed.join(QLatin1Char('\n')).toStdString();

    // Any other failed print ends the receipt with its code.
    lib.fail(QStringLiteral("print_text"), 5, QStringLiteral("Нет бумаги"));
    lib.calls.clear();
    EXPECT_EQ(fr.itog(&chek).rc, 5);
    EXPECT_FALSE(lib.callLog().contains(QStringLiteral("close_receipt")));
}

TEST_F(AtolChek, TheClosedDocumentIsCheckedAndItsPrintingResumed)
{
    Asked ask;
    // Not closed: cancelled and 1206.
    lib.answers[QStringLiteral("check_document_closed")] = {{65644, false}, {65709, false}};
    EXPECT_EQ(fr.checkDocumentClosed(), 1206);
    EXPECT_TRUE(lib.calls.last().startsWith(QStringLiteral("cancel_receipt")));
    // Printed: 0.
    lib.answers[QStringLiteral("check_document_closed")] = {{65644, true}, {65709, true}};
    lib.calls.clear();
    EXPECT_EQ(fr.checkDocumentClosed(), 0);
    EXPECT_EQ(lib.calls, QStringList{QStringLiteral("check_document_closed")});
    // Not printed: printing resumes.
    lib.answers[QStringLiteral("check_document_closed")] = {{65644, true}, {65709, false}};
    EXPECT_EQ(fr.checkDocumentClosed(), 0);
    EXPECT_TRUE(ask.titles.isEmpty());
    // Resuming fails: the operator is asked; "Нет" gives 1207.
    const QString msg = QStringLiteral("Нет бумаги.\r\nНе удалось напечатать документ.\r\nУстраните неполадку и повторите.");
    lib.fail(QStringLiteral("continue_print"), 44, QStringLiteral("Нет бумаги"));
    ask.answers = {2};
    EXPECT_EQ(fr.checkDocumentClosed(), 1207);
    EXPECT_EQ(ask.titles, QStringList{QStringLiteral("Печать документа")});
    EXPECT_EQ(ask.texts, QStringList{msg + QStringLiteral("\r\nПовторить?|Да|Нет")});
    EXPECT_EQ(fr.getErrText(1207), msg);
    // "Да" prints again until the paper comes out.
    lib.fail(QStringLiteral("continue_print"), 44, QStringLiteral("Нет бумаги"));
    ask.answers = {1};
    lib.calls.clear();
    EXPECT_EQ(fr.checkDocumentClosed(), 0);
    EXPECT_EQ(lib.callLog().count(QStringLiteral("continue_print")), 2);

    // Without an FN the FN-absence codes after the close count as done.
    receipt(2, {nal(10000)});
    fr.curChek = &chek;
    fr.flFN = false;
    for (int code : {115, 159, 166, 44}) {
        lib.fail(QStringLiteral("check_document_closed"), code, QStringLiteral("ФН"));
        EXPECT_EQ(fr.closeChek(), code == 44 ? 44 : 0) << code;
    }
}

TEST_F(AtolChek, TheVatTableAndThePaymentNames)
{
    const int types[] = {7, 2, 8, 4, 5, 6, 9, 11, 10, 12, 13, 14};
    struct Case {
        const char *version;
        int rc;
        bool recorded;
    };
    for (const Case c : {Case{"10.10.8.0", 0, false}, Case{"10.10.9.0", 0, true}, Case{"10.10.7.0", 1220, true}}) {
        fr.drvVersion = QString::fromLatin1(c.version);
        fr.drvSubVersion = fr.drvVersion.section(QLatin1Char('.'), 2, 2);
        fr.lastErrCode = 0;
        DebugLog log;
        EXPECT_EQ(fr.setNalogi(), c.rc) << c.version;
        const QStringList set = log.with(QStringLiteral("Nalogi::setNalog: "));
        ASSERT_EQ(set.size(), c.rc == 0 ? 13 : 12) << c.version;
        for (int i = 0; i < 12; ++i)
            EXPECT_TRUE(set.at(i).contains(QStringLiteral(": 0 %1 ").arg(types[i]))) << set.at(i).toStdString();
        if (c.rc == 0) {
            EXPECT_TRUE(set.at(12).contains(QStringLiteral("0 0 0 НДС по умолчанию")));
        }
        EXPECT_EQ(fr.lastErrCode, c.recorded ? 1220 : 0) << c.version;
        if (c.recorded) {
            EXPECT_EQ(fr.getErrText(1220),
                      QStringLiteral("Версия драйвера ФР %1, должна быть 10.10.8.0").arg(fr.drvVersion));
        }
    }

    lib.answers[QStringLiteral("read_device_setting")] = {{65651, QStringLiteral("КАРТОЙ")}};
    fr.getOpl();
    EXPECT_EQ(fr.oplNames[1], QStringLiteral("КАРТОЙ"));
    lib.fail(QStringLiteral("read_device_setting"), 11, QStringLiteral("Нет настройки"));
    fr.getOpl();
    EXPECT_EQ(fr.oplNames[1], QStringLiteral("БЕЗНАЛИЧНЫМИ"));
    nt.dsrOptSa = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Опции системного администратора"));
    nt.fnOptSa = QStringLiteral("/prm/nastr.osa");
    table(nt.fnOptSa, nt.dsrOptSa);
    ASSERT_TRUE(fk.setReprToFile(nt.fnOptSa, 0, QStringLiteral("название оплаты OPL2 для чека"), QStringLiteral("СБП")));
    fr.getOpl();
    EXPECT_EQ(fr.oplNames[0], QStringLiteral("НАЛИЧНЫЕ"));
    EXPECT_EQ(fr.oplNames[1], QStringLiteral("СБП"));
    EXPECT_TRUE(fr.oplNames[2].isEmpty());
    EXPECT_TRUE(fr.oplNames[3].isEmpty());
}

// The receipt templates of the separate printer, read by this register.
class AtolTmpl : public AtolChek
{
protected:
    QTemporaryDir dir;
    FdFormat fdf;
    FdFormat *savedFdf = pfdformat;

    void SetUp() override
    {
        AtolChek::SetUp();
        XmlParser vocabulary;
        for (const char *res : {":/data/sys/trprfmtsys.xml", ":/data/usr/trprfmtusr.xml", ":/data/usr/frfmtusr.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        ASSERT_EQ(fr.fmtChk->init(&fr, QStringLiteral("термопринтер")), 1);
        pfdformat = &fdf;
    }
    void TearDown() override
    {
        pfdformat = savedFdf;
        AtolChek::TearDown();
    }
};

TEST_F(AtolTmpl, TemplateDocumentsCarryTheirFlagsOnlyWhileTheyPrint)
{
    receipt(2, {nal(10000)});
    struct Case {
        const char *what;
        std::function<int()> op;
        const char *flags;
    };
    const QList<Case> cases = {{"goods receipt", [&] { return fr.tovChek(&chek).first; }, "-S"},
                               {"copy", [&] { return fr.povtChek(&chek).first; }, "PS"}};
    for (const Case &c : cases) {
        fr.flags.clear();
        EXPECT_EQ(c.op(), 0) << c.what;
        ASSERT_FALSE(fr.flags.isEmpty()) << c.what;
        EXPECT_EQ(QSet<QString>(fr.flags.begin(), fr.flags.end()), QSet<QString>{QString::fromLatin1(c.flags)}) << c.what;
        EXPECT_FALSE(fr.flPovt || fr.flShablon) << c.what;
    }
    fr.dekl(&chek);
    EXPECT_FALSE(fr.flPovt || fr.flShablon);
}

TEST_F(AtolTmpl, TheSeparatePrinterGetsACopyOfEveryReceipt)
{
    fr.optSepPrint = true;
    fr.sepPrintFile.setFileName(dir.filePath(QStringLiteral("sep.txt")));
    const qint64 t = QDateTime(QDate(2024, 3, 5), QTime(14, 7), Qt::UTC).toSecsSinceEpoch();
    QByteArray secs(4, '\0');
    for (int i = 0; i < 4; ++i)
        secs[i] = char((t >> (8 * i)) & 0xff);
    lib.scriptRecords = true;
    lib.answers[QStringLiteral("begin_read_records")] = {{65697, 3}, {65764, QStringLiteral("R1")}};
    lib.records = {{{65623, 1012}, {65740, 9}, {65624, secs}},
                   {{65623, 1041}, {65740, 1}, {65624, QByteArray("9999078900001234")}}};
    receipt(2, {nal(10000)});
    const FrTypeItogRez rez = fr.itog(&chek);
    EXPECT_EQ(rez.rc, 0);
    EXPECT_TRUE(fr.qr.startsWith(QStringLiteral("t=20240305T1407&s=&fn=9999078900001234&"))) << fr.qr.toStdString();
    EXPECT_FALSE(fr.printRedirect);
    const QString copy = QString::fromLocal8Bit(readBytes(fr.sepPrintFile.fileName()));
    EXPECT_TRUE(copy.contains(QStringLiteral("$$$BOLD;ИТОГ"))) << copy.toStdString();
    EXPECT_TRUE(copy.contains(QStringLiteral("$$$BOLD;         ПРИХОД"))) << copy.toStdString();
    EXPECT_TRUE(copy.contains(QRegularExpression(QStringLiteral("ФД +321\r\n")))) << copy.toStdString();
    // The register printed the receipt once; the copy went to the file only.
    EXPECT_EQ(lib.callLog().count(QStringLiteral("open_receipt")), 1);
    EXPECT_FALSE(lib.callLog().contains(QStringLiteral("ИТОГ")));
}

// FIXED: with the register's state unread after the close, the copy was
// composed from the document read before, another receipt's.
TEST_F(AtolTmpl, NoCopyIsComposedFromADocumentNumberNotRead)
{
    fr.optSepPrint = true;
    fr.sepPrintFile.setFileName(dir.filePath(QStringLiteral("sep.txt")));
    lib.scriptRecords = true;
    receipt(2, {nal(10000)});
    for (const char *failing : {"query_data:15", "fn_query_data:5"}) {
        lib.calls.clear();
        lib.fail(QString::fromLatin1(failing), 2, QStringLiteral("Нет связи"));
        const FrTypeItogRez rez = fr.itog(&chek);
        EXPECT_EQ(rez.rc, 0) << failing; // the receipt stands
        EXPECT_FALSE(lib.callLog().contains(QStringLiteral("begin_read_records"))) << failing;
        EXPECT_FALSE(QFile::exists(fr.sepPrintFile.fileName())) << failing;
        EXPECT_FALSE(fr.printRedirect) << failing;
    }
}

} // namespace

// The second pass with the register's templates and the Korvex link: the
// receipt-wide discount's text and the link's receipt text print in
// receipt order after the closing text.
class AtolFrTmpl : public AtolChek
{
protected:
    DusKorvex link;
    DusKorvex *savedLink = pduskorvex;

    void SetUp() override
    {
        AtolChek::SetUp();
        XmlParser vocabulary;
        for (const char *res : {":/data/usr/frfmtusr.xml", ":/data/usr/frfmtusrdop.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        ASSERT_EQ(fr.fmtChk->init(&fr, QStringLiteral("фиск.регистратор")), 1);
        pduskorvex = &link;
    }
    void TearDown() override
    {
        pduskorvex = savedLink;
        AtolChek::TearDown();
    }
};

TEST_F(AtolFrTmpl, TheSecondPassPrintsTheReceiptDiscountAndTheLinksText)
{
    receipt(2, {text("CHEKTEXT", QStringLiteral("Спасибо")),
                j().creSkdNbkPiRec(QStringLiteral("SKDPI"), 9250, QStringLiteral("SKDPIPI"), 0, 500,
                                   QStringLiteral("Общая скидка с чека")),
                j().crePDCREKV(QStringLiteral("PDCCHK"), 7, QStringLiteral("Продавец Петров"), 0, 0, 0), nal(10000)});
    lib.calls.clear();
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    QStringList printed;
    for (const QString &c : qAsConst(lib.calls))
        if (c.startsWith(QStringLiteral("print_text")))
            printed << c;
    const int at = printed.indexOf(QStringLiteral("print_text [65536=\"Спасибо\"]"));
    ASSERT_GE(at, 0) << printed.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(printed.value(at + 1).contains(QStringLiteral("Общая скидка с чека"))) << printed.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(printed.value(at + 2), QStringLiteral("print_text [65536=\"Продавец Петров\"]"))
        << printed.join(QLatin1Char('\n')).toStdString();
}
