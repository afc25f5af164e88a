#include "egais/writeoff/win/AvtRptExecWin.h"

#include "egais/writeoff/SetAvtRptExecWin.h"
#include "egais/writeoff/win/AvtRptZaprWin.h"

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "ui/KbdWid.h"
#include "ui/WidGeometry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace {

const QString kScreen = QStringLiteral("Состояние комплексного отчёта");

} // namespace

AvtRptExecWin::AvtRptExecWin(bool *ok, QWidget *parent, bool ostanov) : QWidget(parent), flagOstanov(ostanov)
{
    setWindowFlags(windowFlags() | Qt::Window | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("AvtRptExecWinWin"));
    KbdWid kw;
    Widget wid = kw.widkbdWidget(kScreen, QStringLiteral("AvtRptExecWin"), this, nullptr, 0, nullptr, true, true, false);
    if (wid.widget) {
        resize(wid.widget->size());
        wid.widget->move(0, 0);
        setWidVisible(wid);
        title = wid.widget->findChild<QLabel *>(QStringLiteral("Title"));
        execTime = wid.widget->findChild<QLabel *>(QStringLiteral("ExecTime"));
        report = wid.widget->findChild<QLabel *>(QStringLiteral("Report"));
        state = wid.widget->findChild<QLabel *>(QStringLiteral("State"));
        msg = wid.widget->findChild<QTextEdit *>(QStringLiteral("Msg"));
        pbOstanov = wid.widget->findChild<QPushButton *>(QStringLiteral("Ostanov"));
        pbVihod = wid.widget->findChild<QPushButton *>(QStringLiteral("Vihod"));
    }
    const bool built = title && execTime && report && state && msg && pbOstanov && pbVihod;
    if (built) {
        msg->setLineWrapMode(QTextEdit::WidgetWidth);
        msg->setReadOnly(true);
        if (!flagOstanov)
            pbOstanov->hide();
        const QSize ref = parent ? parent->size() : QSize(dk_width, dk_height);
        const QPoint at = parent ? parent->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
        move(at.x() + (ref.width() - width()) / 2, at.y() + (ref.height() - height()) / 2);
    }
    SysLoad::logText(QStringLiteral("AvtRptExecWin::AvtRptExecWin ok: %1").arg(built ? "true" : "false"));
    if (built)
        SysLoad::logText(QStringLiteral("AvtRptExecWin::AvtRptExecWin wids: %1,%2 %3x%4")
                             .arg(x())
                             .arg(y())
                             .arg(width())
                             .arg(height()));
    else
        SysLoad::logText(QStringLiteral("AvtRptExecWin::AvtRptExecWin err: %1%2%3%4%5%6%7")
                             .arg(title ? "Title " : "", execTime ? "ExecTime " : "", report ? "Report " : "",
                                  state ? "State " : "", msg ? "Msg " : "", pbOstanov ? "Ostanov " : "",
                                  pbVihod ? "Vihod" : ""));
    if (ok)
        *ok = built;
}

void AvtRptExecWin::keyPressEvent(QKeyEvent *ev)
{
    if (flagOstanov && ev->key() == Qt::Key_Escape && ev->modifiers() == Qt::NoModifier)
        emit snOstanov();
}

namespace {

class ExecWinAdapter : public AvtRptWindow
{
public:
    explicit ExecWinAdapter(AvtRptExecWin *w) : win(w) {}
    ~ExecWinAdapter() override
    {
        // The exit button deletes the window from its own click.
        if (win) {
            win->hide();
            win->deleteLater();
        }
    }
    void setLabel(const QString &name, const QString &text) override
    {
        if (QLabel *l = lab(name)) {
            l->setText(text);
            l->repaint();
        }
    }
    QString label(const QString &name) const override
    {
        QLabel *l = lab(name);
        return l ? l->text() : QString();
    }
    QString msgText() const override { return win ? win->msg->toPlainText() : QString(); }
    void setMsgText(const QString &text) override
    {
        if (!win)
            return;
        // Qt's plain text keeps the lines; CR LF is the protocol's.
        win->msg->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        win->msg->moveCursor(QTextCursor::End);
    }

private:
    QLabel *lab(const QString &name) const
    {
        if (!win)
            return nullptr;
        if (name == QLatin1String("Title"))
            return win->title;
        if (name == QLatin1String("ExecTime"))
            return win->execTime;
        if (name == QLatin1String("Report"))
            return win->report;
        if (name == QLatin1String("State"))
            return win->state;
        return nullptr;
    }
    QPointer<AvtRptExecWin> win;
};

class Services : public AvtRptServices
{
public:
    AvtRptWindow *execWin(QWidget *parent, bool ostanov, std::function<void()> onOstanov,
                          std::function<void()> onVihod) override
    {
        bool ok = false;
        auto *w = new AvtRptExecWin(&ok, parent, ostanov);
        if (!ok) {
            delete w;
            return nullptr;
        }
        QObject::connect(w->pbOstanov, &QPushButton::clicked, w, [onOstanov] { onOstanov(); });
        QObject::connect(w, &AvtRptExecWin::snOstanov, w, [onOstanov] { onOstanov(); });
        QObject::connect(w->pbVihod, &QPushButton::clicked, w, [onVihod] { onVihod(); });
        w->show();
        return new ExecWinAdapter(w);
    }
    AvtRptZaprDialog *zaprWin(const QString &title, const QString &screen, const QString &text, QWidget *parent,
                              int *rc, std::function<void(const QString &)> onKey) override
    {
        auto *d = new AvtRptZaprWin(title, screen, text, parent, rc);
        if (*rc != 0) {
            delete d;
            return nullptr;
        }
        QObject::connect(d, &AvtRptZaprWin::snKey, d, [onKey](const QString &k) { onKey(k); });
        return d;
    }
};

} // namespace

void AvtRptExecWin::installServices()
{
    static Services s;
    AvtRptServices::services = &s;
}
