// The file, folder and name helpers of the EGAIS global object.
#include "egais/EgaisGlob.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/Globals.h"
#include "common/SaveFileCommit.h"
#include "common/SysLog.h"
#include "common/TextFiles.h"
#include "common/TextStream.h"
#include "egais/EgaisAdmin.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <optional>

namespace {
const QChar esc(0x1B);

// A new file of the source's bytes at dst, synced with its name and its
// folder's; false, with nothing at dst made, when a step failed or dst is
// taken.
bool copyDurably(const QString &src, const QString &dst)
{
    const std::optional<QByteArray> bytes = baFromFileOpt(src);
    if (!bytes)
        return false;
    const QString temp = saveTempName(dst);
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = out.write(*bytes) == bytes->size() && out.flush() && syncedToDisk(&out);
    out.close();
    // the rename takes no name that is there: a copy already in the
    // sub-folder stays as it is
    if (!written || !renameDurably(temp, dst)) {
        QFile::remove(temp);
        return false;
    }
    return syncFolderOf(QFileInfo(dst).absolutePath());
}
} // namespace

QString EgaisGlob::getSubDirForAkti(int row)
{
    if (!fileKesh || row < 0 || row >= fileKesh->getRowsOfFile(aktiFn, false))
        return QString();
    return getSubDirForNd(fileKesh->getReprFromFile(aktiFn, row, fldNomDok, QString::fromLatin1(fmtPlain))
                              .trimmed()
                              .toLongLong());
}

int EgaisGlob::getAktiNdxForNd(qint64 nd)
{
    if (!fileKesh)
        return -1;
    const int n = fileKesh->getRowsOfFile(aktiFn, false);
    for (int row = 0; row < n; ++row) {
        if (fileKesh->getReprFromFile(aktiFn, row, fldNomDok, QString::fromLatin1(fmtPlain)).trimmed().toLongLong()
            == nd)
            return row;
    }
    return -1;
}

