// FiscReg's JSON receipt builder: its keyword tables, the VAT registration
// of the JSON drivers, the templates, the error slot and the fixed
// fiscal-storage state these drivers report.
#include "fiscal/FiscReg.h"

#include "directories/Nalogi.h"
#include "settings/NastrTerm.h"

#include <QDebug>
#include <QFile>

void FiscReg::initSpsRaschUF()
{
    // filled afresh at each start, like the other keyword tables
    jsPaymentMethods.clear();
    // Order matters to anyone who indexes the list: counting starts at 0, so "fullPayment" is
    // entry 3.
    jsPaymentMethods << QStringLiteral("fullPrepayment") << QStringLiteral("prepayment") << QStringLiteral("advance")
                     << QStringLiteral("fullPayment") << QStringLiteral("partialPayment") << QStringLiteral("credit")
                     << QStringLiteral("creditPayment");
}

void FiscReg::initPprUF()
{
    // 33 names whose place is their index. "commodity" stands again at 27 and 28 to fill those
    // places, which keeps "exciseWithoutMarking" at 29 and "commodityWithMarking" at 32; removing
    // the repeats would shift the last four.
    static const char *const names[] = {
        "commodity", "excise", "job", "service", "gamblingBet", "gamblingPrize", "lottery", "lotteryPrize",
        "intellectualActivity", "payment", "agentCommission", "composite", "another", "proprietaryLaw",
        "nonOperatingIncome", "otherContributions", "merchantTax", "touristTax", "deposit", "consumption",
        "soleProprietorCPIContributions", "cpiContributions", "soleProprietorCMIContributions", "cmiContributions",
        "csiContributions", "casinoPayment", "fundsIssuance", "commodity", "commodity", "exciseWithoutMarking",
        "exciseWithMarking", "commodityWithoutMarking", "commodityWithMarking"};
    jsPaymentObjects.clear();
    for (const char *n : names)
        jsPaymentObjects << QString::fromLatin1(n);
}

void FiscReg::initSnoUF()
{
    jsTaxationTypes = QStringList{QStringLiteral("osn"),  QStringLiteral("usnIncome"), QStringLiteral("usnIncomeOutcome"),
                                  QStringLiteral("envd"), QStringLiteral("esn"),       QStringLiteral("patent")};
    // Entries 1 to 12 line up with the numbers nom that setNalogiUF registers: 7 is "vat5" here
    // and the 5% row there. The empty entry 0 keeps that count and pairs with the default row.
    jsVats = QStringList{QString(),
                         QStringLiteral("vat20"),
                         QStringLiteral("vat10"),
                         QStringLiteral("vat0"),
                         QStringLiteral("none"),
                         QStringLiteral("vat120"),
                         QStringLiteral("vat110"),
                         QStringLiteral("vat5"),
                         QStringLiteral("vat7"),
                         QStringLiteral("vat105"),
                         QStringLiteral("vat107"),
                         QStringLiteral("vat22"),
                         QStringLiteral("vat122")};
}

int FiscReg::setNalogiUF()
{
    // Without a tax table there is nothing to register, and this counts as success.
    if (!nalogi)
        return 0;
    const bool nds22 = nastrterm && nastrterm->isNds22();
    // stavka is in hundredths of a percent, so 2200 is 22% and 500 is 5%.
    struct Row {
        int nom;
        int stavka;
        const char *name;
    };
    // The switch to 22% changes only rows 1 and 5; rows 11 and 12 carry 22% under either setting.
    const Row rows[] = {{1, nds22 ? 2200 : 2000, nds22 ? "НДС 22%" : "НДС 20%"},
                        {2, 1000, "НДС 10%"},
                        {5, nds22 ? 2200 : 2000, nds22 ? "НДС 22/122%" : "НДС 20/120%"},
                        {6, 1000, "НДС 10/110%"},
                        {3, 0, "НДС 0%"},
                        {4, 0, "НДС не облагается"},
                        {7, 500, "НДС 5%"},
                        {8, 700, "НДС 7%"},
                        {9, 500, "НДС 5/105%"},
                        {10, 700, "НДС 7/107%"},
                        {11, 2200, "НДС 22%"},
                        {12, 2200, "НДС 22/122%"},
                        {0, 0, "НДС по умолчанию"}};
    // A rate the tax table did not take would put a wrong VAT on receipts
    // (a model without its table file writes nothing and takes nothing).
    bool taxesOk = true;
    // setNalog stands before && taxesOk so that it runs for every row. The other way round, the
    // first refusal would skip all the rows after it.
    for (const Row &r : rows)
        taxesOk = nalogi->setNalog(jsFrIndex, r.nom, r.stavka, tr(r.name)) != 0 && taxesOk;
    // Called even after a refused row, for the same reason.
    taxesOk = nalogi->setXml(jsFrIndex) && taxesOk;
    if (!taxesOk && !nalogi->getNlgFrFn(jsFrIndex).isEmpty())
        return setError2(tabPrefix + QStringLiteral("FiscReg::setNalogiUF:"), 1221, tr("Ошибка установки налогов"));
    return 0;
}

QString FiscReg::getJsonObr(const QString &name)
{
    // Plain joining without a separator, so jsonObrPath has to end with one.
    const QString path = jsonObrPath + name;
    qDebug() << "FiscReg::getJsonObr:" << jsonObrPath << name << path;
    QFile f(path);
    // A template that cannot be opened gives an empty string, just as an empty file does; the
    // caller cannot tell them apart.
    const QString text = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    qDebug() << "FiscReg::getJsonObr rez:" << text;
    return text;
}

// Fills in constants without asking any device and always succeeds. fnDateTime is not set here, so
// the log shows whatever it held before.
int FiscReg::getStatFN()
{
    fnPhase = 0;
    fnCurDoc = 0;
    fnDocData = 0;
    fnShift = 0;
    fnFlags = 0;
    fnNumber = QStringLiteral("999999999999");
    lastFd = 123;
    lastFdNom = 123;
    qDebug().noquote() << tabPrefix + QStringLiteral("FiscReg::getStatFN Фаза ТекДок ДанДок СостСмен Флаги ДатВрем НомФН НомФД:")
                       << fnPhase << fnCurDoc << fnDocData << fnShift << fnFlags << fnDateTime << fnNumber << lastFd;
    return 0;
}

// Keeps the last error and returns its code, so a method can record and leave in one statement, as
// setNalogiUF does with 1221. place goes to the log only and is not stored.
int FiscReg::setError2(const QString &place, int code, const QString &text)
{
    err2Code = code;
    err2Text = text;
    qDebug() << tabPrefix + QStringLiteral("FiscReg::setError2:") << place << code << text;
    return code;
}
