// SysLoad: the equipment check of "Доп. оборудование/": layouts, file names,
// model and port lists and the files with their default rows.
#include "app/SysLoad.h"

#include "app/ProgramGlobals.h"

#include "devices/PortLists.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "ui/TabViews.h"

#include <QCoreApplication>

QStringList slDoWgt;

static const QString DevFolder = QStringLiteral("Доп. оборудование/");

// The items of an enumerated field, in their stored order; a field without a
// default of its own takes the first item.
static void setEnumItems(BinTabDsr *dsr, const QString &field, const QStringList &items)
{
    BinFldDsr *f = dsr ? TabDsr::getTabFld(dsr, field) : nullptr;
    if (!f)
        return;
    if (!f->enumTexts)
        f->enumTexts = new QStringList;
    *f->enumTexts = items;
    if (f->enumNums)
        f->enumNums->clear();
    if (f->dflt.isEmpty() && !items.isEmpty())
        f->dflt = items.first();
}

static QStringList utf8List(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *n : names)
        list << QString::fromUtf8(n);
    return list;
}

// Layout and file name of a device table; the enumerations are set whenever
// the layout exists. The file is made when missing (make answers whether it
// did). False when the table is not usable.
template <typename Make> static bool checkTable(const QString &name, const QList<QPair<QString, QStringList>> &enums,
                                               Make make, QString *fileOut = nullptr)
{
    const QString full = DevFolder + name;
    SysLoad::logText(QStringLiteral("SysLoad: ") + full);
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(full) : nullptr;
    bool ok = true;
    if (!dsr) {
        SysLoad::logNoKfg(full);
        ok = false;
    }
    const QString file = SysLoad::devFile(name);
    if (file.isEmpty()) {
        SysLoad::logTabNoFile(full);
        ok = false;
    }
    for (const auto &e : enums)
        setEnumItems(dsr, e.first, e.second);
    if (ok && fileKesh && !fileKesh->isFileExists(file) && !make(dsr, file)) {
        SysLoad::logErrT(SysLoad::tr("Ошибка создания файла для таблицы <%1>").arg(full));
        ok = false;
    }
    if (fileOut)
        *fileOut = file;
    QCoreApplication::processEvents();
    return ok;
}

static bool oneDefaultRow(BinTabDsr *dsr, const QString &file)
{
    return fileKesh->setFile(file, dsr->dfltRec);
}

bool SysLoad::testDopOborFr()
{
    logText(QStringLiteral("SysLoad::testDopOborFr:"));
    const QStringList ports = getComArray(slDopCom);
    // The built-in receipt printer's device goes first once the built-in
    // device lists are read.
    const QStringList frPorts = ports;
    QStringList *mainModels = getFiskRegs(true);
    QStringList *dopModels = getFiskRegs(false);
    dopModels->prepend(tr("Отсутствует"));
    const QString nazv = QStringLiteral("название");
    const QString port = QStringLiteral("порт");
    bool ok = checkTable(QStringLiteral("Фиск.регистратор"), {{nazv, *mainModels}, {port, frPorts}}, oneDefaultRow,
                         &fnFr);
    ok = checkTable(QStringLiteral("Доп. фиск.регистратор"), {{nazv, *dopModels}, {port, frPorts}}, oneDefaultRow,
                    &fnDopFr)
         && ok;
    delete mainModels;
    delete dopModels;
    return ok;
}

