// The keg dialog's connect operation: the mark lookup with its checks, a
// second keg of the same goods, the expiry date and the new row of the keg
// directory.
#include "marking/win/AddKegPiv.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/DkvSearch.h"
#include "directories/SpravTov.h"
#include "exchange/korvex/DusKorvex.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "ui/LineEdit.h"
#include "ui/PoiskWin.h"

#include <QDateTime>

namespace {

const QString kMarkaField = QStringLiteral("марка");
const QString kNotMark = QStringLiteral("Отсканирована не марка честного знака.");
const QString kAddQ = QStringLiteral("Подключение кеги.");

} // namespace

// Takes the scanned text out of the input field, keeps it both as kod (bytes) and marka (text),
// and hands it to markaLookup(). The dialog's operation picks the mode: flAdd false makes it a
// lookup for disconnecting.
bool AddKegPiv::markaToBarCode()
{
    const QString text = takeInput();
    // Must be worked out before vvod->clear(): it tests whether takeInput() gave nothing while the
    // field still holds text starting with "$$ESN". In that case the method returns false without
    // starting a lookup or opening an error here.
    const bool emlFailed = text.isEmpty() && vvod->text().startsWith(QLatin1String("$$ESN"));
    kod = text.toLocal8Bit();
    marka = text;
    vvod->clear();
    show(QStringLiteral("Marka"), text);
    if (emlFailed)
        return false;
    return markaLookup(!flAdd);
}

