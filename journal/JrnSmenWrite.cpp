// The shift journal: start, names, writing records and their readable lines,
// closing a shift.

#include "journal/JrnSmen.h"

#include "common/TextHelpers.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "common/FileUtils.h"
#include "tables/TabFileUtils.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnHttpCopy.h"
#include "journal/JrnKorvexLink.h"
#include "journal/JrnNames.h"
#include "journal/JrnZelmarLink.h"
#include "journal/LastChek.h"
#include "journal/FrTypeSmnBeznalRpt.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <unistd.h>

JrnSmen::~JrnSmen()
{
    endRdJrn();
    delete beznalRpt;
    delete workChek;
    delete workRepr;
    delete httpCopy;
}

bool JrnSmen::init()
{
    QString id;
    const QString item = QStringLiteral("Журнал текущей смены");
    const QString name = sysAdm ? sysAdm->getBinFileName(QString(), item, &id) : QString();
    if (name.isEmpty()) {
        SysLog::logTabNoFile(item);
        return false;
    }
    setNames(sysAdm->getBinFileSubdir(QString(), item), id);
    badFn = getJrnSmenBadFn(m_jrnFileName);
    lastChekPattern = srabPath + QLatin1Char('/') + m_subdir + QStringLiteral("/lastchek%1.jrn");

    // Options.
    const QString optTab = QStringLiteral("Журналы смен/Опции");
    optDsr = tabDsr ? tabDsr->getBinTabDsr(optTab) : nullptr;
    if (!optDsr)
        SysLog::logNoKfg(optTab);
    optFn = sysAdm->getBinFileName(QStringLiteral("Журналы смен/"), QStringLiteral("Опции"));
    if (optFn.isEmpty())
        SysLog::logTabNoFile(optTab);
    if (optDsr && !optFn.isEmpty() && fileKesh) {
        if (fileKesh->setFileAttrIfNew(optFn, optDsr) < 0)
            SysLog::addMsg(1, tr("Журналы смен/Опции: файл %1 не прочитан, действуют значения по умолчанию").arg(optFn));
        else if (!fileKesh->isFileExists(optFn) && fileKesh->creFileDflt(optFn) != 0)
            // the options read their defaults (getOption) until the file is written
            SysLog::addMsg(1, tr("Журналы смен/Опции: файл %1 не создан, действуют значения по умолчанию").arg(optFn));
    }
    usbOn = httpOn = false;
    if (!initBak()) {
        SysLog::addMsg(1, tr("Журналы смен/Резервное копирование.\r\nОшибка иницализации"));
        if (!msgText.isEmpty())
            SysLog::addMsg(1, msgText);
    }
    msgText.clear();
    bool ok = false;
    udalDays = getOption(QStringLiteral("автомат. удаление журналов"), QStringLiteral("32")).toInt(&ok);
    if (!ok)
        udalDays = 32;
    udalBakDays = getOption(QStringLiteral("автомат. удаление резервных журналов"), QStringLiteral("32")).toInt(&ok);
    if (!ok)
        udalBakDays = 32;

    const QString txtItem = QStringLiteral("Текстовый журнал текущей смены");
    textFn = sysAdm->getBinFileName(QString(), txtItem);
    if (textFn.isEmpty())
        SysLog::logText(txtItem + tr(" отсутствует"));
    const QString protItem = QStringLiteral("Протокол журнала текущей смены");
    protFn = sysAdm->getBinFileName(QString(), protItem);
    if (protFn.isEmpty()) {
        SysLog::logText(protItem + tr(" отсутствует"));
        protFn = QStringLiteral("/dat/pkm.jrn.log");
    }

    delete workChek;
    delete workRepr;
    workRepr = new JCCRepr;
    workChek = new JrnCurCh;
    if (!jrn || !workChek->init(jrn->recLen, jrn->maxChekRecs, workRepr, QStringLiteral("JrnSmen"), 0))
        return false;
    if (!lastChek)
        lastChek = new LastChek(this);
    lastChek->init(srabPath); // logs its own failure; the old file then stays
    checkCurrentJournal();
    recordsAtStart = records();
    return true;
}

void JrnSmen::term()
{
    if (lastChek && !lastChek->term())
        SysLog::logErrT(tr("Последний чек не записан в файл %1").arg(srabPath + lastChek->fileName));
    if (bakOn && httpOn && httpCopy)
        httpCopy->term();
}

