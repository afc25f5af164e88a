// Intake of new waybills and form B references from the waybill work folder.
#include "egais/EgaisPrihAlk.h"

#include "common/FileUtils.h"
#include "common/SysLog.h"
#include "egais/EgaisGlob.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>

namespace {

// Lists only files directly in dir, sorted by name, so the order of intake is repeatable and
// documents kept in subfolders are not picked up again.
QStringList filesOf(const QString &dir, const QString &mask)
{
    return QDir(dir).entryList({mask}, QDir::Files, QDir::Name);
}

// Cuts the extension to get the name shared by the .txt and .xml of one document; a name with
// another ending is returned unchanged.
QString baseOf(const QString &txtName)
{
    return txtName.endsWith(QLatin1String(".txt")) ? txtName.left(txtName.size() - 4) : txtName;
}

QString listText(const QList<int> &l)
{
    QStringList s;
    for (int v : l)
        s << QString::number(v);
    return s.join(QLatin1Char(','));
}

} // namespace

// The result tells whether there is a list to show, not whether the intake succeeded: with older
// waybills in the table it is 0 even if a new one was refused.
int EgaisPrihAlk::prihAkti()
{
    SysLog::logText(QStringLiteral("EgaisPrihAlk::prihAkti:"));
    lastMsgText.clear();
    // A waybill or form B not taken in is named in the last message, which
    // the list shows; the list opens with the waybills there are.
    if (!crePrhAkti())
        SysLog::logErrT(QStringLiteral("EgaisPrihAlk::prihAkti: не все документы приняты"));
    if (fileKesh && fileKesh->getRowsOfFile(aktiFn, false) > 0)
        return 0;
    lastMsg(1, QStringLiteral("Нет ТТН"));
    return 1;
}

// The table is rebuilt between the two intakes because a form B is matched against its rows, and a
// waybill that arrived together with its form B must already be there. The second rebuild brings
// in the forms just attached.
bool EgaisPrihAlk::crePrhAkti()
{
    SysLog::logText(QStringLiteral("EgaisPrihAlk::crePrhAkti:"));
    const auto rebuild = [this] {
        pegaisglob->lastMsgText.clear();
        if (pegaisglob->creAktiForTtns() == 0)
            return true;
        lastMsg(1, pegaisglob->getLastMsg());
        return false;
    };
    // Each result is stored before they are combined. Calling the steps inside the && expression
    // would skip the later ones after the first failure.
    const bool wb = crePrhAktiWb();
    const bool first = rebuild();
    const bool fb = crePrhAktiFb();
    const bool second = rebuild();
    return wb && first && fb && second;
}

// Moves each new waybill into a subfolder of its own and builds its tables there. A failure is
// reported and noted in the result, but the loop goes on, so one bad document does not hold up the
// rest.
bool EgaisPrihAlk::crePrhAktiWb()
{
    SysLog::logText(QStringLiteral("EgaisPrihAlk::crePrhAktiWb: %1").arg(wbMask));
    EgaisGlob *g = pegaisglob;
    // A copy left behind is a duplicate again at the next intake.
    const auto drop = [this](const QString &base) {
        static_cast<void>(QFile::remove(prhDir + base + QStringLiteral(".xml"))); // duplicate: dropped again next time
        static_cast<void>(QFile::remove(prhDir + base + QStringLiteral(".txt"))); // duplicate: dropped again next time
    };
    const QString ver = g->getProtVerTtn();
    bool all = true;
    for (const QString &name : filesOf(prhDir, wbMask)) {
        const QString base = baseOf(name);
        // A waybill already in the table is a duplicate. The test further down catches one whose
        // document is in its subfolder although the table does not list it.
        if (getTtnNdx(base) >= 0) {
            drop(base);
            continue;
        }
        // An empty name means that no folder could be worked out for the waybill, so it is set
        // aside before anything is moved or built.
        const QString sub = g->getSubDirForWb(base);
        if (sub.isEmpty()) {
            SysLog::logErrT(QStringLiteral("Недопустимое имя файла %1").arg(base));
            // The only copy of the waybill: kept aside with the reason.
            const QString why = QStringLiteral("ТТН %1 не принята: по ней не определена папка ТТН "
                                               "(нет даты или номера документа, или файл не читается).")
                                    .arg(base);
            if (keepRefused(base, why))
                lastMsg(1, QStringLiteral("%1 Файлы ТТН перенесены в папку %2.").arg(why, refusedDir()));
            else
                lastMsg(1, QStringLiteral("%1 Файлы ТТН оставлены в папке %2.").arg(why, prhDir));
            all = false;
            continue;
        }
        if (g->subDirFileExists(sub, base + QStringLiteral(".xml"))) {
            drop(base);
            continue;
        }
        if (!g->moveToSubDir(sub, base)) {
            lastMsg(1, QStringLiteral("ТТН %1 не принята: ошибка перемещения файлов в подпапку %2").arg(base, sub));
            all = false;
            continue;
        }
        // A failed build does not end the work on this waybill. Its files have already left the
        // work folder, so the marks are still tried in this pass.
        if (!g->creNewPrhAktiBinWb(sub, base, false)) {
            lastMsg(1, QStringLiteral("ТТН %1: ошибка создания prh.bin/akti.bin в подпапке %2").arg(base, sub));
            all = false;
        }
        // Only these two protocol versions get a mark file at intake.
        if ((ver == QLatin1String("_v3") || ver == QLatin1String("_v4")) && !creKorMarki(sub, base, false)) {
            lastMsg(1, QStringLiteral("ТТН %1: ошибка создания kormarki.bin в подпапке %2").arg(base, sub));
            all = false;
        }
    }
    return all;
}

