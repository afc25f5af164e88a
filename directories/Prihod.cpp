/*
 * Keeps the numbered act files of goods receipts and the list that indexes them. Construction
 * first opens the list and then the options, and builds the act layout from the built-in one with
 * fields borrowed from the goods directory; the other methods rely on the descriptors and paths
 * set there. A new act takes its number from the options, and that number fixes its file name.
 * Scanning the folder goes the other way, from file names back to numbers, and brings the list
 * into line with the files found. Failures are logged, and those of the later file operations are
 * also gathered as text for the caller.
 */
#include "directories/Prihod.h"

#include "directories/KkNames.h"
#include "directories/SpravTov.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/TabLog.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

QString folderPrh() { return QStringLiteral("Приём товара/"); }
QString tabAkti() { return QStringLiteral("Приём товара/Акты"); }
QString tabOpt() { return QStringLiteral("Приём товара/Опции"); }
QString tabAkt() { return QStringLiteral("Приём товара/Акт приёма"); }
// Its 8 characters are counted in by nomdocFromPrhFn, so a suffix of another length needs a change
// there too.
QString prhSuffix() { return QStringLiteral(".prh.bin"); }

// Replaces the act's field by a copy of the goods field; a goods layout
// without it leaves the act without the field.
void takeGoodsFld(QList<BinFldDsr *> *flds, const QString &name, BinFldDsr *goods)
{
    const int i = TabDsr::getBinFldDsrNdx(name, flds);
    if (i < 0)
        return;
    if (!goods) {
        flds->removeAt(i);
        return;
    }
    // The goods directory keeps its own descriptor; the copy takes the act's field name so that
    // later lookups by that name find it.
    BinFldDsr *c = new BinFldDsr(*goods);
    c->name = name;
    (*flds)[i] = c;
}

} // namespace

// The list is opened before the folder is set up, and a failure in the first step skips the
// second. The outcome reaches the caller only through `ok`, so the object must not be used when it
// is false.
Prihod::Prihod(const QString &folder, bool *ok, QObject *parent) : QObject(parent)
{
    qDebug() << "Prihod::Prihod:" << folder;
    bool r = init();
    if (r)
        r = setDirDsr(folder);
    if (ok)
        *ok = r;
    qDebug() << "Prihod::/Prihod:" << r;
}

Prihod::~Prihod() = default;

bool Prihod::init()
{
    aktiFn = sysAdm ? sysAdm->getBinFileName(folderPrh(), QStringLiteral("Акты")) : QString();
    aktiDsr = tabDsr->getBinTabDsr(tabAkti());
    if (!aktiDsr) {
        TabLog::logErrT(tr("Приём товара. Нет описателя файла - <%1>.").arg(aktiFn));
        return false;
    }
    // Acts are found by their number, so a list without this field cannot be used at all.
    nomDocFld = TabDsr::getTabFld(aktiDsr, QStringLiteral("ном.док."));
    if (!nomDocFld) {
        TabLog::logErrT(tr("Приём товара. Нет поля <ном.док.>."));
        return false;
    }
    // The act's number of records; a list without the field shows none.
    razmerFld = TabDsr::getTabFld(aktiDsr, QStringLiteral("размер"));
    if (fileKesh->setFileAttr(aktiFn, aktiDsr, false, true, false) < 0) {
        TabLog::logErrT(tr("Приём товара. Не читается файл актов - <%1>.").arg(aktiFn));
        return false;
    }
    return true;
}

