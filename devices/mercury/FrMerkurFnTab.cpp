// The Mercury-119F driver's settings tables: the menu, the transfers between
// the register and the table files, the place of settlement and header, the
// OFD server and drawer parameters, and the service programs.
#include "devices/mercury/FrMerkurFn.h"

#include "common/CodePages.h"
#include "common/LineSplit.h"
#include "common/OperationProgress.h"
#include "common/OperatorMessage.h"
#include "common/SysLog.h"
#include "fiscal/FrHelpers.h"
#include "fiscal/FrTabs.h"
#include "fiscal/FrTexts.h"
#include "settings/NastrTerm.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <QDebug>

namespace {

// name serves as the key in dsrs and as the text tabToFile and tabFromFile compare with; ext
// completes the file name through getFrFileName.
struct TabDef
{
    const char *name;
    const char *ext;
    bool copy;  // a copy of the common layout "ФР/<name>"
};

// The order sets the menu numbers: getTabs counts from 100, so "Заголовок" is 101 and "Параметры
// ККМ" 108. A new row in the middle shifts the numbers after it.
const TabDef kTabs[] = {
    {"Дата,время", ".dtp", false},
    {"Заголовок", ".kli", true},
    {"Названия оплат", ".opl", true},
    {"Место расчётов", ".mrs", true},
    {"Адрес расчётов", ".ars", true},
    {"Наименование пользователя", ".nmp", true},
    {"Денежный ящик", ".dja", false},
    {"Сохр.параметров", ".spk", false},
    {"Параметры ККМ", ".pkm", false},
    {"Параметры сервера ОФД", ".ofd", false},
    {"Серийный номер", ".ser", false},
    {"КПП(ЕГАИС-розница)", ".kpp", false},
    {"Версия ФФД", ".ffd", false},
    {"Bluetooth-адрес", ".bta", true},
};

// The first text is the id that tabProg compares, the second the menu title; an id without a
// branch there ends in its "Функция отсутствует" answer.
const char *const kProgs[][2] = {
    {"testFR", "Тестирование ККТ"}, {"sostFR", "Состояние ККТ"}, {"sbrosFN", "Сброс ФН"},
    {"smnOtkr", "Открытие смены"},  {"smnZakr", "Закрытие смены"}, {"testOFD", "Тест ОФД"},
    {"ioofdFR", "Обмен с ОФД"},     {"djaOtkr", "Открыть денежный ящик"},
};

} // namespace

// An unknown table gives an empty extension, and getFrFileName would then return a name without
// one.
QString FrMerkurFn::extOf(const QString &table)
{
    for (const TabDef &t : kTabs)
        if (table == QString::fromUtf8(t.name))
            return QString::fromLatin1(t.ext);
    return QString();
}

BinTabDsr *FrMerkurFn::layout(const QString &table) const
{
    return tabDsr ? tabDsr->getBinTabDsr(tabPath() + table) : nullptr;
}

// Fills dsrs, from which getTabs, tabToFile and setOplDflt take their layouts, so it has to run
// before them. The first missing layout is logged and ends the loading, while those found earlier
// stay in dsrs.
int FrMerkurFn::loadLayouts()
{
    for (const TabDef &t : kTabs) {
        const QString name = QString::fromUtf8(t.name);
        BinTabDsr *dsr = t.copy ? setFrBinTabDsr(drvNameText, name, tabPrefix) : layout(name);
        if (!dsr) {
            SysLog::logNoKfg(tabPath() + name);
            return ErrNoTable;
        }
        dsrs[name] = dsr;
    }
    return 0;
}

// Builds the menu anew from kTabs and kProgs. The old object of the same name is removed first,
// otherwise a second call would leave two menus in tabDsr.
void FrMerkurFn::getTabs(const QString &t)
{
    if (dbg)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::getTabs:") << QStringLiteral("<%1>").arg(t)
                           << " -------------------------------";
    const QString name = SysAdm::prefix + t;
    if (tabDsr)
        tabDsr->removeXmlObj(name);
    tabsDsr = new XmlTabDsr(name, XmlObj::KindTabVal);
    tabList.clear();
    int number = 100;
    for (const TabDef &d : kTabs) {
        const QString table = QString::fromUtf8(d.name);
        BinTabDsr *dsr = dsrs.value(table);
        // The payment names have their own builder, which takes no number; the counter still moves
        // on, so the tables after it keep the number of their place in kTabs.
        if (table == QStringLiteral("Названия оплат"))
            setFrTabOplati(tabsDsr, nullptr, dsr, filePrefix);
        else
            setFrTab(tabsDsr, &tabList, dsr, filePrefix, QString::fromLatin1(d.ext), table, number, false, true,
                     false);
        ++number;
    }
    for (const auto &p : kProgs)
        setFrTabProg(tabsDsr, QString::fromLatin1(p[0]), QStringLiteral(".prg"), tr(p[1]));
    // The menu joins tabDsr last, when its tables and programs are in place.
    if (tabDsr)
        tabDsr->xmlObjs->append(tabsDsr);
    if (dbg)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::getTabs /tabsList: ----------------------------------------------");
}

