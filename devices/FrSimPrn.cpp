// The software register: construction, initialisation, settings tables,
// options, requisites, error texts and the operations with fixed answers.
#include "devices/FrSimPrn.h"

#include "common/CodePages.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/Nalogi.h"
#include "directories/SpravTov.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrHelpers.h"
#include "fiscal/FrTabs.h"
#include "fiscal/FrTexts.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <QDebug>
#include <QFileInfo>

std::function<bool(const QDate &, const QTime &)> FrSimPrn::setClockHook;

namespace {

const QString fmtBare = QStringLiteral("0,r, ");

int intOr(const QString &text, int dflt, bool *okOut = nullptr)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (okOut)
        *okOut = ok;
    return ok ? v : dflt;
}

} // namespace

FrSimPrn::FrSimPrn(QObject *parent)
    : FiscReg(parent)
{
    oplName1 = tr("НАЛИЧНЫЕ");
    oplName2 = tr("БЕЗНАЛИЧНЫМИ");
    oplName3 = tr("ОПЛАТА3");
    oplName4 = tr("ОПЛАТА4");
    oplNameBeznal = tr("ОПЛАТА4");
    inn.clear();
    serialNumber.clear();
    fmtChk = new FmtChk(this);
    flFN = false;
    taxSystems = 0;
}

FrSimPrn::~FrSimPrn()
{
    delete intChek;
    delete intChekRepr;
}

void FrSimPrn::setFrParam(TypeDopOborudFrParam param)
{
    jrnKinds << QStringLiteral("BK") << QStringLiteral("BCO") << QStringLiteral("K11B") << QStringLiteral("GMBK")
             << QStringLiteral("CHEKTEXT") << QStringLiteral("TEXTM") << QStringLiteral("SKDPI")
             << QStringLiteral("PDCCHK") << QStringLiteral("QRCODE");
    frParam = param;
    if (param.isMain) {
        tabPrefix = QStringLiteral("ФР/");
        dopFlag = 0;
    } else {
        tabPrefix = QStringLiteral("Доп. ФР/");
        dopFlag = 1;
        filePrefix = QStringLiteral("dop") + filePrefix;
    }
    qDebug() << "FrSimPrn::setFrParam:" << param.msgLevel;
    setDbgParm(param.msgLevel);
}

void FrSimPrn::setDbgParm(int bits)
{
    flDbg = bits & 1;
    flTabLog = bits & 8;
    qDebug() << "FrSimPrn::setDbgParm:" << bits << flDbg << bool(bits & 2) << bool(bits & 4) << flTabLog
             << bool(bits & (1 << 30)) << bool(bits < 0);
}

