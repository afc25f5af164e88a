// Readable lines of journal records and their parsing, operation lines for
// back offices, goods-report text and receipt debug prints.

#include "journal/Jrn.h"

#include "common/TextFiles.h"
#include "directories/KtnMarks.h"
#include "directories/SpravTov.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"
#include "tables/TabLog.h"
#include "tables/XmlNamRel.h"

#include <QDebug>
#include <QFile>
#include <QHostAddress>
#include <QTextStream>

// Turns fixed-length binary journal records into lines of "name=value" items and back, and also
// renders them as comma-separated operation lines and goods-report text. The operation code in a
// record selects its field table through jrnOprTab(), and kindOf() gives the record name that
// selects a layout. recToReadable() writes the operation name first and the items after it, and
// recFromReadable() splits on the same separator, looks the name up again and fills a zeroed
// record by field name. The two have to agree on labels and order, so a label changed in one needs
// the same change in the other. Field access goes through TabDsr, and goods fields come from the
// separate description held by spravtov. The goods-report methods use the j_tovrpt table directly,
// with no operation code.
QString Jrn::rdbName(int code) const
{
    return relRdbOpr ? TabDsr::getRelItemValue(getStrKop(code), relRdbOpr->rel) : QString();
}

// An operation without a name yields an empty kind. That matches none of the layouts, so the
// callers fall through to their general field loop.
QString Jrn::kindOf(int code) const
{
    const JrnOper op = getJrnOper(code);
    return op.name.isEmpty() ? QString() : jrnRecNames.value(op.recNdx);
}

// A separator inside a value would break the later split, so each occurrence becomes "_": with ";"
// the value "a;b" is written as "a_b". The empty separator is excluded because QString::replace()
// with an empty pattern would insert "_" around every character.
QString Jrn::reprFromRecSep(QByteArray *rec, BinFldDsr *fld, const QString &sep)
{
    QString v = TabDsr::reprFromRec(rec, fld, QString());
    if (!sep.isEmpty())
        v.replace(sep, QStringLiteral("_"));
    return v;
}

// S, the field's name, "=" and its clean value.
QString Jrn::item(QByteArray *rec, BinFldDsr *f)
{
    // Relies on curSep, which recToReadable() stores on entry. A caller that has not set it would
    // join the fields with the separator of an earlier line.
    return curSep + f->name + QLatin1Char('=') + reprFromRecSep(rec, f, curSep);
}

// The goods fields held in a goods line (read in the journal's code page),
// as items ("name=value" after sep) or bare values (after sep).
QString Jrn::goodsItems(QByteArray &rec, const QString &sep, bool named)
{
    // Without a goods description the goods fields are left out of the line altogether; no
    // placeholder is written.
    if (!spravtov || !spravtov->tovDsr || !spravtov->tovDsr->flds || !tovTovar)
        return QString();
    // Cutting the record at the goods offset lets the offsets of the goods description, counted
    // from the start of a goods record, be used as they are.
    QByteArray goods = rec.mid(tovTovar->offset);
    QString res;
    for (BinFldDsr *gf : *spravtov->tovDsr->flds) {
        // The descriptor is copied because its codec is replaced for this read. Changing the
        // shared one would alter how recFromReadable() encodes goods text later.
        BinFldDsr f(*gf);
        f.codec = tovTovar->codec;
        res += sep + (named ? f.name + QLatin1Char('=') : QString()) + reprFromRecSep(&goods, &f, sep);
    }
    return res;
}

