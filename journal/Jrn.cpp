#include "journal/Jrn.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "directories/SpravTov.h"
#include "journal/JCCRepr.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"

#include <QDebug>

Jrn *jrn = nullptr;

// The record kinds the model loads, in load order.
static const char *const kRecKinds[] = {
    "j_sbros",   "j_tovar",  "j_skdnbkpi", "j_kasidf",  "j_sum1",     "j_sum2",      "j_kupnom",
    "j_kupsum",  "j_sum4",   "j_dk",       "j_version", "j_kst",      "j_jrn",       "j_rmk",
    "j_text",    "j_egaism", "j_frpo",     "j_rmk2",    "j_nlg",      "j_fdrekv",    "j_textm",
    "j_sno",     "j_doknom", "j_stp",      "j_stpalt",  "j_psr",      "j_sum3",      "j_sumkol",
    "j_tvl",     "j_int4",   "j_agtrekv",  "j_pdcrekv", "j_kegopr",   "j_rekvorg",   "j_kegadddoc",
    "j_skdact",  "j_tovrpt"};

Jrn::Jrn(QObject *parent) : QObject(parent)
{
}

Jrn::~Jrn()
{
    // The spare receipt was given tmpRepr in init(), so it goes before the store it works on.
    delete tmpChek;
    delete tmpRepr;
    // Holds the copies made by madeFld() and goodsCopy(). Descriptors obtained through fld() are
    // not in this list and are not deleted here.
    qDeleteAll(ownFlds);
}

BinTabDsr *Jrn::recTab(const QString &kind) const
{
    // jrnRecNames and jrnRecTabs run in parallel, one index serving both. An unknown kind gives
    // null, and so does a known kind whose layout was not found.
    const int i = jrnRecNames.indexOf(kind);
    return i >= 0 && i < jrnRecTabs.size() ? jrnRecTabs.at(i) : nullptr;
}

BinFldDsr *Jrn::fld(const QString &kind, const QString &name) const
{
    BinTabDsr *t = recTab(kind);
    return t ? TabDsr::getBinFldDsr(name, t->flds) : nullptr;
}

// Gives the same record bytes a second reading: the copy keeps everything from src except type,
// length and place, and ownFlds takes ownership. A null src gives null, but arguments are
// evaluated before the call, so a caller that derives the offset from src has to test it itself.
BinFldDsr *Jrn::madeFld(BinFldDsr *src, int type, int len, int offset)
{
    if (!src)
        return nullptr;
    BinFldDsr *f = new BinFldDsr(*src);
    f->type = type;
    f->len = len;
    f->offset = offset;
    ownFlds.append(f);
    return f;
}

// A goods-directory field placed inside a record whose "товар" is `tovar`.
BinFldDsr *Jrn::goodsCopy(const QString &field, BinFldDsr *tovar, bool tovarCodec)
{
    if (!spravtov || !spravtov->tovDsr || !tovar)
        return nullptr;
    BinFldDsr *src = TabDsr::getBinFldDsr(field, spravtov->tovDsr->flds);
    if (!src)
        return nullptr;
    BinFldDsr *f = new BinFldDsr(*src);
    // The directory counts offsets from the start of the goods record, the journal from the start
    // of its own record. A field at 10 inside a "товар" that starts at 6 is therefore read at 16.
    f->offset += tovar->offset;
    // The copy then reads its text in the codec of the enclosing "товар" field. Without the flag
    // it keeps the codec from the goods directory.
    if (tovarCodec)
        f->codec = tovar->codec;
    ownFlds.append(f);
    return f;
}

// Lays a layout with a goods field out again with the goods record length in force.
bool Jrn::relayoutGoods(BinTabDsr *tab)
{
    if (!tab || !tab->flds)
        return false;
    // A length left over from an earlier layout is wiped first, so that setRelLenTab() does not
    // start from it.
    for (BinFldDsr *f : *tab->flds)
        if (f && f->type == BinFldDsr::TOVAR)
            f->len = -1;
    if (!TabDsr::setRelLenTab(tab))
        return false;
    // The default record has to have the new length, so it is made again, filled with zero bytes.
    tab->dfltRec = QByteArray(tab->recLen, '\0');
    return true;
}

void Jrn::makeTovarCopies()
{
    BinFldDsr *t = fld(QStringLiteral("j_tovar"), QStringLiteral("товар"));
    jtNazv = goodsCopy(QStringLiteral("название"), t, false);
    // Covers the same bytes as jtNazv; the two differ only in the codec the text is read with.
    jtNazv866 = goodsCopy(QStringLiteral("название"), t, true);
    jtKod = goodsCopy(QStringLiteral("код"), t, false);
    jtCena = goodsCopy(QStringLiteral("цена"), t, false);
    jtBarcode = goodsCopy(QStringLiteral("штрихкод"), t, false);
    jtOtdel = goodsCopy(QStringLiteral("отдел"), t, false);
    jtGrp = goodsCopy(QStringLiteral("группа"), t, false);
    jtNalog = goodsCopy(QStringLiteral("налог"), t, false);
    jtPlanOst = goodsCopy(QStringLiteral("план.остаток"), t, false);
}

void Jrn::makeTovRptCopies()
{
    // "товар" of a report line has its own offset, so these copies cannot be swapped with those
    // made for j_tovar, even where the goods field is the same.
    BinFldDsr *t = fld(QStringLiteral("j_tovrpt"), QStringLiteral("товар"));
    jrNazv = goodsCopy(QStringLiteral("название"), t, false);
    jrNazv866 = goodsCopy(QStringLiteral("название"), t, true);
    jrKod = goodsCopy(QStringLiteral("код"), t, false);
    jrCena = goodsCopy(QStringLiteral("цена"), t, false);
    jrBarcode = goodsCopy(QStringLiteral("штрихкод"), t, false);
}

bool Jrn::requireKop(int kop, const QString &name)
{
    // 0 means "no code" throughout init(): getKop() returns it for a name that is not in the table
    // and for a value that is not a number.
    if (kop != 0)
        return true;
    SysLog::logErrT(tr("В таблице jrnnums нет кода для операций журнала: <%1>").arg(name));
    return false;
}

