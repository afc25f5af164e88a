// KasAdmRpt: "Отчёт по чекам текущей смены", the receipts of the current
// shift in a table window with a totals row per register, searched by any
// column, a receipt handed to the desk for viewing.

#include "admin/KasAdmRpt.h"

#include "admin/RptTable.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"
#include "tables/TabFileUtils.h"

#include <QTime>

#include <memory>

namespace {

// Receipts of a shift are read from its journal into a work file of fixed-length records, one row
// per receipt plus a totals row per register, and the table window shows that file. Its keys come
// back to one slot that searches the file by the chosen column or fetches the receipt under the
// cursor. Each row carries the journal position of its receipt, so viewing goes from row to record
// to journal. The shift remembered while the file is built must stay unchanged as long as its rows
// are used, because those positions mean nothing in another journal.
const char kChekTable[] = "Отчёт по чекам";

BinTabDsr *chekDsr()
{
    // The descriptor is looked up anew on each call, and callers must be ready for a null.
    return tabDsr ? tabDsr->getBinTabDsr(QString::fromUtf8(kChekTable)) : nullptr;
}

QString sumText(qint64 v)
{
    return TabDsr::int64ToStr(v, 4, QString());
}

int fieldIndex(BinTabDsr *dsr, const QString &name)
{
    // A null descriptor ends the loop before its first step, so the caller gets -1 just as for an
    // unknown name.
    for (int i = 0; dsr && i < dsr->flds->size(); ++i)
        if (dsr->flds->at(i)->name == name)
            return i;
    return -1;
}

} // namespace

