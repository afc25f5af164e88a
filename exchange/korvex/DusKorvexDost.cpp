// The delivery prices of the back office ("Доставка:товары") as the
// discount system looks them up.

#include "exchange/korvex/DusKorvex.h"

#include "tables/FileKesh.h"

int DusKorvex::findDostTov(const QString &text, int *price)
{
    if (price)
        *price = 0;
    const QString t = text.trimmed();
    if (t.isEmpty() || !fileKesh || dostTovFn.isEmpty())
        return 1;
    const int rows = fileKesh->getRowsOfFile(dostTovFn, false);
    const QString fmt = QStringLiteral("0,r, ");
    for (int r = 0; r < rows; ++r) {
        if (fileKesh->getReprFromFile(dostTovFn, r, QStringLiteral("штрихкод"), fmt).trimmed() == t
            || fileKesh->getReprFromFile(dostTovFn, r, QStringLiteral("код"), fmt).trimmed() == t) {
            if (price)
                *price = fileKesh->getIntFromFile(dostTovFn, r, QStringLiteral("цена"));
            return 0;
        }
    }
    return 1;
}