// Stops with false at the first step that fails and leaves the results of earlier steps in place,
// so the model is complete only after true. The order carries meaning: goods layouts are settled
// before the common length, the length before text fields are stretched to the record end, and
// codes before the lists that copy them.
bool Jrn::init()
{
    // 1. The record kinds and their layouts.
    qDebug() << "Jrn::init:";
    // Both lists are emptied together, so a repeated init() does not hold every kind twice.
    jrnRecNames.clear();
    jrnRecTabs.clear();
    for (const char *k : kRecKinds) {
        const QString name = QString::fromLatin1(k);
        jrnRecNames.append(name);
        // A missing layout is stored as null, not skipped, since skipping would shift the
        // following layouts against their names. Step 2 then goes through the whole list, so the
        // log names every gap and not just the first.
        jrnRecTabs.append(tabDsr ? tabDsr->getBinTabDsr(name) : nullptr);
    }

    // 2. Every kind must have its layout.
    bool missing = false;
    for (int i = 0; i < jrnRecNames.size(); ++i) {
        if (jrnRecTabs.at(i))
            continue;
        SysLog::logErrTP(tr("Нет описателя таблицы "), jrnRecNames.at(i));
        qDebug() << "Jrn::init err dsr:" << jrnRecNames.at(i);
        missing = true;
    }
    BinTabDsr *tovRpt = recTab(QStringLiteral("j_tovrpt"));
    qDebug() << "Jrn::init j_tovrpt:" << (tovRpt ? tovRpt->name : QString());
    if (!tovRpt)
        SysLog::logErrTP(tr("Нет описателя таблицы "), QStringLiteral("j_tovrpt"));
    if (missing)
        return false;

    // 3. Receipt types and the defaults.
    chekTypes = {2, 3, 4, 5, 6, 7, 8, 9, 10, 40, 41, 52};
    // The three type lists are tied by position alone. Type 5 stands at position 3, which gives
    // "VPKP" here and "ВПКП" below, so a new type has to enter all three at the same place.
    chekTypeNames = QStringList{QStringLiteral("PRD"), QStringLiteral("VPRD"), QStringLiteral("PKP"),
                                QStringLiteral("VPKP"), QStringLiteral("NOFSC"), QStringLiteral("VNS"),
                                QStringLiteral("VPL"), QStringLiteral("DKL"), QStringLiteral("OTM"),
                                QStringLiteral("AKG"), QStringLiteral("DKG"), QStringLiteral("CMK")};
    chekTypeRus = QStringList{QStringLiteral("ПРД"), QStringLiteral("ВПРД"), QStringLiteral("ПКП"),
                              QStringLiteral("ВПКП"), QStringLiteral("НФЧ"), QStringLiteral("ВНС"),
                              QStringLiteral("ВПЛ"), QStringLiteral("ДКЛ"), QStringLiteral("ОТМ"),
                              QStringLiteral("ПКГ"), QStringLiteral("ОКГ"), QStringLiteral("КМРК")};
    rdbSep = QStringLiteral(";");
    recLen = 1024;
    maxChekRecs = 1000;
    // Goes to the debug output only; relayoutGoods() does not take its length from here.
    const int goodsLen = spravtov ? (spravtov->tovDsr ? spravtov->tovDsr->recLen : spravtov->recLen) : 0;
    qDebug() << "Jrn::init tovar:" << goodsLen << recLen << maxChekRecs;

    // 4. The goods kinds laid out with the goods record in force.
    BinTabDsr *tovar = recTab(QStringLiteral("j_tovar"));
    // Has to run before any offset or length is read from these two layouts, because a new goods
    // length moves the fields behind it and changes the record length.
    if (!relayoutGoods(tovar) || !relayoutGoods(tovRpt))
        return false;
    BinFldDsr *tovarFld = fld(QStringLiteral("j_tovar"), QStringLiteral("товар"));
    // The descriptors made in the next step are placed inside this field, so without it, or with
    // length 0, there is nothing to place them in.
    if (!tovarFld || tovarFld->len == 0) {
        SysLog::logErrT(tr("Нет длины справочника товаров."));
        return false;
    }

    // 5. Goods fields inside j_tovar.
    makeTovarCopies();

    // 6. The record length: the longest kind.
    recLen = tovar->recLen;
    if (recLen == -1)
        return false;
    // The search starts from the length of j_tovar, not from the 1024 of step 3. With j_tovar at
    // 300 a kind of 340 raises recLen to 340, while a kind of 200 changes nothing. No layout is
    // null here, since step 2 has returned otherwise.
    for (int i = 0; i < jrnRecTabs.size(); ++i) {
        BinTabDsr *t = jrnRecTabs.at(i);
        if (t->recLen > recLen) {
            SysLog::logText(tr("Длина записи увеличина: ст. длина - %1, назв. записи - %2, нов. длина - %3")
                                 .arg(recLen)
                                 .arg(jrnRecNames.at(i))
                                 .arg(t->recLen));
            recLen = t->recLen;
        }
    }
    qDebug() << "Длина записи журнала " << recLen;

    // 7. The operation tables.
    XmlNamRel *relRecs = tabDsr->findNRelation(QStringLiteral("jrnrecs"));
    if (!relRecs) {
        SysLog::logErrTP(tr("Нет таблицы "), QStringLiteral("jrnrecs"));
        return false;
    }
    // tabDsr needs no test in this step: had it been null, every layout would have been missing
    // and step 2 would have ended init().
    relNums = tabDsr->findNRelation(QStringLiteral("jrnnums"));
    // Runs before the first getKop(), so that the look-ups below can use the index. It copes with
    // a null relNums, which is why the test may follow.
    indexKops();
    if (!relNums) {
        SysLog::logErrTP(tr("Нет таблицы "), QStringLiteral("jrnnums"));
        return false;
    }

    // 8. The operations with their codes and kinds.
    jrnOpers.clear();
    kasIdfKops.clear();
    // Fetched ahead of the loop, which has to leave this one operation out of kasIdfKops.
    const int kopVcrekv = getKop(QStringLiteral("VCREKV"));
    if (relRecs->rel)
        for (const RelItem &item : *relRecs->rel) {
            JrnOper op;
            op.name = item.n;
            // Two tables are joined by operation name: jrnrecs gives the record kind, jrnnums the
            // code. The kind is kept as an index into jrnRecNames, so "j_tovar" is stored as 1.
            op.recNdx = jrnRecNames.indexOf(item.v);
            if (op.recNdx < 0) {
                SysLog::logErrTP(tr("В таблице  jrnrecs нет описателя для операции журнала "), item.n);
                return false;
            }
            bool ok = false;
            op.kop = TabDsr::getRelItemValue(item.n, relNums->rel).toInt(&ok, 10);
            // ok is tested rather than the value, because toInt() also returns 0 for text that is
            // not a decimal number.
            if (!ok) {
                SysLog::logErrTP(tr("В таблице jrnnums нет кода для операции журнала "), item.n);
                return false;
            }
            jrnOpers.append(op);
            // kasIdfKops collects the codes whose records are laid out as j_kasidf, apart from
            // VCREKV. isKasIdfKop() goes by the layout instead and makes no such exception.
            if (item.v == QLatin1String("j_kasidf") && op.kop != kopVcrekv)
                kasIdfKops.append(op.kop);
        }

    // 9. Readable names (optional).
    relRdbOpr = tabDsr->findNRelation(QStringLiteral("jrnrdbopr"));
    // Only logged, as nothing in init() needs these names. The pointer then stays null, so whoever
    // uses it has to test it.
    if (!relRdbOpr)
        SysLog::logErrTP(tr("Нет таблицы "), QStringLiteral("jrnrdbopr"));
    relRdbCht = tabDsr->findNRelation(QStringLiteral("jrnrdbcht"));
    if (!relRdbCht)
        SysLog::logErrTP(tr("Нет таблицы "), QStringLiteral("jrnrdbcht"));
    qDebug() << "Jrn::init /jrnOpers:" << jrnOpers.size();

    // 10. Marking letters.
    symAlk = tr("А");
    symTab = tr("Т");
    symLek = tr("Л");
    symMeh = tr("М");
    symObu = tr("О");
    // These two letters have no built-in value and stay empty unless the table names them. The
    // five above keep their defaults when the table or their entry is missing.
    symTek.clear();
    symKtn.clear();
    if (XmlNamRel *kra = tabDsr->findNRelation(QStringLiteral("krasymbols"))) {
        if (kra->rel)
            for (const RelItem &item : *kra->rel) {
                if (item.n == QStringLiteral("Крепкий алкоголь"))
                    symAlk = item.v;
                else if (item.n == QStringLiteral("Табачные изделия"))
                    symTab = item.v;
                else if (item.n == QStringLiteral("Лекарства"))
                    symLek = item.v;
                else if (item.n == QStringLiteral("Меха"))
                    symMeh = item.v;
                else if (item.n == QStringLiteral("Обувь"))
                    symObu = item.v;
                else if (item.n == QStringLiteral("Текстиль"))
                    symTek = item.v;
                else if (item.n == QStringLiteral("МаркированныйТовар"))
                    symKtn = item.v;
            }
    }
    qDebug() << "Jrn::init krasymbols:" << symAlk << symTab << symLek << symMeh << symObu << symTek
             << symKtn;

    // 11-27. The cached codes; the checks follow in the order of the steps.
#define Z7_JRN_KOP_CACHE(n) kop##n = getKop(QStringLiteral(#n));
    // The list macro applies the cache macro to each of its names: a name X becomes kopX =
    // getKop("X"). A name that jrnnums lacks leaves 0 here without a message; the checks that
    // follow decide which codes are required.
    Z7_JRN_KOPS(Z7_JRN_KOP_CACHE)
#undef Z7_JRN_KOP_CACHE

    initKopOPL();
    // Needs initKopOPL() to have run, since kopOPLBON is set there. The list holds copies of the
    // codes and does not follow a later change of them.
    sum1Kops = {kopOPLBON, kopITOG, kopITOGFR, kopOTMITOG, kopBEZNAL, kopRAZMEN, kopINKASS, kopRPTNAL,
                kopCASHBACK};
    // One test covers the whole list, because a missing code is 0. It cannot tell which one is
    // missing, so the message stays general.
    if (sum1Kops.contains(0)) {
        SysLog::logErrT(tr("В таблице jrnnums нет кода для одной из операции журнала типа j_sum1"));
        return false;
    }
    if (oplKops.contains(0)) {
        SysLog::logErrT(tr("В таблице jrnnums нет кода для одной из операциЙ оплат"));
        return false;
    }

    // 14.
    if (kopSKDPI == 0 || kopNBKPI == 0) {
        SysLog::logErrT(tr("В таблице jrnnums нет кода для одной из операции журнала: "
                            "<SKDPI>, <NBKPI>, <SKDPIPI>, <NBKPIPI>"));
        return false;
    }
    // 15.
    if (kopNLGPI == 0 || kopNLGTOV == 0) {
        SysLog::logErrT(tr("В таблице jrnnums нет кода для операций журнала: <NLGPI> и/или <NLGTOV>"));
        return false;
    }
    nlgNomer = fld(QStringLiteral("j_nlg"), QStringLiteral("номер"));
    nlgProc = fld(QStringLiteral("j_nlg"), QStringLiteral("процент"));
    nlgSumma = fld(QStringLiteral("j_nlg"), QStringLiteral("сумма"));
    nlgText = fld(QStringLiteral("j_nlg"), QStringLiteral("текст"));
    setLenFldText(nlgText);
    // 16.
    if (kopNOVCSITOV == 0) {
        SysLog::logErrT(tr("В таблице jrnnums нет кода для операции журнала: <NOVCSITOV>"));
        return false;
    }
    if (kopSKD11OBED == 0) {
        SysLog::logErrT(tr("В таблице jrnnums нет кода для операции журнала: <SKD11OBED>"));
        return false;
    }
    if (kopAGTREKV == 0) {
        SysLog::logErrT(tr("В таблице jrnnums нет кода для операции журнала: <AGTREKV>"));
        return false;
    }
    agtTip = fld(QStringLiteral("j_agtrekv"), QStringLiteral("тип"));
    agtTel = fld(QStringLiteral("j_agtrekv"), QStringLiteral("тел"));
    agtInn = fld(QStringLiteral("j_agtrekv"), QStringLiteral("ИНН"));
    // 17.
    if (kopPDCPOS == 0 || kopPDCCHK == 0) {
        SysLog::logErrT(tr("В таблице jrnnums нет кода для операции журнала: <PDCPOS>, <PDCCHK>, <REGSOTR>"));
        return false;
    }
    pdcKod = fld(QStringLiteral("j_pdcrekv"), QStringLiteral("код"));
    pdcP1 = fld(QStringLiteral("j_pdcrekv"), QStringLiteral("признак1"));
    pdcP2 = fld(QStringLiteral("j_pdcrekv"), QStringLiteral("признак2"));
    pdcP3 = fld(QStringLiteral("j_pdcrekv"), QStringLiteral("признак3"));
    pdcText = fld(QStringLiteral("j_pdcrekv"), QStringLiteral("текст"));
    setLenFldText(pdcText);

    // 18. Goods report, goods line, discount on the subtotal, receipt header, sums.
    skSumma = fld(QStringLiteral("j_sumkol"), QStringLiteral("сумма"));
    skKolvo = fld(QStringLiteral("j_sumkol"), QStringLiteral("количество"));
    rptKolvo = fld(QStringLiteral("j_tovrpt"), QStringLiteral("количество"));
    rptSumma = fld(QStringLiteral("j_tovrpt"), QStringLiteral("сумма"));
    rptTovar = fld(QStringLiteral("j_tovrpt"), QStringLiteral("товар"));
    makeTovRptCopies();
    fldKop = fld(QStringLiteral("j_tovar"), QStringLiteral("коп"));
    // kopInPlace is set only when int16InPlace() accepts the field; otherwise it is null.
    // kopBigEndian is handed to the same call, so read it only together with a non-null
    // kopInPlace.
    kopInPlace = TabDsr::int16InPlace(fldKop, &kopBigEndian) ? fldKop : nullptr;
    kopOffset = fldKop ? fldKop->offset : 0;
    tovSumma = fld(QStringLiteral("j_tovar"), QStringLiteral("сумма"));
    tovKolvo = fld(QStringLiteral("j_tovar"), QStringLiteral("количество"));
    tovSkdTip = fld(QStringLiteral("j_tovar"), QStringLiteral("тип_скидки"));
    tovSkdProc = fld(QStringLiteral("j_tovar"), QStringLiteral("процент_скидки"));
    tovSkdSumma = fld(QStringLiteral("j_tovar"), QStringLiteral("сумма_скидки"));
    tovTovar = tovarFld;
    qDebug() << "Jrn::init fldKop:" << (fldKop ? fldKop->offset : -1) << (fldKop ? fldKop->len : -1);
    // This descriptor and the next read the places of the discount type and discount percent as
    // two-byte times. A goods record can therefore carry either the discount or the times there,
    // and the reader must know which.
    tovVremFr = madeFld(tovSkdTip, BinFldDsr::TIMEHM, 2, tovSkdTip ? tovSkdTip->offset : 0);
    tovVremPos = madeFld(tovSkdProc, BinFldDsr::TIMEHM, 2, tovSkdProc ? tovSkdProc->offset : 0);
    // The layout is widened to the common length because its discount text is stretched to the end
    // of the record a few lines below.
    if (BinTabDsr *pi = recTab(QStringLiteral("j_skdnbkpi")))
        pi->recLen = recLen;
    piSumma = fld(QStringLiteral("j_skdnbkpi"), QStringLiteral("сумма"));
    piSkdTip = fld(QStringLiteral("j_skdnbkpi"), QStringLiteral("тип_скидки"));
    piSkdProc = fld(QStringLiteral("j_skdnbkpi"), QStringLiteral("процент_скидки"));
    piSkdSumma = fld(QStringLiteral("j_skdnbkpi"), QStringLiteral("сумма_скидки"));
    piSkdText = fld(QStringLiteral("j_skdnbkpi"), QStringLiteral("текст_скидки"));
    setLenFldText(piSkdText);
    qDebug() << "Jrn::init piSkdText:" << (piSkdText ? piSkdText->offset : -1)
             << (piSkdText ? piSkdText->len : -1);
    const QString ki = QStringLiteral("j_kasidf");
    kiKkm = fld(ki, QStringLiteral("ккм"));
    kiKasNom = fld(ki, QStringLiteral("кассир"));
    kiChekNom = fld(ki, QStringLiteral("номер_чека"));
    kiChekType = fld(ki, QStringLiteral("тип_чека"));
    kiOplType = fld(ki, QStringLiteral("тип_оплаты"));
    kiDateTime = fld(ki, QStringLiteral("дата_время"));
    kiKoefOpl = fld(ki, QStringLiteral("коэф_оплаты"));
    kiZNom = fld(ki, QStringLiteral("z-отчёт"));
    kiFio = fld(ki, QStringLiteral("фио"));
    kiPrava = fld(ki, QStringLiteral("права"));
    kiFr = fld(ki, QStringLiteral("фр"));
    // One date-time field is read in two halves, three bytes of date and then three of time. A
    // field at offset 20 gives the date at 20 and the time at 23.
    kiDate = madeFld(kiDateTime, BinFldDsr::DATE, 3, kiDateTime ? kiDateTime->offset : 0);
    kiTime = madeFld(kiDateTime, BinFldDsr::TIME, 3, kiDateTime ? kiDateTime->offset + 3 : 0);
    s1Summa = fld(QStringLiteral("j_sum1"), QStringLiteral("сумма"));
    s1Fr = fld(QStringLiteral("j_sum1"), QStringLiteral("фр"));
    // The byte after "фр" of a NALOKRRM record: how its rounding is spread
    // (no field of the description, so that the text journal and the
    // operation lines stay as they were; older records hold 0 there).
    s1OkrSpread = madeFld(s1Fr, BinFldDsr::INTEGER, 1, s1Fr ? s1Fr->offset + s1Fr->len : 0);
    // The four bytes behind "фр" of a j_kasidf record: in the mark of a
    // cash-in's or payout's document in the open receipt's file alone (never
    // journalled), the place in the shift journal its money record goes to,
    // counted from 1 (0 in the marks of older versions: not known).
    kiJrnAt = madeFld(kiFr, BinFldDsr::INTEGER, 4, kiFr ? kiFr->offset + kiFr->len : 0);
    s2Summa = fld(QStringLiteral("j_sum2"), QStringLiteral("сумма"));
    s2Tip2 = fld(QStringLiteral("j_sum2"), QStringLiteral("тип2"));
    s2Summa2 = fld(QStringLiteral("j_sum2"), QStringLiteral("сумма2"));
    s4Nal = fld(QStringLiteral("j_sum4"), QStringLiteral("нал"));
    s4Opl2 = fld(QStringLiteral("j_sum4"), QStringLiteral("опл2"));
    s4Opl3 = fld(QStringLiteral("j_sum4"), QStringLiteral("опл3"));
    s4Opl4 = fld(QStringLiteral("j_sum4"), QStringLiteral("опл4"));
    s4Fr = fld(QStringLiteral("j_sum4"), QStringLiteral("фр"));

    // 19. Reconciliation.
    i4Nal = fld(QStringLiteral("j_int4"), QStringLiteral("нал"));
    i4Opl2 = fld(QStringLiteral("j_int4"), QStringLiteral("опл2"));
    i4Opl3 = fld(QStringLiteral("j_int4"), QStringLiteral("опл3"));
    i4Opl4 = fld(QStringLiteral("j_int4"), QStringLiteral("опл4"));
    i4Fr = fld(QStringLiteral("j_int4"), QStringLiteral("фр"));
    // Like the other code lists, it copies the values at this moment and so has to stay behind the
    // caching of steps 11-27.
    sverkaKops = {kopPRDFR, kopPKPFR, kopVPRDFR, kopVPKPFR, kopPRDJR, kopPKPJR, kopVPRDJR, kopVPKPJR,
                  kopPRDKOLJR, kopPKPKOLJR, kopVPRDKOLJR, kopVPKPKOLJR};

    // 20. Notes and cards.
    kupSumma = fld(QStringLiteral("j_kupnom"), QStringLiteral("сумма"));
    kupKolvo = fld(QStringLiteral("j_kupnom"), QStringLiteral("количество"));
    kupNominal = fld(QStringLiteral("j_kupnom"), QStringLiteral("номинал"));
    dkKops = {kopDK};
    kartaKops = {kopBK, kopBCO, kopK11B, kopGMBK};
    dkKarta = fld(QStringLiteral("j_dk"), QStringLiteral("диск.карта"));
    dkProc = fld(QStringLiteral("j_dk"), QStringLiteral("процент_скидки"));
    dkDop1 = fld(QStringLiteral("j_dk"), QStringLiteral("доп1"));
    dkDop2 = fld(QStringLiteral("j_dk"), QStringLiteral("доп2"));
    dkDop3 = fld(QStringLiteral("j_dk"), QStringLiteral("доп3"));
    dkProdKarta = fld(QStringLiteral("j_dk"), QStringLiteral("прод.диск.карты"));
    setLenFldText(dkProdKarta);

    // 21. Texts and service records.
    txtText = fld(QStringLiteral("j_text"), QStringLiteral("текст"));
    setLenFldText(txtText);
    txtmTip = fld(QStringLiteral("j_textm"), QStringLiteral("тип"));
    txtmText = fld(QStringLiteral("j_textm"), QStringLiteral("текст"));
    setLenFldText(txtmText);
    verText = fld(QStringLiteral("j_version"), QStringLiteral("версия"));
    setLenFldText(verText);
    kstText = fld(QStringLiteral("j_kst"), QStringLiteral("конф.справ.тов"));
    jrnText = fld(QStringLiteral("j_jrn"), QStringLiteral("конф.журнала"));
    // These two texts always take up the whole rest of the record: lmin equals the length.
    // setLenFldText() differs in leaving lmin at 0.
    for (BinFldDsr *f : {kstText, jrnText})
        if (f) {
            f->len = recLen - f->offset;
            f->lmin = f->len;
            f->lmax = f->len;
        }
    rmkZ = fld(QStringLiteral("j_rmk"), QStringLiteral("Z"));
    rmkNomFr = fld(QStringLiteral("j_rmk"), QStringLiteral("Номер_ФР"));
    rmkPos = fld(QStringLiteral("j_rmk"), QStringLiteral("ПОС"));
    rmkIpa = fld(QStringLiteral("j_rmk"), QStringLiteral("IPA"));
    rmkNazvFr = fld(QStringLiteral("j_rmk"), QStringLiteral("Название_ФР"));
    rmkFr = fld(QStringLiteral("j_rmk"), QStringLiteral("ФР"));
    egmFlag = fld(QStringLiteral("j_egaism"), QStringLiteral("флаг"));
    egmText = fld(QStringLiteral("j_egaism"), QStringLiteral("текст"));
    setLenFldText(egmText);

    // 22. Required codes, with the descriptors of their kinds.
    const QList<QPair<int, const char *>> required1 = {
        {kopSKDTOVTEXT, "SKDTOVTEXT"}, {kopTOVTEXT, "TOVTEXT"}, {kopCMTTEXT, "CMTTEXT"},
        {kopADRPOK, "ADRPOK"},         {kopINNPOK, "INNPOK"},   {kopNAMPOK, "NAMPOK"},
        {kopFDREKV, "FDREKV"}};
    // Each code travels with its name, since a missing one is a bare 0 that could not be reported
    // otherwise. The first gap ends init().
    for (const auto &r : required1)
        if (!requireKop(r.first, QString::fromLatin1(r.second)))
            return false;
    fdNomFd = fld(QStringLiteral("j_fdrekv"), QStringLiteral("номер_ФД"));
    fdDateTime = fld(QStringLiteral("j_fdrekv"), QStringLiteral("дата_время"));
    fdNomFn = fld(QStringLiteral("j_fdrekv"), QStringLiteral("номер_ФН"));
    fdFp = fld(QStringLiteral("j_fdrekv"), QStringLiteral("ФП"));
    // Split in the same way as the date and time of j_kasidf: three bytes each, the time behind
    // the date.
    fdDate = madeFld(fdDateTime, BinFldDsr::DATE, 3, fdDateTime ? fdDateTime->offset : 0);
    fdTime = madeFld(fdDateTime, BinFldDsr::TIME, 3, fdDateTime ? fdDateTime->offset + 3 : 0);
    frpoFr = fld(QStringLiteral("j_frpo"), QStringLiteral("ФР"));
    frpoText = fld(QStringLiteral("j_frpo"), QStringLiteral("фр_по"));
    setLenFldText(frpoText);
    const QString r2 = QStringLiteral("j_rmk2");
    rmk2W1 = fld(r2, QStringLiteral("w1"));
    rmk2H1 = fld(r2, QStringLiteral("h1"));
    rmk2W2 = fld(r2, QStringLiteral("w2"));
    rmk2H2 = fld(r2, QStringLiteral("h2"));
    rmk2Spr = fld(r2, QStringLiteral("spr"));
    rmk2DkType = fld(r2, QStringLiteral("dk_type"));
    rmk2DpCl = fld(r2, QStringLiteral("dp_cl"));
    rmk2DpLp = fld(r2, QStringLiteral("dp_lp"));
    rmk2DpType = fld(r2, QStringLiteral("dp_type"));
    if (!requireKop(kopSNO, QStringLiteral("SNO")))
        return false;
    snoSno = fld(QStringLiteral("j_sno"), QStringLiteral("сист_налогообл"));
    snoFr = fld(QStringLiteral("j_sno"), QStringLiteral("фр"));
    if (!requireKop(kopDOKNOM, QStringLiteral("DOKNOM")) || !requireKop(kopVIBORFR, QStringLiteral("VIBORFR"))
        || !requireKop(kopSKDTOVPARM, QStringLiteral("SKDTOVPARM")))
        return false;
    stpSkdTip = fld(QStringLiteral("j_stp"), QStringLiteral("тип_скидки"));
    stpSkdProc = fld(QStringLiteral("j_stp"), QStringLiteral("процент_скидки"));
    stpSkdSumma = fld(QStringLiteral("j_stp"), QStringLiteral("сумма_скидки"));
    stpBonus = fld(QStringLiteral("j_stp"), QStringLiteral("сумма_бонуса"));
    if (!requireKop(kopSKDALT, QStringLiteral("SKDALT")) || !requireKop(kopALTCENA, QStringLiteral("ALTCENA"))
        || !requireKop(kopPSROPL, QStringLiteral("PSROPL")) || !requireKop(kopPSRPLT, QStringLiteral("PSRPLT")))
        return false;
    psrSposob = fld(QStringLiteral("j_psr"), QStringLiteral("способ_расчёта"));
    psrSumma = fld(QStringLiteral("j_psr"), QStringLiteral("сумма"));
    tvlTip = fld(QStringLiteral("j_tvl"), QStringLiteral("тип"));
    tvlProd = fld(QStringLiteral("j_tvl"), QStringLiteral("прод"));
    tvlText = fld(QStringLiteral("j_tvl"), QStringLiteral("текст"));
    setLenFldText(tvlText);
    korrKops = {kopPRDKORR, kopPKPKORR, kopVPRDKORR, kopVPKPKORR};
    if (!requireKop(kopCHEKPRINT, QStringLiteral("CHEKPRINT")))
        return false;

    // 23. Special receipts.
    SupKop = {kopSUPFLAG, kopSUPNACH, kopSUPKON, kopSUPOTMNACH, kopSUPOTMKON, kopSUPERR};
    // The codes are also written to the debug output, where the position of the 0 shows which one
    // is missing.
    if (SupKop.contains(0)) {
        SysLog::logErrT(tr("В таблице jrnnums нет кода для одной из операций спец.чека"));
        qDebug() << "Jrn::init SupKop:" << SupKop;
        return false;
    }

    // 24.
    if (!requireKop(kopBONNOVKRT, QStringLiteral("BONNOVKRT")))
        return false;
    if (kopDOSTNOM == 0 || kopSTRDOST == 0 || kopDOSTCHEK == 0) {
        SysLog::logErrT(tr("В таблице jrnnums нет кода для операций журнала: <DOSTNOM>, <STRDOST>, <DOSTCHEK>"));
        return false;
    }
    dokNomer = fld(QStringLiteral("j_doknom"), QStringLiteral("номер"));
    kegKod = fld(QStringLiteral("j_kegopr"), QStringLiteral("код"));
    kegObem = fld(QStringLiteral("j_kegopr"), QStringLiteral("объём"));
    kegOstatok = fld(QStringLiteral("j_kegopr"), QStringLiteral("остаток"));
    kegSrok = fld(QStringLiteral("j_kegopr"), QStringLiteral("срок годности"));
    kadRezhim = fld(QStringLiteral("j_kegadddoc"), QStringLiteral("режим"));
    kadKod = fld(QStringLiteral("j_kegadddoc"), QStringLiteral("код"));
    kadText = fld(QStringLiteral("j_kegadddoc"), QStringLiteral("текст"));
    setLenFldText(kadText);
    roInn = fld(QStringLiteral("j_rekvorg"), QStringLiteral("ИНН"));
    roKpp = fld(QStringLiteral("j_rekvorg"), QStringLiteral("КПП"));
    if (!requireKop(kopFRFIO, QStringLiteral("FRFIO")))
        return false;

    // 25. Promotions and the document lists.
    actSost = fld(QStringLiteral("j_skdact"), QStringLiteral("состояние"));
    actBarcode = fld(QStringLiteral("j_skdact"), QStringLiteral("штрихкод"));
    actName = fld(QStringLiteral("j_skdact"), QStringLiteral("название"));
    setLenFldText(actName);
    // Openings and closings stand in the same order in this list and the next: position 1 holds
    // kopOTMNACH here and kopOTMKON there. Add new ones to both at the same place to keep the
    // pairs aligned.
    chekNachKops = {kopCHEKNACH, kopOTMNACH, kopVSKTNACH, kopDOPRPTBEG, kopSUPOTMNACH, kopSUPNALNACH};
    chekKonKops = {kopCHEKKON, kopOTMKON, kopVSKTKON, kopDOPRPTEND, kopSUPOTMKON, kopSUPNALKON};
    rptNachKops = {kopXOTCHN, kopZOTCHN};
    docNachKops = {kopXOTCHN, kopZOTCHN, kopSVERKAN};
    // Not a mirror of docNachKops: kopXZSERR has no opening partner, so a match by position holds
    // only for the first three.
    docKonKops = {kopXOTCH, kopZOTCH, kopSVERKA, kopXZSERR};
    docKonChekTypes = {12, 13, 18, 19};

    // 26. Marked goods.
    QString ktnMissing;
    const QList<QPair<int, const char *>> ktn = {
        {kopTOVKTN, "TOVKTN"},       {kopTESTKTNFR, "TESTKTNFR"}, {kopTOVKTN1265, "TOVKTN1265"},
        {kopTOVKTNINV, "TOVKTNINV"}, {kopTOVKTNERR, "TOVKTNERR"}, {kopDOPKTNERR, "DOPKTNERR"},
        {kopSTRTOVKTN, "STRTOVKTN"}, {kopFRKTNERR, "FRKTNERR"},   {kopKEGLINK, "KEGLINK"}};
    // Collects every gap before failing, unlike requireKop(), which reports one. With two codes
    // missing the message ends in, say, "<TOVKTN> <KEGLINK> ".
    for (const auto &k : ktn)
        if (k.first == 0)
            ktnMissing += QStringLiteral("<%1> ").arg(QString::fromLatin1(k.second));
    if (!ktnMissing.isEmpty()) {
        SysLog::logErrT(tr("В таблице jrnnums нет кода для операций журнала: %1").arg(ktnMissing));
        return false;
    }

    // 27. Goods lines.
    if (!requireKop(kopFRTOVERR, QStringLiteral("FRTOVERR")))
        return false;
    tovKops = {kopTOV, kopSTRTOV, kopSTRTOVINF, kopSTRTOVKTN, kopSTRSKDTOV, kopSKDTOV, kopNBKTOV,
               kopSKDPITOV, kopNBKPITOV, kopSPRTOV};
    if (tovKops.contains(0)) {
        SysLog::logErrT(tr("В таблице jrnnums нет кода для одной из операции журнала j_tovar"));
        return false;
    }

    // 28. Text operations and the sub-operations of a goods line.
    textKops = {kopCHEKTEXT, kopTOVTEXT, kopSKDTOVTEXT, kopTEXTM, kopTOVKTN, kopSUBCHEK, kopDK,
                kopPDCPOS, kopPDCCHK, kopSKDACTBEG, kopSKDACTEND, kopCMTTEXT, kopPROMOKOD};
    tovSubKtnKops = {kopTOVKTN, kopTESTKTNFR, kopTOVKTNINV, kopTOVKTNERR, kopDOPKTNERR,
                     kopTOVKTN1265, kopFRTOVERR, kopFRKTNERR, kopKEGLINK};
    tovSubKops = {kopEDIZMTOV, kopEGAISM1, kopEGAISM2, kopEGAISM3, kopALKPARM, kopSKDTOVTEXT,
                  kopSKDALT, kopALTCENA, kopNLGTOV, kopTOVTEXT, kopSKDTOVPARM, kopNOVCSITOV,
                  kopTOVTVL, kopAGTREKV, kopPDCPOS, kopCASHBACK, kopCMTTEXT};
    // The marked-goods operations are a subset of the sub-operations of a goods line. A new one
    // belongs in tovSubKtnKops alone and arrives here by this addition.
    tovSubKops += tovSubKtnKops;

    // 29. The spare receipt.
    delete tmpChek;
    // A repeated init() drops the previous pair before making a new one, the receipt ahead of its
    // store.
    delete tmpRepr;
    tmpRepr = new JCCRepr;
    tmpChek = new JrnCurCh;
    // Takes the common record length, so it can only be set up once step 6 has fixed recLen.
    if (!tmpChek->init(recLen, maxChekRecs, tmpRepr, QStringLiteral("Jrn"), 0)) {
        SysLog::logErrT(tr("Журнал: Ошибки инициализации временного чека"));
        delete tmpChek;
        delete tmpRepr;
        // Null pointers make chekToTmp() and chekFromTmp() return false and keep the destructor
        // from deleting the pair a second time.
        tmpChek = nullptr;
        tmpRepr = nullptr;
        qDebug() << "Jrn::/init err jcctmp:" << recLen;
        return false;
    }
    protokol = nastrterm ? nastrterm->getIntOption(QStringLiteral("протокол")) : 0;
    // Only bit 0x100 of the option matters: 0x101 turns the flag on, 0xFF does not. Without
    // nastrterm the option counts as 0 and the flag is off.
    protokolFlag = (protokol & 0x100) != 0;
    qDebug() << "Jrn::/init:" << recLen << protokol << (protokol & 0x100) << (protokolFlag ? "true" : "false");
    return true;
}

