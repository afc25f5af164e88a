// KasAdmRpt: the output of the administrator's reports: the last message,
// the progress window, printing template sections and report text files on
// the main register inside a non-fiscal document, writing sections into a
// report text file, the text viewer, the journal scan of a shift report.

#include "admin/KasAdmRpt.h"

#include "admin/RptViewer.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FmtChk.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <memory>

// Carries report output to the register, to a text file and to the viewer, and keeps the messages
// and the progress window that go with it. A printing method prepares the format, opens a
// non-fiscal document, sends sections through printLines, ends the format and closes the document
// through endNfc. Long loops share m_flRptRun: it is set before the work, slOtmena clears it from
// the progress window, and the loop notices that after processEvents. Failures gather in fLastMsg,
// and rptError closes the progress window and returns 1.
void KasAdmRpt::lastMsg(int kind, const QString &text)
{
    const auto log = kind == 1 ? &SysLog::logErrT : &SysLog::logText;
    if (!fLastMsgHdr.isEmpty())
        log(fLastMsgHdr);
    log(text);
    // Messages are joined by line breaks and the header is used up by the first one: header H with
    // messages A and B gives H, A, B on three lines.
    if (!fLastMsg.isEmpty())
        fLastMsg += QStringLiteral("\r\n");
    if (!fLastMsgHdr.isEmpty())
        fLastMsg += fLastMsgHdr + QStringLiteral("\r\n");
    fLastMsg += text;
    fLastMsgHdr.clear();
}

// May be called repeatedly: deleting a null pointer does nothing, and the pointer is reset after
// the delete.
void KasAdmRpt::delRptExecWin()
{
    delete m_execWin;
    m_execWin = nullptr;
}

// Lets a caller fail in one statement. With an empty text it closes the progress window and
// returns 1 without touching fLastMsg, for failures already reported.
int KasAdmRpt::rptError(const QString &text)
{
    rptFail(text);
    return 1;
}

void KasAdmRpt::rptFail(const QString &text)
{
    delRptExecWin();
    if (!text.isEmpty())
        lastMsg(1, text);
}

// Replaces an open progress window, so there is at most one. Its cancel action only clears
// m_flRptRun; the running loop has to look at the flag itself.
void KasAdmRpt::setRptExecWin(QWidget *parent)
{
    delRptExecWin();
    m_execWin = openOperationProgress(parent, QString(), [this]() { slOtmena(); });
}

QString KasAdmRpt::progressText(const QString &text, long long count, long long total)
{
    // With an unknown total the plain count is shown, which also avoids dividing by zero.
    if (total == 0)
        return QStringLiteral("%1 %2").arg(text).arg(count);
    // Half of the total is added to round to the nearest percent: 2 of 3 gives (200 + 1) / 3 = 67,
    // where plain division would give 66.
    const qint64 pc = (qint64(count) * 100 + qint64(total) / 2) / qint64(total);
    return QStringLiteral("%1 %2%").arg(text).arg(pc);
}

// Common start of a shift report. The title needs a %1 for the shift text. On false the messages
// of getSmnRpt stay for the caller; on success they are cleared, so that only the report's own
// remain.
bool KasAdmRpt::begRpt(const ParaZI &shift, const QString &title, bool progressWin)
{
    fLastMsg.clear();
    fLastMsgHdr.clear();
    if (!getSmnRpt(shift))
        return false;
    m_rptTitle = title.arg(rptZMsg());
    if (progressWin)
        setRptExecWin(m_rptParent);
    if (m_execWin)
        m_execWin->setTitle(m_rptTitle);
    fLastMsg.clear();
    fLastMsgHdr.clear();
    m_flRptRun = true;
    return true;
}

void KasAdmRpt::progress(const QString &text, long long count, long long total)
{
    if (m_execWin)
        m_execWin->setState(progressText(text, count, total));
}

void KasAdmRpt::slSortProgress(QString text)
{
    if (m_execWin)
        m_execWin->setState(text);
}

void KasAdmRpt::slOtmena()
{
    SysLog::logText(QStringLiteral("KasAdmRpt::slOtmena:"));
    m_flRptRun = false;
}

