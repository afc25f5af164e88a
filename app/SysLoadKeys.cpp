// SysLoad: the physical-key table and the operation lists of the desk.
#include "ui/ProgStyles.h"
#include "app/SysLoad.h"

#include "app/ProgramGlobals.h"
#include "app/RazbInp.h"
#include "tables/NArray.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "ui/Keys.h"
#include "directories/SpravKas.h"
#include "directories/SpravTov.h"
#include "directories/SpravWgtBar.h"
#include "directories/Nalogi.h"
#include "exchange/JrnHttpCopier.h"
#include "journal/Jrn.h"
#include "journal/JrnSmen.h"

#include <QCoreApplication>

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

bool SysLoad::loadAndTestKomp()
{
    if (!spravtov)
        spravtov = new SpravTov();
    if (!jrn)
        jrn = new Jrn();
    if (!jrnsmen)
        jrnsmen = new JrnSmen();
    // the journal's copy on the HTTP server, made when its settings choose it
    JrnHttpCopier::install();
    if (!spravkas)
        spravkas = new SpravKas();
    if (!spravwgtbar)
        spravwgtbar = new SpravWgtBar();
    if (!progStyles)
        progStyles = new ProgStyles();
    if (!nalogi)
        nalogi = new Nalogi();
    bool result = flTermProcOk;
    auto step = [&result](bool ok, bool events) {
        if (!ok)
            result = false;
        if (events)
            QCoreApplication::processEvents();
    };
    logText(tr("SysLoad: Налоги"));
    step(nalogi->init(), true);
    logText(tr("SysLoad: Справочник товаров"));
    step(spravtov->init(), true);
    logText(tr("SysLoad: Структура журнала"));
    step(jrn->init(), true);
    logText(tr("SysLoad: Справочник кассиров"));
    step(spravkas->init(), true);
    logText(tr("SysLoad: Псевдоклавиши"));
    step(crePkCodeList(), true);
    logText(tr("SysLoad: Типы чеков"));
    creChekTypeList();
    if (!creOperLists())
        result = false;
    jrnSmenMsg.clear();
    logText(tr("SysLoad: Журнал смены"));
    if (!jrnsmen->init())
        result = false;
    jrnSmenMsg = jrnsmen->getLastMsg();
    logText(tr("SysLoad: Журнал смены:") + jrnSmenMsg);
    logText(tr("SysLoad: Штрихкоды и карты"));
    step(spravwgtbar->init(), true);
    logText(tr("SysLoad: Внешний чек"));
    step(dkVneshChek(), true);
    logText(tr("SysLoad: Стили"));
    step(progStyles->init(), true);
    logText(tr("SysLoad: СБП"));
    step(dkSbp(), false);
    logText(tr("SysLoad: Доп.обработка марок"));
    step(dkDom(), false);
    return result;
}
