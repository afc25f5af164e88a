// The FFD 1.2 register's settings tables: the layouts and their files, the
// administrator's table menu, the transfers between the register and the
// files, the service programs and the VAT rates.
#include "devices/mercury/FrMerkurFn12.h"

#include "common/OperatorMessage.h"
#include "common/SysLog.h"
#include "common/TextPadding.h"
#include "settings/NastrTerm.h"
#include "fiscal/FrTabs.h"
#include "fiscal/FrTexts.h"
#include "directories/Nalogi.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <QDebug>

namespace {

// One settings table. The name is the key in dsrs and the last part of the layout's path, the
// extension completes the data file's name in tabFile, and the number goes to setFrTab. The rows
// with number 0 are those getTabs hands to helpers of their own, which take no number.
struct TabDef
{
    const char *name;
    const char *ext;
    int number;
};

// The order here is the order in which layouts are loaded and menu entries are added. The names
// are compared as text all over this code, so a name changed here must change in openTabFiles,
// tabToFile, tabFromFile and the readers too, or its branch stops matching without an error.
const TabDef kTabs[] = {
    {"Дата,время", ".dtp", 200},
    {"Заводской номер", ".ser", 0},
    {"Модель", ".mdl", 0},
    {"ФФД", ".ffd", 201},
    {"Параметры сервера ОФД", ".ofd", 201},
    {"Параметры сервера ОИСМ", ".oism", 201},
    {"Названия оплат", ".opl", 202},
    {"Опции", ".opt", 203},
    {"Параметры QR-кода", ".pqr", 204},
    {"Заголовок", ".zag", 0},
    {"Маркированные товары", ".ktn", 205},
};

// Id and menu title of the service programs. The ids must match those tabProg compares; an id it
// does not know is answered there with "Функция отсутствует".
const char *const kProgs[][2] = {
    {"sostFR", "Состояние ККТ"},
    {"smnOtkr", "Открытие смены"},
    {"smnZakr", "Закрытие смены"},
    {"dopechchek", "Допечатать чек"},
};

// Turns a table's time text into seconds: "00:01:30" gives 90. Empty or malformed text gives dflt,
// while a valid "00:00:00" gives 0 and not the default.
int timeToSec(const QString &text, int dflt)
{
    const QTime t = QTime::fromString(text.trimmed(), QStringLiteral("HH:mm:ss"));
    return t.isValid() ? QTime(0, 0).secsTo(t) : dflt;
}

} // namespace

QString FrMerkurFn12::tabPath() const
{
    return tabPrefix + drvNameText + QLatin1Char('/');
}

// Data files lie under /prm/ and are told apart by extension, unlike the layouts, which are found
// by table name under tabPath. A name not in kTabs gives an empty string.
QString FrMerkurFn12::tabFile(const QString &table) const
{
    for (const TabDef &t : kTabs)
        if (table == QString::fromUtf8(t.name))
            return QStringLiteral("/prm/") + filePrefix + QString::fromLatin1(t.ext);
    return QString();
}

// Must succeed before getTabs, openTabFiles or writeLines is used, since they take the layouts
// from dsrs. It stops at the first layout not found, leaving its path in lastTabErr and the
// layouts before it in dsrs. Without tabDsr the first table fails already.
int FrMerkurFn12::loadLayouts()
{
    dsrs.clear();
    for (const TabDef &t : kTabs) {
        const QString name = QString::fromUtf8(t.name);
        BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(tabPath() + name) : nullptr;
        if (!dsr) {
            lastTabErr = tabPath() + name;
            SysLog::logNoKfg(tabPath() + name);
            return ErrNoLayout;
        }
        dsrs[name] = dsr;
    }
    return 0;
}

