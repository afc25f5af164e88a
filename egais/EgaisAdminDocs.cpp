// The reduction of waybills, form B references and tickets in the waybill
// folder, by the descriptors of the EGAIS global object.
#include "egais/EgaisAdmin.h"

#include "egais/EgaisGlob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A null descriptor gives an empty section; its empty record name equals no element name, so the
// reduction writes no lines for it.
QString section(TypeKfxDescr *kfx) { return kfx ? kfx->xmlPolyaStr : QString(); }

// rdcDoc splits the sections at the bar, so one pass over the document reduces both kinds of
// record into the same text file.
QString joined(TypeKfxDescr *a, TypeKfxDescr *b) { return section(a) + QLatin1Char('|') + section(b); }

// The plain files of dir matching the pattern regardless of case, by name.
QStringList filesLike(const QString &dir, const QString &pattern)
{
    QDir d(dir);
    d.setNameFilters({pattern});
    // Name filters ignore case unless QDir::CaseSensitive is set here, so "WAYBILL*.xml" also
    // finds "WayBill_v425.xml".
    d.setFilter(QDir::Files);
    d.setSorting(QDir::Name | QDir::IgnoreCase);
    // The list is complete before the caller's loop starts, so rdcTicketTTN may remove files of
    // the folder while getXmlsWBT walks it.
    return d.entryList();
}

QString baseOf(QString fn) { return fn.remove(QStringLiteral(".xml")); }

} // namespace

bool EgaisAdmin::rdcWB(const QString &base, bool fullPath)
{
    if (!pegaisglob)
        return false;
    return rdcXML(joined(pegaisglob->kfxTtn, pegaisglob->kfxAktTtn), base, base, fullPath);
}

bool EgaisAdmin::rdcFB(const QString &base, bool fullPath)
{
    if (!pegaisglob)
        return false;
    return rdcXML(joined(pegaisglob->kfxSpravTtn, pegaisglob->kfxAktSpravTtn), base, base, fullPath);
}

// Writes the same base + ".txt" as the other ticket reductions, so each successful one replaces
// the result of the one before; rdcTicketTTN relies on this when it tries descriptors in turn.
bool EgaisAdmin::rdcWBAT(const QString &base)
{
    return pegaisglob && rdcXML(section(pegaisglob->kfxOtvetEgais), base, base);
}

bool EgaisAdmin::rdcWBT(const QString &base)
{
    return pegaisglob && rdcXML(section(pegaisglob->kfxOtvetPost), base, base);
}

bool EgaisAdmin::rdcWBAT_TI(const QString &base)
{
    return pegaisglob && rdcXML(section(pegaisglob->kfxOtvetEgaisTi), base, base);
}

bool EgaisAdmin::rdcWBT_TI(const QString &base)
{
    return pegaisglob && rdcXML(section(pegaisglob->kfxOtvetPostTi), base, base);
}

bool EgaisAdmin::rdcQRT(const QString &fullBase)
{
    return pegaisglob && rdcXML(section(pegaisglob->kfxOtvetEgais), fullBase, fullBase, true);
}

bool EgaisAdmin::rdcInfoVer(const QString &base, bool fullPath)
{
    return pegaisglob && rdcXML(section(pegaisglob->kfxInfoVer), base, base, fullPath);
}

// Tries kfxOtvetEgais first, then the Ti descriptor if testRegId finds nothing in the text. When
// the first field found is a waybill, the ticket is reduced once more by the matching post
// descriptor. If the very first reduction fails, the XML file stays in the folder.
bool EgaisAdmin::rdcTicketTTN(const QString &base)
{
    if (!rdcWBAT(base))
        return false;
    const QString txt = base + QStringLiteral(".txt");
    const auto dropBoth = [this, &base, &txt] {
        QFile::remove(prhDir + base + QStringLiteral(".xml"));
        QFile::remove(prhDir + txt);
    };
    bool ti = false;
    // The global object is not null from here on: rdcWBAT returns false without it.
    QStringList f = pegaisglob->testRegId(txt);
    if (f.isEmpty()) {
        ti = true;
        if (rdcWBAT_TI(base))
            f = pegaisglob->testRegId(txt);
        if (f.isEmpty()) {
            dropBoth();
            return false;
        }
    }
    if (EgaisGlob::isWayBill(f.at(0))) {
        QFile::remove(prhDir + txt);
        // The descriptor family that gave the registration data is kept for the second reduction.
        const bool rdc = ti ? rdcWBT_TI(base) : rdcWBT(base);
        if (!rdc || pegaisglob->testRegId(txt).isEmpty()) {
            dropBoth();
            return false;
        }
    }
    return true;
}

bool EgaisAdmin::getXmlsTTN()
{
    if (!pegaisglob)
        return false;
    bool rez = true;
    const QString fbPattern = pegaisglob->getProtVerTtn().isEmpty() ? QStringLiteral("FORMBREGINFO*.xml")
                                                                     : QStringLiteral("FORM2REGINFO*.xml");
    const struct {
        QString pattern;
        bool wb;
    } kinds[] = {{QStringLiteral("WAYBILL*.xml"), true}, {fbPattern, false}};
    for (const auto &k : kinds) {
        int n = 0;
        for (const QString &fn : filesLike(prhDir, k.pattern)) {
            const QString base = baseOf(fn);
            // Sent before the skip below, so files already reduced are counted too; n starts again
            // for each kind.
            emit snNextItem(base, ++n);
            // An existing reduction marks the document as done. A failed rdcXML creates none, so
            // that document is tried again on the next call.
            if (QFileInfo::exists(prhDir + base + QStringLiteral(".txt")))
                continue;
            if (!(k.wb ? rdcWB(base, false) : rdcFB(base, false)))
                rez = false;
        }
    }
    return rez;
}

// Unlike getXmlsTTN, reduces every ticket again even when its text exists. One ticket that
// rdcTicketTTN rejects makes the result false, but the rest are still handled.
bool EgaisAdmin::getXmlsWBT()
{
    if (!pegaisglob)
        return false;
    bool rez = true;
    int n = 0;
    for (const QString &fn : filesLike(prhDir, pegaisglob->ticketPrefix + QStringLiteral("*.xml"))) {
        const QString base = baseOf(fn);
        if (!rdcTicketTTN(base))
            rez = false;
        emit snNextItem(base, ++n);
    }
    return rez;
}

bool EgaisAdmin::getXmlsForTTN()
{
    // Both results are taken before they are combined; a direct && of the calls would skip the
    // tickets after one failed waybill.
    const bool ttn = getXmlsTTN();
    const bool wbt = getXmlsWBT();
    return ttn && wbt;
}
