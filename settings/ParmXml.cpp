#include "settings/ParmXml.h"

#include "common/ForeignRoot.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "common/FileUtils.h"
#include "tables/TabFileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

ParmXml *parmXml = nullptr;

namespace {

const char *const kFieldsSuffix = "/Конфигурация полей";

QString tr_(const char *text)
{
    return QCoreApplication::translate("ParmXml", text);
}

// A path in the work folder (srabPath may or may not end with "/").
QString work(const QString &name)
{
    return srabPath.endsWith(QLatin1Char('/')) ? srabPath + name : srabPath + QLatin1Char('/') + name;
}

QString prmDir() { return work(QStringLiteral("prm")); }
QString xmlDir() { return work(QStringLiteral("prmxml")); }
QString xmlBakDir() { return work(QStringLiteral("prmxmlbak")); }
QString prmBakDir() { return work(QStringLiteral("prmbak")); }


// The leftovers of saves cut short (a power cut) in a folder: no table nor
// copy, they are removed.
void removeSaveLeftovers(const QString &dir)
{
    const QStringList pattern(QLatin1Char('*') + QLatin1String(kSaveTempSuffix));
    for (const QString &n : QDir(dir).entryList(pattern, QDir::Files | QDir::Hidden))
        QFile::remove(dir + QLatin1Char('/') + n);
}

// The files of a folder matching the pattern, leftovers of saves removed.
QStringList listNames(const QString &dir, const QString &pattern)
{
    removeSaveLeftovers(dir);
    return QDir(dir).entryList(QStringList() << pattern, QDir::Files, QDir::Name);
}

bool isNoCopyName(const QString &name)
{
    // "prpolz.kod" holds the initial login codes: no table describes it,
    // and no readable copy of it is written.
    return name == QLatin1String("dirinfo") || name == QLatin1String("tovari.kfg")
           || name == QLatin1String("prpolz.kod");
}

// The whole file; ok is false when it cannot be read.
QByteArray readWhole(const QString &path, bool *ok)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *ok = false;
        return QByteArray();
    }
    const QByteArray data = f.readAll();
    *ok = data.size() == f.size();
    return data;
}

} // namespace

ParmXml::ParmXml() = default;

void ParmXml::lastMsg(int err, const QString &text)
{
    if (!msgHead.isEmpty()) {
        if (err)
            SysLog::logErrT(msgHead);
        else
            SysLog::logText(msgHead);
    }
    if (err)
        SysLog::logErrT(text);
    else
        SysLog::logText(text);
    if (!lastMsgText.isEmpty())
        lastMsgText += QLatin1String("\r\n");
    lastMsgText += msgHead.isEmpty() ? text : msgHead + QLatin1String("\r\n") + text;
    msgHead.clear();
}

void ParmXml::startOperation()
{
    lastMsgText.clear();
    msgHead.clear();
}

// ---------------------------------------------------------------------------
// Writing the copies

TypeParmRez ParmXml::parmListToXml(const QStringList &names)
{
    // The store's message text is left alone; a copy not written is logged
    // and named in the result: its table would be rebuilt from the old copy
    // at the next start.
    TypeParmRez rez;
    for (const QString &name : names) {
        if (tabDsr && tabDsr->fileToXmlFile(name, QStringLiteral("prm"), true))
            continue;
        const QString text = tr_("Не записана копия таблицы параметров %1: %2.")
                                 .arg(name, tabDsr ? tabDsr->getErrText() : QString());
        SysLog::logErrT(text);
        rez.code = 2;
        rez.text += rez.text.isEmpty() ? text : QLatin1String("\r\n") + text;
    }
    return rez;
}

// Logs the message as an error and gives it back as the result of an
// operation that was not done.
TypeParmRez ParmXml::failed(const QString &text)
{
    lastMsg(1, text);
    TypeParmRez rez;
    rez.code = 1;
    rez.text = lastMsgText;
    return rez;
}

QString ParmXml::dirinfoLine(const QString &fileName) const
{
    QString table;
    if (BinTabDsr *dsr = fileKesh->getFileDsr(QStringLiteral("/prm/") + fileName)) {
        table = dsr->name;
        const QString suffix = QString::fromUtf8(kFieldsSuffix);
        if (table.endsWith(suffix))
            table.chop(suffix.size());
    }
    return table.leftJustified(40, QLatin1Char(' ')) + QLatin1Char(' ') + fileName + QLatin1String("\r\n");
}

