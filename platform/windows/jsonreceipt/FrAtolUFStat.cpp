// FrAtolUF: the fixed state it reports, the error texts, the registration
// summary, the table group of the system administrator and its service
// programs with the state report "Состояние ККТ".
#include "platform/windows/jsonreceipt/FrAtolUF.h"

#include "common/SysLog.h"
#include "directories/Nalogi.h"
#include "fiscal/FrHelpers.h"
#include "fiscal/FrTabs.h"
#include "fiscal/FrTexts.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <QDebug>

// Keeps and reports the register's state: stat() hands out fixed values, and the report on the
// fiscal storage is put together from members after a call of getStatFN(). getVirtTabs() lists the
// tables and service programs in one group, and tabProg() picks a program by the same id strings.
// Error texts pass through err2Code, err2Text and lastMsgs: errToLastMsg() gathers messages and
// getErrText() hands them out. filePrefix, flFN and the table descriptions must be set before the
// group is built.
FrTypeStat FrAtolUF::stat(QString caller)
{
    qDebug().noquote() << cls + QStringLiteral("::stat:") << caller;
    frStat.rc = 0;
    frStat.fnPresent = 1;
    frStat.errFlags = 0;
    frStat.drawer = 0;
    frStat.rcBak = 0;
    return frStat;
}

// Builds a fresh answer and sets only the code in it; the shared frStat that stat() fills is not
// touched.
FrTypeStat FrAtolUF::errToStat(int rc)
{
    FrTypeStat s;
    s.rc = rc;
    return s;
}

// The answer only tells whether the request could be taken: false without a fiscal storage or a
// target. A failed status read still answers true, so the caller must look at rekv->rc, and the
// other fields then keep what they held.
int FrAtolUF::getLastFdRekv(FrTypeFdRekv *rekv)
{
    if (!flFN || !rekv)
        return false;
    const int rc = getStatFN();
    rekv->rc = rc;
    if (rc == 0) {
        rekv->fdNumber = lastFdNom;
        rekv->date = fnDateTime.date();
        rekv->time = fnDateTime.time();
        rekv->fnNumber = fnNumber;
        rekv->fiscalSign = 0;
    }
    return true;
}

// The code for a shift longer than 24 hours, matched by the text for 68 in getErrText(); a derived
// class gives its own number.
int FrAtolUF::getErr24chasa() { return 68; }

// Nothing to load, since the texts of this class stand in getErrText(). setFrParam() still calls
// it for derived classes that read a table.
void FrAtolUF::setErrList() {}

// The recorded err2Code is tested ahead of the fixed texts, so for the same code its text wins
// over them.
QString FrAtolUF::getErrText(int rc)
{
    qDebug().noquote() << cls + QStringLiteral("::getErrText:") << rc << err2Code << err2Text;
    // Codes from 1500 up are table codes raised by 1000: 1503 looks up 503 with the table name
    // from lastTabErr.
    if (rc > 1499) {
        bool found = false;
        return QStringLiteral("Ошибка ") + getErrTabText(rc - 1000, &found, lastTabErr);
    }
    if (rc == err2Code)
        return err2Text;
    if (rc == 1201) {
        // The gathered messages are handed out once: the copy is taken before the clearing, and
        // the next call with 1201 gives an empty text unless new messages have come.
        const QString t = lastMsgs;
        lastMsgs.clear();
        return t;
    }
    if (rc == 68)
        return tr("Смена превысила 24 часа");
    if (rc == 115 || rc == 159 || rc == 166)
        return QString();
    return tr("%1 - Неизвестная ошибка.").arg(rc);
}

// The message comes from err2Text, and rc goes only to the trace. A nonzero err2Code has it logged
// as an error, and the returned code stands for "see the gathered messages".
int FrAtolUF::errToLastMsg(int rc)
{
    qDebug().noquote() << cls + QStringLiteral("::errToLastMsg:") << rc << err2Code << err2Text;
    const QString msg = frNameText + QStringLiteral(". ") + err2Text;
    if (err2Code != 0)
        SysLog::logErrT(msg);
    else
        SysLog::logText(msg);
    lastMsgs += (lastMsgs.isEmpty() ? QString() : QStringLiteral("\r\n")) + msg;
    return rcOf(1201);
}

