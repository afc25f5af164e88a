// The journal unloads of the Korvex link: to the exchange folder, a USB
// stick or the FTP server, new journals, all, by the back office's request
// or at shift close; the X report; uploads of lists of files. An unload file
// is made whole beside its name and renamed into place, and a journal is
// marked as sent (".jro") only once the file holding it is in place.

#include "exchange/korvex/DusKorvex.h"
#include "common/ForeignLimits.h"
#include "common/ForeignRoot.h"
#include "common/BoundedFile.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/NetObmen.h"
#include "common/SysLog.h"
#include "common/ForeignGround.h"
#include "exchange/DusAdmRpt.h"
#include "net/Obmen.h"
#include "fiscal/FiscReg.h"
#include "journal/JrnNames.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

namespace {

QByteArray utf8(const QString &text)
{
    return QTextCodec::codecForName("UTF-8")->fromUnicode(text);
}

QString cp1251(const QByteArray &bytes)
{
    return QTextCodec::codecForName("Windows-1251")->toUnicode(bytes);
}

// A name taken from a request or a listing may become a local path only
// when it is a bare name.
bool bareName(const QString &n)
{
    if (n.isEmpty() || n == QStringLiteral(".") || n == QStringLiteral("..") || n.contains(QLatin1Char('/'))
        || n.contains(QLatin1Char('\\')) || n.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : n)
        if (c.unicode() < 0x20)
            return false;
    return true;
}

} // namespace

int DusKorvex::getStarNom(const QList<ParaZI> &list) const
{
    if (starNomMode == 0 || list.isEmpty())
        return DusKorvexRep::nextReportNo(reportNo);
    const ParaZI zi = starNomMode == 1 ? list.first() : list.last();
    return zi.i == 0 ? zi.z : iizzzz(zi.z, zi.i).toInt();
}

int DusKorvex::getStarNomCurZ() const
{
    return starNomMode == 0 ? DusKorvexRep::nextReportNo(reportNo) : 0;
}

bool DusKorvex::setVigrRabDir(const QString &kind)
{
    const QString usb = QStringLiteral("USB");
    if (kind == usb && (lastInsertUSBDev.isEmpty() || !mountUsb())) {
        lastMsg(1, tr("Нет USBа (%1).").arg(lastInsertUSBDev));
        return false;
    }
    unldFlagFile.clear();
    unldFile.clear();
    if (kind == QStringLiteral("FTP")) {
        rabDir = workDir;
        unldFile = ftpWorkFn.isEmpty() ? srabPath + QStringLiteral("/dat/duskvftp.txt") : ftpWorkFn;
    } else {
        const QString base = kind == QStringLiteral("Лок") ? sobmPath : usbDir;
        rabDir = base + QLatin1Char('/') + (byFlag ? dirUnldFlag : dirUnld);
        if (kind == usb && viborPapki() != 0) {
            umountUsb();
            return false;
        }
        unldFlagFile = rabDir + QLatin1Char('/') + flagUnld;
    }
    if (!mkpath(rabDir)) {
        lastMsg(1, tr("Нет папки <%1> для выгрузки.").arg(rabDir));
        if (kind == usb)
            umountUsb();
        return false;
    }
    if (kind != QStringLiteral("FTP") && !foreignFolderOk(kind == QStringLiteral("Лок") ? sobmPath : usbDir)) {
        if (kind == usb)
            umountUsb();
        return false;
    }
    if (kind == QStringLiteral("FTP")) {
        QDir().mkpath(QFileInfo(unldFile).absolutePath());
        // the program's own data folder: an empty file, made whole
        if (!saveFileWhole(unldFile, QByteArray())) {
            lastMsg(1, tr("Не создан файл выгрузки - <%1>.").arg(unldFile));
            return false;
        }
    }
    return true;
}

void DusKorvex::setVigrRabFiles(const QString &kind)
{
    const QString name = fnKKM(byFlag ? fnUnldFlag : fnUnld, starNom);
    if (kind == QStringLiteral("FTP")) {
        ftpUnldDir = byFlag ? dirUnldFlag : dirUnld;
        ftpUnldName = name;
    } else {
        unldFile = rabDir + QLatin1Char('/') + name;
        // A link at the unload file's name is nobody's unload: it goes, so
        // that nothing is read or added through it.
        if (ForeignGround::isForeign(unldFile) ? !ForeignGround::isPlainFile(unldFile) && !ForeignGround::remove(unldFile)
                                               : QFileInfo(unldFile).isSymLink() && !QFile::remove(unldFile))
            SysLog::logErrT(tr("Выгрузка: не удалена ссылка <%1>.").arg(unldFile));
    }
}

