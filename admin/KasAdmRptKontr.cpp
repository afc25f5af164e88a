// KasAdmRpt: the control tape, a shift journal replayed as text through the
// template "контрольная лента" into "/dat/kontrol.txt", shown in the viewer
// and printed from it; report documents compare the register's totals with
// the journal's.

#include "admin/KasAdmRpt.h"

#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FmtChk.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"

#include <QFileInfo>

#include <memory>

// Replays the documents of one shift journal through print formats into a text file and opens the
// result in the viewer. scanJrn hands each document to the lambda, putDoc loads it into m_chek,
// and the kind decides which numbered formats tsLines writes and whether m_fmt builds the goods or
// cash lines. The helpers share m_chek, m_ts and the m_reg members; the template fields are tied
// to those members by address, so a helper sets them before its tsLines call. A non-zero code from
// a helper is passed up and ends as a report error.
int KasAdmRpt::rptKontr(const ParaZI &shift)
{
    if (!begRpt(shift, tr("Контрольная лента %1"), true))
        return 1;
    if (!m_chek || !fiscReg) {
        // The run flag is cleared by hand on the ways out after begRpt: here, on a failed open and
        // after the scan. A new early return needs the same line.
        m_flRptRun = false;
        return rptError(tr("Нет фискального регистратора."));
    }
    const QString fn = srabPath + QStringLiteral("/dat/kontrol.txt");
    // QFile cannot take a new name while open, so the file is closed first. Removing the old tape
    // means a failed open leaves no earlier shift's text behind.
    m_rptFile.close();
    QFile::remove(fn);
    m_rptFile.setFileName(fn);
    if (!m_rptFile.open(QIODevice::WriteOnly)) {
        m_flRptRun = false;
        return rptError(tr("Не открыт рабочий файл для записи - <%1>.").arg(QStringLiteral("/dat/kontrol.txt")));
    }
    TextStream ts(&m_rptFile, 3);
    // m_ts points at a local stream, so it must be null again before this method returns.
    m_ts = &ts;
    QList<TypeReg> regs;
    regsSmnRpt(&regs);
    regs << creRegString(QStringLiteral("автназв"), &m_regAvtNazv) << creRegString(QStringLiteral("XZS"), &m_regXZS)
         << creRegString(QStringLiteral("фр.название"), &m_regFrNazv)
         << creRegString(QStringLiteral("фр.смена"), &m_regFrSmena)
         << creRegString(QStringLiteral("опер.название"), &m_regOperNazv)
         << creRegString(QStringLiteral("назв.оплата"), &m_regNazvOpl)
         << creRegBigSumma(QStringLiteral("оплатафр"), &m_regOplFr) << creRegBigSumma(QStringLiteral("оплатажрн"), &m_regOplJrn)
         << creRegSumma(QStringLiteral("наличных в кассе"), &m_regKasNal);
    m_fmt = fiscReg->fmtChk;
    if (m_fmt) {
        static_cast<void>(m_fmt->initFilePrint(QStringLiteral("контрольная лента"), nullptr, &regs)); // the receipts print by their own formats; the numbered ones only add
        m_fmt->setCurChek(m_chek);
    }
    m_lineCount = 0;
    m_tsChecked = 0;
    const QString shiftText = rptZMsg();
    const QList<int> kinds{chekPRD, chekVPRD, chekPKP, chekVPKP, chekOTM, chekVNS, chekVPL};
    const int rc = scanJrn(shift, shiftText, kinds, [this](int kind, const QByteArray &doc, int) {
        // A document that yields no records is skipped with 0, so it does not fail the tape.
        if (putDoc(doc) == 0)
            return 0;
        m_chek->trChekNach();
        const bool receipt = kind == chekPRD || kind == chekVPRD || kind == chekPKP || kind == chekVPKP
                             || kind == chekOTM || kind == chekVNS || kind == chekVPL;
        if (!receipt)
            static_cast<void>(m_chek->itgReport()); // a report's totals stop at its own report records
        else if (!docTotals())
            return 1;
        switch (kind) {
        case 14:
        case 15:
        case 16:
        case 17: {
            static const char *const names[] = {"КАСОТКР", "КАСЗАКР", "КАСНПЕР", "КАСКПЕР"};
            // The kind indexes the table, so 14 to 17 must stay contiguous and in this order: kind
            // 16 takes names[2], "КАСНПЕР".
            m_regAvtNazv = QString::fromUtf8(names[kind - 14]);
            int rc = tsLines(QByteArray(), 2, -1);
            return rc != 0 ? rc : tsLines(QByteArray(), 4, -1);
        }
        case chekPRD:
        case chekVPRD:
        case chekPKP:
        case chekVPKP:
        case chekOTM: {
            const int rc = rptKontrTov();
            // Format 5 follows the goods only for chekOTM, and only when the goods were written
            // without error.
            return rc != 0 || kind != chekOTM ? rc : tsLines(QByteArray(), 5, -1);
        }
        case chekVNS:
        case chekVPL:
            // rptKontrVVD gives m_chek->chekType to the formatter, so the kind from the scan is
            // stored first.
            m_chek->setChekType(kind);
            return rptKontrVVD();
        case 6: {
            const int rc = tsLines(QByteArray(), 2, -1);
            return rc != 0 ? rc : tsLines(QByteArray(), 7, -1);
        }
        case 12:
        case 13:
        case 18:
            m_chek->xzsReport();
            return rptKontrXZ(kind);
        default:
            return 0;
        }
    });
    // The stream status is read while ts is still attached, and it counts only if the scan itself
    // succeeded.
    const int rcTs = rc == 0 && m_ts->status() != QTextStream::Ok ? 1 : 0;
    m_ts = nullptr;
    const bool empty = m_rptFile.size() == 0;
    m_rptFile.close();
    // The clean-up stands ahead of the result checks so that failed and empty tapes pass through
    // it too.
    if (m_fmt)
        m_fmt->termFilePrint();
    m_chek->clear();
    delRptExecWin();
    m_flRptRun = false;
    if (rcTs != 0)
        return rptError(tr("Ошибка записи контрольной ленты."));
    if (rc != 0)
        return rptError(QString());
    if (empty)
        return rptError(tr("Нет проданных товаров"));
    const int vrc = openViewer(QFileInfo(fn).absoluteFilePath(), m_rptTitle, m_rptParent, true);
    return vrc == rcRptCont ? 0 : 1;
}

