// SysLoad: the register models, the main register's factory and the removal
// of parameter files of drivers not in use.
#include "app/SysLoad.h"

#include "app/ProgramGlobals.h"
#include "common/FileUtils.h"
#include "devices/DeviceParams.h"
#include "devices/FrSimul.h"
#include "devices/mercury/FrMerkurFn.h"
#include "devices/mercury/FrMerkurFn12.h"
#include "devices/shtrih/FrShtrih.h"
#include "devices/shtrih/FrShtrihCP.h"
#include "devices/mstar/FrMStar.h"
#include "devices/printer/FrVstrCP.h"
#include "devices/printers/FrCustomCP.h"
#include "devices/printers/FrEscPosCP.h"
#include "devices/printers/FrRidozPP7XCP.h"
#include "devices/simulators/FrSimul3.h"
#include "devices/standalone/FrDopCP.h"
#include "fiscal/FrNo.h"
#include "directories/Nalogi.h"
#include "directories/SpravTov.h"
#include "settings/NastrTerm.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"
#include "tables/FileKesh.h"
#ifdef Q_OS_WIN
#include "platform/windows/devices/WinFr.h"
#endif

#include <QCoreApplication>
#include <QDebug>

namespace {

// A register model of this build: its name, kind and whether its driver is
// part of the build yet.
struct FrModel {
    const char *name;
    int kind;
    bool built;
};

// The order is the one the main register's factory walks.
const FrModel FrModels[] = {
    {"Симулятор", 2, true},     {"Симулятор2", 1, true},      {"Симулятор3", 0, true},
    {"ЧП на базе Доп.ФР", 1, true}, {"ШТРИХ-ФР", 0, true},     {"ШТРИХ-ФР ЧП", 1, true},
    {"MStar", 0, true},          {"ESC/POS ЧП", 1, true},      {"RidozPP7X ЧП", 1, true},
    {"CUSTOM ЧП", 1, true},      {"Меркурий-119Ф", 0, true},
#ifdef Q_OS_WIN
    {"АТОЛ_DRV-ФР", 0, true},   {"АТОЛ_DRV-ФР ЧП", 1, false}, {"MSPOS ЧП", 1, true},
    {"ВикиПринт_DRV-ФР", 0, true}, {"POScenterUF", 0, true}, {"AtolUF", 0, true},
#else
    {"Меркурий-119Ф1.2", 0, true}, {"Встроенный ЧП", 1, true},
#endif
};

const FrModel *findFr(const QString &name)
{
    for (const FrModel &m : FrModels)
        if (name == QString::fromUtf8(m.name))
            return &m;
    return nullptr;
}

// The three log lines of a register record.
void logFrParm(const QString &prefix1, const QString &role, const TypeDopOborudFrParam &p)
{
    SysLoad::logText(prefix1 + SysLoad::tr("%1: %2, интерфейс %3, порт %4, имя порта %5, скорость %6, кодировка %7,")
                                   .arg(role, p.name, interfaceToString(p.interface), p.port, p.portName, p.speed,
                                        p.codec));
    SysLoad::logText(prefix1 + SysLoad::tr("        поиск %1, ipa %2, ipp %3, таймаут поиска %4, таймаут команды %5,")
                                   .arg(p.search, p.ipAddress)
                                   .arg(p.ipPort)
                                   .arg(p.searchTimeoutMs)
                                   .arg(p.commandTimeoutMs));
    SysLoad::logText(QStringLiteral("SysLoad: ")
                     + SysLoad::tr("        уровень сообщ. %1, осн./доп. ФР %2, тип ФП %3, протокол ФР %4.")
                           .arg(p.msgLevel)
                           .arg(p.isMain ? SysLoad::tr("Осн. ФР") : SysLoad::tr("Доп. ФР"),
                                p.hasFn ? SysLoad::tr("ФН") : SysLoad::tr("ЭКЛЗ"), p.protocol));
}

// A new, uninitialised driver of a model of this build; null for a model
// whose driver is not part of the build.
FiscReg *makeFr(const QString &name)
{
    if (name == QStringLiteral("Симулятор"))
        return new FrSimul;
    if (name == QStringLiteral("Симулятор2"))
        return new FrSimul2;
    if (name == QStringLiteral("Симулятор3"))
        return new FrSimul3;
    if (name == QStringLiteral("ЧП на базе Доп.ФР"))
        return new FrDopCP;
    if (name == QStringLiteral("ШТРИХ-ФР"))
        return new FrShtrih;
    if (name == QStringLiteral("ШТРИХ-ФР ЧП"))
        return new FrShtrihCP;
    if (name == QStringLiteral("Меркурий-119Ф"))
        return new FrMerkurFn;
    if (name == QStringLiteral("Меркурий-119Ф1.2"))
        return new FrMerkurFn12;
    if (name == QStringLiteral("MStar"))
        return new FrMStar;
#ifndef Q_OS_WIN
    if (name == QStringLiteral("Встроенный ЧП"))
        return new FrVstrCP;
#endif
    if (name == QStringLiteral("ESC/POS ЧП"))
        return new FrEscPosCP;
    if (name == QStringLiteral("RidozPP7X ЧП"))
        return new FrRidozPP7XCP;
    if (name == QStringLiteral("CUSTOM ЧП"))
        return new FrCustomCP;
#ifdef Q_OS_WIN
    // The drivers of the Windows build's makers' libraries.
    return makeWinFr(name);
#else
    return nullptr;
#endif
}

// The answers of a driver's init that leave it ready: 0, and 1 after an
// emergency reset.
bool frReady(int rc)
{
    return rc == 0 || rc == 1;
}

} // namespace

