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

class Fptr10Lib
{
public:
    typedef void *Handle;

    virtual ~Fptr10Lib();

    // Whether the library is there to be called; otherwise `why` tells why
    // it could not be loaded (8-bit text).
    virtual bool isLoaded(std::string *why) = 0;

    virtual int libfptr_create(Handle *handle) = 0;
    virtual void libfptr_destroy(Handle *handle) = 0;
    virtual const char *libfptr_get_version_string() = 0;

    virtual int libfptr_set_settings(Handle h, const char16_t *settings) = 0;
    virtual int libfptr_get_settings(Handle h, char16_t *buf, int size) = 0;
    virtual int libfptr_set_single_setting(Handle h, const char16_t *key, const char16_t *value) = 0;
    virtual int libfptr_apply_single_settings(Handle h) = 0;
    virtual int libfptr_open(Handle h) = 0;
    virtual int libfptr_is_opened(Handle h) = 0;
    virtual int libfptr_close(Handle h) = 0;

    virtual void libfptr_set_param_int(Handle h, int param, unsigned int value) = 0;
    virtual void libfptr_set_param_bool(Handle h, int param, int value) = 0;
    virtual void libfptr_set_param_double(Handle h, int param, double value) = 0;
    virtual void libfptr_set_param_str(Handle h, int param, const char16_t *value) = 0;
    virtual void libfptr_set_param_bytearray(Handle h, int param, const unsigned char *value, int size) = 0;
    virtual void libfptr_set_param_datetime(Handle h, int param, int year, int month, int day, int hour,
                                            int minute, int second) = 0;
    virtual unsigned int libfptr_get_param_int(Handle h, int param) = 0;
    virtual int libfptr_get_param_bool(Handle h, int param) = 0;
    virtual double libfptr_get_param_double(Handle h, int param) = 0;
    virtual int libfptr_get_param_str(Handle h, int param, char16_t *buf, int size) = 0;
    virtual int libfptr_get_param_bytearray(Handle h, int param, unsigned char *buf, int size) = 0;
    virtual void libfptr_get_param_datetime(Handle h, int param, int *year, int *month, int *day, int *hour,
                                            int *minute, int *second) = 0;

    virtual int libfptr_error_code(Handle h) = 0;
    virtual int libfptr_error_description(Handle h, char16_t *buf, int size) = 0;

    // The calls with a result code and no argument but the handle.
    virtual int libfptr_query_data(Handle h) = 0;
    virtual int libfptr_fn_query_data(Handle h) = 0;
    virtual int libfptr_read_device_setting(Handle h) = 0;
    virtual int libfptr_write_device_setting(Handle h) = 0;
    virtual int libfptr_write_date_time(Handle h) = 0;
    virtual int libfptr_process_json(Handle h) = 0;
    virtual int libfptr_open_shift(Handle h) = 0;
    virtual int libfptr_report(Handle h) = 0;
    virtual int libfptr_cash_income(Handle h) = 0;
    virtual int libfptr_cash_outcome(Handle h) = 0;
    virtual int libfptr_open_drawer(Handle h) = 0;
    virtual int libfptr_operator_login(Handle h) = 0;
    virtual int libfptr_open_receipt(Handle h) = 0;
    virtual int libfptr_registration(Handle h) = 0;
    virtual int libfptr_payment(Handle h) = 0;
    virtual int libfptr_receipt_total(Handle h) = 0;
    virtual int libfptr_close_receipt(Handle h) = 0;
    virtual int libfptr_cancel_receipt(Handle h) = 0;
    virtual int libfptr_check_document_closed(Handle h) = 0;
    virtual int libfptr_continue_print(Handle h) = 0;
    virtual int libfptr_write_sales_notice(Handle h) = 0;
    virtual int libfptr_util_form_tlv(Handle h) = 0;
    virtual int libfptr_begin_marking_code_validation(Handle h) = 0;
    virtual int libfptr_get_marking_code_validation_status(Handle h) = 0;
    virtual int libfptr_accept_marking_code(Handle h) = 0;
    virtual int libfptr_cancel_marking_code_validation(Handle h) = 0;
    virtual int libfptr_clear_marking_code_validation_result(Handle h) = 0;
    virtual int libfptr_begin_read_records(Handle h) = 0;
    virtual int libfptr_read_next_record(Handle h) = 0;
    virtual int libfptr_end_read_records(Handle h) = 0;
    virtual int libfptr_get_last_document_journal(Handle h) = 0;
    virtual int libfptr_begin_nonfiscal_document(Handle h) = 0;
    virtual int libfptr_end_nonfiscal_document(Handle h) = 0;
    virtual int libfptr_print_text(Handle h) = 0;
    virtual int libfptr_print_barcode(Handle h) = 0;
    virtual int libfptr_cut(Handle h) = 0;
    virtual int libfptr_line_feed(Handle h) = 0;
    virtual int libfptr_beep(Handle h) = 0;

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
