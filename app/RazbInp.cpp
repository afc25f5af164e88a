#include "app/RazbInp.h"

#include "app/SysLoad.h"
#include "tables/Fld.h"
#include "tables/RelItem.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

QList<NArray *> kasprdopers;
QList<NArray *> kasavtopers;
QList<NArray *> kasaltopers;
QList<NArray *> kaszchopers;
QList<NArray *> kasvvdopers;
QList<NArray *> kascenatovopers;
QList<NArray *> kasegaismarkas;
QList<NArray *> kasegaiseans;
QList<NArray *> kasktnmarkas;
QList<NArray *> kasktneans;
QList<NArray *> kaseans;
QList<NArray *> kasadrpok;
QList<NArray *> kasnampok;
QList<NArray *> kastelpok;
QList<NArray *> kascheks;
QList<NArray *> kasdiskkartaoper;
QList<NArray *> kasdigitsoper;
QList<NArray *> kasvzvchekopers;
QList<NArray *> kaszaprosoper;
QList<NArray *> kasnomfroper;
QList<NArray *> kasnomotd;

bool RazbInp::toperToLoper(const QString &list, const QString &macros, QList<NArray *> *out)
{
    qDeleteAll(*out);
    out->clear();
    XmlTabDsr *ops = tabDsr ? tabDsr->findXmlTabVal(list) : nullptr;
    if (!ops || !ops->flds) {
        SysLoad::logErrT(QStringLiteral("RazbInp::toperToLoper: нет списка операций <%1>").arg(list));
        return false;
    }
    XmlTabDsr *mac = tabDsr->findXmlTabVal(macros);
    bool ok = true;
    for (Fld *op : *ops->flds) {
        NArray *na = new NArray(op->n);
        if (op->rel) {
            for (const RelItem &it : *op->rel) {
                if (it.n == QLatin1String("pk")) {
                    na->list->append(it.v.trimmed());
                    continue;
                }
                if (it.n != QLatin1String("mo"))
                    continue;
                Fld *m = nullptr;
                if (mac && mac->flds)
                    for (Fld *f : *mac->flds)
                        if (f->n == it.v.trimmed())
                            m = f;
                if (!m) {
                    SysLoad::logErrT(QStringLiteral("RazbInp::toperToLoper: %1/%2: нет макроса <%3> в <%4>")
                                         .arg(list, op->n, it.v, macros));
                    ok = false;
                    continue;
                }
                int cnt = 0;
                if (m->rel)
                    for (const RelItem &p : *m->rel)
                        if (p.n == QLatin1String("pk")) {
                            na->list->append(p.v.trimmed());
                            ++cnt;
                        }
                if (cnt == 0) {
                    SysLoad::logErrT(QStringLiteral("RazbInp::toperToLoper: пустой макрос <%1>").arg(m->n));
                    ok = false;
                }
            }
        }
        out->append(na);
    }
    return ok;
}
