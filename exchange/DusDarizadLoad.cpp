// The goods download: the reply ("spravglm.xml") is read as it streams into
// the link's own line file ("spravglm.txt"), whose unit and product lines
// become the units table and the goods directory. Both tables are written
// only when the whole reply was read and every line converted.

#include "exchange/DusDarizad.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "directories/SpravTov.h"
#include "exchange/DusEgais.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFile>
#include <QSet>
#include <QTextStream>

#include <memory>

namespace {

// A value of the line file: its separators and line ends cannot break the
// line.
QString esc(const QString &v)
{
    // The percent sign goes first because the later steps insert percent signs of their own. "5%;"
    // becomes "5%25;" and then "5%25%3B"; replaced last, it would turn "%3B" into "%253B" and the
    // value would not come back.
    QString r = v;
    r.replace(QLatin1Char('%'), QStringLiteral("%25"));
    r.replace(QLatin1Char(';'), QStringLiteral("%3B"));
    r.replace(QLatin1Char('\r'), QStringLiteral("%0D"));
    r.replace(QLatin1Char('\n'), QStringLiteral("%0A"));
    return r;
}

// The reverse of esc, for one value after the line was split. It works on the UTF-8 bytes, so
// Cyrillic letters pass through as they are and only the percent codes change. A value without a
// percent sign is returned untouched.
QString unesc(const QString &v)
{
    return v.contains(QLatin1Char('%')) ? QString::fromUtf8(QByteArray::fromPercentEncoding(v.toUtf8())) : v;
}

} // namespace

// Runs the whole download in order: request, xml file, line file, tables. A step that fails ends
// it, so the tables are not touched until the line file is complete. The result is 0, 1, or the
// cloud's own status code as rdcSprav passes it on. flCont must be true by the time spravTxtToBin
// runs, otherwise the conversion stops at its first line.
int DusDarizad::rptLoad()
{
    qDebug() << "DusDarizad::rptLoad:";
    otvDone = false;
    fLastMsg.clear();
    if (request(urlLoad, tmtLoad, setUsrParPlId()) != 0)
        return 1;
    const QString path = sprPath(xmlFn);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        lastMsg(1, QStringLiteral("Не открыт файл для записи справочников - %1.").arg(path));
        return 1;
    }
    // The reply as it came: the reader takes its code page from its own
    // declaration. It goes to the disk here, not at the close: a cut one is
    // the disk's failure, not the server's.
    const QByteArray &bytes = otvBytes;
    const bool written = f.write(bytes) == bytes.size() && f.flush();
    f.close();
    if (!written) {
        lastMsg(1, QStringLiteral("Не открыт файл для записи справочников - %1.").arg(path));
        return 1;
    }
    const int rc = rdcSprav();
    if (rc != 0)
        return rc;
    // spravTxtToBin returns true on failure, the opposite sense to a success flag, hence the turn
    // into 1 and 0 here.
    return spravTxtToBin() ? 1 : 0;
}

// ---- The reply to the line file ----

bool DusDarizad::readOn()
{
    // Steps the shared reader by one token. False means the end of the document or a reader error,
    // and both look alike to the loops; since every nested loop stops on it, a reply cut in the
    // middle unwinds them all and rdcSprav then tells the two cases apart by hasError.
    if (xml.atEnd())
        return false;
    xml.readNext();
    return !xml.hasError() && xml.tokenType() != QXmlStreamReader::EndDocument;
}

bool DusDarizad::endOf(const char *element) const
{
    return xml.isEndElement() && xml.name() == QLatin1String(element);
}

// Reads a run of items up to its end element (or the document's end or a
// reader error), handing each item's start element to onItem.
void DusDarizad::readRun(const char *run, const char *item, const std::function<void()> &onItem)
{
    // onItem may move the reader forward itself, but not past the item's own end element, or the
    // end of the run could be missed. Elements with other names are skipped, and their children
    // are still looked at.
    while (readOn()) {
        if (xml.isStartElement() && xml.name() == QLatin1String(item))
            onItem();
        else if (endOf(run))
            return;
    }
}

