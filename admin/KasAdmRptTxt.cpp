// The shift journal's three forms turned into one another: the binary
// journal, the text journal and the operation lines for back offices; the
// text journal written again from the program log or the journal log, and
// the code page of a text journal.

#include "admin/KasAdmRpt.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SaveFileCommit.h"
#include "common/SysLog.h"
#include "common/TextFiles.h"
#include "common/TextStream.h"
#include "journal/Jrn.h"
#include "journal/JrnSmen.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// Reads a journal or log from the dat folder under srabPath piece by piece, converts each piece
// and puts the result beside the source under a name got by swapping or adding a suffix.
// txtOtchRun() picks the conversion by its code and returns the outcome as a number. A conversion
// clears the last message and raises m_flRptRun through convBeg(), and leaves through convFail()
// or convEnd(), which both lower the flag again. Results go to a QSaveFile and take their name
// only when commitWhole() succeeds, so a failed run leaves no half-written file. The bool
// conversions return true for failure.
const QString kDat = QStringLiteral("/dat/");

QString datPath(const QString &name)
{
    return srabPath + kDat + name;
}

// A free name: <stem><ext>, else <stem>1<ext>, <stem>2<ext> ...
QString freeName(const QString &stem, const QString &ext)
{
    QString name = stem + ext;
    // With "a.jrn.old.txt" and "a.jrn.old1.txt" present, the stem "a.jrn.old" and ".txt" give
    // "a.jrn.old2.txt". The bound ends the search at suffix 9999.
    for (int n = 1; QFile::exists(name) && n < 10000; ++n)
        name = stem + QString::number(n) + ext;
    return name;
}

} // namespace

// Takes the code page name from the shift journal's options and turns it into the number
// TextStream is given. No jrnsmen or a blank option means "UTF8"; without tabDsr no name can be
// looked up, and the answer is 3.
int KasAdmRpt::jrnTxtOptCodec()
{
    QString name = jrnsmen ? jrnsmen->getOption(QStringLiteral("кодировка для текстового журнала"), QString()) : QString();
    if (name.trimmed().isEmpty())
        name = QStringLiteral("UTF8");
    return tabDsr ? tabDsr->toBinCodec(name.trimmed()) : 3;
}

// Only the first character of the option counts, so "||" gives "|". The value is not trimmed,
// because a blank is itself a valid separator; an empty option gives one too.
QString KasAdmRpt::jrnTxtOptSep()
{
    const QString sep = jrnsmen ? jrnsmen->getOption(QStringLiteral("разделитель для текстового журнала"), QString()) : QString();
    return sep.isEmpty() ? QStringLiteral(" ") : sep.left(1);
}

// Has to run before anything that sets a message: called later, it would wipe the text just
// reported.
void KasAdmRpt::convBeg()
{
    fLastMsg.clear();
    fLastMsgHdr.clear();
    m_flRptRun = true;
}

// Returns true in every case, so that a bool conversion can report and leave in one statement. The
// int conversions turn that into 1 with "? 1 : 0".
bool KasAdmRpt::convFail(const QString &text)
{
    rptFail(text);
    m_flRptRun = false;
    return true;
}

// The way out of a conversion that went through. It does not clear fLastMsg itself, so notes set
// just before it stay for the caller to show.
void KasAdmRpt::convEnd()
{
    delRptExecWin();
    m_flRptRun = false;
}

// Tries the candidate code pages in turn and compares the start of the file with the Cyrillic
// heading. Read under a wrong code page the letters come out different, so the first match
// decides. When nothing matches, as with an empty file, the configured code page is returned.
int KasAdmRpt::getJrnTxtCodec(const QString &path)
{
    static const QString conf = QStringLiteral("Конф.журнала");
    for (int cp : {1, 4, 2, 3})
        if (readPervStr(path, cp).left(conf.size()) == conf)
            return cp;
    return jrnTxtOptCodec();
}