int KasAdmRpt::rptKontrXZ(int kind)
{
    m_regXZS = kind == 13 ? QStringLiteral("Z") : kind == 12 ? QStringLiteral("X") : kind == 18 ? QStringLiteral("S")
                                                                                                : QStringLiteral("?");
    // The blank is seven characters, the length of "Доп. ФР", so the text after it keeps its
    // column.
    m_regFrNazv = m_chek->frNom == 1 ? tr("Доп. ФР") : QString(7, QLatin1Char(' '));
    m_regFrSmena = QString::number(m_chek->zNom);
    int rc = tsLines(QByteArray(), 2, -1);
    // Z reports use format 12, X and S reports format 13.
    if (rc == 0)
        rc = tsLines(QByteArray(), kind == 13 ? 12 : 13, -1);
    static const char *const opers[] = {"ПРОДАЖ", "ВОЗВР.ПРОДАЖ", "ПОКУПОК", "ВОЗВР.ПОКУПОК"};
    QList<int> taking;
    for (int i = 0; i < 4; ++i) {
        // sverka holds pairs, the register's sums at the even index and the journal's at the next:
        // i = 2, "ПОКУПОК", reads elements 4 and 5. An operation is taken only if both sides have
        // a non-zero kop and at least one of the eight sums is not zero.
        const TypeSum4 &fr = m_chek->sverka[2 * i];
        const TypeSum4 &jr = m_chek->sverka[2 * i + 1];
        if (fr.kop != 0 && jr.kop != 0
            && (fr.nal || fr.opl2 || fr.opl3 || fr.opl4 || jr.nal || jr.opl2 || jr.opl3 || jr.opl4))
            taking << i;
    }
    if (rc == 0 && !taking.isEmpty())
        rc = tsLines(QByteArray(), 14, -1);
    for (int i : taking) {
        if (rc != 0)
            break;
        rc = rptKontrOpl(QString::fromUtf8(opers[i]), m_chek->sverka[2 * i], m_chek->sverka[2 * i + 1]);
    }
    m_regKasNal = m_chek->kasNal;
    // A negative cash amount suppresses the line, while zero is still printed.
    if (rc == 0 && m_regKasNal >= 0)
        rc = tsLines(QByteArray(), 18, -1);
    return rc;
}