// ---- register -> tables ----

int FrMerkurFn::tabToFile(QString tab)
{
    // Reads one table's values from the register and saves them in its file. The names are
    // compared literally; a table without a branch here returns 0 without an exchange. The header,
    // place and address texts are loaded by readMestRas instead.
    if (dbg)
        dbgLine("tabToFile:", tab + QLatin1Char(' ') + tabPrefix);
    const QString fn = getFrFileName(extOf(tab));
    // Writes a whole record at once, so the texts must come in the order of the layout's fields.
    // strListToRec has to leave err at -1; another value means a text that did not fit, and the
    // file is then not touched. The record belongs to this lambda, which deletes it in both cases.
    auto rec = [&](const QStringList &texts) {
        BinTabDsr *dsr = dsrs.value(tab);
        int err = 0;
        // Every field must fit its layout, an enumeration one of its items.
        QByteArray *r = dsr ? TabDsr::strListToRec(dsr, texts, &err, false, nullptr, true) : nullptr;
        const bool ok = r && err == -1 && fileKesh && fileKesh->setFile(fn, *r);
        delete r;
        return ok ? 0 : int(ErrNotSaved);
    };
    if (tab == QStringLiteral("Дата,время")) {
        // Goes through the full stat, which fills frDate and frTime, so a failure in the storage
        // or version reads also keeps the clock from being saved.
        const FrTypeStat st = stat(QStringLiteral("tabToFile"));
        if (st.rc != 0)
            return st.rc;
        if (!fileKesh || !fileKesh->setReprToFile(fn, 0, QStringLiteral("Дата"), frDate.toString(QStringLiteral("dd-MM-yy")))
            || !fileKesh->setReprToFile(fn, 0, QStringLiteral("Время"), frTime.toString(QStringLiteral("hh:mm"))))
            return ErrNotSaved;
        return 0;
    }
    if (tab == QStringLiteral("Параметры ККМ"))
        return readPrmKKM();
    if (tab == QStringLiteral("Параметры сервера ОФД")) {
        const int rc = getOFDprm();
        if (rc != 0)
            return rc;
        return rec({ofdAdr, QString::number(ofdPort), QString::number(ofdTimer), ofdCheckAdr});
    }
    if (tab == QStringLiteral("Серийный номер")) {
        QString s;
        const int rc = getAsciiPrm(10, &s);
        if (rc != 0)
            return rc;
        serialNumber = s;
        return rec({s});
    }
    if (tab == QStringLiteral("КПП(ЕГАИС-розница)")) {
        QString s;
        const int rc = getAsciiPrm(50, &s);
        if (rc != 0)
            return rc;
        kpp = s;
        return rec({s});
    }
    // Nothing is asked of the register here: the versions are those getVerFfd settled on earlier.
    if (tab == QStringLiteral("Версия ФФД"))
        return rec({verFfdToStr(ffdKkt), verFfdToStr(ffdFn)});
    return 0;
}

// ---- tables -> register ----

