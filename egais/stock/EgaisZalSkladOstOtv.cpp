// Rests replies: found in the module's list by the request's reply id,
// downloaded whole, deleted in the module, reduced to text and turned into
// the request's rests table; the acts file of a set kept in step with the
// act folders; the rests view.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "egais/TypeKfxDescr.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// The non-empty trimmed lines of a UTF-8 text file without their marker
// character; ok false when it does not open.
QStringList markedLines(const QString &ffn, bool *ok, bool *empty)
{
    QStringList lines;
    QFile f(ffn);
    *ok = f.open(QIODevice::ReadOnly);
    *empty = true;
    if (!*ok)
        return lines;
    *empty = f.size() == 0;
    QTextStream ts(&f);
    ts.setCodec("UTF-8");
    // A read that fails ends the walk (the stream would go on giving empty
    // lines where it stopped) and counts as a file that does not open: a
    // part of a reply is none.
    while (!textAtEnd(ts)) {
        const QString line = ts.readLine().trimmed();
        // The first character of the trimmed line is dropped whatever it is: "#12;34" gives
        // "12;34". A line with nothing but its marker stays in the list as an empty string and
        // still counts as a line.
        if (!line.isEmpty())
            lines << line.mid(1).trimmed();
    }
    if (textReadFailed(ts)) {
        SysLog::logErrT(QStringLiteral("Не прочитан файл %1").arg(ffn));
        *ok = false;
        return QStringList();
    }
    return lines;
}

} // namespace

// flagZal picks the pZo or the pSo description here and in ostKfx alike, so the date and the rests
// of one reply are read with a matching pair. Either can be null; zsProvZaprOstCur tests for that.
TypeKfxDescr *EgaisZalSkladOst::zaprKfx() const { return flagZal ? pZoZaprosiKfx : pSoZaprosiKfx; }

TypeKfxDescr *EgaisZalSkladOst::ostKfx() const { return flagZal ? pZoOstatkiKfx : pSoOstatkiKfx; }

QString EgaisZalSkladOst::ostBinOfTxt(const QString &txtFfn) const
{
    QString s = txtFfn;
    if (s.endsWith(QLatin1String(".txt")))
        s.chop(4);
    return s + QStringLiteral(".bin");
}

// Splits a reply's time stamp into two act fields: "YYYY-MM-DDThh:mm:ss.123" gives "YYYY-MM-DD"
// and "hh:mm:ss". The fraction has to go before the last eight characters are taken, or they would
// hold part of it instead of the hours. An empty value gives two empty strings.
void EgaisZalSkladOst::replyDateTime(const QString &value, QString *date, QString *time)
{
    QString s = value;
    s.replace(QLatin1Char('T'), QLatin1Char(' '));
    const int dot = s.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        s.truncate(dot);
    *date = s.left(10);
    *time = s.right(8);
}

// Checks for the reply to the act in the current row. The act number goes into nomAkt first,
// because the following steps find the act's files through it. Returns 0 when the reply has been
// taken in, 1 when there is none yet or a step failed.
int EgaisZalSkladOst::zsProvZaprOst(QWidget *parent)
{
    lastMsgText.clear();
    nomAkt = fileKesh->getReprFromFile(zsAktiFfn, zsCurRow, QStringLiteral("ном.док."), QString()).trimmed();
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::zsProvZaprOst: %1 %2").arg(zsCurRow).arg(nomAkt));
    if (nomAkt.isEmpty()) {
        lastMsg(1, QStringLiteral("Нет запроса."));
        return 1;
    }
    return zsProvZaprOstCur(parent);
}

