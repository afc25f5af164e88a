#include "ui/AppStyleCopy.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

QStyle *appStyleCopy()
{
    QStyle *app = QApplication::style();
    QStyle *copy = app ? QStyleFactory::create(app->objectName()) : nullptr;
    if (!copy || copy->metaObject() != app->metaObject()) {
        delete copy;
        return nullptr;
    }
    return copy;
}
