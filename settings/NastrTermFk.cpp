// Function keys of the desk screen: the tables "Функциональные клавиши/...",
// the item lists of the keyboard tables, and the getters the desk draws and
// runs a key with.

#include "settings/NastrTerm.h"

#include "common/SysLog.h"
#include "settings/KasStyleSource.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"

// Prepares the tables of the function keys in three steps and then answers questions about single
// keys. initFkDsr finds the layouts and fills the colour and key lists, initFkFn finds the file
// names and style lists, and dopInitFk creates or corrects the files; each step relies on members
// set by the one before. The getters read the files through fileRepr at each call, while the
// table-wide style and colours stay in fkStyle, fkCt and fkBg until resetTabFk runs again. The
// style source starts null and is tested before use.
KasStyleSource *kasStyleSource = nullptr;

namespace {

const QString fkDir = QStringLiteral("Функциональные клавиши/");
const QString kkDir = QStringLiteral("Осн. клавиатура кассира/");
// This text and clrNone are compared with what the files show, so they must match it letter for
// letter; any other text counts as a real style or colour.
const QString styleNone = QStringLiteral("Неустановлен");
const QString clrNone = QStringLiteral("Неопределённый");

// Gives 0 for an empty name, a null fileKesh or an absent file, so loops over the rows do not run
// in these cases and need no test of their own.
int rows(const QString &fn)
{
    if (fn.isEmpty() || !fileKesh || !fileKesh->isFileExists(fn))
        return 0;
    return fileKesh->getRowsOfFile(fn, false);
}

// "размер шрифта" of a layout's default record, 16 when below 1.
int dfltPointSize(BinTabDsr *dsr)
{
    BinFldDsr *fld = dsr ? TabDsr::getTabFld(dsr, QStringLiteral("размер шрифта")) : nullptr;
    if (!fld)
        return 16;
    QByteArray rec = dsr->dfltRec;
    const int n = TabDsr::intFromRec(&rec, fld);
    return n < 1 ? 16 : n;
}

QString styleSheet(const QString &color, const QString &background)
{
    return QStringLiteral("color: %1; background: %2").arg(color, background);
}

bool kasStyle(const QString &name, QString *ct, QString *bg)
{
    return kasStyleSource && kasStyleSource->kasStyle(name, ct, bg);
}

// Hands the item list to an enumeration field of the layout; a layout
// without the field is logged (the field then shows its stored text).
void enumItems(BinTabDsr *dsr, const QString &field, QStringList *items)
{
    if (!setEnumItems(dsr, field, items))
        SysLog::logErrT(QStringLiteral("Нет поля <%1> в описании <%2>").arg(field, dsr ? dsr->name : QString()));
}

} // namespace

// Gives the fields к1 to к16 the key names, so pkNames must be filled before the call.
bool NastrTerm::setKasFkKiRepr(BinTabDsr *dsr)
{
    bool all = true;
    // setEnumItems stands before && so that it runs for all sixteen fields; with the operands
    // swapped, the first failure would leave the later fields without their list.
    for (int j = 1; j <= 16; ++j)
        all = setEnumItems(dsr, QStringLiteral("к%1").arg(j), &pkNames) && all;
    return all;
}

