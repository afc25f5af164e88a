// The cashier's main keyboard: its tables "Осн. клавиатура кассира/..." made
// from the standard key block of the desk screen, and the getters of one key
// by its grid cell.

#include "settings/NastrTerm.h"

#include "common/EscapeLookup.h"
#include "common/SysLog.h"
#include "settings/KasStyleSource.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/Fld.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

namespace {

const QString kkStdName = QStringLiteral("Кассир/Осн.окно/Осн.клавиатура");
const QString prmPrefix = QStringLiteral("/prm/");

// The text of an attribute; a later attribute of the same name wins.
QString attr(QList<RelItem> *rel, const QString &name, bool *given = nullptr)
{
    QString v;
    bool found = false;
    if (rel) {
        for (const RelItem &ri : *rel) {
            if (ri.n == name) {
                v = ri.v;
                found = true;
            }
        }
    }
    // Separates an attribute that is present but empty from one that is absent; creKasFunkPoStd
    // needs this for the cell, the size, the style and the colours.
    if (given)
        *given = found;
    return v;
}

ParaXY toXY(const QPair<int, int> &p)
{
    ParaXY xy;
    xy.x = p.first;
    xy.y = p.second;
    return xy;
}

// Column first, then row, both counted from 1: column 2 of row 3 is Ф2_3. Item list, records and
// lookups all build their ids here, so the texts agree.
QString keyId(int col, int row)
{
    return QStringLiteral("Ф%1_%2").arg(col).arg(row);
}

} // namespace

// With read false nothing is touched and code 0 is returned. Otherwise the kkStd members are
// assigned even when a text does not parse, so the result code alone tells whether they are
// usable.
NastrTermRez NastrTerm::getKasStdAttr(bool read)
{
    NastrTermRez rez;
    if (!read)
        return rez;
    SysLog::logText(QStringLiteral("NastrTerm::creKasStdAttr:"));
    kbKkStd = tabDsr ? tabDsr->findXmlTabVal(kkStdName) : nullptr;
    if (!kbKkStd) {
        rez.code = 1;
        rez.msg = tr("Нет таблицы <%1>").arg(kkStdName);
        return rez;
    }
    QList<RelItem> *rel = kbKkStd->rel;
    if (!rel || rel->isEmpty()) {
        rez.code = 1;
        rez.msg = tr("Нет атрибутов");
        return rez;
    }
    // The order of these names fixes the indices below: texts 0 to 3 are pairs, text 4 is a single
    // number.
    const QStringList names{QStringLiteral("lvu"), QStringLiteral("kbf"), QStringLiteral("kwh"),
                            QStringLiteral("ksp"), QStringLiteral("fs")};
    QStringList texts;
    QStringList items;
    for (const QString &n : names) {
        texts << attr(rel, n);
        items << QStringLiteral("%1=\"%2\"").arg(n, texts.last());
    }
    bool ok[5] = {false, false, false, false, false};
    kkStdLvu = toXY(getPara(texts.at(0), &ok[0]));
    kkStdKbf = toXY(getPara(texts.at(1), &ok[1]));
    kkStdKwh = toXY(getPara(texts.at(2), &ok[2]));
    kkStdKsp = toXY(getPara(texts.at(3), &ok[3]));
    kkStdFs = texts.at(4).toInt(&ok[4]);
    // Each column takes kkStdKwh.x plus kkStdKsp.x, the last one included: with 60, 4 and 8
    // columns the width is (4 + 60) * 8 = 512. The height is the same sum in y.
    kkStdWidth = (kkStdKsp.x + kkStdKwh.x) * kkStdKbf.x;
    kkStdHeight = (kkStdKsp.y + kkStdKwh.y) * kkStdKbf.y;
    SysLog::logText(kkStdName + tr(". Атрибуты: ") + items.join(QLatin1Char(' ')));
    SysLog::logText(QStringLiteral("kwhp=(%1,%2)").arg(kkStdWidth).arg(kkStdHeight));
    if (!(ok[0] && ok[1] && ok[2] && ok[3] && ok[4])) {
        rez.code = 1;
        rez.msg = tr("Ошибка атрибутов: ") + items.join(QLatin1Char(' '));
    }
    return rez;
}