int KasAdmRpt::creChekFile(const ParaZI &shift)
{
    // Kept for getChek, which reopens the same journal to fetch a receipt by its stored position.
    m_chekZi = shift;
    const QString wording = shift.i != 0   ? tr("смены %1, индекс %2").arg(shift.z).arg(shift.i)
                            : shift.z != 0 ? tr("смены %1").arg(shift.z)
                                           : tr("текущей смены");
    const QString fn = workFile(QString::fromUtf8(kChekTable));
    BinTabDsr *dsr = chekDsr();
    QFile::remove(fn);
    QFile out(fn);
    const QString notWritten = tr("Отчёт по чекам %1. Не открыт рабочий файл для записи - <%2>.").arg(wording, fn);
    // Opening for writing leaves an empty file, so the return below for a shift without receipts
    // gives the window a table with no rows and not the previous one.
    if (!dsr || !m_chek || !jrnsmen || !out.open(QIODevice::WriteOnly))
        return rptError(notWritten);
    // A current shift with nothing written yet has no journal: no receipts.
    if (shift.isCurrent() && !QFile::exists(srabPath + jrnsmen->jrnFileName()))
        return 0;
    if (!jrnsmen->begRdJrn(shift))
        return rptError(tr("Ошибка открытия журнала %1").arg(wording));
    // Sums of a whole shift, in 64 bits; one beyond the field is refused by
    // its conversion.
    struct Itog {
        int count = 0;
        qint64 nal = 0, bn = 0, opl3 = 0;
    } itog[2];
    // Turns one row of texts into a record and appends it. A conversion error shows as err of 0 or
    // more, which is why it starts at -1. The length must equal recLen exactly, because getChek
    // finds a row by multiplying its number by that length.
    const auto put = [&](const QStringList &texts) {
        int err = -1;
        std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(dsr, texts, &err, true, nullptr, false));
        if (m_chekDbg)
            SysLog::logText(QStringLiteral("KasAdmRpt::creChekFile: %1 %2").arg(texts.join(QLatin1Char('|'))).arg(err));
        if (err >= 0 || rec->size() != dsr->recLen)
            return false;
        return out.write(*rec) == rec->size();
    };
    QList<int> kinds{chekPRD, chekVPRD, chekPKP, chekVPKP};
    const int recLen = jrn ? jrn->recLen : 0;
    int pos = 0, rc = 0;
    // The loop ends at the first empty document, or on an error with rc set. Every way out is a
    // break, so that the journal is closed and the shared receipt object cleared below.
    for (;;) {
        int kind = 0, err = 0;
        std::unique_ptr<QByteArray> doc(jrnsmen->nextChek(&pos, &kind, &err, &kinds));
        if (err != 0) {
            rc = rptError(tr("Ошибка чтения журнала %1, строка %2, ошибка %3 ").arg(wording).arg(pos).arg(err));
            break;
        }
        if (!doc || doc->isEmpty())
            break;
        if (!kinds.contains(kind))
            continue;
        JrnCurCh &c = *m_chek;
        // A document that yields nothing gets no row and does not enter the totals.
        if (putDoc(*doc) == 0)
            continue;
        c.trChekNach();
        if (!docTotals()) {
            rc = rptError(QString());
            break;
        }
        // Register number 1 is the additional one and any other value counts as the main one. The
        // index picks the totals, and the column shows it plus one: 1 for main, 2 for additional.
        const int fr = c.frNom == 1 ? 1 : 0;
        const bool card = c.dkPos >= 0 && (c.dkKind == 1 || c.dkKind == 6);
        // After the read pos stands behind the receipt, so its start is pos less its own records.
        // With a 100-byte record, a 500-byte document and pos at 25, the row stores 20, and
        // getChek starts reading there.
        const int recs = recLen > 0 ? doc->size() / recLen : 0;
        // The non-cash part is that of kinds 2 and 3; the fast payments of
        // kind 4 stand in its column when there is none.
        const qint64 bn = qint64(c.opl2) + c.opl3;
        const QStringList texts{QString::number(c.chekNom), jrn->chekTypeToRus(kind),
                                c.chekTime.toString(QStringLiteral("hh:mm")), sumText(c.itog), sumText(c.nal),
                                sumText(bn != 0 ? bn : c.opl4), card ? QStringLiteral("+") : QStringLiteral("-"),
                                QString::number(fr + 1), QString::number(pos - recs)};
        if (!put(texts)) {
            // A write failure leaves an error on the file; without one, the refusal came from the
            // conversion, and the operator is told which it was.
            rc = rptError(out.error() != QFileDevice::NoError ? notWritten
                                                              : tr("Отчёт по чекам %1. Ошибка преобразования.").arg(wording));
            break;
        }
        Itog &t = itog[fr];
        ++t.count;
        // Sales add and sale returns subtract, while the other two kinds only raise the count. A
        // cash sale of 500 and a return of 120 give a count of 2 and cash of 380. A register with
        // none but those other kinds still gets a totals row, with zero sums.
        const int sign = kind == chekPRD ? 1 : kind == chekVPRD ? -1 : 0;
        t.nal += sign * c.nal;
        t.bn += sign * bn;
        t.opl3 += sign * c.opl4;
    }
    jrnsmen->endRdJrn();
    m_chek->clear();
    for (int fr = 0; fr < 2 && rc == 0; ++fr) {
        const Itog &t = itog[fr];
        if (t.count == 0)
            continue;
        // The totals row has the same columns as a receipt. Its type ХОТЧ and start position -1
        // mark it as having no journal document, and getChek refuses it on either sign.
        const QStringList texts{QStringLiteral("0"), QStringLiteral("ХОТЧ"), QTime::currentTime().toString(QStringLiteral("hh:mm")),
                                sumText(t.nal + t.bn + t.opl3), sumText(t.nal), sumText(t.bn + t.opl3),
                                QStringLiteral("-"), QString::number(fr + 1), QStringLiteral("-1")};
        if (!put(texts))
            rc = rptError(out.error() != QFileDevice::NoError ? notWritten
                                                              : tr("Отчёт по чекам %1. Ошибка преобразования.").arg(wording));
    }
    // The rows of a short shift are all in the file's buffer until it
    // closes: a write that fails there leaves a table without them.
    out.close();
    // An earlier error keeps its own message; the closing check speaks only when everything before
    // it went well.
    if (rc == 0 && out.error() != QFileDevice::NoError)
        return rptError(notWritten);
    return rc;
}

