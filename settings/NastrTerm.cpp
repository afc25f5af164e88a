/*
 * Reads the terminal's settings tables and turns their fields into typed answers for the rest of
 * the program. init first finds the description and file of its tables, then resetTab creates
 * missing files and loads the values kept in members; resetTab also reloads a single table by
 * name. Rounding, decimal places, the cash-desk number and the department lists stay as resetTab
 * last left them, while other getters ask fileKesh when called, option texts through a small
 * cache. Payment lookups need the code lists that initKreKrt fills at the end of init.
 */
#include "settings/NastrTerm.h"

#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "settings/NastrTovInfo.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <climits>

namespace {

const QString dirNastr = QStringLiteral("Настройки ККТ/");

// Receipt types of the payment lookup lists (0 is any receipt).
const int tipLyuboj = 0;
// Callers pass these codes as tipChek, but the tables store a position in tipChekKrt or
// tipChekApc. The order in which initKreKrt and initApc list them is therefore fixed by saved
// files: stored 1 means code 2, stored 4 means code 5.
const int tipPrd = 2;
const int tipVPrd = 3;
const int tipPkp = 4;
const int tipVPkp = 5;

// Gives a field as text. Without a file name or a store the answer is empty, which the getters
// take as off or as a reason for their default.
QString readRepr(const QString &fn, int row, const QString &fld)
{
    if (fn.isEmpty() || !fileKesh)
        return QString();
    return fileKesh->getReprFromFile(fn, row, fld, QString::fromLatin1(fmtPlain));
}

// Gives the stored number of a field, not its text. -1 stands for no file name or no store, so a
// caller that uses the number as a list position must test it first.
int readInt(const QString &fn, int row, const QString &fld)
{
    if (fn.isEmpty() || !fileKesh)
        return -1;
    return fileKesh->getIntFromFile(fn, row, fld);
}

// Zero rows without a file, so the row searches below simply find nothing.
int rowsOf(const QString &fn)
{
    if (fn.isEmpty() || !fileKesh)
        return 0;
    return fileKesh->getRowsOfFile(fn, false);
}

void logT(const QString &txt)
{
    SysLog::logText(txt);
}

void logE(const QString &txt)
{
    SysLog::logErrT(txt);
}

// Splits a comma-separated department list; parts that are not numbers are
// left out and reported once.
void parseOtdel(const QString &text, QList<int> *list, const QString &tab, const QString &fld)
{
    bool errors = false;
    // "1, x,,3" appends 1 and 3 and logs one error. Empty parts are dropped silently, but a part
    // of blanks only, as in "1, ", fails the conversion and counts as an error. Nothing is
    // cleared, so both callers pass a freshly made list.
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (ok)
            list->append(n);
        else
            errors = true;
    }
    if (errors)
        logE(NastrTerm::tr("%1: Поле <%2> содержит ошибки.").arg(tab, fld));
}

QString joinInts(const QList<int> &l)
{
    QStringList s;
    for (int v : l)
        s << QString::number(v);
    return s.join(QLatin1Char(','));
}

} // namespace

NastrTerm *nastrterm = nullptr;

namespace {

// The quantity scale of the money arithmetic follows the settings object.
int settingsKolvoScale()
{
    // Asked at call time, so a scale changed by resetTab counts at once; -1 stands for no settings
    // object.
    return nastrterm ? nastrterm->kolvoMnog : -1;
}

// The comma expression stores the function pointer as a side effect, and true is only the value of
// the constant. It runs during static initialisation, when nastrterm may still be null, which is
// why settingsKolvoScale tests it.
const bool kolvoScaleInstalled = (kolvoScaleSource = &settingsKolvoScale, true);

} // namespace


NastrTerm::NastrTerm(QObject *parent) : QObject(parent)
{
    // Entry n of rptDvaFr belongs to entry n of vibFrTxt, so both keep one order. viborFr and
    // vibToRptFr repeat some of these texts literally, and a reworded entry has to be changed
    // there too.
    rptDvaFr << tr("Два ФР: Только основной") << tr("Два ФР: Только дополнительный")
             << tr("Два ФР: Основной+дополнительный")
             << tr("Два ФР: Аварийное отключение основного ФР")
             << tr("Два ФР: Аварийное отключение дополнительного ФР")
             << tr("Два ФР: Включение аварийно отключённого осн. ФР")
             << tr("Два ФР: Включение аварийно отключённого доп. ФР");
    vibFrTxt << tr("только основной") << tr("только дополнительный")
             << tr("основной+дополнительный") << tr("аварийное отключение основного")
             << tr("аварийное отключение дополнительного")
             << tr("включение аварийно отключённого осн. ФР")
             << tr("включение аварийно отключённого доп. ФР");
    rptDvaPp << tr("Два пинпада: основной") << tr("Два пинпада: дополнительный")
             << tr("Два пинпада: по выбранному ФР");
    vibPpTxt << tr("основной пинпад") << tr("дополнительный пинпад") << tr("по выбранному ФР");
    // Both lists are owned through plain pointers: resetTab deletes and replaces them and the
    // destructor frees the last ones. Code that uses them must not keep the pointers across a
    // reload.
    otdel18plus = new QList<int>;
    otdelDopFr = new QList<int>;
    initApc();
    tempFr.clear();
}

NastrTerm::~NastrTerm()
{
    delete otdel18plus;
    delete otdelDopFr;
}