// Stops with false at the first missing layout or table. A missing colour field is just logged by
// enumItems, but a missing к field ends the start.
bool NastrTerm::initFkDsr()
{
    SysLog::logText(QStringLiteral("NastrTerm::initFkDsr:"));
    const QString fkOpt = fkDir + tr("Опции");
    // A null tabDsr gives a null layout, and the return below then keeps the later calls from
    // going through that pointer.
    dsrFkOpt = tabDsr ? tabDsr->getBinTabDsr(fkOpt) : nullptr;
    if (!dsrFkOpt) {
        SysLog::logNoKfg(fkOpt);
        return false;
    }
    XmlNamRel *clr = tabDsr->findNRelation(QStringLiteral("Набор цветов"));
    if (!clr) {
        SysLog::logNoTab(QStringLiteral("Набор цветов"));
        return false;
    }
    // clrNames and clrValues run in parallel: entry k of one belongs to entry k of the other,
    // which clrNameToVal relies on. Clearing both keeps a second call from appending the colours
    // again.
    clrNames.clear();
    clrValues.clear();
    for (const RelItem &ri : *clr->rel) {
        clrNames.append(ri.n);
        clrValues.append(ri.v);
    }
    SysLog::logText(QStringLiteral("NastrTerm::initFkDsr colors: ") + clrNames.join(QLatin1Char(',')) + QLatin1Char(' ')
                    + clrValues.join(QLatin1Char(',')));
    enumItems(dsrFkOpt, QStringLiteral("цвет текста клавиш"), &clrNames);
    enumItems(dsrFkOpt, QStringLiteral("цвет фона клавиш"), &clrNames);

    const QString fkFunk = fkDir + tr("Функции");
    dsrFkFunk = tabDsr->getBinTabDsr(fkFunk);
    if (!dsrFkFunk) {
        SysLog::logNoKfg(fkFunk);
        return false;
    }
    enumItems(dsrFkFunk, QStringLiteral("цвет текста клавиши"), &clrNames);
    enumItems(dsrFkFunk, QStringLiteral("цвет фона клавиши"), &clrNames);

    const QString pkRel = QStringLiteral("Клавиатура кассира/Клавиши");
    relPk = tabDsr->findNRelation(pkRel);
    if (!relPk) {
        SysLog::logErrTP(tr("Нет таблицы "), pkRel);
        return false;
    }
    // Paired like the colour lists: the names go into the к fields, the values are what
    // getFkListPk hands out.
    pkNames.clear();
    pkValues.clear();
    for (const RelItem &ri : *relPk->rel) {
        pkNames.append(ri.n);
        pkValues.append(ri.v);
    }
    if (!setKasFkKiRepr(dsrFkFunk)) {
        SysLog::logErrT(fkFunk + tr(": Ошибка представлений функциональных клавиш."));
        return false;
    }

    const QString kkOpt = kkDir + tr("Опции");
    dsrKkOpt = tabDsr->getBinTabDsr(kkOpt);
    if (!dsrKkOpt) {
        SysLog::logNoKfg(kkOpt);
        return false;
    }
    enumItems(dsrKkOpt, QStringLiteral("цвет текста клавиш"), &clrNames);
    enumItems(dsrKkOpt, QStringLiteral("цвет фона клавиш"), &clrNames);
    const QString kkFunk = kkDir + tr("Функции");
    dsrKkFunk = tabDsr->getBinTabDsr(kkFunk);
    if (!dsrKkFunk) {
        SysLog::logNoKfg(kkFunk);
        return false;
    }
    enumItems(dsrKkFunk, QStringLiteral("цвет текста клавиши"), &clrNames);
    enumItems(dsrKkFunk, QStringLiteral("цвет фона клавиши"), &clrNames);
    if (!setKasFkKiRepr(dsrKkFunk)) {
        SysLog::logErrT(kkFunk + tr(": Ошибка представлений клавиш осн. клавиатура кассира."));
        return false;
    }
    SysLog::logText(QStringLiteral("NastrTerm::/initFkDsr: true"));
    return true;
}

