// Opening of tare: the report of a shift's acts printed on the fiscal
// register, one block per opening-of-tare receipt of the shift journal.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/SysLog.h"
#include "egais/EgaisGlob.h"
#include "egais/EgaisTellor.h"
#include "fiscal/FiscReg.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <memory>

namespace {

// Walks the shift journal receipt by receipt and prints a block for each opening-of-tare receipt
// on the fiscal register. The journal reader hands a record to vtChek, pegaiskas->vtReport takes
// the act's requisites from it, and the printing of one act then reads those requisites and the
// state in the act's own file. The order matters: the requisites are shared fields, so a block
// shows whichever receipt was reported last. Text reaches the paper through frPrint, which cuts it
// to the register's width, and the first failure stops the report.
QString u(const char *s) { return QString::fromUtf8(s); }

} // namespace

// Cuts the text into pieces of the register's line width: with 40 characters a line, a text of 100
// goes out as 40, 40 and 20. A width of zero or less makes the whole text one piece, so the step
// of the loop is above zero. A failed piece ends the call with the register's code, the earlier
// pieces being on paper by then.
int EgaisZalSkladOst::frPrint(const QString &text)
{
    if (text.isEmpty())
        return 0;
    if (!fiscReg) {
        lastMsg(1, QStringLiteral("Нет фискального регистратора."));
        return 1;
    }
    const int n = fiscReg->charPerLine() > 0 ? fiscReg->charPerLine() : int(text.size());
    for (int at = 0; at < text.size(); at += n) {
        const int rc = fiscReg->printLine(text.mid(at, n), 1);
        if (rc != 0) {
            lastMsg(1, fiscReg->getErrText(rc));
            return rc;
        }
    }
    return 0;
}

int EgaisZalSkladOst::alkVtSmenPrintAkt()
{
    const QString pref = pegaiskas ? pegaiskas->vtPref : QString();
    // The prefix comes from the journal: only a name of the tare folder.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    QString state, kom;
    if (plain.match(pref).hasMatch() && fileKesh && alkSpisAktDsr) {
        const QString ffn = vtDir + pref + QStringLiteral("_akt.bin");
        EgaisGlob::regFile(ffn, alkSpisAktDsr);
        // An act with no rows in the tare folder leaves the state empty, and the block is then
        // printed from the receipt's requisites with an empty result.
        if (fileKesh->getRowsOfFile(ffn, false) > 0) {
            state = fileKesh->getReprFromFile(ffn, 0, u("состояние"), QString::fromLatin1(fmtPlain)).trimmed();
            kom = fileKesh->getReprFromFile(ffn, 0, u("комент.Ответа"), QString::fromLatin1(fmtPlain)).trimmed();
        }
    }
    QStringList lines;
    // For a conducted act the reply's comment stands in for the requisites.
    if (state == u("акт проведён")) {
        lines << kom;
    } else {
        lines << QStringLiteral("Акт № %1 от %2 %3")
                     .arg(pref, pegaiskas ? pegaiskas->vtDate.toString(QStringLiteral("yyyy-MM-dd")) : QString(),
                          pegaiskas ? pegaiskas->vtTime.toString(QStringLiteral("hh:mm")) : QString())
              << QStringLiteral("Штрихкод: %1").arg(pegaiskas ? pegaiskas->vtShk : QString())
              << (pegaiskas ? pegaiskas->vtNazv : QString()) << (pegaiskas ? pegaiskas->vtMarka : QString())
              << QStringLiteral("Результат: %1").arg(state);
    }
    // One space is not an empty text, so frPrint does send it, and it parts this block from the
    // one before.
    int rc = frPrint(QStringLiteral(" "));
    for (int i = 0; rc == 0 && i < lines.size(); ++i)
        rc = frPrint(lines.at(i));
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVtSmenPrintAkt: %1 %2").arg(rc).arg(lines.join(QLatin1Char('|'))));
    return rc;
}

int EgaisZalSkladOst::alkVtSmenPrintAkti(ParaZI zi, QWidget *parent)
{
    Q_UNUSED(parent)
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVtSmenPrintAkti: %1 %2").arg(zi.z).arg(zi.i));
    lastMsgText.clear();
    const QString smena = zi.i != 0 ? QStringLiteral("смены %1, индекс %2").arg(zi.z).arg(zi.i)
                                    : QStringLiteral("смены %1").arg(zi.z);
    // The journal is opened before the register's document, so each later exit has to call
    // endRdJrn.
    if (!jrnsmen || !vtChek || !jrnsmen->begRdJrn(zi, QString())) {
        lastMsg(1, QStringLiteral("Ошибка открытия журнала %1").arg(smena));
        return 1;
    }
    if (!fiscReg) {
        jrnsmen->endRdJrn();
        lastMsg(1, QStringLiteral("Нет фискального регистратора."));
        return 1;
    }
    const int open = fiscReg->openNfcChek(6);
    if (open != 0) {
        lastMsg(1, fiscReg->getErrText(open));
        jrnsmen->endRdJrn();
        return 1;
    }
    int rc = frPrint(u("Отчёт по актам вскрытия тары"));
    if (rc == 0)
        rc = frPrint(zi.i != 0 ? QStringLiteral("Смена %1, индекс %2").arg(zi.z).arg(zi.i)
                               : QStringLiteral("Смена %1").arg(zi.z));
    // Register codes are folded into 1 here: the caller gets 0 or 1, and the details are in the
    // message.
    rc = rc != 0 ? 1 : 0;
    QList<int> kinds{22};
    // The reading position goes on from receipt to receipt.
    int pos = 0;
    while (rc == 0) {
        int kind = 0, err = 0;
        std::unique_ptr<QByteArray> d(jrnsmen->nextChek(&pos, &kind, &err, &kinds));
        // Waiting window events are handled between receipts, so other slots may run here while
        // the document and the journal are open.
        QCoreApplication::processEvents();
        if (err != 0) {
            lastMsg(1, QStringLiteral("Ошибка чтения журнала %1, строка %2, ошибка %3 ").arg(smena).arg(pos).arg(err));
            rc = 1;
            break;
        }
        // No record and no error means the end of the journal.
        if (!d || d->isEmpty())
            break;
        if (kind != 22)
            continue;
        vtChek->clearServ();
        vtChek->putChek(*d, false);
        if (vtChek->recsPut() <= 0) {
            lastMsg(1, QStringLiteral("Ошибка чтения чека журнала %1, строка %2").arg(smena).arg(pos));
            rc = 1;
            break;
        }
        if (pegaiskas)
            pegaiskas->vtReport(vtChek);
        if (alkVtSmenPrintAkt() != 0) {
            lastMsg(1, QStringLiteral("Ошибка печати акта: префикс %1, штрихкод %2, марка %3.")
                           .arg(pegaiskas ? pegaiskas->vtPref : QString(), pegaiskas ? pegaiskas->vtShk : QString(),
                                pegaiskas ? pegaiskas->vtMarka : QString()));
            rc = 1;
        }
    }
    // A stopped report still ends its document and the reading.
    jrnsmen->endRdJrn();
    // A failed closing is reported only when nothing failed earlier, so the first cause stays the
    // one given.
    const int close = fiscReg->closeNfcChek();
    if (close != 0 && rc == 0) {
        lastMsg(1, fiscReg->getErrText(close));
        rc = 1;
    }
    return rc;
}

int EgaisZalSkladOst::alkVtSmenLastZPrintAkti(QWidget *parent)
{
    return alkVtSmenPrintAkti(ParaZI(lastFrStat.lastShift, 0), parent);
}
