// EGAIS at the desk: the options, the recognition of alcohol and beer, the
// alcohol parameters and the excise marks of a receipt, the two registers.
#include "egais/EgaisTellor.h"

#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "egais/EgaisGlob.h"
#include "exchange/DusDarizad.h"
#include "exchange/korvex/DusKorvex.h"
#include "exchange/DusZelmar.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnRecords.h"
#include "net/Http.h"
#include "settings/NastrTerm.h"
#include "settings/SettingsLookup.h"
#include "tables/BinFldDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QStringList>

// The options of alcohol sale are read from their tables into members by init(), and every later
// question about a goods line or a receipt is answered from those members. Recognition asks either
// the linked accounting system or one field of the goods record, and dusOn() decides which of the
// two. An excise mark is stored as three consecutive journal records behind its goods line, so the
// mark methods write, join and test those groups by walking forward from the line. The object
// reaches other parts through shared pointers such as jrn, spravtov and fileKesh. init() has to
// run before recognition, since the fields, department numbers and control flags are set there.
EgaisTellor *pegaiskas = nullptr;

namespace {

const QString egaisFolder = QStringLiteral("ЕГАИС/");

// The table's file, its layout attached and the file created with the
// layout's default record when missing; empty when no file is registered.
QString attachFile(const QString &table, BinTabDsr *dsr)
{
    bool ok = false;
    const QString fn = setFnDflt(egaisFolder, table, &ok);
    if (!ok || fn.isEmpty() || !fileKesh || !dsr)
        return QString();
    EgaisGlob::regFile(fn, dsr, true, false);
    static_cast<void>(fileKesh->setFileDsr(fn, dsr)); // registered just above: it cannot miss
    // Without the file the options read as their defaults.
    if (!fileKesh->isFileExists(fn) && fileKesh->creFileDflt(fn) != 0)
        SysLog::logErrT(QStringLiteral("ЕГАИС. Не создан файл %1 таблицы %2%3.").arg(fn, egaisFolder, table));
    // The name comes back even when the file could not be created. An empty result therefore means
    // no registered file, no file cache or no layout, and init() goes on reading after a failed
    // creation.
    return fn;
}

// The options live in record 0 of their file. The text is trimmed because callers compare it
// exactly with values such as "+". There is no check of fileKesh here: a non-empty name from
// attachFile() already proves that it exists.
QString optText(const QString &fn, const QString &field)
{
    return fileKesh->getReprFromFile(fn, 0, field, QString::fromLatin1(fmtPlain)).trimmed();
}

bool isEgaismKop(int op)
{
    // The test for zero keeps a record whose operation reads as 0 from matching a mark operation
    // code that is itself 0.
    const Jrn &j = *jrn;
    return op != 0 && (op == j.kopEGAISM1 || op == j.kopEGAISM2 || op == j.kopEGAISM3);
}

} // namespace

// Each source reads pegaiskas at the moment it is asked, not now. The constructor does not set the
// pointer, so it may be assigned afterwards, and while it is null the askers get null.
EgaisTellor::EgaisTellor(QObject *parent) : QObject(parent)
{
    // The drivers print the slip of the desk part in use (pegaiskas); the
    // journal, the marking service and the links ask the same one.
    static_cast<void>(EgaisSlip::install([]() -> EgaisSlip * { return pegaiskas; })); // the same source every time
    static_cast<void>(JrnEgais::install([]() -> JrnEgais * { return pegaiskas; })); // the same source every time
    static_cast<void>(KtnEgais::install([]() -> KtnEgais * { return pegaiskas; })); // the same source every time
    static_cast<void>(DusEgais::install([]() -> DusEgais * { return pegaiskas; })); // the same source every time
}

