/*
 * Plays the fptr10 driver for tests: calls are logged and answered from what the test scripted,
 * with no device behind them. Setters collect parameters, and an operation passes through act(),
 * which logs and empties them and then either takes a scripted failure or copies scripted answers
 * to where the getters look. The failure stays readable through the error calls until the next
 * operation. The object is the current Fptr10Lib while it lives, so tests should keep one at a
 * time.
 */
#include "Fptr10Double.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace z7test {

namespace {

QString fromWide(const char16_t *s)
{
    return s ? QString::fromUtf16(s) : QString();
}

// Makes the type visible in the log: the text 5 is shown in quotes, the number 5 without them, and
// bytes as hex after 0x.
QString shown(const QVariant &v)
{
    if (v.type() == QVariant::String)
        return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    if (v.type() == QVariant::ByteArray)
        return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex());
    return v.toString();
}

} // namespace

Fptr10Double::Fptr10Double()
{
    Fptr10Lib::setCurrent(this);
}

Fptr10Double::~Fptr10Double()
{
    // Leaves no current library at all; one that was set earlier is not brought back.
    Fptr10Lib::setCurrent(nullptr);
}

// Returns 0, or -1 with lastError set. A failure leaves out untouched, so the getters still give
// the answers of an earlier operation.
int Fptr10Double::act(Handle, const QString &name, const QString &extra)
{
    QStringList ps;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ps << QStringLiteral("%1=%2").arg(it.key()).arg(shown(it.value()));
    QString line = name;
    if (!extra.isEmpty())
        line += QLatin1Char(' ') + extra;
    if (!ps.isEmpty())
        line += QStringLiteral(" [") + ps.join(QLatin1Char(' ')) + QLatin1Char(']');
    // These two operations are scripted by the kind of data asked for: kind 5 looks under
    // "query_data:5". Without the parameter the plain name serves. The kind has to be read before
    // params is cleared.
    int kind = -1;
    if (name == QLatin1String("query_data"))
        kind = params.value(65587, -1).toInt();
    else if (name == QLatin1String("fn_query_data"))
        kind = params.value(65622, -1).toInt();
    params.clear();
    QList<Failure> &queue = failures[kind >= 0 ? QStringLiteral("%1:%2").arg(name).arg(kind) : name];
    if (scriptRecords && name == QLatin1String("read_next_record")) {
        if (records.isEmpty()) {
            lastError = Failure{1, QStringLiteral("Нет больше записей")};
            calls << line + QStringLiteral(" -> -1 (1)");
            return -1;
        }
        // The record is taken before failures are looked at, so a scripted failure uses one up
        // too.
        answers[name] = records.takeFirst();
    }
    // A failure scripted for the plain name serves any kind.
    QList<Failure> &use = !queue.isEmpty() ? queue : failures[name];
    // With codes 0 and 2 queued for "open", the first call succeeds and the second fails with 2.
    // Each entry serves once.
    if (!use.isEmpty() && use.first().code == 0)
        use.removeFirst(); // a pass: the failures after it meet later calls
    else if (!use.isEmpty()) {
        lastError = use.takeFirst();
        calls << line + QStringLiteral(" -> -1 (%1)").arg(lastError.code);
        return -1;
    }
    lastError = Failure();
    const QString key = kind >= 0 ? QStringLiteral("%1:%2").arg(name).arg(kind) : name;
    // Unlike failures, answers have no fallback from a kind to the plain name.
    const QMap<int, QVariant> a = answers.value(key);
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        out[it.key()] = it.value();
    calls << line;
    return 0;
}

QVariant Fptr10Double::value(int param) const
{
    // An answer from an operation wins over the standing value. If neither exists, the getters
    // give 0, false or an empty text.
    if (out.contains(param))
        return out.value(param);
    return always.value(param);
}

void Fptr10Double::set(int param, const QVariant &v)
{
    params[param] = v;
    // act() empties params, while lastSet keeps the last value of each parameter for the test to
    // look at.
    lastSet[param] = v;
}

bool Fptr10Double::isLoaded(std::string *why)
{
    if (why)
        *why = loaded ? std::string() : loadError;
    return loaded;
}

int Fptr10Double::libfptr_create(Handle *handle)
{
    ++created;
    *handle = reinterpret_cast<Handle>(quintptr(++handles));
    calls << QStringLiteral("create -> %1").arg(handles);
    return 0;
}

void Fptr10Double::libfptr_destroy(Handle *handle)
{
    ++destroyed;
    calls << QStringLiteral("destroy %1").arg(quintptr(*handle));
    *handle = nullptr;
    isOpen = false;
}

const char *Fptr10Double::libfptr_get_version_string()
{
    calls << QStringLiteral("get_version_string");
    return version.constData();
}

int Fptr10Double::libfptr_set_settings(Handle h, const char16_t *s)
{
    // Stored before act(), so the settings change even if the call is scripted to fail.
    settings = fromWide(s);
    return act(h, QStringLiteral("set_settings"), settings);
}

