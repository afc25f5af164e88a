// Start-up of the goods directory, its field configuration and the
// operations the table editor runs after it saved one of the folder's tables.

#include "directories/SpravTov.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "common/EscapeLookup.h"
#include "settings/SettingsLookup.h"
#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/Nalogi.h"
#include "directories/SpravTovLayout.h"
#include "directories/SpravTovNastr.h"
#include "directories/TekJrnFile.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/SortMerge.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/TabFileUtils.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

SpravTov *spravtov = nullptr;

namespace {


QString folderTov() { return QStringLiteral("Товары/"); }
QString tabKfg() { return QStringLiteral("Товары/Конфигурация полей"); }
QString tabStdKfg() { return QStringLiteral("Товары/Стандартные конфигурации"); }
QString tabOpt() { return QStringLiteral("Товары/Опции"); }
QString tabTov() { return QStringLiteral("Товары/Товары"); }
QString tovDsrName() { return QStringLiteral("Товары/Товары/Конфигурация полей"); }

// The configuration field that names the goods field.
QString kfgName() { return QStringLiteral("название"); }

bool hasKod(BinTabDsr *dsr)
{
    return dsr && TabDsr::getTabFld(dsr, QStringLiteral("код"));
}

} // namespace

SpravTov::SpravTov(QObject *parent) : QObject(parent)
{
    SpravTovLayout::install();
    SpravTovNastr::install();
    uaBarcode = tr("штрихкод");
    uaKod = tr("код");
    uaBarcodeKod = tr("штрихкод+код");
    uaKodBarcode = tr("код+штрихкод");
}

SpravTov::~SpravTov()
{
    delete tovFile;
}

// ---------------------------------------------------------------------------
// Errors

void SpravTov::setErrorString(const QString &text, bool err)
{
    errText = (err ? tr("Ошибка: ") : QString()) + tr("Справочник товаров: ") + text;
    TabLog::logText(errText);
}

void SpravTov::addErrorString(const QString &text, bool err)
{
    const QString part = (err ? tr("Ошибка: ") : QString()) + tr("Справочник товаров: ") + text;
    if (!errText.isEmpty())
        errText += QLatin1Char('\n');
    errText += part;
    TabLog::logText(part);
}

// ---------------------------------------------------------------------------
// Start-up

