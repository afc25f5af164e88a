#include "admin/win/ListWinParts.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ListWinParts {

QVBoxLayout *begin(QWidget *win)
{
    QFont f = win->font();
    f.setPointSize(fontSize);
    win->setFont(f);
    return new QVBoxLayout(win);
}

QLabel *addTitle(QWidget *win, QVBoxLayout *lay)
{
    auto *title = new QLabel(win);
    title->setAlignment(Qt::AlignCenter);
    QFont tf = win->font();
    tf.setBold(true);
    title->setFont(tf);
    lay->addWidget(title);
    return title;
}

QListWidget *addList(QWidget *win, QVBoxLayout *lay)
{
    auto *list = new QListWidget(win);
    list->setStyleSheet(QStringLiteral("QListWidget::item { min-height: %1px; }").arg(rowHeight));
    list->setFocusPolicy(Qt::StrongFocus);
    lay->addWidget(list, 1);
    return list;
}

void addKeys(QWidget *win, QVBoxLayout *lay, QPushButton **ok, QPushButton **esc)
{
    auto *keys = new QHBoxLayout;
    *ok = new QPushButton(QCoreApplication::translate("ListWinParts", "ВВОД"), win);
    *esc = new QPushButton(QCoreApplication::translate("ListWinParts", "ВЫХОД"), win);
    for (QPushButton *pb : {*ok, *esc}) {
        pb->setMinimumHeight(rowHeight);
        pb->setFocusPolicy(Qt::NoFocus);
        keys->addWidget(pb);
    }
    lay->addLayout(keys);
}

} // namespace ListWinParts
