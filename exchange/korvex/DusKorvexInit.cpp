// The start of the link: its settings tables and their files, the discount
// directories of the back office, the option readers and the cancel.

#include "exchange/korvex/DusKorvex.h"
#include "exchange/korvex/DusKorvexRep.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/NetObmen.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "net/Obmen.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FmtChk.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/SettingsLookup.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>

namespace {

const QString LinkFolder = QStringLiteral("Доп. учётная система/Tellor Korvex/");
const QString SkdFolder = QStringLiteral("Настройки скидок/Tellor Korvex/");

BinTabDsr *layoutOf(const QString &folder, const QString &name)
{
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(folder + name) : nullptr;
    if (!dsr)
        SysLog::logNoKfg(folder + name);
    return dsr;
}

// The table's file from the registry; empty (logged) when it has none.
QString fileOf(const QString &folder, const QString &name)
{
    const QString fn = sysAdm ? sysAdm->getBinFileName(folder, name) : QString();
    if (fn.isEmpty())
        SysLog::logTabNoFile(folder + name);
    return fn;
}

// Attaches the layout to the file and creates the file when missing: one
// row tables with their default record, lists empty.
bool attach(const QString &fn, BinTabDsr *dsr)
{
    if (!fileKesh || !dsr)
        return false;
    // The registry may have attached the built-in layout already: the
    // link's own (with the goods fields) takes its place.
    if (fileKesh->setFileAttrIfNew(fn, dsr) < 0 || fileKesh->setFileDsr(fn, dsr) < 0)
        return false;
    if (fileKesh->isFileExists(fn))
        return true;
    return fileKesh->setFile(fn, dsr->rows > 0 ? dsr->dfltRec.repeated(dsr->rows) : QByteArray());
}

// A copy of the layout with some fields replaced by copies of others and
// laid out again, stored under the same name; null when a field is missing.
BinTabDsr *withFields(BinTabDsr *src, const QList<QPair<QString, BinFldDsr *>> &repl)
{
    if (!src || !src->flds)
        return nullptr;
    BinTabDsr *t = TabDsr::copyBinTabDsr(src);
    // Fields of its own: the layout it was copied from stays as it is.
    t->flds = new QList<BinFldDsr *>;
    for (BinFldDsr *f : *src->flds)
        t->flds->append(new BinFldDsr(*f));
    // A copy not made whole belongs to no one: it goes with its fields (the
    // texts of their lists stay, shared with the layout copied).
    const auto drop = [t]() -> BinTabDsr * {
        qDeleteAll(*t->flds);
        delete t->flds;
        delete t;
        return nullptr;
    };
    for (const auto &r : repl) {
        BinFldDsr *old = r.second ? TabDsr::getBinFldDsr(r.first, t->flds) : nullptr;
        if (!old)
            return drop();
        auto *f = new BinFldDsr(*r.second);
        f->name = r.first;
        if (!TabDsr::setBinFldDsr(r.first, t->flds, f)) {
            delete f;
            return drop();
        }
        delete old;
    }
    int off = 0;
    for (BinFldDsr *f : *t->flds) {
        f->offset = off;
        off += f->len;
    }
    t->recLen = off + (off & 1);
    t->dfltRec = QByteArray(t->recLen, '\0');
    if (!TabDsr::setDfltTab(t))
        return drop();
    tabDsr->putBinTabDsr(t);
    return t;
}

} // namespace