QStringList *SysLoad::getFiskRegs(bool withDopCp)
{
    QStringList *list = new QStringList;
    *list << tr("Симулятор");
    if (withDopCp)
        *list << tr("ЧП на базе Доп.ФР");
#ifdef Q_OS_WIN
    for (const char *n : {"ШТРИХ-ФР", "MStar", "ШТРИХ-ФР ЧП", "ESC/POS ЧП", "RidozPP7X ЧП", "Меркурий-119Ф",
                          "АТОЛ_DRV-ФР", "АТОЛ_DRV-ФР ЧП", "Симулятор2", "Симулятор3", "MSPOS ЧП", "CUSTOM ЧП",
                          "ВикиПринт_DRV-ФР", "POScenterUF", "AtolUF"})
#else
    for (const char *n : {"Встроенный ЧП", "ШТРИХ-ФР", "MStar", "ШТРИХ-ФР ЧП", "ESC/POS ЧП", "RidozPP7X ЧП",
                          "Меркурий-119Ф", "Меркурий-119Ф1.2", "Симулятор2", "Симулятор3", "CUSTOM ЧП"})
#endif
        *list << tr(n);
    return list;
}

FiscReg *SysLoad::doNextFiskReg(const QString &fileName)
{
    const TypeDopOborudFrParam p = getDopOborudFrParam(fileName);
    const FrModel *m = findFr(p.name);
    qDebug() << "SysLoad::doNextFiskReg:" << fileName << p.name << (m != nullptr);
    // Models whose drivers are not part of the build yet give none.
    return m && m->built ? makeFr(p.name) : nullptr;
}

bool SysLoad::doFiskReg()
{
    tipFr = 2;
    msgFr.clear();
    const QString role = tr("Фиск.регистратор");
    curFr = getDopOborudFrParam(fnFr);
    curFr.isMain = true;
    lastErrMsg(0, role + QLatin1Char(' ') + curFr.name);
    logFrParm(QStringLiteral("SysLoad: "), role, curFr);
    delete fiscReg;
    fiscReg = nullptr;
    const FrModel *m = findFr(curFr.name);
    if (!m) {
        lastErrSubMsg(1, tr("Нет такого ФР."));
        fiscReg = new FrNo();
        static_cast<void>(fiscReg->init(curFr)); // the absent register cannot fail
        curFr.name = tr("Отсутствует");
        // The absent register is no register with FN: the additional
        // register's factory never restores that kind for it.
        tipFrMain = 2;
        const QString text = role + tr(": Отсутствует");
        logErrT(text);
        msgFr += text;
        flFrOk = false;
        QCoreApplication::processEvents();
        return false;
    }
    tipFr = m->kind;
    tipFrMain = tipFr;
    if (curFr.interface == 1 && !testPort(curFr.port, curFr.portName)) {
        if (curFr.portName.contains(QLatin1Char('?')))
            curFr.portName = curFr.port;
        else
            curFr.port = curFr.portName;
    }
    if (!m->built) {
        // The failed start of a driver that is not part of the build: the
        // absent register in its place.
        fiscReg = new FrNo();
        static_cast<void>(fiscReg->init(curFr)); // the absent register cannot fail
        msgFr += tr("ФР %1: %2").arg(curFr.name, SysLoad::notBuiltText());
        lastErrSubMsg(1, SysLoad::notBuiltText());
        flFrOk = false;
        logErrT(msgFr);
        QCoreApplication::processEvents();
        return false;
    }
    fiscReg = makeFr(curFr.name);
    const int rc = fiscReg->init(curFr);
    if (!frReady(rc)) {
        msgFr += tr("ФР %1: %2").arg(fiscReg->frName(), fiscReg->getErrText(rc));
        lastErrSubMsg(1, fiscReg->getErrText(rc));
        flFrOk = false;
        logErrT(msgFr);
        QCoreApplication::processEvents();
        return false;
    }
    flFrOk = true;
    if (nalogi)
        nalogi->setSysNalogOblDflt(0);
    if (fiscReg->setNalogi() != 0)
        lastErrSubMsg(1, tr("Налоги не установлены."));
    QCoreApplication::processEvents();
    return true;
}