// Builds one line without a line end: the head first, then the items in the order that suits the
// kind of record. The separator is also kept in curSep for item(), so the call changes the
// object's state.
QString Jrn::recToReadable(QByteArray &rec, const QString &sep)
{
    curSep = sep;
    const int code = getOper(&rec);
    BinTabDsr *tab = jrnOprTab(code);
    // A code with no field table still gives a visible line, an error text with the number and its
    // name, so a dump shows the record instead of dropping it.
    if (!tab || !tab->flds)
        return QStringLiteral("Ошибка чека:") + QString::number(code) + getStrKop(code);
    const QString kind = kindOf(code);
    const QString head = rdbName(code);
    const auto value = [&](BinFldDsr *f) { return reprFromRecSep(&rec, f, sep); };
    // Starts at field 1 because field 0 is the operation code, which the head already expresses.
    const auto generic = [&]() {
        QString s;
        for (int i = 1; i < tab->flds->size(); ++i)
            s += item(&rec, tab->flds->at(i));
        return s;
    };
    if (kind == QLatin1String("j_kasidf")) {
        QString h = head;
        // A receipt header is headed by its receipt type, not by the operation name. chekTypes and
        // chekTypeNames are parallel lists, so the index found in one is used in the other and
        // they must keep the same order. A type outside the list gets the fixed head.
        if (code == kopCHEKNACH) {
            const int i = chekTypes.indexOf(getChekType(rec));
            h = i >= 0 ? (relRdbCht ? TabDsr::getRelItemValue(chekTypeNames.value(i), relRdbCht->rel) : QString())
                       : QStringLiteral("НачЧек");
        }
        return h + generic();
    }
    if (kind == QLatin1String("j_tovar")) {
        QString s = head;
        // Records with this code print two times in the places of the discount type and discount
        // percent, read through the tovVremFr and tovVremPos descriptors. Their goods fields are
        // printed as usual and the remaining fields are left out.
        const bool vrem = code == getKop(QStringLiteral("VREMPRODERR"));
        for (int i = 1; i < tab->flds->size(); ++i) {
            BinFldDsr *f = tab->flds->at(i);
            if (f == tovTovar)
                s += goodsItems(rec, sep, true);
            else if (!vrem)
                s += item(&rec, f);
            else if (f == tovSkdTip)
                s += sep + QStringLiteral("Время_ФР=") + TabDsr::reprFromRec(&rec, tovVremFr, QString());
            else if (f == tovSkdProc)
                s += sep + QStringLiteral("Время_ПОС=") + TabDsr::reprFromRec(&rec, tovVremPos, QString());
        }
        return s;
    }
    if (kind == QLatin1String("j_sum2")) {
        QString s = head + sep;
        if (code == kopVCOPL)
            return s + QStringLiteral("нал=") + value(s2Summa) + sep + QStringLiteral("безнал=") + value(s2Summa2);
        if (code == kopALTCENA)
            return s + QStringLiteral("ст.цена=") + value(s2Summa) + sep + QStringLiteral("нов.цена=")
                   + value(s2Summa2);
        s += QStringLiteral("получено=") + value(s2Summa);
        // The second amount has its own operation code in s2Tip2, and that operation's name
        // becomes its label. With any code other than these two the second amount is not shown.
        const int t2 = TabDsr::intFromRec(&rec, s2Tip2);
        if (t2 == getKop(QStringLiteral("SDACHANAL")) || t2 == getKop(QStringLiteral("SUM2")))
            s += sep + rdbName(t2) + QLatin1Char('=') + value(s2Summa2);
        return s;
    }
    if (kind == QLatin1String("j_skdnbkpi")) {
        QString s = head + item(&rec, piSumma);
        s += sep + QStringLiteral("тип_скидки=") + QString::number(TabDsr::intFromRec(&rec, piSkdTip));
        // A zero percent and an empty text are left out, while the amount is printed even when it
        // is zero.
        if (TabDsr::intFromRec(&rec, piSkdProc) != 0)
            s += item(&rec, piSkdProc);
        s += item(&rec, piSkdSumma);
        if (!TabDsr::stringFromRec(&rec, piSkdText, QString()).isEmpty())
            s += item(&rec, piSkdText);
        return s;
    }
    if (kind == QLatin1String("j_rmk")) {
        QString s = head;
        for (int i = 1; i < tab->flds->size(); ++i) {
            BinFldDsr *f = tab->flds->at(i);
            if (f == rmkIpa)
                s += sep + QStringLiteral("IPA=")
                     + QHostAddress(static_cast<quint32>(TabDsr::int64FromRec(&rec, f))).toString();
            else
                s += item(&rec, f);
        }
        return s;
    }
    if (kind == QLatin1String("j_kegadddoc")) {
        return head + sep + QStringLiteral("режим=") + KtnMarks::kegDocRegToStr(TabDsr::intFromRec(&rec, kadRezhim))
               + item(&rec, kadKod) + item(&rec, kadText) + sep;
    }
    if (kind == QLatin1String("j_kst")) {
        QByteArray bytes = kstText ? rec.mid(kstText->offset) : QByteArray();
        QString t = spravtov ? spravtov->kstToReadable(bytes) : QString();
        // The text arrives with blanks between its parts, so they are exchanged for the separator
        // of this line; with a blank separator nothing has to change.
        if (sep != QLatin1String(" "))
            t.replace(QLatin1Char(' '), sep);
        return head + sep + t;
    }
    if (kind == QLatin1String("j_jrn")) {
        const QByteArray b = jrnText ? rec.mid(jrnText->offset) : QByteArray();
        // Bytes past the end read as 0, so a short record cannot cause an out-of-range access. The
        // unsigned cast keeps values in 0..255, without which the comparison with 0xFF could fail
        // where char is signed.
        const auto at = [&b](int i) { return i < b.size() ? static_cast<unsigned char>(b.at(i)) : 0; };
        int jl = at(1);
        int gl = at(3);
        // The bytes 0, 0, 0xFF, 0xFF at 6 to 9 mark that two-byte lengths follow, high byte first.
        // For a length of 300 bytes 10 and 11 hold 1 and 44, and 1 * 256 + 44 = 300, while byte 1
        // alone would give 44. Without the mark the one-byte lengths stand. jrnFromReadable()
        // writes this same layout.
        if (at(6) == 0 && at(7) == 0 && at(8) == 0xFF && at(9) == 0xFF) {
            jl = at(10) * 256 + at(11);
            gl = at(12) * 256 + at(13);
        }
        return head + sep + QStringLiteral("Дл.зап.жрн.=%1").arg(jl) + sep + QStringLiteral("Дл.зап.спр.тов.=%1").arg(gl)
               + sep + QStringLiteral("Тип_жрн.=%1").arg(at(2)) + sep + QStringLiteral("Тип_спр.тов.=%1").arg(at(4))
               + sep + QStringLiteral("Дл.сумматоров=%1").arg(at(5)) + sep;
    }
    return head + generic();
}

