/*
 * Turns the rows of a named relation into field lists, XML paths and field layouts. Lookups go
 * through relRows, which logs a missing or empty relation and gives null, so callers just pass the
 * failure on. creKfxDescr fills a whole descriptor, while creStrList and creXmlFld fetch a single
 * value.
 */
#include "egais/TypeKfxDescr.h"

#include "common/SysLog.h"
#include "tables/RelItem.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"

#include <QDebug>

namespace {

const QString xmlPolyaRow = QStringLiteral("xml-поля");

// The rows of a relation; null (logged) when it is missing or empty.
QList<RelItem> *relRows(const QString &name)
{
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(name) : nullptr;
    if (!rel || !rel->rel) {
        SysLog::logErrT(QStringLiteral("Нет отношения <%1>.").arg(name));
        return nullptr;
    }
    if (rel->rel->isEmpty()) {
        SysLog::logErrT(QStringLiteral("Пустое отношение <%1>.").arg(name));
        return nullptr;
    }
    // This is the relation's own list, not a copy; callers read it and must not delete it.
    return rel->rel;
}

} // namespace

bool TypeKfxDescr::creKfxDescr(const QString &name, TypeKfxDescr *kfx, BinTabDsr *tab,
                               const QString &suffix, bool copyMode)
{
    // Reset in both modes. copyMode spares just xmlPolya and xmlPolyaStr.
    kfx->sep = QLatin1Char(' ');
    kfx->polya = nullptr;
    kfx->bfd = nullptr;
    if (!copyMode) {
        kfx->xmlPolya = nullptr;
        kfx->xmlPolyaStr.clear();
    }
    QList<RelItem> *rows = relRows(name);
    if (!rows)
        return false;
    const QString xmlRow = xmlPolyaRow + suffix;
    for (const RelItem &ri : *rows) {
        if (ri.n == QStringLiteral("выделитель")) {
            kfx->sep = ri.v.isEmpty() ? QLatin1Char(' ') : ri.v.at(0);
        } else if (ri.n == QStringLiteral("поля")) {
            kfx->polya = new QStringList(ri.v.split(QLatin1Char(',')));
        } else if (ri.n == xmlRow) {
            kfx->xmlPolyaStr = ri.v;
            // Takes what follows the second colon: "Document:@:Conclusion,Comments" gives
            // "Conclusion" and "Comments".
            if (!copyMode)
                kfx->xmlPolya = new QStringList(ri.v.section(QLatin1Char(':'), 2).split(QLatin1Char(',')));
        }
    }
    if (!tab)
        return true;
    kfx->bfd = new QList<BinFldDsr *>();
    if (!kfx->polya || kfx->polya->isEmpty()) {
        SysLog::logErrT(QStringLiteral("Отношение <поля> пустое."));
        return false;
    }
    QStringList missing;
    for (const QString &fn : *kfx->polya) {
        BinFldDsr *fld = TabDsr::getTabFld(tab, fn);
        // An entry is added for "*" and for a missing field too, so positions in bfd and polya
        // stay equal. Missing names are gathered so one message can list them all.
        kfx->bfd->append(fn == QLatin1String("*") ? nullptr : fld);
        if (!fld && fn != QLatin1String("*"))
            missing << fn;
    }
    if (!missing.isEmpty()) {
        SysLog::logErrT(QStringLiteral("В таблице нет одного из полей из списка <поля>: %1.")
                            .arg(missing.join(QLatin1Char(','))));
        return false;
    }
    return true;
}

bool TypeKfxDescr::creStrList(const QString &name, QStringList *list)
{
    QList<RelItem> *rows = relRows(name);
    if (!rows)
        return false;
    for (const RelItem &ri : *rows) {
        if (ri.n == xmlPolyaRow) {
            // Splits the whole value, with no part before a colon removed, and appends to what
            // list already holds.
            list->append(ri.v.split(QLatin1Char(',')));
            return true;
        }
    }
    SysLog::logErrT(QStringLiteral("Нет отношения xml-поля."));
    return false;
}

QString TypeKfxDescr::creXmlFld(const QString &name, const QString &suffix, bool *found)
{
    if (found)
        *found = false;
    QList<RelItem> *rows = relRows(name);
    if (!rows)
        return QString();
    for (const RelItem &ri : *rows) {
        if (ri.n == xmlPolyaRow + suffix) {
            // Lets the caller tell a row with an empty value from no row at all.
            if (found)
                *found = true;
            return ri.v;
        }
    }
    return QString();
}

void TypeKfxDescr::dbgKfxDescr(const QString &name, TypeKfxDescr *kfx)
{
    qDebug() << "KfxDescr:" << name;
    if (!kfx) {
        qDebug() << "отсутствует";
        return;
    }
    qDebug() << QStringLiteral("выделитель: '%1'").arg(kfx->sep);
    qDebug() << "поля:" << (kfx->polya ? *kfx->polya : QStringList());
    qDebug() << "xml-поля:" << kfx->xmlPolyaStr;
    // Printing the layouts needs tabDsr as well, so without it they are shown as absent.
    if (kfx->bfd && tabDsr)
        tabDsr->dbgPrintBinFldDsrs(kfx->bfd);
    else
        qDebug() << "bfd-поля:" << "отсутствует";
}
