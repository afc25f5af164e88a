// The M-STAR driver's settings tables: the administrator's table menu, the
// transfers between the register's own tables and the table files by each
// table's "dop" rule, the link password taken from its table, and the
// programs of the menu.
#include "devices/mstar/FrMStar.h"

#include "common/OperatorMessage.h"
#include "common/SysLog.h"
#include "fiscal/FrTabs.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <QDebug>

namespace {

// The table menu: titles and file endings, in menu order. The serial
// number's entry is the register core's own (setFrTabSerNum).
const char *const kTabs[][2] = {
    {"Дата,время", ".dtp"},
    {"Заводской номер", nullptr},
    {"Версия прошивки", ".vpo"},
    {"Параметры ПУ", ".ppu"},
    {"Параметры чека", ".pch"},
    {"Параметры 10,11,20,60-87", ".ptb"},
    {"Клише", ".kli"},
    {"Строки окончания", ".okn"},
    {"Названия платежей", ".opl"},
    {"Типы платежей", ".opt"},
    {"Название налога", ".nlg"},
    {"Ставка налога", ".nlp"},
    {"Параметры QR-кода", ".pqr"},
    {"Управление внешними устройствами", ".uvu"},
    {"Управление расчетами", ".upr"},
};

// The title is compared as text in byDop(), tabFileName() and tabFromFile(), so it must stay equal
// to its entry in kTabs, or the link password's file is no longer found.
const QString kPtb = QStringLiteral("Параметры 10,11,20,60-87");
const QString kDatTim = QStringLiteral("Дата,время");
const QString kFmt = QStringLiteral("0,r, ");

// The tables that are transferred by their "dop" rule.
bool byDop(const QString &table)
{
    // A table missing from this list is answered with 0 by both transfers and nothing is moved,
    // except for the date and time, which are handled before the list is asked.
    static const QStringList t = {
        QStringLiteral("Параметры ПУ"), QStringLiteral("Параметры чека"), kPtb, QStringLiteral("Клише"),
        QStringLiteral("Строки окончания"), QStringLiteral("Названия платежей"), QStringLiteral("Типы платежей"),
        QStringLiteral("Название налога"), QStringLiteral("Ставка налога"),
        QStringLiteral("Управление внешними устройствами"), QStringLiteral("Управление расчетами")};
    return t.contains(table);
}

// A table's "dop" as kind and register table number (0 without a number).
QPair<QString, int> splitDop(const QString &dop)
{
    // "ТБ,5" gives the kind "ТБ" and table 5. Without a comma the whole text is the kind and the
    // number is 0, and text after the comma that is no number also gives 0.
    const int comma = dop.indexOf(QLatin1Char(','));
    if (comma < 0)
        return qMakePair(dop.trimmed(), 0);
    return qMakePair(dop.left(comma).trimmed(), dop.mid(comma + 1).trimmed().toInt());
}

// A field's "dop" as a number; false when it is empty or no number.
bool fldDop(const BinFldDsr *f, int *value)
{
    // A null field leaves ok false, so callers may pass one and get the same refusal as for an
    // empty "dop".
    bool ok = false;
    *value = f ? f->dop.trimmed().toInt(&ok) : 0;
    return ok;
}

} // namespace

BinTabDsr *FrMStar::tabLayout(const QString &table) const
{
    return tabDsr ? tabDsr->getBinTabDsr(tabPath() + table) : nullptr;
}

QString FrMStar::tabFileName(const QString &table) const
{
    // The path is the parameter directory, the driver's file prefix and the ending from kTabs. The
    // serial number has no ending there and gets ".ser", and an unknown title gives an empty name.
    for (const auto &t : kTabs)
        if (table == QString::fromUtf8(t[0]))
            return prmDir + filePrefix + QString::fromLatin1(t[1] ? t[1] : ".ser");
    return QString();
}