namespace {

// The first part that begins with name and "=", or -1.
int findItem(const QStringList &parts, const QString &name)
{
    // The "=" belongs to the key so that one name cannot match a longer one: "сумма=" does not
    // match "сумма2=5".
    const QString key = name + QLatin1Char('=');
    for (int i = 0; i < parts.size(); ++i)
        if (parts.at(i).startsWith(key))
            return i;
    return -1;
}

// An absent item gives an empty string, as does an item with an empty value; hasItem() tells them
// apart. Callers that apply toInt() get 0 in both cases.
QString itemValue(const QStringList &parts, const QString &name)
{
    const int i = findItem(parts, name);
    if (i < 0)
        return QString();
    QString v = parts.at(i);
    return v.remove(name + QLatin1Char('='));
}

bool hasItem(const QStringList &parts, const QString &name)
{
    return findItem(parts, name) >= 0;
}

} // namespace

// A value of a readable line that its field refuses: the field stays as the
// conversion leaves it (the parser never fails as a whole), and the log
// tells which value of which line was not taken.
static void refusedItem(const QString &field, const QString &value, const QString &line)
{
    TabLog::logErrT(QStringLiteral("Jrn::recFromReadable: the value <%1> of %2 is refused: %3").arg(value, field, line));
}

// Works on a copy of the line, since labels are rewritten below and the caller's text must stay as
// it was. The result is a filled record, a zeroed reset record for an unknown head, or an empty
// array when a known operation has no field table.
QByteArray Jrn::recFromReadable(QString &lineIn, const QString &sep)
{
    QString line = lineIn;
    QStringList parts = line.split(sep);
    if (protokolFlag)
        qDebug() << "Jrn::recFromReadable line:" << line << parts;
    // Blanks inside values broke them apart when the separator is a blank.
    if (sep == QLatin1String(" ")) {
        // A value of 17 characters is already whole and only needs its "_" turned back into a
        // blank. Any other length means that the split cut the time off, so the next part is
        // joined on and removed from the list.
        const int dt = findItem(parts, QStringLiteral("дата_время"));
        if (dt >= 0) {
            const QString v = itemValue(parts, QStringLiteral("дата_время"));
            if (v.size() == 17) {
                parts[dt] = QStringLiteral("дата_время=") + QString(v).replace(QLatin1Char('_'), QLatin1Char(' '));
            } else if (dt + 1 < parts.size()) {
                parts[dt] += QLatin1Char(' ') + parts.at(dt + 1);
                parts.removeAt(dt + 1);
            }
        }
        // Relies on the price item coming after the name: whatever lies between them belongs to
        // the name. With the name at part 3 and the price at part 6, parts 4 and 5 are joined to
        // part 3.
        const int n = findItem(parts, QStringLiteral("название"));
        const int c = findItem(parts, QStringLiteral("цена"));
        if (n >= 0 && c > n + 1) {
            for (int i = n + 1; i < c; ++i)
                parts[n] += QLatin1Char(' ') + parts.at(i);
            // Removed from the back so that the indexes still to be removed do not shift.
            for (int i = c - 1; i > n; --i)
                parts.removeAt(i);
        }
    }
    // Lines with the next four heads have their own layouts and must be recognised before the
    // general lookup, which would fill them field by field.
    const QString head = parts.value(0);
    if (head == QStringLiteral("Конф.журнала"))
        return jrnFromReadable(line, sep);
    if (head == QStringLiteral("Версия"))
        return creBA(QStringLiteral("VERSION"), itemValue(parts, QStringLiteral("версия")).toLocal8Bit());
    if (head == QStringLiteral("Конф.справ.тов."))
        return creBA(QStringLiteral("KST"), spravtov ? spravtov->kstFromReadable(line, sep) : QByteArray());
    if (head == QStringLiteral("Раб.место"))
        return rmkFromReadable(line, sep);

    const bool nalLine = head == QStringLiteral("Наличные");
    if (nalLine) {
        // The readable labels are changed to the names of the fields they fill, because the loop
        // below finds values by field name. The parts have to be split again afterwards, as they
        // still hold the old labels.
        line.replace(QStringLiteral("получено"), QStringLiteral("сумма"));
        line.replace(QStringLiteral("сдача"), QStringLiteral("сумма2"));
        parts = line.split(sep);
    } else if (head == QStringLiteral("АлтЦена")) {
        // This operation has two readable forms, amount received and old/new price, and both fill
        // the same pair of fields.
        if (line.contains(QStringLiteral("получено"))) {
            line.replace(QStringLiteral("получено"), QStringLiteral("сумма"));
            line.replace(QStringLiteral("Сброс"), QStringLiteral("сумма2"));
        } else {
            line.replace(QStringLiteral("ст.цена"), QStringLiteral("сумма"));
            line.replace(QStringLiteral("нов.цена"), QStringLiteral("сумма2"));
        }
        parts = line.split(sep);
    }
    QString opName = relRdbOpr ? TabDsr::getRelItemName(head, relRdbOpr->rel) : QString();
    // The head of a receipt header is a receipt type name, so a head that is no operation is
    // looked up among the types. A match means a CHEKNACH record, except for OTM, which stays an
    // operation of its own.
    if (opName.isEmpty() && relRdbCht) {
        opName = TabDsr::getRelItemName(head, relRdbCht->rel);
        if (!opName.isEmpty() && opName != QLatin1String("OTM"))
            opName = QStringLiteral("CHEKNACH");
    }
    // A line of no known operation is a reset: a record of code 0 (SBROS)
    // with no fields, which the readers of the last receipt take as such.
    if (opName.isEmpty()) {
        QByteArray reset(recLen, '\0');
        putOper(0, &reset);
        return reset;
    }
    const int code = getKop(opName);
    BinTabDsr *tab = jrnOprTab(code);
    if (!tab || !tab->flds)
        return QByteArray();
    // Starting from zeros means that a field with no item in the line stays zero.
    QByteArray rec(recLen, '\0');
    putOper(code, &rec);
    for (int i = 1; i < tab->flds->size(); ++i) {
        BinFldDsr *f = tab->flds->at(i);
        if (f == tovTovar && spravtov && spravtov->tovDsr && spravtov->tovDsr->flds) {
            // Goods values are encoded in a buffer of their own with the goods descriptors,
            // converted as a whole by tovTxtToJrn(), and only then placed in the journal record.
            QByteArray goods(spravtov->tovDsr->recLen, '\0');
            for (BinFldDsr *gf : *spravtov->tovDsr->flds)
                if (hasItem(parts, gf->name) && !TabDsr::reprToRec(itemValue(parts, gf->name), &goods, gf, false))
                    refusedItem(gf->name, itemValue(parts, gf->name), line);
            tovTxtToJrn(&goods);
            rec.replace(f->offset, goods.size(), goods);
            // replace() can lengthen the array when the goods buffer reaches past the end of the
            // record, and records must keep exactly recLen bytes.
            rec.truncate(recLen);
        } else if (hasItem(parts, f->name) && !TabDsr::reprToRec(itemValue(parts, f->name), &rec, f, false)) {
            refusedItem(f->name, itemValue(parts, f->name), line);
        }
    }
    // The type of the second amount is not an item of the line; the cash head implies it. Setting
    // it after the loop keeps the loop from overwriting it.
    if (nalLine)
        TabDsr::intToRec(getKop(QStringLiteral("SDACHANAL")), &rec, s2Tip2);
    return rec;
}