// Turns the mark in kod into a barcode, the barcode into a goods record, and then branches.
// Disconnecting needs the mark to be in the keg directory already and falls back to the goods code
// if it is not; connecting needs it to be absent and goes on through the keg, settings, unit and
// mark checks. Returns true only when the keg is accepted for the operation.
bool AddKegPiv::markaLookup(bool forDel)
{
    // Reset before anything can fail, so that a value from an earlier mark does not steer srok()
    // after this lookup stops early.
    tovMuc = 1;
    // Length tells the two kinds of input apart: up to barLen() bytes cannot be a mark. When
    // disconnecting, such input is looked up as a barcode or goods code instead.
    if (kod.size() <= barLen()) {
        if (forDel)
            return tovarToBarCode(QString());
        error(QStringLiteral("AddKegPiv::markaToBarCode len:"), kNotMark);
        return false;
    }
    QByteArray barcode;
    if (!pktnprd || !pktnprd->markaToBarCode(kod, &barcode)) {
        error(QStringLiteral("AddKegPiv::markaToBarCode notktn:"), kNotMark);
        return false;
    }
    // Built from the full mark, so it has to come before kod is overwritten with the barcode
    // below. The log gets it in hex because the group separator is a control character.
    markaGs = pktnprd->insGStoMarka(QString::fromLocal8Bit(kod)).toLocal8Bit();
    SysLog::logText(QStringLiteral("AddKegPiv::markaToBarCode varKtnBarCode: %1").arg(QString::fromLatin1(markaGs.toHex())));
    // From here on kod is the barcode, no longer the mark. The unit lookup, the result text of
    // add() and the fallback to tovarToBarCode() rely on this; the fallback would reject a full
    // mark as too long.
    kod = barcode;
    int ost = 0, count = 0;
    tov = findAllBarCodeDkv(barcode, &ost, &count);
    if (count <= 0 || tov.isEmpty()) {
        error(QStringLiteral("AddKegPiv::markaToBarCode notov:"),
              QStringLiteral("Нет товара для марки. Штрихкод %1.").arg(QString::fromLocal8Bit(barcode)));
        return false;
    }
    tovName = spravtov ? spravtov->nameFromRecord(tov).trimmed() : QString();
    if (!pduskorvex) {
        error(QStringLiteral("AddKegPiv::markaToBarCode nodus:"), QStringLiteral("Доп. учётная система не Tellor Korvex."));
        return false;
    }
    int row = -1;
    // The search uses the form with group separators. The same answer is needed by both
    // operations, with opposite meaning: a missing row is the problem for disconnecting, an
    // existing one for connecting.
    const bool found = findKegRow(kMarkaField, QString::fromLocal8Bit(markaGs), &row);
    SysLog::logText(QStringLiteral("AddKegPiv::markaToBarCode flAdd: %1 %2").arg(flAdd).arg(found));
    if (forDel) {
        if (!found) {
            tovKod = spravtov ? spravtov->kodFromRecord(tov).trimmed() : QString();
            SysLog::logText(QStringLiteral("AddKegPiv::markaToBarCode nomrk del: %1").arg(tovKod));
            return tovarToBarCode(
                QStringLiteral("Такой марки нет в справочнике кегов. Использован код товара из марки."));
        }
        // The keg of the scanned mark; the kegs of its goods are counted so
        // that "DEL" takes off this one (or asks which of two).
        kegRow = row;
        tovKod = kegText(row, QStringLiteral("код"));
        tovLine(tov, row);
        findKeg();
        // More than two kegs brings up a message but does not fail the lookup here, unlike the
        // connect branch further down, which returns false.
        if (kegKol > 2) {
            error(QStringLiteral("AddKegPiv::markaToBarCode del count:"),
                  QStringLiteral("Кег с таким кодом больше двух. Отключите ненужные кеги."));
        } else if (kegKol == 2) {
            // Keeps keg 1 as the scanned keg and keg 2 as the other one. With the goods in rows 4
            // and 9 and the mark of row 9 scanned, kegRow is 9 and kegRow2 is also 9, so kegRow2
            // becomes 4. If row 4 was scanned, kegRow2 stays 9.
            if (kegRow2 == row)
                kegRow2 = kegRow1;
            setKegpivDel2(kegRow2);
        } else {
            hideKeg2();
        }
        return true;
    }
    if (found) {
        // Row indexes start at 0 and the cashier sees them from 1, so row 0 is reported as №1.
        error(QStringLiteral("AddKegPiv::markaToBarCode dubl:"), QStringLiteral("Такая марка уже есть. Запись №%1").arg(row + 1));
        return false;
    }
    int kind = 0, sub = -1;
    // Being marked goods is not enough: the subtype must equal flKeg. sub starts at -1 and is
    // filled by the call on the left, which therefore has to run first.
    if (!pktnprd->ifTovKTN(&tov, &kind, &sub) || sub != pktnprd->flKeg) {
        error(QStringLiteral("AddKegPiv::markaToBarCode ktn notkeg:"),
              QStringLiteral("Отсканирована марка не кеги. Штрихкод %1.").arg(QString::fromLocal8Bit(kod)));
        return false;
    }
    if (!nastrterm || !nastrterm->isKtn()) {
        error(QStringLiteral("AddKegPiv::markaToBarCode ktn off:"),
              QStringLiteral("Контроль маркированных товаров отключён в настройках ККТ."));
        return false;
    }
    // A value other than 1 skips testKtn() below and lifts the ban on changing the expiry date in
    // srok().
    tovMuc = pktnprd->getTovMUC(&tov);
    tovKod = spravtov ? spravtov->kodFromRecord(tov).trimmed() : QString();
    kegKod = tovKod;
    show(QStringLiteral("TovCode"), tovKod);
    findKeg();
    if (kegKol > 2) {
        error(QStringLiteral("AddKegPiv::markaToBarCode count:"),
              QStringLiteral("Кег с таким кодом больше двух. Отключите ненужные кеги."));
        return false;
    }
    if (kegKol == 2) {
        error(QStringLiteral("AddKegPiv::markaToBarCode count:"), QStringLiteral("Две кеги с таким кодом. Отключите одну из кег."));
        return false;
    }
    // Only 0 or 1 kegs of these goods are left at this point. With one, the cashier may have to
    // decide; a refusal there ends the lookup.
    if (kegKol == 1 && !addSameKegpiv(kegRow1))
        return false;
    const int koef = pduskorvex->findEdIzmKoeffBar(kod);
    // -1 is the failure value of the unit lookup, so it must be caught before koef is formatted as
    // the keg's volume.
    if (koef == -1) {
        error(QStringLiteral("AddKegPiv::markaToBarCode edizm:"), pduskorvex->getLastMsg());
        return false;
    }
    tovRec = pduskorvex->creEdIzmTov(0, tov);
    kegObm = TabDsr::int64ToStr(koef, BinFldDsr::KOLICH, QString());
    // A newly connected keg is full, so its rest starts equal to its volume.
    kegOst = kegObm;
    show(QStringLiteral("Obm"), kegObm);
    show(QStringLiteral("Ost"), kegObm);
    int mode = 0;
    if (pktnprd->ifKtnDom(&tov, &mode)) {
        int code = 0;
        QString text;
        // A refusal here is shown in the code and text labels and kept in errCode and errTxt,
        // without an error window; the lookup ends before testKtn().
        if (!pduskorvex->domCheckMarka(QString::fromLocal8Bit(markaGs), tov, &code, &text)) {
            errCode = QString::number(code);
            errTxt = text;
            show(QStringLiteral("Errcode"), errCode);
            show(QStringLiteral("Errtext"), errTxt);
            return false;
        }
    }
    // Without this check the mark is accepted with code "0" and no expiry date is set. While
    // kegSrok is still "---", add() then refuses until a date has been entered through srok().
    if (tovMuc == 1 && (pktnprd->ifKtnCdn(&tov, &mode) || pktnprd->ifKtnOfl(&tov, &mode)))
        return testKtn();
    SysLog::logText(QStringLiteral("AddKegPiv::markaToBarCode test ok: %1 %2")
                        .arg(QString::fromLocal8Bit(kod), QString::fromLatin1(markaGs.toHex())));
    errCode = QStringLiteral("0");
    errTxt.clear();
    show(QStringLiteral("Errcode"), errCode);
    show(QStringLiteral("Errtext"), errTxt);
    return true;
}