int Fptr10Double::libfptr_get_settings(Handle, char16_t *buf, int size)
{
    const QString s = settings;
    // Copies what fits and returns the full length with the terminator, so 5 characters give 6. A
    // text that fills the buffer gets no terminator, and the caller can tell from the result that
    // it needs more room.
    for (int i = 0; i < size && i < s.size(); ++i)
        buf[i] = char16_t(s.at(i).unicode());
    if (s.size() < size)
        buf[s.size()] = 0;
    return s.size() + 1;
}

int Fptr10Double::libfptr_set_single_setting(Handle, const char16_t *key, const char16_t *v)
{
    calls << QStringLiteral("set_single_setting %1=%2").arg(fromWide(key), fromWide(v));
    return 0;
}

int Fptr10Double::libfptr_apply_single_settings(Handle h)
{
    return act(h, QStringLiteral("apply_single_settings"));
}

int Fptr10Double::libfptr_open(Handle h)
{
    ++opens;
    const QJsonObject o = QJsonDocument::fromJson(settings.toUtf8()).object();
    // With openSpeed 115200 and a BaudRate of 9600 on Port 0, the opening fails with code 2. A
    // failure the test queued itself is left to act first.
    if (openSpeed != 0 && o.value(QStringLiteral("Port")).toInt() == 0
        && o.value(QStringLiteral("BaudRate")).toInt() != openSpeed && failures.value(QStringLiteral("open")).isEmpty())
        fail(QStringLiteral("open"), 2, QStringLiteral("Нет связи"));
    const int rc = act(h, QStringLiteral("open"));
    // With neverOpened set, open answers 0 and yet is_opened says 0.
    isOpen = rc == 0 && !neverOpened;
    return rc;
}

int Fptr10Double::libfptr_is_opened(Handle)
{
    calls << QStringLiteral("is_opened -> %1").arg(isOpen ? 1 : 0);
    return isOpen ? 1 : 0;
}

int Fptr10Double::libfptr_close(Handle h)
{
    ++closes;
    // Cleared before act(), so a close that fails still leaves the port closed.
    isOpen = false;
    return act(h, QStringLiteral("close"));
}

void Fptr10Double::libfptr_set_param_int(Handle, int p, unsigned int v) { set(p, v); }
void Fptr10Double::libfptr_set_param_bool(Handle, int p, int v) { set(p, v != 0); }
void Fptr10Double::libfptr_set_param_double(Handle, int p, double v) { set(p, v); }
void Fptr10Double::libfptr_set_param_str(Handle, int p, const char16_t *v) { set(p, fromWide(v)); }
void Fptr10Double::libfptr_set_param_bytearray(Handle, int p, const unsigned char *v, int size)
{
    set(p, QByteArray(reinterpret_cast<const char *>(v), size));
}
void Fptr10Double::libfptr_set_param_datetime(Handle, int p, int y, int mo, int d, int h, int mi, int s)
{
    set(p, QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}

unsigned int Fptr10Double::libfptr_get_param_int(Handle, int p) { return value(p).toUInt(); }
int Fptr10Double::libfptr_get_param_bool(Handle, int p) { return value(p).toBool() ? 1 : 0; }
double Fptr10Double::libfptr_get_param_double(Handle, int p) { return value(p).toDouble(); }

int Fptr10Double::libfptr_get_param_str(Handle, int p, char16_t *buf, int size)
{
    // The size of each buffer offered is kept, so a test can see whether the caller came back with
    // a larger one.
    strSizes << size;
    const QString s = value(p).toString();
    for (int i = 0; i < size && i < s.size(); ++i)
        buf[i] = char16_t(s.at(i).unicode());
    if (s.size() < size)
        buf[s.size()] = 0;
    return s.size();
}

int Fptr10Double::libfptr_get_param_bytearray(Handle, int p, unsigned char *buf, int size)
{
    byteSizes << size;
    const QByteArray b = value(p).toByteArray();
    for (int i = 0; i < size && i < b.size(); ++i)
        buf[i] = uchar(b.at(i));
    return b.size();
}

void Fptr10Double::libfptr_get_param_datetime(Handle, int p, int *y, int *mo, int *d, int *h, int *mi, int *s)
{
    // With no value scripted the date is invalid, and Qt then gives 0 for its parts and -1 for
    // those of the time.
    const QDateTime dt = value(p).toDateTime();
    *y = dt.date().year();
    *mo = dt.date().month();
    *d = dt.date().day();
    *h = dt.time().hour();
    *mi = dt.time().minute();
    *s = dt.time().second();
}

int Fptr10Double::libfptr_error_code(Handle) { return lastError.code; }

int Fptr10Double::libfptr_error_description(Handle, char16_t *buf, int size)
{
    descSizes << size;
    const QString s = lastError.text;
    for (int i = 0; i < size && i < s.size(); ++i)
        buf[i] = char16_t(s.at(i).unicode());
    if (s.size() < size)
        buf[s.size()] = 0;
    return s.size() + 1;
}

} // namespace z7test