void SysLoad::delFilesAnother()
{
    QString prm = srabPath;
    if (!prm.endsWith(QLatin1Char('/')))
        prm += QLatin1Char('/');
    prm += QStringLiteral("prm/");
    // Registers: the file keys of the drivers in use and of the additional
    // printers.
    QStringList keepFr = dopPrnFileKeys;
    FiscReg *main = doNextFiskReg(fnFr);
    FiscReg *dop = doNextFiskReg(fnDopFr);
    if (main)
        keepFr << main->filePrefix << QStringLiteral("fr.");
    if (dop)
        keepFr << dop->filePrefix;
    delete main;
    delete dop;
    if (!keepFr.isEmpty())
        delFile(prm, QStringLiteral("fr*.*"), keepFr);

    const QString dus = fileKesh && !fnDus.isEmpty()
                            ? fileKesh->getReprFromFile(fnDus, 0, QStringLiteral("название"), QStringLiteral("0,r, "))
                            : QString();
    QStringList keepDus;
    if (dus == QLatin1String("Tellor Korvex"))
        keepDus << QStringLiteral("dusvrx") << QStringLiteral("dus.");
    else if (dus == QLatin1String("Ostrivan Tellor"))
        keepDus << QStringLiteral("duszlm") << QStringLiteral("dus.");
    else if (dus == QLatin1String("Zovarad"))
        keepDus << QStringLiteral("dusglm") << QStringLiteral("dus.");
    if (!keepDus.isEmpty())
        delFile(prm, QStringLiteral("dus*.*"), keepDus);

    const QString skd = fileKesh && !fnSkd.isEmpty()
                            ? fileKesh->getReprFromFile(fnSkd, 0, QStringLiteral("название"), QStringLiteral("0,r, "))
                            : QString();
    QStringList keepSkd;
    if (skd == QLatin1String("Ostrivan Tellor"))
        keepSkd << QStringLiteral("skdzlm") << QStringLiteral("skd.");
    else if (skd == QLatin1String("Tellor Korvex"))
        keepSkd << QStringLiteral("skdvrx") << QStringLiteral("skd.");
    if (!keepSkd.isEmpty())
        delFile(prm, QStringLiteral("skd*.*"), keepSkd);
}

