// The administrator object's frame: its name lists, its preparation when
// the sales mode starts (work folder, own receipt, work tables) and the
// dispatcher that runs an entry by its name.

#include "admin/KasAdmRpt.h"

#include "common/FileUtils.h"
#include "common/SysLog.h"
#include "fiscal/Skidka.h"
#include "exchange/korvex/DusKorvex.h"
#include "fiscal/FiscReg.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDir>

// Prepares the state that the administrator's entries share and runs an entry by its displayed
// name. The constructor fills the name lists, init must then succeed once, and until it does
// execReport answers 3. An entry's place in admRpts is its number in the switch of execReport, so
// the list, the switch and the index range in getReports have to change together. Return code 4
// passes an entry on to the next component, and fLastMsg carries the text that belongs to the
// entry run last.
std::function<int(bool)> KasAdmRpt::koOtmChek;
// The flag tells whether the check could be set up at all, apart from the return code, which is
// only logged. While the hook is empty, entry 19 answers 4.
std::function<int(QWidget *, bool *)> KasAdmRpt::dopTestMarki;

namespace {

const int chekRecs = 5000;

// Ties the name under which the table catalogue describes a work table to its file and to the
// caption used in log messages. The file name starts with a slash because it is appended directly
// to m_workDir.
struct WorkTable {
    const char *table;
    const char *file;
    const char *caption;
};

// In the order they are registered; the last two after the inventory.
const WorkTable workTables[] = {
    {"Отчёты по сменам", "/smenotch.bin", "Отчёты по сменам"},
    {"Преобразование журналов смен", "/txtotch.bin", "Преобразование журналов смен"},
    {"установка даты и времени", "/ustdattim.bin", "Установка даты и времени"},
    {"Отчёт по чекам", "/chekotch.bin", "Отчёт по чекам текущей смены"},
    {"Отчёт по группам", "/grpotch.bin", "Отчёт по группам текущей смены"},
    {"Чек коррекции ФФД 1.05", "/korrchek.bin", "Чек коррекции ФФД 1.05"},
};

} // namespace