void FrSimPrn::buildRegs()
{
    regs.clear();
    regs << creRegInteger(tr("посл.смена"), &r.lastZ) << creRegInteger(tr("тек.смена"), &r.tekSmena)
         << creRegInteger(tr("X-отчёт"), &flXRpt) << creRegInteger(tr("Z-отчёт"), &flZRpt)
         << creRegString(tr("X-отчёт_назв."), &rptName)
         << creRegInteger(tr("чекном"), &r.chekNom) << creRegInteger(tr("симв.в.строке"), &charLine)
         << creRegInteger(tr("жирн.симв.в.строке"), &charBold) << creRegDate(tr("дд-мм-гг"), &dateDok);
    TypeReg t;
    t.name = tr("чч:мм");
    t.value = &timeDok;
    t.kind = BinFldDsr::TIMEHM;
    regs << t;
    regs << creRegBigSumma(tr("необнуляемый итог"), &r.itgsum) << creRegBigSumma(tr("наличные"), &r.sumnal)
         << creRegBigSumma(tr("оплата2"), &r.sumopl2) << creRegBigSumma(tr("оплата3"), &r.sumopl3)
         << creRegBigSumma(tr("оплата4"), &r.sumopl4) << creRegBigSumma(tr("внесение"), &r.sumvnes)
         << creRegBigSumma(tr("выплата"), &r.sumvipl) << creRegInteger(tr("внесений"), &r.kolvnes)
         << creRegInteger(tr("выплат"), &r.kolvipl) << creRegBigSumma(tr("продажа"), &r.sumprd)
         << creRegBigSumma(tr("продажаналичные"), &r.sumprdnal) << creRegBigSumma(tr("продажаоплата2"), &r.sumprdopl2)
         << creRegBigSumma(tr("продажаоплата3"), &r.sumprdopl3) << creRegBigSumma(tr("продажаоплата4"), &r.sumprdopl4)
         << creRegInteger(tr("продаж"), &r.kolprd) << creRegInteger(tr("продажнал"), &r.kolprdnal)
         << creRegInteger(tr("продажопл2"), &r.kolprdopl2) << creRegInteger(tr("продажопл3"), &r.kolprdopl3)
         << creRegInteger(tr("продажопл4"), &r.kolprdopl4) << creRegBigSumma(tr("возвр.продажи"), &r.sumvprd)
         << creRegBigSumma(tr("возвр.продажиналичные"), &r.sumvprdnal)
         << creRegBigSumma(tr("возвр.продажиоплата2"), &r.sumvprdopl2)
         << creRegBigSumma(tr("возвр.продажиоплата3"), &r.sumvprdopl3)
         << creRegBigSumma(tr("возвр.продажиоплата4"), &r.sumvprdopl4) << creRegInteger(tr("возвр.продаж"), &r.kolvprd)
         << creRegInteger(tr("возвр.продажнал"), &r.kolvprdnal) << creRegInteger(tr("возвр.продажопл2"), &r.kolvprdopl2)
         << creRegInteger(tr("возвр.продажопл3"), &r.kolvprdopl3)
         << creRegInteger(tr("возвр.продажопл4"), &r.kolvprdopl4) << creRegBigSumma(tr("покупка"), &r.sumpok)
         << creRegBigSumma(tr("покупканаличные"), &r.sumpoknal) << creRegBigSumma(tr("покупкаоплата2"), &r.sumpokopl2)
         << creRegBigSumma(tr("покупкаоплата3"), &r.sumpokopl3) << creRegBigSumma(tr("покупкаоплата4"), &r.sumpokopl4)
         << creRegInteger(tr("покупок"), &r.kolpok) << creRegBigSumma(tr("возвр.покупки"), &r.sumvpok)
         << creRegBigSumma(tr("возвр.покупкиналичные"), &r.sumvpoknal)
         << creRegBigSumma(tr("возвр.покупкиоплата2"), &r.sumvpokopl2)
         << creRegBigSumma(tr("возвр.покупкиоплата3"), &r.sumvpokopl3)
         << creRegBigSumma(tr("возвр.покупкиоплата4"), &r.sumvpokopl4) << creRegInteger(tr("возвр.покупок"), &r.kolvpok)
         << creRegInteger(tr("тек.продажа"), &r.tekPrd) << creRegInteger(tr("тек.возвр.продажи"), &r.tekVprd)
         << creRegInteger(tr("тек.покупка"), &r.tekPok) << creRegInteger(tr("тек.возвр.покупки"), &r.tekVpok)
         << creRegBigSumma(tr("отмена"), &r.sumotm) << creRegInteger(tr("отмен"), &r.kolotm)
         << creRegBigSumma(tr("коррекция прихода"), &r.sumkorrprih)
         << creRegInteger(tr("коррекций прихода"), &r.kolkorrprih)
         << creRegBigSumma(tr("коррекция расхода"), &r.sumkorrrash)
         << creRegInteger(tr("коррекций расхода"), &r.kolkorrrash)
         << creRegBigSumma(tr("наличных в кассе"), &r.sumkasnal) << creRegBigSumma(tr("выручка"), &r.viruchka)
         << creRegString(tr("назв.оплата1"), &oplName1) << creRegString(tr("назв.оплата2"), &oplName2)
         << creRegString(tr("назв.оплата3"), &oplName3) << creRegString(tr("назв.оплата4"), &oplName4)
         << creRegString(tr("инн"), &inn) << creRegString(tr("ккм"), &kkmNumber)
         << creRegString(tr("зав.номер"), &serialNumber) << creRegString(tr("номер_ФН"), &fnNumber)
         << creRegString(tr("рег.номер"), &regNumber) << creRegString(tr("место_расчётов"), &mestRasch)
         << creRegInteger(tr("кассир"), &tellorNom) << creRegString(tr("фио"), &tellorName)
         << creRegInteger(tr("фо_смена_номер_от"), &foZOt) << creRegInteger(tr("фо_смена_номер_до"), &foZDo)
         << creRegDate(tr("фо_смена_дата_от"), &foDateOt) << creRegDate(tr("фо_смена_дата_до"), &foDateDo)
         << creRegBigSumma(tr("фо_продажа"), &foPrd) << creRegBigSumma(tr("фо_возвр.продажи"), &foVprd)
         << creRegBigSumma(tr("фо_покупка"), &foPok) << creRegBigSumma(tr("фо_возвр.покупки"), &foVpok)
         << creRegBigSumma(tr("фо_необнуляемый_итог"), &foItgsum) << creRegInteger(tr("фд"), &fd)
         << creRegInteger(tr("фп"), &fp) << creRegInteger(tr("банкчек"), &r.bankChek);
}