bool SpravTov::init()
{
    uchetAttrList = QStringList{uaBarcode, uaKod, uaBarcodeKod, uaKodBarcode};
    if (!tabDsr || !sysAdm || !fileKesh)
        return false;

    kfgDsr = tabDsr->getBinTabDsr(tabKfg());
    if (!kfgDsr) {
        TabLog::logNoKfg(tabKfg());
        return false;
    }
    if (BinFldDsr *t = TabDsr::getTabFld(kfgDsr, QStringLiteral("тип"))) {
        t->enumTexts = new QStringList(tabDsr->typeNames);
        t->enumNums = new QList<int>;
    }
    kfgFn = sysAdm->getBinFileName(folderTov(), QStringLiteral("Конфигурация полей"));
    if (kfgFn.isEmpty()) {
        TabLog::logTabNoFile(tabKfg());
        return false;
    }

    bool ok = false;
    otdStarDsr = tabDsr->getBinTabDsr(QStringLiteral("Товары/Отделы/Стар"));
    otdDsr = setDsrFnDflt(folderTov(), QStringLiteral("Отделы"), &otdFn, &ok);
    if (!ok || !otdDsr)
        return false;
    if (!isprOtdTab())
        return false;
    // A table left in its order is still whole.
    static_cast<void>(sortOtd()); // a failed sort is logged

    grpStarDsr = tabDsr->getBinTabDsr(QStringLiteral("Товары/Группы/Стар"));
    grpDsr = setDsrFnDflt(folderTov(), QStringLiteral("Группы"), &grpFn, &ok);
    if (!ok || !grpDsr)
        return false;
    if (!isprGrpTab())
        return false;
    static_cast<void>(sortGrp()); // a failed sort is logged


    stdKfgDsr = tabDsr->getBinTabDsr(tabStdKfg());
    if (!stdKfgDsr) {
        TabLog::logNoKfg(tabStdKfg());
        return false;
    }
    stdKfgFn = sysAdm->getBinFileName(folderTov(), QStringLiteral("Стандартные конфигурации"));
    if (stdKfgFn.isEmpty()) {
        TabLog::logTabNoFile(tabStdKfg());
        return false;
    }
    if (!fileKesh->isFileExists(stdKfgFn) && fileKesh->creFileDflt(stdKfgFn) != 0) {
        TabLog::logErrT(tr("Ошибка создания файла <%1>").arg(tabStdKfg()));
        return false;
    }

    tovFn = sysAdm->getBinFileName(folderTov(), QStringLiteral("Товары"));
    if (tovFn.isEmpty()) {
        TabLog::logTabNoFile(tabTov());
        return false;
    }
    delete tovFile;
    tovFile = new QFile(srabPath + tovFn);
    bakFn = tovFn + QStringLiteral(".bak");
    tmpFn = tovFn + QStringLiteral(".tmp");
    tvrFn = QStringLiteral("/dat/pkm.tvr");

    tovDsr = tabDsr->getBinTabDsr(tabTov());
    if (!tovDsr) {
        // A first start: the standard layout is taken and written down as
        // the configuration in force.
        const QString stdName = QStringLiteral("стандартная");
        BinTabDsr *std = tabDsr->getBinTabDsr(tabTov() + QLatin1Char('/') + stdName);
        if (!std) {
            TabLog::logNoKfg(tabTov());
            return false;
        }
        registerTovDsr(std);
        if (!xmlToKfg() || setTabTov() != 0)
            return false;
        // The readable copy and the name of the configuration in force only
        // inform the administrator: the goods are read by the layout itself.
        if (!copyTovDsrXml())
            TabLog::logErrT(tr("Не записана xml-копия конфигурации товаров"));
        if (!fileKesh->setReprToFile(stdKfgFn, 0, QStringLiteral("конфигурации"), stdName))
            TabLog::logErrT(tr("Ошибка записи файла <%1>").arg(tabStdKfg()));
    } else if (!xmlToKfg()) {
        return false;
    }

    obpFn = srabPath + QStringLiteral("/dat/obptov.dbt");
    // The goods list of the screen is rewritten whenever it is shown.
    if (fileKesh->setFileAttrIfNew(obpFn, tovDsr, false, true, true) < 0)
        TabLog::logText(tr("Список товаров <%1> будет записан заново").arg(obpFn));
    recLen = tovDsr->recLen;

    tovRptFn = sysAdm->getBinFileName(QString(), QStringLiteral("Товарный отчёт текущей смены"));
    if (tovRptFn.isEmpty())
        tovRptFn = QStringLiteral("/dat/pkm.prd");
    tovRptDsr = tabDsr->getBinTabDsr(QStringLiteral("j_tovrpt"));
    if (!tovRptDsr) {
        TabLog::logNoKfg(QStringLiteral("j_tovrpt"));
        return false;
    }
    kolRptFld = TabDsr::getTabFld(tovRptDsr, QStringLiteral("количество"));
    sumRptFld = TabDsr::getTabFld(tovRptDsr, QStringLiteral("сумма"));
    tovRptFld = TabDsr::getTabFld(tovRptDsr, QStringLiteral("товар"));
    setTovFlds();
    // The goods' default tax becomes the register's default where it names
    // a VAT entry (its name or number); "0" stands for the register's
    // default itself, which stays as the administrator chose it.
    if (nalogFld && nalogi) {
        bool isNumber = false;
        const int n = nalogFld->dflt.toInt(&isNumber);
        const QString name = isNumber ? (n >= 1 ? nalogi->nlgNames.value(n) : QString())
                                      : (nalogi->nlgNames.indexOf(nalogFld->dflt) > 0 ? nalogFld->dflt : QString());
        if (!name.isEmpty() && nalogi->setOption(0, QStringLiteral("значение поля 'налог' по умолчанию"), name) == 0)
            TabLog::logErrT(tr("Не записан налог по умолчанию поля <налог>"));
    }

    optDsr = tabDsr->getBinTabDsr(tabOpt());
    if (!optDsr) {
        TabLog::logNoKfg(tabOpt());
        return false;
    }
    optFn = sysAdm->getBinFileName(folderTov(), QStringLiteral("Опции"));
    if (optFn.isEmpty()) {
        TabLog::logTabNoFile(tabOpt());
        return false;
    }
    const SpravTovRez opt = resetTab(tabOpt());
    if (opt.err != 0) {
        TabLog::logErrT(opt.text);
        return false;
    }

    if (!QFileInfo::exists(srabPath + tovFn) && !resetSprTov(QString())) {
        setErrorString(tr("Не создан файл <%1>").arg(tovFn), true);
        return false;
    }
    errFn = tovFn + QStringLiteral(".err");
    if (recLen > 0 && fileSize(srabPath + tovFn) % recLen != 0 && !resetSprTov(errFn)) {
        // Records of a wrong size are never read as goods.
        setErrorString(tr("Файл неверного размера не отложен в <%1>").arg(errFn), true);
        return false;
    }

    kstDsr = tabDsr->getBinTabDsr(QStringLiteral("pos/pkm.kst"));
    kstOptDsr = tabDsr->getBinTabDsr(QStringLiteral("pos/pkm.opt"));
    kstFn = sysAdm->getBinFileName(QString(), QStringLiteral("ЗЕЛМАР:kst"));
    kstOptFn = sysAdm->getBinFileName(QString(), QStringLiteral("ЗЕЛМАР:opt"));
    kfgToKstJrnInit();
    TabLog::logText(tr("Получение pkm.kst и pkm.opt"));
    TabLog::logText(kfgToKstJrn() ? tr("Получены pkm.kst и pkm.opt")
                                   : tr("Не удалось получить pkm.kst и/или pkm.opt"));

    if (!sortTovFile())
        return false;

    // The selection file lives in the program's private temporary folder.
    tmpDir = getTmpDir();
    vibFn = tmpDir + QStringLiteral("/tmp_vib_dbt.bin");
    // A private file of this run: a leftover of it is written anew.
    if (fileKesh->setFileAttr(vibFn, tovDsr, false, false, true) < 0)
        TabLog::logText(tr("Файл выборки <%1> будет записан заново").arg(vibFn));

    // A first start holds the goods file in the cache already: its indexes
    // are built now, so that the copy follows the disk.
    if (fileKesh->indexField(tovFn, tovFld(barcodeFld, "штрихкод")))
        prepareLookups();
    return true;
}

