#ifndef Z7_TESTS_PLATFORM_WINDOWS_FPTR10DOUBLE_H
#define Z7_TESTS_PLATFORM_WINDOWS_FPTR10DOUBLE_H

// A scripted fptr10 for the ATOL driver's tests: it keeps the parameters the
// driver sets (by number, until the next call that acts), answers the
// parameters of a query from a script per call and kind, fails calls as
// scripted (a negative result, an error number and a description), answers
// texts and bytes with the library's "size needed" protocol, and logs every
// call that acts with the parameters in force at that moment. While it
// lives it is Fptr10Lib::current().

#include "platform/windows/atol/Fptr10Lib.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace z7test {

class Fptr10Double : public Fptr10Lib
{
public:
    struct Failure {
        int code = 0;
        QString text;
    };

    Fptr10Double();
    ~Fptr10Double() override;

    // --- the script
    bool loaded = true;
    std::string loadError = "LoadLibrary fptr10.dll: error 126";
    QByteArray version = "10.9.8.2";
    // The serial speed at which the register answers; 0 any.
    int openSpeed = 0;
    // The library opens but does not report the connection open.
    bool neverOpened = false;
    // The next calls of a name (without "libfptr_") fail, in order; a
    // failure with code 0 lets its call succeed.
    QMap<QString, QList<Failure>> failures;
    void fail(const QString &call, int code, const QString &text) { failures[call] << Failure{code, text}; }
    // Parameters answered after a successful call: by "query_data:<kind>",
    // "fn_query_data:<kind>" or the plain call name.
    QMap<QString, QMap<int, QVariant>> answers;
    // Parameters answered whatever the call.
    QMap<int, QVariant> always;
    // With scriptRecords on, each read_next_record answers the next of these
    // records and fails with code 1 once they are read.
    bool scriptRecords = false;
    QList<QMap<int, QVariant>> records;

    // --- what happened
    QStringList calls;
    QList<int> descSizes, strSizes, byteSizes;   // buffer sizes the getters were given
    QMap<int, QVariant> params;                  // the parameters set since the last acting call
    QMap<int, QVariant> lastSet;                 // every parameter last set, kept
    QString settings;                            // the last settings object
    int created = 0, destroyed = 0, opens = 0, closes = 0;
    QString callLog() const { return calls.join(QLatin1Char('\n')) + QLatin1Char('\n'); }

    // --- Fptr10Lib
    bool isLoaded(std::string *why) override;
    int libfptr_create(Handle *handle) override;
    void libfptr_destroy(Handle *handle) override;
    const char *libfptr_get_version_string() override;
    int libfptr_set_settings(Handle h, const char16_t *settings) override;
    int libfptr_get_settings(Handle h, char16_t *buf, int size) override;
    int libfptr_set_single_setting(Handle h, const char16_t *key, const char16_t *value) override;
    int libfptr_apply_single_settings(Handle h) override;
    int libfptr_open(Handle h) override;
    int libfptr_is_opened(Handle h) override;
    int libfptr_close(Handle h) override;
    void libfptr_set_param_int(Handle h, int param, unsigned int value) override;
    void libfptr_set_param_bool(Handle h, int param, int value) override;
    void libfptr_set_param_double(Handle h, int param, double value) override;
    void libfptr_set_param_str(Handle h, int param, const char16_t *value) override;
    void libfptr_set_param_bytearray(Handle h, int param, const unsigned char *value, int size) override;
    void libfptr_set_param_datetime(Handle h, int param, int year, int month, int day, int hour, int minute,
                                    int second) override;
    unsigned int libfptr_get_param_int(Handle h, int param) override;
    int libfptr_get_param_bool(Handle h, int param) override;
    double libfptr_get_param_double(Handle h, int param) override;
    int libfptr_get_param_str(Handle h, int param, char16_t *buf, int size) override;
    int libfptr_get_param_bytearray(Handle h, int param, unsigned char *buf, int size) override;
    void libfptr_get_param_datetime(Handle h, int param, int *year, int *month, int *day, int *hour, int *minute,
                                    int *second) override;
    int libfptr_error_code(Handle h) override;
    int libfptr_error_description(Handle h, char16_t *buf, int size) override;

#define Z7_DOUBLE_ACTION_DECL(name)                                                                         \
    int libfptr_##name(Handle h) override { return act(h, QStringLiteral(#name)); }
    Z7_FPTR10_ACTIONS(Z7_DOUBLE_ACTION_DECL)
#undef Z7_DOUBLE_ACTION_DECL

private:
    int act(Handle h, const QString &name, const QString &extra = QString());
    QVariant value(int param) const;
    void set(int param, const QVariant &v);

    Failure lastError;
    QMap<int, QVariant> out;
    int handles = 0;
    bool isOpen = false;
};

} // namespace z7test

#endif
