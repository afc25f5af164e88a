#include "egais/writeoff/SetAvtRptExecWin.h"

#include "common/FileUtils.h"
#include "common/SysLog.h"
#include "common/WaitNoLoop.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

AvtRptServices *AvtRptServices::services = nullptr;

SetAvtRptExecWin::SetAvtRptExecWin(const QString &name) : QObject(nullptr), logName(name) {}

SetAvtRptExecWin::~SetAvtRptExecWin() { delWin(); }

QString SetAvtRptExecWin::endText(int code)
{
    switch (code) {
    case EndOk:
        return QStringLiteral("Отчёт успешно завершён.");
    case EndErr:
        return QStringLiteral("Отчёт завершён с ошибкой.");
    case EndStop:
        return QStringLiteral("Отчёт остановлен.");
    default:
        return QStringLiteral("???");
    }
}

bool SetAvtRptExecWin::openWin(QWidget *parent, bool ostanov)
{
    delWin();
    AvtRptServices *s = AvtRptServices::services;
    avtRptExecWin = s ? s->execWin(
                            parent, ostanov, [this] { slAvtOstanov(); }, [this] { slAvtVihod(); })
                      : nullptr;
    avtRptExecWinOk = avtRptExecWin != nullptr;
    flagAvtOstanov = false;
    if (avtRptExecWinOk)
        QCoreApplication::processEvents();
    return avtRptExecWinOk;
}

bool SetAvtRptExecWin::setWin(QWidget *parent, const QString &protFfn, const QString &statFfn, const QString &title,
                              bool *flagOstanov, bool ostanov)
{
    avtProtFfn = protFfn;
    avtStatFfn = statFfn;
    if (!openWin(parent, ostanov))
        return false;
    setTitle(title);
    begExec();
    pflagOstanov = flagOstanov;
    if (pflagOstanov)
        *pflagOstanov = false;
    return true;
}

void SetAvtRptExecWin::begExec()
{
    avtTime = clock().time();
    if (avtRptExecWin) {
        avtRptExecWin->setLabel(QStringLiteral("ExecTime"), avtTime.toString(QStringLiteral("hh:mm")));
        avtRptExecWin->setMsgText(QString());
    }
    msgs.clear();
    protUnwritten = statUnwritten = false;
}

void SetAvtRptExecWin::setTitle(const QString &text)
{
    if (avtRptExecWin)
        avtRptExecWin->setLabel(QStringLiteral("Title"), text);
}

void SetAvtRptExecWin::setState(const QString &text)
{
    if (avtRptExecWin)
        avtRptExecWin->setLabel(QStringLiteral("State"), text);
}

void SetAvtRptExecWin::addMsgAvtRptExeWin(const QString &text, bool withTime)
{
    if (text.isEmpty())
        return;
    if (avtRptExecWin)
        avtRptExecWin->setLabel(QStringLiteral("Report"), text);
    QString all = avtRptExecWin ? avtRptExecWin->msgText() : msgs;
    if (!all.isEmpty())
        all += QStringLiteral("\r\n");
    if (withTime)
        all += clock().time().toString(QStringLiteral("hh:mm ")) + text;
    else
        all += text;
    msgs = all;
    if (avtRptExecWin)
        avtRptExecWin->setMsgText(all);
    if (!avtProtFfn.isEmpty() && !saveFileWhole(avtProtFfn, all.toUtf8())) {
        SysLog::logErrT(QStringLiteral("%1::addMsgAvtRptExeWin: не записан файл %2").arg(logName, avtProtFfn));
        // The operator sees it in the window, once a run.
        if (!protUnwritten) {
            protUnwritten = true;
            addMsgAvtRptExeWin(QStringLiteral("Не записан протокол отчёта в файл %1.").arg(avtProtFfn), true);
        }
    }
}

void SetAvtRptExecWin::setStateMsg(const QString &state, const QString &msg, int step, bool write)
{
    setState(state);
    addMsgAvtRptExeWin(msg, true);
    avtStepNo = step;
    avtEndCode = Running;
    if (write)
        wrStatAvtZapr();
}

void SetAvtRptExecWin::setStateAvt(int step, bool write)
{
    avtStepNo = step;
    avtEndCode = Running;
    if (write)
        wrStatAvtZapr();
}

void SetAvtRptExecWin::setStateEnd(int code, bool write)
{
    avtEndCode = code;
    if (write)
        wrStatAvtZapr();
    addMsgAvtRptExeWin(endText(code), true);
}