int FrMerkurFn::tabFromFile(QString tab)
{
    // The opposite of tabToFile: takes one table from its file and sends it to the register, or
    // into the driver's members for the drawer, payment names and Bluetooth address. Tables
    // without a branch return 0.
    if (dbg)
        dbgLine("tabFromFile:", tab + QLatin1Char(' ') + tabPrefix);
    const QString fn = getFrFileName(extOf(tab));
    // A missing fileKesh gives an empty text, which the date, time and number checks below then
    // refuse.
    auto field = [&](const char *f, int row = 0) {
        return fileKesh ? fileKesh->getReprFromFile(fn, row, QString::fromUtf8(f), QString()).trimmed() : QString();
    };
    if (tab == QStringLiteral("Дата,время")) {
        const QString ds = field("Дата");
        QDate d;
        // Three separators are accepted, and the first format that yields a valid date wins.
        for (const char *f : {"dd-MM-yy", "dd.MM.yy", "dd/MM/yy"}) {
            d = QDate::fromString(ds, QString::fromLatin1(f));
            if (d.isValid())
                break;
        }
        if (!d.isValid())
            return ErrDate;
        // A two-digit year is read as 19xx: "05-03-24" becomes 1924 and is moved to 2024. A date
        // already in 2000 or later is left as it is.
        d = d.year() < 2000 ? d.addYears(100) : d;
        // The table holds hours and minutes, so seconds are added before parsing: "14:30" becomes
        // "14:30:00". An empty field leaves ":00", which does not parse and ends in ErrTime.
        const QTime t = QTime::fromString(field("Время") + QStringLiteral(":00"), QStringLiteral("hh:mm:ss"));
        if (!t.isValid())
            return ErrTime;
        // setDateTime takes no arguments and sends these two members, so they are set only after
        // both checks.
        frDate = d;
        frTime = t;
        const int rc = setDateTime();
        if (dbg)
            dbgLine("tabFromFile setDateTime rc:", QString::number(rc));
        return rc;
    }
    if (tab == QStringLiteral("Параметры сервера ОФД")) {
        // Both numbers are checked before anything is written: a half-written
        // server would leave the register with a new address and an old port.
        bool ok = false;
        const int port = field("Порт сервера ОФД").toInt(&ok);
        if (!ok)
            return ErrNotNumber;
        const int tm = field("таймер сервера ОФД(сек.)").toInt(&ok);
        if (!ok)
            return ErrNotNumber;
        ofdAdr = field("Адрес сервера ОФД");
        int rc = putAsciiPrm(61, ofdAdr);
        if (dbg)
            dbgLine("tabFromFile rc sipa:", QString::number(rc) + QLatin1Char(' ') + ofdAdr);
        if (rc != 0)
            return rc;
        rc = putIntPrm(62, port);
        if (rc != 0)
            return rc;
        // The port is remembered once the register has accepted it; the timer below follows the
        // same rule. After an error in between, the later parameters have not been sent.
        ofdPort = port;
        rc = putIntPrm(64, ruleOfdInterval(tm));
        if (rc != 0)
            return rc;
        // Keeps the interval as corrected by the rule, which is the number sent, not the one typed
        // into the table.
        ofdTimer = ruleOfdInterval(tm);
        ofdCheckAdr = field("Адрес ОФД для проверки кассового чека");
        rc = putAsciiPrm(60, ofdCheckAdr);
        if (dbg)
            dbgLine("tabFromFile rc cheksipa:", QString::number(rc) + QLatin1Char(' ') + ofdCheckAdr);
        return rc;
    }
    if (tab == QStringLiteral("Серийный номер")) {
        const QString s = field("серийный номер");
        // The member follows the register: a refused serial number leaves serialNumber as it was.
        const int rc = putAsciiPrm(10, s);
        if (rc == 0)
            serialNumber = s;
        return rc;
    }
    if (tab == QStringLiteral("КПП(ЕГАИС-розница)")) {
        const QString s = field("КПП");
        const int rc = putAsciiPrm(50, s);
        if (rc == 0)
            kpp = s;
        return rc;
    }
    if (tab == QStringLiteral("Параметры ККМ"))
        return writePrmKKM();
    if (tab == QStringLiteral("Денежный ящик")) {
        // The check comes before the load, so settings outside the limits do not replace those the
        // driver is using.
        if (!testDjaParm())
            return ErrDja;
        getDjaParm();
        return 0;
    }
    if (tab == QStringLiteral("Названия оплат")) {
        // A missing file is created from the names the driver holds now, so the loop below has
        // rows to read.
        if ((!fileKesh || !fileKesh->isFileExists(fn)) && !setOplDflt())
            return ErrNoTable;
        // Row 0 is not read, so the first payment name stays as the driver has it. An empty row
        // likewise keeps the current name.
        for (int row = 1; row < 4; ++row) {
            const QString n = field("оплата", row);
            if (!n.isEmpty())
                oplNames[row] = n;
        }
        // The terminal's settings come after the table and so win over it. They concern the second
        // and fourth names, indexes 1 and 3; an empty setting changes nothing.
        if (nastrterm) {
            const QString n2 = nastrterm->getChekForOPL2().trimmed();
            const QString n4 = nastrterm->getChekForOPL4().trimmed();
            if (!n2.isEmpty())
                oplNames[1] = n2;
            if (!n4.isEmpty())
                oplNames[3] = n4;
        }
        return 0;
    }
    if (tab == QStringLiteral("Bluetooth-адрес")) {
        cmd.btAdr = field("Bluetooth-адрес");
        qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::tabFromFile btadr:") << cmd.btAdr;
        return 0;
    }
    if (dbg)
        dbgLine("tabFromFile: rc:", QStringLiteral("0"));
    return 0;
}