int KasAdmRpt::printLines(const QByteArray &rec, int n)
{
    // Without a format or a register there is no section to print, and that counts as success;
    // callers go on with their own lines.
    if (!m_fmt || !fiscReg)
        return 0;
    std::unique_ptr<QList<TypeFrDpStr>> lines(m_fmt->formFileRazdel(rec, n, -1));
    for (const TypeFrDpStr &l : *lines) {
        const int rc = l.attr ? fiscReg->printBold(l.text, 1) : fiscReg->printLine(l.text, 1);
        // The first refusal stops the section, and its register code goes up unchanged for
        // getErrText.
        if (rc != 0)
            return rc;
    }
    return 0;
}

int KasAdmRpt::tsLines(const QByteArray &rec, int n, int value)
{
    if (!m_fmt)
        return 0;
    std::unique_ptr<QList<TypeFrDpStr>> lines(m_fmt->formFileRazdel(rec, n, value));
    return lsToFrptTs(lines.get());
}

int KasAdmRpt::lsToFrptTs(QList<TypeFrDpStr> *lines)
{
    if (!lines || !m_ts)
        return 0;
    for (const TypeFrDpStr &l : *lines) {
        if (l.text.isEmpty())
            continue;
        m_ts->writeText(l.text + QStringLiteral("\r\n"));
        // Counts lines written, without the empty ones skipped above. printFrpt later uses the
        // count as the total for its percentage.
        ++m_lineCount;
    }
    // The stream's state is asked of the file every so many lines (asking
    // writes what the stream holds); the writer asks once more at its end.
    if (m_lineCount - m_tsChecked >= 256) {
        m_tsChecked = m_lineCount;
        if (m_ts->status() != QTextStream::Ok)
            return rptError(tr("Ошибка записи контрольной ленты."));
    }
    return 0;
}

// After a refusal inside an open document the document is closed still
// (cancelled when the register will not close it), so that the register is
// not left in it; the first code stands.
int KasAdmRpt::endNfc(int rc)
{
    const int close = fiscReg->closeNfcChek();
    // The cancel is tried only when both the body and the close were refused. A close refused
    // after a good body is simply returned as the result.
    if (close != 0 && rc != 0)
        static_cast<void>(fiscReg->otmena(nullptr)); // the first refusal is what is answered
    return rc != 0 ? rc : close;
}

