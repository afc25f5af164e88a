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

#include <memory>

namespace {

const char kName[] = "Список отчётов";

QString dsrName()
{
    return QString::fromUtf8(kName);
}

// A row of the relation "Список отчётов/Параметры", empty without it.
QString parm(const QString &item)
{
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(dsrName() + QStringLiteral("/Параметры")) : nullptr;
    return rel ? TabDsr::getRelItemValue(item, rel->rel) : QString();
}

} // namespace

RptListDlg::RptListDlg(QWidget *parent, bool *ok, int width, const QString &placement)
    : PoiskWin(QStringLiteral("RptLstDlg"), &keyTab, parent), dlgWidth(width), dlgAlign(placement)
{
    if (ok)
        *ok = false;
    SysLoad::logText(QStringLiteral("RptListDlg::RptListDlg: %1 %2").arg(width).arg(placement));
    setWindowTitle(dsrName());
    creKeyToPk(dsrName(), &keyTab, &helpList, false);
    // A window of its own without a frame, so that it runs modally over
    // its owner, placed over the parent's area below its information line.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    if (parent) {
        const int v = resizeWidgetOnParentVI(this, parent);
        move(parent->mapToGlobal(QPoint(0, v)));
    } else {
        float kx = 1.0f, ky = 1.0f;
        int w0 = 0, h0 = 0;
        if (getResizeKoef(dsrName(), &kx, &ky, &w0, &h0) && w0 > 0 && h0 > 0)
            resize(w0, h0);
        else if (dk_width > 0 && dk_height > 0)
            resize(dk_width, dk_height);
    }
    // On the smaller screens the list is 600 wide, unless its description
    // keeps the geometry it was drawn with ("Флаг" 1).
    const bool wideScreen = dk_type == QLatin1String("dkap9") || dk_type == QLatin1String("dk10")
                            || dk_type == QLatin1String("dktst");
    const bool narrow = !wideScreen && parm(QStringLiteral("Флаг")).trimmed() != QLatin1String("1");
    if (narrow)
        setFixedWidth(600);
    hide();

    bool built = false;
    lstWin = setLstWin(dsrName(), QStringLiteral("RptLst"), this, 10, &built);
    if (!built)
        return;
    list = lstWin.lstWid;
    lbTitle = lstWin.zagolovok;
    list->setWordWrap(true);
    list->setFocusPolicy(Qt::StrongFocus);
    list->setMouseTracking(true);
    connect(list, &QListWidget::currentRowChanged, this, &RptListDlg::slCurrentRowChanged);
    connect(list, &QListWidget::itemDoubleClicked, this, &RptListDlg::slitemDoubleClicked);
    connect(list, &QListWidget::entered, this, &RptListDlg::slEntered);
    // A key pressed on the list goes by the dialog's key table as well.
    list->installEventFilter(this);
    lstWinZakr(lstWin);
    // The progress part is one panel the owners show and hide.
    if (lstWin.title && lstWin.progress && lstWin.pbarWin.widget) {
        pbarLabel = lstWin.title;
        pbar = lstWin.progress;
        pbarPanel = lstWin.pbarWin.frame ? lstWin.pbarWin.frame : lstWin.pbarWin.widget;
        lstWin.pbarWin.widget->show();
        pbarPanel->hide();
    }
    if (lstWin.kbd) {
        pbOk = lstWin.kbd->getPBKXY(lstWin.kbd->pkToKXY(QStringLiteral("ENTER")));
        pbEsc = lstWin.kbd->getPBKXY(lstWin.kbd->pkToKXY(QStringLiteral("ESC")));
    }

    errWin = setErrWin(dsrName() + QStringLiteral("/Окно ошибки"), QStringLiteral("LstErrWin"), this, false, -1);
    if (errWin.message) {
        connect(errWin.message, &MLabel::mousePressLeftButton, this, &RptListDlg::lstErrClick);
        connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &RptListDlg::lstErrClick);
        setWidHidden(errWin.win);
        lbError = errWin.message;
    } else {
        // Without an error window the messages are kept, never shown.
        lbError = new QLabel(this);
        lbError->hide();
    }
    connect(this, &PoiskWin::kbkxy, this, &RptListDlg::kxy);
    connect(this, &PoiskWin::snInPsKey, this, &RptListDlg::slInPsKey);
    connect(qApp, &QApplication::focusChanged, this, &RptListDlg::slFocusChanged);

    if (narrow)
        fitToWidth();

    // The list's font for the kind of screen (a pk kind takes its dk's).
    QString dkWord = dk_type;
    if (dkWord.startsWith(QLatin1String("pk")))
        dkWord.replace(0, 2, QStringLiteral("dk"));
    XmlNamRel *font = tabDsr->findNRelation(dsrName() + QStringLiteral("/Осн. окно/LstWid/") + dkWord);
    bool fontOk = false;
    const WidFont wf = font && progStyles ? progStyles->getWidFont(font->rel, &fontOk) : WidFont();
    if (fontOk && wf.size > 0) {
        QFont f = list->font();
        f.setPointSize(wf.size);
        list->setFont(f);
    }

    bool helpOk = false;
    helpKlav = new HelpKlav(&helpList, dsrName(), this, &helpOk, getStdWidthForASA(), QStringLiteral("CENTER"));
    if (ok)
        *ok = helpOk;
}

RptListDlg::~RptListDlg()
{
    if (pwidScMc.data() == this)
        pwidScMc = nullptr;
    delete helpKlav;
}

// The narrowed dialog: its widgets scaled to the width the owner asks for
// and to the dialog's height, the dialog centred over the parent.
void RptListDlg::fitToWidth()
{
    QWidget *mainW = lstWin.mainWin.widget;
    const int w = mainW ? mainW->width() : 0;
    const int h = (mainW ? mainW->height() : 0) + (lstWin.vibWin.widget ? lstWin.vibWin.widget->height() : 0);
    const float kx = w > 0 && w < dlgWidth ? float(dlgWidth) / w : 1.0f;
    const float ky = h > 0 && h != height() ? float(height()) / h : 1.0f;
    if (kx != 1.0f || ky != 1.0f) {
        Widget all;
        all.widget = this;
        resizeAllWidgetInWidK(&all, kx, ky, QString(), false);
    }
    QWidget *p = parentWidget();
    if (dlgAlign == QLatin1String("CENTER") && p)
        move(p->mapToGlobal(QPoint((p->width() - width()) / 2, 0)).x(), y());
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
    // A failure that holds the list says how to go on.
    const bool holds = code != 0 && enterMode;
    const QString shown = holds ? text + QLatin1Char('\n') + tr("Нажмите клавишу НАЗАД") : text;
    errBusy = true;
    if (errWin.win.widget) {
        errWinZakr(errWin);
        errWinOtkr(code, shown, QString(), errWin, true);
        errWin.win.widget->raise();
        if (errWin.win.frame)
            errWin.win.frame->raise();
    } else {
        lbError->setText(shown);
    }
    errBusy = false;
    // In the choice mode the message is only shown: the list's keys go on.
    errHolds = holds;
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

void RptListDlg::slInPsKey(InPsKey key)
{
    pkHandle(key.pk);
}

bool RptListDlg::eventFilter(QObject *obj, QEvent *event)
{
    if (obj == list && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        const int mods = int(ke->modifiers() & ~Qt::KeypadModifier);
        if (const KeyToPkDescr *d = findKeyEntry(&keyTab, ke->key(), mods)) {
            pkHandle(d->pk);
            return true;
        }
    }
    return PoiskWin::eventFilter(obj, event);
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