// Writes the four current payment names as the whole ".opl" table. It needs the layout from
// loadLayouts; without it, or without fileKesh, the failure is logged and false returned.
bool FrMerkurFn::setOplDflt()
{
    const QString fn = getFrFileName(QStringLiteral(".opl"));
    BinTabDsr *dsr = dsrs.value(QStringLiteral("Названия оплат"));
    bool ok = dsr && fileKesh;
    if (ok) {
        int err = 0;
        QByteArray *r = TabDsr::strListToRec(dsr, {oplNames[0], oplNames[1], oplNames[2], oplNames[3]}, &err, false,
                                             nullptr, true);
        ok = r && err == -1 && fileKesh->setFile(fn, *r);
        delete r;
    }
    if (!ok)
        SysLog::logErrT(QStringLiteral("Ошибка создания файла <") + tabPrefix + drvNameText
                        + QStringLiteral("/Названия оплат>"));
    return ok;
}

// ---- device parameters kept in tables ----

int FrMerkurFn::writePrmKKM()
{
    // Sends the ".pkm" table to the register, the reverse of readPrmKKM and with the same
    // parameter numbers. Each step runs only if the one before succeeded, so after an error the
    // earlier parameters are already changed in the register and the later ones are not.
    const QString fn = getFrFileName(QStringLiteral(".pkm"));
    const QString spk = getFrFileName(QStringLiteral(".spk"));
    if (!fileKesh)
        return ErrNoTable;
    auto val = [&](const char *f) { return fileKesh->getIntFromFile(fn, 0, QString::fromUtf8(f)); };
    int rc = putIntPrm(3, val("Ширина ленты"));
    if (rc == 0)
        rc = putIntPrm(4, ruleContrast(val("Контраст печати")));
    if (rc == 0) {
        // The corrected value is kept in w so that the register and the saved copy get the same
        // number.
        const int w = ruleWait(val("Время ожид.готов.принтера(сек.)"));
        rc = putIntPrm(5, w);
        // The saved copy is written back to the register at each start.
        if (rc == 0 && !fileKesh->setIntToFile(spk, 0, QStringLiteral("Время ожид.готов.принтера(сек.)"), w))
            rc = ErrNotSaved;
    }
    if (rc == 0)
        rc = putIntPrm(7, val("Автоотрезчик"));
    if (rc == 0)
        rc = putIntPrm(8, val("Автоматический отрез документа"));
    if (rc == 0) {
        const int p = val("Протокол");
        rc = putIntPrm(9, p);
        // The protocol is saved like the waiting time, since setSohrPrm sends both back. A failed
        // save is reported although the register has already taken the value.
        if (rc == 0 && !fileKesh->setIntToFile(spk, 0, QStringLiteral("Протокол"), p))
            rc = ErrNotSaved;
    }
    if (rc == 0)
        rc = putIntPrm(12, ruleDateDiff(val("Расхождение дат")));
    if (rc == 0) {
        const int t = ruleFnTimer(val("таймер ФН(сек.)"));
        rc = putIntPrm(63, t);
        // The driver's timer changes only with the register's, and to the corrected value.
        if (rc == 0)
            fnTimer = t;
    }
    return rc;
}

// Sends the waiting time and the protocol from the ".spk" table, where writePrmKKM left them. The
// waiting time passes through ruleWait again, so a number edited in that table is corrected too.
int FrMerkurFn::setSohrPrm()
{
    const QString spk = getFrFileName(QStringLiteral(".spk"));
    if (!fileKesh)
        return ErrNoTable;
    int rc = putIntPrm(5, ruleWait(fileKesh->getIntFromFile(spk, 0, QStringLiteral("Время ожид.готов.принтера(сек.)"))));
    if (rc == 0)
        rc = putIntPrm(9, fileKesh->getIntFromFile(spk, 0, QStringLiteral("Протокол")));
    return rc;
}

