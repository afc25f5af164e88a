#ifndef Z7_UI_WIDGET_H
#define Z7_UI_WIDGET_H

#include <QString>

class QWidget;

// The result of building one widget from a description: the widget (null
// when nothing was built), the kind used, and the frame made around it.
// The widgets belong to their Qt parents.
struct Widget
{
    QWidget *widget = nullptr;
    QString type = QStringLiteral("widget");
    QWidget *frame = nullptr;
};

#endif