// Packs the journal settings in the byte layout that recToReadable() decodes for j_jrn. A missing
// or non-numeric item becomes 0.
QByteArray Jrn::jrnFromReadable(QString &line, const QString &sep)
{
    const QStringList parts = line.split(sep);
    if (protokolFlag)
        qDebug() << "Jrn::jrnFromReadable:" << line << parts;
    const auto num = [&parts](const char *name) { return itemValue(parts, QString::fromUtf8(name)).toInt(); };
    const int jl = num("Дл.зап.жрн.");
    const int gl = num("Дл.зап.спр.тов.");
    QByteArray b;
    // Only the low byte of the length fits here, so 300 (0x012C) is stored as 44 in both places.
    // The full value follows after the mark as 1 and 44.
    b.append(static_cast<char>(jl & 0xFF)).append(static_cast<char>(jl & 0xFF));
    b.append(static_cast<char>(num("Тип_жрн.")));
    b.append(static_cast<char>(gl & 0xFF));
    b.append(static_cast<char>(num("Тип_спр.тов.")));
    b.append(static_cast<char>(num("Дл.сумматоров")));
    // This mark makes the reader take the two-byte lengths appended next instead of the one-byte
    // ones.
    b.append('\0').append('\0').append('\xFF').append('\xFF');
    b.append(static_cast<char>((jl >> 8) & 0xFF)).append(static_cast<char>(jl & 0xFF));
    b.append(static_cast<char>((gl >> 8) & 0xFF)).append(static_cast<char>(gl & 0xFF));
    return creBA(QStringLiteral("JRN"), b);
}

