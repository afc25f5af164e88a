#ifndef Z7_ADMIN_WIN_RPTNIEKNOMER_H
#define Z7_ADMIN_WIN_RPTNIEKNOMER_H

// One number for a report of the older registers, confirmed with
// "ВЫПОЛНИТЬ".

#include "admin/win/RptNiEkDlg.h"

class RptNiEkNomer : public RptNiEkDlg
{
    Q_OBJECT
public:
    RptNiEkNomer() = default;
    [[nodiscard]] bool init(QWidget *parent, const QString &title, const QString &winName, const QString &labelText);

    // The number typed (0 when it is not one) and its text.
    int getNomer() const;
    QString getTxtNomer() const { return text(QStringLiteral("Nom")); }

protected:
    bool isConfirmKey(const QString &pk) const override { return pk == QLatin1String("VIPOLN"); }
    [[nodiscard]] bool check() override;
    bool moves() const override { return false; }
};

#endif
