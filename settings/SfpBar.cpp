/*
 * Loads the panel's seven settings tables and the colour set, then answers look-ups from row 0 of
 * each table's file. init resolves every table to a layout and a file name; the header's getters
 * hand those names to repr and intOf, which go through fileKesh at each call, while the nk values
 * and tovListanie are copied once. clrNames and clrRgb are filled side by side and share one
 * index, on which both colour look-ups rely. The grouping answer combines a setting from these
 * tables with what the goods directory offers at the time of the call.
 */
#include "settings/SfpBar.h"

#include "common/SysLog.h"
#include "settings/NastrTovInfo.h"
#include "settings/SettingsLookup.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"

#include <QDebug>

SfpBar *sfpbar = nullptr;

namespace {
const char *const kFolder = "Общепит/";
const char *const kColourSet = "Набор цветов";
} // namespace

SfpBar::SfpBar(QObject *parent) : QObject(parent) {}

// Stops with false at the first table lacking a layout or a file, or when the colour set is
// missing; members filled up to then keep their values. The order matters: file names come before
// the getters that use them, colour names before setColourItems copies them.
bool SfpBar::init()
{
    qDebug() << "SfpBar::init:";
    const QString folder = QString::fromUtf8(kFolder);
    // Ties a table name to the members that receive its layout and file, so one loop can fill them
    // all.
    struct Tab {
        const char *name;
        BinTabDsr **dsr;
        QString *fn;
    };
    const Tab tabs[] = {
        {"Опции", &dsrOpt, &fnOpt},
        {"Опции названий клавиш", &dsrOptNk, &fnOptNk},
        {"Группировка товаров", &dsrGrpTov, &fnGrpTov},
        {"Клавиши групп товаров", &dsrKlavGrp, &fnKlavGrp},
        {"Клавиши товаров", &dsrKlavTov, &fnKlavTov},
        {"Управляющие клавиши товаров", &dsrKlavUprTov, &fnKlavUprTov},
        {"Управляющие клавиши групп", &dsrKlavUprGrp, &fnKlavUprGrp},
    };
    for (const Tab &t : tabs) {
        bool ok = false;
        *t.dsr = setDsrFnDflt(folder, QString::fromUtf8(t.name), t.fn, &ok);
        if (!ok || !*t.dsr || t.fn->isEmpty())
            return false;
    }

    XmlNamRel *set = tabDsr ? tabDsr->findNRelation(QString::fromUtf8(kColourSet)) : nullptr;
    if (!set || !set->rel) {
        SysLog::logNoTab(QString::fromUtf8(kColourSet));
        return false;
    }
    // Emptied first, so a repeated init does not append the set a second time.
    clrNames.clear();
    clrRgb.clear();
    for (const RelItem &ri : *set->rel) {
        clrNames.append(ri.n);
        clrRgb.append(ri.v);
    }
    qDebug() << "SfpBar::init colors:" << clrNames << clrRgb;

    const QStringList keyColours{QStringLiteral("цвет текста клавиш"), QStringLiteral("цвет фона клавиш"),
                                 QStringLiteral("цвет текста выбр. клавиш"),
                                 QStringLiteral("цвет фона выбр. клавиш")};
    setColourItems(dsrKlavGrp, keyColours);
    setColourItems(dsrKlavTov, keyColours);
    setColourItems(dsrKlavUprTov, {QStringLiteral("цвет текста клавиши возврата"),
                                   QStringLiteral("цвет фона клавиши возврата"),
                                   QStringLiteral("цвет текста клавиш листания"),
                                   QStringLiteral("цвет фона клавиш листания")});
    setColourItems(dsrKlavUprGrp, {QStringLiteral("цвет текста клавиши выбора отдела"),
                                   QStringLiteral("цвет фона клавиши выбора отдела"),
                                   QStringLiteral("цвет текста клавиш листания"),
                                   QStringLiteral("цвет фона клавиш листания")});

    // These getters read through fnOptNk and fnKlavTov, so they work only after the table loop
    // above.
    nkSimv = getIntOptNk(QStringLiteral("символов в строке"));
    nkStrok = getIntOptNk(QStringLiteral("строк"));
    nkPerenos = getIntOptNk(QStringLiteral("тип переноса"));
    nkRazd = getReprOptNk(QStringLiteral("разделитель переноса"));
    tovListanie = getIntKlavTov(QStringLiteral("листание"));
    qDebug() << "SfpBar::init nk:" << nkSimv << nkStrok << nkPerenos << nkRazd << tovListanie;
    return true;
}

