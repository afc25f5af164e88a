#include "discount/win/SkZelmarWin.h"

#include "discount/SkZelmar.h"
#include "ui/RedBinDev.h"
#include "ui/WidGeometry.h"

#include <QWidget>

void SkZelmarWin::install()
{
    SkZelmar::editRecord = [](const QString &file, BinTabDsr *layout, const QString &table, const QString &title,
                              QObject *window) {
        bool ok = false;
        RedBinDev editor(file, layout, false, table, title, qobject_cast<QWidget *>(window), &ok,
                         QStringLiteral("Редактор двоичного файла"), false, QString(), getStdWidthForASA(),
                         QStringLiteral("CENTER"));
        if (!ok)
            return -1;
        // The editor ends on its record when the operator confirms.
        return editor.exec() >= 0 ? 0 : 1;
    };
}