// Needs the layouts from initFkDsr, since it gives them the style names. A missing file name ends
// it with false, whereas bad attributes of the standard keyboard are logged and the result stays
// true.
bool NastrTerm::initFkFn()
{
    SysLog::logText(QStringLiteral("NastrTerm::initFkFn:"));
    // Without a style source the list still has one entry, the text that getKasFkStyle reads as no
    // style.
    const auto styleNames = [] {
        return kasStyleSource ? kasStyleSource->kasStyleNames() : QStringList{styleNone};
    };
    fnFkOpt = sysAdm ? sysAdm->getBinFileName(fkDir, tr("Опции")) : QString();
    fnFkFunk = sysAdm ? sysAdm->getBinFileName(fkDir, tr("Функции")) : QString();
    if (fnFkOpt.isEmpty() || fnFkFunk.isEmpty()) {
        SysLog::logTabNoFile(fkDir + (fnFkOpt.isEmpty() ? tr("Опции") : tr("Функции")));
        return false;
    }
    kasStyleNames = styleNames();
    enumItems(dsrFkOpt, QStringLiteral("стиль"), &kasStyleNames);
    enumItems(dsrFkFunk, QStringLiteral("стиль"), &kasStyleNames);

    fnKkOpt = sysAdm->getBinFileName(kkDir, tr("Опции"));
    fnKkFunk = sysAdm->getBinFileName(kkDir, tr("Функции"));
    if (fnKkOpt.isEmpty() || fnKkFunk.isEmpty()) {
        SysLog::logTabNoFile(kkDir + (fnKkOpt.isEmpty() ? tr("Опции") : tr("Функции")));
        return false;
    }
    kasStyleNames = styleNames();
    enumItems(dsrKkOpt, QStringLiteral("стиль"), &kasStyleNames);
    enumItems(dsrKkFunk, QStringLiteral("стиль"), &kasStyleNames);

    const NastrTermRez rez = getKasStdAttr(true);
    if (rez.code != 0)
        SysLog::logErrT(tr("Осн. клавиатура кассира") + tr(": %1").arg(rez.msg));
    SysLog::logText(QStringLiteral("NastrTerm::/initFkFn: true"));
    return true;
}

// The chain stops at the first failure and leaves the later tables untouched. Options come before
// functions because resetTabFk takes fkRyadov from the options and then limits the key heights
// with it.
bool NastrTerm::dopInitFk()
{
    SysLog::logText(QStringLiteral("NastrTerm::dopInitFk:"));
    const bool ok = resetTabFk(fkDir + tr("Опции")).code == 0 && resetTabFk(fkDir + tr("Функции")).code == 0
                    && resetTabKas(kkDir + tr("Опции")).code == 0
                    && resetTabKas(kkDir + tr("Функции")).code == 0;
    SysLog::logText(QStringLiteral("NastrTerm::/dopInitFk: ") + (ok ? QStringLiteral("true") : QStringLiteral("false")));
    return ok;
}

// Expects the full table name; a name that matches neither table returns code 0 with nothing done.
NastrTermRez NastrTerm::resetTabFk(const QString &name)
{
    SysLog::logText(QStringLiteral("NastrTerm::resetTabFk: ") + name);
    NastrTermRez rez;
    if (name == fkDir + tr("Опции")) {
        fkPointSizeDflt = dfltPointSize(dsrFkOpt);
        if (!fileKesh || !dsrFkOpt || fnFkOpt.isEmpty()
            || (!fileKesh->isFileExists(fnFkOpt) && !fileKesh->setFile(fnFkOpt, dsrFkOpt->dfltRec))) {
            rez.code = 1;
            rez.msg = tr("Ошибка создания файла <%1>").arg(name);
            SysLog::logErrT(rez.msg);
            return rez;
        }
        const QString ct = QStringLiteral("цвет текста клавиш");
        const QString bg = QStringLiteral("цвет фона клавиш");
        const QString st = QStringLiteral("стиль");
        // A default not written is reported; the keys are drawn from what
        // the file holds.
        if ((fileRepr(fnFkOpt, 0, ct) == clrNone && !fileKesh->setReprToFile(fnFkOpt, 0, ct, tr("Чёрный")))
            || (fileRepr(fnFkOpt, 0, bg) == clrNone && !fileKesh->setReprToFile(fnFkOpt, 0, bg, tr("Светло серый")))
            || (fileRepr(fnFkOpt, 0, st) == styleNone && !fileKesh->setReprToFile(fnFkOpt, 0, st, tr("Функции")))) {
            rez.code = 1;
            rez.msg = tr("Ошибка записи файла <%1>").arg(name);
            SysLog::logErrT(rez.msg);
        }
        // Read after the defaults are written, so the members hold what is now in the file;
        // getFkStyle passes them on as the table's look.
        fkStyle = fileRepr(fnFkOpt, 0, st);
        fkCt = fileRepr(fnFkOpt, 0, ct);
        fkBg = fileRepr(fnFkOpt, 0, bg);
        fkRyadov = getFkRows();
    } else if (name == fkDir + tr("Функции")) {
        // Must come first: the loop below addresses rows by number and counts on key order, where
        // rows 7 and 15 are Ф08 and Ф16.
        rez = resetFk();
        if (rez.code != 0)
            return rez;
        const int n = rows(fnFkFunk);
        bool written = true;
        for (int r = 0; r < n; ++r) {
            // A key may not be taller than the number of rows in the options: with fkRyadov 1, a
            // stored height of 2 becomes 1. The write stands before && so that one failure does
            // not stop the remaining corrections.
            if (fileRepr(fnFkFunk, r, QStringLiteral("высота")).toInt() > fkRyadov)
                written = fileKesh->setReprToFile(fnFkFunk, r, QStringLiteral("высота"), QString::number(fkRyadov))
                          && written;
            // The last key of each row of eight is one cell wide.
            if ((r == 7 || r == 15) && fileRepr(fnFkFunk, r, QStringLiteral("ширина")).toInt() > 1)
                written = fileKesh->setReprToFile(fnFkFunk, r, QStringLiteral("ширина"), QStringLiteral("1")) && written;
        }
        if (!written) {
            rez.code = 1;
            rez.msg = tr("Ошибка записи файла <%1>").arg(name);
            SysLog::logErrT(rez.msg);
        }
    }
    return rez;
}