// The number is the constant zavNomConst, which a derived constructor may replace, so this cannot
// fail and always returns 0.
int FrAtolUF::getZavNom()
{
    serialNumber = zavNomConst;
    qDebug().noquote() << cls + QStringLiteral("::getZavNom qt4 frzavnom:") << serialNumber;
    return 0;
}

void FrAtolUF::getItogiRegLoc()
{
    taxSystems = 1;
    qDebug().noquote() << cls + QStringLiteral("::getItogiRegLoc:");
    qDebug().noquote() << cls + QStringLiteral("::getItogiRegLoc nlgobl:") << taxSystems;
    qDebug().noquote() << cls + QStringLiteral("::getItogiRegLoc taxnams:")
                       << (nalogi ? nalogi->getNamsSystNalogObl(taxSystems) : QStringList());
    qDebug().noquote() << cls + QStringLiteral("::getItogiRegLoc INN:") << inn;
    qDebug().noquote() << QStringLiteral("itogiReg: -----------------------------------");
    itogiReg();
    qDebug().noquote() << QStringLiteral("/itogiReg: -----------------------------------");
}

void FrAtolUF::itogiReg()
{
    const QString ind = QStringLiteral("    ");
    if (nalogi)
        for (const QString &n : nalogi->getNamsSystNalogObl(taxSystems))
            repLines << n;
    repLines << QStringLiteral("ИНН: ") + inn << QStringLiteral("Регистрационный номер ККТ: ") + regNumber
             << QStringLiteral("Режим работы ККТ: ");
    for (const QStringList &names : {getNamsRegRabKKT(0), getNamsExtRabKKT(0), getNamsPriznakAgentaKKT(0)})
        for (const QString &n : names)
            repLines << ind + n;
    qDebug().noquote() << cls + QStringLiteral("::itogiReg:");
    qDebug().noquote() << cls + QStringLiteral("::itogiReg soststat:") << repLines;
}

QPair<int, XmlTabDsr *> FrAtolUF::getVirtTabs(const QString &group)
{
    qDebug().noquote() << cls + QStringLiteral("::getVirtTabs:") << group;
    // The old group leaves the shared list before it is deleted, as xmlObjs would otherwise hold a
    // dangling pointer.
    if (tabsDsr) {
        if (tabDsr)
            tabDsr->xmlObjs->removeAll(tabsDsr);
        delete tabsDsr;
    }
    tabList.clear();
    tabsDsr = new XmlTabDsr(SysAdm::prefix + group, XmlObj::KindTabVal);
    // The group takes the prefix as it is now, so setFrParam() must come first. With
    // "frposcenteruf" prg becomes "frposcenteruf.prg".
    const QString key = filePrefix;
    const QString prg = key + QStringLiteral(".prg");
    setFrTabTO(tabsDsr);
    setFrTab(tabsDsr, &tabList, dtpDsr, key, QStringLiteral(".dtp"), tr("Дата,время"), 114, true, false, false);
    setFrTabModel(tabsDsr, &tabList, mdlDsr, key);
    setFrTabBaud(tabsDsr, &tabList, bdrDsr, key);
    setFrTabSerNum(tabsDsr, &tabList, serDsr, key);
    setFrTabOption(tabsDsr, &tabList, optDsr, key);
    if (flFN) {
        setFrTab(tabsDsr, &tabList, ofdDsr, key, QStringLiteral(".ofd"), tr("Параметры сервера ОФД"), 113, false,
                 false, false);
        // May be null, because init() does not load this description for the additional printer.
        if (ktnDsr)
            setFrTab(tabsDsr, &tabList, ktnDsr, key, QStringLiteral(".ktn"), tr("Маркированные товары"), 116, false,
                     false, false);
        setFrTabProg(tabsDsr, QStringLiteral("sostFR"), prg, tr("Состояние ККТ"));
        setFrTabProg(tabsDsr, QStringLiteral("sbrosFN"), prg, tr("Сброс ФН"));
        setFrTabProg(tabsDsr, QStringLiteral("testFrOFD"), prg, tr("Тест ОФД из ФР"));
    }
    if (oplDsr && !flDopPrn)
        setFrTab(tabsDsr, &tabList, oplDsr, key, QStringLiteral(".opl"), tr("Названия оплат"), 1, false, true, false);
    // The ids given here must match the strings compared in tabProg() to the letter.
    setFrTabProg(tabsDsr, QStringLiteral("smnOtkr"), prg, tr("Открытие смены"));
    setFrTabProg(tabsDsr, QStringLiteral("smnZakr"), prg, tr("Закрытие смены"));
    setFrTabProg(tabsDsr, QStringLiteral("djaOtkr"), prg, tr("Открыть денежный ящик"));
    setFrTabProg(tabsDsr, QStringLiteral("prodpechatiFR"), prg, tr("Продолжить печать"));
    setFrTabProg(tabsDsr, QStringLiteral("perezagrFR"), prg, tr("Перезагрузка"));
    setFrTabProg(tabsDsr, QStringLiteral("sbrosFR"), prg, tr("Общий сброс"));
    setFrTabProg(tabsDsr, QStringLiteral("read_osttab"), prg, tr("Остальные таблицы"));
    // The code is always 0. The group stays owned by tabsDsr and is deleted on the next call, so
    // callers must not delete it.
    return qMakePair(0, tabsDsr);
}