// Stops with false at the first failure and leaves in place what was already set. Descriptions and
// file names must all be known before resetTab runs, as it uses both without looking them up.
bool NastrTerm::init()
{
    logT(QStringLiteral("NastrTerm::init:"));
    struct Tab {
        const char *name;
        BinTabDsr **dsr;
        QString *fn;
    };
    // An entry holds the addresses of the members to fill. A new table needs a line here, and a
    // branch in resetTab only when its file must be created or its values kept.
    const Tab tabs[] = {
        {"Реквизиты организации", &dsrRekvOrg, &fnRekvOrg},
        {"Номер ккм", &dsrNomKkm, &fnNomKkm},
        {"Опции", &dsrOpt, &fnOpt},
        {"Остатки", &dsrOst, &fnOst},
        {"Опции для двух ФР", &dsrDvaFr, &fnDvaFr},
        {"Округление", &dsrOkr, &fnOkr},
        {"Десятичная точка", &dsrDet, &fnDet},
        {"Часовой пояс", &dsrUtc, &fnUtc},
        {"Оплата по кредитной карте", &dsrKreKrt, &fnKreKrt},
        {"Оплата по бонусной карте", &dsrBonKrt, &fnBonKrt},
        {"Оплата по СБП", &dsrSbp, &fnSbp},
        {"Отложенные чеки", &dsrOgc, &fnOgc},
        {"Сфера приложения", &dsrSfp, &fnSfp},
        {"Автоматическая печать чеков", &dsrAvtPrn, &fnAvtPrn},
        {"Опции системного администратора", &dsrOptSa, &fnOptSa},
    };
    for (const Tab &t : tabs) {
        const QString shortName = tr(t.name);
        const QString fullName = dirNastr + shortName;
        *t.dsr = tabDsr ? tabDsr->getBinTabDsr(fullName, false) : nullptr;
        // Without tabDsr the pointer is null and init ends here, as for a table that has no
        // description. A missing sysAdm likewise leaves the file name empty and is caught by the
        // next test.
        if (!*t.dsr) {
            SysLog::logNoKfg(fullName);
            return false;
        }
        *t.fn = sysAdm ? sysAdm->getBinFileName(dirNastr, shortName) : QString();
        if (t.fn->isEmpty()) {
            SysLog::logTabNoFile(fullName);
            return false;
        }
        // Read once and again only when its file changes (a table that is
        // not there is not looked for at every answer).
        if (fileKesh)
            fileKesh->followFile(*t.fn);
    }

    poiskKod = tr("код");
    poiskShtrihkod = tr("штрихкод");
    poiskKodShtrihkod = tr("код;штрихкод");
    poiskShtrihkodKod = tr("штрихкод;код");

    // The names pass through tr because resetTab compares with translated names; an untranslated
    // one could match no branch and would load nothing without an error.
    for (const char *name : {"Десятичная точка", "Реквизиты организации", "Номер ккм", "Опции"}) {
        if (resetTab(tr(name)).code != 0)
            return false;
    }

    // The two-register options must hold exactly one record.
    QByteArray dflt = dsrDvaFr->dfltRec;
    bool ok = fileKesh != nullptr;
    if (ok && !fileKesh->isFileExists(fnDvaFr))
        ok = fileKesh->setFile(fnDvaFr, dflt);
    // The size is the test for exactly one record: with a recLen of 40, a file of 0 or 80 bytes is
    // replaced by the default record. This must come before resetTab for the same table, whose
    // branch creates no file.
    if (ok && fileKesh->fileSize(fnDvaFr, false) != dsrDvaFr->recLen)
        ok = fileKesh->setFile(fnDvaFr, dflt);
    if (!ok) {
        logE(tr("Ошибка создания файла <%1>").arg(dirNastr + tr("Опции для двух ФР")));
        return false;
    }

    for (const char *name : {"Опции для двух ФР", "Округление", "Отложенные чеки", "Сфера приложения",
                             "Автоматическая печать чеков", "Опции системного администратора"}) {
        if (resetTab(tr(name)).code != 0)
            return false;
    }

    // A choice left in tempFr would go on overriding the table in viborFr.
    tempFr.clear();
    initKreKrt();
    initDbgOption();
    return true;
}

// Writes the default record as the whole file when the table file is missing.
static bool creFileIfMissing(const QString &fn, BinTabDsr *dsr, NastrTermRez &rez, const QString &msg)
{
    // An existing file is accepted whatever it contains; its size is not looked at here.
    if (fileKesh && fileKesh->isFileExists(fn))
        return true;
    // No store or no description means nothing can be written, and both end in the same failure:
    // code 1 with the logged message in rez, ready for the caller to return.
    QByteArray dflt = dsr ? dsr->dfltRec : QByteArray();
    if (fileKesh && dsr && fileKesh->setFile(fn, dflt))
        return true;
    rez.code = 1;
    rez.msg = msg;
    logE(msg);
    return false;
}

