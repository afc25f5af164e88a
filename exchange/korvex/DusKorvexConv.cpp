// The record converters of the directory load file: every record line
// becomes a line of its directory's work file, or an error text of the load.

#include "exchange/korvex/DusKorvex.h"

#include "common/SysLog.h"
#include "common/TextStream.h"
#include "fiscal/Skidka.h"
#include "directories/Nalogi.h"
#include "tables/FileKesh.h"

#include <QDebug>
#include <QFile>
#include <QTextCodec>
#include <QVarLengthArray>
#include <QTextStream>

#include <cmath>

namespace {

const QString Semi = QStringLiteral(";");

// Empty fields are kept, so a field's index stays its place in the record: "a;;c" gives three
// fields, and an empty record still gives one empty field.
QStringList fieldsOf(const QString &rec)
{
    return rec.split(QLatin1Char(';'));
}

// The record after its leading characters, trimmed, split at ";".
QStringList recFields(const QString &line, int lead)
{
    // `lead` is the length of the record's type mark. Trimming comes after the cut, so a line end
    // or padding never sticks to the first or last field.
    return fieldsOf(line.mid(lead).trimmed());
}

// Only lengthens: a list that already has `n` fields or more keeps its extra ones, and the callers
// cut those off themselves.
void pad(QStringList *f, int n)
{
    while (f->size() < n)
        f->append(QString());
}

// "01.02.24" becomes "01-02-24"; an empty date becomes the all-zero one, so the field is never
// blank in the work file.
QString dateText(const QString &v)
{
    if (v.isEmpty())
        return QStringLiteral("00-00-00");
    QString d = v;
    return d.replace(QLatin1Char('.'), QLatin1Char('-'));
}

// Cuts to five characters before the points are changed, so seconds drop out: "08.30.00" becomes
// "08.30" and then "08:30".
QString timeText(const QString &v)
{
    if (v.isEmpty())
        return QStringLiteral("00:00");
    QString t = v.left(5);
    return t.replace(QLatin1Char('.'), QLatin1Char(':'));
}

QString zeroIfEmpty(const QString &v)
{
    return v.isEmpty() ? QStringLiteral("0") : v;
}

QString pointed(QString v)
{
    return v.replace(QLatin1Char(','), QLatin1Char('.'));
}

// Moves a week that starts with day 0 to one that ends with day 7. An empty value becomes "0", so
// "0" in a work file means no day was given, while an incoming "0" is written as "7".
QString dayText(const QString &v)
{
    if (v.isEmpty())
        return QStringLiteral("0");
    return v == QStringLiteral("0") ? QStringLiteral("7") : v;
}

// Surrounding blanks are allowed. On failure `*n` is set to 0, whatever it held before, so callers
// must test the result before they trust the number.
bool isInt(const QString &v, int *n = nullptr)
{
    bool ok = false;
    const int x = v.trimmed().toInt(&ok);
    if (n)
        *n = x;
    return ok && !v.trimmed().isEmpty();
}

} // namespace

// On success the file and its stream belong to `workFiles` and `workTs` until closeWorkFiles
// deletes them, so an id is to be created once between two closings. On failure nothing is
// registered, and later lines for that id are dropped by workLine.
bool DusKorvex::creSpravFileStream(const QString &id, const QString &kind)
{
    auto *f = new QFile(workPath(id));
    if (!creSpravFile(f, kind)) {
        delete f;
        return false;
    }
    workFiles.insert(id, f);
    auto *ts = new QTextStream(f);
    // Set before the first line is written: the converters work with decoded text, and this is
    // where it turns back into single-byte Windows-1251.
    ts->setCodec("Windows-1251");
    workTs.insert(id, ts);
    return true;
}

// A line for an id without an open stream is dropped silently, so converters need not know which
// directories the load has opened.
void DusKorvex::workLine(const QString &id, const QString &line)
{
    if (QTextStream *ts = workTs.value(id))
        *ts << line << "\r\n";
}