bool SysLoad::doDopFiskReg()
{
    flDopFrInit = false;
    msgDopFr.clear();
    const QString role = tr("Доп. фиск.регистратор");
    curDopFr = getDopOborudFrParam(fnDopFr);
    curDopFr.isMain = false;
    lastErrMsg(0, role + QLatin1Char(' ') + curDopFr.name);
    logFrParm(QStringLiteral("SysLoad: "), role, curDopFr);
    delete dopfiscReg;
    dopfiscReg = nullptr;
    const bool absent = curDopFr.name == tr("Отсутствует");
    const FrModel *m = absent ? nullptr : findFr(curDopFr.name);
    const bool known = absent || (m && curDopFr.name != QStringLiteral("ЧП на базе Доп.ФР"));
    if (absent) {
        if (nastrterm && !nastrterm->setTekFr(tr("только основной")))
            lastErrSubMsg(1, tr("Выбор ФР <только основной> не записан."));
        flDopFrOk = true;
        QCoreApplication::processEvents();
        return true;
    }
    const bool noOtdel = !spravtov || !spravtov->tovDsr
                         || !TabDsr::getTabFld(spravtov->tovDsr, QStringLiteral("отдел"));
    const int vibor = nastrterm ? nastrterm->viborFr() : 0;
    if (known && !(noOtdel && vibor == 2)) {
        tipFrDop = m->kind;
        // Uninitialised until the register choice needs it.
        if (m->built)
            dopfiscReg = makeFr(curDopFr.name);
        if (tipFrDop == 0)
            tipFr = 0;
        if (curDopFr.interface == 1) {
            const QString msg = portRule(role, curDopFr.name, &curDopFr.port, &curDopFr.portName);
            if (!msg.isEmpty()) {
                msgDopFr += msg;
                logText(QStringLiteral("SysLoad: %1").arg(msgDopFr));
            }
        }
        if (vibor == 0 && curFr.name != QStringLiteral("ЧП на базе Доп.ФР")) {
            flDopFrOk = true;
            tipFr = tipFrMain;
            if (nalogi)
                nalogi->skipSysNalogOblDflt(1);
            QCoreApplication::processEvents();
            return true;
        }
        const int rc = dopFrInit();
        if (nalogi)
            nalogi->setSysNalogOblDflt(1);
        if (dopfiscReg && dopfiscReg->setNalogi() != 0)
            lastErrSubMsg(1, tr("Налоги не установлены."));
        tipFrDop = m->kind;
        QCoreApplication::processEvents();
        return rc == 0;
    }
    logText(QStringLiteral("SysLoad: ") + role + tr(": Отсутствует"));
    msgDopFr += role + tr(": Отсутствует");
    flDopFrOk = false;
    if (!m) {
        msgDopFr += tr(" %1 - нет такого ФР.").arg(curDopFr.name);
        lastErrSubMsg(0, tr("Нет такого ФР."));
    }
    if (noOtdel) {
        msgDopFr += tr(". Нет поля <отдел> в справочнике товаров.");
        lastErrSubMsg(0, tr("Нет поля <отдел> в справочнике товаров."));
    }
    QCoreApplication::processEvents();
    return false;
}

int SysLoad::dopFrInit()
{
    flDopFrInit = true;
    // A driver of a later build step fails to start like any other.
    const int rc = dopfiscReg ? dopfiscReg->init(curDopFr) : -1;
    if (!frReady(rc)) {
        if (fiscReg)
            fiscReg->initDopCp(nullptr);
        const QString err = dopfiscReg ? dopfiscReg->getErrText(rc) : SysLoad::notBuiltText();
        const QString name = dopfiscReg ? dopfiscReg->frName() : curDopFr.name;
        msgDopFr += tr("Доп.ФР %1: %2").arg(name, err);
        lastErrSubMsg(0, err);
        flDopFrOk = false;
        logErrT(msgDopFr);
        flDopFrInit = false;
        return rc;
    }
    if (fiscReg)
        fiscReg->initDopCp(curDopFr.name == QStringLiteral("Меркурий-119Ф1.2") ? nullptr : dopfiscReg);
    flDopFrOk = true;
    return 0;
}

void SysLoad::slTtyUsb(QString name)
{
    Q_UNUSED(name)
    setDopOborComPort();
}

void SysLoad::slTtyAcm(QString name)
{
    Q_UNUSED(name)
    setDopOborComPort();
}

bool SysLoad::initFiskReg(TypeDopOborudFrParam *parm, FiscReg *running, const QString &role, bool *ok, QString *text)
{
    Q_UNUSED(running)
    if (ok)
        *ok = true;
    if (text)
        text->clear();
    const QString kind = parm->isMain ? tr("Фиск.регистратор") : tr("Доп. фиск.регистратор");
    logFrParm(role + QStringLiteral(": "), kind, *parm);
    const FrModel *m = findFr(parm->name);
    if (!m) {
        QCoreApplication::processEvents();
        return false;
    }
    if (parm->interface == 1 && !testPort(parm->port, parm->portName))
        parm->port = parm->portName;
    FiscReg *fr = m->built ? makeFr(parm->name) : nullptr;
    if (!fr) {
        // A driver that is not part of the build fails the test.
        const QString line = tr("ФР %1: %2").arg(parm->name, SysLoad::notBuiltText());
        if (text)
            *text += line;
        logErrT(line);
        QCoreApplication::processEvents();
        return false;
    }
    QString detail;
    const int rc = fr->test(*parm, &detail);
    QString line;
    if (rc != 0) {
        line = tr("ФР %1: %2").arg(fr->frName(), detail.isEmpty() ? fr->getErrText(rc) : detail);
        logErrT(line);
    } else {
        line = tr("ФР %1: %2").arg(fr->frName(), detail);
    }
    if (text)
        *text += line;
    QCoreApplication::processEvents();
    delete fr;
    return rc == 0;
}