// Takes the translated short name. A name without a branch, such as that of the stock table,
// changes nothing and returns the fresh result, because the fields of such tables are read only
// when asked for.
NastrTermRez NastrTerm::resetTab(const QString &name)
{
    logT(QStringLiteral("NastrTerm::resetTab: ") + name);
    NastrTermRez rez;
    const QString errCre = tr("Ошибка создания файла <%1>");

    if (name == tr("Реквизиты организации")) {
        if (!creFileIfMissing(fnRekvOrg, dsrRekvOrg, rez, errCre.arg(dirNastr + name)))
            return rez;
        adresOrg = readRepr(fnRekvOrg, 0, QStringLiteral("адрес"));
        naimOrg = readRepr(fnRekvOrg, 0, QStringLiteral("наименование"));
        innOrg = readRepr(fnRekvOrg, 0, QStringLiteral("ИНН"));
        kppOrg = readRepr(fnRekvOrg, 0, QStringLiteral("КПП"));
    } else if (name == tr("Номер ккм")) {
        if (!creFileIfMissing(fnNomKkm, dsrNomKkm, rez, errCre.arg(dirNastr + name))) {
            nomKkm = nomKkm2 = QStringLiteral("00");
            return rez;
        }
        nomKkm = readRepr(fnNomKkm, 0, QStringLiteral("номер ккм")).trimmed();
        // nomKkm keeps the number as entered and nomKkm2 is its two-character form: "7" gives "07"
        // and "123" gives "12". An empty field gives "00" in both, as a failed file creation does
        // above.
        if (nomKkm.isEmpty()) {
            nomKkm = nomKkm2 = QStringLiteral("00");
        } else if (nomKkm.length() == 1) {
            nomKkm2 = QLatin1Char('0') + nomKkm;
        } else {
            nomKkm2 = nomKkm.left(2);
        }
    } else if (name == tr("Опции")) {
        // The old list goes before the file is checked, so a failed reload leaves an empty list
        // rather than departments of the earlier table.
        delete otdel18plus;
        otdel18plus = new QList<int>;
        if (!creFileIfMissing(fnOpt, dsrOpt, rez, errCre.arg(dirNastr + name)))
            return rez;
        parseOtdel(getOption(QStringLiteral("отделы для предупреждения 18+")), otdel18plus,
                   dirNastr + name, QStringLiteral("отделы для предупреждения 18+"));
    } else if (name == tr("Опции для двух ФР")) {
        delete otdelDopFr;
        otdelDopFr = new QList<int>;
        const int vibor = viborFr();
        parseOtdel(getDvaFrOpt(QStringLiteral("отделы для доп. ФР")), otdelDopFr, dirNastr + name,
                   QStringLiteral("отделы для доп. ФР"));
        // Only a notice: with both registers chosen an empty department list is logged, but rez
        // gets no error and init goes on.
        if (vibor == 2 && otdelDopFr->isEmpty())
            logT(tr("%1: Нет отделов для доп. ФР.").arg(dirNastr + name));
    } else if (name == tr("Округление")) {
        if (!creFileIfMissing(fnOkr, dsrOkr, rez, errCre.arg(dirNastr + name)))
            return rez;
        // itogOkr, itogOkrDoRub and rezOkr use these two members without reading the table, so a
        // changed setting takes effect only when this branch runs again.
        itogZnakOkr = getZnakOkr(QStringLiteral("итог:знак округления"), 0);
        itogTipOkr = getTipOkr(QStringLiteral("итог:тип округления"), 0);
    } else if (name == tr("Десятичная точка")) {
        if (!creFileIfMissing(fnDet, dsrDet, rez, errCre.arg(dirNastr + name)))
            return rez;
        // This call comes first because the loop below takes dpKolvo as it stands afterwards. The
        // factor is ten to that power: 3 places give 1000, 0 places give 1. settingsKolvoScale
        // passes it on to the money arithmetic.
        setDecimalPlaces(getDetInt(QStringLiteral("сумма:десятичная точка"), 2),
                         getDetInt(QStringLiteral("количество:десятичная точка"), 3));
        int mnog = 1;
        for (int i = 0; i < dpKolvo; ++i)
            mnog *= 10;
        kolvoMnog = kolvoDel = mnog;
        const QString rub = getDetStr(QStringLiteral("рубли:название"), tr("руб."));
        const QString kop = getDetStr(QStringLiteral("копейки:название"), tr("коп."));
        // An existing string is overwritten in place, so pointers already handed out stay valid
        // and show the new name.
        if (dpRubli)
            *dpRubli = rub;
        else
            dpRubli = new QString(rub);
        if (dpKopejki)
            *dpKopejki = kop;
        else
            dpKopejki = new QString(kop);
        logT(QStringLiteral("NastrTerm::init dpSumma: %1").arg(dpSumma));
        logT(QStringLiteral("NastrTerm::init dpKolvo: %1").arg(dpKolvo));
    } else if (name == tr("Отложенные чеки")) {
        // For this table and the next three only the existence of the file matters here. A failure
        // reaches the caller through rez, so the returned bool is not needed.
        creFileIfMissing(fnOgc, dsrOgc, rez, errCre.arg(dirNastr + name));
    } else if (name == tr("Сфера приложения")) {
        creFileIfMissing(fnSfp, dsrSfp, rez, errCre.arg(dirNastr + name));
    } else if (name == tr("Автоматическая печать чеков")) {
        creFileIfMissing(fnAvtPrn, dsrAvtPrn, rez, errCre.arg(dirNastr + name));
    } else if (name == tr("Опции системного администратора")) {
        creFileIfMissing(fnOptSa, dsrOptSa, rez, errCre.arg(dirNastr + name));
    } else if (name.contains(tr("Функциональные клавиши"))) {
        // Key tables are matched by a part of the name, so several tables can share a branch; the
        // whole name is passed on to tell them apart.
        rez = resetTabFk(name);
    } else if (name.contains(tr("Осн. клавиатура кассира"))) {
        rez = resetTabKas(name);
    }
    return rez;
}

QString NastrTerm::fileRepr(const QString &fn, int row, const QString &fld)
{
    return readRepr(fn, row, fld);
}

