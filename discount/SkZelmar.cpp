// SkZelmar: state, options, start-up, error texts and the small operations.
#include "discount/SkZelmar.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "directories/SpravTov.h"
#include "directories/SpravWgtBar.h"
#include "discount/SkNo.h"
#include "exchange/DusZelmar.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

// Construction reads no tables. The layouts, file names, option values and tmpChek are filled by
// init, which may run more than once on the same object.
SkZelmar::SkZelmar(QObject *parent)
    : Skidka(parent)
{
    chekTime = QTime();
}

// Only the working receipt and its representation are owned here. The receipt was initialised with
// tmpRepr, so it is deleted first. The layout pointers are looked up elsewhere and are not freed.
SkZelmar::~SkZelmar()
{
    delete tmpChek;
    delete tmpRepr;
}

BinTabDsr *SkZelmar::prefDsr(const QString &table)
{
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(skdPrefix + table) : nullptr;
    if (!dsr)
        SysLog::logNoKfg(skdPrefix + table);
    return dsr;
}

QString SkZelmar::prefFn(const QString &table)
{
    const QString fn = sysAdm ? sysAdm->getBinFileName(skdPrefix, table) : QString();
    if (fn.isEmpty())
        SysLog::logTabNoFile(skdPrefix + table);
    return fn;
}

// An empty name is skipped quietly because prefFn has already logged it. Failures here are logged
// and never stop start-up. Registration comes before creation, since creFileDflt gets only the
// file name and no layout. Defaults are written only when the file is missing, so existing
// settings are kept.
void SkZelmar::regFile(const QString &file, BinTabDsr *dsr, bool createDefault)
{
    if (!fileKesh || file.isEmpty())
        return;
    bool existed = false;
    // A table that cannot be read is read as empty: its discounts are not given.
    if (fileKesh->setFileAttr(file, dsr, false, true, false, &existed) < 0)
        SysLog::logErrT(tr("Скидки: не прочитана таблица <%1>.").arg(file));
    if (existed)
        static_cast<void>(fileKesh->setFileDsr(file, dsr)); // registered just above
    // A table not made is read as empty: its discounts are not given.
    if (createDefault && !fileKesh->isFileExists(file) && fileKesh->creFileDflt(file) != 0)
        SysLog::logErrT(tr("Скидки: не создана таблица <%1>.").arg(file));
}

