#include "directories/DkvSearch.h"

#include "directories/SpravKorvexLink.h"
#include "directories/SpravTov.h"
#include "settings/NastrTerm.h"

namespace {

// Goods records of the directory plus those of the Korvex link.
QByteArray findAllDkv(const QByteArray& key, int* ost, int* count, bool byBarcode)
{
    int cnt = 0;
    QByteArray res;
    if (spravtov) {
        res = byBarcode ? spravtov->findAllBarCode(key, nullptr, &cnt)
                        : spravtov->findAllTovCode(key, nullptr, &cnt);
    }
    if (SpravKorvexLink *link = SpravKorvexLink::current()) {
        const int tovLen = spravtov ? spravtov->recLen : 0;
        const QByteArray tmpl = tovLen > 0 ? res.left(tovLen) : QByteArray();
        int dcnt = 0;
        const QByteArray dres = byBarcode ? link->findAllBarCode(key, &dcnt, tmpl)
                                          : link->findAllTovCode(key, &dcnt, tmpl);
        res.append(dres);
        cnt += dcnt;
    }
    if (count)
        *count = cnt;
    if (ost) {
        *ost = 0;
        if (cnt != 0 && nastrterm && nastrterm->uchetOst() && spravtov)
            *ost = spravtov->ostatokFromRecord(res.left(spravtov->recLen));
    }
    return res;
}

} // namespace

QByteArray findAllBarCodeDkv(const QByteArray& barcode, int* ost, int* count)
{
    return findAllDkv(barcode, ost, count, true);
}

QByteArray findAllTovCodeDkv(const QByteArray& code, int* ost, int* count)
{
    return findAllDkv(code, ost, count, false);
}
