// SysLoad: the additional printers and the customer display.
#include "app/SysLoad.h"

#include "app/ProgramGlobals.h"
#include "app/TermProc.h"
#include "common/TextHelpers.h"
#include "devices/DeviceParams.h"
#include "devices/printer/FrVstrCP.h"
#include "devices/display/DpAtolPD2800.h"
#include "devices/display/DpEsc.h"
#include "devices/display/DpPartner.h"
#include "devices/display/DpPosiflex.h"
#include "devices/display/DpNo.h"
#include "devices/display/DpVstr.h"
#include "devices/display/win/DpSecond1.h"
#include "devices/display/win/DpSecond2.h"
#include "devices/display/win/DpSimul.h"
#include "devices/mercury/FrMerkurFn.h"
#include "devices/printers/FrEscPosCP.h"
#include "devices/printers/FrRidozPP7XCP.h"
#include "devices/shtrih/FrShtrih.h"
#include "devices/simulators/FrSimul2.h"
#include "fiscal/FiscReg.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlObj.h"

#include <QCoreApplication>
#include <QWidget>

// Printer models with a driver class.
static bool isDopPrnModel(const QString &model)
{
    for (const char *n : {"ШТРИХ-ФР", "ESC/POS ЧП", "RidozPP7X ЧП", "Меркурий-119Ф",
#ifndef Q_OS_WIN
                          "Встроенный ЧП",
#endif
                          "Симулятор2", "Симулятор3",
#ifdef Q_OS_WIN
                          "POScenterUF", "AtolUF"
#endif
         })
        if (model == QString::fromUtf8(n))
            return true;
    return false;
}

// The terminal's built-in printer; the Windows build has none.
static FiscReg *makeVstrCP()
{
#ifndef Q_OS_WIN
    return new FrVstrCP;
#else
    return new FrSimul2;
#endif
}

// The printer simulators, both driven by FrSimul2.
static bool isSimulPrn(const QString &model)
{
    return model == QStringLiteral("Симулятор2") || model == QStringLiteral("Симулятор3");
}