void NastrTerm::initDbgOption()
{
    // Bit n of the stored number switches the flag at index n, so saved settings fix this order: 5
    // has bits 0 and 2 and turns on flDbg and flTmpDbg. A flag inserted in the middle would shift
    // the meaning of stored numbers.
    bool *const sw[16] = {&flDbg, &flVzvDbg, &flTmpDbg, &flDopPrnDbg, &flKeyDbg, &flKeyOperDbg,
                          &flPjccDbg, &flSupDbg, &flJrnDbg, &flTovDbg, &flDbgDbg, &flKegDbg,
                          &flActDbg, &flCmprDbg, &flKasDbg, &flKasDbg18};
    for (bool *f : sw)
        *f = false;
    uPjccDbg = 0;
    uprotocol = getIntOption(QStringLiteral("протокол"));
    for (int bit = 0; bit < 16; ++bit)
        *sw[bit] = (uprotocol & (1 << bit)) != 0;
    uPjccDbg = getIntOption(QStringLiteral("отладочная печать чека"));
    // Stays on whatever bit 2 of the option says.
    flTmpDbg = true;
    logT(QStringLiteral("NastrTerm::initDbgOption protocol uPjccDbg: %1 %2").arg(uprotocol).arg(uPjccDbg));
    QString flags;
    // Eleven flags go with the eleven names in the log line below; the last five of the array are
    // not logged.
    for (int bit = 0; bit < 11; ++bit)
        flags += QLatin1Char(' ') + QString::number(*sw[bit] ? 1 : 0);
    logT(QStringLiteral("Dbg VzvDbg TmpDbg DopPrnDbg KeyDbg KeyOperDbg PjccDbg SupDbg JrnDbg TovDbg DbgDbg:") + flags);
}

void NastrTerm::getReports(QStringList *list) const
{
    if (!list)
        return;
    *list << rptDvaFr << rptDvaPp;
}

// ---- generic readers ----

QString NastrTerm::getOption(const QString &fld) const
{
    // A text is read again once the table holds other bytes or has another
    // layout (its copy another number), or has no copy to number.
    const quint64 v = optionsVersion();
    // Zero means there is no file name, no store or no numbered copy to judge the cache by, so the
    // text is read directly and the cache is left alone.
    if (v == 0)
        return readRepr(fnOpt, 0, fld);
    // One number covers the whole cache: a change of the table drops all texts together, and each
    // is read again when next asked for.
    if (v != optsVersion) {
        opts.clear();
        optsVersion = v;
    }
    // Searching by key, not by a non-empty text, lets an empty option be cached too.
    auto it = opts.constFind(fld);
    if (it == opts.constEnd())
        it = opts.insert(fld, readRepr(fnOpt, 0, fld));
    return it.value();
}

// Only a plain plus is on; an empty field or a missing table is off.
bool NastrTerm::getBoolOption(const QString &fld) const
{
    return getOption(fld) == QLatin1String("+");
}

quint64 NastrTerm::optionsVersion() const
{
    return fnOpt.isEmpty() || !fileKesh ? 0 : fileKesh->copyVersion(fnOpt);
}

// Parses the cached text and gives 0 when it is no number. getInt64Option reads the stored number
// past the cache and gives -1 without a table, so the two are not interchangeable.
int NastrTerm::getIntOption(const QString &fld) const
{
    bool ok = false;
    const int n = getOption(fld).trimmed().toInt(&ok);
    return ok ? n : 0;
}

qint64 NastrTerm::getInt64Option(const QString &fld) const
{
    if (fnOpt.isEmpty() || !fileKesh)
        return -1;
    return fileKesh->getInt64FromFile(fnOpt, 0, fld);
}

// Integer reader with a default for the tables whose values are logged at each read.
static int intWithDflt(const QString &fn, const QString &fld, int dflt)
{
    const QString txt = readRepr(fn, 0, fld);
    bool ok = false;
    const int n = txt.trimmed().toInt(&ok);
    // The conversion decides, not the value, so a stored 0 is kept: "0" for the quantity places
    // gives 0 and not the default 3.
    if (ok) {
        logT(QStringLiteral("   %1: %2").arg(fld, txt));
        return n;
    }
    logT(NastrTerm::tr("   %1: %2 по умолчанию").arg(fld).arg(dflt));
    return dflt;
}

int NastrTerm::getDetInt(const QString &fld, int dflt) const
{
    return intWithDflt(fnDet, fld, dflt);
}

QString NastrTerm::getDetStr(const QString &fld, const QString &dflt) const
{
    const QString txt = readRepr(fnDet, 0, fld);
    if (!txt.isEmpty()) {
        logT(QStringLiteral("   %1: %2").arg(fld, txt));
        return txt;
    }
    logT(tr("   %1: %2 по умолчанию").arg(fld, dflt));
    return dflt;
}

int NastrTerm::getZnakOkr(const QString &fld, int dflt) const
{
    return intWithDflt(fnOkr, fld, dflt);
}

int NastrTerm::getTipOkr(const QString &fld, int dflt) const
{
    // The stored number is the answer here, while getZnakOkr parses the text. The text only shows
    // whether the field is filled, which keeps the -1 of a missing file from being returned in
    // place of the default.
    const int val = readInt(fnOkr, 0, fld);
    const QString txt = readRepr(fnOkr, 0, fld);
    if (!txt.isEmpty()) {
        logT(QStringLiteral("   %1: %2").arg(fld, txt));
        return val;
    }
    logT(tr("   %1: %2 по умолчанию").arg(fld).arg(dflt));
    return dflt;
}