// Starts a writing of copies by keeping the old copies aside; false, with the
// result in *rez, where there are no tables or the old copies cannot be kept.
bool ParmXml::startCopies(TypeParmRez *rez)
{
    startOperation();
    *rez = TypeParmRez();
    if (!QDir(prmDir()).exists())
        return false;
    if (!cpyPath(xmlDir(), xmlBakDir())) {
        *rez = failed(tr_("Не скопирована папка %1.").arg(xmlDir()));
        return false;
    }
    return true;
}

TypeParmRez ParmXml::parmToXml()
{
    TypeParmRez rez;
    if (!startCopies(&rez))
        return rez;
    // The folder is not emptied first: every copy is replaced in place, and
    // the copies of tables that are gone are removed once all are written.
    if (!mkpath(xmlDir()))
        return failed(tr_("Не создана папка %1.").arg(xmlDir()));
    const QStringList tables = listNames(prmDir(), QStringLiteral("*.*"));
    if (tables.isEmpty())
        return failed(tr_("Нет таблиц."));
    QStringList names;
    for (const QString &n : tables)
        if (n != QLatin1String("tovari.kfg"))
            names << n;
    return toXmlList(names, QStringList(), true);
}

TypeParmRez ParmXml::parmToXmlList(const QStringList &names, const QStringList &skip)
{
    TypeParmRez rez;
    if (!startCopies(&rez))
        return rez;
    if (names.isEmpty())
        return rez;
    return toXmlList(names, skip, false);
}

// Writes the copies of the named tables, each replacing its old copy only
// once complete, then removes (with dropStale, and only when every copy was
// written) the copies of tables not named, and writes dirinfo whole, listing
// every copy present. A power cut at any moment leaves each copy old or new.
TypeParmRez ParmXml::toXmlList(const QStringList &names, const QStringList &skip, bool dropStale)
{
    TypeParmRez rez;
    // The folder is made when missing, so that a first save creates the
    // copies instead of failing on the listing.
    if (!mkpath(xmlDir()))
        return failed(tr_("Ошибка создания папки %1.").arg(xmlDir()));
    bool anyFailed = false;
    QSet<QString> written;
    for (const QString &name : names) {
        if (skip.contains(name + QLatin1String(".xml")) || isNoCopyName(name))
            continue;
        bool ok;
        QString err;
        if (name.endsWith(QLatin1String(".xml"))) {
            ok = replaceFromCopy(prmDir() + QLatin1Char('/') + name,
                                 xmlDir() + QLatin1Char('/') + name + QLatin1String(".xml"));
            if (!ok)
                err = tr_("Файл не скопирован");
        } else {
            ok = tabDsr->fileToXmlFile(name, QStringLiteral("prm"), true);
            if (!ok)
                err = tabDsr->getErrText();
        }
        if (ok) {
            written.insert(name + QLatin1String(".xml"));
        } else {
            lastMsg(1, tr_("- %1. %2.").arg(name, err));
            anyFailed = true;
        }
    }
    QByteArray listing;
    for (const QString &copy : copyNames()) {
        if (dropStale && !anyFailed && !written.contains(copy)) {
            if (QFile::remove(xmlDir() + QLatin1Char('/') + copy))
                continue;
        }
        listing += dirinfoLine(copy.left(copy.size() - 4)).toUtf8();
    }
    if (!saveFileWhole(xmlDir() + QLatin1String("/dirinfo"), listing)) {
        lastMsg(1, tr_("Не записан файл dirinfo."));
        anyFailed = true;
    }
    if (!anyFailed) {
        lastMsg(0, tr_("Таблицы параметров преобразованы без ошибок."));
    } else {
        lastMsg(1, tr_("Таблицы параметров преобразованы с ошибками."));
        rez.code = 2;
    }
    rez.text = lastMsgText;
    return rez;
}

TypeParmRez ParmXml::parmToXmlSave()
{
    const SysLog *load = SysLog::startUp();
    const QDateTime start = load ? load->startTime : QDateTime();
    qDebug() << "ParmXml::parmToXmlSave:" << start;
    return saveChanged(start, true, false);
}

TypeParmRez ParmXml::parmToXmlVihod(const QDateTime &refTime, bool byTime)
{
    qDebug() << "ParmXml::parmToXmlVihod:" << refTime << byTime;
    return saveChanged(refTime, byTime, true);
}