QString DusDarizad::attr(const char *n) const
{
    // Reads from the current token, so it must be called while the reader stands on the start
    // element, before the next readOn. A missing attribute gives an empty string, the same as an
    // empty one.
    return xml.attributes().value(QLatin1String(n)).toString();
}

void DusDarizad::putLine(const QString &line)
{
    // txt is set only while rdcSprav is reading; outside of it the line is dropped.
    if (txt)
        *txt << line;
}

// Turns the xml file into the line file in one pass, with the sections taken in whatever order
// they come. Returns 0, 1 for a local or format error, or the non-zero status code of the reply.
// On an error the line file is already truncated and may hold a part, so it must not be converted
// then.
int DusDarizad::rdcSprav()
{
    qDebug() << "DusDarizad::rdcSprav:";
    const QString inPath = sprPath(xmlFn);
    const QString outPath = sprPath(txtFn);
    QFile in(inPath);
    if (!in.open(QIODevice::ReadOnly)) {
        lastMsg(1, QStringLiteral("Не открыт файл для чтения справочников - %1.").arg(inPath));
        return 1;
    }
    QFile out(outPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        lastMsg(1, QStringLiteral("Не открыт файл для записи редуцированных справочников - %1.").arg(outPath));
        return 1;
    }
    QTextStream ts(&out);
    ts.setCodec("UTF-8");
    txt = &ts;
    xml.clear();
    xml.setDevice(&in);
    statusCode = 0;
    statusMsg.clear();
    hasResponse = false;
    // The sections may lie inside the response element: its start tag is handled and the loop
    // simply goes on to its children.
    while (readOn()) {
        if (!xml.isStartElement())
            continue;
        // The name refers to the reader's current token, so it must not be used after a parse
        // method has moved the reader; each branch below compares first and then reads.
        const QStringRef n = xml.name();
        if (n == QLatin1String("response")) {
            if (parseResponse())
                break;
        } else if (n == QLatin1String("quantityunits")) {
            parseQuantityunits();
        } else if (n == QLatin1String("products")) {
            parseProducts();
        } else if (n == QLatin1String("tabs")) {
            parseTabs();
        } else if (n == QLatin1String("discounts")) {
            parseDiscounts();
        }
    }
    // The stream buffers its text, so it is flushed before the file's error is looked at; a full
    // disk might otherwise show only after the check.
    ts.flush();
    txt = nullptr;
    const bool written = out.error() == QFileDevice::NoError;
    out.close();
    in.close();
    // The error and its text are copied before clear, which resets them. The clear also detaches
    // the reader from the local input file, which is gone when the method returns.
    const bool readErr = xml.hasError();
    const QString readErrText = xml.errorString();
    xml.clear();
    qDebug() << "DusDarizad::/rdcSprav:" << statusCode << statusMsg << readErr;
    // The reader error is checked before the missing response tag, so a broken reply is reported
    // as broken and not as one without a status.
    if (readErr) {
        lastMsg(1, QStringLiteral("Ошибка чтения ответа сервера: %1.").arg(readErrText));
        return 1;
    }
    if (!hasResponse) {
        lastMsg(1, QStringLiteral("Нет тега <response> в ответе сервера."));
        return 1;
    }
    if (statusCode != 0) {
        lastMsg(1, QStringLiteral("Загрузка справочников: сервер ответил кодом %1: %2.").arg(statusCode).arg(statusMsg));
        return statusCode;
    }
    if (!written) {
        lastMsg(1, QStringLiteral("Не открыт файл для записи редуцированных справочников - %1.").arg(outPath));
        return 1;
    }
    return 0;
}

// True when the status ends the reading.
bool DusDarizad::parseResponse()
{
    qDebug() << "DusDarizad::parseResponse: response";
    hasResponse = true;
    bool ok = false;
    statusCode = attr("statuscode").trimmed().toInt(&ok);
    if (!ok)
        statusCode = 0;
    statusMsg = attr("statusmessage");
    // Zero, also taken for a missing or non-numeric code, lets the reading go on; any other code
    // means the rest of the reply is not read.
    return statusCode != 0;
}