// Ends the writing of a load: the result is true only if no stream or file reported an error. Both
// maps are empty afterwards, so the next load can create its files anew.
bool DusKorvex::closeWorkFiles()
{
    // Goods lines bypass the text streams, so a short write there shows in no stream status;
    // `workWriteCut` carries it here from tovGrpBytes.
    bool ok = !workWriteCut;
    if (workWriteCut)
        lastMsg(102, QStringLiteral("Не записан файл справочника <%1>.").arg(workPath(QStringLiteral("tvr"))));
    // Cleared at once, or a failed load would make the next one fail too.
    workWriteCut = false;
    // The streams go first: each still holds buffered text and points to its QFile, so closing or
    // deleting the files earlier would lose the tail of a directory.
    for (auto it = workTs.cbegin(); it != workTs.cend(); ++it) {
        it.value()->flush();
        if (it.value()->status() != QTextStream::Ok)
            ok = false;
        delete it.value();
    }
    workTs.clear();
    for (QFile *f : qAsConst(workFiles)) {
        // flush() pushes out what QFile itself buffers, and error() also reveals a write that
        // failed earlier. Without both, a full disk could pass unnoticed.
        if (!f->flush() || f->error() != QFileDevice::NoError) {
            // Only the first failure sets the message; later files must not overwrite it.
            if (ok)
                lastMsg(102, QStringLiteral("Не записан файл справочника <%1>.").arg(f->fileName()));
            ok = false;
        }
        f->close();
        delete f;
    }
    workFiles.clear();
    return ok;
}

// Callers pass the text with its own line end. An open error stream takes it as it is; without one
// the message goes to copyMsgToErrFile with the final line end cut off.
void DusKorvex::errOut(const QString &text)
{
    if (errTs) {
        errTs->writeText(text);
        return;
    }
    QString t = text;
    if (t.endsWith(QStringLiteral("\r\n")))
        t.chop(2);
    copyMsgToErrFile(t);
}

// ---- Lines the loader converts itself ----

namespace {

QString structErrText(const QString &fn, int n)
{
    return QStringLiteral("Неправильная структура строки, файл <%1>, строка %2.\r\n").arg(fn, QString::number(n));
}

} // namespace

// Encodes an already decoded line back to bytes, so that both ways in share the one converter and
// its counters.
void DusKorvex::tovGrpToTs(const QString &line, int n)
{
    tovGrpBytes(QTextCodec::codecForName("Windows-1251")->fromUnicode(line), n);
}

// The most frequent line of a load, taken as Windows-1251 bytes: the goods
// line goes to its work file without being decoded.
void DusKorvex::tovGrpBytes(const QByteArray &line, int n)
{
    // The borders include one before the line and one after it, so the first and last fields need
    // no special case. For "a;bb;c" `cut` is -1, 1, 4, 6: three fields, and field 1 starts at 2
    // with length 4 - 1 - 1 = 2.
    QVarLengthArray<int, 40> cut;   // field i is line[cut[i] + 1, cut[i + 1])
    cut.append(-1);
    for (int i = line.indexOf(';'); i >= 0; i = line.indexOf(';', i + 1))
        cut.append(i);
    cut.append(line.size());
    const int nf = cut.size() - 1;
    auto field = [&](int i) { return line.mid(cut[i] + 1, cut[i + 1] - cut[i] - 1); };
    // Field 17 decides the record: "0" is a group, "1" a goods item. A shorter line leaves `kind`
    // empty and is refused below together with unknown kinds, before anything is written.
    const QByteArray kind = nf >= 17 ? field(16) : QByteArray();
    if (nf < 17 || (kind != "0" && kind != "1")) {
        errOut(structErrText(fnLoad, n));
        ++tovGrpBad;
        return;
    }
    if (kind == "0") {
        // Groups are decoded because they go through workLine, whose stream expects text and
        // encodes it again.
        QTextCodec *cp = QTextCodec::codecForName("Windows-1251");
        workLine(QStringLiteral("grp"), cp->toUnicode(field(0)) + Semi + cp->toUnicode(field(2)) + Semi
                                            + QStringLiteral("разрешена"));
        ++cntGrp;
        return;
    }
    // The buffer is a member reused from line to line, so it must be emptied before a new line is
    // built.
    QByteArray &out = tvrLine;
    out.resize(0);
    // `fltTov` lists the columns to write, numbered from 1, in output order. A column the line
    // does not have still gets its separator, so the fields after it keep their places: for
    // columns 1, 30, 2 of a 17-field line the result is "a;;b".
    for (int i = 0; i < fltTov.size(); ++i) {
        if (i > 0)
            out += ';';
        const int col = fltTov.at(i);
        if (col < 1 || col > nf)
            continue;
        const char *p = line.constData() + cut[col - 1] + 1;
        const int len = cut[col] - cut[col - 1] - 1;
        if (col == 11) {
            // Column 11 is passed through the tax check, and its answer is written in place of the
            // source value.
            out += Nalogi::testTovNalog(QString::fromLatin1(p, len)).toLatin1();
        } else if (col == 6) {
            // Remembers where this field starts, so that commas are turned into points in it alone
            // and not in the fields already written: "12,50" becomes "12.50".
            const int at = out.size();
            out.append(p, len);
            for (int k = at; k < out.size(); ++k)
                if (out.at(k) == ',')
                    out[k] = '.';
        } else {
            out.append(p, len);
        }
    }
    out += "\r\n";
    // Goes straight to the QFile to avoid the codec. Text sent through workLine for the same id
    // would wait in the stream's buffer and land out of order, so the two ways must not be mixed
    // for "tvr".
    if (QFile *f = workFiles.value(QStringLiteral("tvr")); f && f->write(out) != out.size())
        workWriteCut = true;
    ++cntTov;
}