// The cheap refusals come first, then the whole text is converted into the temporary output, and
// only after that is the existing binary journal touched. Any failure before the rename therefore
// leaves it as it was. Lines that do not convert are left out and counted; they do not make the
// run fail.
bool KasAdmRpt::rptTextToBin(const QString &name)
{
    convBeg();
    static const QString ext = QStringLiteral(".jrn.txt");
    if (!name.endsWith(ext))
        return convFail(tr("Файл не текстовый журнал - %1").arg(name));
    const QString base = name.left(name.size() - ext.size());
    const QString txtRel = kDat + base + ext;
    const QString binRel = kDat + base + QStringLiteral(".jrn");
    // The open journal of the shift is written by the desk: never replaced
    // under it.
    if (jrnsmen && binRel == jrnsmen->jrnFileName())
        return convFail(tr("Журнал текущей смены не заменяется - %1").arg(binRel));
    // Records stand one after another with no separator, so without a positive record length the
    // output could neither be checked here nor read back.
    if (!jrn || jrn->recLen <= 0)
        return convFail(tr("Ошибка открытия журнала %1").arg(binRel));
    QFile in(srabPath + txtRel);
    if (!in.open(QIODevice::ReadOnly))
        return convFail(tr("Ошибка открытия журнала %1").arg(txtRel));
    QSaveFile out(srabPath + binRel);
    // With the fallback off, open() fails where no temporary file can be made. With it on, the
    // data could go straight into the target, and cancelling would no longer keep the old
    // contents.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return convFail(tr("Ошибка открытия журнала %1").arg(binRel));
    setRptExecWin(m_rptParent);
    TextStream ts(&in, jrnTxtOptCodec());
    const QString sep = jrnTxtOptSep();
    int line = 0, bad = 0;
    while (!ts.atEnd()) {
        QString text = ts.readLine();
        // Blank lines are counted as well, so the number in an error message is the line's place
        // in the text file.
        ++line;
        if (line % 500 == 0)
            progress(name, in.pos(), in.size());
        if (text.trimmed().isEmpty())
            continue;
        const QByteArray rec = jrn->recFromReadable(text, sep);
        // Readers of the binary journal step by recLen, so one record of another length would
        // shift all the records behind it. Such a line is dropped whole.
        if (rec.isEmpty() || rec.size() != jrn->recLen) {
            ++bad;
            continue;
        }
        if (out.write(rec) != rec.size()) {
            out.cancelWriting();
            return convFail(tr("Ошибка записи журнала %1, строка %2").arg(txtRel).arg(line));
        }
    }
    // A text that failed to read midway is no journal: the one there stays.
    if (ts.readFailed()) {
        out.cancelWriting();
        return convFail(tr("Ошибка чтения журнала %1, строка %2: %3").arg(txtRel).arg(line).arg(in.errorString()));
    }
    // Pushes the buffered bytes out while the old journal still has its name, so that a full disk
    // shows up here and not after the rename.
    if (!out.flush() || out.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return convFail(tr("Ошибка записи журнала %1, строка %2").arg(txtRel).arg(line));
    }
    // The binary journal it replaces stays under a free backup name.
    const QString binPath = srabPath + binRel;
    QString bak;
    if (QFile::exists(binPath)) {
        bak = freeName(binPath + QStringLiteral(".bak"), QString());
        // The old journal is moved, not copied. Until the commit below no file has the journal's
        // name, which is why a failed commit has to rename the backup back.
        if (!renameDurably(binPath, bak)) {
            out.cancelWriting();
            return convFail(tr("Не сохранена копия журнала %1 - %2").arg(binRel, bak));
        }
    }
    if (!commitWhole(out)) {
        // If the rename back fails too, the old journal exists only under the backup name, so the
        // message has to give that name. When it succeeds, the plain write error below is enough.
        if (!bak.isEmpty() && !renameDurably(bak, binPath))
            return convFail(tr("Ошибка записи журнала %1, строка %2. Прежний журнал остался под именем %3")
                                .arg(txtRel).arg(line).arg(getFileName(bak)));
        return convFail(tr("Ошибка записи журнала %1, строка %2").arg(txtRel).arg(line));
    }
    if (!bak.isEmpty())
        lastMsg(0, tr("Прежний журнал сохранён - %1").arg(getFileName(bak)));
    // A note with code 0: the result stays a success, and slTxtOtch() shows any text left in
    // fLastMsg whatever the result was.
    if (bad > 0)
        lastMsg(0, tr("Не преобразовано строк: %1").arg(bad));
    convEnd();
    return false;
}

