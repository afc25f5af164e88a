// Opening of tare: the prefix of each act, the numbering of the acts of a
// shift, the list of all acts sorted by state, and the moves to the archive.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/SysLog.h"
#include "egais/EgaisGlob.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QStringList filesOf(const QString &dir, const QString &pattern)
{
    return QDir(dir).entryList({pattern}, QDir::Files, QDir::Name);
}

} // namespace

int EgaisZalSkladOst::getNextVtAkt(const QString &prefix) const
{
    const QString head = prefix.left(6);
    int top = 0;
    for (const QString &f : filesOf(vtDir, head + QStringLiteral("*")))
        if (f.size() >= 10)
            top = qMax(top, getVtPorNom(f));
    return top + 1;
}

void EgaisZalSkladOst::setNextVtZ(ParaZI zi)
{
    const QString z4 = vtFour(zi.z);
    const QStringList markers = filesOf(vtDir, QStringLiteral("%1%2_*.lsn").arg(vtPrefix, z4));
    if (!markers.isEmpty()) {
        vtNom = getVtPorNom(markers.last());
    } else {
        // Without the marker the acts of the shift still in the folder keep
        // their numbers: the next one comes after the highest of them.
        vtNom = getNextVtAkt(vtPrefix + z4 + QLatin1Char('_')) - 1;
    }
    vtNomNext = vtNom + 1;
    vtLsnFfn = vtDir + QStringLiteral("%1%2_%3.lsn").arg(vtPrefix, z4, vtFour(vtNomNext));
    // The new marker is on the disk before the old ones go: the numbering
    // is never left without one, to start again below the acts already
    // moved to the archive. One that cannot be made leaves the old ones,
    // and the next numbering goes on from them.
    QFile marker(vtLsnFfn);
    const bool made = marker.open(QIODevice::WriteOnly);
    marker.close();
    if (made && syncFolderOf(vtLsnFfn)) {
        for (const QString &f : filesOf(vtDir, QStringLiteral("*.lsn")))
            if (vtDir + f != vtLsnFfn)
                QFile::remove(vtDir + f);
    } else {
        SysLog::logErrT(QStringLiteral("Ошибка создания файла %1").arg(vtLsnFfn));
    }
    vtPrefLast = vtPrefix + z4 + QLatin1Char('_') + vtFour(vtNom);
    vtAktFfnLast = getPrefVtFfn(vtPrefLast, QStringLiteral("akt.bin"));
    vtKvFfnLast = getPrefVtFfn(vtPrefLast, QStringLiteral("kv.xml"));
    vtAcoFfnLast = getPrefVtFfn(vtPrefLast, QStringLiteral("aco.xml"));
    vtPref = vtPrefix + z4 + QLatin1Char('_') + vtFour(vtNomNext);
    vtAktFfn = getPrefVtFfn(vtPref, QStringLiteral("akt.bin"));
    vtBarFfn = getPrefVtFfn(vtPref, QStringLiteral("bar.bin"));
    vtKvFfn = getPrefVtFfn(vtPref, QStringLiteral("kv.xml"));
    vtAcoFfn = getPrefVtFfn(vtPref, QStringLiteral("aco.xml"));
    if (fileKesh && alkSpisAktDsr) {
        EgaisGlob::regFile(vtAktFfnLast, alkSpisAktDsr);
        EgaisGlob::regFile(vtAktFfn, alkSpisAktDsr);
    }
}

QStringList EgaisZalSkladOst::alkVtAktiAllSmen() const
{
    return filesOf(vtDir, QStringLiteral("*_akt.bin"));
}

QStringList EgaisZalSkladOst::alkVtAktiCurSmen(ParaZI zi) const
{
    return filesOf(vtDir, QStringLiteral("%1%2_*_akt.bin").arg(vtPrefix, vtFour(zi.z)));
}

