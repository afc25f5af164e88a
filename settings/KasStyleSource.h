#ifndef Z7_SETTINGS_KASSTYLESOURCE_H
#define Z7_SETTINGS_KASSTYLESOURCE_H

// What the settings read of the cashier-key styles ("КассирКлавСтиль/...") of
// the style store. The style store is a window object; the window floor
// installs the source when it has read the styles. Without a source there are
// no cashier-key styles: every style lookup fails and the style lists hold
// "Неустановлен" only.

#include <QString>
#include <QStringList>

class KasStyleSource
{
public:
    virtual ~KasStyleSource() = default;

    // The text and background colours of a cashier-key style; false and
    // empty colours when there is no such style.
    virtual bool kasStyle(const QString &name, QString *color, QString *background) const = 0;
    // The name of the style whose alternative name is altname; empty when none.
    virtual QString kasStyleFromAlt(const QString &altname) const = 0;
    // The style names in the store's order.
    virtual QStringList kasStyleNames() const = 0;
};

extern KasStyleSource *kasStyleSource;

#endif