int FrSimPrn::init(TypeDopOborudFrParam param)
{
    // The additional register's key takes "dop" at each start (here and in
    // setFrParam): a start again begins from the key of the first.
    if (firstKey.isEmpty())
        firstKey = filePrefix;
    filePrefix = firstKey;
    setFrParam(param);
    if (param.isMain) {
        tabPrefix = QStringLiteral("ФР/");
        dopFlag = 0;
    } else {
        tabPrefix = QStringLiteral("Доп. ФР/");
        dopFlag = 1;
        filePrefix = QStringLiteral("dop") + filePrefix;
    }
    if (flDopPrn)
        tabPrefix = QStringLiteral("Доп.принтер/");
    const QString t = tPrefix();
    SysLog::logText(tabPrefix + tr("ФР:Инициализация."));
    flFN = param.hasFn;
    port = param.port;
    static_cast<void>(setCodec(param.codec)); // only takes the number of the code page: 0
    setErrList();
    dpSum = dpSumma;
    avarText.clear();
    buildRegs();

    // Layouts of the settings tables.
    struct Lay { const char *name; BinTabDsr **dsr; int rc; bool logged; };
    const Lay lays[] = {
        {"Названия оплат", &oplDsr, 18, true}, {"Заголовок", &zagDsr, 39, true}, {"Реклама", &reklDsr, 39, true},
        {"Опции", &optDsr, 19, true}, {"Реквизиты", &rekvDsr, 42, true}, {"Дата,время", &dtpDsr, 20, true},
        {"Денежный ящик", &djaDsr, 55, false}, {"Место расчётов", &mrsDsr, 58, false},
        {"Системы налогообложения", &snoDsr, 58, false}, {"Маркированные товары", &ktnDsr, 74, true},
        {"Справочник марок", &mrkDsr, 74, true}};
    for (const Lay &l : lays) {
        const QString name = QString::fromUtf8(l.name);
        if (flTabLog && l.logged)
            SysLog::logText(t + name);
        *l.dsr = setFrBinTabDsr(drvNameText, name, tabPrefix);
        if (!*l.dsr) {
            SysLog::logNoKfg(t + name);
            return l.rc;
        }
    }
    if (flTabLog)
        SysLog::logText(tabPrefix + drvNameText + tr(": таблицы."));
    getTabs(t);

    // File names and the tables read into the state; a requisites file
    // made now is a register that has never worked.
    bool rekvNew = false;
    struct Fn { const char *name; QString *fn; int rc; };
    const Fn fns[] = {{"Названия оплат", &oplFn, 22}, {"Заголовок", &zagFn, 40}, {"Реклама", &reklFn, 40},
                      {"Опции", &optFn, 23}, {"Реквизиты", &rekvFn, 43}, {"Место расчётов", &mrsFn, 59},
                      {"Дата,время", &dtpFn, 24}};
    const BinTabDsr *fnDsr[] = {oplDsr, zagDsr, reklDsr, optDsr, rekvDsr, mrsDsr, dtpDsr};
    for (int i = 0; i < 7; ++i) {
        const QString name = QString::fromUtf8(fns[i].name);
        *fns[i].fn = sysAdm ? sysAdm->getBinFileName(t, name) : QString();
        if (fns[i].fn->isEmpty()) {
            SysLog::logTabNoFile(t + name);
            return fns[i].rc;
        }
        if (fileKesh->setFileDsr(*fns[i].fn, const_cast<BinTabDsr *>(fnDsr[i])) < 0) {
            SysLog::logTabNoFile(t + name);
            return fns[i].rc;
        }
        if (i == 4)
            rekvNew = !fileKesh->isFileExists(*fns[i].fn);
        if (i < 5) {
            const int rc = tabFromFile(name);
            if (rc)
                return rc;
        } else if (i == 5) {
            mestRasch = fileKesh->getReprFromFile(mrsFn, 0, QStringLiteral("строка"), fmtBare);
        } else if (!fileKesh->isFileExists(dtpFn) && fileKesh->creFileDflt(dtpFn) != 0) {
            return 24;
        }
    }
    int rcTab = tabFromFile(QStringLiteral("Системы налогообложения"));
    if (rcTab != 0)
        return rcTab;
    if (nalogi)
        nalogi->setSysNalogOblDflt(dopFlag);
    rcTab = setNalogi();
    if (rcTab != 0) {
        SysLog::logText(tr("Ошибка установки налогов."));
        return rcTab;
    }
    setFrTabProg(tabsDsr, QStringLiteral("smnOtkr"), QStringLiteral(".prg"), tr("Открытие смены"));
    setFrTabProg(tabsDsr, QStringLiteral("smnZakr"), QStringLiteral(".prg"), tr("Закрытие смены"));

    getDjaParm();
    getVerFfd();
    if (ffdVersion == 2 || ffdVersion == 4) {
        QByteArray empty;
        if (!spravtov || spravtov->getPPR(&empty) == 0)
            return 56;
    }

    nvramFn = srabPath + QStringLiteral("/dat/") + filePrefix + QStringLiteral(".nvr");
    fpFn = srabPath + QStringLiteral("/dat/") + filePrefix + QStringLiteral(".fpz");
    flAvar = false;
    // A memory that cannot be written after the emergency reset is no
    // register: every document would be lost at the next start.
    if (QFileInfo::exists(nvramFn)) {
        if (loadNVram() != 0) {
            const int rcAvar = avarTO();
            if (rcAvar != 0)
                return rcAvar;
        } else {
            // A fiscal memory that cannot be mended is no register: a record
            // of the shift the NVRAM has open would stay, and the next Z
            // report could not be written either.
            const int rcFp = dropUnfinishedFpZ();
            if (rcFp != 0) {
                SysLog::logErrT(tr("ФР: запись ФП незавершённого закрытия смены не удалена."));
                return rcFp;
            }
            if (tabToFile(QStringLiteral("Реквизиты")) != 0)
                SysLog::logErrT(tr("Ошибка записи таблицы <%1Реквизиты>").arg(t));
        }
    } else if (newStartsClean && rekvNew && !QFileInfo::exists(fpFn)) {
        // A simulator that has never worked (no memory, no requisites, no
        // fiscal memory) starts with empty registers: nothing was lost.
        initNVram();
        r.lastDok = 0;
        SysLog::logText(tr("ФР:Новая память ФР. Последняя закрытая смена 0. Последний документ 0."));
        const int rcTab = tabToFile(QStringLiteral("Реквизиты"));
        const int rcMem = saveNVram();
        if (rcMem != 0)
            return rcMem;
        if (rcTab != 0)
            return rcTab;
    } else {
        SysLog::logErrT(getErrText(8));
        const int rcAvar = avarTO();
        if (rcAvar != 0)
            return rcAvar;
    }

    delete intChek;
    delete intChekRepr;
    intChekRepr = new JCCRepr;
    intChek = new JrnCurCh;
    if (!jrn || !intChek->init(jrn->recLen, 10, intChekRepr, QStringLiteral("FrSimPrn"), 0)) {
        SysLog::logErrT(tr("Ошибки инициализации текущего чека"));
        delete intChek;
        delete intChekRepr;
        intChek = nullptr;
        intChekRepr = nullptr;
        return 602;
    }
    zagPrinted = false;
    // The interpreter answers 1 when it is ready.
    if (fmtChk->init(this, prnType) == 0) {
        SysLog::logErrT(tr("Формат чека."));
        return 601;
    }
    fmtChk->setCp(charLine, charBold);

    const QString desk = nastrterm ? nastrterm->nomKkm.right(2).rightJustified(2, QLatin1Char('0'))
                                   : QStringLiteral("00");
    tapeFile.setFileName(srabPath + QStringLiteral("/dat/") + desk + filePrefix + QStringLiteral(".cht"));
    if (QFileInfo(tapeFile.fileName()).size() > 100000)
        QFile::remove(tapeFile.fileName());
    flInit = true;
    qDebug() << "FrSimPrn::/init ok:" << flAvar << nvramFn;
    if (flAvar) {
        SysLog::logErrT(getErrText(1));
        return 1;
    }
    return 0;
}

