// One transaction line of the Korvex unload: the constant part and the tail
// of every kind.

#include "exchange/korvex/DusKorvexRep.h"

#include "common/DateTimeText.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "exchange/DusEgais.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QDate>
#include <QDebug>

namespace {

// The text form of a named field of a journal record; empty when the
// record's kind has no such field.
QString fldText(QByteArray &rec, const char *name)
{
    if (!jrn)
        return QString();
    BinFldDsr *f = jrn->jrnOprFld(jrn->getOper(&rec), QString::fromUtf8(name));
    return f ? TabDsr::reprFromRec(&rec, f, QString()).trimmed() : QString();
}

// The number form of fldText. 0 stands for a missing journal, a missing field and a real zero
// alike, so callers cannot tell these apart.
qint64 fldInt(QByteArray &rec, const char *name)
{
    if (!jrn)
        return 0;
    BinFldDsr *f = jrn->jrnOprFld(jrn->getOper(&rec), QString::fromUtf8(name));
    return f ? TabDsr::int64FromRec(&rec, f) : 0;
}

QString money(qint64 v)
{
    return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString());
}

// A signed text without its sign, and with a minus put in front when asked.
QString unsign(QString v)
{
    if (v.startsWith(QLatin1Char('-')))
        v.remove(0, 1);
    return v;
}

// Puts a minus in front rather than flipping the sign: with on, both "5.00" and "-5.00" give
// "-5.00". With on false the text passes unchanged, its own minus included, so a caller that needs
// a positive value calls unsign first.
QString neg(const QString &v, bool on)
{
    return on ? QStringLiteral("-") + unsign(v) : v;
}

QString goods(QByteArray &rec, const char *field)
{
    return jrn ? jrn->getReprFromJrnTov(rec, QString::fromUtf8(field)).trimmed() : QString();
}

bool barcodeOption()
{
    return pduskorvex && pduskorvex->getIntOpt(QStringLiteral("ПисатьШтрихкодВТранзакции")) == 1;
}

QString cut(const QByteArray &b)
{
    // The bytes count up to the first NUL, so padding after the text does not reach the output
    // line; without a NUL the whole array is taken.
    const int nul = b.indexOf('\0');
    return QString::fromLocal8Bit(nul < 0 ? b : b.left(nul)).trimmed();
}

} // namespace

DusKorvexRep::DusKorvexRep(QObject *parent)
    : QObject(parent)
{
}

DusKorvexRep::~DusKorvexRep()
{
    // ownChek was given ownRepr in init, so it goes first. Both may be null, which delete accepts.
    delete ownChek;
    delete ownRepr;
}

bool DusKorvexRep::init(int dbg)
{
    fDbg = dbg;
    // init may be called again: the earlier pair is freed and both pointers are cleared first, so
    // that the early return without a journal leaves nulls and not dangling pointers. The line
    // builders test ownChek for null.
    delete ownChek;
    delete ownRepr;
    ownChek = nullptr;
    ownRepr = nullptr;
    if (!jrn)
        return true;   // no journal: nothing to unload from
    ownRepr = new JCCRepr();
    ownChek = new JrnCurCh();
    // Room for at least 1000 records: a maxChekRecs of 400 gives 1000, one of 2500 stays 2500.
    if (!ownChek->init(jrn->recLen, qMax(jrn->maxChekRecs, 1000), ownRepr, QStringLiteral("DusKorvexRep"), 0)) {
        SysLog::logErrT(tr("%1: Ошибки инициализации текущего чека в отчётах").arg(QStringLiteral("Tellor Korvex")));
        delete ownChek;
        delete ownRepr;
        ownChek = nullptr;
        ownRepr = nullptr;
        return false;
    }
    return true;
}