void SpravTov::prepareLookups()
{
    // The look-ups by barcode and code answer from indexes beside the cached
    // goods file, built here rather than at the first scan; without one they
    // scan the file. The file is held by the cache and indexed at once: a
    // held copy follows the disk through its indexes.
    if (!fileKesh || tovFn.isEmpty() || !tovDsr)
        return;
    holdTovFile();
    for (BinFldDsr *f : {tovFld(barcodeFld, "штрихкод"), tovFld(kodFld, "код")}) {
        if (f && !fileKesh->indexField(tovFn, f))
            TabLog::logText(tr("Нет индекса поля <%1> справочника товаров").arg(f->name));
    }
}

void SpravTov::registerTovDsr(BinTabDsr *dsr)
{
    // The chosen layout is copied, so the built-in layout keeps its own name
    // and can be chosen again.
    BinTabDsr *copy = TabDsr::copyBinTabDsr(dsr);
    copy->name = tovDsrName();
    tabDsr->putBinTabDsr(copy);
    tovDsr = copy;
    holdTovFile();
}

void SpravTov::holdTovFile()
{
    // A file not registered yet is registered with the layout (-1 from
    // setFileDsr); one that cannot be read shows at its first read.
    if (fileKesh->setFileDsr(tovFn, tovDsr) < 0 && fileKesh->setFileAttr(tovFn, tovDsr, false, false, false) < 0)
        TabLog::logErrT(tr("Не читается файл <%1>").arg(tovFn));
    // The goods file is held by the cache, which keeps the indexes of the
    // look-ups by barcode and code beside it.
    if (!fileKesh->keepCached(tovFn))
        TabLog::logErrT(tr("Файл <%1> не удержан в кэше").arg(tovFn));
}