// Writes one text line for each stretch of recLen bytes. The suffix is added, not swapped: "a.jrn"
// gives "a.jrn.txt", the ending rptTextToBin() asks for.
bool KasAdmRpt::rptBinToTxt(const QString &name)
{
    convBeg();
    if (!name.endsWith(QStringLiteral(".jrn")))
        return convFail(tr("Файл не двоичный журнал - %1").arg(name));
    const QString binRel = kDat + name;
    const QString txtRel = binRel + QStringLiteral(".txt");
    QFile in(srabPath + binRel);
    if (!jrn || jrn->recLen <= 0 || !in.open(QIODevice::ReadOnly))
        return convFail(tr("Ошибка открытия журнала %1").arg(binRel));
    QSaveFile out(srabPath + txtRel);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return convFail(tr("Ошибка открытия журнала %1").arg(txtRel));
    setRptExecWin(m_rptParent);
    TextStream ts(&out, jrnTxtOptCodec());
    const QString sep = QStringLiteral(";");
    for (int n = 1; !in.atEnd(); ++n) {
        QByteArray rec = in.read(jrn->recLen);
        // A failed read returns an empty array while atEnd() can stay false, so without this break
        // the loop might not end. Whether it was an error or the end is settled after the loop.
        if (rec.isEmpty())
            break;
        ts.writeTextCrLf(jrn->recToReadable(rec, sep));
        if (n % 500 == 0)
            progress(name, in.pos(), in.size());
    }
    // A journal that failed to read midway gives no file for the whole.
    if (textReadFailed(in)) {
        out.cancelWriting();
        return convFail(tr("Ошибка чтения журнала %1: %2").arg(binRel, in.errorString()));
    }
    // The stream's status is tested first, so output that failed to write never reaches the
    // commit. A QSaveFile that was not committed discards its temporary file when it is destroyed.
    if (ts.status() != QTextStream::Ok || !commitWhole(out))
        return convFail(tr("Ошибка записи журнала %1").arg(txtRel));
    convEnd();
    return false;
}

// The same record loop as in rptBinToTxt(), but the text comes from recToOpr() and goes out
// through writeText(), and the code page is fixed at 1 instead of following the option. "a.jrn"
// gives "a.opr".
bool KasAdmRpt::rptBinToOpr(const QString &name)
{
    convBeg();
    if (!name.endsWith(QStringLiteral(".jrn")))
        return convFail(tr("Файл не двоичный журнал - %1").arg(name));
    const QString binRel = kDat + name;
    const QString oprRel = kDat + name.left(name.size() - 4) + QStringLiteral(".opr");
    QFile in(srabPath + binRel);
    if (!jrn || jrn->recLen <= 0 || !in.open(QIODevice::ReadOnly))
        return convFail(tr("Ошибка открытия журнала %1").arg(binRel));
    QSaveFile out(srabPath + oprRel);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return convFail(tr("Ошибка открытия журнала %1").arg(oprRel));
    setRptExecWin(m_rptParent);
    TextStream ts(&out, 1);
    for (int n = 1; !in.atEnd(); ++n) {
        QByteArray rec = in.read(jrn->recLen);
        if (rec.isEmpty())
            break;
        ts.writeText(jrn->recToOpr(rec));
        if (n % 500 == 0)
            progress(name, in.pos(), in.size());
    }
    // A journal that failed to read midway gives no file for the whole.
    if (textReadFailed(in)) {
        out.cancelWriting();
        return convFail(tr("Ошибка чтения журнала %1: %2").arg(binRel, in.errorString()));
    }
    if (ts.status() != QTextStream::Ok || !commitWhole(out))
        return convFail(tr("Ошибка записи журнала %1").arg(oprRel));
    convEnd();
    return false;
}