bool DusKorvex::setVigrRabDirFtp(const QString &localFile)
{
    workDir = workDir.isEmpty() ? getTmpDir() : workDir;
    if (workDir.isEmpty() || !mkpath(workDir)) {
        lastMsg(1, tr("Нет папки <%1> для выгрузки.").arg(workDir));
        return false;
    }
    localUnldFile = localFile;
    QFile::remove(localFile);
    QFile f(localFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QFile::remove(localFile);
        lastMsg(1, tr("Не создан файл выгрузки - <%1>.").arg(localFile));
        return false;
    }
    return true;
}

bool DusKorvex::setVigrRabFilesFtp()
{
    setVigrRabFiles(QStringLiteral("FTP"));
    return true;
}

void DusKorvex::clearUnldJrn()
{
    unldJrns.clear();
    unldRez.clear();
}

int DusKorvex::flagToJrn(const QString &path)
{
    // the back office's flag: a plain file only, never a pipe that would
    // hold the desk
    BoundedFile f(ForeignLimit::kWhole);
    if (!openForRead(&f, path)) {
        lastMsg(102, tr("Не открыт файл-флаг. %1").arg(ForeignRoot::refusedText(path)));
        return 0;
    }
    const QByteArray flag = f.readAll();
    if (f.overLimit()) {
        lastMsg(102, tr("Не открыт файл-флаг. %1").arg(ForeignRoot::refusedText(path)));
        return 0;
    }
    const QStringList lines = cp1251(flag).split(QLatin1Char('\n'));
    QString cmd = lines.value(0).trimmed();
    clearUnldJrn();
    if (cmd.isEmpty()) {
        if (unldFlagEmpty == 0) {
            lastMsg(102, tr("Пустой файл-флаг."));
            return 0;
        }
        cmd = unldFlagEmpty == 1 ? QStringLiteral("n") : QStringLiteral("all");
    }
    // two fields "from;to" of the second line; false when the request is refused
    auto range = [&lines](qint64 dfltTo, qint64 *from, qint64 *to) {
        if (lines.size() < 2)
            return false;
        const QStringList p = lines.at(1).trimmed().split(QLatin1Char(';'));
        if (p.size() != 2)
            return false;
        bool ok1 = true, ok2 = true;
        const QString a = p.at(0).trimmed(), b = p.at(1).trimmed();
        *from = a.isEmpty() ? 0 : a.toLongLong(&ok1);
        *to = b.isEmpty() ? dfltTo : b.toLongLong(&ok2);
        return ok1 && ok2 && *from >= 0 && *to >= 0;
    };
    if (cmd == QStringLiteral("n")) {
        creJrnUnld(QStringLiteral(".jro"), &unldJrns, nullptr);
        return 1;
    }
    if (cmd == QStringLiteral("all")) {
        creJrnOtDo(0, 9999, QStringLiteral(".jro"), &unldJrns);
        return 1;
    }
    qint64 from = 0, to = 0;
    if (cmd == QStringLiteral("s")) {
        if (!range(9999, &from, &to))
            return 0;
        const int cur = lastFrStat.lastShift + 1;
        if (from == to && (from == 0 || from == cur))
            unldJrns << ParaZI(0, 0);
        else
            creJrnOtDo(int(qMin<qint64>(from, 9999)), int(qMin<qint64>(to, 9999)), QStringLiteral(".jro"), &unldJrns);
        return 1;
    }
    if (cmd == QStringLiteral("c")) {
        if (!range(1999999999, &from, &to))
            return 0;
        rcptRange = ParaZI(int(qMin<qint64>(from, 1999999999)), int(qMin<qint64>(to, 1999999999)));
        return 2;
    }
    lastMsg(102, tr("Недопустимый оператор файла-флага."));
    return 0;
}

bool DusKorvex::putSmenJrnFrpt(const ParaZI &zi, const QString &jrnName, bool marks)
{
    const QString what = marks ? tr("Выгрузка марок журнала смены") : tr("Выгрузка журнала смены");
    QByteArray *recs = !jrnsmen ? nullptr : jrnName.isEmpty() ? jrnsmen->readJrn(zi) : jrnsmen->readJrn(jrnName);
    if (!recs) {
        lastMsg(102, jrnName.isEmpty() ? tr("%1, не открыт журнал смены %2, индекс %3.").arg(what).arg(zi.z).arg(zi.i)
                                       : tr("%1, не открыт журнал смены %2.").arg(what, jrnName));
        return false;
    }
    int err = 0;
    const bool empty = unldBase.isEmpty() && unldText.isEmpty();
    DusKorvexRep &rep = marks ? repMark : repJrn;
    const QString lines = marks ? rep.putSmenJrnFrptMarki(recs, &err)
                                : rep.putSmenJrnFrpt(recs, empty, qint64(zi.i) * 1000000 + qint64(zi.z) * 10000,
                                                     &reportNo, &err);
    delete recs;
    if (err != 0) {
        // a journal goes whole or not at all: its lines are left out
        lastMsg(1, rep.getLastMsg());
        return false;
    }
    unldText += lines;
    return true;
}

