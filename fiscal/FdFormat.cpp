/*
 * Loads the dictionaries of fiscal document tags from text files and answers lookups in them.
 * There are two parallel sets, the common one and the 119f one, each with a tag table, structures
 * and documents. A successful lookup moves a shared cursor, curTag or curRekvs; the getCur methods
 * read curTag, so they describe the last tag found and belong after a successful search. init()
 * fills both sets and can be called again, since it empties them first.
 */
#include "fiscal/FdFormat.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "common/TextStream.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>

FdFormat *pfdformat = nullptr;

namespace {

const int utf8CodePage = 3;

QStringList splitBlanks(const QString &text)
{
    // A run of blanks counts as one separator, so a column can be neither empty nor contain a
    // blank; either would shift the columns after it.
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Reads a dictionary file line by line: each non-empty trimmed line is given
// as its first character and the trimmed rest. False when the file does not
// open, or fails to read midway (its last line given maybe cut).
template <typename F> bool readLines(const QString &path, F onLine)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    TextStream ts(&file, utf8CodePage);
    while (!ts.atEnd()) {
        const QString line = ts.readLine().trimmed();
        if (line.isEmpty())
            continue;
        onLine(line.at(0), line.mid(1).trimmed());
    }
    // Asked only after the loop: lines read before the error have already gone to onLine, so a
    // caller that gets false may hold part of the file.
    if (ts.readFailed()) {
        TabLog::logErrT(QObject::tr("Ошибка чтения файла <%1>: %2.").arg(path, file.errorString()));
        return false;
    }
    return true;
}

} // namespace

FdFormat::FdFormat(QObject *parent)
    : QObject(parent)
{
    fnRekvTags = QStringLiteral("/ofd/rekvtags.txt");
    fnRekvDsrs = QStringLiteral("/ofd/rekvdsrs.txt");
    fnRptDsrs = QStringLiteral("/ofd/rptdsrs.txt");
    fnRekvTags119f = QStringLiteral("/ofd/rekvtags119f.txt");
    fnRekvDsrs119f = QStringLiteral("/ofd/rekvdsrs119f.txt");
    fnRptDsrs119f = QStringLiteral("/ofd/rptdsrs119f.txt");
    // A format's type number is its position here, so the order must match the type constants, and
    // formatDescrs must keep the same order: position 1 is ASCII in this list and the string
    // description in that one.
    formatNames = QStringList{"STLV", "ASCII", "BYTE[]", "FVLN", "BITS", "BYTE", "VLN", "INT16LE", "INT32LE",
                              "UNIXTIME", "BOOL"};
    formatDescrs = QStringList{tr("составной реквизит"), tr("строка"), tr("массив байтов"),
                               tr("число с точкой без знака"), tr("регистр флагов"),
                               tr("целое число без знака, 1 байт"), tr("целое число без знака, переменная длина"),
                               tr("целое число без знака, 2 байта"), tr("целое число без знака, 4 байта"),
                               tr("время: секунд от 01.01.1970"), tr("флаг")};
    numTypes = QList<int>{FVLN, VLN, INT16LE, INT32LE};
    txt1199 = QStringList{tr("НДС 20%"), tr("НДС 10%"), tr("НДС 20/120%"), tr("НДС 10/110%"), tr("НДС 0%"),
                          tr("НДС не облагается")};
    txt1212 = QStringList{tr("ТОВАР"), tr("ПОДАКЦИЗНЫЙ ТОВАР"), tr("РАБОТА"), tr("УСЛУГА")};
    txt1214 = QStringList{tr("ПРЕДОПЛАТА 100%"), tr("ПРЕДОПЛАТА"), tr("АВАНС"), tr("ПОЛНЫЙ РАСЧЕТ"),
                          tr("ЧАСТИЧНЫЙ РАСЧЕТ И КРЕДИТ"), tr("ПЕРЕДАЧА В КРЕДИТ"), tr("ОПЛАТА КРЕДИТА")};
    txt1054 = QStringList{tr("ПРИХОД"), tr("ВОЗВРАТ ПРИХОДА"), tr("РАСХОД"), tr("ВОЗВРАТ РАСХОДА")};
}