// Writes the copies that are missing and, when byTime is set, those of the
// tables modified after refTime (with copyOlder only when the copy is older
// than the table).
TypeParmRez ParmXml::saveChanged(const QDateTime &refTime, bool byTime, bool copyOlder)
{
    startOperation();
    TypeParmRez rez;
    if (!QDir(prmDir()).exists())
        return rez;
    const QStringList tables = listNames(prmDir(), QStringLiteral("*.*"));
    if (tables.isEmpty())
        return failed(tr_("Нет таблиц."));
    QStringList selected;
    for (const QString &name : tables) {
        const QFileInfo fi(prmDir() + QLatin1Char('/') + name);
        if (isNoCopyName(name))
            continue;
        const QFileInfo copy(xmlDir() + QLatin1Char('/') + name + QLatin1String(".xml"));
        if (!copy.exists())
            selected << name;
        else if (byTime && fi.lastModified() > refTime && (!copyOlder || copy.lastModified() < fi.lastModified()))
            selected << name;
    }
    return parmToXmlList(selected, slSkipXml);
}

// ---------------------------------------------------------------------------
// Loading the tables

void ParmXml::setDecimalPoint(bool onlyIfChanged, bool lenient)
{
    QString id;
    const QString path = sysAdm->getBinFileName(tr_("Настройки ККТ/"), tr_("Десятичная точка"), &id);
    if (!path.isEmpty() && !id.isEmpty() && tabDsr->fileFromXmlFile(id, QStringLiteral("prm"), onlyIfChanged, lenient)) {
        setDecimalPlaces(fileKesh->getReprFromFile(path, 0, QStringLiteral("сумма:десятичная точка"), QString::fromLatin1(fmtPlain)).toInt(),
                         fileKesh->getReprFromFile(path, 0, QStringLiteral("количество:десятичная точка"), QString::fromLatin1(fmtPlain)).toInt());
    } else {
        dpSumma = 2;
        dpKolvo = 3;
    }
}

QStringList ParmXml::copyNames() const
{
    return listNames(xmlDir(), QStringLiteral("*.xml"));
}

TypeParmRez ParmXml::parmFromXmlIfNotEq()
{
    startOperation();
    msgHead = tr_("Создание папки параметров.");
    if (!QDir(xmlDir()).exists())
        return failed(tr_("Нет папки %1.").arg(xmlDir()));
    if (!mkpath(prmDir()))
        return failed(tr_("Ошибка создания папки %1.").arg(prmDir()));
    removeSaveLeftovers(prmDir());
    const QStringList copies = copyNames();
    if (copies.isEmpty())
        return failed(tr_("Нет таблиц."));
    setDecimalPoint(true, false);
    return parmFromListXmlIfNotEq(copies, slSkipXml, true, false);
}

TypeParmRez ParmXml::parmFromListXmlIfNotEq(const QStringList &names, const QStringList &skip, bool asInfo,
                                            bool perTable)
{
    return fromList(names, skip, asInfo, perTable, IfNotEq);
}

TypeParmRez ParmXml::parmFromErrListXmlIfNotEq(bool asInfo, bool perTable)
{
    const QStringList errs = slErrXml;
    const QStringList skip = slSkipXml;
    return parmFromListXmlIfNotEq(errs, skip, asInfo, perTable);
}

void ParmXml::remFromErrListXml(const QString &path)
{
    QString name = path;
    name.remove(QStringLiteral("/prm/"));
    slErrXml.removeOne(name + QLatin1String(".xml"));
}

TypeParmRez ParmXml::parmFromListXml(const QStringList &names, bool asInfo)
{
    return fromList(names, QStringList(), asInfo, true, Always);
}

// Makes target a byte copy of copyPath: written beside it and renamed into
// place, so a failed write leaves the old file as it was.
bool ParmXml::replaceFromCopy(const QString &copyPath, const QString &target)
{
    bool ok = true;
    const QByteArray data = readWhole(copyPath, &ok);
    return ok && saveFileWhole(target, data);
}