// Points the kkCur members at the main keyboard. The writers and getters below work through these
// members, so this has to run before them. For osn false it empties the function file name, sets
// the name used in messages and returns false, on which the callers stop.
bool NastrTerm::setKkParm(bool osn)
{
    if (!osn) {
        fnKkCurFunk.clear();
        kkCurName = tr("Доп. клавиатура кассира");
        return false;
    }
    fnKkCurFunk = fnKkFunk;
    fnKkCurOpt = fnKkOpt;
    dsrKkCur = dsrKkFunk;
    kkCurCols = kkStdKbf.x;
    kkCurRows = kkStdKbf.y;
    kkCurFs = kkStdFs;
    kkCurName = tr("Осн. клавиатура кассира");
    kbKkCur = kbKkStd;
    SysLog::logText(QStringLiteral("NastrTerm::setKkParm osn: %1 %2 %3").arg(kkCurCols).arg(kkCurRows).arg(kkCurFs));
    return true;
}

// The pair is columns, then rows. Text that is no number gives 0, which leads to an empty id list
// in setEnumItemsKasKlav.
QPair<int, int> NastrTerm::getKasCxR(const QString &fnOptions) const
{
    return qMakePair(fileRepr(fnOptions, 0, QStringLiteral("колонок")).toInt(),
                     fileRepr(fnOptions, 0, QStringLiteral("рядов")).toInt());
}

// Gives the field <клавиша> one id for each grid cell. The grid size comes from the options file
// and not from kkCurCols and kkCurRows, so that file has to be written first.
void NastrTerm::setEnumItemsKasKlav(bool osn)
{
    if (!setKkParm(osn))
        return;
    const QPair<int, int> cxr = getKasCxR(fnKkCurOpt);
    SysLog::logText(QStringLiteral("NastrTerm::setEnumItemsKasKlav: %1 %2 %3")
                        .arg(osn ? QStringLiteral("true") : QStringLiteral("false"))
                        .arg(cxr.first)
                        .arg(cxr.second));
    QStringList ids;
    // Rows form the outer loop: a grid of 2 by 2 gives Ф1_1, Ф2_1, Ф1_2, Ф2_2, the same order as
    // the records that kkRow addresses.
    for (int y = 1; y <= cxr.second; ++y)
        for (int x = 1; x <= cxr.first; ++x)
            ids << keyId(x, y);
    SysLog::logText(QStringLiteral("NastrTerm::setEnumItemsKasKlav ids: ") + ids.join(QLatin1Char(',')));
    // The field is given the address of the list, so the ids go into a member; the local list ends
    // with this method.
    kkKeyIds = ids;
    if (!setEnumItems(dsrKkCur, QStringLiteral("клавиша"), &kkKeyIds))
        SysLog::logErrT(tr("Нет поля <клавиша> в описании <%1>").arg(kkCurName));
}

// Makes both files anew from the standard block and then writes their XML files. Existing options
// keep the fields not set here, but the function file is replaced as a whole, including changes
// made to its keys. The first failure ends the work, and steps already written stay.
NastrTermRez NastrTerm::creKasPoStd(bool osn)
{
    SysLog::logText(QStringLiteral("NastrTerm::creKasPoStd: ") + (osn ? QStringLiteral("true") : QStringLiteral("false")));
    NastrTermRez rez;
    const auto fail = [&rez](const QString &msg) {
        rez.code = 1;
        rez.msg = msg;
        SysLog::logErrT(msg);
        return rez;
    };
    if (!setKkParm(osn))
        return fail(tr("Опция не реализована"));
    if (!fileKesh || !dsrKkOpt || !dsrKkCur)
        return fail(tr("Ошибка создания файла <%1>").arg(fnKkCurOpt));
    if (!fileKesh->isFileExists(fnKkCurOpt) && !fileKesh->setFile(fnKkCurOpt, dsrKkOpt->dfltRec))
        return fail(tr("Ошибка создания файла <%1>").arg(fnKkCurOpt));
    if (!fileKesh->setIntToFile(fnKkCurOpt, 0, QStringLiteral("колонок"), kkCurCols)
        || !fileKesh->setIntToFile(fnKkCurOpt, 0, QStringLiteral("рядов"), kkCurRows)
        || !fileKesh->setIntToFile(fnKkCurOpt, 0, QStringLiteral("размер шрифта"), kkCurFs))
        return fail(tr("Ошибка записи файла <%1>").arg(fnKkCurOpt));
    // Has to follow the writing of the options, from which it reads the grid size, and precede the
    // records, so that the field has its ids when reprToRec stores them.
    setEnumItemsKasKlav(osn);

    // Gathering the records in memory first means that a failed id leaves the old function file as
    // it was.
    QByteArray content;
    for (int y = 1; y <= kkCurRows; ++y) {
        for (int x = 1; x <= kkCurCols; ++x) {
            QByteArray rec = dsrKkCur->dfltRec;
            if (!TabDsr::reprToRec(keyId(x, y), &rec, dsrKkCur, QStringLiteral("клавиша")))
                return fail(tr("Ошибка создания файла <%1>: клавиша %2").arg(fnKkCurFunk, keyId(x, y)));
            content += rec;
        }
    }
    if (!fileKesh->setFile(fnKkCurFunk, content))
        return fail(tr("Ошибка создания файла <%1>").arg(fnKkCurFunk));

    // The file now has one default record for each cell. This call finds the records by their ids
    // and fills them, so it cannot come before setFile.
    rez = creKasFunkPoStd(osn);
    if (rez.code != 0)
        return rez;
    for (const QString &fn : {fnKkCurOpt, fnKkCurFunk}) {
        // The name is passed on without its leading prefix: /prm/abc becomes abc, and a name
        // without the prefix stays unchanged.
        const QString name = fn.startsWith(prmPrefix) ? fn.mid(prmPrefix.size()) : fn;
        if (!tabDsr || !tabDsr->fileToXmlFile(name, QStringLiteral("prm"), true))
            return fail(tr("Ошибка создания xml-файла <%1>").arg(name));
    }
    return rez;
}