int KasAdmRpt::rptKontrOpl(const QString &name, const TypeSum4 &fr, const TypeSum4 &jrn)
{
    m_regOperNazv = name;
    // The payment names are those of the register that made the report; one
    // that is not configured now leaves them empty.
    FiscReg *reg = m_chek && m_chek->frNom == 1 ? dopfiscReg : fiscReg;
    int rc = tsLines(QByteArray(), 16, -1);
    for (int n = 1; n <= 4 && rc == 0; ++n) {
        // This call is more than a test: it also loads m_regOplFr and m_regOplJrn, which format 17
        // prints below.
        if (!isSum4NdxNe0(fr, jrn, n))
            continue;
        bool flag = false;
        const TypeReg r = reg ? reg->getReg(QStringLiteral("назв.оплата%1").arg(n), &flag) : TypeReg();
        m_regNazvOpl = r.value ? reprFromReg(r, QString()) : QString();
        rc = tsLines(QByteArray(), 17, -1);
    }
    return rc;
}

// Loads the two sums of payment form ndx and tells whether either is non-zero. With opl2 of 500 in
// the register and 0 in the journal, ndx 2 gives true, so a one-sided amount still shows. An index
// outside 1 to 4 zeroes both members, but a zero kop returns false and leaves their previous
// values.
bool KasAdmRpt::isSum4NdxNe0(const TypeSum4 &fr, const TypeSum4 &jrn, int ndx)
{
    if (ndx < 1 || ndx > 4) {
        m_regOplFr = m_regOplJrn = 0;
        return false;
    }
    if (fr.kop == 0 || jrn.kop == 0)
        return false;
    const auto sum = [ndx](const TypeSum4 &s) { return ndx == 1 ? s.nal : ndx == 2 ? s.opl2 : ndx == 3 ? s.opl3 : s.opl4; };
    m_regOplFr = sum(fr);
    m_regOplJrn = sum(jrn);
    return m_regOplFr != 0 || m_regOplJrn != 0;
}

int KasAdmRpt::rptKontrTov()
{
    int rc = tsLines(QByteArray(), 2, -1);
    // Without a formatter the document keeps only its heading, and that counts as success.
    if (rc != 0 || !m_fmt)
        return rc;
    // The returned list is owned here and freed on return; lsToFrptTs only borrows the pointer.
    std::unique_ptr<QList<TypeFrDpStr>> lines(m_fmt->formChekTovRazdel(m_chek));
    return lsToFrptTs(lines.get());
}

int KasAdmRpt::rptKontrVVD()
{
    int rc = tsLines(QByteArray(), 2, -1);
    if (rc != 0 || !m_fmt)
        return rc;
    // Cash documents have no goods section, so their lines come from the document type and its
    // total alone.
    std::unique_ptr<QList<TypeFrDpStr>> lines(m_fmt->formVnViRazdel(m_chek->chekType, m_chek->itog));
    return lsToFrptTs(lines.get());
}