void FrMerkurFn12::getTabs(const QString &t)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn12::getTabs:") << t;
    const QString name = SysAdm::prefix + t;
    // The object registered under the same name goes first, so that a repeated call replaces the
    // menu and does not add a second one.
    if (tabDsr)
        tabDsr->removeXmlObj(name);
    tabsDsr = new XmlTabDsr(name, XmlObj::KindTabVal);
    tabList.clear();
    for (const TabDef &d : kTabs) {
        const QString table = QString::fromUtf8(d.name);
        BinTabDsr *dsr = dsrs.value(table);
        // These three tables have their own helpers. The header is the one table built without
        // tabList, so it is not entered there by this call.
        if (table == QStringLiteral("Заводской номер"))
            setFrTabSerNum(tabsDsr, &tabList, dsr, filePrefix);
        else if (table == QStringLiteral("Модель"))
            setFrTabModel(tabsDsr, &tabList, dsr, filePrefix);
        else if (table == QStringLiteral("Заголовок"))
            setFrTabZagolovok(tabsDsr, nullptr, dsr, filePrefix);
        else
            setFrTab(tabsDsr, &tabList, dsr, filePrefix, QString::fromLatin1(d.ext), table, d.number, false, true,
                     false);
    }
    // The same condition guards tabProg, so the programs are offered just when it would run them.
    if (frParam.hasFn)
        for (const auto &p : kProgs)
            setFrTabProg(tabsDsr, QString::fromLatin1(p[0]), QStringLiteral(".prg"), tr(p[1]));
    qDebug().noquote() << "FrMerkurFn12::getTabs 2:" << tabFile(QStringLiteral("Дата,время"));
    if (tabDsr)
        tabDsr->xmlObjs->append(tabsDsr);
}

// Works in two passes: first every table file gets its layout, then missing files are created and
// the options read. The first pass has to be complete before that, because creating and reading a
// file by field name rest on its layout.
int FrMerkurFn12::openTabFiles()
{
    if (!fileKesh)
        return ErrNoFile;
    for (const TabDef &t : kTabs) {
        const QString table = QString::fromUtf8(t.name);
        if (fileKesh->setFileAttrIfNew(tabFile(table), dsrs.value(table)) < 0
            || fileKesh->setFileDsr(tabFile(table), dsrs.value(table)) < 0)
            return ErrNoFile;
    }
    // Options come first, so the logins and passwords are in the members before the other files
    // are handled. Three tables are left out: the payment names, which getOpl creates from its own
    // defaults, the QR code parameters and the header.
    for (const char *n : {"Опции", "Модель", "ФФД", "Заводской номер", "Дата,время", "Параметры сервера ОФД",
                          "Параметры сервера ОИСМ", "Маркированные товары"}) {
        const QString table = QString::fromUtf8(n);
        const QString fn = tabFile(table);
        // A file counts as created when creFileDflt returns 0 and the file is then really found;
        // either one failing ends the opening with ErrNoFile.
        if (!fileKesh->isFileExists(fn) && (fileKesh->creFileDflt(fn) != 0 || !fileKesh->isFileExists(fn)))
            return ErrNoFile;
        if (table == QStringLiteral("Опции"))
            setOption();
    }
    return 0;
}

// Payment names are settled in layers, the later one winning: the names already in oplNames, then
// the table file, then the terminal's settings. An empty value in a layer leaves the name from the
// layer before.
void FrMerkurFn12::getOpl()
{
    const QString fn = tabFile(QStringLiteral("Названия оплат"));
    // The new file is written from the present oplNames, so the reading below gets the same names
    // back.
    if (fileKesh && !fileKesh->isFileExists(fn))
        setOplDflt();
    // Cash has a fixed name: record 0 of the file is written but not read, and the loop starts at
    // 1.
    oplNames[0] = tr("НАЛИЧНЫЕ");
    for (int i = 1; i < 4 && fileKesh; ++i) {
        const QString t = fileKesh->getReprFromFile(fn, i, QStringLiteral("оплата"), QString()).trimmed();
        if (!t.isEmpty())
            oplNames[i] = t;
    }
    // Payments 2 and 4 stand at indexes 1 and 3. Their terminal names override the file, so
    // editing those two rows has no effect while the terminal has names set.
    if (nastrterm) {
        const QString o2 = nastrterm->getChekForOPL2();
        const QString o4 = nastrterm->getChekForOPL4();
        if (!o2.isEmpty())
            oplNames[1] = o2;
        if (!o4.isEmpty())
            oplNames[3] = o4;
    }
}

// Writes one record per name, so the record number equals the index in oplNames, which getOpl
// relies on. A failed write is logged and the names in memory stay in use.
void FrMerkurFn12::setOplDflt()
{
    QList<QStringList> rows;
    for (const QString &n : oplNames)
        rows << QStringList{n};
    if (!writeLines(QStringLiteral("Названия оплат"), rows))
        SysLog::logErrT(tr("Ошибка создания файла <ФР/%1/Названия оплат>").arg(drvName()));
}

