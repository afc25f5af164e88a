#include "admin/win/RptListDlg.h"

#include "admin/win/RptNiListWin.h"

#include "admin/KasAdmRpt.h"
#include "admin/win/ListWinParts.h"
#include "app/SysLoad.h"
#include "common/Globals.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "ui/HelpKlav.h"
#include "ui/LetDigKbd.h"
#include "ui/MLabel.h"
#include "ui/ProgStyles.h"
#include "ui/StdWin.h"
#include "ui/WidGeometry.h"

#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

using ListWinParts::listName;
using ListWinParts::listParm;

RptListDlg::RptListDlg(QWidget *parent, bool *ok, int width, const QString &placement)
    : PoiskWin(QStringLiteral("RptLstDlg"), &keyTab, parent), dlgWidth(width), dlgAlign(placement)
{
    if (ok)
        *ok = false;
    SysLoad::logText(QStringLiteral("RptListDlg::RptListDlg: %1 %2").arg(width).arg(placement));
    setWindowTitle(listName());
    static_cast<void>(creKeyToPk(listName(), &keyTab, &helpList, false)); // logs the keys it could not take; the list works with the rest
    // A window of its own without a frame, so that it runs modally over
    // its owner, placed over the parent's area below its information line.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    if (parent) {
        resizeWidgetOnParentVI(this, parent);
        const int v = varInfHeight(parent);
        move(parent->mapToGlobal(QPoint(0, v)));
    } else {
        float kx = 1.0f, ky = 1.0f;
        int w0 = 0, h0 = 0;
        if (getResizeKoef(listName(), &kx, &ky, &w0, &h0) && w0 > 0 && h0 > 0)
            resize(w0, h0);
        else if (dk_width > 0 && dk_height > 0)
            resize(dk_width, dk_height);
    }
    // On the smaller screens the list is 600 wide, unless its description
    // keeps the geometry it was drawn with ("Флаг" 1).
    const bool wideScreen = dk_type == QLatin1String("dkap9") || dk_type == QLatin1String("dk10")
                            || dk_type == QLatin1String("dktst");
    const bool narrow = !wideScreen && listParm(QStringLiteral("Флаг")).trimmed() != QLatin1String("1");
    if (narrow)
        setFixedWidth(600);
    hide();

    // A key pressed on the list goes by the dialog's key table as well.
    if (!ListWinParts::listLstWin(this, &lstWin, &list, &lbTitle))
        return;
    list->setMouseTracking(true);
    // The progress part is one panel the owners show and hide.
    if (lstWin.title && lstWin.progress && lstWin.pbarWin.widget) {
        pbarLabel = lstWin.title;
        pbar = lstWin.progress;
        pbarPanel = lstWin.pbarWin.frame ? lstWin.pbarWin.frame : lstWin.pbarWin.widget;
        lstWin.pbarWin.widget->show();
        pbarPanel->hide();
    }
    ListWinParts::kbdKeys(lstWin, &pbOk, &pbEsc);

    errWin = ListWinParts::listErrWin(this);
    lbHint = errWin.anykey;
    if (errWin.message) {
        lbError = errWin.message;
    } else {
        // Without an error window the messages are kept, never shown.
        lbError = new QLabel(this);
        lbError->hide();
    }
    connect(this, &PoiskWin::kbkxy, this, &RptListDlg::kxy);
    connect(this, &PoiskWin::snInPsKey, this, &RptListDlg::slInPsKey);
    focusWatch.start(this, &RptListDlg::slFocusChanged);

    if (narrow)
        fitToWidth();

    // The list's font for the kind of screen.
    static_cast<void>(ListWinParts::setListFont(list, listName(), ListWinParts::fontDkWord())); // the size is not needed; with no style the list keeps its font

    bool helpOk = false;
    helpKlav = new HelpKlav(&helpList, listName(), this, &helpOk, getStdWidthForASA(), QStringLiteral("CENTER"));
    if (ok)
        *ok = helpOk;
}

RptListDlg::~RptListDlg()
{
    focusWatch.stop();
    if (pwidScMc.data() == this)
        pwidScMc = nullptr;
    delete helpKlav;
}

// The narrowed dialog: its widgets scaled to the width the owner asks for
// and to the dialog's height, the dialog centred over the parent.
void RptListDlg::fitToWidth()
{
    ListWinParts::fitToWidth(this, lstWin, dlgWidth, dlgAlign);
}

// The list has no scroll bar (the arrow keys move it): it shows whole rows
// only, the row that would be cut comes with the arrow key.
void RptListDlg::fitWholeRows()
{
    static const char kHeight[] = "z7ListHeight";
    if (!list->property(kHeight).isValid())
        list->setProperty(kHeight, list->height());
    const int full = list->property(kHeight).toInt();
    const int row = list->count() > 0 ? list->sizeHintForRow(0) : 0;
    const int frame = 2 * list->frameWidth();
    if (row <= 0 || full - frame < row)
        return;
    list->resize(list->width(), (full - frame) / row * row + frame);
}