bool DusKorvex::putSmenJrnLoc(const ParaZI &zi)
{
    return putSmenJrnFrpt(zi, QString(), false);
}

bool DusKorvex::creUnldJrnFile()
{
    unldRez.clear();
    jrnTotal = 0;
    jrnDoneBase = 0;
    for (const ParaZI &zi : qAsConst(unldJrns))
        jrnTotal += jrnsmen ? jrnsmen->recsJrn(zi) : 0;
    for (const ParaZI &zi : qAsConst(unldJrns)) {
        QCoreApplication::processEvents();
        unldRez << putSmenJrnLoc(zi);
        jrnDone(jrnsmen ? jrnsmen->recsJrn(zi) : 0);
        jrnDoneBase += jrnsmen ? jrnsmen->recsJrn(zi) : 0;
        if (!flRabota) {
            lastMsg(1, tr("Выгрузка журналов смен, отменено оператором."));
            return false;
        }
    }
    return true;
}

bool DusKorvex::putChekJrnLoc(const ParaZI &range)
{
    QByteArray *recs = jrnsmen ? jrnsmen->readJrn(ParaZI(0, 0)) : nullptr;
    if (!recs) {
        lastMsg(102, tr("Выгрузка журнала текущей смены, не открыт журнал смены."));
        return false;
    }
    int err = 0;
    const bool empty = unldBase.isEmpty() && unldText.isEmpty();
    const QString lines = repCurJrn.putChekJrnLoc(recs, range, empty, &reportNo, &err);
    delete recs;
    if (err != 0) {
        lastMsg(1, repCurJrn.getLastMsg());
        return false;
    }
    unldText += lines;
    return true;
}

bool DusKorvex::commitUnld(const QString &file, bool checkBase)
{
    if (unldText.isEmpty())
        return true;
    if (checkBase) {
        // the back office may have taken the file meanwhile: never write
        // over its mark, which keeps the file's size and, within the same
        // second, its time too
        const std::optional<QByteArray> now = baFromFileOpt(file);
        if (!now || *now != unldBase) {
            lastMsg(14, tr("Выгрузка: файл выгрузки изменился во время выгрузки."));
            return false;
        }
    }
    if (!putWhole(file, unldBase + utf8(unldText))) {
        lastMsg(102, tr("Выгрузка: ошибка записи файла <%1>.").arg(file));
        return false;
    }
    return true;
}

bool DusKorvex::setJrnUnld(const ParaZI &zi)
{
    if (!jrnsmen)
        return true;
    QString fn = jrnsmen->getJrnSmenRabFn(zi);
    if (fn.endsWith(QStringLiteral(".jrn")))
        fn.chop(4);
    const QString marker = srabPath + fn + QStringLiteral(".jro");
    bool made = false;
    if (ForeignGround::isForeign(marker)) {
        // a link at the name is replaced, never written through
        made = ForeignGround::isPlainFile(marker) || ForeignGround::saveWhole(marker, QByteArray());
    } else {
        QFile f(marker);
        made = QFileInfo(marker).isFile() || f.open(QIODevice::WriteOnly);
    }
    if (!made)
        lastMsg(102, tr("Выгрузка: не создан маркер <%1>, журнал будет выгружен снова.").arg(marker));
    return made;
}

void DusKorvex::dropJrnUnld()
{
    if (!jrnsmen)
        return;
    for (const ParaZI &zi : qAsConst(unldJrns)) {
        if (zi.z == 0)
            continue;
        QString fn = jrnsmen->getJrnSmenRabFn(zi);
        if (fn.endsWith(QStringLiteral(".jrn")))
            fn.chop(4);
        static_cast<void>(QFile::remove(srabPath + fn + QStringLiteral(".jro"))); // an absent marker is what is wanted
    }
}

bool DusKorvex::creUnldFlag()
{
    if (unldJrns.isEmpty()) {
        lastMsg(0, tr("Выгрузка журналов смен, нет невыгруженных журналов."));
        return true;
    }
    bool all = unldRez.size() == unldJrns.size();
    for (int k = 0; k < unldRez.size(); ++k) {
        // a journal left unmarked is sent again: the run says so
        const bool markedOk = !unldRez.at(k) || unldJrns.at(k).z == 0 || setJrnUnld(unldJrns.at(k));
        all = all && unldRez.at(k) && markedOk;
    }
    if (!all) {
        lastMsg(102, tr("Выгрузка журналов смен, журналы выгружены с ошибками."));
        return false;
    }
    lastMsg(0, tr("Выгрузка журналов смен, журналы выгружены."));
    return true;
}

