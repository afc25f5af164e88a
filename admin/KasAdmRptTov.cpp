// KasAdmRpt: the goods report of a shift (one record per article, shown and
// printed) and the sales report file the back office picks up after every
// shift ("/dat/sales<kk>.rep").

#include "admin/KasAdmRpt.h"

#include "admin/RptTable.h"
#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FmtChk.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnNames.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SortMerge.h"
#include "tables/TabDsr.h"
#include "tables/TabFileUtils.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

BinTabDsr *tovRptDsr()
{
    if (!jrn)
        return nullptr;
    return jrn->jrnRecTabs.value(jrn->jrnRecNames.indexOf(QStringLiteral("j_tovrpt")));
}

} // namespace

QString KasAdmRpt::salFile(const char *ext) const
{
    return srabPath + QStringLiteral("/dat/sales%1.%2").arg(kkKKMnom(), QLatin1String(ext));
}

// Appends the goods-report records of every sale and sale return of the
// shift to the file, closes it and keeps the report sum.
int KasAdmRpt::scanTovRpt(const ParaZI &shift, const QString &shiftText, QFile *out)
{
    m_tovSumma = 0;
    if (!m_chek)
        return rptError(tr("Ошибка открытия журнала %1").arg(shiftText));
    const int rc = scanJrn(shift, shiftText, {chekPRD, chekVPRD}, [&](int kind, const QByteArray &doc, int pos) {
        if (kind != chekPRD && kind != chekVPRD)
            return 0;
        if (putDoc(doc) == 0)
            return 0;
        m_chek->trChekNach();
        if (!docTotals())
            return 1;
        m_chek->setChekType(kind);
        const QByteArray recs = m_chek->chekToTovRpt();
        if (out->write(recs) != recs.size()) {
            lastMsg(1, tr("Ошибка записи товарного отчёта %1, строка %2 ").arg(shiftText).arg(pos));
            return 1;
        }
        m_tovSumma += kind == chekPRD ? m_chek->itog : -qint64(m_chek->itog);
        return 0;
    });
    m_chek->clear();
    // The last records go to the disk from the file's buffer when it closes:
    // a write that fails there leaves the file short.
    out->close();
    if (rc == 0 && out->error() != QFileDevice::NoError) {
        lastMsg(1, tr("Ошибка записи товарного отчёта %1: %2").arg(shiftText, out->errorString()));
        return 1;
    }
    return rc;
}

// Sorts by the article key, sums neighbours of one article (by code alone
// for the sales file) and drops zero quantities; the work area is two and a
// half times the file.
int KasAdmRpt::sortTovRpt(const QString &file, const QString &shiftText, bool byCode,
                          const std::function<int(const QString &)> &fail)
{
    BinTabDsr *dsr = tovRptDsr();
    const qint64 size = QFileInfo(file).size();
    SortMerge sm(int(size / 2 + size * 2));
    connect(&sm, &SortMerge::snProgress, this, &KasAdmRpt::slSortProgress);
    if (!sm.stSort(file, dsr))
        return fail(tr("Ошибка сортировки товарного отчёта %1, %2 ").arg(shiftText, sm.errorString()));
    if (byCode && spravtov)
        spravtov->setAtrForSalRpt();
    const bool summed = sm.stSumDubl(file, QStringList{QStringLiteral("сумма"), QStringLiteral("количество")}, dsr);
    if (byCode && spravtov)
        spravtov->resetAtr();
    if (!summed)
        return fail(tr("Ошибка подсуммирования товарного отчёта %1, %2 ").arg(shiftText, sm.errorString()));
    if (!sm.stUdalZero(file, QStringLiteral("количество"), dsr))
        return fail(tr("Ошибка удаления товаров с нулевым количеством %1, %2 ").arg(shiftText, sm.errorString()));
    // The sorter leaves a file of one record as it is: one article sold and
    // returned whole is no sale either.
    if (QFileInfo(file).size() == dsr->recLen && jrn && jrn->rptKolvo) {
        QFile f(file);
        if (f.open(QIODevice::ReadWrite)) {
            QByteArray rec = f.read(dsr->recLen);
            if (TabDsr::intFromRec(&rec, jrn->rptKolvo) == 0 && !f.resize(0))
                return fail(tr("Ошибка удаления товаров с нулевым количеством %1, %2 ").arg(shiftText, f.errorString()));
        }
    }
    return 0;
}

int KasAdmRpt::rptTovMain(const ParaZI &shift, QWidget *parent)
{
    m_rptParent = parent;
    return rptTov(shift);
}