void SpravTov::setTovFlds()
{
    auto f = [this](const char *name) { return TabDsr::getTabFld(tovDsr, QString::fromUtf8(name)); };
    kodFld = f("код");
    rptKodFld = kodFld;
    barcodeFld = f("штрихкод");
    nameFld = f("название");
    nameCodec = nameFld ? nameFld->codec : int(BinFldDsr::UTF8);
    cenaFld = f("цена");
    otdelFld = f("отдел");
    nalogFld = f("налог");
    nalogNdx = TabDsr::getBinFldIndex(tovDsr, QStringLiteral("налог"));
    skidka1Fld = f("скидка1");
    skidka2Fld = f("скидка2");
    dopCenaFld = f("доп.цена");
    ostatokFld = f("план.остаток");
    tovedprdFld = f("призн.ед.прод.");
    nachProdFld = f("нач.прод.");
    konProdFld = f("кон.прод.");
    hasProdTime = nachProdFld && konProdFld;
    grpFld = f("группа");
    drobnFld = f("дробн.кол-во");
    dop1Fld = f("доп_1");
    dop2Fld = f("доп_2");
    dop3Fld = f("доп_3");
    dop4Fld = f("доп_4");
    dop5Fld = f("доп_5");
    dop6Fld = f("доп_6");
    dop7Fld = f("доп_7");
    dop8Fld = f("доп_8");
    mpFld = dop8Fld;
    mpNdx = mpFld ? TabDsr::getBinFldIndex(tovDsr, QStringLiteral("мпризнак")) : -1;
    dop9Fld = f("доп_9");

    textFldNdx.clear();
    textFldNames.clear();
    fldNames.clear();
    for (int i = 0; tovDsr->flds && i < tovDsr->flds->size(); ++i) {
        BinFldDsr *fd = tovDsr->flds->at(i);
        if (!fd)
            continue;
        fldNames << fd->name;
        if (isText(fd->type)) {
            textFldNdx << i;
            textFldNames << fd->name;
        }
    }
    barMaxLen = barcodeFld ? barcodeFld->lmax : 0;
    barNumeric = barcodeFld && !isText(barcodeFld->type);
    kodMaxLen = kodFld ? kodFld->lmax : 0;
    cenaKod = 0;
    cenaBarcode = QStringLiteral("0");
}

bool SpravTov::sortTovFile()
{
    const int size = fileSize(srabPath + tovFn);
    if (size <= 0)
        return true;
    SortMerge sm(size * 2 + size / 2);
    const QString ffn = srabPath + tovFn;
    // One read: a file in order without duplicates is left as it is.
    const bool ok = sm.errorString().isEmpty()
                    && sm.stSortSumDubl(ffn, ostatokFld ? QStringList{QStringLiteral("план.остаток")} : QStringList(),
                                        tovDsr);
    if (!ok) {
        setErrorString(sm.errorString(), true);
        TabLog::logText(sm.errorString() + tr(" Справочник <%1>").arg(tovFn));
    }
    return ok;
}

int SpravTov::sizeRec()
{
    return recLen > 0 ? fileSize(srabPath + tovFn) / recLen : 0;
}

// ---------------------------------------------------------------------------
// Replacing the goods file

bool SpravTov::replaceWith(const QString &newFile, const QString &target)
{
    // The new file is renamed over the old one, so the old file stays whole
    // until the new one is in place; the new file's bytes are on the disk
    // before it takes the name, and the name before the replacement is
    // reported, so that a power cut leaves the one directory or the other
    // whole, never an empty one.
    if (!QFileInfo::exists(newFile))
        return false;
    if (!syncFilesTogether(QStringList{newFile}))
        return false;
    if (std::rename(QFile::encodeName(newFile).constData(), QFile::encodeName(target).constData()) == 0)
        return syncFolderOf(target);
    const std::optional<QByteArray> bytes = baFromFileOpt(newFile);
    if (!bytes || !saveFileWhole(target, *bytes))
        return false;
    QFile::remove(newFile);
    return true;
}

bool SpravTov::newSprTov(const QString &file, bool log)
{
    const bool ok = replaceWith(file, srabPath + tovFn);
    if (log)
        qDebug() << "SpravTov::newSprTov:" << file << tovFn << ok;
    if (!ok)
        setErrorString(tr("Ошибка замены справочника"), true);
    return ok;
}

