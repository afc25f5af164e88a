// The binding of Fptr10Lib to the ATOL driver library "fptr10.dll" of the
// Windows build. The library is loaded by name at the first use and every
// function is looked up by its exported name; the declarations below are
// written from the calls the driver makes. Check them (argument types and
// the calling convention) against the maker's documentation before a
// release. Plain C++ and windows.h only: this file is compiled for Windows
// alone and syntax-checked elsewhere with the MinGW cross compiler.
#include "platform/windows/atol/Fptr10Lib.h"

#include <windows.h>

#include <string>

// One place sets the convention for every pointer type below. In a 32-bit process a convention
// that differs from the library's leaves the stack wrong after a call, and the casts in get() hide
// such a mismatch from the compiler.
#define Z7_FPTR_CALL __cdecl

namespace {

// The Handle of the interface has to be this same type: libfptr_create and libfptr_destroy pass a
// Handle * where an H * is expected, without a cast.
typedef void *H;
typedef int(Z7_FPTR_CALL *FnCreate)(H *);
typedef int(Z7_FPTR_CALL *FnDestroy)(H *);
typedef const char *(Z7_FPTR_CALL *FnVersion)();
// Shared by the calls that take the handle alone, among them all the functions of the
// Z7_FPTR10_ACTIONS list.
typedef int(Z7_FPTR_CALL *FnH)(H);
typedef int(Z7_FPTR_CALL *FnHStr)(H, const wchar_t *);
typedef int(Z7_FPTR_CALL *FnHBuf)(H, wchar_t *, int);
typedef int(Z7_FPTR_CALL *FnHStrStr)(H, const wchar_t *, const wchar_t *);
typedef void(Z7_FPTR_CALL *FnSetInt)(H, int, unsigned int);
typedef void(Z7_FPTR_CALL *FnSetBool)(H, int, int);
typedef void(Z7_FPTR_CALL *FnSetDouble)(H, int, double);
typedef void(Z7_FPTR_CALL *FnSetStr)(H, int, const wchar_t *);
typedef void(Z7_FPTR_CALL *FnSetBytes)(H, int, const unsigned char *, int);
typedef void(Z7_FPTR_CALL *FnSetDateTime)(H, int, int, int, int, int, int, int);
typedef unsigned int(Z7_FPTR_CALL *FnGetInt)(H, int);
typedef int(Z7_FPTR_CALL *FnGetBool)(H, int);
typedef double(Z7_FPTR_CALL *FnGetDouble)(H, int);
typedef int(Z7_FPTR_CALL *FnGetStr)(H, int, wchar_t *, int);
typedef int(Z7_FPTR_CALL *FnGetBytes)(H, int, unsigned char *, int);
typedef void(Z7_FPTR_CALL *FnGetDateTime)(H, int, int *, int *, int *, int *, int *, int *);

// The w() helpers only relabel the pointer and convert nothing, so both types must have the same
// width. With a four-byte wchar_t the library would read two characters as one.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "the library's wide characters are two bytes");

const wchar_t *w(const char16_t *s) { return reinterpret_cast<const wchar_t *>(s); }
// Overload for buffers the library writes into, as in libfptr_get_settings; the const one serves
// input strings. The length that goes with the buffer is passed on unchanged, so it stays in the
// units the caller gave.
wchar_t *w(char16_t *s) { return reinterpret_cast<wchar_t *>(s); }

// Forwards each call of Fptr10Lib through a pointer that resolve() has looked up. The forwarding
// methods do not test their pointer, so isLoaded() must have answered true before any of them is
// called; until then the pointers are null.
class Fptr10Win : public Fptr10Lib
{
public:
    // The first call loads the library and looks up the functions; later calls repeat the stored
    // outcome. One absent function is enough for false, even though the library itself stays
    // loaded.
    bool isLoaded(std::string *why) override
    {
        if (!tried) {
            // Set before the attempt, so a failed load is not repeated: a library installed
            // afterwards is noticed only by a new process.
            tried = true;
            dll = LoadLibraryW(L"fptr10.dll");
            // The error number is read straight after the failed load, before another system call
            // can replace it. An absent file, for example, gives "LoadLibrary fptr10.dll: error
            // 126".
            if (!dll)
                error = "LoadLibrary fptr10.dll: error " + std::to_string(GetLastError());
            else
                resolve();
        }
        // On success this clears the caller's string, since error is then empty.
        if (why)
            *why = error;
        return dll != nullptr && error.empty();
    }

