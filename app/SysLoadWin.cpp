#include "app/SysLoadWin.h"

#include <QLabel>

SysLoadWin::SysLoadWin(QWidget *parent)
    : QWidget(parent)
    , lblMain(new QLabel(this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SysLoadWin"));
    resize(600, 800);
    setWindowTitle(tr("Form"));
    lblMain->setObjectName(QStringLiteral("Main"));
    lblMain->setGeometry(QRect(0, 18, 600, 764));
    QMetaObject::connectSlotsByName(this);
}
