#ifndef Z7_TESTS_PLATFORM_WINDOWS_PIRITDOUBLE_H
#define Z7_TESTS_PLATFORM_WINDOWS_PIRITDOUBLE_H

// A scripted PiritLib for the VikiPrint driver's tests. Every call is logged
// with all its arguments (texts decoded from IBM866 in quotes, reals with
// three decimals); a query answers the record scripted for its call and
// request ("libGetKKTInfo:21", "libGetPrinterStatus"), one-shot answers
// first, with frames made by `frame`; an unscripted query fails with
// NotScripted, an unscripted action answers 0. While it lives it is
// PiritLib::current().

#include "platform/windows/vikiprint/PiritLib.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace z7test {

class PiritDouble : public PiritLib
{
public:
    enum { NotScripted = 99 };

    struct Answer {
        int code = 0;
        QByteArray frame;
    };

    PiritDouble();
    ~PiritDouble() override;

    // A register answer frame: STX, packet number, the command and the
    // error as two hexadecimal digits each, the fields each ended by FS,
    // ETX and the two hexadecimal digits of the XOR of the bytes after STX.
    static QByteArray frame(const QList<QByteArray> &fields, int command = 0, int error = 0);
    // An answer of code 0 whose frame holds the fields (IBM866 when text).
    static Answer ok(const QStringList &fields, int command = 0);
    static Answer failed(int code) { return Answer{code, QByteArray()}; }

    // --- the script
    bool loaded = true;
    QMap<QString, Answer> answers;               // every time
    QMap<QString, QList<Answer>> once;           // taken first, in order
    QMap<QString, int> codes;                    // actions: every time
    QMap<QString, QList<int>> codesOnce;         // actions: taken first
    int statusCode = 0;
    int fatal = 0, current = 0, document = 0;

    // --- what happened
    QStringList calls;
    QString callLog() const { return calls.join(QLatin1Char('\n')) + QLatin1Char('\n'); }
    int count(const QString &prefix) const;

    bool isLoaded(std::string *why) override;
    int openPort(const char *port, long baud) override;
    int libCommandStart(PiritDate date, PiritTime time) override;
    PiritAnswer libGetPiritDateTime() override;
    int libSetPiritDateTime(PiritDate date, PiritTime time) override;
    int libOpenCashDrawer(int pulse) override;
    int getStatusFlags(int *f, int *c, int *d) override;
    PiritAnswer libGetKKTInfo(unsigned char request) override;
    PiritAnswer libGetCountersAndRegisters(unsigned char request) override;
    PiritAnswer libGetInfoFromECT(unsigned char request, int a, int b) override;
    PiritAnswer libGetPrinterStatus() override;
    PiritAnswer libGetReceiptData(unsigned char request) override;
    int libOpenDocument(unsigned char type, unsigned char dep, const char *cashier, long number) override;
    int libOpenDocumentEx(unsigned char type, unsigned char dep, const char *cashier, long number,
                          unsigned char sno) override;
    int libAddPositionLarge(const char *name, const char *barcode, double q, double p, unsigned char tax, int pos,
                            unsigned char dep, int a8, double a9, int method, int object, const char *unit) override;
    int libSetExtraRequisiteEx(const char *t1, const char *t2, const char *t3, const char *t4, const char *t5,
                               const char *t6, const char *t7, const char *t8, const char *t9, const char *t10,
                               const char *t11, const char *t12, const char *t13, const char *t14, const char *t15,
                               const char *t16, const char *t17, const char *t18) override;
    PiritAnswer libMarkCodeValidation(const char *code, const char *qty, int st, int unit, int further) override;
    PiritAnswer libConfirmMarkCode(int accept) override;
    int libAddMarkCode(const char *code, int st, int unit, int res) override;
    int libSubTotal() override;
    int libAddPayment(unsigned char type, long long amount, const char *text) override;
    int libSetBuyerAddress(const char *text) override;
    int libSetBuyerInn(const char *text) override;
    int libSetBuyerName(const char *text) override;
    int libCompareSum(long long amount) override;
    PiritAnswer libCloseDocument(int cut) override;
    int libCancelDocument() override;
    int libPrintString(const char *text, unsigned char attr) override;
    int libPrintRequsit(int kind, unsigned char attr, const char *t1, const char *t2, const char *t3,
                        const char *t4) override;
    int libCashInOut(const char *text, long long amount) override;
    int libCutDocument() override;
    int scrollPaper() override;
    PiritAnswer libReadSettingsTable(unsigned char table, int index) override;
    PiritAnswer libGetExErrorInfo(unsigned char kind) override;
    int libOpenShift(const char *cashier) override;
    int libPrintXReport(const char *cashier) override;
    int libPrintZReport(const char *cashier, int flags) override;

private:
    PiritAnswer query(const QString &key, const QString &logLine);
    int act(const QString &key, const QString &logLine);
};

} // namespace z7test

#endif