QString NastrTerm::getOkrOpt(const QString &fld) const
{
    return readRepr(fnOkr, 0, fld);
}

// Each call reads the table again and refreshes chasForUtc, with -1 when there is no file name or
// store.
int NastrTerm::getUtcInt(int)
{
    chasForUtc = readInt(fnUtc, 0, QStringLiteral("часовой пояс"));
    return chasForUtc;
}

// ---- "Опции" ----

bool NastrTerm::obzVvodSummi() const { return getBoolOption(QStringLiteral("обязательный ввод суммы")); }
bool NastrTerm::zaprAdrTelPok() const { return getBoolOption(QStringLiteral("запрос адреса/телефона покупателя")); }
bool NastrTerm::zaprChekPrint() const { return getBoolOption(QStringLiteral("запрос печати чека")); }
bool NastrTerm::avtOtmNulChek() const { return getBoolOption(QStringLiteral("авт. отмена нулевого чека")); }
// A choice is reduced to a comparison with one translated text, so another choice and an empty
// field both give false. regTovPoKol, cenaVSotdel and vichSkdPoPi work the same way.
bool NastrTerm::prdVSpkp() const { return getOption(QStringLiteral("продажа или покупка")) == tr("продажа"); }
bool NastrTerm::printRegChek() const { return getBoolOption(QStringLiteral("печать чека")); }
bool NastrTerm::regTovPoKol() const { return getOption(QStringLiteral("регистрация товара")) == tr("по количеству"); }
bool NastrTerm::grupPriPech() const { return getBoolOption(QStringLiteral("группировка при печати на чеке")); }
bool NastrTerm::cenaVSotdel() const { return getOption(QStringLiteral("цена или отдел")) == tr("цена"); }
bool NastrTerm::vichSkdPoPi() const { return getOption(QStringLiteral("вычисление скидки")) == tr("по подитогу"); }

bool NastrTerm::vvodKmdTxt() const { return getBoolOption(QStringLiteral("ввод команды текстом")); }
QString NastrTerm::poiskTov() const { return getOption(QStringLiteral("поиск товара")); }
bool NastrTerm::printTovNazv() const { return getBoolOption(QStringLiteral("печать названия товара в чеке")); }
QString NastrTerm::getTovNazvDflt() const { return getOption(QStringLiteral("название товара по умолчанию")); }
bool NastrTerm::otkrDjaNal() const
{
    return getBoolOption(QStringLiteral("принудительное открытие денежного ящика при оплате наличными"));
}

// The table holds the measure by name, and NastrTovInfo turns the name into the number, so the
// answer for an unknown name is decided there.
int NastrTerm::getTag2108Dflt() const
{
    return NastrTovInfo::tag2108FromName(
        getOption(QStringLiteral("значение реквизита 'мера количества предмета расчета' (2108) по умолчанию")));
}

// Takes the stored number directly, not through the cache of getOption, with -1 for no file name
// or store; delay18plus does the same.
int NastrTerm::whenPred18plus() const
{
    return readInt(fnOpt, 0, QStringLiteral("когда выдавать предупреждение 18+"));
}

int NastrTerm::delay18plus() const
{
    return readInt(fnOpt, 0, QStringLiteral("задержка для предупреждения 18+"));
}

int NastrTerm::maxSumOtkrCen() const
{
    const QString fld = QStringLiteral("макс. сумма по открытой цене");
    const int n = readInt(fnOpt, 0, fld);
    logT(QStringLiteral("NastrTerm::maxSumOtkrCen: %1 %2").arg(n).arg(getOption(fld)));
    return n;
}

// Uses one of two tests, not both. When ifMPriznak holds, the text from mpText has to yield "18+"
// and the department list has no effect; otherwise the department of the goods must be in
// otdel18plus. Without goods information or a record there is no warning.
bool NastrTerm::pred18plus(QByteArray *tovRec) const
{
    if (!getBoolOption(QStringLiteral("предупреждение 18+")))
        return false;
    const NastrTovInfo *tov = NastrTovInfo::current();
    if (!tov || !tovRec)
        return false;
    if (tov->ifMPriznak()) {
        const QString mp = tov->mpText(tovRec);
        // mpFromText needs somewhere to put a number, but only its yes or no is used.
        int number = 0;
        return NastrTovInfo::mpFromText(mp, QStringLiteral("18+"), &number);
    }
    return otdel18plus && otdel18plus->contains(tov->otdelFromRecord(tovRec));
}

// ---- "Остатки" ----

static bool hasPlanOst()
{
    // Without installed goods information planned stock counts as absent, and the getters below
    // give their stock-off answers.
    const NastrTovInfo *tov = NastrTovInfo::current();
    return tov && tov->isPlanOst();
}

// Stock is not kept: the goods have no planned stock, or keeping it is
// switched off in the settings table fn.
static bool stockOff(const QString &fn)
{
    // Only a minus switches stock off here, while uchetOst asks for a plus. An empty field is
    // neither, and the getters below then go on to their own fields.
    return !hasPlanOst() || readRepr(fn, 0, QStringLiteral("учёт остатков")) == QLatin1String("-");
}

bool NastrTerm::uchetOst() const
{
    if (!hasPlanOst())
        return false;
    return readRepr(fnOst, 0, QStringLiteral("учёт остатков")) == QLatin1String("+");
}

