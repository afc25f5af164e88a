// Builders of journal records and access to their fields.

#include "journal/Jrn.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "common/MoneyArith.h"
#include "common/Globals.h"
#include "directories/SpravTov.h"
#include "journal/FrTypeSmenaItogi.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnFrRegs.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkInterface>

// A field text of a builder into the record. A text the field refuses leaves
// the field zero, which the record's readers take as no value (a keg
// without a date of expiry, a volume not known): it is logged.
static void builtField(const QString &oper, const QString &text, QByteArray *rec, BinFldDsr *fld)
{
    // A refusal does not stop the builder: the other fields are still filled and the record is
    // still returned, so the log is the only sign of it.
    if (TabDsr::reprToRec(text, rec, fld, false))
        return;
    TabLog::logErrT(QStringLiteral("Jrn: %1: the value <%2> of the field %3 is refused: the field stays zero")
                        .arg(oper, text, fld ? fld->name : QStringLiteral("?")));
}

// The operating-system name as the VERSION record starts it.
static QString osName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Windows");
#else
    return QStringLiteral("Linux");
#endif
}

// The terminal's IPv4 address as a 32-bit number: the first address of an
// interface that is up and not the loopback; 0 when there is none.
static quint32 terminalIpv4()
{
    // Interfaces are taken in the order Qt lists them, so on a terminal with several active
    // adapters the first listed one with an IPv4 address decides the result.
    const QList<QNetworkInterface> ifs = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &ni : ifs) {
        if (!(ni.flags() & QNetworkInterface::IsUp) || (ni.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : ni.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return e.ip().toIPv4Address();
    }
    return 0;
}

// Base of nearly all the builders: a record of recLen zero bytes with the operation's code in its
// first two. Any field a builder does not set therefore reads back as zero.
QByteArray Jrn::newRec(const QString &oper) const
{
    QByteArray rec(recLen, '\0');
    putOper(getKop(oper), &rec);
    return rec;
}

// Date and time as six packed decimal bytes: day, month, year, hour, minute, second.
QByteArray Jrn::dateTimeBytes(const QDate &date, const QTime &time) const
{
    // Each pair of digits becomes one byte: 5 March 2024, 14:07:09 gives the text 050324140709 and
    // the bytes 05 03 24 14 07 09. Both arguments must be valid, because Qt formats an invalid
    // date or time as an empty text and the remaining digits would then move to the front.
    return QByteArray::fromHex(
        (date.toString(QStringLiteral("ddMMyy")) + time.toString(QStringLiteral("HHmmss"))).toLatin1());
}

// Builds the record that heads a receipt. The payment shares given here are only a starting value:
// JrnCurCh::putKoefOpl rewrites kiKoefOpl in record 0 as payments are placed.
QByteArray Jrn::creKasIdfRec(const QString &oper, const QString &kkm, int kasNom, int chekNom,
                             int chekType, int oplType, const QDate &date, const QTime &time,
                             const KoefOpl &koef, int zNom, const QString &fio, int prava, int fr)
{
    QByteArray rec = newRec(oper);
    TabDsr::baToRec(kkm.toLocal8Bit(), &rec, kiKkm, '\0');
    TabDsr::intToRec(kasNom, &rec, kiKasNom);
    TabDsr::intToRec(chekNom, &rec, kiChekNom);
    TabDsr::intToRec(chekType, &rec, kiChekType);
    TabDsr::intToRec(oplType, &rec, kiOplType);
    TabDsr::baToRec(dateTimeBytes(date, time), &rec, kiDateTime, '\0');
    TabDsr::koefoplToRec(koef, &rec, kiKoefOpl);
    TabDsr::intToRec(zNom, &rec, kiZNom);
    TabDsr::stringToRec(fio, &rec, kiFio);
    TabDsr::intToRec(prava, &rec, kiPrava);
    TabDsr::intToRec(fr, &rec, kiFr);
    return rec;
}

// The goods record is taken by value because its texts are recoded in place before they are copied
// in; the caller's bytes keep the directory's code pages. getTovFromRec does the reverse.
QByteArray Jrn::creTovRec(const QString &oper, int kolvo, int summa, QByteArray tov)
{
    QByteArray rec = newRec(oper);
    TabDsr::intToRec(kolvo, &rec, tovKolvo);
    TabDsr::int64ToRec(summa, &rec, tovSumma);
    if (spravtov && !spravtov->textFldNdx.isEmpty())
        tovTxtToJrn(&tov);
    TabDsr::baToRec(tov, &rec, tovTovar, '\0');
    return rec;
}

// This record has the length of the j_tovrpt layout, not recLen, and starts without an operation
// code. If the layout is not found the record is empty. The goods bytes go in as given, with no
// recoding of texts.
QByteArray Jrn::creTovRptRec(int kolvo, int summa, const QByteArray &tov)
{
    BinTabDsr *t = jrnRecTabs.value(jrnRecNames.indexOf(QStringLiteral("j_tovrpt")));
    QByteArray rec(t ? t->recLen : 0, '\0');
    TabDsr::intToRec(kolvo, &rec, rptKolvo);
    TabDsr::int64ToRec(summa, &rec, rptSumma);
    TabDsr::baToRec(tov, &rec, rptTovar, '\0');
    return rec;
}

// skdType is the name of an operation and is stored as its numeric code, the form sumProd and
// novSumma compare in goods records.
QByteArray Jrn::creSkdNbkPiRec(const QString &oper, int summa, const QString &skdType, int proc,
                               int skdSumma, const QString &text)
{
    QByteArray rec = newRec(oper);
    TabDsr::int64ToRec(summa, &rec, piSumma);
    TabDsr::intToRec(getKop(skdType), &rec, piSkdTip);
    TabDsr::intToRec(proc, &rec, piSkdProc);
    TabDsr::int64ToRec(skdSumma, &rec, piSkdSumma);
    TabDsr::stringToRec(text.isEmpty() ? tr("Скидка с ПИ") : text, &rec, piSkdText);
    return rec;
}

QByteArray Jrn::creStp(const QString &oper, const QString &skdType, int proc, int skdSumma, int bonus)
{
    QByteArray rec = newRec(oper);
    TabDsr::intToRec(getKop(skdType), &rec, stpSkdTip);
    TabDsr::intToRec(proc, &rec, stpSkdProc);
    TabDsr::int64ToRec(skdSumma, &rec, stpSkdSumma);
    TabDsr::int64ToRec(bonus, &rec, stpBonus);
    return rec;
}

QByteArray Jrn::creTxtAlt(const QString &oper, QStringList *lines)
{
    QByteArray rec = newRec(oper);
    // The lines share one text field, so "a" and "b" are stored as "a;b". A null list leaves the
    // field zero.
    if (lines)
        TabDsr::stringToRec(lines->join(QLatin1Char(';')), &rec, txtText);
    return rec;
}

QByteArray Jrn::crePsr(const QString &oper, int sposob, qint64 summa)
{
    QByteArray rec = newRec(oper);
    TabDsr::intToRec(sposob, &rec, psrSposob);
    TabDsr::int64ToRec(summa, &rec, psrSumma);
    return rec;
}

// For a cash payment the second kind and sum are not final: JrnCurCh::putNewRecOpl overwrites them
// with the SDACHANAL code and the change once the totals are counted.
QByteArray Jrn::creSum2Rec(const QString &oper, int summa, const QString &type2, int summa2)
{
    QByteArray rec = newRec(oper);
    TabDsr::int64ToRec(summa, &rec, s2Summa);
    TabDsr::intToRec(getKop(type2), &rec, s2Tip2);
    TabDsr::int64ToRec(summa2, &rec, s2Summa2);
    return rec;
}

// A repeated non-cash payment that goes through JrnCurCh::putNewRecOpl gets no second record: its
// s1Summa is added to that of the record already in the receipt.
QByteArray Jrn::creSum1Rec(const QString &oper, qint64 summa, int fr)
{
    QByteArray rec = newRec(oper);
    TabDsr::int64ToRec(summa, &rec, s1Summa);
    TabDsr::intToRec(fr, &rec, s1Fr);
    return rec;
}

QByteArray Jrn::creOkrRec(int summa, int spread)
{
    QByteArray rec = creSum1Rec(QStringLiteral("NALOKRRM"), summa, 0);
    // The spread field is optional in the layout; without it the record carries the rounding sum
    // alone.
    if (s1OkrSpread)
        TabDsr::intToRec(spread, &rec, s1OkrSpread);
    return rec;
}

QByteArray Jrn::creKupRec(int summa, int kolvo, int nominal)
{
    // The quantity picks the operation: 5 notes give KUPNOM, while a quantity of 0 gives KUPSUM, a
    // plain sum.
    QByteArray rec = newRec(kolvo != 0 ? QStringLiteral("KUPNOM") : QStringLiteral("KUPSUM"));
    TabDsr::int64ToRec(summa, &rec, kupSumma);
    TabDsr::intToRec(kolvo, &rec, kupKolvo);
    TabDsr::int64ToRec(nominal, &rec, kupNominal);
    return rec;
}

// Element order is fixed: sums[0] is cash and sums[1] to sums[3] are payment kinds 2 to 4.
// creInt4Rec relies on the same order for the counts.
QByteArray Jrn::creSum4Rec(const QString &oper, const FrTypeSmenaItogi &itogi, int fr)
{
    // The register's totals in 64 bits go whole into the 6-byte fields.
    QByteArray rec = newRec(oper);
    TabDsr::int64ToRec(itogi.sums[0], &rec, s4Nal);
    TabDsr::int64ToRec(itogi.sums[1], &rec, s4Opl2);
    TabDsr::int64ToRec(itogi.sums[2], &rec, s4Opl3);
    TabDsr::int64ToRec(itogi.sums[3], &rec, s4Opl4);
    TabDsr::intToRec(fr, &rec, s4Fr);
    return rec;
}

QByteArray Jrn::creInt4Rec(const QString &oper, const FrTypeSmenaItogi &itogi, int fr)
{
    QByteArray rec = newRec(oper);
    TabDsr::intToRec(itogi.counts[0], &rec, i4Nal);
    TabDsr::intToRec(itogi.counts[1], &rec, i4Opl2);
    TabDsr::intToRec(itogi.counts[2], &rec, i4Opl3);
    TabDsr::intToRec(itogi.counts[3], &rec, i4Opl4);
    TabDsr::intToRec(fr, &rec, i4Fr);
    return rec;
}

QByteArray Jrn::creSum4Rec(const QString &oper, int nal, int opl2, int opl3, int opl4, int fr)
{
    QByteArray rec = newRec(oper);
    TabDsr::int64ToRec(nal, &rec, s4Nal);
    TabDsr::int64ToRec(opl2, &rec, s4Opl2);
    TabDsr::int64ToRec(opl3, &rec, s4Opl3);
    TabDsr::int64ToRec(opl4, &rec, s4Opl4);
    TabDsr::intToRec(fr, &rec, s4Fr);
    return rec;
}

// Reuses the four-sum layout but fills only three of its fields: z goes to s4Opl4, not s4Opl3.
// getSum4 on such a record gives opl3 and fr as 0.
QByteArray Jrn::creSum3Rec(const QString &oper, int x, int y, int z)
{
    QByteArray rec = newRec(oper);
    TabDsr::int64ToRec(x, &rec, s4Nal);
    TabDsr::int64ToRec(y, &rec, s4Opl2);
    TabDsr::int64ToRec(z, &rec, s4Opl4);
    return rec;
}

QByteArray Jrn::creSumKolRec(const QString &oper, int summa, int kolvo)
{
    QByteArray rec = newRec(oper);
    TabDsr::int64ToRec(summa, &rec, skSumma);
    TabDsr::intToRec(kolvo, &rec, skKolvo);
    return rec;
}

QByteArray Jrn::creAGTREKV(const QString &oper, int type, const QString &tel, const QString &inn)
{
    QByteArray rec = newRec(oper);
    TabDsr::intToRec(type, &rec, agtTip);
    // These two texts must suit the field's own format, so they go through builtField, which logs
    // a refusal.
    builtField(oper, tel, &rec, agtTel);
    builtField(oper, inn, &rec, agtInn);
    return rec;
}

QByteArray Jrn::crePDCREKV(const QString &oper, int kod, const QString &text, int p1, int p2, int p3)
{
    QByteArray rec = newRec(oper);
    TabDsr::intToRec(kod, &rec, pdcKod);
    TabDsr::intToRec(p1, &rec, pdcP1);
    TabDsr::intToRec(p2, &rec, pdcP2);
    TabDsr::intToRec(p3, &rec, pdcP3);
    TabDsr::stringToRec(text, &rec, pdcText);
    return rec;
}

QByteArray Jrn::creKEGDOC(const QString &oper, int rezhim, int kod, const QString &text)
{
    QByteArray rec = newRec(oper);
    TabDsr::intToRec(rezhim, &rec, kadRezhim);
    TabDsr::intToRec(kod, &rec, kadKod);
    builtField(oper, text, &rec, kadText);
    return rec;
}

// A card longer than 16 bytes is split over two fields: 20 bytes put 16 into dkKarta and 4 into
// dkProdKarta. For the BCO operation the second field holds the given text instead. getDK makes
// the same distinction when it joins the parts.
QByteArray Jrn::creDK(const QString &oper, const QByteArray &card, int proc, int dop1, int dop2,
                      int dop3, const QString &text)
{
    QByteArray rec = newRec(oper);
    TabDsr::baToRec(card.left(16), &rec, dkKarta, '\0');
    TabDsr::intToRec(proc, &rec, dkProc);
    TabDsr::intToRec(dop1, &rec, dkDop1);
    TabDsr::intToRec(dop2, &rec, dkDop2);
    TabDsr::intToRec(dop3, &rec, dkDop3);
    // The test for a nonzero kopBCO keeps an operation with code 0 from matching when BCO has no
    // code either.
    if (getKop(oper) == kopBCO && kopBCO != 0)
        TabDsr::stringToRec(text, &rec, dkProdKarta);
    else if (card.size() > 16)
        TabDsr::baToRec(card.mid(16), &rec, dkProdKarta, '\0');
    return rec;
}

// Puts bytes into the text field without any code page conversion, which the binary content from
// CreJrn needs. Use creTXT for ordinary text.
QByteArray Jrn::creBA(const QString &oper, const QByteArray &bytes)
{
    QByteArray rec = newRec(oper);
    TabDsr::baToRec(bytes, &rec, txtText, '\0');
    return rec;
}

QByteArray Jrn::creVERSION()
{
    // Only the first letter of the system name is kept, so the text starts with "W." or "L.",
    // followed by version, date and time.
    const QString text = osName().left(1) + QLatin1Char('.') + PROJECT_COMPILE_VERSION + QLatin1Char(' ')
                         + PROJECT_COMPILE_DATE + QLatin1Char(' ') + PROJECT_COMPILE_TIME;
    return creBA(QStringLiteral("VERSION"), text.toLocal8Bit());
}

QByteArray Jrn::creTXT(const QString &oper, const QString &text)
{
    QByteArray rec = newRec(oper);
    TabDsr::stringToRec(text, &rec, txtText);
    return rec;
}

QByteArray Jrn::creTXTM(const QString &oper, int type, const QString &text)
{
    QByteArray rec = newRec(oper);
    TabDsr::intToRec(type, &rec, txtmTip);
    TabDsr::stringToRec(text, &rec, txtmText);
    return rec;
}

QByteArray Jrn::creEGAISM(const QString &oper, const QString &text)
{
    return creEGAIST(oper, 0, text);
}

// The flag links the parts of a long text: JrnCurCh::putLongText gives 1 to each part that has
// another after it and 0 to the last. With a field of 100 characters, a text of 250 becomes parts
// of 100, 100 and 50 with flags 1, 1 and 0. creEGAISM writes a text that stands alone, hence its
// flag 0.
QByteArray Jrn::creEGAIST(const QString &oper, int flag, const QString &text)
{
    QByteArray rec = newRec(oper);
    TabDsr::intToRec(flag, &rec, egmFlag);
    TabDsr::stringToRec(text, &rec, egmText);
    return rec;
}

QByteArray Jrn::CreJrn()
{
    // The length of a goods record comes from the directory's layout if there is one, else from
    // the directory itself, and is 0 without a directory.
    const int g = spravtov ? (spravtov->tovDsr ? spravtov->tovDsr->recLen : spravtov->recLen) : 0;
    QByteArray b;
    // A single byte holds only the length modulo 256, so a length of 300 appears here as 44.
    b.append(static_cast<char>(recLen % 256));
    b.append(static_cast<char>(recLen % 256));
    b.append(static_cast<char>(4));
    b.append(static_cast<char>(g % 256));
    b.append(static_cast<char>(3));
    b.append(static_cast<char>(6));
    b.append('\0').append('\0').append('\xFF').append('\xFF');
    // Here both lengths are written whole, in two bytes with the high one first: 300 gives 1 and
    // 44.
    b.append(static_cast<char>((recLen >> 8) & 0xFF)).append(static_cast<char>(recLen & 0xFF));
    b.append(static_cast<char>((g >> 8) & 0xFF)).append(static_cast<char>(g & 0xFF));
    return creBA(QStringLiteral("JRN"), b);
}

// The flag picks which of the two fiscal registers is described, and rmkFr records the choice as 0
// for the main one and 1 for the other. Without a registers object the shift number is 0; without
// that register its serial number and name stay zero.
QByteArray Jrn::CreRmk(bool main)
{
    QByteArray rec = newRec(QStringLiteral("RMK"));
    JrnFrRegs *fr = JrnFrRegs::current();
    TabDsr::intToRec(fr ? fr->tekSmena(main) : 0, &rec, rmkZ);
    if (fr && fr->hasFr(main)) {
        TabDsr::stringToRec(fr->serialNumber(main), &rec, rmkNomFr);
        TabDsr::stringToRec(fr->frName(main), &rec, rmkNazvFr);
    }
    TabDsr::stringToRec(QStringLiteral("A8"), &rec, rmkPos);
    // Written as 64 bits because an address whose first octet is 128 or more exceeds the largest
    // signed 32-bit number and would turn negative as an int.
    TabDsr::int64ToRec(terminalIpv4(), &rec, rmkIpa);
    TabDsr::intToRec(main ? 0 : 1, &rec, rmkFr);
    return rec;
}

QByteArray Jrn::CreRmk2()
{
    QByteArray rec = newRec(QStringLiteral("RMK2"));
    TabDsr::intToRec(dk_width, &rec, rmk2W1);
    TabDsr::intToRec(dk_height, &rec, rmk2H1);
    TabDsr::intToRec(dk2_width, &rec, rmk2W2);
    TabDsr::intToRec(dk2_height, &rec, rmk2H2);
    // With no settings object the text is empty and, like any value not matched below, leaves the
    // default "mag".
    const QString sfp = nastrterm ? nastrterm->getSfp(QStringLiteral("сфера приложения")) : QString();
    QString spr = QStringLiteral("mag");
    if (sfp == QStringLiteral("общепит"))
        spr = QStringLiteral("bar");
    else if (sfp == QStringLiteral("самообслуживание"))
        spr = QStringLiteral("slf");
    TabDsr::stringToRec(spr, &rec, rmk2Spr);
    TabDsr::stringToRec(dk_type, &rec, rmk2DkType);
    TabDsr::intToRec(dp_cl, &rec, rmk2DpCl);
    TabDsr::intToRec(dp_lp, &rec, rmk2DpLp);
    TabDsr::stringToRec(dp_type, &rec, rmk2DpType);
    return rec;
}

QByteArray Jrn::creNLG(const QString &oper, int nomer, int proc, int summa, const QString &text)
{
    QByteArray rec = newRec(oper);
    TabDsr::intToRec(nomer, &rec, nlgNomer);
    TabDsr::intToRec(proc, &rec, nlgProc);
    TabDsr::int64ToRec(summa, &rec, nlgSumma);
    TabDsr::stringToRec(text, &rec, nlgText);
    return rec;
}

// The date and time are packed by dateTimeBytes as in the receipt header, so the same need for
// valid values applies.
QByteArray Jrn::creFDREKV(const QString &oper, int fdNom, const QDate &date, const QTime &time,
                          const QString &fnNom, qint64 fp)
{
    QByteArray rec = newRec(oper);
    TabDsr::intToRec(fdNom, &rec, fdNomFd);
    TabDsr::baToRec(dateTimeBytes(date, time), &rec, fdDateTime, '\0');
    TabDsr::stringToRec(fnNom, &rec, fdNomFn);
    TabDsr::int64ToRec(fp, &rec, fdFp);
    return rec;
}

QByteArray Jrn::creKopRec(const QString &oper)
{
    qDebug() << "Jrn::creKopRec:" << oper;
    QByteArray rec = newRec(oper);
    qDebug() << "Jrn::/creKopRec:";
    return rec;
}

// Volume and remainder arrive as text and are converted by the field's own format through
// builtField; a refused one is logged and reads as zero. The code is stored as plain text.
QByteArray Jrn::creKEGOPR(const QString &oper, const QString &kod, const QString &obem,
                          const QString &ostatok, const QString &srok)
{
    qDebug() << "Jrn::creKEGOPR:" << oper << kod << obem << ostatok << srok;
    QByteArray rec = newRec(oper);
    TabDsr::stringToRec(kod, &rec, kegKod);
    builtField(oper, obem, &rec, kegObem);
    builtField(oper, ostatok, &rec, kegOstatok);
    // "---" or no text: no date of expiry, the field stays zero
    if (!srok.trimmed().isEmpty() && srok != QLatin1String("---"))
        builtField(oper, srok, &rec, kegSrok);
    return rec;
}

QByteArray Jrn::CreFrPo(bool main)
{
    qDebug() << "Jrn::CreFrPo:" << (main ? "true" : "false");
    QByteArray rec = newRec(QStringLiteral("FRPO"));
    TabDsr::intToRec(main ? 0 : 1, &rec, frpoFr);
    JrnFrRegs *fr = JrnFrRegs::current();
    // Without the register the firmware text stays zero, but the record is still built and still
    // names the register in frpoFr.
    if (fr && fr->hasFr(main))
        TabDsr::stringToRec(fr->firmware(main), &rec, frpoText);
    return rec;
}

QByteArray Jrn::creSnoRec(const QString &oper, int sno, int fr)
{
    qDebug() << "Jrn::creSnoRec:" << oper << sno << fr;
    QByteArray rec = newRec(oper);
    TabDsr::intToRec(sno, &rec, snoSno);
    TabDsr::intToRec(fr, &rec, snoFr);
    return rec;
}

QByteArray Jrn::creDokNom(const QString &oper, int nomer)
{
    qDebug() << "Jrn::creDokNom:" << oper << nomer;
    QByteArray rec = newRec(oper);
    TabDsr::intToRec(nomer, &rec, dokNomer);
    return rec;
}

// ---- Field access ----

int Jrn::getOperRead(QByteArray *rec) const
{
    // Reads through the descriptor fldKop, while putOper writes the first two bytes directly. The
    // two agree only while fldKop describes exactly those bytes, high byte first.
    return TabDsr::intFromRec(rec, fldKop);
}

void Jrn::putOper(int code, QByteArray *rec) const
{
    // A null or too short record is left as it is, without any report. Otherwise the high byte
    // goes first: code 300 is stored as 1 and 44.
    if (!rec || rec->size() < 2)
        return;
    (*rec)[0] = static_cast<char>((code >> 8) & 0xFF);
    (*rec)[1] = static_cast<char>(code & 0xFF);
}

// This and the next getters read the layout of the receipt header and do not check the operation.
// On a record of another kind they would return whatever lies at those offsets, so the caller must
// pass a header.
int Jrn::getChekType(QByteArray rec) const
{
    return TabDsr::intFromRec(&rec, kiChekType);
}

int Jrn::getChekNom(QByteArray rec) const
{
    return TabDsr::intFromRec(&rec, kiChekNom);
}

int Jrn::getChekOpl(QByteArray rec) const
{
    return TabDsr::intFromRec(&rec, kiOplType);
}

int Jrn::getChekFr(QByteArray rec) const
{
    return TabDsr::intFromRec(&rec, kiFr);
}

int Jrn::getKasNom(QByteArray rec) const
{
    return TabDsr::intFromRec(&rec, kiKasNom);
}

void Jrn::putChekType(int type, QByteArray *rec) const
{
    TabDsr::intToRec(type, rec, kiChekType);
}

void Jrn::putChekNom(int nom, QByteArray *rec) const
{
    TabDsr::intToRec(nom, rec, kiChekNom);
}

// Gives the goods part of a line as the directory expects it, with texts back in the directory's
// code pages. The result is a separate copy, so changes to it do not reach the journal record.
QByteArray Jrn::getTovFromRec(QByteArray rec) const
{
    if (!tovTovar)
        return QByteArray();
    // Takes everything from the goods field to the end of the record; a record that ends before
    // that offset gives an empty result.
    QByteArray tov = rec.mid(tovTovar->offset);
    jrnTxtToTov(&tov);
    return tov;
}

int Jrn::getOtdel(QByteArray *rec) const
{
    // The department field may be missing from the goods layout, so 0 can mean either a stored
    // zero or no such field. getNalog answers in the same way.
    return jtOtdel ? TabDsr::intFromRec(rec, jtOtdel) : 0;
}

int Jrn::getNalog(QByteArray *rec) const
{
    return jtNalog ? TabDsr::intFromRec(rec, jtNalog) : 0;
}

void Jrn::putPlanOstToRec(int ost, QByteArray *rec) const
{
    // Without this field in the layout the call does nothing.
    if (jtPlanOst)
        TabDsr::intToRec(ost, rec, jtPlanOst);
}

// Each call copies and recodes the whole goods part. To read several fields of one line, call
// getTovFromRec once and query the directory with its result.
int Jrn::getIntFromJrnTov(QByteArray &rec, const QString &field) const
{
    return spravtov ? spravtov->getIntFromRecord(getTovFromRec(rec), field) : 0;
}

QString Jrn::getReprFromJrnTov(QByteArray &rec, const QString &field) const
{
    return spravtov ? spravtov->getReprFromRecord(getTovFromRec(rec), field, QString()) : QString();
}

// Joins what creDK split. For BCO the second field is an additional barcode and not the rest of
// the card number, so it is left out.
QByteArray Jrn::getDK(QByteArray rec) const
{
    QByteArray res = TabDsr::textFromRec(&rec, dkKarta);
    if (getOper(&rec) != kopBCO)
        res += TabDsr::textFromRec(&rec, dkProdKarta);
    return res;
}

TypeSum4 Jrn::getSum4(QByteArray &rec) const
{
    TypeSum4 s;
    s.kop = getOper(&rec);
    s.nal = TabDsr::int64FromRec(&rec, s4Nal);
    s.opl2 = TabDsr::int64FromRec(&rec, s4Opl2);
    s.opl3 = TabDsr::int64FromRec(&rec, s4Opl3);
    s.opl4 = TabDsr::int64FromRec(&rec, s4Opl4);
    s.fr = TabDsr::intFromRec(&rec, s4Fr);
    return s;
}

// Re-encodes the text fields of one goods record between the directory's code
// pages and the code page of the goods field of the journal kind.
// With keysOnly, only the fields the directory's key reads (barcode, code,
// price) are re-encoded, where the directory knows them all; each field is
// re-encoded on its own, so those come out as a whole re-encoding gives them.
static void recodeGoodsTexts(QByteArray *tov, BinFldDsr *tovar, bool toJournal, bool keysOnly = false)
{
    // The goods bytes must be laid out as in the directory, since its offsets are used directly.
    // Without a directory layout nothing is changed.
    if (!tov || !tovar || !spravtov || !spravtov->tovDsr || !spravtov->tovDsr->flds)
        return;
    // If even one of the three key fields is unknown, the restriction is dropped and all text
    // fields are recoded.
    keysOnly = keysOnly && spravtov->barcodeFld && spravtov->kodFld && spravtov->cenaFld;
    for (int ndx : spravtov->textFldNdx) {
        BinFldDsr *f = spravtov->tovDsr->flds->value(ndx);
        // A field already in the right code page needs no work, and one that does not fit in the
        // given bytes is skipped, which protects short or empty records.
        if (!f || f->codec == tovar->codec || tov->size() < f->offset + f->len)
            continue;
        if (keysOnly && f != spravtov->barcodeFld && f != spravtov->kodFld && f != spravtov->cenaFld)
            continue;
        // The copy has the same offset and length and differs only in code page. One descriptor
        // reads and the other writes the same bytes; the direction decides which is which.
        BinFldDsr jf(*f);
        jf.codec = tovar->codec;
        BinFldDsr *from = toJournal ? f : &jf;
        BinFldDsr *to = toJournal ? &jf : f;
        const QString text = TabDsr::stringFromRec(tov, from, QString());
        TabDsr::stringToRec(text, tov, to);
    }
}

// Apply this once per record. A second pass would read bytes already in the journal's code page as
// if they were in the directory's and spoil the non-Latin letters.
void Jrn::tovTxtToJrn(QByteArray *tov) const
{
    recodeGoodsTexts(tov, tovTovar, true);
}

void Jrn::jrnTxtToTov(QByteArray *tov) const
{
    recodeGoodsTexts(tov, tovTovar, false);
}

// Report records have their own goods field, whose code page can differ from that of the goods
// lines, so rptTovar is the reference here.
void Jrn::jrnTxtToTovRpt(QByteArray *tov) const
{
    recodeGoodsTexts(tov, rptTovar, false);
}

// Tells whether the key fields can be read straight from a journal record because
// getTovKeysFromRec would recode nothing. The conditions repeat those of recodeGoodsTexts and must
// change together with them, or keys in the wrong code page would be taken as ready.
bool Jrn::tovKeysAsHeld() const
{
    if (!tovTovar)
        return false;
    // The fields recodeGoodsTexts would recode for the keys, whatever the
    // record's size.
    if (!spravtov || !spravtov->tovDsr || !spravtov->tovDsr->flds)
        return true;
    const bool keysOnly = spravtov->barcodeFld && spravtov->kodFld && spravtov->cenaFld;
    for (int ndx : spravtov->textFldNdx) {
        BinFldDsr *f = spravtov->tovDsr->flds->value(ndx);
        if (!f || f->codec == tovTovar->codec)
            continue;
        if (keysOnly && f != spravtov->barcodeFld && f != spravtov->kodFld && f != spravtov->cenaFld)
            continue;
        // One field that needs recoding is enough to refuse the shortcut.
        return false;
    }
    return true;
}

// A cheaper form of getTovFromRec for looking goods up by key. Other texts, such as a name, may
// still be in the journal's code page, so do not show them from this result.
QByteArray Jrn::getTovKeysFromRec(const QByteArray &rec) const
{
    if (!tovTovar)
        return QByteArray();
    QByteArray tov = rec.mid(tovTovar->offset);
    recodeGoodsTexts(&tov, tovTovar, false, true);
    return tov;
}

// Returns the line's sum after its discount or surcharge. With a sum of 10000 and a stored change
// of 1500, a discount gives 8500 and a surcharge 11500; any other kind gives 10000. The arithmetic
// is in 64 bits and clampSum brings the result to int.
int Jrn::sumProd(QByteArray &rec, int *skd) const
{
    const qint64 s = TabDsr::int64FromRec(&rec, tovSumma);
    const qint64 d = TabDsr::int64FromRec(&rec, tovSkdSumma);
    const int t = TabDsr::intFromRec(&rec, tovSkdTip);
    // The stored change is returned without regard to its kind, so the caller cannot tell a
    // discount from a surcharge by this value.
    if (skd)
        *skd = clampSum(d);
    if (t == kopSKDPITOV || t == kopSKDTOV)
        return clampSum(s - d);
    if (t == kopNBKPITOV || t == kopNBKTOV)
        return clampSum(s + d);
    return clampSum(s);
}

// Gives the unit price that matches the sum left by novSumma. A sum of 9000 for two whole units
// gives 4500.
int Jrn::novCena(QByteArray *rec, int skd, int okr) const
{
    const qint64 s = TabDsr::int64FromRec(rec, tovSumma);
    const int q = TabDsr::intFromRec(rec, tovKolvo);
    const int n = novSumma(rec, skd);
    // For exactly one unit the line's sum is the price, and no division or rounding is needed.
    if (q == kolvoScale())
        return n;
    // Nothing was taken off or added, so the price held in the record is returned. Dividing the
    // sum could give a slightly different price through rounding.
    if (n == s)
        return clampSum(TabDsr::int64FromRec(rec, jtCena));
    return sumDIVkolvo(n, q, okr);
}

// With a sum of 10000, a stored change of 1000 and a bonus of 500, a discount gives 8500 and a
// surcharge 10500. Unlike sumProd, every kind other than the two surcharges is subtracted, even
// kind 0. A line without a discount must therefore hold a zero tovSkdSumma, which is why
// JrnCurCh::putNewRecTov clears it along with the kind.
int Jrn::novSumma(QByteArray *rec, int skd) const
{
    const qint64 s = TabDsr::int64FromRec(rec, tovSumma);
    const qint64 d = TabDsr::int64FromRec(rec, tovSkdSumma);
    const int t = TabDsr::intFromRec(rec, tovSkdTip);
    // A surcharge adds to the line, a discount takes off; the bonus the
    // caller gives comes off either way.
    return clampSum((t == kopNBKTOV || t == kopNBKPITOV) ? s + d - skd : s - d - skd);
}

// Computes the sum again from the rounded unit price, so it can differ from novSumma: 1000 over
// three units at a price rounded to 333 comes to 999.
int Jrn::novSummaPoCene(QByteArray *rec, int skd, int okr) const
{
    const int cena = novCena(rec, skd, okr);
    const int q = TabDsr::intFromRec(rec, tovKolvo);
    if (q == kolvoScale())
        return cena;
    return cenaUMNkolvo(cena, q, nullptr, okr);
}

// Turns a goods line into a report record. The extra amount comes off before the sign is set: a
// line of 8500 with minus 500 gives 8000, or -8000 when prod is false, and the quantity changes
// sign too.
QByteArray Jrn::tovToTovRpt(QByteArray rec, int minus, bool prod) const
{
    BinTabDsr *t = jrnRecTabs.value(jrnRecNames.indexOf(QStringLiteral("j_tovrpt")));
    QByteArray rpt(t ? t->recLen : 0, '\0');
    int summa = sumProd(rec, nullptr) - minus;
    int kolvo = TabDsr::intFromRec(&rec, tovKolvo);
    if (!prod) {
        summa = -summa;
        kolvo = -kolvo;
    }
    TabDsr::int64ToRec(summa, &rpt, rptSumma);
    TabDsr::intToRec(kolvo, &rpt, rptKolvo);
    // The goods bytes are copied without recoding and cut to the report field's length. They stay
    // in the journal's code page until jrnTxtToTovRpt converts them.
    if (tovTovar && rptTovar)
        TabDsr::baToRec(rec.mid(tovTovar->offset, rptTovar->len), &rpt, rptTovar, '\0');
    return rpt;
}

// Compares two lines byte by byte but skips whatever lies between the discount kind and the goods
// field, so lines that differ only there count as equal. If either field is missing from the
// layout, the answer is false.
bool Jrn::cmpJrnRec(QByteArray &a, QByteArray &b) const
{
    if (!tovSkdTip || !tovTovar)
        return false;
    const int head = tovSkdTip->offset;
    const int from = tovTovar->offset;
    return a.left(head) == b.left(head) && a.mid(from) == b.mid(from);
}

bool Jrn::cmpJrnRecCBK(QByteArray &a, QByteArray &b) const
{
    if (TabDsr::intFromRec(&a, tovKolvo) != TabDsr::intFromRec(&b, tovKolvo))
        return false;
    if (TabDsr::reprFromRec(&a, jtKod, QString()) != TabDsr::reprFromRec(&b, jtKod, QString()))
        return false;
    // When the layout has no barcode, equal quantity and code are enough for a match.
    if (!jtBarcode)
        return true;
    return TabDsr::reprFromRec(&a, jtBarcode, QString()) == TabDsr::reprFromRec(&b, jtBarcode, QString());
}

// Collects a text spread over the records after n; with n of -1 the search starts at the first
// record. The buffer, when given, is used instead of the receipt, and incomplete bytes at its end
// are ignored by the whole division.
QString Jrn::getTvl(JrnCurCh *chek, int n, int kop, int type, bool onlySub, QByteArray *buf) const
{
    if (recLen <= 0 || (!chek && !buf))
        return QString();
    const int count = buf ? buf->size() / recLen : chek->getRecCount();
    QString res;
    for (int i = n + 1; i < count; ++i) {
        QByteArray r = buf ? buf->mid(i * recLen, recLen) : chek->getRec(i);
        const int code = getOper(&r);
        // Keeps the search within the sub-operations of one goods line, so that texts of the next
        // line are not added.
        if (onlySub && !tovSubKops.contains(code))
            break;
        if (code != kop)
            continue;
        if (TabDsr::intFromRec(&r, tvlTip) == type)
            res += TabDsr::stringFromRec(&r, tvlText, QString());
        // A zero here ends the chain, even if this record's type was not the one asked for.
        // Records with 1, 1 and 0 holding "A", "B" and "C" give "ABC".
        if (TabDsr::intFromRec(&r, tvlProd) == 0)
            break;
    }
    return res;
}

QString Jrn::textForKartaDk(QByteArray &rec) const
{
    if (getOper(&rec) != kopDK)
        return QString();
    // The number is printed only when the option is "+", and only the part in dkKarta is shown,
    // that is, at most the first 16 bytes.
    if (nastrterm
        && nastrterm->getOption(QStringLiteral("печать номера дисконтной карты в чеке")) == QStringLiteral("+"))
        return tr("Дисконтная карта %1").arg(TabDsr::stringFromRec(&rec, dkKarta, QString()));
    return tr("Дисконтная карта");
}

QString Jrn::textForKartaRest(QByteArray &rec) const
{
    const int op = getOper(&rec);
    // As in creDK, the nonzero test keeps records with code 0 from matching an operation that has
    // no code. The bonus is read from dkDop1 and formatted as a sum of money.
    if (op == kopBK && kopBK != 0)
        return tr("Накоплено бонусов: %1")
            .arg(TabDsr::int64ToStr(TabDsr::intFromRec(&rec, dkDop1), BinFldDsr::SUMMA, QString()));
    if (op == kopK11B && kopK11B != 0)
        return tr("Карта 'Бесплатный обед'");
    if (op == kopBCO && kopBCO != 0)
        return tr("Доп.штрихкод %1").arg(TabDsr::stringFromRec(&rec, dkProdKarta, QString()));
    return QString();
}
