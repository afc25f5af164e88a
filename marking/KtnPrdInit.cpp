// Start-up of the marking module: the sale options, the error-message and
// shift-report tables, the working receipt, the keg options and the
// tracing switches.
#include "marking/KtnPrd.h"

#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "marking/CdnOnlTest.h"
#include "settings/SettingsLookup.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDebug>

namespace {

const QString &ktnFolder()
{
    static const QString f = QStringLiteral("Марочные изделия/");
    return f;
}

const QString &optTable()
{
    static const QString t = QStringLiteral("Марочные изделия/Опции продажи");
    return t;
}

// The integers of a comma list, empty items skipped; false when an item is
// not a number (it is left out). *rebuilt joins the numbers kept.
bool parseIntList(const QString &text, QList<int> *list, QString *rebuilt)
{
    bool all = true;
    QStringList kept;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = item.trimmed().toInt(&ok, 10);
        if (!ok) {
            all = false;
            continue;
        }
        list->append(v);
        kept << QString::number(v);
    }
    if (rebuilt)
        *rebuilt = kept.join(QLatin1Char(','));
    return all;
}

// The result codes of the module's own failures and their texts.
const struct {
    int code;
    const char *text;
} kErrs[] = {
    {101, "Отказ от ввода марки"},
    {102, "Неправильные реквизиты 1162 в марке"},
    {103, "Неправильный штрихкод в марке"},
    {104, "Несовпадение штрихкода в марке с товаром"},
    {105, "Проверка ФР: "},
    {106, "Расширенный контроль марочной продукции. "},
    {107, "Возврат как немаркированного"},
    {108, "Истёк срок реализации."},
    {109, "Проверка по ТСПИоТ."},
    {110, "Неизвестная ошибка. "},
};

} // namespace

// The description and the file of a table of the marking folder; the file
// is registered with the layout and made with the default rows when it does
// not exist yet. ok false (logged) when the description or the file name is
// missing; withFile false binds the description only.
BinTabDsr *KtnPrd::bindTable(const QString &item, QString *fn, bool *ok, bool withFile)
{
    fn->clear();
    bool found = false;
    BinTabDsr *dsr = setDsr(ktnFolder(), item, &found);
    if (!dsr) {
        *ok = false;
        return nullptr;
    }
    if (!withFile)
        return dsr;
    *fn = sysAdm ? sysAdm->getBinFileName(ktnFolder(), item) : QString();
    if (fn->isEmpty()) {
        SysLog::logTabNoFile(ktnFolder() + item);
        *ok = false;
        return dsr;
    }
    if (fileKesh) {
        if (fileKesh->setFileAttrIfNew(*fn, dsr) < 0 || fileKesh->setFileDsr(*fn, dsr) < 0
            || (!fileKesh->isFileExists(*fn) && fileKesh->creFileDflt(*fn) != 0)) {
            SysLog::logErrT(QStringLiteral("KtnPrd: не создан файл <%1> таблицы %2.").arg(*fn, item));
            *ok = false;
        }
    }
    return dsr;
}