int KasAdmRpt::rptChekRpt(const QString &name, QWidget *parent)
{
    SysLog::logText(QStringLiteral("KasAdmRpt::rptChekRpt: %1 %2").arg(name).arg(reinterpret_cast<quintptr>(parent), 0, 16));
    m_chekDbg = false;
    fLastMsg.clear();
    fLastMsgHdr.clear();
    m_rptName = name;
    m_rptParent = parent;
    BinTabDsr *dsr = chekDsr();
    const QString fn = workFile(QString::fromUtf8(kChekTable));
    if (!dsr)
        return rptError(tr("Отчёт по чекам текущей смены. Нет описателя файла - <%1>.").arg(fn));
    // The file must be complete before the window is opened on it, so any failure here ends the
    // report without a window.
    if (const int rc = creChekFile(ParaZI(0, 0)))
        return rc;
    RptTable::Setup setup;
    setup.dsr = dsr;
    setup.file = fn;
    setup.title = tr("Отчёт по чекам текущей смены");
    setup.screen = QString::fromUtf8(kChekTable);
    setup.select = false;
    RptTable *tab = openTable(parent, setup, [this](const QString &pk, int row) { slChekOtch(pk, row); },
                              [this](const QString &n, int col) { slChekSectionPressed(n, col); }, tr("Нет чеков"));
    if (!tab)
        return 1;
    // The slots reach the window through this pointer, which is set only while the window runs. It
    // is set before exec and nulled before the delete, so a late call finds null and not a
    // destroyed window.
    m_chekTab = tab;
    // Until the operator presses a heading, the search goes by the first column, the receipt
    // number.
    m_chekCol = 0;
    m_chekColName = QStringLiteral("номер");
    m_chekColTitle = tab->caption(0);
    tab->setLabel(m_chekColTitle);
    tab->setResetKeyName(QStringLiteral("C"));
    const int code = tab->exec(0, 0);
    m_chekTab = nullptr;
    delete tab;
    fLastMsg.clear();
    if (m_chekDbg)
        SysLog::logText(QStringLiteral("KasAdmRpt::/rptChekRpt: %1").arg(code));
    // The window's code 1 is the normal end and becomes 0; any other code is reported as 1.
    return code == 1 ? 0 : 1;
}

// Handles each key of the receipt window by its name. Single characters build up the search
// pattern in the input line, PSK searches with it, and longer names not listed here are ignored.
void KasAdmRpt::slChekOtch(QString pk, int row)
{
    if (m_chekDbg)
        SysLog::logText(QStringLiteral("KasAdmRpt::slChekOtch: %1 %2").arg(pk).arg(row));
    RptTable *tab = m_chekTab;
    if (!tab)
        return;
    const auto error = [tab](const QString &text) { tab->error(1, text); };
    if (pk == QLatin1String("VIHOD")) {
        TypeErrRpt rez;
        rez.text2 = m_rptName;
        emit snEndRpt(rez);
    } else if (pk == QLatin1String("PSK")) {
        BinTabDsr *dsr = chekDsr();
        if (m_chekCol < 0 || !dsr) {
            error(tr("Не установлена текущая колонка"));
            return;
        }
        // The field is found by its name; the column number only tells that a column has been
        // chosen.
        const int ndx = fieldIndex(dsr, m_chekColName);
        if (ndx < 0)
            return;
        QString pattern = tab->input();
        if (m_chekColName == QStringLiteral("время")) {
            if (pattern.size() != 4) {
                error(tr("Время для поиска должно быть в виде ччмм"));
                return;
            }
            // The column holds hh:mm but the pattern is typed without the colon: 0935 becomes
            // 09:35.
            pattern = pattern.left(2) + QLatin1Char(':') + pattern.mid(2);
        } else if (m_chekColName == QStringLiteral("тип")) {
            static const QStringList types{QStringLiteral("ПРД"), QStringLiteral("ВПРД"), QStringLiteral("ХОТЧ")};
            bool ok = false;
            const int t = pattern.toInt(&ok);
            if (!ok || pattern.size() != 1 || t < 0 || t > 2) {
                error(tr("Тип чека для поиска должен быть от 0 до 2-х"));
                return;
            }
            // The digit stands for the text stored in the column, so 1 searches for ВПРД and 2
            // goes to a totals row.
            pattern = types.at(t);
        } else if (m_chekColName == QStringLiteral("бон.карта")) {
            // Only 0 asks for receipts without a card; any other input, an empty one too, looks
            // for the plus sign.
            pattern = pattern == QLatin1String("0") ? QStringLiteral("-") : QStringLiteral("+");
        }
        BinFldDsr *fld = dsr->flds->at(ndx);
        QByteArray key = TabDsr::reprToByteArray(pattern, fld);
        if (fld->type == BinFldDsr::TEXT) {
            // A text begins with the pattern: its blank fill takes no part.
            while (key.endsWith(' '))
                key.chop(1);
        }
        QFile f(workFile(QString::fromUtf8(kChekTable)));
        int count = 0, found = -1;
        // The search starts on the row after the current one, so pressing the key again moves on
        // to the next match. A pattern that leaves an empty key is not searched at all and ends as
        // not found.
        if (!key.isEmpty())
            findBinFile(&f, dsr->recLen, key, fld, nullptr, &count, &found, row + 1, rez_firstrec, cmp_beg, nullptr);
        if (count > 0 && found >= 0)
            tab->moveTo(found);
        else
            error(tr("%1: %2. Чек не найден").arg(m_chekColTitle, pattern));
    } else if (pk == QLatin1String("PROSM")) {
        const QByteArray recs = getChek(row);
        if (recs.isEmpty()) {
            error(tr("Просмотр для данного чека недопустим"));
            return;
        }
        emit sgChekOpr(recs, QStringLiteral("prosm"));
        // The receipt is handed over first, and only then is the window sent its closing key.
        tab->sendPk(QStringLiteral("SOHRAN"));
    } else if (pk == QLatin1String("SBROS")) {
        tab->setInput(QString());
    } else if (pk == QLatin1String("PERIOD")) {
        tab->setInput(tab->input() + QLatin1Char('.'));
    } else if (pk.size() == 1) {
        tab->setInput(tab->input() + pk);
    }
}

