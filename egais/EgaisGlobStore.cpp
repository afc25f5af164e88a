// The waybill store of the EGAIS global object: the two tables of a waybill
// sub-folder built from its reduced documents, the act states from its
// tickets, and the common and archive waybill tables.
#include "egais/EgaisGlob.h"

#include "common/FileUtils.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisPrihAlk.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Turns the reduced text documents of waybill sub-folders into fixed-length record tables. In
// creAktiForTtn a waybill gives prh.bin, one record per position, and akti.bin, a single header
// record; form B then adds its values to both, and tickets last of all change the state in
// akti.bin. creAktiForTtns does this for the numbered sub-folders and joins their headers into the
// common table, while creAktiForArhs only joins. The last methods convert folders of an older
// record layout. curPrhFn and curAktiFn are shared and overwritten on the way, so they name the
// folder handled last.
const QString stSost = QStringLiteral("состояние");

// The lines of a reduced document (UTF-8); logs and answers false when it
// cannot be opened or holds nothing.
bool readRdcLines(const QString &path, const QString &shown, QStringList *lines)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        SysLog::logErrT(QStringLiteral("Не открыт файл %1").arg(shown));
        return false;
    }
    QTextStream in(&f);
    in.setCodec("UTF-8");
    // A read that fails ends the walk (the stream would go on giving empty
    // lines where it stopped) and leaves no document: a part of one is none.
    while (!textAtEnd(in))
        lines->append(in.readLine());
    if (textReadFailed(in)) {
        SysLog::logErrT(QStringLiteral("Не прочитан файл %1").arg(shown));
        lines->clear();
        return false;
    }
    // An empty file reads without an error and gives no lines, so it needs its own test. The size
    // is in bytes: a file of one blank line passes and yields an empty line, which callers skip.
    if (f.size() == 0) {
        SysLog::logErrT(QStringLiteral("Файл пустой %1").arg(shown));
        return false;
    }
    return true;
}

// Writes the fields of a reduced line into rec through the relation's field
// descriptors, as far as the line has fields; a value that does not parse
// leaves the field's default and clears ok.
void fieldsToRec(const QStringList &fields, const TypeKfxDescr *kfx, BinTabDsr *dsr, QByteArray *rec,
                 bool *ok)
{
    // Without field descriptors the record and ok both stay as they were.
    if (!kfx->bfd)
        return;
    // Extra fields in the line are ignored, and fields the line lacks keep what rec already held:
    // 5 values against 8 descriptors write the first 5 and leave 3 untouched. Callers therefore
    // start from a default or an existing record.
    const int n = qMin(fields.size(), kfx->bfd->size());
    for (int i = 0; i < n; ++i) {
        BinFldDsr *fld = kfx->bfd->at(i);
        // A null descriptor skips that column but still uses up its value, because i indexes both
        // lists.
        if (!fld)
            continue;
        if (!TabDsr::reprToRec(fields.at(i), rec, fld, false)) {
            qDebug().noquote() << "EgaisGlob: не разобрано значение" << fields.at(i);
            // The bytes come from the layout's default record, not from what rec held before. When
            // form B is applied to a filled record, a value that does not parse thus erases the
            // earlier one.
            rec->replace(fld->offset, fld->len, dsr->dfltRec.mid(fld->offset, fld->len));
            // ok is only cleared, never set, so one flag started at true can collect the result of
            // many lines.
            if (ok)
                *ok = false;
        }
    }
}

// The states after which tickets and form B change nothing more. "акт принят" is not among them,
// because the answer of the second ticket pass may still follow it; modPrhAktiBinFb tests that
// state separately.
bool isFinal3(const QString &st)
{
    return st == QStringLiteral("акт не принят") || st == QStringLiteral("акт подтверждён")
           || st == QStringLiteral("акт не подтверждён");
}

QStringList xmlFiles(const QString &dir, const QString &mask)
{
    // Sorting by name fixes the order of work: when several files match one role, the last name is
    // the one that counts.
    return QDir(dir).entryList({mask}, QDir::Files, QDir::Name);
}

} // namespace

QString EgaisGlob::subAktiFn(const QString &sub) const { return prhDir + sub + QStringLiteral("/akti.bin"); }

// Reads record 0, the only one a sub-folder's akti.bin holds. Without a cache or a file the answer
// is an empty string, which matches no state, so callers take the folder as not finished.
QString EgaisGlob::aktiState(const QString &fn) const
{
    if (!fileKesh || !QFileInfo::exists(fn))
        return QString();
    return fileKesh->getReprFromFile(fn, 0, stSost, QString::fromLatin1(fmtPlain)).trimmed();
}