// The trailing slash is part of the result, since keepRefused appends the document name directly
// to it.
QString EgaisPrihAlk::refusedDir() const
{
    return prhDir + QStringLiteral("err/");
}

// Sets a refused document aside in a folder of its own, named after it. True means that no file of
// it remains in the work folder; on false at least one step failed, and files not moved stay where
// they were.
bool EgaisPrihAlk::keepRefused(const QString &base, const QString &why)
{
    const QString dir = refusedDir() + base + QLatin1Char('/');
    if (!mkpath(dir)) {
        SysLog::logErrT(QStringLiteral("Ошибка создания папки %1.").arg(dir));
        return false;
    }
    // The reason first: documents moved without it would not tell why.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    if (!saveFileWhole(dir + QStringLiteral("error.txt"), QStringLiteral("%1 %2\n").arg(stamp, why).toUtf8())) {
        SysLog::logErrT(QStringLiteral("Не записан файл %1error.txt").arg(dir));
        return false;
    }
    bool ok = true;
    for (const QString &ext : {QStringLiteral(".xml"), QStringLiteral(".txt")}) {
        const QString from = prhDir + base + ext, to = dir + base + ext;
        // Either file may be missing, and that is not an error. After a failed move the other file
        // is still tried.
        if (!QFileInfo::exists(from))
            continue;
        // An older copy refused before gives way to this one.
        if (QFileInfo::exists(to) && !QFile::remove(to)) {
            SysLog::logErrT(QStringLiteral("Не удалён файл %1").arg(to));
            ok = false;
            continue;
        }
        if (!renameDurably(from, to)) {
            SysLog::logErrT(QStringLiteral("Файл %1 не перенесён в папку %2").arg(from, dir));
            ok = false;
        }
    }
    return ok;
}

// Attaches each form B to the waybill that getTtnForSpravB picks and moves it into that waybill's
// subfolder. Rows found here stay valid through the loop, because the table is rebuilt only after
// it.
bool EgaisPrihAlk::crePrhAktiFb()
{
    SysLog::logText(QStringLiteral("EgaisPrihAlk::crePrhAktiFb:"));
    EgaisGlob *g = pegaisglob;
    const QStringList names = filesOf(prhDir, fbMask);
    SysLog::logText(QStringLiteral("EgaisPrihAlk::crePrhAktiFb dirf: %1 %2").arg(fbMask).arg(names.size()));
    int count = 0;
    bool all = true;
    for (const QString &name : names) {
        const QString base = baseOf(name);
        const QString xml = base + QStringLiteral(".xml");
        emit snNextItem(base, ++count);
        bool ok = true;
        const int v = getTtnForSpravB(base, &ok);
        SysLog::logText(QStringLiteral("EgaisPrihAlk::crePrhAktiFb ndxf: %1 %2 %3").arg(base).arg(v).arg(ok));
        if (v < 0) {
            // No waybill takes it (its waybill may come later, or has its
            // form B already): kept aside, never the only copy deleted.
            if (!keepRefused(base, QStringLiteral("Справка Б %1 не принята: нет ТТН без справки Б с её номером, "
                                                  "датой и позициями.")
                                       .arg(base)))
                SysLog::logErrT(QStringLiteral("Справка Б %1 оставлена в папке %2").arg(base, prhDir));
            // A form without a waybill does not make the intake fail: all stays true, and only a
            // failed move into a waybill's folder clears it.
            continue;
        }
        const QString sub = g->getSubDirForAkti(v);
        if (g->subDirFileExists(sub, xml)) {
            static_cast<void>(QFile::remove(prhDir + xml)); // duplicate: dropped again next time
            static_cast<void>(QFile::remove(prhDir + name)); // duplicate: dropped again next time
            continue;
        }
        if (!g->moveToSubDir(sub, base)) {
            lastMsg(1, QStringLiteral("Справка Б %1 не принята: ошибка перемещения файлов в подпапку %2").arg(base, sub));
            all = false;
            // With ok false the waybill was found by number and date but the positions differ. The
            // form goes to that waybill all the same, and the log records where it is.
            if (!ok)
                SysLog::logErrT(QStringLiteral("Справка Б %1 в папке %2").arg(base, prhDir));
        } else if (!ok) {
            SysLog::logErrT(QStringLiteral("Справка Б %1 в подпапке %2").arg(base, sub));
        }
    }
    return all;
}