bool DusKorvex::init(const QString &rabDir)
{
    msgDusName = true;
    delRptExecWin();
    initDir = rabDir;
    flRabota = false;
    static_cast<void>(ftpNetObmenEnd(ftpNetObmenName)); // frees whatever holds the slot; a mismatch is logged
    // The receipt flows' request windows, whatever their own start-up
    // does: the consignment notes always have their confirmation.
    priemTovNaklZaprosInit(false, 1, 1);
    priemZaprosInit(false, 1, 1);
    SysLog::logText(LinkFolder + QStringLiteral(": таблицы."));
    // Layouts of the link's tables.
    struct Need {
        const char *name;
        BinTabDsr **dsr;
    } const needs[] = {{"Обмен", &obmDsr},   {"Единицы измерения", &edIzmDsr}, {"Остатки", &ostDsr},
                       {"Алкоголь", &alkDsr}, {"Запрет продажи алкоголя", &zpaDsr}, {"Продавцы", &pdcDsr},
                       {"Кассиры", &kasLinkDsr}, {"Опции", &optDsr}};
    for (const Need &n : needs) {
        const QString name = QString::fromUtf8(n.name);
        SysLog::logText(LinkFolder + name);
        *n.dsr = layoutOf(LinkFolder, name);
        if (!*n.dsr)
            return false;
        if (name == QStringLiteral("Единицы измерения")) {
            if (!spravtov || !spravtov->barcodeFld) {
                SysLog::logErrT(QStringLiteral("Нет поля <штрихкод> в справочнике товаров."));
                return false;
            }
            BinTabDsr *t = withFields(edIzmDsr, {{QStringLiteral("штрихкод"), spravtov->barcodeFld},
                                                 {QStringLiteral("код"), spravtov->kodFld},
                                                 {QStringLiteral("название"), spravtov->nameFld}});
            if (!t) {
                SysLog::logNoKfg(LinkFolder + name);
                return false;
            }
            edIzmDsr = t;
        }
    }
    // Their files.
    struct File {
        const char *name;
        BinTabDsr *dsr;
        QString *fn;
    } const files[] = {{"Обмен", obmDsr, &obmFn},   {"Единицы измерения", edIzmDsr, &edIzmFn},
                       {"Опции", optDsr, &optFn},   {"Алкоголь", alkDsr, &alkFn},
                       {"Запрет продажи алкоголя", zpaDsr, &zpaFn}, {"Продавцы", pdcDsr, &pdcFn}};
    for (const File &f : files) {
        *f.fn = fileOf(LinkFolder, QString::fromUtf8(f.name));
        if (f.fn->isEmpty() || !attach(*f.fn, f.dsr))
            return false;
    }
    // Optional tables: logged when missing, never stop the start.
    for (const char *q : {"Анкета покупателя по бонусной карте/Конфигурация", "Анкета покупателя по бонусной карте"}) {
        layoutOf(SkdFolder, QString::fromUtf8(q));
        fileOf(SkdFolder, QString::fromUtf8(q));
    }
    dostOptDsr = layoutOf(LinkFolder, QStringLiteral("Доставка:опции"));
    dostOptFn = fileOf(LinkFolder, QStringLiteral("Доставка:опции"));
    if (dostOptDsr && !dostOptFn.isEmpty() && attach(dostOptFn, dostOptDsr)) {
        auto opt = [this](const char *f) {
            return fileKesh->getReprFromFile(dostOptFn, 0, QString::fromUtf8(f), QStringLiteral("0,r, "));
        };
        dostVipl = opt("выплата на сумму чека доставки") == QStringLiteral("+");
        dostPrefix = opt("префикс цен товаров для доставки");
        dostStornoCode = opt("код операции сторно доставки").toInt();
        dostCode = opt("код операции доставки").toInt();
        dostLineFormat = opt("текст на экране кассира для доставки");
        dostChekText = opt("текст в чеке для доставки");
    }
    // The receipt templates get the delivery texts; the section printing
    // goes through the main register's template.
    fmtChk = nullptr;
    for (FiscReg *fr : {fiscReg, dopfiscReg}) {
        if (!fr || !fr->fmtChk)
            continue;
        fr->fmtChk->dopInit();
        if (!fmtChk)
            fmtChk = fr->fmtChk;
    }
    dostTovDsr = layoutOf(LinkFolder, QStringLiteral("Доставка:товары"));
    dostTovFn = fileOf(LinkFolder, QStringLiteral("Доставка:товары"));
    if (dostTovDsr && !dostTovFn.isEmpty())
        attach(dostTovFn, dostTovDsr);
    prhKgtDsr = tabDsr ? tabDsr->getBinTabDsr(LinkFolder + QStringLiteral("ПриёмТовара/Контрагенты")) : nullptr;
    prhKgtFn = sysAdm ? sysAdm->getBinFileName(LinkFolder, QStringLiteral("ПриёмТовара/Контрагенты")) : QString();
    if (prhKgtDsr && !prhKgtFn.isEmpty())
        attach(prhKgtFn, prhKgtDsr);
    SysLog::logText(LinkFolder + QStringLiteral("Кеги пива"));
    if (!initKegpiv())
        return false;

    bool ok = true;
    const QString upkErr = sortSpravUpk(tabPath(edIzmFn), &ok);
    if (!ok) {
        SysLog::logErrT(upkErr + QStringLiteral(" Справочник <%1>").arg(edIzmFn));
        return false;
    }
    if (!fileKesh->changeFile(edIzmFn)) {
        SysLog::logErrT(upkErr + QStringLiteral(" Справочник <%1> не перечитан.").arg(edIzmFn));
        return false;
    }
    if (resetTab(QStringLiteral("Обмен")).first)
        return false;
    if (!skdInit())
        return false;
    for (const char *id : {"skhem", "fix", "nak", "dop", "pdrk", "dkn", "bkn"}) {
        SkdDir *d = skdDir(QString::fromLatin1(id));
        if (!d)
            continue;
        bool good = true;
        const QString e = sortSpravSkd(d->id, d->title, d->dsr, d->fn, &good);
        if (!good)
            SysLog::logErrT(e + QStringLiteral(" Справочник <%1>").arg(d->fn));
    }
    reloadAlk();
    const QString zpaErr = sortSpravZpa(tabPath(zpaFn), &ok);
    if (!ok)
        SysLog::logErrT(zpaErr + QStringLiteral(" Справочник <%1>").arg(zpaFn));
    else if (!fileKesh->changeFile(zpaFn))
        SysLog::logErrT(QStringLiteral("Справочник <%1> не перечитан.").arg(zpaFn));
    if (workDir.isEmpty())
        workDir = getTmpDir();
    ftpWorkFn = srabPath + QStringLiteral("/dat/duskvftp.txt");
    ftpTmpFn = srabPath + QStringLiteral("/dat/tmp.txt");
    ldsSigFn = srabPath + QStringLiteral("/dat/dusvrxlds.sig");
    bonusFn = workDir + QStringLiteral("/bonus.csv");
    ostCsvFn = workDir + QStringLiteral("/ostatki.csv");
    ostBinFn = workDir + QStringLiteral("/ostatki.bin");
    servSet = servChars();
    // The consignment-note and goods-receipt dialogs come with their own
    // set-up; until then both stay usable.
    ttnDlgOk = tovDlgOk = true;
    priemTtnOk = priemTtnRptInit() == 0;
    altSkdOn = actSkdOn = promoSkdOn = false;
    kopOpl.clear();
    for (const char *k : {"NAL", "OPL2", "OPLBON", "OPL4"})
        kopOpl << (jrn ? jrn->getKop(QString::fromLatin1(k)) : 0);
    // The bonus file lives in memory only; the rests file on disk.
    if (bonDopDsr && fileKesh->getFnNdx(bonusFn) < 0 && fileKesh->setFileAttr(bonusFn, bonDopDsr, true, true, true) < 0)
        SysLog::logErrT(QStringLiteral("Tellor Korvex: не открыт файл бонусов <%1>.").arg(bonusFn));
    if (ostDsr && fileKesh->getFnNdx(ostBinFn) < 0 && fileKesh->setFileAttr(ostBinFn, ostDsr, false, true, true) < 0)
        SysLog::logErrT(QStringLiteral("Tellor Korvex: не открыт файл остатков <%1>.").arg(ostBinFn));
    if (spravtov)
        connect(spravtov, &SpravTov::snRedukcTov, this, &DusKorvex::slRedukcTov, Qt::UniqueConnection);
    if (obmen) {
        connect(obmen, &Obmen::snFtpState, this, &DusKorvex::slFtpState, Qt::UniqueConnection);
        connect(obmen, &Obmen::snMdmState, this, &DusKorvex::slMdmState, Qt::UniqueConnection);
        obmen->setFlOtmena(true);
    }
    flRabota = false;
    kopOtmPdrk = jrn ? jrn->getKop(QStringLiteral("OTMPDRK")) : 0;
    // The link's own receipt, over the journal's records (a desk always has
    // its journal; without one there is nothing to hold).
    freeOwnChek();
    if (jrn) {
        ownRepr = new JCCRepr();
        ownChek = new JrnCurCh();
        if (!ownChek->init(jrn->recLen, ownChekRecs, ownRepr, QStringLiteral("DusKorvex"), 0)) {
            SysLog::logErrT(QStringLiteral("Tellor Korvex: Ошибки инициализации текущего чека"));
            freeOwnChek();
            return false;
        }
    }
    runReq = restartReq = false;
    lastCnt = 0;
    lastXrptRecs = 0;
    egaisMarkType = getIntOpt(QStringLiteral("Тип ЕГАИС-марки"));
    markType = getIntOpt(QStringLiteral("Тип марки маркированного товара"));
    const struct {
        DusKorvexRep *rep;
        const char *what;
    } reps[] = {{&repHttp, "отчёта текущего чека для HTTP"},
                {&repMark, "отчёта текущего чека для марок"},
                {&repJrn, "выгрузки журнала смены"},
                {&repCurJrn, "выгрузки журнала текущей смены"}};
    for (const auto &r : reps) {
        if (!r.rep->init(isRepProtokol() ? 1 : 0)) {
            SysLog::logErrT(QStringLiteral("Tellor Korvex: Ошибки инициализации %1").arg(QString::fromUtf8(r.what)));
            return false;
        }
    }
    // The goods receipt by invoice: unavailable when its start-up failed.
    priemTovOk = true;
    if (priemTovRptInit())
        priemTovOk = false;
    return true;
}