// Returns true only once the whole reply is stored under xmlFfn; each false return leaves a
// message through lastMsg. pegaisadm must not be null here, which zsProvZaprOstCur tests before
// the call.
bool EgaisZalSkladOst::downloadReply(const QString &kvit, const QString &xmlFfn)
{
    // The lists land in the waybill folder of the client.
    QDir().mkpath(pegaisadm->prhDir);
    // The module's list is fetched first, since getUrlFromDocs then looks the reply id up in it.
    // An id that is not listed gives an empty address, the ordinary case of a reply that has not
    // come yet.
    if (!pegaisadm->getDocsUrl()) {
        lastMsg(1, pegaisadm->getLastMsg());
        return false;
    }
    const QString url = pegaisadm->getUrlFromDocs(kvit).trimmed();
    if (url.isEmpty()) {
        lastMsg(1, QStringLiteral("Нет ответа, проверьте ответ позже."));
        return false;
    }
    if (!isModuleUrl(url)) {
        // Neither fetched nor deleted: it stays on the module for a person to see.
        SysLog::logErrT(QStringLiteral("ЕГАИС. Ответ %1 по адресу <%2> не из УТМ, пропущен.").arg(kvit, url));
        lastMsg(1, QStringLiteral("Нет ответа, проверьте ответ позже."));
        return false;
    }
    // The reply lands as "ost.xml" only once it is whole on disk; only
    // once the name is on the disk too is it deleted in the module.
    const QString part = xmlFfn + QStringLiteral(".part");
    QFile::remove(part);
    if (!pegaisadm->getUrl(part, url, QStringLiteral("Чтение остатков"), true)) {
        QFile::remove(part);
        lastMsg(1, pegaisadm->getLastMsg());
        return false;
    }
    QFile::remove(xmlFfn);
    if (!renameDurably(part, xmlFfn)) {
        QFile::remove(part);
        lastMsg(1, QStringLiteral("Не записан файл %1.").arg(xmlFfn));
        return false;
    }
    // A failed deletion is only logged and the call still succeeds: the reply is on disk, and the
    // presence of that file keeps the next check from downloading it again.
    if (!pegaisadm->delUrl(url))
        SysLog::logErrT(pegaisadm->getLastMsg());
    return true;
}

// Takes the act named by nomAkt through the whole reply: state check, download, XML to text, date
// and time into the act, rests into ost.bin, and the new state last. A failing step returns 1 and
// leaves the state as it was, so a later call can go on from the files already there.
int EgaisZalSkladOst::zsProvZaprOstCur(QWidget *parent)
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::zsProvZaprOstCur: %1").arg(flagZal));
    zsWidget = parent;
    const QString akti = zsGetFfn(QStringLiteral("akti.bin"));
    bindFile(akti, zsAktiDsr);
    const QString state = fileKesh->getReprFromFile(akti, 0, QStringLiteral("состояние"), QString()).trimmed();
    if (state.contains(QStringLiteral("в зал:")) || state.contains(QStringLiteral("получен ответ")))
        return 0;
    const QString kvit = fileKesh->getReprFromFile(akti, 0, QStringLiteral("квитанция"), QString()).trimmed();
    if (kvit.isEmpty()) {
        lastMsg(1, QStringLiteral("Нет квитанции"));
        return 1;
    }
    const QString xmlFfn = zsGetFfn(QStringLiteral("ost.xml"));
    // A stored ost.xml is not fetched again. downloadReply asks the module to delete the reply
    // after storing it, so when an earlier run failed in the conversion, this file is the copy the
    // retry works from.
    if (!QFileInfo::exists(xmlFfn)) {
        if (!pegaisadm) {
            lastMsg(1, QStringLiteral("Нет связи с УТМ."));
            return 1;
        }
        setRptExecWin(parent);
        setRptTitle(QStringLiteral("Проверка ответа на запрос остатков."));
        // The wait signal is connected for the download alone. The handler is disconnected and the
        // window closed before the result is looked at, so both are gone after a failure too.
        const QMetaObject::Connection c = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisZalSkladOst::slWait);
        const bool got = downloadReply(kvit, xmlFfn);
        disconnect(c);
        delRptExecWin();
        if (!got)
            return 1;
    }
    // The reply is stored; the request counts as answered only once the
    // reply is read out whole (a reply that does not convert is read again
    // at the next check).
    const QString base = zsGetFfn(QStringLiteral("ost"));
    const QString aktBase = zsGetFfn(QStringLiteral("akt"));
    // The same ost.xml is read twice with different field lists: the request description gives
    // akt.txt with the date and time, the rests description gives ost.txt with the positions. A
    // null description counts as a failed conversion.
    TypeKfxDescr *zk = zaprKfx();
    TypeKfxDescr *ok = ostKfx();
    const bool r1 = zk && rdcXML(zk->xmlPolyaStr, base, aktBase);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::zsProvZaprOstCur rdc zapr: %1").arg(r1));
    if (!r1) {
        lastMsg(1, QStringLiteral("Ошибка преобразования ответа: дата/время."));
        return 1;
    }
    const bool r2 = ok && rdcXML(ok->xmlPolyaStr, base, base);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::zsProvZaprOstCur rdc ost: %1").arg(r2));
    if (!r2) {
        lastMsg(1, QStringLiteral("Ошибка преобразования ответа: остатки."));
        return 1;
    }
    const bool r3 = creNewZaprOstAkt(aktBase + QStringLiteral(".txt"), zk);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::zsProvZaprOstCur bin zapr: %1").arg(r3));
    if (!r3) {
        lastMsg(1, QStringLiteral("Ошибка записи ответа: дата/время."));
        return 1;
    }
    const bool r4 = creNewZaprOstBin(zsKind + nomAkt);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::zsProvZaprOstCur ost: %1").arg(r4));
    if (!r4)
        return 1;
    // The state is written last. Set any earlier, it would make the test at the top return 0 at
    // the next check, and a reply that was only half read would never be finished.
    return setFld(akti, 0, QStringLiteral("состояние"), QStringLiteral("получен ответ")) ? 0 : 1;
}