bool SpravTov::resetSprTov(const QString &name)
{
    const QString ffn = srabPath + tovFn;
    if (!name.isEmpty() && QFileInfo::exists(ffn)) {
        const QString to = srabPath + name;
        QFile::remove(to);
        // Goods that cannot be moved aside are kept, not emptied.
        if (!QFile::rename(ffn, to))
            return false;
    }
    QFile f(ffn);
    const bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.close();
    return ok;
}

// ---------------------------------------------------------------------------
// Layout and field configuration

bool SpravTov::xmlToKfg()
{
    setErrorString(tr("Создание bin-таблицы <Товары/Конфигурация полей>"), false);
    if (!tovDsr || !tovDsr->flds || tovDsr->flds->isEmpty() || !kfgDsr)
        return false;
    QByteArray all;
    for (int i = 0; i < tovDsr->flds->size(); ++i) {
        BinFldDsr *f = tovDsr->flds->at(i);
        if (!f)
            continue;
        QByteArray rec(kfgDsr->recLen, '\0');
        const bool numOrd = (isNumber(f->type) || f->type == BinFldDsr::ENUM) && f->len != 1;
        const QList<QPair<QString, QString>> vals{
            {kfgName(), f->name},
            {QStringLiteral("тип"), tabDsr->typeNames.value(f->type)},
            {QStringLiteral("длина"), QString::number(f->len)},
            {QStringLiteral("мин.дл.предст."), QString::number(f->lmin)},
            {QStringLiteral("макс.дл.предст."), QString::number(f->lmax)},
            {QStringLiteral("кодировка"),
             isText(f->type) ? tabDsr->codecNames.value(f->codec) : QStringLiteral("UNDEF")},
            {QStringLiteral("порядок байтов"),
             numOrd ? tabDsr->ordNames.value(f->ord) : QStringLiteral("UNDEF")},
            {QStringLiteral("доп.название"), f->dn},
        };
        for (const auto &v : vals) {
            BinFldDsr *kf = TabDsr::getTabFld(kfgDsr, v.first);
            if (!kf || !TabDsr::reprToRec(v.second, &rec, kf, true)) {
                addErrorString(tr("Ошибка: строка %1 поле <%2>").arg(i).arg(v.first), true);
                return false;
            }
        }
        all += rec;
    }
    if (!fileKesh->setFileIfNotEq(kfgFn, all)) {
        addErrorString(tr("Ошибка сохранения таблицы <Товары/Конфигурация полей>"), true);
        return false;
    }
    addErrorString(tr("Таблица <Товары/Конфигурация полей> создана"), false);
    return true;
}