// A journal of another record length stays as it is and is not appended to;
// one of this length is brought back in step with its records (torn pieces
// of a power loss mid-write taken out), a document cut short at its end is
// settled and its text journal brought level.
void JrnSmen::checkCurrentJournal()
{
    foreignLen = 0;
    cutShort.clear();
    const int len = jrn ? jrn->recLen : 0;
    QFile f(srabPath + m_jrnFileName);
    if (len <= 0 || !f.exists() || !f.open(QIODevice::ReadWrite))
        return;
    const QByteArray first = f.read(16);
    if (first.size() >= 16 && jrn->getKop(QStringLiteral("JRN")) != 0
        && ((static_cast<unsigned char>(first.at(0)) << 8) | static_cast<unsigned char>(first.at(1)))
               == jrn->getKop(QStringLiteral("JRN"))) {
        const auto at = [&first](int i) { return static_cast<unsigned char>(first.at(2 + i)); };
        int stated = at(1);
        if (at(6) == 0 && at(7) == 0 && at(8) == 0xFF && at(9) == 0xFF)
            stated = at(10) * 256 + at(11);
        if (stated != len) {
            foreignLen = stated;
            lastMsg(1, tr("Журнал текущей смены записан с длиной записи %1, длина записи журнала %2. "
                          "Запись в журнал невозможна до закрытия смены.")
                           .arg(stated)
                           .arg(len));
            return;
        }
    }
    f.close();
    // the start goes by what the journal and its text hold, as after a power cut
    forgetFailedAppend(srabPath + m_jrnFileName);
    if (!textFn.isEmpty())
        forgetFailedAppend(srabPath + textFn);
    forgetFailedAppend(srabPath + protFn);
    chekIndexes.remove(srabPath + m_jrnFileName);
    bringInStep();
    findCutShort();
    const int takenOff = settleCutShort();
    levelTextJournal(takenOff);
}

// The records' kinds and the length of each kind's layout: a record of the
// journal is one of a known kind, not 0, and the record builders leave the
// bytes behind its kind's fields 0 (a text taking the rest of the record
// reaches its end).
QHash<int, int> JrnSmen::kindLengths() const
{
    QHash<int, int> kinds;
    for (const Jrn::JrnOper &op : jrn->jrnOpers) {
        const BinTabDsr *t = jrn->jrnRecTabs.value(op.recNdx);
        if (op.kop == 0 || !t || kinds.contains(op.kop))
            continue;
        int end = t->flds ? t->recLen : jrn->recLen;
        for (const BinFldDsr *f : t->flds ? *t->flds : QList<BinFldDsr *>())
            end = qMax(end, f->len > 0 ? f->offset + f->len : jrn->recLen);
        kinds.insert(op.kop, end);
    }
    return kinds;
}

