// The link's keg directory: the table "Кеги пива" of the back office, one
// row per keg connected to a tap, and the unit of measure that gives a
// keg's volume.
#include "exchange/korvex/DusKorvex.h"

#include "common/SysLog.h"
#include "directories/DkvSearch.h"
#include "directories/SpravTov.h"
#include "settings/SettingsLookup.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDate>
#include <QDebug>

namespace {

const QString kKegFolder = QStringLiteral("Доп. учётная система/Tellor Korvex/");
const QString kKegTable = QStringLiteral("Кеги пива");

QString fieldText(QByteArray* rec, BinTabDsr* dsr, const char* name)
{
    return TabDsr::reprFromRec(rec, dsr, QString::fromUtf8(name), QString()).trimmed();
}

} // namespace

bool DusKorvex::initKegpiv()
{
    bool ok = true;
    kegFn.clear();
    kegDsr = setDsrFnDflt(kKegFolder, kKegTable, &kegFn, &ok);
    if (!ok || !kegDsr)
        kegFn.clear();
    if (!kegFn.isEmpty() && fileKesh) {
        // Read from the disk each time: the keg dialog changes the rows.
        if (fileKesh->setFileAttrIfNew(kegFn, kegDsr, false, false) < 0 || fileKesh->setFileDsr(kegFn, kegDsr) < 0
            || (!fileKesh->isFileExists(kegFn) && fileKesh->creFileDflt(kegFn) != 0)) {
            SysLog::logErrT(QStringLiteral("DusKorvex::initKegpiv: не создан справочник кегов <%1>.").arg(kegFn));
            ok = false;
        }
    }
    qDebug() << "DusKorvex::initKegpiv:" << ok << kegFn;
    return ok && !kegFn.isEmpty();
}

void DusKorvex::kegpivLoad()
{
    if (kegFn.isEmpty() || !kegDsr || !fileKesh || kegDsr->recLen <= 0)
        return;
    const QByteArray all = fileKesh->getFile(kegFn).value_or(QByteArray());
    const int len = kegDsr->recLen;
    QList<Kegpiv> rows;
    for (int at = 0; at + len <= all.size(); at += len) {
        QByteArray rec = all.mid(at, len);
        Kegpiv k;
        k.kod = fieldText(&rec, kegDsr, "код");
        k.vol = TabDsr::intFromRec(&rec, TabDsr::getBinFldDsr(QStringLiteral("объём"), kegDsr->flds));
        k.ost = TabDsr::intFromRec(&rec, TabDsr::getBinFldDsr(QStringLiteral("остаток"), kegDsr->flds));
        // The desk reads expiry dates as "dd.MM.yy".
        const QDate d = QDate::fromString(fieldText(&rec, kegDsr, "срок годности"), QStringLiteral("dd-MM-yy"));
        k.srok = d.isValid() ? d.toString(QStringLiteral("dd.MM.yy")) : QString();
        k.marka = fieldText(&rec, kegDsr, "марка");
        k.errCode = TabDsr::intFromRec(&rec, TabDsr::getBinFldDsr(QStringLiteral("код ошибки ПЧЗ"), kegDsr->flds));
        k.teg1265 = fieldText(&rec, kegDsr, "тег1265");
        k.errText = fieldText(&rec, kegDsr, "текст ошибки ПЧЗ");
        rows << k;
    }
    kegpiv = rows;
}

bool DusKorvex::kegpivSave()
{
    if (kegFn.isEmpty() || !kegDsr || !fileKesh)
        return true;
    // The rows as they stand in the file, changed where the list changed
    // them.
    const QByteArray old = fileKesh->getFile(kegFn).value_or(QByteArray());
    const int len = kegDsr->recLen;
    QByteArray out;
    for (const Kegpiv& k : qAsConst(kegpiv)) {
        QByteArray rec = kegDsr->dfltRec;
        for (int at = 0; at + len <= old.size(); at += len) {
            QByteArray r = old.mid(at, len);
            if (fieldText(&r, kegDsr, "марка") == k.marka && fieldText(&r, kegDsr, "код") == k.kod) {
                rec = r;
                break;
            }
        }
        // a keg whose code or mark does not fit its row is not saved half
        if (!TabDsr::reprToRec(k.kod, &rec, kegDsr, QStringLiteral("код"))
            || !TabDsr::reprToRec(k.marka, &rec, kegDsr, QStringLiteral("марка"))) {
            lastMsg(102, QStringLiteral("Ошибка записи справочника кегов: кега %1 не помещается в строку.").arg(k.marka));
            return false;
        }
        // the tag and the check's text only inform: the keg is kept without them
        if (!TabDsr::reprToRec(k.teg1265, &rec, kegDsr, QStringLiteral("тег1265"))
            || !TabDsr::reprToRec(k.errText, &rec, kegDsr, QStringLiteral("текст ошибки ПЧЗ")))
            SysLog::logErrT(QStringLiteral("Справочник кегов: тег 1265 или текст ошибки кеги %1 не записан.").arg(k.marka));
        TabDsr::intToRec(k.vol, &rec, TabDsr::getBinFldDsr(QStringLiteral("объём"), kegDsr->flds));
        TabDsr::intToRec(k.ost, &rec, TabDsr::getBinFldDsr(QStringLiteral("остаток"), kegDsr->flds));
        TabDsr::intToRec(k.errCode, &rec, TabDsr::getBinFldDsr(QStringLiteral("код ошибки ПЧЗ"), kegDsr->flds));
        const QDate d = QDate::fromString(k.srok, QStringLiteral("dd.MM.yy"));
        if (!TabDsr::reprToRec(d.isValid() ? d.toString(QStringLiteral("dd-MM-yy")) : QStringLiteral("00-00-00"), &rec,
                               kegDsr, QStringLiteral("срок годности"))) {
            lastMsg(102, QStringLiteral("Ошибка записи справочника кегов: срок годности кеги %1.").arg(k.marka));
            return false;
        }
        out += rec;
    }
    if (fileKesh->setFile(kegFn, out))
        return true;
    lastMsg(102, QStringLiteral("Ошибка записи справочника кегов."));
    return false;
}

QString DusKorvex::getNameKegpiv(int row)
{
    kegpivLoad();
    if (row < 0 || row >= kegpiv.size() || !spravtov)
        return QString();
    int ost = 0, count = 0;
    const QByteArray tov = findAllTovCodeDkv(kegpiv.at(row).kod.toLocal8Bit(), &ost, &count);
    return count > 0 ? spravtov->nameFromRecord(tov).trimmed() : QString();
}

