/*
 * Builds the style lists, colour table and default font from tabDsr in init, then answers lookups
 * from them by linear search. Colours in attributes pass through colorToRgb, so the colour table
 * has to be filled before styles are loaded. Failed style lookups return an empty style and clear
 * the optional ok flag. At the end init installs the store as the settings' source of cashier-key
 * styles, and the destructor withdraws it.
 */
#include "ui/ProgStyles.h"

#include <QApplication>
#include <QDebug>

#include "app/SysLoad.h"
#include "ui/ProgKasStyles.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"

ProgStyles *progStyles = nullptr;

namespace {
const char kDfltFamily[] = "MyriadPro-Regular";
const int kDfltSize = 24;

WidStyle emptyStyle()
{
    return WidStyle();
}

QFont toQFont(const WidFont &f)
{
    return f.toQFont();
}
} // namespace

ProgStyles::ProgStyles(QObject *parent) : QObject(parent)
{
    dfltFont.family = QString::fromLatin1(kDfltFamily);
    dfltFont.size = kDfltSize;
    dfltQFont = toQFont(dfltFont);
}

ProgStyles::~ProgStyles()
{
    // The adapter keeps a raw pointer to this store, so it has to go before the lists it reads are
    // deleted.
    ProgKasStyles::uninstall(this);
    delete widStyles;
    delete kasStyles;
}

// Appends the styles whose object names start with prefix, stored without it: "Стиль/Кнопка"
// becomes "Кнопка". An object lacking a ct or bg value is skipped before the duplicate check, so
// it doesn't block a later complete one of the same name.
void ProgStyles::loadStyles(const QString &prefix, QList<NamWidStyle> *list)
{
    if (!tabDsr)
        return;
    int pos = 0;
    while (XmlNamRel *rel = tabDsr->findNRelPict(prefix, &pos)) {
        bool ok = false;
        WidStyle st = getStyle(rel->rel, &ok);
        if (!ok)
            continue;
        const QString shortName = rel->n.mid(prefix.size());
        // A name defined again later (built-in after the user's) is passed over.
        bool known = false;
        for (const NamWidStyle &e : *list)
            known = known || e.name == shortName;
        if (known)
            continue;
        st.name = shortName;
        list->append(NamWidStyle{shortName, st});
    }
}

// May be called again: colours, lists and font are rebuilt from scratch, and pointers or
// references into the old lists then dangle. Without tabDsr the lists stay empty and the built-in
// font applies.
bool ProgStyles::init()
{
    clrNames.clear();
    clrValues.clear();
    if (tabDsr) {
        if (XmlNamRel *clr = tabDsr->findNRelation(QStringLiteral("Набор цветов"))) {
            // The two lists are parallel: a colour's name and its value share an index.
            for (const RelItem &ri : *clr->rel) {
                clrNames.append(ri.n);
                clrValues.append(ri.v);
            }
        }
    }
    delete widStyles;
    delete kasStyles;
    widStyles = new QList<NamWidStyle>;
    kasStyles = new QList<NamWidStyle>;
    loadStyles(QStringLiteral("Стиль/"), widStyles);
    const QString kasPrefix = QStringLiteral("КассирКлавСтиль/");
    loadStyles(kasPrefix, kasStyles);
    qDebug() << "ProgStyles::init style:" << kasPrefix << kasStyles->size();

    dfltFont = WidFont();
    dfltFont.family = QString::fromLatin1(kDfltFamily);
    dfltFont.size = kDfltSize;
    if (tabDsr) {
        if (XmlNamRel *f = tabDsr->findNRelation(QStringLiteral("Шрифт_по_умолчанию"))) {
            bool ok = false;
            // ok is ignored on purpose of the result: a description without fn still changes the
            // size, weight or slant of the built-in font.
            dfltFont = getFont(dfltFont, f->rel, &ok);
        }
    }
    dfltQFont = toQFont(dfltFont);
    QApplication::setFont(dfltQFont);
    ProgKasStyles::install(this);
    return true;
}

// Empty text and text starting with "rgb(" come back unchanged, and so does a name missing from
// the table. The value found is not looked up again, so one colour name can't refer to another.
QString ProgStyles::colorToRgb(const QString &color) const
{
    if (color.isEmpty() || color.startsWith(QLatin1String("rgb(")))
        return color;
    const int i = clrNames.indexOf(color);
    if (i >= 0 && i < clrValues.size())
        return clrValues.at(i);
    return color;
}

// Needs both ct and bg; the first one missing is logged and ends the read. The name is left for
// the caller, as loadStyles does.
WidStyle ProgStyles::getStyle(QList<RelItem> *attrs, bool *ok) const
{
    if (ok)
        *ok = false;
    const QString ct = colorToRgb(TabDsr::getRelItemValue(QStringLiteral("ct"), attrs));
    if (ct.isEmpty()) {
        SysLoad::logErrT(QStringLiteral("Нет атрибута <ct>"));
        return emptyStyle();
    }
    const QString bg = colorToRgb(TabDsr::getRelItemValue(QStringLiteral("bg"), attrs));
    if (bg.isEmpty()) {
        SysLoad::logErrT(QStringLiteral("Нет атрибута <bg>"));
        return emptyStyle();
    }
    WidStyle st;
    st.color = ct;
    st.background = bg;
    st.altname = TabDsr::getRelItemValue(QStringLiteral("altname"), attrs);
    if (ok)
        *ok = true;
    return st;
}

