// KasAdmRpt: the stock reports, the goods of the goods directory by the sign
// of their stock ("план.остаток"), chosen in a list that stays on screen,
// shown in a table window and printed from it.

#include "admin/KasAdmRpt.h"

#include "admin/RptNi.h"
#include "admin/RptTable.h"
#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "fiscal/FiscReg.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <memory>

// Builds a stock report as a binary work file laid out like the goods directory, then views or
// prints that file. Control runs in a loop: rptOstatki shows the list, slOstRptExec makes the work
// file through a plain copy or filtrOst and opens the table window, and that window's print key
// leads through slOstRpt to printRptOst. Printing reads the same work file again, so the file has
// to stay unchanged while the window is open. A failed run leaves its code and text in members,
// which the list shows on its next turn.
QString KasAdmRpt::ostFile() const
{
    return srabPath + QStringLiteral("/dat/ostrpt.bin");
}

int KasAdmRpt::rptOstatki(QWidget *parent)
{
    if (!spravtov || !spravtov->ostatokFld || !spravtov->tovDsr)
        return rptError(tr("В справочнике товаров нет поля <план.остаток>."));
    bool ok = false;
    std::unique_ptr<RptNiList> list(RptNi::listMaker ? RptNi::listMaker(parent, &ok) : nullptr);
    if (!list || !ok)
        return 3;
    m_rptParent = parent;
    fLastMsg.clear();
    fLastMsgHdr.clear();
    m_ostErrCode = 0;
    m_ostErrText.clear();
    int row = 0;
    for (;;) {
        // The list gets the error of the previous run and starts on the row chosen before. The
        // error is cleared right after, so it is shown once and a following good run brings up the
        // list without it.
        row = list->exec(tr("Отчёты по остаткам"), ostRpts, row, m_ostErrCode, m_ostErrText);
        m_ostErrCode = 0;
        m_ostErrText.clear();
        if (row < 0 || row >= ostRpts.size())
            break;
        slOstRptExec(row);
    }
    list->hide();
    slOstRptExit();
    return 0;
}

void KasAdmRpt::slOstRptExec(int index)
{
    m_ostName = ostRpts.value(index);
    // Failures are stored for the next turn of the list instead of going through rptError, and the
    // progress window is closed here so that it does not stay over the list.
    const auto listError = [this](const QString &text) {
        m_ostErrCode = 1;
        m_ostErrText = text;
        SysLog::logErrT(text);
        delRptExecWin();
        m_flRptRun = false;
    };
    setRptExecWin(m_rptParent);
    if (m_execWin)
        m_execWin->setTitle(m_ostName);
    m_flRptRun = true;
    const QString fn = ostFile();
    if (fileKesh)
        static_cast<void>(fileKesh->setFileAttrIfNew(fn, spravtov->tovDsr, false, false, true)); // registers; cannot fail
    // QFile::copy refuses to overwrite an existing file, so the result of the previous report has
    // to go first.
    QFile::remove(fn);
    // Report 0 takes the whole directory by a file copy. Its sign stays 2, outside -1..1, and
    // filtrOst then returns 0 before opening the output, which would otherwise truncate the fresh
    // copy. Index 1 gives -1 (below zero), 2 gives 0, and later ones give 1 (above zero).
    int sign = 2;
    if (index == 0) {
        if (!QFile::copy(srabPath + spravtov->tovFn, fn)) {
            listError(tr("%1. Не скопирован файл справочника товаров").arg(m_ostName));
            return;
        }
    } else {
        sign = index == 1 ? -1 : index == 2 ? 0 : 1;
    }
    const int rc = filtrOst(sign);
    delRptExecWin();
    m_flRptRun = false;
    if (rc != 0) {
        listError(tr("Ошибки формирования файла товаров"));
        return;
    }
    RptTable::Setup setup;
    setup.dsr = spravtov->tovDsr;
    setup.file = fn;
    setup.title = m_ostName;
    setup.screen = QStringLiteral("Отчёт по остаткам");
    setup.select = false;
    // Starts at 1 so that a missing maker gives the general window error; the maker overwrites it
    // with its own code, where 2 means there are no goods to show.
    int wrc = 1;
    RptTable *tab = RptTable::maker ? RptTable::maker(m_rptParent, setup,
                                                      [this](const QString &pk, int row) { slOstRpt(pk, row); },
                                                      nullptr, &wrc)
                                    : nullptr;
    if (!tab) {
        listError(wrc == 1 ? tr("Ошибки открытия окна")
                           : wrc == 2 ? tr("Нет товаров") : tr("Ошибка открытия окна %1").arg(wrc));
        return;
    }
    // Set just while the window runs, so that slOstRpt can show a print error in it; cleared
    // before the delete so that no dangling pointer stays.
    m_ostTab = tab;
    tab->exec(0, 0);
    m_ostTab = nullptr;
    delete tab;
}

int KasAdmRpt::filtrOst(int sign)
{
    if (sign < -1 || sign > 1)
        return 0;
    QFile out(ostFile());
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    QFile in(srabPath + spravtov->tovFn);
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const int len = spravtov->tovDsr->recLen;
    for (;;) {
        QByteArray rec = in.read(len);
        // A short read ends the loop. It is the normal end of file, and an incomplete last record
        // is dropped rather than written.
        if (rec.size() < len)
            break;
        const qint64 ost = TabDsr::int64FromRec(&rec, spravtov->ostatokFld);
        const bool keep = sign < 0 ? ost < 0 : sign == 0 ? ost == 0 : ost >= 1;
        if (keep && out.write(rec) != len)
            return 1;
    }
    // Writes are buffered, so a full disk may show up only at the flush; its result decides the
    // return code.
    return out.flush() ? 0 : 1;
}

void KasAdmRpt::slOstRpt(QString pk, int row)
{
    Q_UNUSED(row);
    if (pk != QLatin1String("PRINT"))
        return;
    const int rc = printRptOst();
    if (rc != 0 && m_ostTab)
        m_ostTab->error(rc, fLastMsg);
}

int KasAdmRpt::printRptOst()
{
    fLastMsg.clear();
    fLastMsgHdr.clear();
    QFile in(ostFile());
    if (!in.open(QIODevice::ReadOnly))
        return rptError(tr("Не открыт рабочий файл для чтения."));
    QList<TypeReg> regs;
    QString name = m_ostName;
    // The registers hold the addresses of name and m_ostNom, so the counter raised in the body
    // below is seen by the next printed section. Both must live until printRpt returns.
    regs << creRegString(QStringLiteral("название_отчёта"), &name) << creRegInteger(QStringLiteral("товном"), &m_ostNom);
    const int len = spravtov->tovDsr->recLen;
    m_ostNom = 0;
    return printRpt(QStringLiteral("отчёт по остаткам"), &regs, [&]() {
        int rc = printLines(QByteArray(), 1);
        while (rc == 0) {
            const QByteArray rec = in.read(len);
            if (rec.size() < len)
                break;
            ++m_ostNom;
            rc = printLines(rec, 0);
        }
        return rc != 0 ? rc : printLines(QByteArray(), 2);
    }, spravtov->tovDsr);
}

void KasAdmRpt::slOstRptExit()
{
    TypeErrRpt rez;
    rez.text2 = m_rptName;
    emit snEndRpt(rez);
}
