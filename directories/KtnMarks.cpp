#include "directories/KtnMarks.h"

#include <QCoreApplication>

QString KtnMarks::kegDocRegToStr(int mode)
{
    // The texts keep the marking module's translation context.
    switch (mode) {
    case 1:
        return QCoreApplication::translate("KtnPrd", "доп.проверка марок");
    case 2:
        return QCoreApplication::translate("KtnPrd", "тестовый");
    case 3:
        return QCoreApplication::translate("KtnPrd", "продуктивный");
    case 4:
        return QCoreApplication::translate("KtnPrd", "отладочный");
    default:
        return QCoreApplication::translate("KtnPrd", "отсутствует");
    }
}
