#include "discount/SkNo.h"

#include "directories/SpravWgtBar.h"

SkNo::SkNo(QObject *parent)
    : Skidka(parent)
{
}

int SkNo::init()
{
    return xRpt();
}

int SkNo::xRpt()
{
    return 0;
}

QString SkNo::getErrText(int code)
{
    if (code == rcNotSupported)
        return tr("Система скидок не установлена.");
    return code == 0 ? QString() : tr("Ошибка %1.").arg(code);
}

TypeTestDkRez SkNo::testDK(TypeWDrez code, JrnCurCh *receipt, Tellor *desk)
{
    Q_UNUSED(receipt)
    Q_UNUSED(desk)
    // Without a discount system no code is a card.
    TypeTestDkRez r;
    r.code = 1;
    r.kind = 5;
    r.card = code.barcode;
    r.source = code.srcin;
    return r;
}

TypeWDrez SkNo::typeDisc(QByteArray code, int source, JrnCurCh *receipt, Tellor *desk)
{
    Q_UNUSED(receipt)
    Q_UNUSED(desk)
    return typeAvt(code, source);
}

TypeWDrez SkNo::typeAvt(QByteArray code, int source)
{
    if (spravwgtbar)
        return spravwgtbar->typeDiscWgt(code, source, false);
    TypeWDrez r;
    r.type = QStringLiteral("товар");
    r.barcode = code;
    r.srcin = source;
    return r;
}

void SkNo::chekRpt(JrnCurCh *chek)
{
    Q_UNUSED(chek);
}