void DusKorvex::freeOwnChek()
{
    delete ownChek;
    ownChek = nullptr;
    delete ownRepr;
    ownRepr = nullptr;
}

void DusKorvex::jrnDone(int n)
{
    progress(QStringLiteral("Выгрузка журналов"), n + jrnDoneBase, jrnTotal);
}

void DusKorvex::fillSkdNames()
{
    skhemNames = QStringList{"код схемы(8)", "название(100)", "применяется по карте(1)"};
    avtNames = QStringList{"код схемы(8)", "код скидки(8)", "наименование(50)", "тип скидки(1-скидка)",
                           "вид скидки(1-процентная)", "размер скидки(2.2)", "текст для чека(30)", "дата от",
                           "дата до", "время от", "время до", "день недели от", "день недели до", "количество от",
                           "количество до", "сумма от", "сумма до", "код доп.цены", "пропуск", "пропуск",
                           "по дню рождения", "запрет продажи"};
    fixNames = QStringList{"код скидки(8)", "название скидки(100)", "тип скидки(1-скидка)", "вид скидки(1-процентная)",
                           "размер скидки(2.2)", "текст для чека(100)", "префикс от(24)", "флаг на чек",
                           "флаг на позицию", "только по карте", "пропуск", "пропуск", "префикс до(24)", "код доп.цены"};
    dopNames = QStringList{"код(18.0)", "код доп. цены(8.0)", "нименование(100)", "цена(8.2)"};
    pdrkNames = QStringList{"код схемы", "начальный объём", "код подарка", "количество подарка"};
    dknNames = QStringList{"Номер карты", "Название карты", "Текст для чека", "Сумма накопления",
                           "Код схемы автоматических скидок", "Карта запрещена"};
}

