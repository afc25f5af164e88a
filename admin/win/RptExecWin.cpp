#include "admin/win/RptExecWin.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "app/SysLoad.h"
#include "common/OperationProgress.h"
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
        if (cancellable)
            connect(otmena, &QPushButton::clicked, this, &RptExecWin::snOtmena);
        else
            otmena->hide();
    }
    SysLoad::logText(QStringLiteral("RptExecWin::RptExecWin: %1 %2 %3").arg(name).arg(cancellable).arg(built));
    setBoolFlag(ok, built);
}

void RptExecWin::keyPressEvent(QKeyEvent *ev)
{
    if (flOtmena && ev->key() == Qt::Key_Escape && ev->modifiers() == Qt::NoModifier)
        emit snOtmena();
}

namespace {

// The window of a model operation: shown at once, deleted with its owner.
class RptExecProgress : public OperationProgress
{
public:
    explicit RptExecProgress(RptExecWin *w) : win(w) {}
    ~RptExecProgress() override
    {
        win->hide();
        delete win;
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

private:
    RptExecWin *win;
};

} // namespace

void RptExecWin::installProgress()
{
    setOperationProgressHook([](QWidget *parent, const QString &title, std::function<void()> onCancel) -> OperationProgress * {
        bool ok = false;
        auto *w = new RptExecWin(&ok, parent, true, title);
        if (!ok) {
            delete w;
            return nullptr;
        }
        QObject::connect(w, &RptExecWin::snOtmena, w, [onCancel] {
            if (onCancel)
                onCancel();
        });
        w->show();
        auto *p = new RptExecProgress(w);
        p->setTitle(title);
        return p;
    });
}
