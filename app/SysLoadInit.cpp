// The start-up sequence: from an empty process to the end of the start-up,
// over the loaders, factories and components of the start-up object.

#include "app/SysLoad.h"
#include "marking/KtnPrd.h"

#include "admin/KasAdmRpt.h"
#include "devices/Pinpad.h"
#include "admin/Reports.h"
#include "app/AvtMain.h"
#include "app/ProgramGlobals.h"
#include "app/SysLoadWin.h"
#include "tables/XmlNamRel.h"
#include "ui/ErrLoadWin.h"
#include "app/TermProc.h"
#include "common/FileUtils.h"
#include "common/SeedScope.h"
#include "devices/PortLists.h"
#include "net/Obmen.h"
#include "fiscal/FiscReg.h"
#include "MUSBSignal.h"
#include "fiscal/FdFormat.h"
#include "journal/JrnFromLog.h"
#include "settings/NastrTerm.h"
#include "settings/SfpBar.h"
#include "settings/SfpSlf.h"
#include "settings/ParmXml.h"
#include "tables/FileKesh.h"
#include "tables/NumToText.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "ui/TabViews.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

QString klav_type = QStringLiteral("std");
bool ldErrFlag = false;

namespace {

void events()
{
    QCoreApplication::processEvents();
}

QString pair(const QString &name, bool value)
{
    return QStringLiteral("%1=%2 ").arg(name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

QString pairInt(const QString &name, int value)
{
    return QStringLiteral("%1=%2 ").arg(name).arg(value);
}

void logLines(const QString &text, bool notTrim = false)
{
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        if (notTrim)
            SysLoad::logTextNotTrim(line);
        else
            SysLoad::logText(line);
    }
}

} // namespace

// The keyboard kind from the relation "клавиатура", else from the first
// record of the keyboard table; sets klav_type and dk_type. Answers the
// kind's relation value for the log.
QString SysLoad::setKlavKind()
{
    static const QStringList relValues{QStringLiteral("СТД"), QStringLiteral("АЛТ"), QStringLiteral("ПК"),
                                       QStringLiteral("ПОС")};
    static const QStringList tabValues{tr("стандартная"), tr("альтернативная"), QStringLiteral("ПК"),
                                       QStringLiteral("ПОС")};
    int kind = 0;
    QString value;
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(QStringLiteral("клавиатура")) : nullptr;
    if (rel) {
        kind = relValues.indexOf(TabDsr::getRelItemValue(QStringLiteral("papka"), rel->rel).trimmed());
        if (kind < 0)
            kind = 0;
        value = relValues.at(kind);
    } else {
        const QString file = devFile(tr("Клавиатура"));
        BinTabDsr *dsr = nullptr;
        if (!file.isEmpty() && tabDsr && tabDsr->fileFromXmlFile(file, QStringLiteral("prm"), false, false)
            && fileKesh && (dsr = fileKesh->getFileDsr(file))) {
            BinFldDsr *fld = TabDsr::getTabFld(dsr, tr("тип"));
            kind = fld ? tabValues.indexOf(fileKesh->getReprFromFile(file, 0, fld, QString()).trimmed()) : -1;
            if (kind < 0)
                kind = 0;
            else
                value = relValues.at(kind);
        }
    }
    kbdType = kind;
    klav_type = kind == 1 ? QStringLiteral("alt") : QStringLiteral("std");
    if (kind == 2 || kind == 3)
        dk_type = (kind == 2 ? QStringLiteral("pk") : QStringLiteral("ps")) + dk_type.mid(2);
    return value;
}

// A copy held back until its table's description is complete is taken up
// with the next retry of the parameter store. A folder without that copy has
// nothing to take up: naming it would fail every retry and mark the
// parameter folder as made with errors.
static void retryCopy(const QString &name)
{
    parmXml->slSkipXml.removeAll(name);
    if (QFile::exists(SysLoad::workPath(QStringLiteral("prmxml/")) + name))
        parmXml->slErrXml << name;
}

// The test mode: the entry "режим тестирования" of "config.xml" with the
// value "1" or "да"; off without it. Only in test mode do the test aids
// (key scripts, test keys, the emulated scanner) act.
void SysLoad::setTestMode()
{
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(QStringLiteral("режим тестирования")) : nullptr;
    const QString value =
        rel ? TabDsr::getRelItemValue(QStringLiteral("papka"), rel->rel).trimmed().toLower() : QString();
    flTestMode = value == QLatin1String("1") || value == QStringLiteral("да");
    logText(QStringLiteral("SysLoad: режим тестирования %1.").arg(flTestMode ? tr("включён") : tr("выключен")));
}

// A guarded load: a non-zero answer of a loader opens the reload prompt;
// true when the sequence must end there.
bool SysLoad::guarded(int rc)
{
    if (rc == 0)
        return false;
    // What was read ahead may be mended meanwhile: it is read again.
    if (tabDsr)
        tabDsr->dropPreload();
    return setReloadPb(false) != 0;
}

void SysLoad::init()
{
    // A. Reset and early state.
    startTime = QDateTime::currentDateTime();
    startErr = false;
    if (!pUprKey)
        pUprKey = new QList<int>;
    if (!pMdfKey)
        pMdfKey = new QList<int>;
    *pUprKey = {0x1000020, 0x1000021, 0x1000023, 0x1001103};
    *pMdfKey = {0x2000000, 0x4000000, 0x8000000, 0x8000000};
    pwidScMc = nullptr;
    nastrterm = nullptr;
    srabPath.clear();
    isNetZapr = false;
    isSpravMod = false;
    if (!termProc)
        termProc = new TermProc();
    if (!obmen)
        obmen = new Obmen();
    Obmen::setMdmPortLister(getMdmUsbArray);
    pjrnfromlog = nullptr;
    flStartUp = true;
    flToLog = true;
    flWinActive = true;
    flLogOk = false;
    ldErrFlag = true;
    errPrefix = tr("Ошибка:");
    setRaznConst();
    termProc->initDkDp();
    flEarlyExit = true;
    flLoadMsg = true;

    // Without a start folder the error file would land in the current folder.
    if (!sappPath->isEmpty() && !openLoadErrFile())
        logText(tr("SysLoad: файл ошибок загрузки не открыт."));
    loadMsgList.clear();
    loadMsgList << curver;
    logText(curver);
    logText(QStringLiteral("SysLoad: Начало работы ************************ ") + curver);
    setSysLoadWin();
    setErrLoadWin();

    // B. Start folder and system folders.
    if (sappPath->isEmpty()) {
        loadMsgList << tr("Инициализация конфигурации.") << tr("Нет пути для рабочих папок.");
        setFatalError();
        return;
    }
    if (!QDir(*sappPath).exists()) {
        loadMsgList << tr("Инициализация конфигурации.") << tr("Отсутствует корневая папка - %1.").arg(*sappPath);
        setFatalError();
        return;
    }
    loadMsgList << tr("Создание системных файлов и папок.");
    if (!tstcreRootAll()) {
        setFatalError();
        return;
    }
    flEarlyExit = false;
    flLoadMsg = false;
    setTestMode();
    if (errLoadWin)
        errLoadWin->hide();
    if (loadWin)
        loadWin->show();

    // C. Log and status line.
    toppsrazdel(tr("Инициализация конфигурации"));
    setTermStateWin();
    if (!setLog())
        lastErrSubMsg(1, tr("Журнал работы не открыт в папке log."));
    pfdformat = new FdFormat();
    if (const int rc = pfdformat->init(); rc != 0)
        lastErrSubMsg(1, tr("Описания реквизитов ФД не загружены (код %1).").arg(rc));

    // D. Descriptions, the user part first.
    toppsrazdel(tr("Загрузка параметров"));
    if (guarded(setParm(QStringLiteral("/userdata/tab/"), tr("Пользовательская часть конфигурации таблиц."),
                        QStringLiteral("/tab/"))))
        return;
    if (guarded(setParm(QStringLiteral("/tab/"), tr("Конфигурация таблиц."), QString())))
        return;
    QStringList sysFiles{QStringLiteral("sysadm.xml"), QStringLiteral("style.xml")};
    if (guarded(setFilParm(QStringLiteral("/userdata/sys/"), tr("Пользовательская часть системной конфигурации."),
                           sysFiles, QStringLiteral("/sys/"), false)))
        return;
    if (guarded(setFilParm(QStringLiteral("/sys/"), tr("Системная конфигурация."), sysFiles, QString(), true)))
        return;
    preloadScreens();
    fileKesh = new FileKesh();
    fileKesh->init();
    if (!sysAdm)
        sysAdm = new SysAdm();
    sysAdm->setKeshFileAttr();
    setUnitEnumItems();

    // E. Settings objects.
    const bool dook = testDopObor();
    events();
    toppsrazdel(tr("Проверка дополнительных компонент"));
    const bool dkdus = testDopKompDus();
    const bool dkskd = testDopKompSkd();
    const bool dksbp = testDopKompSbp();
    const bool dkdom = testDopKompDom();
    events();
    toppsrazdel(QStringLiteral("SysLoad: Общепит"));
    if (!sfpbar)
        sfpbar = new SfpBar();
    sfpBarRez = sfpbar->init();
    toppsrazdel(QStringLiteral("SysLoad: Самообслуживание"));
    if (!sfpslf)
        sfpslf = new SfpSlf();
    sfpSlfRez = sfpslf->init();
    sysAdm->setKeshFileAttr();
    toppsstroka();
    events();
    kasadmrpt = new KasAdmRpt();
    connect(kasadmrpt, &KasAdmRpt::snTerm, this, &SysLoad::slTerm);
    KasAdmRpt::bankRptCheks = [](FrTypeSmnBeznalRpt *rpt) { return pinpad ? pinpad->rptCheks(rpt) : 1; };
    KasAdmRpt::bankTestLink = [](bool *present) {
        *present = pinpad != nullptr;
        return pinpad && pinpad->testLink() ? 1 : 0;
    };
    const bool kar = true;
    toppsstroka();
    nastrterm = new NastrTerm();
    if (!nastrterm->initFkDsr())
        logErrT(tr("SysLoad: описание функциональных клавиш не загружено."));
    parmXml = new ParmXml();
    TypeParmRez rez;
    if (QDir(workPath(QStringLiteral("prmxml"))).exists()) {
        parmXml->slSkipXml << QStringLiteral("admrpt.kfg.xml") << QStringLiteral("kasrpt.kfg.xml")
                           << QStringLiteral("fk_opt.bin.xml");
        rez = parmXml->parmFromXmlIfNotEq();
    }
    toppsrazdel(tr("Инициализация обмена"));
    const bool oko = obmen->init();
    termProc->testKasDk();
    if (guarded(setParm(QStringLiteral("/prm/"), tr("Конфигурация изменяемых таблиц."), QString())))
        return;

    // F. Keyboard and screen descriptions.
    const QString kbdValue = setKlavKind();
    logText(tr("Клавиатура тип %1.").arg(kbdValue));
    logText(tr("Тип клавиатуры %1.").arg(klav_type));
    QStringList kbdFiles{QStringLiteral("stdkbd.xml.") + klav_type};
    if (guarded(setFilParm(QStringLiteral("/sys/"), tr("Системная конфигурация."), kbdFiles, QString(), true)))
        return;
    logText(QStringLiteral("SysLoad: Настройки ККТ"));
    if (!nastrterm->init() && guarded(-1))
        return;
    obmen->setUsbSignal(termProc->flUsbSignal);
    termProc->modemPort = obmen->modemPort();
    const bool okom = obmen->mdminit();
    logText(QStringLiteral("Пользовательская конфигурация. -----------------------------------------------------"));
    const QString userSys = tr("Пользовательская часть системной конфигурации.");
    if (nastrterm->getSfpBar()
        && guarded(setBarDopParm(QStringLiteral("/userdata/sys/"), userSys, dk_type, QStringLiteral("/sys/"))))
        return;
    if (nastrterm->getSfpSlf()
        && guarded(setSlfDopParm(QStringLiteral("/userdata/sys/"), userSys + QLatin1Char('.'), dk_type,
                                 QStringLiteral("/sys/"))))
        return;
    if (guarded(setDopParm(QStringLiteral("/userdata/sys/"), userSys, dk_type, QStringLiteral("/sys/"))))
        return;
    if (guarded(setParm(QStringLiteral("/userdata/sys/"), tr("Пользовательская часть системной конфигурации"),
                        QStringLiteral("/sys/"))))
        return;
    if (guarded(setParm(QStringLiteral("/userdata/usr/"), tr("Пользовательская часть пользовательской конфигурации."),
                        QStringLiteral("/usr/"))))
        return;
    logText(QStringLiteral("Системная конфигурация. -----------------------------------------------------------"));
    const QString sysText = tr("Системная конфигурация.");
    if (nastrterm->getSfpBar() && guarded(setBarDopParm(QStringLiteral("/sys/"), sysText, dk_type, QString())))
        return;
    if (nastrterm->getSfpSlf() && guarded(setSlfDopParm(QStringLiteral("/sys/"), sysText, dk_type, QString())))
        return;
    if (guarded(setDopParm(QStringLiteral("/sys/"), sysText, dk_type, QString())))
        return;
    if (guarded(setParm(QStringLiteral("/sys/"), sysText, QString())))
        return;
    if (guarded(setParm(QStringLiteral("/usr/"), tr("Пользовательская конфигурация."), QString())))
        return;
    tabDsr->dropPreload();
    sysAdm->setKeshFileAttr();

    // G. Terminal services and components.
    flStartUp = false;
    const bool okt = termProc->init();
    termProc->setDkParm();
    termProc->setRabObmPath();
    pnumToText = new NumToText();
    if (setVarkokas() == 0)
        logErrT(tr("SysLoad: вариант кассы не записан."));
    toppsrazdel(tr("Загрузка компонентов"));
    lastErrMsg(0, curver);
    lastErrMsg(0, tr("Инициализация компонент."));
    const bool kpok = loadAndTestKomp();
    if (!kpok)
        lastErrSubMsg(1, tr("Ошибки. См. \"%1\".").arg(QStringLiteral("SysLoad::loadAndTestKomp:")));
    if (!nastrterm->initFkFn())
        logErrT(tr("SysLoad: функциональные клавиши не загружены."));
    retryCopy(QStringLiteral("fk_opt.bin.xml"));
    if (!nastrterm->dopInitFk())
        logErrT(tr("SysLoad: дополнительные функциональные клавиши не загружены."));
    rez = parmXml->parmFromErrListXmlIfNotEq(true, protLoadLevel > 0);

    // H. Devices.
    toppsrazdel(tr("Проверка дополнительного оборудования"));
    givePorts();
    toppsrazdel(tr("Инициализация ФР"));
    static_cast<void>(doFiskReg()); // its state is flFrOk, its text in the load messages
    events();
    toppsrazdel(tr("Инициализация доп. ФР"));
    static_cast<void>(doDopFiskReg()); // its state is flDopFrOk, its text in the load messages
    events();
    rez = parmXml->parmFromErrListXmlIfNotEq(true, protLoadLevel > 0);
    static_cast<void>(doDopPrn()); // each printer's state and text are in the load messages
    events();
    toppsrazdel(tr("Инициализация дисплея покупателя"));
    const bool dpok = doDpPok();
    events();
    toppsrazdel(tr("Инициализация дисплея Qr-кода"));
    const bool dqok = doDqrPok();
    events();
    toppsrazdel(tr("Инициализация сканера штрихкодов"));
    const bool scok = doScaner();
    events();
    toppsrazdel(tr("Инициализация весов"));
    const bool wgok = doWgt();
    events();
    toppsrazdel(tr("Инициализация картридера"));
    const bool mcok = doMagCard();
    events();
    toppsrazdel(tr("Инициализация пинпада"));
    const bool ppok = doPinpad();
    events();
    toppsrazdel(tr("Инициализация доп. пинпада"));
    const bool dppok = doDopPinpad();
    events();
    connect(obmen, &Obmen::snBegProcDev, this, &SysLoad::slProcAdd, Qt::UniqueConnection);
    connect(obmen, &Obmen::snEndProcDev, this, &SysLoad::slProcDel, Qt::UniqueConnection);
    connect(this, &SysLoad::sgTtyUsbAdd, this, &SysLoad::slTtyUsb, Qt::UniqueConnection);
    connect(this, &SysLoad::sgTtyUsbRem, this, &SysLoad::slTtyUsb, Qt::UniqueConnection);
    connect(this, &SysLoad::sgTtyAcmAdd, this, &SysLoad::slTtyAcm, Qt::UniqueConnection);
    connect(this, &SysLoad::sgTtyAcmRem, this, &SysLoad::slTtyAcm, Qt::UniqueConnection);
    events();

    // I. Additional components.
    toppsrazdel(tr("Установка дополнительных компонент"));
    const int dusrc = dkDopUchSys();
    events();
    const bool eq = dkEgais();
    events();
    const bool ktn = dkKtn();
    lastErrMsg(0, tr("Маркировка."));
    if (!ktn) {
        lastErrSubMsg(1, tr("   Ошибки инициализации. См. \"%1\".").arg(QStringLiteral("KtnPrd::init:")));
        if (pktnprd && !pktnprd->getLastText().isEmpty())
            lastErrSubMsg(1, QStringLiteral("   %1.").arg(pktnprd->getLastText()));
    }
    const bool agt = dkAgt();
    lastErrMsg(0, tr("Агент."));
    if (!agt)
        lastErrSubMsg(1, tr("В журнале нет операции TVL_AGTNAIM."));
    events();
    rez = parmXml->parmFromErrListXmlIfNotEq(true, protLoadLevel > 0);
    // The parameter files of the configured back office stay, also when its
    // link failed to start: they hold its settings for the next start.
    cleanPrm(QStringLiteral("dus*.*"), QStringLiteral("dus."), dusId);
    const bool sk = dkSkidka();
    events();
    cleanPrm(QStringLiteral("skd*.*"), QStringLiteral("skd."), skdId);
    events();
    events();
    pjrnfromlog = new JrnFromLog();
    lastErrMsg(0, tr("Отчёты"));
    bool r = false;
    reports = new Reports(&r);
    Reports::startThreadPerRpt = [](const QString &file) { SysLoad::startThreadPerRpt(file); };
    for (const QString &name : {QStringLiteral("admrpt.kfg.xml"), QStringLiteral("kasrpt.kfg.xml")})
        retryCopy(name);
    rez = parmXml->parmFromErrListXmlIfNotEq(true, protLoadLevel > 0);
    events();

    // J. Summary.
    const bool equipOk = okt && kpok && dook && dpok && wgok && ppok && dqok && dppok;
    const bool kompOk = dkdus && dkskd && dksbp && dkdom && dusrc == 0 && sk && kar && r && eq && ktn && agt;
    logLines(tr("Результаты инициализации. ") + pair(tr("Настройки терминала"), okt)
             + pair(tr("Загрузка компонентов"), kpok) + pair(tr("Тест доп. оборудования"), dook)
             + pair(tr("Дисплей покупателя"), dpok) + pair(tr("Весы"), wgok) + pair(tr("Пинпад"), ppok)
             + pair(tr("Доп. пинпад"), dppok) + pair(tr("Дисплей QR-кода"), dqok) + pair(tr("Обмен"), oko)
             + pair(tr("Обмен-модем"), okom) + QStringLiteral("\nРезультаты инициализации 1. ")
             + pair(tr("Сканер"), scok) + pair(tr("Картридер"), mcok));
    if (!kompOk)
        logErrT(tr("Доп.компоненты: %1")
                    .arg(QStringLiteral("\r\n") + pair(QStringLiteral("dkdus"), dkdus)
                         + pair(QStringLiteral("dkskd"), dkskd) + pair(QStringLiteral("dksbp"), dksbp)
                         + pair(QStringLiteral("dkdom"), dkdom) + pairInt(QStringLiteral("dusrc"), dusrc)
                         + pair(QStringLiteral("sk"), sk) + pair(QStringLiteral("kar"), kar)
                         + pair(QStringLiteral("r"), r) + pair(QStringLiteral("eq"), eq)
                         + pair(QStringLiteral("ktn"), ktn) + pair(QStringLiteral("agt"), agt)
                         + pair(tr("Оплата по СБП"), dksbp) + QStringLiteral("\r\n")
                         + pair(tr("Доп. обработка марок"), dkdom) + QStringLiteral("\r\n")));
    sysAdm->setKeshFileAttr();
    {
        const TypeParmRez last = parmXml->parmFromErrListXmlIfNotEq(false, protLoadLevel > 0);
        if (last.code != 0 || rez.code == 0)
            rez = last;
    }

    // K. The login window.
    bool oka = false;
    if (!avtMain)
        avtMain = new AvtMain(nullptr, &oka);
    if (oka) {
        connect(avtMain, &AvtMain::snTerm, this, &SysLoad::slTerm);
        connect(avtMain, &AvtMain::snRunExt, this, &SysLoad::slRunExt);
        connect(avtMain, &AvtMain::snRun, this, &SysLoad::slRun);
    }
    termProc->testKasDk();
    flErrFound = false;
    if (!equipOk || !oka || !oko || !okom) {
        flErrFound = true;
        logErrT(tr("Проверка конфигурации. Обнаружены ошибки."));
        logText(tr("Проверка конфигурации. Ошибка при значении 0."));
        logErrT(QStringLiteral("init okdopobor okdopkomp oka oko okom: доп.оборуд.=%1 доп.комп.=%2 авториз.=%3 "
                               "обмен=%4 обмен.модем=%5")
                    .arg(int(equipOk))
                    .arg(int(kompOk))
                    .arg(int(oka))
                    .arg(int(oko))
                    .arg(int(okom)));
        if (!equipOk)
            logErrT(QStringLiteral("SysLoad::init okt=%1 kpok=%2 dook=%3 dpok=%4 scok=%5 wgok=%6 mcok=%7")
                        .arg(int(okt))
                        .arg(int(kpok))
                        .arg(int(dook))
                        .arg(int(dpok))
                        .arg(int(scok))
                        .arg(int(wgok))
                        .arg(int(mcok)));
        if (!sk)
            logErrT(QStringLiteral("init skok=%1").arg(0));
        if (dusrc != 0)
            logErrT(QStringLiteral("init dusrc=%1").arg(dusrc));
    }
    if (rez.code != 0) {
        logErrT(QStringLiteral("init rezprm=%1").arg(rez.code));
        logLines(rez.text);
    }
    if (!kompOk) {
        flErrFound = true;
        logErrT(tr("Проверка конфигурации. Ошибки компонент. См. протокол."));
        if (dusrc == 2)
            logText(QStringLiteral("Zovarad. Перезагрузите модуль."));
    }
    if (flErrFound)
        errFoundMsg = tr("Проверка конфигурации. Обнаружены ошибки. См. протокол, раздел Результаты "
                         "инициализации.\r\n");
    ldErrFlag = false;
    // The tables a new work folder was filled with are on the disk before
    // anyone works with them; failing that the next start fills it anew.
    if (!SeedScope::close())
        logErrT(tr("SysLoad: параметры новой рабочей папки не записаны на диск; при следующем запуске она будет заполнена заново."));
    if (oka) {
        slProd();
        avtMain->setVerNet();
        if (avtMain->verLabel())
            avtMain->verLabel()->hide();
    }
    // the files the start-up made (the users table among them) are the
    // program's alone; those of the login window's modes too, once they are
    // built
    if (!(avtMain && avtMain->isStartPending()))
        static_cast<void>(makeWorkPrivate()); // logs a folder it could not close; the start goes on
    logText(QStringLiteral("SysLoad::init /slProd:") + pair(tr("ФР"), flFrOk) + pair(tr("Доп.ФР"), flDopFrOk));
    logLines(QStringLiteral("SysLoad::/init:\r\n")
                 + QStringLiteral("\r\n-------------------- Результаты инициализации ----------------------\r\n")
                 + lastErr + QStringLiteral("\r\n-------------------------------------------------------------------"),
             true);
    if (termProc && termProc->flUsbSignal) {
        MUSBSignal *usb = MUSBSignal::instance();
        connect(usb, &MUSBSignal::deviceAdd, this, &SysLoad::deviceAdd, Qt::UniqueConnection);
        connect(usb, &MUSBSignal::deviceChange, this, &SysLoad::deviceChange, Qt::UniqueConnection);
        connect(usb, &MUSBSignal::deviceRemove, this, &SysLoad::deviceRemove, Qt::UniqueConnection);
    }
}

void SysLoad::cleanPrm(const QString &pattern, const QString &common, const QString &inUse)
{
    QStringList keep{common};
    if (!inUse.isEmpty())
        keep << inUse;
    delFile(srabPath + QStringLiteral("/prm"), pattern, keep);
}
