// The register's tables in the administrator's table editor: the driver's
// table list, the copies between the register and the table files, and the
// service programs of the list.
#include "devices/shtrih/FrShtrih.h"

#include "common/OperationProgress.h"
#include "common/OperatorMessage.h"
#include "common/SysLog.h"
#include "fiscal/FrHelpers.h"
#include "fiscal/FrTabs.h"
#include "fiscal/FrTypeDja.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/Fld.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <QCoreApplication>
#include <QDebug>

#include <memory>

namespace {

// The name by which the register marks a table or field it does not have; getTabs and getTabDsr
// leave such entries out.
const QString notSupported = QStringLiteral("Не поддерживается");

// Digits shown for a number field of the given size in bytes.
int digitsOf(int size)
{
    // The length of the largest unsigned value: 255 takes 3 digits, 65535 takes 5, 16777215 takes
    // 8 and 4294967295 takes 10. Other sizes get 20, enough for 64 bits.
    switch (size) {
    case 1: return 3;
    case 2: return 5;
    case 3: return 8;
    case 4: return 10;
    default: return 20;
    }
}

void addAttr(Fld *item, const char *name, const QString &value)
{
    item->rel->append(RelItem(QString::fromLatin1(name), value));
}

} // namespace

QPair<int, XmlTabDsr *> FrShtrih::getVirtTabs(const QString &name)
{
    if (tabsDsr) {
        if (tabDsr)
            tabDsr->xmlObjs->removeAll(tabsDsr);
        delete tabsDsr;
    }
    dropRegTabs();
    tabList.clear();
    // Makes the next tabToFile call with an empty name scan the register again.
    regTabsListed = false;
    // The new description starts with the driver's own tables, whose numbers are above 100,
    // followed by the service programs. The register's tables are added later by getTabs, since
    // reading their structure takes many exchanges.
    tabsDsr = new XmlTabDsr(SysAdm::prefix + name, XmlObj::KindTabVal);
    setFrTabTO(tabsDsr);
    setFrTab(tabsDsr, &tabList, dtpDsr, fileKey, QStringLiteral(".dtp"), QStringLiteral("Дата,время"), 114, true,
             false, false);
    setFrTabModel(tabsDsr, &tabList, mdlDsr, fileKey);
    setFrTabBaud(tabsDsr, &tabList, bdrDsr, fileKey);
    setFrTabSerNum(tabsDsr, &tabList, serDsr, fileKey);
    setFrTabOption(tabsDsr, &tabList, optDsr, fileKey);
    const QString prg = name + QStringLiteral(".prg");
    // The data operator's settings, the marked goods and the programs of the fiscal storage are
    // listed only for a register that has one.
    if (flFN) {
        setFrTab(tabsDsr, &tabList, ofdDsr, fileKey, QStringLiteral(".ofd"), QStringLiteral("Параметры сервера ОФД"),
                 113, false, false, false);
        setFrTab(tabsDsr, &tabList, ktnDsr, fileKey, QStringLiteral(".ktn"), QStringLiteral("Маркированные товары"),
                 116, false, false, false);
        setFrTabProg(tabsDsr, QStringLiteral("sostFR"), prg, QStringLiteral("Состояние ККТ"));
        setFrTabProg(tabsDsr, QStringLiteral("sbrosFN"), prg, QStringLiteral("Сброс ФН"));
        setFrTabProg(tabsDsr, QStringLiteral("testFrOFD"), prg, QStringLiteral("Тест ОФД из ФР"));
        setFrTabProg(tabsDsr, QStringLiteral("ioofdFR"), prg, QStringLiteral("Обмен с ОФД"));
    }
    setFrTabProg(tabsDsr, QStringLiteral("smnOtkr"), prg, QStringLiteral("Открытие смены"));
    setFrTabProg(tabsDsr, QStringLiteral("smnZakr"), prg, QStringLiteral("Закрытие смены"));
    setFrTabProg(tabsDsr, QStringLiteral("djaOtkr"), prg, QStringLiteral("Открыть денежный ящик"));
    setFrTabProg(tabsDsr, QStringLiteral("prodpechatiFR"), prg, QStringLiteral("Продолжить печать"));
    setFrTabProg(tabsDsr, QStringLiteral("perezagrFR"), prg, QStringLiteral("Перезагрузка"));
    setFrTabProg(tabsDsr, QStringLiteral("sbrosFR"), prg, QStringLiteral("Общий сброс"));
    setFrTabProg(tabsDsr, QStringLiteral("read_osttab"), prg, QStringLiteral("Остальные таблицы"));
    if (dbgOper && tabDsr)
        tabDsr->dbgPrintXmlTabDsr(tabsDsr);
    return qMakePair(0, tabsDsr);
}