FdFormat::~FdFormat()
{
    clearList(&doks);
    clearList(&rekvs);
    clearList(&doks119f);
    clearList(&rekvs119f);
}

void FdFormat::clearList(QList<TypeSTLVdok *> *list)
{
    qDeleteAll(*list);
    list->clear();
}

int FdFormat::init()
{
    // curRekvs points into a description that the clearing below deletes, so it is dropped first.
    curRekvs = nullptr;
    curTag.clear();
    rekvTags = TypeRekvTags();
    rekvTags119f = TypeRekvTags();
    clearList(&doks);
    clearList(&rekvs);
    clearList(&doks119f);
    clearList(&rekvs119f);

    // Tags are loaded before structures because initStlvDsrs() keeps only members whose names it
    // finds in rekvTags. The first failure ends the loading with its code, and what was read up to
    // then stays.
    int rc = initRekvTags(fnRekvTags, &rekvTags);
    qDebug() << "FdFormat::init rt:" << rc;
    if (rc != 0)
        return rc;
    rc = initRekvTags(fnRekvTags119f, &rekvTags119f);
    qDebug() << "FdFormat::init rt119f:" << rc;
    if (rc != 0)
        return rc;
    rc = initStlvDsrs(fnRekvDsrs, &rekvs);
    qDebug() << "FdFormat::init sdrekv:" << rc;
    if (rc != 0)
        return rc;
    rc = initStlvDsrs(fnRptDsrs, &doks);
    qDebug() << "FdFormat::init sdrpt:" << rc;
    if (rc != 0)
        return rc;
    rc = initStlvDsrs119f(fnRekvDsrs119f, &rekvs119f);
    qDebug() << "FdFormat::init sdrekv119f:" << rc;
    if (rc != 0)
        return rc;
    rc = initStlvDsrs119f(fnRptDsrs119f, &doks119f);
    qDebug() << "FdFormat::init sdrpt119f:" << rc;
    return rc;
}

int FdFormat::initRekvTags(const QString &file, TypeRekvTags *set)
{
    qDebug() << "FdFormat::initRekvTags:" << file;
    bool mayContinue = false;
    const bool opened = readLines(srabPath + file, [&](QChar kind, const QString &rest) {
        const QStringList cols = splitBlanks(rest);
        // A line starting with a slash is skipped without touching mayContinue, so it may stand
        // between a tag and its continuation.
        if (kind == QLatin1Char('/')) {
            return;
        } else if (kind == QLatin1Char('*')) {
            set->title = rest;
            mayContinue = false;
        } else if (kind == QLatin1Char('!')) {
            // The getters read up to column 5, so an entry with fewer than six columns is refused.
            // A "+" line after it is refused as well, or it would lengthen the name of the tag
            // before.
            if (cols.size() >= 6) {
                set->tags.append(cols);
                mayContinue = true;
            } else {
                qDebug() << "FdFormat::initRekvTags ! err:" << cols;
                mayContinue = false;
            }
        } else if (kind == QLatin1Char('+')) {
            if (mayContinue && !set->tags.isEmpty()) {
                // Glues the first word of the line to the name in column 1: the name "abc"
                // followed by "+ def" becomes "abcdef". mayContinue is cleared afterwards, so a
                // second "+" line in a row is logged as an error.
                if (!cols.isEmpty())
                    set->tags.last()[1] += cols.first();
            } else {
                qDebug() << "FdFormat::initRekvTags + err:" << cols;
            }
            mayContinue = false;
        }
    });
    if (!opened) {
        TabLog::logErrT(tr("Не открыт файл тегов <%1>.").arg(srabPath + file));
        return errNoFile;
    }
    qDebug() << "FdFormat::/initRekvTags:" << file;
    return 0;
}