bool DusKorvex::skdInit()
{
    fillSkdNames();
    const char *const order[] = {"Схемы", "Авт.скидки", "Фикс.скидки", "Накопит.скидки", "Доп.цены", "Подарки",
                                 "Диск. карты", "Диск. картыСтарые", "Бонус. карты", "Бонус. доп. карты", "Бонусы",
                                 "Опции бонусных скидок", "Проценты ручных скидок", "Опции"};
    QHash<QString, BinTabDsr *> dsrs;
    for (const char *n : order) {
        const QString name = QString::fromUtf8(n);
        SysLog::logText(SkdFolder + name);
        BinTabDsr *d = layoutOf(SkdFolder, name);
        if (!d)
            return false;
        dsrs.insert(name, d);
    }
    BinTabDsr *pdrk = withFields(dsrs.value(QStringLiteral("Подарки")),
                                 {{QStringLiteral("код подарка"), spravtov ? spravtov->kodFld : nullptr}});
    if (!pdrk) {
        SysLog::logNoKfg(SkdFolder + QStringLiteral("Подарки/код подарка"));
        return false;
    }
    dsrs.insert(QStringLiteral("Подарки"), pdrk);
    const struct {
        const char *id, *table, *title;
    } dirs[] = {{"skhem", "Схемы", "Справочник схем скидок"},
                {"avt", "Авт.скидки", "Справочник автоматических скидок"},
                {"fix", "Фикс.скидки", "Справочник фиксированных скидок"},
                {"nak", "Накопит.скидки", "Справочник накопительных скидок"},
                {"dop", "Доп.цены", "Справочник дополнительных цен"},
                {"pdrk", "Подарки", "Справочник подарков"},
                {"dkn", "Диск. карты", "Справочник диск. карт"},
                {"bkn", "Бонус. карты", "Справочник бонус. карт"},
                {"bon", "Бонусы", "Справочник бонусoв"},
                {"proc", "Проценты ручных скидок", "Справочник процентов"}};
    skdDirs.clear();
    for (const auto &d : dirs) {
        SkdDir s;
        s.id = QString::fromLatin1(d.id);
        s.table = QString::fromUtf8(d.table);
        s.title = QString::fromUtf8(d.title);
        s.dsr = dsrs.value(s.table);
        s.fn = fileOf(SkdFolder, s.table);
        if (s.fn.isEmpty() || !attach(s.fn, s.dsr))
            return false;
        skdDirs << s;
    }
    skdBonOptDsr = dsrs.value(QStringLiteral("Опции бонусных скидок"));
    skdBonOptFn = fileOf(SkdFolder, QStringLiteral("Опции бонусных скидок"));
    if (skdBonOptFn.isEmpty() || !attach(skdBonOptFn, skdBonOptDsr))
        return false;
    upgradeBonOptFile();
    dezPeriodSec = 0;
    if (getSkdBonOpt(QStringLiteral("GetMeBack")) == QStringLiteral("+")
        && getSkdBonOpt(QStringLiteral("GetMeBack:отправка очереди транзакций")) == QStringLiteral("периодически"))
        dezPeriodSec = getIntSkdBonOpt(QStringLiteral("GetMeBack:период отправки очереди транзакций(сек)"));
    dezCount = dezPeriodSec;
    if (isSkdProtokol() || isDkvProtokol())
        qDebug() << "DusKorvex::skdInit intervals:" << dezPeriodSec << QDateTime::currentDateTime();
    skdOptDsr = dsrs.value(QStringLiteral("Опции"));
    skdOptFn = fileOf(SkdFolder, QStringLiteral("Опции"));
    if (skdOptFn.isEmpty() || !attach(skdOptFn, skdOptDsr))
        return false;
    bonDopDsr = dsrs.value(QStringLiteral("Бонус. доп. карты"));
    return true;
}