// Takes the register's tables out of the list and the description, so that
// a new scan does not list them twice.
void FrShtrih::dropRegTabs()
{
    // Goes from the end so that removeAt does not shift the entries still to be visited. Numbers
    // from 100 up are the driver's own tables and stay.
    for (int i = tabList.size() - 1; i >= 0; --i) {
        TypeTabListItem &it = tabList[i];
        if (it.number >= 100)
            continue;
        if (tabsDsr) {
            for (int k = tabsDsr->flds->size() - 1; k >= 0; --k) {
                Fld *f = tabsDsr->flds->at(k);
                // Name and id must both match, because a table of the driver could bear the same
                // name as one of the register's.
                if (f && f->n == it.name && TabDsr::getRelItemValue(QStringLiteral("id"), f->rel) == it.id) {
                    tabsDsr->flds->removeAt(k);
                    delete f;
                }
            }
        }
        // The flags belong to the list entry and have to be freed before removeAt, after which the
        // reference is no longer valid.
        delete it.fldFlags;
        tabList.removeAt(i);
    }
    regTabsListed = false;
}

// Asks the register for tables 1 to 32 and adds the usable ones to tabList and to the description.
// One unreadable table does not stop the scan: the result is 0 if at least one was listed,
// otherwise the last failure. Entries of an earlier scan are not removed here; tabToFile calls
// dropRegTabs beforehand.
QPair<int, XmlTabDsr *> FrShtrih::getTabs(const QString &name)
{
    if (!tabsDsr)
        getVirtTabs(logPrefix + drvName() + QLatin1Char('/'));
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::getTabs:") << name;
    int listed = 0;
    int lastFail = 0;
    for (int n = 1; n <= 32; ++n) {
        // The scan makes a long series of exchanges, and this keeps the window responsive
        // meanwhile.
        QCoreApplication::processEvents();
        const ShtrihTabStruct s = getTabStruct(n);
        // Code 93 is taken as the end of the tables and is not recorded as a failure.
        if (s.rc == 93)
            break;
        if (s.rc != 0) {
            SysLog::logText(dispName + QStringLiteral(". Таблица ") + QString::number(n) + QLatin1Char(' ') + s.name
                            + QStringLiteral(". ") + QStringLiteral("Структура таблицы. ") + getErrText(s.rc));
            lastFail = s.rc;
            continue;
        }
        SysLog::logText(QStringLiteral("  %1 таблица №%2 %3.").arg(logPrefix).arg(n).arg(s.name));
        if (s.name == notSupported)
            continue;
        TypeTabListItem it;
        it.name = s.name;
        it.number = n;
        it.rows = s.n1;
        it.fields = s.n2;
        it.id = fileKey + QStringLiteral(".t") + QString::number(n);
        // Fills dsr and fldFlags of the entry, so it must come before the append, which copies the
        // entry into the list.
        const QPair<int, BinTabDsr *> d = getTabDsr(&it);
        if (d.first != 0) {
            SysLog::logText(logPrefix + dispName + QStringLiteral(". Таблица ") + QString::number(n) + QLatin1Char(' ')
                            + s.name + QStringLiteral(".\n") + QStringLiteral("Структура полей. ")
                            + getErrText(d.first));
            lastFail = d.first;
            continue;
        }
        tabList.append(it);
        Fld *item = new Fld(it.name);
        addAttr(item, "id", it.id);
        addAttr(item, "spec", QStringLiteral("1"));
        addAttr(item, "temp", QStringLiteral("1"));
        if (n == 5)
            addAttr(item, "rld", QStringLiteral("1"));
        tabsDsr->flds->append(item);
        // A table whose file attributes cannot be set stays in the list but is not counted as
        // listed.
        if (fileKesh && fileKesh->setFileAttr(prmDir + it.id, it.dsr, true, true) < 0) {
            SysLog::logTabNoFile(prmDir + it.id);
            continue;
        }
        ++listed;
    }
    if (dbgOper && tabDsr)
        tabDsr->dbgPrintXmlTabDsr(tabsDsr);
    qDebug().noquote() << "FrShtrih::getTabs /tabsList: ----------------------------------------------";
    return qMakePair(listed > 0 ? 0 : lastFail, tabsDsr);
}

