#include "admin/win/RptList.h"

#include "admin/win/ListWinParts.h"
#include "ui/HelpKlav.h"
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
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem *) { pkHandle(QStringLiteral("VIBOR")); });
    list->installEventFilter(this);
    ListWinParts::addKeys(this, lay, &pbOk, &pbEsc);
    connect(pbOk, &QPushButton::clicked, this, [this] { pkHandle(QStringLiteral("VIBOR")); });
    connect(pbEsc, &QPushButton::clicked, this, [this] { pkHandle(QStringLiteral("VIHOD")); });
    // The error of a chosen action, over the list until it is closed.
    errWin = new QLabel(this);
    errWin->setObjectName(QStringLiteral("LstErrWin"));
    errWin->setAlignment(Qt::AlignCenter);
    errWin->setWordWrap(true);
    errWin->setAutoFillBackground(true);
    errWin->setStyleSheet(QStringLiteral("QLabel { background: rgb(255,240,240); border: 3px solid rgb(190,0,0); }"));
    errWin->installEventFilter(this);
    errWin->hide();
    helpLines = QStringLiteral("Enter-Выбор,Esc-Назад,Стрелка вверх-Пред. строка,Стрелка вниз-След. строка,"
                               "PgUp-Пред. страница,PgDn-След. страница,Ctrl+Home-В начало списка,"
                               "Ctrl+End-В конец списка")
                    .split(QLatin1Char(','));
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

QString RptList::keyToPk(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = mods == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_F1:
        return plain ? QStringLiteral("HELPKLAV") : QString();
    case Qt::Key_Up:
        return plain ? QStringLiteral("VVERH") : QString();
    case Qt::Key_Down:
        return plain ? QStringLiteral("VNIZ") : QString();
    case Qt::Key_PageUp:
        return plain ? QStringLiteral("CVVERH") : QString();
    case Qt::Key_PageDown:
        return plain ? QStringLiteral("CVNIZ") : QString();
    case Qt::Key_Home:
        return mods == Qt::ControlModifier ? QStringLiteral("FVVERH") : QString();
    case Qt::Key_End:
        return mods == Qt::ControlModifier ? QStringLiteral("FVNIZ") : QString();
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return plain || mods == Qt::ShiftModifier ? QStringLiteral("VIBOR") : QString();
    case Qt::Key_Escape:
    case Qt::Key_F10:
        return plain ? QStringLiteral("VIHOD") : QString();
    default:
        return QString();
    }
}

void RptList::keyPressEvent(QKeyEvent *event)
{
    const QString pk = keyToPk(event);
    if (pk.isEmpty())
        QWidget::keyPressEvent(event);
    else
        pkHandle(pk);
}

bool RptList::eventFilter(QObject *obj, QEvent *event)
{
    if (obj == list && event->type() == QEvent::KeyPress) {
        const QString pk = keyToPk(static_cast<QKeyEvent *>(event));
        if (!pk.isEmpty()) {
            pkHandle(pk);
            return true;
        }
    }
    if (obj == errWin && event->type() == QEvent::MouseButtonRelease)
        lstErrClick();
    return QWidget::eventFilter(obj, event);
}

bool RptList::errorOpen() const
{
    return errWin->isVisible();
}

void RptList::selectRow(int row)
{
    if (list->count() > 0)
        list->setCurrentRow(qBound(0, row, list->count() - 1));
    list->setFocus(Qt::OtherFocusReason);
}

void RptList::pkHandle(const QString &pk)
{
    if (keysLocked)
        return;
    if (pk == QLatin1String("HELPKLAV")) {
        bool ok = false;
        HelpKlav help(&helpLines, QStringLiteral("Список отчётов"), this, &ok, 0, QStringLiteral("CENTER"));
        if (ok)
            help.exec();
        return;
    }
    if (errorOpen()) {
        if (pk == QLatin1String("VIHOD"))
            lstErrClick();
        return;
    }
    const int row = currentRow();
    const int last = list->count() - 1;
    if (pk == QLatin1String("VVERH"))
        selectRow(row > 0 ? row - 1 : row);
    else if (pk == QLatin1String("VNIZ"))
        selectRow(row < last ? row + 1 : row);
    else if (pk == QLatin1String("CVVERH"))
        selectRow(qMax(row - 10, 0));
    else if (pk == QLatin1String("CVNIZ"))
        selectRow(qMin(row + 10, last));
    else if (pk == QLatin1String("FVVERH"))
        selectRow(0);
    else if (pk == QLatin1String("FVNIZ"))
        selectRow(last);
    else if (pk == QLatin1String("VIBOR"))
        emit enter(row);
    else if (pk == QLatin1String("VIHOD"))
        emit esc();
}

void RptList::lstError(int code, const QString &text)
{
    if (isHidden())
        openWin();
    // The code selects nothing more here: every error looks the same.
    Q_UNUSED(code);
    errWin->setText(tr("%1\n\nНажмите клавишу НАЗАД").arg(text));
    errWin->setGeometry(width() / 10, height() / 4, width() * 8 / 10, height() / 2);
    errWin->show();
    errWin->raise();
}

void RptList::lstErrClick()
{
    errWin->hide();
    list->setFocus(Qt::OtherFocusReason);
}