// The names are set even without a cache. Positions take the layout aktDsr and the header ttnDsr;
// the layouts must be registered before the cache is asked for records.
void EgaisGlob::regSubTables(const QString &sub)
{
    curPrhFn = prhDir + sub + QStringLiteral("/prh.bin");
    curAktiFn = subAktiFn(sub);
    if (fileKesh) {
        EgaisGlob::regFile(curPrhFn, aktDsr);
        EgaisGlob::regFile(curAktiFn, ttnDsr);
    }
}

// Derives the folder from the document number, which is the digits of the waybill date followed by
// the number in the file name. A date of 2024-03-15 and the number 77 give "20240315" and "77",
// joined as 2024031577. An empty string means that no folder could be named, and the reason has
// been logged.
QString EgaisGlob::getSubDirForWb(const QString &wbBase)
{
    bool ok = false;
    const int nom = getWbNom(wbBase, &ok);
    if (!ok) {
        SysLog::logErrT(QStringLiteral("Недопустимое имя файла %1").arg(wbBase));
        return QString();
    }
    const QString path = prhDir + wbBase + QStringLiteral(".txt");
    QStringList lines;
    if (!readRdcLines(path, path, &lines))
        return QString();
    qint64 nd = -1;
    for (const QString &l : qAsConst(lines)) {
        if (l.isEmpty() || !kfxTtn || l.at(0) != kfxTtn->sep)
            continue;
        // The column is found by its name in the descriptor's list, so it does not depend on a
        // fixed place. When the column is unknown or the line is too short, the walk ends with nd
        // still -1 and the test below reports it.
        const int pos = kfxTtn->polya ? kfxTtn->polya->indexOf(QStringLiteral("дата ТТН")) : -1;
        const QStringList f = splitEscSemiCol(l.mid(1).trimmed());
        if (pos < 0 || pos >= f.size())
            break;
        const QString digs = dataToDigs(f.at(pos));
        if (digs.isEmpty()) {
            SysLog::logErrT(QStringLiteral("Нет даты для ТТН, файл %1").arg(path));
            return QString();
        }
        const QString s = digs + QString::number(nom);
        // The joined digits can exceed 64 bits when the date field or the number is long; such a
        // waybill is refused.
        bool numOk = false;
        nd = s.toLongLong(&numOk);
        if (!numOk) {
            SysLog::logErrT(
                QStringLiteral("Неправильный номер документа для ТТН, файл %1, номер документа %2.").arg(path, s));
            return QString();
        }
        // Only the first header line decides; later ones are not looked at.
        break;
    }
    // Without a dated header every such waybill would share one folder.
    if (nd < 0) {
        SysLog::logErrT(QStringLiteral("Нет даты для ТТН, файл %1").arg(path));
        return QString();
    }
    return getSubDirForNd(nd);
}

// Builds both tables of a sub-folder from the reduced waybill and does not overwrite existing
// ones. With keep, a complete pair counts as done. One table without the other is an error in
// either mode, since positions and header have to come from the same document.
bool EgaisGlob::creNewPrhAktiBinWb(const QString &sub, const QString &wbBase, bool keep)
{
    regSubTables(sub);
    const bool prhEx = QFileInfo::exists(curPrhFn), aktiEx = QFileInfo::exists(curAktiFn);
    if (prhEx) {
        if (keep && aktiEx)
            return true;
        SysLog::logErrT(QStringLiteral("Файл %1 уже есть").arg(curPrhFn));
        return false;
    }
    if (aktiEx) {
        SysLog::logErrT(QStringLiteral("Файл %1 уже есть").arg(curAktiFn));
        return false;
    }
    if (!fileKesh || !mkPathSubDir(sub))
        return false;
    // Both files are created before the document is read, so a failure here stops the method
    // before anything is filled in.
    for (const QString &fn : {curPrhFn, curAktiFn}) {
        if (fileKesh->resetFile(fn) < 0) {
            SysLog::logErrT(QStringLiteral("Не открыт файл %1").arg(fn));
            return false;
        }
    }
    QByteArray akti = ttnDsr->dfltRec;
    const QString txtName = wbBase + QStringLiteral(".txt");
    QStringList lines;
    if (!readRdcLines(prhDir + sub + QLatin1Char('/') + txtName, txtName, &lines)) {
        // An unreadable waybill still leaves a header of default values in the folder; the answer
        // is false all the same.
        if (!fileKesh->setFile(curAktiFn, akti))
            SysLog::logErrT(wrErrText(curAktiFn));
        return false;
    }
    bool ok = true;
    QList<QStringList> poss;
    for (const QString &l : qAsConst(lines)) {
        if (l.isEmpty())
            continue;
        // The first character is the line's kind, compared with the descriptors' separators below;
        // the fields start after it.
        const QStringList f = splitEscSemiCol(l.mid(1).trimmed());
        if (l.at(0) == kfxTtn->sep)
            fieldsToRec(f, kfxTtn, ttnDsr, &akti, &ok);
        else if (l.at(0) == kfxAktTtn->sep)
            poss.append(f);
    }
    QByteArray prh;
    for (const QStringList &f : qAsConst(poss)) {
        QByteArray rec = aktDsr->dfltRec;
        fieldsToRec(f, kfxAktTtn, aktDsr, &rec, &ok);
        // The fldFaktKol quantity starts equal to the fldTtnKol one. This has to follow
        // fieldsToRec, which puts the waybill's value into the record.
        TabDsr::int64ToRec(TabDsr::int64FromRec(&rec, fldTtnKol), &rec, fldFaktKol);
        prh.append(rec);
    }
    bool written = fileKesh->setFile(curPrhFn, prh);
    if (!written)
        ok = false;
    if (!TabDsr::reprToRec(wbBase, &akti, ttnDsr, QStringLiteral("ТТН")))
        ok = false;
    // The header's row count must agree with prh.bin, so it is 0 when the positions could not be
    // written.
    TabDsr::intToRec(written ? poss.size() : 0, &akti, TabDsr::getTabFld(ttnDsr, QStringLiteral("размер")));
    bool ndOk = false;
    // The number is taken back from the folder name by dropping its first three letters:
    // "ttn2024031577" gives 2024031577. creAktiForTtns later compares the two.
    const qint64 nd = sub.mid(3).toLongLong(&ndOk);
    if (ndOk)
        TabDsr::int64ToRec(nd, &akti, fldNomDok);
    // This state is what lets creAktiForTtn apply a form B later. It is set after the document's
    // own fields, so they cannot overwrite it.
    if (!TabDsr::reprToRec(QStringLiteral("нет справки Б"), &akti, ttnDsr, stSost))
        ok = false;
    // The header is saved even when some values did not parse; those hold defaults, and the false
    // result tells of them.
    if (!fileKesh->setFile(curAktiFn, akti))
        ok = false;
    return ok && ndOk;
}

