#ifndef Z7_UI_PROGSTYLES_H
#define Z7_UI_PROGSTYLES_H

#include <QFont>
#include <QList>
#include <QObject>
#include <QStringList>

#include "tables/RelItem.h"
#include "ui/WidStyle.h"

// The program's colours and fonts: widget styles ("Стиль/..."), the styles of
// the cashier's programmable keys ("КассирКлавСтиль/..."), the colour set
// ("Набор цветов") and the default font ("Шрифт_по_умолчанию"), read once
// from the loaded descriptions. Names compare exactly; the first loaded
// object of a name wins.
class ProgStyles : public QObject
{
    Q_OBJECT
public:
    explicit ProgStyles(QObject *parent = nullptr);
    ~ProgStyles() override;

    [[nodiscard]] bool init();

    WidStyle getWidStyle(const QString &name, bool *ok) const;
    WidStyle getWidStyle(QList<RelItem> *attrs, bool *ok) const;
    WidStyle getStyle(QList<RelItem> *attrs, bool *ok) const;
    QString colorToRgb(const QString &color) const;

    WidFont getFont(const WidFont &base, QList<RelItem> *attrs, bool *ok) const;
    WidFont getWidFont(QList<RelItem> *attrs, bool *ok) const;
    QFont getQFont(QList<RelItem> *attrs) const;

    WidStyle getKasWidStyle(const QString &name, bool *ok) const;
    int getKasNdxStyle(const QString &name) const;
    QString getKasStyleFromAlt(const QString &altname) const;
    QString getKasStyleAltName(const QString &name) const;
    QString getKasStyleAltName(int index) const;
    QStringList getKasStyleNames() const;

    void dbgWidStyle(const QString &caption, const WidStyle &style) const;

    WidFont dfltFont;
    QFont dfltQFont;
    QList<NamWidStyle> *widStyles = nullptr;
    QList<NamWidStyle> *kasStyles = nullptr;
    QStringList clrNames;
    QStringList clrValues;

private:
    void loadStyles(const QString &prefix, QList<NamWidStyle> *list);
};

extern ProgStyles *progStyles;

#endif