bool SpravTov::kfgToXml()
{
    setErrorString(tr("Создание xml-таблицы <Товары/Конфигурация полей>"), false);
    const std::optional<QByteArray> content = fileKesh->getFile(kfgFn);
    const int kLen = kfgDsr ? kfgDsr->recLen : 0;
    if (!content || content->isEmpty() || kLen <= 0 || content->size() % kLen != 0)
        return false;
    auto text = [this](QByteArray *rec, const char *fld) {
        return TabDsr::reprFromRec(rec, kfgDsr, QString::fromUtf8(fld), QString::fromLatin1(fmtPlain))
            .trimmed();
    };
    auto *flds = new QList<BinFldDsr *>;
    bool kod = false;
    for (int pos = 0; pos < content->size(); pos += kLen) {
        QByteArray rec = content->mid(pos, kLen);
        auto *f = new BinFldDsr;
        f->name = text(&rec, "название");
        kod = kod || f->name == QStringLiteral("код");
        f->type = tabDsr->typeNames.indexOf(text(&rec, "тип"));
        bool ok1 = false, ok2 = false, ok3 = false;
        f->len = text(&rec, "длина").toInt(&ok1);
        f->lmin = text(&rec, "мин.дл.предст.").toInt(&ok2);
        f->lmax = text(&rec, "макс.дл.предст.").toInt(&ok3);
        if (f->type < 0 || !ok1 || !ok2 || !ok3) {
            addErrorString(tr("Ошибка: строка %1 поле <%2>").arg(pos / kLen).arg(f->name), true);
            delete f;
            qDeleteAll(*flds);
            delete flds;
            return false;
        }
        if (isText(f->type)) {
            const int c = tabDsr->codecNames.indexOf(text(&rec, "кодировка"));
            f->codec = c < 0 ? int(BinFldDsr::IBM866) : c;
        }
        if ((isNumber(f->type) || f->type == BinFldDsr::ENUM) && f->len != 1) {
            const int o = tabDsr->ordNames.indexOf(text(&rec, "порядок байтов"));
            f->ord = o < 0 ? 2 : o;
        }
        f->dn = text(&rec, "доп.название");
        f->dflt = TabDsr::getDflt(f);
        flds->append(f);
    }
    if (!kod) {
        // A goods record is always found by its code.
        addErrorString(tr("В конфигурации нет поля <код>"), true);
        qDeleteAll(*flds);
        delete flds;
        return false;
    }
    auto *dsr = new BinTabDsr(tovDsr ? tovDsr->name : tovDsrName());
    if (tovDsr) {
        dsr->rows = tovDsr->rows;
        dsr->sep = tovDsr->sep;
    }
    dsr->flds = flds;
    if (!TabDsr::setRelLenTab(dsr) || !TabDsr::setDfltTab(dsr)) {
        addErrorString(tabDsr->getErrText(), true);
        qDeleteAll(*flds);
        delete flds;
        delete dsr;
        return false;
    }
    tabDsr->putBinTabDsr(dsr);
    if (!tabDsr->tabDsrToXmlFile(dsr, QStringLiteral("/prm/kst"))) {
        addErrorString(tabDsr->getErrText(), true);
        return false;
    }
    return true;
}

bool SpravTov::copyTovDsrXml()
{
    const QString to = srabPath + QStringLiteral("/prmxml/kst.xml.xml");
    const std::optional<QByteArray> from = baFromFileOpt(srabPath + QStringLiteral("/prm/kst.xml"));
    // Replaced in one step: a failed copy leaves the one before.
    return from && mkpath(QFileInfo(to).absolutePath()) && saveFileWhole(to, *from);
}

// The back office's field configuration (pkm.kst, pkm.opt) after a change of
// the layout: one that cannot be written is told in the error text.
void SpravTov::writeKstFiles()
{
    if (!kfgToKstJrn())
        addErrorString(tr("Не удалось получить pkm.kst и/или pkm.opt"), true);
}

int SpravTov::setTabTov()
{
    if (!kfgToXml())
        return 1;
    writeKstFiles();
    return 0;
}

bool SpravTov::putAsideForNewLayout()
{
    if (!resetSprTov(bakFn))
        return false;
    if (const TekJrnFile *tek = TekJrnFile::current()) {
        const QString jrn = srabPath + tek->jrnFileName();
        if (QFileInfo::exists(jrn)) {
            QFile::remove(jrn + QStringLiteral(".bak"));
            // A journal left in place would be read in the new layout.
            if (!QFile::rename(jrn, jrn + QStringLiteral(".bak"))) {
                TabLog::logErrT(tr("Журнал смены <%1> не отложен в <%1.bak>").arg(jrn));
                return false;
            }
        }
    }
    return true;
}

int SpravTov::resetTabTov()
{
    if (!putAsideForNewLayout())
        return 1;
    if (!kfgToXml())
        return 1;
    writeKstFiles();
    return 0;
}

SpravTovRez SpravTov::xmlNameToKfg(const QString &name)
{
    SpravTovRez rez;
    BinTabDsr *dsr = tabDsr->getBinTabDsr(name);
    if (!dsr) {
        rez.err = 1;
        rez.text = tr("Таблица <%1/Конфигурация полей> отсутствует.").arg(name);
        return rez;
    }
    if (!hasKod(dsr)) {
        rez.err = 1;
        rez.text = tr("В таблице <%1> нет поля <код>.").arg(name);
        return rez;
    }
    registerTovDsr(dsr);
    rez.err = (!xmlToKfg() || setTabTov() != 0) ? 1 : 0;
    rez.text = errText;
    return rez;
}

