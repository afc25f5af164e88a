#include "ui/ComboButton.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>

#include "app/SysLoad.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "ui/LetDigKbd.h"
#include "ui/ProgStyles.h"
#include "ui/StdWin.h"
#include "ui/WidGeometry.h"

namespace {

const char kAltName[] = "Список альтернатив";

// The point size of a screen-kind font description, or -1.
int fontSizeOf(const QString &name)
{
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(name) : nullptr;
    if (!rel || !progStyles)
        return -1;
    bool ok = false;
    const WidFont f = progStyles->getWidFont(rel->rel, &ok);
    return ok ? f.size : -1;
}

} // namespace

ComboButton::ComboButton(QWidget *parent, bool *ok, int topPos, int width, const QString &place, bool title)
    : QPushButton(parent), top(topPos), winWidth(width), placement(place), withTitle(title)
{
    if (ok)
        *ok = false;
    qDebug() << "ComboButton::ComboButton:" << top << winWidth << placement << withTitle;
    const QString name = QString::fromUtf8(kAltName);
    if (!creKeyToPk(name, &keyTable, &help))
        return;

    win = new StdWin(QStringLiteral("ComboButton"), &keyTable, parent);
    win->setWindowFlags(Qt::FramelessWindowHint);
    if (parent) {
        resizeWidgetOnParentVI(win, parent);
        win->setGeometry(win->x(), top, winWidth, parent->height() - top);
    }
    win->hide();

    bool built = false;
    altWin = setAltWin(name, QStringLiteral("ComboList"), win, 10, &built);
    if (!built)
        return;
    connect(altWin.lstWid, &QListWidget::currentRowChanged, this, &ComboButton::slCurrentRowChanged);
    connect(altWin.lstWid, &QListWidget::itemDoubleClicked, this, &ComboButton::slitemDoubleClicked);
    altWinZakr(altWin);

    QWidget *mainW = altWin.mainWin.widget;
    poleNazv = mainW->findChild<QLabel *>(QStringLiteral("PoleNazv"));
    enumObraz = mainW->findChild<QPushButton *>(QStringLiteral("EnumObraz"));
    if (!poleNazv || !enumObraz) {
        SysLoad::logErrT(QStringLiteral("Список альтернатив. Нет подокон PoleNazv или EnumObraz."));
        return;
    }
    const int fs = fontSizeOf(name + QStringLiteral("/Осн. окно/Шрифт/EnumObraz/") + dk_type);
    if (fs > 0)
        setWidgetPointSize(enumObraz, fs);
    if (withTitle) {
        const int bottom = altWin.lstWid->geometry().bottom();
        altWin.lstWid->setGeometry(altWin.lstWid->x(), altWin.lstWid->y() + poleNazv->height(),
                                   altWin.lstWid->width(), bottom - altWin.lstWid->y() - poleNazv->height() + 1);
    } else {
        poleNazv->hide();
        enumObraz->hide();
    }
    connect(win, &StdWin::kbkxy, this, &ComboButton::kxy);
    connect(win, &StdWin::snInPsKey, this, &ComboButton::slInPsKey);

    if (dk_type != QLatin1String("dkap9") && dk_type != QLatin1String("dk10") && dk_type != QLatin1String("dk15")) {
        const int mw = mainW->width();
        const int mh = mainW->height();
        const int ch = altWin.vibWin.widget ? altWin.vibWin.widget->height() : 0;
        const int t = withTitle ? poleNazv->height() : 0;
        const int s = win->height();
        const int need = ch + t + mh;
        const float fx = mw < winWidth && mw > 0 ? float(winWidth) / mw : 1.0f;
        const float fy = need == s || need <= 0 ? 1.0f : float(s) / need;
        if (fx != 1.0f || fy != 1.0f) {
            Widget all;
            all.widget = win;
            resizeAllWidgetInWidK(&all, fx, fy, QString(), false);
        }
    }
    if (placement == QLatin1String("CENTER") && parent)
        win->move((parent->width() - win->width()) / 2, win->y());
    const int lfs = fontSizeOf(name + QStringLiteral("/Осн. окно/LstWid/") + dk_type);
    if (lfs > 0)
        setWidgetPointSize(altWin.lstWid, lfs);
    flOpen = false;
    qDebug() << "ComboButton::/ComboButton:";
    if (ok)
        *ok = true;
}