// Builds the record layout of a register table by asking for the structure of each field. Two
// lists result: flags has one element for every field of the register, while flds holds the
// supported ones only. With fields 1 and 3 supported and 2 not, flags is true, false, true and
// flds has two elements; the copying methods walk both together to find the register's field
// number.
QPair<int, BinTabDsr *> FrShtrih::getTabDsr(TypeTabListItem *item)
{
    if (item->number > 99)
        return qMakePair(506, static_cast<BinTabDsr *>(nullptr));
    auto flds = std::make_unique<QList<BinFldDsr *>>();
    auto flags = std::make_unique<QList<bool>>();
    int offset = 0;
    // The unique_ptr frees the list but not the descriptions it points to, so an early return has
    // to delete them first.
    auto drop = [&flds] { qDeleteAll(*flds); };
    for (int f = 1; f <= item->fields; ++f) {
        const ShtrihTabStruct s = getFldStruct(item->number, f);
        if (s.rc != 0) {
            drop();
            return qMakePair(s.rc, static_cast<BinTabDsr *>(nullptr));
        }
        // The position of the receipt cutting field is found by its name and remembered as the
        // register's own number, counted from 1 with unsupported fields included.
        if (item->number == 1 && s.name.toUpper().contains(QStringLiteral("ОТРЕЗКА ЧЕКА")))
            fldOtrezka = f;
        const bool used = s.name != notSupported;
        flags->append(used);
        if (!used)
            continue;
        auto *fd = new BinFldDsr;
        fd->name = s.name;
        fd->len = s.n2;
        fd->offset = offset;
        // Kind 1 is text, whose length limit is its size in bytes and which may be empty. Anything
        // else is a number, limited by the digits its size can show and needing at least one.
        if (s.n1 == 1) {
            fd->type = BinFldDsr::TEXTLZ;
            fd->lmin = 0;
            fd->lmax = s.n2;
        } else {
            fd->type = BinFldDsr::INTEGER;
            fd->lmin = 1;
            fd->lmax = digitsOf(s.n2);
        }
        fd->codec = BinFldDsr::WIN1251;
        fd->ord = BinFldDsr::LITTLEENDIAN;
        fd->dflt = QStringLiteral("0");
        fd->vis = true;
        flds->append(fd);
        // Fields are packed without gaps: sizes 1, 2 and 40 get the offsets 0, 1 and 3, and the
        // record length becomes 43.
        offset += s.n2;
    }
    auto *dsr = new BinTabDsr(logPrefix + drvName() + QLatin1Char('/') + item->name + TabDsr::kfgSuffix());
    dsr->rows = item->rows;
    dsr->sep = ',';
    dsr->recLen = offset;
    dsr->dfltRec = QByteArray(offset, '\0');
    // From here the layout holds the list of fields, so the unique_ptr must let go of it.
    dsr->flds = flds.release();
    if (tabDsr)
        tabDsr->putBinTabDsr(dsr);
    item->dsr = dsr;
    // An entry described a second time would otherwise lose its earlier flags without freeing
    // them.
    delete item->fldFlags;
    item->fldFlags = flags.release();
    return qMakePair(0, dsr);
}