bool EgaisZalSkladOst::creNewZaprOstAkt(const QString &txtFfn, TypeKfxDescr *kfx)
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::creNewZaprOstAkt: %1").arg(txtFfn));
    const QString akti = zsGetFfn(QStringLiteral("akti.bin"));
    bindFile(akti, zsAktiDsr);
    return creNewZaprOstAktParm(txtFfn, kfx, akti);
}

// Puts the reply's date and time into record 0 of the given acts file. A text of zero length is an
// error here, unlike in creNewZaprOstOstParm, where a text without lines gives an empty table.
bool EgaisZalSkladOst::creNewZaprOstAktParm(const QString &txtFfn, TypeKfxDescr *kfx, const QString &aktiFfn)
{
    Q_UNUSED(kfx);
    bool opened = false, empty = true;
    const QStringList lines = markedLines(txtFfn, &opened, &empty);
    if (!opened) {
        lastMsg(1, QStringLiteral("Не открыт файл %1").arg(txtFfn));
        return false;
    }
    if (empty) {
        lastMsg(1, QStringLiteral("Файл пустой %1").arg(txtFfn));
        return false;
    }
    QString date, time;
    // The walk does not stop at the first line, so with several lines the last one decides. Just
    // the first value of a line is used.
    for (const QString &line : lines) {
        SysLog::logText(QStringLiteral("EgaisZalSkladOst::creNewZaprOstAkt zapr: %1").arg(line));
        replyDateTime(EgaisGlob::splitEscSemiCol(line).value(0), &date, &time);
    }
    if (!fileKesh->setReprToFile(aktiFfn, 0, QStringLiteral("дата"), date)
        || !fileKesh->setReprToFile(aktiFfn, 0, QStringLiteral("время"), time)) {
        lastMsg(1, QStringLiteral("Ошибки преобразования файла %1.").arg(txtFfn));
        return false;
    }
    return true;
}

bool EgaisZalSkladOst::creNewZaprOstOst(const QString &txtFfn, TypeKfxDescr *kfx)
{
    const QString akti = zsGetFfn(QStringLiteral("akti.bin"));
    bindFile(akti, zsAktiDsr);
    return creNewZaprOstOstParm(txtFfn, kfx, akti);
}

