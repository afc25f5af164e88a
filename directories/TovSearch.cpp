#include "directories/TovSearch.h"

#include "directories/SpravKorvexLink.h"
#include "directories/SpravTov.h"
#include "directories/SpravWgtBar.h"
#include "common/Globals.h"

QList<TovSearch::Key> TovSearch::order(const QString &mode, bool haveCode)
{
    if (!haveCode)
        return {ByBarcode};
    if (mode == QStringLiteral("код"))
        return {ByCode};
    if (mode == QStringLiteral("штрихкод"))
        return {ByBarcode};
    if (mode == QStringLiteral("код;штрихкод"))
        return {ByCode, ByBarcode};
    if (mode == QStringLiteral("штрихкод;код"))
        return {ByBarcode, ByCode};
    return {};
}

QByteArray TovSearch::inDirectory(const QString &mode, const QByteArray &entered, const QByteArray &codeText,
                                  int *found)
{
    *found = 0;
    if (!spravtov)
        return QByteArray();
    int count = 0;
    QByteArray rec;
    if (codeText.isEmpty()) {
        rec = spravtov->findBarCode(entered, nullptr, &count, rez_lastrec);
        *found = count;
        return count > 0 ? rec : QByteArray();
    }
    for (Key k : order(mode, true)) {
        count = 0;
        rec = k == ByCode ? spravtov->findTovCode(codeText, nullptr, &count, rez_lastrec)
                          : spravtov->findBarCode(codeText, nullptr, &count, rez_lastrec);
        if (count > 0)
            break;
    }
    SpravKorvexLink *link = SpravKorvexLink::current();
    if (count <= 0 && link) {
        count = 0;
        rec = link->findBarCode(entered, nullptr, &count, rez_lastrec, nullptr);
    }
    *found = count;
    return count > 0 ? rec : QByteArray();
}

bool TovSearch::weightBarcode(QByteArray *entered, QByteArray *codeText, bool qtyGiven, const QString &what,
                              int *weight, QString *error)
{
    *weight = -1;
    if (!spravwgtbar)
        return true;
    const TypeWDrez w = spravwgtbar->typeDiscWgt(*entered, 3, true);
    if (w.rc != 0) {
        *error = QCoreApplication::translate("TovSearch", "Разбор штрихкода: %1").arg(SpravWgtBar::getErrText(w.rc));
        return false;
    }
    if (w.type == QStringLiteral("товар"))
        return true;
    if (w.type == QStringLiteral("вес")) {
        *entered = w.barcode;
        if (w.wgtdop != -1 && qtyGiven) {
            *error = what + QCoreApplication::translate("TovSearch", ": запрещён ввод веса");
            return false;
        }
        if (w.wgtdop == -1 && !qtyGiven) {
            *error = what + QCoreApplication::translate("TovSearch", ": требуется ввод веса");
            return false;
        }
        *weight = w.wgtdop;
    }
    if (entered->size() <= (spravtov ? spravtov->kodMaxLen : 0))
        *codeText = *entered;
    return true;
}
