#ifndef Z7_PLATFORM_WINDOWS_VIKIPRINT_PIRITLIB_H
#define Z7_PLATFORM_WINDOWS_VIKIPRINT_PIRITLIB_H

// The calls of the VikiPrint makers' library PiritLib that FrVikiPrint
// makes, one virtual per library function under the library's own name.
// Plain C++ (no Qt), so that the Windows binding (bind/PiritLibWin.cpp) can
// implement it with nothing but windows.h.
//
// Conventions of the library, kept here:
// - a function that acts answers 0 or an error code of the library or the
//   register; 1007, 1008, 1009 and 2001 mean the register cannot be reached;
// - a query answers a record: its code, the register's raw answer frame
//   (STX, packet number, command and error as two hexadecimal digits each,
//   fields each ended by FS, ETX, two check characters; read up to its
//   first zero byte) and a length the library gives;
// - texts are 8-bit IBM866 strings, zero-ended;
// - amounts of payments, comparisons and cash operations are kopecks,
//   quantities and prices of positions reals.

#include <string>

struct PiritAnswer
{
    int errCode = 0;
    unsigned char data[256] = {};
    int dataLength = 0;
};

struct PiritDate
{
    int year = 0;   // two digits
    int month = 0;
    int day = 0;
};

struct PiritTime
{
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class PiritLib
{
public:
    virtual ~PiritLib();

    // Whether the library is there to be called; otherwise `why` tells why
    // it could not be loaded (8-bit text).
    [[nodiscard]] virtual bool isLoaded(std::string *why) = 0;

    // Link and clock.
    [[nodiscard]] virtual int openPort(const char *port, long baud) = 0;
    [[nodiscard]] virtual int libCommandStart(PiritDate date, PiritTime time) = 0;
    virtual PiritAnswer libGetPiritDateTime() = 0;
    [[nodiscard]] virtual int libSetPiritDateTime(PiritDate date, PiritTime time) = 0;
    [[nodiscard]] virtual int libOpenCashDrawer(int pulse) = 0;

    // Status and information.
    [[nodiscard]] virtual int getStatusFlags(int *fatal, int *current, int *document) = 0;
    virtual PiritAnswer libGetKKTInfo(unsigned char request) = 0;
    virtual PiritAnswer libGetCountersAndRegisters(unsigned char request) = 0;
    virtual PiritAnswer libGetInfoFromECT(unsigned char request, int arg1, int arg2) = 0;
    virtual PiritAnswer libGetPrinterStatus() = 0;
    virtual PiritAnswer libGetReceiptData(unsigned char request) = 0;

    // Receipt.
    [[nodiscard]] virtual int libOpenDocument(unsigned char type, unsigned char department, const char *cashier,
                                long number) = 0;
    [[nodiscard]] virtual int libOpenDocumentEx(unsigned char type, unsigned char department, const char *cashier,
                                  long number, unsigned char taxSystem) = 0;
    [[nodiscard]] virtual int libAddPositionLarge(const char *name, const char *barcode, double quantity, double price,
                                    unsigned char tax, int position, unsigned char department, int arg8,
                                    double arg9, int paymentMethod, int paymentObject, const char *unit) = 0;
    [[nodiscard]] virtual int libSetExtraRequisiteEx(const char *t1, const char *t2, const char *t3, const char *t4,
                                       const char *t5, const char *t6, const char *t7, const char *t8,
                                       const char *t9, const char *t10, const char *t11, const char *t12,
                                       const char *t13, const char *t14, const char *t15, const char *t16,
                                       const char *t17, const char *t18) = 0;
    virtual PiritAnswer libMarkCodeValidation(const char *code, const char *quantity, int plannedStatus,
                                              int unit, int further) = 0;
    virtual PiritAnswer libConfirmMarkCode(int accept) = 0;
    [[nodiscard]] virtual int libAddMarkCode(const char *code, int plannedStatus, int unit, int checkResult) = 0;
    [[nodiscard]] virtual int libSubTotal() = 0;
    [[nodiscard]] virtual int libAddPayment(unsigned char type, long long amount, const char *text) = 0;
    [[nodiscard]] virtual int libSetBuyerAddress(const char *text) = 0;
    [[nodiscard]] virtual int libSetBuyerInn(const char *text) = 0;
    [[nodiscard]] virtual int libSetBuyerName(const char *text) = 0;
    [[nodiscard]] virtual int libCompareSum(long long amount) = 0;
    virtual PiritAnswer libCloseDocument(int cut) = 0;
    [[nodiscard]] virtual int libCancelDocument() = 0;

    // Text and cash.
    [[nodiscard]] virtual int libPrintString(const char *text, unsigned char attribute) = 0;
    [[nodiscard]] virtual int libPrintRequsit(int kind, unsigned char attribute, const char *text1, const char *text2,
                                const char *text3, const char *text4) = 0;
    [[nodiscard]] virtual int libCashInOut(const char *text, long long amount) = 0;
    [[nodiscard]] virtual int libCutDocument() = 0;
    [[nodiscard]] virtual int scrollPaper() = 0;

    // Tables, errors and reports.
    virtual PiritAnswer libReadSettingsTable(unsigned char table, int index) = 0;
    virtual PiritAnswer libGetExErrorInfo(unsigned char kind) = 0;
    [[nodiscard]] virtual int libOpenShift(const char *cashier) = 0;
    [[nodiscard]] virtual int libPrintXReport(const char *cashier) = 0;
    [[nodiscard]] virtual int libPrintZReport(const char *cashier, int flags) = 0;

    // The library in use: the loaded PiritLib on Windows, an absent library
    // elsewhere; tests put their double in its place. setCurrent(nullptr)
    // goes back to the default. The object set stays the caller's.
    static PiritLib *current();
    static void setCurrent(PiritLib *lib);

    // The code every call of a library that cannot be loaded answers: a
    // link code, so the operator is told the register cannot be reached.
    enum { NotLoaded = 2001 };
};

// A library that is not there: every call answers NotLoaded and sends
// nothing. The Windows binding answers so when PiritLib does not load.
class PiritAbsent : public PiritLib
{
public:
    [[nodiscard]] bool isLoaded(std::string *why) override;
    [[nodiscard]] int openPort(const char *, long) override { return NotLoaded; }
    [[nodiscard]] int libCommandStart(PiritDate, PiritTime) override { return NotLoaded; }
    PiritAnswer libGetPiritDateTime() override { return none(); }
    [[nodiscard]] int libSetPiritDateTime(PiritDate, PiritTime) override { return NotLoaded; }
    [[nodiscard]] int libOpenCashDrawer(int) override { return NotLoaded; }
    [[nodiscard]] int getStatusFlags(int *fatal, int *current, int *document) override;
    PiritAnswer libGetKKTInfo(unsigned char) override { return none(); }
    PiritAnswer libGetCountersAndRegisters(unsigned char) override { return none(); }
    PiritAnswer libGetInfoFromECT(unsigned char, int, int) override { return none(); }
    PiritAnswer libGetPrinterStatus() override { return none(); }
    PiritAnswer libGetReceiptData(unsigned char) override { return none(); }
    [[nodiscard]] int libOpenDocument(unsigned char, unsigned char, const char *, long) override { return NotLoaded; }
    [[nodiscard]] int libOpenDocumentEx(unsigned char, unsigned char, const char *, long, unsigned char) override
    {
        return NotLoaded;
    }
    [[nodiscard]] int libAddPositionLarge(const char *, const char *, double, double, unsigned char, int, unsigned char, int,
                            double, int, int, const char *) override
    {
        return NotLoaded;
    }
    [[nodiscard]] int libSetExtraRequisiteEx(const char *, const char *, const char *, const char *, const char *, const char *,
                               const char *, const char *, const char *, const char *, const char *, const char *,
                               const char *, const char *, const char *, const char *, const char *,
                               const char *) override
    {
        return NotLoaded;
    }
    PiritAnswer libMarkCodeValidation(const char *, const char *, int, int, int) override { return none(); }
    PiritAnswer libConfirmMarkCode(int) override { return none(); }
    [[nodiscard]] int libAddMarkCode(const char *, int, int, int) override { return NotLoaded; }
    [[nodiscard]] int libSubTotal() override { return NotLoaded; }
    [[nodiscard]] int libAddPayment(unsigned char, long long, const char *) override { return NotLoaded; }
    [[nodiscard]] int libSetBuyerAddress(const char *) override { return NotLoaded; }
    [[nodiscard]] int libSetBuyerInn(const char *) override { return NotLoaded; }
    [[nodiscard]] int libSetBuyerName(const char *) override { return NotLoaded; }
    [[nodiscard]] int libCompareSum(long long) override { return NotLoaded; }
    PiritAnswer libCloseDocument(int) override { return none(); }
    [[nodiscard]] int libCancelDocument() override { return NotLoaded; }
    [[nodiscard]] int libPrintString(const char *, unsigned char) override { return NotLoaded; }
    [[nodiscard]] int libPrintRequsit(int, unsigned char, const char *, const char *, const char *, const char *) override
    {
        return NotLoaded;
    }
    [[nodiscard]] int libCashInOut(const char *, long long) override { return NotLoaded; }
    [[nodiscard]] int libCutDocument() override { return NotLoaded; }
    [[nodiscard]] int scrollPaper() override { return NotLoaded; }
    PiritAnswer libReadSettingsTable(unsigned char, int) override { return none(); }
    PiritAnswer libGetExErrorInfo(unsigned char) override { return none(); }
    [[nodiscard]] int libOpenShift(const char *) override { return NotLoaded; }
    [[nodiscard]] int libPrintXReport(const char *) override { return NotLoaded; }
    [[nodiscard]] int libPrintZReport(const char *, int) override { return NotLoaded; }

    std::string reason = "PiritLib is not part of this build";

private:
    static PiritAnswer none()
    {
        PiritAnswer a;
        a.errCode = NotLoaded;
        return a;
    }
};

#ifdef _WIN32
// The binding to the PiritLib library (bind/PiritLibWin.cpp), made once.
PiritLib *piritWinLib();
#endif

#endif
