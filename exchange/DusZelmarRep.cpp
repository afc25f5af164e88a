// The reports of the Ostrivan Tellor link in the administrator's report
// menu: the loads and unloads of each source, the manual unload window in
// which the operator picks the shifts, the inventory unload and the
// discount system's entries.
#include "exchange/DusZelmar.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "fiscal/Skidka.h"
#include "exchange/RuchVigrList.h"

#include <QDebug>

namespace {

// The parent window as the object the discount system takes; a widget's
// QObject part is its first base, so the address is the same (the model
// never sees the widget's class).
QObject *asObject(QWidget *w)
{
    return reinterpret_cast<QObject *>(w);
}

const char *const perOps[] = {"Загрузить справочник товаров.", "Выгрузить журналы.", "Выгрузить все журналы."};

} // namespace

void DusZelmar::getPerReports(QStringList *list)
{
    if (!list)
        return;
    for (const QString &src : qAsConst(srcNames))
        for (const char *op : perOps)
            list->append(tr("ЖН: %1. %2").arg(src, tr(op)));
}

void DusZelmar::getReports(QStringList *list)
{
    if (!list)
        return;
    getPerReports(list);
    // every name offered here is run by execReport
    *list << tr("ЖН: Ручная выгрузка") << tr("ЖН: Выгрузка инвентаризации") << tr("ЖН: Справочник карт в текст") << tr("ЖН: Новая бонусная карта")
          << tr("ЖН: Отчёт по бонусам текущей смены");
}

bool DusZelmar::tstReports(const QString &name) const
{
    QStringList names;
    const_cast<DusZelmar *>(this)->getReports(&names);
    return names.contains(name);
}

// The per-source run of a name: the source from position 4, the
// operation from position 9.
int DusZelmar::runPerReport(const QString &name)
{
    const QString src = name.mid(4, 3);
    const QString op = name.mid(9);
    const bool ftp = src == srcNames.value(2);
    if (op == tr(perOps[0]))
        return ftp ? rptFtpLoadSpravTov() : rptLuLoadSpravTov(src);
    if (op == tr(perOps[1]))
        return ftp ? rptFtpUnloadJrn() : rptLuUnloadJrn(src);
    if (op == tr(perOps[2]))
        return ftp ? rptFtpUnloadAllJrn() : rptLuUnloadAllJrn(src);
    return 4;
}

int DusZelmar::execReport(const QString &name, QWidget *parent)
{
    if (!tstReports(name))
        return 4;
    rptName = name;
    flRptExec = true;
    parentWidget = parent;
    clearLastMsg();
    if (name == tr("ЖН: Ручная выгрузка"))
        return ruchVigr();
    if (name == tr("ЖН: Выгрузка инвентаризации"))
        return vigrInvent();
    if (name == tr("ЖН: Справочник карт в текст") || name == tr("ЖН: Отчёт по бонусам текущей смены"))
        return skidka ? skidka->execReport(name, asObject(parent)) : 4;
    if (name == tr("ЖН: Новая бонусная карта")) {
        if (!skidka)
            return 4;
        const int r = skidka->execReport(name, asObject(parent));
        lastMsg(r, skidka->getErrText(r));
        return r;
    }
    openRptWin();
    clearLastMsg();
    flRabota = true;
    const int r = runPerReport(name);
    rptName.clear();
    delRptExecWin();
    flRabota = false;
    return r;
}

int DusZelmar::execPerReport(const QString &name)
{
    QStringList names;
    getPerReports(&names);
    if (!names.contains(name))
        return 4;
    rptName = name;
    flRabota = true;
    flRptExec = false;
    const int r = runPerReport(name);
    rptName.clear();
    delRptExecWin();
    flRptExec = true;
    flRabota = false;
    return r;
}

int DusZelmar::termperrpt(const QString &name, QWidget *parent)
{
    if (!flWinOpen) {
        setRptExecWin(parent);
        if (flWinOpen && rptWin) {
            rptWin->setTitle(name);
            rptWin->activate();
        }
    }
    return 0;
}

void DusZelmar::openRptWin()
{
    setRptExecWin(parentWidget);
    if (flWinOpen && rptWin)
        rptWin->setTitle(rptName);
}

// ---- The selection windows ----

// The delivery a window's source key starts: the progress window, the
// working flag and the process label around it, then the end of the report.
void DusZelmar::runSelDelivery(int src, const QString &labelFmt, const std::function<int(const QString &)> &run)
{
    openRptWin();
    flRabota = true;
    const QString label = labelFmt.arg(srcNames.at(src));
    emit snBegProcDev(label);
    const int r = run(srcNames.at(src));
    emit snEndProcDev(label);
    delRptExecWin();
    flRabota = false;
    selFlow.end(r, getLastMsg());
}

// ---- The manual unload ----

int DusZelmar::ruchVigr()
{
    ruchSfFn = tmpDir + QStringLiteral("/ruchvigr.bin");
    if (!RuchVigrList::open(
            selFlow, ruchSfFn, 1, "DusZelmar", [this](int code, const QString &text) { lastMsg(code, text); },
            [this](const QString &key, int row) { slRuchVigr(key, row); }))
        return 1;
    return rcRptCont;
}

void DusZelmar::slRuchVigr(QString key, int row)
{
    if (selFlow.key(key, row, ruchSfFn, tr("Нет невыгруженных журналов.")))
        return;
    const int src = srcKeys.indexOf(key);
    if (src < 0)
        return;
    zil = RuchVigrList::marked(selFlow, ruchSfFn);
    selFlow.close();
    if (zil.isEmpty()) {
        selFlow.end(0, tr("Нет журналов для выгрузки."));
        return;
    }
    clearLastMsg();
    runSelDelivery(src, QStringLiteral("ЖН:%1.РВЖ"), [this, src](const QString &source) {
        return src == 2 ? ftpUnloadJrn(false) : setLuUnloadJrn(source);
    });
}