// Picks the journal lines out of a program log by their marker, wherever in the line it stands.
// The ".jrn.log" test has to come first: such names end with ".log" as well and would otherwise be
// searched for markers as a program log.
int KasAdmRpt::rptLogToTxt(const QString &name)
{
    fLastMsg.clear();
    fLastMsgHdr.clear();
    if (name.endsWith(QStringLiteral(".jrn.log")))
        return rptJrnLogToTxt(name) ? 1 : 0;
    if (!name.endsWith(QStringLiteral(".log")))
        return rptError(tr("Файл не протокол - %1").arg(name));
    convBeg();
    const QString base = name.left(name.size() - 4);
    QFile in(datPath(name));
    if (!in.open(QIODevice::ReadOnly))
        return convFail(tr("Не открыт файл %1.").arg(name)) ? 1 : 0;
    QSaveFile out(datPath(base + QStringLiteral(".jrn.txt")));
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return convFail(tr("Не открыт файл %1.jrn.txt.").arg(base)) ? 1 : 0;
    setRptExecWin(m_rptParent);
    TextStream src(&in, 3);
    TextStream dst(&out, 3);
    static const QString marker = QStringLiteral("JrnSmen: ");
    for (int line = 1; !src.atEnd(); ++line) {
        const QString text = src.readLine();
        const int at = text.indexOf(marker);
        if (at < 0)
            continue;
        // Eight characters follow the marker, then one more, then the journal text. With the
        // marker at 20, its 9 characters make from 29: characters 29 to 36 go to the system log,
        // 37 is skipped and the output starts at 38.
        const int from = at + marker.size();
        SysLog::logText(QStringLiteral("KasAdmRpt::rptLogToTxt: %1 %2").arg(line).arg(text.mid(from, 8)));
        dst.writeTextCrLf(text.mid(from + 9));
        if (line % 500 == 0)
            progress(name, in.pos(), in.size());
    }
    // A source that failed to read midway gives no file for the whole.
    if (src.readFailed()) {
        out.cancelWriting();
        return convFail(tr("Ошибка чтения файла %1: %2.").arg(name, in.errorString())) ? 1 : 0;
    }
    if (dst.status() != QTextStream::Ok || !commitWhole(out))
        return convFail(tr("Ошибка записи файла %1.jrn.txt.").arg(base)) ? 1 : 0;
    convEnd();
    return 0;
}

