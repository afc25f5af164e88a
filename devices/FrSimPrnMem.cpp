// The software register's memory: the NVRAM file of its registers, the
// shift registers, the fiscal-memory file of Z records and the fiscal
// reports summed from it.
#include "devices/FrSimPrn.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/StateLines.h"
#include "common/SysLog.h"
#include "common/TextPadding.h"
#include "tables/TabDsr.h"
#include "tables/BinFldDsr.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#include <QTextCodec>

namespace {

// Every Sum is a 64-bit amount, written as it always was and read back as
// written, below zero too (the grand total after returns, the drawer): the
// files of the versions before the format line hold the full signed amount
// as well.
enum LineKind { Int, Sum, Text, DateTime, Stamp, IntOrZero };

struct NvLine
{
    const char *key;
    LineKind kind;
    void *value;
};

QList<NvLine> nvLines(FrSimRegs &r)
{
    return {{"lastChek", Int, &r.lastChek},     {"chekStat", Int, &r.chekStat},
            {"lastZ", Int, &r.lastZ},           {"smenaStat", Int, &r.smenaStat},
            {"kasnom", Int, &r.kasnom},         {"kasfio", Text, &r.kasfio},
            {"begsmeni", DateTime, &r.begsmeni}, {"itgsum", Sum, &r.itgsum},
            {"sumnal", Sum, &r.sumnal},         {"sumopl2", Sum, &r.sumopl2},
            {"sumopl3", Sum, &r.sumopl3},       {"sumopl4", Sum, &r.sumopl4},
            {"sumvnes", Sum, &r.sumvnes},       {"kolvnes", Int, &r.kolvnes},
            {"sumvipl", Sum, &r.sumvipl},       {"kolvipl", Int, &r.kolvipl},
            {"sumprd", Sum, &r.sumprd},         {"kolprd", Int, &r.kolprd},
            {"sumprdnal", Sum, &r.sumprdnal},   {"sumprdopl2", Sum, &r.sumprdopl2},
            {"sumprdopl3", Sum, &r.sumprdopl3}, {"sumprdopl4", Sum, &r.sumprdopl4},
            {"sumvprd", Sum, &r.sumvprd},       {"kolvprd", Int, &r.kolvprd},
            {"sumvprdnal", Sum, &r.sumvprdnal}, {"sumvprdopl2", Sum, &r.sumvprdopl2},
            {"sumvprdopl3", Sum, &r.sumvprdopl3}, {"sumvprdopl4", Sum, &r.sumvprdopl4},
            {"sumpok", Sum, &r.sumpok},         {"kolpok", Int, &r.kolpok},
            {"sumpoknal", Sum, &r.sumpoknal},   {"sumpokopl2", Sum, &r.sumpokopl2},
            {"sumpokopl3", Sum, &r.sumpokopl3}, {"sumpokopl4", Sum, &r.sumpokopl4},
            {"sumvpok", Sum, &r.sumvpok},       {"kolvpok", Int, &r.kolvpok},
            {"sumvpoknal", Sum, &r.sumvpoknal}, {"sumvpokopl2", Sum, &r.sumvpokopl2},
            {"sumvpokopl3", Sum, &r.sumvpokopl3}, {"sumvpokopl4", Sum, &r.sumvpokopl4},
            {"sumotm", Sum, &r.sumotm},         {"kolotm", Int, &r.kolotm},
            {"sumkasnal", Sum, &r.sumkasnal}, {"", Stamp, nullptr},
            {"kolprdnal", IntOrZero, &r.kolprdnal}, {"kolprdopl2", IntOrZero, &r.kolprdopl2},
            {"kolprdopl3", IntOrZero, &r.kolprdopl3}, {"kolprdopl4", IntOrZero, &r.kolprdopl4},
            {"kolvprdnal", IntOrZero, &r.kolvprdnal}, {"kolvprdopl2", IntOrZero, &r.kolvprdopl2},
            {"kolvprdopl3", IntOrZero, &r.kolvprdopl3}, {"kolvprdopl4", IntOrZero, &r.kolvprdopl4},
            {"lastFd", Int, &r.lastFd},         {"frinn", Text, nullptr},
            {"frfn", Text, nullptr}};
}

const QString crlf = QStringLiteral("\r\n");

// The line after the last register: the amounts of the file are 64-bit as
// written. Older versions stop reading at the line before it.
const QString formatLine = QStringLiteral("format=2");
// After the format line, only while a receipt is open (left so by a paper
// out): its kind, "chekType=<kind>", which a register holds over a restart.
const QString openKindKey = QStringLiteral("chekType");
// After the format line, while the shift has correction receipts: their
// sums and counts, by key (a file without them has none).
struct KorrLine
{
    const char *key;
    bool sum;
    void *value;
};

QList<KorrLine> korrLines(FrSimRegs &r)
{
    return {{"sumkorrprih", true, &r.sumkorrprih},
            {"kolkorrprih", false, &r.kolkorrprih},
            {"sumkorrrash", true, &r.sumkorrrash},
            {"kolkorrrash", false, &r.kolkorrrash}};
}

} // namespace