// Adds form B to an existing pair of tables: its header line goes into akti.bin, its position
// lines into the matching rows of prh.bin. Returns true without a change when the act has already
// been answered. A false result can mean that nothing was applied or only a part, and the state in
// akti.bin tells which.
bool EgaisGlob::modPrhAktiBinFb(const QString &sub, const QString &fbBase)
{
    curAktiFn = subAktiFn(sub);
    if (!fileKesh)
        return false;
    EgaisGlob::regFile(curAktiFn, ttnDsr);
    if (!QFileInfo::exists(curAktiFn)) {
        SysLog::logErrT(QStringLiteral("Нет файла %1").arg(curAktiFn));
        return false;
    }
    const QString st = aktiState(curAktiFn);
    if (isFinal3(st) || st == QStringLiteral("акт принят"))
        return true;
    const QString txtName = fbBase + QStringLiteral(".txt");
    QStringList lines;
    if (!readRdcLines(prhDir + sub + QLatin1Char('/') + txtName, txtName, &lines))
        return false;
    QByteArray akti = fileKesh->getRec(curAktiFn, 0);
    // A missing or odd-sized record is replaced by the default one, because the field writes below
    // rely on offsets within recLen.
    if (akti.size() != ttnDsr->recLen)
        akti = ttnDsr->dfltRec;
    if (!TabDsr::reprToRec(fbBase, &akti, ttnDsr, QStringLiteral("Справ.ТТН"))
        || !TabDsr::reprToRec(QStringLiteral("в работе"), &akti, ttnDsr, stSost)) {
        SysLog::logErrT(QStringLiteral("Справка Б %1 не записана в %2").arg(fbBase, curAktiFn));
        return false;
    }
    QList<QStringList> poss;
    for (const QString &l : qAsConst(lines)) {
        if (l.isEmpty())
            continue;
        const QStringList f = splitEscSemiCol(l.mid(1).trimmed());
        // No flag is passed, so a header value that does not parse falls back to its default
        // without making the result false.
        if (l.at(0) == kfxSpravTtn->sep)
            fieldsToRec(f, kfxSpravTtn, ttnDsr, &akti, nullptr);
        else if (l.at(0) == kfxAktSpravTtn->sep)
            poss.append(f);
    }
    // The header, with the state "в работе", is saved before the positions are touched. A failure
    // after this point leaves that state behind, and creAktiForTtn uses it to tell a partly
    // applied form B from one that was not applied.
    if (!fileKesh->setRec(curAktiFn, 0, akti))
        return false;
    if (poss.isEmpty()) {
        SysLog::logErrT(QStringLiteral("В справке Б %1 нет позиций").arg(fbBase));
        return false;
    }
    curPrhFn = prhDir + sub + QStringLiteral("/prh.bin");
    EgaisGlob::regFile(curPrhFn, aktDsr);
    if (!QFileInfo::exists(curPrhFn)) {
        SysLog::logErrT(QStringLiteral("Нет файла %1").arg(curPrhFn));
        return false;
    }
    // Lines and rows are matched by the position number stored in the record, so the two documents
    // may list positions in different orders.
    BinFldDsr *fldPoz = TabDsr::getTabFld(aktDsr, QStringLiteral("поз.по ТТН"));
    const int rows = qMin(poss.size(), fileKesh->getRowsOfFile(curPrhFn, false));
    bool ok = true;
    for (const QStringList &f : qAsConst(poss)) {
        if (f.isEmpty())
            continue;
        // The walk does not stop at the first match: each searched row with that number receives
        // the values.
        for (int r = 0; r < rows; ++r) {
            QByteArray rec = fileKesh->getRec(curPrhFn, r);
            if (TabDsr::reprFromRec(&rec, fldPoz, QString::fromLatin1(fmtPlain)).trimmed() != f.at(0).trimmed())
                continue;
            fieldsToRec(f, kfxAktSpravTtn, aktDsr, &rec, &ok);
            if (!fileKesh->setRec(curPrhFn, r, rec))
                ok = false;
        }
    }
    return ok;
}