bool KtnPrd::init()
{
    qDebug() << "KtnPrd::init:";
    bool rez = true;
    protocol = 0;
    cdnOnl0 = cdnOnl1 = nullptr;
    prizNo = 0;
    prizOtd = 1;
    prizDop6 = 2;
    prizGrp = 3;
    prizDop8 = 4;
    akzNo = 0;
    akzOtd = 1;
    akzDop1 = 2;
    priz = -1;
    otdTbk = -1;

    qDebug() << "KtnPrd::init 1:";
    const auto tip = [](const char *name) { return jrn ? jrn->getTvlTip(QString::fromLatin1(name)) : 0; };
    flTbk = tip("KTNTAB");
    flMeh = tip("KTNMEH");
    flMed = tip("KTNMED");
    flObu = tip("KTNOBU");
    flTek = tip("KTNTEK");
    flKeg = tip("KTNKEG");
    flPiv = tip("KTNPIV");
    flVnuKeg = tip("VNUKEG");
    flNmkKeg = tip("NMKKEG");
    flAll = tip("KTNALL");

    qDebug() << "KtnPrd::init 2:";
    testShk = false;
    ordOism = ordOtkaz = ordErrMarka = 0;
    SysLog::logText(ktnFolder() + QStringLiteral(": таблицы."));
    SysLog::logText(ktnFolder() + QStringLiteral("Опции продажи"));

    // The sale options.
    optDsr = bindTable(QStringLiteral("Опции продажи"), &optFn, &rez);
    qDebug() << "KtnPrd::init dsr:" << optDsr;
    qDebug() << "KtnPrd::init fn:" << optFn;
    if (optDsr && !optFn.isEmpty() && fileKesh) {
        FileKesh &fk = *fileKesh;
        const QString pr = getOpt(QStringLiteral("признак марочной продукции"));
        const QStringList prizTexts{QStringLiteral("отсутствует"), QStringLiteral("поле 'отдел' в справ.товаров"),
                                    QStringLiteral("поле 'доп_6' в справ.товаров"),
                                    QStringLiteral("поле 'группа' в справ.товаров"),
                                    QStringLiteral("поле 'доп_8' в справ.товаров")};
        const int pn = prizTexts.indexOf(pr);
        priz = pn < 0 ? -1 : pn;   // the constants follow the texts' order
        const bool mp = spravtov && spravtov->ifMPriznak();
        if (mp && priz != prizDop8) {
            priz = prizDop8;
            // this start works with it; the next one sets it again
            if (!fk.setReprToFile(optFn, 0, QStringLiteral("признак марочной продукции"), prizTexts.at(prizDop8)))
                SysLog::logErrT(QStringLiteral("KtnPrd: признак марочной продукции не записан в <%1>.").arg(optFn));
        }
        mpText.clear();
        protocol = fk.getIntFromFile(optFn, 0, QStringLiteral("уровень сообщений"));
        otdTbk = fk.getIntFromFile(optFn, 0, QStringLiteral("табачная продукция:номер отдела/знач. поля"));

        for (QList<int> **l : {&otdKeg, &otdPiv, &otdAll, &otdVzv}) {
            delete *l;
            *l = new QList<int>();
        }
        // an item that is not a number is left out, and said in the log
        for (const auto &o : {std::make_pair(otdKeg, QStringLiteral("пиво кеги:номера отделов/знач. поля")),
                              std::make_pair(otdPiv, QStringLiteral("бутылочное пиво:номера отделов/знач. поля")),
                              std::make_pair(otdAll, QStringLiteral("любые маркированные товары:номера отделов/знач. поля")),
                              std::make_pair(otdVzv, QStringLiteral("возврат маркированных товаров:номера отделов/знач. поля"))})
            if (!setOtdList(o.first, o.second))
                SysLog::logErrT(QStringLiteral("KtnPrd: в поле <%1> не число, пропущено.").arg(o.second));
        qDebug() << "KtnPrd::init otdkeg otdpiv otdall otd otdvzv:" << *otdKeg << *otdPiv << *otdAll << *otdVzv;

        vzvNemark = getOpt(QStringLiteral("возврат маркированного товара"))
                    == QStringLiteral("возвратить как немаркированный");
        setDbgParm(protocol);

        fldKtn = nullptr;
        if (spravtov) {
            if (priz == prizOtd)
                fldKtn = spravtov->otdelFld;
            else if (priz == prizDop6)
                fldKtn = spravtov->dop6Fld;
            else if (priz == prizGrp)
                fldKtn = spravtov->grpFld;
            else if (priz == prizDop8) {
                if (mp) {
                    fldKtn = spravtov->mpFld;
                } else {
                    fldKtn = spravtov->otdelFld;
                    priz = prizOtd;
                }
            }
        }
        qDebug() << "KtnPrd::init fldktn:" << priz << fldKtn;
        if (!fldKtn)
            SysLog::logErrT(tr("В справочнике товаров нет поля для признака марочного товара"));

        const auto plus = [this](const char *name) { return getOpt(QString::fromUtf8(name)) == QLatin1String("+"); };
        testShk = plus("проверка совпадения штрихкода товара и марки");
        testDublSmen = plus("проверка дублирования марки в смене");
        ordOism = fk.getIntFromFile(optFn, 0, QStringLiteral("марка не подтверждена ОИСМ"));
        ordFr = getOpt(QStringLiteral("марка не подтверждена ФР"));
        ordOtkaz = fk.getIntFromFile(optFn, 0, QStringLiteral("отказ от ввода марки"));
        ordErrMarka = fk.getIntFromFile(optFn, 0, QStringLiteral("неправильная марка"));
        sltErrTov = plus("сторнирование ошибочного товара при ошибке");
        tag1260 = plus("добавление в чек отраслевого реквизита предмета расчета ФД (1260)");
        qDebug() << "KtnPrd::init ktn:" << ordOism << ordFr;
        rusErr = false;
        qDebug() << "KtnPrd::init ruserr:" << rusErr;

        const QString akz = getOpt(QStringLiteral("признак акцизной продукции"));
        akzPriz = akzNo;
        if (akz == QStringLiteral("поле 'отдел' в справ.товаров"))
            akzPriz = akzOtd;
        else if (akz == QStringLiteral("поле 'доп_1' в справ.товаров"))
            akzPriz = akzDop1;
        qDebug() << "KtnPrd::init akzpriz:" << akzPriz;

        delete otdAkz;
        otdAkz = new QList<int>();
        const QString akzName = QStringLiteral("акцизные товары:номера отделов/знач. поля");
        if (!parseIntList(getOpt(akzName), otdAkz, nullptr))
            SysLog::logText(tr("%1: Поле <%2> содержит ошибки.").arg(optTable(), akzName));
        qDebug() << "KtnPrd::init akzotd:" << *otdAkz;

        akzFld = nullptr;
        if (spravtov) {
            if (akzPriz == akzOtd)
                akzFld = spravtov->otdelFld;
            else if (akzPriz == akzDop1)
                akzFld = spravtov->dop1Fld;
        }
        if (!akzFld)
            SysLog::logErrT(tr("В справочнике товаров нет поля для признака акцизного товара"));
        qDebug() << "KtnPrd::init akzfld:" << akzFld;
    }
    qDebug() << "KtnPrd::init ok priz:" << rez << priz;
    qDebug() << "KtnPrd::init otd tbk keg:" << otdTbk;
    qDebug() << "KtnPrd::init fl  tbk meh med obu:" << flTbk << flMeh << flMed << flObu << flTek;

    // The working receipt for reading journal receipts.
    delete chek;
    delete chekRepr;
    chekRepr = new JCCRepr();
    chek = new JrnCurCh();
    if (!jrn || !chek->init(jrn->recLen, jrn->maxChekRecs, chekRepr, QStringLiteral("KtnPrd"), 0)) {
        SysLog::logErrT(tr("KtnPrd::init: Ошибки инициализации текущего чека"));
        delete chek;
        delete chekRepr;
        chek = nullptr;
        chekRepr = nullptr;
        return false;
    }

    // The error messages for the back office.
    SysLog::logText(ktnFolder() + QStringLiteral("Сообщения об ошибках"));
    errDsr = bindTable(QStringLiteral("Сообщения об ошибках"), &errFn, &rez, rez);

    // The shift mark reports.
    SysLog::logText(ktnFolder() + QStringLiteral("Сменные отчёты"));
    rptDsr = bindTable(QStringLiteral("Сменные отчёты"), &rptFn, &rez);
    if (rptDsr && !rptFn.isEmpty() && fileKesh)
        mrkRpt = fileKesh->getReprFromFile(rptFn, 0, QStringLiteral("сменные отчёты"), QString::fromLatin1(fmtPlain));
    qDebug() << "KtnPrd::init mrkrpt:" << mrkRpt;

    flAll = tip("KTNALL");
    mrcAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!\"%&'*+-./_,:;=<>?");
    mrcRadix = mrcAlphabet.size();
    qDebug() << "KtnPrd::init dbgmrc:" << mrcRadix << mrcAlphabet;

    errCodes.clear();
    errTexts.clear();
    for (const auto &e : kErrs) {
        errCodes << e.code;
        errTexts << QString::fromUtf8(e.text);
    }
    ndx101 = errCodes.indexOf(101);
    ndx105 = errCodes.indexOf(105);
    ndx110 = errCodes.indexOf(110);
    ndx106 = errCodes.indexOf(106);
    ndx107 = errCodes.indexOf(107);
    ndx108 = errCodes.indexOf(108);
    ndx109 = errCodes.indexOf(109);
    qDebug() << "KtnPrd::init szem:" << errCodes.size() << errTexts.size() << errFn;

    // Rewritten at every start: edits of the table do not survive.
    if (!errFn.isEmpty() && fileKesh) {
        FileKesh &fk = *fileKesh;
        // the table only shows the codes: the codes themselves are in memory
        bool written = fk.resetFile(errFn) >= 0 && fk.dobavRecDflt(errFn, errCodes.size()) == 0;
        for (int i = 0; i < errCodes.size() && written; ++i)
            written = fk.setIntToFile(errFn, i, QStringLiteral("код"), errCodes.at(i))
                      && fk.setReprToFile(errFn, i, QStringLiteral("текст"), errTexts.at(i));
        if (!written)
            SysLog::logErrT(QStringLiteral("KtnPrd: не записана таблица кодов ошибок <%1>.").arg(errFn));
        fk.dbgPrintFile(QStringLiteral("KtnPrd::init em:"), errFn, false);
        if (tabDsr && !tabDsr->fileToXmlFile(errFn.mid(5), QStringLiteral("prm"), true))
            SysLog::logErrT(QStringLiteral("KtnPrd: не записана копия таблицы <%1>: %2").arg(errFn, tabDsr->getErrText()));
        qDebug() << "KtnPrd::init errfn:" << errFn;
        qDebug() << "KtnPrd::init protocol:" << protocol;
    }

    if (rez)
        rez = kegInit();
    return rez;
}