// Returns 0 or the first failure's code, which getErrText turns into text; fields filled before
// the failure keep their new values. The order matters: error texts are loaded first, skdPrefix is
// set before any table lookup, and each file is registered before its options are read.
int SkZelmar::init()
{
    qDebug() << "SkZelmar::init:";
    setErrList();
    if (!pduszelmar)
        return 68;
    setDbgProt();
    skdPrefix = QStringLiteral("Настройки скидок/Ostrivan Tellor/");
    SysLog::logText(QStringLiteral("SkZelmar::init: ") + skdPrefix + QStringLiteral("Опции"));

    optDsr = prefDsr(QStringLiteral("Опции"));
    if (!optDsr)
        return 32;
    optFn = prefFn(QStringLiteral("Опции"));
    if (optFn.isEmpty())
        return 33;
    regFile(optFn, optDsr, true);

    dkDsr = prefDsr(QStringLiteral("Дисконтные карты"));
    if (!dkDsr)
        return 41;
    dkFn = prefFn(QStringLiteral("Дисконтные карты"));
    if (dkFn.isEmpty())
        return 42;
    regFile(dkFn, dkDsr, false);
    const auto dkf = [this](const char *n) { return TabDsr::getTabFld(dkDsr, QString::fromUtf8(n)); };
    fldDkDlina = dkf("длина");
    fldDkPref = dkf("префикс");
    fldDkRaskl = dkf("раскладка");
    fldDkTip = dkf("тип");
    fldDkKart = dkf("картридер");
    fldDkScan = dkf("сканер");
    fldDkKlav = dkf("клавиатура");
    // Position of "+" among the keyboard field's enumerated texts: 1 for the list "-", "+". It is
    // -1 when the field, its list or the "+" entry is missing.
    ndxPlus = fldDkKlav && fldDkKlav->enumTexts ? fldDkKlav->enumTexts->indexOf(QStringLiteral("+")) : -1;

    skdType = getOption(optFn, QStringLiteral("Тип скидки"), tNeIsp);

    // Cleared so that a repeated init does not carry over the layouts of the previous run.
    dknDsr = nullptr;
    uslDsr = nullptr;
    // The automatic and manual preparations both run whatever skdType says; only initAvtSkd
    // depends on the automatic type. The first non-zero code skips the remaining steps and ends
    // init.
    int rc = initForAvtSkd();
    if (rc == 0)
        rc = initForRuchSkd();
    if (rc == 0 && skdType == tAvt)
        rc = initAvtSkd();
    if (rc != 0)
        return rc;

    rc = initFor11obed();
    if (rc == 0 && skdType == tAvt)
        rc = init11obed();
    if (rc != 0)
        return rc;

    schasDsr = prefDsr(QStringLiteral("Счастливый час"));
    if (!schasDsr)
        return 43;
    // Unlike the options and card tables, a missing file name here does not stop start-up; only a
    // missing layout does.
    schasFn = prefFn(QStringLiteral("Счастливый час"));
    regFile(schasFn, schasDsr, false);

    // The gifts file holds goods records.
    tovDsr = spravtov ? spravtov->tovDsr : nullptr;
    pdrkFn = prefFn(QStringLiteral("Подарки"));
    if (pdrkFn.isEmpty())
        return 63;
    if (fileKesh && tovDsr) {
        // A negative index means the file is not registered yet. An already registered file only
        // has its layout replaced by the goods layout.
        if (fileKesh->getFnNdx(pdrkFn) < 0) {
            if (fileKesh->setFileAttr(pdrkFn, tovDsr, false, false) < 0)
                SysLog::logErrT(tr("Скидки: не прочитана таблица <%1>.").arg(pdrkFn));
        } else
            static_cast<void>(fileKesh->setFileDsr(pdrkFn, tovDsr)); // registered: getFnNdx found it
    }

    // The comma stays in force when the exchange object supplies an empty separator.
    razdTxt = QStringLiteral(",");
    const QString razd = pduszelmar->razdTxt();
    if (!razd.isEmpty())
        razdTxt = razd;

    // Each row pairs a table name with the addresses of the members it fills, so a new bonus table
    // needs only another row here.
    const struct {
        const char *table;
        BinTabDsr **dsr;
        QString *fn;
    } bonus[] = {{"Справочник бонусных карт", &bonKrtDsr, &bonKrtFn},
                 {"Новая бонусная карта", &novBonKrtDsr, &novBonKrtFn},
                 {"Опции бонусных скидок", &bonOptDsr, &bonOptFn},
                 {"Схема накопления бонусов", &bonNakDsr, &bonNakFn}};
    for (const auto &b : bonus) {
        const QString table = QString::fromUtf8(b.table);
        *b.dsr = prefDsr(table);
        if (!*b.dsr) {
            // Kept for getErrText, which puts it in place of "%1" in the text of the returned
            // code.
            errArg = table;
            return 66;
        }
        *b.fn = prefFn(table);
        regFile(*b.fn, *b.dsr, false);
    }

    textmBonus = jrn ? jrn->getTextmTip(QStringLiteral("BONUS")) : 0;
    textmSkdBonus = jrn ? jrn->getTextmTip(QStringLiteral("SKDBONUS")) : 0;
    if (fileKesh && !bonOptFn.isEmpty()) {
        okrZnak = fileKesh->getIntFromFile(bonOptFn, 0, QStringLiteral("знак округления"));
        okrTip = fileKesh->getIntFromFile(bonOptFn, 0, QStringLiteral("тип округления"));
        // Only the exact text "+" turns bonus payment on; getSmenReports relies on this flag to
        // offer the bonus report.
        bonOplOn = fileKesh->getReprFromFile(bonOptFn, 0, QStringLiteral("оплата бонусами"), QStringLiteral("0,r, "))
                   == QLatin1String("+");
    }

    // Frees the pair left by an earlier init. The pointers are nulled at once, so the destructor
    // cannot free them again if no new pair is made.
    delete tmpChek;
    delete tmpRepr;
    tmpChek = nullptr;
    tmpRepr = nullptr;
    if (jrn) {
        tmpRepr = new JCCRepr;
        tmpChek = new JrnCurCh;
        if (!tmpChek->init(jrn->recLen, jrn->maxChekRecs, tmpRepr, QStringLiteral("SkZelmar"), 0)) {
            delete tmpChek;
            delete tmpRepr;
            tmpChek = nullptr;
            tmpRepr = nullptr;
        }
    }
    // Reached with null both when there is no journal and when the receipt's own init failed.
    if (!tmpChek)
        return 75;
    qDebug() << "SkZelmar::/init:" << skdType;
    return 0;
}