void DusKorvexRep::setConstPart(const QByteArray &recIn, int fdNom)
{
    QByteArray rec = recIn;
    const QString d = jrn && jrn->kiDate ? TabDsr::reprFromRec(&rec, jrn->kiDate, QString()).trimmed() : QString();
    QDate date = QDate::fromString(d, QStringLiteral("dd-MM-yy"));
    // Qt reads a two-digit year as 19yy, so "05-03-24" first becomes 1924 and is moved on to 2024.
    if (date.isValid() && date.year() < 2000)
        date = date.addYears(100);
    // An unreadable date falls back to today, while an unreadable time leaves its field empty; the
    // number of fields stays the same in both cases.
    if (!date.isValid())
        date = QDate::currentDate();
    sDate = date.toString(QStringLiteral("dd.MM.yyyy"));
    const QString t = jrn && jrn->kiTime ? TabDsr::reprFromRec(&rec, jrn->kiTime, QString()).trimmed() : QString();
    const QTime time = QTime::fromString(t, QStringLiteral("hh:mm:ss"));
    sTime = time.isValid() ? time.toString(QStringLiteral("hh:mm:ss")) : QString();
    chekNom = jrn ? jrn->getChekNom(rec) : 0;
    // The fiscal document number replaces the receipt number only when there is one and the
    // terminal's option asks for it; callers pass -1 to keep the record's own number.
    if (fdNom != -1 && nastrterm && nastrterm->getOption(QStringLiteral("номер чека")) == QStringLiteral("номер ФД"))
        chekNom = fdNom;
    sChekNom = QString::number(chekNom);
    sKkm = jrn && jrn->kiKkm ? TabDsr::reprFromRec(&rec, jrn->kiKkm, QString()).trimmed() : QString();
    sKas = QString::number(jrn ? jrn->getKasNom(rec) : 0);
    sFr = QString::number(jrn ? jrn->getChekFr(rec) : 0);
}

void DusKorvexRep::setOtmConstPart(const QByteArray &rec, int unused)
{
    Q_UNUSED(unused);
    setConstPart(rec, -1);
    if (fDbg)
        qDebug() << "DusKorvexRep::setOtmConstPart:" << chekNom;
}

void DusKorvexRep::constPart(qint64 *n, int kind, const QString &tail)
{
    // The seven texts go in with one arg call, which replaces all the places at once, so a "%"
    // inside a value is not taken for a place marker. The tail is appended separately for the same
    // reason: it may hold a mark code with any characters. setConstPart must have run for the
    // receipt, or the line carries the date and number of the previous one.
    out += QStringLiteral("%1;%2;%3;%4;%5;%6;%7;")
               .arg(QString::number(*n), sDate, sTime, QString::number(kind), sKkm, sChekNom, sKas);
    out += tail;
    out += QStringLiteral("\r\n");
    ++*n;
}

// Code, department, price, quantity and sum of a goods line; cena tells a
// price-entry line (code and barcode left empty).
QString DusKorvexRep::tovCommon(QByteArray &rec, bool sign, bool kra, bool *cena)
{
    const QByteArray tov = jrn ? jrn->getTovFromRec(rec) : QByteArray();
    *cena = spravtov && spravtov->isCena(tov);
    QString otdel = QString::number(jrn ? jrn->getOtdel(&rec) : 0);
    const DusEgais *egais = DusEgais::current();
    // The department from DusEgais is used only for a line flagged kra, when the goods directory
    // has no department field of its own and the setting is not 0.
    if (kra && egais && spravtov && !spravtov->otdelFld && egais->kraOtdel() != 0)
        otdel = QString::number(egais->kraOtdel());
    const QString price = jrn && jrn->jtCena ? money(TabDsr::int64FromRec(&rec, jrn->jtCena)) : QStringLiteral("0.00");
    // The sign goes on quantity and sum, never on the price. A return of 2.000 at 50.00 gives
    // "code;department;50.00;-2.000;-100.00;".
    QString t = QStringLiteral("%1;%2;%3;%4;%5;")
                    .arg(*cena ? QString() : goods(rec, "код"), otdel, price, neg(fldText(rec, "количество"), sign),
                         neg(fldText(rec, "сумма"), sign));
    // The option adds a sixth field. rptEdIsmRec and rptTovMarka test the same option and have to
    // change together with this one.
    if (barcodeOption())
        t += (*cena ? QString() : goods(rec, "штрихкод")) + QLatin1Char(';');
    return t;
}

