// KasAdmRpt: "КА: Преобразование журналов смен", the window that lists the
// journals, logs and back-office reports of the data folder and runs a
// conversion or check on the file of its current row.

#include "admin/KasAdmRpt.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>

namespace {

const char kTxtTable[] = "Преобразование журналов смен";

} // namespace

int KasAdmRpt::nameTable(const QString &name, QWidget *parent, const QStringList &names, const QString &none,
                         const QString &empty, const std::function<void(const QString &, int)> &onKey,
                         const QString &screen)
{
    fLastMsg.clear();
    fLastMsgHdr.clear();
    m_rptName = name;
    m_rptParent = parent;
    const QString table = QString::fromUtf8(kTxtTable);
    const QString fn = workFile(table);
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(table) : nullptr;
    if (!dsr || !dsr->flds || dsr->flds->isEmpty())
        return rptError(tr("Нет описателя файла - <%1>.").arg(fn));
    if (names.isEmpty())
        return rptError(none);
    QFile::remove(fn);
    QFile out(fn);
    if (!out.open(QIODevice::WriteOnly))
        return rptError(tr("Не открыт рабочий файл для записи - <%1>.").arg(fn));
    for (const QString &n : names) {
        QByteArray rec = dsr->dfltRec;
        // A name the field refuses is not offered: no key may run on a
        // name that is not the file's.
        if (!TabDsr::reprToRec(n, &rec, dsr->flds->at(0), false)) {
            SysLog::logErrT(tr("%1: имя не записано в таблицу - %2").arg(table, n));
            continue;
        }
        if (out.write(rec) != rec.size())
            return rptError(tr("Не открыт рабочий файл для записи - <%1>.").arg(fn));
    }
    // The names go to the disk here: a table cut at the close would leave
    // names out, and a file the disk took nothing of is no empty list.
    if (!out.flush())
        return rptError(tr("Не открыт рабочий файл для записи - <%1>.").arg(fn));
    const bool isEmpty = out.size() == 0;
    out.close();
    if (isEmpty)
        return rptError(empty);
    RptTable::Setup setup;
    setup.dsr = dsr;
    setup.file = fn;
    setup.title = name.isEmpty() ? table : name;
    setup.screen = screen.isEmpty() ? table : screen;
    RptTable *tab = openTable(parent, setup, onKey, nullptr, empty);
    if (!tab)
        return 1;
    m_txtTab = tab;
    m_txtRow = 0;
    static_cast<void>(tab->exec(0, 0)); // a view: how it was left changes nothing
    m_txtTab = nullptr;
    delete tab;
    // The window ends by its own exit key ("ВЫХОД", F10, Escape).
    onKey(QStringLiteral("VIHOD"), -1);
    return 0;
}

QString KasAdmRpt::nameTableRow(int row) const
{
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(QString::fromUtf8(kTxtTable)) : nullptr;
    QFile in(workFile(QString::fromUtf8(kTxtTable)));
    if (!dsr || row < 0 || !in.open(QIODevice::ReadOnly) || !in.seek(qint64(row) * dsr->recLen))
        return QString();
    QByteArray rec = in.read(dsr->recLen);
    return rec.size() == dsr->recLen ? TabDsr::reprFromRec(&rec, dsr->flds->at(0), QString()).trimmed() : QString();
}

int KasAdmRpt::txtOtch(const QString &name, QWidget *parent)
{
    SysLog::logText(QStringLiteral("KasAdmRpt::txtOtch: %1").arg(name));
    // Binary journals, text journals, logs and back-office reports, each
    // group in name order.
    const QDir dat(srabPath + QStringLiteral("/dat"));
    QStringList names;
    for (const char *pattern : {"*.jrn", "*.jrn.txt", "*.log", "rep*.txt"})
        names += dat.entryList({QString::fromLatin1(pattern)}, QDir::Files, QDir::Name);
    return nameTable(name, parent, names, tr("Нет требуемых файлов"), tr("Нет требуемых файлов"),
                     [this](const QString &pk, int row) { slTxtOtch(pk, row); });
}

