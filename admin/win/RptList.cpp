#include "admin/win/RptList.h"

#include "admin/win/ListWinParts.h"

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "ui/LetDigKbd.h"
#include "ui/MLabel.h"
#include "ui/ProgStyles.h"
#include "ui/WidGeometry.h"

#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <memory>

namespace {

const char kName[] = "Список отчётов";

QString rptName()
{
    return QString::fromUtf8(kName);
}

// A row of the relation "Список отчётов/Параметры", empty without it.
QString parm(const QString &item)
{
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(rptName() + QStringLiteral("/Параметры")) : nullptr;
    return rel ? TabDsr::getRelItemValue(item, rel->rel) : QString();
}

} // namespace

// The key table is a member: the window keeps only its address until it is
// filled below.
RptList::RptList(QWidget *parent, bool *okOut, int width, const QString &place)
    : StdWin(QStringLiteral("RptLst"), &keyTable, parent), stdWidth(width), placement(place)
{
    if (okOut)
        *okOut = false;
    SysLoad::logText(QStringLiteral("RptList::RptList: %1 %2").arg(width).arg(place));
    setWindowFlags(Qt::FramelessWindowHint);
    hide();
    if (!creKeyToPk(rptName(), &keyTable, &helpLines, false))
        return;
    const int y = resizeWidgetOnParentVI(this, parent);
    qDebug() << "RptList::RptList y:" << y << geometry();

    m_flagDk = parm(QStringLiteral("Флаг")) == QLatin1String("1");
    dkWord = dk_type;
    if (dkWord.startsWith(QLatin1String("pk")))
        dkWord.replace(0, 2, QStringLiteral("dk"));
    SysLoad::logText(QStringLiteral("RptList::RptList m_flagDk: %1 %2 %3").arg(m_flagDk).arg(dk_type, dkWord));
    if (!m_flagDk)
        resize(600, height());

    bool built = false;
    lstWin = setLstWin(rptName(), QStringLiteral("RptLst"), this, 10, &built);
    if (!built)
        return;
    list = lstWin.lstWid;
    lbTitle = lstWin.zagolovok;
    qDebug() << "RptList::RptList lstwin kbd:" << (lstWin.vibWin.widget ? lstWin.vibWin.widget->geometry() : QRect());
    list->setWordWrap(true);
    list->setFocusPolicy(Qt::StrongFocus);
    connect(list, &QListWidget::currentRowChanged, this, &RptList::slCurrentRowChanged);
    connect(list, &QListWidget::itemDoubleClicked, this, &RptList::slitemDoubleClicked);
    connect(list, &QListWidget::entered, this, &RptList::slEntered);
    // A key pressed on the list goes by the window's key table as well.
    list->installEventFilter(this);
    lstWinZakr(lstWin);
    if (lstWin.kbd) {
        pbOk = lstWin.kbd->getPBKXY(lstWin.kbd->pkToKXY(QStringLiteral("ENTER")));
        pbEsc = lstWin.kbd->getPBKXY(lstWin.kbd->pkToKXY(QStringLiteral("ESC")));
    }

    errWin = setErrWin(rptName() + QStringLiteral("/Окно ошибки"), QStringLiteral("LstErrWin"), this, false, -1);
    if (errWin.message) {
        connect(errWin.message, &MLabel::mousePressLeftButton, this, &RptList::lstErrClick);
        connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &RptList::lstErrClick);
        setWidHidden(errWin.win);
    }
    connect(this, &StdWin::kbkxy, this, &RptList::kxy);
    connect(this, &StdWin::snInPsKey, this, &RptList::slInPsKey);
    connect(qApp, &QApplication::focusChanged, this, &RptList::slFocusChanged);

    if (!m_flagDk)
        fitToWidth();

    // The list's font for the kind of screen.
    XmlNamRel *font = tabDsr->findNRelation(rptName() + QStringLiteral("/Осн. окно/LstWid/") + dkWord);
    bool fontOk = false;
    const WidFont wf = font && progStyles ? progStyles->getWidFont(font->rel, &fontOk) : WidFont();
    if (fontOk && wf.size > 0) {
        QFont f = list->font();
        f.setPointSize(wf.size);
        list->setFont(f);
        qDebug() << "RptList::RptList dk:" << wf.size;
    }

    bool helpOk = false;
    helpKlav = new HelpKlav(&helpLines, rptName(), this, &helpOk, getStdWidthForASA(), QStringLiteral("CENTER"));
    if (!helpOk)
        return;
    keysLocked = false;
    curRow = 0;
    ok = true;
    if (okOut)
        *okOut = true;
}

RptList::~RptList()
{
    if (pwidScMc.data() == this)
        pwidScMc = prevScMc;
    delete helpKlav;
}