QString DusKorvexRep::rptTovRec(QByteArray &rec, int *kind, int type, bool kra)
{
    bool cena = false;
    const bool ret = type == 3;
    // tovCommon has to run first because it sets cena, from which the kind is chosen: 11 for a
    // sale and 13 for a return, or 1 and 3 for a price-entry line.
    const QString t = tovCommon(rec, ret, kra, &cena);
    *kind = (cena ? 1 : 11) + (ret ? 2 : 0);
    // Kept for the mark lines that putRptTovChek writes right after this one; it is set for
    // price-entry lines too, although their own barcode field stays empty.
    lastBarcode = goods(rec, "штрихкод");
    return t;
}

QString DusKorvexRep::rptStrTovRec(QByteArray &rec, int *kind, int type)
{
    bool cena = false;
    // The sign is the reverse of rptTovRec: the cancelling line is negative in a sale and keeps
    // the record's own sign in a return, so that it offsets the goods line written before it.
    const QString t = tovCommon(rec, type != 3, false, &cena);
    *kind = cena ? 2 : 12;
    return t;
}

QString DusKorvexRep::rptEdIsmRec(QByteArray &rec, int *kind)
{
    *kind = 24;
    const QString bar = goods(rec, "штрихкод");
    const QString otdel = QString::number(jrn ? jrn->getOtdel(&rec) : 0);
    if (barcodeOption())
        return QStringLiteral("%1;%2;;%3;;%4;").arg(bar, otdel, fldText(rec, "количество"), bar);
    return QStringLiteral("%1;%2;;%3;").arg(bar, otdel, fldText(rec, "количество"));
}

QString DusKorvexRep::rptTovMarka(const QString &marka, int *kind, const QString &barcode, int useKind)
{
    *kind = useKind;
    QString t = QStringLiteral("%1;0;0.00;0.000;0.00;").arg(marka);
    if (barcodeOption())
        t += barcode + QLatin1Char(';');
    return t;
}

QString DusKorvexRep::rptSkdTovRec(QByteArray &rec, int *kind, int type)
{
    const bool card = ownChek && !ownChek->dkRec.isEmpty();
    const int tip = static_cast<int>(fldInt(rec, "тип_скидки"));
    // This amount belongs to the goods line last given to ownChek->examineLine, so the caller must
    // have examined the same line as rec. It is added to the record's own discount.
    const int bon = ownChek ? ownChek->getSumSKDBONTOV() : 0;
    const QString skd = money(fldInt(rec, "сумма_скидки") + bon);
    // Kind 15 gives the discount as a sum: without a card, with a card of no positive percent, or
    // when the discount type is kopSKDTOV. In the other cases kind 17 gives the card's percent in
    // the last field.
    if (!card || (ownChek && ownChek->dkProc <= 0) || (jrn && tip == jrn->kopSKDTOV)) {
        *kind = 15;
        return QStringLiteral("%1;%2;;%3;%4;").arg(goods(rec, "код"), QString::number(jrn ? jrn->getOtdel(&rec) : 0), skd,
                                                   neg(skd, type == 3));
    }
    *kind = 17;
    // ownChek cannot be null here, since card is true only when it exists. A line with a bonus
    // amount shows the percent as 0.00.
    const QString proc = bon > 0 ? QStringLiteral("0.00") : TabDsr::int64ToStr(ownChek->dkProc, BinFldDsr::SUMMA, QString());
    return QStringLiteral("%1;%2;;%3;%4;").arg(goods(rec, "код"), QString::number(jrn ? jrn->getOtdel(&rec) : 0), skd,
                                               neg(proc, type == 3));
}

QString DusKorvexRep::rptNbkTovRec(QByteArray &rec, int *kind, int type)
{
    *kind = 16;
    const QString s = fldText(rec, "сумма_скидки");
    return QStringLiteral("%1;%2;;%3;%4;").arg(goods(rec, "код"), QString::number(jrn ? jrn->getOtdel(&rec) : 0), s,
                                               neg(s, type == 3));
}

// The shared tail of kind 70 for goods lines under a card. rptDkTovRec passes the percent of the
// record and rptBonTovRec the "скидка1" of the goods, so exactly one of them is to be called per
// line.
QString DusKorvexRep::rptDkBonTovRec(QByteArray &rec, int *kind, int type, const QString &proc)
{
    *kind = 70;
    const QString card = ownChek && jrn ? cut(ownChek->dkRec) : QString();
    return QStringLiteral("%1;3;%2;%3;%4;").arg(card, fldText(rec, "сумма"), proc,
                                                 neg(fldText(rec, "сумма_скидки"), type == 3));
}