// Builds the rests table beside its text and writes the number of positions into the act. All
// lines are converted first, then the table is replaced, then the count is stored, so a bad value
// leaves both the old table and the old count in place.
bool EgaisZalSkladOst::creNewZaprOstOstParm(const QString &txtFfn, TypeKfxDescr *kfx, const QString &aktiFfn)
{
    const QString bin = ostBinOfTxt(txtFfn);
    if (!ostPozDsr || !kfx) {
        lastMsg(1, QStringLiteral("Ошибки преобразования файла %1.").arg(txtFfn));
        return false;
    }
    bindFile(bin, ostPozDsr);
    bool opened = false, empty = true;
    const QStringList lines = markedLines(txtFfn, &opened, &empty);
    if (!opened) {
        lastMsg(1, QStringLiteral("Не открыт файл %1").arg(txtFfn));
        return false;
    }
    // The table is built whole in memory and replaces the file at once; a
    // value of the reply that does not convert leaves the table unbuilt.
    QByteArray recs;
    // The number of fields comes from the description, not from the line. Values missing at the
    // end of a line read as empty strings, and values beyond the width are ignored.
    const int width = kfx->bfd ? kfx->bfd->size() : 0;
    int lineNo = 0, bad = 0;
    for (const QString &line : lines) {
        ++lineNo;
        const QStringList vals = EgaisGlob::splitEscSemiCol(line);
        QByteArray rec = ostPozDsr->dfltRec;
        for (int i = 0; i < width; ++i) {
            BinFldDsr *fld = kfx->bfd->at(i);
            if (!fld)
                continue;
            const QString v = vals.value(i);
            // The conversion works on a copy that replaces the record only on success, so a failed
            // one cannot leave a half-written field behind. Failures are all counted but just the
            // first five are reported: eight bad values give five messages and a total of 8.
            QByteArray probe = rec;
            if (TabDsr::reprToRec(v, &probe, fld, true)) {
                rec = probe;
            } else if (++bad <= 5) {
                lastMsg(1, QStringLiteral("Позиция %1 ответа: поле <%2> не прочитано <%3>.").arg(lineNo).arg(fld->name, v));
            }
        }
        recs += rec;
    }
    if (bad > 0) {
        lastMsg(1, QStringLiteral("Ответ %1 не преобразован: значений с ошибками %2.").arg(txtFfn).arg(bad));
        return false;
    }
    if (!fileKesh->setFile(bin, recs)) {
        lastMsg(1, EgaisGlob::wrErrText(bin));
        return false;
    }
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::creNewZaprOstOstParm upos: %1").arg(lines.size()));
    const bool written = fileKesh->setReprToFile(aktiFfn, 0, QStringLiteral("позиций"), QString::number(lines.size()));
    // A reply without positions is a valid result: the table is empty, the count is 0, and the
    // message does not turn the return value into a failure.
    if (lines.isEmpty())
        lastMsg(1, QStringLiteral("Нет остатков."));
    if (!written) {
        lastMsg(1, QStringLiteral("Ошибки преобразования файла %1.").arg(txtFfn));
        return false;
    }
    return true;
}

// Makes the rests table of one act folder usable. It is rebuilt from ost.txt when it is missing,
// cut off, or empty beside a text that is not. A folder without a text is no error, since its
// request may still be waiting for the reply.
bool EgaisZalSkladOst::zsCreOstBin(const QString &folder)
{
    const QString bin = QStringLiteral("%1/%2/ost.bin").arg(zsDirPath, folder);
    const QString txt = QStringLiteral("%1/%2/ost.txt").arg(zsDirPath, folder);
    // The size is looked at before the cache opens the file (it would cut
    // a broken tail off and leave a table that looks sound). An empty table
    // beside rests in the text is no table: it is built from the text.
    const QFileInfo bi(bin);
    // With a record length of 100, a file of 300 bytes passes and one of 250 does not, because 50
    // bytes are left over. An empty table also passes when the text is absent, as the size of a
    // missing file is 0.
    const bool sound = bi.exists() && ostPozDsr && ostPozDsr->recLen > 0 && bi.size() % ostPozDsr->recLen == 0
                       && (bi.size() > 0 || QFileInfo(txt).size() == 0);
    bindFile(bin, ostPozDsr);
    if (sound)
        return true;
    if (bi.exists() && fileKesh->resetFile(bin) < 0) {
        lastMsg(1, QStringLiteral("Остатки. Не очищен испорченный файл %1.").arg(bin));
        return false;
    }
    if (!QFileInfo::exists(txt))
        return true;
    // nomAkt is swapped for this folder's number while creNewZaprOstOst runs, so that the position
    // count goes into the right akti.bin, and is put back before the result is tested. The number
    // is the folder name without zsKind.
    const QString keep = nomAkt;
    nomAkt = QString(folder).remove(zsKind);
    const bool ok = creNewZaprOstOst(txt, ostKfx());
    nomAkt = keep;
    if (!ok) {
        lastMsg(1, QStringLiteral("Остатки. Ошибка преобразования ответа."));
        return false;
    }
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::zsCreOstBin ok: %1").arg(bin));
    return true;
}

bool EgaisZalSkladOst::creNewZaprOstBin(const QString &folder)
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::creNewZaprOstBin: %1").arg(folder));
    const QString txt = QStringLiteral("%1/%2/ost.txt").arg(zsDirPath, folder);
    const QString keep = nomAkt;
    nomAkt = QString(folder).remove(zsKind);
    const bool ok = creNewZaprOstOst(txt, ostKfx());
    nomAkt = keep;
    if (!ok) {
        lastMsg(1, QStringLiteral("Ошибка записи ответа: остатки."));
        return false;
    }
    return true;
}

