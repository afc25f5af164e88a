// FrVikiPrint: the register's own settings tables shown as table files
// (only read from the register, never written back), the service programs
// of the administrator's table menu, and the register's tax numbers of the
// program's VAT rates.
#include "platform/windows/vikiprint/FrVikiPrint.h"

#include "common/CodePages.h"
#include "common/SysLog.h"
#include "directories/Nalogi.h"
#include "fiscal/FrHelpers.h"
#include "settings/ParmXml.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDebug>

#include <memory>

namespace {

// Copies settings from the register into the program's table files and runs the service programs
// of the table menu. tabToFile picks a table by its name; the dop texts of the table and its
// fields tell where each value lies in the register. The values are gathered as texts, built into
// one record and stored only when all of them were taken, so an error on the way leaves the old
// file as it was. setNalogi fills the tax numbers that regTovar later puts on goods positions.
enum { RcStruct = 228, RcBuild = 229 };

// The kind and the register table number of a description's dop text.
void splitDop(const QString &dop, QString *kind, int *table)
{
    // "ТБ,40" gives the kind ТБ and table 40. Without a comma the whole text is the kind and the
    // table is 0, as it also is when the part after the comma is no number.
    const int comma = dop.indexOf(QLatin1Char(','));
    *kind = comma < 0 ? dop : dop.left(comma);
    *table = comma < 0 ? 0 : dop.mid(comma + 1).trimmed().toInt();
}

// The enumeration text number n of the field; false when out of range.
bool enumText(const BinFldDsr *f, int n, QString *text)
{
    // The number comes from the register, so it is checked before at(), which must not be given an
    // index outside the list.
    if (!f->enumTexts || n < 0 || n >= f->enumTexts->size())
        return false;
    *text = f->enumTexts->at(n);
    return true;
}

} // namespace

int FrVikiPrint::getTable(int table, int index)
{
    const int rc = getMData(lib()->libReadSettingsTable(static_cast<unsigned char>(table), index),
                            QStringLiteral("libReadSettingsTable"));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getTable:") << table << index << field(0)
                       << field(1);
    return rc;
}

// The number is taken from field 1, while getTableString takes its text from field 0. In both, the
// caller's variable stays untouched when the read fails.
int FrVikiPrint::getTableInt(int table, int index, int *value)
{
    const int rc = getTable(table, index);
    if (rc != 0)
        return rc;
    *value = fieldInt(1);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getTableInt:") << *value;
    return 0;
}

int FrVikiPrint::getTableString(int table, int index, QString *value)
{
    const int rc = getTable(table, index);
    if (rc != 0)
        return rc;
    *value = toUnicode(2, field(0));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getTableString:") << *value;
    return 0;
}

// An unknown table name ends with 0 and writes nothing.
int FrVikiPrint::tabToFile(QString tab)
{
    if (tab == QStringLiteral("Дата,время")) {
        const FrTypeStat st = stat(QString());
        if (st.rc != 0)
            return setError(st.rc, QStringLiteral("FrVikiPrint::tabToFile stat:"));
        const QString d = st.date.toString(QStringLiteral("dd-MM-yy"));
        const QString t = st.time.toString(QStringLiteral("hh:mm"));
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::tabToFile dattim:") << d << t;
        if (!fileKesh)
            return 1;
        // Both results are taken before they are joined, so the time is written even when the date
        // could not be.
        const bool okD = fileKesh->setReprToFile(dtpFile, 0, QStringLiteral("Дата"), d);
        const bool okT = fileKesh->setReprToFile(dtpFile, 0, QStringLiteral("Время"), t);
        return okD && okT ? 0 : 1;
    }
    // The position ties each name to listDsr[i] and listFile[i], so the three must keep one order.
    // The first three go through the general reader, and the last two, the tax tables, through the
    // one that bears missing rows.
    static const char *const lists[5] = {"Наименование и адрес организации", "Строки окончания чека",
                                         "Названия типов платежей", "Название ставки налога",
                                         "Процент ставки налога"};
    for (int i = 0; i < 5; ++i) {
        if (tab == QString::fromUtf8(lists[i]))
            return i < 3 ? tabToFileDsrFn(listDsr[i], listFile[i]) : tabToFileDsrFnTB4041(listDsr[i], listFile[i]);
    }
    if (tab == QStringLiteral("Реквизиты")) {
        int err = 0;   // negative when every field was taken
        // The list must follow the field order of rkvDsr. Its values are those last read by
        // getInn, getZavNom, getRegNom and getVerFfdKktFN; nothing is asked from the register
        // here. The unique_ptr takes over the record and frees it on every return.
        std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(
            rkvDsr, QStringList{inn, serialNumber, regNumber, fnNumber}, &err, true, nullptr, false));
        if (rec && err < 0 && fileKesh && fileKesh->setFileIfNotEq(rkvFile, *rec)) {
            // A copy not written brings the old table back at the next start.
            if (!parmXml || parmXml->parmListToXml(QStringList{fileKey + QStringLiteral(".rkv")}).code == 0)
                return 0;
            errText = tr("Не записана копия таблицы 'Реквизиты'");
            return RcText;
        }
        errText = tr("Ошибка при записи таблицы 'Реквизиты'");
        return RcText;
    }
    return 0;
}