void DusKorvex::upkToTs(const QString &line, int n)
{
    const QStringList f = recFields(line, 1);
    if (f.size() < 10) {
        errOut(structErrText(fnLoad, n));
        return;
    }
    // The field order changes here: the second source field comes first, then the first, fourth,
    // fifth and tenth. The arg() with several strings fills the places in one pass, so a "%1"
    // inside a value is not taken for a place.
    workLine(QStringLiteral("upk"), QStringLiteral("%1;%2;%3;%4;%5").arg(f.at(1), f.at(0), f.at(3), f.at(4), pointed(f.at(9))));
    ++cntUpk;
}

void DusKorvex::kasToTs(const QString &line, int n)
{
    const QStringList f = recFields(line, 1);
    if (f.size() < 4) {
        errOut(structErrText(fnLoad, n));
        return;
    }
    // The rights number picks an entry of `Names`, so the range check must come before the index:
    // 2 gives entry 1, "Кассир". A record outside 1 to 4 is reported and left out.
    int prava = 0;
    if (!isInt(f.at(2), &prava) || prava < 1 || prava > 4) {
        errOut(QStringLiteral("Неправильные права для оператора, файл <%1>, строка %2.\r\n").arg(fnLoad, QString::number(n)));
        return;
    }
    static const char *const Names[] = {"СисАдмин", "Кассир", "Админ", "Сотрудник"};
    workLine(QStringLiteral("kas"), QStringLiteral("%1;%2;%3;%4").arg(f.at(0), f.at(1), f.at(3), QString::fromUtf8(Names[prava - 1])));
}

void DusKorvex::pdcToTs(const QString &line, int n)
{
    QStringList f = recFields(line, 1);
    if (f.size() < 2) {
        errOut(structErrText(fnLoad, n));
        return;
    }
    pad(&f, 3);
    // A code that is not a number is reported, but the record is still written and counted.
    if (!isInt(f.at(0)))
        errOut(QStringLiteral("Неправильные код для продавца, файл <%1>, строка %2.\r\n").arg(fnLoad, QString::number(n)));
    workLine(QStringLiteral("pdc"), QStringLiteral("%1;%2;%3").arg(f.at(0), f.at(1), f.at(2)));
    ++cntPdc;
}

// ---- The discount set ----

namespace {

// The log lines of a record with too few fields.
void logFew(int n, const QString &line)
{
    SysLog::logErrT(QStringLiteral("Строка №%1 <%2>").arg(QString::number(n), line));
    SysLog::logErrT(QStringLiteral("Мало полей."));
}

} // namespace

// The first character picks the converter, so the line must not be empty. Only "-#" needs two
// characters; the "@+" records share their mark with "@" and are told apart in avtToTs.
void DusKorvex::skdToTs(const QString &line, int n)
{
    const QChar c = line.at(0);
    if (c == QLatin1Char('!'))
        skhemToTs(line, n);
    else if (c == QLatin1Char('@'))
        avtToTs(line, n);
    else if (c == QLatin1Char('^'))
        fixToTs(line, n);
    else if (c == QLatin1Char('?'))
        dopToTs(line, n);
    else if (c == QLatin1Char('%'))
        dknToTs(line, n);
    else if (c == QChar(0x2116))
        nakToTs(line, n);
    else if (c == QLatin1Char('_'))
        bonToTs(line, n);
    else if (line.startsWith(QStringLiteral("-#")))
        procToTs(line, n);
    else {
        SysLog::logErrT(QStringLiteral("Строка №%1 <%2>").arg(QString::number(n), line));
        SysLog::logErrT(QStringLiteral("Неизвестный тип записи."));
        errOut(QStringLiteral("Неизвестный тип записи, файл <%1>, строка %2.\r\n").arg(fnLoad, QString::number(n)));
    }
}