QStringList FrAtolUF::sostLines() const
{
    static const char *const phases[] = {"проведена настройка ФН ", "открыт фискальный режим ",
                                         "закрыт фискальный режим ",
                                         "закончена передача фискальных данных в ОФД"};
    QString phase;
    // fnPhase is a set of bits, so several texts may be joined: 3 gives the first two, and the
    // space ending the first keeps them apart.
    for (int i = 0; i < 4; ++i)
        if (fnPhase & (1 << i))
            phase += tr(phases[i]);
    // The codes are compared as whole values, not as bits: 17 finds its own entry and not those
    // for 16 and 1.
    static const QPair<int, const char *> docs[] = {
        {0, "нет открытого документа"},
        {1, "отчёт о регистрации ККТ"},
        {2, "отчёт об открытии смены"},
        {4, "кассовый чек"},
        {8, "отчёт о закрытии смены"},
        {16, "отчёт о закрытии фискального режима"},
        {17, "бланк строкой отчетности"},
        {18, "отчет об изменении параметров регистрации ККТ в связи с заменой ФН"},
        {19, "отчет об изменении параметров регистрации ККТ"},
        {20, "кассовый чек коррекции"},
        {21, "БСО коррекции"},
        {23, "отчет о текущем состоянии расчетов"}};
    QString doc = phase;
    for (const auto &d : docs)
        if (d.first == fnCurDoc)
            doc = tr(d.second);
    const QString pred = flagPredForFN(unsigned(fnFlags));
    static const char *const exch[] = {"   транспортное соединение установлено",
                                       "   есть сообщение для передачи в ОФД",
                                       "   ожидание ответного сообщения (квитанции) от ОФД",
                                       "   есть команда от ОФД",
                                       "   изменились настройки соединения с ОФД",
                                       "   ожидание ответа на команду от ОФД"};
    const QString blank = QStringLiteral(" ");
    QStringList l;
    l << tr("1. ВЕРСИЯ  ПО ККМ") << tr("Серийный номер: ") + serialNumber << tr("Наименование: ") + frNameText << blank
      << tr("2. ТИП УСТРОЙСТВА") << tr("Имя устройства: ") + frNameText
      << tr("Номер модели: ") + QString::number(modelNumber) << blank << tr("3. Состояние ФН")
      << tr("Состояние фазы жизни: ") + phase << tr("Текущий документ: ") + doc
      << tr("Данные документа: ") + (fnDocData ? tr("данные получены") : tr("нет данных"))
      << tr("Состояние смены: ") + (fnShift ? tr("открыта") : tr("закрыта"))
      << tr("Флаги предупреждения: ") + (pred.isEmpty() ? tr("нет") : pred);
    if (fnDocData)
        l << tr("Дата и время последнего документа: ") + fnDateTime.toString(QStringLiteral("dd-MM-yy hh:mm"));
    l << tr("Номер ФН: ") + fnNumber << tr("Номер последнего ФД: ") + QString::number(lastFdNom) << blank
      << tr("4. Версия ФН") << tr("Версия программного обеспечения ФН: ") + fnSoftVer
      << tr("Тип программного обеспечения ФН: ") + fnSoftType << blank << tr("5. Версия ФФД")
      << tr("Версия ФФД ФН: ") + verFfdToStr(ffdVersion) << blank << tr("6. Статус информационного обмена")
      << tr("Статус инф.обмена:");
    // Each set bit adds a line: 5 (bits 0 and 2) reports an established connection and the wait
    // for a receipt from the OFD.
    for (int i = 0; i < 6; ++i)
        if (ofdStatus & (1 << i))
            l << tr(exch[i]);
    l << tr("Состояние чтения сообщения для ОФД: ..............") + (ofdReading ? tr("да") : tr("нет"))
      << tr("Количество сообщений для передачи в ОФД: .........") + QString::number(ofdCount);
    return l;
}

