// The binding of PiritLib to the VikiPrint makers' library "PiritLib.dll"
// of the Windows build. The library is loaded by name at the first use and
// every function is looked up by its exported name; the declarations below
// are written from the calls FrVikiPrint makes, nothing else. The argument
// types, the calling convention and the packing of the answer record must
// be checked against the register maker's documentation before a release;
// the library is 32-bit, so is the desktop build that loads it. A library
// or a function that cannot be found answers 2001 (no link) to every call.
// Plain C++ and windows.h only: compiled for Windows alone and
// syntax-checked elsewhere with the MinGW cross compiler.
#include "platform/windows/vikiprint/PiritLib.h"

#include <windows.h>

#include <string>

// The convention matters in a 32-bit process, where caller and callee must agree on who clears the
// arguments off the stack. All the pointer types made by Z7_PIRIT_FN take it from here.
#define Z7_PIRIT_CALL __cdecl

namespace {

// Text goes to the library as the bytes the caller supplies; no method here converts the encoding.
typedef const char *S;

// Sends each call to the function of the same name in the library, and falls back to the "not
// loaded" answer when that function has no address. Unlike a check made once for the whole
// library, each call tests its own pointer, so a library that lacks one function still serves the
// others.
class PiritWin : public PiritAbsent
{
public:
    // Loads at the first call and repeats the stored outcome later. True means that the library
    // itself was loaded, not that every function was found in it.
    bool isLoaded(std::string *why) override
    {
        if (!tried) {
            // Marks the attempt before its result is known, so a failed load is not tried again in
            // this process.
            tried = true;
            dll = LoadLibraryW(L"PiritLib.dll");
            // Read at once, while the number still belongs to LoadLibraryW. A 64-bit process that
            // meets a 32-bit library gets 193 here, an absent file 126.
            if (!dll)
                reason = "LoadLibrary PiritLib.dll: error " + std::to_string(GetLastError());
            else
                resolve();
        }
        // The string is left empty by a successful load, unless the base class put a text there,
        // because resolve() records no absent names.
        if (why)
            *why = reason;
        return dll != nullptr;
    }