// Prints the report text file line by line between sections 1 and 2 of the template. Returns 0
// only for a complete print; a refusal, a read error or a cancel gives 1 with the reason in
// fLastMsg.
int KasAdmRpt::printFrpt(const QString &tmpl, const QString &title)
{
    SysLog::logText(QStringLiteral("KasAdmRpt::printFrpt: %1 %2 %3 %4")
                        .arg(tmpl, title)
                        .arg(reinterpret_cast<quintptr>(m_viewer ? m_viewer->window() : nullptr), 0, 16)
                        .arg(m_rptFile.fileName()));
    setRptExecWin(m_viewer ? m_viewer->window() : m_rptParent);
    if (m_execWin)
        m_execWin->setTitle(title);
    fLastMsg.clear();
    fLastMsgHdr.clear();
    m_flRptRun = true;
    QFile in(m_rptFile.fileName());
    if (!fiscReg)
        return rptError(tr("Нет фискального регистратора."));
    if (!in.open(QIODevice::ReadOnly))
        return rptError(tr("Не открыт рабочий файл для чтения - <%1>.").arg(in.fileName()));
    progress(tr("Печать"), 0, 0);
    QList<TypeReg> regs;
    regsSmnRpt(&regs);
    m_fmt = fiscReg->fmtChk;
    if (m_fmt)
        static_cast<void>(m_fmt->initFilePrint(tmpl, nullptr, &regs)); // the file's lines print without a format too
    // For refusals before the file's lines are printed: the format was started above, so it has to
    // be ended here too.
    const auto fail = [&](int code) {
        if (m_fmt)
            m_fmt->termFilePrint();
        return rptError(fiscReg->getErrText(code));
    };
    int rc = fiscReg->openNfcChek(6);
    if (rc != 0)
        return fail(rc);
    rc = printLines(QByteArray(), 1);
    if (rc != 0)
        return fail(endNfc(rc));
    TextStream ts(&in, 3);
    int line = 0;
    while (!ts.atEnd()) {
        const QString text = ts.readLine();
        if (ts.readFailed())
            break; // the line may be cut
        // Every 101st line, first at line index 100, the window is updated and events are handled,
        // without which the cancel button could not act. With 1000 lines in all the first update
        // shows 10%.
        if (line % 101 == 100) {
            progress(tr("Печать"), line + 1, m_lineCount);
            QCoreApplication::processEvents();
            if (!m_flRptRun) {
                lastMsg(1, tr("Отмена оператором."));
                // A cancel leaves rc at 0, so the closing section is still printed and the
                // document closed in the normal way; the cleared flag then makes the method return
                // 1.
                break;
            }
        }
        ++line;
        rc = fiscReg->printLine(text, 1);
        if (rc != 0)
            break;
    }
    // A file that fails to read midway stops the print: its part is no report.
    QString cut;
    if (rc == 0 && ts.readFailed())
        cut = tr("Ошибка чтения рабочего файла <%1>: %2.").arg(in.fileName(), in.errorString());
    in.close();
    // The closing section is tried after a refused line as well, but its code counts only if
    // nothing failed before. After a read error it is left out, so a cut report does not look
    // finished.
    const int rc2 = cut.isEmpty() ? printLines(QByteArray(), 2) : 0;
    if (rc == 0)
        rc = rc2;
    if (m_fmt)
        m_fmt->termFilePrint();
    rc = endNfc(rc);
    if (rc != 0)
        return rptError(fiscReg->getErrText(rc));
    if (!cut.isEmpty())
        return rptError(cut);
    delRptExecWin();
    if (m_flRptRun) {
        m_flRptRun = false;
        return 0;
    }
    return 1;
}

// Frame for reports that print their own lines. The body runs only if the document opened, and its
// nonzero result is read as a register code. What the registers point at must stay alive until
// this returns, which locals of the caller do, as the body is called from here.
int KasAdmRpt::printRpt(const QString &tmpl, QList<TypeReg> *regs, const std::function<int()> &body, BinTabDsr *dsr)
{
    if (!fiscReg)
        return rptError(tr("Нет фискального регистратора."));
    m_fmt = fiscReg->fmtChk;
    if (m_fmt)
        static_cast<void>(m_fmt->initFilePrint(tmpl, dsr, regs)); // the body prints its own lines without a format too
    int rc = fiscReg->openNfcChek(6);
    if (rc == 0)
        rc = endNfc(body());
    if (m_fmt)
        m_fmt->termFilePrint();
    if (rc != 0)
        return rptError(fiscReg->getErrText(rc));
    return 0;
}

// Passes the receipts of a shift, limited to the given kinds, to the callback one by one. The
// caller must set m_flRptRun first, or the scan stops at the first receipt as cancelled. On return
// from a scan that started, the window is closed and the flag cleared.
int KasAdmRpt::scanJrn(const ParaZI &shift, const QString &shiftText, QList<int> kinds,
                       const std::function<int(int, const QByteArray &, int)> &each)
{
    if (!jrnsmen || !jrnsmen->begRdJrn(shift))
        return rptError(tr("Ошибка открытия журнала %1").arg(shiftText));
    progress(tr("Чтение журнала"), 0, 0);
    int pos = 0, count = 0, rc = 0;
    for (;;) {
        int kind = 0, err = 0;
        std::unique_ptr<QByteArray> doc(jrnsmen->nextChek(&pos, &kind, &err, &kinds));
        progress(tr("Чтение журнала"), ++count, 0);
        QCoreApplication::processEvents();
        if (!m_flRptRun) {
            rc = 1;
            lastMsg(1, tr("Прервано оператором"));
            break;
        }
        // Checked before the empty document below, which means the end of the journal; a read
        // error would otherwise pass for a complete scan.
        if (err != 0) {
            rc = 1;
            lastMsg(1, tr("Ошибка чтения журнала %1, строка %2, ошибка %3 ").arg(shiftText).arg(pos).arg(err));
            break;
        }
        if (!doc || doc->isEmpty())
            break;
        // A receipt of kind 0 is skipped. A nonzero answer of the callback ends the scan and is
        // returned as it is, without a message from here.
        if (kind != 0 && (rc = each(kind, *doc, pos)) != 0)
            break;
    }
    jrnsmen->endRdJrn();
    delRptExecWin();
    m_flRptRun = false;
    return rc;
}