void DusDarizad::parseQuantityunits()
{
    readRun("quantityunits", "quantityunit", [this] { putLine(parseQuantityunit()); });
}

QString DusDarizad::parseQuantityunit()
{
    // Both values are put in by one arg call, which does not search inserted text again. With
    // chained calls the "%3B" of an escaped value would itself be taken for a place marker.
    return QStringLiteral("*%1;%2\r\n").arg(esc(attr("id")), esc(attr("name")));
}

void DusDarizad::parseProducts()
{
    readRun("products", "product", [this] { putLine(parseProduct()); });
}

QString DusDarizad::parseProductAttr()
{
    QString fr = attr("fiscalregistertypeid");
    if (fr.isEmpty())
        fr = QStringLiteral("1");
    QString r;
    // The order is a contract: productToRec finds Mark at index 9 and AlcoCode at index 10, and
    // the numbers in fltTov count from 1 in this order. Each of the 13 values ends with a
    // semicolon, so the two price values appended later become numbers 14 and 15.
    for (const QString &v : {attr("barcode"), attr("id"), attr("name"), fr, attr("image"), attr("cookingtype"),
                             attr("quantitytype"), attr("weight"), attr("printerid"), attr("Mark"), attr("AlcoCode"),
                             attr("Capacity"), attr("Fortress")})
        r += esc(v) + QLatin1Char(';');
    return r;
}

QString DusDarizad::parseProduct()
{
    const QString attrs = parseProductAttr();
    // A product without prices keeps its two price values, empty.
    QString price = QStringLiteral(";");
    QString condiments;
    // Cut from the finished text, so it is already escaped and parseCondiment must not escape it
    // again.
    const QString barcode = attrs.section(QLatin1Char(';'), 0, 0);
    while (readOn()) {
        if (xml.isStartElement() && xml.name() == QLatin1String("prices"))
            price = parsePrices();
        else if (xml.isStartElement() && xml.name() == QLatin1String("condiments"))
            condiments += parseCondiments(barcode);
        else if (endOf("product"))
            break;
    }
    // The product's line comes first and its condiment lines follow, each opening with a plus sign
    // and the product's barcode.
    return QStringLiteral("@%1%2\r\n%3").arg(attrs, price, condiments);
}

QString DusDarizad::parsePrices()
{
    QString last = QStringLiteral(";");
    // Only the last price survives: with prices 10 and 12 in the run, the product gets 12 and its
    // unit.
    readRun("prices", "price", [&] { last = parsePrice(); });
    return last;
}

QString DusDarizad::parsePrice()
{
    return QStringLiteral("%1;%2").arg(esc(attr("quantityunitid")), esc(attr("sum")));
}

QString DusDarizad::parseCondiments(const QString &barcode)
{
    QString lines;
    readRun("condiments", "condiment", [&] { lines += parseCondiment(barcode); });
    return lines;
}

QString DusDarizad::parseCondiment(const QString &barcode)
{
    return QStringLiteral("+%1;%2;%3\r\n").arg(barcode, esc(attr("id")), esc(attr("price")));
}

void DusDarizad::parseTabs()
{
    readRun("tabs", "tab", [this] { putLine(parseTab()); });
}

QString DusDarizad::parseTabAttr()
{
    return QStringLiteral("<%1;%2;%3;%4\r\n")
        .arg(esc(attr("name")), esc(attr("width")), esc(attr("height")), esc(attr("position")));
}

QString DusDarizad::parseTab()
{
    QString text = parseTabAttr();
    readRun("tab", "button", [&] { text += parseButton(); });
    return text;
}

QString DusDarizad::parseButton()
{
    return QStringLiteral("!%1;%2\r\n").arg(esc(attr("productid")), esc(attr("position")));
}

void DusDarizad::parseDiscounts()
{
    readRun("discounts", "discount", [this] { putLine(parseDiscount()); });
}

QString DusDarizad::parseDiscount()
{
    return QLatin1Char('%') + esc(attr("percent")) + QLatin1Char(';') + esc(attr("discountcardrequired"))
           + QStringLiteral("\r\n");
}