// Writes the run into the unload file: a new one, or after the lines of an
// untaken one. The journals are marked only once the file is in place.
int DusKorvex::writeRun(const QString &kind, bool add)
{
    unldText.clear();
    unldBase.clear();
    if (add) {
        const std::optional<QByteArray> b = baFromFileOpt(unldFile);
        if (!b) {
            lastMsg(102, tr("Выгрузка журнала смены, не открыт файл выгрузки - <%1>.").arg(unldFile));
            if (kind == QStringLiteral("USB"))
                umountUsb();
            return 1;
        }
        unldBase = *b;
    }
    bool made = creUnldJrnFile();
    if (!commitUnld(unldFile, add)) {
        // nothing reached the file: no journal counts as sent
        for (int k = 0; k < unldRez.size(); ++k)
            unldRez[k] = false;
        made = false;
    }
    if (!made)
        lastMsg(1, tr("Ошибки при формировании."));
    const bool flag = creUnldFlag();
    if (kind == QStringLiteral("USB"))
        umountUsb();
    return made && flag ? 0 : 1;
}

int DusKorvex::luAddSmenJrn(const QString &kind, const QString &file)
{
    unldFile = file;
    return writeRun(kind, true);
}

int DusKorvex::luPutSmenJrn(const QString &kind, bool onlyNew, bool anew)
{
    lastMsgClear();
    lastMsg(0, (byFlag ? tr("Выгрузка журналов смен по флагу, ") : tr("Выгрузка журналов смен, ")) + kind);
    lastMsgClear();
    if (!setVigrRabDir(kind)) {
        // nowhere to go: what went before stays marked
        if (kind == QStringLiteral("USB"))
            umountUsb();
        return 1;
    }
    if (anew)
        dropJrnUnld();
    if (onlyNew) {
        clearUnldJrn();
        creJrnUnld(QStringLiteral(".jro"), &unldJrns, nullptr);
    }
    starNom = getStarNom(unldJrns);
    setVigrRabFiles(kind);
    if (ForeignGround::hasEntry(unldFile)) {
        if (!testUnldFile(unldFile) && !unldJrns.isEmpty())
            return luAddSmenJrn(kind, unldFile);
        if (testUnldFile(unldFile) && !ForeignGround::remove(unldFile)) {
            lastMsg(14, tr("Выгрузка: файл выгрузки не удалён"));
            if (kind == QStringLiteral("USB"))
                umountUsb();
            return 14;
        }
    }
    return writeRun(kind, false);
}

int DusKorvex::luPutUnldSmenJrn(const QString &kind)
{
    const QString title = QStringLiteral("Vrx:%1.ВЖ").arg(kind);
    emit snBegProcDev(title);
    byFlag = false;
    const int r = luPutSmenJrn(kind, true);
    emit snEndProcDev(title);
    return r;
}

int DusKorvex::luPutAllSmenJrn(const QString &kind)
{
    const QString title = QStringLiteral("Vrx:%1.ВВЖ").arg(kind);
    emit snBegProcDev(title);
    byFlag = false;
    clearUnldJrn();
    // the markers go only once the unload has its folder
    listJrnOtDo(0, 9999, &unldJrns);
    const int r = luPutSmenJrn(kind, false, true);
    emit snEndProcDev(title);
    return r;
}

int DusKorvex::luPutFlagSmenJrn(const QString &kind)
{
    if (!setVigrRabDir(kind))
        return 1;
    const QString title = QStringLiteral("Vrx:%1.ВФЖ").arg(kind);
    emit snBegProcDev(title);
    int rez = 1;
    const QString flag = unldFlagFile;
    if (!ForeignGround::hasEntry(flag)) {
        lastMsgClear();
        lastMsg(0, tr("Выгрузка журналов смен, ") + kind);
        lastMsg(102, tr("Нет флага."));
    } else {
        const int req = flagToJrn(flag);
        if (req == 1) {
            rez = luPutSmenJrn(kind, false);
        } else if (req == 2) {
            lastMsgClear();
            lastMsg(0, tr("Выгрузка чеков текущей смены, ") + kind);
            starNom = getStarNomCurZ();
            setVigrRabFiles(kind);
            const bool exists = ForeignGround::hasEntry(unldFile);
            const bool taken = exists && testUnldFile(unldFile);
            if (taken && !ForeignGround::remove(unldFile)) {
                lastMsg(14, tr("Выгрузка: файл выгрузки не удалён"));
                rez = 14;
            } else {
                // an untaken file keeps its lines: the receipts follow them
                const bool add = exists && !taken;
                unldText.clear();
                unldBase.clear();
                bool based = true;
                if (add) {
                    // lines not read would be written over: the file stays as it is
                    const std::optional<QByteArray> b = baFromFileOpt(unldFile);
                    if (b)
                        unldBase = *b;
                    else
                        lastMsg(102, tr("Выгрузка чеков текущей смены, не открыт файл выгрузки - <%1>.").arg(unldFile));
                    based = b.has_value();
                }
                if (based && putChekJrnLoc(rcptRange) && commitUnld(unldFile, add)) {
                    lastMsg(0, tr("Чеки %1-%2 выгружены.").arg(rcptRange.z).arg(rcptRange.i));
                    rez = 0;
                }
            }
        }
        // a flag left behind brings the request back: the operator is told
        if (!ForeignGround::remove(flag))
            lastMsg(102, tr("Выгрузка: флаг не удалён - <%1>.").arg(flag));
    }
    if (kind == QStringLiteral("USB"))
        umountUsb();
    emit snEndProcDev(title);
    return rez;
}