// Makes sure that row i holds key i + 1. A file with the right length and order is left alone;
// otherwise it is put together again in memory and written in one call.
NastrTermRez NastrTerm::resetFk()
{
    SysLog::logText(QStringLiteral("NastrTerm::resetFk:"));
    NastrTermRez rez;
    const QString tab = fkDir + tr("Функции");
    if (!fileKesh || !dsrFkFunk || fnFkFunk.isEmpty()) {
        rez.code = 1;
        rez.msg = tr("Ошибка создания файла <%1>").arg(tab);
        SysLog::logErrT(rez.msg);
        return rez;
    }
    if (!fileKesh->isFileExists(fnFkFunk) && fileKesh->creFileDflt(fnFkFunk) != 0) {
        rez.code = 1;
        rez.msg = tr("Ошибка создания файла <%1>").arg(tab);
        SysLog::logErrT(rez.msg);
        return rez;
    }
    // A new file holds the default record in every row; it is numbered below
    // at once, so every key has its row from the first start.
    const int n = dsrFkFunk->rows;
    if (n <= 0)
        return rez;
    bool good = rows(fnFkFunk) == n;
    // mid(1) drops the letter, so Ф03 gives 3 and belongs in row 2. Text without a number gives 0,
    // which fits no row and forces the rebuild.
    for (int i = 0; good && i < n; ++i)
        good = fileRepr(fnFkFunk, i, QStringLiteral("клавиша")).mid(1).toInt() == i + 1;
    if (good)
        return rez;

    QByteArray content;
    for (int i = 1; i <= n; ++i) {
        const QString id = QStringLiteral("Ф%1").arg(i, 2, 10, QLatin1Char('0'));
        // getFkBa still reads the old file, as nothing is written before the loop ends. With three
        // keys wanted and Ф01 and Ф03 stored, both records are kept, Ф03 moves to row 2 and Ф02
        // starts from the default record.
        QByteArray rec = getFkBa(id);
        if (rec.isEmpty()) {
            rec = dsrFkFunk->dfltRec;
            if (!TabDsr::reprToRec(id, &rec, dsrFkFunk, QStringLiteral("клавиша"))) {
                rez.code = 1;
                rez.msg = tr("Ошибка создания нового файла <%1>: клавиша %2").arg(tab, id);
                SysLog::logErrT(rez.msg);
                return rez;
            }
        }
        content += rec;
    }
    if (!fileKesh->setFile(fnFkFunk, content)) {
        rez.code = 1;
        rez.msg = tr("Ошибка создания нового файла <%1>").arg(tab);
        SysLog::logErrT(rez.msg);
    }
    return rez;
}

