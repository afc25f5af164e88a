/*
 * Hands the settings the cashier-key styles of a style store through one file-wide adapter, which
 * forwards each query to the store and gives a default answer when the store pointer is null.
 */
#include "ui/ProgKasStyles.h"

#include "ui/ProgStyles.h"

bool ProgKasStyles::kasStyle(const QString &name, QString *color, QString *background) const
{
    bool ok = false;
    const WidStyle st = m_styles ? m_styles->getKasWidStyle(name, &ok) : WidStyle();
    if (color)
        *color = st.color;
    if (background)
        *background = st.background;
    return ok;
}

QString ProgKasStyles::kasStyleFromAlt(const QString &altname) const
{
    return m_styles ? m_styles->getKasStyleFromAlt(altname) : QString();
}

QStringList ProgKasStyles::kasStyleNames() const
{
    return m_styles ? m_styles->getKasStyleNames() : QStringList{QStringLiteral("Неустановлен")};
}

namespace {
ProgKasStyles *adapter = nullptr;
}

void ProgKasStyles::install(const ProgStyles *styles)
{
    uninstall(nullptr);
    adapter = new ProgKasStyles(styles);
    kasStyleSource = adapter;
}

// A null argument matches whichever store is installed, which is how install clears the old
// adapter; kasStyleSource is reset only while it still points here.
void ProgKasStyles::uninstall(const ProgStyles *styles)
{
    if (!adapter || (styles && adapter->m_styles != styles))
        return;
    if (kasStyleSource == adapter)
        kasStyleSource = nullptr;
    delete adapter;
    adapter = nullptr;
}