int DusKorvex::luPutSmenJrnSmen(const QString &kind)
{
    Q_UNUSED(kind);
    lastMsgClear();
    lastMsg(0, tr("Выгрузка журналов смен по концу смены"));
    lastMsgClear();
    byFlag = false;
    rabDir = sobmPath + QLatin1Char('/') + dirUnld;
    if (!mkpath(rabDir)) {
        lastMsg(1, tr("Нет папки <%1> для выгрузки.").arg(rabDir));
        return 1;
    }
    if (!foreignFolderOk(sobmPath))
        return 1;
    clearUnldJrn();
    creJrnUnld(QStringLiteral(".jro"), &unldJrns, nullptr);
    starNom = getStarNom(unldJrns);
    if (unldJrns.isEmpty()) {
        lastMsg(0, tr("Выгрузка: нет невыгруженных журналов"));
        return 0;
    }
    unldFile = rabDir + QLatin1Char('/') + fnKKM(fnUnld, starNom);
    if (entryExists(unldFile)) {
        // The back office reads and marks the file when it will: lines put
        // into it now could be marked taken unread, or a mark made while it
        // is replaced lost, and the lines read twice. Unasked, the journals
        // wait for the file to be taken; a request by flag still adds to it.
        if (!testUnldFile(unldFile)) {
            lastMsg(14, tr("Выгрузка: файл выгрузки не обработан, журналы будут выгружены после его обработки."));
            return 14;
        }
        if (!remFile(unldFile)) {
            lastMsg(14, tr("Выгрузка: файл выгрузки не удалён"));
            return 14;
        }
    }
    return writeRun(QStringLiteral("Лок"), false);
}

int DusKorvex::luPutUnldSmenJrnSmen(const QString &kind)
{
    const QString title = QStringLiteral("Vrx:СменВЖ");
    emit snBegProcDev(title);
    const int r = luPutSmenJrnSmen(kind);
    emit snEndProcDev(title);
    return r;
}

int DusKorvex::luPutOneSmenJrn(const QString &name)
{
    return putOne(name, false);
}

int DusKorvex::luPutOneSmenJrnMarki(const QString &name)
{
    return putOne(name, true);
}

int DusKorvex::putOne(const QString &name, bool marks)
{
    lastMsgClear();
    byFlag = false;
    if (!setVigrRabDir(QStringLiteral("Лок")))
        return 1;
    int idx = 0;
    const int z = jrnsmen ? jrnsmen->getJrnSmenZ(name, &idx) : -1;
    clearUnldJrn();
    unldJrns << ParaZI(z, idx);
    starNom = getStarNom(unldJrns);
    const QString kk = jrnsmen ? jrnsmen->getJrnSmenKKM(name) : kkKKMnom();
    const QDateTime dt = jrnsmen ? jrnsmen->getDtFileJrn(name) : QDateTime();
    unldFile = rabDir + QLatin1Char('/') + fnKkmData(fnUnldOne, starNom, kk, dt);
    unldText.clear();
    unldBase.clear();
    // the marks follow the lines of the same journal written before; lines
    // that could not be read are not written over, nor is the back office's
    // mark on a file it took meanwhile
    bool based = false;
    if (marks && entryExists(unldFile)) {
        const std::optional<QByteArray> b = baFromFileOpt(unldFile);
        if (!b) {
            lastMsg(102, tr("Выгрузка марок журнала смены, не открыт файл выгрузки - <%1>.").arg(unldFile));
            return 1;
        }
        unldBase = *b;
        based = true;
    }
    const bool ok = putSmenJrnFrpt(ParaZI(z, idx), name, marks) && commitUnld(unldFile, based);
    if (!ok) {
        lastMsg(1, tr("Ошибки при формировании."));
        return 1;
    }
    return 0;
}

// ---- FTP ---------------------------------------------------------------

int DusKorvex::begDkvFtp(const QString &name, const QString &caller)
{
    if (ftpSlotBeg(name))
        return 0;
    if (!caller.isEmpty())
        lastMsg(1, caller + tr(": идёт обмен по ФТП. Повторите позже."));
    return 1;
}

bool DusKorvex::getFlFtp() const
{
    return ftpNetObmenFl;
}

bool DusKorvex::setFlFtp(bool on)
{
    const bool was = ftpNetObmenFl;
    ftpNetObmenFl = on;
    return was;
}