QByteArray Jrn::rmkFromReadable(QString &line, const QString &sep)
{
    const QStringList parts = line.split(sep);
    QByteArray rec = newRec(QStringLiteral("RMK"));
    TabDsr::intToRec(itemValue(parts, QStringLiteral("Z")).toInt(), &rec, rmkZ);
    TabDsr::intToRec(itemValue(parts, QStringLiteral("ФР")).toInt(), &rec, rmkFr);
    TabDsr::stringToRec(itemValue(parts, QStringLiteral("Номер_ФР")), &rec, rmkNomFr);
    TabDsr::stringToRec(itemValue(parts, QStringLiteral("Название_ФР")), &rec, rmkNazvFr);
    TabDsr::stringToRec(itemValue(parts, QStringLiteral("ПОС")), &rec, rmkPos);
    QHostAddress ip;
    quint32 v = 0;
    // Text that is absent, malformed or not IPv4 leaves the address at 0. The value is stored as
    // 64 bits, matching the way recToReadable() reads it.
    if (ip.setAddress(itemValue(parts, QStringLiteral("IPA"))) && ip.protocol() == QAbstractSocket::IPv4Protocol)
        v = ip.toIPv4Address();
    TabDsr::int64ToRec(v, &rec, rmkIpa);
    return rec;
}

// ---- Operation lines ----