    int libfptr_create(Handle *h) override { return pCreate(h); }
    void libfptr_destroy(Handle *h) override { pDestroy(h); }
    const char *libfptr_get_version_string() override { return pVersion(); }
    int libfptr_set_settings(Handle h, const char16_t *s) override { return pSetSettings(h, w(s)); }
    int libfptr_get_settings(Handle h, char16_t *b, int n) override { return pGetSettings(h, w(b), n); }
    int libfptr_set_single_setting(Handle h, const char16_t *k, const char16_t *v) override
    {
        return pSetSingle(h, w(k), w(v));
    }
    int libfptr_apply_single_settings(Handle h) override { return pApplySingle(h); }
    int libfptr_open(Handle h) override { return pOpen(h); }
    int libfptr_is_opened(Handle h) override { return pIsOpened(h); }
    int libfptr_close(Handle h) override { return pClose(h); }
    void libfptr_set_param_int(Handle h, int p, unsigned int v) override { pSetInt(h, p, v); }
    void libfptr_set_param_bool(Handle h, int p, int v) override { pSetBool(h, p, v); }
    void libfptr_set_param_double(Handle h, int p, double v) override { pSetDouble(h, p, v); }
    void libfptr_set_param_str(Handle h, int p, const char16_t *v) override { pSetStr(h, p, w(v)); }
    void libfptr_set_param_bytearray(Handle h, int p, const unsigned char *v, int n) override { pSetBytes(h, p, v, n); }
    void libfptr_set_param_datetime(Handle h, int p, int y, int mo, int d, int hh, int mi, int s) override
    {
        pSetDateTime(h, p, y, mo, d, hh, mi, s);
    }
    unsigned int libfptr_get_param_int(Handle h, int p) override { return pGetInt(h, p); }
    int libfptr_get_param_bool(Handle h, int p) override { return pGetBool(h, p); }
    double libfptr_get_param_double(Handle h, int p) override { return pGetDouble(h, p); }
    int libfptr_get_param_str(Handle h, int p, char16_t *b, int n) override { return pGetStr(h, p, w(b), n); }
    int libfptr_get_param_bytearray(Handle h, int p, unsigned char *b, int n) override { return pGetBytes(h, p, b, n); }
    void libfptr_get_param_datetime(Handle h, int p, int *y, int *mo, int *d, int *hh, int *mi, int *s) override
    {
        pGetDateTime(h, p, y, mo, d, hh, mi, s);
    }
    int libfptr_error_code(Handle h) override { return pErrorCode(h); }
    int libfptr_error_description(Handle h, char16_t *b, int n) override { return pErrorDescription(h, w(b), n); }

// The list Z7_FPTR10_ACTIONS is expanded three times in this class: here for the overrides, in
// resolve() for the lookups and at the end for the pointers. A name added to the list therefore
// gets all three parts at once, provided its function takes the handle alone and returns int.
#define Z7_FPTR_ACTION_CALL(name)                                                                           \
    int libfptr_##name(Handle h) override { return a_##name(h); }
    Z7_FPTR10_ACTIONS(Z7_FPTR_ACTION_CALL)

private:
    // F is deduced from the member passed in, so the address takes that member's declared type.
    // Nothing compares this type with the real function; a wrong typedef shows itself only when
    // the call is made.
    template <typename F>
    void get(F &f, const char *name)
    {
        // The step through void * keeps compilers from warning about a cast between unrelated
        // function types.
        f = reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(dll, name)));
        // Keeps the first absent name and lets the remaining lookups go on. If two functions are
        // absent, the message names the one resolve() asks for first.
        if (!f && error.empty())
            error = std::string("fptr10.dll has no ") + name;
    }

    void resolve()
    {
        get(pCreate, "libfptr_create");
        get(pDestroy, "libfptr_destroy");
        get(pVersion, "libfptr_get_version_string");
        get(pSetSettings, "libfptr_set_settings");
        get(pGetSettings, "libfptr_get_settings");
        get(pSetSingle, "libfptr_set_single_setting");
        get(pApplySingle, "libfptr_apply_single_settings");
        get(pOpen, "libfptr_open");
        get(pIsOpened, "libfptr_is_opened");
        get(pClose, "libfptr_close");
        get(pSetInt, "libfptr_set_param_int");
        get(pSetBool, "libfptr_set_param_bool");
        get(pSetDouble, "libfptr_set_param_double");
        get(pSetStr, "libfptr_set_param_str");
        get(pSetBytes, "libfptr_set_param_bytearray");
        get(pSetDateTime, "libfptr_set_param_datetime");
        get(pGetInt, "libfptr_get_param_int");
        get(pGetBool, "libfptr_get_param_bool");
        get(pGetDouble, "libfptr_get_param_double");
        get(pGetStr, "libfptr_get_param_str");
        get(pGetBytes, "libfptr_get_param_bytearray");
        get(pGetDateTime, "libfptr_get_param_datetime");
        get(pErrorCode, "libfptr_error_code");
        get(pErrorDescription, "libfptr_error_description");
// The two literals join into the exported name: for an entry foo the pointer a_foo is filled from
// "libfptr_foo".
#define Z7_FPTR_ACTION_GET(name) get(a_##name, "libfptr_" #name);
        Z7_FPTR10_ACTIONS(Z7_FPTR_ACTION_GET)
    }

    bool tried = false;
    // Not released anywhere in the class, so the looked-up addresses stay valid until the process
    // ends.
    HMODULE dll = nullptr;
    // Empty means that no step has failed so far; isLoaded() relies on this as well as on dll.
    std::string error;
    FnCreate pCreate = nullptr;
    FnDestroy pDestroy = nullptr;
    FnVersion pVersion = nullptr;
    FnHStr pSetSettings = nullptr;
    FnHBuf pGetSettings = nullptr;
    FnHStrStr pSetSingle = nullptr;
    FnH pApplySingle = nullptr;
    FnH pOpen = nullptr;
    FnH pIsOpened = nullptr;
    FnH pClose = nullptr;
    FnSetInt pSetInt = nullptr;
    FnSetBool pSetBool = nullptr;
    FnSetDouble pSetDouble = nullptr;
    FnSetStr pSetStr = nullptr;
    FnSetBytes pSetBytes = nullptr;
    FnSetDateTime pSetDateTime = nullptr;
    FnGetInt pGetInt = nullptr;
    FnGetBool pGetBool = nullptr;
    FnGetDouble pGetDouble = nullptr;
    FnGetStr pGetStr = nullptr;
    FnGetBytes pGetBytes = nullptr;
    FnGetDateTime pGetDateTime = nullptr;
    FnH pErrorCode = nullptr;
    FnHBuf pErrorDescription = nullptr;
#define Z7_FPTR_ACTION_PTR(name) FnH a_##name = nullptr;
    Z7_FPTR10_ACTIONS(Z7_FPTR_ACTION_PTR)
};

} // namespace

Fptr10Lib *fptr10WinLib()
{
    // Built at the first call and shared by all callers, who must not delete it. Building it does
    // not load the library; isLoaded() does.
    static Fptr10Win lib;
    return &lib;
}
