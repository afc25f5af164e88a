// SkZelmar: card recognition and card test. The kinds of card are told
// apart by "Дисконтные карты" (length, prefix and layout of each kind), the
// discount cards are looked up in "Справочник ДК", and the extra barcodes of
// the promotions are recognised before any card.
#include "discount/SkZelmar.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QTextStream>

namespace {

// The code as text up to its first zero byte.
QString codeText(const QByteArray &code)
{
    const int z = code.indexOf('\0');
    return QString::fromLatin1(z < 0 ? code : code.left(z));
}

// A missing cache, name or layout gives 0 rows, so the loops of the callers do not start and need
// no checks of their own before getRec.
int rowsOf(const QString &fn, BinTabDsr *dsr)
{
    if (!fileKesh || fn.isEmpty() || !dsr || dsr->recLen <= 0)
        return 0;
    return fileKesh->fileSize(fn, false) / dsr->recLen;
}

} // namespace

// The first fitting row wins, so the order of the rows matters. An empty prefix or a length of 0
// fits any code; prefix 29 with length 13 takes 13-byte codes that begin with 29. The prefix found
// is left in dkPrefiks for typeDisc, and on -1 the former one remains there.
int SkZelmar::find(QByteArray *code)
{
    const int n = rowsOf(dkFn, dkDsr);
    for (int i = 0; i < n; ++i) {
        QByteArray r = fileKesh->getRec(dkFn, i);
        const QString pref = fldDkPref ? TabDsr::stringFromRec(&r, fldDkPref, QString()) : QString();
        const int len = fldDkDlina ? TabDsr::intFromRec(&r, fldDkDlina) : 0;
        if (codeText(code->left(pref.size())) != pref)
            continue;
        if (len != 0 && len != code->size())
            continue;
        dkPrefiks = pref;
        return i;
    }
    return -1;
}

// Tries the code as a promotion barcode, then as a card of a known kind, then as a bonus card, and
// otherwise calls it goods. The rc is 3 when this source may not enter the card, 1 for a layout
// that cannot be read and 2 for an unknown layout letter; these answers keep the goods type.
TypeWDrez SkZelmar::typeDisc(QByteArray code, int source, JrnCurCh *receipt, SkdDesk *desk)
{
    TypeWDrez dflt;
    dflt.rc = 0;
    dflt.type = QStringLiteral("товар");
    dflt.barcode = code;
    dflt.srcin = source;

    TypeWDrez akc = dflt;
    if (poiskAkcBCO(akc).code == 0) {
        akc.type = QStringLiteral("доп.штрихкод");
        return akc;
    }

    const int row = find(&code);
    if (row < 0) {
        TypeWDrez bon = dflt;
        bon.type = QStringLiteral("бонусная карта");
        const TypeTestDkRez t = testDK(bon, receipt, desk);
        // Any refusal, also the 60 of a receipt that already has a card, makes the code goods.
        // That answer has an empty barcode, while the error answers further down keep theirs.
        if (t.code == 0 && t.kind == 1) {
            bon.barcode = t.card;
            bon.wgtdop = t.value1;
            bon.srcin = t.source;
            return bon;
        }
        dflt.barcode.clear();
        return dflt;
    }

    QByteArray r = fileKesh->getRec(dkFn, row);
    QString layout = fldDkRaskl ? TabDsr::stringFromRec(&r, fldDkRaskl, QString()).trimmed().toUpper() : QString();
    // Each source has its own permission column. An unknown source or a column the table lacks
    // leaves perm null, which refuses the card.
    BinFldDsr *perm = source == 1 ? fldDkKart : source == 2 ? fldDkScan : source == 3 ? fldDkKlav : nullptr;
    const int allowed = perm ? TabDsr::intFromRec(&r, perm) : 0;
    if (perm == nullptr || allowed != ndxPlus) {
        dflt.rc = 3;
        return dflt;
    }

    if (layout.startsWith(QLatin1Char('D')))
        layout.remove(0, 1);
    QByteArray card;
    int at = 0;
    int pos = 0;
    int prev = 0;
    // Builds the card number group by group: A copies characters, S and W skip them, Z adds zeros.
    // For the code 2912345, a group S of 2 and a group A of 5 give 12345. The loop relies on
    // convWgtNC to move pos forward.
    while (pos < layout.size()) {
        char letter = 0;
        const int cnt = convWgtNC(layout, &pos, &letter);
        if (cnt < 0) {
            dflt.rc = 1;
            return dflt;
        }
        switch (letter) {
        case 'A':
            card += code.mid(at, cnt);
            at += cnt;
            break;
        case 'S':
        case 'W':
            at += cnt;
            break;
        case 'Z':
            // The number of zeros is the count of the group before, at most 32, and not the count
            // of Z itself. After an A of 5 it adds five zeros; as the first group it adds none.
            card += QByteArray(qMin(prev, 32), '0');
            break;
        default:
            dflt.rc = 2;
            return dflt;
        }
        prev = cnt;
    }
    TypeWDrez res;
    res.rc = 0;
    // The type text comes from the table row, and testDK chooses its branch by comparing this very
    // text.
    res.type = fldDkTip ? TabDsr::reprFromRec(&r, fldDkTip, QString()).trimmed() : QStringLiteral("дисконтная карта");
    res.barcode = card;
    res.pref = dkPrefiks.toLocal8Bit();
    res.wgtdop = 0;
    res.srcin = source;
    return res;
}