// Returns the number of records loaded; 0 means the document gave nothing to work on.
int KasAdmRpt::putDoc(const QByteArray &doc)
{
    m_chek->clearServ();
    m_chek->putChek(doc, false);
    return m_chek->recsPut();
}

bool KasAdmRpt::docTotals()
{
    if (m_chek->itgReport() == 0)
        return true;
    lastMsg(1, tr("Чек №%1: итоги не вычислены, внутри чека запись отчёта.").arg(m_chek->chekNom));
    return false;
}

int KasAdmRpt::openViewer(const QString &file, const QString &title, QWidget *parent, bool kontr)
{
    closeViewer();
    m_viewerParent = parent;
    m_rptFile.setFileName(file);
    m_rptTitle = title;
    int failure = 1;
    if (RptViewer::maker) {
        const auto esc = kontr ? std::function<void()>([this]() { slKontrTovEsc(); })
                               : std::function<void()>([this]() { slToDkPrintEsc(); });
        const auto print = kontr ? std::function<void()>([this]() { slPrintFrpt(); })
                                 : std::function<void()>([this]() { slToDkPrintPrint(); });
        m_viewer = RptViewer::maker(parent, file, title, esc, print, &failure);
    }
    if (!m_viewer) {
        lastMsg(1, failure == 2 ? tr("Ошибки открытия окна просмотра") : tr("Ошибки инициализации окна просмотра"));
        return 1;
    }
    // Not an end code: the report goes on while the viewer is open and ends later by a signal from
    // slToDkPrintEsc.
    return rcRptCont;
}

int KasAdmRpt::toDkPrint(const QString &file, const QString &title, QWidget *parent)
{
    const int rc = openViewer(file, title, parent, false);
    // Marked as a sub-report only once the viewer is open; its Esc then emits snEndSubRpt instead
    // of snEndRpt.
    if (rc == rcRptCont)
        m_flSubRpt = true;
    return rc;
}

void KasAdmRpt::closeViewer()
{
    // This can be reached from the viewer's own Esc callback, where a direct delete would destroy
    // the window while its code is still running.
    if (m_viewer)
        m_viewer->release();
    m_viewer = nullptr;
}

void KasAdmRpt::slToDkPrintEsc()
{
    closeViewer();
    TypeErrRpt rez;
    rez.text2 = m_rptName;
    if (m_flSubRpt)
        emit snEndSubRpt(rez);
    else
        emit snEndRpt(rez);
}

void KasAdmRpt::slKontrTovEsc()
{
    SysLog::logText(QStringLiteral("KasAdmRpt::slKontrTovEsc:"));
    SysLog::logText(QStringLiteral("KasAdmRpt::slKontrTovEsc m_flSubRpt: %1").arg(m_flSubRpt));
    slToDkPrintEsc();
}

// The viewer stays open after printing, and a failure is shown in it, so the operator can print
// again or leave.
void KasAdmRpt::viewerPrint(const QString &tmpl, const char *logName)
{
    const int rc = printFrpt(tmpl, m_rptTitle);
    SysLog::logText(QStringLiteral("KasAdmRpt::%1 rc: %2 %3").arg(QLatin1String(logName)).arg(rc).arg(fLastMsg));
    if (rc != 0 && m_viewer)
        m_viewer->error(fLastMsg);
}

void KasAdmRpt::slToDkPrintPrint()
{
    SysLog::logText(QStringLiteral("KasAdmRpt::slToDkPrintPrint:"));
    viewerPrint(QString(), "slToDkPrintPrint");
}

void KasAdmRpt::slPrintFrpt()
{
    viewerPrint(QStringLiteral("контрольная лента"), "slPrintFrpt");
}