// The code, then "," and the value of each field after it: goods fields for
// the goods record, date and time in two columns and no payment shares in
// a header.
QString Jrn::oprColumns(QByteArray &rec)
{
    // reprFromRecSep() is given this comma as well, so a comma inside a value becomes "_" and does
    // not shift the columns after it.
    const QString c = QStringLiteral(",");
    QString s = QString::number(getOper(&rec));
    BinTabDsr *tab = jrnOprTab(getOper(&rec));
    if (!tab || !tab->flds)
        return s;
    for (int i = 1; i < tab->flds->size(); ++i) {
        BinFldDsr *f = tab->flds->at(i);
        if (f == tovTovar)
            s += goodsItems(rec, c, false);
        else if (f->type == BinFldDsr::KOEFOPL)
            continue;
        else if (f->type == BinFldDsr::DATETIME || f->type == BinFldDsr::DATETIMEHM) {
            // Date and time fill two columns even when there is no date.
            const QString dt = TabDsr::reprFromRec(&rec, f, QStringLiteral("0,r,comma"));
            // With no date this adds two commas, that is two empty columns, so later columns keep
            // their positions.
            s += c + (dt.isEmpty() ? c : dt);
        }
        else
            s += c + reprFromRecSep(&rec, f, c);
    }
    return s;
}

QString Jrn::tovToOpr(QByteArray &rec)
{
    return oprColumns(rec);
}

QString Jrn::kasidfToOpr(QByteArray &rec)
{
    return oprColumns(rec);
}