void SetAvtRptExecWin::wrStatAvtZapr()
{
    avtStatDate = clock().toString(QStringLiteral("dd-MM-yyyy hh:mm"));
    SysLog::logText(QStringLiteral("%1::wrStatAvtZapr: %2 %3 %4").arg(logName, avtStatDate).arg(avtStepNo).arg(avtEndCode));
    if (avtStatFfn.isEmpty())
        return;
    // A new file replaces the old one whole: a cut leaves the old three
    // lines or the new ones, never an empty file.
    const QString text = QStringLiteral("%1\r\n%2\r\n%3").arg(avtStatDate).arg(avtStepNo).arg(avtEndCode);
    if (!saveFileWhole(avtStatFfn, text.toUtf8())) {
        SysLog::logErrT(QStringLiteral("%1::wrStatAvtZapr: не записан файл %2").arg(logName, avtStatFfn));
        // A run broken later would not go on from here: told once a run.
        if (!statUnwritten) {
            statUnwritten = true;
            addMsgAvtRptExeWin(QStringLiteral("Не записано состояние отчёта в файл %1.").arg(avtStatFfn), true);
        }
    }
}

void SetAvtRptExecWin::rdStatAvtZapr()
{
    QFile f(avtStatFfn);
    const bool exists = !avtStatFfn.isEmpty() && f.exists();
    SysLog::logText(QStringLiteral("%1::rdStatAvtZapr: ok: %2").arg(logName).arg(exists));
    if (!exists) {
        avtStepNo = 0;
        avtEndCode = Running;
        return;
    }
    // A status that cannot be read is no step of an earlier run: the run
    // starts anew, not from the step of the last run in memory.
    if (!f.open(QIODevice::ReadOnly)) {
        SysLog::logErrT(QStringLiteral("%1::rdStatAvtZapr: не прочитан файл %2").arg(logName, avtStatFfn));
        avtStepNo = 0;
        avtEndCode = Running;
        return;
    }
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    avtStatDate = lines.value(0).trimmed();
    if (lines.size() >= 2) {
        bool ok = false;
        const int step = lines.at(1).trimmed().toInt(&ok);
        avtStepNo = ok && avtStatI.contains(step) ? step : 0;
    }
    bool ok = false;
    const int code = lines.size() >= 3 ? lines.at(2).trimmed().toInt(&ok) : -1;
    avtEndCode = ok && code >= 0 && code <= 2 ? code : Unknown;
    SysLog::logText(QStringLiteral("%1::/rdStatAvtZapr: %2 %3 %4 %5 %6")
                        .arg(logName, avtStatDate, lines.value(1), lines.value(2))
                        .arg(avtStepNo)
                        .arg(avtEndCode));
}

int SetAvtRptExecWin::setAvtFromZapr()
{
    rdStatAvtZapr();
    const int at = avtStatI.indexOf(avtStepNo);
    if (at < 0) {
        avtStepNo = 0;
        return 0;
    }
    return at + 1;
}

QString SetAvtRptExecWin::getAvtname() const
{
    const int at = avtStatI.indexOf(avtStepNo);
    return at < 0 ? QString() : avtStatS.value(at);
}

void SetAvtRptExecWin::zadergka(const QString &text, QTime *elapsed, int sec)
{
    const auto show = [&] {
        setState(QStringLiteral("%1: %2").arg(text, elapsed ? elapsed->toString(QStringLiteral("mm:ss")) : QString()));
    };
    show();
    const int n = sec < 0 ? 150 : sec * 5;
    if (logWaits)
        SysLog::logText(QStringLiteral("%1::zadergka: %2 %3").arg(logName, text).arg(n));
    WaitNoLoop tick(tickMs);
    for (int i = 1; i <= n; ++i) {
        if (tickMs > 0)
            tick.step(true);
        else
            QCoreApplication::processEvents();
        ++ticks;
        if (i % 5 == 0 && elapsed) {
            *elapsed = elapsed->addSecs(1);
            show();
        }
        if (flagAvtOstanov)
            break;
    }
}

void SetAvtRptExecWin::setStop()
{
    if (pflagOstanov)
        *pflagOstanov = true;
    flagAvtOstanov = true;
}

void SetAvtRptExecWin::slAvtOstanov()
{
    if (avtEndCode != Running) {
        slAvtVihod();
        return;
    }
    SysLog::logText(QStringLiteral("%1::slAvtOstanov: %2").arg(logName, avtRptExecWin ? avtRptExecWin->msgText() : msgs));
    setStop();
    addMsgAvtRptExeWin(QStringLiteral("Останов. Ожидание конца операции"), true);
}

void SetAvtRptExecWin::slAvtVihod()
{
    if (avtEndCode == Running) {
        setStop();
        addMsgAvtRptExeWin(QStringLiteral("Выход. Ожидание конца операции"), true);
        return;
    }
    SysLog::logText(QStringLiteral("%1::slAvtVihod: %2").arg(logName, avtRptExecWin ? avtRptExecWin->msgText() : msgs));
    delWin();
}

void SetAvtRptExecWin::delWin()
{
    delete avtRptExecWin;
    avtRptExecWin = nullptr;
    avtRptExecWinOk = false;
}