int KasAdmRpt::mrkFromLog(const QString &name, QWidget *parent)
{
    SysLog::logText(QStringLiteral("KasAdmRpt::mrkFromLog: %1").arg(name));
    // The folders of the data folder, "." (the data folder itself) first.
    const QDir dat(srabPath + QStringLiteral("/dat"));
    const QStringList names = dat.entryList({QStringLiteral("*")}, QDir::Dirs | QDir::Hidden, QDir::Name);
    return nameTable(name, parent, names, tr("Нет папок"), tr("Нет требуемых папок"),
                     [this](const QString &pk, int row) { slMrkFromLog(pk, row); });
}

void KasAdmRpt::slMrkFromLog(const QString &code, int row)
{
    if (code == QLatin1String("VIHOD")) {
        TypeErrRpt rez;
        rez.text2 = m_rptName;
        emit snEndRpt(rez);
        return;
    }
    m_txtRow = row;
    const QString folder = nameTableRow(row);
    int rc = 0;
    if (code == QLatin1String("MENU"))
        rc = rptMrkFromLogMenu();
    else if (code == QLatin1String("MRKTOVFROMLOGRPT"))
        rc = rptMrkTovFromLogToMrk(folder);
    if (rc != 0 && m_txtTab) {
        m_txtTab->activate();
        m_txtTab->error(rc, fLastMsg);
    }
}

int KasAdmRpt::rptMrkFromLogMenu()
{
    return nameTableMenu(tr("КА: Маркированные товары из протоколов"), mrkRpts,
                         [this](int index) { slMrkFromLogRptExec(index); });
}

void KasAdmRpt::slMrkFromLogRptExec(int index)
{
    if (index < 0 || index >= mrkRptCodes.size())
        return;
    slMrkFromLog(mrkRptCodes.at(index), m_txtRow);
}

void KasAdmRpt::slTxtOtch(const QString &code, int row)
{
    if (code == QLatin1String("VIHOD")) {
        TypeErrRpt rez;
        rez.text2 = m_rptName;
        emit snEndRpt(rez);
        return;
    }
    m_txtRow = row;
    // The table's own notices (a row moved to, an error line cleared, Enter)
    // only move the current row.
    if (code == QLatin1String("ROW") || code == QLatin1String("SBROS") || code == QLatin1String("ENTER"))
        return;
    const QString file = nameTableRow(row);
    const int rc = code == QLatin1String("MENU") ? rptTxtOtchMenu() : txtOtchRun(code, file);
    SysLog::logText(QStringLiteral("KasAdmRpt::slTxtOtch: %1 %2 %3").arg(code, file).arg(rc));
    if (!m_txtTab)
        return;
    m_txtTab->activate();
    // A note of a conversion that went through (a kept copy, lines left
    // out) shows as well as an error.
    if (!fLastMsg.isEmpty())
        m_txtTab->error(rc, fLastMsg);
}

int KasAdmRpt::rptTxtOtchMenu()
{
    return nameTableMenu(QString::fromUtf8(kTxtTable), testRpts, [this](int index) { slTxtOtchRptExec(index); });
}

int KasAdmRpt::nameTableMenu(const QString &title, const QStringList &items, const std::function<void(int)> &run)
{
    if (!chooseRow) {
        lastMsg(1, tr("Ошибка открытия окна '%1'").arg(title));
        return 3;
    }
    const int index = chooseRow(title, items, reinterpret_cast<QObject *>(m_rptParent));
    // The entry works on the row the menu was opened on.
    const int row = m_txtRow;
    run(index);
    m_txtRow = row;
    return 0;
}

void KasAdmRpt::slTxtOtchRptExec(int index)
{
    if (index < 0 || index >= testRptCodes.size())
        return;
    slTxtOtch(testRptCodes.at(index), m_txtRow);
}