TypeParmRez ParmXml::fromList(const QStringList &names, const QStringList &skip, bool asInfo, bool perTable,
                              LoadMode mode)
{
    TypeParmRez rez;
    startOperation();
    slErrXml.clear();
    if (names.isEmpty())
        return rez;
    bool failed = false;
    for (const QString &copy : names) {
        if (skip.contains(copy))
            continue;
        const QString base = copy.left(copy.size() - 4);
        const QString copyPath = xmlDir() + QLatin1Char('/') + copy;
        const QString target = prmDir() + QLatin1Char('/') + base;
        bool ok;
        QString err;
        if (base.endsWith(QLatin1String(".xml"))) {
            bool same = false;
            if (mode == IfNotEq) {
                bool r1 = true, r2 = true;
                const QByteArray a = readWhole(copyPath, &r1);
                const QByteArray b = readWhole(target, &r2);
                same = r1 && QString::fromUtf8(a) == QString::fromUtf8(b) && (r2 || a.isEmpty());
            }
            ok = same || replaceFromCopy(copyPath, target);
            if (!ok)
                err = tr_("Файл не скопирован");
        } else {
            ok = tabDsr->fileFromXmlFile(base, QStringLiteral("prm"), mode == IfNotEq, mode == IfNotEq);
            if (!ok)
                err = tabDsr->getErrText();
        }
        if (ok)
            continue;
        // A failed table keeps its file (it is replaced only when complete);
        // one that has none gets the backup's.
        const bool restored = QFileInfo::exists(target)
                              || QFile::copy(prmBakDir() + QLatin1Char('/') + base, target);
        const QString status = restored ? tr_("Оставлен старый") : tr_("Пропущен");
        if (perTable)
            lastMsg(asInfo ? 0 : 1, tr_("Файл prm/%1. %2. %3.").arg(base, err, status));
        slErrXml << copy;
        failed = true;
    }
    if (!failed) {
        lastMsg(0, tr_("Папка параметров создана без ошибок."));
    } else {
        lastMsg(asInfo ? 0 : 1, tr_("Папка параметров создана с ошибками."));
        rez.code = 2;
    }
    rez.text = lastMsgText;
    return rez;
}

TypeParmRez ParmXml::parmFromXml()
{
    startOperation();
    msgHead = tr_("Создание папки параметров.");
    if (!QDir(xmlDir()).exists())
        return failed(tr_("Нет папки %1.").arg(xmlDir()));
    // The copies are listed before anything is touched: without copies the
    // tables stay as they are.
    const QStringList copies = copyNames();
    if (copies.isEmpty())
        return failed(tr_("Нет таблиц."));
    if (QDir(prmDir()).exists() && !cpyPath(prmDir(), prmBakDir()))
        return failed(tr_("Ошибка копирования папки %1 в папку %2.").arg(prmDir(), prmBakDir()));
    // The folder is not emptied: each table is rebuilt in place and replaced
    // only when complete, so a power cut leaves every table old or new, and
    // the files that have no copy (the goods field configuration, tables
    // never saved) stay as they are.
    if (!mkpath(prmDir()))
        return failed(tr_("Ошибка создания папки %1.").arg(prmDir()));
    setDecimalPoint(false, false);
    return parmFromListXml(copies, true);
}

