/*
 * Builds a window's on-screen keyboard from its description and forwards calls to the LetDigKbd
 * that drives it. init reads the keyboard type from a setting, uprInit turns that type into the
 * third-row lists, and the driver is then given the widget block, the key list and those lists.
 * Until init succeeds kbd stays null, and the calls that go through it do nothing or return 0 or
 * null.
 */
#include "ui/StdKlav.h"

#include <QDebug>
#include <QKeyEvent>
#include <QWidget>

#include "common/EscapeLookup.h"
#include "settings/SettingsLookup.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"

namespace {
const char kName[] = "Стандартная клавиатура";
}

StdKlav::StdKlav(QObject *parent) : QObject(parent) {}

StdKlav::~StdKlav()
{
    // The driver was given the address of keys, so it is deleted before the pkList objects, which
    // this class frees by hand.
    delete kbd;
    for (PbKeyDescr &d : keys)
        delete d.pkList;
}

void StdKlav::uprInit()
{
    // Cleared first, so that any other type leaves all three lists empty.
    row3Names.clear();
    row3Pks.clear();
    row3Icons.clear();
    if (type != tr("альтернативная"))
        return;
    // The lists run in parallel, ten entries each. Empty icon fields hold the places: index 3,
    // PgUp, pairs with PGUP and has no icon.
    row3Names = QStringLiteral("Tab,Up,Down,PgUp,PgDn,Left,Right,Del,ToHome,ToEnd").split(QLatin1Char(','));
    row3Pks = QStringLiteral("TAB,UP,DN,PGUP,PGDN,LEFT,RIGHT,DELETE,CTRL+HOME,CTRL+END").split(QLatin1Char(','));
    row3Icons = QStringLiteral(",vverh_ser_mal.png,vniz_ser_mal.png,,,vlevo_ser_mal.png,vpravo_ser_mal.png,,"
                               "vnachalo_ser_mal.png,vkonec_ser_mal.png")
                    .split(QLatin1Char(','));
}

bool StdKlav::init(QWidget *parent)
{
    parentW = parent;
    if (!parent)
        return false;
    const QString name = QString::fromUtf8(kName);
    type = getKompParam(name, tr("тип"));
    qDebug() << "StdKlav::init tip:" << type;
    // Depends on type, read just above.
    uprInit();
    KbdWid kw;
    block = kw.widkbdWidget(name, QStringLiteral("LetterKlav"), parent, nullptr, 0, &keys, true, false, false);
    // Without its description the window has no keyboard to drive.
    if (!block.widget)
        return false;
    // The keys answer the window that owns the keyboard, also when it is
    // built inside one of the window's widgets.
    KbdWid::connectKeys(block.widget);
    kbd = new LetDigKbd(block, &keys, name, type);
    if (type == tr("альтернативная")) {
        kbd->setRow3Name(row3Names);
        kbd->setRow3Pk(row3Pks);
        kbd->setRow3Icon(row3Icons);
    }
    qDebug() << "StdKlav::/init:" << kbd << block.widget->geometry();
    return true;
}

int StdKlav::fkReset(int width)
{
    return kbd ? kbd->fkReset(width) : 0;
}

void StdKlav::fkClear(int width)
{
    if (kbd)
        kbd->fkClear(width);
}

int StdKlav::fkWidth() const
{
    return kbd ? kbd->fkWidth() : 0;
}

QPushButton *StdKlav::setFK(int n, int span, const QString &caption, int pointSize, const QString &pk,
                            const QString &style)
{
    return kbd ? kbd->setFK(n, span, caption, pointSize, pk, style) : nullptr;
}

void StdKlav::balansPsFk()
{
    if (kbd)
        kbd->balansPsFk();
}

void StdKlav::setShiftFK(int n, const QString &caption)
{
    if (kbd)
        kbd->setShiftFK(n, caption);
}

void StdKlav::setKeyName(const QString &pk, const QString &caption, QFont *font, bool keepSize)
{
    if (kbd)
        kbd->setKeyName(pk, caption, font, keepSize);
}

void StdKlav::setKeyNameForEnter(const QString &caption, QFont *font, bool keepSize)
{
    // For any other type the call is silently ignored.
    if (kbd && type == tr("стандартная"))
        kbd->setKeyName(QStringLiteral("ENTER"), caption, font, keepSize);
}

void StdKlav::setUprKlavVis(bool visible)
{
    if (kbd)
        kbd->setUprKlavVis(visible);
}

QKeyEvent *StdKlav::toKeyEvent(const TypeKXY &kxy)
{
    return kbd ? kbd->toKeyEvent(kxy) : nullptr;
}

QString StdKlav::getPk(const TypeKXY &kxy)
{
    // Searches keys directly, without kbd; the :: is needed because this method hides the free
    // function.
    return ::getPk(kxy, &keys);
}

void StdKlav::chgRusLat()
{
    if (kbd)
        kbd->setRusLatExt();
}