bool NastrTerm::prdPriOtrOst() const
{
    // With stock off no balance may hold back a sale, hence true; ostPriVzv and sprPriOst answer
    // false, as there is no balance to add to or show.
    if (stockOff(fnOst))
        return true;
    return readRepr(fnOst, 0, QStringLiteral("продажа при отриц. остатке")) == QLatin1String("+");
}

bool NastrTerm::ostPriVzv() const
{
    if (stockOff(fnOst))
        return false;
    return readRepr(fnOst, 0, QStringLiteral("остаток при возврате")) == tr("добавлять");
}

bool NastrTerm::sprPriOst() const
{
    if (stockOff(fnOst))
        return false;
    return readRepr(fnOst, 0, QStringLiteral("остаток в справке")) == QLatin1String("+");
}

// ---- two registers ----

// A choice between the main (0) and the additional (1) device; any other
// text, an empty one included, stands for both or the chosen register (2).
static int choice012(const QString &txt, const QString &main, const QString &dop)
{
    if (txt == main)
        return 0;
    if (txt == dop)
        return 1;
    return 2;
}

// A non-empty tempFr goes before the saved choice, and clearing it brings the table's choice back.
int NastrTerm::viborFr() const
{
    const QString txt = tempFr.isEmpty() ? getDvaFrOpt(QStringLiteral("выбор ФР")) : tempFr;
    return choice012(txt, tr("только основной"), tr("только дополнительный"));
}

// The reverse of viborFr, from number to report name; like choice012 it takes anything but 0 and 1
// as both registers.
QString NastrTerm::vibToRptFr(int vibor) const
{
    if (vibor == 0)
        return tr("Два ФР: Только основной");
    if (vibor == 1)
        return tr("Два ФР: Только дополнительный");
    return tr("Два ФР: Основной+дополнительный");
}

int NastrTerm::viborCdn() const
{
    return choice012(getDvaFrOpt(QStringLiteral("выбор проверки марочного товара в режиме online")),
                     tr("основная проверка"), tr("дополнительная проверка"));
}

int NastrTerm::viborPp() const
{
    return choice012(getDvaFrOpt(QStringLiteral("выбор пинпада")), tr("основной пинпад"),
                     tr("дополнительный пинпад"));
}

// Does not use choice012, because the numbers differ: 2 is the built-in drawer connector, and an
// unknown or empty text gives 1.
int NastrTerm::viborDJa() const
{
    const QString txt = getDvaFrOpt(QStringLiteral("подключение ден. ящика"));
    if (txt == tr("основной ФР"))
        return 0;
    if (txt == tr("встроенный разъём для ДЯ"))
        return 2;
    return 1;
}

bool NastrTerm::testDJa() const
{
    return getDvaFrOpt(QStringLiteral("проверка доступности денежного ящика")) == QLatin1String("+");
}

QString NastrTerm::getDvaFrOpt(const QString &fld) const
{
    return readRepr(fnDvaFr, 0, fld);
}

// ---- deferred receipts, application area ----

QString NastrTerm::getOgc(const QString &fld) const { return readRepr(fnOgc, 0, fld); }
// Serves the flags below, which read their field anew at each call. Three compare the area name
// and are all false when it is unset; the rest are on only for a plus.
QString NastrTerm::getSfp(const QString &fld) const { return readRepr(fnSfp, 0, fld); }
bool NastrTerm::getSfpMag() const { return getSfp(QStringLiteral("сфера приложения")) == tr("магазин"); }
bool NastrTerm::getSfpBar() const { return getSfp(QStringLiteral("сфера приложения")) == tr("общепит"); }
bool NastrTerm::getSfpSlf() const { return getSfp(QStringLiteral("сфера приложения")) == tr("самообслуживание"); }
bool NastrTerm::getEgaisPrd() const { return getSfp(QStringLiteral("ЕГАИС:продажа")) == QLatin1String("+"); }
bool NastrTerm::getEgaisDoc() const { return getSfp(QStringLiteral("ЕГАИС:документы")) == QLatin1String("+"); }
bool NastrTerm::isEgaisSup() const { return getSfp(QStringLiteral("ЕГАИС:спец.усл.продажи")) == QLatin1String("+"); }
bool NastrTerm::isKtn() const { return getSfp(QStringLiteral("контроль марочной продукции")) == QLatin1String("+"); }
bool NastrTerm::isFfd12() const { return getSfp(QStringLiteral("ФФД 1.2")) == QLatin1String("+"); }
bool NastrTerm::isNds57() const { return getSfp(QStringLiteral("НДС 5% и 7%")) == QLatin1String("+"); }
bool NastrTerm::isNds22() const { return getSfp(QStringLiteral("НДС 22%")) == QLatin1String("+"); }
bool NastrTerm::isVneshChek() const { return getSfp(QStringLiteral("внешний чек")) == QLatin1String("+"); }
bool NastrTerm::isSubChek() const { return getSfp(QStringLiteral("подчек")) == QLatin1String("+"); }
bool NastrTerm::isDvaPp() const { return getSfp(QStringLiteral("два пинпада")) == QLatin1String("+"); }

// ---- rounding ----