// ---- NVRAM ----

int FrSimPrn::saveNVram()
{
    if (flDbg)
        qDebug() << "FrSimPrn::saveNVram:";
    QString text;
    for (const NvLine &l : nvLines(r)) {
        const QString key = QString::fromLatin1(l.key);
        switch (l.kind) {
        case Int:
        case IntOrZero:
            text += nIntToStr(key, *static_cast<int *>(l.value), -1);
            break;
        case Sum:
            text += nIntToStr(key, *static_cast<qint64 *>(l.value), dpSum);
            break;
        case Text:
            // a line break inside a text would shift the lines after it
            text += nStrToStr(key, controlsAsBlanks(l.value ? *static_cast<QString *>(l.value)
                                                            : key == QStringLiteral("frinn") ? inn : fnNumber));
            break;
        case DateTime:
            text += nDatTimToStr(key, *static_cast<QDateTime *>(l.value));
            break;
        case Stamp:
            text += now().toString(QStringLiteral("dd-MM-yyyy hh:mm"));
            break;
        }
        text += crlf;
    }
    text += formatLine + crlf;
    if (r.kolkorrprih != 0 || r.kolkorrrash != 0) {
        for (const KorrLine &l : korrLines(r)) {
            const QString key = QString::fromLatin1(l.key);
            text += (l.sum ? nIntToStr(key, *static_cast<qint64 *>(l.value), dpSum)
                           : nIntToStr(key, *static_cast<int *>(l.value), -1))
                    + crlf;
        }
    }
    if (r.chekStat != 0)
        text += nIntToStr(openKindKey, r.chekType, -1) + crlf;
    // Written beside the old file, synced, renamed over it and its folder
    // synced: a failure or a power cut leaves the old state or the new one,
    // never none, and a state saved stays saved. A save whose folder's sync
    // alone failed has put the new state in place: the register has counted
    // what its memory now holds, and says so; told it failed, the desk would
    // leave out of its journal what every start of the register reads back.
    const QByteArray bytes = text.toUtf8();
    const SaveOutcome saved = saveWholeOutcome(nvramFn, bytes);
    if (saved == SaveOutcome::NotSaved) {
        SysLog::logErrT(getErrText(6));
        return 6;
    }
    if (saved == SaveOutcome::NotDurable)
        SysLog::logErrT(tr("ФР: память записана, но папка не синхронизирована с диском"));
    if (flDbg)
        qDebug() << "FrSimPrn::/saveNVram: stat ok rc:" << 0;
    return 0;
}