QString DusKorvexRep::rptDkTovRec(QByteArray &rec, int *kind, int type)
{
    return rptDkBonTovRec(rec, kind, type, fldText(rec, "процент_скидки"));
}

QString DusKorvexRep::rptBonTovRec(QByteArray &rec, int *kind, int type)
{
    return rptDkBonTovRec(rec, kind, type, goods(rec, "скидка1"));
}

QString DusKorvexRep::rptDkPiRec(QByteArray &rec, int *kind, int type)
{
    *kind = 71;
    // The amount here is the total of the whole receipt held in ownChek, while the discount comes
    // from the record; ownChek must therefore be loaded with the same receipt.
    const QString card = ownChek && jrn ? cut(ownChek->dkRec) : QString();
    return QStringLiteral("%1;3;%2;0.000;%3;").arg(card, money(ownChek ? ownChek->itog : 0),
                                                    neg(fldText(rec, "сумма_скидки"), type == 3));
}

QString DusKorvexRep::rptOtmPdrkRec(QByteArray &rec, int *kind)
{
    *kind = 400;
    const QString price = jrn && jrn->jtCena ? money(TabDsr::int64FromRec(&rec, jrn->jtCena)) : QStringLiteral("0.00");
    return QStringLiteral("%1;%2;%3;%4;%5;").arg(goods(rec, "код"), QString::number(jrn ? jrn->getOtdel(&rec) : 0), price,
                                                  fldText(rec, "количество"), fldText(rec, "сумма"));
}

QString DusKorvexRep::rptPdcPos(QByteArray &rec, int *kind, const QString &otdel)
{
    *kind = 90;
    return QStringLiteral("%1;%2;;;;").arg(fldText(rec, "код"), otdel);
}

QString DusKorvexRep::rptPdcChek(QByteArray &rec, int *kind)
{
    *kind = 91;
    return QStringLiteral("%1;%2;;;;").arg(fldText(rec, "код"), fldText(rec, "признак1"));
}

QString DusKorvexRep::rptRegSotr(QByteArray &rec, int *kind)
{
    *kind = 92;
    return QStringLiteral("%1;%2;;;;").arg(fldText(rec, "код"), fldText(rec, "текст"));
}

QString DusKorvexRep::rptDostNom(QByteArray &rec, int *kind)
{
    *kind = pduskorvex ? pduskorvex->dostCode : 257;
    return QStringLiteral("%1;;;;;").arg(fldText(rec, "номер"));
}

QString DusKorvexRep::rptStrDostNom(QByteArray &rec, int *kind)
{
    *kind = pduskorvex ? pduskorvex->dostStornoCode : 256;
    return QStringLiteral("%1;;;;;").arg(fldText(rec, "номер"));
}

QString DusKorvexRep::rptOplRec(QByteArray &rec, int *kind, int type)
{
    if (!jrn)
        return QString();
    const int op = jrn->getOper(&rec);
    QString code, second = QStringLiteral("0.00"), card;
    if (op == jrn->kopNAL) {
        code = QStringLiteral("1");
        // The second amount is read only if this journal's cash record has the field "тип2";
        // otherwise it stays 0.00.
        if (jrn->jrnOprFld(op, QStringLiteral("тип2")))
            second = fldText(rec, "сумма2");
    } else if (op == jrn->kopOPL2) {
        code = QStringLiteral("2");
    } else if (op == jrn->kopOPL4) {
        code = QStringLiteral("4");
    } else if (op == jrn->kopOPLBON) {
        const int n = pduskorvex ? pduskorvex->getIntSkdBonOpt(QStringLiteral("номер оплаты бонусом")) : 0;
        // The payment number of a bonus comes from the settings; 0 or less means not set and gives
        // 3.
        code = QString::number(n > 0 ? n : 3);
        card = ownChek ? cut(ownChek->dkRec) : QString();
    } else {
        // kind is left as it was, so the caller must test for an empty tail; writing it would
        // repeat the kind of the previous line.
        return QString();
    }
    *kind = 40;
    // unsign comes first because neg leaves the text alone for a sale. A record sum of "-100.00"
    // gives "100.00" in a sale and "-100.00" in a return.
    return QStringLiteral("%1;;%2;%3;%4;").arg(card, second, code, neg(unsign(fldText(rec, "сумма")), type == 3));
}

