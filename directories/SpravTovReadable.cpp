// Goods records as text, the field configuration the Zelmar back office
// needs (files and the byte form kept in the shift journal), and the shift
// goods report with the planned stock it lowers.

#include "directories/SpravTov.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "common/CodePages.h"
#include "common/FileUtils.h"
#include "tables/TabFileUtils.h"
#include "common/TextHelpers.h"
#include "directories/KkNames.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SortMerge.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {

QString dashes() { return QStringLiteral("------------------------------------"); }

// The text form of one field, in the given code page unless it is -1.
QString fldRepr(QByteArray *rec, BinFldDsr *fld, int codec)
{
    // A record that ends before the field does gives empty text instead of a read past its end: a
    // field at offset 10 with length 4 needs 14 bytes.
    if (!rec || !fld || rec->size() < fld->offset + fld->len)
        return QString();
    if (codec == -1)
        return TabDsr::reprFromRec(rec, fld, QString());
    // The code page is set on a copy, because the descriptor belongs to the table and is used by
    // other readers of it.
    BinFldDsr f(*fld);
    f.codec = codec;
    return TabDsr::reprFromRec(rec, &f, QString());
}

} // namespace

// ---------------------------------------------------------------------------
// Readable forms

QStringList SpravTov::tovToSlReadable(QByteArray *rec, int codec) const
{
    QStringList list;
    if (!rec || !tovDsr || !tovDsr->flds)
        return list;
    // A null descriptor still adds an empty string, so positions in the list match those of the
    // fields.
    for (BinFldDsr *f : *tovDsr->flds)
        list << fldRepr(rec, f, codec);
    return list;
}

QString SpravTov::tovToReadable(QByteArray *rec, int codec, char sep) const
{
    const QString res = tovToSlReadable(rec, codec).join(QLatin1Char(sep));
    if (flTsDbg)
        qDebug() << "SpravTov::tovToReadable:" << intToScodec(codec) << res;
    return res;
}

QString SpravTov::tovRptToReadable(QByteArray *rec, int codec, char sep) const
{
    QStringList list;
    if (!rec || !tovRptDsr || !tovRptDsr->flds)
        return QString();
    for (BinFldDsr *f : *tovRptDsr->flds) {
        // The goods field holds a whole goods record, so recLen bytes are cut out at its offset
        // and written as a nested list. Its parts are joined by commas and keep the code pages of
        // their own descriptors, whatever codec and sep were asked for: with sep ';' a line looks
        // like a;b,c,d;e.
        if (f == tovRptFld || (f && f->type == BinFldDsr::TOVAR)) {
            QByteArray goods = rec->mid(f->offset, recLen);
            list << tovToReadable(&goods, -1, ',');
        } else {
            list << fldRepr(rec, f, codec);
        }
    }
    return list.join(QLatin1Char(sep));
}

void SpravTov::dbgTovToReadable(const QString &title, QByteArray *recs, int codec, char sep) const
{
    qDebug().noquote() << title + dashes();
    if (recs && recLen > 0) {
        // Stops before an incomplete tail: with recLen 100, 250 bytes print records 0 and 1.
        for (int i = 0; (i + 1) * recLen <= recs->size(); ++i) {
            QByteArray r = recs->mid(i * recLen, recLen);
            qDebug().noquote() << i << ("\"" + tovToReadable(&r, codec, sep) + "\"");
        }
    }
    qDebug().noquote() << "/" + title + dashes();
}

void SpravTov::dbgTovRptToReadable(const QString &title, QByteArray *recs, int codec, char sep) const
{
    const int len = tovRptDsr ? tovRptDsr->recLen : 0;
    const int n = recs && len > 0 ? recs->size() / len : 0;
    qDebug().noquote() << tr("%1 записей %2").arg(title).arg(n) + dashes();
    for (int i = 0; i < n; ++i) {
        QByteArray r = recs->mid(i * len, len);
        qDebug().noquote() << i << ("\"" + tovRptToReadable(&r, codec, sep) + "\"");
    }
    qDebug().noquote() << "/" + title + dashes();
}

