#ifndef Z7_UI_WIDSTYLE_H
#define Z7_UI_WIDSTYLE_H

// Colours and fonts as the screen descriptions give them.

#include <QFont>
#include <QString>

// A colour pair applied as the style sheet "color: %1; background: %2".
struct WidStyle
{
    QString name;
    QString color;
    QString background;
    QString altname;

    QString sheet() const
    {
        return QStringLiteral("color: %1; background: %2").arg(color, background);
    }
};

// A font of a description: family, point size, bold 1, italic 1.
struct WidFont
{
    QString family;
    int size = 0;
    int bold = 0;
    int italic = 0;

    QFont toQFont() const
    {
        QFont f(family, size > 0 ? size : -1, bold == 1 ? 75 : 50, italic == 1);
        return f;
    }
};

// One entry of a style list: the short name and its style.
struct NamWidStyle
{
    QString name;
    WidStyle style;
};

#endif