// Only fills lists and registers sources; nothing here touches files or the journal, so ok is set
// to true without a condition. The real preparation, which can fail, is left to init.
KasAdmRpt::KasAdmRpt(bool *ok, QObject *parent) : QObject(parent)
{
    // Qt needs the type registered under this name before a value of it can pass through a queued
    // signal connection.
    qRegisterMetaType<TypeErrRpt>("TypeErrRpt");
    // The links and the discount reports use the frame in use (kasadmrpt).
    static_cast<void>(DusAdmRpt::install([]() -> DusAdmRpt * { return kasadmrpt; })); // the same source every time
    // The lambda reads kasadmrpt at each call instead of capturing this, so it follows the object
    // in use and holds no pointer to one that has been deleted.
    static_cast<void>(SkAdmRpt::install([]() -> SkAdmRpt * { return kasadmrpt; })); // the same source every time
    // The dispatcher's rows, in order (execReport counts from 1).
    admRpts = QStringList{
        tr("КА: Отчёты по сменам"),
        tr("КА: Преобразование журналов смен"),
        tr("КА: Отчёты по остаткам"),
        tr("КА: Установка даты и времени"),
        tr("КА: Чек коррекции ФФД 1.05"),
        tr("КА: Обмен с ОФД"),
        tr("КА: Инвентаризация"),
        tr("КА: Приём товара"),
        tr("КА: Отменить все отложенные чеки"),
        tr("КА: Функциональные клавиши"),
        tr("КА: Справочник товаров в текст"),
        tr("КА: Тест БАНК"),
        tr("КА: Опции продажи алкоголя"),
        tr("КА: Отчёт по отделам последней закрытой смены"),
        tr("КА: Отчёт по группам текущей смены"),
        tr("КА: Отчёт по наличным текущей смены"),
        tr("КА: Отчёт по наличным последней закрытой смены"),
        tr("КА: Отчёт по маркам последней закрытой смены"),
        tr("КА: Дополнительная проверка маркированного товара"),
        tr("ФР: Продолжить печать"),
        tr("Доп.ФР: Продолжить печать"),
        tr("ФР М-119 1.2: Отмена чека коррекции"),
        tr("Доп.ФР М-119 1.2: Отмена чека коррекции"),
        tr("ФР М-119 1.2: Допечатать чек"),
        tr("Доп.ФР М-119 1.2: Допечатать чек"),
        tr("ФР RR-*: Использовать НДС 20 вместо 22"),
        tr("Доп.ФР RR-*: Использовать НДС 20 вместо 22"),
        tr("ФР RR-*: Использовать НДС 20 вместо 22 на 1 чек"),
        tr("Доп.ФР RR-*: Использовать НДС 20 вместо 22 на 1 чек"),
        tr("ФР RR-*: Использовать НДС 22 вместо 20"),
        tr("Доп.ФР RR-*: Использовать НДС 22 вместо 20"),
        tr("Закрытие смены по магазину"),
        tr("Ввод кассиров"),
        tr("Инкассация"),
        tr("Отчёт по наличным"),
        tr("Регистрация сотрудника"),
        tr("Отчёт по чекам текущей смены"),
        tr("Перезапустить программу"),
        tr("Аварийная отмена чека"),
        tr("Возврат непроданного алкоголя"),
        tr("Возврат денег на карту"),
        tr("Ввод номера ссылки(RRN)"),
        tr("Отменить незакрытый чек"),
        tr("ЕГАИС: Отправка алк. чека в УТМ"),
        tr("ЕГАИС: Разрешить отложенные чеки"),
        tr("ЕГАИС: Запретить отложенные чеки"),
        tr("ЕГАИС: Отчёт по отложенным чекам"),
        tr("КА: Маркированные товары из протоколов"),
        tr("Документ из ФН"),
        tr("ЕГАИС: Вскрытие тары"),
        tr("Загрузка файлов: exchange ФТП-сервера -> obmen/exchange"),
        tr("Выгрузка файлов: obmen/log -> exchange ФТП-сервера"),
        tr("Запустить FTP-сервер"),
    };
    smenRpts = QStringList{tr("Товарный отчёт"),    tr("Финансовый отчёт"),     tr("Почасовой отчёт"),
                           tr("Отчёт по кассирам"), tr("Отчёт по отделам"),     tr("Отчёт по группам"),
                           tr("Контрольная лента"), tr("Отчёт по наличным"),    tr("Отчёт по безналичным"),
                           tr("Отчёт по продажам")};
    // Paired with smenRpts by position: the first name goes with TOVRPT, the tenth with SALRPT. A
    // report inserted in one list needs its counterpart at the same place in the other.
    smenRptCodes = QStringList{"TOVRPT", "FINRPT", "CHASRPT", "KASRPT", "OTDRPT",
                               "GRPRPT", "KLRPT",  "NALRPT",  "BEZNALRPT", "SALRPT"};
    testRpts = QStringList{tr("Проверка отчёта Tellor Korvex"), tr("Отчёт по маркам по протоколу"),
                           tr("Отчёт по товарам отдела по журналу"), tr("Отчёт по товарам отдела по протоколу"),
                           tr("Проверка ввода марки для маркированных товаров по журналу")};
    // Paired by position with the five names in testRpts, as the shift reports are with their
    // codes.
    testRptCodes = QStringList{"TSTREP", "MRKRPT", "JRNTOTOVOTDRPT", "LOGTOTOVOTDRPT", "JRNMRKTOVTST"};
    mrkRpts = QStringList{tr("Отчёт по маркам и товарам по протоколу"), tr("Отчёт по маркам по протоколу"),
                          tr("Отчёт по товарам отдела по журналу"), tr("Отчёт по товарам отдела по протоколу")};
    // Paired by position with mrkRpts; MRKRPT and the two after it also occur in testRptCodes,
    // under the same names.
    mrkRptCodes = QStringList{"MRKTOVFROMLOGRPT", "MRKRPT", "JRNTOTOVOTDRPT", "LOGTOTOVOTDRPT"};
    convRpts = QStringList{tr("Текст.журнал в двоичный"), tr("Протокол в текст.журнал"), tr("Двоичный журнал в .opr")};
    ostRpts = QStringList{tr("Все остатки"), tr("Отрицательные остатки"), tr("Нулевые остатки"),
                          tr("Положительные остатки")};
    // Each entry is a section and a table name joined by a slash; slFkRptExec splits it there, so
    // the slash is part of the format and not just display text.
    optTabs = QStringList{tr("Настройки ККТ/Опции для быстрых товаров")};
    if (ok)
        *ok = true;
}