int FrSimPrn::term(QWidget *)
{
    qDebug() << "FrSimPrn::term:";
    tapeOpen = false;
    tapeFile.close();
    return saveNVram();
}

void FrSimPrn::initDopCp(FiscReg *source)
{
    qDebug() << "FrSimPrn::initDopCp:" << (source != nullptr);
    srcFr = source;
    if (srcFr && flDopFrOk)
        initDopCpParam();
    else
        srcFr = nullptr;
}

void FrSimPrn::initDopCpParam()
{
    if (!srcFr)
        return;
    fnNumber = srcFr->fnNumber;
    regNumber = srcFr->regNumber;
    inn = srcFr->inn;
    if (getOpt(QStringLiteral("Копировать реквизиты из фиск. ФР")) == QStringLiteral("+")) {
        serialNumber = srcFr->serialNumber;
        // The copy printer works with the requisites in memory; the table
        // that did not take them is named in the log.
        const bool ok = setRekv(QStringLiteral("Заводской номер"), serialNumber) == 0
                        && setRekv(QStringLiteral("ИНН"), inn) == 0
                        && setRekv(QStringLiteral("Регистрационный номер"), regNumber) == 0
                        && setRekv(QStringLiteral("Номер ФН"), fnNumber) == 0 && saveRekv() == 0;
        if (!ok)
            SysLog::logErrT(tr("Реквизиты фиск. ФР не скопированы в таблицу <%1%2/Реквизиты>").arg(tabPrefix, drvNameText));
    }
    qDebug() << "FrSimPrn::initDopCpParam:" << charLine << charBold;
}

int FrSimPrn::setCodec(QString name)
{
    codec = scodecToInt(name);
    return 0;
}

// ---- Settings tables ----