int EgaisZalSkladOst::zsCreAkti() { return zsCreAktiParm(zsDirPath, zsKind, zsAktiFfn, zsAktiDsr); }

// A zsCurRow of -1 builds the list from the act folders. Any other value keeps the rows of the
// present list in their order and drops those whose folder is gone.
int EgaisZalSkladOst::zsCreAktiParm(const QString &dir, const QString &kind, const QString &aktiFfn,
                                    BinTabDsr *dsr)
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::zsCreAktiParm: %1 %2 %3").arg(dir, kind, aktiFfn));
    return zsCurRow == -1 ? zsCreAktiParmNew(dir, kind, aktiFfn, dsr) : zsCreAktiParmOld(dir, kind, aktiFfn, dsr);
}

// Collects record 0 of each folder's akti.bin. A folder is left out if that file is missing, its
// number differs from the folder name, or the record has the wrong length. A rests table that
// cannot be built sets rc to 1 but leaves the act in the list.
int EgaisZalSkladOst::zsCreAktiParmNew(const QString &dir, const QString &kind, const QString &aktiFfn,
                                       BinTabDsr *dsr)
{
    const QStringList subs = getAllSubDirs(dir, kind + QLatin1Char('*'));
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::zsCreAktiParmNew: %1").arg(subs.join(QLatin1Char(','))));
    bindFile(aktiFfn, dsr);
    QByteArray recs;
    int rc = 0;
    if (!subs.isEmpty()) {
        zsLastRow = 0;
        int top = -1, row = 0;
        for (const QString &sub : subs) {
            const QString nom = QString(sub).remove(kind);
            const QString ffn = QStringLiteral("%1/%2/akti.bin").arg(dir, sub);
            if (!QFileInfo::exists(ffn))
                continue;
            bindFile(ffn, dsr);
            const QString nd = fileKesh->getReprFromFile(ffn, 0, QStringLiteral("ном.док."), QString()).trimmed();
            if (nd != nom) {
                SysLog::logText(
                    QStringLiteral("EgaisZalSkladOst::zsCreAktiParm nomdok err: %1 %2 %3").arg(ffn, nom, nd));
                continue;
            }
            const QByteArray rec = fileKesh->getRec(ffn, 0);
            if (rec.size() != dsr->recLen)
                continue;
            recs += rec;
            // zsLastRow ends at the row with the highest act number, compared as numbers and not
            // as text: for 9, 10, 2 in rows 0, 1, 2 it is 1. row grows only when a record is
            // added, so skipped folders do not shift it.
            if (nd.toInt() > top) {
                top = nd.toInt();
                zsLastRow = row;
            }
            ++row;
            if (!zsCreOstBin(sub))
                rc = 1;
        }
    }
    if (!wrOk(fileKesh->setFile(aktiFfn, recs), aktiFfn))
        rc = 1;
    return rc;
}

// Keeps a row if a folder named kind plus its number still exists. Folders that have no row are
// not added here; zsCreAktiParmNew does that, and it takes over when the list has no rows.
int EgaisZalSkladOst::zsCreAktiParmOld(const QString &dir, const QString &kind, const QString &aktiFfn,
                                       BinTabDsr *dsr)
{
    const QStringList subs = getAllSubDirs(dir, kind + QLatin1Char('*'));
    bindFile(aktiFfn, dsr);
    if (subs.isEmpty())
        return wrOk(fileKesh->setFile(aktiFfn, QByteArray()), aktiFfn) ? 0 : 1;
    zsLastRow = 0;
    const int n = fileKesh->getRowsOfFile(aktiFfn, false);
    if (n <= 0)
        return zsCreAktiParmNew(dir, kind, aktiFfn, dsr);
    QByteArray recs;
    int top = -1, row = 0, rc = 0;
    for (int i = 0; i < n; ++i) {
        const QString nd = fileKesh->getReprFromFile(aktiFfn, i, QStringLiteral("ном.док."), QString()).trimmed();
        if (!subs.contains(kind + nd))
            continue;
        // Rows are gathered in memory and the file is replaced after the loop, because the loop is
        // still reading from that same file.
        recs += fileKesh->getRec(aktiFfn, i);
        if (nd.toInt() > top) {
            top = nd.toInt();
            zsLastRow = row;
        }
        ++row;
        if (!zsCreOstBin(kind + nd))
            rc = 1;
    }
    if (!wrOk(fileKesh->setFile(aktiFfn, recs), aktiFfn))
        rc = 1;
    return rc;
}