// Copies the keys of the standard block into the rows with their cell ids. Failures are returned
// without a log entry, and keys handled before a failure keep what was written.
NastrTermRez NastrTerm::creKasFunkPoStd(bool osn)
{
    SysLog::logText(QStringLiteral("NastrTerm::creKasFunkPoStd: ") + (osn ? QStringLiteral("true") : QStringLiteral("false")));
    NastrTermRez rez;
    const auto fail = [&rez](const QString &msg) {
        rez.code = 1;
        rez.msg = msg;
        return rez;
    };
    if (!setKkParm(osn))
        return fail(tr("Пользовательская <%1> не реализована").arg(kkCurName));
    if (!kbKkCur || !kbKkCur->flds || kbKkCur->flds->isEmpty())
        return fail(tr("Ошибка. <%1> нет полей").arg(kkCurName));
    const QString fldKl = QStringLiteral("клавиша");
    for (int i = 0; i < kbKkCur->flds->size(); ++i) {
        Fld *key = kbKkCur->flds->at(i);
        if (!key)
            return fail(tr("Ошибка. Таблица <%1>, нет поля <%2>").arg(kkCurName).arg(i));
        if (!key->rel)
            return fail(tr("Ошибка. Таблица <%1>, нет отношения для поля <%2>").arg(kkCurName, key->n));
        if (key->rel->isEmpty())
            return fail(tr("Ошибка. Таблица <%1>, пустое отношение для поля <%2>").arg(kkCurName, key->n));
        bool xyGiven = false, whGiven = false, styleGiven = false, ctGiven = false, bgGiven = false;
        const QString xyText = attr(key->rel, QStringLiteral("xy"), &xyGiven);
        const QString whText = attr(key->rel, QStringLiteral("wh"), &whGiven);
        const QString pk = attr(key->rel, QStringLiteral("pk"));
        const QString style = attr(key->rel, QStringLiteral("style"), &styleGiven);
        const QString icon = attr(key->rel, QStringLiteral("icon"));
        const QString fs = attr(key->rel, QStringLiteral("fs"));
        const QString ct = attr(key->rel, QStringLiteral("ct"), &ctGiven);
        const QString bg = attr(key->rel, QStringLiteral("bg"), &bgGiven);
        bool xyOk = false, whOk = false;
        const QPair<int, int> xy = getPara(xyText, &xyOk);
        QPair<int, int> wh = getPara(whText, &whOk);
        // A key without a cell has no row to write and is passed over; a key
        // without a size takes one cell.
        if (!xyGiven) {
            SysLog::logText(QStringLiteral("NastrTerm::creKasFunkPoStd i: %1 %2 без xy").arg(i).arg(key->n));
            continue;
        }
        // An attribute that is given but does not parse ends the whole copy; a missing one is an
        // ordinary case.
        if ((xyGiven && !xyOk) || (whGiven && !whOk)) {
            SysLog::logText(QStringLiteral("NastrTerm::creKasFunkPoStd i: %1 %2 %3 %4").arg(i).arg(key->n, xyText, whText));
            return fail(tr("Таблица <%1>, строка <%2>. Неправильные параметры.").arg(kkCurName, key->n));
        }
        if (!whGiven)
            wh = qMakePair(1, 1);
        // A null fileKesh also counts as 0 rows, so the writes below are not reached without it.
        const int n = fileKesh ? fileKesh->getRowsOfFile(fnKkCurFunk, false) : 0;
        if (n <= 0)
            return fail(tr("Ошибка. Таблица <%1>, пустой файл <%2>").arg(kkCurName, fnKkCurFunk));
        const QString id = keyId(xy.first, xy.second);
        QString stName, stCt, stBg;
        // A given style replaces the colours, and ct and bg are then ignored. Without a style they
        // are written if they have text; otherwise the row keeps the colours it holds.
        if (styleGiven) {
            stName = kasStyleSource ? kasStyleSource->kasStyleFromAlt(style) : QString();
        } else {
            stName = QStringLiteral("Неустановлен");
            if (ctGiven)
                stCt = ct;
            if (bgGiven)
                stBg = bg;
        }
        for (int r = 0; r < n; ++r) {
            if (fileRepr(fnKkCurFunk, r, fldKl) != id)
                continue;
            QString failedFld;
            // After the first failed field, put does nothing more, so failedFld keeps the name of
            // that field for the message.
            const auto put = [&](const QString &field, const QString &text) {
                if (failedFld.isEmpty() && !fileKesh->setReprToFile(fnKkCurFunk, r, field, text))
                    failedFld = field;
            };
            put(QStringLiteral("ширина"), QString::number(wh.first));
            put(QStringLiteral("высота"), QString::number(wh.second));
            put(QStringLiteral("название"), key->n);
            put(QStringLiteral("размер шрифта"), fs);
            put(QStringLiteral("стиль"), stName);
            if (!stCt.isEmpty())
                put(QStringLiteral("цвет текста клавиши"), stCt);
            if (!stBg.isEmpty())
                put(QStringLiteral("цвет фона клавиши"), stBg);
            put(QStringLiteral("иконка"), icon);
            if (failedFld.isEmpty())
                failedFld = creKasFunkPk(r, pk);
            if (!failedFld.isEmpty())
                return fail(tr("Ошибка записи файла <%1>, клавиша <%2>, поле <%3>").arg(fnKkCurFunk, key->n, failedFld));
        }
    }
    return rez;
}

