#ifndef Z7_ADMIN_WIN_RPTNIEKFISCAL_H
#define Z7_ADMIN_WIN_RPTNIEKFISCAL_H

// The fiscalisation of an older register: the password, the registration
// number and the INN, each typed twice; the passwords show dots.

#include "admin/win/RptNiEkDlg.h"

class RptNiEkFiscal : public RptNiEkDlg
{
    Q_OBJECT
public:
    RptNiEkFiscal() = default;
    [[nodiscard]] bool init(QWidget *parent, const QString &winName);

    QString getPar() const { return text(QStringLiteral("Par1")); }
    QString getRnm() const { return text(QStringLiteral("Rnm1")); }
    QString getInn() const { return text(QStringLiteral("Inn1")); }

    [[nodiscard]] bool testParams();
    // True when the two texts are the same.
    [[nodiscard]] static bool testParam(const QString &a, const QString &b) { return a == b; }
    using RptNiEkDlg::nextWid;
    using RptNiEkDlg::prevWid;

protected:
    bool isConfirmKey(const QString &pk) const override { return pk == QLatin1String("VIPOLN"); }
    [[nodiscard]] bool check() override { return testParams(); }
};

#endif
