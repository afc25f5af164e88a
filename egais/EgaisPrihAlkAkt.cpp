// Lookups and shared operations of the waybill module on the common table
// and the current waybill's act: finding a waybill, sorting by date, the
// waybill moved to the hall, marks, hall-warehouse acts, the form B check
// of a partial act, discrepancies and clearing an act.
#include "egais/EgaisPrihAlk.h"

#include "common/FileUtils.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "egais/EgaisWinServices.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Dereferences fileKesh without a test, so the caller must be sure it exists. Trimming lets a
// result be compared directly with a plain word such as a state name.
QString reprOf(const QString &fn, int row, const QString &field)
{
    return fileKesh->getReprFromFile(fn, row, field, QString::fromLatin1(fmtPlain)).trimmed();
}

} // namespace

// Scans from row 0 and makes the first matching row the current waybill. On a miss the current
// waybill stays as it was, and an absent fileKesh counts as an empty table.
bool EgaisPrihAlk::findRegId(const QString &regId)
{
    const int n = fileKesh ? fileKesh->getRowsOfFile(aktiFn, false) : 0;
    for (int r = 0; r < n; ++r) {
        if (reprOf(aktiFn, r, QStringLiteral("идент.ТТН")) == regId) {
            pegaisglob->setCurTTN(r);
            return true;
        }
    }
    return false;
}

// Identifies a waybill by the akv.xml in its sub-folder, not by a table field. It opens a file per
// row, so avtTicketToDirForTTN turns to it after findRegId has failed.
bool EgaisPrihAlk::findTransportId(const QString &id)
{
    const int n = fileKesh ? fileKesh->getRowsOfFile(aktiFn, false) : 0;
    for (int r = 0; r < n; ++r) {
        QFile f(prhDir + pegaisglob->getSubDirForAkti(r) + QStringLiteral("/akv.xml"));
        // A waybill without a readable akv.xml is skipped and the search goes on.
        if (!pegaisadm || !f.open(QIODevice::ReadOnly))
            continue;
        // The order matters: kvitUrl is compared after rdcKvit has succeeded, so a value left over
        // from an earlier row cannot match when parsing fails.
        if (pegaisadm->rdcKvit(f.readAll()) && pegaisadm->kvitUrl == id) {
            pegaisglob->setCurTTN(r);
            return true;
        }
    }
    return false;
}

void EgaisPrihAlk::sortDatePrhAkti(const QString &fn)
{
    // An empty table leaves here, before the progress signal announces a sort.
    if (!fileKesh || fileKesh->getRowsOfFile(fn, false) == 0)
        return;
    emit snNextItem(QStringLiteral("Сортировка"), 0);
    EgaisGlob::sortInit(ttnDsr, &sortIl);
    int row = 0;
    pegaisglob->sortFile(fn, ttnDsr, &sortIl, TabDsr::getBinFldIndex(ttnDsr, QStringLiteral("дата ТТН")), &row);
}

// Loads the vz members from the current table when work is set, otherwise from the archive table.
// A rejected row returns false with vzAktiFn already switched and the other vz members still
// holding their earlier values.
bool EgaisPrihAlk::getDTStatTTN(int row, bool work)
{
    vzAktiFn = work ? aktiFn : arhAktiFn;
    const int n = fileKesh ? fileKesh->getRowsOfFile(vzAktiFn, false) : 0;
    if (row < 0 || row >= n) {
        // Rows count from 0 but are logged from 1: row 5 in a table of 5 is reported as number 6
        // of 5.
        SysLog::logErrT(QStringLiteral("Номер записи ТТН вне диапозона: № - %1, всего - %2").arg(row + 1).arg(n));
        return false;
    }
    vzNom = reprOf(vzAktiFn, row, QStringLiteral("номер ТТН"));
    vzDat = reprOf(vzAktiFn, row, QStringLiteral("дата ТТН"));
    vzTitle = QStringLiteral("Накладная № %1 от %2.").arg(vzNom, vzDat);
    vzSta = reprOf(vzAktiFn, row, QStringLiteral("состояние"));
    QByteArray rec = fileKesh->getRec(vzAktiFn, pegaisglob->getCurTTN());
    // The number is taken out of the record by field position, so a record of another length is
    // not read and -1 stands for the number.
    vzNd = rec.size() == ttnDsr->recLen ? TabDsr::int64FromRec(&rec, fldNomDok) : -1;
    vzSub = EgaisGlob::getSubDirForNd(vzNd);
    return true;
}