// Overwrites all four members on every call. A field that is empty, or a missing fileKesh, clears
// the old value and does not keep it.
void FrMerkurFn12::setOption()
{
    const QString fn = tabFile(QStringLiteral("Опции"));
    auto field = [&](const char *name) {
        return fileKesh ? fileKesh->getReprFromFile(fn, 0, QString::fromUtf8(name), QString()).trimmed() : QString();
    };
    login = field("логин");
    password = field("пароль");
    conPassword = field("пароль на связь");
    linkCheck = field("проверка связи");
}

// A switch is on when its field is exactly "+" after trimming; any other text, or no file cache,
// means off. Unreadable times fall back to 30 seconds for the check and 5 for the polling.
void FrMerkurFn12::readMrkOptions()
{
    const QString fn = tabFile(QStringLiteral("Маркированные товары"));
    auto text = [&](const char *name) {
        return fileKesh ? fileKesh->getReprFromFile(fn, 0, QString::fromUtf8(name), QString()).trimmed() : QString();
    };
    mrkNoCheck = text("подтверждать операцию с маркой без проверки в ОИСМ") == QStringLiteral("+");
    mrkNoLink = text("подтверждать операцию с маркой при отсутствии связи с ОИСМ") == QStringLiteral("+");
    mrkAsk = text("запрос на регистрацию товара при отрицательном результате") == QStringLiteral("+");
    mrkTimeoutSec = timeToSec(text("таймаут проверки марки в ОИСМ"), 30);
    mrkPeriodSec = timeToSec(text("периодичность запроса результатов проверки марки в ОИСМ"), 5);
}

bool FrMerkurFn12::writeLines(const QString &table, const QList<QStringList> &rows)
{
    const QString fn = tabFile(table);
    BinTabDsr *dsr = dsrs.value(table);
    if (!fileKesh || !dsr)
        return false;
    // The whole file is collected in memory before setFile, so a row that cannot be converted
    // leaves the stored file as it was.
    QByteArray all;
    for (const QStringList &r : rows) {
        int err = 0;
        // The record comes back on the heap and belongs to this method, hence the delete once it
        // is copied; a null means the row did not fit the layout.
        QByteArray *rec = TabDsr::strListToRec(dsr, r, &err, true, nullptr, false);
        if (!rec)
            return false;
        all += *rec;
        delete rec;
    }
    if (!fileKesh->setFile(fn, all)) {
        qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn12::tabToFile setFile error:") << fn;
        return false;
    }
    return true;
}

// Gives five lines whatever the address length, so the number of header records stays constant.
// With cpl 48, a 60-character address takes two lines of 48 and 12; one of 48 or less takes a
// single line, and a blank line at the end makes up the count.
QStringList FrMerkurFn12::zagLines() const
{
    QStringList l;
    l << QStringLiteral("-") + QString(9, QLatin1Char(' '));
    l << strViklVpravoStr(cpl, orgName, tr("ИНН %1").arg(ownerInn)).left(cpl);
    const QString mesto = tr("МЕСТО РАСЧЁТОВ %1").arg(mestRas);
    if (adrRas.size() > cpl)
        l << adrRas.left(cpl) << adrRas.mid(cpl) << mesto;
    else
        l << adrRas << mesto << QString();
    return l;
}