// Code 0 accepts the card, and kind tells which sort it is: 0 discount, 1 bonus, 2 promotion
// barcode, 3 the eleventh-lunch card, -1 when discount cards are not in use. A receipt that
// already holds a card refuses a discount or bonus card with 60.
TypeTestDkRez SkZelmar::testDK(TypeWDrez code, JrnCurCh *receipt, SkdDesk *desk)
{
    tellor = desk;
    TypeTestDkRez rez;
    rez.card = code.barcode;
    rez.source = code.srcin;
    if (code.type == QStringLiteral("карта 11-й обед бесплатно")) {
        rez = poiskDK11obed(code);
        rez.kind = 3;
        dbgTestDkRez(rez, QStringLiteral("SkZelmar::testDK 11:"));
        return rez;
    }
    if (code.type == QStringLiteral("бонусная карта")) {
        if (!bonOplOn) {
            rez.code = 65;
            rez.kind = 1;
            return rez;
        }
        rez = poiskBonKrt(code);
        dbgTestDkRez(rez, QStringLiteral("SkZelmar::testDK BonKrt:"));
        if (rez.code == 0 && receipt && !receiptCard(receipt).isEmpty())
            rez.code = 60;
        else
            rez.kind = 1;
        return rez;
    }

    // Stands before the check of dkIsp, so promotion barcodes work also where discount cards are
    // switched off.
    const TypeTestDkRez akc = poiskAkcBCO(code);
    if (akc.code == 0)
        return akc;
    rez.kind = -1;
    if (dkIsp == tNeIsp || dkIsp.isEmpty()) {
        rez.code = 1;
        return rez;
    }
    rez.kind = 0;
    if (receipt) {
        receipt->dkReportLastSubChek();
        if (!receiptCard(receipt).isEmpty()) {
            rez.code = 60;
            return rez;
        }
    }
    // Without a card directory there is nothing to look up: the code is accepted with the one
    // percent of the options, or refused with 31 when that option is not a number.
    if (dknStrukt == tOtsut) {
        bool ok = false;
        rez.percent = optPercent(&ok);
        rez.code = ok ? 0 : 31;
        return rez;
    }
    rez = poiskDK(code);
    if (rez.code == 0)
        rez.kind = 0;
    return rez;
}

// The pointer must not be null, as it is read back here. An option that cannot be converted gives
// 0 and a false flag, which callers report as 31.
int SkZelmar::optPercent(bool *ok)
{
    const QString v = getAvtOption(QStringLiteral("Процент скидки по дисконтной карте"), QStringLiteral("0.00"));
    const int p = TabDsr::strToInt(v, BinFldDsr::PROCENT, ok);
    return *ok ? p : 0;
}

// The stored number is cut at its first zero byte before trimming; otherwise a field of padding
// would look like a card. An empty result means that the receipt has no card.
QByteArray SkZelmar::receiptCard(JrnCurCh *receipt)
{
    QByteArray card = receipt ? receipt->dkRec : QByteArray();
    const int z = card.indexOf('\0');
    if (z >= 0)
        card.truncate(z);
    return card.trimmed();
}