// Translates the comma-separated words of pk into key names for к1 to к16. Returns the name of the
// first field that could not be written, or an empty string on success. Words are compared as they
// stand, spaces included.
QString NastrTerm::creKasFunkPk(int row, const QString &pk)
{
    if (!fileKesh)
        return QStringLiteral("к1");
    const QStringList parts = pk.split(QLatin1Char(','));
    // All sixteen fields are written, so nothing remains from an earlier filling: two known words
    // set к1 and к2, and к3 to к16 get /. Words after the sixteenth are dropped.
    for (int j = 1; j <= 16; ++j) {
        const QString name = j <= parts.size() ? getPkRepr(parts.at(j - 1)) : QStringLiteral("/");
        const QString field = QStringLiteral("к%1").arg(j);
        if (!fileKesh->setReprToFile(fnKkCurFunk, row, field, name))
            return field;
    }
    return QString();
}

// Creates the options if absent and replaces undefined colours. For the functions it just renews
// the id list and returns code 0; the key records themselves come from creKasPoStd. Another name
// changes nothing.
NastrTermRez NastrTerm::resetTabKas(const QString &name)
{
    SysLog::logText(QStringLiteral("NastrTerm::resetTabKas: ") + name);
    NastrTermRez rez;
    const QString kkDir = QStringLiteral("Осн. клавиатура кассира/");
    if (name == kkDir + tr("Опции")) {
        BinFldDsr *fs = dsrKkOpt ? TabDsr::getTabFld(dsrKkOpt, QStringLiteral("размер шрифта")) : nullptr;
        QByteArray dflt = dsrKkOpt ? dsrKkOpt->dfltRec : QByteArray();
        // A missing layout or field gives 0 here, which the next line turns into 16 like a stored
        // size below 1.
        const int size = fs ? TabDsr::intFromRec(&dflt, fs) : 0;
        kkPointSizeDflt = size < 1 ? 16 : size;
        if (!fileKesh || !dsrKkOpt || fnKkOpt.isEmpty()
            || (!fileKesh->isFileExists(fnKkOpt) && !fileKesh->setFile(fnKkOpt, dsrKkOpt->dfltRec))) {
            rez.code = 1;
            rez.msg = tr("Ошибка создания файла <%1>").arg(name);
            SysLog::logErrT(rez.msg);
            return rez;
        }
        const QString none = QStringLiteral("Неопределённый");
        const QString ct = QStringLiteral("цвет текста клавиш");
        const QString bg = QStringLiteral("цвет фона клавиш");
        // The chain stops at the first failed write, so a failure on the text colour leaves the
        // background as it was.
        if ((fileRepr(fnKkOpt, 0, ct) == none && !fileKesh->setReprToFile(fnKkOpt, 0, ct, tr("Чёрный")))
            || (fileRepr(fnKkOpt, 0, bg) == none && !fileKesh->setReprToFile(fnKkOpt, 0, bg, tr("Светло серый")))) {
            rez.code = 1;
            rez.msg = tr("Ошибка записи файла <%1>").arg(name);
            SysLog::logErrT(rez.msg);
        }
    } else if (name == kkDir + tr("Функции")) {
        setEnumItemsKasKlav(true);
    }
    return rez;
}

