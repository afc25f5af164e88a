#include "admin/Reports.h"

#include "common/SysLog.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrTypeDokRez.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "tables/FieldHelpers.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"

Reports *reports = nullptr;

namespace {

TypeErrText_ frResult(FiscReg *fr, const FrTypeDokRez &r)
{
    if (r.rc == 0)
        return TypeErrText_();
    return TypeErrText_(r.rc, fr->getErrText(r.rc));
}

} // namespace

Reports::Reports(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<TypeErrRpt>("TypeErrRpt");
    qRegisterMetaType<TypeErrText_>("TypeErrText_");
}

bool Reports::initAvtoriz(QWidget *parent)
{
    Q_UNUSED(parent);
    m_error.clear();
    QStringList items;
    const QString relName = tr("Отчёты администратора/Обязательные отчёты");
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(relName) : nullptr;
    if (!rel) {
        m_error = tr("Нет таблицы <%1>").arg(relName);
        SysLog::logNoTab(relName);
        return false;
    }
    for (const RelItem &ri : *rel->rel)
        items << ri.n;
    if (dopfiscReg)
        items << tr("Аварийное Закрытие смены на доп.ФР");
    items << tr("Налоговый инспектор") << tr("Аварийное Закрытие журнала");
    if (nastrterm)
        nastrterm->getReports(&items);
    items.removeDuplicates();
    items.sort();
    admRptItems = items;
    const QString tab = tr("Доп. компоненты/Отчёты администратора");
    if (!setEnumItems(tabDsr->getBinTabDsr(tab), QStringLiteral("отчёт"), &admRptItems)) {
        m_error = tr("Нет описания таблицы <%1>").arg(tab);
        SysLog::logNoKfg(tab);
        return false;
    }
    return true;
}

TypeErrText_ Reports::xReport(int kasNom, QWidget *parent)
{
    Q_UNUSED(kasNom);
    Q_UNUSED(parent);
    if (!fiscReg)
        return TypeErrText_(1, tr("Нет фискального регистратора."));
    return frResult(fiscReg, fiscReg->xRpt(nullptr));
}

TypeErrText_ Reports::zReport(int kasNom, QWidget *parent)
{
    Q_UNUSED(kasNom);
    Q_UNUSED(parent);
    if (!fiscReg)
        return TypeErrText_(1, tr("Нет фискального регистратора."));
    if (jrnsmen)
        jrnsmen->isOpen(QStringLiteral("Reports::zReport"));
    const TypeErrText_ rez = frResult(fiscReg, fiscReg->zRpt(nullptr));
    if (rez.code == 0 && jrnsmen)
        jrnsmen->setBegOtmChekNom();
    return rez;
}

TypeErrText_ Reports::zDopReport(int kasNom, QWidget *parent)
{
    Q_UNUSED(kasNom);
    Q_UNUSED(parent);
    if (!dopfiscReg)
        return TypeErrText_(1, tr("Доп.ФР отсутствует."));
    const TypeErrText_ rez = frResult(dopfiscReg, dopfiscReg->zRpt(nullptr));
    if (rez.code != 0)
        return rez;
    return TypeErrText_(0, tr("Доп.ФР: %1. Закрытие смены выполнено.").arg(dopfiscReg->frName()));
}

// Closing the shift journal after a Z report made elsewhere needs the
// journal's shift close, which the journal does not offer yet.
TypeErrText_ Reports::zJrnReport(int kasNom, QWidget *parent)
{
    Q_UNUSED(kasNom);
    Q_UNUSED(parent);
    return TypeErrText_(1, tr("Журнал не закрыт."));
}

TypeErrText_ Reports::sostRaschReport(int kasNom, QWidget *parent)
{
    Q_UNUSED(kasNom);
    Q_UNUSED(parent);
    return TypeErrText_(1, tr("Отчёт о состоянии расчётов не выполнен."));
}

// No component offers extra reports yet.
TypeErrText_ Reports::dopReport(const QString &name, int kasNom, JrnCurCh *chek, QWidget *parent)
{
    Q_UNUSED(kasNom);
    Q_UNUSED(chek);
    Q_UNUSED(parent);
    return TypeErrText_(4, tr("Отчёт <%1> не найден.").arg(name));
}