ComboButton::~ComboButton()
{
    delete win.data();
}

void ComboButton::setAltWinItems(const QString &title, const QStringList &values, int index)
{
    if (!altWin.lstWid || !win)
        return;
    altWin.lstWid->clear();
    altWin.lstWid->addItems(values);
    altWin.lstWid->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    altWin.lstWid->setFocus();
    if (withTitle && poleNazv && enumObraz) {
        poleNazv->setText(title);
        enumObraz->setText(values.value(index));
        enumObraz->setIcon(QIcon(srabPath + QStringLiteral("/icon/vniz_ser.png")));
    }
    altWinOtkr(altWin);
    altWin.curRow = altWin.lstWid->currentRow();
    win->show();
    flOpen = true;
}

void ComboButton::setAltWinParams(const QString &title, const QStringList &values, int index)
{
    nextTitle = title;
    nextValues = values;
    nextIndex = index;
}

void ComboButton::openWin()
{
    if (!win)
        return;
    if (!nextValues.isEmpty()) {
        setAltWinItems(nextTitle, nextValues, nextIndex);
        return;
    }
    win->show();
    if (altWin.lstWid)
        altWin.lstWid->setFocus();
    flOpen = true;
}

void ComboButton::closeWin()
{
    if (win)
        win->hide();
    flOpen = false;
}

void ComboButton::slCurrentRowChanged(int row)
{
    altWin.curRow = row;
}

void ComboButton::slitemDoubleClicked(QListWidgetItem *)
{
    altWin.curRow = altWin.lstWid->currentRow();
    emit enter(altWin.curRow);
}

void ComboButton::slInPsKey(InPsKey key)
{
    QListWidget *lw = altWin.lstWid;
    if (!lw)
        return;
    if (key.pk == QLatin1String("VVERH")) {
        if (lw->currentRow() >= 1)
            lw->setCurrentRow(lw->currentRow() - 1);
        lw->setFocus();
    } else if (key.pk == QLatin1String("VNIZ")) {
        if (lw->currentRow() + 1 < lw->count())
            lw->setCurrentRow(lw->currentRow() + 1);
        lw->setFocus();
    } else if (key.pk == QLatin1String("VIBOR")) {
        emit enter(altWin.curRow);
    } else if (key.pk == QLatin1String("VIHOD")) {
        emit esc();
    }
}

QString ComboButton::choicePk(int c) const
{
    switch (c) {
    case Qt::Key_Escape:
        return QStringLiteral("VIHOD");
    case Qt::Key_Enter:
    case Qt::Key_Return:
        return QStringLiteral("VIBOR");
    case Qt::Key_Up:
        return QStringLiteral("VVERH");
    case Qt::Key_Down:
        return QStringLiteral("VNIZ");
    default:
        return QString();
    }
}

void ComboButton::kxy(TypeKXY kxyp)
{
    if (!altWin.kbd)
        return;
    QKeyEvent *ev = altWin.kbd->toKeyEvent(kxyp);
    if (!ev)
        return;
    const int c = ev->key() + int(ev->modifiers());
    delete ev;
    const QString pk = choicePk(c);
    if (!pk.isEmpty())
        slInPsKey(InPsKey(pk, c, InPsKey::Keyboard, QString()));
}

void ComboButton::keyPressEvent(QKeyEvent *ev)
{
    const int c = ev->key() + int(ev->modifiers());
    if (flOpen) {
        const QString pk = choicePk(c);
        if (!pk.isEmpty()) {
            slInPsKey(InPsKey(pk, c, InPsKey::Keyboard, QString()));
            return;
        }
    } else if (ev->key() == Qt::Key_Enter || ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Up
               || ev->key() == Qt::Key_Down) {
        emit keyUpr(ev);
        return;
    }
    QPushButton::keyPressEvent(ev);
}