QByteArray NastrTerm::getFkBa(const QString &id) const
{
    const int n = rows(fnFkFunk);
    for (int r = 0; r < n; ++r)
        if (fileRepr(fnFkFunk, r, QStringLiteral("клавиша")) == id)
            return fileKesh->getRec(fnFkFunk, r);
    return QByteArray();
}

// The third and fourth characters of the key are its number: 07 at that place is looked up as Ф07.
// The first matching row is returned, or -1 when there is none.
int NastrTerm::fkRow(const QString &key) const
{
    const QString id = QStringLiteral("Ф") + key.mid(2, 2);
    const int n = rows(fnFkFunk);
    for (int r = 0; r < n; ++r)
        if (fileRepr(fnFkFunk, r, QStringLiteral("клавиша")) == id)
            return r;
    return -1;
}

QString NastrTerm::getFkName(const QString &key) const
{
    const int r = fkRow(key);
    return r < 0 ? QString() : fileRepr(fnFkFunk, r, QStringLiteral("название"));
}

QString NastrTerm::getFkIcon(const QString &key) const
{
    const int r = fkRow(key);
    return r < 0 ? QString() : fileRepr(fnFkFunk, r, QStringLiteral("иконка"));
}

// 0 means an unknown key. A known key gives 1 or 2, and another stored value, such as 3, is read
// as 1.
int NastrTerm::getFkWidth(const QString &key) const
{
    const int r = fkRow(key);
    if (r < 0)
        return 0;
    const int w = fileRepr(fnFkFunk, r, QStringLiteral("ширина")).toInt();
    return w == 1 || w == 2 ? w : 1;
}

int NastrTerm::getFkHeight(const QString &key) const
{
    const int r = fkRow(key);
    if (r < 0)
        return 0;
    const int h = fileRepr(fnFkFunk, r, QStringLiteral("высота")).toInt();
    return h == 1 || h == 2 ? h : 1;
}

// The key's own size wins when it is above 0; otherwise the size of the options is used. A table
// without rows gives 0.
int NastrTerm::getFkPointSize(const QString &key) const
{
    if (rows(fnFkFunk) == 0)
        return 0;
    const int r = fkRow(key);
    const int n = r < 0 ? 0 : fileRepr(fnFkFunk, r, QStringLiteral("размер шрифта")).toInt();
    return n > 0 ? n : getFkPointSize();
}

// A stored 0 is returned as it is; text that is no number gives fkPointSizeDflt, which resetTabFk
// took from the layout.
int NastrTerm::getFkPointSize() const
{
    bool ok = false;
    const int n = fileRepr(fnFkOpt, 0, QStringLiteral("размер шрифта")).toInt(&ok);
    if (!ok)
        return fkPointSizeDflt;
    return n < 0 ? 0 : n;
}

bool NastrTerm::getFkRazm() const
{
    return fileRepr(fnFkOpt, 0, QStringLiteral("размещение")) == tr("всплывающее");
}

// Reads the options file, so resetTabFk calls it after that file has been created. Values other
// than 1 and 2 give 1.
int NastrTerm::getFkRows() const
{
    const int n = fileRepr(fnFkOpt, 0, QStringLiteral("рядов")).toInt();
    return n == 1 || n == 2 ? n : 1;
}

QString NastrTerm::getFkStyle(const QString &key) const
{
    return getKasFkStyle(QStringLiteral("Ф") + key.mid(2, 2), fnFkFunk, fkStyle, fkCt, fkBg);
}

