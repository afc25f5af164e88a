// The parts of the desk screen that only a catering or a self-service desk
// has: the quick-goods key block beside the receipt, and the self-service
// windows (the welcome screen, the quantity window of the last goods and the
// card hint over the receipt), all built from their screen descriptions.

#include "desk/Tellor.h"

#include <QDebug>
#include <QLabel>
#include <QTextEdit>
#include <QTextOption>

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "devices/WgNo.h"
#include "devices/Wgt.h"
#include "settings/NastrTerm.h"
#include "settings/SfpBar.h"
#include "ui/AvtWinDlg.h"
#include "ui/HelpKlav.h"
#include "ui/KasWin.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/SfpBarKbd.h"
#include "ui/WidGeometry.h"

namespace {

const QString kSlf = QStringLiteral("Кассир/Самообслуживание/");

void wrapAnywhere(QTextEdit *t)
{
    if (t)
        t->setWordWrapMode(QTextOption::WrapAnywhere);
}

} // namespace

bool Tellor::quickGoods() const
{
    return sfpBarOk && nastrterm && nastrterm->getSfpBar();
}

void Tellor::kiBkKlav()
{
    bkKlav = Widget();
    bkKbd = nullptr;
    if (!quickGoods() || !sfpbar)
        return;
    const QString name = sfpbar->getReprOpt(QStringLiteral("ширина быстрой клавиатуры"))
                                 == QStringLiteral("во весь экран")
                             ? QStringLiteral("Кассир/Осн.окно/Быстр.клав.окно.Во_весь_экран")
                             : QStringLiteral("Кассир/Осн.окно/Быстр.клав.окно");
    if (!sfpBarKbd)
        sfpBarKbd = new SfpBarKbd(sfpbar, this);
    // The panel names its block after the name it is given: "BkKlav".
    const bool ok = sfpBarKbd->creKbd(name, QString(), kasWin, &bkKlav, bkKeyBase, &kasPbKeys);
    SysLoad::logText(QStringLiteral("Tellor::kiBkKlav: %1 %2").arg(name).arg(ok));
    if (bkKlav.widget) {
        setWidHidden(bkKlav);
        bkKbd = new LetDigKbd(bkKlav, &kasPbKeys, QString(), QString(), this);
    }
}

