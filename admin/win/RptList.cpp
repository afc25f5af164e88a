#include "admin/win/RptList.h"

#include "admin/win/ListWinParts.h"
#include "ui/PopupWins.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const int kRowHeight = ListWinParts::rowHeight;
const int kMinWidth = 520;
const int kMinHeight = 560;
} // namespace

RptList::RptList(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("RptList"));
    QVBoxLayout *lay = ListWinParts::begin(this);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("RptList { border: 2px solid rgb(110,110,110); }"));
    lbTitle = ListWinParts::addTitle(this, lay);
    list = ListWinParts::addList(this, lay);
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem *) { emit enter(currentRow()); });
    ListWinParts::addKeys(this, lay, &pbOk, &pbEsc);
    connect(pbOk, &QPushButton::clicked, this, [this] { emit enter(currentRow()); });
    connect(pbEsc, &QPushButton::clicked, this, [this] { emit esc(); });
    setMinimumSize(kMinWidth, kMinHeight);
    hide();
}

RptList::RptList(QWidget *parent, bool *ok, int width, const QString &placement_)
    : RptList(parent)
{
    fixedWidth = qMax(0, width);
    placement = placement_;
    if (ok)
        *ok = list && lbTitle && pbOk && pbEsc;
}

void RptList::setLstWinItems(const QString &title, const QStringList &items, int row)
{
    lbTitle->setText(title);
    list->clear();
    list->addItems(items);
    if (row >= 0 && row < list->count())
        list->setCurrentRow(row);
    openWin();
}

void RptList::openWin()
{
    place();
    show();
    raise();
    activateWindow();
    list->setFocus(Qt::OtherFocusReason);
}

void RptList::closeWin()
{
    const bool had = isVisible();
    hide();
    // The keyboard goes back to the window below, also without a window
    // manager to hand it back.
    if (had)
        bringForward(parentWidget());
}

int RptList::currentRow() const
{
    return list->currentRow();
}

void RptList::place()
{
    QWidget *p = parentWidget();
    if (!p)
        return;
    const QRect r = p->geometry();
    const int w = fixedWidth > 0 ? fixedWidth : qMax(kMinWidth, r.width() / 2);
    // Every row in sight when the parent has the room.
    const int want = list->count() * (kRowHeight + 2) + 2 * kRowHeight + 40;
    const int h = qMin(qMax(kMinHeight, want), qMax(kMinHeight, r.height() - 20));
    resize(w, h);
    const QPoint c = p->mapToGlobal(QPoint(r.width() / 2, r.height() / 2));
    if (placement == QLatin1String("LEFT"))
        move(p->mapToGlobal(QPoint(0, 0)).x(), c.y() - h / 2);
    else
        move(c.x() - w / 2, c.y() - h / 2);
}

void RptList::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit enter(currentRow());
        return;
    case Qt::Key_Escape:
        emit esc();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