// ---- The line file to the tables ----

// One product line (values numbered from 1) as a goods record of the
// layout in force; err is the field that did not convert, else -1.
QByteArray DusDarizad::productToRec(const QStringList &received, int *err)
{
    // Padded to 15 values so that the fixed indices below exist even in a short line.
    QStringList vals = received;
    while (vals.size() < 15)
        vals.append(QString());
    QString np, kp;
    if (isEgais()) {
        const DusEgais &e = *DusEgais::current();
        int kind = 0;
        // Mark wins over AlcoCode when both are filled. The choice sets the section number and
        // which of the two pairs of sale hours is used.
        if (!vals.at(9).isEmpty()) {
            kind = e.kraOtdel();
            np = e.saleFrom(false).toString(QStringLiteral("hh:mm"));
            kp = e.saleTo(false).toString(QStringLiteral("hh:mm"));
        } else if (!vals.at(10).isEmpty()) {
            kind = e.pivOtdel();
            np = e.saleFrom(true).toString(QStringLiteral("hh:mm"));
            kp = e.saleTo(true).toString(QStringLiteral("hh:mm"));
        }
        // goods that are not alcohol keep no sale hours, as without EGAIS
        vals[9] = QString::number(qMax(kind, 0));
    }
    BinTabDsr *dsr = spravtov->tovDsr;
    const QList<BinFldDsr *> &flds = *dsr->flds;
    QStringList list;
    // With fltTov 2, 3, 253 the record's first three fields get the id, the name and the sale
    // start. The position in fltTov, not the number itself, picks the field.
    for (int e : fltTov) {
        if (e == NP)
            list << np;
        else if (e == KP)
            list << kp;
        else if (e >= 1 && e <= vals.size())
            list << vals.at(e - 1);
        else
            list << QString();  // keeps the place of the fields after it
    }
    // An empty value is the field's default; a unit arrives as its number.
    QList<QPair<BinFldDsr *, int>> units;
    for (int i = 0; i < list.size() && i < flds.size(); ++i) {
        BinFldDsr *f = flds.at(i);
        if (list.at(i).isEmpty()) {
            list[i] = f->dflt;
            continue;
        }
        bool ok = false;
        const int n = list.at(i).trimmed().toInt(&ok);
        if (f->type == BinFldDsr::ENUM && ok) {
            // The number must fit the field's bytes: one byte takes 0 to 255, two take up to
            // 65535. The width is capped at three bytes so that the shift stays within an int.
            if (n < 0 || n >= (1 << (8 * qMin(f->len, 3)))) {
                *err = i;
                return QByteArray();
            }
            units.append(qMakePair(f, n));
            // The default holds the field's place during the text conversion; the number itself is
            // written over it once the record exists.
            list[i] = f->dflt;
        }
    }
    qDebug() << "DusDarizad::spravTxtToBin @:" << list;
    std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(dsr, list, err, true, nullptr, false));
    qDebug() << "DusDarizad::spravTxtToBin errnum:" << *err;
    if (*err >= 0)
        return QByteArray();
    for (const auto &u : units)
        TabDsr::int64ToRec(u.second, rec.get(), u.first);
    return *rec;
}

