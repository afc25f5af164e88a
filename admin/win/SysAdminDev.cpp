// The end handlers of the device tables of "Доп. оборудование": the port
// name kept in step with the port, the open-shift check before the fiscal
// register is changed, and the code-page test of the built-in printer and
// the built-in customer display.

#include "admin/win/RptList.h"
#include "admin/win/SysAdmin.h"

#include "app/ProgramGlobals.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "devices/DeviceParams.h"
#include "devices/display/DplPok.h"
#include "devices/display/DpVstr.h"
#include "devices/printer/FrVstrCP.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrTypeStat.h"
#include "fiscal/TypeFrDpStr.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "ui/PopupWins.h"
#include "ui/TabViews.h"

#include <memory>

namespace {

// Field names and values as they stand in the device tables. They are compared and looked up as
// text, so each must match the table's wording exactly.
const QString kPort = QStringLiteral("порт");
const QString kPortName = QStringLiteral("порт:название");
const QString kVstrCp = QStringLiteral("Встроенный ЧП");
const QString kVstrDp = QStringLiteral("Встроенный");
const QString kNoCodec = QStringLiteral("Не используется");
const QString kTestLine1 = QStringLiteral("Отформатировано: русский");
const QString kTestLine2 = QStringLiteral("(Россия)");

// Reads row 0 of the table as trimmed display text. Without fileKesh the result is an empty
// string, which callers cannot tell from a blank field.
QString field(const QString &file, const QString &name)
{
    return fileKesh ? fileKesh->getReprFromFile(file, 0, name, QStringLiteral("0,r, ")).trimmed() : QString();
}

bool setField(const QString &file, const QString &name, const QString &text)
{
    return fileKesh && fileKesh->setReprToFile(file, 0, name, text);
}

// A null or empty port list gives an empty string, so the callers then write a blank port.
QString firstOf(const QStringList *list)
{
    return list && !list->isEmpty() ? list->first() : QString();
}

// Puts the two test strings themselves into the message, so the operator compares the device with
// exactly what was sent to it. The item argument names the menu entry to go back to.
QString infoText(const QString &first, const QString &second, const QString &item)
{
    return QStringList{first,
                       second,
                       kTestLine1,
                       kTestLine2,
                       QStringLiteral("Если текст напечатан в неправильной кодировке, то надо снова войти в пункт меню"),
                       item,
                       QStringLiteral(" и выбрать другую кодировку.")}
        .join(QStringLiteral("\r\n"));
}

// The two test lines and two bold blank lines; the first failing code ends
// the test.
template <class Printer>
int printTest(Printer *p)
{
    int rc = p->printLine(kTestLine1, 1);
    if (rc == 0)
        rc = p->printLine(kTestLine2, 1);
    if (rc == 0)
        rc = p->printBold(QStringLiteral(" "), 1);
    if (rc == 0)
        rc = p->printBold(QStringLiteral(" "), 1);
    return rc;
}

}  // namespace

// The port written anew into the port name when the editing changed it.
void SysAdmin::portNameStep()
{
    // The .bak copy holds the values from before the editing. If the port went from COM1 to COM3,
    // the name becomes COM3; if the port is the same, the name is left alone, even when it differs
    // from the port.
    const QString now = field(curFile, kPort);
    if (now != field(curFile + QStringLiteral(".bak"), kPort))
        setField(curFile, kPortName, now);
}