// The kind selects how dop is read. БМ is one number whose bits are the fields, МП and МТ are one
// text per field, and ТБ is one field repeated over the rows. Any other kind leaves values empty
// and ends in RcStruct.
int FrVikiPrint::tabToFileDsrFn(BinTabDsr *dsr, const QString &file)
{
    if (!dsr || dsr->dop.isEmpty())
        return RcStruct;
    QString kind;
    int table = 0;
    splitDop(dsr->dop, &kind, &table);
    const int nf = dsr->flds ? dsr->flds->size() : 0;
    QStringList values;
    if (kind == QStringLiteral("БМ")) {
        int mask = 0;
        const int rc = getTableInt(table, 0, &mask);
        if (rc != 0)
            return rc;
        if (nf == 0)
            return RcStruct;
        for (BinFldDsr *f : *dsr->flds) {
            if (f->dop.isEmpty())
                return RcStruct;
            // The field's dop is a bit mask, not a bit number. With a mask of 6, fields with dop
            // 1, 2 and 4 get 0, 1 and 1; an enumeration field then shows its text number 0 or 1.
            const int bit = (mask & f->dop.toInt()) != 0 ? 1 : 0;
            QString v = QString::number(bit);
            if (f->type == BinFldDsr::ENUM && !enumText(f, bit, &v))
                return RcBuild;
            values << v;
        }
    } else if (kind == QStringLiteral("МП") || kind == QStringLiteral("МТ")) {
        if (nf == 0)
            return RcStruct;
        for (BinFldDsr *f : *dsr->flds) {
            if (f->dop.isEmpty())
                return RcStruct;
            QString v;
            // For МП the table is common and dop is the index in it. For МТ dop is itself the
            // table number and the index is 0.
            const int rc = kind == QStringLiteral("МП") ? getTableString(table, f->dop.toInt(), &v)
                                                       : getTableString(f->dop.toInt(), 0, &v);
            if (rc != 0)
                return rc;
            values << v;
        }
    } else if (kind == QStringLiteral("ТБ")) {
        if (nf != 1 || dsr->rows <= 0)
            return RcStruct;
        const BinFldDsr *f = dsr->flds->at(0);
        for (int i = 0; i < dsr->rows; ++i) {
            QString v;
            const int rc = getTableString(table, i, &v);
            if (rc != 0)
                return rc;
            // Percent values arrive as whole numbers and need the text form that strListToRec is
            // given. Table 41 is left out, and its texts go on as they came.
            if (f->type == BinFldDsr::PROCENT && table != 41) {
                v = TabDsr::int64ToStr(v.trimmed().toLongLong(), BinFldDsr::PROCENT, QString());
            } else if (f->type == BinFldDsr::ENUM) {
                if (!enumText(f, v.trimmed().toInt(), &v))
                    return RcBuild;
            }
            values << v;
        }
    }
    if (values.isEmpty())
        return RcStruct;
    int err = 0;
    std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(dsr, values, &err, false, nullptr, false));
    // A negative err means that every field was taken, so zero or more is a failure here.
    if (!rec || err >= 0 || !fileKesh || !fileKesh->setFile(file, *rec))
        return RcBuild;
    return 0;
}

int FrVikiPrint::tabToFileDsrFnTB4041(BinTabDsr *dsr, const QString &file)
{
    if (!dsr || dsr->dop.isEmpty())
        return RcStruct;
    QString kind;
    int table = 0;
    splitDop(dsr->dop, &kind, &table);
    // A description of another kind or table is passed over with 0, and its file is not touched.
    if (kind != QStringLiteral("ТБ") || (table != 40 && table != 41))
        return 0;
    if (!dsr->flds || dsr->flds->size() != 1 || dsr->rows <= 0)
        return RcStruct;
    const BinFldDsr *f = dsr->flds->at(0);
    QStringList values;
    for (int i = 0; i < dsr->rows; ++i) {
        QString v;
        const int rc = getTableString(table, i, &v);
        if (rc != 0) {
            // Rows 0 to 5 must be readable, and an error there ends the copy. From row 6 on an
            // unread row becomes "0", which keeps the number of values equal to the number of
            // rows: if row 7 fails, row 8 still lands in its own place.
            if (i <= 5)
                return rc;
            values << QStringLiteral("0");
            continue;
        }
        if (f->type == BinFldDsr::PROCENT && table == 40) {
            v = TabDsr::int64ToStr(v.trimmed().toLongLong(), BinFldDsr::PROCENT, QString());
        } else if (f->type == BinFldDsr::ENUM) {
            if (!enumText(f, v.trimmed().toInt(), &v))
                return RcBuild;
        }
        values << v;
    }
    int err = 0;
    std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(const_cast<BinTabDsr *>(dsr), values, &err, false, nullptr,
                                                         false));
    if (!rec || err >= 0 || !fileKesh || !fileKesh->setFile(file, *rec))
        return RcBuild;
    return 0;
}