QPair<int, XmlTabDsr *> FrMStar::getTabs(const QString &prefix)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMStar::getTabs:") << prefix;
    // registerTabs() puts this same object into tabDsr's list, so it has to leave that list before
    // it is deleted, or the list would keep a dangling pointer.
    if (tabsDsr) {
        if (tabDsr)
            tabDsr->xmlObjs->removeAll(tabsDsr);
        delete tabsDsr;
    }
    tabsDsr = new XmlTabDsr(SysAdm::prefix + prefix, XmlObj::KindTabVal);
    // The number advances for the serial number's entry too, although setFrTabSerNum() does not
    // take it. So the third title gets 102, and an entry inserted in the middle of kTabs shifts
    // the numbers of those after it.
    int number = 100;
    for (const auto &t : kTabs) {
        const QString title = QString::fromUtf8(t[0]);
        BinTabDsr *dsr = tabLayout(title);
        if (!t[1])
            setFrTabSerNum(tabsDsr, nullptr, dsr, filePrefix);
        else
            setFrTab(tabsDsr, nullptr, dsr, filePrefix, QString::fromLatin1(t[1]), title, number, false, true, false);
        ++number;
    }
    const QString prg = QStringLiteral(".prg");
    setFrTabProg(tabsDsr, QStringLiteral("djaOtkr"), prg, tr("Открыть денежный ящик"));
    setFrTabProg(tabsDsr, QStringLiteral("smnOtkr"), prg, tr("Открытие смены"));
    setFrTabProg(tabsDsr, QStringLiteral("smnZakr"), prg, tr("Закрытие смены"));
    // The state of the register is offered as a program only when flFN is set, so flFN must be
    // known before the menu is built.
    if (flFN)
        setFrTabProg(tabsDsr, QStringLiteral("sostFR"), prg, tr("Состояние ККТ"));
    return qMakePair(0, tabsDsr);
}

void FrMStar::registerTabs()
{
    // getTabs() runs first in the condition, so tabsDsr is rebuilt even when there is no tabDsr to
    // register it with. The registered list stays owned by this driver, which deletes it at the
    // next getTabs().
    if (getTabs(tabPath()).first != 0 || !tabDsr)
        return;
    tabDsr->removeXmlObj(tabsDsr->n);
    tabDsr->xmlObjs->append(tabsDsr);
}

void FrMStar::loadLinkPassword()
{
    // The password is taken from the table's file if that exists, otherwise from the field's
    // default in the layout. Without a layout or the field it stays empty for the check below.
    QString pwd;
    const QString fn = tabFileName(kPtb);
    BinTabDsr *dsr = tabLayout(kPtb);
    BinFldDsr *fld = dsr ? TabDsr::getTabFld(dsr, QStringLiteral("Пароль для связи")) : nullptr;
    if (fileKesh && fld && fileKesh->isFileExists(fn))
        pwd = fileKesh->getReprFromFile(fn, 0, fld, kFmt);
    else if (fld)
        pwd = fld->dflt;
    // This catches an empty password from any source above, so the link is not given an empty one.
    if (pwd.isEmpty())
        pwd = QString::fromLatin1(FrMStarCmd::DefaultLinkPassword);
    cmd.setLinkPassword(pwd);
}

// ---- register into table files ----

int FrMStar::tabToFile(QString tab)
{
    if (cmd.dbgMsg)
        dbgLine(QStringLiteral("FrMStar::tabToFile:"), tab);
    // Date and time have no register table here: they come from the status reading and are stored
    // as two fields of row 0.
    if (tab == kDatTim) {
        const FrTypeStat st = stat(QStringLiteral("tabToFile"));
        if (st.rc != 0)
            return st.rc;
        const QString fn = dtpFile();
        if (!fileKesh || !fileKesh->setReprToFile(fn, 0, QStringLiteral("Дата"), st.date.toString(QStringLiteral("dd-MM-yy")))
            || !fileKesh->setReprToFile(fn, 0, QStringLiteral("Время"), st.time.toString(QStringLiteral("hh:mm"))))
            return 1;
        return 0;
    }
    if (byDop(tab))
        return tabToFileDsrFn(tabLayout(tab), tabFileName(tab));
    // The serial number, the firmware and the QR-code parameters are the
    // driver's own: nothing is read.
    return 0;
}