// Reads the OFD server's address, port, interval and the address for checking receipts into the
// members. It stops at the first error, and the members read before it already hold new values.
int FrMerkurFn::getOFDprm()
{
    // Prepares the file for the record that tabToFile writes next. The returned name is not needed
    // here, because the parameters themselves are useful even without the table.
    tabFile(QStringLiteral("Параметры сервера ОФД"), QStringLiteral(".ofd"), true);
    int rc = getAsciiPrm(61, &ofdAdr);
    if (rc == 0)
        rc = getIntPrm(62, &ofdPort);
    if (rc == 0) {
        rc = getIntPrm(64, &ofdTimer);
        // Runs after a failed read too; getIntPrm then leaves the old interval in place, and the
        // rule is applied to that.
        ofdTimer = ruleOfdInterval(ofdTimer);
    }
    if (rc == 0)
        rc = getAsciiPrm(60, &ofdCheckAdr);
    if (rc != 0)
        return rc;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::/getOFDprm:") << ofdAdr << ofdPort << ofdTimer
                       << ofdCheckAdr;
    return 0;
}

// Reads a text parameter, drops the zeros at its end and splits it to the print width cpl, or to
// 40 while cpl is not set. An empty text gives an empty list. On an error *lines is not changed.
int FrMerkurFn::readLines(int nom, QStringList *lines)
{
    QByteArray v;
    const int rc = cmd.getParamKKT(nom, &v);
    getStatRpl();
    if (rc != 0)
        return rc;
    while (!v.isEmpty() && v.endsWith('\0'))
        v.chop(1);
    const QString text = fromI866ToUnicode(v);
    *lines = text.isEmpty() ? QStringList() : strToList(text, cpl > 0 ? cpl : 40);
    return 0;
}