void DusKorvexRep::putRptVnViOtch(QByteArray *chek, qint64 *n, int type)
{
    if ((type != 7 && type != 8) || !jrn || !chek || chek->size() < jrn->recLen)
        return;
    setConstPart(chek->left(jrn->recLen), -1);
    QString total, dok;
    // The first record is the opening one and is already used for the constant part. The condition
    // also skips an incomplete record at the end: with a length of 100 and 350 bytes, the records
    // at 100 and 200 are read.
    for (int i = jrn->recLen; i + jrn->recLen <= chek->size(); i += jrn->recLen) {
        QByteArray r = chek->mid(i, jrn->recLen);
        const int op = jrn->getOper(&r);
        if (op == jrn->kopITOG)
            total = fldText(r, "сумма");
        else if (op == jrn->kopDOSTCHEK)
            dok = fldText(r, "номер");
    }
    // The register number is turned round for the line: "1" is written as "2", any other value as
    // "1". putRptXZOtch does the same.
    const QString fr = sFr == QStringLiteral("1") ? QStringLiteral("2") : QStringLiteral("1");
    constPart(n, type == 7 ? 50 : 51, QStringLiteral("%1;%2;;;%3;").arg(dok, fr, total));
}

void DusKorvexRep::putRptAvtKasOtch(QByteArray *chek, qint64 *n, int type)
{
    if (type != 14 || !jrn || !chek || chek->size() < jrn->recLen)
        return;
    QByteArray r = chek->left(jrn->recLen);
    // Only the opening record matters here; if it is not a KASREG record nothing is written and
    // the counter does not move.
    if (jrn->getOper(&r) != jrn->getKop(QStringLiteral("KASREG")))
        return;
    setConstPart(r, -1);
    constPart(n, 155, QStringLiteral("%1;;;;;").arg(jrn->getKasNom(r)));
}

void DusKorvexRep::putRptNalChek(QByteArray *chek, qint64 *n, int type)
{
    if (type != 25 || !jrn || !chek || chek->size() < jrn->recLen)
        return;
    setConstPart(chek->left(jrn->recLen), -1);
    const int kop = jrn->getKop(QStringLiteral("RPTNAL"));
    // Each RPTNAL record gives its own line, so one report can use several line numbers.
    for (int i = jrn->recLen; i + jrn->recLen <= chek->size(); i += jrn->recLen) {
        QByteArray r = chek->mid(i, jrn->recLen);
        if (jrn->getOper(&r) == kop)
            constPart(n, 151, QStringLiteral(";;;;%1;").arg(fldText(r, "сумма")));
    }
}

void DusKorvexRep::putRptServChek(QByteArray *chek, qint64 *n, int type)
{
    Q_UNUSED(type);
    if (!jrn || !chek || chek->size() < jrn->recLen)
        return;
    setConstPart(chek->left(jrn->recLen), -1);
    int kind = 0;
    for (int i = jrn->recLen; i + jrn->recLen <= chek->size(); i += jrn->recLen) {
        QByteArray r = chek->mid(i, jrn->recLen);
        // The kind is given as 91 and not read from kind: that variable is set while the arguments
        // of this same call are evaluated, and C++ does not fix their order.
        if (jrn->getOper(&r) == jrn->kopPDCCHK)
            constPart(n, 91, rptPdcChek(r, &kind));
    }
}

void DusKorvexRep::rptAlkMarka(const QString &marka, const QString &kod, bool ret)
{
    // A mark line has no number and no kind, so it bypasses constPart and leaves the counter
    // alone. It uses sDate and sTime, so setConstPart must have run for the receipt.
    out += QStringLiteral("%1;%2;%3;%4;\r\n").arg(sDate, sTime, kod, (ret ? QStringLiteral("--- ") : QString()) + marka);
}