// `fld` counts from 1, as in the messages, while the field lists count from 0: a fault in f.at(3)
// is reported as field 4. A number outside `names` gives an empty name instead of a bad index.
void DusKorvex::skdFldErr(int fld, const QStringList &names, const QString &line, int n, const QString &text)
{
    const QString name = fld >= 1 && fld <= names.size() ? names.at(fld - 1) : QString();
    SysLog::logErrT(QStringLiteral("Строка №%1 <%2>").arg(QString::number(n), line));
    errOut(QStringLiteral("Строка №%1 <%2>.\r\n").arg(QString::number(n), line));
    const QString f = QStringLiteral("Поле №%1 <%2> %3.").arg(QString::number(fld), name, text);
    SysLog::logErrT(f);
    errOut(f + QStringLiteral("\r\n"));
}

void DusKorvex::skhemToTs(const QString &line, int n)
{
    QStringList f = recFields(line, 1);
    if (f.size() < 2) {
        errOut(QStringLiteral("Мало параметров для кода схемы, файл <%1>, строка %2.\r\n").arg(fnLoad, QString::number(n)));
        return;
    }
    // The third field is optional and becomes "0", and anything after it is cut: "!5;Name" gives
    // "5;Name;0".
    pad(&f, 3);
    f[2] = zeroIfEmpty(f.at(2));
    workLine(QStringLiteral("skhem"), f.mid(0, 3).join(Semi));
}

void DusKorvex::avtToTs(const QString &line, int n)
{
    // Must be tested before the split: a "@+" record has another layout and a mark two characters
    // long.
    if (line.startsWith(QStringLiteral("@+"))) {
        pdrkToTs(line, n);
        return;
    }
    QStringList f = recFields(line, 1);
    // There is no length check here. Padding makes the indexes below valid, and a record that is
    // too short fails on the empty fourth or fifth field.
    pad(&f, 22);
    const QString bad = QStringLiteral("значение не реализовано");
    if (f.at(3) != QStringLiteral("1")) {
        skdFldErr(4, avtNames, line, n, bad);
        return;
    }
    if (f.at(4) != QStringLiteral("1")) {
        skdFldErr(5, avtNames, line, n, bad);
        return;
    }
    if (!f.at(17).isEmpty() && f.at(17) != QStringLiteral("0")) {
        skdFldErr(18, avtNames, line, n, bad);
        return;
    }
    f[7] = dateText(f.at(7));
    f[8] = dateText(f.at(8));
    f[9] = timeText(f.at(9));
    f[10] = timeText(f.at(10));
    // The days count only as a pair: if either is missing, both become "0", so half a range is
    // never written.
    if (f.at(11).isEmpty() || f.at(12).isEmpty()) {
        f[11] = f[12] = QStringLiteral("0");
    } else {
        f[11] = dayText(f.at(11));
        f[12] = dayText(f.at(12));
    }
    for (int i : {13, 14, 15, 16, 17, 20, 21})
        f[i] = zeroIfEmpty(f.at(i));
    // Field 6 is copied to place 19, and the field at index 19 is then removed. That moves indexes
    // 20 and 21 down by one, so the zero filling above has to run first. The result has 21 fields.
    f[18] = f.at(5);
    f.removeAt(19);
    workLine(QStringLiteral("avt"), f.mid(0, 21).join(Semi));
}

void DusKorvex::pdrkToTs(const QString &line, int n)
{
    QStringList f = recFields(line, 2);
    if (f.size() < 4) {
        logFew(n, line);
        errOut(structErrText(fnLoad, n));
        return;
    }
    f[1] = pointed(f.at(1));
    f[3] = pointed(f.at(3));
    // Written with all its fields: those beyond the fourth are passed on unchanged.
    workLine(QStringLiteral("pdrk"), f.join(Semi));
}