int RptListDlg::exec(const QString &title, const QStringList &items, int row, bool flag, int errCode,
                     const QString &errText)
{
    if (!list)
        return -1;
    enterMode = flag;
    list->clear();
    list->addItems(items);
    if (row >= 0 && row < items.size())
        list->setCurrentRow(row);
    lstWinOtkr(title, lstWin);
    fitWholeRows();
    errWinZakr(errWin);
    errHolds = false;
    if (errCode != 0 || !errText.isEmpty())
        lstError(errCode, errText.isEmpty() ? tr("Ошибка %1").arg(errCode) : errText.trimmed());
    vibRow = row;
    startRow = row;
    QPointer<QWidget> before = pwidScMc;
    pwidScMc = this;
    list->setFocus();
    const int rc = QDialog::exec();
    // The scanner and the card reader go back to the window that had them.
    if (pwidScMc.data() == this)
        pwidScMc = before;
    return rc == QDialog::Accepted ? vibRow : -1;
}

void RptListDlg::lstError(int code, const QString &text)
{
    // A message shown holds the list until НАЗАД closes it, and says so in
    // its hint strip: the key that closes it does no more (a report's
    // result over the administrator's list, then Сброс, leaves him in it).
    const QString hint = tr("Нажмите клавишу НАЗАД");
    errBusy = true;
    if (errWin.win.widget) {
        errWinZakr(errWin);
        if (errWin.anykey)
            errWinOtkr(code, text, hint, errWin, true);
        else
            errWinOtkr(code, text + QLatin1Char('\n') + hint, QString(), errWin, true);
        errWin.win.widget->raise();
        if (errWin.win.frame)
            errWin.win.frame->raise();
    } else {
        lbError->setText(text);
    }
    errBusy = false;
    // A message kept unseen (no error window) holds nothing.
    errHolds = errWin.win.widget != nullptr;
}

bool RptListDlg::errorOpen() const
{
    return errHolds;
}

int RptListDlg::curRow() const
{
    return list ? list->currentRow() : -1;
}

void RptListDlg::pkHandle(const QString &pk)
{
    if (!list)
        return;
    if (pk == QLatin1String("HELPKLAV")) {
        if (helpKlav)
            helpKlav->exec();
        list->setFocus();
        return;
    }
    if (errHolds) {
        if (pk == QLatin1String("VIHOD")) {
            errWinZakr(errWin);
            errHolds = false;
        }
        return;
    }
    const int row = ListWinParts::moveRow(pk, list->currentRow(), list->count());
    if (row >= 0) {
        list->setCurrentRow(row);
        list->setFocus();
    } else if (pk == QLatin1String("VIBOR")) {
        choose();
    } else if (pk == QLatin1String("VIHOD")) {
        leave();
    }
}

void RptListDlg::choose()
{
    // An empty list gives back the row it was opened with.
    vibRow = list->currentRow() >= 0 ? list->currentRow() : startRow;
    if (enterMode) {
        errWinZakr(errWin);
        emit enter(vibRow);
        return;
    }
    accept();
}

void RptListDlg::leave()
{
    vibRow = -1;
    reject();
    emit esc();
}

void RptListDlg::kxy(TypeKXY pos)
{
    const QString pk = ListWinParts::touchPk(lstWin, pos);
    if (!pk.isEmpty())
        pkHandle(pk);
}

void RptListDlg::slInPsKey(InPsKey key)
{
    pkHandle(key.pk);
}

bool RptListDlg::eventFilter(QObject *obj, QEvent *event)
{
    // A key of the table acts on the list; any other goes its usual way.
    return ListWinParts::listKey(obj, event, list, &keyTab, [this](const QString &pk) { pkHandle(pk); })
           || PoiskWin::eventFilter(obj, event);
}

void RptListDlg::slCurrentRowChanged(int row)
{
    if (row >= 0)
        vibRow = row;
}

void RptListDlg::slitemDoubleClicked(QListWidgetItem *item)
{
    if (errHolds)
        return;
    if (item)
        list->setCurrentItem(item);
    pkHandle(QStringLiteral("VIBOR"));
}

void RptListDlg::slEntered(const QModelIndex &index)
{
    if (index.isValid() && !errHolds)
        list->setCurrentRow(index.row());
}

void RptListDlg::slFocusChanged(QWidget *, QWidget *now)
{
    // The running list keeps the keyboard; a modal window over it (the key
    // help, a question) has it meanwhile.
    if (!list || pwidScMc.data() != this || !isVisible() || QApplication::activeModalWidget() != this)
        return;
    if (now && (now == this || isAncestorOf(now)))
        return;
    list->setFocus(Qt::OtherFocusReason);
}

void RptListDlg::lstErrClick()
{
    if (errBusy)
        return;
    errWinZakr(errWin);
    errHolds = false;
    if (list)
        list->setFocus(Qt::OtherFocusReason);
}

void RptListDlg::install()
{
    RptNiListWin::install();
    KasAdmRpt::chooseRow = [](const QString &title, const QStringList &lines, QObject *win) {
        bool ok = false;
        RptListDlg dlg(qobject_cast<QWidget *>(win), &ok, getStdWidthForASA(), QStringLiteral("CENTER"));
        if (!ok)
            return -1;
        return dlg.exec(title, lines, lines.size() - 1, false, 0, QString());
    };
}