// Reads a structure or document file: ":" lines start a description named by
// the parts between ":", "@" lines give its members through onMember.
template <typename F>
int FdFormat::readStlvDsrs(const QString &file, QList<TypeSTLVdok *> *list, const char *caller, F onMember)
{
    qDebug() << (QString::fromLatin1(caller) + ':') << file;
    TypeSTLVdok *cur = nullptr;
    const bool opened = readLines(srabPath + file, [&](QChar kind, const QString &rest) {
        // The line ":a:b" opens a description with the names a and b. The one before it is
        // complete only now, so it joins the list here.
        if (kind == QLatin1Char(':')) {
            if (cur)
                list->append(cur);
            cur = new TypeSTLVdok;
            cur->names = rest.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        } else if (kind == QLatin1Char('@') && cur) {
            onMember(cur, rest);
        }
    });
    // The last description has no ":" line after it to close it. It is added even after a read
    // error, so that the list owns it and clearList() can free it.
    if (cur)
        list->append(cur);
    if (!opened) {
        TabLog::logErrT(tr("Не открыт файл документов <%1>.").arg(srabPath + file));
        return errNoFile;
    }
    qDebug() << QString::fromLatin1(caller).replace(QStringLiteral("::"), QStringLiteral("::/")) + ':' << file;
    return 0;
}

int FdFormat::initStlvDsrs(const QString &file, QList<TypeSTLVdok *> *list)
{
    return readStlvDsrs(file, list, "FdFormat::initStlvDsrs", [this](TypeSTLVdok *cur, const QString &rest) {
        const QStringList cols = splitBlanks(rest);
        if (cols.size() != 2) {
            qDebug() << "FdFormat::initStlvDsrs @ err:" << cols;
            return;
        }
        // The search also moves curTag, so loading leaves the cursor on the last member found. An
        // unknown member is dropped with a log line and the description keeps the rest.
        if (!getRekvTagPoName(cols.at(0), &rekvTags)) {
            qDebug() << "FdFormat::initStlvDsrs @ err undef rekv:" << cols;
            return;
        }
        TypeSTLVrekv *r = new TypeSTLVrekv;
        r->name = cols.at(0);
        r->repeat = cols.at(1) == tr("Да");
        cur->rekvs.append(r);
    });
}

int FdFormat::initStlvDsrs119f(const QString &file, QList<TypeSTLVdok *> *list)
{
    return readStlvDsrs(file, list, "FdFormat::initStlvDsrs119f", [](TypeSTLVdok *cur, const QString &rest) {
        // One line may carry several members: "a*; b" gives a with repeat set and b without. Names
        // are taken as written, with no check against a tag table.
        const QStringList parts = rest.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (parts.isEmpty()) {
            qDebug() << "FdFormat::initStlvDsrs119f @ err:" << rest;
            return;
        }
        for (QString p : parts) {
            p = p.trimmed();
            TypeSTLVrekv *r = new TypeSTLVrekv;
            r->repeat = p.endsWith(QLatin1Char('*'));
            if (r->repeat)
                p.chop(1);
            r->name = p.trimmed();
            cur->rekvs.append(r);
        }
    });
}

bool FdFormat::getRekvTagPoTag(int tag, TypeRekvTags *set)
{
    if (!set)
        return false;
    for (const QStringList &e : set->tags) {
        bool ok = false;
        // ok is needed because unreadable text converts to 0 and would match tag 0. The first
        // match wins, and without one curTag keeps its earlier value.
        if (e.value(0).toInt(&ok, 10) == tag && ok) {
            curTag = e;
            return true;
        }
    }
    return false;
}

bool FdFormat::getRekvTagPoName(const QString &name, TypeRekvTags *set)
{
    if (!set)
        return false;
    for (const QStringList &e : set->tags) {
        if (e.value(1) == name) {
            curTag = e;
            return true;
        }
    }
    return false;
}

bool FdFormat::getRekvTagPoTagDop(int tag)
{
    // In the merk119f mode the 119f table goes first and the common one serves the tags it lacks;
    // in other modes the 119f table is not searched.
    if (dumpMode == QLatin1String("merk119f") && getRekvTagPoTag(tag, &rekvTags119f))
        return true;
    return getRekvTagPoTag(tag, &rekvTags);
}

int FdFormat::getCurTag() const
{
    // value() gives an empty string past the end of the list, so before any successful lookup this
    // is 0 and the text getters answer with an empty string.
    return curTag.value(0).toInt();
}

