#include "MSystemFunction.h"

#include <string.h>

namespace {

// strerror_r comes in two forms; each gives the text its own way.
[[maybe_unused]] const char *errorText(int rc, const char *buf)
{
    return rc == 0 ? buf : "Unknown error";
}

[[maybe_unused]] const char *errorText(const char *text, const char *)
{
    return text;
}

} // namespace

QString MSystemFunction::SysErrorMessage(int code)
{
    char buf[1024] = {};
    return QString::fromLocal8Bit(errorText(strerror_r(code, buf, sizeof buf), buf));
}