// Returns true on failure. Records are gathered in memory first, so a cancel or a bad line leaves
// both tables as they were.
bool DusDarizad::spravTxtToBin()
{
    qDebug() << "DusDarizad::spravTxtToBin:";
    QFile f(sprPath(txtFn));
    if (!f.open(QIODevice::ReadOnly)) {
        lastMsg(1, QStringLiteral("Не открыт файл справочников <%1>.").arg(txtFn));
        return true;
    }
    if (!spravtov || !spravtov->tovDsr || !spravtov->tovDsr->flds || !razmDsr) {
        lastMsg(1, QStringLiteral("Товары: ошибка записи файла."));
        return true;
    }
    const qint64 size = f.size();
    QByteArray goods;
    QByteArray units;
    int n = 0;
    while (!textAtEnd(f)) {
        if (!flCont) {
            lastMsg(1, QStringLiteral("Формирование справочников, отменено оператором."));
            return true;
        }
        if (n++ % 101 == 0) {
            progress(QStringLiteral("Справочники: формирование"), f.pos(), size);
            wait();
        }
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        const QChar kind = line.at(0);
        // Only unit and product lines go into tables here; condiments, tabs, buttons and discounts
        // are passed over.
        if (kind != QLatin1Char('*') && kind != QLatin1Char('@'))
            continue;
        // Split first, decode after: an escaped semicolon inside a value would otherwise cut it in
        // two.
        QStringList vals = line.mid(1).trimmed().split(QLatin1Char(';'));
        for (QString &v : vals)
            v = unesc(v);
        int err = -1;
        if (kind == QLatin1Char('*')) {
            std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(razmDsr, vals, &err, false, nullptr, false));
            if (err >= 0) {
                lastMsg(1, QStringLiteral("Строка %1. Размерности: ошибка поля %2: ").arg(line).arg(err + 1));
                return true;
            }
            units += *rec;
        } else {
            const QByteArray rec = productToRec(vals, &err);
            if (err >= 0) {
                lastMsg(1, QStringLiteral("Строка %1. Товары: ошибка поля %2: ").arg(line).arg(err + 1));
                return true;
            }
            goods += rec;
        }
    }
    // A line file that failed to read midway gave a part of the goods: the
    // directories stay as they are.
    if (textReadFailed(f)) {
        lastMsg(1, QStringLiteral("Ошибка чтения файла справочников <%1>: %2.").arg(txtFn, f.errorString()));
        return true;
    }
    f.close();
    // An empty set is not written, so a reply without products or units leaves that table alone.
    // The two writes are independent: if the goods fail, the units are still tried and the result
    // is failure.
    bool rc = false;
    if (!goods.isEmpty() && !changeSpravTov(&goods)) {
        lastMsg(1, QStringLiteral("Товары: ошибка записи файла."));
        rc = true;
    }
    if (!units.isEmpty() && !fileKesh->setFile(razmFn, units)) {
        lastMsg(1, QStringLiteral("Размерности: ошибка записи файла."));
        rc = true;
    }
    qDebug() << "DusDarizad::/spravTxtToBin rc:" << rc << goods.size() << units.size();
    return rc;
}

// Returns true on success, unlike spravTxtToBin. Mode 1 writes the received records as the whole
// directory.
bool DusDarizad::changeSpravTov(QByteArray *recs)
{
    const QString fn = spravtov->tovFn;
    if (replaceMode == 1)
        return fileKesh->setFile(fn, *recs);
    qDebug() << "DusDarizad::changeSpravTov:" << fn;
    QByteArray all = *recs;
    if (isEgais()) {
        // The alcoholic goods stay as they are: a received record of the
        // same code gives way to the kept one.
        const int len = spravtov->tovDsr ? spravtov->tovDsr->recLen : 0;
        const std::optional<QByteArray> cur = fileKesh->getFile(fn);
        QByteArray kept;
        QSet<QString> keptCodes;
        if (cur && len > 0) {
            // Records have a fixed length and lie end to end; an incomplete tail is left out.
            for (int at = 0; at + len <= cur->size(); at += len) {
                QByteArray rec = cur->mid(at, len);
                if (ifAlk(&rec) || ifPiv(&rec)) {
                    kept += rec;
                    keptCodes << spravtov->kodFromRecord(rec);
                }
            }
        }
        // Say the directory holds beer 5 and bread 7, and 5, 7 and 9 arrive: the result is the new
        // 7 and 9, then the old 5. Old goods that are neither alcohol nor beer and did not arrive
        // again disappear.
        all.clear();
        for (int at = 0; at + len <= recs->size(); at += len) {
            const QByteArray rec = recs->mid(at, len);
            if (!keptCodes.contains(spravtov->kodFromRecord(rec)))
                all += rec;
        }
        all += kept;
    }
    return fileKesh->setFile(fn, all);
}
