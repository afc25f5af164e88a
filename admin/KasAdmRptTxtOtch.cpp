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

int KasAdmRpt::txtOtch(const QString &name, QWidget *parent)
{
    SysLog::logText(QStringLiteral("KasAdmRpt::txtOtch: %1").arg(name));
    fLastMsg.clear();
    fLastMsgHdr.clear();
    m_rptName = name;
    m_rptParent = parent;
    const QString table = QString::fromUtf8(kTxtTable);
    const QString fn = workFile(table);
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(table) : nullptr;
    if (!dsr || !dsr->flds || dsr->flds->isEmpty())
        return rptError(tr("Нет описателя файла - <%1>.").arg(fn));
    // Binary journals, text journals, logs and back-office reports, each
    // group in name order.
    const QDir dat(srabPath + QStringLiteral("/dat"));
    QStringList names;
    for (const char *pattern : {"*.jrn", "*.jrn.txt", "*.log", "rep*.txt"})
        names += dat.entryList({QString::fromLatin1(pattern)}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        return rptError(tr("Нет требуемых файлов"));
    QFile::remove(fn);
    QFile out(fn);
    if (!out.open(QIODevice::WriteOnly))
        return rptError(tr("Не открыт рабочий файл для записи - <%1>.").arg(fn));
    for (const QString &n : qAsConst(names)) {
        QByteArray rec = dsr->dfltRec;
        TabDsr::reprToRec(n, &rec, dsr->flds->at(0), false);
        if (out.write(rec) != rec.size())
            return rptError(tr("Не открыт рабочий файл для записи - <%1>.").arg(fn));
    }
    const bool empty = out.size() == 0;
    out.close();
    if (empty)
        return rptError(tr("Нет требуемых файлов"));
    RptTable::Setup setup;
    setup.dsr = dsr;
    setup.file = fn;
    setup.title = name.isEmpty() ? table : name;
    setup.screen = table;
    RptTable *tab = openTable(parent, setup, [this](const QString &pk, int row) { slTxtOtch(pk, row); }, nullptr,
                              tr("Нет требуемых файлов"));
    if (!tab)
        return 1;
    m_txtTab = tab;
    m_txtRow = 0;
    tab->exec(0, 0);
    m_txtTab = nullptr;
    delete tab;
    // The window ends by its own exit key ("ВЫХОД", F10, Escape).
    slTxtOtch(QStringLiteral("VIHOD"), -1);
    return 0;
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
    QString file;
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(QString::fromUtf8(kTxtTable)) : nullptr;
    QFile in(workFile(QString::fromUtf8(kTxtTable)));
    if (dsr && row >= 0 && in.open(QIODevice::ReadOnly) && in.seek(qint64(row) * dsr->recLen)) {
        QByteArray rec = in.read(dsr->recLen);
        if (rec.size() == dsr->recLen)
            file = TabDsr::reprFromRec(&rec, dsr->flds->at(0), QString()).trimmed();
    }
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
    if (!chooseRow) {
        lastMsg(1, tr("Ошибка открытия окна '%1'").arg(QString::fromUtf8(kTxtTable)));
        return 3;
    }
    const int index = chooseRow(QString::fromUtf8(kTxtTable), testRpts, reinterpret_cast<QObject *>(m_rptParent));
    const int row = m_txtRow;
    slTxtOtchRptExec(index);
    m_txtRow = row;
    return 0;
}

void KasAdmRpt::slTxtOtchRptExec(int index)
{
    if (index < 0 || index >= testRptCodes.size())
        return;
    slTxtOtch(testRptCodes.at(index), m_txtRow);
}