// The lines of this log are journal text already and are copied as they stand, without a marker
// search. The caller must have checked the suffix, since 4 and 8 characters are cut off untested:
// "a.jrn.log" gives base "a.jrn" and jrnName "a".
bool KasAdmRpt::rptJrnLogToTxt(const QString &name)
{
    convBeg();
    const QString base = name.left(name.size() - 4);  // still ends with ".jrn"
    const QString jrnName = name.left(name.size() - 8);
    QFile in(datPath(name));
    if (!in.open(QIODevice::ReadOnly))
        return convFail(tr("Не открыт файл %1.").arg(name));
    const QString txt = datPath(base + QStringLiteral(".txt"));
    // The text journal it replaces stays as ".old.txt", or under a free
    // numbered name when an older copy holds that one.
    if (QFile::exists(txt)) {
        const QString old = freeName(datPath(base + QStringLiteral(".old")), QStringLiteral(".txt"));
        // Done before the output is opened, and a failure stops the run, so the earlier text is
        // not overwritten without a kept copy.
        if (!renameDurably(txt, old))
            return convFail(tr("Не сохранён прежний текстовый журнал %1 - %2").arg(getFileName(txt), getFileName(old)));
    }
    QSaveFile out(txt);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return convFail(tr("Не открыт файл %1.jrn.txt.").arg(jrnName));
    setRptExecWin(m_rptParent);
    TextStream src(&in, 3);
    TextStream dst(&out, 3);
    static const QString written = QStringLiteral("---;Чек записан;");
    for (int line = 1; !src.atEnd(); ++line) {
        const QString text = src.readLine();
        // The mark drops a line wherever it stands in it. The text is not trimmed, so a line made
        // of blanks is kept.
        if (text.isEmpty() || text.contains(written))
            continue;
        dst.writeTextCrLf(text);
        if (line % 500 == 0)
            progress(name, in.pos(), in.size());
    }
    // A source that failed to read midway gives no file for the whole.
    if (src.readFailed()) {
        out.cancelWriting();
        return convFail(tr("Ошибка чтения файла %1: %2.").arg(name, in.errorString()));
    }
    if (dst.status() != QTextStream::Ok || !commitWhole(out))
        return convFail(tr("Ошибка записи файла %1.jrn.txt.").arg(jrnName));
    convEnd();
    return false;
}

namespace {

// The goods line with the barcode of its "штрихкод=" field in front (up to
// the next ";", at most 13 characters when it is the last field), or the
// placeholder when it has none.
QString tovWithBarcode(const QString &goods)
{
    static const QString key = QStringLiteral("штрихкод=");
    const int at = goods.indexOf(key);
    if (at < 0)
        return QStringLiteral("????????????? ") + goods;
    const int from = at + key.size();
    const int end = goods.indexOf(QLatin1Char(';'), from);
    // In "Товар;сумма=5;штрихкод=4601;отдел=3" the field ends at the ";" before "отдел", which
    // gives "4601" and a line starting "4601 Товар;". For a last field mid() returns what there
    // is, up to 13 characters.
    const QString code = end >= 0 ? goods.mid(from, end - from) : goods.mid(from, 13);
    return code + QLatin1Char(' ') + goods;
}

// Whether one of the line's ";"-separated fields is "отдел" with the value 3
// (not department 30 or a field such as "подотдел").
bool ofDepartment3(const QString &line)
{
    static const QString field = QStringLiteral("отдел=3");
    // The parts only refer into line and copy nothing, so they must not outlive it.
    const QVector<QStringRef> parts = line.splitRef(QLatin1Char(';'));
    for (const QStringRef &p : parts)
        if (p.trimmed() == field)
            return true;
    return false;
}

} // namespace

// Keeps the goods lines of department 3 from a text journal, whole, with anything that stands
// before the goods key. "a.jrn.txt" gives "a.tov.txt", the same name rptLogToTovOtd() makes from
// "a.log", so the later of the two runs replaces the other's result.
bool KasAdmRpt::rptJrnToTovOtd(const QString &name)
{
    convBeg();
    static const QString ext = QStringLiteral(".jrn.txt");
    if (!name.endsWith(ext))
        return convFail(tr("Файл не журнал - %1").arg(name));
    const QString base = name.left(name.size() - ext.size());
    QFile in(datPath(name));
    if (!in.open(QIODevice::ReadOnly))
        return convFail(tr("Не открыт файл %1.").arg(name));
    QSaveFile out(datPath(base + QStringLiteral(".tov.txt")));
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return convFail(tr("Не открыт файл %1.tov.txt.").arg(base));
    setRptExecWin(m_rptParent);
    TextStream src(&in, 3);
    TextStream dst(&out, 3);
    while (!src.atEnd()) {
        const QString line = src.readLine();
        // The plain text search comes first and spares most other lines the split into fields.
        if (line.contains(QStringLiteral("Товар;сумма=")) && ofDepartment3(line))
            dst.writeTextCrLf(tovWithBarcode(line));
    }
    // A source that failed to read midway gives no file for the whole.
    if (src.readFailed()) {
        out.cancelWriting();
        return convFail(tr("Ошибка чтения файла %1: %2.").arg(name, in.errorString()));
    }
    if (dst.status() != QTextStream::Ok || !commitWhole(out))
        return convFail(tr("Ошибка записи файла %1.tov.txt.").arg(base));
    convEnd();
    return false;
}