// Brings one sub-folder's tables up to date with its documents. Returns 0 when done or when there
// was nothing to do, 1 on failure, and 2 when form B went in only partly and the header is still
// usable. The loop reduces documents and notes what was found; the tables change after it, in the
// order waybill, form B, tickets. That order cannot come from the walk itself, since names
// beginning with FORM sort before WAYBILL.
int EgaisGlob::creAktiForTtn(const QString &sub)
{
    const QString dir = prhDir + sub + QLatin1Char('/');
    const QStringList xmls = xmlFiles(dir, QStringLiteral("*.xml"));
    curAktiFn = subAktiFn(sub);
    if (fileKesh)
        EgaisGlob::regFile(curAktiFn, ttnDsr);
    // A finished act is left alone before any document is reduced or table touched.
    if (isFinal3(aktiState(curAktiFn)))
        return 0;
    if (xmls.isEmpty())
        return 0;
    QString wb, fb;
    bool creTables = false, applyFb = false, readTickets = false, ticketsBad = false;
    // Taken before the tables are built: a missing akti.bin counts as having no form B, because a
    // new one starts in that state.
    const bool noFb = !QFileInfo::exists(curAktiFn) || aktiState(curAktiFn) == QStringLiteral("нет справки Б");
    for (const QString &x : xmls) {
        const QString base = x.left(x.size() - 4);
        const QString up = base.toUpper();
        const bool hasTxt = QFileInfo::exists(dir + base + QStringLiteral(".txt"));
        if (up.startsWith(QLatin1String("WAYBILL"))) {
            wb = base;
            // The .txt beside the .xml marks a waybill as already reduced. Only a waybill without
            // it leads to building the tables, so later runs do not rebuild them.
            if (!hasTxt) {
                if (pegaisadm && !pegaisadm->rdcWB(sub + QLatin1Char('/') + base)) {
                    lastMsg(1, QStringLiteral("Не преобразован документ %1/%2.xml").arg(sub, base));
                    return 1;
                }
                creTables = true;
            }
        } else if (up.startsWith(QLatin1String("FORMBREGINFO")) || up.startsWith(QLatin1String("FORM2REGINFO"))) {
            fb = base;
            if (noFb) {
                if (!hasTxt && pegaisadm && !pegaisadm->rdcFB(sub + QLatin1Char('/') + base)) {
                    lastMsg(1, QStringLiteral("Не преобразован документ %1/%2.xml").arg(sub, base));
                    return 1;
                }
                applyFb = true;
            }
        } else if (up.startsWith(QLatin1String("TICKET"))) {
            // A ticket without its reduction is reduced as a ticket: the
            // regulator's form first, then the transport-id form.
            if (!hasTxt && pegaisadm) {
                const QString rel = sub + QLatin1Char('/') + base;
                if ((!pegaisadm->rdcWBAT(rel) || testRegIdSubDir(dir, base + QStringLiteral(".txt")).isEmpty())
                    && !pegaisadm->rdcWBAT_TI(rel)) {
                    lastMsg(1, QStringLiteral("Не преобразован документ %1/%2.xml").arg(sub, base));
                    // A bad ticket does not end the walk: tables and other tickets are still
                    // handled, and the failure is returned at the end.
                    ticketsBad = true;
                }
            }
            readTickets = true;
        }
    }
    if (creTables) {
        // With keep set, a pair of tables left by an earlier run is accepted and the work goes on
        // to form B.
        if (!creNewPrhAktiBinWb(sub, wb, true))
            return 1;
        // Used with the "_v3" protocol only. A failure here is just written to the debug output
        // and does not alter the result.
        if (protVerTtn == QLatin1String("_v3") && pegaisprihalk && !pegaisprihalk->creKorMarki(sub, wb, false))
            qDebug().noquote() << "EgaisGlob::creAktiForTtn: kormarki.bin не создан" << sub;
    }
    // A form B whose header went in keeps the waybill listed (every later
    // rebuild lists it): the fault is told, the record stays usable.
    bool fbPart = false;
    if (applyFb && !fb.isEmpty() && !modPrhAktiBinFb(sub, fb)) {
        if (aktiState(curAktiFn) != QStringLiteral("в работе"))
            return 1;
        lastMsg(1, QStringLiteral("Справка Б %1/%2 применена не полностью.").arg(sub, fb));
        fbPart = true;
    }
    // Tickets come last because their states must replace the "в работе" that form B has just
    // written.
    const int tickets = readTickets ? otvetAktiSubDir(sub) : 0;
    if (ticketsBad || tickets != 0)
        return 1;
    return fbPart ? 2 : 0;
}