void FrShtrih::registerTabs()
{
    if (!tabDsr || !tabsDsr)
        return;
    // Removing by name before appending keeps a repeated call from leaving two descriptions of one
    // name in the list.
    tabDsr->removeXmlObj(tabsDsr->n);
    tabDsr->xmlObjs->append(tabsDsr);
    if (sysAdm)
        sysAdm->setKeshFileAttr(tabsDsr);
}

// Copies a table from the register to its file. An empty name means the table list itself: the
// register's tables are scanned and registered, once until regTabsListed is dropped. Any other
// name must be in tabList and have a layout, or the result is 505.
int FrShtrih::tabToFile(QString tab)
{
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::tabToFile:") << tab;
    if (tab.isEmpty()) {
        if (regTabsListed)
            return 0;
        // This also clears regTabsListed, so if the scan fails the next call tries again.
        dropRegTabs();
        const int rc = getTabs(logPrefix + drvName() + QLatin1Char('/')).first;
        if (rc != 0)
            return rc;
        registerTabs();
        regTabsListed = true;
        return 0;
    }
    const int i = getTabNdx(&tabList, tab);
    if (i < 0 || !tabList.at(i).dsr)
        return 505;
    TypeTabListItem &it = tabList[i];
    // The file of a loaded table is taken as current and the register is not asked; tabNoFile
    // clears the mark to force a new read.
    if (it.loaded)
        return 0;
    return it.number < 100 ? regTabToFile(it) : drvTabToFile(it);
}

// Reads a register table cell by cell and writes the file once all rows are complete, so a failed
// exchange leaves the old file as it was. Ten rows of 43 bytes make a file of 430.
int FrShtrih::regTabToFile(TypeTabListItem &it)
{
    const BinTabDsr *dsr = it.dsr;
    QByteArray all;
    for (int row = 1; row <= it.rows; ++row) {
        QByteArray rec;
        int k = 0;  // the layout's field
        for (int f = 0; f < it.fldFlags->size(); ++f) {
            // An unsupported field has no place in the record, so k stays while f moves on; f + 1
            // is the number the register knows the field by.
            if (!it.fldFlags->at(f))
                continue;
            const BinFldDsr *fd = dsr->flds->at(k++);
            const int rc = getTable(it.number, row, f + 1);
            if (rc != 0) {
                it.loaded = false;
                return rc;
            }
            rec += cmdByteArrayFromAns(2, fd->len);
        }
        // A cell answered with fewer bytes than its layout says would shift the fields after it,
        // so such a row ends the copy.
        if (rec.size() != dsr->recLen) {
            it.loaded = false;
            return -1;
        }
        all += rec;
    }
    if (!fileKesh || !fileKesh->setFile(prmDir + it.id, all)) {
        it.loaded = false;
        return -1;
    }
    it.loaded = true;
    return 0;
}

// Writes the file of one of the driver's own tables from the driver's fields or, for date and
// time, from a fresh status. Being given a const entry, it does not mark the table as loaded, so a
// later request writes the file anew.
int FrShtrih::drvTabToFile(const TypeTabListItem &it)
{
    const QString fn = prmDir + it.id;
    QStringList values;
    switch (it.number) {
    // These tables have no source in the register; their files are left as they are.
    case 101:
    case 104:
    case 106:
    case 116:
        return 0;
    case 105:
        values << QString::number(getBaudRate());
        break;
    case 112:
        values << serialNumber;
        break;
    case 113: {
        // By field name: the additional register's table has the exchange
        // mode first, which stays as it is.
        if (!fileKesh || (!fileKesh->isFileExists(fn) && fileKesh->creFileDflt(fn) != 0))
            return -1;
        // The chain stops at the first field that cannot be written; the ones before it remain
        // changed in the file.
        const bool ok = fileKesh->setReprToFile(fn, 0, QStringLiteral("IP адрес"), ofdHost)
                        && fileKesh->setReprToFile(fn, 0, QStringLiteral("IP порт"), QString::number(ofdPort))
                        && fileKesh->setReprToFile(fn, 0, QStringLiteral("таймер сервера ОФД(сек.)"),
                                                   QString::number(ofdTimer))
                        && fileKesh->setReprToFile(fn, 0, QStringLiteral("IP адрес ОФД для получения кассового чека"),
                                                   ofdHost);
        return ok ? 0 : -1;
    }
    case 114: {
        const FrTypeStat st = stat(QStringLiteral("tabToFile"));
        if (st.rc != 0)
            return st.rc;
        values << st.date.toString(QStringLiteral("dd-MM-yy")) << st.time.toString(QStringLiteral("hh:mm"));
        break;
    }
    default:
        return 505;
    }
    int err = 0;
    // The values have to be in the order of the layout's fields. err starts at 0, which counts as
    // a failure below, so the record is accepted only if strListToRec sets it negative.
    std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(it.dsr, values, &err, true, nullptr, false));
    if (!rec || err >= 0 || !fileKesh || !fileKesh->setFile(fn, *rec))
        return -1;
    return 0;
}

