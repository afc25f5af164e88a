#include "admin/win/RptExecWin.h"
#include "admin/win/RptListDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "common/OperationProgress.h"
#include "exchange/DusZelmar.h"
#include "exchange/korvex/DusKorvex.h"
#include "exchange/korvex/win/DusKorvexTabWinQt.h"
#include "marking/win/AddKegPiv.h"
#include "ui/PopupWins.h"
#include "ui/ViborPapki.h"
#include "common/TextHelpers.h"
#include "ui/KbdWid.h"
#include "ui/WidGeometry.h"

RptExecWin::RptExecWin(bool *ok, QWidget *parent, bool cancellable, const QString &name)
    : QDialog(parent), flOtmena(cancellable)
{
    setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("RptExecWin"));
    KbdWid kw;
    wid = kw.widkbdWidget(QStringLiteral("Доп. компоненты/Состояние отчёта"), QStringLiteral("RptExecWin"), this,
                          nullptr, 0, nullptr, true, true, false);
    if (wid.widget) {
        // The dialog takes the place and size the description gives the panel.
        setGeometry(wid.widget->geometry());
        wid.widget->move(0, 0);
        setWidVisible(wid);
        title = wid.widget->findChild<QLabel *>(QStringLiteral("Title"));
        state = wid.widget->findChild<QLabel *>(QStringLiteral("State"));
        otmena = wid.widget->findChild<QPushButton *>(QStringLiteral("Otmena"));
    }
    const bool built = title && state && otmena;
    if (built) {
        // A long title takes a second line rather than losing its ends.
        title->setWordWrap(true);
        if (cancellable)
            connect(otmena, &QPushButton::clicked, this, &RptExecWin::snOtmena);
        else
            otmena->hide();
    }
    if (built)
        place(parent, name);
    SysLoad::logText(QStringLiteral("RptExecWin::RptExecWin: %1 %2 %3").arg(name).arg(cancellable).arg(built));
    setBoolFlag(ok, built);
}

void RptExecWin::place(QWidget *parent, const QString &name)
{
    // "lvu" of the placement relation: x and y, 0 (or less) centred over
    // the parent or the screen.
    const QString base = QStringLiteral("Доп. компоненты/Состояние отчёта");
    const QString relName = name.isEmpty() ? base + QStringLiteral("/Параметры")
                                           : base + QStringLiteral("/%1/Параметры").arg(name);
    int x = 0, y = 0;
    if (XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(relName) : nullptr) {
        for (const RelItem &ri : *rel->rel) {
            if (ri.n != QLatin1String("lvu"))
                continue;
            const QStringList p = ri.v.split(QLatin1Char(','));
            if (p.size() == 2) {
                x = qMax(0, p.at(0).trimmed().toInt());
                y = qMax(0, p.at(1).trimmed().toInt());
            }
        }
    }
    const QSize ref = parent ? parent->size() : QSize(dk_width, dk_height);
    if (x == 0)
        x = (ref.width() - width()) / 2;
    if (y == 0)
        y = (ref.height() - height()) / 2;
    move(x, y);
}

void RptExecWin::keyPressEvent(QKeyEvent *ev)
{
    if (flOtmena && ev->key() == Qt::Key_Escape && ev->modifiers() == Qt::NoModifier)
        emit snOtmena();
}

namespace {

// The window of a model operation: shown at once, deleted with its owner.
// When it goes, the keyboard goes back to the window that had it before
// (that of the input receiver when none had it), also without a window
// manager to hand it back, unless a shown window other than those two took
// it meanwhile. The window system hands the keyboard on a moment after it is
// asked: the window named active may be one hidden since, or still the one
// before, with this window's activation yet to come, which would leave the
// keyboard with no window once this one is deleted. Both get it back.
class RptExecProgress : public OperationProgress
{
public:
    RptExecProgress(RptExecWin *w, QWidget *before) : win(w), before(before) {}
    ~RptExecProgress() override
    {
        QWidget *const active = shownActiveWindow();
        const bool taken = active && active != win && active != before;
        win->hide();
        delete win;
        if (!taken)
            giveKeyboardBack(nullptr, before, pwidScMc); // this window is gone already
    }
    void setTitle(const QString &text) override
    {
        win->title->setText(text);
        win->repaint();
    }
    void setState(const QString &text) override
    {
        win->state->setText(text);
        win->repaint();
    }
    void activate() override
    {
        win->activateWindow();
        win->setFocus();
    }

private:
    RptExecWin *win;
    QPointer<QWidget> before;
};

} // namespace

void RptExecWin::installProgress()
{
    // The back-office link's choice of a folder on a USB stick.
    DusZelmar::setFolderChoiceHook([](const QString &start, QWidget *parent, bool *ok) {
        ViborPapki chooser;
        return chooser.vibor(start, ok, parent);
    });
    DusKorvex::setFolderChoiceHook([](const QString &start, QWidget *parent, bool *ok) {
        ViborPapki chooser;
        return chooser.vibor(start, ok, parent);
    });
    // Its seller list; the desk's scanner and card input takes the focus
    // back afterwards.
    DusKorvex::setListChoiceHook([](const QString &title, const QStringList &items, int row, QWidget *parent) {
        bool ok = false;
        RptListDlg dlg(parent, &ok, getStdWidthForASA(), QStringLiteral("LEFT"));
        const int chosen = ok ? dlg.exec(title, items, row, false, 0, QString()) : -1;
        if (pwidScMc)
            pwidScMc->setFocus();
        return chosen;
    });
    // Its keg dialog of the connection and disconnection of a keg.
    DusKorvex::setKegDialogHook([](bool connect, bool trace, QWidget *parent) {
        DusKorvex::KegDlgRez rez;
        bool ok = false;
        AddKegPiv dlg(&ok, trace, connect, parent);
        rez.built = ok;
        if (!ok)
            return rez;
        static_cast<void>(dlg.exec()); // its outcome is read from getRez below
        rez.code = dlg.getRez().first;
        rez.text = dlg.getRez().second;
        if (rez.code != 0)
            return rez;
        rez.kegRec = dlg.getCurKegpiv(&rez.kegOk);
        rez.tovRec = dlg.getTovKegpiv();
        rez.errCode = dlg.getErr().first;
        rez.errText = dlg.getErr().second;
        rez.marka = dlg.getMarka();
        rez.tag1265 = dlg.getTag1265();
        return rez;
    });
    // Its table windows (the consignment-note acceptance).
    DusKorvexTabWinQt::install();
    setOperationProgressHook([](QWidget *parent, const QString &title, std::function<void()> onCancel) -> OperationProgress * {
        bool ok = false;
        const bool cancellable = static_cast<bool>(onCancel);
        auto *w = new RptExecWin(&ok, parent, cancellable, title);
        if (!ok) {
            delete w;
            return nullptr;
        }
        if (cancellable)
            QObject::connect(w, &RptExecWin::snOtmena, w, std::move(onCancel));
        // none shown active yet (a window just closed, or hid before the
        // window system's turn came): the window of the input receiver, the
        // one the person works at
        QWidget *before = popupOwner(pwidScMc);
        w->show();
        auto *p = new RptExecProgress(w, before);
        p->setTitle(title);
        return p;
    });
}
