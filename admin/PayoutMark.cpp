#include "admin/PayoutMark.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "fiscal/FiscReg.h"
#include "journal/FrTypeSmenaItogi.h"
#include "journal/Jrn.h"
#include "journal/JrnSmen.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QStringList>

namespace {

// The chekType of a payout, whose shift total the register keeps.
constexpr int kPayoutType = 8;
// A mark is one short line.
constexpr qint64 kMarkBound = 256;

QString amountText(qint64 v)
{
    return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString()).trimmed();
}

} // namespace

QString PayoutMark::path()
{
    return srabPath + QStringLiteral("/dat/inkass.mrk");
}

bool PayoutMark::put(int amount, bool main)
{
    if (!jrnsmen)
        return false;
    // The record goes to the journal's end, nothing written between.
    const QByteArray mark =
        QStringLiteral("INKASS %1 %2 %3\n").arg(amount).arg(main ? 0 : 1).arg(jrnsmen->records()).toLatin1();
    if (saveFileWhole(path(), mark))
        return true;
    SysLog::logErrT(QStringLiteral("PayoutMark::put: отметка выплаты не записана в %1").arg(path()));
    return false;
}

bool PayoutMark::clear()
{
    if (!QFile::exists(path()))
        return true;
    if (QFile::remove(path()) && syncFolderOf(path()))
        return true;
    SysLog::logErrT(QStringLiteral("PayoutMark::clear: отметка выплаты не удалена из %1").arg(path()));
    return false;
}

bool PayoutMark::settle(QString *told, bool *refused)
{
    told->clear();
    if (refused)
        *refused = false;
    if (!QFile::exists(path()))
        return true;
    bool read = false;
    const QByteArray bytes = baFromFile(path(), &read, kMarkBound);
    const QStringList w = QString::fromLatin1(bytes).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool okAmount = false, okFr = false, okPlace = false;
    const int amount = w.value(1).toInt(&okAmount);
    const int fr = w.value(2).toInt(&okFr);
    const qint64 place = w.value(3).toLongLong(&okPlace);
    if (!read || w.size() != 4 || w[0] != QLatin1String("INKASS") || !okAmount || !okFr || !okPlace || amount <= 0
        || (fr != 0 && fr != 1) || place < 0) {
        // A mark cut short as it was written: the register was never asked.
        SysLog::logErrT(QStringLiteral("PayoutMark::settle: отметка выплаты не читается: %1")
                            .arg(QString::fromLatin1(bytes.toHex())));
        static_cast<void>(clear()); // a mark that stays is found unreadable again
        return true;
    }
    const QString what = tr("Инкассация %1 по %2 ФР")
                             .arg(amountText(amount), fr == 0 ? tr("Основному") : tr("Дополнительному"));
    SysLog::logText(QStringLiteral("PayoutMark::settle: %1 %2 %3").arg(amount).arg(fr).arg(place));
    if (!jrnsmen || !jrn) {
        *told = tr("%1: журнал смены не открыт, выполнена ли она, не проверено.").arg(what);
        return false;
    }
    // Its record at its place, journalled before this start: done.
    const auto isMoney = [&](QByteArray r) {
        return !r.isEmpty() && jrn->getOper(&r) == jrn->kopINKASS && TabDsr::intFromRec(&r, jrn->s1Fr) == fr
               && TabDsr::int64FromRec(&r, jrn->s1Summa) == amount;
    };
    if (place < jrnsmen->startRecords() && isMoney(jrnsmen->recordAt(place))) {
        *told = tr("%1 выполнена до перезапуска кассы.").arg(what);
        static_cast<void>(clear()); // a mark that stays is found journalled again
        return true;
    }
    // Else what the register counted says: its payouts of the shift beyond
    // the journal's by the amount took it, level with them did not.
    FiscReg *reg = fr == 0 ? fiscReg : dopfiscReg;
    bool flag = false;
    const FrTypeSmenaItogi ri = reg ? reg->getSmenaItogi(kPayoutType, &flag) : FrTypeSmenaItogi{-1};
    qint64 inJournal = 0;
    if (!reg || ri.rc != 0 || !jrnsmen->moneyTotal(jrn->kopINKASS, fr, &inJournal)) {
        *told = tr("ФР не подтвердил, выполнена ли %1. Сверьте итоги журнала и ФР.").arg(what);
        SysLog::logErrT(*told);
        return false;
    }
    const qint64 beyond = ri.total - inJournal;
    if (beyond == 0) {
        *told = tr("%1 не выполнена на ФР. Выполните её снова.").arg(what);
        static_cast<void>(clear()); // a mark that stays is found not taken again
        return true;
    }
    if (beyond != amount) {
        *told = tr("ФР не подтвердил, выполнена ли %1. Сверьте итоги журнала и ФР.").arg(what);
        SysLog::logErrT(*told);
        return false;
    }
    if (!jrnsmen->putRec(jrn->creSum1Rec(QStringLiteral("INKASS"), amount, fr))) {
        *told = tr("%1 выполнена на ФР, но не записана в журнал смены.").arg(what);
        SysLog::logErrT(*told);
        if (refused)
            *refused = true;
        return false;
    }
    *told = tr("%1 выполнена до перезапуска кассы и записана в журнал смены.").arg(what);
    static_cast<void>(clear()); // a mark that stays is found journalled at its place by the next start
    return true;
}