int KasAdmRpt::rptTov(const ParaZI &shift)
{
    if (!begRpt(shift, tr("Товарный отчёт %1"), true))
        return 1;
    const QString shiftText = rptZMsg();
    BinTabDsr *dsr = tovRptDsr();
    const QString fn = srabPath + QStringLiteral("/dat/tovrpt.bin");
    if (fileKesh && dsr)
        static_cast<void>(fileKesh->setFileAttrIfNew(fn, dsr, false, false, true)); // replaced whole just below
    QFile::remove(fn);
    QFile out(fn);
    if (!dsr || !out.open(QIODevice::WriteOnly)) {
        m_flRptRun = false;
        return rptError(tr("Не открыт рабочий файл для записи - <%1>.").arg(QStringLiteral("/dat/tovrpt.bin")));
    }
    m_flRptRun = true;
    int rc = scanTovRpt(shift, shiftText, &out);
    if (rc != 0)
        return rptError(QString());
    rc = sortTovRpt(fn, shiftText, false, [this](const QString &t) { return rptError(t); });
    delRptExecWin();
    m_flRptRun = false;
    if (rc != 0)
        return 1;
    if (QFileInfo(fn).size() == 0)
        return rptError(tr("Нет проданных товаров"));
    // The back office's sales file is the sales report's alone: the goods
    // report, of whatever shift and with a line per price, leaves it.

    RptTable::Setup setup;
    setup.dsr = dsr;
    setup.file = fn;
    setup.title = m_rptTitle;
    setup.screen = QStringLiteral("товарный отчёт");
    setup.select = false;
    int wrc = 1;
    bool print = false;
    RptTable *tab = nullptr;
    const auto onKey = [&print, &tab](const QString &pk, int) {
        if (pk == QLatin1String("PRINT")) {
            print = true;
            tab->sendPk(QStringLiteral("VIHOD"));
        }
    };
    tab = RptTable::maker ? RptTable::maker(m_rptParent, setup, onKey, nullptr, &wrc) : nullptr;
    if (!tab)
        return rptError(tr("Ошибки инициализации окна поиска"));
    static_cast<void>(tab->exec(0, 0)); // a view: how it was left changes nothing
    delete tab;
    return print ? printRptTov() : 0;
}

int KasAdmRpt::printRptTov()
{
    BinTabDsr *dsr = tovRptDsr();
    QFile in(srabPath + QStringLiteral("/dat/tovrpt.bin"));
    if (!dsr || dsr->recLen <= 0 || !in.open(QIODevice::ReadOnly))
        return rptError(tr("Не открыт рабочий файл для чтения."));
    QList<TypeReg> regs;
    regsSmnRpt(&regs);
    qint64 summa = m_tovSumma;
    regs << creRegBigSumma(QStringLiteral("сумма"), &summa) << creRegInteger(QStringLiteral("товном"), &m_tovNom);
    m_tovNom = 0;
    return printRpt(QStringLiteral("товарный отчёт"), &regs, [&]() {
        int rc = printLines(QByteArray(), 1);
        while (rc == 0) {
            const QByteArray rec = in.read(dsr->recLen);
            if (rec.size() < dsr->recLen)
                break;
            ++m_tovNom;
            rc = printLines(rec, 0);
        }
        return rc != 0 ? rc : printLines(QByteArray(), 2);
    }, dsr);
}

int KasAdmRpt::salError(const QString &text)
{
    SysLog::logText(QStringLiteral("KasAdmRpt::salError: \"%1\"").arg(text));
    m_flRptRun = false;
    return 1;
}

int KasAdmRpt::rptSal(const ParaZI &shift)
{
    const QString shiftText = rptZMsg(shift);
    fLastMsg.clear();
    fLastMsgHdr.clear();
    m_flRptRun = true;
    BinTabDsr *dsr = tovRptDsr();
    const QString fn = salFile("bin");
    if (fileKesh && dsr)
        static_cast<void>(fileKesh->setFileAttrIfNew(fn, dsr, false, false, true)); // replaced whole just below
    QFile::remove(fn);
    QFile out(fn);
    if (!dsr || !out.open(QIODevice::WriteOnly))
        return salError(tr("Не открыт рабочий файл для записи - <%1>.").arg(fn));
    const int rc = scanTovRpt(shift, shiftText, &out);
    if (rc != 0)
        return salError(QString());
    if (sortSal(fn, shift) != 0)
        return 1;
    m_flRptRun = false;
    if (QFileInfo(fn).size() == 0)
        return salError(tr("Нет проданных товаров"));
    const int trc = textSal(fn, salFile("rep"));
    SysLog::logText(QStringLiteral("KasAdmRpt::rptSal textSal: %1").arg(trc));
    return trc;
}

int KasAdmRpt::sortSal(const QString &file, const ParaZI &shift)
{
    return sortTovRpt(file, rptZMsg(shift), true, [this](const QString &t) { return salError(t); });
}

int KasAdmRpt::textSal(const QString &binFile, const QString &txtFile)
{
    BinTabDsr *dsr = tovRptDsr();
    QList<BinFldDsr *> flds;
    BinFldDsr *kod = jrn ? jrn->jrnTovRptFld(QStringLiteral("код")) : nullptr;
    flds << kod << (jrn ? jrn->rptKolvo : nullptr) << (jrn ? jrn->rptSumma : nullptr);
    // Written beside the old copy and put over it only when whole and on the
    // disk: the back office never finds a torn file, nor an empty one after
    // a power cut.
    const QString tmp = txtFile + QStringLiteral(".new");
    QFile::remove(tmp);
    int rc = binFileToTextFile(binFile, dsr, &flds, tmp, ';', QStringLiteral("$$$BEG"), QStringLiteral("$$$END"));
    delete kod;
    if (rc == 0
        && (!syncFilesTogether({tmp})
            || std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(txtFile).constData()) != 0))
        rc = 1;
    else if (rc == 0 && !syncFolderOf(txtFile))
        rc = 1; // in place, but the disk may lose its name
    if (rc != 0)
        QFile::remove(tmp);
    return rc;
}