void Jrn::initKopOPL()
{
    kopNAL = getKop(QStringLiteral("NAL"));
    kopOPL2 = getKop(QStringLiteral("OPL2"));
    kopOPL3 = getKop(QStringLiteral("OPL3"));
    kopOPL4 = getKop(QStringLiteral("OPL4"));
    kopOPLBON = getKop(QStringLiteral("OPLBON"));
    kopVZVOPLBON = getKop(QStringLiteral("VZVOPLBON"));
    kopOPLNOM = getKop(QStringLiteral("OPLNOM"));
    kopNALOKRRM = getKop(QStringLiteral("NALOKRRM"));
    // A part of oplKops, so the test for 0 that init() makes on oplKops covers both lists.
    // isSum1Kop() uses this one.
    beznalKops = {kopOPL2, kopOPL3, kopOPL4};
    oplKops = {kopNAL, kopOPL2, kopOPL3, kopOPL4, kopOPLBON, kopOPLNOM, kopNALOKRRM, kopVZVOPLBON};
}

void Jrn::setLenFldText(BinFldDsr *f)
{
    if (!f)
        return;
    // Stretches the field to the end of the record: with recLen 1024 and offset 24 it gets 1000
    // bytes, and lmin 0 admits any shorter text. The common length has to be final by now, because
    // a later change of recLen would not reach the field.
    f->len = recLen - f->offset;
    f->lmax = f->len;
    f->lmin = 0;
}