// Turns a cell counted from 1 into a record number counted from 0: with 8 columns, cell (3,2) is 2
// + 8 * 1 = 10. It relies on kkCurCols from setKkParm and on the row-by-row order in which
// creKasPoStd writes the records.
int NastrTerm::kkRow(const ParaXY &xy) const
{
    return (xy.x - 1) + kkCurCols * (xy.y - 1);
}

// The getters below all read through here. A negative row, such as -1 for cell (0,1), gives an
// empty text without a file read. Each call adds a line to the log.
QString NastrTerm::getKkRepr(const ParaXY &xy, const QString &fld) const
{
    const int row = kkRow(xy);
    const QString text = row < 0 ? QString() : fileRepr(fnKkCurFunk, row, fld);
    SysLog::logText(QStringLiteral("NastrTerm::getKkRepr: (%1,%2) %3 \"%4\" %5").arg(xy.x).arg(xy.y).arg(row).arg(fld, text));
    return text;
}

// For osn false the file is not read, and the result is an empty text, or 0 in the numeric
// getters. This returns the style's name, not a finished sheet as getFkStyle does.
QString NastrTerm::getKkStyle(const ParaXY &xy, bool osn) const
{
    return osn ? getKkRepr(xy, QStringLiteral("стиль")) : QString();
}

// Returns the text as the file shows it; clrNameToVal is not applied.
QString NastrTerm::getKkCt(const ParaXY &xy, bool osn) const
{
    return osn ? getKkRepr(xy, QStringLiteral("цвет текста клавиши")) : QString();
}

QString NastrTerm::getKkBg(const ParaXY &xy, bool osn) const
{
    return osn ? getKkRepr(xy, QStringLiteral("цвет фона клавиши")) : QString();
}

QString NastrTerm::getKkName(const ParaXY &xy, bool osn) const
{
    return osn ? getKkRepr(xy, QStringLiteral("название")) : QString();
}

QString NastrTerm::getKkIcon(const ParaXY &xy, bool osn) const
{
    return osn ? getKkRepr(xy, QStringLiteral("иконка")) : QString();
}

// toInt gives 0 for empty or non-numeric text, so 0 can also mean that the cell has no stored
// value. Unlike getFkWidth, other values are not reduced to 1 or 2.
int NastrTerm::getKkWidth(const ParaXY &xy, bool osn) const
{
    return osn ? getKkRepr(xy, QStringLiteral("ширина")).toInt() : 0;
}

int NastrTerm::getKkHeight(const ParaXY &xy, bool osn) const
{
    return osn ? getKkRepr(xy, QStringLiteral("высота")).toInt() : 0;
}

// Nothing replaces a missing size: empty text gives 0, whereas getFkPointSize goes on to the
// options.
int NastrTerm::getKkPointSize(const ParaXY &xy, bool osn) const
{
    return osn ? getKkRepr(xy, QStringLiteral("размер шрифта")).toInt() : 0;
}