namespace {

// A key whose value is a secret never reaches the trace.
QString traced(const QString &key, const QString &value)
{
    return key.endsWith(QStringLiteral(":ключ")) ? QStringLiteral("***") : value;
}

} // namespace

QString DusKorvex::getSkdOpt(const QString &key)
{
    const QString v = fileKesh && !skdOptFn.isEmpty() ? fileKesh->getReprFromFile(skdOptFn, 0, key, QStringLiteral("0,r, "))
                                                       : QString();
    if (isDkvProtokol())
        SysLog::logText(QStringLiteral("DusKorvex::getSkdOpt: %1 %2").arg(key, traced(key, v)));
    return v;
}

QString DusKorvex::getSkdBonOpt(const QString &key)
{
    const QString v = fileKesh && !skdBonOptFn.isEmpty()
                          ? fileKesh->getReprFromFile(skdBonOptFn, 0, key, QStringLiteral("0,r, "))
                          : QString();
    if (isDkvProtokol())
        SysLog::logText(QStringLiteral("DusKorvex::getSkdBonOpt: %1 %2").arg(key, traced(key, v)));
    return v;
}

int DusKorvex::getIntSkdBonOpt(const QString &key)
{
    const int v = fileKesh && !skdBonOptFn.isEmpty() ? fileKesh->getIntFromFile(skdBonOptFn, 0, key) : 0;
    if (isDkvProtokol())
        SysLog::logText(QStringLiteral("DusKorvex::getIntSkdBonOpt: %1 %2").arg(key, traced(key, QString::number(v))));
    return v;
}

bool DusKorvex::isBon()
{
    return getSkdBonOpt(QStringLiteral("Локальные карты")) == QStringLiteral("+");
}

void DusKorvex::addAltSkd()
{
    altSkdOn = true;
    qDebug() << "DusKorvex::addAltSkd:";
}

void DusKorvex::addActSkd()
{
    actSkdOn = true;
    flActSkd = true;
    qDebug() << "DusKorvex::addActSkd:";
}

void DusKorvex::addPromoSkd()
{
    promoSkdOn = true;
    qDebug() << "DusKorvex::addPromoSkd:";
}

QString DusKorvex::getOpt(const QString &name)
{
    return fileKesh && !optFn.isEmpty() ? fileKesh->getReprFromFile(optFn, 0, name, QStringLiteral("0,r, ")) : QString();
}

int DusKorvex::getIntOpt(const QString &name)
{
    return fileKesh && !optFn.isEmpty() ? fileKesh->getIntFromFile(optFn, 0, name) : 0;
}

QString DusKorvex::getDopParam(const QString &group, const QString &key)
{
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(QStringLiteral("%1/Параметры").arg(group)) : nullptr;
    return rel ? TabDsr::getRelItemValue(key, rel->rel) : QString();
}

void DusKorvex::slOtmena()
{
    flRabota = false;
    if (ftpNetObmenFl && obmen)
        obmen->ftpAbort();
}

void DusKorvex::slFtpState(QString text)
{
    progressText = QStringLiteral("FTP: ") + text;
    if (rptWin)
        rptWin->setState(progressText);
}

void DusKorvex::slMdmState(QString text)
{
    progressText = text;
    if (rptWin)
        rptWin->setState(progressText);
}
