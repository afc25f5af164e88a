// The two request windows of the receipt flows: the invoice-data window
// that asks for a number or a date, and the yes/no confirmation window.
// The windows live on the window floor; their key rules are here.

#include "exchange/korvex/DusKorvex.h"

namespace {

DusKorvex::TnzeWinHook& tnzeWin()
{
    static DusKorvex::TnzeWinHook hook;
    return hook;
}

DusKorvex::ZaprWinHook& zaprWin()
{
    static DusKorvex::ZaprWinHook hook;
    return hook;
}

} // namespace

DusKorvex::TnzeWinHook DusKorvex::setTnzeWinHook(TnzeWinHook hook)
{
    TnzeWinHook old = tnzeWin();
    tnzeWin() = std::move(hook);
    return old;
}

DusKorvex::ZaprWinHook DusKorvex::setZaprWinHook(ZaprWinHook hook)
{
    ZaprWinHook old = zaprWin();
    zaprWin() = std::move(hook);
    return old;
}

int DusKorvex::kskTnze(const QString& pk)
{
    if (pk == QLatin1String("ESC") || pk == QLatin1String("SBROS"))
        return ReqCancel;
    if (pk == QLatin1String("BS")) {
        tnzeText.chop(1);
        return ReqShow;
    }
    if (pk == QLatin1String("ITOG") || pk == QLatin1String("ENTER"))
        return ReqOk;
    tnzeText += pk;
    return ReqShow;
}

int DusKorvex::kskZapr(const QString& pk)
{
    if (pk == QLatin1String("ESC") || pk == QLatin1String("SBROS"))
        return ReqCancel;
    if (pk == QLatin1String("ITOG") || pk == QLatin1String("ENTER"))
        return ReqOk;
    return ReqNone;
}

int DusKorvex::priemTovNaklZaprosExec(const QString& caption, const QString& prompt, QString* text)
{
    tnzeText.clear();
    QString typed;
    const int rc = tnzeWin() ? tnzeWin()(tr("Накладная от %1").arg(caption), prompt, &typed) : 1;
    if (text)
        *text = rc == 0 ? typed : QString();
    return rc == 0 ? 0 : 1;
}

int DusKorvex::priemZaprosExec(const QString& title, const QString& text)
{
    return zaprWin() && zaprWin()(title, text) == 0 ? 0 : 1;
}

namespace {

DusKorvex::ZaprosWinMaker& zaprosMaker()
{
    static DusKorvex::ZaprosWinMaker maker;
    return maker;
}

} // namespace

DusKorvex::ZaprosWinMaker DusKorvex::setZaprosWinMaker(ZaprosWinMaker maker)
{
    ZaprosWinMaker old = zaprosMaker();
    zaprosMaker() = std::move(maker);
    return old;
}

void DusKorvex::priemTovNaklZaprosInit(bool sized, int width, int height)
{
    if (zaprosMaker())
        zaprosMaker()(this, true, sized, width, height);
}

void DusKorvex::priemZaprosInit(bool sized, int width, int height)
{
    if (zaprosMaker())
        zaprosMaker()(this, false, sized, width, height);
}