// Builds everything that depends on the acts folder. `folder` must end with "/", because file
// names are appended to it directly. On false, some members may already be set.
bool Prihod::setDirDsr(const QString &folder)
{
    qDebug() << "Prihod::setDirDsr:" << folder;
    dir = folder;
    optDsr = tabDsr->getBinTabDsr(tabOpt());
    if (!optDsr) {
        TabLog::logNoKfg(tabOpt());
        return false;
    }
    optFn = sysAdm ? sysAdm->getBinFileName(folderPrh(), QStringLiteral("Опции")) : QString();
    if (optFn.isEmpty()) {
        TabLog::logTabNoFile(tabOpt());
        return false;
    }
    if (fileKesh->setFileAttr(optFn, optDsr, false, true, false) < 0) {
        TabLog::logErrT(tr("Приём товара. Не читается файл опций - <%1>.").arg(optFn));
        return false;
    }

    BinTabDsr *akt = tabDsr->getBinTabDsr(tabAkt());
    if (!akt) {
        TabLog::logNoKfg(tabAkt());
        return false;
    }
    // A layout of its own: the built-in description stays as it was read.
    BinTabDsr *own = TabDsr::copyBinTabDsr(akt);
    own->flds = new QList<BinFldDsr *>;
    for (BinFldDsr *f : *akt->flds)
        own->flds->append(f ? new BinFldDsr(*f) : nullptr);
    SpravTov *st = spravtov;
    // Without a goods directory, or without one of these fields in it, the field is removed from
    // the act layout and the check further down fails the set-up.
    takeGoodsFld(own->flds, QStringLiteral("штрихкод"), st ? st->barcodeFld : nullptr);
    takeGoodsFld(own->flds, QStringLiteral("код"), st ? st->kodFld : nullptr);
    takeGoodsFld(own->flds, QStringLiteral("цена"), st ? st->cenaFld : nullptr);
    BinFldDsr *name = TabDsr::getTabFld(own, QStringLiteral("название"));
    // The act's own name field is kept if it has a length; length 0 means that the size is to come
    // from the goods directory.
    if (name && name->len == 0 && st && st->nameFld)
        takeGoodsFld(own->flds, QStringLiteral("название"), st->nameFld);
    // The borrowed fields may differ in length from those they replace, so the old default record
    // no longer fits and is dropped before the layout is worked out again.
    own->dfltRec.clear();
    if (!TabDsr::setRelLenTab(own) || !TabDsr::setDfltTab(own)) {
        TabLog::logErrT(tr("Приём товара. Ошибка описателя <%1>.").arg(tabAkt()));
        return false;
    }
    own->rows = 0;
    aktDsr = own;

    // Looked up only now, since pointers taken before the replacement would refer to descriptors
    // that are no longer in the layout.
    auto fld = [this](const char *n) { return TabDsr::getTabFld(aktDsr, QString::fromUtf8(n)); };
    barcodeFld = fld("штрихкод");
    kodFld = fld("код");
    nameFld = fld("название");
    cenaFld = fld("цена");
    fSumFld = fld("факт.сумма");
    fKolFld = fld("факт.кол-во");
    tKolFld = fld("ТТН.кол-во");
    rKolFld = fld("расх.кол-во");
    qDebug() << "Prihod::setDirDsr 1:" << barcodeFld << kodFld << nameFld << cenaFld << fSumFld
             << fKolFld << tKolFld << rKolFld << aktDsr->recLen;
    const struct {
        const char *name;
        BinFldDsr *fld;
    } all[] = {{"штрихкод", barcodeFld}, {"код", kodFld},          {"название", nameFld},
               {"цена", cenaFld},        {"факт.сумма", fSumFld},   {"факт.кол-во", fKolFld},
               {"ТТН.кол-во", tKolFld},  {"расх.кол-во", rKolFld}};
    bool ok = true;
    // Goes through the whole table before failing, so that the log names every absent field at
    // once.
    for (const auto &a : all) {
        if (!a.fld) {
            TabLog::logErrT(tr("Нет поля %1.").arg(QString::fromUtf8(a.name)));
            ok = false;
        }
    }
    if (!ok) {
        qDebug() << "Prihod::/setDirDsr false:";
        return false;
    }
    // Needs the options file registered above. Only a "+" switches confirmation on; any other text
    // leaves it off.
    confirmInput = getOption(QStringLiteral("подтверждать ввод"), QStringLiteral("-")) == QLatin1String("+");
    qDebug() << "Prihod::/setDirDsr true:" << confirmInput;
    return true;
}

// An empty stored value counts as not set and gives `dflt`. A missing options file is created on
// the first read.
QString Prihod::getOption(const QString &name, const QString &dflt)
{
    // Options that cannot be created read as their defaults.
    if (!fileKesh->isFileExists(optFn) && fileKesh->creFileDflt(optFn) != 0)
        TabLog::logErrT(tr("Приём товара. Ошибка создания файла опций - <%1>.").arg(optFn));
    const QString v = fileKesh->getReprFromFile(optFn, 0, name, QStringLiteral("0,r, "));
    return v.isEmpty() ? dflt : v;
}