// The kind in the table's "dop" decides how fields map to register rows. All texts are gathered
// first and the file is written once at the end, so a failed reading leaves the old file as it
// was. Errors of the layout give 128, errors of the values or the file 129, and a register error
// passes through unchanged.
int FrMStar::tabToFileDsrFn(BinTabDsr *dsr, const QString &fileName)
{
    enum { ErrStruct = 128, ErrForm = 129 };
    if (!dsr || dsr->dop.trimmed().isEmpty() || !dsr->flds)
        return ErrStruct;
    const QPair<QString, int> d = splitDop(dsr->dop);
    const QList<BinFldDsr *> &flds = *dsr->flds;
    QStringList texts;
    // One number in row 0 of the table holds all the fields, and each field's "dop" is its bit
    // mask. With the value 5, a field with mask 4 reads 1 and a field with mask 2 reads 0.
    if (d.first == QStringLiteral("БМ")) {
        int value = 0;
        const int rc = cmd.getTableInt(d.second, 0, &value);
        if (rc != 0)
            return rc;
        if (flds.isEmpty())
            return ErrStruct;
        for (BinFldDsr *f : flds) {
            int mask = 0;
            if (!fldDop(f, &mask))
                return ErrStruct;
            const int b = (value & mask) ? 1 : 0;
            if (f->type == BinFldDsr::ENUM) {
                // An enumerated field needs two texts to show a set bit, the first for 0 and the
                // second for 1.
                if (!f->enumTexts || b >= f->enumTexts->size())
                    return ErrForm;
                texts << f->enumTexts->at(b);
            } else {
                texts << QString::number(b);
            }
        }
    } else if (d.first == QStringLiteral("МП") || d.first == QStringLiteral("МТ")) {
        if (flds.isEmpty())
            return ErrStruct;
        // With "МП" the fields are rows of one table and a field's "dop" is the row. With "МТ"
        // each field is row 0 of a table of its own and its "dop" is that table's number.
        const bool perRow = d.first == QStringLiteral("МП");
        for (BinFldDsr *f : flds) {
            int n = 0;
            if (!fldDop(f, &n))
                return ErrStruct;
            QString text;
            const int rc = perRow ? cmd.getTableString(d.second, n, &text) : cmd.getTableString(n, 0, &text);
            if (rc != 0)
                return rc;
            texts << text;
        }
    } else if (d.first == QStringLiteral("ТБ")) {
        // This kind is a plain list: one field repeated over the rows, with the file's row number
        // equal to the register's.
        if (flds.size() != 1 || dsr->rows <= 0)
            return ErrStruct;
        BinFldDsr *f = flds.first();
        for (int row = 0; row < dsr->rows; ++row) {
            QString text;
            const int rc = cmd.getTableString(d.second, row, &text);
            if (rc != 0)
                return rc;
            if (f->type == BinFldDsr::PROCENT || f->type == BinFldDsr::ENUM) {
                bool ok = false;
                // Percentages and enumerated values arrive as digits. An enumerated value is the
                // index into the field's texts, so 1 becomes the second text and an index past the
                // end is refused.
                const int v = text.trimmed().toInt(&ok);
                if (!ok)
                    return FrMStarCmd::ErrNumber;
                if (f->type == BinFldDsr::PROCENT) {
                    text = TabDsr::int64ToStr(v, BinFldDsr::PROCENT, QString());
                } else {
                    if (!f->enumTexts || v < 0 || v >= f->enumTexts->size())
                        return ErrForm;
                    text = f->enumTexts->at(v);
                }
            }
            texts << text;
        }
    }
    // A kind that matched no branch also ends here, with no texts gathered.
    if (texts.isEmpty())
        return ErrStruct;
    int err = 0;
    QByteArray *rec = TabDsr::strListToRec(dsr, texts, &err, false, nullptr, true);
    // An err of -1 is what counts as success here. The record belongs to this method, so its bytes
    // are copied out before it is deleted.
    const bool converted = rec && err == -1;
    const QByteArray bytes = rec ? *rec : QByteArray();
    delete rec;
    if (!converted || !fileKesh || !fileKesh->setFile(fileName, bytes))
        return ErrForm;
    // The "МТ" writing in tabFromFileDsrFn() compares with these bytes. There is one such memory
    // for all tables: reading another table replaces it, and the next "МТ" writing then sends all
    // its fields.
    lastReadFile = fileName;
    lastReadBytes = bytes;
    return 0;
}