QStringList EgaisGlob::getAllSubDirs(const QString &dir)
{
    // the archive lies in the exchange folder: its real folders only, a link
    // planted there is none
    if (ForeignGround::isForeign(dir)) {
        QStringList out;
        for (const QString &n : getSubDirs(dir))
            if (n.startsWith(QLatin1String("ttn"), Qt::CaseInsensitive))
                out << n;
        return out;
    }
    return QDir(dir).entryList({QStringLiteral("ttn*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

bool EgaisGlob::mkPathSubDir(const QString &sub)
{
    const QString path = prhDir + sub + QLatin1Char('/');
    if (mkpath(path))
        return true;
    SysLog::logErrT(QStringLiteral("Ошибка создания папки %1.").arg(path));
    return false;
}

bool EgaisGlob::subDirFileExists(const QString &sub, const QString &name)
{
    return mkPathSubDir(sub) && QFileInfo::exists(prhDir + sub + QLatin1Char('/') + name);
}

bool EgaisGlob::moveFile(const QString &sub, const QString &name, bool ifNotExists)
{
    const QString src = prhDir + name;
    const QString dst = prhDir + sub + QLatin1Char('/') + name;
    if (ifNotExists && QFileInfo::exists(dst))
        return true;
    if (!QFileInfo::exists(src))
        return true;
    // The copy is on the disk, its bytes, its name in the sub-folder and the
    // sub-folder's name, before the source goes: a power cut leaves the file
    // in one place or in both, never in none nor an empty copy in its place.
    if (!copyDurably(src, dst)) {
        SysLog::logErrT(QStringLiteral("Не скопирован файл %1").arg(name));
        return false;
    }
    if (!QFile::remove(src) || !syncFolderOf(src)) {
        SysLog::logErrT(QStringLiteral("Не удалён файл %1").arg(name));
        return false;
    }
    return true;
}

bool EgaisGlob::moveToSubDirFile(const QString &sub, const QString &name) { return moveFile(sub, name, false); }

bool EgaisGlob::moveToSubDirFileIfNotExists(const QString &sub, const QString &name)
{
    return moveFile(sub, name, true);
}

bool EgaisGlob::moveToSubDir(const QString &sub, const QString &base)
{
    if (!mkPathSubDir(sub))
        return false;
    const bool txt = moveToSubDirFile(sub, base + QStringLiteral(".txt"));
    const bool xml = moveToSubDirFile(sub, base + QStringLiteral(".xml"));
    return txt && xml;
}

bool EgaisGlob::moveToSubDirIfNotExists(const QString &sub, const QString &base)
{
    if (!mkPathSubDir(sub))
        return false;
    const bool txt = moveToSubDirFileIfNotExists(sub, base + QStringLiteral(".txt"));
    const bool xml = moveToSubDirFileIfNotExists(sub, base + QStringLiteral(".xml"));
    return txt && xml;
}

QString EgaisGlob::fileToString(const QString &name, bool *ok, bool fullPath) const
{
    QFile f(inPrh(name, fullPath));
    const bool readable = f.open(QIODevice::ReadOnly);
    f.close();
    if (ok)
        *ok = readable;
    return readable ? readAllFile(&f) : QString();
}

bool EgaisGlob::stringToFile(const QString &name, const QString &text, bool fullPath)
{
    // Written aside and put in place whole: a failed write keeps the old copy.
    const QString path = inPrh(name, fullPath);
    QSaveFile f(path);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) {
        lastMsg(1, QStringLiteral("Не открыт файл %1.").arg(path));
        return false;
    }
    bool written = false;
    {
        TextStream ts(&f, 3);
        ts.writeText(text);
        written = ts.status() == QTextStream::Ok;
    }
    // Not committed, the copy aside goes with the object.
    if (!written || !commitWhole(f)) {
        lastMsg(1, QStringLiteral("Не записан файл %1.").arg(path));
        return false;
    }
    return true;
}

QString EgaisGlob::pervStr(const QString &name, bool fullPath) const
{
    return readPervStr(inPrh(name, fullPath)).trimmed();
}

QStringList EgaisGlob::pervStrToSl(const QString &name, bool fullPath) const
{
    const QString line = pervStr(name, fullPath);
    if (line.isEmpty())
        return QStringList();
    return splitEscSemiCol(line.mid(1), Qt::SkipEmptyParts);
}

QStringList EgaisGlob::splitEscSemiCol(const QString &line, Qt::SplitBehavior b)
{
    QStringList parts = line.split(QLatin1Char(';'), b);
    // An escaped ";" is ESC "_", so it never splits; put it back.
    for (QString &p : parts)
        p.replace(QString(esc) + QLatin1Char('_'), QStringLiteral(";"));
    return parts;
}

QString EgaisGlob::getPre(const QString &text)
{
    const int i = text.indexOf(QLatin1String("<pre"));
    return i < 0 ? QString() : text.mid(i);
}

QString EgaisGlob::readXmlObr(const QString &name, bool *ok)
{
    const QString text = readAllFile(srabPath + QStringLiteral("/egais/") + name);
    if (!text.isEmpty()) {
        SysLog::logText(QStringLiteral("Файл <%1> найден в папке <egais>").arg(name));
        if (ok)
            *ok = true;
        return text;
    }
    SysLog::logErrT(QStringLiteral("В папке <egais> нет файла <%1>.").arg(name));
    if (ok)
        *ok = false;
    return QString();
}

bool EgaisGlob::testKeyFile(const QString &name)
{
    QFile in(name);
    if (!in.open(QIODevice::ReadOnly))
        return true;
    if (in.size() == 0)
        return false;
    QTextStream ts(&in);
    ts.setCodec("UTF-8");
    QStringList lines;
    bool whole = true;
    // A read that fails ends the walk: the list is not rewritten from a part.
    while (!textAtEnd(ts)) {
        const QString line = ts.readLine().trimmed();
        lines << line;
        if (line.isEmpty() || !(line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('@'))))
            whole = false;
    }
    if (textReadFailed(ts))
        return true;
    in.close();
    if (whole)
        return false;
    QString text;
    QString rec;
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('@'))) {
            if (!rec.isEmpty())
                text += rec + QStringLiteral("\r\n");
            rec = line;
        } else {
            rec += QLatin1Char(' ') + line;
        }
    }
    if (!rec.isEmpty())
        text += rec + QStringLiteral("\r\n");
    // The repaired list takes the old one's place in one rename, on the disk
    // before it: a power cut leaves the one list or the other, never none.
    return !saveFileWhole(name, text.toUtf8());
}

