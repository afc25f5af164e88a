/*
 * Converts a JSON array, whose first element describes the columns and whose others are rows of
 * quoted values, into comma-separated text lines. The filter chooses the output columns and their
 * order and may add constants. The reader cuts the input at the bracket or comma expected next,
 * and a small state machine decides what each piece is: the header sets up the column mapping and
 * every later item goes through it. Errors go to a report with line and field numbers. A finished
 * run leaves either the output or the report, not both.
 */
#include "directories/RdcJson.h"

#include "common/TextStream.h"

#include <QDebug>

namespace {

const int kUtf8 = 3;
// Outside the reading states 0 to 5; reaching it ends the loop in razborFileJson.
const int kDone = 7;

} // namespace

RdcJson::RdcJson(QObject *parent) : QObject(parent) {}

RdcJson::~RdcJson() = default;

void RdcJson::setErrJson(int code, const QString &text, const QString &closing)
{
    errTab.insert(code, qMakePair(text, closing));
}

// The keys are the same codes that the parsing methods return or throw, so a new code needs an
// entry here to get a readable message.
void RdcJson::genTabOutErrJson()
{
    errTab.clear();
    const QString q = QStringLiteral("'");
    setErrJson(0, QString(), QString());
    setErrJson(1, tr("Отсутствует разделитель '"), q);
    setErrJson(2, tr("Перед заголовком текст '"), q);
    setErrJson(3, tr("Пустой заголовок '"), q);
    setErrJson(4, tr("После заголовка текст '"), q);
    setErrJson(5, tr("Перед товаром текст '"), q);
    setErrJson(6, tr("Пустой товар '"), q);
    setErrJson(7, tr("После товара текст '"), q);
    setErrJson(8, tr("После товаров текст '"), q);
    setErrJson(9, tr("Ошибка описания поля'"), q);
    setErrJson(10, tr("Ошибка описания параметров поля'"), q);
    setErrJson(11, tr("Ошибка наименования параметра поля'"), q);
    setErrJson(12, tr("Ошибка значения параметра поля'"), q);
    setErrJson(13, tr("Неверное число полей'"), q);
    setErrJson(14, tr("Ошибка поля в записи БД'"), q);
    setErrJson(15, tr("Ошибка типа поля в фильтре'"), q);
    setErrJson(16, tr("Не открыт файл ошибок редукции '"), q);
    setErrJson(17, tr("Не открыт файл источника редукции '"), q);
    setErrJson(18, tr("Не открыт файл результата редукции '"), q);
    setErrJson(19, tr("Ошибка записи файла результата редукции '"), q);
}

// The detail goes between the two stored texts, which supply the quotes around it. A code without
// an entry prints the detail alone. Until the report is open, the line goes to the debug log.
void RdcJson::outErrJson(int code, const QString &detail)
{
    const QPair<QString, QString> t = errTab.value(code);
    const QString line = QStringLiteral(" %1       %2    %3")
                             .arg(lineNo)
                             .arg(fieldNo)
                             .arg(t.first + detail + t.second);
    if (err)
        err->writeTextCrLf(line);
    else
        qDebug().noquote() << "RdcJson:" << line;
}

// Lets one object convert several files in turn: positions, the column mapping and the first item
// error of the previous run must not carry over.
void RdcJson::resetState()
{
    genTabOutErrJson();
    out.reset();
    in.reset();
    err.reset();
    state = 0;
    want = QLatin1Char('[');
    found = false;
    atEnd = false;
    section.clear();
    rest.clear();
    restAt = 0;
    lineNo = 0;
    fieldNo = 0;
    colCount = 0;
    itemRez = 0;
    colPos.clear();
    rowTemplate.clear();
}