// Failures come in two kinds. A missing layout, goods field or receipt template returns false at
// once and leaves the later steps undone, while a missing file of the stock or beer options only
// sets result to false and the rest is still loaded. The members that steer recognition are reset
// first, so a repeated call does not keep the previous goods field or control flags.
bool EgaisTellor::init()
{
    fldPriznAlk = nullptr;
    priznAlk = PRIZN_NET;
    parmAlk = PARM_NET;
    otdelKra = otdelPiv = 0;
    kontrKra = kontrKraVskr = kontrPiv = zaprShkOtkrCena = false;
    kontrPivItem = 0;
    bool result = true;

    SysLog::logText(egaisFolder + QStringLiteral(": таблицы."));
    const QString prodName = QStringLiteral("Опции продажи алкоголя");
    const QString avtOstName = QStringLiteral("Опции автоматического получения остатков");
    const QString pivName = QStringLiteral("Опции списания пива по журналу смены");
    // A table's layout, its absence logged.
    const auto layout = [](const QString &table) {
        SysLog::logText(egaisFolder + table);
        BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(egaisFolder + table) : nullptr;
        if (!dsr)
            SysLog::logNoKfg(egaisFolder + table);
        return dsr;
    };
    optProdDsr = layout(prodName);
    if (!optProdDsr)
        return false;
    optProdAdmDsr = tabDsr->getBinTabDsr(egaisFolder + QStringLiteral("Опции продажи алкоголя для администратора"));
    optAvtOstDsr = layout(avtOstName);
    if (!optAvtOstDsr)
        return false;
    optProdFn = attachFile(prodName, optProdDsr);
    if (optProdFn.isEmpty()) {
        SysLog::logTabNoFile(egaisFolder + prodName);
        return false;
    }
    const QString &f = optProdFn;
    const QString sign = optText(f, QStringLiteral("признак алкогольной продукции"));
    // The position in this list plus one is stored as the PRIZN_ value, so the texts must stay in
    // the order of those constants. The second text has index 1 and gives 2; an unknown or empty
    // text has index -1 and gives PRIZN_NET.
    const int sn = QStringList{QStringLiteral("поле 'отдел' в справ.товаров"), QStringLiteral("поле 'доп_1' в справ.товаров"),
                               QStringLiteral("справ. алкогольной продукции"), QStringLiteral("по специальной кнопке")}
                       .indexOf(sign);
    priznAlk = sn < 0 ? PRIZN_NET : sn + 1;
    const QString parm = optText(f, QStringLiteral("параметры алкогольной продукции"));
    parmAlk = parm == QStringLiteral("справ. товаров")                 ? PARM_SPRAVTOV
              : parm == QStringLiteral("справ. алкогольной продукции") ? PARM_SPRAVALK
                                                                        : PARM_NET;
    const auto plus = [&f](const char *name) { return optText(f, QString::fromUtf8(name)) == QStringLiteral("+"); };
    zaprShkOtkrCena = plus("запрос штихкода для открытой цены");
    vremProdAlk = optText(f, QStringLiteral("время продажи алкоголя"));
    parmSUP = plus("отложенные чеки");
    otdelKra = fileKesh->getIntFromFile(f, 0, QStringLiteral("крепкий алкоголь: номер отдела/знач. поля"));
    const QString kra = optText(f, QStringLiteral("контроль крепкого алкоголя"));
    // At most one of this flag and the next is true after loading. Any other text leaves both
    // false, which means no control of strong alcohol by the goods field.
    kontrKra = kra == QStringLiteral("+");
    kontrKraVskr = kra == QStringLiteral("только для операции 'вскрытие тары'");
    const auto time = [&f](const char *name) {
        // A text that does not fit the format, an empty one included, gives an invalid QTime and
        // not midnight, so a user of these limits has to tell the two apart with isValid().
        return QTime::fromString(optText(f, QString::fromUtf8(name)), QStringLiteral("hh:mm"));
    };
    kraOt = time("продажа креп. алкоголя от");
    kraDo = time("продажа креп. алкоголя до");
    dublMarkaSmen = plus("проверка дублирования акцизной марки в смене");
    predvChekBeznal = plus("предварительная отправка ЕГАИС-чека при безналичной оплате");
    zaprOtlChek = plus("запрос кассиру на отложенный чек при ошибке отправки ЕГАИС-чека");
    dbgMode = plus("отладочный режим");
    otdelPiv = fileKesh->getIntFromFile(f, 0, QStringLiteral("пиво: номер отдела/знач. поля"));
    // A goods record with nothing in the recognition field reads as 0. If an unset beer number
    // stayed 0, such goods would all match it and be taken for beer; -1 keeps them apart.
    if (otdelPiv == 0)
        otdelPiv = -1;
    const QString piv = optText(f, QStringLiteral("контроль пива"));
    // The index is kept as the item: "-" is 0, "+" is 1, the opening of tare is 2. An unknown text
    // gives -1, which qMax raises to 0, the same as "-". Only item 1 switches kontrPiv on, so item
    // 2 leaves ordinary beer recognition off.
    kontrPivItem = qMax(0, QStringList{QStringLiteral("-"), QStringLiteral("+"),
                                       QStringLiteral("только для операции 'вскрытие тары'")}
                               .indexOf(piv));
    kontrPiv = kontrPivItem == 1;
    pivOt = time("продажа пива от");
    pivDo = time("продажа пива до");

    optAvtOstFn = attachFile(avtOstName, optAvtOstDsr);
    if (optAvtOstFn.isEmpty()) {
        SysLog::logTabNoFile(egaisFolder + avtOstName);
        result = false;
    } else {
        peremVZal = fileKesh->getIntFromFile(optAvtOstFn, 0, QStringLiteral("перемещение в торговый зал"));
        mrkIzTtn = optText(optAvtOstFn, QStringLiteral("получение марок из ТТН")) == QStringLiteral("+");
    }

    BinTabDsr *tov = spravtov ? spravtov->tovDsr : nullptr;
    // Without a goods directory this yields null for any name, so the field checks below fail in
    // the same way as for a directory that lacks the field.
    const auto goodsFld = [tov](const char *name) {
        return tov ? spravtov->getBinFldDsr(tov, QString::fromUtf8(name)) : nullptr;
    };
    // Only these two signs use a goods field. For the others fldPriznAlk stays null, and
    // recognition then answers false unless a linked accounting system answers instead.
    if (priznAlk == PRIZN_OTDEL) {
        fldPriznAlk = goodsFld("отдел");
        if (!fldPriznAlk) {
            SysLog::logErrT(QStringLiteral("В справочнике товаров нет поля <отдел>"));
            return false;
        }
    } else if (priznAlk == PRIZN_DOP1) {
        fldPriznAlk = goodsFld("доп_1");
        if (!fldPriznAlk) {
            SysLog::logErrT(QStringLiteral("В справочнике товаров нет поля <доп_1> для признака алкогольной продукции"));
            return false;
        }
    }
    if (parmAlk == PARM_SPRAVTOV && (!goodsFld("доп_2") || !goodsFld("доп_3") || !goodsFld("доп_4"))) {
        SysLog::logErrT(QStringLiteral("В справочнике товаров нет одного из полей <доп_2>, <доп_3>, <доп_4>"));
        result = false;
    }

    flDus = false;
    dusPending = false;
    const QString noDus = QStringLiteral("Доп. учётная система <%1> не поддерживает продажу алкогольной продукции%2");
    if (pdusdarizad) {
        // The Darizad link answers only once the desk part is active: asked
        // then (askDus), or at the first recognition.
        dusPending = true;
        askDus();
    } else if (pduskorvex) {
        flDus = pduskorvex->isEgais();
        if (!flDus)
            SysLog::logErrT(noDus.arg(QStringLiteral("Tellor Korvex"), QString()));
    } else if (pduszelmar) {
        // flDus stays false for this link, so recognition keeps to the goods field. The two checks
        // only log a setting that leaves alcohol unrecognised; they do not change the result of
        // init().
        if (priznAlk == PRIZN_KNOPKA && !kontrKra)
            SysLog::logErrT(noDus.arg(QStringLiteral("Ostrivan Tellor"), QStringLiteral(". Нет контроля продажи алкоголя.")));
        else if (priznAlk == PRIZN_NET)
            SysLog::logErrT(noDus.arg(QStringLiteral("Ostrivan Tellor"), QStringLiteral(". Нет признака алкоголя.")));
    }

    optSpisPivDsr = layout(pivName);
    if (!optSpisPivDsr)
        return false;
    optSpisPivFn = attachFile(pivName, optSpisPivDsr);
    if (optSpisPivFn.isEmpty()) {
        SysLog::logTabNoFile(egaisFolder + pivName);
        result = false;
    } else {
        printNetShk = optText(optSpisPivFn, QStringLiteral("печать отсутствующих шрихкодов")) == QStringLiteral("+");
        peremVArh = optText(optSpisPivFn, QStringLiteral("перемещение в архив"));
    }

    if (pegaisglob) {
        const EgaisGlob &g = *pegaisglob;
        fsrarId = g.fsrarId;
        inn = g.inn;
        kpp = g.kpp;
        licAddress = g.licAddress;
        shopName = g.shopName;
        ownForm = g.ownForm;
        utmHost = g.utmHost;
        utmPort = g.utmPort;
        utmTimeout = g.utmTimeout;
        msgLevel = g.msgLevel;
    }
    // This also runs when pegaisglob is null, so a timeout of 0 or less becomes 10 whatever its
    // source, while 1 is kept.
    if (utmTimeout < 1)
        utmTimeout = 10;
    // The client is created and connected once. Connecting again on a second init() would make
    // slOtvet run twice for one answer.
    if (!pHttp) {
        pHttp = new Http(QStringLiteral("EgaisTellor"), this);
        connect(pHttp, &Http::readyRequest, this, &EgaisTellor::slOtvet);
    }
    pHttp->setMaxAnswer(maxAnswer);

    const struct {
        QString *text;
        const char *name;
    } obr[] = {{&obrCheque, "cheque.txt"},         {&obrChequeBottle, "cheque_bottle.txt"},
               {&obrChequeNopdf, "cheque_nopdf.txt"}, {&obrChequeV3, "chequev3.txt"},
               {&obrChequeV3Bottle, "chequev3_bottle.txt"}, {&obrChequeV4, "chequev4.txt"},
               {&obrChequeV4Bottle, "chequev4_bottle.txt"}};
    // The first template that cannot be read ends init() with false; those before it in the table
    // are already filled, those after it are left as they were.
    for (const auto &o : obr) {
        bool ok = false;
        *o.text = EgaisGlob::readXmlObr(QString::fromLatin1(o.name), &ok);
        if (!ok)
            return false;
    }
    if (!goodsFld("штрихкод")) {
        SysLog::logErrT(QStringLiteral("Нет поля <штрихкод> в справочнике товаров."));
        return false;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

void EgaisTellor::setKontrAlk(bool on)
{
    SysLog::logText(QStringLiteral("EgaisTellor::setKontrAlk: %1 -> %2").arg(kontrKra).arg(on));
    // Only the member changes. The options file is not written, so the next init() brings back the
    // stored choice.
    kontrKra = on;
}

void EgaisTellor::setKontrPiv(bool on)
{
    SysLog::logText(QStringLiteral("EgaisTellor::setKontrPiv: %1 -> %2").arg(kontrPiv).arg(on));
    kontrPiv = on;
    // The item follows the flag as init() pairs them, 1 for on and 0 for off. As with strong
    // alcohol, nothing is saved to the file.
    kontrPivItem = on ? 1 : 0;
}

bool EgaisTellor::getParmSUP() const
{
    return parmSUP;
}

// Returns 0 when the value is stored and copied, 1 when nothing was changed, and 2 when the new
// value is in the file and in effect but its copy was not written. The member is set only after
// the file accepted the value, so after a result of 1 it still holds the old setting.
int EgaisTellor::setParmSUP(bool on)
{
    const QString field = QStringLiteral("отложенные чеки");
    const QString value = on ? QStringLiteral("+") : QStringLiteral("-");
    if (!fileKesh || optProdFn.isEmpty()) {
        SysLog::logErrT(QStringLiteral("EgaisTellor::setParmSUP: нет файла опций продажи алкоголя"));
        return 1;
    }
    const QString old = optText(optProdFn, field);
    if (!fileKesh->setReprToFile(optProdFn, 0, field, value)) {
        SysLog::logErrT(QStringLiteral("EgaisTellor::setParmSUP: <%1> не записано в %2").arg(value, optProdFn));
        return 1;
    }
    SysLog::logText(QStringLiteral("EgaisTellor::setParmSUP: <%1> -> <%2>").arg(old, value));
    parmSUP = on;
    if (!setXml(optProdFn)) {
        SysLog::logErrT(QStringLiteral("EgaisTellor::setParmSUP: копия параметров не записана: при перезапуске останется прежнее значение"));
        return 2;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Recognition
// ---------------------------------------------------------------------------

void EgaisTellor::askDus()
{
    if (!dusPending || !kasActive)
        return;
    // Cleared before the question, so the link is asked once and its answer kept. While the desk
    // part is not active the flag stays up, flDus stays false and recognition works by the goods
    // field.
    dusPending = false;
    flDus = pdusdarizad && pdusdarizad->isEgais();
    if (!flDus && pdusdarizad)
        SysLog::logErrT(QStringLiteral("Доп. учётная система <%1> не поддерживает продажу алкогольной продукции")
                            .arg(pdusdarizad->name));
}

bool EgaisTellor::dusOn()
{
    // Recognition comes through here instead of reading flDus directly, because this is what
    // catches up on a question that init() could not yet ask.
    askDus();
    return flDus;
}

// Under kontrKraVskr strong alcohol counts only when the special button was used or tare is being
// opened. With otdelKra 3 and a record holding 3, alk is false if both knopka and vskrTari are
// false, and true if either is set. The linked system, when on, replaces the field comparison and
// the kontrKra and kontrPiv flags. Either output pointer may be null.
void EgaisTellor::ifAlkPivEgais(QByteArray *tov, bool knopka, bool *alk, bool *piv, bool vskrTari)
{
    bool a = false, p = false;
    // A missing record or field reads as 0, which is not the beer number, since init() turns an
    // unset one into -1.
    const int v = fldPriznAlk && tov ? TabDsr::intFromRec(tov, fldPriznAlk) : 0;
    if (kontrKraVskr) {
        if (dusOn()) {
            ifAlkPivDus(tov, &a, &p);
            a = a && (knopka || vskrTari);
        } else if (fldPriznAlk) {
            a = v == otdelKra && (knopka || vskrTari);
            // Beer is beer whatever the strong-alcohol control says.
            p = kontrPiv && v == otdelPiv;
        }
    } else if (dusOn()) {
        ifAlkPivDus(tov, &a, &p);
    } else if (fldPriznAlk) {
        a = kontrKra && v == otdelKra;
        p = kontrPiv && v == otdelPiv;
    }
    if (alk)
        *alk = a;
    if (piv)
        *piv = p;
}

bool EgaisTellor::ifAlkEgais(QByteArray *tov, bool knopka, bool vskrTari)
{
    // The same rules as for strong alcohol in ifAlkPivEgais(); the two have to be changed
    // together, or a line would be recognised differently depending on which method was asked.
    // This mode is tested first, so kontrKra plays no part while it is on.
    if (kontrKraVskr) {
        const bool a = dusOn() ? ifAlkDus(tov) : (fldPriznAlk && tov && TabDsr::intFromRec(tov, fldPriznAlk) == otdelKra);
        return a && (knopka || vskrTari);
    }
    if (dusOn())
        return ifAlkDus(tov);
    if (!fldPriznAlk || !kontrKra || !tov)
        return false;
    return TabDsr::intFromRec(tov, fldPriznAlk) == otdelKra;
}

bool EgaisTellor::ifPivEgais(QByteArray *tov)
{
    // Neither the button nor the opening of tare matters for beer, so there is no counterpart here
    // to the kontrKraVskr branch.
    if (dusOn())
        return ifPivDus(tov);
    if (!fldPriznAlk || !kontrPiv || !tov)
        return false;
    return TabDsr::intFromRec(tov, fldPriznAlk) == otdelPiv;
}

// With neither link present the outputs are left untouched, so the caller must set them to false
// beforehand, as ifAlkPivEgais() does.
void EgaisTellor::ifAlkPivDus(QByteArray *tov, bool *alk, bool *piv)
{
    if (pduskorvex)
        pduskorvex->ifAlkPiv(tov, alk, piv);
    else if (pdusdarizad)
        pdusdarizad->ifAlkPiv(tov, alk, piv);
}

bool EgaisTellor::ifAlkDus(QByteArray *tov)
{
    if (pduskorvex)
        return pduskorvex->ifAlk(tov);
    return pdusdarizad && pdusdarizad->ifAlk(tov);
}

bool EgaisTellor::ifPivDus(QByteArray *tov)
{
    if (pduskorvex)
        return pduskorvex->ifPiv(tov);
    return pdusdarizad && pdusdarizad->ifPiv(tov);
}

// ---------------------------------------------------------------------------
// Alcohol parameters
// ---------------------------------------------------------------------------

bool EgaisTellor::putAlkParm(JrnCurCh *chek, int tovRec)
{
    // With beer control off nothing is written, and that counts as success, so putEgaisMarka()
    // does not log a failure.
    if (!kontrPiv)
        return true;
    if (!chek || !jrn || !jrn->jtBarcode || !spravtov)
        return false;
    bool ok = false;
    QByteArray line = chek->getRec(tovRec, &ok);
    if (!ok || line.isEmpty())
        return false;
    QByteArray tov = jrn->getTovFromRec(line);
    if (spravtov->barcodeFromRecord(tov).trimmed().isEmpty())
        return false;
    QString text;
    if (dusOn()) {
        text = getAlkParm(spravtov->kodFromRecord(tov).trimmed(), &tov);
        if (text.isEmpty())
            return false;
    } else if (parmAlk == PARM_SPRAVTOV) {
        const auto repr = [&tov](const char *fld) {
            return spravtov->getReprFromRecord(tov, QString::fromUtf8(fld), QString::fromLatin1(fmtPlain)).trimmed();
        };
        // The flag and three fields joined by semicolons: a line of the strong alcohol department
        // with fields a, b and c gives "1;a;b;c", and empty fields keep their separators, "1;;;".
        // One arg() call takes all four values, so a percent sign inside a field is not mistaken
        // for a placeholder.
        text = QStringLiteral("%1;%2;%3;%4")
                   .arg(spravtov->otdelFromRecord(tov) == otdelKra ? QStringLiteral("1") : QStringLiteral("0"),
                        repr("доп_2"), repr("доп_3"), repr("доп_4"));
    } else {
        return false;
    }
    ok = false;
    chek->insRecIfTovSubkopMis(tovRec, jrn->creEGAISM(QStringLiteral("ALKPARM"), text), &ok);
    return ok;
}

QString EgaisTellor::getAlkParm(const QString &code, QByteArray *tov)
{
    if (pduskorvex)
        return pduskorvex->getAlkParm(code, tov);
    if (pdusdarizad)
        return pdusdarizad->getAlkParm(code, tov);
    // Without a link the answer is empty, which putAlkParm() treats as a failure and writes no
    // record.
    return QString();
}

QString EgaisTellor::getAlkParmFromSpravTov(QByteArray *tov) const
{
    if (parmAlk != PARM_SPRAVTOV || !spravtov || !tov)
        return QString();
    // The leading flag is taken from the recognition field, so it also works when the sign is kept
    // in доп_1 and not in the department.
    const int v = fldPriznAlk ? TabDsr::intFromRec(tov, fldPriznAlk) : 0;
    const auto repr = [tov](const char *fld) {
        return spravtov->getReprFromRecord(*tov, QString::fromUtf8(fld), QString::fromLatin1(fmtPlain)).trimmed();
    };
    return QStringLiteral("%1;%2;%3;%4")
        .arg(v == otdelKra ? QStringLiteral("1") : QStringLiteral("0"), repr("доп_2"), repr("доп_3"), repr("доп_4"));
}

// ---------------------------------------------------------------------------
// Marks
// ---------------------------------------------------------------------------

int EgaisTellor::markFieldLen() const
{
    // A journal without the text field gives 0, and putEgaisMarka() then refuses to store, since a
    // mark could not be cut into pieces.
    return jrn && jrn->egmText ? jrn->egmText->len : 0;
}

// Puts all the records or none and returns the index of the first. An empty list gives -1, like a
// failure.
int EgaisTellor::putWhole(JrnCurCh *chek, const QList<QByteArray> &recs, const QString &what)
{
    QList<int> placed;
    for (const QByteArray &rec : recs) {
        bool ok = false;
        const int n = chek->putNewRec(rec, &ok);
        // Remembered before ok is looked at: a record that got an index but was reported as failed
        // has to be taken out again too.
        if (n >= 0)
            placed << n;
        if (n < 0 || !ok) {
            SysLog::logErrT(QStringLiteral("EgaisTellor::putWhole: запись %1 не добавлена").arg(what));
            // Removal goes from the last to the first. With records at 7, 8 and 9, removing 7
            // first would shift the others down and make their remembered indexes point at the
            // wrong records.
            for (int i = placed.size() - 1; i >= 0; --i)
                if (chek->remRec(placed.at(i)).isEmpty())
                    SysLog::logErrT(QStringLiteral("EgaisTellor::putWhole: часть записи %1 не убрана из чека").arg(what));
            return -1;
        }
    }
    return placed.isEmpty() ? -1 : placed.first();
}

int EgaisTellor::putEgaisMarka(JrnCurCh *chek, const QByteArray &marka, int tovRec)
{
    if (!chek || !jrn || markFieldLen() <= 0)
        return -1;
    const int zero = marka.indexOf('\0');
    QString text = QString::fromLatin1(zero < 0 ? marka : marka.left(zero));
    if (dbgMode)
        text = QStringLiteral("22N00000XOPBNNQAW3A4SOJ90000000000000000000000000000000000000000000000").left(68);
    const int len = markFieldLen();
    QList<QByteArray> recs;
    // Three records are put even for a short mark, because lineMarks() counts a mark only when it
    // meets EGAISM3. With a field of 60 and a mark of 150 characters the pieces are 60, 60 and 30;
    // with a mark of 50 the last two are empty.
    for (int k = 0; k < 3; ++k)
        recs << jrn->creEGAIST(QStringLiteral("EGAISM%1").arg(k + 1), 0, text.mid(k * len, len));
    const int first = putWhole(chek, recs, QStringLiteral("марки"));
    if (first < 0)
        return -1;
    // A failure here is only logged: the mark stays in the receipt and its index is still
    // returned. A tovRec of -1 skips the parameters.
    if (tovRec != -1 && !putAlkParm(chek, tovRec))
        SysLog::logText(QStringLiteral("EgaisTellor::putEgaisMarka: параметры алкоголя не записаны"));
    return first;
}

QString EgaisTellor::getEgaisMarka(JrnCurCh *chek, int tovRec, QByteArray *image)
{
    if (!jrn || (!chek && !image))
        return QString();
    const Jrn &j = *jrn;
    const int recLen = j.recLen;
    // When an image is given, it is read instead of the receipt. Only whole records count: 250
    // bytes at a record length of 100 give 2. A zero length gives no records and avoids dividing
    // by zero.
    const int count = image ? (recLen > 0 ? image->size() / recLen : 0) : chek->getRecCount();
    QByteArray text;
    for (int i = tovRec + 1; i < count; ++i) {
        QByteArray r = image ? image->mid(i * recLen, recLen) : chek->getRec(i);
        const int op = jrn->getOper(&r);
        // The first record that is not a sub-record ends the goods line; going further would pick
        // up the mark of the next goods.
        if (!j.isTovSubKop(op))
            break;
        if (!isEgaismKop(op))
            continue;
        const QString piece = TabDsr::stringFromRec(&r, j.egmText, QString());
        if (op == j.kopEGAISM1)
            text = piece.toLatin1();
        else
            text += piece.toLatin1();
        // Stops at the end of the first mark, so a line with several returns only that one. If no
        // EGAISM3 follows, the pieces gathered so far are returned, unlike lineMarks(), which
        // leaves an unfinished mark out.
        if (op == j.kopEGAISM3)
            break;
    }
    const int zero = text.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? text : text.left(zero));
}

namespace {

// The marks of the goods line at n: each complete one (met at its EGAISM3)
// with whether all its records are flagged reported.
struct LineMarks
{
    QStringList marks;
    bool allSent = true;
};

LineMarks lineMarks(JrnRecords &recs, int n)
{
    const Jrn &j = *jrn;
    LineMarks out;
    QString text;
    for (int i = n + 1; i < recs.count(); ++i) {
        QByteArray &r = *recs.at(i);
        const int op = jrn->getOper(&r);
        if (!j.isTovSubKop(op))
            break;
        if (!isEgaismKop(op))
            continue;
        const QString piece = TabDsr::stringFromRec(&r, j.egmText, QString());
        // EGAISM1 starts the text anew, so the pieces of an earlier mark, finished or not, do not
        // run into the next one.
        text = op == j.kopEGAISM1 ? piece : text + piece;
        // One unflagged record is enough, even in a mark that never reaches its EGAISM3. A line
        // with no mark records keeps allSent true, so callers must also look at marks before
        // reading it as reported.
        if (TabDsr::intFromRec(&r, j.egmFlag) == 0)
            out.allSent = false;
        if (op == j.kopEGAISM3 && !text.isEmpty())
            out.marks << text;
    }
    return out;
}

} // namespace

int EgaisTellor::findEgaisMarka(JrnCurCh *chek, const QByteArray &marka)
{
    if (!chek || !jrn || marka.isEmpty())
        return -1;
    const QString want = QString::fromLatin1(marka);
    JrnRecords recs(chek->getChek(), chek->getRecLen());
    for (int i = 0; i < recs.count(); ++i) {
        // The whole mark must be equal, not a part of it, and the index returned is that of the
        // goods line, not of the mark record.
        if (jrn->getOper(recs.at(i)) == jrn->kopTOV && lineMarks(recs, i).marks.contains(want))
            return i;
    }
    return -1;
}

bool EgaisTellor::testEgaisTov(JrnCurCh *chek, int tovRec, int *vseOtpr)
{
    if (vseOtpr)
        *vseOtpr = 1;
    if (!chek || !jrn)
        return false;
    JrnRecords recs(chek->getChek(), chek->getRecLen());
    // The last record is refused as well, because nothing can follow it: with 5 records index 3 is
    // accepted and index 4 is not. On such early exits vseOtpr has already been set to 1.
    if (tovRec < 0 || tovRec >= recs.count() - 1)
        return false;
    if (jrn->getOper(recs.at(tovRec)) != jrn->kopTOV)
        return false;
    const LineMarks m = lineMarks(recs, tovRec);
    if (vseOtpr && !m.allSent)
        *vseOtpr = 0;
    return !m.marks.isEmpty();
}

bool EgaisTellor::testEgaisMarkaTov(JrnCurCh *chek, int tovRec)
{
    int all = 1;
    // True only when the line has a complete mark and at least one mark record is not yet flagged
    // as reported.
    return testEgaisTov(chek, tovRec, &all) && all == 0;
}

bool EgaisTellor::testEgais(JrnCurCh *chek, int *vseOtpr)
{
    if (vseOtpr)
        *vseOtpr = 1;
    if (!chek || !jrn)
        return false;
    bool any = false;
    JrnRecords recs(chek->getChek(), chek->getRecLen());
    // Asked at every scan; most receipts hold no mark record at all, and
    // then no line has a mark and none is waiting to be reported.
    bool markRecs = false;
    for (int i = 0; i < recs.count() && !markRecs; ++i)
        markRecs = isEgaismKop(jrn->getOperOf(recs.bytes(i), recs.recordLen()));
    if (!markRecs)
        return false;
    for (int i = 0; i < recs.count(); ++i) {
        if (jrn->getOper(recs.at(i)) != jrn->kopTOV)
            continue;
        const LineMarks m = lineMarks(recs, i);
        if (!m.marks.isEmpty())
            any = true;
        // The loop goes on after this, since a complete mark that settles the return value may
        // stand on a later line.
        if (vseOtpr && !m.allSent)
            *vseOtpr = 0;
    }
    return any;
}

bool EgaisTellor::testEgaisMarkaTov(JrnCurCh *chek)
{
    int all = 1;
    return testEgais(chek, &all) && all == 0;
}

bool EgaisTellor::testEgaisKvitTov(JrnCurCh *chek)
{
    int all = 1;
    // A receipt without a complete mark gives false here and in testEgaisMarkaTov() alike, so
    // false from one does not mean true from the other.
    return testEgais(chek, &all) && all == 1;
}

// ---------------------------------------------------------------------------
// Two registers
// ---------------------------------------------------------------------------

bool EgaisTellor::frForKra() const
{
    if (priznAlk != PRIZN_OTDEL)
        return false;
    const QList<int> *dop = nastrterm ? nastrterm->otdelDopFr : nullptr;
    // True when the strong alcohol department is not in the list, and also when the terminal
    // settings or the list are missing or the list is empty. With otdelKra 3, a list of 3 and 4
    // gives false and a list of 4 alone gives true.
    return !dop || dop->isEmpty() || !dop->contains(otdelKra);
}