// Whether the bytes at p are a record of a known kind; strictly, also with
// nothing behind its kind's length.
bool JrnSmen::isRecordAt(const QHash<int, int> &kinds, const char *p, bool strictly) const
{
    const int len = jrn->recLen;
    const auto it = kinds.constFind(jrn->getOperOf(p, len));
    if (it == kinds.constEnd())
        return false;
    for (int i = qMax(2, it.value()); strictly && i < len; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

// The torn piece that puts the record at `at` off the record boundary: it
// begins on a boundary at most two records before, and with it taken out
// the three records behind it are records of the journal, strictly (the
// walk goes on over the others). A record of no known kind whose next
// records read in step is a record of its own, no tear. The earliest such
// piece, as long as the pieces that would do are all of one length.
bool JrnSmen::tornPieceAt(const QHash<int, int> &kinds, const QByteArray &all, qint64 at, qint64 *start,
                          int *bytes) const
{
    const int len = jrn->recLen;
    const auto records = [&](qint64 from, qint64 n, bool strictly) {
        for (qint64 i = 0; i < n; ++i)
            if (!isRecordAt(kinds, all.constData() + from + i * len, strictly))
                return false;
        return true;
    };
    const qint64 next = qMin<qint64>(4, (all.size() - at) / len - 1);
    if (next > 0 && records(at + len, next, false))
        return false;
    bool found = false;
    for (qint64 t = qMax<qint64>(0, at - 2 * len); t <= at; t += len) {
        for (int p = 1; p < len; ++p) {
            if ((all.size() - t - p) / len < 3 || !records(t + p, 3, true))
                continue;
            if (found && p != *bytes)
                return false;
            if (!found) {
                *start = t;
                *bytes = p;
                found = true;
            }
        }
    }
    return found;
}

// A write the disk stopped in the middle of leaves a torn record; the
// records written behind it while appends went on at the file's size lie
// off the record boundary by its bytes, and cutting the remainder of the
// size off the end does not bring them back. Each torn piece is taken out
// where the records behind it read as records again; a torn last record is
// cut off. A piece that cannot be told is left as it is.
void JrnSmen::bringInStep()
{
    const int len = jrn->recLen;
    const QString path = srabPath + m_jrnFileName;
    const std::optional<QByteArray> read = baFromFileOpt(path);
    if (!read) {
        lastMsg(1, tr("Журнал текущей смены не прочитан при проверке записей."));
        return;
    }
    const QHash<int, int> kinds = kindLengths();
    QByteArray all = *read;
    int pieces = 0;
    qint64 at = 0;
    while (at + len <= all.size()) {
        qint64 t = 0;
        int p = 0;
        if (isRecordAt(kinds, all.constData() + at, false) || !tornPieceAt(kinds, all, at, &t, &p)) {
            at += len;
            continue;
        }
        all.remove(int(t), p);
        at = t;
        ++pieces;
    }
    const int torn = int(all.size() % len);
    all.chop(torn);
    if (all.size() == read->size())
        return;
    QFile f(path);
    const bool ok = pieces == 0 ? f.resize(all.size()) : saveFileWhole(path, all);
    if (!ok) {
        lastMsg(1, tr("Журнал текущей смены: неполные записи не удалены (%1 байт): %2")
                       .arg(read->size() - all.size())
                       .arg(f.errorString()));
        return;
    }
    if (pieces > 0)
        lastMsg(1, tr("Журнал текущей смены: удалены части неполных записей (%1, %2 байт), записи за ними "
                      "выровнены по длине записи %3.")
                       .arg(pieces)
                       .arg(read->size() - all.size() - torn)
                       .arg(len));
    if (torn > 0)
        lastMsg(1, tr("Журнал текущей смены: неполная последняя запись удалена (%1 байт, длина записи %2).")
                       .arg(torn)
                       .arg(len));
}

// A document begun at the journal's end by CHEKNACH and not ended: its
// write was cut short by a power cut. A receipt is written again whole by
// the desk that finishes it after the start (whatever was written before
// that, and whatever its bytes are then); a cash-in's, payout's or
// declaration's document (receipt types 7, 8, 9) is written once, after the
// register printed it, and never again. A cash-in's or payout's money
// record is written right before its document, and only once the register
// took the money: a document cut short behind the money record of its kind
// and register is finished from that record (its total and its end), so
// that the reports of the documents count the operation the journal's
// money counts. An opening of tare or an additional report is finished by
// its end where more than its start reached the journal. Any other is taken
// off the journal: the journal holds each receipt once, whole, and the next
// document of its kind and number is not read as the rest of it. Either way
// before the text journal is brought level. The records taken off are
// counted.
int JrnSmen::settleCutShort()
{
    const int len = jrn ? jrn->recLen : 0;
    if (cutShort.isEmpty() || len <= 0 || !jrn->kiChekType)
        return 0;
    QByteArray head = cutShort.left(len);
    const int type = TabDsr::intFromRec(&head, jrn->kiChekType);
    const QString path = srabPath + m_jrnFileName;
    const int recs = cutShort.size() / len;
    QFile f(path);
    // Where the document begins: a finish whose write failed and could not
    // be cut back leaves its records behind it, and they go with it.
    const qint64 start = f.size() - cutShort.size();
    const QByteArray rest = cashDocumentRest(type);
    if (!rest.isEmpty()) {
        if (appendWhole(path, rest, false)) {
            cutShort.clear();
            lastMsg(1, tr("Журнал текущей смены: неоконченный документ (тип %1, записей %2) дописан по записи "
                          "движения наличных перед ним.")
                           .arg(type)
                           .arg(recs));
            return 0;
        }
        // not finished: taken off as one without its money, the money's record stays
    }
    // An opening of tare or an additional report, which nothing writes
    // again, keeps what reached the journal of it, ended by its end (its
    // start's copy, as it is written): the next document is not read as
    // the rest of it. Its start alone recorded nothing, and goes.
    const int op = jrn->getOper(&head);
    const int endKop = op == jrn->kopVSKTNACH ? jrn->kopVSKTKON : op == jrn->kopDOPRPTBEG ? jrn->kopDOPRPTEND : 0;
    if (endKop != 0 && recs > 1) {
        QByteArray end = head;
        jrn->putOper(endKop, &end);
        if (appendWhole(path, end, false)) {
            cutShort.clear();
            lastMsg(1, tr("Журнал текущей смены: неоконченный документ (тип %1, записей %2) дописан концом документа.")
                           .arg(type)
                           .arg(recs));
            return 0;
        }
        // not finished: taken off, as a receipt cut short is
    }
    if (start < 0 || !f.resize(start)) {
        lastMsg(1, tr("Журнал текущей смены: неоконченный документ (тип %1, записей %2) не удалён: %3")
                       .arg(type)
                       .arg(recs)
                       .arg(f.errorString()));
        return 0;
    }
    cutShort.clear();
    lastMsg(1, tr("Журнал текущей смены: неоконченный документ (тип %1, записей %2) удалён.").arg(type).arg(recs));
    return recs;
}

// The records that finish the cash-in's (7) or payout's (8) document cut
// short, from the money record of its kind and register right before it:
// the total and the register's total where they are missing, and its end
// (the start record's copy, as the document is written). Empty when there
// is no such record.
QByteArray JrnSmen::cashDocumentRest(int type)
{
    const int len = jrn->recLen;
    if (type != 7 && type != 8)
        return QByteArray();
    QFile f(srabPath + m_jrnFileName);
    const qint64 at = f.size() - cutShort.size() - len;
    if (at < 0 || !f.open(QIODevice::ReadOnly) || !f.seek(at))
        return QByteArray();
    QByteArray money = f.read(len);
    QByteArray head = cutShort.left(len);
    const int moneyKop = type == 7 ? jrn->kopRAZMEN : jrn->kopINKASS;
    if (money.size() != len || moneyKop == 0 || jrn->getOper(&money) != moneyKop
        || TabDsr::intFromRec(&money, jrn->s1Fr) != TabDsr::intFromRec(&head, jrn->kiFr))
        return QByteArray();
    const qint64 amount = TabDsr::int64FromRec(&money, jrn->s1Summa);
    bool itog = false;
    bool itogFr = false;
    for (int i = 0; (i + 1) * len <= cutShort.size(); ++i) {
        QByteArray r = cutShort.mid(i * len, len);
        const int op = jrn->getOper(&r);
        itog = itog || op == jrn->kopITOG;
        itogFr = itogFr || op == jrn->kopITOGFR;
    }
    QByteArray rest;
    if (!itog)
        rest += jrn->creSum1Rec(QStringLiteral("ITOG"), int(amount), 0);
    if (!itogFr)
        rest += jrn->creSum1Rec(QStringLiteral("ITOGFR"), int(amount), 0);
    QByteArray end = head;
    jrn->putOper(jrn->kopCHEKKON, &end);
    return rest + end;
}

// A receipt's records go to the journal in one write; a power cut that
// stops the disk in it leaves the first of them, whole, at the end (the torn
// record is cut off above, the whole ones stay). A record of another
// document behind its start (a sign-in, a report) is no part of that write:
// the tail is then no receipt cut short. A return's record of its sale
// (VCREKV, a header's layout) is a record of the return. A cancelled
// receipt goes in one write the same way, from its own start to its own end
// (a deferred receipt's cancel, SUPOTMNACH ... SUPOTMKON, too), and so does
// a deferred cash receipt (SUPNALNACH ... SUPNALKON), which the desk writes
// again whole from its open receipt after the start. An opening of tare
// (VSKTNACH ... VSKTKON) and an additional report's records (DOPRPTBEG ...
// DOPRPTEND) go in one write too, from the memory of the run the power
// ended: nothing writes them again.
void JrnSmen::findCutShort()
{
    cutShort.clear();
    const int len = jrn ? jrn->recLen : 0;
    if (len <= 0 || foreignLen != 0)
        return;
    QFile f(srabPath + m_jrnFileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const qint64 recs = f.size() / len;
    const qint64 from = qMax<qint64>(0, recs - qMax(1, jrn->maxChekRecs));
    if (!f.seek(from * len))
        return;
    const QByteArray tail = f.read((recs - from) * len);
    if (tail.size() != (recs - from) * len)
        return;
    for (int at = tail.size() / len - 1; at >= 0; --at) {
        QByteArray r = tail.mid(at * len, len);
        const int op = jrn->getOper(&r);
        if (op != 0
            && (op == jrn->kopCHEKKON || op == jrn->kopOTMKON || op == jrn->kopSUPNALKON || op == jrn->kopSUPOTMKON
                || op == jrn->kopVSKTKON || op == jrn->kopDOPRPTEND))
            return;
        if (op != 0
            && (op == jrn->kopCHEKNACH || op == jrn->kopOTMNACH || op == jrn->kopSUPNALNACH || op == jrn->kopSUPOTMNACH
                || op == jrn->kopVSKTNACH || op == jrn->kopDOPRPTBEG)) {
            cutShort = tail.mid(at * len);
            return;
        }
        if (op != 0 && op != jrn->kopCHEKREGNACH && op != jrn->kopVCREKV && jrn->isKasIdfKop(op))
            return;
    }
}

// The text journal is written after the binary one: a power cut between
// the two leaves it behind (or with a torn last line). It is brought level,
// one line per record, from the binary journal. Lines of the records the
// start took off (written level by an earlier start) go with them.
void JrnSmen::levelTextJournal(int takenOff)
{
    const int len = jrn ? jrn->recLen : 0;
    if (len <= 0 || textFn.isEmpty() || foreignLen != 0)
        return;
    const std::optional<QByteArray> bin = baFromFileOpt(srabPath + m_jrnFileName);
    if (!bin || bin->isEmpty())
        return;
    const QString path = srabPath + textFn;
    QFile t(path);
    if (!t.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return;
    // Lines that could not be read are no missing lines: the journal is not
    // cut to what was read.
    QByteArray text;
    if (!readWhole(&t, &text)) {
        lastMsg(1, tr("Текстовый журнал текущей смены не дополнен: %1").arg(t.errorString()));
        return;
    }
    const int lastEnd = text.lastIndexOf("\r\n");
    const qint64 whole = lastEnd < 0 ? 0 : lastEnd + 2;
    const int have = text.left(whole).count("\r\n");
    const int recs = bin->size() / len;
    if (have > recs && have <= recs + takenOff) {
        int end = 0;
        for (int i = 0; i < recs; ++i)
            end = text.indexOf("\r\n", end) + 2;
        if (!t.resize(end))
            lastMsg(1, tr("Текстовый журнал текущей смены не сокращён: %1").arg(t.errorString()));
        return;
    }
    if (have >= recs && whole == text.size())
        return;
    if (have > recs)
        return;  // more lines than records: not a text journal of these records
    const QByteArray missing = linesOf(bin->mid(have * len)).toUtf8();
    const bool ok = t.resize(whole) && appendOrCutBack(&t, [&missing](QFile *file) {
        return file->write(missing) == missing.size() && file->flush() && ::fsync(file->handle()) == 0;
    });
    lastMsg(ok ? 0 : 1, ok ? tr("Текстовый журнал текущей смены дополнен: %1 записей.").arg(recs - have)
                           : tr("Текстовый журнал текущей смены не дополнен: %1").arg(t.errorString()));
}

// ---- Names ----

bool JrnSmen::smenaOpened() const
{
    return QFile::exists(srabPath + m_jrnFileName);
}

void JrnSmen::setCurZ(int z)
{
    curZ = z;
    curBase = kkiizzzz(QString(), z, 0);
}

QString JrnSmen::getJrnSmenFn(const ParaZI &zi) const
{
    if (zi.z <= 0)
        return m_bareName;
    return kkiizzzz(QString(), zi.z, zi.i) + QStringLiteral(".jrn");
}

QString JrnSmen::getJrnSmenRabFn(const ParaZI &zi, const QString &kk) const
{
    if (zi.z <= 0)
        return m_jrnFileName;
    return kkiizzzz(m_subdir, zi.z, zi.i, kk) + QStringLiteral(".jrn");
}

QString JrnSmen::getJrnSmenTxt(const ParaZI &zi, const QString &ext) const
{
    QString path = zi.z == 0 ? srabPath + m_jrnFileName + QStringLiteral(".txt")
                             : srabPath + kkiizzzz(m_subdir, zi.z, zi.i) + QStringLiteral(".jrn.txt");
    return path.replace(QStringLiteral(".jrn."), QLatin1Char('.') + ext + QLatin1Char('.'));
}

QString JrnSmen::getJrnSmenBadFn(const QString &name)
{
    return name.isEmpty() ? name : name.left(name.size() - 1) + QLatin1Char('b');
}

ParaZI JrnSmen::getJrnSmenZi(const QString &name) const
{
    if (name == QLatin1String("pkm.jrn") || name == QLatin1String("pkm"))
        return ParaZI(0, 0);
    bool okZ = false;
    bool okI = false;
    const int z = name.mid(4, 4).toInt(&okZ);
    const int i = name.mid(2, 2).toInt(&okI);
    return ParaZI(okZ && okI ? z : -1, okI ? i : 0);
}

QString JrnSmen::getJrnSmenKKM(const QString &name) const
{
    return name == m_bareName ? kkKKMnom() : name.left(2);
}

int JrnSmen::getNextOtmChekNom() const
{
    if (optFn.isEmpty() || !fileKesh || !fileKesh->isFileExists(optFn))
        return 1;
    return fileKesh->getIntFromFile(optFn, 0, QStringLiteral("номер следующего отменённого чека в смене"));
}

bool JrnSmen::setNextOtmChekNom(int n)
{
    if (optFn.isEmpty() || !fileKesh)
        return false;
    // On the disk before the number goes on a receipt: a power cut after
    // the journal took that receipt never gives the number out again.
    if (fileKesh->setIntToFileDurably(optFn, 0, QStringLiteral("номер следующего отменённого чека в смене"), n))
        return true;
    lastMsg(1, tr("Номер следующего отменённого чека (%1) не записан в %2").arg(n).arg(optFn));
    return false;
}

bool JrnSmen::setBegOtmChekNom()
{
    if (optFn.isEmpty() || !fileKesh)
        return false;
    return setNextOtmChekNom(fileKesh->getIntFromFile(optFn, 0, QStringLiteral("номер первого отменённого чека в смене")));
}

// ---- Writing ----

// Appends the records in one write behind the last whole record and makes
// sure they reached the disk; otherwise the file is cut back. A torn tail
// that cannot be cut fails the append: nothing lands behind it.
bool JrnSmen::appendWhole(const QString &path, const QByteArray &recs, bool create)
{
    QFile f(path);
    if (!f.exists() && !create) {
        lastMsg(1, tr("Нет журнала %1").arg(path));
        return false;
    }
    // Unbuffered: nothing of a failed write may reach the file after the cut.
    if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        lastMsg(1, tr("Ошибка открытия журнала %1: %2").arg(path, f.errorString()));
        return false;
    }
    const bool ok = appendOrCutBack(
        &f,
        [&recs](QFile *file) {
            return file->write(recs) == recs.size() && file->flush() && ::fsync(file->handle()) == 0;
        },
        jrn ? jrn->recLen : 1);
    if (!ok)
        lastMsg(1, tr("Ошибка записи в журнал %1: %2").arg(path, f.errorString()));
    f.close();
    return ok;
}

QString JrnSmen::linesOf(const QByteArray &recs)
{
    const int len = jrn ? jrn->recLen : 0;
    if (len <= 0 || recs.isEmpty())
        return QString();
    const QString sep = getOption(QStringLiteral("разделитель для текстового журнала"), QStringLiteral(";"));
    QStringList lines;
    for (int i = 0; (i + 1) * len <= recs.size(); ++i) {
        QByteArray r = recs.mid(i * len, len);
        lines.append(jrn->recToReadable(r, sep));
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void JrnSmen::appendText(const QString &path, const QString &base, const QByteArray &recs)
{
    lastText = linesOf(recs);
    if (lastText.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        SysLog::logErrT(tr("Ошибка записи в текстовый журнал %1: %2").arg(path, f.errorString()));
        return;
    }
    // A failed write leaves no torn line; the next start writes it again.
    const QByteArray bytes = lastText.toUtf8();
    if (!appendOrCutBack(&f, [&bytes](QFile *file) {
            return file->write(bytes) == bytes.size() && file->flush() && ::fsync(file->handle()) == 0;
        }))
        SysLog::logErrT(tr("Ошибка записи в текстовый журнал %1: %2").arg(path, f.errorString()));
    f.close();
    for (const QString &l : lastText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        SysLog::logText(QStringLiteral("JrnSmen: %1:%2").arg(base, l));
}

bool JrnSmen::putRec(const QByteArray &recs)
{
    const int len = jrn ? jrn->recLen : 0;
    if (foreignLen != 0) {
        lastMsg(1, tr("Журнал текущей смены записан с длиной записи %1: запись невозможна до закрытия смены.")
                       .arg(foreignLen));
        return false;
    }
    if (len <= 0 || recs.isEmpty() || recs.size() % len != 0) {
        lastMsg(1, tr("Записи для журнала не целые: %1 байт при длине записи %2.").arg(recs.size()).arg(len));
        return false;
    }
    // A receipt cut short by a power cut was taken off at the start: it is
    // written whole again, as every write is.
    const qint64 before = QFileInfo(srabPath + m_jrnFileName).size() / len;
    if (!appendWhole(srabPath + m_jrnFileName, recs, true))
        return false;
    indexAppended(before, recs);
    if (lastChek && !lastChek->putRec(recs))
        SysLog::logErrT(tr("Последняя запись журнала не сохранена для последнего чека"));
    putSymChek(recs);
    emit sgPutToJrn();
    usbErr = false;
    bakErr = false;
    if (bakOn) {
        bakErr = !putBakLastChek();
        if (httpOn)
            emit sgPutHttp(recs, curBase);
        if (usbOn)
            usbErr = putUsb();
    }
    return true;
}

bool JrnSmen::putZiRec(const ParaZI &zi, const QByteArray &recs)
{
    const int len = jrn ? jrn->recLen : 0;
    if (len <= 0 || recs.isEmpty() || recs.size() % len != 0) {
        lastMsg(1, tr("Записи для журнала не целые: %1 байт при длине записи %2.").arg(recs.size()).arg(len));
        return false;
    }
    const QString path = srabPath + QLatin1Char('/') + m_subdir + QLatin1Char('/') + getJrnSmenFn(zi);
    QString txt = path;
    txt.replace(QStringLiteral(".jrn"), QStringLiteral(".jrn.txt"));
    if (zi.z <= 0 && foreignLen != 0) {
        lastMsg(1, tr("Журнал текущей смены записан с длиной записи %1: запись невозможна до закрытия смены.")
                       .arg(foreignLen));
        return false;
    }
    if (!QFile::exists(path) || !QFile::exists(txt)) {
        lastMsg(1, tr("Нет журнала смены %1 или его текстового журнала.").arg(path));
        return false;
    }
    if (!appendWhole(path, recs, false))
        return false;
    appendText(txt, path, recs);
    return true;
}

void JrnSmen::putSymChek(const QByteArray &recs)
{
    lastText.clear();
    if (recs.isEmpty() || textFn.isEmpty())
        return;
    appendText(srabPath + textFn, curBase, recs);
}

bool JrnSmen::putSymChek(const QByteArray &recs, const QString &file)
{
    if (recs.isEmpty())
        return !QFile::exists(file) || QFile::remove(file);
    if (saveFileWhole(file, linesOf(recs).toUtf8()))
        return true;
    SysLog::logErrT(tr("Не записан файл %1").arg(file));
    return false;
}

QString JrnSmen::getSymChek(const QByteArray &recs)
{
    return linesOf(recs);
}

QString JrnSmen::getSymChek(JrnCurCh *chek)
{
    return chek ? linesOf(chek->getChek()) : QString();
}

void JrnSmen::logSymChek(JrnCurCh *chek)
{
    if (!chek || !jrn || jrn->recLen <= 0)
        return;
    const QString sep = getOption(QStringLiteral("разделитель для текстового журнала"), QStringLiteral(";"));
    // The buyer's address, telephone, e-mail, name and INN and the marking
    // codes reach the log masked, as card numbers do.
    const QList<int> personal{jrn->kopADRPOK, jrn->kopNAMPOK, jrn->kopINNPOK, jrn->kopTOVKTN, jrn->kopTOVKTN1265,
                              jrn->kopTOVKTNINV, jrn->kopTOVKTNERR, jrn->kopDOPKTNERR, jrn->kopSTRTOVKTN,
                              jrn->kopFRKTNERR, jrn->kopTESTKTNFR};
    const QByteArray recs = chek->getChek();
    const int len = jrn->recLen;
    for (int i = 0; (i + 1) * len <= recs.size(); ++i) {
        QByteArray r = recs.mid(i * len, len);
        const int op = jrn->getOper(&r);
        QString l = jrn->recToReadable(r, sep);
        if (op != 0 && (personal.contains(op) || jrn->isTovSubKopKtn(op))) {
            QStringList parts = l.split(sep);
            for (int k = 1; k < parts.size(); ++k) {
                const int eq = parts.at(k).indexOf(QLatin1Char('='));
                parts[k] = parts.at(k).left(eq + 1) + maskMiddle(parts.at(k).mid(eq + 1));
            }
            l = parts.join(sep);
        }
        SysLog::logText(QStringLiteral("%1:%2").arg(curBase, QStringLiteral("?%1%2").arg(sep, l)));
    }
}

// ---- Closing a shift ----

JrnSmenRez JrnSmen::closeSmen(int z)
{
    JrnSmenRez rez;
    const QString cur = srabPath + m_jrnFileName;
    if (!QFile::exists(cur)) {
        rez.code = 1;
        rez.text = tr("Нет журнала текущй смены");
        return rez;
    }
    const auto n = [&](int i) { return srabPath + kkiizzzz(m_subdir, z, i); };
    QString markLeft;
    if (QFile::exists(n(0) + QStringLiteral(".jrn"))) {
        int w = 0;
        for (int i = 1; i <= 99; ++i)
            if (QFile::exists(n(i) + QStringLiteral(".jrn")))
                w = i;
        const int to = w + 1;
        if (QFile::rename(n(0) + QStringLiteral(".jrn"), n(to) + QStringLiteral(".jrn"))) {
            for (const char *ext : {".jrn.log", ".jrn.txt"})
                static_cast<void>(QFile::rename(n(0) + QLatin1String(ext), n(to) + QLatin1String(ext))); // not moved, the new shift's takes its name below
            // The old journal's unloaded mark must not stay under the new
            // journal's name, or the new shift counts as sent and never goes
            // to the back office. Not moved, it goes: the old journal is then
            // sent once more, as an unload of every journal would send it.
            const QString jro = n(0) + QStringLiteral(".jro");
            if (!QFile::rename(jro, n(to) + QStringLiteral(".jro")) && QFile::exists(jro) && !QFile::remove(jro))
                markLeft = tr("Отметка выгрузки <%1> старого журнала смены осталась у нового журнала: новый журнал "
                              "не будет выгружен, пока её не удалят.")
                               .arg(jro);
        } else {
            rez.text = tr("Ошибка переименования старого журнала текущей смены. Журнал удалён.");
        }
    }
    // A torn record a failed write left in the journal (the disk refused
    // its cut back too and went on) is taken out before the journal is put
    // away: the closed shift's journal is read as whole records.
    if (foreignLen == 0 && jrn && jrn->recLen > 0)
        bringInStep();
    if (!renameDurably(cur, n(0) + QStringLiteral(".jrn"))) {
        rez.code = 1;
        rez.text = tr("Ошибка переименования журнала текущй смены.");
        return rez;
    }
    foreignLen = 0;
    recordsAtStart = 0;
    emit sgEndSmen();
    rez.text.clear();
    if (!textFn.isEmpty() && QFile::exists(srabPath + textFn)) {
        QFile::remove(n(0) + QStringLiteral(".jrn.txt"));
        if (!moveWithDelZero(srabPath + textFn, n(0) + QStringLiteral(".jrn.txt")))
            rez.text = tr("Ошибка переименования символьного журнала текущй смены.");
    }
    if (QFile::exists(srabPath + protFn)) {
        // A protocol that could not be moved stays where it is.
        QFile::remove(n(0) + QStringLiteral(".jrn.log"));
        if (!renameDurably(srabPath + protFn, n(0) + QStringLiteral(".jrn.log")))
            rez.text = tr("Ошибка переименования протокола журнала текущй смены.");
    }
    JrnZelmarLink *zelmar = JrnZelmarLink::current();
    if (zelmar && getOption(QStringLiteral("opr журнал"), QStringLiteral("-")) == QStringLiteral("зелмар")) {
        QFile::remove(n(0) + QStringLiteral(".opr"));
        const int opr = zelmar->putSmenJrnLoc(ParaZI(z, 0), n(0) + QStringLiteral(".opr"), nullptr);
        if (opr != 0) {
            // the shift is closed all the same; the operation file is missing
            const QString t = tr("Ошибка выгрузки opr-журнала смены (%1).").arg(opr);
            rez.text = rez.text.isEmpty() ? t : rez.text + QStringLiteral("\r\n") + t;
        }
    }
    if (!markLeft.isEmpty())
        rez.text = rez.text.isEmpty() ? markLeft : rez.text + QStringLiteral("\r\n") + markLeft;
    if (udalDays != 0)
        avtUdalJrn();
    else
        avtUdalFile(2, srabPath + QLatin1Char('/') + m_subdir + QLatin1Char('/'),
                    QStringList{QStringLiteral("?????*.jrn.log")});
    if (bakOn && udalBakDays != 0)
        avtBakUdalJrn();
    return rez;
}

void JrnSmen::avtUdalJrn()
{
    const QString dir = srabPath + QLatin1Char('/') + m_subdir + QLatin1Char('/');
    QStringList filters{QStringLiteral("?????*.jrn"), QStringLiteral("?????*.jro"), QStringLiteral("?????*.jrn.txt"),
                        QStringLiteral("?????*.opr"), QStringLiteral("?????*.prd"), QStringLiteral("?????*.cht")};
    const JrnKorvexLink *korvex = JrnKorvexLink::current();
    if (korvex && !korvex->fileListForUdal().isEmpty())
        filters += korvex->fileListForUdal();
    avtUdalFile(udalDays, dir, filters);
    avtUdalFile(2, dir, QStringList{QStringLiteral("?????*.jrn.log")});
}

bool JrnSmen::moveWithDelZero(const QString &from, const QString &to)
{
    // The source goes only once the target holds all of it: a whole copy
    // on disk, or the source itself by a rename.
    const std::optional<QByteArray> all = baFromFileOpt(from);
    if (!all)
        return false;
    QFile::remove(to);
    if (all->contains('\0')) {
        QByteArray clean = *all;
        clean.replace(QByteArray(1, '\0'), QByteArray());
        if (saveFileWhole(to, clean))
            return QFile::remove(from) && syncFolderOf(from);
        SysLog::logErrT(tr("Журналы смен. Нет места для копии без нулевых байт: %1").arg(to));
    }
    return renameDurably(from, to);
}

JrnSmenRez JrnSmen::udalPkmJrn()
{
    JrnSmenRez rez;
    const QString cur = srabPath + m_jrnFileName;
    QFile::remove(cur + QStringLiteral(".bak"));
    if (QFile::exists(cur) && !QFile::rename(cur, cur + QStringLiteral(".bak"))) {
        rez.code = 1;
        rez.text = tr("Журнал текущей смены не удалён.");
    }
    if (!textFn.isEmpty()) {
        const QString txt = srabPath + textFn;
        QFile::remove(txt + QStringLiteral(".bak"));
        if (QFile::exists(txt) && !QFile::rename(txt, txt + QStringLiteral(".bak"))) {
            rez.code = 1;
            rez.text = tr("Текстовый журнал текущей смены не удалён.");
        }
    }
    return rez;
}

void JrnSmen::lastMsg(int err, const QString &text)
{
    const QString line = tr("Журналы смен. ") + text;
    if (err != 0)
        SysLog::logErrT(line);
    else
        SysLog::logText(line);
    if (!msgText.isEmpty())
        msgText += QStringLiteral("\r\n");
    msgText += text;
}