// Decides what happens to the one keg of the same goods already on the tap. True lets the lookup
// go on, false stops it. Nothing is removed here: choosing to replace only records the old row and
// its mark for add().
bool AddKegPiv::addSameKegpiv(int row)
{
    // The rest of the keg on the tap, read from its whole row: a row that
    // cannot be read is no empty keg, and the new one is not connected.
    BinTabDsr *dsr = pduskorvex ? pduskorvex->kegDsr : nullptr;
    BinFldDsr *fld = dsr ? TabDsr::getBinFldDsr(QStringLiteral("остаток"), dsr->flds) : nullptr;
    QByteArray rec = fld && fileKesh && row >= 0 ? fileKesh->getRec(pduskorvex->kegFn, row) : QByteArray();
    if (!fld || rec.size() != dsr->recLen) {
        error(QStringLiteral("AddKegPiv::addSameKegpiv read:"),
              QStringLiteral("Ошибка чтения справочника кег. Кега не подключена."));
        return false;
    }
    const int ost = TabDsr::intFromRec(&rec, fld);
    // An empty keg raises no question: the new one is connected beside it and the old row stays in
    // the directory.
    if (ost <= 0)
        return true;
    const QString ostText = TabDsr::int64ToStr(ost, BinFldDsr::KOLICH, QStringLiteral("0,r,m"));
    if (errCase(kAddQ,
                QStringLiteral("Кега с таким кодом уже есть.\r\nКега непустая - остаток %1 литров.\r\nВсё равно подключить?")
                    .arg(ostText),
                QStringLiteral("Да"), QStringLiteral("Нет"), false, win, false, false, 24, 1)
        != 1) {
        error(QStringLiteral("AddKegPiv::addSameKegpiv net:"), QStringLiteral("Кега с таким кодом уже есть. Кега не подключена"));
        return false;
    }
    // Result 1 is "Добавить": replaceRow is left alone and the directory ends up with two kegs of
    // these goods.
    if (errCase(kAddQ, QStringLiteral("Кега с таким кодом уже есть.\r\nДобавить или заменить?"),
                QStringLiteral("Добавить"), QStringLiteral("Заменить"), false, win, false, false, 24, 1)
        == 1)
        return true;
    // "Заменить": the old keg comes off only once the new one is connected.
    replaceRow = row;
    // The mark is kept along with the row number so that add() can find the same keg again after
    // the directory has changed.
    replaceMarka = kegText(row, kMarkaField);
    SysLog::logText(QStringLiteral("AddKegPiv::addSameKegpiv zamena: %1").arg(row));
    return true;
}

// The expiry day itself still counts as good: a date of 10.05.2030 gives false on 10 May and true
// on 11 May. With no valid date the answer is false.
bool AddKegPiv::expired() const
{
    return srokDate.isValid() && srokDate < QDate::currentDate();
}