QPair<int, XmlTabDsr *> FrSimPrn::getTabs(const QString &t)
{
    const QString name = SysAdm::prefix + t;
    if (tabDsr) {
        tabDsr->removeXmlObj(name);
    }
    tabsDsr = new XmlTabDsr(name, XmlObj::KindTabVal);
    tabList.clear();
    const QString m = filePrefix;
    setFrTabTO(tabsDsr);
    setFrTab(tabsDsr, &tabList, dtpDsr, m, QStringLiteral(".dtp"), QStringLiteral("Дата,время"), 102, false, false,
             false);
    setFrTabOption(tabsDsr, &tabList, optDsr, m);
    setFrTabRekv(tabsDsr, &tabList, rekvDsr, m);
    setFrTabZagolovok(tabsDsr, &tabList, zagDsr, m);
    setFrTabReklama(tabsDsr, &tabList, reklDsr, m);
    setFrTabOplati(tabsDsr, &tabList, oplDsr, m);
    setFrTab(tabsDsr, &tabList, djaDsr, m, QStringLiteral(".dja"), QStringLiteral("Денежный ящик"), 113, false,
             true, false);
    setFrTab(tabsDsr, &tabList, mrsDsr, m, QStringLiteral(".mrs"), QStringLiteral("Место расчётов"), 114, false,
             true, false);
    setFrTab(tabsDsr, &tabList, snoDsr, m, QStringLiteral(".sno"), QStringLiteral("Системы налогообложения"), 115,
             false, true, false);
    setFrTab(tabsDsr, &tabList, ktnDsr, m, QStringLiteral(".ktn"), QStringLiteral("Маркированные товары"), 116,
             false, true, false);
    setFrTab(tabsDsr, &tabList, mrkDsr, m, QStringLiteral(".mrk"), QStringLiteral("Справочник марок"), 117, false,
             true, false);
    djaFn = QStringLiteral("/prm/%1.dja").arg(m);
    mrsFn = QStringLiteral("/prm/%1.mrs").arg(m);
    snoFn = QStringLiteral("/prm/%1.sno").arg(m);
    ktnFn = QStringLiteral("/prm/%1.ktn").arg(m);
    mrkFn = QStringLiteral("/prm/%1.mrk").arg(m);
    if (tabDsr)
        tabDsr->xmlObjs->append(tabsDsr);
    if (enFrDbg)
        qDebug() << "FrSimPrn::getTabs:" << name << tabList.size();
    return qMakePair(0, tabsDsr);
}

int FrSimPrn::xmlCopy(const QString &ext)
{
    if (tabDsr && tabDsr->fileToXmlFile(filePrefix + ext, QStringLiteral("prm"), true))
        return 0;
    SysLog::logErrT(tr("Ошибка записи XML-копии таблицы %1").arg(filePrefix + ext));
    return 1;
}

int FrSimPrn::loadOptions()
{
    auto opt = [this](const char *n) { return getOpt(QString::fromUtf8(n)); };
    xRptFull = opt("X-отчёт") != QStringLiteral("сокращённый");
    zRptFull = opt("Z-отчёт") != QStringLiteral("сокращённый");
    zagPriOtkr = opt("Печать заголовка") == QStringLiteral("при открытии чека");
    smnPoPervDok = opt("Открытие смены") == QStringLiteral("по первому документу");
    const QString otr = opt("Отрезка чека");
    otrezkaType = otr == QStringLiteral("полная") ? 1 : otr == QStringLiteral("частичная") ? 2 : 0;
    progonDo = intOr(opt("Прогон до отрезки"), 0);
    progonPosle = intOr(opt("Прогон после чека"), 0);
    progonStrok = intOr(opt("Прогон(строк)"), 1);
    smnHours = intOr(opt("Продолжительность смены"), 24);
    pechatChek = opt("Печать чека") != QStringLiteral("не печатать");
    charLine = intOr(opt("Обыкновенных символов в строке"), 32);
    if (charLine < 1)
        charLine = 32;
    charBold = intOr(opt("Жирных символов в строке"), 0);
    if (charBold < 1)
        charBold = charLine / 2;
    levOtstup = intOr(opt("Левый отступ"), 0);
    if (levOtstup < 0)
        levOtstup = 0;
    qrSize = intOr(opt("Размер QR-кода"), 6);
    provBumagi = opt("Проверка наличия бумаги") == QStringLiteral("проверять");
    oneBeznalOpl = opt("Одна безналичная оплата") == QStringLiteral("+");
    return 0;
}

