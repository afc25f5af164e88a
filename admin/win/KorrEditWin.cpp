#include "admin/win/KorrEditWin.h"

#include "admin/KasAdmRpt.h"
#include "common/SysLog.h"
#include "ui/RedBinDev.h"
#include "ui/WidGeometry.h"

void KorrEditWin::install()
{
    KasAdmRpt::editKorr = [](BinTabDsr *dsr, const QString &file, const QString &title, QWidget *parent) {
        bool ok = false;
        // Escape leaves the form too: a keyboard-only till has no other way out.
        RedBinDev editor(file, dsr, false, QStringLiteral("Чек коррекции ФФД 1.05"), title, parent, &ok,
                         QStringLiteral("Редактор двоичного файла"), false, QString(), getStdWidthForASA(),
                         QStringLiteral("CENTER"), false, QStringList(), false, true);
        if (!ok)
            return -2;
        const int rc = editor.exec();
        SysLog::logText(QStringLiteral("KorrEditWin: %1").arg(rc));
        // Every field typed is in the file already; the caller checks them.
        return 0;
    };
}