QPair<int, QString> FrAtolUF::tabProg(QString id, QWidget *)
{
    qDebug().noquote() << cls + QStringLiteral("::tabProg:") << id;
    if (!flFN)
        return qMakePair(1, tr("ФР %1. Функция отсутствует").arg(frNameText));
    if (id == QStringLiteral("sostFR")) {
        // The device type and the storage's software, as a Shtrih register
        // with a debugging storage would give them.
        modelNumber = 4;
        // The name stays after the report and also heads the messages of errToLastMsg() until
        // init() sets baseName again.
        frNameText = tr("ШТРИХ-ФР");
        fnSoftType = tr("отладочная");
        // Read before sostLines(), which only formats the members and asks for nothing itself.
        const int rc = getStatFN();
        if (rc != 0)
            return qMakePair(rc, getErrText(rc));
        repLines = sostLines();
        QString text;
        for (const QString &line : qAsConst(repLines))
            text += line + QStringLiteral("\r\n");
        // Without a hook to show the report its text goes to the trace, and the program still ends
        // with 0.
        if (frErrCaseHook)
            frErrCaseHook(tr("Состояние ККТ"), text, tr("Выйти"), QString(), nullptr);
        else
            qDebug().noquote() << cls + QStringLiteral("::tabProg sostFR:") << text;
        return qMakePair(0, QString());
    }
    if (id == QStringLiteral("djaOtkr")) {
        const int rc = djaOtkr(nullptr);
        return qMakePair(rc, rc ? getErrText(rc) : QString());
    }
    if (id == QStringLiteral("smnOtkr")) {
        const int rc = smenaOtkr(99, tr("Сисадмин"), true);
        return qMakePair(rc, rc ? getErrText(rc) : tr("Открытие смены выполнено"));
    }
    if (id == QStringLiteral("smnZakr")) {
        const int rc = zRpt(nullptr).rc;
        return qMakePair(rc, rc ? getErrText(rc) : tr("Закрытие смены выполнено"));
    }
    // An id not handled above ends with 0 and no text.
    return qMakePair(0, QString());
}

int FrAtolUF::fiscRpt(QString, QWidget *) { return 0; }

int FrAtolUF::fiscaliz(QString, QString, QString, QString)
{
    qDebug().noquote() << cls + QStringLiteral("::fiscaliz:");
    return 0;
}

int FrAtolUF::fiscRptDat(QString, QDate, QDate, bool full)
{
    qDebug().noquote() << cls + QStringLiteral("::fiscRptDat:") << full;
    return 0;
}

int FrAtolUF::fiscRptSmen(QString, int, int, bool full)
{
    qDebug().noquote() << cls + QStringLiteral("::fiscRptSmen:") << full;
    return 0;
}

FrTypeParmRez FrAtolUF::fiscGetParm(QString)
{
    qDebug().noquote() << cls + QStringLiteral("::fiscGetParm:");
    return FrTypeParmRez();
}