// An empty or non-numeric option reads as 0, so numbering then starts with act 1.
int Prihod::getLastDocNum()
{
    bool ok = false;
    const int n = getOption(QStringLiteral("номер документа"), QString()).trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool Prihod::setLastDocNum(int n)
{
    // On the disk before its act is made: a power cut after that never gives
    // the number out again.
    return fileKesh->setIntToFileDurably(optFn, 0, QStringLiteral("номер документа"), n);
}

QString Prihod::prhFnFromNomDoc(int n)
{
    return kkiizzzz(QString(), n, 0) + prhSuffix();
}

// With 36 stored, 37 is written first and only then turned into a file name. If no act follows,
// the number stays used and leaves a gap.
QString Prihod::getNextPrhFn()
{
    const int n = getLastDocNum() + 1;
    // A number not kept would be handed out again.
    if (!setLastDocNum(n)) {
        lastMsg(1, tr("Ошибка записи номера документа в файл опций - <%1>.").arg(optFn));
        return QString();
    }
    return prhFnFromNomDoc(n);
}

QString Prihod::getPrhFn(int row)
{
    return prhFnFromNomDoc(getNomDoc(row));
}

// Takes the 4 characters before the 8-character suffix: a name ending in "0037.prh.bin" gives 37.
// A shorter name or non-digits there give 0, which crePrhAkti treats as not an act.
int Prihod::nomdocFromPrhFn(const QString &name)
{
    const QString digits = name.size() >= 12 ? name.mid(name.size() - 12, 4) : QString();
    qDebug() << "Prihod::nomdocFromPrhFn:" << name << digits;
    bool ok = false;
    const int n = digits.toInt(&ok, 10);
    return ok ? n : 0;
}

int Prihod::getNomDoc(int row)
{
    return fileKesh->getIntFromFile(aktiFn, row, nomDocFld);
}

bool Prihod::setNomDoc(int row, int number)
{
    return fileKesh->setIntToFile(aktiFn, row, nomDocFld, number);
}

bool Prihod::isPrhAkt(int number)
{
    return aktRow(number) >= 0;
}

// Reads the list row by row, and the first row with the number wins. A list file that does not
// exist yet counts as empty.
int Prihod::aktRow(int number)
{
    const int rows = fileKesh->isFileExists(aktiFn) ? fileKesh->getRowsOfFile(aktiFn, false) : 0;
    for (int r = 0; r < rows; ++r)
        if (getNomDoc(r) == number)
            return r;
    return -1;
}

// Counts by path and layout, so the act need not be the current file, but setDirDsr must have
// succeeded first.
int Prihod::aktSize(int number) const
{
    return FileKesh::getRowsOfFile(dir + prhFnFromNomDoc(number), aktDsr);
}

// Starts from the list's default record, so fields not set here keep their defaults. The act file
// should already exist, because its size is taken now.
QByteArray Prihod::crePrhAktiRec(int number)
{
    QByteArray rec = aktiDsr->dfltRec;
    TabDsr::intToRec(number, &rec, nomDocFld);
    if (razmerFld)
        TabDsr::intToRec(aktSize(number), &rec, razmerFld);
    return rec;
}

// Goes through the files, not the list, so rows whose act file is gone stay untouched. The first
// failed write ends the run; rows written before it remain.
bool Prihod::crePrhAkti()
{
    // Messages from earlier operations would otherwise be shown as part of this run.
    msgs.clear();
    QStringList names = QDir(dir).entryList(QStringList{QStringLiteral("*") + prhSuffix()},
                                            QDir::Files, QDir::Name);
    for (const QString &name : qAsConst(names)) {
        const int n = nomdocFromPrhFn(name);
        if (n == 0)
            continue;
        const int row = aktRow(n);
        bool ok = true;
        if (row < 0) {
            ok = fileKesh->dobRec(aktiFn, crePrhAktiRec(n));
        } else if (razmerFld) {
            // A listed act shows its present number of records.
            const int size = aktSize(n);
            // Written only when the number differs, so a repeated scan of unchanged acts writes
            // nothing.
            if (fileKesh->getIntFromFile(aktiFn, row, razmerFld) != size)
                ok = fileKesh->setIntToFile(aktiFn, row, razmerFld, size);
        }
        if (!ok) {
            lastMsg(1, tr("Ошибка записи в файл актов - <%1>.").arg(aktiFn));
            return false;
        }
    }
    return true;
}

// The name and path are changed before the checks, so after a false they already point to the act
// that failed.
bool Prihod::setFile(const QString &name)
{
    prhFn = name;
    prhFfn = dir + name;
    // The layout is tied to the path first, since creFileDflt is given the path alone.
    if (fileKesh->setFileAttr(prhFfn, aktDsr, false, false, true) < 0) {
        lastMsg(1, tr("Не читается файл акта - <%1>.").arg(prhFfn));
        return false;
    }
    if (!QFileInfo::exists(prhFfn) && fileKesh->creFileDflt(prhFfn) != 0) {
        lastMsg(1, tr("Ошибка создания файла акта - <%1>.").arg(prhFfn));
        return false;
    }
    return true;
}

// Fills the quantities and the amount of the current line; its other fields stay as they are. The
// last field is the shortfall: 10 on the waybill and 8 counted give 2, and a surplus gives a
// negative number.
void Prihod::crePrhRec(int counted, int amount, int waybill)
{
    TabDsr::intToRec(counted, &prhRec, fKolFld);
    TabDsr::int64ToRec(amount, &prhRec, fSumFld);
    TabDsr::intToRec(waybill, &prhRec, tKolFld);
    TabDsr::intToRec(waybill - counted, &prhRec, rKolFld);
}

// Besides logging, appends the text to those already gathered, one per line, until crePrhAkti
// clears them.
void Prihod::lastMsg(int isError, const QString &text)
{
    if (isError != 0)
        TabLog::logErrT(text);
    else
        TabLog::logText(text);
    if (!msgs.isEmpty())
        msgs += QStringLiteral("\r\n");
    msgs += text;
}