void SpravTov::wrFile(const QString &text) const
{
    qDebug() << "SpravTov::wrFile" << text;
}

QString SpravTov::reprFromKst(QByteArray *rec, const QString &fld) const
{
    return TabDsr::reprFromRec(rec, kfgDsr, fld, QStringLiteral("0,r, "));
}

// ---------------------------------------------------------------------------
// Back-office field configuration

void SpravTov::kfgToKstJrnInit()
{
    // The position in this list is the field code written to the configuration, so the order is
    // part of the format: ШТРИХКОД is 1, ДРОБН.КОЛ-ВО is 20. The filler at 0 keeps code 0 away
    // from real fields, which lets a 0, 0 pair close the list.
    kstNames = QStringList{
        QStringLiteral("???"), QStringLiteral("ШТРИХКОД"), QStringLiteral("КОД"),
        QStringLiteral("НАЗВАНИЕ"), QStringLiteral("ЦЕНА"), QStringLiteral("АРТИКУЛ"),
        QStringLiteral("ГРУППА"), QStringLiteral("ЛИНИЯ"), QStringLiteral("ПЛАН.ОСТАТОК"),
        QStringLiteral("МИН.ОСТАТОК"), QStringLiteral("СКИДКА1"), QStringLiteral("СКИДКА2"),
        QStringLiteral("ШТУЧ./ВЕСОВОЙ"), QStringLiteral("ОТДЕЛ"), QStringLiteral("НАЛОГ"),
        QStringLiteral("ПРИЗН.ЕД.ПРОД."), QStringLiteral("БЛОКИРОВКА"), QStringLiteral("ДОП.ЦЕНА"),
        QStringLiteral("НАЧ.ПРОД."), QStringLiteral("КОН.ПРОД."), QStringLiteral("ДРОБН.КОЛ-ВО")};
    // ДОП_1 to ДОП_9 take codes 21 to 29.
    for (int i = 1; i <= 9; ++i)
        kstNames << QStringLiteral("ДОП_%1").arg(i);

    kstTypes = QList<int>();
    // The type numbers have gaps, so the slots are filled with UNDEF first and the known types are
    // then set by index; the highest index used, 30, must stay below 40.
    for (int i = 0; i < 40; ++i)
        kstTypes << int(BinFldDsr::UNDEF);
    const QList<QPair<int, int>> known{
        {1, BinFldDsr::INTEGER}, {2, BinFldDsr::TIME}, {3, BinFldDsr::DATE},
        {5, BinFldDsr::TEXTLZ}, {6, BinFldDsr::BCDR0}, {7, BinFldDsr::BCDLF},
        {9, BinFldDsr::SUMMA}, {10, BinFldDsr::ENUM}, {11, BinFldDsr::PROCENT},
        {12, BinFldDsr::KOLICH}, {14, BinFldDsr::TEXT}, {17, BinFldDsr::TIMEHM},
        {20, BinFldDsr::TOVAR}, {30, BinFldDsr::BCD}};
    for (const auto &k : known)
        kstTypes[k.first] = k.second;
}