// Accepts an expiry date typed by hand. Each refusal leaves the input field and the stored date
// untouched, so the text can be corrected.
void AddKegPiv::srok()
{
    const QString text = vvod->text().trimmed();
    if (tovMuc == 1 && pktnprd
        && pktnprd->ifKegPodklOpt(QStringLiteral("изменение срока годности"), QStringLiteral("запрещено"))) {
        error(QStringLiteral("AddKegPiv::srok zapr:"), QStringLiteral("Изменение срока годности запрещено"));
        return;
    }
    // The format is strict and needs a four-digit year: "05.03.2031" parses, "05.03.31" does not.
    const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid()) {
        error(QStringLiteral("AddKegPiv::srok date:"), QStringLiteral("Введённа не дата. Формат ввода 'дд.мм.гггг'"));
        return;
    }
    // An expired date is refused only if the option asks for an error. Otherwise it is stored, and
    // add() mentions the expiry in its result text.
    if (d < QDate::currentDate() && pktnprd
        && pktnprd->ifKegPodklOpt(QStringLiteral("истёк срок годности"), QStringLiteral("выдать ошибку"))) {
        error(QStringLiteral("AddKegPiv::srok expired:"), QStringLiteral("Истёк срок годности. Подключение запрещено"));
        return;
    }
    srokDate = d;
    // Two forms are kept: srokDate for comparing, and kegSrok with a two-digit year for the
    // directory, so 05.03.2031 becomes "05.03.31". Setting kegSrok also lifts the "---" that
    // blocks add().
    kegSrok = d.toString(QStringLiteral("dd.MM.yy"));
    vvod->clear();
    show(QStringLiteral("Srok"), text);
}

// Runs the mark check and takes the tag and expiry date from its outcome. A failed check goes to
// the code and text labels; only an expired keg opens an error window.
bool AddKegPiv::testKtn()
{
    // The keg directory keeps the tag for the sales from the keg: one that
    // does not fit its field whole confirms nothing, as in the journal.
    const BinFldDsr *kept = pduskorvex && pduskorvex->kegDsr
                                ? TabDsr::getBinFldDsr(QStringLiteral("тег1265"), pduskorvex->kegDsr->flds)
                                : nullptr;
    const TypeKtnRez r = pktnprd->withTag1265(pktnprd->testKtnMarka(markaGs, tov), kept);
    if (r.code != 0) {
        errCode = QString::number(r.code);
        errTxt = r.text;
        show(QStringLiteral("Errcode"), errCode);
        show(QStringLiteral("Errtext"), errTxt);
        SysLog::logText(QStringLiteral("AddKegPiv::testKtn expireDate err: %1 %2").arg(errCode, errTxt));
        return false;
    }
    // getTag1265() and getExpireDate() are given no mark, so they must follow the testKtnMarka()
    // call whose outcome they report.
    tag1265 = pktnprd->getTag1265();
    show(QStringLiteral("Tag1265"), tag1265);
    bool has = false;
    const QDateTime dt = pktnprd->getExpireDate(&has);
    // If the check brings no date, the stored one stays as it was.
    if (has) {
        srokDate = dt.date();
        SysLog::logText(QStringLiteral("AddKegPiv::testKtn expireDate: %1 %2 %3 %4")
                            .arg(dt.toString(Qt::ISODate), srokDate.toString(Qt::ISODate))
                            .arg(srokDate.isValid())
                            .arg(r.code));
        kegSrok = srokDate.toString(QStringLiteral("dd.MM.yy"));
        vvod->clear();
        show(QStringLiteral("Srok"), srokDate.toString(QStringLiteral("dd.MM.yyyy")));
        if (expired() && pktnprd->ifKegPodklOpt(QStringLiteral("истёк срок годности"), QStringLiteral("выдать ошибку"))) {
            error(QStringLiteral("AddKegPiv::testKtn expired:"), QStringLiteral("Истёк срок годности. Подключение запрещено"));
            return false;
        }
    }
    errCode = QStringLiteral("0");
    errTxt.clear();
    show(QStringLiteral("Errcode"), errCode);
    show(QStringLiteral("Errtext"), errTxt);
    return true;
}