// Puts the first character of value into every row of the marks file. An empty value changes
// nothing and counts as success; a failed write stops the loop with the earlier rows already
// changed.
bool EgaisPrihAlk::setProvMarki(const QString &value)
{
    if (value.isEmpty() || !fileKesh)
        return true;
    const QString fn = marksFile();
    const int n = fileKesh->getRowsOfFile(fn, false);
    for (int r = 0; r < n; ++r)
        if (!setFlds(fn, r, {{QStringLiteral("наличие"), value.left(1)}}))
            return false;
    return true;
}

// The state lives in two tables: the act's row in zsAktiFn and row 0 of ttnAktiFn. If the second
// write fails, the first table and zsSta already carry the new state, and false tells the caller
// so.
bool EgaisPrihAlk::statZalVttn(const QString &state)
{
    if (!setFlds(zsAktiFn, zsAktRow, {{QStringLiteral("состояние"), state}}))
        return false;
    zsSta = state;
    return setFlds(ttnAktiFn, 0, {{QStringLiteral("состояние"), state}});
}

// Deletes a hall-warehouse act in the order positions, XML copy, table row. Returns 0 on success,
// or 1 with the reason left through lastMsg.
int EgaisPrihAlk::udalZalSklad(int row)
{
    lastMsgText.clear();
    if (!fileKesh || row < 0 || row >= fileKesh->getRowsOfFile(zsAktiFn, false)) {
        lastMsg(1, QStringLiteral("Ошибка выбора"));
        return 1;
    }
    // zsAktNd and zsPrhFn are members and keep pointing at the deleted act after the return.
    // Number 12 gives zsprh12.bin.
    zsAktNd = fileKesh->getIntFromFile(zsAktiFn, row, QStringLiteral("ном.док."));
    zsPrhFn = ttnDir + QStringLiteral("/zsprh%1.bin").arg(zsAktNd);
    EgaisGlob::regFile(zsPrhFn, aktDsr);
    // The act's row goes only once its positions are gone.
    if (!fileKesh->removeFile(zsPrhFn) && entryExists(zsPrhFn)) {
        lastMsg(1, QStringLiteral("Не удалён файл %1").arg(zsPrhFn));
        return 1;
    }
    // zsVZal picks the name: number 12 gives vtorgzal12.xml when it is set and nasklad12.xml
    // otherwise.
    static_cast<void>(remFile( // the module's copy of the act: the act goes with it or without it
        ttnDir + (zsVZal ? QStringLiteral("/vtorgzal%1.xml") : QStringLiteral("/nasklad%1.xml")).arg(zsAktNd)));
    // If this fails the row is still listed and the deletion can be repeated, because a positions
    // file that is already gone passes the entryExists test above.
    if (!fileKesh->udalRec(zsAktiFn, row)) {
        lastMsg(1, QStringLiteral("Ошибка удаления"));
        return 1;
    }
    return 0;
}

// Checks acts of kind 2 and passes other kinds at once. The offending positions are left in
// posBezSpravB, and true means there are none. It also points curPrhFn at the current waybill's
// positions, the member setRashTTN works on.
bool EgaisPrihAlk::testAktSpravB()
{
    posBezSpravB.clear();
    if (aktKind != 2)
        return true;
    curPrhFn = prhDir + pegaisglob->getSubDirForAkti(pegaisglob->getCurTTN()) + QStringLiteral("/prh.bin");
    EgaisGlob::regFile(curPrhFn, aktDsr);
    const int n = fileKesh->getRowsOfFile(curPrhFn, false);
    for (int r = 0; r < n; ++r) {
        QByteArray rec = fileKesh->getRec(curPrhFn, r);
        // A position needs form B once its quantities differ: 10 by waybill and 8 in fact with a
        // blank form B is listed, while 10 and 10 with a blank one is not.
        if (TabDsr::int64FromRec(&rec, fldTtnKol) != TabDsr::int64FromRec(&rec, fldFaktKol)
            && TabDsr::reprFromRec(&rec, fldSpravB, QString::fromLatin1(fmtPlain)).trimmed().isEmpty())
            posBezSpravB << reprOf(curPrhFn, r, QStringLiteral("поз.по ТТН"));
    }
    return posBezSpravB.isEmpty();
}

// Works on curPrhFn, which must already name the positions of the current waybill. With no
// positions it returns true and leaves the table's discrepancy field alone.
bool EgaisPrihAlk::setRashTTN()
{
    const int n = fileKesh ? fileKesh->getRowsOfFile(curPrhFn, false) : 0;
    if (n == 0)
        return true;
    bool rash = false;
    for (int r = 0; r < n; ++r) {
        QByteArray rec = fileKesh->getRec(curPrhFn, r);
        // The difference is signed: 10 by waybill and 8 in fact gives 2, 10 and 12 gives -2.
        // Either sign counts as a discrepancy.
        const qint64 d = TabDsr::int64FromRec(&rec, fldTtnKol) - TabDsr::int64FromRec(&rec, fldFaktKol);
        if (d != 0)
            rash = true;
        // Zero is written too, which clears a difference stored before the quantities were
        // corrected.
        TabDsr::int64ToRec(d, &rec, fldRashKol);
        if (!wrOk(fileKesh->setRec(curPrhFn, r, rec), curPrhFn))
            return false;
    }
    // The summary goes to the common table after every position is written, so a failed position
    // leaves the old summary in place.
    return setAktiFlds(pegaisglob->getCurTTN(),
                       {{QStringLiteral("расх.с ТТН"), rash ? QStringLiteral("есть") : QStringLiteral("нет")}});
}