int NastrTerm::sumOkr(int summa, int znak, int tip)
{
    // A negative amount is rounded by its magnitude and keeps its sign.
    if (summa < 0 && summa != INT_MIN)
        return -sumOkr(-summa, znak, tip);
    // znak picks the unit and the one digit just below it that decides the direction. For 1250 and
    // znak 2 the unit is 100, the digit 5 and the base 1200. INT_MIN gets here with its sign,
    // since its negation does not fit an int.
    int unit;
    int digit;
    switch (znak) {
    case 1:
        unit = 10;
        digit = summa % 10;
        break;
    case 2:
        unit = 100;
        digit = (summa % 100) / 10;
        break;
    case 3:
        unit = 1000;
        digit = (summa % 1000) / 100;
        break;
    default:
        return summa;
    }
    const int base = (summa / unit) * unit;
    if (digit == 0)
        return base;
    // Types 0 and 1 differ only at digit 5: 1250 becomes 1300 under type 0 and 1200 under type 1,
    // while 1260 becomes 1300 under both. Type 2 goes down and type 3 up; an unknown type returns
    // the amount as given.
    switch (tip) {
    case 0:
        return digit < 5 ? base : base + unit;
    case 1:
        return digit < 6 ? base : base + unit;
    case 2:
        return base;
    case 3:
        return base + unit;
    default:
        return summa;
    }
}

int NastrTerm::itogOkr(int summa) const
{
    // A znak outside 1 to 3 means no rounding, which includes the default 0 that resetTab takes
    // for an empty field.
    if (itogZnakOkr < 1 || itogZnakOkr > 3)
        return summa;
    return sumOkr(summa, itogZnakOkr, itogTipOkr);
}

int NastrTerm::itogOkrDoRub(int summa) const
{
    // Cuts to whole hundreds for one combination only: unit 100, type 2 and the first registration
    // variant, where 12345 becomes 12300. Under other settings the amount comes back unchanged,
    // even if itogOkr would round it.
    if (itogZnakOkr == 2 && itogTipOkr == 2
        && getOkrOpt(QStringLiteral("итог:вариант регистрации округления")) == tr("первый"))
        return sumOkr(summa, 2, 2);
    return summa;
}

int NastrTerm::itogOkrNal(int summa) const
{
    // Keeps a small positive total from vanishing: 45 would be cut to 0, so 45 itself is returned,
    // while 145 gives 100.
    const int r = itogOkrDoRub(summa);
    return r <= 0 && summa > 0 ? summa : r;
}

int NastrTerm::rezOkr(int summa) const
{
    // The part below the rounding unit, whatever the rounding type. The % operator keeps the sign
    // of the amount: with znak 2, 12345 gives 45 and -12345 gives -45.
    switch (itogZnakOkr) {
    case 1:
        return summa % 10;
    case 2:
        return summa % 100;
    case 3:
        return summa % 1000;
    default:
        return 0;
    }
}

// ---- payment kinds and automatic printing ----

// Visits the rows of a payment table; the first row whose receipt type and
// payment number both match answers.
static int findPayRow(const QString &fn, const QList<int> &tipList, const QList<int> &oplList,
                      int nomOpl, int tipChek, const char *tag)
{
    const int rows = rowsOf(fn);
    for (int i = 0; i < rows; ++i) {
        // Both fields hold list positions, not codes. With the lists of initKreKrt, type 2 means
        // receipt code 3 and payment 0 means payment 2; type 0 accepts any receipt. The -1 of a
        // failed read passes neither test, so such a row cannot match.
        const int t = readInt(fn, i, QStringLiteral("тип чека"));
        const int n = readInt(fn, i, QStringLiteral("номер оплаты"));
        const bool tipOk = t == 0 || (t > 0 && t < tipList.size() && tipList.at(t) == tipChek);
        const bool oplOk = n >= 0 && n < oplList.size() && oplList.at(n) == nomOpl;
        // A null tag switches the row trace off, as getKreKrtOpt does.
        if (tag) {
            logT(QStringLiteral("NastrTerm::%1 i: %2 %3").arg(QLatin1String(tag)).arg(t).arg(n));
            logT(QStringLiteral("NastrTerm::%1 fl: %2 %3")
                     .arg(QLatin1String(tag), tipOk ? QStringLiteral("true") : QStringLiteral("false"),
                          oplOk ? QStringLiteral("true") : QStringLiteral("false")));
        }
        if (tipOk && oplOk)
            return i;
    }
    return -1;
}

bool NastrTerm::getKreKrtOpt(int nomOpl, int tipChek, int *kolChekov, bool *podtv, bool *nefisk,
                             bool *vChekFr, bool *otrezka) const
{
    logT(QStringLiteral("NastrTerm::getKreKrtOpt: %1 %2 %3").arg(nomOpl).arg(tipChek).arg(rowsOf(fnKreKrt)));
    int kol = 0;
    bool pdt = false;
    // Payment 2 on receipt type 2 is answered by a row that stores payment 0 with type 1 or 0. The
    // earliest such row wins, so a row for any receipt hides a more exact one below it.
    const int row = findPayRow(fnKreKrt, tipChekKrt, nomOplKrt, nomOpl, tipChek, nullptr);
    if (row >= 0) {
        kol = readInt(fnKreKrt, row, QStringLiteral("количество банковских чеков"));
        pdt = readRepr(fnKreKrt, row, QStringLiteral("подтверждение при печати")) == QLatin1String("+");
        if (kolChekov) *kolChekov = kol;
        if (podtv) *podtv = pdt;
        if (nefisk)
            *nefisk = readRepr(fnKreKrt, row, QStringLiteral("нефискальный чек")) == QLatin1String("+");
        if (vChekFr)
            *vChekFr = readRepr(fnKreKrt, row, QStringLiteral("банковский чек в чек ФР")) == QLatin1String("+");
        if (otrezka)
            *otrezka = readRepr(fnKreKrt, row, QStringLiteral("отрезка банковского чека")) == QLatin1String("+");
        logT(QStringLiteral("NastrTerm::/getKreKrtOpt: true"));
        return true;
    }
    // Values for a payment without a row: two bank receipts, no confirmation, and the bank receipt
    // placed in the register's receipt. The false result tells them from stored ones.
    if (kolChekov) *kolChekov = 2;
    if (podtv) *podtv = false;
    if (nefisk) *nefisk = false;
    if (vChekFr) *vChekFr = true;
    logT(QStringLiteral("NastrTerm::/getKreKrtOpt: false"));
    return false;
}

