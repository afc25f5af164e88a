// The consignment notes' refresh from the server and the return of the
// confirmed notes, into the note folder or onto the server.

#include "exchange/korvex/DusKorvex.h"
#include "common/ForeignRoot.h"
#include "common/ForeignGround.h"

#include "common/FileUtils.h"
#include "common/SysLog.h"
#include "net/Obmen.h"
#include "tables/FileKesh.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

const char* const kLoadOwner = "DusKorvex::ftpPriemTtnLoad";
const char* const kUnldOwner = "DusKorvex::ftpPriemTtnUnld";

// A rename that replaces the target, made durable.
bool renameOver(const QString& from, const QString& to)
{
    // below the exchange folder's root when the note lies there
    if (ForeignGround::isForeign(to)) {
        QString fromRel, toRel;
        ForeignRoot root = ForeignRoot::holding(from, &fromRel);
        return ForeignRoot::holding(to, &toRel).path() == root.path() && root.rename(fromRel, toRel);
    }
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    return syncFolderOf(to);
}

} // namespace

int DusKorvex::priemTtnLoad()
{
    lastMsgClear();
    curRptName = QStringLiteral("Vrx: Обновить накладные");
    ttnLoaded = 0;
    if (ttnOpt.loadType == QStringLiteral("FTP")) {
        setRptExecWin(rptParent);
        if (isRptExecWin())
            termperrpt(curRptName, rptParent);
        flRabota = true;
        if (obmen)
            obmen->setFlOtmena(false);
        const int rc = ftpPriemTtnLoad();
        flRabota = false;
        if (obmen)
            obmen->setFlOtmena(true);
        delRptExecWin();
        if (rc != 0)
            return rc;
    }
    lastMsg(0, tr("Накладные обновлены."));
    return 0;
}

int DusKorvex::ftpPriemTtnLoad()
{
    ttnLoaded = 0;
    lastMsgClear();
    const QString owner = QString::fromLatin1(kLoadOwner);
    if (begDkvFtp(owner, tr("Загрузка накладных")) != 0)
        return 1;
    const QString title = QStringLiteral("Vrx:FTP.ЗН");
    emit snBegProcDev(title);
    const int rc = ftpPriemTtnLoadProc();
    emit snEndProcDev(title);
    ftpSlotEnd(owner);
    return rc;
}

QStringList DusKorvex::priemTtnGetInp(const QStringList& names) const
{
    const QString filter = priemTtnFilter();
    QStringList out;
    for (const QString& n : names) {
        // a name of the server stays in the note folder
        if (!isBareFileName(n)) {
            SysLog::logErrT(tr("Загрузка накладных: пропущено имя <%1>.").arg(n));
            continue;
        }
        const int dot = n.lastIndexOf(QLatin1Char('.'));
        if (dot < 0 || n.mid(dot + 1) != ttnOpt.inExt || !n.startsWith(filter))
            continue;
        out << n;
    }
    return out;
}

int DusKorvex::ftpPriemTtnLoadProc()
{
    if (!obmen || !obmen->modemUp())
        return 1;
    auto close = [] {
        static_cast<void>(obmen->ftpClose()); // what was fetched is whole here; a refused QUIT is logged
        obmen->modemDown();
    };
    if (!obmen->ftpConnect(ttnOpt.folder)) {
        lastMsg(101, tr("Загрузка накладных: нет связи. %1").arg(obmen->getLastMsg()));
        close();
        return 1;
    }
    if (!flRabota) {
        lastMsg(1, tr("Загрузка накладных: отмена оператором."));
        close();
        return 1;
    }
    if (!obmen->ftpList(QString(), QString())) {
        lastMsg(1, tr("Загрузка накладных: ") + obmen->getLastMsg());
        close();
        return 1;
    }
    const QStringList take = priemTtnGetInp(obmen->slName);
    if (take.isEmpty()) {
        lastMsg(1, tr("Загрузка накладных: нет накладных."));
        close();
        return 1;
    }
    // every note is tried; each that failed is named in the message
    QStringList failed;
    for (const QString& name : take) {
        // fetched beside its place and renamed in only when whole; the
        // server's copy goes after that
        const QString target = ttnDir + QLatin1Char('/') + name;
        const QString part = target + QStringLiteral(".part");
        static_cast<void>(remFile(part)); // a leftover that stays makes the fetch below fail, which is told
        if (!obmen->ftpGet(name, part)) {
            static_cast<void>(remFile(part)); // the fetch failed already and is told
            SysLog::logErrT(tr("Загрузка накладных: не прочитан файл <%1>. %2").arg(name, obmen->getLastMsg()));
            failed << tr("%1 (не прочитан)").arg(name);
            continue;
        }
        if (!renameOver(part, target)) {
            static_cast<void>(remFile(part)); // the note failed already and is told
            SysLog::logErrT(tr("Загрузка накладных: не записан файл <%1>.").arg(target));
            failed << tr("%1 (не записан)").arg(name);
            continue;
        }
        ++ttnLoaded;
        if (!obmen->ftpRemove(name)) {
            SysLog::logErrT(tr("Загрузка накладных: не удалён на сервере файл <%1>. %2").arg(name, obmen->getLastMsg()));
            failed << tr("%1 (загружен, не удалён на сервере)").arg(name);
        }
    }
    close();
    if (failed.isEmpty())
        return 0;
    lastMsg(1, tr("Загрузка накладных: ошибки, файлы: %1.").arg(failed.join(QStringLiteral("; "))));
    return 1;
}