int EgaisZalSkladOst::alkCreVtAkti()
{
    vtAktiList = alkVtAktiAllSmen();
    if (fileKesh && alkSpisAktiDsr)
        EgaisGlob::regFile(vtAktiFfn, alkSpisAktiDsr);
    if (vtAktiList.isEmpty()) {
        if (fileKesh && !fileKesh->setFile(vtAktiFfn, QByteArray()))
            lastMsg(1, EgaisGlob::wrErrText(vtAktiFfn));
        lastMsg(1, QStringLiteral("Нет актов"));
        return 1;
    }
    QByteArray all;
    for (const QString &f : vtAktiList) {
        const QString ffn = vtDir + f;
        EgaisGlob::regFile(ffn, alkSpisAktDsr);
        const int n = fileKesh->getRowsOfFile(ffn, false);
        for (int r = 0; r < n; ++r)
            all += fileKesh->getRec(ffn, r);
    }
    const bool written = wrOk(fileKesh->setFile(vtAktiFfn, all), vtAktiFfn);
    creListAkt();
    return written ? 0 : 1;
}

void EgaisZalSkladOst::creListAkt()
{
    vtVseAkti.clear();
    vtOshAkti.clear();
    vtNeotprAkti.clear();
    vtNezavAkti.clear();
    vtPodtvAkti.clear();
    for (const QString &f : alkVtAktiAllSmen()) {
        const QString pref = getVtPref(f);
        const QString ffn = vtDir + f;
        EgaisGlob::regFile(ffn, alkSpisAktDsr);
        const QString state =
            fileKesh->getReprFromFile(ffn, 0, QStringLiteral("состояние"), QString::fromLatin1(fmtPlain)).trimmed();
        vtVseAkti << pref;
        if (aktStatPovtor.contains(state))
            vtOshAkti << pref;
        if (aktStatVrabote.contains(state))
            vtNeotprAkti << pref;
        if (aktStatOtpravlen.contains(state))
            vtNezavAkti << pref;
        if (aktStatProveden.contains(state))
            vtPodtvAkti << pref;
    }
}

bool EgaisZalSkladOst::copyToArchive(const QString &from, const QString &to)
{
    const std::optional<QByteArray> bytes = baFromFileOpt(from);
    return bytes && saveFileWhole(to, *bytes);
}

int EgaisZalSkladOst::alkVarhiv(const QString &arhDir, const QString &srcDir, const QStringList &files,
                                const QStringList &keep)
{
    if (files.isEmpty())
        return 0;
    bool copied = true;
    for (const QString &f : files) {
        if (!copyToArchive(srcDir + f, arhDir + f)) {
            lastMsg(1, QStringLiteral("Ошибка копирования в архив файла %1").arg(f));
            copied = false;
        }
    }
    if (!copied) {
        lastMsg(1, QStringLiteral("Ошибки при копировании файлов в архив."));
        return 1;
    }
    bool removed = true;
    for (const QString &f : files) {
        bool kept = false;
        for (const QString &k : keep)
            kept = kept || f.contains(k);
        if (kept)
            continue;
        if (fileKesh)
            static_cast<void>(fileKesh->removeFile(srcDir + f)); // checked just below
        if (QFile::exists(srcDir + f) && !QFile::remove(srcDir + f)) {
            lastMsg(1, QStringLiteral("Ошибка удаления файла %1").arg(f));
            removed = false;
        }
    }
    if (!removed) {
        lastMsg(1, QStringLiteral("Ошибки при удалении файлов."));
        return 1;
    }
    return 0;
}

int EgaisZalSkladOst::alkVtMoveToArh(const QString &prefix)
{
    const QStringList files = filesOf(vtDir, prefix + QStringLiteral("*.*"));
    if (files.isEmpty())
        return 0;
    // the record first: an act in the archive it does not name would leave
    // its number free and the shift to be written off again
    if (!vtArhNote(prefix, true))
        return 1;
    static_cast<void>(ForeignGround::makePath(vtArhDir)); // a folder not made fails each copy below, with its message
    return alkVarhiv(vtArhDir, vtDir, files, {QStringLiteral(".lsn")});
}

int EgaisZalSkladOst::alkVtRenPref(const QString &oldPrefix, const QString &newPrefix)
{
    int rc = 0;
    for (const QString &f : filesOf(vtDir, oldPrefix + QStringLiteral("*.*"))) {
        QString to = f;
        to.replace(oldPrefix, newPrefix);
        // The act files are read from the disk each time: a rename is enough.
        if (!QFile::rename(vtDir + f, vtDir + to))
            rc = 1;
    }
    return rc;
}