bool DusKorvex::ftpClose()
{
    if (!obmen)
        return false;
    const bool closed = obmen->ftpClose();
    if (!closed)
        lastMsg(10, tr("Ошибка завершения соединения. ") + obmen->getLastMsg());
    obmen->modemDown();
    obmen->setFlOtmena(true);
    return closed;
}

int DusKorvex::unloadEnd(const QString &remote, const QString &local)
{
    if (!ForeignGround::hasEntry(local)) {
        lastMsg(102, tr("Выгрузка: файл отсутствует."));
        return 3;
    }
    if (!obmen->ftpPutRename(remote, local)) {
        lastMsg(102, tr("Выгрузка: ошибка записи файла <%1>. %2").arg(remote, obmen->getLastMsg()));
        return 3;
    }
    lastMsg(0, tr("Выгрузка: файл <%1> выгружен.").arg(remote));
    return 0;
}

int DusKorvex::ftpTestFlag()
{
    SysLog::logText(tr("Выгрузка на FTP: сервер %1, пользователь %2; папка %3").arg(obmen->server(), obmen->user(), ftpUnldDir));
    if (!obmen->ftpList(QString(), QString())) {
        lastMsg(1, tr("Выгрузка: ") + obmen->getLastMsg());
        return 1;
    }
    ftpListing = obmen->slName;
    if (!ftpListing.contains(flagUnld))
        return 6;
    if (!obmen->ftpGet(flagUnld, unldFile)) {
        lastMsg(1, tr("Выгрузка: ошибка чтения флага. ") + obmen->getLastMsg());
        return 1;
    }
    lastMsg(15, tr("Выгрузка: прочитан флаг"));
    return 15;
}

int DusKorvex::ftpTestFile()
{
    if (!ftpListing.contains(ftpUnldName))
        return 0;
    if (unldIfExists == 1) {
        if (!obmen->ftpGet(ftpUnldName, unldFile)) {
            lastMsg(14, tr("Выгрузка: файл выгрузки не прочитан"));
            return 14;
        }
        const bool taken = testUnldFile(unldFile);
        // the work file of the program's own data folder: it is written
        // whole anew before anything is sent from it
        static_cast<void>(QFile::remove(unldFile)); // own work file, written whole anew before it is sent
        if (!taken) {
            lastMsg(14, tr("Выгрузка: файл выгрузки не обработан"));
            return 14;
        }
        if (!obmen->ftpRemove(ftpUnldName)) {
            lastMsg(14, tr("Выгрузка: файл выгрузки не удалён"));
            return 14;
        }
        return 0;
    }
    lastMsg(14, tr("Выгрузка: есть файл."));
    return 14;
}

int DusKorvex::putSmenJrnFtp(bool anew)
{
    if (!obmen || !obmen->modemUp())
        return 0;
    obmen->setFlOtmena(false);
    setVigrRabFiles(QStringLiteral("FTP"));
    if (!obmen->ftpConnect(ftpUnldDir)) {
        lastMsg(101, tr("Выгрузка: ошибка при соединении. ") + obmen->getLastMsg());
        static_cast<void>(ftpClose()); // the run ends here: nothing is marked after it
        return 0;
    }
    const int flag = ftpTestFlag();
    if (flag != 15 && flag != 6) {
        static_cast<void>(ftpClose()); // the run ends here: nothing is marked after it
        return 0;
    }
    bool rcpt = false;
    if (flag == 6) {
        starNom = getStarNom(unldJrns);
    } else {
        if (!obmen->ftpRemove(flagUnld))
            lastMsg(102, tr("Выгрузка: ошибка удаления флага. ") + obmen->getLastMsg());
        const int req = flagToJrn(unldFile);
        if (req == 0) {
            // the refused request goes back with the reasons
            const QString err = flagUnld + QStringLiteral(".err");
            QByteArray bytes = baFromFileOpt(unldFile).value_or(QByteArray());
            bytes += QTextCodec::codecForName("Windows-1251")->fromUnicode(QStringLiteral("\r\n") + msgText);
            if (!putWhole(unldFile, bytes) || !obmen->ftpPutRename(err, unldFile))
                lastMsg(102, tr("Выгрузка: ошибка записи файла ошибок. ") + obmen->getLastMsg());
            static_cast<void>(ftpClose()); // the run ends here: nothing is marked after it
            return 0;
        }
        rcpt = req == 2;
        starNom = rcpt ? getStarNomCurZ() : getStarNom(unldJrns);
    }
    // the server is reached and no request of its own came: the listed
    // journals go again
    if (anew && flag == 6)
        dropJrnUnld();
    setVigrRabFiles(QStringLiteral("FTP"));
    if (ftpTestFile() == 14) {
        static_cast<void>(ftpClose()); // the run ends here: nothing is marked after it
        return 0;
    }
    if (!rcpt && unldJrns.isEmpty()) {
        // the own work file: nothing is sent from it in this run
        static_cast<void>(QFile::remove(unldFile)); // own work file, written whole anew before it is sent
        static_cast<void>(ftpClose()); // nothing was sent
        lastMsg(0, tr("Нет невыгруженных журналов."));
        return 0;
    }
    // the own work file: written whole just below, a leftover is replaced
    static_cast<void>(QFile::remove(unldFile)); // own work file, written whole anew just below
    unldText.clear();
    unldBase.clear();
    const bool made = rcpt ? putChekJrnLoc(rcptRange) : creUnldJrnFile();
    if (!made && (rcpt || unldText.isEmpty())) {
        static_cast<void>(ftpClose()); // the run ends here: nothing is marked after it
        return 0;
    }
    if (!putWhole(unldFile, utf8(unldText))) {
        lastMsg(102, tr("Выгрузка: ошибка записи файла <%1>.").arg(unldFile));
        static_cast<void>(ftpClose()); // the run ends here: nothing is marked after it
        return 0;
    }
    // sent only once the connection it went over ended well
    const int sent = unloadEnd(ftpUnldName, unldFile);
    if (!ftpClose() || sent != 0)
        return 0;
    if (rcpt)
        return 1;
    const bool flagOk = creUnldFlag();
    return made && flagOk ? 1 : 0;
}