// ---- Look-ups ----

void Jrn::indexKops()
{
    kopByName.clear();
    nameByKop.clear();
    // The list's address and size are kept as a mark of what was indexed, for kopsIndexHolds() to
    // compare. Without a list the size is -1, which no real list has.
    kopsIndexed = relNums ? relNums->rel : nullptr;
    kopsIndexedSize = kopsIndexed ? kopsIndexed->size() : -1;
    if (!kopsIndexed)
        return;
    for (const RelItem &item : *kopsIndexed) {
        bool ok = false;
        const int v = item.v.toInt(&ok, 10);
        // The first entry of a repeated name wins, even when its value is not a number and is
        // stored as 0. A plain scan of the table gives the same result, so both ways through
        // getKop() agree.
        if (!kopByName.contains(item.n))
            kopByName.insert(item.n, ok ? v : 0);
        // When two names share a code, the earlier one is kept for the way back. Entries without a
        // numeric value have no code and are left out.
        if (ok && !nameByKop.contains(v))
            nameByKop.insert(v, item.n);
    }
}

bool Jrn::kopsIndexHolds() const
{
    // Notices a replaced list or a changed number of entries, but not a value edited in place;
    // after such an edit indexKops() has to be run again.
    return kopsIndexed && relNums && relNums->rel == kopsIndexed && kopsIndexed->size() == kopsIndexedSize;
}