bool SpravTov::kfgToKstJrn()
{
    // The old bytes and both files go first, so a return at the check below leaves no
    // configuration of an earlier field layout.
    kst.clear();
    QFile::remove(srabPath + kstFn);
    QFile::remove(srabPath + kstOptFn);
    if (!kstDsr || !kstOptDsr || !tovDsr || !tovDsr->flds || !fileKesh)
        return false;

    QStringList texts;
    for (BinFldDsr *f : *tovDsr->flds) {
        if (!f)
            continue;
        const int code = kstNames.indexOf(f->name.toUpper());
        // UNDEF is tested apart because the unused slots hold it too: indexOf would find slot 0
        // and the missing type would not be logged. The type number serves the log alone.
        const int type = f->type == BinFldDsr::UNDEF ? -1 : kstTypes.indexOf(f->type);
        qDebug() << "SpravTov::kfgToKstJrn:" << f->name << f->type << f->len << code << type;
        if (code < 0)
            TabLog::logText(tr("Поля <%1> нет в pkm.kst").arg(f->name));
        if (type < 0)
            TabLog::logText(tr("Для поля <%1> нет типа <%2> в pkm.kst")
                                 .arg(f->name, tabDsr ? tabDsr->typeNames.value(f->type) : QString()));
        // The same code and length go two ways: as bytes into kst for the journal, and as text
        // into the list that becomes the file's records.
        kst.append(char(code & 0xFF));
        kst.append(char(f->len & 0xFF));
        texts << QString::number(code) << QString::number(f->len);
    }
    // This pair of zeros ends the field list; kstToReadable stops at it.
    kst.append(char(0));
    kst.append(char(0));

    int bad = -1;
    // The records returned are deleted here on both paths, after a failure and once they are
    // written.
    QByteArray *recs = TabDsr::strListToRecs(kstDsr, texts, &bad);
    if (!recs || bad != -1) {
        delete recs;
        return false;
    }
    // Both files are written whole: what was there before does not count.
    static_cast<void>(fileKesh->setFileAttr(kstFn, kstDsr, false, true, false)); // replaced whole below
    const bool kstOk = fileKesh->setFile(kstFn, *recs);
    delete recs;
    if (!kstOk)
        return false;

    const int barMax = barcodeFld ? barcodeFld->lmax : 0;
    const int barType = barcodeFld && barcodeFld->type != BinFldDsr::BCDR0 ? 1 : 0;
    const int kodMax = kodFld ? kodFld->lmax : 0;
    // A barcode starts one character above the longest goods code: with codes of up to 6, the
    // shortest barcode is 7.
    const int barMin = kodMax + 1;
    // At least 128 bytes, since the writes below reach position 83 whatever size the descriptor
    // gives.
    QByteArray opt(qMax(128, kstOptDsr->recLen * kstOptDsr->rows), '\0');
    // Puts a number in two bytes, high byte first: 300 becomes 1, 44.
    auto put = [&opt](int pos, int v) {
        opt[pos] = char((v >> 8) & 0xFF);
        opt[pos + 1] = char(v & 0xFF);
    };
    put(30, barMax);
    put(32, barMin);
    put(34, kodMax);
    put(82, barType);
    static_cast<void>(fileKesh->setFileAttr(kstOptFn, kstOptDsr, false, true, false)); // replaced whole below
    const bool optOk = fileKesh->setFile(kstOptFn, opt);

    // The tail after the closing zeros: the mark 0xFF, 0xFF, then six bytes in the order
    // kstToReadable takes them, the record length last with its high byte first. Changing the
    // order here means changing kstToReadable and kstFromReadable as well.
    kst.append(char(0xFF));
    kst.append(char(0xFF));
    kst.append(char(barMax & 0xFF));
    kst.append(char(barMin & 0xFF));
    kst.append(char(barType));
    kst.append(char(kodMax & 0xFF));
    kst.append(char((recLen >> 8) & 0xFF));
    kst.append(char(recLen & 0xFF));
    return optOk;
}

QString SpravTov::kstToReadable(const QByteArray &bytes) const
{
    const int len = bytes.size();
    if (len < 9)
        return QString();
    // Through quint8, because char may be signed: a width of 200 would otherwise come out as -56.
    auto u = [&bytes](int i) { return int(quint8(bytes.at(i))); };
    QString res;
    int i = 0;
    // The last six bytes are the tail's values and are never read as pairs. Two fields make 4 + 2
    // + 2 + 6 = 14 bytes, so the limit is 4 pairs; the loop stops at i = 2 on the zeros, and the
    // mark is looked for at byte 6.
    const int pairs = (len - 6) / 2;
    for (; i < pairs; ++i) {
        const int code = u(2 * i);
        const int width = u(2 * i + 1);
        if (code == 0 && width == 0)
            break;
        // A code beyond the list has no name and is passed over.
        if (code < kstNames.size())
            res += kstNames.at(code) + QLatin1Char(':') + QString::number(width) + QLatin1Char(' ');
    }
    // The bytes after the last pair read: past the closing 0, 0, or past
    // the last pair when the limit ended the reading.
    const int after = i < pairs ? 2 * i + 2 : 2 * i;
    // The length test covers the mark and the six values, so the reads up to v + 5 stay inside the
    // bytes.
    if (after + 8 <= len && u(after) == 0xFF && u(after + 1) == 0xFF) {
        const int v = after + 2;
        res += QStringLiteral("шк_макс=%1 шк_мин=%2 ").arg(u(v)).arg(u(v + 1));
        res += QStringLiteral("шк_тип=%1 код_макс=%2 ")
                   .arg(u(v + 2) == 0 ? QStringLiteral("ЦИФР.") : QStringLiteral("СИМВ."))
                   .arg(u(v + 3));
        res += QStringLiteral("длина_справ.тов.=%1").arg(u(v + 4) * 256 + u(v + 5));
    }
    return res;
}