int DusKorvex::ftpPutSmenJrn(bool onlyNew, bool anew)
{
    lastMsgClear();
    lastMsg(0, tr("Выгрузка журналов смен, FTP."));
    lastMsgClear();
    if (!setVigrRabDir(QStringLiteral("FTP")))
        return 1;
    if (onlyNew) {
        clearUnldJrn();
        creJrnUnld(QStringLiteral(".jro"), &unldJrns, nullptr);
        starNom = getStarNom(unldJrns);
    }
    if (unldJrns.isEmpty()) {
        lastMsg(0, tr("Нет невыгруженных журналов."));
        return 0;
    }
    if (begDkvFtp(QStringLiteral("Tellor Korvex"), tr("Выгрузка журналов смен")) != 0)
        return 1;
    const int r = putSmenJrnFtp(anew) != 0 ? 0 : 1;
    ftpSlotEnd(QStringLiteral("Tellor Korvex"));
    return r;
}

int DusKorvex::ftpPutUnldSmenJrn()
{
    const QString title = QStringLiteral("Vrx:%1.ВЖ").arg(QStringLiteral("FTP"));
    emit snBegProcDev(title);
    byFlag = false;
    const int r = ftpPutSmenJrn(true);
    emit snEndProcDev(title);
    return r;
}

int DusKorvex::ftpPutAllSmenJrn()
{
    const QString title = QStringLiteral("Vrx:%1.ВВЖ").arg(QStringLiteral("FTP"));
    emit snBegProcDev(title);
    byFlag = false;
    clearUnldJrn();
    // the markers go only once the server is reached
    listJrnOtDo(0, 9999, &unldJrns);
    starNom = getStarNom(unldJrns);
    const int r = ftpPutSmenJrn(false, true);
    emit snEndProcDev(title);
    return r;
}

int DusKorvex::ftpPutUnldSmenJrnSmen()
{
    byFlag = false;
    return ftpPutSmenJrn(true);
}

int DusKorvex::ftpPutFlagSmenJrn()
{
    const QString title = QStringLiteral("Vrx:%1.ВФЖ").arg(QStringLiteral("FTP"));
    emit snBegProcDev(title);
    lastMsgClear();
    lastMsg(0, tr("Выгрузка журналов смен по флагу, FTP."));
    lastMsgClear();
    int r = 1;
    if (setVigrRabDir(QStringLiteral("FTP"))) {
        clearUnldJrn();
        if (begDkvFtp(QStringLiteral("Tellor Korvex"), tr("Выгрузка журналов смен")) == 0) {
            r = putSmenJrnFtp() != 0 ? 0 : 1;
            ftpSlotEnd(QStringLiteral("Tellor Korvex"));
        }
    }
    emit snEndProcDev(title);
    return r;
}

// ---- X report and lists of files ------------------------------------------

QString DusKorvex::xrptFile() const
{
    return localUnldDir + QStringLiteral("/x") + fnKKM(fnUnld, starNom);
}

int DusKorvex::luPutXrpt()
{
    const int recs = jrnsmen ? jrnsmen->recsJrn(ParaZI(0, 0)) : 0;
    if (recs == lastXrptRecs)
        return 0;
    byFlag = false;
    lastMsgClear();
    const QString file = xrptFile();
    unldText.clear();
    unldBase.clear();
    if (!putSmenJrnFrpt(ParaZI(0, 0), QString(), false) || !commitUnld(file, false)) {
        lastMsg(102, tr("Не создан файл выгрузки X-отчёта - <%1>.").arg(file));
        static_cast<void>(ForeignGround::remove(file)); // an earlier report left there goes; the operator is told already
        return 1;
    }
    lastXrptRecs = recs;
    return 0;
}