// Writes a table file back to its source, the reverse of tabToFile. It ignores the loaded mark,
// because the file may have been edited since.
int FrShtrih::tabFromFile(QString tab)
{
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::tabFromFile:") << tab;
    const int i = getTabNdx(&tabList, tab);
    if (i < 0 || !tabList.at(i).dsr)
        return 505;
    TypeTabListItem &it = tabList[i];
    return it.number < 100 ? regTabFromFile(it) : drvTabFromFile(it);
}

// Sends the file's cells to the register. Writing is not undone on failure: rows already sent stay
// in the register, and loaded is cleared so that the next tabToFile reads the true state.
int FrShtrih::regTabFromFile(TypeTabListItem &it)
{
    const BinTabDsr *dsr = it.dsr;
    const QByteArray all = fileKesh ? fileKesh->getFile(prmDir + it.id).value_or(QByteArray()) : QByteArray();
    for (int row = 1; row <= it.rows; ++row) {
        // Row 2 of a 43-byte layout starts at byte 43. A missing file reads as empty, so the size
        // test below fails on the first row before anything is sent.
        const QByteArray rec = all.mid((row - 1) * dsr->recLen, dsr->recLen);
        if (rec.size() < dsr->recLen) {
            it.loaded = false;
            return -1;
        }
        int k = 0;
        for (int f = 0; f < it.fldFlags->size(); ++f) {
            if (!it.fldFlags->at(f))
                continue;
            const BinFldDsr *fd = dsr->flds->at(k++);
            const QByteArray value = rec.mid(fd->offset, fd->len);
            // Each cell is read first and written only if it differs, so an unchanged table causes
            // no writes to the register.
            int rc = getTable(it.number, row, f + 1);
            if (rc == 0 && cmdByteArrayFromAns(2, fd->len) != value)
                rc = putTable(it.number, row, f + 1, value);
            if (rc != 0) {
                it.loaded = false;
                return rc;
            }
        }
    }
    it.loaded = true;
    // The driver's own copies follow the table just written.
    if (it.number == 1)
        return getOtrezka();
    // The result of this reading becomes the result of the whole call, although the table itself
    // has been written and marked as loaded.
    if (it.number == 5)
        return getOpl();
    return 0;
}

// Applies the file of one of the driver's own tables. Tables 101, 104, 112 and 116 need no action
// here, and a value that cannot be parsed gives 51.
int FrShtrih::drvTabFromFile(const TypeTabListItem &it)
{
    const QString fn = prmDir + it.id;
    auto text = [&](const char *field) {
        return fileKesh ? fileKesh->getReprFromFile(fn, 0, QString::fromUtf8(field), QString()).trimmed() : QString();
    };
    switch (it.number) {
    case 101:
    case 104:
    case 112:
    case 116:
        return 0;
    case 105: {
        bool ok = false;
        // An empty or non-numeric speed gives 51 and setBaudRate is not called.
        const int speed = text("скорость").toInt(&ok);
        return ok ? setBaudRate(speed) : 51;
    }
    case 106:
        setOption();
        return 0;
    case 113:
        return flFN ? getPrmOFD() : 0;
    case 114: {
        bool ok = false;
        // Date and time are both checked before the first exchange, so a mistyped time does not
        // leave the date changed alone.
        const QDate date = getDate_ddMMyy(text("Дата"), &ok);
        const QTime hm = QTime::fromString(text("Время"), QStringLiteral("hh:mm"));
        if (!ok || !date.isValid() || !hm.isValid())
            return 51;
        const FrTypeStat st = stat(QStringLiteral("tabFromFile"));
        if (st.rc != 0)
            return st.rc;
        // The date is sent only when it differs from the register's; an ordinary correction of the
        // clock sends just the time.
        if (st.date != date) {
            const int rc = setDate(date);
            if (rc != 0)
                return rc;
        }
        return setTime(hm);
    }
    default:
        return 505;
    }
}