int FrSimPrn::tabFromFile(QString tab)
{
    qDebug() << "FrSimPrn::tabFromFile:" << tab;
    if (tab == QStringLiteral("Дата,время")) {
        const QDate d = QDate::fromString(fileKesh->getReprFromFile(dtpFn, 0, QStringLiteral("Дата"), fmtBare),
                                          QStringLiteral("dd-MM-yy"));
        const QTime tm = QTime::fromString(fileKesh->getReprFromFile(dtpFn, 0, QStringLiteral("Время"), fmtBare),
                                           QStringLiteral("hh:mm"));
        const QDate full = d.isValid() && d.year() < 1970 ? d.addYears(100) : d;
        const bool ok = full.isValid() && tm.isValid() && setClockHook && setClockHook(full, tm);
        qDebug() << "FrSimPrn::tabFromFile dt:" << full << tm << ok;
        return ok ? 0 : 10;
    }
    if (tab == QStringLiteral("Названия оплат")) {
        if (!fileKesh->isFileExists(oplFn) && !setOplDflt())
            return 26;
        QString *names[] = {&oplName2, &oplName3, &oplName4};
        for (int i = 0; i < 3; ++i) {
            const QString n = fileKesh->getReprFromFile(oplFn, i + 1, QStringLiteral("оплата"), fmtBare).trimmed();
            if (!n.isEmpty())
                *names[i] = n;
        }
        if (nastrterm) {
            if (!nastrterm->getChekForOPL2().trimmed().isEmpty())
                oplName2 = nastrterm->getChekForOPL2().trimmed();
            if (!nastrterm->getChekForOPL4().trimmed().isEmpty())
                oplName4 = nastrterm->getChekForOPL4().trimmed();
        }
        return 0;
    }
    if (tab == QStringLiteral("Заголовок"))
        return fileKesh->isFileExists(zagFn) || setZagDflt() ? 0 : 41;
    if (tab == QStringLiteral("Реклама"))
        return fileKesh->isFileExists(reklFn) || setReklDflt() ? 0 : 41;
    if (tab == QStringLiteral("Опции")) {
        if (!fileKesh->isFileExists(optFn) && !setOptDflt())
            return 27;
        return loadOptions();
    }
    if (tab == QStringLiteral("Реквизиты")) {
        if (!fileKesh->isFileExists(rekvFn) && !setRekvDflt())
            return 44;
        bool ok = false;
        r.lastZ = intOr(getRekv(QStringLiteral("Последний Z-отчёт")), 0, &ok);
        r.tekSmena = r.lastZ + 1;
        r.lastDok = intOr(getRekv(QStringLiteral("Последний документ")), 0);
        inn = getRekv(QStringLiteral("ИНН")).trimmed();
        serialNumber = getRekv(QStringLiteral("Заводской номер")).trimmed();
        fnNumber = getRekv(QStringLiteral("Номер ФН")).trimmed();
        regNumber = getRekv(QStringLiteral("Регистрационный номер")).trimmed();
        qDebug() << "FrSimPrn::tabFromFile rekv frzavnom:" << serialNumber;
        return 0;
    }
    if (tab == QStringLiteral("Системы налогообложения")) {
        static const char *names[] = {"Общая", "Упрощенная Доход", "Упрощенная Доход минус Расход",
                                      "Единый налог на вмененный доход", "Единый сельскохозяйственный налог",
                                      "Патентная система налогообложения"};
        taxSystems = 0;
        for (int i = 0; i < 6; ++i)
            if (getSno(QString::fromUtf8(names[i])) == QStringLiteral("+"))
                taxSystems |= quint16(1 << i);
        if (taxSystems == 0)
            taxSystems = 1;
        return 0;
    }
    return 0;
}

int FrSimPrn::tabToFile(QString tab)
{
    qDebug() << "FrSimPrn::tabToFile:" << tab;
    if (tab == QStringLiteral("Дата,время")) {
        const FrTypeStat st = stat(QStringLiteral("tabToFile"));
        if (st.rc)
            return st.rc;
        const bool ok = fileKesh->setReprToFile(dtpFn, 0, QStringLiteral("Дата"), st.date.toString(QStringLiteral("dd-MM-yy")))
                        && fileKesh->setReprToFile(dtpFn, 0, QStringLiteral("Время"), st.time.toString(QStringLiteral("hh:mm")));
        return ok ? 0 : 9;
    }
    if (tab == QStringLiteral("Реквизиты")) {
        if (!rekvDsr)
            return 62;
        const QStringList texts{QString::number(r.lastZ), QString::number(r.lastDok), inn, serialNumber,
                                regNumber, fnNumber};
        int err = 0;
        QByteArray *rec = TabDsr::strListToRec(rekvDsr, texts, &err, true, nullptr, false);
        const bool conv = rec && err < 0 && rec->size() == rekvDsr->recLen;
        const bool ok = conv && fileKesh->setFileIfNotEq(rekvFn, *rec);
        delete rec;
        if (!ok)
            return 62;
        return xmlCopy(QStringLiteral(".rkv")) == 0 ? 0 : 62;
    }
    return 0;
}

int FrSimPrn::tabNoFile(QString) { return 0; }

QPair<int, QString> FrSimPrn::tabProg(QString id, QWidget *)
{
    if (id == QStringLiteral("sostRasch"))
        return qMakePair(1, tr("Отчёт не реализован"));
    if (id == QStringLiteral("smnOtkr")) {
        if (r.smenaStat == 1)
            return qMakePair(0, tr("Смена уже открыта"));
        const int rc = smenaOtkr(99, tr("Сисадмин"), true);
        return qMakePair(rc, rc ? getErrText(rc) : tr("Открытие смены выполнено"));
    }
    if (id == QStringLiteral("smnZakr")) {
        const int rc = zRpt(intChek).rc;
        return qMakePair(rc, rc ? getErrText(rc) : tr("Закрытие смены выполнено"));
    }
    return qMakePair(0, QString());
}

QString FrSimPrn::getOpt(const QString &name)
{
    return optFn.isEmpty() ? QString() : fileKesh->getReprFromFile(optFn, 0, name, fmtBare).trimmed();
}