void SkZelmar::term()
{
}

QString SkZelmar::name()
{
    return QStringLiteral("Ostrivan Tellor");
}

// The line index in the file is the error code, counting from 0, so the text of code 32 is the
// 33rd line. Inserting or removing a line shifts all later texts.
void SkZelmar::setErrList()
{
    noErrFile = false;
    QFile f(srabPath + QStringLiteral("/err/skdzelmar.err"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        noErrFile = true;
        return;
    }
    QTextStream in(&f);
    in.setCodec("UTF-8");
    errList.clear();
    while (!textAtEnd(in))
        errList << in.readLine();
}

// The order of the tests sets the code ranges: 59 takes the free text, and codes above 100 belong
// to SpravWgtBar, so 107 is looked up there as 7. A negative code, or one past the end of the
// list, gets the "no text" answer.
QString SkZelmar::getErrText(int code)
{
    if (code == 0)
        return okText;
    if (code == 59)
        return freeErrText;
    if (code > 100)
        return SpravWgtBar::getErrText(code - 100);
    if (noErrFile)
        return tr("Ошибка %1. Нет файла ошибок").arg(code);
    if (code > 0 && code < errList.size()) {
        // A copy, so filling in errArg leaves the loaded template intact for the next call.
        QString line = errList.at(code);
        const int at = line.indexOf(QLatin1String("%1"));
        if (at >= 0)
            line.replace(at, 2, errArg);
        return tr("Ошибка ") + line;
    }
    return tr("Ошибка %1. Нет текста ошибки").arg(code);
}

int SkZelmar::getSkdType(JrnCurCh *receipt)
{
    Q_UNUSED(receipt)
    if (skdType == tRuch)
        return 1;
    if (skdType == tAvt)
        return 2;
    return 0;
}

// 0 when cards are not used or the option is still empty, 1 when recognition relies on the prefix,
// 2 for any other recognition setting.
int SkZelmar::odk()
{
    if (dkIsp == tNeIsp || dkIsp.isEmpty())
        return 0;
    if (dkOpozn == tPoPref || dkOpozn == tPoDlinePref)
        return 1;
    return 2;
}

// The weight barcode directory is asked first. Its error codes are raised by 100 so getErrText can
// tell them from this class's own. A type other than "товар" is final; a "товар" answer is dropped
// and typeDisc decides, without receipt or desk.
TypeWDrez SkZelmar::typeAvt(QByteArray code, int source)
{
    TypeWDrez r;
    if (spravwgtbar) {
        r = spravwgtbar->typeDiscWgt(code, source, false);
        if (r.rc != 0) {
            r.rc += 100;
            return r;
        }
        if (r.type != QLatin1String("товар"))
            return r;
    }
    return typeDisc(code, source, nullptr, nullptr);
}

void SkZelmar::getReports(QStringList *list)
{
    if (!list)
        return;
    *list << QStringLiteral("ЖН: Справочник карт в текст") << QStringLiteral("ЖН: Новая бонусная карта")
          << QStringLiteral("ЖН: Отчёт по бонусам текущей смены");
}

void SkZelmar::getSmenReports(QStringList *list)
{
    if (!list)
        return;
    const QString bon = QStringLiteral("ЖН: Отчёт по бонусам");
    // The name is added only once, even if the caller's list already holds it.
    if (bonOplOn && !list->contains(bon))
        list->append(bon);
}

int SkZelmar::xRpt()
{
    return 0;
}

int SkZelmar::dopSprav(const QString &directory, const QString &command, const QString &data, int line)
{
    Q_UNUSED(directory)
    Q_UNUSED(command)
    Q_UNUSED(data)
    Q_UNUSED(line)
    return 0;
}

void SkZelmar::setDbgProt()
{
    dbgProt = pduszelmar && pduszelmar->isProtokol();
}

void SkZelmar::lastMsg(int isError, const QString &text)
{
    if (text.isEmpty())
        return;
    SysLog::logToMsgs(&lastMsgText, QStringLiteral("Скидки Ostrivan Tellor. ") + text, isError != 0);
}

QString SkZelmar::getOption(const QString &file, const QString &field, const QString &dflt)
{
    const QString v = fileKesh && !file.isEmpty()
                          ? fileKesh->getReprFromFile(file, 0, field, QStringLiteral("0,r, "))
                          : QString();
    if (v.isEmpty()) {
        SysLog::logText(QStringLiteral("   ") + field + QStringLiteral(": ") + dflt + QStringLiteral(" <по умолчанию>"));
        return dflt;
    }
    SysLog::logText(QStringLiteral("   ") + field + QStringLiteral(": ") + v);
    return v;
}

QString SkZelmar::getAvtOption(const QString &field, const QString &dflt)
{
    return getOption(avtOptFn, field, dflt);
}

// The default "-" matches none of the texts, so an empty or unknown option gives 0. The numbers
// are those listed at ispSkd1.
int SkZelmar::getAvtIspSkd1()
{
    const QString v = getAvtOption(QStringLiteral("Использование поля 'скидка1'"), QStringLiteral("-"));
    if (v == tMaxProc)
        return 3;
    if (v == tProcSkd)
        return 4;
    if (v == tPriznAkc)
        return 5;
    return 0;
}

int SkZelmar::getAvtIspSkd2()
{
    const QString v = getAvtOption(QStringLiteral("Использование поля 'скидка2'"), QStringLiteral("-"));
    if (v == tFlagNach)
        return 1;
    if (v == tUslSkd)
        return 2;
    return 0;
}

// Without a current receipt, or with a dkKind other than 1, the sum comes back unrounded.
int SkZelmar::sumOkr(int sum)
{
    if (curChek && curChek->dkKind == 1)
        return NastrTerm::sumOkr(sum, okrZnak, okrTip);
    return sum;
}

// Same condition as sumOkr, but with rounding type 2 in place of the configured okrTip.
int SkZelmar::sumOkrTo0(int sum)
{
    if (curChek && curChek->dkKind == 1)
        return NastrTerm::sumOkr(sum, okrZnak, 2);
    return sum;
}

// room is the smaller of the ceiling and the card balance in dkDop1. If 996 rounds to 1000 with a
// ceiling of 1500 and a balance of 998, room is 998, below 1000, so 998 is rounded by sumOkrTo0
// instead. With a balance of 1200 the 1000 stands. Without a receipt the balance counts as 0, so a
// positive amount yields at most 0.
int SkZelmar::bonRounded(int amount, int ceiling)
{
    const int rounded = sumOkr(amount);
    const int room = qMin(ceiling, curChek ? curChek->dkDop1 : 0);
    return room < rounded ? sumOkrTo0(room) : rounded;
}

int SkZelmar::convWgtNC(const QString &text, int *pos, char *letter)
{
    return SpravWgtBar::convWgtNC(text, pos, letter);
}

// Only the row is kept, in pdrkRow; the code is ignored.
void SkZelmar::slVibPdrk(const QString &code, int index)
{
    Q_UNUSED(code)
    pdrkRow = index;
}