int FrSimPrn::loadNVram()
{
    SysLog::logText(tr("ФР:Чтение ПП."));
    QFile f(nvramFn);
    if (!f.open(QIODevice::ReadOnly)) {
        SysLog::logErrT(getErrText(3));
        return 3;
    }
    const QStringList lines = QString::fromUtf8(f.readAll()).split(crlf);
    f.close();
    const QList<NvLine> list = nvLines(r);
    QString last;
    for (int i = 0; i < list.size(); ++i) {
        const NvLine &l = list.at(i);
        const QString line = i < lines.size() ? lines.at(i) : QString();
        const QString key = QString::fromLatin1(l.key);
        last = line;
        switch (l.kind) {
        case Int:
            *static_cast<int *>(l.value) = int(nIntFromStr(line, key, -1));
            break;
        case IntOrZero:
            *static_cast<int *>(l.value) = int(nIntFromStrDflt(line, key, -1, 0));
            break;
        case Sum:
            *static_cast<qint64 *>(l.value) = nIntFromStr(line, key, dpSum);
            break;
        case Text: {
            const QString v = nStrFromStr(line, key);
            if (l.value)
                *static_cast<QString *>(l.value) = v;
            else if (key == QStringLiteral("frinn"))
                inn = v.isEmpty() ? inn : v;
            else
                fnNumber = v.isEmpty() ? fnNumber : v;
            break;
        }
        case DateTime:
            *static_cast<QDateTime *>(l.value) = nDatTimFromStr(line, key);
            break;
        case Stamp:
            break;
        }
        if (key == QStringLiteral("lastZ"))
            r.tekSmena = r.lastZ + 1;
        if (key == QStringLiteral("sumvpokopl4")) {
            r.tekPrd = r.kolprd + 1;
            r.tekVprd = r.kolvprd + 1;
            r.tekPok = r.kolpok + 1;
            r.tekVpok = r.kolvpok + 1;
        }
        if (key == QStringLiteral("lastFd")) {
            if (r.lastFd == -1)
                r.lastFd = 1;
            lastFd = r.lastFd;
        }
    }
    if (!last.startsWith(QStringLiteral("frfn="))) {
        SysLog::logErrT(getErrText(5));
        return 5;
    }
    // A receipt left open stays open, of its kind (a sale where the file
    // does not say).
    r.chekType = 2;
    for (int i = list.size(); r.chekStat != 0 && i < lines.size(); ++i)
        if (lines.at(i).startsWith(openKindKey + QLatin1Char('=')))
            r.chekType = int(nIntFromStrDflt(lines.at(i), openKindKey, -1, 2));
    for (const KorrLine &l : korrLines(r)) {
        const QString key = QString::fromLatin1(l.key);
        qint64 v = 0;
        for (int i = list.size(); i < lines.size(); ++i)
            if (lines.at(i).startsWith(key + QLatin1Char('=')))
                v = nIntFromStrDflt(lines.at(i), key, l.sum ? dpSum : -1, 0);
        if (l.sum)
            *static_cast<qint64 *>(l.value) = v;
        else
            *static_cast<int *>(l.value) = int(v);
    }
    if (r.smenaStat == 0 && getOpt(QStringLiteral("Нумерация документов")) == QStringLiteral("с 0 для каждого Z-отчёта"))
        r.lastDok = 0;
    // The open shift's cashier is the register's cashier after a restart.
    if (r.smenaStat != 0) {
        tellorNom = r.kasnom;
        tellorName = r.kasfio;
    }
    return 0;
}

void FrSimPrn::initNVram()
{
    r.tekSmena = 1;
    r.lastChek = r.chekStat = r.lastZ = r.smenaStat = r.kasnom = 0;
    r.kasfio.clear();
    r.begsmeni = now();
    r.itgsum = 0;
    initSmnRegs();
    r.lastFd = 1;
    r.sumkasnal = 0;
}

void FrSimPrn::initSmnRegs()
{
    r.sumnal = r.sumopl2 = r.sumopl3 = r.sumopl4 = 0;
    r.sumvnes = r.kolvnes = r.sumvipl = r.kolvipl = 0;
    r.sumprd = r.kolprd = r.sumprdnal = r.sumprdopl2 = r.sumprdopl3 = r.sumprdopl4 = 0;
    r.kolprdnal = r.kolprdopl2 = r.kolprdopl3 = r.kolprdopl4 = 0;
    r.sumvprd = r.kolvprd = r.sumvprdnal = r.sumvprdopl2 = r.sumvprdopl3 = r.sumvprdopl4 = 0;
    r.kolvprdnal = r.kolvprdopl2 = r.kolvprdopl3 = r.kolvprdopl4 = 0;
    r.sumpok = r.kolpok = r.sumpoknal = r.sumpokopl2 = r.sumpokopl3 = r.sumpokopl4 = 0;
    r.sumvpok = r.kolvpok = r.sumvpoknal = r.sumvpokopl2 = r.sumvpokopl3 = r.sumvpokopl4 = 0;
    r.sumotm = r.kolotm = 0;
    r.sumkorrprih = r.sumkorrrash = 0;
    r.kolkorrprih = r.kolkorrrash = 0;
    if (getOpt(QStringLiteral("Автоматическая инкассация")) == QStringLiteral("+"))
        r.sumkasnal = 0;
    if (getOpt(QStringLiteral("Нумерация документов")) == QStringLiteral("с 0 для каждого Z-отчёта"))
        r.lastChek = 0;
}