bool EgaisGlob::isWayBillAct(const QString &type) const
{
    return type.toUpper() == (QStringLiteral("WAYBILLACT") + protVerTtn).toUpper();
}

// The number that remains of a name once every word is taken out; -1 when
// the name must hold the word and does not.
static int numWithout(const QString &name, const QString &word, bool needWord, bool *ok)
{
    QString up = name.toUpper();
    if (needWord && !up.contains(word)) {
        if (ok)
            *ok = false;
        return -1;
    }
    bool parsed = false;
    const int n = up.remove(word).toInt(&parsed, 10);
    if (ok)
        *ok = parsed;
    return parsed ? n : -1;
}

int EgaisGlob::getWbNom(const QString &name, bool *ok) const
{
    return numWithout(name, (QStringLiteral("WAYBILL") + protVerTtn).toUpper(), true, ok);
}

int EgaisGlob::getFbNom(const QString &name, bool *ok) const
{
    if (protVerTtn.isEmpty())
        return numWithout(name, QStringLiteral("FORMBREGINFO"), false, ok);
    return numWithout(name, QStringLiteral("FORM2REGINFO"), true, ok);
}

QString EgaisGlob::getTicketFn(const QString &url, const QString &prefix)
{
    if (url.isEmpty())
        return QString();
    const int i = url.toUpper().indexOf(QLatin1String("TICKET"));
    if (i < 0)
        return QString();
    // the id becomes part of a file name: only a plain name will do
    const QString id = url.mid(i + 7);
    if (!id.isEmpty() && !EgaisAdmin::isSafeSegment(id))
        return QString();
    return QStringLiteral("%1Ticket%2.xml").arg(prefix, id);
}

QString EgaisGlob::getReplyFn(const QString &url, const QString &prefix)
{
    const int i = url.indexOf(QLatin1String("out/"));
    if (url.isEmpty() || i < 0)
        return QString();
    const QString rest = url.mid(i + 4);
    const int s = rest.indexOf(QLatin1Char('/'));
    const QString a = s < 0 ? rest : rest.left(s);
    const QString b = s < 0 ? QString() : rest.mid(s + 1);
    if (!EgaisAdmin::isSafeSegment(a) || (s >= 0 && !EgaisAdmin::isSafeSegment(b)))
        return QString();
    return QStringLiteral("%1%2%3.xml").arg(prefix, a, b);
}

QStringList EgaisGlob::testRegIdSubDir(const QString &dir, const QString &txtName) const
{
    const QString line = readPervStr(dir + txtName);
    if (!kfxOtvetEgais || line.isEmpty() || line.at(0) != kfxOtvetEgais->sep)
        return QStringList();
    const QStringList f = splitEscSemiCol(line.mid(1).trimmed());
    if (f.size() > 3 && (isWayBillAct(f.at(0)) || isWayBill(f.at(0))) && !f.at(1).isEmpty())
        return f;
    return QStringList();
}

QStringList EgaisGlob::testInfoVer(const QString &txtName) const
{
    const QString line = readPervStr(prhDir + txtName);
    if (!kfxOtvetEgais || line.isEmpty() || line.at(0) != kfxOtvetEgais->sep)
        return QStringList();
    const QStringList f = splitEscSemiCol(line.mid(1).trimmed());
    if (f.size() > 2 && f.at(0).toUpper() == QLatin1String("INFOVERSIONTTN") && !f.at(1).isEmpty())
        return f;
    return QStringList();
}

QString EgaisGlob::dataToDigs(const QString &s)
{
    QString out;
    for (const QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

qint64 EgaisGlob::dataToInt64(const QString &s)
{
    const QString d = dataToDigs(s);
    bool ok = false;
    const qint64 v = d.toLongLong(&ok);
    return d.isEmpty() || !ok ? -1 : v;
}