    int openPort(S port, long baud) override { return ci(p_openPort, port, baud); }
    int libCommandStart(PiritDate d, PiritTime t) override { return ci(p_libCommandStart, d, t); }
    PiritAnswer libGetPiritDateTime() override { return ca(p_libGetPiritDateTime); }
    int libSetPiritDateTime(PiritDate d, PiritTime t) override { return ci(p_libSetPiritDateTime, d, t); }
    int libOpenCashDrawer(int pulse) override { return ci(p_libOpenCashDrawer, pulse); }
    // Does not go through ci(), because the fallback has to deal with the three output pointers as
    // well; that is left to the base class.
    int getStatusFlags(int *f, int *c, int *d) override
    {
        // ready() stands first because it is what fills the pointer at the first use.
        if (!ready() || !p_getStatusFlags)
            return PiritAbsent::getStatusFlags(f, c, d);
        return p_getStatusFlags(f, c, d);
    }
    PiritAnswer libGetKKTInfo(unsigned char r) override { return ca(p_libGetKKTInfo, r); }
    PiritAnswer libGetCountersAndRegisters(unsigned char r) override { return ca(p_libGetCountersAndRegisters, r); }
    PiritAnswer libGetInfoFromECT(unsigned char r, int a, int b) override { return ca(p_libGetInfoFromECT, r, a, b); }
    PiritAnswer libGetPrinterStatus() override { return ca(p_libGetPrinterStatus); }
    PiritAnswer libGetReceiptData(unsigned char r) override { return ca(p_libGetReceiptData, r); }
    int libOpenDocument(unsigned char t, unsigned char d, S c, long n) override
    {
        return ci(p_libOpenDocument, t, d, c, n);
    }
    int libOpenDocumentEx(unsigned char t, unsigned char d, S c, long n, unsigned char s) override
    {
        return ci(p_libOpenDocumentEx, t, d, c, n, s);
    }
    // Several neighbouring arguments have types that convert into one another, so two swapped
    // numbers would still compile. The order here, in the ci() call and in the Z7_PIRIT_FN line
    // has to be kept equal by hand.
    int libAddPositionLarge(S name, S bar, double q, double p, unsigned char tax, int pos, unsigned char dep, int a8,
                            double a9, int method, int object, S unit) override
    {
        return ci(p_libAddPositionLarge, name, bar, q, p, tax, pos, dep, a8, a9, method, object, unit);
    }
    // All eighteen arguments have one type, so the compiler cannot notice a changed order. t1 to
    // t18 must be passed on in sequence and none left out.
    int libSetExtraRequisiteEx(S t1, S t2, S t3, S t4, S t5, S t6, S t7, S t8, S t9, S t10, S t11, S t12, S t13,
                               S t14, S t15, S t16, S t17, S t18) override
    {
        return ci(p_libSetExtraRequisiteEx, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16,
                  t17, t18);
    }
    PiritAnswer libMarkCodeValidation(S code, S qty, int st, int unit, int further) override
    {
        return ca(p_libMarkCodeValidation, code, qty, st, unit, further);
    }
    PiritAnswer libConfirmMarkCode(int accept) override { return ca(p_libConfirmMarkCode, accept); }
    int libAddMarkCode(S code, int st, int unit, int res) override { return ci(p_libAddMarkCode, code, st, unit, res); }
    int libSubTotal() override { return ci(p_libSubTotal); }
    // The sum travels as a 64-bit integer, which takes two stack slots in a 32-bit call. Narrowing
    // it in the pointer type would shift the text argument after it.
    int libAddPayment(unsigned char t, long long a, S text) override { return ci(p_libAddPayment, t, a, text); }
    int libSetBuyerAddress(S t) override { return ci(p_libSetBuyerAddress, t); }
    int libSetBuyerInn(S t) override { return ci(p_libSetBuyerInn, t); }
    int libSetBuyerName(S t) override { return ci(p_libSetBuyerName, t); }
    int libCompareSum(long long a) override { return ci(p_libCompareSum, a); }
    PiritAnswer libCloseDocument(int cut) override { return ca(p_libCloseDocument, cut); }
    int libCancelDocument() override { return ci(p_libCancelDocument); }
    int libPrintString(S t, unsigned char attr) override { return ci(p_libPrintString, t, attr); }
    int libPrintRequsit(int k, unsigned char attr, S t1, S t2, S t3, S t4) override
    {
        return ci(p_libPrintRequsit, k, attr, t1, t2, t3, t4);
    }
    int libCashInOut(S t, long long a) override { return ci(p_libCashInOut, t, a); }
    int libCutDocument() override { return ci(p_libCutDocument); }
    int scrollPaper() override { return ci(p_scrollPaper); }
    PiritAnswer libReadSettingsTable(unsigned char t, int i) override { return ca(p_libReadSettingsTable, t, i); }
    PiritAnswer libGetExErrorInfo(unsigned char k) override { return ca(p_libGetExErrorInfo, k); }
    int libOpenShift(S c) override { return ci(p_libOpenShift, c); }
    int libPrintXReport(S c) override { return ci(p_libPrintXReport, c); }
    int libPrintZReport(S c, int f) override { return ci(p_libPrintZReport, c, f); }

private:
    // Short names for the signature table below. An A is returned by value, so its size and layout
    // belong to the binary interface just as the arguments do.
    typedef unsigned char B;
    typedef PiritAnswer A;
// Makes a pointer type and a null member from one line: openPort gives T_openPort, an int function
// of (S, long), and p_openPort. A wrong number of arguments fails to compile where the override
// calls it, but a wrong numeric type is converted silently by f(args...).
#define Z7_PIRIT_FN(name, ret, args) \
    typedef ret(Z7_PIRIT_CALL *T_##name) args; \
    T_##name p_##name = nullptr;
    Z7_PIRIT_FN(openPort, int, (S, long))
    Z7_PIRIT_FN(libCommandStart, int, (PiritDate, PiritTime))
    Z7_PIRIT_FN(libGetPiritDateTime, A, ())
    Z7_PIRIT_FN(libSetPiritDateTime, int, (PiritDate, PiritTime))
    Z7_PIRIT_FN(libOpenCashDrawer, int, (int))
    Z7_PIRIT_FN(getStatusFlags, int, (int *, int *, int *))
    Z7_PIRIT_FN(libGetKKTInfo, A, (B))
    Z7_PIRIT_FN(libGetCountersAndRegisters, A, (B))
    Z7_PIRIT_FN(libGetInfoFromECT, A, (B, int, int))
    Z7_PIRIT_FN(libGetPrinterStatus, A, ())
    Z7_PIRIT_FN(libGetReceiptData, A, (B))
    Z7_PIRIT_FN(libOpenDocument, int, (B, B, S, long))
    Z7_PIRIT_FN(libOpenDocumentEx, int, (B, B, S, long, B))
    Z7_PIRIT_FN(libAddPositionLarge, int, (S, S, double, double, B, int, B, int, double, int, int, S))
    Z7_PIRIT_FN(libSetExtraRequisiteEx, int, (S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S))
    Z7_PIRIT_FN(libMarkCodeValidation, A, (S, S, int, int, int))
    Z7_PIRIT_FN(libConfirmMarkCode, A, (int))
    Z7_PIRIT_FN(libAddMarkCode, int, (S, int, int, int))
    Z7_PIRIT_FN(libSubTotal, int, ())
    Z7_PIRIT_FN(libAddPayment, int, (B, long long, S))
    Z7_PIRIT_FN(libSetBuyerAddress, int, (S))
    Z7_PIRIT_FN(libSetBuyerInn, int, (S))
    Z7_PIRIT_FN(libSetBuyerName, int, (S))
    Z7_PIRIT_FN(libCompareSum, int, (long long))
    Z7_PIRIT_FN(libCloseDocument, A, (int))
    Z7_PIRIT_FN(libCancelDocument, int, ())
    Z7_PIRIT_FN(libPrintString, int, (S, B))
    Z7_PIRIT_FN(libPrintRequsit, int, (int, B, S, S, S, S))
    Z7_PIRIT_FN(libCashInOut, int, (S, long long))
    Z7_PIRIT_FN(libCutDocument, int, ())
    Z7_PIRIT_FN(scrollPaper, int, ())
    Z7_PIRIT_FN(libReadSettingsTable, A, (B, int))
    Z7_PIRIT_FN(libGetExErrorInfo, A, (B))
    Z7_PIRIT_FN(libOpenShift, int, (S))
    Z7_PIRIT_FN(libPrintXReport, int, (S))
    Z7_PIRIT_FN(libPrintZReport, int, (S, int))
#undef Z7_PIRIT_FN

    bool ready() { return isLoaded(nullptr); }

    // Common path of the calls that answer an int code. The condition groups as (ready() && f), so
    // NotLoaded comes back both for an absent library and for an absent function, and the caller
    // cannot tell the two apart by the code.
    template <typename F, typename... Args>
    int ci(F f, Args... args)
    {
        return ready() && f ? f(args...) : NotLoaded;
    }
    // The counterpart of ci() for calls that answer a record; a plain code cannot be returned
    // there, so the failure is put into errCode.
    template <typename F, typename... Args>
    PiritAnswer ca(F f, Args... args)
    {
        if (ready() && f)
            return f(args...);
        // Nothing but errCode is set here, so the other fields hold what PiritAnswer gives them by
        // default and are no data from the register.
        PiritAnswer a;
        a.errCode = NotLoaded;
        return a;
    }
    template <typename F>
    void get(F &f, const char *name)
    {
        // An absent function leaves its pointer null without any message; ci(), ca() and
        // getStatusFlags() test for that at the call.
        f = reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(dll, name)));
    }