namespace {

// One field of row 0 written only when the field takes the text as it is
// (an item of a choice, a number of an integer field).
bool setField(const QString &fn, BinTabDsr *dsr, const QString &name, const QString &text)
{
    BinFldDsr *fld = dsr ? TabDsr::getTabFld(dsr, name) : nullptr;
    if (fn.isEmpty() || !fld)
        return false;
    QByteArray rec = fileKesh->getRec(fn, 0);
    if (rec.size() != dsr->recLen)
        return false;
    return TabDsr::reprToRec(text, &rec, fld, true) && fileKesh->setRec(fn, 0, rec);
}

} // namespace

int FrSimPrn::setOpt(const QString &name, const QString &text)
{
    if (!setField(optFn, optDsr, name, text))
        return 61;
    return xmlCopy(QStringLiteral(".opt")) == 0 ? 0 : 61;
}

QString FrSimPrn::getRekv(const QString &name)
{
    const QString v = rekvFn.isEmpty() ? QString() : fileKesh->getReprFromFile(rekvFn, 0, name, fmtBare);
    qDebug() << "FrSimPrn::getRekv:" << name << v;
    return v;
}

int FrSimPrn::setRekv(const QString &name, const QString &text)
{
    return setField(rekvFn, rekvDsr, name, text) ? 0 : 62;
}

QString FrSimPrn::getSno(const QString &name)
{
    return fileKesh->getReprFromFile(snoFn, 0, name, fmtBare).trimmed();
}

int FrSimPrn::saveRekv()
{
    const int rc = xmlCopy(QStringLiteral(".rkv"));
    const int s = saveNVram();
    const int l = loadNVram();
    qDebug() << "FrSimPrn::saveRekv:" << rekvFn << s << l;
    // The memory not written or not read back is worse than a missing copy.
    if (s != 0)
        return s;
    if (l != 0)
        return l;
    return rc;
}

namespace {

bool writeTable(const QString &fn, BinTabDsr *dsr, const QStringList &texts, const QString &msg)
{
    bool ok = dsr && dsr->flds && !dsr->flds->isEmpty();
    QByteArray all;
    for (int i = 0; ok && i < texts.size(); ++i) {
        QByteArray rec = dsr->dfltRec;
        ok = TabDsr::reprToRec(texts.at(i), &rec, dsr->flds->first(), false);
        all.append(rec);
    }
    ok = ok && fileKesh->setFile(fn, all);
    if (!ok)
        SysLog::logErrT(msg);
    return ok;
}

} // namespace

bool FrSimPrn::setOptDflt()
{
    const bool ok = fileKesh->creFileDflt(optFn) == 0;
    if (!ok)
        SysLog::logErrT(tr("Ошибка создания файла <ФР/%1/Опции>").arg(drvNameText));
    return ok;
}

bool FrSimPrn::setRekvDflt()
{
    const bool ok = fileKesh->creFileDflt(rekvFn) == 0;
    if (!ok)
        SysLog::logErrT(tr("Ошибка создания файла <ФР/%1/Реквизиты>").arg(drvNameText));
    return ok;
}

bool FrSimPrn::setZagDflt()
{
    return writeTable(zagFn, zagDsr, QStringList{QString(), QString(), QString(), QString(), QString(), QString()},
                      tr("Ошибка создания файла <ФР/%1/Заголовок>").arg(drvNameText));
}

bool FrSimPrn::setReklDflt()
{
    return writeTable(reklFn, reklDsr, QStringList{tr("%цСпасибо за покупку"), QString(), QString(), QString()},
                      tr("Ошибка создания файла <ФР/%1/Реклама>").arg(drvNameText));
}

bool FrSimPrn::setOplDflt()
{
    return writeTable(oplFn, oplDsr, QStringList{oplName1, oplName2, oplName3, oplName4},
                      tr("Ошибка создания файла <ФР/%1/Названия оплат>").arg(drvNameText));
}

int FrSimPrn::setNalogi()
{
    qDebug() << "FrSimPrn::setNalogi:" << dopFlag;
    if (!nalogi)
        return 0;
    struct N { const char *name; int nom; int rate; };
    static const N list[] = {{"НДС 20%", 1, 2000},   {"НДС 10%", 2, 1000},     {"НДС 20/120%", 5, 2000},
                             {"НДС 10/110%", 6, 1000}, {"НДС 0%", 3, 0},        {"НДС не облагается", 4, 0},
                             {"НДС 5%", 7, 500},     {"НДС 7%", 8, 700},       {"НДС 5/105%", 9, 500},
                             {"НДС 7/107%", 10, 700}, {"НДС 22%", 11, 2200},   {"НДС 22/122%", 12, 2200}};
    // A rate the tax table did not take would put a wrong VAT on receipts
    // (a model without its table file writes nothing and takes nothing).
    bool taxesOk = true;
    for (const N &n : list)
        taxesOk = nalogi->setNalog(dopFlag, n.nom, n.rate, QString::fromUtf8(n.name)) != 0 && taxesOk;
    taxesOk = nalogi->setXml(dopFlag) && taxesOk;
    qDebug() << "FrSimPrn::/setNalogi ok:" << taxesOk;
    if (!taxesOk && !nalogi->getNlgFrFn(dopFlag).isEmpty()) {
        SysLog::logErrT(getErrText(79));
        return 79;
    }
    return 0;
}

