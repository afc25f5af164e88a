#include "platform/windows/atol/Fptr10Lib.h"

namespace {

#ifndef _WIN32
// The library of a build without fptr10: it is never loaded, and every call
// fails without touching anything.
class Fptr10Absent : public Fptr10Lib
{
public:
    bool isLoaded(std::string *why) override
    {
        if (why)
            *why = "fptr10.dll is not part of this build";
        return false;
    }
    int libfptr_create(Handle *handle) override
    {
        // Clearing the handle keeps the caller from going on with an uninitialised pointer after
        // the failure.
        if (handle)
            *handle = nullptr;
        return -1;
    }
    void libfptr_destroy(Handle *handle) override
    {
        if (handle)
            *handle = nullptr;
    }
    const char *libfptr_get_version_string() override { return ""; }
    int libfptr_set_settings(Handle, const char16_t *) override { return -1; }
    int libfptr_get_settings(Handle, char16_t *buf, int size) override
    {
        // Leaves an empty, terminated string for callers that read the buffer without looking at
        // the result. The size test protects a buffer of length zero.
        if (buf && size > 0)
            buf[0] = 0;
        return 0;
    }
    int libfptr_set_single_setting(Handle, const char16_t *, const char16_t *) override { return -1; }
    int libfptr_apply_single_settings(Handle) override { return -1; }
    int libfptr_open(Handle) override { return -1; }
    int libfptr_is_opened(Handle) override { return 0; }
    int libfptr_close(Handle) override { return -1; }
    void libfptr_set_param_int(Handle, int, unsigned int) override {}
    void libfptr_set_param_bool(Handle, int, int) override {}
    void libfptr_set_param_double(Handle, int, double) override {}
    void libfptr_set_param_str(Handle, int, const char16_t *) override {}
    void libfptr_set_param_bytearray(Handle, int, const unsigned char *, int) override {}
    void libfptr_set_param_datetime(Handle, int, int, int, int, int, int, int) override {}
    unsigned int libfptr_get_param_int(Handle, int) override { return 0; }
    int libfptr_get_param_bool(Handle, int) override { return 0; }
    double libfptr_get_param_double(Handle, int) override { return 0; }
    int libfptr_get_param_str(Handle, int, char16_t *buf, int size) override
    {
        if (buf && size > 0)
            buf[0] = 0;
        return 0;
    }
    int libfptr_get_param_bytearray(Handle, int, unsigned char *, int) override { return 0; }
    void libfptr_get_param_datetime(Handle, int, int *y, int *mo, int *d, int *h, int *mi, int *s) override
    {
        // Any of the six pointers may be null; the others are set to 0.
        for (int *p : {y, mo, d, h, mi, s})
            if (p)
                *p = 0;
    }
    // Stays 0 even after a call that returned -1, so here a failure shows in the call's own
    // result.
    int libfptr_error_code(Handle) override { return 0; }
    int libfptr_error_description(Handle, char16_t *buf, int size) override
    {
        if (buf && size > 0)
            buf[0] = 0;
        return 0;
    }
// Defines one failing method for a name from the action list, so a name added to that list needs
// no extra code here.
#define Z7_ABSENT_ACTION(name) \
    int libfptr_##name(Handle) override { return -1; }
    Z7_FPTR10_ACTIONS(Z7_ABSENT_ACTION)
#undef Z7_ABSENT_ACTION
};
#endif

// Not owned: setCurrent neither copies nor deletes, so the caller must keep the object alive while
// it is installed.
Fptr10Lib *installed = nullptr;

Fptr10Lib *defaultLib()
{
#ifdef _WIN32
    return fptr10WinLib();
#else
    // Created at the first call and kept until the program ends, so the returned pointer stays
    // valid.
    static Fptr10Absent absent;
    return &absent;
#endif
}

} // namespace

Fptr10Lib::~Fptr10Lib() = default;

Fptr10Lib *Fptr10Lib::current()
{
    return installed ? installed : defaultLib();
}

void Fptr10Lib::setCurrent(Fptr10Lib *lib)
{
    // Null removes the installed library, and current falls back to the default one.
    installed = lib;
}