// Looks the card up by number or by prefix, as dknStrukt says. Code 58 means manual discounts, 2
// an unusable directory or structure, 17 no such card, and 31 a card found but no valid percent in
// the options.
TypeTestDkRez SkZelmar::poiskDK(TypeWDrez code)
{
    TypeTestDkRez rez;
    rez.card = code.barcode;
    rez.source = code.srcin;
    rez.kind = 0;
    if (skdType == tRuch) {
        rez.code = 58;
        return rez;
    }
    if (!dknDsr || !dknDsr->flds || dknDsr->flds->isEmpty() || !fileKesh) {
        rez.code = 2;
        return rez;
    }
    // Fields are taken by position: the first is the key, the second the percent. Changing their
    // order in the layout changes the meaning of the look-up.
    BinFldDsr *key = dknDsr->flds->at(0);
    const bool withProc = dknStrukt == QStringLiteral("номер+процент") || dknStrukt == QStringLiteral("префикс+процент")
                          || dknStrukt == QStringLiteral("номер+процент+код");
    BinFldDsr *proc = withProc && dknDsr->flds->size() > 1 ? dknDsr->flds->at(1) : nullptr;
    const int recLen = dknRecLen > 0 ? dknRecLen : dknDsr->recLen;
    int count = 0;
    QByteArray found;
    if (dknStrukt == QStringLiteral("номер") || dknStrukt == QStringLiteral("номер+процент")
        || dknStrukt == QStringLiteral("номер+процент+код") || dknStrukt == QStringLiteral("номер+целое")) {
        // As many characters are dropped from the front as the prefix has: with prefix 29 the code
        // 2912345 is searched as 12345.
        const QString digits = codeText(code.barcode).mid(QString::fromLocal8Bit(code.pref).size());
        bool ok = !digits.isEmpty();
        // Each character is checked because toLongLong would also accept a sign or spaces around
        // the number.
        for (const QChar c : digits)
            ok = ok && c.isDigit();
        const qint64 number = ok ? digits.toLongLong(&ok) : 0;
        if (!ok || number > 0x7fffffff) {
            rez.code = 17;
            return rez;
        }
        // The number is written into a blank record and the key cut out of it, so the searched
        // bytes have the same form as those in the file.
        QByteArray rec(recLen, '\0');
        TabDsr::int64ToRec(number, &rec, key);
        const QByteArray k = rec.mid(key->offset, key->len);
        found = fileKesh->findBin(dknFn, recLen, k, key, &count, nullptr, 0, rez_firstrec, cmp_beg);
    } else if (dknStrukt == QStringLiteral("префикс+процент")) {
        found = fileKesh->findExText(dknFn, recLen, QString::fromLocal8Bit(code.pref), key, &count, nullptr, 0,
                                     rez_firstrec, case_sens);
    } else {
        rez.code = 2;
        return rez;
    }
    if (count <= 0 || found.size() != recLen) {
        rez.code = 17;
        return rez;
    }
    rez.code = 0;
    if (proc) {
        rez.percent = TabDsr::intFromRec(&found, proc);
    } else {
        bool ok = false;
        rez.percent = optPercent(&ok);
        if (!ok)
            rez.code = 31;
    }
    return rez;
}

// Compares the whole text with the extra barcode of each promotion, and the first match wins. Code
// 1 stands for "not found". An empty code is refused at once, since it would equal a promotion
// with no extra barcode.
TypeTestDkRez SkZelmar::poiskAkcBCO(TypeWDrez code)
{
    TypeTestDkRez rez;
    rez.code = 1;
    rez.kind = 2;
    rez.card = code.barcode;
    rez.source = code.srcin;
    const QString text = codeText(code.barcode);
    if (text.isEmpty() || !akcDsr || !fldAkcDopBar || !fileKesh)
        return rez;
    const int n = rowsOf(akcFn, akcDsr);
    for (int i = 0; i < n; ++i) {
        QByteArray r = fileKesh->getRec(akcFn, i);
        if (TabDsr::reprFromRec(&r, fldAkcDopBar, QStringLiteral("0,r, ")).trimmed() != text)
            continue;
        rez.code = 0;
        rez.text1 = fldAkcNazv ? TabDsr::stringFromRec(&r, fldAkcNazv, QString()).trimmed() : QString();
        return rez;
    }
    return rez;
}

void SkZelmar::dbgTestDkRez(const TypeTestDkRez &rez, const QString &label)
{
    if (!dbgProt)
        return;
    SysLog::logText(QStringLiteral("SkZelmar::dbgTestDkRez: ") + label);
    SysLog::logText(QStringLiteral("rc: %1").arg(rez.code));
    SysLog::logText(QStringLiteral("dk tip proc: %1 %2 %3")
                        .arg(QString::fromLatin1(rez.card.toHex()))
                        .arg(rez.kind)
                        .arg(rez.percent));
    SysLog::logText(QStringLiteral("dop 1 2 3: %1 %2 %3").arg(rez.value1).arg(rez.value2).arg(rez.source));
}

// Chooses the text by the operation of the record: a discount card shows its percent under one
// tag, the other two kinds have their own methods. An unknown tag or operation and a zero percent
// give an empty string.
QString SkZelmar::dkText(JrnCurCh *receipt, const QString &tag, QByteArray &rec)
{
    Q_UNUSED(receipt)
    if (!jrn)
        return QString();
    const int op = jrn->getOper(&rec);
    if (op == 0)
        return QString();
    if (op == jrn->kopDK) {
        if (tag != QLatin1String("$$$SKD1"))
            return QString();
        const int p = TabDsr::intFromRec(&rec, jrn->dkProc);
        return p == 0 ? QString() : TabDsr::int64ToStr(p, BinFldDsr::PROCENT, QString());
    }
    if (op == jrn->kopBK)
        return dkTextBon(tag, rec);
    if (op == jrn->kopK11B)
        return dkText11obed(tag, rec);
    return QString();
}

// Appends one line: the file is opened without truncating, created if missing, and closed again so
// that the same object can serve the next call. The caller must pass it closed, or the open fails
// and the line is lost.
void SkZelmar::errToFile(QFile &file, const QString &line)
{
    if (!file.open(QIODevice::ReadWrite))
        return;
    file.seek(file.size());
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << line << QStringLiteral("\r\n");
    out.flush();
    file.close();
}
