/*
 * Owns one focusChanged connection and cuts it on stop or destruction.
 */
#include "ui/FocusWatch.h"

FocusWatch::~FocusWatch()
{
    stop();
}

void FocusWatch::stop()
{
    if (link)
        QObject::disconnect(link);
    link = QMetaObject::Connection();
}

bool FocusWatch::watching() const
{
    return bool(link);
}