KasAdmRpt::~KasAdmRpt()
{
    freeChek();
}

// The receipt goes before the store because init hands the store to it. The null pointers let
// init, its failure path and the destructor call this one after another without a double delete.
void KasAdmRpt::freeChek()
{
    delete m_chek;
    delete m_store;
    m_chek = nullptr;
    m_store = nullptr;
}

// Compares the name exactly, capitals included: "Отчёты по сменам" gives m_workDir followed by
// "/smenotch.bin". A name that is not in workTables gives a null string, which the caller has to
// expect.
QString KasAdmRpt::workFile(const QString &table) const
{
    for (const WorkTable &w : workTables)
        if (table == QString::fromUtf8(w.table))
            return m_workDir + QString::fromUtf8(w.file);
    return QString();
}

// Fails only when the working receipt cannot be initialised. A missing table description, an
// unread work file, or a failed inventory or goods receipt is logged, and the remaining entries
// stay usable.
bool KasAdmRpt::init()
{
    // The work tables live in the program's private temporary folder, not
    // in a folder every user of the machine may write.
#ifdef Q_OS_WIN
    m_workDir = QDir::currentPath() + QStringLiteral("/tmp");
    QDir().mkpath(m_workDir);
#else
    m_workDir = getTmpDir();
#endif
    // Drops the receipt and store of an earlier call, so init can be repeated; m_notInit then
    // blocks execReport until the new receipt is ready.
    freeChek();
    m_notInit = true;
    m_store = new JCCRepr();
    m_chek = new JrnCurCh();
    // jrn is tested first because its record length is read in the same condition. On failure
    // m_notInit stays true, and so execReport refuses its entries with 3.
    if (!jrn || !m_chek->init(jrn->recLen, chekRecs, m_store, QStringLiteral("KasAdmRpt"), 0)) {
        SysLog::logErrT(tr("Отчёты кассира и администратора: Ошибки инициализации текущего чека"));
        freeChek();
        return false;
    }
    m_notInit = false;
    // Gives a work file its table description in the file cache. It logs a failure and returns
    // nothing, so one bad table does not stop the registration of the next.
    const auto reg = [this](const WorkTable &w) {
        const QString fn = m_workDir + QString::fromUtf8(w.file);
        BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(QString::fromUtf8(w.table)) : nullptr;
        if (!dsr || !fileKesh) {
            SysLog::logErrT(tr("%1. Нет описателя файла - <%2>.").arg(QString::fromUtf8(w.caption), fn));
            return;
        }
        if (fileKesh->setFileAttr(fn, dsr, false, false, true) < 0)
            SysLog::logErrT(tr("%1. Не прочитан рабочий файл - <%2>.").arg(QString::fromUtf8(w.caption), fn));
    };
    // The loop takes rows 0 to 2 of workTables and the calls further down take rows 3 to 5 by
    // number. A row added to or moved in the array needs these indexes changed too.
    for (int i = 0; i < 3; ++i)
        reg(workTables[i]);
    // The inventory and goods receipt documents come with their reports.
    // Their failures are in the log and their flags; their entries refuse
    // to run, and no other entry's message starts with them.
    if (!invInit())
        SysLog::logErrT(tr("Инвентаризация не подготовлена."));
    if (!prhInit())
        SysLog::logErrT(tr("Приём товара не подготовлен."));
    fLastMsg.clear();
    SysLog::logText(QStringLiteral("KasAdmRpt::init m_flInvInitOk: %1").arg(m_flInvInitOk ? "true" : "false"));
    SysLog::logText(QStringLiteral("KasAdmRpt::init m_flPrhInitOk: %1").arg(m_flPrhInitOk ? "true" : "false"));
    reg(workTables[3]);
    reg(workTables[4]);
    reg(workTables[5]);
    SysLog::logText(QStringLiteral("KasAdmRpt::/init: %1 %2").arg(m_flInvInitOk).arg(m_flPrhInitOk));
    return true;
}