// Shows the rests of the act in the current row. The result runs opposite to the builders above:
// true means the view was not shown, false that it was shown and closed.
bool EgaisZalSkladOst::zsProsmZaprOst(QWidget *parent)
{
    lastMsgText.clear();
    nomAkt = fileKesh->getReprFromFile(zsAktiFfn, zsCurRow, QStringLiteral("ном.док."), QString()).trimmed();
    if (nomAkt.isEmpty()) {
        lastMsg(1, QStringLiteral("Нет запроса."));
        return true;
    }
    if (!zsCreOstBin(zsKind + nomAkt))
        return true;
    const QString date = fileKesh->getReprFromFile(zsAktiFfn, zsCurRow, QStringLiteral("дата"), QString()).trimmed();
    const QString time = fileKesh->getReprFromFile(zsAktiFfn, zsCurRow, QStringLiteral("время"), QString()).trimmed();
    EgaisWinServices::TableSetup setup;
    setup.dsr = ostPozDsr;
    setup.file = zsGetFfn(QStringLiteral("ost.bin"));
    setup.screen = QStringLiteral("Запрос остатков/Позиции");
    setup.title = QStringLiteral("%1. Запрос по остаткам № %2. От %3 %4").arg(mestoName, nomAkt, date, time);
    const bool flags[8] = {false, true, false, false, true, true, true, false};
    std::copy(flags, flags + 8, setup.flags);
    int rc = 1;
    EgaisWinServices *ws = EgaisWinServices::services;
    spTabDlg = ws ? ws->table(parent, setup, [](const QString &, int) {}, [](const QString &, int) {}, &rc) : nullptr;
    // A window can exist even though rc reports an error, so it is deleted in this branch too;
    // deleting a null pointer does nothing.
    if (!spTabDlg || (rc != 0 && rc != 2)) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        delete spTabDlg;
        spTabDlg = nullptr;
        return true;
    }
    spTabDlg->browse(0, 0, TypeErrText_());
    delete spTabDlg;
    spTabDlg = nullptr;
    return false;
}

// Converts the ost.xml of the current place to text and stores its date and time in the acts file
// of that place. alkOstDir and alkZoAktiFfn come from alkSetParm, which must have run for the
// present alkMesto.
int EgaisZalSkladOst::alkXmlToTxt()
{
    const QString xml = alkOstDir + QStringLiteral("ost.xml");
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkXmlToTxt: %1 %2 %3")
                        .arg(alkMesto, xml)
                        .arg(QFileInfo::exists(xml)));
    if (!QFileInfo::exists(xml)) {
        lastMsg(1, QStringLiteral("Нет xml-файла ответа."));
        return 1;
    }
    // An existing ost.txt counts as done and nothing is touched, so a new ost.xml is converted
    // only after the old text has been removed.
    if (QFileInfo::exists(alkOstDir + QStringLiteral("ost.txt")))
        return 0;
    for (const QString &f : {alkOstDir + QStringLiteral("ost.bin"), pivOstFfn, kraOstFfn})
        QFile::remove(f);
    // The descriptions follow alkMesto here and not flagZal, which zaprKfx and ostKfx use, so the
    // result does not depend on how flagZal was last set.
    const bool sklad = alkMesto == QStringLiteral("Склад");
    TypeKfxDescr *zk = sklad ? pSoZaprosiKfx : pZoZaprosiKfx;
    TypeKfxDescr *ok = sklad ? pSoOstatkiKfx : pZoOstatkiKfx;
    if (!zk || !rdcXML(zk->xmlPolyaStr, alkOstDir + QStringLiteral("ost"), alkOstDir + QStringLiteral("zoakt"))) {
        lastMsg(1, QStringLiteral("Ошибка преобразования ответа: дата/время."));
        return 1;
    }
    if (!ok || !rdcXML(ok->xmlPolyaStr, alkOstDir + QStringLiteral("ost"))) {
        lastMsg(1, QStringLiteral("Ошибка преобразования ответа: остатки."));
        return 1;
    }
    if (!creNewZaprOstAktParm(alkOstDir + QStringLiteral("zoakt.txt"), zk, alkZoAktiFfn)) {
        lastMsg(1, QStringLiteral("Ошибка записи ответа: дата/время."));
        return 1;
    }
    return 0;
}
