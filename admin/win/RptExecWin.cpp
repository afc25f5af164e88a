#include "admin/win/RptExecWin.h"

#include <QLabel>
#include <QPushButton>

#include "ui/KbdWid.h"
#include "ui/WidGeometry.h"

namespace {
const char kDsr[] = "Выполнение операции";
}

RptExecWin::RptExecWin(bool *ok, QWidget *parent, bool modal, const QString &name) : QWidget(parent)
{
    if (ok)
        *ok = false;
    setObjectName(QStringLiteral("RptExecWin"));
    const QString dsr = name.isEmpty() ? QString::fromUtf8(kDsr) : name;
    KbdWid kw;
    content = kw.widkbdWidget(dsr, QStringLiteral("RptExec"), this, nullptr, 0, nullptr);
    if (!content.widget)
        return;
    // The window takes the panel's place on the parent.
    setGeometry(content.widget->geometry());
    content.widget->move(0, 0);
    title = content.widget->findChild<QLabel *>(QStringLiteral("Title"));
    state = content.widget->findChild<QLabel *>(QStringLiteral("State"));
    otmena = content.widget->findChild<QPushButton *>(QStringLiteral("Otmena"));
    if (!title || !state || !otmena)
        return;
    setWidVisible(content);
    if (modal)
        setWindowModality(Qt::ApplicationModal);
    connect(otmena, &QPushButton::clicked, this, &RptExecWin::clicked);
    if (ok)
        *ok = true;
}

void RptExecWin::clicked()
{
    emit snOtmena();
}