// Writes one table from what is held in the members. Tables with no branch here, such as the
// options or payment names, return 0 with nothing written, so 0 does not prove that a file
// changed. Within a record the values stand in the order of the layout's fields.
int FrMerkurFn12::tabToFile(QString tab)
{
    if (dbgGen)
        qDebug().noquote() << "FrMerkurFn12::tabToFile:" << tab << tabPrefix;
    if (tab == QStringLiteral("Дата,время")) {
        // This is the one branch that asks the register first; if the query fails, its code is
        // returned and the file stays untouched.
        const FrTypeStat st = stat(QString());
        if (st.rc != 0)
            return st.rc;
        return writeLines(tab, {{frDate.toString(QStringLiteral("dd-MM-yy")), frTime.toString(QStringLiteral("hh:mm")),
                                 QString::number(timeZone)}})
                   ? 0
                   : ErrNoFile;
    }
    if (tab == QStringLiteral("Параметры сервера ОФД")) {
        return writeLines(tab, {{jsonText(ofdObj, "name"), jsonText(ofdObj, "url"), jsonText(ofdObj, "port"),
                                 jsonText(ofdObj, "inn")}})
                   ? 0
                   : ErrNoFile;
    }
    if (tab == QStringLiteral("Параметры сервера ОИСМ")) {
        return writeLines(tab, {{jsonText(oismObj, "url"), jsonText(oismObj, "port")}}) ? 0 : ErrNoFile;
    }
    if (tab == QStringLiteral("Заголовок")) {
        const QStringList lines = zagLines();
        qDebug().noquote() << "FrMerkurFn12::tabToFile setFile lines:" << lines << tabFile(tab);
        QList<QStringList> rows;
        for (const QString &s : lines)
            rows << QStringList{s};
        return writeLines(tab, rows) ? 0 : ErrNoFile;
    }
    if (tab == QStringLiteral("Модель")) {
        return writeLines(tab, {{modelName, progVer, protVer}}) ? 0 : ErrNoFile;
    }
    if (tab == QStringLiteral("ФФД")) {
        return writeLines(tab, {{ffdFnVer, ffdKktVer, ffdTotalVer}}) ? 0 : ErrNoFile;
    }
    if (tab == QStringLiteral("Заводской номер")) {
        return writeLines(tab, {{serialNumber, fnNumber}}) ? 0 : ErrNoFile;
    }
    return 0;
}

// For callers that go on whatever happens: the failure ends up in the system log and is not
// returned.
void FrMerkurFn12::tabToFileLogged(const QString &tab)
{
    const int rc = tabToFile(tab);
    if (rc != 0)
        SysLog::logErrTP(frNameText, tr("Таблица <%1%2> не записана: %3").arg(tabPath(), tab, getErrText(rc)));
}

// The counterpart of tabToFile. The payment names, options and marking settings are just reread
// into the members, and the date and time are sent to the register. Other tables return 0 with
// nothing done.
int FrMerkurFn12::tabFromFile(QString tab)
{
    if (dbgGen)
        qDebug().noquote() << "FrMerkurFn12::tabFromFile:" << tab;
    if (tab == QStringLiteral("Названия оплат")) {
        getOpl();
        return 0;
    }
    if (tab == QStringLiteral("Опции")) {
        setOption();
        return 0;
    }
    if (tab == QStringLiteral("Маркированные товары")) {
        readMrkOptions();
        return 0;
    }
    if (tab != QStringLiteral("Дата,время") || !fileKesh)
        return 0;
    const QString fn = tabFile(tab);
    bool ok = false;
    const QDate d = getDate_ddMMyy(fileKesh->getReprFromFile(fn, 0, QStringLiteral("Дата"), QString()), &ok);
    if (!ok || !d.isValid())
        return ErrDate;
    // The file keeps hours and minutes, so seconds are added before parsing: "14:35" becomes
    // "14:35:00".
    const QTime t =
        getTime_HHmmss(fileKesh->getReprFromFile(fn, 0, QStringLiteral("Время"), QString()) + QStringLiteral(":00"), &ok);
    if (!ok || !t.isValid())
        return ErrTime;
    // Assigned after both values have passed their checks, so a bad time cannot leave a new date
    // beside the old time. setDateTime takes no arguments, so the members must be set before the
    // call.
    frDate = d;
    frTime = t;
    const int rc = setDateTime();
    if (dbgGen)
        qDebug().noquote() << "FrMerkurFn12::tabFromFile setDateTime rc:" << rc;
    return rc;
}