// Connects the accepted keg: the date and lookup are checked, the row is written, then a replaced
// keg is removed. enter() is emitted only after a successful write, so a refusal before that does
// not signal acceptance.
void AddKegPiv::add()
{
    if (kegSrok == QLatin1String("---")) {
        error(QStringLiteral("AddKegPiv::pkHandle add srok:"), QStringLiteral("Не введён срок годности."));
        return;
    }
    SysLog::logText(QStringLiteral("AddKegPiv::pkHandle add: %1").arg(flOk));
    if (!flOk) {
        error(QStringLiteral("AddKegPiv::pkHandle add:"), QStringLiteral("При проверке марки обнаружены ошибки."));
        return;
    }
    if (!addKegpiv())
        return;
    const QString code = QString::fromLocal8Bit(kod);
    rez = qMakePair(0, expired() ? QStringLiteral("Кега %1 подключена с истёкшим сроком годности.").arg(code)
                                 : QStringLiteral("Кега %1 подключена.").arg(code));
    // "Заменить": the new row stands, the old one comes off now.
    if (replaceRow >= 0) {
        // Writing may have shifted rows, so the old keg is looked up by its mark. If it was row 3
        // and is now row 2, row 2 is removed; if the mark is gone, row becomes -1 and nothing is
        // removed. Only a keg without a mark is removed by its remembered number.
        int row = replaceRow;
        if (!replaceMarka.isEmpty() && !findKegRow(kMarkaField, replaceMarka, &row))
            row = -1;
        const bool gone = row >= 0 && delRow(row);
        SysLog::logText(QStringLiteral("AddKegPiv::add zamena: %1 %2").arg(row).arg(gone));
        // Failing to remove the old keg does not undo the connection: the new row stays, rez keeps
        // code 0, and the cashier is only told.
        if (!gone) {
            const QString msg = QStringLiteral("Ошибка отключения кеги №%1").arg(replaceRow + 1);
            SysLog::logErrT(msg);
            static_cast<void>(errCase(kAddQ, msg, QStringLiteral("Продолжить"), QString(), true, win, false, false, 24, 1)); // one button: it only informs
        }
    }
    emit enter();
}

// Writes the new directory row and returns true only when it has been stored. Every failure opens
// an error and leaves rez alone.
bool AddKegPiv::addKegpiv()
{
    const QString notWritten = QStringLiteral("Ошибка записи в справочник кег. Кега не подключена.");
    if (!pduskorvex || !pduskorvex->kegDsr || !fileKesh) {
        error(QStringLiteral("AddKegPiv::addKegpiv no directory:"), notWritten);
        return false;
    }
    int row = -1;
    const QString mk = getMarka();
    // The lookup already tested this, but questions and date entry lie in between, so the mark is
    // tested again right before writing.
    if (findKegRow(kMarkaField, mk, &row)) {
        error(QStringLiteral("AddKegPiv::addKegpiv dubl:"), QStringLiteral("Такая марка уже есть. Запись №%1").arg(row + 1));
        return false;
    }
    kegOst = kegObm;
    // The list carries no field names, so its order has to follow the fields of kegDsr.
    const QStringList sl{kegKod, kegObm, kegOst, kegSrok, mk, errCode, errTxt, tag1265};
    // replaceInStrings() changes the list it is called on, so the log works on a copy and the
    // record keeps the real separators.
    SysLog::logText(QStringLiteral("AddKegPiv::addKegpiv sl: %1").arg(QStringList(sl).replaceInStrings(QChar(0x1D), QStringLiteral("<GS>")).join(QLatin1Char('|'))));
    int err = 0, errType = 0;
    QByteArray *rec = TabDsr::strListToRec(pduskorvex->kegDsr, sl, &err, true, &errType, false);
    // The keg is on the disk before the journal records its connection.
    const bool ok = rec && err < 0 && fileKesh->dobRecDurably(pduskorvex->kegFn, *rec);
    // The record returned by strListToRec() is owned here; deleting a null pointer is harmless.
    delete rec;
    SysLog::logText(QStringLiteral("AddKegPiv::addKegpiv ok: %1 %2 %3 %4").arg(ok).arg(kegOst).arg(err).arg(errType));
    if (!ok)
        error(QStringLiteral("AddKegPiv::addKegpiv not written:"), notWritten);
    return ok;
}
