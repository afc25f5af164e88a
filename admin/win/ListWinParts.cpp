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

int ListWinParts::moveRow(const QString &pk, int cur, int count)
{
    const int last = count - 1;
    if (count <= 0)
        return -1;
    if (pk == QLatin1String("VVERH"))
        return cur > 0 ? cur - 1 : cur;
    if (pk == QLatin1String("VNIZ"))
        return cur < last ? cur + 1 : cur;
    if (pk == QLatin1String("CVVERH"))
        return qMax(cur - 10, 0);
    if (pk == QLatin1String("CVNIZ"))
        return qMin(cur + 10, last);
    if (pk == QLatin1String("FVVERH"))
        return 0;
    if (pk == QLatin1String("FVNIZ"))
        return last;
    return -1;
}
