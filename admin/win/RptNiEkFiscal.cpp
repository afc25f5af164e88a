#include "admin/win/RptNiEkFiscal.h"

#include "ui/LineEdit.h"

bool RptNiEkFiscal::init(QWidget *parent, const QString &winName)
{
    const QStringList names{QStringLiteral("Par1"), QStringLiteral("Par2"), QStringLiteral("Rnm1"),
                            QStringLiteral("Rnm2"), QStringLiteral("Inn1"), QStringLiteral("Inn2")};
    if (!build(parent, winName, QStringLiteral("RptNiEkFiscalWin"), names, names))
        return false;
    const char *const masks[] = {"000000009", "000000009", "0000000009", "0000000009", "009999999999",
                                 "009999999999"};
    for (int i = 0; i < flds.size(); ++i)
        flds.at(i)->setInputMask(QString::fromLatin1(masks[i]));
    flds.at(0)->setEchoMode(QLineEdit::Password);
    flds.at(1)->setEchoMode(QLineEdit::Password);
    return true;
}

bool RptNiEkFiscal::testParams()
{
    struct Pair
    {
        int first;
        const char *msg;
    } pairs[] = {{0, "Неверный параметр <Пароль>"}, {2, "Неверный параметр <РНМ>"}, {4, "Неверный параметр <ИНН>"}};
    for (const Pair &p : pairs) {
        const QString a = flds.at(p.first)->text();
        const QString b = flds.at(p.first + 1)->text();
        // The password may not be left empty.
        if ((p.first == 0 && a.isEmpty()) || !testParam(a, b)) {
            error(tr(p.msg));
            setCur(p.first);
            return false;
        }
    }
    return true;
}
