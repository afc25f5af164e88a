// SysLoad: the physical-key table and the operation lists of the desk.
#include "app/SysLoad.h"

#include "app/ProgramGlobals.h"
#include "app/RazbInp.h"
#include "tables/NArray.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "ui/Keys.h"

bool SysLoad::crePkCodeList()
{
    if (kbkeylist) {
        for (KbKeyDescr &d : *kbkeylist)
            delete d.pkList;
        delete kbkeylist;
    }
    kbkeylist = new QList<KbKeyDescr>();
    const QString name = QStringLiteral("pkkbd");
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(name) : nullptr;
    if (!rel) {
        logNoTab(name);
        return false;
    }
    bool result = true;
    for (const RelItem &row : qAsConst(*rel->rel)) {
        bool ok = false;
        const KbKey key = keyTextToKbKey(row.n, &ok);
        if (!ok) {
            logErrT(tr("Клавиша '%1': ошибка клавиши").arg(row.n));
            result = false;
            continue;
        }
        KbKeyDescr d;
        d.kbk = key;
        d.pkList = new QStringList(row.v.split(QLatin1Char(','), Qt::KeepEmptyParts));
        kbkeylist->append(d);
    }
    return result;
}

bool SysLoad::creOperLists()
{
    struct OperTable {
        const char *name;
        QList<NArray *> **list;
        bool counts;
        const char *caption;
    };
    const OperTable tables[] = {
        {"kasprdoper", &kasprdopers, true, "SysLoad: Операции продажи"},
        {"kasavtoper", &kasavtopers, true, "SysLoad: Операции окна авторизации"},
        {"kasaltoper", &kasaltopers, true, "SysLoad: Операции окна выбора альтернативы"},
        {"kaszchoper", &kaszchopers, true, "SysLoad: Операции окна закрытия чека"},
        {"kasvvdoper", &kasvvdopers, true, "SysLoad: Операции внесения/выплаты"},
        {"kascenatovoper", &kascenatovopers, true, nullptr},
        {"kasegaismarka", &kasegaismarkas, true, nullptr},
        {"kasegaisean", &kasegaiseans, true, nullptr},
        {"kasktnmarka", &kasktnmarkas, true, nullptr},
        {"kasktnean", &kasktneans, true, nullptr},
        {"kasean", &kaseans, true, nullptr},
        {"kasadrpok", &kasadrpok, false, nullptr},
        {"kasnampok", &kasnampok, true, nullptr},
        {"kastelpok", &kastelpok, false, nullptr},
        {"kascheks", &kascheks, true, "SysLoad: Операции окна ввода списка чеков"},
        {"kasdiskkartaoper", &kasdiskkartaoper, true, nullptr},
        {"kasdigitsoper", &kasdigitsoper, true, nullptr},
        {"kasvzvchekoper", &kasvzvchekopers, true, nullptr},
        {"kaszaprosoper", &kaszaprosoper, false, nullptr},
        {"kasnomfroper", &kasnomfroper, true, nullptr},
        {"kasnomotd", &kasnomotd, true, nullptr},
    };
    RazbInp razb;
    bool result = true;
    for (const OperTable &t : tables) {
        if (t.caption)
            logText(tr(t.caption));
        if (*t.list) {
            qDeleteAll(**t.list);
            delete *t.list;
        }
        *t.list = new QList<NArray *>();
        const bool ok = razb.toperToLoper(QLatin1String(t.name), QStringLiteral("kasmacro"), *t.list);
        if (t.counts && !ok)
            result = false;
    }
    return result;
}
