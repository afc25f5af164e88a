/*
 * Resolves table names to files and back through the value tables whose names begin with
 * "sysadm/", and registers the files of BINFILE items with the cache. The table's name without the
 * prefix is the folder, folder plus item name is the table name, and the item's attributes give
 * the file name. Look-ups in both directions and the registration take those attributes from
 * getAttrs, so they agree on the defaults. Nothing is remembered between calls: the descriptions
 * must already be in tabDsr, and without it look-ups come back empty and registration does
 * nothing.
 */
#include "tables/SysAdm.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/Fld.h"
#include "tables/TabDsr.h"
#include "tables/XmlObj.h"
#include "tables/XmlTabDsr.h"

#include <QDebug>
#include <QFileInfo>

SysAdm* sysAdm = nullptr;

const QString SysAdm::prefix = QStringLiteral("sysadm/");

namespace {

// The first item of that name wins, and the comparison is case-sensitive. A missing table or one
// without fields gives null, so callers can pass the result of a table look-up unchecked.
Fld* findItem(XmlTabDsr* tab, const QString& item)
{
    if (!tab || !tab->flds)
        return nullptr;
    for (Fld* f : qAsConst(*tab->flds)) {
        if (f && f->n == item)
            return f;
    }
    return nullptr;
}

// The layout a table's file is registered with. A table whose older layout
// is described beside it (under its name followed by "Старые") has its file
// converted by its owner when that starts: a file still of whole records of
// the older layout is registered with that layout, so that the registration
// does not take its last record for a torn one of the new layout and cut it
// off before the conversion could read it.
BinTabDsr* layoutOfFile(const QString& tabName, BinTabDsr* dsr, const QString& fn, bool temp)
{
    // The older layout is considered only for a file on disk that the cache has no index for yet;
    // a file already known to it keeps the layout passed in.
    if (temp || !dsr || dsr->recLen <= 0 || fileKesh->getFnNdx(fn) >= 0)
        return dsr;
    const qint64 size = QFileInfo(srabPath + fn).size();
    // The current layout wins whenever it divides the size. With records of 100 bytes now and 80
    // before, 400 bytes fit both and count as the new layout, while 240 bytes leave 40 over and go
    // on to the test of the older one.
    if (size <= 0 || size % dsr->recLen == 0)
        return dsr;
    BinTabDsr* older = tabDsr->getBinTabDsr(tabName + QStringLiteral("Старые"));
    // The size must also be whole in the older layout (240 / 80 = 3 records). A file that fits
    // neither keeps the current layout.
    if (!older || older->recLen <= 0 || size % older->recLen != 0)
        return dsr;
    SysLog::logText(SysAdm::tr("Файл таблицы <%1> в старом формате: %2").arg(tabName, fn));
    return older;
}

void registerItems(XmlTabDsr* tab)
{
    // These checks also cover layoutOfFile, which uses both fileKesh and tabDsr without testing
    // them.
    if (!tab || !tab->flds || !fileKesh || !tabDsr)
        return;
    // What follows the prefix already ends in "/" or is empty, so the names are simply joined:
    // item "b" of "sysadm/a/" is table "a/b", item "b" of "sysadm/" is table "b".
    const QString folder = tab->n.mid(SysAdm::prefix.size());
    for (Fld* f : qAsConst(*tab->flds)) {
        if (!f)
            continue;
        const SysAdmAttr a = SysAdm::getAttrs(f->rel);
        // An item that gives no type counts as BINFILE through the default in getAttrs, so it is
        // registered too.
        if (a.id.isEmpty() || a.ty != QLatin1String("BINFILE"))
            continue;
        const QString tabName = folder + f->n;
        // Filled in by setFileAttr, so it may be tested only after that call.
        bool existed = false;
        const QString fn = QLatin1Char('/') + a.subdir + QLatin1Char('/') + a.id;
        BinTabDsr* dsr =
            layoutOfFile(tabName, tabDsr->getBinTabDsr(tabName, false), fn, a.temp == QLatin1String("1"));
        // A table that is there but cannot be read is logged as an error;
        // it reads as none, but is not taken for missing (no default
        // content replaces it).
        if (fileKesh->setFileAttr(fn, dsr, a.temp == QLatin1String("1"), a.kesh == QLatin1String("1"), false,
                                  &existed)
            < 0)
            SysLog::logErrT(SysAdm::tr("Файл таблицы <%1> не читается: %2").arg(tabName, fn));
        // A table without a layout is still passed to the cache; it is logged only when the call
        // has not reported the file as existing.
        if (!dsr && !existed)
            SysLog::logText(SysAdm::tr("Нет описателя таблицы <%1>, файл <%2>").arg(tabName, a.id));
    }
}

} // namespace

SysAdm::SysAdm(QObject* parent)
    : QObject(parent)
{
}

bool SysAdm::init()
{
    return true;
}

