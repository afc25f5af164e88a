#include "devices/display/win/DpSimulWin.h"

#include <QFont>
#include <QLineEdit>

DpSimulWin::DpSimulWin(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DpSimulWin"));
    setWindowTitle(tr("Дисплей попупателя:симулятор"));
    resize(297, 150);
    setMaximumSize(297, 150);
    const QFont font(QStringLiteral("Tahoma"), 16);
    for (int i = 0; i < 4; ++i) {
        QLineEdit *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("line%1").arg(i + 1));
        edit->setGeometry(5, 5 + 35 * i, 286, 26);
        edit->setFont(font);
        edit->setReadOnly(true);
        lines[i] = edit;
    }
}

QLineEdit *DpSimulWin::line(int n) const
{
    return n >= 1 && n <= 4 ? lines[n - 1] : nullptr;
}