// Reads the path plus ".json", writes to the path itself and reports to the path plus ".err".
// Returns 0 on success, otherwise an error code, or -1 when the header or filter was rejected.
int RdcJson::rdcFileJson(const QString &name, const QString &folder, const QString &filter)
{
    qDebug() << "RdcJson::rdcFileJson:" << name << folder << filter;
    resetState();
    fName = name;
    fDir = folder;
    fPath = folder + name;
    fFilter = filter;

    errFile.setFileName(fPath + QStringLiteral(".err"));
    // The report cannot describe its own failure to open, so this case is known from the return
    // code alone.
    if (!errFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 16;
    err.reset(new TextStream(&errFile, kUtf8));
    // The streams work on the files, so they are released before the files are closed.
    auto closeAll = [this]() {
        out.reset();
        in.reset();
        err.reset();
        outFile.close();
        inFile.close();
        errFile.close();
    };

    inFile.setFileName(fPath + QStringLiteral(".json"));
    if (!inFile.open(QIODevice::ReadOnly)) {
        outErrJson(17, inFile.fileName());
        closeAll();
        return 17;
    }
    outFile.setFileName(fPath);
    if (!outFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        outErrJson(18, outFile.fileName());
        closeAll();
        return 18;
    }
    in.reset(new TextStream(&inFile, kUtf8));
    out.reset(new TextStream(&outFile, kUtf8));

    int rc = razborFileJson();
    // Rows that did not reach the disk (a full disk) fail the run, which
    // then keeps the report in place of the output.
    if (out->status() != QTextStream::Ok && rc == 0) {
        // The failure concerns the file as a whole, so the report shows 0 for both line and field.
        lineNo = 0;
        fieldNo = 0;
        outErrJson(19, outFile.fileName());
        rc = 19;
    }
    err->flush();
    closeAll();
    if (rc != 0)
        QFile::remove(outFile.fileName());
    else
        QFile::remove(errFile.fileName());
    return rc;
}

// Needs the report and both streams open. Stops at the first structural error, while a bad row is
// noted in itemRez and reading goes on, so one run can report several bad rows.
int RdcJson::razborFileJson()
{
    err->writeText(tr("Строка   Поле   Ошибка") + QStringLiteral("\r\n") + QString(54, QLatin1Char('-'))
                   + QStringLiteral("\r\n\r\n"));
    lineNo = 0;
    rest.clear();
    restAt = 0;
    state = 0;
    want = QLatin1Char('[');
    int rc = 0;
    do {
        rc = nextStepRdc(want);
    } while (rc == 0 && state != kDone);
    // An item that failed fails the run, even when later items were good.
    return itemRez != 0 ? itemRez : rc;
}

// Moves past white space too, so that the next character to look at is a significant one or the
// line is used up.
void RdcJson::restFrom(int from)
{
    restAt = from;
    while (restAt < rest.size() && rest.at(restAt).isSpace())
        ++restAt;
}

// Lines count from 1 in the report, since the counter goes up with each line read.
void RdcJson::restFromLine()
{
    rest = in->readLine().trimmed();
    restAt = 0;
    ++lineNo;
}

// Collects the text up to `c`, across lines if needed, and leaves the position after it. Lines are
// trimmed and joined with nothing between: after "[", the lines "a", and "b"] give the single
// section "a","b" when looking for "]".
void RdcJson::nextSection(QChar c)
{
    section.clear();
    found = false;
    for (;;) {
        const int i = rest.indexOf(c, restAt);
        if (i >= 0) {
            section += rest.midRef(restAt, i - restAt);
            restFrom(i + 1);
            found = true;
            break;
        }
        section += rest.midRef(restAt);
        rest.clear();
        restAt = 0;
        // With the input used up, `found` stays false, and nextStepRdc turns that into error 1.
        atEnd = in->atEnd();
        if (atEnd)
            break;
        restFromLine();
    }
    section = section.trimmed();
}

// One step reads up to the expected character, checks the text before it and sets the next state
// and character. For [[head],[row],[row]] the states run 0, 1, 2, 3, 4, 5, 4, 5 and then done.
int RdcJson::nextStepRdc(QChar c)
{
    nextSection(c);
    if (!found) {
        outErrJson(1, QString(c));
        return 1;
    }
    switch (state) {
    case 0:
        // Text before the outer bracket is not checked, so whatever stands there is passed over.
        state = 1;
        want = QLatin1Char('[');
        return 0;
    case 1:
        if (!section.isEmpty()) {
            outErrJson(2, section);
            return 2;
        }
        state = 2;
        want = QLatin1Char(']');
        return 0;
    case 2: {
        if (section.isEmpty()) {
            outErrJson(3, section);
            return 3;
        }
        // Without a valid header no row can be mapped, so unlike a bad row this ends the run.
        const int h = razborHead();
        if (h != 0)
            return h;
        state = 3;
        want = QLatin1Char(',');
        return 0;
    }
    case 3:
        if (!section.isEmpty()) {
            outErrJson(4, section);
            return 4;
        }
        state = 4;
        want = QLatin1Char('[');
        return 0;
    case 4:
        if (!section.isEmpty()) {
            outErrJson(5, section);
            return 5;
        }
        state = 5;
        want = QLatin1Char(']');
        return 0;
    case 5: {
        // An empty pair of brackets ends the run at once, unlike a row with faulty fields.
        if (section.isEmpty()) {
            outErrJson(6, section);
            return 6;
        }
        const QString item = section;
        const int r = razborItem();
        // Only the first bad row sets the final code; later ones appear in the report alone.
        if (r != 0 && itemRez == 0)
            itemRez = r;
        // The comma or closing bracket may come after blank lines. Once the loop ends, `restAt`
        // points at a real character, which the checks below rely on.
        while (restEmpty()) {
            if (in->atEnd()) {
                outErrJson(8, item);
                return 8;
            }
            restFromLine();
        }
        if (rest.at(restAt) == QLatin1Char(',')) {
            // The next item may follow on the same line.
            restFrom(restAt + 1);
            state = 4;
            want = QLatin1Char('[');
            return 0;
        }
        if (rest.at(restAt) == QLatin1Char(']')) {
            state = kDone;
            return 0;
        }
        outErrJson(7, item);
        return 7;
    }
    default:
        return 0;
    }
}

bool RdcJson::isQuoted(const QString &text)
{
    // The length check keeps a single quote character from counting as both the opening and the
    // closing one.
    return text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'));
}

QString RdcJson::unquote(const QString &text)
{
    return isQuoted(text) ? text.mid(1, text.size() - 2) : text;
}

// Reads the column descriptions and matches them with the filter. The inner handlers report an
// error and carry on, so one run lists the faults of all columns; -1 means already reported.
int RdcJson::razborHead()
{
    try {
        // Cutting at "}" leaves the comma between descriptions at the start of the next part; only
        // the text after "{" is used, so it drops out.
        const QStringList parts = section.split(QLatin1Char('}'), Qt::SkipEmptyParts);
        colCount = parts.size();
        QStringList names;
        bool anyFailed = false;
        for (int i = 0; i < parts.size(); ++i) {
            fieldNo = i + 1;
            const QString &part = parts.at(i);
            try {
                if (part.count(QLatin1Char('{')) != 1)
                    throw 9;
                const QStringList members =
                    part.mid(part.indexOf(QLatin1Char('{')) + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
                bool memberFailed = false;
                QString name;
                for (int j = 0; j < members.size(); ++j) {
                    const QString m = members.at(j).trimmed();
                    try {
                        if (m.count(QLatin1Char(':')) != 1)
                            throw 10;
                        const int colon = m.indexOf(QLatin1Char(':'));
                        const QString value = m.mid(colon + 1).trimmed();
                        if (!isQuoted(value))
                            throw 12;
                        if (m.left(colon).trimmed().isEmpty())
                            throw 11;
                        // The column is named by the first word of its first member's value: "CODE
                        // 10" gives CODE. Later members are only checked for form.
                        if (j == 0)
                            name = unquote(value).section(QLatin1Char(' '), 0, 0);
                    } catch (int code) {
                        outErrJson(code, m);
                        memberFailed = true;
                    }
                }
                if (memberFailed)
                    throw -1;
                names << name;
            } catch (int code) {
                if (code != -1)
                    outErrJson(code, part.trimmed());
                anyFailed = true;
                names << QString();
            }
        }
        if (anyFailed)
            throw -1;

        const QStringList entries = fFilter.split(QLatin1Char(','), Qt::SkipEmptyParts);
        colPos.clear();
        int used = 0;
        for (const QString &n : qAsConst(names)) {
            // For columns A and B and the filter B,"0",A the positions are 2 and 0. A column
            // absent from the filter gets -1 and razborItem leaves it out.
            const int p = entries.indexOf(n);
            colPos << p;
            if (p >= 0)
                ++used;
        }
        int named = 0;
        for (const QString &e : entries)
            if (!e.startsWith(QLatin1Char('"')))
                ++named;
        // Each unquoted filter entry must have its column: a name the header lacks makes the
        // counts differ and rejects the filter.
        if (named - used != 0)
            throw 15;
        // One output column per filter entry, a quoted constant without its
        // quotes ("" an empty column).
        rowTemplate.clear();
        for (const QString &e : entries)
            rowTemplate << QString(e).remove(QLatin1Char('"'));
    } catch (int code) {
        if (code != -1)
            outErrJson(code, fFilter);
        return -1;
    }
    return 0;
}

// Checks the whole row before changing the template, so a bad row writes nothing. With the filter
// B,"0",A, the row "x","y" comes out as y,0,x.
int RdcJson::razborItem()
{
    const QStringList parts = section.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() != colCount) {
        outErrJson(13, QString::number(parts.size()));
        return 13;
    }
    int rc = 0;
    // Goes on after a bad field so that each one gets its own report line.
    for (int i = 0; i < parts.size(); ++i) {
        fieldNo = i + 1;
        const QString p = parts.at(i).trimmed();
        if (!isQuoted(p)) {
            outErrJson(14, p);
            rc = 14;
        }
    }
    if (rc != 0)
        return rc;
    // The count check above means that every mapped column is overwritten, so no value of the
    // previous row survives; constants have no column pointing at them and stay.
    for (int i = 0; i < parts.size() && i < colPos.size(); ++i) {
        const int pos = colPos.at(i);
        if (pos >= 0 && pos < rowTemplate.size())
            rowTemplate[pos] = unquote(parts.at(i).trimmed()).trimmed();
    }
    out->writeTextCrLf(rowTemplate.join(QLatin1Char(',')));
    return 0;
}