// Reads a text table without creating it; no file means no lines. Blank rows at the end are
// dropped but those between texts stay: "A", "", "B", "" gives three lines.
QStringList FrMerkurFn::linesOfTable(const QString &table)
{
    QStringList lines;
    const QString fn = tabFile(table, extOf(table), false);
    // A name that is not empty also proves that fileKesh exists, so it may be used from here on.
    if (fn.isEmpty() || !fileKesh->isFileExists(fn))
        return lines;
    const int rows = fileKesh->getRowsOfFile(fn, false);
    for (int r = 0; r < rows; ++r)
        lines << fileKesh->getReprFromFile(fn, r, QStringLiteral("строка"), QString()).trimmed();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void FrMerkurFn::linesToTable(const QString &table, const QStringList &lines)
{
    const QString fn = tabFile(table, extOf(table), true);
    if (fn.isEmpty())
        return;
    // The table is the register's text shown to the administrator; the
    // driver prints from its own copy, so a failed write is only logged.
    const int rows = fileKesh->getRowsOfFile(fn, false);
    // The table's row count is fixed, so the loop follows the rows, not the lines. With four rows
    // and two lines the last two are blanked, which removes the former text; lines beyond the last
    // row are not stored.
    for (int r = 0; r < rows; ++r)
        if (!fileKesh->setReprToFile(fn, r, QStringLiteral("строка"), r < lines.size() ? lines.at(r) : QString())) {
            SysLog::logErrT(tr("Ошибка записи таблицы <%1%2>").arg(tabPath(), table));
            return;
        }
    // The XML copy is made from the binary file, so it comes after the rows have been written; a
    // failed row returns before this step.
    if (tabDsr && !tabDsr->filePrmBinToPrmXmlFile(fn))
        SysLog::logErrT(tr("Ошибка записи XML-копии таблицы <%1%2>").arg(tabPath(), table));
}

// Loads the place of settlement, the address and the user's name, then composes the header from
// the last two.
void FrMerkurFn::readMestRas()
{
    // A text the register did not give leaves its table as it is, and the
    // documents print what the table holds.
    auto readTable = [this](int nom, const QString &table, QStringList *lines) {
        const int rc = readLines(nom, lines);
        if (rc == 0) {
            linesToTable(table, *lines);
        } else {
            SysLog::logErrT(tr("Таблица <%1%2> не прочитана из ФР: %3").arg(tabPath(), table, cmd.getLastError(rc)));
            *lines = linesOfTable(table);
        }
        return rc == 0;
    };
    static_cast<void>(readTable(216, QStringLiteral("Место расчётов"), &mestRas)); // no part of the header
    const bool adresOk = readTable(208, QStringLiteral("Адрес расчётов"), &adresRas);
    const bool naimOk = readTable(207, QStringLiteral("Наименование пользователя"), &naimPolz);
    // The header is composed anew only when both parts came from the register, name lines first:
    // two of name and one of address make three. If either read failed, the saved header is used,
    // so fresh and stored parts are not mixed.
    if (adresOk && naimOk) {
        klishe = naimPolz + adresRas;
        linesToTable(QStringLiteral("Заголовок"), klishe);
    } else {
        klishe = linesOfTable(QStringLiteral("Заголовок"));
    }
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::readMestRas klishe:") << klishe;
}

// Reads exactly four rows and keeps blank ones, unlike linesOfTable, so klishe has four entries,
// or none without fileKesh.
void FrMerkurFn::readKlishe()
{
    const QString fn = getFrFileName(QStringLiteral(".kli"));
    klishe.clear();
    for (int r = 0; fileKesh && r < 4; ++r)
        klishe << fileKesh->getReprFromFile(fn, r, QStringLiteral("строка"), QString()).trimmed();
}

// Loads the drawer's channel and pulse settings without checking them; tabFromFile calls
// testDjaParm first. Without fileKesh the old values remain.
void FrMerkurFn::getDjaParm()
{
    const QString fn = getFrFileName(QStringLiteral(".dja"));
    if (!fileKesh)
        return;
    djaChannel = fileKesh->getIntFromFile(fn, 0, QStringLiteral("Канал"));
    djaOn = fileKesh->getIntFromFile(fn, 0, QStringLiteral("Длительность импульса t1 ON"));
    djaOff = fileKesh->getIntFromFile(fn, 0, QStringLiteral("Длительность импульса t2 OFF"));
    djaCount = fileKesh->getIntFromFile(fn, 0, QStringLiteral("Количество импульсов"));
}

bool FrMerkurFn::testDjaParm()
{
    const QString fn = getFrFileName(QStringLiteral(".dja"));
    if (!fileKesh)
        return false;
    // Channel 1 is accepted without a look at the pulse settings; with another channel each of the
    // three must lie in 1 to 127, so 0 and 128 are refused.
    if (fileKesh->getIntFromFile(fn, 0, QStringLiteral("Канал")) == 1)
        return true;
    for (const char *f : {"Длительность импульса t1 ON", "Длительность импульса t2 OFF", "Количество импульсов"}) {
        const int v = fileKesh->getIntFromFile(fn, 0, QString::fromUtf8(f));
        if (v < 1 || v > 127)
            return false;
    }
    return true;
}

// ---- service programs ----

QPair<int, QString> FrMerkurFn::tabProg(QString id, QWidget *parent)
{
    // Runs a service program by its id. The result pairs a code with a text: after an error the
    // text explains it, while with code 0 it is a message for the operator or empty.
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::tabProg:") << id;
    auto fail = [this](int rc) { return qMakePair(rc, getErrText(rc)); };
    // The state report after a service command.
    auto report = [&](const QString &title) -> QPair<int, QString> {
        // toSostStat reads only members, so the exchange state, storage state and version are
        // fetched first. A failed read returns its error and no report is shown.
        int rc = getStatInfObm();
        if (rc == 0)
            rc = getStatFN();
        if (rc == 0)
            rc = getVerFN();
        if (rc != 0)
            return fail(rc);
        toSostStat();
        operatorMessage(title, sostList.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        return qMakePair(0, QString());
    };
    if (id == QStringLiteral("testFR")) {
        const int rc = cmd.testFR();
        if (rc != 0)
            return fail(rc);
        return report(tr("Тестирование ККТ"));
    }
    if (id == QStringLiteral("sostFR")) {
        // getDevType refreshes the serial number, firmware and model shown in the first two
        // sections, which the report does not read for itself.
        const int rc = getDevType();
        if (rc != 0)
            return fail(rc);
        return report(tr("Состояние ККТ"));
    }
    if (id == QStringLiteral("sbrosFN")) {
        // Without an operator's "Да" the storage is never reset.
        const int answer = frErrCaseHook
                               ? frErrCaseHook(tr("Сброс фискального накопителя"),
                                               tr("Сбросить можно только") + QStringLiteral("\r\n")
                                                   + tr("отладочный фискальный накопитель.") + QStringLiteral("\r\n")
                                                   + tr("Сбросить?"),
                                               tr("Да"), tr("Нет"), parent)
                               : 0;
        // A refusal is not an error, so the code is 0 with an explaining text. Without
        // frErrCaseHook nobody can be asked, the answer is 0, and the program ends here too.
        if (answer != 1)
            return qMakePair(0, tr("Сброс ФН отменён."));
        qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::tabProg sbros focusWin:") << parent;
        setRptExecWin(parent);
        // rptWin is touched only when setRptExecWin has really shown a window.
        if (rptWinShown) {
            rptWin->setTitle(tr("Сброс ФН"));
            rptWin->setState(tr("Сброс ФН выполняется."));
        }
        const int rc = cmd.sbrosFN();
        // The window is removed before the result is looked at, so it does not stay open after an
        // error.
        delRptExecWin();
        if (rc != 0)
            return fail(rc);
        return report(tr("Сброс ФН"));
    }
    if (id == QStringLiteral("sostRasch")) {
        const int rc = sostRasch();
        return rc ? fail(rc) : qMakePair(0, QString());
    }
    if (id == QStringLiteral("testOFD")) {
        if (ofdPort == 0 || ofdAdr.isEmpty())
            return fail(ErrNoOfdAdr);
        const int rc = testOFD();
        // The probe count and the mode are set before tmrOfdMake, so it works with the result of
        // this test. This also happens after a failure, which gives mode 2 instead of 0.
        ofdProbes = 10;
        ofdMode = rc == 0 ? 0 : 2;
        tmrOfdMake();
        if (rc != 0)
            return fail(rc);
        return qMakePair(0, tr("Связь с ОФД установлена"));
    }
    if (id == QStringLiteral("ioofdFR")) {
        if (ofdPort == 0 || ofdAdr.isEmpty())
            return fail(ErrNoOfdAdr);
        // Modes 0 and 2 allow a manual exchange; another mode is answered with ErrOfdOff before
        // the register is asked anything.
        if (ofdMode != 0 && ofdMode != 2)
            return fail(ErrOfdOff);
        int rc = getStatInfObm();
        if (rc != 0)
            return fail(rc);
        if (obmCount <= 0)
            return fail(ErrOfdNoDocs);
        setRptExecWin(parent);
        if (rptWinShown)
            rptWin->setTitle(tr("Обмен с ОФД"));
        // The two signals are connected for this exchange alone. Without the disconnect after
        // ioOFD a second run would connect them again, and each signal would then call its slot
        // twice.
        connect(&ofdTcp, &TcpWithEvent::sgWaitCon, this, &FrMerkurFn::slIoOfdOstCon);
        connect(&ofdTcp, &TcpWithEvent::sgWaitRcv, this, &FrMerkurFn::slIoOfdOstRcv);
        // Cleared before and after the exchange, so that a cancellation applies to the exchange it
        // was made in and to no other.
        ofdTcpCancel = false;
        rc = ioOFD();
        disconnect(&ofdTcp, &TcpWithEvent::sgWaitCon, this, &FrMerkurFn::slIoOfdOstCon);
        disconnect(&ofdTcp, &TcpWithEvent::sgWaitRcv, this, &FrMerkurFn::slIoOfdOstRcv);
        delRptExecWin();
        ofdTcpCancel = false;
        return rc ? fail(rc) : qMakePair(0, QString());
    }
    if (id == QStringLiteral("djaOtkr")) {
        const int rc = djaOtkr(nullptr);
        return rc ? fail(rc) : qMakePair(0, QString());
    }
    if (id == QStringLiteral("smnOtkr")) {
        const int rc = smenaOtkr(99, tr("Сисадмин"), true);
        return rc ? fail(rc) : qMakePair(0, tr("Открытие смены выполнено"));
    }
    if (id == QStringLiteral("smnZakr")) {
        // zRpt returns a whole structure; its rc alone decides between the error text and the
        // message.
        const int rc = zRpt(nullptr).rc;
        return rc ? fail(rc) : qMakePair(0, tr("Закрытие смены выполнено"));
    }
    return qMakePair(1, tr("ФР %1. Функция отсутствует").arg(frNameText));
}