// Carries the answers in the tickets over to the state in akti.bin. Returns 0 when there are no
// tickets or all usable ones were recorded, and 1 when an answer had an unknown word, a write
// failed, or the state was already final.
int EgaisGlob::otvetAktiSubDir(const QString &sub)
{
    const QString dir = prhDir + sub + QLatin1Char('/');
    const QStringList tickets = xmlFiles(dir, QStringLiteral("Ticket*.xml"));
    if (tickets.isEmpty())
        return 0;
    curAktiFn = subAktiFn(sub);
    if (!fileKesh)
        return 1;
    EgaisGlob::regFile(curAktiFn, ttnDsr);
    if (isFinal3(aktiState(curAktiFn)))
        return 1;
    bool failed = false;
    const QString bad = QStringLiteral("Неверный ответ от ЕГАИС: %1/%2.xml");
    // Pass 0 takes the answers to the act, pass 1 the answers to the waybill. Two passes make the
    // waybill's answer the last one written whatever the ticket names are: with both accepted, the
    // state goes to "акт принят" and then to "акт подтверждён".
    for (int pass = 0; pass < 2; ++pass) {
        for (const QString &x : tickets) {
            const QString base = x.left(x.size() - 4);
            const QStringList f = testRegIdSubDir(dir, base + QStringLiteral(".txt"));
            // testRegIdSubDir gives an empty list for a text that is no such answer; that ticket
            // is passed over and not counted as a failure.
            if (f.size() < 3)
                continue;
            if (pass == 0 ? !isWayBillAct(f.at(0)) : !isWayBill(f.at(0)))
                continue;
            const QString c = f.at(2).trimmed();
            QString st;
            if (c == QLatin1String("Accepted"))
                st = pass == 0 ? QStringLiteral("акт принят") : QStringLiteral("акт подтверждён");
            else if (c == QLatin1String("Rejected"))
                st = pass == 0 ? QStringLiteral("акт не принят") : QStringLiteral("акт не подтверждён");
            // Any word other than Accepted and Rejected leaves the record as it was, and the
            // remaining tickets are still read.
            if (st.isEmpty()) {
                SysLog::logErrT(bad.arg(prhDir + sub, base));
                qDebug().noquote() << fileToString(dir + x, nullptr, true);
                failed = true;
                continue;
            }
            // The writes stop at the first one that fails, state first. After a failure the record
            // can thus hold the new state without the ticket's name or comment.
            const bool written =
                fileKesh->setReprToFile(curAktiFn, 0, stSost, st)
                && (pass == 0 ? fileKesh->setReprToFile(curAktiFn, 0, QStringLiteral("Ответ на Акт ЕГАИС"), base)
                              : fileKesh->setReprToFile(curAktiFn, 0, QStringLiteral("комент.поставщика на Акт"),
                                                        f.size() > 3 ? f.at(3) : QString())
                                    && fileKesh->setReprToFile(curAktiFn, 0, QStringLiteral("Ответ на Акт Пост"), base));
            if (!written) {
                lastMsg(1, wrErrText(curAktiFn));
                failed = true;
            }
        }
    }
    return failed ? 1 : 0;
}

