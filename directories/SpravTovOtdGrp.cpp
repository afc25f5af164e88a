// Departments and groups of the goods directory: look-ups, the check of
// their taxation systems, conversion of old files, sorting by name, lists of
// goods by department and group, and groups from back-office text files.

#include "tables/ItemFmt.h"
#include "directories/SpravTov.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "common/CodePages.h"
#include "common/FileUtils.h"
#include "tables/TabFileUtils.h"
#include "common/TextStream.h"
#include "directories/Nalogi.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SortMerge.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {



QString fNom() { return QStringLiteral("номер"); }
QString fNazv() { return QStringLiteral("название"); }
QString fNalog() { return QStringLiteral("налог"); }
QString fSyst() { return QStringLiteral("cистема налогообложения"); }  // Latin "c"

int dfltNalog()
{
    return nalogi ? nalogi->getSprTovValDflt(0) : 0;
}

} // namespace

int SpravTov::rowPoNom(const QString &fn, BinTabDsr *dsr, int nom)
{
    // A table that cannot be read has no row of the number.
    if (!fileKesh || fileKesh->setFileAttrIfNew(fn, dsr, false, true, false) < 0)
        return -1;
    const int rows = fileKesh->getRowsOfFile(fn, false);
    for (int i = 0; i < rows; ++i)
        if (fileKesh->getIntFromFile(fn, i, fNom()) == nom)
            return i;
    return -1;
}

bool SpravTov::isDopFr() const
{
    // An additional register is in use unless the settings send everything
    // to the main one.
    return nastrterm && nastrterm->viborFr() != 0;
}

int SpravTov::regSystMask() const
{
    // The set of taxation systems registered in the main register; the
    // register helpers answer it once the fiscal core is in place.
    return -1;
}

// ---------------------------------------------------------------------------
// Departments

int SpravTov::getOtdNalog(int nom)
{
    const int row = rowPoNom(otdFn, otdDsr, nom);
    return row < 0 ? dfltNalog() : fileKesh->getIntFromFile(otdFn, row, fNalog());
}

QString SpravTov::getOtdNazvanie(int nom)
{
    const int row = rowPoNom(otdFn, otdDsr, nom);
    if (row >= 0)
        return fileKesh->getReprFromFile(otdFn, row, fNazv(), QString::fromLatin1(fmtPlain));
    return nom <= 0 ? tr("Сумма") : tr("Отдел ") + QString::number(nom);
}

int SpravTov::getOtdNomSystNalog(int nom)
{
    if (isDopFr())
        return -1;
    const int row = rowPoNom(otdFn, otdDsr, nom);
    return row < 0 ? -1 : fileKesh->getIntFromFile(otdFn, row, fSyst());
}

bool SpravTov::setOtdel(int nom, QByteArray *tovRec)
{
    if (!tovRec || !otdelFld || !nameFld || !nalogFld)
        return false;
    QByteArray rec = *tovRec;
    TabDsr::intToRec(nom, &rec, otdelFld);
    TabDsr::intToRec(getOtdNalog(nom), &rec, nalogFld);
    if (!TabDsr::reprToRec(getOtdNazvanie(nom), &rec, nameFld, false))
        return false;
    *tovRec = rec;
    return true;
}

// ---------------------------------------------------------------------------
// Groups

int SpravTov::getGrpNalog(int nom)
{
    if (isDopFr())
        return dfltNalog();
    const int row = rowPoNom(grpFn, grpDsr, nom);
    return row < 0 ? dfltNalog() : fileKesh->getIntFromFile(grpFn, row, fNalog());
}

int SpravTov::getGrpNdx(int nom)
{
    return rowPoNom(grpFn, grpDsr, nom);
}

int SpravTov::getGrpNomSystNalog(int nom)
{
    const int row = rowPoNom(grpFn, grpDsr, nom);
    return row < 0 ? -1 : fileKesh->getIntFromFile(grpFn, row, fSyst());
}

QString SpravTov::getGrpNazvanie(int nom)
{
    const int row = rowPoNom(grpFn, grpDsr, nom);
    qDebug() << "SpravTov::getGrpNazvanie:" << nom << row << fileKesh->getRowsOfFile(grpFn, false);
    if (row >= 0)
        return fileKesh->getReprFromFile(grpFn, row, fNazv(), QString::fromLatin1(fmtPlain));
    return tr("Группа ") + QString::number(nom);
}

// ---------------------------------------------------------------------------
// Checks and repairs

SpravTovRez SpravTov::testOtdTab()
{
    return testSystNalogTab(false, regSystMask(), isDopFr());
}

SpravTovRez SpravTov::testGrpTab()
{
    return testSystNalogTab(true, regSystMask(), isDopFr());
}