void FrSimPrn::saveSmnRegs()
{
    savedRegs = r;
}

void FrSimPrn::restSmnRegs()
{
    // The snapshot's amounts and counts come back; the shift numbers, the
    // grand total and the document state stay as the caller left them.
    FrSimRegs keep = r;
    r = savedRegs;
    r.lastZ = keep.lastZ;
    r.tekSmena = keep.tekSmena;
    r.smenaStat = keep.smenaStat;
    r.itgsum = keep.itgsum;
    r.chekStat = keep.chekStat;
    r.tekPrd = keep.tekPrd;
    r.tekVprd = keep.tekVprd;
    r.tekPok = keep.tekPok;
    r.tekVpok = keep.tekVpok;
    r.viruchka = keep.viruchka;
}

FrTypeSmenaItogi FrSimPrn::getSmenaItogi(int type, bool *)
{
    FrTypeSmenaItogi s;
    s.type = type;
    s.rc = 0;
    auto fill = [&s](int count, qint64 total, qint64 a, qint64 b, qint64 c, qint64 d, int ka, int kb, int kc, int kd) {
        s.count = count;
        s.total = total;
        s.sums[0] = a, s.sums[1] = b, s.sums[2] = c, s.sums[3] = d;
        s.counts[0] = ka, s.counts[1] = kb, s.counts[2] = kc, s.counts[3] = kd;
    };
    switch (type) {
    case 2:
        fill(r.kolprd, r.sumprd, r.sumprdnal, r.sumprdopl2, r.sumprdopl3, r.sumprdopl4, r.kolprdnal,
             r.kolprdopl2, r.kolprdopl3, r.kolprdopl4);
        break;
    case 3:
        fill(r.kolvprd, r.sumvprd, r.sumvprdnal, r.sumvprdopl2, r.sumvprdopl3, r.sumvprdopl4, r.kolvprdnal,
             r.kolvprdopl2, r.kolvprdopl3, r.kolvprdopl4);
        break;
    case 4:
        fill(r.kolpok, r.sumpok, r.sumpoknal, r.sumpokopl2, r.sumpokopl3, r.sumpokopl4, 0, 0, 0, 0);
        break;
    case 5:
        fill(r.kolvpok, r.sumvpok, r.sumvpoknal, r.sumvpokopl2, r.sumvpokopl3, r.sumvpokopl4, 0, 0, 0, 0);
        break;
    case 7:
        fill(r.kolvnes, r.sumvnes, r.sumvnes, 0, 0, 0, 0, 0, 0, 0);
        break;
    case 8:
        fill(r.kolvipl, r.sumvipl, r.sumvipl, 0, 0, 0, 0, 0, 0, 0);
        break;
    default:
        break;
    }
    return s;
}

// ---- Fiscal memory ----