int DusKorvex::priemTtnUnld()
{
    curRptName = QStringLiteral("Vrx: Выгрузить подтверждённые накладные");
    ttnNotMoved.clear();
    const int n = fileKesh ? fileKesh->getRowsOfFile(ttnFn, false) : 0;
    for (int r = 0; r < n; ++r) {
        if (priemTtnFld(r, QStringLiteral("п")) != QStringLiteral("+"))
            continue;
        const QString id = priemTtnFld(r, QStringLiteral("имя файла"));
        const QString in = ttnDir + QLatin1Char('/') + id + QLatin1Char('.') + ttnOpt.inExt;
        const QString out = ttnDir + QLatin1Char('/') + id + QLatin1Char('.') + ttnOpt.outExt;
        if (!entryExists(in)) {
            // nothing left to return: the record goes
            SysLog::logText(tr("Приём накладных: нет файла <%1>, накладная снята.").arg(in));
            continue;
        }
        // the confirmed note takes the place of an older return of it
        if (!renameOver(in, out)) {
            SysLog::logErrT(tr("Приём накладных: не переименован файл <%1>.").arg(in));
            ttnNotMoved << id;
        }
    }
    // a confirmed record left in the list is unloaded again next time
    const bool dropped = udalPriemTtnUnld() == 0;
    QString notMoved;
    for (const QString& id : ttnNotMoved)
        notMoved += id + QLatin1Char('.') + ttnOpt.inExt + QLatin1Char(';');
    const QStringList files = priemTtnListForUnld();
    if (files.isEmpty()) {
        if (notMoved.isEmpty())
            return dropped ? 0 : 1;
        lastMsg(1, tr("Не выгружены накладные: %1").arg(notMoved));
        return 1;
    }
    setRptExecWin(rptParent);
    if (isRptExecWin())
        termperrpt(curRptName, rptParent);
    int rc = 0;
    if (ttnOpt.unldType == QStringLiteral("FTP")) {
        flRabota = true;
        if (obmen)
            obmen->setFlOtmena(false);
        const bool refused = ftpPriemTtnUnld(files);
        flRabota = false;
        if (obmen)
            obmen->setFlOtmena(true);
        if (refused) {
            rc = 1;
        } else {
            for (const QString& f : priemTtnListForUnld())
                notMoved += f + QLatin1Char(';');
        }
    }
    if (rc == 0 && !notMoved.isEmpty()) {
        lastMsg(1, tr("Не выгружены накладные: %1").arg(notMoved));
        rc = 1;
    }
    delRptExecWin();
    if (rc == 0 && !dropped)
        rc = 1;
    if (rc == 0)
        lastMsg(0, tr("Накладные выгружены."));
    return rc;
}

bool DusKorvex::ftpPriemTtnUnld(const QStringList& names)
{
    if (names.isEmpty())
        return false;
    lastMsgClear();
    const QString owner = QString::fromLatin1(kUnldOwner);
    if (begDkvFtp(owner, tr("Выгрузка накладных")) != 0)
        return true;
    const QString title = QStringLiteral("Vrx:FTP.ВН");
    emit snBegProcDev(title);
    ftpPriemTtnUnldProc(names);
    emit snEndProcDev(title);
    ftpSlotEnd(owner);
    return false;
}

void DusKorvex::ftpPriemTtnUnldProc(const QStringList& names)
{
    if (!obmen || !obmen->modemUp())
        return;
    if (!obmen->ftpConnect(ttnOpt.folder)) {
        lastMsg(101, tr("Выгрузка накладных: нет связи. %1").arg(obmen->getLastMsg()));
        static_cast<void>(obmen->ftpClose()); // no connection came up
        obmen->modemDown();
        return;
    }
    QStringList sent;
    for (const QString& name : names) {
        // stored under a ".part" name and renamed when whole; the local
        // note goes only once the connection ended well
        if (obmen->ftpPutRename(name, ttnDir + QLatin1Char('/') + name))
            sent << name;
        else
            lastMsg(1, tr("Выгрузка: ошибка записи файла <%1>. %2").arg(name, obmen->getLastMsg()));
    }
    if (!obmen->ftpClose()) {
        // kept: the next return sends them again over the old ones
        if (!sent.isEmpty())
            lastMsg(1, tr("Выгрузка накладных: ошибка завершения соединения, не отмечены: %1. %2")
                           .arg(sent.join(QStringLiteral("; ")), obmen->getLastMsg()));
        sent.clear();
    }
    for (const QString& name : sent)
        static_cast<void>(remFile(ttnDir + QLatin1Char('/') + name)); // returned; a copy left is cleaned with the old returns
    obmen->modemDown();
}