SysAdmAttr SysAdm::getAttrs(QList<RelItem>* rel)
{
    SysAdmAttr a;
    a.id = TabDsr::getRelItemValue(QStringLiteral("id"), rel);
    // The id decides whether an item counts at all: without it even the defaults stay empty, and
    // callers test a.id to skip the item.
    if (a.id.isEmpty())
        return a;
    // An attribute written with an empty value is treated like a missing one. An item with nothing
    // but id "x" therefore becomes type BINFILE, cached, in subdir "prm", which makes its file
    // "/prm/x".
    auto val = [rel](const char* name, const char* dflt) {
        const QString v = TabDsr::getRelItemValue(QString::fromLatin1(name), rel);
        return v.isEmpty() ? QString::fromLatin1(dflt) : v;
    };
    a.ty = val("ty", "BINFILE");
    a.ro = val("ro", "0");
    a.req = val("req", "0");
    a.c = val("c", "UNDEF");
    a.kesh = val("kesh", "1");
    a.del = val("del", "1");
    a.spec = val("spec", "0");
    a.rld = val("rld", "0");
    a.temp = val("temp", "0");
    a.subdir = val("subdir", "prm");
    a.ignore = val("ignore", "");
    a.lo = val("lo", "0");
    return a;
}

QString SysAdm::getBinFileName(const QString& folder, const QString& item, QString* id)
{
    if (!tabDsr)
        return QString();
    // The type is not tested here, so items other than BINFILE get a name as well.
    Fld* f = findItem(tabDsr->findXmlTabVal(prefix + folder), item);
    if (!f || !f->rel)
        return QString();
    const SysAdmAttr a = getAttrs(f->rel);
    if (a.id.isEmpty() || a.subdir.isEmpty())
        return QString();
    // Written only on success; after an empty result the caller's variable still holds its earlier
    // value.
    if (id)
        *id = a.id;
    return QLatin1Char('/') + a.subdir + QLatin1Char('/') + a.id;
}

QString SysAdm::getBinFileSubdir(const QString& folder, const QString& item)
{
    if (!tabDsr)
        return QString();
    Fld* f = findItem(tabDsr->findXmlTabVal(prefix + folder), item);
    if (!f || !f->rel)
        return QString();
    return getAttrs(f->rel).subdir;
}

// Reverse of getBinFileName: builds the file name of each BINFILE item in turn and compares it, so
// the argument must have the same exact form, such as "/prm/x".
BinTabDsr* SysAdm::getBinFileDsr(const QString& fileName)
{
    if (!tabDsr)
        return nullptr;
    int pos = 0;
    while (XmlTabDsr* tab = tabDsr->findXmlTabValPict(prefix, &pos)) {
        if (!tab->flds)
            continue;
        const QString folder = tab->n.mid(prefix.size());
        for (Fld* f : qAsConst(*tab->flds)) {
            if (!f)
                continue;
            const SysAdmAttr a = getAttrs(f->rel);
            if (a.id.isEmpty() || a.ty != QLatin1String("BINFILE"))
                continue;
            if (QLatin1Char('/') + a.subdir + QLatin1Char('/') + a.id != fileName)
                continue;
            const QString tabName = folder + f->n;
            BinTabDsr* dsr = tabDsr->getBinTabDsr(tabName, false);
            qDebug().noquote() << "SysAdm::getBinFileDsr id=fn:" << QStringLiteral("\"%1\"").arg(tabName)
                               << reinterpret_cast<quintptr>(dsr) << QStringLiteral("\"%1\"").arg(fileName);
            // The first item with this file ends the search even when its table has no layout, so
            // null can mean either an unknown file or a missing layout.
            return dsr;
        }
    }
    return nullptr;
}

void SysAdm::setKeshFileAttr()
{
    if (!tabDsr)
        return;
    int pos = 0;
    // Each call moves pos past the table it returned, which is what ends the loop.
    while (XmlTabDsr* tab = tabDsr->findXmlTabValPict(prefix, &pos))
        registerItems(tab);
}

void SysAdm::setKeshFileAttr(XmlObj* obj)
{
    XmlTabDsr* tab = nullptr;
    // The kind is tested before the cast, since only value tables are XmlTabDsr objects with file
    // items; any other object is ignored.
    if (obj && obj->kind == XmlObj::KindTabVal && obj->n.startsWith(prefix))
        tab = static_cast<XmlTabDsr*>(obj);
    qDebug().noquote() << "SysAdm::setKeshFileAttr:" << reinterpret_cast<quintptr>(tab);
    if (tab)
        registerItems(tab);
}

void SysAdm::dbgPrintAttr(const SysAdmAttr& a)
{
    qDebug().noquote() << "SysAdm::dbgPrintAttr -------------------------:";
    qDebug().noquote() << "id" << a.id;
    qDebug().noquote() << "ty" << a.ty;
    qDebug().noquote() << "ro" << a.ro;
    qDebug().noquote() << "req" << a.req;
    qDebug().noquote() << "c" << a.c;
    qDebug().noquote() << "kesh" << a.kesh;
    qDebug().noquote() << "del" << a.del;
    qDebug().noquote() << "spec" << a.spec;
    qDebug().noquote() << "rld" << a.rld;
    qDebug().noquote() << "temp" << a.temp;
    qDebug().noquote() << "subdir" << a.subdir;
    qDebug().noquote() << "ignore" << a.ignore;
    qDebug().noquote() << "lo" << a.lo;
    qDebug().noquote() << "SysAdm::/dbgPrintAttr -------------------------:";
}