// Builds from the text of kstToReadable the byte form that kfgToKstJrn makes. The names hold no
// spaces, so a space can serve as sep. Items with one colon are fields, in the order given; the
// values with '=' are looked up by key.
QByteArray SpravTov::kstFromReadable(const QString &text, const QString &sep) const
{
    QByteArray res;
    const QStringList items = text.split(sep);
    for (const QString &item : items) {
        const QStringList p = item.split(QLatin1Char(':'));
        if (p.size() != 2)
            continue;
        // The name must match the list exactly; unlike in kfgToKstJrn, it is not put into upper
        // case.
        const int code = kstNames.indexOf(p.at(0));
        if (code < 0)
            continue;
        res.append(char(code & 0xFF));
        res.append(char(p.at(1).toInt() & 0xFF));
    }
    res.append(char(0));
    res.append(char(0));
    res.append(char(0xFF));
    res.append(char(0xFF));
    const QString eq = QStringLiteral("=");
    auto val = [&](const char *key) { return getKeyValFromSl(items, QString::fromUtf8(key), eq); };
    res.append(char(val("шк_макс").toInt() & 0xFF));
    res.append(char(val("шк_мин").toInt() & 0xFF));
    // Any text other than ЦИФР. counts as the symbol type, 1.
    res.append(char(val("шк_тип") == QStringLiteral("ЦИФР.") ? 0 : 1));
    res.append(char(val("код_макс").toInt() & 0xFF));
    const int len = val("длина_справ.тов.").toInt();
    res.append(char((len >> 8) & 0xFF));
    res.append(char(len & 0xFF));
    return res;
}

// ---------------------------------------------------------------------------
// Shift goods report

QByteArray SpravTov::foldRptRecs(const QByteArray &sorted) const
{
    // Lines of one goods item (equal by the goods key, next to each other
    // once sorted) become one record with their quantities and amounts
    // summed, so that each lowers the stock and reaches the report.
    const int len = tovRptDsr->recLen;
    // The comparison takes the record from the goods field on, so what stands before that field
    // does not keep two lines apart.
    const int off = tovRptFld ? tovRptFld->offset : 0;
    QByteArray out;
    QByteArray cur;
    for (int pos = 0; pos + len <= sorted.size(); pos += len) {
        QByteArray r = sorted.mid(pos, len);
        if (!cur.isEmpty()) {
            QByteArray a = cur.mid(off);
            QByteArray b = r.mid(off);
            if (eqUchetAttr(&a, &b)) {
                // The sums gather in cur, and its other fields stay those of the first line.
                // Quantities 2 and 3 with amounts 200 and 300 give 5 and 500. A field the report
                // lacks is null and is skipped.
                for (BinFldDsr *f : {kolRptFld, sumRptFld})
                    if (f)
                        TabDsr::int64ToRec(TabDsr::int64FromRec(&cur, f) + TabDsr::int64FromRec(&r, f), &cur, f);
                continue;
            }
            out += cur;
        }
        cur = r;
    }
    // The last item is still in cur when the loop ends; empty input gives an empty result.
    return out + cur;
}