int Jrn::getKop(const QString &name) const
{
    if (!relNums || !relNums->rel)
        return 0;
    // The scan below serves when the index no longer matches the table, so a stale index costs
    // time but does not give an old code.
    if (kopsIndexHolds())
        return kopByName.value(name, 0);
    for (const RelItem &item : *relNums->rel)
        if (item.n == name) {
            bool ok = false;
            const int v = item.v.toInt(&ok, 10);
            return ok ? v : 0;
        }
    return 0;
}

QString Jrn::getStrKop(int code) const
{
    // Gives the first name in table order for a shared code, by index or by scan alike. An unknown
    // code gives the text "UNDEF", not an empty string.
    if (kopsIndexHolds()) {
        const auto it = nameByKop.constFind(code);
        return it != nameByKop.constEnd() ? it.value() : QStringLiteral("UNDEF");
    }
    if (relNums && relNums->rel)
        for (const RelItem &item : *relNums->rel) {
            bool ok = false;
            const int v = item.v.toInt(&ok, 10);
            if (ok && v == code)
                return item.n;
        }
    return QStringLiteral("UNDEF");
}

int Jrn::getTextmTip(const QString &name) const
{
    // The text types live in the same table as the operation codes, under a prefix: name "X" is
    // looked up as "TEXTM_X". 0 means there is no such type.
    return getKop(QStringLiteral("TEXTM_%1").arg(name));
}

