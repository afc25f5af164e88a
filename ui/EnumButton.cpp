/*
 * Keeps the index and the caption in step: a click moves on and emits currentIndexChanged, while
 * setting an index from code stays silent.
 */
#include "ui/EnumButton.h"

#include <QCoreApplication>
#include <QKeyEvent>

EnumButton::EnumButton(QWidget *parent) : QPushButton(parent), target(parent)
{
    connect(this, &QPushButton::clicked, this, &EnumButton::click);
}

void EnumButton::addItems(const QStringList &list)
{
    items = list;
    count = items.size();
}

void EnumButton::click()
{
    if (count == 0)
        return;
    // With three items, 2 wraps to 0; from -1, left by showStored, the step also lands on 0.
    index = index + 1 >= count ? 0 : index + 1;
    setText(items.at(index));
    emit currentIndexChanged(items.at(index));
}

void EnumButton::setCurrentIndex(int i)
{
    if (i < 0 || i >= count)
        return;
    index = i;
    setText(items.at(i));
}

void EnumButton::showStored(int i)
{
    if (i < 0 || i >= count) {
        index = -1;
        setText(QString());
        return;
    }
    setCurrentIndex(i);
}

void EnumButton::keyPressEvent(QKeyEvent *ev)
{
    if ((ev->key() == Qt::Key_Enter || ev->key() == Qt::Key_Return) && target) {
        QCoreApplication::sendEvent(target, ev);
        return;
    }
    QPushButton::keyPressEvent(ev);
}