bool Tellor::kiSlfWins()
{
    KbdWid kw;
    auto dialog = [&](const QString &name, const QString &obj, QList<KeyToPkDescr> *keyMap, Widget *wid) {
        float fx = 1.0f, fy = 1.0f;
        int w0 = 0, h0 = 0;
        const bool design = getResizeKoef(name, &fx, &fy, &w0, &h0);
        auto *dlg = new AvtWinDlg(name, keyMap, nullptr);
        dlg->hide();
        dlg->setWindowFlags(Qt::FramelessWindowHint);
        dlg->resize(design ? w0 : dk_width, design ? h0 : dk_height);
        *wid = kw.widkbdWidget(name, obj, nullptr, dlg, 0, nullptr, true, true);
        return dlg;
    };

    // The quantity window, with the weight key when a scale is configured.
    const bool scale = vesi && !qobject_cast<WgNo *>(vesi);
    const QString vkName = kSlf + (scale ? QStringLiteral("Окно_кол-ва_весы") : QStringLiteral("Окно_кол-ва"));
    AvtWinDlg *vk = dialog(vkName, QStringLiteral("VvKolWin"), &vkKeyToPk, &vkWid);
    vkDlg = vk;
    vkPbKeys.clear();
    vkDigits = kw.kbdWidget(vkName + QStringLiteral("/Цифры"), QStringLiteral("Digit"), vk, 0, &vkPbKeys, true);
    vkKbd = vkDigits.widget ? new LetDigKbd(vkDigits, &vkPbKeys, vkName + QStringLiteral("/Цифры"), QString(), this)
                            : nullptr;
    connect(vk, &AvtWinDlg::kbkxy, this, &Tellor::vkkxy);
    connect(vk, &AvtWinDlg::snInPsKey, this, &Tellor::slvkInPsKey);
    vkKeyToPk.clear();
    vkHelp.clear();
    if (!creKeyToPk(vkName, &vkKeyToPk, &vkHelp))
        qDebug() << "Tellor::kiSlfWins: no keys of" << vkName;
    vkTextEdit = vk->findChild<QTextEdit *>(QStringLiteral("Text"));
    wrapAnywhere(vkTextEdit);
    vkNazv = vk->findChild<QLabel *>(QStringLiteral("Nazv"));
    if (vkNazv)
        vkNazv->setText(QStringLiteral("Введите количество \r\nи нажмите кнопку \"В\".\r\n")
                        + QStringLiteral("Для отказа от товара введите 0\r\n и нажмите кнопку \"В\"."));

    // The welcome screen.
    const QString bgName = kSlf + QStringLiteral("Начало");
    AvtWinDlg *bg = dialog(bgName, QStringLiteral("BegWin"), &bgKeyToPk, &bgWid);
    bgDlg = bg;
    bgPbKeys.clear();
    bgBegin = kw.kbdWidget(bgName + QStringLiteral("/Начать"), QStringLiteral("Begin"), bg, 0, &bgPbKeys, true);
    bgKbd = bgBegin.widget ? new LetDigKbd(bgBegin, &bgPbKeys, bgName + QStringLiteral("/Начать"), QString(), this)
                           : nullptr;
    connect(bg, &AvtWinDlg::kbkxy, this, &Tellor::bgkxy);
    connect(bg, &AvtWinDlg::snInPsKey, this, &Tellor::slbgInPsKey);
    bgKeyToPk.clear();
    bgHelp.clear();
    if (!creKeyToPk(bgName, &bgKeyToPk, &bgHelp))
        qDebug() << "Tellor::kiSlfWins: no keys of" << bgName;
    bgTextEdit = bg->findChild<QTextEdit *>(QStringLiteral("Text"));
    wrapAnywhere(bgTextEdit);

    // The card hint over the receipt. It keeps the size its description
    // gives it: the design size of the whole screen would cover the keys.
    slfInfoWid = kw.widkbdWidget(kSlf + QStringLiteral("НачКарта"), QStringLiteral("SlfDisc"), kasWin, nullptr, 2000,
                                 &kasPbKeys, true, true);
    slfInfo = slfInfoWid.frame ? slfInfoWid.frame : slfInfoWid.widget;
    if (slfInfoWid.widget)
        setWidHidden(slfInfoWid);
    slfInfoText = slfInfoWid.widget ? slfInfoWid.widget->findChild<QTextEdit *>(QStringLiteral("Text")) : nullptr;
    wrapAnywhere(slfInfoText);
    for (QTextEdit *t : {vkTextEdit, bgTextEdit, slfInfoText})
        if (t) {
            t->setReadOnly(true);
            t->setFocusPolicy(Qt::NoFocus);
        }

    const bool ok = vkTextEdit && bgTextEdit && slfInfoText && vkKbd && bgKbd;
    SysLoad::logText(QStringLiteral("Tellor::kiSlfWins: %1 %2").arg(vkName).arg(ok));
    return ok;
}

void Tellor::slfHelp(QStringList *help)
{
    if (!help || help->isEmpty())
        return;
    bool ok = false;
    HelpKlav h(help, QStringLiteral("Справка по клавишам"), nullptr, &ok, 0, QString());
    if (ok)
        h.exec();
}

void Tellor::bgkxy(TypeKXY kxy)
{
    if (kxy.k != 0 || !bgKbd)
        return;
    TypeKey *tk = bgKbd->toTypekey(kxy);
    if (tk && tk->tip == 2)
        bgksk(tk->pk);
    delete tk;
}

void Tellor::slbgInPsKey(InPsKey key)
{
    if (key.pk == QLatin1String("HELPKLAV"))
        slfHelp(&bgHelp);
    else
        bgksk(key.pk);
}

void Tellor::vkkxy(TypeKXY kxy)
{
    if (kxy.k != 0 || !vkKbd)
        return;
    TypeKey *tk = vkKbd->toTypekey(kxy);
    if (tk && tk->tip == 2)
        vkksk(tk->pk);
    delete tk;
}

void Tellor::slvkInPsKey(InPsKey key)
{
    if (key.pk == QLatin1String("HELPKLAV"))
        slfHelp(&vkHelp);
    else
        vkksk(key.pk);
}