void RptList::fitToWidth()
{
    QWidget *mainW = lstWin.mainWin.widget;
    const int w = mainW ? mainW->width() : 0;
    const int h = (mainW ? mainW->height() : 0) + (lstWin.vibWin.widget ? lstWin.vibWin.widget->height() : 0);
    const float kx = w > 0 && w < stdWidth ? float(stdWidth) / w : 1.0f;
    const float ky = h > 0 && h != height() ? float(height()) / h : 1.0f;
    qDebug() << "RptList::RptList g:" << geometry() << "h:" << h << "kxy:" << kx << ky;
    if (kx != 1.0f || ky != 1.0f) {
        Widget all;
        all.widget = this;
        resizeAllWidgetInWidK(&all, kx, ky, QString(), false);
    }
    QWidget *p = parentWidget();
    if (placement == QLatin1String("CENTER") && p)
        move((p->width() - width()) / 2, y());
    qDebug() << "RptList::RptList gn:" << geometry();
}

void RptList::setLstWinItems(const QString &title, const QStringList &items, int row)
{
    if (!list)
        return;
    list->clear();
    list->addItems(items);
    curRow = 0;
    if (row >= 0 && row < list->count())
        list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    curRow = list->currentRow() < 0 ? 0 : list->currentRow();
    lstWinOtkr(title, lstWin);
    lstWin.curRow = curRow;
    openWin();
}

void RptList::takeScMc()
{
    if (pwidScMc.data() != this)
        prevScMc = pwidScMc;
    pwidScMc = this;
}

void RptList::openWin()
{
    takeScMc();
    show();
    raise();
    if (list)
        list->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void RptList::closeWin()
{
    hide();
    // The scanner and the card reader go back to the window that held them
    // before; another window's claim made meanwhile stays.
    if (pwidScMc.data() == this)
        pwidScMc = prevScMc;
    prevScMc = nullptr;
}

bool RptList::errorOpen() const
{
    return isErrWinVisible(errWin);
}

void RptList::selectRow(int row)
{
    if (list->count() > 0)
        list->setCurrentRow(qBound(0, row, list->count() - 1), QItemSelectionModel::ClearAndSelect);
    list->setFocus(Qt::OtherFocusReason);
}

void RptList::pkHandle(const QString &pk)
{
    if (keysLocked || !list)
        return;
    if (pk == QLatin1String("HELPKLAV")) {
        if (helpKlav)
            helpKlav->exec();
        return;
    }
    if (errorOpen()) {
        if (pk == QLatin1String("VIHOD"))
            errWinZakr(errWin);
        return;
    }
    const int row = ListWinParts::moveRow(pk, curRow, list->count());
    if (row >= 0)
        selectRow(row);
    else if (pk == QLatin1String("VIBOR"))
        emit enter(curRow);
    else if (pk == QLatin1String("VIHOD"))
        emit esc();
}

void RptList::kxy(TypeKXY pos)
{
    if (!lstWin.kbd)
        return;
    std::unique_ptr<QKeyEvent> ev(lstWin.kbd->toKeyEvent(pos));
    if (!ev || ev->modifiers() != Qt::NoModifier)
        return;
    switch (ev->key()) {
    case Qt::Key_Escape:
        pkHandle(QStringLiteral("VIHOD"));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pkHandle(QStringLiteral("VIBOR"));
        break;
    case Qt::Key_Up:
        pkHandle(QStringLiteral("VVERH"));
        break;
    case Qt::Key_Down:
        pkHandle(QStringLiteral("VNIZ"));
        break;
    default:
        break;
    }
}

bool RptList::eventFilter(QObject *obj, QEvent *event)
{
    if (obj == list && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        const int mods = int(ke->modifiers() & ~Qt::KeypadModifier);
        if (const KeyToPkDescr *d = findKeyEntry(&keyTable, ke->key(), mods)) {
            pkHandle(d->pk);
            return true;
        }
    }
    return StdWin::eventFilter(obj, event);
}

void RptList::slInPsKey(InPsKey key)
{
    pkHandle(key.pk);
}

void RptList::slFocusChanged(QWidget *old, QWidget *now)
{
    Q_UNUSED(old);
    // The open list keeps the keyboard; a modal window over it (the key
    // help, a question) has it meanwhile.
    if (pwidScMc.data() != this || !isVisible() || QApplication::activeModalWidget() || !list)
        return;
    if (now && (now == this || isAncestorOf(now)))
        return;
    list->setFocus(Qt::OtherFocusReason);
}

void RptList::slEntered(const QModelIndex &index)
{
    if (index.isValid())
        curRow = index.row();
}

void RptList::slCurrentRowChanged(int row)
{
    if (row >= 0)
        curRow = row;
    lstWin.curRow = curRow;
}

void RptList::slitemDoubleClicked(QListWidgetItem *)
{
    if (errorOpen() || keysLocked)
        return;
    curRow = list->currentRow();
    emit enter(curRow);
}

void RptList::lstError(int code, const QString &text)
{
    takeScMc();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    errOpening = true;
    errWinOtkr(code, text, tr("Нажмите клавишу НАЗАД"), errWin, true);
    if (errWin.win.widget)
        errWin.win.widget->raise();
    errOpening = false;
}

void RptList::lstErrClick()
{
    if (errOpening)
        return;
    errWinZakr(errWin);
    if (list)
        list->setFocus(Qt::OtherFocusReason);
}
