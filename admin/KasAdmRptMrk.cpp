// KasAdmRpt: marked goods of the shift journals for which no marking code
// was entered.

#include "admin/KasAdmRpt.h"

#include "common/Globals.h"
#include "common/SaveFileCommit.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "marking/KtnPrd.h"

#include <QDir>
#include <QSaveFile>

#include <memory>

// Lists marked goods in sale and sale-return receipts that lack marking data, across the journals
// in the dat directory. Each journal is read receipt by receipt through jrnsmen, each receipt is
// loaded into m_chek, and its goods records are filtered into one shared text stream. A journal
// that cannot be read does not stop the others; its name is collected and reported after the file
// is committed.
bool KasAdmRpt::rptJrnMrkTovTst(const QString &name)
{
    SysLog::logText(QStringLiteral("KasAdmRpt::rptJrnMrkTovTst: %1").arg(name));
    convBeg();
    // The shift journals <kk><ii><zzzz>.jrn only.
    const QStringList journals = QDir(srabPath + QStringLiteral("/dat"))
                                     .entryList({QStringLiteral("????????.jrn")}, QDir::Files, QDir::Name);
    if (journals.isEmpty())
        return convFail(tr("Нет файлов для проверки."));
    QSaveFile out(srabPath + QStringLiteral("/dat/jrnmrktovtst.txt"));
    // With the fallback on, QSaveFile could write straight into the target when it cannot create a
    // temporary file. With it off, open fails instead and the previous report stays intact.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return convFail(tr("Ошибка открытия файла отчёта"));
    setRptExecWin(m_rptParent);
    TextStream ts(&out, 3);
    int n = 0;
    QStringList failed;
    for (const QString &j : journals) {
        progress(j, n++, journals.size());
        ts.writeTextCrLf(j + QStringLiteral(" -------------------------------"));
        if (jrnMrkTovTst(j, &ts) != 0)
            failed << j;
    }
    ts.writeTextCrLf(QStringLiteral("------------ ------------------------------- "));
    // After a stream error commitWhole is not reached, and QSaveFile discards its temporary file
    // when destroyed.
    if (ts.status() != QTextStream::Ok || !commitWhole(out))
        return convFail(tr("Ошибка записи файла отчёта"));
    // The report keeps what was read; the journals not read are named.
    if (!failed.isEmpty())
        return convFail(tr("Не проверены журналы: %1").arg(failed.join(QStringLiteral(", "))));
    convEnd();
    return false;
}

int KasAdmRpt::jrnMrkTovTst(const QString &file, TextStream *ts)
{
    if (!jrnsmen || !jrnsmen->begRdJrn(file)) {
        lastMsg(1, tr("Ошибка открытия журнала %1").arg(file));
        return 1;
    }
    QList<int> kinds{chekPRD, chekVPRD};
    int pos = 0, rc = 0;
    for (int number = 1;; ++number) {
        int kind = 0, err = 0;
        // pos carries the reading place from one call to the next. The error is checked before the
        // document, so a failed read is not taken for the end of the journal.
        std::unique_ptr<QByteArray> doc(jrnsmen->nextChek(&pos, &kind, &err, &kinds));
        if (err != 0) {
            lastMsg(1, tr("Ошибка чтения журнала %1, строка %2, ошибка %3").arg(file).arg(pos).arg(err));
            rc = 1;
            break;
        }
        if (!doc || doc->isEmpty())
            break;
        chekMrkTovTst(number, doc.get(), ts);
    }
    // Both the error and the normal end leave the loop by break, so a journal that was opened is
    // always closed here.
    jrnsmen->endRdJrn();
    return rc;
}

void KasAdmRpt::chekMrkTovTst(int number, QByteArray *receipt, TextStream *ts)
{
    Q_UNUSED(number);
    if (!m_chek || !jrn)
        return;
    const int count = putDoc(*receipt);
    if (count == 0)
        return;
    // The date and time of the receipt are those of its start record.
    QByteArray first = m_chek->getRec(0);
    m_chek->trChekNach(&first);
    const QString when = m_chek->chekDate.toString(QStringLiteral("dd:MM:yy")) + QLatin1Char(' ')
                         + m_chek->chekTime.toString(QStringLiteral("HH:mm:ss"));
    for (int n = 0; n < count; ++n) {
        QByteArray rec = m_chek->getRec(n);
        if (jrn->getOper(&rec) != jrn->kopTOV)
            continue;
        QByteArray tov = jrn->getTovFromRec(rec);
        int kind = 0, subKind = 0;
        // Without pktnprd no item counts as marked, and the report holds only the journal
        // headings.
        if (!pktnprd || !pktnprd->ifTovKTN(&tov, &kind, &subKind))
            continue;
        const int subs = m_chek->getSubkopCnt(n);
        // An item is passed over only if it has sub-records and one of the flags is set. With no
        // sub-records it is listed whatever the flags say.
        if (subs > 0 && (m_chek->getFlagKTN() || m_chek->getFlagKTNINV()))
            continue;
        ts->writeTextCrLf(when + QStringLiteral(": ") + jrn->recToReadable(rec, QStringLiteral(";")));
        // Sub-records directly follow their item: for n = 3 with two of them, records 4 and 5 are
        // printed indented.
        for (int s = 1; s <= subs; ++s) {
            QByteArray sub = m_chek->getRec(n + s);
            ts->writeTextCrLf(QStringLiteral("   ") + jrn->recToReadable(sub, QStringLiteral(";")));
        }
    }
}