void FrSimPrn::getVerFfd()
{
    ffdVersion = 1;
    const QString v = getOpt(QStringLiteral("Версия ФФД"));
    if (v == QStringLiteral("1.05"))
        ffdVersion = 2;
    else if (v == QStringLiteral("1.1"))
        ffdVersion = 3;
    else if (v == QStringLiteral("1.2"))
        ffdVersion = 4;
}

// ---- Error texts ----

void FrSimPrn::setErrList()
{
    noErrFile = false;
    QFile f(srabPath + QStringLiteral("/err/frsimul.err"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        noErrFile = true;
        return;
    }
    errList.clear();
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.remove(QLatin1Char('\r'));
    errList = text.split(QLatin1Char('\n'));
    if (!errList.isEmpty() && errList.last().isEmpty())
        errList.removeLast();
}

QString FrSimPrn::getErrText(int rc)
{
    const QString err = tr("Ошибка ");
    if (rc == 65)
        return err + QString::number(rc) + QStringLiteral(". ") + m_lasterr;
    if (rc == 1)
        return err + QString::number(rc) + QStringLiteral(". ") + avarText;
    if (rc == 52)
        return m_lasterr;
    bool found = false;
    const QString common = getErrTabText(rc, &found, QString());
    if (found)
        return err + common;
    if (noErrFile)
        return err + QString::number(rc) + tr(". Нет файла ошибок");
    if (rc >= 0 && rc < errList.size())
        return err + errList.at(rc);
    return err + QString::number(rc) + tr(". Нет текста ошибки");
}

FrTypeStat FrSimPrn::errToStat(int rc)
{
    FrTypeStat st = stat(QStringLiteral("errToStat"));
    st.rc = rc;
    st.rcBak = rc;
    return st;
}

// ---- Fixed answers ----

int FrSimPrn::charPerLine() { return charLine; }
int FrSimPrn::charPerBold() { return charBold; }

int FrSimPrn::setKKM(QString kkm)
{
    kkmNumber = kkm;
    return 0;
}

int FrSimPrn::setINN(QString innText)
{
    inn = innText;
    return 0;
}

QPair<int, QString> FrSimPrn::getINN() { return qMakePair(0, inn); }
QString FrSimPrn::drvName() { return drvNameText; }
QString FrSimPrn::frName() { return frNameText; }

TypeReg FrSimPrn::getReg(QString name, bool *)
{
    return getRegFrom(&regs, name);
}

int FrSimPrn::getErr24chasa() { return 13; }
int FrSimPrn::getFlFN() { return flFN ? 1 : 0; }

int FrSimPrn::getLastFdRekv(FrTypeFdRekv *rekv)
{
    if (rekv) {
        rekv->rc = 0;
        rekv->fdNumber = r.lastFd;
        rekv->date = dateDok;
        rekv->time = timeDok;
        rekv->fiscalSign = lastFd;
        rekv->fnNumber = fnNumber;
    }
    return flFN ? 1 : 0;
}

void FrSimPrn::setProvBumagi(int mode) { provBumagi = mode; }
// The software register prints no document of a fiscal storage: the
// documents, the archive report and the registration reports are refused
// with "Команда не поддерживается", never answered as printed.
int FrSimPrn::rptNomDok(int, int) { return 36; }
int FrSimPrn::getBaudRate() { return 0; }
int FrSimPrn::setBaudRate(int) { return 0; }
int FrSimPrn::startAvtoriz() { return 0; }
int FrSimPrn::stopAvtoriz() { return 0; }
int FrSimPrn::testIoOFD() { return 0; }
int FrSimPrn::testLink() { return 0; }
int FrSimPrn::rptArhFN(int) { return 36; }
int FrSimPrn::testChek(JrnCurCh *) { return 0; }
int FrSimPrn::execRptReg(FrRegRecord *) { return 36; }
int FrSimPrn::execRptPere(FrRegRecord *) { return 36; }
int FrSimPrn::getItogiReg(FrRegRecord *) { return 0; }
int FrSimPrn::enOpenChek() { return flChekOpen ? 0 : 1; }
int FrSimPrn::waitEndPech() { return 0; }

int FrSimPrn::servOper()
{
    qDebug() << "FrSimPrn::servOper:";
    return 0;
}

bool FrSimPrn::hookCode(const QString &name, int *code)
{
    if (!enFrDbg)
        return false;
    QFile f(srabPath + QStringLiteral("/dat/") + name);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool ok = false;
    const int v = QString::fromUtf8(f.readLine()).trimmed().toInt(&ok);
    if (!ok)
        return false;
    SysLog::logText(tr("ФР:Тестовый код %1 из файла <%2>.").arg(v).arg(name));
    *code = v;
    return true;
}