// The log counterpart of rptJrnToTovOtd(). The line is cut at the goods key before it is tested
// and written, so the log's own prefix neither reaches the output nor takes part in the department
// test. Names ending in ".jrn.log" pass too: "a.jrn.log" gives "a.jrn.tov.txt".
int KasAdmRpt::rptLogToTovOtd(const QString &name)
{
    convBeg();
    static const QString ext = QStringLiteral(".log");
    if (!name.endsWith(ext))
        return convFail(tr("Файл не протокол - %1").arg(name)) ? 1 : 0;
    const QString base = name.left(name.size() - ext.size());
    QFile in(datPath(name));
    if (!in.open(QIODevice::ReadOnly))
        return convFail(tr("Не открыт файл %1.").arg(name)) ? 1 : 0;
    QSaveFile out(datPath(base + QStringLiteral(".tov.txt")));
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return convFail(tr("Не открыт файл %1.tov.txt.").arg(base)) ? 1 : 0;
    setRptExecWin(m_rptParent);
    TextStream src(&in, 3);
    TextStream dst(&out, 3);
    static const QString marker = QStringLiteral("JrnSmen: ");
    static const QString goodsKey = QStringLiteral("Товар;сумма=");
    while (!src.atEnd()) {
        const QString line = src.readLine();
        const int at = line.indexOf(marker);
        if (at < 0)
            continue;
        // The search starts behind the marker, so a goods key earlier in the line is not taken.
        const int g = line.indexOf(goodsKey, at + marker.size());
        if (g < 0)
            continue;
        const QString goods = line.mid(g);
        if (ofDepartment3(goods))
            dst.writeTextCrLf(tovWithBarcode(goods));
    }
    // A source that failed to read midway gives no file for the whole.
    if (src.readFailed()) {
        out.cancelWriting();
        return convFail(tr("Ошибка чтения файла %1: %2.").arg(name, in.errorString())) ? 1 : 0;
    }
    if (dst.status() != QTextStream::Ok || !commitWhole(out))
        return convFail(tr("Ошибка записи файла %1.tov.txt.").arg(base)) ? 1 : 0;
    convEnd();
    return 0;
}

// Copies what follows the marker, with no filter and no removal of repeats. The marker must stay
// equal to the text the logging code writes: a log without it gives an empty file and still counts
// as success.
bool KasAdmRpt::rptLogToMrk(const QString &name)
{
    convBeg();
    static const QString ext = QStringLiteral(".log");
    if (!name.endsWith(ext))
        return convFail(tr("Файл не протокол - %1").arg(name));
    const QString base = name.left(name.size() - ext.size());
    QFile in(datPath(name));
    if (!in.open(QIODevice::ReadOnly))
        return convFail(tr("Не открыт файл %1.").arg(name));
    QSaveFile out(datPath(base + QStringLiteral(".mrk.txt")));
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return convFail(tr("Не открыт файл %1.mrk.txt.").arg(base));
    setRptExecWin(m_rptParent);
    TextStream src(&in, 3);
    TextStream dst(&out, 3);
    static const QString marker = QStringLiteral("KtnPrd::markaToBarCode: ");
    while (!src.atEnd()) {
        const QString line = src.readLine();
        const int at = line.indexOf(marker);
        if (at >= 0)
            dst.writeTextCrLf(line.mid(at + marker.size()));
    }
    // A source that failed to read midway gives no file for the whole.
    if (src.readFailed()) {
        out.cancelWriting();
        return convFail(tr("Ошибка чтения файла %1: %2.").arg(name, in.errorString()));
    }
    if (dst.status() != QTextStream::Ok || !commitWhole(out))
        return convFail(tr("Ошибка записи файла %1.mrk.txt.").arg(base));
    convEnd();
    return false;
}