// Returns a code and the text for the operator. The initial pair, code 1, remains the answer for
// an unknown id or a register without hasFn.
QPair<int, QString> FrMerkurFn12::tabProg(QString id, QWidget *)
{
    QPair<int, QString> r(1, tr("ФР %1. Функция отсутствует").arg(drvNameText));
    if (!frParam.hasFn)
        return r;
    auto done = [&](int rc, const QString &ok) {
        return qMakePair(rc, rc == 0 ? ok : getErrText(rc));
    };
    if (id == QStringLiteral("sostFR")) {
        // Each step runs if the one before it succeeded. toSostStat sends no commands and just
        // formats members, so it has to come after these queries, or the screen would show old
        // data.
        int rc = openSession(QStringLiteral("sostFR"));
        if (rc == 0)
            rc = getCommonInfo();
        if (rc == 0)
            rc = getStatus(QStringLiteral("sostFR"));
        if (rc == 0)
            rc = closeSession(QString());
        if (rc != 0)
            return qMakePair(rc, getErrText(rc));
        toSostStat();
        QString text;
        for (const QString &s : sostList)
            text += s + QStringLiteral("\r\n");
        operatorMessage(tr("Состояние ККТ"), text);
        // The text is empty because the state has already been shown by operatorMessage.
        return qMakePair(0, QString());
    }
    if (id == QStringLiteral("smnOtkr"))
        return done(smenaOtkr(99, tr("Сисадмин"), true), tr("Открытие смены выполнено"));
    if (id == QStringLiteral("smnZakr"))
        return done(zRpt(nullptr).rc, tr("Закрытие смены выполнено"));
    if (id == QStringLiteral("dopechchek"))
        return done(repeatPrint(), tr("Чек допечатан"));
    return r;
}

// An unknown name returns 0 here, whereas tabProg returns 1 for an unknown id. rez is cleared and
// not filled.
int FrMerkurFn12::specOper(QString name, QString *rez)
{
    if (rez)
        rez->clear();
    // The register's answer goes to the caller, which shows its text.
    if (name == QStringLiteral("otmchekkorr"))
        return otmChekKorr();
    if (name == QStringLiteral("dopechchek")) {
        const int rc = cmdNoParmClo(QStringLiteral("RepeatPrint"), true);
        trace(QStringLiteral("specOper RepeatPrint rc rpl:"), QString::number(rc) + QLatin1Char(' ') + rplText);
        return rc;
    }
    return 0;
}

int FrMerkurFn12::setNalogi()
{
    // The rates are in hundredths of a percent, so 2000 is 20%. The 20/120 and 10/110 rates carry
    // the same numbers as the plain ones and differ by position and name; the position sent is i +
    // 1, from 1 to 6.
    if (dbgGen)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn12::setNalogi:") << dopFlag;
    if (!nalogi)
        return 0;
    // A rate the tax table did not take would put a wrong VAT on receipts
    // (a model without its table file writes nothing and takes nothing).
    const QPair<int, const char *> rates[] = {{2000, "НДС 20%"}, {1000, "НДС 10%"}, {2000, "НДС 20/120%"},
                                              {1000, "НДС 10/110%"}, {0, "НДС 0%"}, {0, "НДС не облагается"}};
    bool taxesOk = true;
    // setNalog stands to the left of &&, so all six rates are sent even after one was refused;
    // with the operands swapped, the first refusal would skip the rest.
    for (int i = 0; i < 6; ++i)
        taxesOk = nalogi->setNalog(dopFlag, i + 1, rates[i].first, tr(rates[i].second)) != 0 && taxesOk;
    taxesOk = nalogi->setXml(dopFlag) && taxesOk;
    if (!taxesOk && !nalogi->getNlgFrFn(dopFlag).isEmpty()) {
        SysLog::logErrT(tr("%1Ошибка установки налогов.").arg(tabPrefix));
        return ErrNoFile;
    }
    return 0;
}