int FrSimPrn::saveFpZ()
{
    QFile f(fpFn);
    if (!f.open(QIODevice::ReadWrite)) {
        SysLog::logErrT(getErrText(7));
        return 7;
    }
    fpSize = f.size();
    // A record of the shift being closed left by a Z report whose NVRAM save
    // never completed is replaced, so no shift is recorded twice.
    {
        QTextStream in(&f);
        in.setCodec("UTF-8");
        qint64 lastStart = -1;
        int lastNum = -1;
        qint64 pos = 0;
        const QByteArray all = f.readAll();
        for (const QByteArray &line : all.split('\n')) {
            if (line.startsWith("lastZ=")) {
                lastStart = pos;
                lastNum = QString::fromUtf8(line.mid(6)).trimmed().toInt();
            }
            pos += line.size() + 1;
        }
        if (lastStart >= 0 && lastNum == r.lastZ) {
            f.resize(lastStart);
            fpSize = lastStart;
        }
    }
    QString text;
    text += nIntToStr(QStringLiteral("lastZ"), r.lastZ, -1) + crlf;
    text += nDatTimToStr(QStringLiteral("datesmeni"), now()) + crlf;
    text += nIntToStr(QStringLiteral("itgsum"), r.itgsum, dpSum) + crlf;
    text += nIntToStr(QStringLiteral("sumprd"), r.sumprd, dpSum) + crlf;
    text += nIntToStr(QStringLiteral("sumvprd"), r.sumvprd, dpSum) + crlf;
    text += nIntToStr(QStringLiteral("sumpok"), r.sumpok, dpSum) + crlf;
    text += nIntToStr(QStringLiteral("sumvpok"), r.sumvpok, dpSum) + crlf;
    const QByteArray bytes = text.toUtf8();
    f.seek(fpSize);
    bool ok = f.write(bytes) == bytes.size() && f.flush();
#ifdef Q_OS_UNIX
    // On the disk before the NVRAM closes the shift: a cut between the two
    // leaves the record and a shift still open, which the start mends.
    ok = ok && ::fsync(f.handle()) == 0;
#endif
    if (!ok) {
        f.close();
        // What part of the record got written goes; failing that, the next
        // start drops it.
        static_cast<void>(cutFp(fpSize)); // the write's failure is what the Z report answers
        SysLog::logErrT(getErrText(7));
        return 7;
    }
    f.close();
    return 0;
}

int FrSimPrn::dropUnfinishedFpZ()
{
    // Only a Z report of the open shift writes the fiscal memory.
    QFile f(fpFn);
    if (r.smenaStat != 1 || !f.exists())
        return 0;
    if (!f.open(QIODevice::ReadWrite)) {
        SysLog::logErrT(getErrText(7));
        return 7;
    }
    const QByteArray all = f.readAll();
    // A line without its line end is the rest of a write cut short.
    qint64 keep = all.endsWith('\n') || all.isEmpty() ? all.size() : all.lastIndexOf('\n') + 1;
    {
        // The Z report of the open shift wrote its record, and the power went
        // before the NVRAM was saved: the shift is still open, the record goes.
        qint64 lastStart = -1;
        int lastNum = -1;
        qint64 pos = 0;
        for (const QByteArray &line : all.left(keep).split('\n')) {
            if (line.startsWith("lastZ=")) {
                lastStart = pos;
                lastNum = QString::fromUtf8(line.mid(6)).trimmed().toInt();
            }
            pos += line.size() + 1;
        }
        if (lastStart >= 0 && lastNum == r.lastZ + 1) {
            keep = lastStart;
            SysLog::logText(tr("ФР:Смена %1. Запись ФП незавершённого закрытия смены удалена.").arg(lastNum));
        }
    }
    f.close();
    if (keep == all.size())
        return 0;
    if (!cutFp(keep)) {
        SysLog::logErrT(getErrText(7));
        return 7;
    }
    return 0;
}

bool FrSimPrn::cutFp(qint64 size)
{
    // On the disk before anyone goes on: a power cut after the cut must not
    // bring back a record the NVRAM does not know.
    QFile f(fpFn);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    bool ok = f.resize(size);
#ifdef Q_OS_UNIX
    ok = ok && ::fsync(f.handle()) == 0;
#endif
    f.close();
    return ok && QFileInfo(fpFn).size() == size;
}