// Runs both log conversions on every log of one folder under dat, and a failure stops neither the
// other conversion nor the next log. For the folder "." the names become "./a.log". A folder
// without logs gives 0.
int KasAdmRpt::rptMrkTovFromLogToMrk(const QString &folder)
{
    const QStringList logs =
        QDir(srabPath + kDat + folder).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    // Each conversion starts its own message: the failed ones are named
    // together at the end.
    QStringList failed;
    for (const QString &f : logs) {
        const QString name = folder + QLatin1Char('/') + f;
        const bool mrkFailed = rptLogToMrk(name);
        // Copied at once, because the convBeg() of the next conversion clears fLastMsg.
        const QString mrkMsg = fLastMsg;
        const bool tovFailed = rptLogToTovOtd(name) != 0;
        if (mrkFailed)
            failed << QStringLiteral("%1 (%2)").arg(name, mrkMsg);
        if (tovFailed)
            failed << QStringLiteral("%1 (%2)").arg(name, fLastMsg);
    }
    // Drops what the last conversion left, so that the text is either empty or the joined list of
    // all failures.
    fLastMsg.clear();
    if (failed.isEmpty())
        return 0;
    lastMsg(1, tr("Не обработаны протоколы: %1").arg(failed.join(QStringLiteral("; "))));
    return 1;
}

// Brings the two return styles together: int methods pass their own result on, bool ones become 1
// for failure and 0 for success. The codes that work on the whole list, and "TSTREP", which reads
// the current row itself, do not use file.
int KasAdmRpt::txtOtchRun(const QString &code, const QString &file)
{
    // Stands for "no branch took the code". A method that returned 4 itself would be reported as
    // not implemented as well, so that value has to stay free.
    int rc = 4;
    if (code == QLatin1String("LVTRPT"))
        rc = rptLogToTxt(file);
    else if (code == QLatin1String("TVBRPT"))
        rc = rptTextToBin(file) ? 1 : 0;
    else if (code == QLatin1String("BVORPT"))
        rc = rptBinToOpr(file) ? 1 : 0;
    else if (code == QLatin1String("BVTXT"))
        rc = rptBinToTxt(file) ? 1 : 0;
    else if (code == QLatin1String("TSTRPT"))
        rc = rptTextTst(file);
    else if (code == QLatin1String("JRNTOTOVOTDRPT"))
        rc = rptJrnToTovOtd(file) ? 1 : 0;
    else if (code == QLatin1String("LOGTOTOVOTDRPT"))
        rc = rptLogToTovOtd(file);
    else if (code == QLatin1String("BVKORVEX"))
        rc = rptBinToVRXrpt(file);
    else if (code == QLatin1String("VSEBVKORVEX"))
        rc = rptAllBinToVRXrpt();
    else if (code == QLatin1String("VSEBVMARKI"))
        rc = rptAllBinToVRXrptMarki();
    else if (code == QLatin1String("TSTREP"))
        rc = rptTstRep() ? 1 : 0;
    else if (code == QLatin1String("JRNMRKTOVTST"))
        rc = rptJrnMrkTovTst(file) ? 1 : 0;
    else if (code == QLatin1String("MRKRPT"))
        rc = rptLogToMrk(file) ? 1 : 0;
    else if (code == QLatin1String("SUPTVB"))
        rc = rptTextToSup(file);
    else if (code == QLatin1String("SUPBVT"))
        rc = rptSupToText(file);
    if (rc == 4) {
        fLastMsg = tr("Отчёт не реализован.");
        SysLog::logText(QStringLiteral("KasAdmRpt::txtOtchRun: %1").arg(code));
    }
    return rc;
}