QStringList EgaisZalSkladOst::arhActsNamed(const QString &dir, const QStringList &patterns)
{
    QStringList out;
    if (!fileKesh || !alkSpisAktDsr)
        return out;
    for (const QString &f : ForeignGround::plainFiles(dir, patterns)) {
        EgaisGlob::regFile(dir + f, alkSpisAktDsr);
        if (fileKesh->getReprFromFile(dir + f, 0, QStringLiteral("ном.док."), QString::fromLatin1(fmtPlain)).trimmed()
            == getVtPref(f))
            out << f;
    }
    return out;
}

namespace {

// Whether an act's comment is that of a shift's act ("Смена 12. Вскрытие
// тары № 1") of the shift whose four digits are z4.
bool shiftActOf(const QString &comment, const QString &z4)
{
    static const QRegularExpression head(QStringLiteral("^Смена (\\d+)\\. Вскрытие тары № "));
    const QRegularExpressionMatch m = head.match(comment);
    return m.hasMatch() && EgaisZalSkladOst::vtFour(m.captured(1).toInt()) == z4;
}

} // namespace

// Beside the tare folder, whose every file is an act's.
QString EgaisZalSkladOst::vtArhFfn() const
{
    return vtDir.isEmpty() ? QString() : QFileInfo(QDir::cleanPath(vtDir)).path() + QStringLiteral("/vtarh.txt");
}

// The record's first making: the acts an earlier version moved to the
// archive and to the error folder.
void EgaisZalSkladOst::vtArhFirst()
{
    const ArchivedActs record(vtArhFfn());
    // without the act's layout no header is read: the record waits
    if (vtDir.isEmpty() || record.exists() || !fileKesh || !alkSpisAktDsr)
        return;
    QMap<QString, ArchivedActs::Shift> arh;
    const QStringList patterns{QStringLiteral("v????_????_akt.bin"), QStringLiteral("s????_????_akt.bin")};
    for (const QString &dir : {vtArhDir, vtErrDir}) {
        for (const QString &f : arhActsNamed(dir, patterns)) {
            const QString pref = getVtPref(f);
            ArchivedActs::Shift &a = arh[pref.left(5)];
            a.numbers.insert(getVtPorNom(pref));
            const QString kom =
                fileKesh->getReprFromFile(dir + f, 0, QStringLiteral("комент.Акта"), QString::fromLatin1(fmtPlain)).trimmed();
            if (dir == vtArhDir && shiftActOf(kom, pref.mid(1, 4))) {
                a.done = true;
                a.top = qMax(a.top, pref);
            }
        }
    }
    if (!record.write(arh))
        SysLog::logErrT(QStringLiteral("ЕГАИС. Не записан файл %1.").arg(vtArhFfn()));
}

ArchivedActs::Shift EgaisZalSkladOst::vtArhOf(const QString &key)
{
    vtArhFirst();
    return ArchivedActs(vtArhFfn()).read().value(key);
}

bool EgaisZalSkladOst::vtArhNote(const QString &prefix, bool archive)
{
    vtArhFirst();
    const ArchivedActs record(vtArhFfn());
    QMap<QString, ArchivedActs::Shift> arh = record.read();
    ArchivedActs::Shift &a = arh[prefix.left(5)];
    a.numbers.insert(getVtPorNom(prefix));
    if (archive && fileKesh && alkSpisAktDsr) {
        // the act's header as it is in the tare folder, before the move
        const QString ffn = getPrefVtFfn(prefix, QStringLiteral("akt.bin"));
        EgaisGlob::regFile(ffn, alkSpisAktDsr);
        const QString kom =
            fileKesh->getReprFromFile(ffn, 0, QStringLiteral("комент.Акта"), QString::fromLatin1(fmtPlain)).trimmed();
        if (shiftActOf(kom, prefix.mid(1, 4))) {
            a.done = true;
            a.top = qMax(a.top, prefix);
        }
    }
    if (record.write(arh))
        return true;
    lastMsg(1, QStringLiteral("Ошибка записи файла %1.").arg(vtArhFfn()));
    return false;
}