int FrShtrih::tabNoFile(QString tab)
{
    const int i = getTabNdx(&tabList, tab);
    if (i < 0)
        return 505;
    // Cleared before the file is reset, so even if that fails the next tabToFile reads the
    // register again.
    tabList[i].loaded = false;
    if (fileKesh && fileKesh->resetFile(prmDir + tabList.at(i).id) < 0)
        return -1;
    return 0;
}

// Runs a service program of the table list by its id and returns a code with a text for the
// operator. On success the text may be empty, either because the method has shown its own message
// or because there is nothing to add. Ids not known here go on to tabProgOfd.
QPair<int, QString> FrShtrih::tabProg(QString id, QWidget *parent)
{
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::tabProg:") << id;
    const QPair<int, QString> none(1, tr("ФР %1. Функция отсутствует").arg(frName()));
    if (!flFN)
        return none;
    auto failed = [this](int rc) { return qMakePair(rc, getErrText(rc)); };
    auto done = [](const QString &text) { return qMakePair(0, text); };
    if (id == QLatin1String("sostFR")) {
        // Each request is made only while the previous ones succeeded, and together they refresh
        // the fields that toSostStat prints.
        int rc = getDevType();
        if (rc == 0)
            rc = getVerFN();
        if (rc == 0)
            rc = getStatFN();
        if (rc == 0)
            rc = getStatInfObm();
        if (rc != 0)
            return failed(rc);
        toSostStat();
        operatorMessage(tr("Состояние ККТ"), sostText.join(QLatin1Char('\n')));
        return done(QString());
    }
    if (id == QLatin1String("sbrosFN")) {
        const QString question = tr("Сбросить можно только") + QStringLiteral("\r\n")
                                 + tr("отладочный фискальный накопитель.") + QStringLiteral("\r\n") + tr("Сбросить?");
        // Without a window to ask in, the answer is "Нет".
        const bool yes = frErrCaseHook
                         && frErrCaseHook(tr("Сброс фискального накопителя"), question, tr("Да"), tr("Нет"), parent)
                                == 1;
        // A refusal is not an error: the code is 0 and the text says that nothing was done.
        if (!yes)
            return done(tr("Сброс ФН отменён."));
        std::unique_ptr<OperationProgress> win(openOperationProgress(parent, tr("Сброс ФН"), nullptr));
        if (win)
            win->setState(tr("Сброс ФН выполняется."));
        const int rc = sbrosFN();
        // The progress window is closed before the result is handled, so it does not stay open
        // behind the message that follows.
        win.reset();
        if (rc != 0)
            return failed(rc);
        // The reset is done; the state shown after it is read again.
        const int rcInf = getStatInfObm();
        // The code stays 0 because the reset itself succeeded; a nonzero one would suggest
        // repeating it.
        if (rcInf != 0)
            return qMakePair(0, tr("Сброс ФН выполнен. Состояние не прочитано: %1").arg(getErrText(rcInf)));
        toSostStat();
        operatorMessage(tr("Сброс ФН"), sostText.join(QLatin1Char('\n')));
        return done(QString());
    }
    // This start value does not reach the return: the branches below either assign rc or leave the
    // method.
    int rc = -1;
    QString okText;
    if (id == QLatin1String("sostRasch")) {
        rc = sostRasch();
    } else if (id == QLatin1String("djaOtkr")) {
        FrTypeDja dja;
        rc = djaOtkr(&dja);
    } else if (id == QLatin1String("prodpechatiFR")) {
        rc = prodPechati();
    } else if (id == QLatin1String("sbrosFR")) {
        rc = initTabs();
    } else if (id == QLatin1String("perezagrFR")) {
        rc = perezagr();
    } else if (id == QLatin1String("smnOtkr")) {
        rc = smenaOtkr(99, tr("Сисадмин"), false);
        okText = tr("Открытие смены выполнено");
    } else if (id == QLatin1String("smnZakr")) {
        rc = zRpt(nullptr).rc;
        okText = tr("Закрытие смены выполнено");
    } else {
        return tabProgOfd(id, parent);
    }
    return rc != 0 ? failed(rc) : done(okText);
}