// Returns the first table row whose waybill fits the form B, or -1. The header line gives number
// and date, and lines with another lead character give the positions. A row is returned even when
// the positions disagree, with *ok set to false.
int EgaisPrihAlk::getTtnForSpravB(const QString &fbBase, bool *ok)
{
    if (ok)
        *ok = true;
    const QString txt = fbBase + QStringLiteral(".txt");
    const ParaStrok numDate = getTtnNumbData(kfxSpravTtn->sep, txt);
    const QList<int> fbPos = getTtnPoss(kfxAktSpravTtn->sep, txt);
    SysLog::logText(QStringLiteral("EgaisPrihAlk::getTtnForSpravB: %1 %2 %3 %4")
                        .arg(fbBase, numDate.str1, numDate.str2)
                        .arg(fbPos.size()));
    const int n = fileKesh ? fileKesh->getRowsOfFile(aktiFn, false) : 0;
    for (int row = 0; row < n; ++row) {
        const int c = isFbForWb(numDate, fbPos, row);
        if (c == 1)
            continue;
        if (ok)
            *ok = c != 3;
        return row;
    }
    return -1;
}

// Returns 1 if the row is not the form's waybill, 0 for equal positions in equal order, 2 if only
// the order differs, and 3 if the positions disagree. The caller skips a row only on 1.
int EgaisPrihAlk::isFbForWb(const ParaStrok &numDate, const QList<int> &fbPos, int row)
{
    // Numbers of different suppliers collide: the date must agree as well.
    if (rowText(row, TabDsr::getTabFld(ttnDsr, QStringLiteral("номер ТТН"))) != numDate.str1.trimmed())
        return 1;
    if (EgaisGlob::dataToDigs(rowText(row, TabDsr::getTabFld(ttnDsr, QStringLiteral("дата ТТН"))))
        != EgaisGlob::dataToDigs(numDate.str2))
        return 1;
    const QString sub = pegaisglob->getSubDirForAkti(row);
    SysLog::logText(QStringLiteral("EgaisPrihAlk::isFbForWb csd: %1 %2").arg(sub).arg(rowNomDok(row)));
    if (sub.isEmpty())
        return 1;
    // A waybill that already has a form B is passed over, so the search goes on to later rows with
    // the same number and date.
    if (!rowText(row, fldSpravTtnDoc).isEmpty())
        return 1;
    const QList<int> wbPos =
        getTtnPoss(kfxAktSpravTtn->sep, QLatin1Char('/') + sub + QLatin1Char('/') + rowText(row, fldTtnDoc) + QStringLiteral(".txt"));
    SysLog::logText(QStringLiteral("EgaisPrihAlk::isFbForWb p: %1 %2 %3").arg(sub, listText(fbPos), listText(wbPos)));
    // Equal sizes let the loop below check in one direction only. Against 1, 2, 3 in the waybill,
    // the form's 3, 1, 2 gives 2, while 1, 2, 4 gives 3.
    if (fbPos.size() != wbPos.size())
        return 3;
    if (fbPos == wbPos)
        return 0;
    SysLog::logText(QStringLiteral("EgaisPrihAlk::isFbForWb: not order fbp: %1 %2 %3")
                        .arg(sub, listText(fbPos), listText(wbPos)));
    for (int p : fbPos)
        if (!wbPos.contains(p))
            return 3;
    return 2;
}

// Reads number and date from the first line only, which must begin with sep. If # were the
// separator, "#15;01.02.2024" would give 15 and 01.02.2024. A file that cannot be read or has
// another first line gives an empty pair.
ParaStrok EgaisPrihAlk::getTtnNumbData(QChar sep, const QString &name)
{
    SysLog::logText(QStringLiteral("EgaisPrihAlk::getTtnDataNumb: %1 %2").arg(sep).arg(name));
    QStringList lines;
    if (!readLines(prhDir + name, &lines))
        return ParaStrok();
    const QString first = lines.first().trimmed();
    if (first.isEmpty() || first.at(0) != sep)
        return ParaStrok();
    const QStringList f = EgaisGlob::splitEscSemiCol(first.mid(1).trimmed());
    if (f.size() < 2)
        return ParaStrok();
    return ParaStrok(f.at(0).trimmed(), f.at(1).trimmed());
}

// Collects the leading number of each line that begins with sep, in file order, and skips the
// other lines. The order is kept because isFbForWb tells a changed order from a changed set.
QList<int> EgaisPrihAlk::getTtnPoss(QChar sep, const QString &name)
{
    QStringList lines;
    QList<int> out;
    if (!readLines(prhDir + name, &lines))
        return out;
    for (const QString &raw : qAsConst(lines)) {
        const QString l = raw.trimmed();
        if (l.isEmpty() || l.at(0) != sep)
            continue;
        const QStringList f = EgaisGlob::splitEscSemiCol(l.mid(1).trimmed());
        bool ok = false;
        const int v = f.isEmpty() ? 0 : f.at(0).trimmed().toInt(&ok, 10);
        // One unreadable number discards the whole list, so a partly read document is not compared
        // as if it simply had fewer positions.
        if (!ok)
            return QList<int>();
        out << v;
    }
    return out;
}
