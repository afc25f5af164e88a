#ifndef Z7_PLATFORM_WINDOWS_ATOL_FPTR10LIB_H
#define Z7_PLATFORM_WINDOWS_ATOL_FPTR10LIB_H

// The calls of the ATOL driver library fptr10 that the ATOL drivers make,
// one virtual per library function under the library's own name. Plain C++
// (no Qt), so that the Windows binding (bind/Fptr10LibWin.cpp) can implement
// it with nothing but windows.h.
//
// Conventions of the library, kept here:
// - every call but create, destroy and the version takes the handle first;
// - a negative result is the only failure; the error number and text are
//   then read with libfptr_error_code and libfptr_error_description;
// - wide texts are UTF-16 (the library's two-byte characters), zero-ended;
// - a getter of a text or bytes fills at most the buffer it is given and
//   answers the size needed, so that the caller can enlarge and ask again.

#include <string>

// The library's calls with a result code and no argument but the handle, as
// an X macro: X(query_data) stands for libfptr_query_data.
#define Z7_FPTR10_ACTIONS(X)                                                                                \
    X(query_data) X(fn_query_data) X(read_device_setting) X(write_device_setting) X(write_date_time)        \
    X(process_json) X(open_shift) X(report) X(cash_income) X(cash_outcome) X(open_drawer) X(operator_login) \
    X(open_receipt) X(registration) X(payment) X(receipt_total) X(close_receipt) X(cancel_receipt)          \
    X(check_document_closed) X(continue_print) X(write_sales_notice) X(util_form_tlv)                       \
    X(begin_marking_code_validation) X(get_marking_code_validation_status) X(accept_marking_code)           \
    X(cancel_marking_code_validation) X(clear_marking_code_validation_result) X(begin_read_records)         \
    X(read_next_record) X(end_read_records) X(get_last_document_journal) X(begin_nonfiscal_document)        \
    X(end_nonfiscal_document) X(print_text) X(print_barcode) X(cut) X(line_feed) X(beep)

class Fptr10Lib
{
public:
    typedef void *Handle;

    virtual ~Fptr10Lib();

    // Whether the library is there to be called; otherwise `why` tells why
    // it could not be loaded (8-bit text).
    [[nodiscard]] virtual bool isLoaded(std::string *why) = 0;

    [[nodiscard]] virtual int libfptr_create(Handle *handle) = 0;
    virtual void libfptr_destroy(Handle *handle) = 0;
    virtual const char *libfptr_get_version_string() = 0;

    [[nodiscard]] virtual int libfptr_set_settings(Handle h, const char16_t *settings) = 0;
    [[nodiscard]] virtual int libfptr_get_settings(Handle h, char16_t *buf, int size) = 0;
    [[nodiscard]] virtual int libfptr_set_single_setting(Handle h, const char16_t *key, const char16_t *value) = 0;
    [[nodiscard]] virtual int libfptr_apply_single_settings(Handle h) = 0;
    [[nodiscard]] virtual int libfptr_open(Handle h) = 0;
    [[nodiscard]] virtual int libfptr_is_opened(Handle h) = 0;
    [[nodiscard]] virtual int libfptr_close(Handle h) = 0;

    virtual void libfptr_set_param_int(Handle h, int param, unsigned int value) = 0;
    virtual void libfptr_set_param_bool(Handle h, int param, int value) = 0;
    virtual void libfptr_set_param_double(Handle h, int param, double value) = 0;
    virtual void libfptr_set_param_str(Handle h, int param, const char16_t *value) = 0;
    virtual void libfptr_set_param_bytearray(Handle h, int param, const unsigned char *value, int size) = 0;
    virtual void libfptr_set_param_datetime(Handle h, int param, int year, int month, int day, int hour,
                                            int minute, int second) = 0;
    virtual unsigned int libfptr_get_param_int(Handle h, int param) = 0;
    [[nodiscard]] virtual int libfptr_get_param_bool(Handle h, int param) = 0;
    virtual double libfptr_get_param_double(Handle h, int param) = 0;
    [[nodiscard]] virtual int libfptr_get_param_str(Handle h, int param, char16_t *buf, int size) = 0;
    [[nodiscard]] virtual int libfptr_get_param_bytearray(Handle h, int param, unsigned char *buf, int size) = 0;
    virtual void libfptr_get_param_datetime(Handle h, int param, int *year, int *month, int *day, int *hour,
                                            int *minute, int *second) = 0;

    [[nodiscard]] virtual int libfptr_error_code(Handle h) = 0;
    [[nodiscard]] virtual int libfptr_error_description(Handle h, char16_t *buf, int size) = 0;

    // The calls with a result code and no argument but the handle.
#define Z7_FPTR10_ACTION_DECL(name) virtual int libfptr_##name(Handle h) = 0;
    Z7_FPTR10_ACTIONS(Z7_FPTR10_ACTION_DECL)
#undef Z7_FPTR10_ACTION_DECL

    // The library in use: the loaded fptr10 on Windows, an absent library
    // elsewhere; tests put their double in its place. setCurrent(nullptr)
    // goes back to the default. The object set stays the caller's.
    static Fptr10Lib *current();
    static void setCurrent(Fptr10Lib *lib);
};

#ifdef _WIN32
// The binding to "fptr10.dll" (bind/Fptr10LibWin.cpp), made once.
Fptr10Lib *fptr10WinLib();
#endif

#endif