SpravTovRez SpravTov::resetTabTovDsr(const QString &tabName, BinTabDsr *dsr)
{
    SpravTovRez rez;
    rez.text = tr("Таблица <") + tabName + tr("> сохранена.");
    if (!hasKod(dsr)) {
        rez.err = 1;
        rez.text += tr("\r\nВ конфигурации нет поля <код>.");
        return rez;
    }
    // Records of the former layout cannot be read in the new one: the goods
    // and the journal are set aside, as the editor's question announced.
    if (!putAsideForNewLayout()) {
        rez.err = 1;
        rez.text += tr("\r\nОшибка при реконфигурации справочника товаров.");
        return rez;
    }
    registerTovDsr(dsr);
    if (!xmlToKfg() || setTabTov() != 0) {
        rez.err = 1;
        rez.text += tr("\r\nОшибка при реконфигурации справочника товаров.");
    } else if (!copyTovDsrXml()) {
        rez.err = 1;
        rez.text += tr("Ошибка сохранения в виде xml-файла.");
    }
    return rez;
}

SpravTovRez SpravTov::resetTab(const QString &tabName)
{
    SpravTovRez rez;
    rez.text = tr("Таблица <") + tabName + tr("> сохранена.");
    if (tabName == tabKfg()) {
        if (resetTabTov() != 0) {
            rez.err = 1;
            rez.text += tr("\r\nОшибка при реконфигурации справочника товаров.");
        }
    } else if (tabName == tabStdKfg()) {
        const QString kfg = fileKesh->getReprFromFile(stdKfgFn, 0, QStringLiteral("конфигурации"),
                                                      QString::fromLatin1(fmtPlain));
        BinTabDsr *dsr = tabDsr->getBinTabDsr(tabTov() + QLatin1Char('/') + kfg);
        if (dsr && !kfg.isEmpty())
            return resetTabTovDsr(tabName, dsr);
        rez.err = 1;
        rez.text += tr("\r\nНет конфигурации Товары/Товары/%1").arg(kfg);
    } else if (tabName == tabOpt()) {
        if (!fileKesh->isFileExists(optFn) && fileKesh->creFileDflt(optFn) != 0) {
            rez.err = 1;
            rez.text = tr("Ошибка создания файла <%1>").arg(tabName);
            return rez;
        }
        auto opt = [this](const char *fld) {
            return fileKesh->getReprFromFile(optFn, 0, QString::fromUtf8(fld), QString::fromLatin1(fmtPlain));
        };
        uchetAttr = opt("учётный атрибут");
        if (!uchetAttrList.contains(uchetAttr)) {
            uchetAttr = uaKod;
            rez.text = tr("Нет учётного атрибута");
        }
        uchetAttrMode = uchetAttrList.indexOf(uchetAttr);
        tovRpt = opt("товарный отчёт") == QLatin1String("+");
        raznCeny = opt("разные цены") == QLatin1String("+");
        odinKody = opt("одинаковые коды");
        useMp = opt("использовать поле 'мпризнак'") == QLatin1String("+");
    } else if (tabName == QStringLiteral("Товары/Очистить справочник товаров")) {
        if (resetSprTov(bakFn)) {
            rez.text = tr("Справочник товаров очищен.");
        } else {
            rez.err = 1;
            rez.text = tr("Ошибка при очистке справочника товаров.");
        }
    } else if (tabName == QStringLiteral("Товары/Отделы")) {
        const SpravTovRez t = testOtdTab();
        if (t.err != 0)
            return t;
    } else if (tabName == QStringLiteral("Товары/Группы")) {
        const SpravTovRez t = testGrpTab();
        if (t.err != 0)
            return t;
    }
    return rez;
}

QString SpravTov::tabChangeMsg(const QString &tabName) const
{
    if (tabName == tabKfg() || tabName == tabStdKfg())
        return tr("Таблица <") + tabName + tr("> изменена.\r\n")
               + tr("Справочник товаров и текущий журнал будут удалены.\r\n")
               + tr("Сохранить изменения?");
    return tr("Таблица <") + tabName + tr("> изменена.\r\nСохранить изменения?");
}