// ---- table files into the register ----

int FrMStar::tabFromFile(QString tab)
{
    if (cmd.dbgMsg)
        dbgLine(QStringLiteral("FrMStar::tabFromFile:"), tab);
    if (tab == kDatTim) {
        const QString fn = dtpFile();
        // Without a file cache both texts are empty, the date is invalid and the call ends with
        // ErrNumber below.
        const QString ds = fileKesh ? fileKesh->getReprFromFile(fn, 0, QStringLiteral("Дата"), kFmt).trimmed() : QString();
        const QString ts = fileKesh ? fileKesh->getReprFromFile(fn, 0, QStringLiteral("Время"), kFmt).trimmed() : QString();
        const QDate date = QDate::fromString(ds, QStringLiteral("dd-MM-yy"));
        const QTime time = QTime::fromString(ts, QStringLiteral("hh:mm"));
        // A date or time that does not exist never reaches the clock.
        if (!date.isValid() || !time.isValid())
            return FrMStarCmd::ErrNumber;
        return cmd.setDatTim(QDateTime(date, time));
    }
    if (!byDop(tab))
        return 0;
    const int rc = tabFromFileDsrFn(tabLayout(tab), tabFileName(tab));
    // This table's file also carries the link password. The driver switches to the new one only
    // after the whole table was written; after an error it keeps the old one.
    if (tab == kPtb && rc == 0)
        loadLinkPassword();
    return rc;
}