bool SysLoad::doDopPrn()
{
    if (fnDopPrn.isEmpty())
        fnDopPrn = devFile(QStringLiteral("Доп.принтеры"));
    const int rows = fileKesh && !fnDopPrn.isEmpty() ? fileKesh->getRowsOfFile(fnDopPrn, false) : 0;
    if (rows <= 0)
        return true;
    dopPrnCount = qMin(rows, 3);
    msgDopPrn.clear();
    dopPrnLastOk = -1;
    dopPrnParm.clear();
    const QString role = tr("Доп.принтеры");
    bool result = true;
    for (int i = 0; i < dopPrnCount; ++i) {
        TypeDopOborudDopPrnParam p = getDopOborudDopPrnParam(fnDopPrn, i);
        p.initOk = false;
        logText(QStringLiteral("SysLoad: ")
                + tr("%1: номер %2, принтер '%3', название '%4', порт %5, имя порта %6, скорость %7")
                      .arg(role)
                      .arg(p.number)
                      .arg(p.printer, p.name, p.port, p.portName, p.speed)
                + tr(", IP адрес %1, IP порт %2").arg(p.ipAddress).arg(p.ipPort)
                + tr(", кодировка %1, инициализация '%2', таймаут поиска(мсек) %3, таймаут команды(мсек) %4")
                      .arg(p.codec, p.initMode)
                      .arg(p.searchTimeoutMs)
                      .arg(p.commandTimeoutMs)
                + tr(", уровень сообщений %1, тип ФП %2, печать '%3', отдел/группа %4")
                      .arg(p.msgLevel)
                      .arg(p.hasFn ? tr("ФН") : tr("ЭКЛЗ"), p.printMode, p.deptOrGroup));
        delete dopPrnFr[i];
        dopPrnFr[i] = nullptr;
        dopPrnParm << p;
        if (p.number == 0 || !isDopPrnModel(p.printer))
            continue;
        lastErrMsg(1, tr("Доп.принтер №%1:%2 %3.").arg(p.number).arg(p.printer, p.name));
        const bool merkur = p.printer == QStringLiteral("Меркурий-119Ф");
        const bool shtrih = p.printer == QStringLiteral("ШТРИХ-ФР");
        const bool vstr = p.printer == QStringLiteral("Встроенный ЧП");
        if (isSimulPrn(p.printer) || merkur || shtrih || vstr) {
            // Both simulator models print as "Симулятор2"; a Shtrih or a
            // Mercury register and the built-in printer print through their
            // own drivers.
            FiscReg *prn = merkur   ? static_cast<FiscReg *>(new FrMerkurFn)
                           : shtrih ? static_cast<FiscReg *>(new FrShtrih)
                           : vstr   ? static_cast<FiscReg *>(makeVstrCP())
                                    : new FrSimul2;
            dopPrnFr[i] = prn;
            if (p.initMode != tr("При включении"))
                continue;
            const int rc = prn->initDopPrn(p);
            if (rc == 0) {
                dopPrnParm[i].initOk = true;
                continue;
            }
            msgDopPrn = strPlusNl(msgDopPrn, tr("Доп.принтер №%1:%2 %3. %4.")
                                                 .arg(p.number)
                                                 .arg(prn->frName(), p.name, prn->getErrText(rc)));
            lastErrSubMsg(1, prn->getErrText(rc));
            result = false;
            continue;
        }
        if (p.printer == QStringLiteral("ESC/POS ЧП") || p.printer == QStringLiteral("RidozPP7X ЧП")) {
            FiscReg *prn = p.printer == QStringLiteral("ESC/POS ЧП") ? static_cast<FiscReg *>(new FrEscPosCP)
                                                                    : new FrRidozPP7XCP;
            dopPrnFr[i] = prn;
            if (p.initMode != tr("При включении"))
                continue;
            const int rc = prn->initDopPrn(p);
            if (rc == 0) {
                dopPrnParm[i].initOk = true;
                continue;
            }
            const QString err = prn->getErrText(rc);
            msgDopPrn = strPlusNl(msgDopPrn,
                                  tr("Доп.принтер №%1:%2 %3. Ошибка %4.").arg(p.number).arg(p.printer, p.name, err));
            lastErrSubMsg(1, tr("Ошибка %1.").arg(err));
            result = false;
            continue;
        }
        if (p.initMode == tr("При включении")) {
            // The other printer drivers come with their own subsystems: a
            // printer started at power-on fails to start.
            const QString err = notBuiltText();
            msgDopPrn = strPlusNl(msgDopPrn,
                                  tr("Доп.принтер №%1:%2 %3. Ошибка %4.").arg(p.number).arg(p.printer, p.name, err));
            lastErrSubMsg(1, tr("Ошибка %1.").arg(err));
            result = false;
        }
    }
    return result;
}