// Adds the entries to the caller's list, skipping names already there, and also extends the member
// smenRpts. Hiding an entry here does not disable it, so execReport checks the setting itself.
void KasAdmRpt::getReports(QStringList *list)
{
    const bool sup = nastrterm && nastrterm->isEgaisSup();
    for (int i = 0; i < admRpts.size(); ++i) {
        const QString &n = admRpts.at(i);
        // These indexes count from 0 while execReport counts from 1: 44 to 46 here are rows 45 to
        // 47 there, the three entries for deferred alcohol receipts.
        if (!sup && i >= 44 && i <= 46)
            continue;
        if (!list->contains(n))
            list->append(n);
    }
    if (skidka)
        skidka->getSmenReports(&smenRpts);
    if (pduskorvex)
        pduskorvex->getSmenReports(&smenRpts);
    // smenRpts outlives the call and is handed to both sources each time, so without this step
    // repeated calls could pile up the same names.
    smenRpts.removeDuplicates();
}

void KasAdmRpt::slEndSubRpt(TypeErrRpt rez)
{
    Q_UNUSED(rez);
}

// Answers 4 for a name or row that is not handled here and 3 before a successful init; otherwise
// the code comes from the entry itself. The name must equal the text in admRpts as translated when
// the object was built.
int KasAdmRpt::execReport(const QString &name, QWidget *parent)
{
    // indexOf gives -1 for an unknown name, which becomes 0 here. The first entry, "КА: Отчёты по
    // сменам", has index 0 and becomes row 1; the last becomes row 53.
    const int row = admRpts.indexOf(name) + 1;
    if (row == 0)
        return 4;
    SysLog::logText(QStringLiteral("KasAdmRpt::execReport: %1 %2 %3")
                        .arg(name)
                        .arg(m_notInit)
                        .arg(reinterpret_cast<quintptr>(parent), 0, 16));
    if (m_notInit)
        return 3;
    // Cleared only once the entry is known and init has succeeded, so a text found afterwards
    // comes from this run and not from an earlier entry.
    fLastMsg.clear();
    m_rptName = name;
    m_rptParent = parent;
    // Entries 17 and 18 report on the last closed shift through this value, while entry 16 passes
    // a pair of zeros for the current one.
    const ParaZI lastClosed(lastFrStat.lastShift, 0);
    switch (row) {
    case 1:
        return smenOtch(name, parent);
    case 2:
        return txtOtch(name, parent);
    case 3:
        return rptOstatki(parent);
    case 4:
        return rptSetDateTime(name, parent);
    case 7:
    case 8:
        // Each of the two entries looks at its own flag, so a failed inventory leaves the goods
        // receipt usable and the other way round.
        if (!(row == 7 ? m_flInvInitOk : m_flPrhInitOk)) {
            fLastMsg = tr("Ошибки при инициализации. См. протокол.");
            SysLog::logErrT(fLastMsg);
            return 1;
        }
        return row == 7 ? rptInvent(name, parent) : rptPrihod(name, parent);
    case 9:
        return otmAllOtlChek();
    case 10:
        return rptFunkKlav(parent);
    case 14:
        return rptOtdPoSmene(parent);
    case 15:
        return rptGrpPoSmene(parent);
    case 16:
        return rptKaNalOkrugl(ParaZI(0, 0));
    case 17:
        return rptKaNalOkrugl(lastClosed);
    case 18: {
        if (!pktnprd) {
            fLastMsg = tr("Нет модуля маркировки.");
            return 1;
        }
        // The module's message is copied only for a nonzero code, so a successful report leaves
        // fLastMsg empty.
        const int rc = pktnprd->smenRpt(lastClosed);
        if (rc != 0)
            fLastMsg = pktnprd->getLastMsg();
        return rc;
    }
    case 19: {
        if (!dopTestMarki)
            return 4;
        bool built = false;
        const int rc = dopTestMarki(parent, &built);
        // Only a check that could not be set up counts as a failure of the entry. Once it was
        // built, the entry ends with 0 whatever code the check gave.
        if (!built) {
            fLastMsg = tr("Ошибка инициализации");
            return 1;
        }
        SysLog::logText(QStringLiteral("KasAdmRpt::rptDoProdMarki rc: %1").arg(rc));
        return 0;
    }
    case 5:
        return rptKasChekKorr105(parent);
    case 6:
        return rptIoOFD(name, parent);
    case 11:
        return rptTovToTxt();
    case 12:
        return rptTestBank(parent);
    // From here to row 31 the entries come in pairs, the even row for "ФР" and the odd one for
    // "Доп.ФР". The comparison passes true for the first: row 20 gives true, row 21 gives false.
    case 20:
    case 21:
        return rptProdPech(row == 20);
    case 22:
    case 23:
        return rptOtmChekKorr(row == 22);
    case 24:
    case 25:
        return rptDopechChek(row == 24);
    case 26:
    case 27:
        return rptNds22ToNds20(row == 26);
    case 28:
    case 29:
        return rptNds22ToNds20_1(row == 28);
    case 30:
    case 31:
        return rptNds20ToNds22(row == 30);
    case 32:
        return rptZakrSmenMag(name, parent);
    case 33:
        return rptVvodTellor(name, parent);
    case 34:
        return rptViplata(name, parent);
    case 35:
        return rptNalRpt(name, parent);
    case 36:
        return rptRegSotr(name, parent);
    case 37:
        return rptChekRpt(name, parent);
    case 48:
        return mrkFromLog(name, parent);
    case 49:
        return rptDocFromFN(name, parent);
    case 51:
        return getFtpExchange(parent);
    case 52:
        return putFtpExchange(parent);
    case 53:
        return startFtpServM(parent);
    case 38:
        return rptPerezapusk();
    case 39:
        if (koOtmChek)
            koOtmChek(true);
        return 0;
    case 40:
    case 41:
    case 42:
        fLastMsg = tr("Только из режима продаж.");
        return 1;
    case 44:
        // The alcohol receipt goes to the UTM with its sale; there is nothing
        // this menu could send.
        fLastMsg = tr("Отправка алк. чека в УТМ из меню администратора недоступна.");
        return 1;
    case 13:
        return rptOptProdAlk(name, parent);
    // The setting is read again here because getReports only leaves these names out of the list,
    // and a name can still arrive from a list built before the setting changed.
    case 45:
    case 46:
    case 47:
        // Offered with the deferred receipts switched on only.
        if (!nastrterm || !nastrterm->isEgaisSup())
            return 4;
        return row == 45 ? rptSetAlkSUP(name, parent) : row == 46 ? rptClearAlkSUP(name, parent) : rptOtlogChekSUP(name);
    default:
        // The desk's own entries (43, 50), the deferred alcohol receipts
        // without their setting (45 to 47), and the entries whose reports
        // are not in this program yet go to the next component.
        return 4;
    }
}