// The presence of a matching row is the whole answer, so an empty table gives false for every
// payment. getSbpOpt works alike on its own table.
bool NastrTerm::getBonKrtOpt(int nomOpl, int tipChek) const
{
    logT(QStringLiteral("NastrTerm::getBonKrtOpt: %1 %2").arg(nomOpl).arg(tipChek));
    return findPayRow(fnBonKrt, tipChekKrt, nomOplKrt, nomOpl, tipChek, "getBonKrtOpt") >= 0;
}

bool NastrTerm::getSbpOpt(int nomOpl, int tipChek) const
{
    logT(QStringLiteral("NastrTerm::getSbpOpt: %1 %2").arg(nomOpl).arg(tipChek));
    return findPayRow(fnSbp, tipChekKrt, nomOplKrt, nomOpl, tipChek, "getSbpOpt") >= 0;
}

bool NastrTerm::getApcOpt(int tipChek, int *povtor, int *tovarn, bool *podtv) const
{
    const int rows = rowsOf(fnAvtPrn);
    for (int i = 0; i < rows; ++i) {
        const int t = readInt(fnAvtPrn, i, QStringLiteral("тип чека"));
        // A position outside the list, the -1 of a failed read included, skips the row instead of
        // reaching past the end.
        if (t < 0 || t >= tipChekApc.size())
            continue;
        // Position 3 stands for code 4. Code 0 fits any receipt, so such a row placed first hides
        // the rows after it.
        const int tip = tipChekApc.at(t);
        if (tip != 0 && tip != tipChek)
            continue;
        if (povtor) *povtor = readInt(fnAvtPrn, i, QStringLiteral("повторных чеков"));
        if (tovarn) *tovarn = readInt(fnAvtPrn, i, QStringLiteral("товарных чеков"));
        if (podtv)
            *podtv = readRepr(fnAvtPrn, i, QStringLiteral("подтверждение при печати")) == QLatin1String("+");
        return true;
    }
    // The outputs keep what the caller put there, so it must set its own defaults beforehand.
    return false;
}

// Parses the text of the field, where findPayRow takes the stored number as a position, so the
// result is a payment number itself. Only the first row counts, and 0 stands for no table or no
// number.
static int nomOplRow0(const QString &fn)
{
    bool ok = false;
    const int n = readRepr(fn, 0, QStringLiteral("номер оплаты")).trimmed().toInt(&ok);
    return ok ? n : 0;
}

int NastrTerm::getBonOpl() const
{
    const int n = nomOplRow0(fnBonKrt);
    logT(QStringLiteral("NastrTerm::getBonOpl: %1").arg(n));
    return n;
}

int NastrTerm::getSbpOpl() const
{
    const int n = nomOplRow0(fnSbp);
    logT(QStringLiteral("NastrTerm::getSbpOpl: %1").arg(n));
    return n;
}

// Trimming makes a name of blanks come out empty, as in getChekForOPL4.
QString NastrTerm::getChekForOPL2() const
{
    return readRepr(fnOptSa, 0, QStringLiteral("название оплаты OPL2 для чека")).trimmed();
}

QString NastrTerm::getChekForOPL4() const
{
    return readRepr(fnOptSa, 0, QStringLiteral("название оплаты OPL4 для чека")).trimmed();
}

// Gives -1 without a file name or store, so the caller has to test it before scaling; the same
// goes for getPointSizeFor0.
int NastrTerm::getPointSizeFor1() const
{
    return readInt(fnOptSa, 0, QStringLiteral("масштаб шрифта для однорядовых таблиц"));
}

int NastrTerm::getPointSizeFor0() const
{
    return readInt(fnOptSa, 0, QStringLiteral("масштаб шрифта для многорядовых таблиц"));
}

// Must run after init has found fnSbp, because getSbpOpl reads that table. Stored payment
// positions refer to the order of nomOplKrt, so a new payment belongs at its end.
void NastrTerm::initKreKrt()
{
    tipChekKrt << tipLyuboj << tipPrd << tipVPrd << tipPkp << tipVPkp;
    nomOplKrt << 2 << 3 << 4;
    beznalOpl << 2;
    // With SBP on payment 3 beznalOpl becomes 2 and 3; with 0, no payment number in the table, it
    // stays at 2 alone.
    const int sbp = getSbpOpl();
    // SBP on payment 2 is listed once, so the desk does not count payment 2 twice.
    if (sbp != 0 && !beznalOpl.contains(sbp))
        beznalOpl << sbp;
    logT(QStringLiteral("NastrTerm::initKreKrt: (%1) (%2)").arg(joinInts(nomOplKrt), joinInts(beznalOpl)));
}

// Needs no table, so the constructor can call it. The order matches tipChekKrt, and getApcOpt
// resolves stored positions through it.
void NastrTerm::initApc()
{
    tipChekApc << tipLyuboj << tipPrd << tipVPrd << tipPkp << tipVPkp;
}