    void resolve()
    {
// The exported name is the member's name without p_, so p_openPort is looked up as "openPort". A
// function declared with Z7_PIRIT_FN but left out of this list would keep a null pointer and
// answer NotLoaded for good.
#define Z7_PIRIT_GET(name) get(p_##name, #name);
        Z7_PIRIT_GET(openPort) Z7_PIRIT_GET(libCommandStart) Z7_PIRIT_GET(libGetPiritDateTime)
        Z7_PIRIT_GET(libSetPiritDateTime) Z7_PIRIT_GET(libOpenCashDrawer) Z7_PIRIT_GET(getStatusFlags)
        Z7_PIRIT_GET(libGetKKTInfo) Z7_PIRIT_GET(libGetCountersAndRegisters) Z7_PIRIT_GET(libGetInfoFromECT)
        Z7_PIRIT_GET(libGetPrinterStatus) Z7_PIRIT_GET(libGetReceiptData) Z7_PIRIT_GET(libOpenDocument)
        Z7_PIRIT_GET(libOpenDocumentEx) Z7_PIRIT_GET(libAddPositionLarge) Z7_PIRIT_GET(libSetExtraRequisiteEx)
        Z7_PIRIT_GET(libMarkCodeValidation) Z7_PIRIT_GET(libConfirmMarkCode) Z7_PIRIT_GET(libAddMarkCode)
        Z7_PIRIT_GET(libSubTotal) Z7_PIRIT_GET(libAddPayment) Z7_PIRIT_GET(libSetBuyerAddress)
        Z7_PIRIT_GET(libSetBuyerInn) Z7_PIRIT_GET(libSetBuyerName) Z7_PIRIT_GET(libCompareSum)
        Z7_PIRIT_GET(libCloseDocument) Z7_PIRIT_GET(libCancelDocument) Z7_PIRIT_GET(libPrintString)
        Z7_PIRIT_GET(libPrintRequsit) Z7_PIRIT_GET(libCashInOut) Z7_PIRIT_GET(libCutDocument)
        Z7_PIRIT_GET(scrollPaper) Z7_PIRIT_GET(libReadSettingsTable) Z7_PIRIT_GET(libGetExErrorInfo)
        Z7_PIRIT_GET(libOpenShift) Z7_PIRIT_GET(libPrintXReport) Z7_PIRIT_GET(libPrintZReport)
#undef Z7_PIRIT_GET
    }

    bool tried = false;
    // Never released by this class, because the pointers above point into the loaded library.
    HMODULE dll = nullptr;
};

} // namespace

PiritLib *piritWinLib()
{
    // One object for the whole process, created at the first call and not to be deleted by the
    // caller. It holds the load state, so a second object would load and look up everything again.
    static PiritWin lib;
    return &lib;
}