// Rebuilds the common table from nothing: rows are collected in memory in folder order and written
// once at the end. A folder that fails is left out and makes the result 1, but does not stop the
// others.
int EgaisGlob::creAktiForTtns()
{
    if (!fileKesh)
        return 0;
    EgaisGlob::regFile(aktiFn, ttnDsr, true);
    int rc = 0;
    const QStringList subs = getAllSubDirs(prhDir);
    QByteArray all;
    int i = 0;
    for (const QString &sub : subs) {
        ++i;
        emit snNextItem(QStringLiteral("%1 %2").arg(subs.size()).arg(sub), i);
        bool ok = false;
        const qint64 n = sub.mid(3).toLongLong(&ok);
        // A folder without a number after its first three letters is no waybill folder and is
        // passed over without a message.
        if (!ok)
            continue;
        const int one = creAktiForTtn(sub);
        if (one == 1) {
            lastMsg(1, QStringLiteral("ТТН папки %1 не прочитана.").arg(sub));
            rc = 1;
            continue;
        }
        // Listed all the same; its fault is in the message.
        if (one != 0)
            rc = 1;
        const QString fn = subAktiFn(sub);
        EgaisGlob::regFile(fn, ttnDsr);
        QByteArray rec = fileKesh->getRec(fn, 0);
        // Also passes over folders without a header record, for example empty ones, for which
        // creAktiForTtn answers 0.
        if (rec.size() != ttnDsr->recLen)
            continue;
        const qint64 nd = TabDsr::int64FromRec(&rec, fldNomDok);
        // The number in the record must be the one in the folder name, so that code which derives
        // the folder from a row's number, as getSubDirForAkti does, reaches this same folder.
        if (nd == n) {
            all.append(rec);
        } else {
            const QString text = QStringLiteral("Несовпадение номера папки и номера документа. Папка %1, документ %2")
                                     .arg(sub)
                                     .arg(nd);
            // The folder stays out of the table either way; one that could
            // not be moved is told.
            const QString before = lastMsgText;
            if (!moveToErr(sub, text)) {
                const QString why = lastMsgText;
                // moveToErr leaves its own text in lastMsgText. The earlier text goes back first,
                // and the mismatch and the reason are then told in one message.
                lastMsgText = before;
                lastMsg(1, QStringLiteral("%1. %2").arg(text, why));
                rc = 1;
            } else {
                // A folder that was moved away changes neither the earlier message nor the result.
                lastMsgText = before;
            }
        }
    }
    // Written even when rc is 1, so the folders that were read stay listed. With no rows the table
    // becomes empty.
    if (!fileKesh->setFile(aktiFn, all)) {
        lastMsg(1, wrErrText(aktiFn));
        rc = 1;
    }
    return rc;
}

// Joins the header records of the archive as they are: unlike creAktiForTtns it neither reads
// documents nor compares folder numbers. Folders without a full-length record are left out.
int EgaisGlob::creAktiForArhs()
{
    if (!fileKesh)
        return 0;
    EgaisGlob::regFile(arhAktiFn, ttnDsr, true);
    QByteArray all;
    for (const QString &sub : getAllSubDirs(arhDir)) {
        const QString fn = arhDir + sub + QStringLiteral("/akti.bin");
        if (!entryExists(fn))
            continue;
        EgaisGlob::regFile(fn, ttnDsr);
        const QByteArray rec = fileKesh->getRec(fn, 0);
        if (rec.size() == ttnDsr->recLen)
            all.append(rec);
    }
    if (!fileKesh->setFile(arhAktiFn, all)) {
        lastMsg(1, wrErrText(arhAktiFn));
        return 1;
    }
    return 0;
}

// ---- Sub-folders of the older layout ----