SpravTovRez SpravTov::testSystNalogTab(bool grp, int systMask, bool dopFr)
{
    SpravTovRez rez;
    const QString fn = grp ? grpFn : otdFn;
    const int rows = fileKesh ? fileKesh->getRowsOfFile(fn, false) : 0;
    int one = 0;
    if (rows <= 0 || dopFr || systMask == -1 || !nalogi || nalogi->ifOdnaSystNalogObl(systMask, &one)
        || !(grp ? grpFld : otdelFld))
        return rez;
    for (int i = 0; i < rows; ++i) {
        const int syst = fileKesh->getIntFromFile(fn, i, fSyst());
        const int bit = nalogi->nomToBit(syst + 1);
        qDebug() << "SpravTov::testSystNalogTab:" << i << syst << bit;
        if ((bit & systMask) == 0) {
            const QString nom = fileKesh->getReprFromFile(fn, i, fNom(), QString::fromLatin1(fmtPlain));
            rez.err = 1;
            rez.text = (grp ? tr("Группа %1. Система налогообложения не входит в набор, установленный при регистрации.")
                            : tr("Отдел %1. Система налогообложения не входит в набор, установленный при регистрации."))
                           .arg(nom);
            break;
        }
    }
    return rez;
}

bool SpravTov::isprTab(BinTabDsr *starDsr, BinTabDsr *dsr, const QString &fn)
{
    if (!starDsr || !dsr || dsr->recLen <= 0 || starDsr->recLen <= 0 || !fileKesh)
        return true;
    const int size = fileKesh->fileSize(fn, false);
    BinFldDsr *syst = TabDsr::getTabFld(dsr, fSyst());
    if (size <= 0 || size % dsr->recLen == 0 || !syst)
        return true;
    const std::optional<QByteArray> old = fileKesh->readAll(fn, false);
    if (!old) {
        TabLog::logErrT(tr("Не читается файл <%1>").arg(fn));
        return false;
    }
    QByteArray all;
    const int n = old->size() / starDsr->recLen;
    for (int i = 0; i < n; ++i) {
        QByteArray rec(dsr->recLen, '\0');
        TabDsr::intToRec(0, &rec, syst);
        rec.replace(0, starDsr->recLen, old->mid(i * starDsr->recLen, starDsr->recLen));
        all += rec;
    }
    TabLog::logText(QStringLiteral("SpravTov::isprTab: %1 %2 %3 %4 %5")
                         .arg(fn)
                         .arg(size)
                         .arg(size % dsr->recLen)
                         .arg(old->size() % starDsr->recLen)
                         .arg(all.size()));
    if (!fileKesh->setFile(fn, all)) {
        TabLog::logErrT(tr("Ошибка записи файла <%1>").arg(fn));
        return false;
    }
    return true;
}

bool SpravTov::isprOtdTab()
{
    return isprTab(otdStarDsr, otdDsr, otdFn);
}

bool SpravTov::isprGrpTab()
{
    return isprTab(grpStarDsr, grpDsr, grpFn);
}

// ---------------------------------------------------------------------------
// Sorting and lists

bool SpravTov::sortPoNazvFfn(const QString &ffn, BinTabDsr *dsr)
{
    const int size = fileSize(ffn);
    if (size <= 0)
        return false;
    BinFldDsr *nazv = TabDsr::getTabFld(dsr, fNazv());
    SortMerge sm(size * 2 + size / 2);
    bool ok = nazv != nullptr;
    if (ok && !sm.stTestSort(ffn, dsr, nazv))
        ok = sm.stSort(ffn, dsr, nazv);
    if (!ok) {
        TabLog::logText(sm.errorString() + tr(" Справочник <%1>").arg(ffn));
        return true;
    }
    return !reloadCopy(ffn);
}

// The cache's copy of a file changed on disk is read afresh; false (logged)
// when it cannot be, the copy then still the old content.
bool SpravTov::reloadCopy(const QString &fn)
{
    if (!fileKesh || fileKesh->getKesh(fn) < 0 || fileKesh->reload(fn))
        return true;
    TabLog::logErrT(tr("Не перечитан справочник <%1>").arg(fn));
    return false;
}

bool SpravTov::sortOtd()
{
    const bool err = sortPoNazvFfn(srabPath + otdFn, otdDsr);
    return !reloadCopy(otdFn) || err;
}

bool SpravTov::sortGrp()
{
    const bool err = sortPoNazvFfn(srabPath + grpFn, grpDsr);
    return !reloadCopy(grpFn) || err;
}

QList<int> SpravTov::getIntListNom(const QString &file, BinTabDsr *dsr)
{
    QList<int> list;
    if (fileKesh->setFileAttrIfNew(file, dsr, false, true, true) < 0)
        return list;
    const int rows = fileKesh->getRowsOfFile(file, false);
    for (int i = 0; i < rows; ++i)
        list << fileKesh->getIntFromFile(file, i, fNom());
    return list;
}