namespace {

// One record of the fiscal memory as read.
struct FpRecord
{
    FrSimFpZ z;
    QString number;        // the text of its "lastZ" line
    bool numberOk = false;
    bool dateOk = false;
    bool torn = false;     // a line missing, unreadable or cut short
};

// The records of the fiscal memory, each from its "lastZ" line on; lines
// before the first hold none. A record is torn when one of its seven lines
// is missing or unreadable, or when a line of it was cut short: the next
// record's "lastZ" written on the same line, or the file ending inside the
// line. Lines without "=" and other keys are passed over.
QList<FpRecord> fpRecords(const QByteArray &bytes)
{
    struct Line
    {
        QString text;
        bool cut;
    };
    const QString text = QString::fromUtf8(bytes);
    const QStringList raw = text.split(QLatin1Char('\n'));
    QList<Line> lines;
    for (int i = 0; i < raw.size(); ++i) {
        QString l = raw.at(i);
        const bool last = i == raw.size() - 1;
        if (last && l.isEmpty())
            break;
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        const int glued = l.indexOf(QStringLiteral("lastZ="), 1);
        if (glued > 0) {
            lines.append({l.left(glued), true});
            l = l.mid(glued);
        }
        lines.append({l, last});
    }
    const auto money = [](const QString &v, bool *ok) { return TabDsr::strToInt64(v.trimmed(), BinFldDsr::SUMMA, ok); };
    QList<FpRecord> recs;
    int seen = 0;   // the keys read whole, one bit each
    const auto close = [&recs, &seen]() {
        if (!recs.isEmpty() && seen != 0x7f)
            recs.last().torn = true;
    };
    for (const Line &l : qAsConst(lines)) {
        const int eq = l.text.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? QString() : l.text.left(eq);
        const QString val = eq < 0 ? QString() : l.text.mid(eq + 1);
        if (key == QStringLiteral("lastZ")) {
            close();
            recs.append(FpRecord());
            seen = 0;
            FpRecord &r = recs.last();
            r.number = val.trimmed();
            r.z.lastZ = r.number.toInt(&r.numberOk);
            if (r.numberOk)
                seen |= 1;
        }
        if (recs.isEmpty())
            continue;
        FpRecord &r = recs.last();
        if (l.cut)
            r.torn = true;
        bool ok = false;
        if (key == QStringLiteral("datesmeni")) {
            r.z.datesmeni = QDateTime::fromString(val.trimmed(), QStringLiteral("dd-MM-yyyy hh:mm"));
            r.dateOk = ok = r.z.datesmeni.isValid();
            seen |= ok ? 2 : 0;
        } else if (key == QStringLiteral("itgsum")) {
            r.z.itgsum = money(val, &ok);
            seen |= ok ? 4 : 0;
        } else if (key == QStringLiteral("sumprd")) {
            r.z.sumprd = money(val, &ok);
            seen |= ok ? 8 : 0;
        } else if (key == QStringLiteral("sumvprd")) {
            r.z.sumvprd = money(val, &ok);
            seen |= ok ? 16 : 0;
        } else if (key == QStringLiteral("sumpok")) {
            r.z.sumpok = money(val, &ok);
            seen |= ok ? 32 : 0;
        } else if (key == QStringLiteral("sumvpok")) {
            r.z.sumvpok = money(val, &ok);
            seen |= ok ? 64 : 0;
        }
    }
    close();
    return recs;
}

} // namespace