void DusKorvex::fixToTs(const QString &line, int n)
{
    const QStringList f = recFields(line, 1);
    if (f.size() < 14) {
        logFew(n, line);
        errOut(structErrText(fnLoad, n));
        return;
    }
    const QString bad = QStringLiteral("значение не реализовано");
    if (f.at(2) != QStringLiteral("1")) {
        skdFldErr(3, fixNames, line, n, bad);
        return;
    }
    // The value in field 5 is a percent or a sum, depending on field 4. With "2" and "150" the
    // percent is "0" and the sum "150"; with another kind both stay "0".
    QString pct = QStringLiteral("0"), sum = QStringLiteral("0");
    if (f.at(3) == QStringLiteral("1"))
        pct = f.at(4);
    else if (f.at(3) == QStringLiteral("2"))
        sum = f.at(4);
    // The next three checks don't return at once, so one pass reports each unsupported field of
    // the record before it is dropped.
    bool good = true;
    if (f.at(7) != QStringLiteral("1")) {
        skdFldErr(8, fixNames, line, n, bad);
        good = false;
    }
    if (f.at(8) == QStringLiteral("1")) {
        skdFldErr(9, fixNames, line, n, bad);
        good = false;
    }
    if (f.at(9) != QStringLiteral("1")) {
        skdFldErr(10, fixNames, line, n, bad);
        good = false;
    }
    if (!good)
        return;
    workLine(QStringLiteral("fix"), QStringList{f.at(0), f.at(1), f.at(2), f.at(3), pct, f.at(5), f.at(7), f.at(8),
                                                f.at(9), sum, f.at(6), f.at(12), f.at(13)}
                                        .join(Semi));
}

void DusKorvex::dopToTs(const QString &line, int)
{
    // Copied without its mark and without a field check.
    workLine(QStringLiteral("dop"), line.mid(1).trimmed());
}

void DusKorvex::dknToTs(const QString &line, int n)
{
    const QStringList f = recFields(line, 1);
    if (f.size() < 14) {
        logFew(n, line);
        errOut(structErrText(fnLoad, n));
        return;
    }
    // Field 14 chooses the directory: empty or "0" goes to "dkn", "1" to "bkn", and anything else
    // is a structure error.
    const QString kind = f.at(13);
    if (kind.isEmpty() || kind == QStringLiteral("0")) {
        workLine(QStringLiteral("dkn"), QStringList{f.at(0), f.at(1), f.at(2), pointed(f.at(3)), f.at(4), f.at(5),
                                                    zeroIfEmpty(f.at(12))}
                                            .join(Semi));
        return;
    }
    if (kind == QStringLiteral("1")) {
        // The "bkn" form reads fields 15 and 16, which the general check for 14 fields does not
        // cover.
        if (f.size() < 16) {
            logFew(n, line);
            errOut(structErrText(fnLoad, n));
            return;
        }
        workLine(QStringLiteral("bkn"),
                 QStringList{f.at(0), f.at(1), f.at(2), pointed(f.at(14)), f.at(15), f.at(5), f.at(7)}.join(Semi));
        return;
    }
    errOut(structErrText(fnLoad, n));
}

void DusKorvex::nakToTs(const QString &line, int n)
{
    QStringList f = recFields(line, 1);
    if (f.size() < 14) {
        logFew(n, line);
        errOut(structErrText(fnLoad, n));
        return;
    }
    for (int i = 4; i < 8; ++i)
        f[i] = zeroIfEmpty(f.at(i));
    f[3] = pointed(f.at(3));
    // Ten fields go out: the first eight, then fields 13 and 14. The ones between are skipped.
    workLine(QStringLiteral("nak"), (f.mid(0, 8) << f.at(12) << f.at(13)).join(Semi));
}

void DusKorvex::bonToTs(const QString &line, int n)
{
    QStringList f = recFields(line, 2);
    if (f.size() < 6) {
        logFew(n, line);
        errOut(structErrText(fnLoad, n));
        return;
    }
    f[2] = pointed(f.at(2));
    workLine(QStringLiteral("bon"), f.mid(0, 6).join(Semi));
}

void DusKorvex::procToTs(const QString &line, int n)
{
    QStringList f = recFields(line, 2);
    if (f.size() < 3) {
        logFew(n, line);
        errOut(structErrText(fnLoad, n));
        return;
    }
    f[2] = pointed(f.at(2));
    workLine(QStringLiteral("proc"), f.mid(0, 3).join(Semi));
}