int Jrn::getTvlTip(const QString &name) const
{
    return getKop(QStringLiteral("TVL_%1").arg(name));
}

Jrn::JrnOper Jrn::getJrnOper(const QString &name) const
{
    for (const JrnOper &op : jrnOpers)
        if (op.name == name)
            return op;
    // An unknown operation yields a default JrnOper. Its empty name is the sign of failure that
    // both jrnOprTab() versions test.
    return JrnOper();
}

Jrn::JrnOper Jrn::getJrnOper(int code) const
{
    for (const JrnOper &op : jrnOpers)
        if (op.kop == code)
            return op;
    return JrnOper();
}

BinTabDsr *Jrn::jrnOprTab(const QString &name) const
{
    const JrnOper op = getJrnOper(name);
    // The name is tested before recNdx is used, so the index of a default JrnOper never picks a
    // layout.
    return op.name.isEmpty() ? nullptr : jrnRecTabs.value(op.recNdx);
}

BinTabDsr *Jrn::jrnOprTab(int code) const
{
    const JrnOper op = getJrnOper(code);
    return op.name.isEmpty() ? nullptr : jrnRecTabs.value(op.recNdx);
}

BinFldDsr *Jrn::jrnOprFld(const QString &name, const QString &field) const
{
    BinTabDsr *t = jrnOprTab(name);
    return t ? TabDsr::getBinFldDsr(field, t->flds) : nullptr;
}