// The key's own style comes first, then its own pair of colours. A key with no style and at least
// one undefined colour takes the table's style, or failing that the table's colours. An empty
// result means that no sheet could be made.
QString NastrTerm::getKasFkStyle(const QString &id, const QString &fn, const QString &tabStyle,
                                 const QString &tabCt, const QString &tabBg) const
{
    const int n = rows(fn);
    if (n == 0)
        return QString();
    QString tabStCt, tabStBg;
    const bool tabFound = tabStyle != styleNone && kasStyle(tabStyle, &tabStCt, &tabStBg);
    for (int r = 0; r < n; ++r) {
        if (fileRepr(fn, r, QStringLiteral("клавиша")) != id)
            continue;
        const QString st = fileRepr(fn, r, QStringLiteral("стиль"));
        const QString ct = fileRepr(fn, r, QStringLiteral("цвет текста клавиши"));
        const QString bg = fileRepr(fn, r, QStringLiteral("цвет фона клавиши"));
        // One own colour is not enough: with no style, text Чёрный and an undefined background,
        // the key is drawn wholly from the table.
        if (st == styleNone && (ct == clrNone || bg == clrNone)) {
            // The key follows the table's style or colours.
            if (tabFound)
                return styleSheet(tabStCt, tabStBg);
            if (tabCt == clrNone || tabBg == clrNone)
                return QString();
            return styleSheet(clrNameToVal(tabCt), clrNameToVal(tabBg));
        }
        QString kct, kbg;
        // A style name that the source does not know is passed over, and the key's two colours are
        // tried next; both must have a value.
        if (st != styleNone && kasStyle(st, &kct, &kbg))
            return styleSheet(kct, kbg);
        kct = ct.isEmpty() ? QString() : clrNameToVal(ct);
        kbg = bg.isEmpty() ? QString() : clrNameToVal(bg);
        if (!kct.isEmpty() && !kbg.isEmpty())
            return styleSheet(kct, kbg);
    }
    return QString();
}

QStringList *NastrTerm::getFkListPk(const QString &key) const
{
    return getKasFkListPk(QStringLiteral("Ф") + key.mid(2, 2), fnFkFunk, pkNames, pkValues);
}

// The caller owns the returned list and must delete it; it is never null, and an unknown key gives
// an empty one. A filled code field takes precedence, and к1 to к16 are then not read.
QStringList *NastrTerm::getKasFkListPk(const QString &id, const QString &fn, const QStringList &names,
                                       const QStringList &values) const
{
    QStringList *list = new QStringList;
    const int n = rows(fn);
    int r = 0;
    while (r < n && fileRepr(fn, r, QStringLiteral("клавиша")) != id)
        ++r;
    if (r >= n)
        return list;
    const QString kod = fileRepr(fn, r, QStringLiteral("штрихкод/код")).trimmed();
    if (!kod.isEmpty()) {
        // Each character becomes its own entry: code 4601 gives 4, 6, 0, 1 and then TOVAR.
        for (const QChar c : kod)
            list->append(QString(c));
        list->append(QStringLiteral("TOVAR"));
        return list;
    }
    for (int j = 1; j <= 16; ++j) {
        const QString name = fileRepr(fn, r, QStringLiteral("к%1").arg(j));
        // The first / or unknown name ends the sequence, so fields after a gap are not used: A, /,
        // B yields just the value of A.
        const int k = names.indexOf(name);
        if (name == QLatin1String("/") || k < 0 || k >= values.size())
            break;
        list->append(values.at(k));
    }
    return list;
}

// Reverses the lookup of getKasFkListPk, from value to name. An unknown word gives /, the mark
// that ends a key's list there.
QString NastrTerm::getPkRepr(const QString &word) const
{
    const int k = pkValues.indexOf(word);
    return k >= 0 && k < pkNames.size() ? pkNames.at(k) : QStringLiteral("/");
}

// An unknown name gives an empty string, which getKasFkStyle takes as a missing colour when it
// checks the key's own pair.
QString NastrTerm::clrNameToVal(const QString &name) const
{
    const int k = clrNames.indexOf(name);
    return k >= 0 && k < clrValues.size() ? clrValues.at(k) : QString();
}
