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

using ListWinParts::listName;
using ListWinParts::listParm;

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
    if (!creKeyToPk(listName(), &keyTable, &helpLines, false))
        return;
    resizeWidgetOnParentVI(this, parent);
    const int y = varInfHeight(parent);
    qDebug() << "RptList::RptList y:" << y << geometry();

    m_flagDk = listParm(QStringLiteral("Флаг")) == QLatin1String("1");
    dkWord = ListWinParts::fontDkWord();
    SysLoad::logText(QStringLiteral("RptList::RptList m_flagDk: %1 %2 %3").arg(m_flagDk).arg(dk_type, dkWord));
    if (!m_flagDk)
        resize(600, height());

    // A key pressed on the list goes by the window's key table as well.
    if (!ListWinParts::listLstWin(this, &lstWin, &list, &lbTitle))
        return;
    qDebug() << "RptList::RptList lstwin kbd:" << (lstWin.vibWin.widget ? lstWin.vibWin.widget->geometry() : QRect());
    ListWinParts::kbdKeys(lstWin, &pbOk, &pbEsc);

    errWin = ListWinParts::listErrWin(this);
    connect(this, &StdWin::kbkxy, this, &RptList::kxy);
    connect(this, &StdWin::snInPsKey, this, &RptList::slInPsKey);
    focusWatch.start(this, &RptList::slFocusChanged);

    if (!m_flagDk)
        fitToWidth();

    // The list's font for the kind of screen.
    if (const int size = ListWinParts::setListFont(list, listName(), dkWord))
        qDebug() << "RptList::RptList dk:" << size;

    bool helpOk = false;
    helpKlav = new HelpKlav(&helpLines, listName(), this, &helpOk, getStdWidthForASA(), QStringLiteral("CENTER"));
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
    focusWatch.stop();
    if (pwidScMc.data() == this)
        pwidScMc = prevScMc;
    delete helpKlav;
}

void RptList::fitToWidth()
{
    qDebug() << "RptList::RptList g:" << geometry();
    ListWinParts::fitToWidth(this, lstWin, stdWidth, placement);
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
    const QString pk = ListWinParts::touchPk(lstWin, pos);
    if (!pk.isEmpty())
        pkHandle(pk);
}

bool RptList::eventFilter(QObject *obj, QEvent *event)
{
    // A key of the table acts on the list; any other goes its usual way.
    return ListWinParts::listKey(obj, event, list, &keyTable, [this](const QString &pk) { pkHandle(pk); })
           || StdWin::eventFilter(obj, event);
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