// Each field found gets the texts in the order of clrNames, so a text's position is also its index
// in clrRgb. Names the layout does not have are passed over.
void SfpBar::setColourItems(BinTabDsr *dsr, const QStringList &fields)
{
    if (!dsr || !dsr->flds)
        return;
    // The layouts outlive this object: every field gets a list of its own that
    // stays with the registry.
    for (const QString &name : fields) {
        if (BinFldDsr *f = TabDsr::getBinFldDsr(name, dsr->flds))
            f->enumTexts = new QStringList(clrNames);
    }
}

QString SfpBar::getRgb(const QString &file, const QString &field) const
{
    if (clrRgb.isEmpty())
        return QString();
    // The field holds an index into the colour set. With 5 colours, 4 gives the last one, while 7
    // or -1 falls back to index 0.
    int n = intOf(file, field);
    if (n < 0 || n >= clrRgb.size())
        n = 0;
    return clrRgb.at(n);
}

QString SfpBar::getRgbDflt(const QString &file, const QString &field, const QString &dflt) const
{
    const int n = intOf(file, field);
    // Index 0 counts as undefined here, like one out of range. If dflt is the name at index 3, a
    // stored 0 gives clrRgb[3] and a stored 2 gives clrRgb[2]; an unknown dflt leaves the choice
    // to getRgb.
    if (n <= 0 || n >= clrRgb.size()) {
        const int d = clrNames.indexOf(dflt);
        if (d >= 0 && d < clrRgb.size())
            return clrRgb.at(d);
    }
    return getRgb(file, field);
}

QString SfpBar::repr(const QString &file, const QString &fld) const
{
    if (file.isEmpty() || !fileKesh)
        return QString();
    return fileKesh->getReprFromFile(file, 0, fld, QStringLiteral("0,r, "));
}

// Without a file or cache the result is 0, which getRgb reads as the first colour and getRgbDflt
// as undefined.
int SfpBar::intOf(const QString &file, const QString &fld) const
{
    if (file.isEmpty() || !fileKesh)
        return 0;
    return fileKesh->getIntFromFile(file, 0, fld);
}

bool SfpBar::getFlagPoNo() const
{
    return flagPoNo(getReprGrpTov(QStringLiteral("группировка товаров")), goodsGrouping());
}

SfpGoodsGrouping SfpBar::goodsGrouping()
{
    SfpGoodsGrouping g;
    const NastrTovInfo *tov = NastrTovInfo::current();
    if (!tov)
        return g;
    g.otdFld = tov->hasOtdel();
    g.grpFld = tov->hasGrp();
    g.otdFile = tov->otdFile();
    g.grpFile = tov->grpFile();
    // Without a cache or a file name the row counts stay 0, which flagPoNo takes as an empty list.
    if (fileKesh) {
        if (!g.otdFile.isEmpty())
            g.otdRows = fileKesh->getRowsOfFile(g.otdFile, false);
        if (!g.grpFile.isEmpty())
            g.grpRows = fileKesh->getRowsOfFile(g.grpFile, false);
    }
    return g;
}

bool SfpBar::flagPoNo(const QString &v, const SfpGoodsGrouping &d)
{
    // Groups count only with all three: a group field in the goods, a list file and at least one
    // row in it. For a grouping by groups, 5 rows give false (keys shown) and 0 rows give true.
    const bool grpUsable = d.grpFld && !d.grpFile.isEmpty() && d.grpRows > 0;
    if (v.isEmpty() || v == QStringLiteral("отсутствует"))
        return true;
    if (v == QStringLiteral("по группам"))
        return !grpUsable;
    if (v == QStringLiteral("по отделам"))
        return !(d.otdFld && !d.otdFile.isEmpty() && d.otdRows > 0);
    if (v == QStringLiteral("по отделам,группам")) {
        // If the goods have no departments, the combined setting is judged by groups alone; the
        // next test does the reverse when groups are missing.
        if (!d.otdFld || d.otdFile.isEmpty())
            return !grpUsable;
        if (!d.grpFld || d.grpFile.isEmpty())
            return d.otdRows <= 0;
        return false;
    }
    return true;
}