int FrSimPrn::sumFpZ(bool byNumber, int from, int to, const QDate &dateFrom, const QDate &dateTo)
{
    qDebug() << "FrSimPrn::sumFpZ:" << byNumber << from << to << dateFrom << dateTo;
    SysLog::logText(tr("ФР:Чтение ФП."));
    // A range without shifts reports nothing of an earlier report.
    foItgsum = foPrd = foVprd = foPok = foVpok = 0;
    foZOt = foZDo = 0;
    foTimeOt = foTimeDo = QDateTime();
    foDateOt = foDateDo = QDate();
    fpTorn.clear();
    QFile f(fpFn);
    if (!f.open(QIODevice::ReadOnly)) {
        SysLog::logErrT(getErrText(51));
        return 51;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    bool first = true;
    for (const FpRecord &rec : fpRecords(bytes)) {
        const QDate d = rec.z.datesmeni.date();
        const bool inRange = byNumber ? (from <= rec.z.lastZ && rec.z.lastZ <= to) : (dateFrom <= d && d <= dateTo);
        if (rec.torn) {
            // Skipped, and told, when it may belong to the range; the
            // records after it are read as ever.
            const bool known = byNumber ? rec.numberOk : rec.dateOk;
            if (!known || inRange) {
                const QString number = rec.number.isEmpty() ? QStringLiteral("?") : rec.number.left(6);
                SysLog::logErrT(tr("ФР: запись ФП смены %1 повреждена и пропущена.").arg(number));
                fpTorn << number;
            }
            continue;
        }
        fpZ = rec.z;
        if (!inRange)
            continue;
        if (first) {
            foZOt = fpZ.lastZ;
            foTimeOt = fpZ.datesmeni;
            foDateOt = d;
            first = false;
        }
        foZDo = fpZ.lastZ;
        foTimeDo = fpZ.datesmeni;
        foDateDo = d;
        foItgsum = fpZ.itgsum;
        foPrd += fpZ.sumprd;
        foVprd += fpZ.sumvprd;
        foPok += fpZ.sumpok;
        foVpok += fpZ.sumvpok;
    }
    qDebug() << "FrSimPrn::/sumFpZ sum:" << foPrd << foVprd << foPok << foVpok << foItgsum << fpTorn;
    return 0;
}

int FrSimPrn::fiscRpt()
{
    auto money = [](qint64 v) { return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString()); };
    const QString dOt = foTimeOt.date().toString(QStringLiteral("dd-MM-yy"));
    QString name;
    QStringList args;
    if (foZOt == foZDo) {
        name = QStringLiteral("fisc_rpt_1.txt");
        args << QString::number(foZOt) << dOt << money(foPrd) << money(foVprd) << money(foPok) << money(foVpok)
             << money(foItgsum);
    } else {
        name = QStringLiteral("fisc_rpt.txt");
        args << QString::number(foZOt) << dOt << QString::number(foZDo)
             << foTimeDo.date().toString(QStringLiteral("dd-MM-yy")) << money(foPrd) << money(foVprd)
             << money(foPok) << money(foVpok) << money(foItgsum);
    }
    m_lasterr = tr("В папке <sys> нет файла <%1>").arg(name);
    QFile f(srabPath + QStringLiteral("/sys/") + name);
    QString tmpl;
    if (f.open(QIODevice::ReadOnly))
        tmpl = QString::fromUtf8(f.readAll());
    if (tmpl.isEmpty()) {
        SysLog::logErrT(m_lasterr);
        return 52;
    }
    // All placeholders at once: a value holding "%" is not filled again.
    QString text;
    for (int i = 0; i < tmpl.size(); ++i) {
        const QChar c = tmpl.at(i);
        if (c == QLatin1Char('%') && i + 1 < tmpl.size() && tmpl.at(i + 1).isDigit()
            && tmpl.at(i + 1) != QLatin1Char('0')) {
            const int n = tmpl.at(i + 1).digitValue();
            if (n <= args.size()) {
                text += args.at(n - 1);
                ++i;
                continue;
            }
        }
        text += c;
    }
    // The records the sums leave out because they are damaged, named under
    // the report.
    if (!fpTorn.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QStringLiteral("\r\n");
    for (const QString &n : qAsConst(fpTorn))
        text += tr("ЗАПИСЬ ФП СМЕНЫ %1 ПРОПУЩЕНА").arg(n) + QStringLiteral("\r\n");
    int rc = printZag();
    if (!rc)
        rc = printStr(text, 1);
    if (!rc)
        rc = printRekl();
    if (rc)
        return rc;
    return closeAnyDoc();
}

int FrSimPrn::fiscRpt(QString, QWidget *) { return 0; }

// The first argument is the inspector's login text: it stays out of the log.
int FrSimPrn::fiscRptDat(QString, QDate from, QDate to, bool full)
{
    qDebug() << "FrSimPrn::fiscRptDat:" << from << to << full;
    const int rc = sumFpZ(false, 0, 0, from, to);
    return rc ? rc : fiscRpt();
}

int FrSimPrn::fiscRptSmen(QString, int from, int to, bool full)
{
    qDebug() << "FrSimPrn::fiscRptSmen:" << from << to << full;
    const QDate today = now().date();
    const int rc = sumFpZ(true, from, to, today, today);
    return rc ? rc : fiscRpt();
}

int FrSimPrn::fiscaliz(QString p1, QString p2, QString p3, QString p4)
{
    // The login text and the password never reach the log.
    Q_UNUSED(p1);
    Q_UNUSED(p2);
    qDebug() << "FrSimPrn::fiscaliz:" << p3 << p4;
    return 50;
}

FrTypeParmRez FrSimPrn::fiscGetParm(QString)
{
    FrTypeParmRez rez;
    rez.rc = 49;
    return rez;
}
