#ifndef Z7_PLATFORM_WINDOWS_SMARTSALE_PPSMARTSALECONS_H
#define Z7_PLATFORM_WINDOWS_SMARTSALE_PPSMARTSALECONS_H

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/windows/smartsale/PpSmartSaleBase.h"

// The SmartSale bank terminal through the terminal maker's console program
// "DC Console.exe" in the application folder. The request is the program's
// argument list ("-p<port>", "-b<speed>", then one argument per switch:
// "-<key><value>" or "-<NN>f<value>" for a field); the program is started
// through the runner without a command interpreter and waited for; its
// answer is "result.txt" (one field a line: the number at positions 1 and 2,
// the value from position 8 to the last character but one) and its slip
// "receipt.txt", both Windows-1251, its console output "rezcons.txt".
class PpSmartSaleCons : public PpSmartSaleBase
{
    Q_OBJECT
public:
    explicit PpSmartSaleCons(QObject *parent = nullptr);

    void term() override;
    QString getPpErrText(int code) const override;

    struct AnsFld {
        int num = 0;
        QString numText;
        QString value;
    };

    void addArg(const QString &key, const QString &value);
    void addFld(int num, const QString &value);
    void getAnswerFlds();
    // The value of the first answer field of the number; *err 0 or 25.
    QString findFld(int num, int *err) const;
    [[nodiscard]] int getSlipChek();
    [[nodiscard]] int getDopChek();
    [[nodiscard]] int getChekData() override;
    // Reads "testsverka.txt" as a reconciliation slip and traces its totals.
    void testSverka();
    // The full report, then the reconciliation; the report's slip printed
    // when both went well.
    [[nodiscard]] int sverkaKl();

    QStringList args;
    QList<AnsFld> ansFlds;
    QString comNum;
    QString comSpeedText;
    QString appDir;
    QString consPath;
    QString resultPath;
    QString receiptPath;
    QString consText;
    QString resultText;
    QString receiptText;
    QString slipPart;
    QString dopPart;
    QStringList dopLines;
    // The shortest wait for the console program in ms (tests shorten it).
    int waitMinMs = 300000;

protected:
    void put(Item item, const QString &value) override;
    void clearReq() override;
    int reqMark() const override { return args.size(); }
    [[nodiscard]] bool replOper53() override;
    [[nodiscard]] bool startLink() override;
    [[nodiscard]] int obmenCom(bool testTrans, bool user, bool testStatus) override;
    QString answerFld(int num, bool *found) const override;
    void getRrnFromLine(const QString &line) override;
    void rptSverkaSlip(const QStringList &lines) override;
    void logRequest(const QString &what) override;
    bool refAllowed(const QString &text) const override;
    void beforeSverka() override;

private:
    QString head() const { return logPrefix + QStringLiteral(" PpSmartSaleCons::"); }
};

#endif
