#include "app/Ugezap.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

int ugezap()
{
    QDialog dlg(nullptr, Qt::FramelessWindowHint);
    dlg.setStyleSheet(QStringLiteral("color: black; background: gainsboro"));
    QLabel *title = new QLabel(QApplication::translate("main", "Запуск Z7Tellor."), &dlg);
    title->setAlignment(Qt::AlignCenter);
    QLabel *message = new QLabel(QApplication::translate("main", "Приложение уже запущено."), &dlg);
    message->setAlignment(Qt::AlignCenter);
    message->setStyleSheet(QStringLiteral("color: red; background: gainsboro"));
    message->setFont(QFont(QStringLiteral("Times"), 30, QFont::Bold));
    QPushButton *abort = new QPushButton(QApplication::translate("main", "Прервать"), &dlg);
    abort->setObjectName(QStringLiteral("pbRight"));
    abort->setMinimumHeight(60);
    QObject::connect(abort, &QPushButton::clicked, &dlg, &QDialog::reject);
    QVBoxLayout *box = new QVBoxLayout(&dlg);
    box->addWidget(title);
    box->addWidget(message, 1);
    box->addWidget(abort);

    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    if (area.width() > 1000) {
        dlg.resize(area.width() / 2, area.height() / 2);
        dlg.move(area.x() + area.width() / 4, area.y() + area.height() / 4);
    }
    if (area.width() > 1500)
        title->setFont(QFont(QStringLiteral("Times"), 24, QFont::Bold));
    return dlg.exec();
}