bool EgaisPrihAlk::ochisAkt()
{
    const int row = pegaisglob->getCurTTN();
    const QString dir = prhDir + pegaisglob->getSubDirForAkti(row) + QLatin1Char('/');
    const QFileInfo akv(dir + QStringLiteral("akv.xml"));
    if (akv.exists() && reprOf(aktiFn, row, QStringLiteral("состояние")) != QStringLiteral("в работе")) {
        QStringList names = QDir(dir).entryList({QStringLiteral("Ticket*.*")}, QDir::Files, QDir::Name);
        names << QStringLiteral("akt.xml") << QStringLiteral("akv.xml") << QStringLiteral("otm.xml")
              << QStringLiteral("otv.xml");
        // The prefix comes from the time of akv.xml, not from the clock, and is taken before the
        // loop renames that file. The documents of one sending therefore share a prefix, and a
        // repeat after a failure before or at akv.xml builds the same one.
        const QString stamp = akv.lastModified().toString(QStringLiteral("yyyyMMddhhmm"));
        // The act goes back to work only with its sent documents kept.
        for (const QString &name : names) {
            if (QFileInfo::exists(dir + name) && !QFile::rename(dir + name, dir + stamp + QLatin1Char('_') + name)) {
                lastMsg(1, QStringLiteral("Не переименован файл %1").arg(dir + name));
                return false;
            }
        }
    }
    // The answer fields must be emptied along with the state: avtTicketToDirForTTN deletes a
    // ticket whose answer field is already filled, so old values would make it drop the replies to
    // the next act.
    return setAktiFlds(row, {{QStringLiteral("состояние"), QStringLiteral("в работе")},
                             {QStringLiteral("Ответ на Акт ЕГАИС"), QString()},
                             {QStringLiteral("Ответ на Акт Пост"), QString()},
                             {QStringLiteral("комент.поставщика на Акт"), QString()}});
}

// Reads row curAktRow of the given table, so that member must be set before the key arrives, as
// prihDopInf does. Keys other than KOMPOST are ignored.
void EgaisPrihAlk::dopInfKompost(const QString &key, const QString &table)
{
    if (key != QLatin1String("KOMPOST") || !EgaisWinServices::services || !fileKesh)
        return;
    EgaisWinServices::services->inform(QStringLiteral("Коментарий поставщика на Акт"),
                                       reprOf(table, curAktRow, QStringLiteral("комент.поставщика на Акт")),
                                       QStringLiteral("ВЫХОД"), QString(), parentWid);
}

void EgaisPrihAlk::slDopInf(const QString &key) { dopInfKompost(key, aktiFn); }

void EgaisPrihAlk::slArhDopInf(const QString &key) { dopInfKompost(key, arhAktiFn); }

int EgaisPrihAlk::prihDopInf(int row, QWidget *parent)
{
    lastMsgText.clear();
    const int n = fileKesh ? fileKesh->getRowsOfFile(aktiFn, false) : 0;
    if (row < 0 || row >= n) {
        lastMsg(1, QStringLiteral("Нет акта."));
        return 1;
    }
    curAktRow = row;
    // The window shows the current waybill of the globals: keep it on row.
    pegaisglob->setCurTTN(row);
    if (!EgaisWinServices::services) {
        lastMsg(1, QStringLiteral("Ошибка окна формирования акта. %1").arg(QString()));
        return 1;
    }
    int rc = 1;
    aktWid = EgaisWinServices::services->aktWindow(parent, &rc, QStringLiteral("Приём алкоголя/ТТН/Доп.инф."), false,
                                                   aktiFn, [this](const QString &pk) { slDopInf(pk); });
    // The window may exist even when rc reports an error, so its message is read before it is
    // deleted. Deleting a null pointer does nothing.
    if (rc != 0 || !aktWid) {
        lastMsg(1, QStringLiteral("Ошибка окна формирования акта. %1").arg(aktWid ? aktWid->getLastMsg() : QString()));
        delete aktWid;
        aktWid = nullptr;
        return 1;
    }
    static_cast<void>(aktWid->exec()); // its keys act through the handler
    delete aktWid;
    aktWid = nullptr;
    return 0;
}