int ParmXml::testFrSlXmlErr(const QString &frPrefix, const QString &dopFrPrefix)
{
    if (slErrXml.isEmpty())
        return 1;
    const SysLog *load = SysLog::startUp();
    const QString dusId = load ? load->dusId : QString();
    const QString skdId = load ? load->skdId : QString();
    // An empty identifier means no such system is active: the prefix test
    // is skipped, so its tables never pass for another system's.
    auto startsWithId = [](const QString &entry, const QString &id) {
        return !id.isEmpty() && entry.startsWith(id);
    };
    auto dropForeign = [this, &startsWithId](const QString &family, const QString &id) {
        bool removed = true;
        while (removed) {
            removed = false;
            for (int i = 0; i < slErrXml.size(); ++i) {
                const QString &e = slErrXml.at(i);
                if (e.startsWith(family) && e.size() > 3 && !startsWithId(e, id)) {
                    slErrXml.removeAt(i);
                    removed = true;
                    break;
                }
            }
        }
    };
    dropForeign(QStringLiteral("dus"), dusId);
    dropForeign(QStringLiteral("skd"), skdId);
    for (int i = 0; i < slErrXml.size(); ++i) {
        const QString &e = slErrXml.at(i);
        if (!e.startsWith(QLatin1String("fr")) && !e.startsWith(QLatin1String("dopfr")) && !startsWithId(e, dusId)
            && !startsWithId(e, skdId)) {
            qDebug() << "ParmXml::testFrSlXmlErr error --------------------------------------------- i:" << i << e;
            return 0;
        }
    }
    for (int i = 0; i < slErrXml.size(); ++i) {
        const QString &e = slErrXml.at(i);
        if (e.startsWith(frPrefix + QLatin1Char('.')) || e.startsWith(dopFrPrefix + QLatin1Char('.'))) {
            qDebug() << "ParmXml::testFrSlXmlErr error --------------------------------------------- i:" << i << e;
            return 0;
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Update folders

TypeParmRez ParmXml::parmtabObnov(const QString &refName, const QString &newName, const QString &delName)
{
    TypeParmRez rez;
    const QString ref = sobmPath + QLatin1Char('/') + refName;
    const QString neu = sobmPath + QLatin1Char('/') + newName;
    auto fail = [&rez](const QString &text) {
        rez.code = 1;
        rez.text = text;
        return rez;
    };
    // Without an exchange folder the update trees would land at the root of
    // the file system.
    if (sobmPath.isEmpty())
        return fail(tr_("Нет папки %1.").arg(ref));
    // Everything below the exchange folder is reached from its root: a link
    // planted for a folder or a file there is no folder, is emptied as a
    // link and never leads into the work folder; a pipe is never read.
    ForeignRoot obm(sobmPath);
    if (!obm.isRealFolder(refName))
        return fail(tr_("Нет папки %1.").arg(ref));
    const auto emptied = [&obm](const QString &dir) {
        if (!obm.makePath(dir))
            return false;
        bool ok = true;
        for (const ForeignRoot::Entry &e : obm.entries(dir).value_or(QList<ForeignRoot::Entry>()))
            if (e.kind != ForeignRoot::Kind::Folder && !obm.remove(dir + QLatin1Char('/') + e.name))
                ok = false;
        return ok;
    };
    for (const QString &dir : {newName, delName})
        if (!emptied(dir))
            return fail(tr_("Не создана папка %1.").arg(obm.pathOf(dir)));
    QStringList refused;
    for (const char *sub : {"prmxml", "err", "sys", "tab", "usr"}) {
        const QString s = QString::fromLatin1(sub);
        const QString newSub = newName + QLatin1Char('/') + s;
        const QString delSub = delName + QLatin1Char('/') + s;
        for (const QString &dir : {newSub, delSub})
            if (!emptied(dir))
                return fail(tr_("Не создана папка %1.").arg(obm.pathOf(dir)));
        const QString workSub = work(s);
        for (const QString &f : listNames(workSub, QStringLiteral("*.*"))) {
            bool okWork = true;
            const QByteArray mine = readWhole(workSub + QLatin1Char('/') + f, &okWork);
            const QString refFile = refName + QLatin1Char('/') + s + QLatin1Char('/') + f;
            const bool inRef = obm.hasEntry(refFile);
            // Only a file as long as the program's own can be the same: the
            // bound of the read is that length, a longer one is different
            // unread. Any other that cannot be read whole counts as
            // different, and the operator is told which.
            const std::optional<ForeignRoot::Entry> e = inRef ? obm.stat(refFile) : std::nullopt;
            const bool sameSize = e && e->kind == ForeignRoot::Kind::File && e->size == mine.size();
            const std::optional<QByteArray> theirs = inRef && (sameSize || !e || e->kind != ForeignRoot::Kind::File)
                                                         ? obm.readFile(refFile, mine.size())
                                                         : std::nullopt;
            if (inRef && sameSize && !theirs)
                refused << ForeignRoot::refusedText(obm.pathOf(refFile));
            else if (inRef && e && e->kind != ForeignRoot::Kind::File)
                refused << ForeignRoot::refusedText(obm.pathOf(refFile));
            if (inRef && okWork && theirs && mine == *theirs)
                continue;
            if (!okWork || !obm.createNew(newSub + QLatin1Char('/') + f, mine))
                return fail(tr_("Не скопирован файл %1.").arg(f));
        }
        for (const QString &dir : {newSub, delSub})
            if (obm.entries(dir).value_or(QList<ForeignRoot::Entry>()).isEmpty())
                static_cast<void>(obm.remove(dir)); // an empty folder only tidies the tree: it may stay
    }
    rez.text = tr_("Папки обновлений созданы: %1.").arg(neu);
    if (!refused.isEmpty())
        rez.text += QStringLiteral("\r\n") + refused.join(QStringLiteral("\r\n"));
    return rez;
}