WidStyle ProgStyles::getWidStyle(const QString &name, bool *ok) const
{
    if (ok)
        *ok = false;
    if (widStyles) {
        for (const NamWidStyle &e : *widStyles) {
            if (e.name == name) {
                if (ok)
                    *ok = true;
                return e.style;
            }
        }
    }
    return emptyStyle();
}

// A style attribute takes precedence: if its name is unknown the result is empty, even when ct and
// bg are also given. Inline colours need both values and, unlike in getStyle, their absence isn't
// logged.
WidStyle ProgStyles::getWidStyle(QList<RelItem> *attrs, bool *ok) const
{
    if (ok)
        *ok = false;
    if (!attrs)
        return emptyStyle();
    const QString name = TabDsr::getRelItemValue(QStringLiteral("style"), attrs);
    if (!name.isEmpty())
        return getWidStyle(name, ok);
    const QString ct = colorToRgb(TabDsr::getRelItemValue(QStringLiteral("ct"), attrs));
    const QString bg = colorToRgb(TabDsr::getRelItemValue(QStringLiteral("bg"), attrs));
    if (ct.isEmpty() || bg.isEmpty())
        return emptyStyle();
    WidStyle st;
    // An inline style has no name of its own, so the two resolved colours joined serve as one.
    st.name = ct + bg;
    st.color = ct;
    st.background = bg;
    if (ok)
        *ok = true;
    return st;
}

// Overrides only the attributes present and numeric; the rest stay as in base. ok tells just
// whether fn was given: with fs "18" alone, the size becomes 18 and ok is false.
WidFont ProgStyles::getFont(const WidFont &base, QList<RelItem> *attrs, bool *ok) const
{
    WidFont f = base;
    const QString fn = TabDsr::getRelItemValue(QStringLiteral("fn"), attrs);
    if (!fn.isEmpty())
        f.family = fn;
    bool rd = false;
    int v = TabDsr::getRelItemValue(QStringLiteral("fs"), attrs).toInt(&rd);
    if (rd)
        f.size = v;
    v = TabDsr::getRelItemValue(QStringLiteral("fb"), attrs).toInt(&rd);
    if (rd)
        f.bold = v;
    v = TabDsr::getRelItemValue(QStringLiteral("fk"), attrs).toInt(&rd);
    if (rd)
        f.italic = v;
    if (ok)
        *ok = !fn.isEmpty();
    return f;
}

WidFont ProgStyles::getWidFont(QList<RelItem> *attrs, bool *ok) const
{
    return getFont(dfltFont, attrs, ok);
}

QFont ProgStyles::getQFont(QList<RelItem> *attrs) const
{
    bool ok = false;
    return toQFont(getWidFont(attrs, &ok));
}

WidStyle ProgStyles::getKasWidStyle(const QString &name, bool *ok) const
{
    const int i = getKasNdxStyle(name);
    if (ok)
        *ok = i >= 0;
    // A non-negative index implies that kasStyles exists, so no separate null check is needed.
    return i >= 0 ? kasStyles->at(i).style : emptyStyle();
}

int ProgStyles::getKasNdxStyle(const QString &name) const
{
    if (!kasStyles)
        return -1;
    for (int i = 0; i < kasStyles->size(); ++i)
        if (kasStyles->at(i).name == name)
            return i;
    return -1;
}

// Returns the first style whose altname matches, so among styles sharing one the earliest loaded
// wins.
QString ProgStyles::getKasStyleFromAlt(const QString &altname) const
{
    if (kasStyles)
        for (const NamWidStyle &e : *kasStyles)
            if (e.style.altname == altname)
                return e.name;
    return QString();
}

QString ProgStyles::getKasStyleAltName(const QString &name) const
{
    return getKasStyleAltName(getKasNdxStyle(name));
}

QString ProgStyles::getKasStyleAltName(int index) const
{
    if (!kasStyles || index < 0 || index >= kasStyles->size())
        return QString();
    return kasStyles->at(index).style.altname;
}

// The list is never empty: with no styles loaded it holds a single placeholder, which
// getKasNdxStyle doesn't find.
QStringList ProgStyles::getKasStyleNames() const
{
    QStringList names;
    if (kasStyles)
        for (const NamWidStyle &e : *kasStyles)
            names.append(e.name);
    if (names.isEmpty())
        names.append(QStringLiteral("Неустановлен"));
    return names;
}

void ProgStyles::dbgWidStyle(const QString &caption, const WidStyle &style) const
{
    qDebug() << "ProgStyles::dbgWidStyle:" << caption << style.name << style.color << style.background
             << style.altname;
}