bool KtnPrd::kegInit()
{
    if (dbgProt)
        qDebug() << "KtnPrd::kegInit ktnkeg1:" << flKeg;
    SysLog::logText(ktnFolder() + QStringLiteral(": таблицы."));
    SysLog::logText(ktnFolder() + QStringLiteral("Кеги пива:опции"));
    bool ok = true;
    kegDsr = bindTable(QStringLiteral("Кеги пива:опции"), &kegFn, &ok);
    if (!kegDsr)
        kegFn.clear();
    tmpKegPrdVol = false;
    kegPrdNmk = false;
    if (dbgProt) {
        qDebug() << "KtnPrd::kegInit dsr:" << kegDsr;
        qDebug() << "KtnPrd::kegInit fn:" << kegFn;
    }
    return ok;
}

bool KtnPrd::setOtdList(QList<int> *list, const QString &fieldName)
{
    if (!list)
        return false;
    QString rebuilt;
    const bool ok = parseIntList(getOpt(fieldName), list, &rebuilt);
    if (!ok)
        SysLog::logText(tr("%1: Поле <%2> содержит ошибки. <%3>").arg(optTable(), fieldName, rebuilt));
    qDebug() << "KtnPrd::setOtdList:" << fieldName << ok << *list << rebuilt;
    return ok;
}

void KtnPrd::setDbgParm(int level)
{
    dbgProt = (level & 1) != 0;
    if (level & 2)
        dbgOut = true;
    if (level & 4)
        dbgSmen = true;
    for (CdnOnlTest *c : {cdnOnl0, cdnOnl1})
        if (c)
            c->setDbgProt(dbgProt);
    qDebug() << "KtnPrd::setDbgParm:" << level << dbgProt << dbgOut << cdnOnl0 << cdnOnl1;
}