QByteArray SpravTov::getRecPoNom(int nom, const QString &file, BinTabDsr *dsr)
{
    if (fileKesh->setFileAttrIfNew(file, dsr, false, true, true) < 0)
        return QByteArray();
    const int rows = fileKesh->getRowsOfFile(file, false);
    for (int i = 0; i < rows; ++i)
        if (fileKesh->getIntFromFile(file, i, fNom()) == nom)
            return fileKesh->getRec(file, i);
    return QByteArray();
}

void SpravTov::sortIntListPoNazv(QList<int> *noms, const QString &file, BinTabDsr *dsr)
{
    if (!noms || noms->isEmpty() || !fileKesh)
        return;
    // The table editor writes the table under its own name: read it afresh.
    // A table that is missing or cannot be read has no rows (logged when it
    // is there): the list is emptied, and the caller lists what it knows.
    if ((fileKesh->setFileAttrIfNew(file, dsr, false, true, true) < 0 || !fileKesh->reload(file))
        && QFileInfo(file).isFile())
        TabLog::logErrT(tr("Не перечитан справочник <%1>").arg(file));
    if (fileKesh->getRowsOfFile(file, false) <= 0) {
        noms->clear();
        return;
    }
    // Departments and groups share the selection file: it takes the layout
    // of the table at hand. Where it cannot be written or sorted the list
    // stays in its order.
    const QString tmp = srabPath + QStringLiteral("/dat/tmp.bin");
    if (fileKesh->setFileAttrIfNew(tmp, dsr, false, true, true) < 0 || fileKesh->setFileDsr(tmp, dsr) < 0)
        return;
    QByteArray all;
    for (int n : qAsConst(*noms))
        all += getRecPoNom(n, file, dsr);
    if (!fileKesh->setFile(tmp, all) || sortPoNazvFfn(tmp, dsr))
        return;
    *noms = getIntListNom(tmp, dsr);
}

void SpravTov::sortOtdList(QList<int> *noms)
{
    sortIntListPoNazv(noms, srabPath + otdFn, otdDsr);
}

void SpravTov::sortGrpList(QList<int> *noms)
{
    sortIntListPoNazv(noms, srabPath + grpFn, grpDsr);
}

bool SpravTov::sortIntListPoTovNazv(QList<int> *recNums, const QString &file, BinTabDsr *dsr)
{
    if (!fileKesh)
        return false;
    // Not cached: the goods file changes behind the cache (reductions,
    // stock), and a cached copy would give stale goods.
    if (fileKesh->setFileAttrIfNew(file, dsr, false, false, true) < 0)
        return false;
    QByteArray all;
    if (recNums) {
        if (recNums->isEmpty())
            return true;
        if (fileKesh->getRowsOfFile(file, false) <= 0) {
            recNums->clear();
            return true;
        }
        for (int n : qAsConst(*recNums))
            all += fileKesh->getRec(file, n);
    } else {
        const std::optional<QByteArray> whole = fileKesh->getFile(file);
        if (!whole)
            return false;
        all = *whole;
    }
    if (fileKesh->setFileAttrIfNew(obpFn, dsr, false, true, true) < 0 || !fileKesh->setFile(obpFn, all)) {
        TabLog::logErrT(tr("Не записан список товаров <%1>").arg(obpFn));
        return false;
    }
    // An unsorted list is still the right goods.
    static_cast<void>(sortPoNazvFfn(obpFn, dsr)); // logged; the list stays in file order
    return true;
}

bool SpravTov::sortTovList(QList<int> *recNums)
{
    return sortIntListPoTovNazv(recNums, srabPath + tovFn, tovDsr);
}

QList<int> SpravTov::getOtdNom()
{
    QList<int> list;
    if (!otdelFld)
        return list;
    const int n = sizeRec();
    for (int i = 0; i < n; ++i) {
        const int o = otdelFromRecord(getRec(i));
        if (!list.contains(o))
            list << o;
    }
    return list;
}

QList<int> SpravTov::getTovRecNumForOtd(int otdel)
{
    QList<int> list;
    if (!otdelFld)
        return list;
    const int n = sizeRec();
    for (int i = 0; i < n; ++i)
        if (otdelFromRecord(getRec(i)) == otdel)
            list << i;
    return list;
}

QList<int> SpravTov::getGrpNomForRecs(QList<int> &recNums)
{
    QList<int> list;
    if (!grpFld)
        return list;
    const int n = sizeRec();
    for (int r : qAsConst(recNums)) {
        if (r < 0 || r >= n)
            continue;
        const int g = fldInt(getRec(r), grpFld);
        if (!list.contains(g))
            list << g;
    }
    return list;
}

