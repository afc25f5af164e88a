#include "admin/win/RptNiEkNomer.h"

#include "ui/LineEdit.h"

#include <QLabel>

bool RptNiEkNomer::init(QWidget *parent, const QString &title, const QString &winName, const QString &labelText)
{
    if (!build(parent, winName, QStringLiteral("RptNiEkNomerWin"),
               {QStringLiteral("Title"), QStringLiteral("LbNom"), QStringLiteral("Nom")}, {QStringLiteral("Nom")}))
        return false;
    label(QStringLiteral("Title"))->setText(title);
    label(QStringLiteral("LbNom"))->setText(labelText);
    flds.first()->setInputMask(QStringLiteral("00000009"));
    return true;
}

int RptNiEkNomer::getNomer() const
{
    bool ok = false;
    const int n = getTxtNomer().trimmed().toInt(&ok, 10);
    return ok ? n : 0;
}

bool RptNiEkNomer::check()
{
    bool ok = false;
    getTxtNomer().trimmed().toInt(&ok, 10);
    if (!ok) {
        error(tr("Неверный номер"));
        setCur(0);
    }
    return ok;
}