bool SysLoad::doDpPok()
{
    const QString role = tr("Диспл.покупателя");
    if (fnDp.isEmpty())
        fnDp = devFile(role);
    curDp = getDpParam(fnDp);
    lastErrMsg(1, QStringLiteral("%1 %2.").arg(role, curDp.name));
    QStringList accepted;
    for (const char *n : {"Отсутствует", "Симулятор", "Встроенный", "PARTNER CD7220", "Второй экран1", "Второй экран2",
                          "По ESC-протоколу", "POSIFLEX PD2600", "АТОЛ PD-280", "АТОЛ PD-2800"})
        accepted << QString::fromUtf8(n);
    if (!accepted.contains(curDp.name)) {
        curDp.name = tr("Встроенный");
        curDp.port = QStringLiteral("/dev/lcd0");
        curDp.portName.clear();
        curDp.codec = QStringLiteral("WIN1251");
        logText(tr("Дисплей покупателя отсутствует. По умолчанию установлен %1").arg(curDp.name));
    }
    logText(QStringLiteral("SysLoad: ")
            + tr("Дисплей покупателя %1: %2, порт %3, имя порта %4, скорость %5, кодировка %6.")
                  .arg(role, curDp.name, curDp.port, curDp.portName)
                  .arg(curDp.speed)
                  .arg(curDp.codec));
    logText(QStringLiteral("SysLoad: ")
            + tr("Дисплей покупателя реклама: %1, %2, %3, %4.")
                  .arg(curDp.advPauseMs)
                  .arg(curDp.advPeriodMs)
                  .arg(curDp.advMode, curDp.advText));
    delete dplPok;
    dplPok = nullptr;
    // The driver of the model; "АТОЛ PD-280" is known but has none and runs
    // as the absent display.
    if (curDp.name == tr("Симулятор"))
        dplPok = new DpSimul();
    else if (curDp.name == tr("Второй экран1"))
        dplPok = new DpSecond1();
    else if (curDp.name == tr("Второй экран2"))
        dplPok = new DpSecond2();
#ifndef Q_OS_WIN
    else if (curDp.name == tr("Встроенный"))
        dplPok = new DpVstr();
#endif
    else if (curDp.name == tr("PARTNER CD7220"))
        dplPok = new DpPartner();
    else if (curDp.name == tr("По ESC-протоколу"))
        dplPok = new DpEsc();
    else if (curDp.name == tr("POSIFLEX PD2600"))
        dplPok = new DpPosiflex();
    else if (curDp.name == tr("АТОЛ PD-2800"))
        dplPok = new DpAtolPD2800();
    else
        dplPok = new DpNo();
    const bool built = curDp.name == tr("Отсутствует") || curDp.name == QStringLiteral("АТОЛ PD-280")
                       || !qobject_cast<DpNo *>(dplPok);
    // The settings are known before the size is: the built-in display reads
    // its size from the device of its port.
    dplPok->dpParm = curDp;
    const bool second = curDp.name == tr("Второй экран1") || curDp.name == tr("Второй экран2");
    if (screenCount > 1 && pSecondScreen)
        pSecondScreen->setVisible(second);
    const QString msg = portRule(role, curDp.name, &curDp.port, &curDp.portName);
    if (!msg.isEmpty())
        logText(QStringLiteral("SysLoad: ") + msg);
    dplPok->setDpType();
    // The display's own descriptions; the absent display has no type.
    bool ok = built;
    if (ok && !dplPok->dpTypeName.isEmpty()) {
        // The templates come from the files of the display's kind: a format
        // read before among the plain files of "usr" (the variants that no
        // kind selects) goes behind them.
        const QString fmt = QStringLiteral("дисплей покупателя/формат");
        QList<XmlObj *> earlier;
        while (XmlObj *o = tabDsr ? tabDsr->removeXmlObj(fmt) : nullptr)
            earlier << o;
        if (setDopParm(QStringLiteral("/usr/"), tr("Пользовательская конфигурация."), dplPok->dpTypeName, QString())
            != 0)
            ok = false;
        if (tabDsr)
            tabDsr->xmlObjs->append(earlier);
    }
    if (ok)
        ok = dplPok->init(curDp);
    if (!ok) {
        logErrT(tr("    Ошибка инициализации драйвера. Дисплей покупателя отсутствует."));
        lastErrSubMsg(1, tr("Ошибка инициализации драйвера. Дисплей покупателя отсутствует."));
        if (!built)
            lastErrSubMsg(1, notBuiltText());
        delete dplPok;
        dplPok = new DpNo();
        curDp.name = tr("Отсутствует");
        static_cast<void>(dplPok->init(curDp)); // the absent display cannot fail
        QCoreApplication::processEvents();
        return false;
    }
    QCoreApplication::processEvents();
    if (!dplPok->initDpFmt()) {
        lastErrSubMsg(1, tr("Ошибка инициализации формата."));
        return false;
    }
    return true;
}