// Serves both the main and the additional register, told apart by the table's tab. The order
// matters: the shift question comes before any write to the table, and the test print comes last,
// with the port and code page already settled. Code 0 accepts the change; other codes carry the
// text to show.
TypeErrText_ SysAdmin::binDopOborFrEnd()
{
    const bool dop = tabPart(1) == QStringLiteral("Доп. фиск.регистратор");
    const QString label = dop ? tr("Доп.ФР") : tr("ФР");
    FiscReg *fr = dop ? dopfiscReg : fiscReg;
    // The global settings describe the register now in use, while curFile already holds the edited
    // ones. The :: is needed because the class has its own curFr, a pointer to the driver.
    const TypeDopOborudFrParam &running = dop ? ::curDopFr : ::curFr;
    curFr = fr;
    curFrMain = !dop;
    // With no driver object for the additional register there is no shift to ask about and nothing
    // to print on, so the change is accepted for the restart.
    if (dop && !dopfiscReg) {
        flPerezap = true;
        return setError(0, QString());
    }
    const QString oldModel = field(curFile + QStringLiteral(".bak"), QStringLiteral("название"));
    SysLog::logText(QStringLiteral("SysAdmin::binDopOborFrEnd: %1 -> %2").arg(oldModel, field(curFile, QStringLiteral("название"))));
    // No question is asked if the table had no register before the editing, or if the setting does
    // not call for the check.
    if (oldModel != QStringLiteral("Отсутствует") && fr && nastrterm
        && nastrterm->getDvaFrOpt(QStringLiteral("проверка закрытия смены при выборе ФР")) == tr("проверять")) {
        progbarOtkr(tr("Проверка закрытия смены на ФР."));
        const FrTypeStat st = fr->stat(QStringLiteral("SysAdmin::binDopOborFrEnd:"));
        progbarZakr();
        QString text;
        // A failed status request leaves the shift state unknown, so it raises the question just
        // as an open shift does. An empty text means the shift is closed.
        if (st.rc != 0)
            text = tr("%1 %2.").arg(label, fr->getErrText(st.rc))
                   + tr("\r\nАварийно закройте журнал, если смена на ФР не закрыта");
        else if (st.shiftState != 0)
            text = tr("%1 %2. Смена не закрыта.").arg(label, fr->frName())
                   + tr("\r\nЗакройте смену или аварийно закройте журнал");
        // Only answer 1 keeps the change; any other answer refuses it with code 1.
        if (!text.isEmpty()
            && errCase(tr("Изменение %1").arg(label), text, tr("Сохранить изменение %1").arg(label),
                       tr("Отменить изменение %1").arg(label), false, win)
                   != 1) {
            // The refusal says the shift is open in either case, as the
            // question's second line does.
            if (st.rc != 0)
                text = tr("%1 %2. Смена не закрыта.").arg(label, fr->getErrText(st.rc))
                       + tr("\r\nАварийно закройте журнал, если смена на ФР не закрыта");
            return setError(1, text);
        }
    }
    TypeDopOborudFrParam prm = getDopOborudFrParam(curFile);
    if (prm.name.isEmpty())
        return setError(1, tr("Таблица <%1> - нет имени файла или описателя таблицы.\r\n").arg(curTab));
    portNameStep();
    // Other models have no code-page test here and only need the restart.
    if (prm.name != kVstrCp) {
        flPerezap = true;
        return setError(0, QString());
    }
    // The built-in printer takes the first port of its list, whatever was entered. The parameters
    // are read again so that prm.port below is the one just written.
    setField(curFile, kPort, firstOf(pVstrCp));
    prm = getDopOborudFrParam(curFile);
    if (prm.codec == kNoCodec)
        return setError(1, tr("Таблица <%1> - ошибка в поле <кодировка>.\r\n").arg(curTab));
    const QString info = infoText(tr("Тестовая печать."), tr("На принтере должен появиться текст:"),
                                  tr("<Фиск.регистратор>"));
    if (running.name == kVstrCp && fr) {
        // the running register prints; the feed follows whatever it answers
        int rc = fr->setCodec(prm.codec);
        if (rc == 0)
            rc = fr->printLine(kTestLine1, 1);
        if (rc == 0)
            rc = fr->printLine(kTestLine2, 1);
        const int feed = fr->printBold(QStringLiteral(" "), 1);
        const int feed2 = fr->printBold(QStringLiteral(" "), 1);
        // The first failure wins: with rc 0, feed 0 and feed2 5 the result is 5, while an rc of 3
        // stays 3 whatever the feeds answer.
        if (rc == 0)
            rc = feed != 0 ? feed : feed2;
        if (rc != 0)
            return setError(rc, tr("Тестовая печать не выполнена.\r\n") + fr->getErrText(rc));
        return setError(0, info);
    }
    // A printer driver of its own for the test only: it is closed and goes
    // at once; the program restarts with the new register when the menu is
    // left.
    auto drv = std::make_unique<FrVstrCP>();
    int rc = drv->testCodec(prm.port, prm.codec);
    flPerezap = true;
    if (rc == 0)
        rc = printTest(drv.get());
    // The error text is fetched before the port is closed, and the closing is reached on success
    // and failure alike.
    const QString err = rc != 0 ? drv->getErrText(rc) : QString();
    static_cast<void>(drv->termTestCodec()); // closes the port; always 0
    if (rc != 0)
        return setError(rc, err);
    return setError(0, info);
}

// A table without a device name is accepted silently here, whereas the register's handler reports
// it as an error. No restart is requested.
TypeErrText_ SysAdmin::binDopOborWgEnd()
{
    if (getDopOborudParam(curFile).name.isEmpty())
        return setError(0, QString());
    portNameStep();
    return setError(0, QString());
}

// Follows the register's handler without the shift check: port name, fixed port for the built-in
// display, code page, then test output.
TypeErrText_ SysAdmin::binDopOborDpEnd()
{
    TypeDopOborudDpParam prm = getDpParam(curFile);
    if (prm.name.isEmpty())
        return setError(0, QString());
    portNameStep();
    if (prm.name != kVstrDp) {
        flPerezap = true;
        return setError(0, QString());
    }
    setField(curFile, kPort, firstOf(pVstrDp));
    prm = getDpParam(curFile);
    if (prm.codec == kNoCodec)
        return setError(1, tr("Таблица <%1> - ошибка в поле <кодировка>.\r\n").arg(curTab));
    const QString info = infoText(tr("Тестовый вывод."), tr("На дисплее покупателя должен появиться текст:"),
                                  tr("<Диспл.покупателя>"));
    QList<TypeFrDpStr> lines{TypeFrDpStr{0, kTestLine1}, TypeFrDpStr{0, kTestLine2}};
    // The display already running shows the test and takes the new code page at once, so flPerezap
    // stays as it was.
    if (curDp.name == kVstrDp && dplPok) {
        dplPok->setCodec(prm.codec);
        dplPok->setLines(&lines, true);
        return setError(0, info);
    }
    auto drv = std::make_unique<DpVstr>();
    // term() is called even after a failed init. The restart is requested only once the display
    // has opened.
    if (!drv->init(prm)) {
        drv->term();
        return setError(1, tr("Встроенный дисплей покупателя - ошибка инициализации.\r\n"));
    }
    flPerezap = true;
    drv->setLines(&lines, true);
    drv->term();
    return setError(0, info);
}

// Copies the port into its name every time, without comparing it with the backup as portNameStep
// does.
TypeErrText_ SysAdmin::binDopOborDqrEnd()
{
    if (getDqrParam(curFile).name.isEmpty())
        return setError(0, QString());
    setField(curFile, kPortName, field(curFile, kPort));
    flPerezap = true;
    return setError(0, QString());
}

// The pinpad table keeps its port under field names of its own, so portNameStep cannot serve it.
TypeErrText_ SysAdmin::binDopOborPpEnd()
{
    if (getPinpadParam(curFile).name.isEmpty())
        return setError(0, QString());
    setField(curFile, QStringLiteral("COM порт:название"), field(curFile, QStringLiteral("COM порт")));
    flPerezap = true;
    return setError(0, QString());
}