// Makes the pressed column the one PSK searches by and shows what may be typed for it.
void KasAdmRpt::slChekSectionPressed(QString name, int col)
{
    if (m_chekDbg)
        SysLog::logText(QStringLiteral("KasAdmRpt::slChekSectionPressed: %1 %2").arg(name).arg(col));
    RptTable *tab = m_chekTab;
    m_chekCol = col;
    m_chekColName = name;
    const QString caption = tab ? tab->caption(col) : name;
    // A pattern typed for one column makes no sense in another, so it is dropped on a change;
    // pressing the same heading again keeps it.
    if (caption != m_chekColTitle) {
        if (tab)
            tab->setInput(QString());
        m_chekColTitle = caption;
    }
    // Only the label takes the hint. The plain caption stays in m_chekColTitle for the not-found
    // message.
    QString hint = caption;
    if (name == QStringLiteral("время"))
        hint = tr("Время: ччмм");
    else if (name == QStringLiteral("тип"))
        hint = tr("Тип:0-ПРД,1-ВПРД,2-ХОТЧ");
    else if (name == QStringLiteral("бон.карта"))
        hint = tr("БК:0-'-',1-'+'");
    else if (name == QStringLiteral("фр"))
        hint = tr("ФР:Осн.ФР-'1',Доп.ФР-'2'");
    if (tab)
        tab->setLabel(hint);
}

// Returns the records of the receipt in the given table row, or an empty array when the row has
// none to show. It works through the same m_chek as the building of the file and leaves it cleared
// once a document has been put there.
QByteArray KasAdmRpt::getChek(int row)
{
    BinTabDsr *dsr = chekDsr();
    QFile f(workFile(QString::fromUtf8(kChekTable)));
    if (!dsr || row < 0 || !f.open(QIODevice::ReadOnly) || !f.seek(qint64(row) * dsr->recLen))
        return QByteArray();
    // Seeking past the end of a file can succeed, so a row beyond the last one is caught here by
    // the short read.
    QByteArray rec = f.read(dsr->recLen);
    if (rec.size() < dsr->recLen)
        return QByteArray();
    const int tip = fieldIndex(dsr, QStringLiteral("тип"));
    const int beg = fieldIndex(dsr, QStringLiteral("нач.чека"));
    if (tip < 0 || beg < 0 || TabDsr::stringFromRec(&rec, dsr->flds->at(tip), QString()).trimmed() == QStringLiteral("ХОТЧ"))
        return QByteArray();
    int pos = int(TabDsr::int64FromRec(&rec, dsr->flds->at(beg)));
    if (pos < 0 || !jrnsmen || !m_chek || !jrnsmen->begRdJrn(m_chekZi))
        return QByteArray();
    QList<int> kinds{chekPRD, chekVPRD, chekPKP, chekVPKP};
    int kind = 0, err = 0;
    std::unique_ptr<QByteArray> doc(jrnsmen->nextChek(&pos, &kind, &err, &kinds));
    // The journal is closed before the result is examined, so the refusals below cannot leave it
    // open.
    jrnsmen->endRdJrn();
    if (!doc || err != 0 || kind == 0 || doc->isEmpty())
        return QByteArray();
    if (putDoc(*doc) == 0) {
        m_chek->clear();
        return QByteArray();
    }
    // The records are taken out before the object is cleared.
    const QByteArray recs = m_chek->getChek();
    m_chek->clear();
    return recs;
}