// The reverse of tabToFileDsrFn() with the same kinds. Values go out one by one, so an error in
// the middle leaves the earlier rows already changed in the register.
int FrMStar::tabFromFileDsrFn(BinTabDsr *dsr, const QString &fileName)
{
    enum { ErrStruct = 128, ErrForm = 129 };
    if (!dsr || dsr->dop.trimmed().isEmpty() || !dsr->flds || !fileKesh)
        return ErrStruct;
    const QPair<QString, int> d = splitDop(dsr->dop);
    const QList<BinFldDsr *> &flds = *dsr->flds;
    const auto text = [&](BinFldDsr *f, int row) { return fileKesh->getReprFromFile(fileName, row, f, kFmt); };
    if (d.first == QStringLiteral("БМ")) {
        if (flds.isEmpty())
            return ErrStruct;
        // The bits no field names are written as 0.
        int value = 0;
        for (BinFldDsr *f : flds) {
            int mask = 0;
            if (!fldDop(f, &mask))
                return ErrStruct;
            // The masks are added, so no two fields may share a bit. Fields with masks 1 and 4
            // both set give 5, which the reading splits up again, and any file value other than 0
            // counts as set.
            if (fileKesh->getIntFromFile(fileName, 0, f) != 0)
                value += mask;
        }
        return cmd.putTableInt(d.second, 0, value);
    }
    if (d.first == QStringLiteral("МП")) {
        if (flds.isEmpty())
            return ErrStruct;
        for (BinFldDsr *f : flds) {
            int row = 0;
            if (!fldDop(f, &row))
                return ErrStruct;
            const int rc = cmd.putTableString(d.second, row, text(f, 0));
            if (rc != 0)
                return rc;
        }
        return 0;
    }
    if (d.first == QStringLiteral("ТБ")) {
        if (flds.size() != 1 || dsr->rows <= 0)
            return ErrStruct;
        BinFldDsr *f = flds.first();
        for (int row = 0; row < dsr->rows; ++row) {
            QString v = text(f, row);
            if (f->type == BinFldDsr::PROCENT) {
                // A percentage is sent as the integer stored in the file, not as its formatted
                // text, because the reading side takes it as an integer too.
                v = QString::number(fileKesh->getIntFromFile(fileName, row, f));
            } else if (f->type == BinFldDsr::ENUM) {
                // The text is turned back into its index, the number the register holds. A text
                // that is not among the field's texts stops the transfer.
                const int i = f->enumTexts ? f->enumTexts->indexOf(v.trimmed()) : -1;
                if (i < 0)
                    return ErrForm;
                v = QString::number(i);
            }
            const int rc = cmd.putTableString(d.second, row, v);
            if (rc != 0)
                return rc;
        }
        return 0;
    }
    if (d.first == QStringLiteral("МТ")) {
        if (flds.isEmpty())
            return ErrStruct;
        // Fields are compared only when the remembered bytes came from this same file; otherwise
        // nothing is known of the register's values and all fields are sent.
        const bool sinceReading = fileName == lastReadFile;
        for (BinFldDsr *f : flds) {
            int table = 0;
            if (!fldDop(f, &table))
                return ErrStruct;
            const QString v = text(f, 0);
            // Only fields that differ from the remembered bytes are written, so an unchanged file
            // sends no command at all and still returns 0.
            if (sinceReading && v == fileKesh->getReprFromBa(lastReadBytes, fileName, 0, f, kFmt))
                continue;
            const int rc = cmd.putTableString(table, 0, v);
            if (rc != 0) {
                // What the register holds now is known no more: the next
                // writing sends every field.
                lastReadFile.clear();
                return rc;
            }
        }
        // The register now holds the file: a later writing compares with it.
        const std::optional<QByteArray> now = fileKesh->getFile(fileName);
        if (now) {
            lastReadFile = fileName;
            lastReadBytes = *now;
        }
        return 0;
    }
    return ErrStruct;
}

int FrMStar::tabNoFile(QString)
{
    return 0;
}

// ---- programs of the table menu ----

QPair<int, QString> FrMStar::tabProg(QString id, QWidget *)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMStar::tabProg:") << id;
    // The menu shows the second part of the pair, so an error code goes back together with its
    // text.
    const auto fail = [this](int rc) { return qMakePair(rc, getErrText(rc)); };
    if (id == QStringLiteral("sostFR")) {
        if (flFN) {
            FrTypeFdRekv rekv;
            int rc = cmd.getStatFn(&rekv);
            if (rc == 0)
                rc = cmd.getStatInfObm();
            if (rc != 0)
                return fail(rc);
            // The lines are built from what both queries left in cmd, so they must follow them;
            // rekv itself is not read here.
            sostList = cmd.toSostStat();
        } else {
            sostList = cmd.toSostStatMFn();
        }
        QString text;
        for (const QString &l : sostList)
            text += l + QStringLiteral("\r\n");
        operatorMessage(tr("Состояние ККТ"), text);
        return qMakePair(0, QString());
    }
    if (id == QStringLiteral("smnOtkr")) {
        const int rc = smenaOtkr(99, tr("Сисадмин"), true);
        return rc != 0 ? fail(rc) : qMakePair(0, tr("Открытие смены выполнено"));
    }
    if (id == QStringLiteral("smnZakr")) {
        const int rc = zRpt(nullptr).rc;
        return rc != 0 ? fail(rc) : qMakePair(0, tr("Закрытие смены выполнено"));
    }
    if (id == QStringLiteral("sostRasch")) {
        const int rc = sostRasch();
        return rc != 0 ? fail(rc) : qMakePair(0, QString());
    }
    if (id == QStringLiteral("djaOtkr")) {
        const int rc = djaOtkr(nullptr);
        return rc != 0 ? fail(rc) : qMakePair(0, QString());
    }
    // An id that matches no program is answered as a success without text.
    return qMakePair(0, QString());
}