BinFldDsr *Jrn::jrnOprFld(int code, const QString &field) const
{
    BinTabDsr *t = jrnOprTab(code);
    return t ? TabDsr::getBinFldDsr(field, t->flds) : nullptr;
}

BinFldDsr *Jrn::jrnTovFld(const QString &field) const
{
    if (!spravtov || !spravtov->tovDsr || !tovTovar)
        return nullptr;
    BinFldDsr *src = TabDsr::getBinFldDsr(field, spravtov->tovDsr->flds);
    if (!src)
        return nullptr;
    // Each call makes a new descriptor that is not put into ownFlds, so the caller has to delete
    // it. The ready-made copies from makeTovarCopies() must not be deleted by callers.
    BinFldDsr *f = new BinFldDsr(*src);
    f->offset += tovTovar->offset;
    // Only fields listed as text take the codec of the goods field; the others keep the one from
    // the directory.
    if (spravtov->textFldNames.contains(field) && f->codec != tovTovar->codec)
        f->codec = tovTovar->codec;
    return f;
}

BinFldDsr *Jrn::jrnTovRptFld(const QString &field) const
{
    if (!spravtov || !spravtov->tovDsr || !rptTovar)
        return nullptr;
    BinFldDsr *src = TabDsr::getBinFldDsr(field, spravtov->tovDsr->flds);
    if (!src)
        return nullptr;
    BinFldDsr *f = new BinFldDsr(*src);
    f->offset += rptTovar->offset;
    // Here every field takes the codec of "товар", text or not, unlike in jrnTovFld(). The result
    // belongs to the caller in the same way.
    f->codec = rptTovar->codec;
    return f;
}

