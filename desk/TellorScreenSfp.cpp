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

// The program key of a touched key of a window's own block (number 0);
// empty for any other touch.
QString touchedKey(LetDigKbd *kbd, const TypeKXY &kxy)
{
    if (kxy.k != 0 || !kbd)
        return QString();
    TypeKey *tk = kbd->toTypekey(kxy);
    const QString pk = tk && tk->tip == 2 ? tk->pk : QString();
    delete tk;
    return pk;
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

void Tellor::kiSlfWins()
{
    KbdWid kw;
    // A window of its own, full screen, with one key block and a text area.
    auto dialog = [&](const QString &name, const QString &obj, const QString &block, const QString &blockObj,
                      QList<KeyToPkDescr> *keyMap, QStringList *help, Widget *wid, Widget *keys,
                      QList<PbKeyDescr> *pbKeys, LetDigKbd **kbd, QTextEdit **text) {
        float fx = 1.0f, fy = 1.0f;
        int w0 = 0, h0 = 0;
        const bool design = getResizeKoef(name, &fx, &fy, &w0, &h0);
        auto *dlg = new AvtWinDlg(name, keyMap, nullptr);
        // No parent: the window goes with the desk.
        connect(this, &QObject::destroyed, dlg, &QObject::deleteLater);
        dlg->hide();
        dlg->setWindowFlags(Qt::FramelessWindowHint);
        dlg->resize(design ? w0 : dk_width, design ? h0 : dk_height);
        *wid = kw.widkbdWidget(name, obj, nullptr, dlg, 0, nullptr, true, true);
        pbKeys->clear();
        *keys = kw.kbdWidget(name + block, blockObj, dlg, 0, pbKeys, true);
        *kbd = keys->widget ? new LetDigKbd(*keys, pbKeys, name + block, QString(), this) : nullptr;
        keyMap->clear();
        help->clear();
        if (!creKeyToPk(name, keyMap, help))
            qDebug() << "Tellor::kiSlfWins: no keys of" << name;
        *text = dlg->findChild<QTextEdit *>(QStringLiteral("Text"));
        wrapAnywhere(*text);
        return dlg;
    };

    // The quantity window, with the weight key when a scale is configured.
    const bool scale = vesi && !qobject_cast<WgNo *>(vesi);
    const QString vkName = kSlf + (scale ? QStringLiteral("Окно_кол-ва_весы") : QStringLiteral("Окно_кол-ва"));
    AvtWinDlg *vk = dialog(vkName, QStringLiteral("VvKolWin"), QStringLiteral("/Цифры"), QStringLiteral("Digit"),
                           &vkKeyToPk, &vkHelp, &vkWid, &vkDigits, &vkPbKeys, &vkKbd, &vkTextEdit);
    vkDlg = vk;
    connect(vk, &AvtWinDlg::kbkxy, this, &Tellor::vkkxy);
    connect(vk, &AvtWinDlg::snInPsKey, this, &Tellor::slvkInPsKey);
    vkNazv = vk->findChild<QLabel *>(QStringLiteral("Nazv"));
    if (vkNazv)
        vkNazv->setText(QStringLiteral("Введите количество \r\nи нажмите кнопку \"В\".\r\n")
                        + QStringLiteral("Для отказа от товара введите 0\r\n и нажмите кнопку \"В\"."));

    // The welcome screen.
    AvtWinDlg *bg = dialog(kSlf + QStringLiteral("Начало"), QStringLiteral("BegWin"), QStringLiteral("/Начать"),
                           QStringLiteral("Begin"), &bgKeyToPk, &bgHelp, &bgWid, &bgBegin, &bgPbKeys, &bgKbd,
                           &bgTextEdit);
    bgDlg = bg;
    connect(bg, &AvtWinDlg::kbkxy, this, &Tellor::bgkxy);
    connect(bg, &AvtWinDlg::snInPsKey, this, &Tellor::slbgInPsKey);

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

    // A window without its text area or keys is not shown: its users ask
    // for each part.
    const bool ok = vkTextEdit && bgTextEdit && slfInfoText && vkKbd && bgKbd;
    if (ok)
        SysLoad::logText(QStringLiteral("Tellor::kiSlfWins: %1 %2").arg(vkName).arg(ok));
    else
        SysLoad::logErrT(QStringLiteral("Tellor::kiSlfWins: окна самообслуживания %1 неполны").arg(vkName));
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
    const QString pk = touchedKey(bgKbd, kxy);
    if (!pk.isEmpty())
        bgksk(pk);
}

void Tellor::slbgInPsKey(InPsKey key)
{
    key.pk == QLatin1String("HELPKLAV") ? slfHelp(&bgHelp) : bgksk(key.pk);
}

void Tellor::vkkxy(TypeKXY kxy)
{
    const QString pk = touchedKey(vkKbd, kxy);
    if (!pk.isEmpty())
        vkksk(pk);
}

void Tellor::slvkInPsKey(InPsKey key)
{
    key.pk == QLatin1String("HELPKLAV") ? slfHelp(&vkHelp) : vkksk(key.pk);
}
