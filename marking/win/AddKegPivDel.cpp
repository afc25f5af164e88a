// The keg dialog's disconnect operation: the keg found by goods code,
// barcode or mark, one or two kegs shown, and the chosen one taken off.
#include "marking/win/AddKegPiv.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/DkvSearch.h"
#include "directories/SpravTov.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/Jrn.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "ui/LineEdit.h"

#include <QDate>

namespace {

const QString kNoKeg = QStringLiteral("Нет кеги для введённого кода/штрихкода или код/штрихкод не введён.");
const QString kNotRemoved = QStringLiteral("Ошибка удаления записи из справочника кег. Кега не отключена.");

// The display date of the directory ("dd-MM-yy") as the dialog keeps it.
QString dateText(const QString &repr)
{
    // The century assumed while parsing does not matter, as the year goes out with two digits
    // again: "05-03-31" becomes "05.03.31". An empty or malformed date becomes "---", the same
    // mark for "no date" that the connect screen uses.
    const QDate d = QDate::fromString(repr, QStringLiteral("dd-MM-yy"));
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yy")) : QStringLiteral("---");
}

} // namespace

// Looks up a typed goods code or barcode and, if a keg is found, makes it keg 1 of the screen and
// the source of the results. After a failed lookup the previous keg details and flOk are not
// changed here.
void AddKegPiv::tovar()
{
    const QString text = takeInput();
    kod = text.toLocal8Bit();
    vvod->clear();
    const bool ok = tovarToBarCode(QString());
    SysLog::logText(QStringLiteral("AddKegPiv::pkHandle tovar ok: TOVAR %1").arg(ok));
    if (ok) {
        show(QStringLiteral("TovCode"), tovKod);
        setKegpivDel(kegRow);
    }
}

// Finds the goods for kod, then a keg of those goods, and fills kegRow and the second keg. It is
// also the fallback of markaLookup() for short input and for marks absent from the directory;
// prefix then opens most of the error texts to explain why the goods code was used.
bool AddKegPiv::tovarToBarCode(const QString &prefix)
{
    const QString code = QString::fromLocal8Bit(kod);
    if (kod.size() > barLen()) {
        error(QStringLiteral("AddKegPiv::tovarToBarCode len:"), prefix + QStringLiteral("Введён не код/штрихкод товара."));
        return false;
    }
    int ost = 0, count = 0;
    // The barcode search goes first, so a number that is both a barcode and a goods code is taken
    // as a barcode. Empty input skips both searches, leaves count at 0 and ends in the error
    // below.
    QByteArray t = kod.isEmpty() ? QByteArray() : findAllBarCodeDkv(kod, &ost, &count);
    if (count <= 0 || t.isEmpty())
        t = kod.isEmpty() ? QByteArray() : findAllTovCodeDkv(kod, &ost, &count);
    SysLog::logText(QStringLiteral("AddKegPiv::tovarToBarCode ost count: %1 %2").arg(ost).arg(count));
    if (count <= 0 || t.isEmpty()) {
        error(QStringLiteral("AddKegPiv::tovarToBarCode notov:"),
              prefix + QStringLiteral("Нет товара для введённого кода/штрихкод %1.").arg(code));
        return false;
    }
    tov = t;
    tovName = spravtov ? spravtov->nameFromRecord(tov).trimmed() : QString();
    tovKod = spravtov ? spravtov->kodFromRecord(tov).trimmed() : QString();
    if (!pduskorvex) {
        error(QStringLiteral("AddKegPiv::tovarToBarCode nodus:"), QStringLiteral("Доп. учётная система не Tellor Korvex."));
        return false;
    }
    int row = -1;
    const bool found = findKegRow(QStringLiteral("код"), tovKod, &row);
    SysLog::logText(QStringLiteral("AddKegPiv::tovarToBarCode row: %1").arg(row));
    if (!found || row < 0) {
        error(QStringLiteral("AddKegPiv::tovarToBarCode nokeg:"),
              prefix + QStringLiteral("Нет кеги для введённого кода/штрихкода %1.").arg(code));
        return false;
    }
    kegRow = row;
    tovLine(tov, row);
    show(QStringLiteral("TovCode"), tovKod);
    findKeg();
    // Too many kegs is reported, but the lookup still returns true with kegRow set to the row
    // found above.
    if (kegKol > 2)
        error(QStringLiteral("AddKegPiv::tovarToBarCode count:"),
              prefix + QStringLiteral("Кег с таким кодом больше двух. Отключите ненужные кеги."));
    else if (kegKol == 2)
        setKegpivDel2(kegRow2);
    else
        hideKeg2();
    return true;
}