bool SysLoad::testDopObor()
{
    logText(QStringLiteral("SysLoad::testDopObor:"));
    slDopCom.clear();
    {
        const QString name = QStringLiteral("Доп.COM-порты");
        const QString full = DevFolder + name;
        BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(full) : nullptr;
        const QString file = SysLoad::devFile(name);
        if (!dsr)
            logNoKfg(full);
        if (file.isEmpty())
            logTabNoFile(full);
        if (dsr && !file.isEmpty() && fileKesh && fileKesh->setFileAttrIfNew(file, dsr) < 0)
            logTabNoFile(full);
        else if (dsr && !file.isEmpty() && fileKesh) {
            const int rows = fileKesh->getRowsOfFile(file, false);
            for (int i = 0; i < rows; ++i)
                slDopCom << fileKesh->getReprFromFile(file, i, QStringLiteral("название"), QStringLiteral("0,r, ")).trimmed();
        }
        logText(QStringLiteral("SysLoad::testDopObor: slDopCom:") + slDopCom.join(QLatin1Char(';')));
    }
    const QStringList ports = getComArray(slDopCom);
    const QStringList plainPorts = getComArray();
    const QString nazv = QStringLiteral("название");
    const QString port = QStringLiteral("порт");
    const bool fr = testDopOborFr();

    const bool dp = checkTable(QStringLiteral("Диспл.покупателя"),
                               {{nazv, utf8List({"Отсутствует", "Встроенный", "PARTNER CD7220", "Второй экран1",
                                                 "Второй экран2", "По ESC-протоколу", "POSIFLEX PD2600",
                                                 "АТОЛ PD-2800", "Симулятор", "АТОЛ PD-280"})},
                                {port, ports}},
                               oneDefaultRow);
    QStringList dqrs = utf8List({"Отсутствует", "Симулятор"});
#ifdef Q_OS_WIN
    // The display of the Windows build's driver library.
    dqrs << QStringLiteral("Mertech");
#endif
    const bool dqr = checkTable(QStringLiteral("Дисплей QR-кода"), {{nazv, dqrs}, {port, ports}}, oneDefaultRow);
    const bool sc = checkTable(
        QStringLiteral("Сканер штрихкода"),
        {{nazv, utf8List({"Отсутствует", "USB-клав.эмулятор", "По COM-порту", "DL9800 Сканер+Весы"})},
         {port, plainPorts}},
        [](BinTabDsr *dsr, const QString &file) {
            const QString unused = QString::fromUtf8(kNeIspolzuetsya);
            int err = -1;
            int errType = 0;
            QByteArray *rec = TabDsr::strListToRec(
                dsr, QStringList{QStringLiteral("USB-клав.эмулятор"), unused, unused}, &err, true, &errType, true);
            const bool made = rec && err == -1 && fileKesh->setFile(file, *rec);
            delete rec;
            return made;
        });
    if (sc) {
        f8toGS1 = false;
        scCharCount = 32;
    }
    // The built-in reader is a device file of the terminal ("/dev/magcard0"):
    // it comes first, so the default row reads the built-in reader.
    QStringList mcPorts = ports;
    if (pVstrMc)
        mcPorts = *pVstrMc + ports;
    const bool mc = checkTable(QStringLiteral("Картридер"),
                               {{nazv, utf8List({"Встроенный", "Отсутствует"})}, {port, mcPorts}}, oneDefaultRow);
    slDoWgt = utf8List({"Отсутствуют", "Меркурий 31х", "CAS-ER", "CAS SW-II Snd", "CAS SW-II noSnd",
                        "Масса-К МК_А П2", "DL9800 Сканер+Весы", "M-ER 328 AC(PX) Pr=0", "АТОЛ MARTA",
                        "Ridoz PS115-00", "Симулятор"});
    const bool wg = checkTable(QStringLiteral("Весы"), {{port, ports}, {nazv, slDoWgt}}, oneDefaultRow);
    QStringList pinpads = utf8List({"Отсутствует", "Симулятор", "Автономный", "Сбербанк", "EFTPOS"});
#ifdef Q_OS_WIN
    // The terminals of the Windows build's driver library.
    pinpads << QStringLiteral("SmartSale") << QStringLiteral("SmartSaleCons");
#endif
    const QList<QPair<QString, QStringList>> ppEnums{{nazv, pinpads}, {QStringLiteral("COM порт"), plainPorts}};
    const bool pp = checkTable(QStringLiteral("Пинпад"), ppEnums, oneDefaultRow);
    const bool dpp = checkTable(QStringLiteral("Доп. пинпад"), ppEnums, oneDefaultRow);
    const bool prn = checkTable(
        QStringLiteral("Доп.принтеры"),
        {{QStringLiteral("принтер"),
          utf8List({"Отсутствует", "ШТРИХ-ФР ЧП", "ШТРИХ-ФР", "MStar", "ESC/POS ЧП", "RidozPP7X ЧП", "Встроенный ЧП",
                    "Симулятор2", "Симулятор3", "Меркурий-119Ф", "Меркурий-119Ф1.2", "CUSTOM ЧП"})},
         {port, ports}},
        [](BinTabDsr *dsr, const QString &file) { return fileKesh->dobavRecDflt(file, dsr->rows) == 0; });
    return prn && dp && dqr && sc && mc && wg && pp && dpp && fr;
}

void SysLoad::setDopOborComPort()
{
    const QStringList ports = getComArray();
    const QString port = QStringLiteral("порт");
    auto set = [](const char *table, const QString &field, const QStringList &items) {
        setEnumItems(tabDsr ? tabDsr->getBinTabDsr(DevFolder + QString::fromUtf8(table)) : nullptr, field, items);
    };
    for (const char *t : {"Фиск.регистратор", "Доп. фиск.регистратор", "Диспл.покупателя", "Дисплей QR-кода",
                          "Сканер штрихкода", "Весы"})
        set(t, port, ports);
    set("Картридер", port, pVstrMc ? *pVstrMc + ports : ports);
    set("Пинпад", QStringLiteral("COM порт"), ports);
    set("Доп. пинпад", QStringLiteral("COM порт"), ports);
}