bool Jrn::isOplKop(int kop) const
{
    // Narrower than oplKops: kopOPLBON, for one, is in that list but does not pass here.
    return kop == kopNAL || kop == kopOPL2;
}

bool Jrn::isKasIdfKop(int kop) const
{
    BinTabDsr *t = jrnOprTab(kop);
    // Compares layout pointers, so any operation whose record is a j_kasidf passes. The test of t
    // keeps an unknown code from matching when both sides are null.
    return t && t == recTab(QStringLiteral("j_kasidf"));
}

bool Jrn::isSum1Kop(int kop) const
{
    // The codes of beznalKops are not repeated in sum1Kops, so both lists have to be asked.
    return beznalKops.contains(kop) || sum1Kops.contains(kop);
}

QString Jrn::chekTypeToRus(int type) const
{
    const int i = chekTypes.indexOf(type);
    // Type 4 stands at position 2 and gives "ПКП". A type outside the list gives "НПД".
    return i >= 0 ? chekTypeRus.value(i) : QStringLiteral("НПД");
}

bool Jrn::chekToTmp(JrnCurCh *chek)
{
    if (!tmpChek || !chek)
        return false;
    // There is room for one receipt: whatever was parked before is gone. The result is what
    // getChek() reports for the source.
    tmpChek->clear();
    bool ok = false;
    const QByteArray image = chek->getChek(&ok);
    tmpChek->putChek(image, true);
    return ok;
}

bool Jrn::chekFromTmp(JrnCurCh *chek)
{
    if (!tmpChek || !chek)
        return false;
    // The receipt's own records are dropped before the parked ones are copied in, so anything
    // still needed has to be saved first.
    chek->clear();
    bool ok = false;
    const QByteArray image = tmpChek->getChek(&ok);
    chek->putChek(image, true);
    return ok;
}

int Jrn::getEqNdx(const QStringList &items, const QString &key)
{
    // The equals sign closes the key, so "code" matches "code=5" but not "codes=5". The text is
    // looked for anywhere in the item, so "barcode=5" matches as well, and the first hit in list
    // order wins.
    const QString k = key + QLatin1Char('=');
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).contains(k))
            return i;
    return -1;
}