// Builds the goods line for the keg in the given row. Without a journal neither tovRec nor
// kegOstInt changes.
void AddKegPiv::tovLine(const QByteArray &t, int row)
{
    if (!jrn)
        return;
    tovRec = jrn->creTovRec(QStringLiteral("TOV"), 1000, 0, t);
    kegOstInt = kegInt(row, QStringLiteral("остаток"));
    // The line is created with 1000 as an argument, then its quantity is set to 0 and the keg's
    // rest goes into the planned remainder. Both writes must follow creTovRec(), which replaces
    // the whole record.
    TabDsr::intToRec(0, &tovRec, jrn->tovKolvo);
    jrn->putPlanOstToRec(kegOstInt, &tovRec);
}

// Only reads a row into the caller's variables, so a second keg can be read without disturbing the
// results held for the first.
void AddKegPiv::setKegpiv(int row, QString *kodOut, QString *obm, QString *ost, QString *srokOut, QString *mk,
                          QByteArray *mkGs, QString *teg)
{
    *kodOut = kegText(row, QStringLiteral("код"));
    *obm = kegText(row, QStringLiteral("объём"));
    *ost = kegText(row, QStringLiteral("остаток"));
    *srokOut = dateText(kegText(row, QStringLiteral("срок годности")));
    // The stored mark yields two forms: "A<GS>B" stays as it is in mkGs and becomes "AB" in mk,
    // which is the one shown on the screen.
    const QString m = kegText(row, QStringLiteral("марка"));
    *mkGs = m.toLocal8Bit();
    *mk = QString(m).remove(QChar(0x1D));
    *teg = kegText(row, QStringLiteral("тег1265"));
}

void AddKegPiv::setKegpivDel(int row)
{
    SysLog::logText(QStringLiteral("AddKegPiv::setKegpivDel: %1").arg(row));
    // A negative row withdraws the acceptance and returns early, leaving the earlier keg details
    // in place.
    flOk = row >= 0;
    if (row < 0)
        return;
    QString mk;
    setKegpiv(row, &kegKod, &kegObm, &kegOst, &kegSrok, &mk, &markaGs, &tag1265);
    marka = mk;
    // No mark check runs when a keg is taken off, so the results report code 0 with no text.
    errCode = QStringLiteral("0");
    errTxt.clear();
    show(QStringLiteral("Keg"), tovName);
    show(QStringLiteral("TovCode"), kegKod);
    show(QStringLiteral("Obm"), kegObm);
    show(QStringLiteral("Ost"), kegOst);
    show(QStringLiteral("Srok"), kegSrok);
    show(QStringLiteral("Marka"), mk);
}

// Shows the second keg beside the first. Apart from its mark, the details stay in local variables,
// so the results still describe keg 1; del() reads the row again if keg 2 is chosen.
void AddKegPiv::setKegpivDel2(int row)
{
    SysLog::logText(QStringLiteral("AddKegPiv::setKegpivDel2: %1 %2").arg(kegRow).arg(row));
    QString k, o, r, s, m, t;
    setKegpiv(row, &k, &o, &r, &s, &m, &keg2MarkaGs, &t);
    keg2Marka = m;
    showKeg2();
    show(QStringLiteral("Keg2"), tovName);
    show(QStringLiteral("TovCode2"), k);
    show(QStringLiteral("Obm2"), o);
    show(QStringLiteral("Ost2"), r);
    show(QStringLiteral("Srok2"), s);
    show(QStringLiteral("Marka2"), m);
    SysLog::logText(QStringLiteral("AddKegPiv::setKegpivDel2:/"));
}

