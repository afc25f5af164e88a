#ifndef Z7_SETTINGS_WIN_PROGKASSTYLES_H
#define Z7_SETTINGS_WIN_PROGKASSTYLES_H

// The style store's cashier-key styles as the settings read them.

#include "settings/KasStyleSource.h"

class ProgStyles;

class ProgKasStyles : public KasStyleSource
{
public:
    explicit ProgKasStyles(const ProgStyles *styles) : m_styles(styles) {}

    bool kasStyle(const QString &name, QString *color, QString *background) const override;
    QString kasStyleFromAlt(const QString &altname) const override;
    QStringList kasStyleNames() const override;

    // Makes the styles of the store the settings' source (one adapter for the
    // program, replaced when another store is installed).
    static void install(const ProgStyles *styles);
    // Removes the source when it reads the given store (a store going away).
    static void uninstall(const ProgStyles *styles);

private:
    const ProgStyles *m_styles;
};

#endif