int DusKorvex::vigrXrpt()
{
    const int recs = jrnsmen ? jrnsmen->recsJrn(ParaZI(0, 0)) : 0;
    if (recs == lastXrptRecs)
        return 0;
    // the report counts as sent only once it is on the server: a failed
    // upload leaves the count it had, so the next call sends it again
    const int sentRecs = lastXrptRecs;
    const int r = luPutXrpt();
    if (r != 0)
        return r;
    if (!obmen || !obmen->modemUp()) {
        lastXrptRecs = sentRecs;
        return 1;
    }
    obmen->setFlOtmena(false);
    const QString file = xrptFile();
    if (!obmen->ftpConnect(dirUnld)) {
        lastMsg(10, tr("Выгрузка X-отчёта: ошибка при соединении. ") + obmen->getLastMsg());
        static_cast<void>(ftpClose()); // the run ends here: nothing is marked after it
        lastXrptRecs = sentRecs;
        return 1;
    }
    const int sent = unloadEnd(QStringLiteral("x") + fnKKM(fnUnld, starNom), file);
    const bool closed = ftpClose();
    static_cast<void>(ForeignGround::remove(file)); // the next report is written whole over what is left
    if (sent != 0)
        lastXrptRecs = sentRecs;
    return sent != 0 ? sent : closed ? 0 : 10;
}

int DusKorvex::delXrpt()
{
    // the copy on the server is what is removed
    static_cast<void>(ForeignGround::remove(xrptFile())); // one left here is written over by the next report
    if (!obmen || !obmen->modemUp())
        return 1;
    if (!obmen->ftpConnect(dirUnld)) {
        lastMsg(10, tr("Удаление X-отчёта: ошибка при соединении. ") + obmen->getLastMsg());
        static_cast<void>(ftpClose()); // the run ends here: nothing is marked after it
        return 1;
    }
    int r = 0;
    if (!obmen->ftpRemove(QStringLiteral("x") + fnKKM(fnUnld, starNom))) {
        lastMsg(9, tr("Удаление X-отчёта: ошибка удаления файла. ") + obmen->getLastMsg());
        r = 9;
    }
    if (!ftpClose() && r == 0)
        r = 10;
    return r;
}

int DusKorvex::luPutSrpt()
{
    byFlag = false;
    lastMsgClear();
    srptFile = xrptFile();
    DusAdmRpt *const adm = DusAdmRpt::current();
    if (adm && adm->rptSal(ParaZI(0, 0)) != 0) {
        lastMsg(1, tr("Отчёт о продажах не записан. ") + adm->getLastMsg());
        return 1;
    }
    return 0;
}

int DusKorvex::vigrListFn(const QStringList &names, const QString &ext, const QString &markExt, const QString &folder)
{
    if (names.isEmpty())
        return 0;
    lastMsgClear();
    if (!obmen || !obmen->modemUp()) {
        lastMsg(101, obmen ? obmen->getLastMsg() : tr("Обмен не инициализирован."));
        return 1;
    }
    obmen->setFlOtmena(false);
    if (!obmen->ftpConnect(dirUnld)) {
        lastMsg(10, tr("Выгрузка: ошибка при соединении. ") + obmen->getLastMsg());
        static_cast<void>(ftpClose()); // the run ends here: nothing is marked after it
        return 1;
    }
    int rez = 0;
    QList<QPair<QString, QString>> sent; // local file, its marker
    for (const QString &name : names) {
        if (!bareName(name))
            continue;
        const QString local = (folder.isEmpty() ? localUnldDir : folder) + QLatin1Char('/') + name;
        QString marker;
        if (!ext.isEmpty() && name.endsWith(ext)) {
            marker = local.left(local.size() - ext.size()) + markExt;
            if (ForeignGround::hasEntry(marker))
                continue;
        }
        const int r = unloadEnd(name, local);
        if (r != 0) {
            rez = r;
            continue;
        }
        sent.append({local, marker});
    }
    // marked only once the connection they went over ended well: else the
    // next run sends them again
    if (!ftpClose())
        return sent.isEmpty() ? qMax(rez, 10) : 10;
    for (const auto &f : qAsConst(sent)) {
        if (f.second.isEmpty()) {
            if (!ForeignGround::remove(f.first)) {
                lastMsg(102, tr("Выгрузка: отправленный файл <%1> не удалён.").arg(f.first));
                rez = qMax(rez, 1);
            }
            continue;
        }
        if (!ForeignGround::isPlainFile(f.second) && !ForeignGround::createNew(f.second, QByteArray())) {
            lastMsg(102, tr("Выгрузка: не создан маркер <%1>, файл будет выгружен снова.").arg(f.second));
            rez = qMax(rez, 1);
        }
    }
    return rez;
}