int FrVikiPrint::tabFromFile(QString) { return 0; }

// Returns the code and the text to show. An unknown id gives 0 and an empty text.
QPair<int, QString> FrVikiPrint::tabProg(QString id, QWidget *)
{
    QPair<int, QString> r(0, QString());
    int rc = 0;
    if (id == QStringLiteral("sostFR")) {
        // Called for the members it renews, such as shiftOpen, which sostKKT prints. Its result is
        // not looked at, so a printer trouble does not keep the report from being shown.
        stat(QStringLiteral("sostFR"));
        rc = getLastFdNom(nullptr);
        // Each request runs only after the one before it succeeded, so rc holds the first error.
        if (rc == 0)
            rc = getLastCheck();
        if (rc == 0)
            rc = getLastFiscDateTime();
        if (rc == 0)
            rc = getStatInfObm();
        if (rc == 0)
            rc = getLastRegDT();
        // A lost link is told as such, not as an unknown code.
        rc = setError(rc, QStringLiteral("sostFR"));
        if (rc == 0) {
            sostKKT();
            QString text;
            for (const QString &line : qAsConst(sostLines))
                text += line + QStringLiteral("\r\n");
            if (frErrCaseHook)
                frErrCaseHook(tr("Состояние ККТ"), text, tr("Выйти"), QString(), nullptr);
        }
    } else if (id == QStringLiteral("smnOtkr")) {
        rc = smenaOtkr(99, tr("Сисадмин"), true);
        if (rc == 0)
            r.second = tr("Открытие смены выполнено");
    } else if (id == QStringLiteral("smnZakr")) {
        rc = zRpt(nullptr).rc;
        if (rc == 0)
            r.second = tr("Закрытие смены выполнено");
    } else if (id == QStringLiteral("djaOtkr")) {
        rc = setError(djaOtkr(nullptr), QStringLiteral("djaOtkr"));
    }
    if (rc != 0) {
        r.first = rc;
        r.second = getErrText(rc);
    }
    return r;
}

// Fills the program's tax table for this register, whose key is dopFlag, and then sets the numbers
// regTovar compares with. After a refused rate it returns before those numbers are set.
int FrVikiPrint::setNalogi()
{
    const int fr = dopFlag;
    if (nalogi) {
        struct Row {
            int nom;
            int rate;
            const char *name;
        };
        // Each row is the register's tax number, the rate in hundredths of a percent and the name:
        // 1000 is 10%. Settlement rates such as 10/110 carry the same rate as the plain ones and
        // differ by number and name.
        static const Row rows[] = {{1, 1000, "НДС 10%"},      {2, 0, "НДС 0%"},          {3, 0, "НДС не облагается"},
                                   {4, 2000, "НДС 20/120%"},  {5, 1000, "НДС 10/110%"},  {6, 500, "НДС 5%"},
                                   {7, 700, "НДС 7%"},        {8, 500, "НДС 5/105%"},    {9, 700, "НДС 7/107%"},
                                   {10, 2200, "НДС 22%"},     {11, 2200, "НДС 22/122%"}, {0, 0, "НДС по умолчанию"}};
        // A rate the tax table did not take would put a wrong VAT on receipts
    // (a model without its table file writes nothing and takes nothing).
        bool taxesOk = true;
        for (const Row &row : rows)
            taxesOk = nalogi->setNalog(fr, row.nom, row.rate, tr(row.name)) != 0 && taxesOk;
        taxesOk = nalogi->setNalogNlg(fr, 1, 0, 2000, tr("НДС 20%")) != 0 && taxesOk;
        if (!taxesOk && !nalogi->getNlgFrFn(fr).isEmpty()) {
            errText = tr("Ошибка установки налогов");
            SysLog::logErrT(tabPrefix + errText);
            return RcText;
        }
    }
    // These must agree with the numbers in rows: 3 is without VAT, 4 is 20/120, 6 to 9 are the 5%
    // and 7% rates, 10 and 11 the 22% ones. They are set even when there is no tax table.
    nlgNo = 3;
    nlg20 = 0;
    nlg20120 = 4;
    nlg22 = 10;
    nlg22122 = 11;
    nlg57 = {6, 7, 8, 9};
    nlg22s = {10, 11};
    if (nalogi && !nalogi->setXml(fr) && !nalogi->getNlgFrFn(fr).isEmpty()) {
        errText = tr("Ошибка установки налогов");
        SysLog::logErrT(tabPrefix + errText);
        return RcText;
    }
    return 0;
}