// Offers the line to each enabled directory in turn. A negative answer means try the next, 0 means
// taken, and a positive one is an error code that is reported and ends the search. With no
// directory enabled or no `skidka` the line counts as unrecognised.
void DusKorvex::dopSkdToTs(const QString &line, int n)
{
    const struct {
        const char *id;
        bool on;
    } dirs[] = {{"altskd", altSkdOn}, {"actskd", actSkdOn}, {"promoskd", promoSkdOn}};
    for (const auto &d : dirs) {
        if (!d.on || !skidka)
            continue;
        const int rez = skidka->dopSprav(QString::fromLatin1(d.id), QStringLiteral("addline"), line, n);
        if (rez < 0)
            continue;
        if (rez > 0)
            errOut(QStringLiteral("%1, файл <%2>, строка %3.\r\n").arg(skidka->getErrText(rez), fnLoad, QString::number(n)));
        return;
    }
    errOut(QStringLiteral("Нераспознанная строка справочника доп. скидки.\r\nФайл <%1>, строка № %2 \"%3\".\r\n")
               .arg(fnLoad, QString::number(n), line));
}

// Returns 1 only when the setting was stored, and 0 for a line without "|" or "=", an unknown name
// or a failed write. Names must match to the letter; the list that holds the name decides which
// settings file receives it.
int DusKorvex::toParam(const QString &line, int n)
{
    if (!line.startsWith(QLatin1Char('|')))
        return 0;
    const QStringList p = line.mid(1).split(QLatin1Char('='));
    if (p.size() < 2)
        return 0;
    static const char *const SkdNames[] = {"РазрешитьАвтоматическиеСкидки", "РазрешитьФиксированныеСкидки",
                                           "РазрешитьНакопительныеСкидки", "ОбъединениеСкидокНаЧек"};
    static const char *const LinkNames[] = {"ПисатьШтрихкодВТранзакции", "ИспользоватьУТМ",
                                            "Контроль продажи дробного количества", "Контроль акцизных товаров",
                                            "ОбязательныйВыборПродавца", "СпособВыбораПродавца",
                                            "ВыбиратьПродавца", "Печатать имя продавца"};
    const QString name = p.at(0);
    QString file;
    for (const char *s : SkdNames)
        if (name == QString::fromUtf8(s))
            file = skdOptFn;
    for (const char *s : LinkNames)
        if (name == QString::fromUtf8(s))
            file = optFn;
    if (file.isEmpty() || !fileKesh) {
        qDebug() << "DusKorvex::toParam: unknown" << name << n;
        return 0;
    }
    if (!fileKesh->setReprToFile(file, 0, name, p.at(1)))
        return 0;
    // Updated after the successful write, so the value in memory does not run ahead of the
    // settings file.
    if (name == QStringLiteral("ИспользоватьУТМ"))
        useUtm = p.at(1);
    return 1;
}

// ---- Weight barcodes ----

QString DusKorvex::vesError(const QString &line, int n, bool *ok, const QList<bool> &good, const QStringList &f)
{
    // Same order as the flags in `good`: flag i belongs to name i, so a check added in vesToStr
    // needs a name at the same place here.
    static const char *const Names[] = {"Префикс штрих-кода", "Тип весового кода", "Число знаков под код ",
                                        "Коэффициент веса", "Коэффициент цены", "Поиск по штрих-коду",
                                        "Дополнять штрих-код до EAN-13"};
    // The heading is logged once, before the first bad line, and `vesErrLogged` holds back the
    // repeats.
    if (!vesErrLogged) {
        SysLog::logErrT(QStringLiteral("Ошибки преобразования весовых кодов."));
        vesErrLogged = true;
    }
    SysLog::logErrT(QStringLiteral("Строка №%1 <%2>").arg(QString::number(n), line));
    SysLog::logErrT(QStringLiteral("Ошибка в параметрах."));
    // An empty `good` means the record had too few fields to check, so no field is named.
    for (int i = 0; i < good.size(); ++i)
        if (!good.at(i))
            SysLog::logErrT(QStringLiteral("поле №%1, <%2>: <%3>")
                                .arg(QString::number(i + 1), QString::fromUtf8(Names[i]), f.value(i)));
    *ok = false;
    return QString();
}

