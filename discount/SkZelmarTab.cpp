// SkZelmar: the discount tables. The conditions table's layout is made at
// run time from the full field set "Макс.условия" and the selection "Поля";
// the discount-card directory takes one of five layouts.
#include "discount/SkZelmar.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "settings/SettingsLookup.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// The bytes of a table file as they lie on disk, before the cache registers
// it under a new layout (which would cut a torn tail back).
std::optional<QByteArray> rawFile(const QString &fn)
{
    QFile f(srabPath + fn);
    // A file that is missing or cannot be opened gives nullopt, while an empty file gives an empty
    // array. Callers treat the two differently: the first has its table emptied, the second passes
    // as a table with no records.
    if (fn.isEmpty() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

// A file whose size does not fit its records: its bytes go to the ".bak"
// name beside it and the table starts empty.
// An empty table in place of the file. A failure is logged: the working
// copy the caller keeps is empty all the same.
void emptyTable(const QString &fn)
{
    // Without a cache nothing is done and nothing is logged.
    if (fileKesh && fileKesh->resetFile(fn) < 0)
        SysLog::logErrT(QStringLiteral("SkZelmar: таблица %1 не очищена").arg(fn));
}

// Works from the bytes the caller read earlier, not from the file, which may have been cut since
// then by its registration. An older ".bak" is replaced. When the copy fails, the original file is
// not emptied.
void setAside(const QString &fn, const QByteArray &bytes)
{
    const QString bak = srabPath + fn + QStringLiteral(".bak");
    QFile::remove(bak);
    QFile f(bak);
    // The file is emptied only once its bytes are kept.
    const bool kept = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
    f.close();
    if (!kept) {
        SysLog::logErrT(QStringLiteral("SkZelmar: размер файла %1 (%2 байт) не кратен длине записи, копия %3 не записана, файл оставлен")
                            .arg(fn)
                            .arg(bytes.size())
                            .arg(bak));
        return;
    }
    SysLog::logErrT(QStringLiteral("SkZelmar: размер файла %1 (%2 байт) не кратен длине записи, файл сохранён в %3")
                        .arg(fn)
                        .arg(bytes.size())
                        .arg(bak));
    emptyTable(fn);
}

} // namespace

// Prepares the automatic discounts: options, field selection, conditions and promotions, with a
// separate code for most missing parts. It must run before initAvtSkd(), which needs dknFn from
// here. The order inside matters too: options and field marks are registered before setTabUsl()
// builds the conditions layout from them.
int SkZelmar::initForAvtSkd()
{
    dknFile.clear();
    dknFn = prefFn(QStringLiteral("Справочник ДК"));
    if (dknFn.isEmpty())
        return 40;

    avtOptDsr = prefDsr(QStringLiteral("Опции автоматических скидок"));
    if (!avtOptDsr)
        return 34;
    avtOptFn = prefFn(QStringLiteral("Опции автоматических скидок"));
    if (avtOptFn.isEmpty())
        return 35;
    regFile(avtOptFn, avtOptDsr, true);

    maxUslDsr = prefDsr(QStringLiteral("Макс.условия"));
    if (!maxUslDsr)
        return 38;
    QStringList *tipKol = TabDsr::getTabFldEnum(maxUslDsr, QStringLiteral("тип количества"));
    QStringList *dk = TabDsr::getTabFldEnum(maxUslDsr, QStringLiteral("диск.карта"));
    QStringList *ist = TabDsr::getTabFldEnum(maxUslDsr, QStringLiteral("источник скидки"));
    if (!tipKol || !dk || !ist)
        return 38;
    // The positions of the enumeration texts are kept as numbers. indexOf() gives -1 for a text
    // the configuration lacks, and that does not stop the start.
    ndxBolRavno = tipKol->indexOf(QStringLiteral("больше или равно"));
    ndxTovBespl = tipKol->indexOf(QStringLiteral("товар бесплатно"));
    ndxDkDolzhna = dk->indexOf(QStringLiteral("должна быть"));
    ndxDkNeImeet = dk->indexOf(QStringLiteral("не имеет значения"));
    istEnum = *ist;
    ndxIstDopCena = istEnum.indexOf(QStringLiteral("доп.цена"));
    ndxIstSkd1 = istEnum.indexOf(QStringLiteral("скидка1"));
    ndxIstDk = istEnum.indexOf(QStringLiteral("диск.карта"));
    ndxIstProc = istEnum.indexOf(QStringLiteral("процент"));

    polyaFn = prefFn(QStringLiteral("Поля"));
    if (polyaFn.isEmpty())
        return 14;
    polyaDsr = prefDsr(QStringLiteral("Поля"));
    if (!polyaDsr)
        return 3;
    regFile(polyaFn, polyaDsr, false);
    // Decided before the default file is created below, so a selection that has only just been
    // created does not count as made.
    polyaOk = fileKesh && fileKesh->isFileExists(polyaFn) && fileKesh->fileSize(polyaFn, false) > 0;
    if (fileKesh && !fileKesh->isFileExists(polyaFn) && fileKesh->creFileDflt(polyaFn) != 0)
        SysLog::logErrT(QStringLiteral("SkZelmar: таблица %1 не создана").arg(polyaFn));
    // A missing selection is not an error: automatic discounts are switched off and the start goes
    // on. Another discount type, such as manual, is kept.
    if (!polyaOk && skdType == tAvt) {
        SysLog::logText(QStringLiteral("SkZelmar: таблица <Поля> пуста, скидки не используются"));
        skdType = tNeIsp;
    }

    avtSkdType = getAvtOption(QStringLiteral("Тип автоматической скидки"), tSPoditoga);
    dkOpozn = getAvtOption(QStringLiteral("Опознание дисконтной карты"), tPoDlinePref);

    uslFn = prefFn(QStringLiteral("Условия"));
    if (uslFn.isEmpty())
        return 39;
    // The working copy and the field pointers are cleared first, because the branch without
    // conditions does not call loadUsl() and would otherwise keep those of an earlier start.
    uslData.clear();
    uslCount = 0;
    uslRecLen = 0;
    fldUslTip = fldUslDataOt = fldUslDataDo = fldUslVremOt = fldUslVremDo = fldUslDniNed = nullptr;
    fldUslChislaMes = fldUslKol = fldUslTipKol = fldUslSumma = fldUslDk = fldUslIst = nullptr;
    fldUslProc = fldUslText = nullptr;

    // Without selected fields (manual discounts with an empty "Поля") there
    // are no conditions either.
    if (skdType == tNeIsp || !polyaOk) {
        if (fileKesh && !fileKesh->isFileExists(uslFn))
            emptyTable(uslFn);
    } else {
        // Read before setTabUsl() registers the file. With records of 24 bytes, a file of 50 cut
        // back to 48 would look whole, and loadUsl() could no longer see the damage.
        const std::optional<QByteArray> raw = rawFile(uslFn);
        const int rc = setTabUsl();
        if (rc != 0)
            return rc;
        loadUsl(raw ? &*raw : nullptr);
    }

    bool ok = false;
    // The promotions table is optional: without it akcDsr is null and the method still returns 0.
    akcDsr = setDsrFnDflt(skdPrefix, QStringLiteral("Акции"), &akcFn, &ok);
    if (akcDsr && ok) {
        const auto a = [this](const char *n) { return TabDsr::getTabFld(akcDsr, QString::fromUtf8(n)); };
        fldAkcNazv = a("название акции");
        fldAkcCena = a("цена по акции");
        fldAkcDopBar = a("доп. штрихкод");
        fldAkcOtdSoput = a("отдел сопутствующих");
        fldAkcTip = a("тип акции");
        fldAkcDataOt = a("дата от");
        fldAkcDataDo = a("дата до");
        fldAkcKolN = a("кол-во N");
        fldAkcKolK = a("кол-во K");
        regFile(akcFn, akcDsr, false);
    } else {
        akcDsr = nullptr;
    }
    return 0;
}

int SkZelmar::setTabUsl()
{
    if (tabDsr) {
        // A registered layout is used as it is. To have new field marks take effect, the caller
        // must remove it first, as writeSchemeUsl() does.
        if (BinTabDsr *had = tabDsr->getBinTabDsr(skdPrefix + QStringLiteral("Условия"))) {
            uslDsr = had;
            return 0;
        }
    }
    // Looked at again here, since the selection may have changed after the start.
    polyaOk = fileKesh && fileKesh->isFileExists(polyaFn) && fileKesh->fileSize(polyaFn, false) > 0;
    if (fileKesh && !fileKesh->isFileExists(polyaFn))
        emptyTable(polyaFn);
    if (!polyaOk && skdType == tAvt) {
        skdType = tNeIsp;
        return 4;
    }
    if (!maxUslDsr || !maxUslDsr->flds || maxUslDsr->flds->isEmpty() || !polyaDsr || !polyaDsr->flds)
        return 4;
    BinTabDsr *dsr = new BinTabDsr(skdPrefix + QStringLiteral("Условия") + TabDsr::kfgSuffix());
    dsr->sep = ',';
    dsr->rows = 0;
    dsr->flds = new QList<BinFldDsr *>;
    for (int i = 0; i < maxUslDsr->flds->size(); ++i) {
        // Fields are paired by position: mark i decides on field i of the full set. Marks "+",
        // "-", "+" select fields 0 and 2, and fields beyond the end of the selection are left out.
        // Both tables must therefore keep the same order.
        if (i >= polyaDsr->flds->size())
            break;
        const QString mark = fileKesh->getReprFromFile(polyaFn, 0, polyaDsr->flds->at(i), QStringLiteral("0,r, "));
        // A copy, so that changes to the new layout do not touch the full set.
        if (mark == QLatin1String("+"))
            dsr->flds->append(new BinFldDsr(*maxUslDsr->flds->at(i)));
    }
    // Lengths and defaults depend on the chosen fields, so they are set after the last one is
    // added and before the file is registered.
    if (!TabDsr::setRelLenTab(dsr) || !TabDsr::setDfltTab(dsr))
        return 4;
    regFile(uslFn, dsr, false);
    tabDsr->putBinTabDsr(dsr);
    uslDsr = dsr;
    // Code 16 covers two cases: no field is marked, or the layout's XML file could not be written.
    if (dsr->flds->isEmpty() || !tabDsr->tabDsrToXmlFile(dsr, QStringLiteral("/prm/kskdzelmarusl")))
        return 16;
    return 0;
}

int SkZelmar::setTabDk()
{
    // The position in this list ties three things together: the entry at n uses kinds[n - 1] and
    // the error code missing[n - 1]. "префикс+процент" is at 3, so it takes dknDsrPrefProc and, if
    // that is absent, code 10. A new structure has to be added to all three in the same place.
    dknStruktList = QStringList{tOtsut, QStringLiteral("номер"), QStringLiteral("номер+процент"),
                                QStringLiteral("префикс+процент"), QStringLiteral("номер+процент+код"),
                                QStringLiteral("номер+целое")};
    dkIsp = getAvtOption(QStringLiteral("Дисконтная карта"), tNeIsp);
    dknStrukt = getAvtOption(QStringLiteral("Структура справочника ДК"), tOtsut);
    // An unused card overrides the chosen structure, and the method then ends with 0 without
    // making a layout.
    if (dkIsp == tNeIsp)
        dknStrukt = tOtsut;
    const int n = dknStruktList.indexOf(dknStrukt);
    if (n < 0)
        return 7;
    if (n == 0)
        return 0;
    const QString base = skdPrefix + QStringLiteral("Справочник ДК/");
    BinTabDsr **kinds[] = {&dknDsrNom, &dknDsrNomProc, &dknDsrPrefProc, &dknDsrNomProcKod, &dknDsrNomCel};
    for (int i = 1; i < dknStruktList.size(); ++i)
        *kinds[i - 1] = tabDsr ? tabDsr->getBinTabDsr(base + dknStruktList.at(i)) : nullptr;
    BinTabDsr *chosen = *kinds[n - 1];
    if (!chosen) {
        SysLog::logNoKfg(base + dknStrukt);
        static const int missing[] = {8, 9, 10, 18, 45};
        return missing[n - 1];
    }
    // The chosen layout is copied because it is given the common directory name below; the five
    // prepared ones keep theirs.
    dknDsr = TabDsr::copyBinTabDsr(chosen);
    dknDsr->name = skdPrefix + QStringLiteral("Справочник ДК") + TabDsr::kfgSuffix();
    regFile(dknFn, dknDsr, false);
    tabDsr->putBinTabDsr(dknDsr);
    if (!tabDsr->tabDsrToXmlFile(dknDsr, QStringLiteral("/prm/kskdzelmardkn")))
        return 15;
    return 0;
}

int SkZelmar::initAvtSkd()
{
    // Taken before setTabDk() registers the file, so that the size check below sees the file as it
    // was on disk.
    const std::optional<QByteArray> raw = rawFile(dknFn);
    const int rc = setTabDk();
    if (rc != 0) {
        SysLog::logErrT(QStringLiteral("SkZelmar::initAvtSkd: ") + getErrText(rc));
        return rc;
    }
    // Without a directory dknDsr may be null, so this return has to come before its record length
    // is read.
    if (dknStrukt == tOtsut)
        return 0;
    dknRecLen = dknDsr->recLen;
    dknFile = srabPath + dknFn;
    if (!raw) {
        emptyTable(dknFn);
    } else if (dknRecLen <= 0 || raw->size() % dknRecLen != 0) {
        setAside(dknFn, *raw);
    }
    return 0;
}

int SkZelmar::resetTabDk()
{
    // The options are read into locals and compared with dkIsp and dknStrukt, which still hold the
    // values from the last setup.
    const QString card = getAvtOption(QStringLiteral("Дисконтная карта"), tNeIsp);
    const QString strukt = getAvtOption(QStringLiteral("Структура справочника ДК"), tOtsut);
    if (card == tNeIsp) {
        dkIsp = tNeIsp;
        dknStrukt = tOtsut;
    } else if (strukt == tOtsut) {
        dkIsp = tIsp;
        dknStrukt = tOtsut;
    }
    const QString name = skdPrefix + QStringLiteral("Справочник ДК");
    if (dknStrukt == tOtsut) {
        if (tabDsr)
            static_cast<void>(tabDsr->removeBinTabDsr(name)); // false: it was not registered
        dknDsr = nullptr;
        const QString path = srabPath + dknFn;
        // Without a structure no card is looked up: the directory goes aside.
        if (!dknFn.isEmpty() && QFileInfo::exists(path)) {
            // QFile::rename() does not overwrite an existing file, so an older copy has to be
            // removed first.
            QFile::remove(path + QStringLiteral(".bak"));
            if (!QFile::rename(path, path + QStringLiteral(".bak")))
                SysLog::logErrT(QStringLiteral("SkZelmar: справочник %1 не переименован в .bak").arg(path));
            else if (fileKesh)
                static_cast<void>(fileKesh->reload(dknFn)); // the file went aside: nothing to read, and no card is looked up
        }
        return 0;
    }
    // Nothing has changed, so the registered layout is taken again, and one is built only if none
    // is registered.
    if (dkIsp == tIsp && dknStrukt == strukt) {
        dknDsr = tabDsr ? tabDsr->getBinTabDsr(name) : nullptr;
        return dknDsr ? 0 : setTabDk();
    }
    if (tabDsr)
        static_cast<void>(tabDsr->removeBinTabDsr(name)); // false: it was not registered
    dknDsr = nullptr;
    return setTabDk();
}

void SkZelmar::loadUsl(const QByteArray *raw)
{
    // The old copy is dropped first, so each early end below leaves zero conditions and not those
    // of the previous table.
    uslData.clear();
    uslCount = 0;
    uslRecLen = 0;
    regFile(uslFn, uslDsr, false);
    const auto f = [this](const char *n) { return TabDsr::getTabFld(uslDsr, QString::fromUtf8(n)); };
    // A field that was not selected has no place in the layout, so these pointers can be null and
    // must be checked before use.
    fldUslTip = f("тип");
    fldUslDataOt = f("дата от");
    fldUslDataDo = f("дата до");
    fldUslVremOt = f("время от");
    fldUslVremDo = f("время до");
    fldUslDniNed = f("дни недели");
    fldUslChislaMes = f("числа месяца");
    fldUslKol = f("количество");
    fldUslTipKol = f("тип количества");
    fldUslSumma = f("сумма");
    fldUslDk = f("диск.карта");
    fldUslIst = f("источник скидки");
    fldUslProc = f("процент");
    fldUslText = f("текст");
    // Without the source field a condition cannot say where its discount comes from, so the table
    // is emptied and no condition is loaded.
    if (!fldUslIst) {
        emptyTable(uslFn);
        return;
    }
    uslRecLen = uslDsr->recLen;
    if (!raw) {
        emptyTable(uslFn);
    } else if (uslRecLen <= 0 || raw->size() % uslRecLen != 0) {
        setAside(uslFn, *raw);
    } else {
        // Reached only when the size divides evenly: 96 bytes with a record length of 24 give four
        // conditions. An empty file gives none.
        uslCount = raw->size() / uslRecLen;
        uslData = *raw;
    }
}

QString SkZelmar::tabChangeMsg(const QString &table)
{
    QString msg = tr("Таблица ") + table + tr(" изменена.");
    // Only builds the text. These two tables add a warning and a question; for other tables it is
    // a plain notice.
    if (table == skdPrefix + QStringLiteral("Опции"))
        msg += QStringLiteral("\r\n") + tr("Если изменена опция <Дисконтная карта> или <Справочник ДК> ")
               + tr("справочник дисконтных карт будет удалён.\r\n") + tr("Сохранить изменения?");
    else if (table == skdPrefix + QStringLiteral("Поля"))
        msg += QStringLiteral("\r\n") + tr("Таблица условий будет удалена.\r\n") + tr("Сохранить изменения?");
    return msg;
}

QString SkZelmar::dknToReadable(QByteArray record, int width, char separator)
{
    QStringList parts;
    // dknTextDsr, when set, is preferred to the current directory layout, so a record can be read
    // by a layout other than the one in use.
    BinTabDsr *layout = dknTextDsr ? dknTextDsr : dknDsr;
    if (!layout || !layout->flds)
        return QString();
    for (BinFldDsr *f : *layout->flds) {
        QString t = TabDsr::reprFromRec(&record, f, QString()).trimmed();
        // A width of zero or more both pads and cuts: with 6, "12" gets four spaces and "1234567"
        // becomes "123456". A negative width leaves the trimmed text as it is.
        if (width >= 0)
            t = t.leftJustified(width, QLatin1Char(' '), true);
        parts << t;
    }
    return parts.join(QLatin1Char(separator));
}