namespace {

// Callers join folder names directly to the result and compare it with prhDir and arhDir, which
// also end in a slash.
QString withSlash(const QString &dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

} // namespace

// Converts sub-folders whose akti.bin has the older header layout. Each old record is set aside as
// aktiold.bin, rewritten in the new layout under a number that includes the date, and the folder
// is renamed to match. Returns 0 at once when no older layout is known; one folder's failure gives
// 1 and the others go on.
int EgaisGlob::oldAktiPriToNew(const QString &dirIn)
{
    if (!hasTtnOld || !ttnOldDsr || !fldNomDokOld || !fileKesh)
        return 0;
    const QString dir = withSlash(dirIn);
    bool converted = false;
    int rc = 0;
    for (const QString &sub : getAllSubDirs(dir)) {
        bool numOk = false;
        // toInt also refuses long numbers: "ttn20240315123" holds 20240315123, more than an int
        // can take, and is passed over.
        const int oldNom = sub.mid(3).toInt(&numOk);
        if (!numOk)
            continue;
        const QString base = dir + sub + QLatin1Char('/');
        const QString nw = base + QStringLiteral("akti.bin"), od = base + QStringLiteral("aktiold.bin");
        // A conversion cut short left only the old record: take it up again.
        if (!entryExists(nw) && entryExists(od) && !renameDurably(od, nw))
            continue;
        // The length is the test for the older layout: only a file of exactly one old record is
        // taken, and it is renamed only then.
        if (fileSize(nw) != ttnOldDsr->recLen || !renameDurably(nw, od))
            continue;
        EgaisGlob::regFile(od, ttnOldDsr);
        // The cache may still hold something under this name from before the rename, so the file
        // is read anew.
        QByteArray oldRec = fileKesh->reload(od) ? fileKesh->getRec(od, 0) : QByteArray();
        if (oldRec.size() != ttnOldDsr->recLen) {
            SysLog::logErrT(QStringLiteral("Не прочитан файл %1").arg(od));
            // Only aktiold.bin is left in the folder at this point; the next run renames it back
            // and tries again.
            rc = 1;
            continue;
        }
        // The new number is the date's digits and then the old folder number: 2024-03-15 and 77
        // give 2024031577.
        const QString digits =
            dataToDigs(TabDsr::reprFromRec(&oldRec, TabDsr::getTabFld(ttnOldDsr, QStringLiteral("дата ТТН")),
                                           QString::fromLatin1(fmtPlain)))
            + QString::number(oldNom);
        bool ndOk = false;
        const qint64 nd = digits.toLongLong(&ndOk);
        if (!ndOk) {
            SysLog::logErrT(QStringLiteral("Не получен номер документа %1 в %2").arg(digits, base));
            rc = 1;
            continue;
        }
        QByteArray rec(ttnDsr->recLen, '\0');
        TabDsr::int64ToRec(nd, &rec, fldNomDok);
        const int to = fldNomDok->offset + fldNomDok->len;
        const QByteArray rest = oldRec.mid(fldNomDokOld->offset + fldNomDokOld->len);
        // Everything behind the number field is copied byte for byte, which relies on the
        // following fields being laid out alike in both layouts. If the number grows from 4 bytes
        // at offset 0 to 8, old byte 4 lands at 8. The copy is cut to the room left, so the record
        // keeps its recLen; a shorter tail leaves zero bytes.
        rec.replace(to, qMin(rest.size(), rec.size() - to), rest.left(rec.size() - to));
        // The new record replaces whatever the cache held under that name.
        EgaisGlob::regFile(nw, ttnDsr);
        if (!fileKesh->setFile(nw, rec)) {
            SysLog::logErrT(wrErrText(nw));
            rc = 1;
            continue;
        }
        // The folder is renamed last, when the new record with the same number is already in it.
        if (renameDurably(dir + sub, dir + getSubDirForNd(nd))) {
            converted = true;
        } else {
            SysLog::logErrT(QStringLiteral("Папка %1 не переименована").arg(dir + sub));
            rc = 1;
        }
    }
    if (converted) {
        // The common table depends on folder names and headers, so it is rebuilt once after all
        // conversions, and only for the two folders that have such a table.
        if (dir == prhDir && creAktiForTtns() != 0)
            rc = 1;
        else if (dir == arhDir && creAktiForArhs() != 0)
            rc = 1;
    }
    return rc;
}

// Converts prh.bin files of the older position layout. The positions are built again from the
// reduced waybill and form B, and only the two quantities that the documents do not supply are
// copied from the old table. prhold.bin is deleted only after that copy has succeeded.
int EgaisGlob::oldPrhBinToNew(const QString &dirIn)
{
    if (!hasAktOld || !aktOldDsr || !fileKesh)
        return 0;
    const QString dir = withSlash(dirIn);
    int rc = 0;
    BinFldDsr *oldFakt = TabDsr::getTabFld(aktOldDsr, QStringLiteral("факт.кол-во"));
    BinFldDsr *oldRash = TabDsr::getTabFld(aktOldDsr, QStringLiteral("расх.кол-во"));
    for (const QString &sub : getAllSubDirs(dir)) {
        const QString base = dir + sub + QLatin1Char('/');
        const QString prh = base + QStringLiteral("prh.bin"), old = base + QStringLiteral("prhold.bin");
        const QString akti = base + QStringLiteral("akti.bin");
        // A length that divides evenly by the new record length is taken as converted: with
        // 200-byte records, 1000 bytes are left alone and 1050 are converted. A missing or empty
        // file has size 0 and is skipped too. The rename must come first, since creNewPrhBinWb
        // refuses a name that exists.
        if (QFileInfo(prh).size() % aktDsr->recLen == 0 || !QFile::rename(prh, old))
            continue;
        EgaisGlob::regFile(old, aktOldDsr);
        EgaisGlob::regFile(prh, aktDsr);
        if (!fileKesh->reload(old)) {
            SysLog::logErrT(QStringLiteral("Не прочитан файл %1").arg(old));
            rc = 1;
            continue;
        }
        if (!QFileInfo::exists(akti)) {
            SysLog::logErrT(QStringLiteral("Файла %1 нет").arg(akti));
            rc = 1;
            continue;
        }
        EgaisGlob::regFile(akti, ttnDsr);
        const auto field = [&](const char *f) {
            return fileKesh->getReprFromFile(akti, 0, QString::fromUtf8(f), QString::fromLatin1(fmtPlain)).trimmed();
        };
        const QString wb = field("ТТН");
        if (wb.isEmpty() || !creNewPrhBinWb(dir, sub, wb, prh)) {
            SysLog::logErrT(QStringLiteral("Позиции %1 не построены").arg(base));
            rc = 1;
            continue;
        }
        const QString fb = field("Справ.ТТН");
        if (fb.isEmpty() || !modPrhBinFb(dir, sub, fb, prh)) {
            SysLog::logErrT(QStringLiteral("Справка Б %1 не применена").arg(base));
            rc = 1;
            continue;
        }
        const int n = fileKesh->getRowsOfFile(prh, false);
        // The quantities are copied by row index, so with different row counts they would land on
        // other positions.
        if (n != fileKesh->getRowsOfFile(old, false)) {
            SysLog::logErrT(QStringLiteral("Число позиций %1 и %2 разное").arg(prh, old));
            rc = 1;
            continue;
        }
        bool copied = true;
        // Stops at the first row that cannot be written; the old table then stays in the folder.
        for (int r = 0; r < n && copied; ++r) {
            QByteArray o = fileKesh->getRec(old, r);
            QByteArray rec = fileKesh->getRec(prh, r);
            TabDsr::int64ToRec(TabDsr::int64FromRec(&o, oldFakt), &rec, fldFaktKol);
            TabDsr::int64ToRec(TabDsr::int64FromRec(&o, oldRash), &rec, fldRashKol);
            copied = fileKesh->setRec(prh, r, rec);
        }
        // The old table keeps the counted quantities until they are copied.
        if (!copied) {
            SysLog::logErrT(QStringLiteral("Количества %1 не перенесены в %2").arg(old, prh));
            rc = 1;
            continue;
        }
        // The quantities are already in the new table, so a leftover old file is logged without
        // changing the result.
        if (!fileKesh->removeFile(old) || QFileInfo::exists(old))
            SysLog::logErrT(QStringLiteral("Не удалён файл %1").arg(old));
    }
    return rc;
}

// Builds the positions alone, without a header record. Unlike creNewPrhAktiBinWb it does not
// preset fldFaktKol, because the caller copies that quantity from the old table.
bool EgaisGlob::creNewPrhBinWb(const QString &dirIn, const QString &sub, const QString &wbBase, const QString &prhFn)
{
    const QString dir = withSlash(dirIn);
    if (QFileInfo::exists(prhFn)) {
        SysLog::logErrT(QStringLiteral("Файл %1 уже есть").arg(prhFn));
        return false;
    }
    EgaisGlob::regFile(prhFn, aktDsr);
    if (fileKesh->resetFile(prhFn) < 0 || !fileKesh->setFile(prhFn, QByteArray())) {
        SysLog::logErrT(QStringLiteral("Не открыт файл %1").arg(prhFn));
        return false;
    }
    const QString txt = dir + sub + QLatin1Char('/') + wbBase + QStringLiteral(".txt");
    QStringList lines;
    if (!readRdcLines(txt, txt, &lines))
        return false;
    bool ok = true;
    QByteArray all;
    for (const QString &l : qAsConst(lines)) {
        if (l.isEmpty() || l.at(0) != kfxAktTtn->sep)
            continue;
        QByteArray rec = aktDsr->dfltRec;
        fieldsToRec(splitEscSemiCol(l.mid(1).trimmed()), kfxAktTtn, aktDsr, &rec, &ok);
        all.append(rec);
    }
    // A waybill without position lines is no error here: the table stays empty, as set above.
    if (!all.isEmpty() && !fileKesh->setFile(prhFn, all))
        ok = false;
    return ok;
}

// Applies form B by order, line i to row i, where modPrhAktiBinFb matches by position number. Both
// documents must therefore list the positions in the same sequence.
bool EgaisGlob::modPrhBinFb(const QString &dirIn, const QString &sub, const QString &fbBase, const QString &prhFn)
{
    const QString dir = withSlash(dirIn);
    const QString txt = dir + sub + QLatin1Char('/') + fbBase + QStringLiteral(".txt");
    QStringList lines;
    if (!readRdcLines(txt, txt, &lines))
        return false;
    QList<QStringList> poss;
    for (const QString &l : qAsConst(lines))
        if (!l.isEmpty() && l.at(0) == kfxAktSpravTtn->sep)
            poss.append(splitEscSemiCol(l.mid(1).trimmed()));
    if (poss.isEmpty())
        return false;
    if (!QFileInfo::exists(prhFn)) {
        SysLog::logErrT(QStringLiteral("Нет файла %1").arg(prhFn));
        return false;
    }
    bool ok = true;
    for (int i = 0; i < poss.size(); ++i) {
        QByteArray rec = fileKesh->getRec(prhFn, i);
        // There are more form B lines than rows; the result becomes false, but the walk goes on.
        if (rec.size() != aktDsr->recLen) {
            qDebug().noquote() << "EgaisGlob::modPrhBinFb: нет позиции" << i << poss.at(i);
            ok = false;
            continue;
        }
        // The flag is new for each line: a row with a value that does not parse is not written at
        // all, and the rows around it still are.
        bool parsed = true;
        fieldsToRec(poss.at(i), kfxAktSpravTtn, aktDsr, &rec, &parsed);
        if (!parsed || !fileKesh->setRec(prhFn, i, rec)) {
            qDebug().noquote() << "EgaisGlob::modPrhBinFb: позиция не записана" << i << poss.at(i);
            ok = false;
        }
    }
    return ok;
}
