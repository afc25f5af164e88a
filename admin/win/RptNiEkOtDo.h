#ifndef Z7_ADMIN_WIN_RPTNIEKOTDO_H
#define Z7_ADMIN_WIN_RPTNIEKOTDO_H

// The range of a fiscal report of the older registers: dates "dd-мм-гг" or
// shift numbers "from" and "to", closed with the short or the full report
// key.

#include "admin/win/RptNiEkDlg.h"

class RptNiEkOtDo : public RptNiEkDlg
{
    Q_OBJECT
public:
    RptNiEkOtDo() = default;
    [[nodiscard]] bool init(QWidget *parent, const QString &title, const QString &winName, bool dates);

    QString getOt() const { return text(QStringLiteral("Ot")); }
    QString getDo() const { return text(QStringLiteral("Do")); }
    // The key the dialog was closed with: "KRAT" or "POLN".
    QString getRpt() const { return lastKey(); }

    bool testParam(const QString &value) const;
    [[nodiscard]] bool testOtDo();
    using RptNiEkDlg::nextWid;

protected:
    bool isConfirmKey(const QString &pk) const override;
    [[nodiscard]] bool check() override { return testOtDo(); }
    bool upGoesBack() const override { return false; }

private:
    bool flDates = false;
};

#endif