QString FdFormat::getCurName() const
{
    return curTag.value(1);
}

QString FdFormat::getCurFormat() const
{
    return curTag.value(3);
}

bool FdFormat::getCurFix() const
{
    return curTag.value(4) == tr("Да");
}

int FdFormat::getCurMax() const
{
    bool ok = false;
    const int v = curTag.value(5).toInt(&ok);
    return ok ? v : 0;
}

bool FdFormat::getSTVLreks(const QString &name, QList<TypeSTLVdok *> *list)
{
    if (!list)
        return false;
    for (TypeSTLVdok *d : *list) {
        if (d->names.contains(name)) {
            // Points into the description itself, so the pointer holds only until init() or the
            // destructor clears the lists.
            curRekvs = &d->rekvs;
            return true;
        }
    }
    return false;
}

bool FdFormat::getSTVLreks(int tag, QList<TypeSTLVdok *> *list)
{
    if (!list)
        return false;
    for (TypeSTLVdok *d : *list) {
        for (const QString &n : d->names) {
            bool ok = false;
            // The names may mix words and numbers: one that is no number is skipped, while "1054"
            // matches tag 1054.
            if (n.toInt(&ok, 10) == tag && ok) {
                curRekvs = &d->rekvs;
                return true;
            }
        }
    }
    return false;
}

QString FdFormat::typeToFormat(int type) const
{
    return type >= 0 && type < formatNames.size() ? formatNames.at(type) : QStringLiteral("UNDEF");
}

int FdFormat::formatToType(const QString &format) const
{
    // The stored names are upper case, so "ascii" is found too and gives 1; an unknown format
    // gives -1.
    return formatNames.indexOf(format.toUpper());
}

QString FdFormat::typeTagToNazv(int type) const
{
    return type >= 0 && type < formatDescrs.size() ? formatDescrs.at(type) : QStringLiteral("UNDEF%1").arg(type);
}

QString FdFormat::valueText(const QStringList &texts, int v)
{
    // Codes count from 1: tag1054toStr(1) takes entry 0 and 4 takes entry 3, while 0 and 5 give
    // "?".
    return v >= 1 && v <= texts.size() ? texts.at(v - 1) : QStringLiteral("?");
}

QString FdFormat::tag1054toStr(int v) const { return valueText(txt1054, v); }
QString FdFormat::tag1199toStr(int v) const { return valueText(txt1199, v); }
QString FdFormat::tag1212toStr(int v) const { return valueText(txt1212, v); }
QString FdFormat::tag1214toStr(int v) const { return valueText(txt1214, v); }

void FdFormat::dbgPrintRekvTags(TypeRekvTags *set)
{
    if (!set)
        return;
    qDebug() << "FdFormat::dbgPrintRekvTags:" << set->title << set->tags.size();
    if (set->tags.isEmpty())
        qDebug() << "FdFormat::dbgPrintRekvTags:" << "Список пуст";
    for (QStringList &e : set->tags)
        dbgPrintRekvTag(&e);
}

void FdFormat::dbgPrintRekvTag(QStringList *entry)
{
    if (entry)
        qDebug() << *entry;
}

void FdFormat::dbgPrintStlvRekv(TypeSTLVrekv *rekv)
{
    if (rekv)
        qDebug() << "      rekv" << rekv->name << rekv->repeat;
}

void FdFormat::dbgPrintListStlvDok(const QString &label, QList<TypeSTLVdok *> *list)
{
    // A null list is reported the same way as an empty one.
    if (!list || list->isEmpty()) {
        qDebug() << "ldoks" << label << "  pust";
        return;
    }
    qDebug() << "ldoks" << label << list->size();
    for (TypeSTLVdok *d : *list)
        dbgPrintStlvDok(d);
}

void FdFormat::dbgPrintStlvDok(TypeSTLVdok *dok)
{
    if (!dok)
        return;
    qDebug() << "   doks" << dok->names;
    if (dok->rekvs.isEmpty())
        qDebug() << "      pust";
    for (TypeSTLVrekv *r : dok->rekvs)
        dbgPrintStlvRekv(r);
}