// Turns a weight code record into a barcode template line. With fields "21;0;5" the defaults give
// factor 0.001, exponent 0 and no search, so the result is "13;21;2S5W5A1S;0;+;+;+".
QString DusKorvex::vesToStr(const QString &line, int n, bool *ok)
{
    *ok = true;
    QStringList f = recFields(line, 1);
    if (f.size() < 3)
        return vesError(line, n, ok, QList<bool>(), f);
    pad(&f, 7);
    f = f.mid(0, 7);
    // Indexed like the fields; the first three are required and have no default, so the loop must
    // start at 3.
    const char *const Dflt[] = {nullptr, nullptr, nullptr, "0.001", "1.00", "0", "0"};
    for (int i = 3; i < 7; ++i)
        if (f.at(i).isEmpty())
            f[i] = QString::fromLatin1(Dflt[i]);
    f[3] = pointed(f.at(3));
    QList<bool> good;
    good << (f.at(0).size() == 2);
    int type = -1, digits = 0, search = -1, ean = -1;
    good << (isInt(f.at(1), &type) && (type == 0 || type == 1 || type == 11));
    good << (isInt(f.at(2), &digits) && digits >= 3 && digits <= 10);
    bool num = false;
    const double k = f.at(3).toDouble(&num);
    // Rounding absorbs the binary error of values such as 0.001, and the tolerance below refuses
    // what is not a whole number of thousandths: 0.0015 gives 1.5, which is 0.5 away from 2.
    const long long q = num ? std::llround(k * 1000) : -1;
    int exp = -1;
    if (num && std::fabs(k * 1000 - double(q)) < 1e-6) {
        // The place of the match is the exponent: 0.001 gives 0, 0.01 gives 1, 0.1 gives 2 and 1
        // gives 3. Other factors leave -1 and fail.
        const long long steps[] = {1, 10, 100, 1000};
        for (int i = 0; i < 4; ++i)
            if (q == steps[i])
                exp = i;
    }
    good << (exp >= 0);
    // The price factor is not checked. The flag holds its place, or the two after it would be
    // logged under the wrong names.
    good << true;
    good << (isInt(f.at(5), &search) && (search == 0 || search == 1));
    good << (isInt(f.at(6), &ean) && (ean == 0 || ean == 1));
    if (good.contains(false))
        return vesError(line, n, ok, good, f);
    QString layout;
    // Type 11 has a fixed layout; its other fields are still checked above but do not shape it.
    if (type == 11) {
        layout = QStringLiteral("13A");
    } else {
        // The code and the second part share ten places, and with the two of the prefix and the
        // last one they make 13. The limit of 10 on `digits` keeps `m` from going negative.
        const int m = 10 - digits;
        layout = search == 1 ? QStringLiteral("2A") : QStringLiteral("2S");
        if (type == 0)
            layout += QStringLiteral("%1W%2%3A").arg(digits).arg(search == 1 ? QStringLiteral("Z") : QString()).arg(m);
        else
            layout += QStringLiteral("%1A%2W%3").arg(digits).arg(m).arg(search == 1 ? QStringLiteral("Z") : QString());
        layout += ean == 1 ? QStringLiteral("1SE") : QStringLiteral("1S");
    }
    return QStringLiteral("13;%1;%2;%3;+;+;+").arg(f.at(0), layout, QString::number(exp));
}

// ---- Alcohol attributes and sale bans ----

void DusKorvex::attrErr(const QString &line, int n, const QString &reason)
{
    SysLog::logErrT(QStringLiteral("Строка №%1: %2. %3").arg(QString::number(n), line, reason));
}

void DusKorvex::zpaErr(const QString &line, int n, const QString &reason)
{
    attrErr(line, n, reason);
}

void DusKorvex::attrToTs(const QString &line, int n)
{
    const QString close = QStringLiteral("</goods_attr>");
    const int end = line.indexOf(close);
    if (end < 0) {
        attrErr(line, n, QStringLiteral("Тег не закрыт - нет '</goods_attr>'."));
        return;
    }
    const int gt = line.indexOf(QLatin1Char('>'));
    // The value is the text between the first ">" and the closing tag. If that ">" belongs to the
    // closing tag itself, the value is empty and is reported as such.
    const QString value = gt >= 0 && gt < end ? line.mid(gt + 1, end - gt - 1) : QString();
    // The leading space matters: a plain "id" also occurs inside "attr_id".
    const QString code = getValQ(line, QStringLiteral(" id"));
    const QString attr = getValQ(line, QStringLiteral(" attr_id"));
    if (value.isEmpty())
        attrErr(line, n, QStringLiteral("Пустое значение."));
    else if (code.isEmpty())
        attrErr(line, n, QStringLiteral("Пустой код товара."));
    else if (attr.isEmpty())
        attrErr(line, n, QStringLiteral("Пустой аттрибут."));
    else
        workLine(QStringLiteral("attr"), code + Semi + attr + Semi + value);
}

