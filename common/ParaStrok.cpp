#include "common/ParaStrok.h"

#include <QCoreApplication>
#include <QDebug>

ParaStrok::ParaStrok(const QString &first, const QString &second)
    : str1(first), str2(second)
{
}

void ParaStrok::dbgListParaStrok(const QString &caption, const QList<ParaStrok> &list)
{
    qDebug() << "ParaStrok::dbgListParaStrok:" << caption;
    if (list.isEmpty()) {
        qDebug() << QCoreApplication::translate("ParaStrok", "Список пустой");
        return;
    }
    qDebug() << QCoreApplication::translate("ParaStrok", "Размер") << list.size();
    for (int i = 0; i < list.size(); ++i)
        qDebug() << i << list.at(i).str1 << list.at(i).str2;
    qDebug() << "---------------";
}