void FrMerkurFn12::toSostStat()
{
    sostList.clear();
    sostList << tr("1. ВЕРСИЯ  ПО ККМ") << tr("Серийный номер: ") + serialNumber << tr("Наименование: ") + drvNameText
             << tr("Версия ПО:        ") + progVer << tr("Версия протокола: ") + protVer << QStringLiteral(" ");
    sostList << tr("2. ТИП УСТРОЙСТВА") << tr("Имя устройства: ") + drvNameText
             << tr("Название модели: ") + modelName << QStringLiteral(" ");
    static const char *const kPhase[] = {"Готов к фискализации",
                                         "Закрыт (доступен только в режиме чтения данных из архива)",
                                         "Постфискальный режим (идет передача ФД в ОФД)", "Фискальный режим"};
    // A phase outside 0 to 3 leaves the text blank and does not index past the table.
    sostList << tr("3. Состояние ФН")
             << tr("Состояние фазы жизни: ") + (fnPhase >= 0 && fnPhase <= 3 ? tr(kPhase[fnPhase]) : QString())
             << tr("Текущий документ: ") + (chekStat != 0 ? tr("кассовый чек") : tr("нет открытого документа"))
             << tr("Данные документа: ") + (docData ? tr("данные получены") : tr("нет данных"))
             << tr("Состояние смены: ") + (smenaOpen ? tr("открыта") : tr("закрыта"));
    static const char *const kFlags[] = {"Срочная замена КС (до окончания срока действия 3 дня)",
                                         "Исчерпание ресурса КС (до окончания срока действия 30 дней)",
                                         "Переполнение памяти ФН (Архив ФН заполнен на 90 %)",
                                         "Превышено время ожидания ответа ОФД",
                                         "Отказ по данным форматно-логического контроля",
                                         "Требуется настройка ККТ", "ОФД аннулирован"};
    // Bit i selects text i: a value of 5 has bits 0 and 2 set and shows the first and third
    // warnings. Higher bits are ignored.
    QStringList fl;
    for (int i = 0; i < 7; ++i)
        if (fnFlags & (1 << i))
            fl << tr(kFlags[i]);
    sostList << tr("Флаги предупреждения: ") + (fl.isEmpty() ? tr("нет") : fl.join(QStringLiteral("\r\n")));
    if (docData)
        sostList << tr("Дата и время последнего документа: ")
                        + lastDocDateTime.toString(QStringLiteral("dd-MM-yy hh:mm"));
    sostList << tr("Номер ФН: ") + fnNumber << tr("Номер последнего ФД: ") + QString::number(lastFd)
             << QStringLiteral(" ");
    // The register does not report these; they show what the base holds.
    sostList << tr("4. Версия ФН") << tr("Версия программного обеспечения ФН: ") + fnSoftVer
             << tr("Тип программного обеспечения ФН: ") + fnSoftType << QStringLiteral(" ");
    sostList << tr("5. Версия ФФД") << tr("Версия ФФД ФН: ") + verFfdToStr(ffdVersion) << QStringLiteral(" ");
    sostList << tr("6. Статус информационного обмена") << tr("Статус инф.обмена:");
    static const char *const kObm[] = {"   транспортное соединение установлено",
                                       "   есть сообщение для передачи в ОФД",
                                       "   ожидание ответного сообщения (квитанции) от ОФД",
                                       "   есть команда от ОФД",
                                       "   изменились настройки соединения с ОФД",
                                       "   ожидание ответа на команду от ОФД"};
    // Read by bits in the same way, so several states can be listed at once: 3 shows the first two
    // lines.
    for (int i = 0; i < 6; ++i)
        if (ofdStatus & (1 << i))
            sostList << tr(kObm[i]);
    sostList << tr("Состояние чтения сообщения для ОФД: ..............") + (ofdReading ? tr("да") : tr("нет"))
             << tr("Количество сообщений для передачи в ОФД: .........") + QString::number(ofdCount);
    // The first queued document has a number and date worth showing just when the queue is not
    // empty.
    if (ofdCount != 0)
        sostList << tr("Номер документа для ОФД первого в очереди: .......") + QString::number(ofdFirst)
                 << tr("Дата, время документа для ОФД первого  в очереди: ")
                        + ofdDateTime.toString(QStringLiteral("dd-MM-yy hh:mm"));
    // Registration results are shown in phase 3, the fiscal mode, and in no other.
    if (fnPhase == 3) {
        sostList << QStringLiteral(" ") << tr("7. Итоги регистрации")
                 << tr("Дата и время: ") + regDateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm"))
                 << tr("ИНН: ") + ownerInn << tr("Регистрационный номер ККТ: ") + regNumber;
        // A single tax system goes on the heading's own line, several go below it indented.
        // Without the tax directory the list is empty and the heading stands alone.
        const QStringList names = nalogi ? nalogi->getNamsSystNalogObl(taxSystems) : QStringList();
        if (names.size() == 1) {
            sostList << tr("Код налогообложения: ") + names.first();
        } else {
            sostList << tr("Код налогообложения: ");
            for (const QString &n : names)
                sostList << QStringLiteral("    ") + n;
        }
    }
}