QPair<int, QString> FrShtrih::tabProgOfd(const QString &id, QWidget *)
{
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::tabProgOfd:") << id;
    return qMakePair(1, tr("ФР %1. Функция отсутствует").arg(frName()));
}

// Prepares the tables at start-up. The layouts come first because getVirtTabs builds the list from
// them; registration and default files follow. A missing layout is logged by its full name and
// stops the start with 503 for date and time or 506 for the others.
int FrShtrih::setTables()
{
    const QString group = logPrefix + drvName() + QLatin1Char('/');
    auto need = [&](BinTabDsr *dsr, const QString &table, int rc) {
        if (!dsr)
            SysLog::logNoKfg(group + table);
        return dsr ? 0 : rc;
    };
    dtpDsr = roleDsr(QStringLiteral("Дата,время"));
    if (int rc = need(dtpDsr, QStringLiteral("Дата,время"), 503))
        return rc;
    QStringList bauds{QStringLiteral("2400"),  QStringLiteral("4800"),  QStringLiteral("9600"),
                      QStringLiteral("19200"), QStringLiteral("28800"), QStringLiteral("38400"),
                      QStringLiteral("57600"), QStringLiteral("115200")};
    bdrDsr = setFrBaudBinTabDsr(drvName(), &bauds, logPrefix);
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::init skor:") << (bdrDsr != nullptr);
    if (int rc = need(bdrDsr, QStringLiteral("Скорость обмена"), 506))
        return rc;
    // An additional printer does without these five layouts, and further down it also returns
    // before the files are created.
    if (!dopPrn) {
        optDsr = roleDsr(QStringLiteral("Опции"));
        mdlDsr = setFrBinTabDsr(drvName(), QStringLiteral("Модель"), logPrefix);
        ofdDsr = roleDsr(QStringLiteral("Параметры сервера ОФД"));
        serDsr = roleDsr(QStringLiteral("Заводской номер"));
        ktnDsr = roleDsr(QStringLiteral("Маркированные товары"));
        const QPair<BinTabDsr *, const char *> more[] = {{optDsr, "Опции"},
                                                         {mdlDsr, "Модель"},
                                                         {ofdDsr, "Параметры сервера ОФД"},
                                                         {serDsr, "Заводской номер"},
                                                         {ktnDsr, "Маркированные товары"}};
        // All five have been looked up by now; the first one missing is logged and returned.
        for (const auto &m : more)
            if (int rc = need(m.first, QString::fromUtf8(m.second), 506))
                return rc;
    }
    SysLog::logText(QStringLiteral("%1%2: таблицы.").arg(logPrefix, drvName()));
    getVirtTabs(group);
    registerTabs();
    if (dopPrn || !fileKesh)
        return 0;
    // Defaults are written only where there is no file yet, so settings already entered are kept.
    if (!fileKesh->isFileExists(optFile(QStringLiteral(".opt"))) && !setOptDflt())
        return 505;
    if (!fileKesh->isFileExists(optFile(QStringLiteral(".ktn"))) && !setKtnOptDflt())
        return 505;
    const QString ofd = optFile(QStringLiteral(".ofd"));
    // This file is needed only with a fiscal storage, just as its table is listed only then.
    if (flFN && !fileKesh->isFileExists(ofd) && fileKesh->creFileDflt(ofd) != 0)
        return 505;
    return 0;
}
