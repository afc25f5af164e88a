// KasAdmRpt: "КА: Функциональные клавиши", settings tables of the system
// administrator's menu that the administrator may edit as well, chosen in a
// list that stays on screen until it is left.

#include "admin/KasAdmRpt.h"

#include "admin/RptNi.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "tables/FileKesh.h"
#include "tables/Fld.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <memory>

// Shows the list of settings tables again and again, opens the chosen one in a table editor and
// stops when the returned row lies outside the list. The opening step leaves its outcome in
// m_fkErrCode and m_fkErrText, and the loop hands them to the next showing of the list. The editor
// comes from outside through this hook; while the hook is empty, a choice that passes the table
// checks ends in the program error message.
std::function<int(BinTabDsr *, const QString &, const QString &, QWidget *)> KasAdmRpt::editTab;

int KasAdmRpt::rptFunkKlav(QWidget *parent)
{
    bool ok = false;
    std::unique_ptr<RptNiList> list(RptNi::listMaker ? RptNi::listMaker(parent, &ok) : nullptr);
    if (!list || !ok)
        return 3;
    m_rptParent = parent;
    m_fkErrCode = 0;
    m_fkErrText.clear();
    int row = 0;
    for (;;) {
        row = list->exec(tr("Функциональные клавиши"), optTabs, row, m_fkErrCode, m_fkErrText);
        // Both were handed to exec just above, so an error accompanies one showing of the list and
        // does not come back after a later good choice.
        m_fkErrCode = 0;
        m_fkErrText.clear();
        if (row < 0 || row >= optTabs.size())
            break;
        slFkRptExec(row);
    }
    list->hide();
    slFkRptExit();
    return 0;
}

void KasAdmRpt::slFkRptExec(int index)
{
    const QString item = optTabs.value(index);
    SysLog::logText(QStringLiteral("KasAdmRpt::slFkRptExec: %1").arg(item));
    const auto listError = [this](const QString &text) {
        m_fkErrCode = 1;
        m_fkErrText = text;
        SysLog::logErrT(text);
    };
    // "Настройки ККТ/Опции для быстрых товаров" gives the section "Настройки ККТ" and the table
    // "Опции для быстрых товаров"; an entry without a slash leaves the table name empty.
    const QStringList parts = item.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString section = parts.value(0);
    const QString table = parts.value(1);
    XmlTabDsr *menu = tabDsr ? tabDsr->findXmlTabVal(SysAdm::prefix + section + QLatin1Char('/')) : nullptr;
    if (!menu)
        return listError(tr("Нет таблицы <%1>.").arg(item));
    if (!menu->flds || menu->flds->isEmpty())
        return listError(tr("таблица <%1> пустая.").arg(item));
    QString file;
    for (Fld *f : qAsConst(*menu->flds)) {
        if (f && f->n == table) {
            const SysAdmAttr a = SysAdm::getAttrs(f->rel);
            file = QLatin1Char('/') + a.subdir + QLatin1Char('/') + a.id;
            break;
        }
    }
    if (file.isEmpty())
        return listError(tr("Нет имени файла для таблицы <%1>").arg(item));
    BinTabDsr *dsr = fileKesh ? fileKesh->getFileDsr(file) : nullptr;
    // A missing editor or file description is given the same code -2 that the editor may return
    // itself; other codes count as a normal end.
    const int rc = editTab && dsr ? editTab(dsr, file, item, m_rptParent) : -2;
    if (rc == -2)
        listError(tr("Таблица <%1> - ошибка программы.").arg(item));
}

// The same end as the stock reports'.
void KasAdmRpt::slFkRptExit()
{
    slOstRptExit();
}