// Returns one line ending in CR LF, or an empty string for a code without a table and for the
// settings records, which have no operation line. Callers can append the result without checking
// the kind.
QString Jrn::recToOpr(QByteArray &rec)
{
    const int code = getOper(&rec);
    BinTabDsr *tab = jrnOprTab(code);
    if (!tab || !tab->flds)
        return QString();
    const QString kind = kindOf(code);
    if (kind == QLatin1String("j_tovar"))
        return tovToOpr(rec) + QStringLiteral("\r\n");
    if (kind == QLatin1String("j_kasidf"))
        return kasidfToOpr(rec) + QStringLiteral("\r\n");
    if (kind == QLatin1String("j_kst") || kind == QLatin1String("j_jrn") || kind == QLatin1String("j_rmk")
        || kind == QLatin1String("j_rmk2"))
        return QString();
    // Unlike oprColumns(), this loop starts at field 0, so the code is printed as an ordinary
    // first column. Fields of type SKIP get no column at all.
    QStringList cols;
    for (BinFldDsr *f : *tab->flds)
        if (f->type != BinFldDsr::SKIP)
            cols.append(TabDsr::reprFromRec(&rec, f, QStringLiteral(",")));
    return cols.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

// Gives bare values without names or a line end. The goods field is expanded into one column for
// each field of the goods description; without that description it adds no columns.
QString Jrn::tovrptToReadable(QByteArray *rec, char sep)
{
    BinTabDsr *tab = recTab(QStringLiteral("j_tovrpt"));
    if (!rec || !tab || !tab->flds)
        return QString();
    const QString c = QString(QLatin1Char(sep));
    QString s;
    for (BinFldDsr *f : *tab->flds) {
        if (f == rptTovar) {
            // The goods bytes are taken from the front of the record, not from an offset, so
            // rptTovar has to stay the first field of the table.
            QByteArray goods = rec->left(rptTovar->len);
            if (spravtov && spravtov->tovDsr && spravtov->tovDsr->flds)
                for (BinFldDsr *gf : *spravtov->tovDsr->flds) {
                    BinFldDsr g(*gf);
                    g.codec = rptTovar->codec;
                    s += c + reprFromRecSep(&goods, &g, c);
                }
        } else {
            s += c + reprFromRecSep(rec, f, c);
        }
    }
    // Each value was added with the separator before it, so the first character is dropped.
    return s.mid(1);
}

// Returns 0 on success, 1 when the report cannot be opened and 2 when the text file cannot be
// opened or completely written. An existing text file is overwritten.
int Jrn::tovrptFileToTxtFile(const QString &rptFile, const QString &txtFile, char sep)
{
    qDebug() << "Jrn::tovrptFileToTxtFile:" << rptFile << txtFile;
    QFile in(rptFile);
    if (!in.open(QIODevice::ReadOnly)) {
        qDebug() << "Jrn::tovrptFileToTxtFile error:" << rptFile;
        return 1;
    }
    QFile out(txtFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 2;
    QTextStream ts(&out);
    ts.setCodec("UTF-8");
    BinTabDsr *tab = recTab(QStringLiteral("j_tovrpt"));
    const int len = tab ? tab->recLen : 0;
    // A missing table gives length 0, and without this check reading 0 bytes would never satisfy
    // the exit test below.
    while (len > 0) {
        QByteArray r = in.read(len);
        // A short read is the end of the file or an incomplete last record; neither is printed.
        if (r.size() < len)
            break;
        ts << tovrptToReadable(&r, sep) << "\r\n";
    }
    ts.flush();
    // The text is done only when all of it reached the file.
    const bool written = ts.status() == QTextStream::Ok && out.flush() && out.error() == QFileDevice::NoError;
    // The message is fetched before close(), which clears it. The error state is tested again
    // after closing because close() can fail too.
    const QString why = out.errorString();
    out.close();
    if (!written || out.error() != QFileDevice::NoError) {
        qDebug() << "Jrn::tovrptFileToTxtFile write error:" << txtFile << why;
        return 2;
    }
    qDebug() << "Jrn::tovrptFileToTxtFile/:" << 0;
    return 0;
}

bool Jrn::tovrptByteArrayToReadable(QByteArray *recs, char sep)
{
    BinTabDsr *tab = recTab(QStringLiteral("j_tovrpt"));
    const int len = tab ? tab->recLen : 0;
    qDebug() << "Jrn::tovrptByteArrayToReadable:" << (recs ? recs->size() : 0) << len;
    // The bound (i + 1) * len admits whole records only: with 250 bytes and a length of 100,
    // records 0 and 1 are printed and the last 50 bytes are ignored.
    for (int i = 0; recs && len > 0 && (i + 1) * len <= recs->size(); ++i) {
        QByteArray r = recs->mid(i * len, len);
        qDebug() << i << tovrptToReadable(&r, sep);
    }
    return true;
}

// Returns false only when the file cannot be opened; an empty file counts as success. Records are
// numbered from 1 here, while the byte-array variant counts from 0.
bool Jrn::tovrptFileToReadable(const QString &rptFile, char sep)
{
    qDebug() << "Jrn::tovrptFileToReadable:" << rptFile << sep;
    QFile in(rptFile);
    if (!in.open(QIODevice::ReadOnly)) {
        qDebug() << "Jrn::tovrptFileToReadable error:";
        return false;
    }
    BinTabDsr *tab = recTab(QStringLiteral("j_tovrpt"));
    const int len = tab ? tab->recLen : 0;
    for (int n = 1; len > 0; ++n) {
        QByteArray r = in.read(len);
        if (r.size() < len)
            break;
        qDebug() << n << tovrptToReadable(&r, sep);
    }
    qDebug() << "Jrn::tovrptFileToReadable ok:";
    return true;
}

// Integer division drops an incomplete record at the end, and a null pointer or a zero record
// length counts as no records. Printing goes through recToReadable(), so curSep is left as ";".
void Jrn::dbgPrintChek(QByteArray *recs)
{
    const int n = recs && recLen > 0 ? recs->size() / recLen : 0;
    qDebug() << "Jrn::dbgPrintChek:" << n;
    for (int i = 0; i < n; ++i) {
        QByteArray r = recs->mid(i * recLen, recLen);
        qDebug() << i << recToReadable(r, QStringLiteral(";"));
    }
}

// Collects the whole receipt in memory, one CR LF-terminated line per record, and hands it to
// strToFile() in a single call. With no records the text is empty, but the call is still made.
void Jrn::dbgChekToTxtFile(QByteArray *recs, const QString &file)
{
    const int n = recs && recLen > 0 ? recs->size() / recLen : 0;
    qDebug() << "Jrn::dbgChekToTxtFile:" << n;
    QString text;
    for (int i = 0; i < n; ++i) {
        QByteArray r = recs->mid(i * recLen, recLen);
        text += recToReadable(r, QStringLiteral(";")) + QStringLiteral("\r\n");
    }
    static_cast<void>(strToFile(file, text, 3)); // a debug copy of the records
}