void DusKorvex::zpaToTs(const QString &rec, int n)
{
    QStringList f = fieldsOf(rec);
    if (f.size() < 11) {
        logFew(n, rec);
        errOut(structErrText(fnLoad, n));
        return;
    }
    // Fields beyond the eleventh are dropped. The rest are a pair of dates, a pair of times and a
    // pair of days; here each day is converted by itself, so one may be "0" while the other is
    // set.
    f = f.mid(0, 11);
    f[5] = dateText(f.at(5));
    f[6] = dateText(f.at(6));
    f[7] = timeText(f.at(7));
    f[8] = timeText(f.at(8));
    f[9] = dayText(f.at(9));
    f[10] = dayText(f.at(10));
    workLine(QStringLiteral("zpa"), f.join(Semi));
}

QString DusKorvex::testLineDostTov(const QString &rec) const
{
    QStringList f = fieldsOf(rec);
    QString code = f.at(0);
    int i = 0;
    // Stops before the last character, so a code of zeros keeps one: "00120" becomes "120" and
    // "000" becomes "0". An empty code never enters the loop.
    while (i < code.size() - 1 && code.at(i) == QLatin1Char('0'))
        ++i;
    f[0] = code.mid(i);
    return f.join(Semi);
}

// ---- Automatic procedures ----

QString DusKorvex::getTipAvtProc(const QString &id) const
{
    if (id == QStringLiteral("Lds"))
        return loadType;
    if (id == QStringLiteral("Udj"))
        return jrnType;
    if (id == QStringLiteral("Udx"))
        return xrptType;
    if (id == QStringLiteral("Uds"))
        return srptType;
    return QString();
}

// An id that merely contains "Udx" is treated as "Udx"; other ids must match exactly.
QString DusKorvex::getTipAvt(const QString &id) const
{
    return getTipAvtProc(id.contains(QStringLiteral("Udx")) ? QStringLiteral("Udx") : id);
}

namespace {

// Points into the DusKorvex object itself, so writing through it changes the procedure's own
// interval and counter. Both pointers are null for an id without a slot.
struct Slot
{
    int *ivl;
    int *cnt;
};

Slot slotOf(DusKorvex *d, const QString &id)
{
    if (id == QStringLiteral("Lds"))
        return Slot{&d->ivlLds, &d->cntLds};
    if (id == QStringLiteral("Udj"))
        return Slot{&d->ivlUdj, &d->cntUdj};
    if (id == QStringLiteral("Udx"))
        return Slot{&d->ivlUdx, &d->cntUdx};
    // "Uds" ends up here: it has a type in getTipAvtProc but no interval or counter, so the three
    // methods below do nothing for it.
    return Slot{nullptr, nullptr};
}

} // namespace

// Loads the procedure's pair into the shared `curInterval` and `curCount`. An unknown id leaves
// them as they were, still holding the values of the procedure handled before.
void DusKorvex::fromIdTCD(const QString &id)
{
    const Slot s = slotOf(this, id);
    if (!s.ivl)
        return;
    curInterval = *s.ivl;
    curCount = *s.cnt;
}

void DusKorvex::initIdTCD(const QString &id)
{
    const Slot s = slotOf(this, id);
    if (!s.ivl)
        return;
    *s.cnt = *s.ivl;
    // `curCount` is not touched here; fromIdTCD is what brings it in line with the restarted
    // counter.
    curInterval = *s.ivl;
}

// Stores the working pair back, so `curInterval` must have been filled for this same id, or
// another procedure's interval is saved. With `keep` the count goes on from `curCount`; without it
// the counter is set to `retrySec`, not to the full interval.
void DusKorvex::toIdTCD(const QString &id, bool keep)
{
    const Slot s = slotOf(this, id);
    if (!s.ivl)
        return;
    *s.ivl = curInterval;
    *s.cnt = keep ? curCount : retrySec;
}