// Gives false, without touching the directory, when the directory or file cache is absent or the
// row is negative.
bool AddKegPiv::delRow(int row)
{
    return pduskorvex && fileKesh && row >= 0 && fileKesh->udalRec(pduskorvex->kegFn, row);
}

// Takes off the chosen keg. A single keg goes at once; otherwise the input field must hold its
// number. enter() is emitted only after the row has been removed.
void AddKegPiv::del()
{
    if (kegKol == 0 || kegRow < 0) {
        error(QStringLiteral("AddKegPiv::pkHandle del:"), kNoKeg);
        return;
    }
    if (kegKol == 1) {
        const bool ok = delRow(kegRow);
        SysLog::logText(QStringLiteral("AddKegPiv::pkHandle del vvod ok: %1").arg(ok));
        if (ok) {
            rez = qMakePair(0, QStringLiteral("Кега %1 отключена.").arg(QString::fromLocal8Bit(kod)));
            SysLog::logText(QStringLiteral("AddKegPiv::pkHandle del vvod enter:"));
            emit enter();
        } else {
            error(QStringLiteral("AddKegPiv::pkHandle del not removed:"), kNotRemoved);
        }
        SysLog::logText(QStringLiteral("AddKegPiv::pkHandle del vvod return:"));
        return;
    }
    const QString text = vvod->text().trimmed();
    bool num = false;
    const int n = text.toInt(&num);
    SysLog::logText(QStringLiteral("AddKegPiv::pkHandle del vvod: %1 %2 %3 %4").arg(text).arg(n).arg(num).arg(kegKol));
    // Empty or non-numeric text fails here, while "3" passes as a number and is refused by the
    // next check.
    if (!num) {
        error(QStringLiteral("AddKegPiv::pkHandle del vvod:"), kNoKeg);
        return;
    }
    if (n != 1 && n != 2) {
        error(QStringLiteral("AddKegPiv::pkHandle del vvod:"),
              QStringLiteral("Неправильный номер отключаемой кеги. Должно быть 1 или 2."));
        return;
    }
    // Number 1 is the keg found by the lookup, or the scanned one after a mark, and 2 is the
    // other, even if it stands earlier in the directory.
    const int row = n == 1 ? kegRow : kegRow2;
    // The results describe the keg taken off: keg 2's details are read
    // before its row goes and become the results only once it went, so that
    // a removal refused leaves keg 1 as shown.
    QString k2Kod, k2Obm, k2Ost, k2Srok, k2Mk, k2Tag;
    QByteArray k2Gs;
    const int k2OstInt = n == 2 ? kegInt(row, QStringLiteral("остаток")) : 0;
    if (n == 2)
        setKegpiv(row, &k2Kod, &k2Obm, &k2Ost, &k2Srok, &k2Mk, &k2Gs, &k2Tag);
    const bool ok = delRow(row);
    SysLog::logText(QStringLiteral("AddKegPiv::pkHandle ok kegba: %1 %2").arg(ok).arg(row));
    if (!ok) {
        error(QStringLiteral("AddKegPiv::pkHandle del not removed:"), kNotRemoved);
        return;
    }
    // For keg 1 the results are left as they are; only the choice of keg 2 has to replace them.
    if (n == 2) {
        kegKod = k2Kod;
        kegObm = k2Obm;
        kegOst = k2Ost;
        kegSrok = k2Srok;
        marka = k2Mk;
        markaGs = k2Gs;
        tag1265 = k2Tag;
        // Both kegs hold the same goods, so the line built for keg 1 still fits and only its
        // planned remainder is replaced.
        if (jrn && !tovRec.isEmpty()) {
            kegOstInt = k2OstInt;
            jrn->putPlanOstToRec(kegOstInt, &tovRec);
        }
    }
    rez = qMakePair(0, QStringLiteral("Кега №%1 отключена.").arg(text));
    emit enter();
}