QList<int> SpravTov::getTovRecNumForOtdGrp(QList<int> &recNums, int grp)
{
    QList<int> list;
    if (!grpFld)
        return list;
    qDebug() << "SpravTov::getTovRecNumForOtdGrp:" << recNums << grp;
    const int n = sizeRec();
    for (int r : qAsConst(recNums)) {
        if (r < 0 || r >= n)
            continue;
        if (fldInt(getRec(r), grpFld) == grp)
            list << r;
    }
    qDebug() << "SpravTov::/getTovRecNumForOtdGrp:" << list;
    return list;
}

// ---------------------------------------------------------------------------
// Groups from the back office

bool SpravTov::redukcGrp(const QString &txtFile, const QString &binFile, const QString &repFile,
                         int codec, char sep, bool detailed, bool *cutOut)
{
    if (cutOut)
        *cutOut = false;
    QFile rep(repFile);
    if (!rep.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    TextStream out(&rep, 3);
    if (!QFileInfo::exists(txtFile)) {
        out.writeText(tr("Нет файла grp: ") + txtFile + QStringLiteral(".\r\n"));
        out.flush();
        return false;
    }
    QFile txt(txtFile);
    if (!txt.open(QIODevice::ReadOnly)) {
        out.writeText(tr("Не открыт файл grp: ") + txtFile + QStringLiteral(".\r\n"));
        out.flush();
        return false;
    }
    QFile bin(binFile);
    if (!bin.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        out.writeText(tr("Не создан файл dbt: ") + binFile + QStringLiteral(".\r\n"));
        out.flush();
        return false;
    }
    TextStream in(&txt, codec);
    bool ok = true;
    bool writeFailed = false;
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNo;
        const QStringList items = line.split(QLatin1Char(sep));
        int bad = -1;
        int badType = 0;
        QByteArray *rec = TabDsr::strListToRec(grpDsr, items, &bad, true, &badType, true);
        if (rec && bad == -1) {
            if (bin.write(*rec) != rec->size()) {
                TabLog::logText(QStringLiteral("SpravTov::redukcGrp write: ") + line);
                writeFailed = true;
                delete rec;
                break;
            }
        } else {
            out.writeText(line + QStringLiteral("\r\n"));
            if (detailed)
                out.writeText(tr("Ошибка редукции строка %1, поле %2: %3")
                                  .arg(lineNo)
                                  .arg(bad + 1)
                                  .arg(items.value(bad)) + QStringLiteral(".\r\n"));
            else
                out.writeText(tr("Ошибка редукции поле %1: ").arg(bad + 1) + QStringLiteral(".\r\n"));
            ok = false;
        }
        delete rec;
    }
    // A text that failed to read midway gave a part of the groups, the last
    // line maybe cut: its binary file is no directory either.
    const bool readFailed = in.readFailed();
    if (readFailed)
        out.writeText(tr("Ошибка чтения файла grp: ") + txtFile + QStringLiteral(": ") + txt.errorString()
                      + QStringLiteral(".\r\n"));
    // A binary file that could not be written whole (a full disk) holds no
    // groups: it is left empty, so no caller applies a part of it, or a part
    // of a record that would shift every group after it.
    const bool writeCut = !bin.flush() || writeFailed;
    const bool cut = writeCut || readFailed;
    bin.close();
    if (cut) {
        if (writeCut)
            out.writeText(tr("Ошибка записи файла dbt: ") + binFile + QStringLiteral(".\r\n"));
        if (!emptyOrRemove(binFile))
            TabLog::logErrT(tr("Не очищен файл <%1>").arg(binFile));
        if (cutOut)
            *cutOut = true;
        ok = false;
    }
    out.flush();
    txt.close();
    rep.close();
    return ok;
}

bool SpravTov::addSprGrp(const QString &file)
{
    const std::optional<QByteArray> grp = baFromFileOpt(srabPath + grpFn);
    const std::optional<QByteArray> add = baFromFileOpt(file);
    if (!grp || !add)
        return false;
    // Written whole through a new file renamed over the old one.
    return saveFileWhole(srabPath + grpFn, *grp + *add) && reloadCopy(grpFn);
}

bool SpravTov::clrSprGrp()
{
    QFile f(srabPath + grpFn);
    const bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.close();
    return ok && reloadCopy(grpFn);
}

int SpravTov::getGrpSize()
{
    return grpDsr && grpDsr->recLen > 0 ? fileSize(srabPath + grpFn) / grpDsr->recLen : 0;
}

void SpravTov::rplSprGrp(const QString &file)
{
    qDebug() << "SpravTov::rplSprGrp:" << file << grpFn;
    if (!replaceWith(file, srabPath + grpFn) || !reloadCopy(grpFn))
        setErrorString(tr("Ошибка замены справочника групп"), true);
}