// Returns 0 when done or when there is nothing to do, 1 when sorting failed and neither file was
// touched, otherwise a sum: 2 for the stock, 4 for the report, 6 for both.
int SpravTov::addChekTovRpt(QByteArray *recs, bool updOst, int tipChek, bool allTypes, bool *notFound)
{
    if (notFound)
        *notFound = false;
    if (!allTypes && tipChek != 2 && tipChek != 5)
        return 0;
    if (!recs || recs->isEmpty() || !tovRptDsr)
        return 0;
    const QString tovFfn = srabPath + tovFn;
    const QString rptFfn = srabPath + tovRptFn;
    // The sorter gets two and a half times the new records plus the larger file: 1000 bytes with
    // files of 5000 and 20000 give 21000, so 52500.
    const qint64 room = recs->size() + qMax(fileSize(rptFfn), fileSize(tovFfn));
    SortMerge sm(int(room * 2 + room / 2));
    bool ok = false;
    // Sorting has to come before foldRptRecs, which joins neighbouring lines only.
    QByteArray *sorted = sm.stSort(recs, &ok, tovRptDsr);
    if (!ok || !sorted)
        return 1;
    const QByteArray rpt = foldRptRecs(*sorted);
    int rez = 0;

    if (updOst && ostatokFld) {
        // The sorter takes a pointer it may write through, so it gets a copy and rpt stays whole
        // for the report below.
        QByteArray in = rpt;
        QByteArray *goods = sm.stTovRptToTov(&in, &ok);
        bool miss = false;
        // A failure here does not end the call: the sales still go into the report.
        if (!ok || !goods || !sm.stMergePoMestu(tovFfn, goods, QStringLiteral("план.остаток"), 2, &miss, tovDsr))
            rez += 2;
        if (notFound)
            *notFound = miss;
    }
    if (tovRpt) {
        // A closed shift's report still in place is no part of this shift.
        QByteArray in = rpt;
        // The held report must leave first. If it cannot, the merge is not run, so these sales do
        // not mix with the closed shift's, and the result gains 4.
        if ((!heldTovRpt.isEmpty() && !moveTovRpt(heldTovRpt))
            || !sm.stMerge(rptFfn, &in, rptFfn, QStringLiteral("количество"), 1, tovRptDsr))
            rez += 4;
    }
    qDebug() << "SpravTov::/addChekTovRpt:" << rez;
    return rez;
}

// Renames the report file to the given name. On failure the name is kept in heldTovRpt, and
// addChekTovRpt and smenTovRpt try the move again before they use the file. No report file counts
// as success and clears the held name.
bool SpravTov::moveTovRpt(const QString &to)
{
    QFile rpt(srabPath + tovRptFn);
    if (!rpt.exists()) {
        heldTovRpt.clear();
        return true;
    }
    // A report of an earlier shift of that number goes.
    QFile::remove(to);
    // QFile::rename does not overwrite an existing file, hence the removal before it.
    if (rpt.rename(to)) {
        heldTovRpt.clear();
        return true;
    }
    heldTovRpt = to;
    setErrorString(tr("товарный отчёт закрытой смены не перенесён в <%1>: %2. Продажи новой смены в него "
                      "не добавляются.")
                       .arg(to, rpt.errorString()),
                   true);
    return false;
}

bool SpravTov::smenTovRpt(ParaZI zi)
{
    // The report an earlier close left in place holds that shift's sales
    // only: it goes to that shift's name, and this shift had no report.
    if (!heldTovRpt.isEmpty() && !moveTovRpt(heldTovRpt))
        return false;
    // If a held report has just been moved above, no file is left, and this call returns true at
    // once.
    if (tovRpt)
        return moveTovRpt(srabPath + kkiizzzz(QStringLiteral("dat"), zi.z, zi.i) + QStringLiteral(".prd"));
    // A report left in place would count the closed shift's sales in the
    // next shift's, once the report is turned on again. A directory never
    // set up has no report file.
    if (tovRptFn.isEmpty())
        return true;
    QFile rpt(srabPath + tovRptFn);
    // A file that is already absent is a success; false means the old report is still in place.
    if (rpt.exists() && !rpt.remove()) {
        setErrorString(tr("товарный отчёт закрытой смены <%1> не удалён: %2.").arg(rpt.fileName(), rpt.errorString()),
                       true);
        return false;
    }
    return true;
}
