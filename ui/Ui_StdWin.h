#ifndef Z7_UI_UI_STDWIN_H
#define Z7_UI_UI_STDWIN_H

#include <QCoreApplication>
#include <QFont>
#include <QMetaObject>
#include <QWidget>

namespace Ui {

// The empty form of the standard windows; the screen builder later gives it
// its size and content.
class StdWin
{
public:
    void setupUi(QWidget *w)
    {
        if (w->objectName().isEmpty())
            w->setObjectName(QStringLiteral("StdWin"));
        w->resize(600, 782);
        QFont f = w->font();
        f.setWeight(75);
        f.setBold(true);
        w->setFont(f);
        w->setStyleSheet(QString());
        retranslateUi(w);
        QMetaObject::connectSlotsByName(w);
    }

    void retranslateUi(QWidget *w)
    {
        w->setWindowTitle(QCoreApplication::translate("StdWin", "Стандартное окно"));
    }
};

} // namespace Ui

#endif
