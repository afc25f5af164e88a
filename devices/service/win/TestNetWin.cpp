/*
 * Lays out the report dialog at fixed pixel positions, with the title and the report area open to
 * the caller through public pointers; the button ends the dialog as rejected.
 */
#include "devices/service/win/TestNetWin.h"

#include "app/SysLoad.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

TestNetWin::TestNetWin(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TestNetWin"));
    resize(600, 600);
    setMaximumSize(600, 600);
    setWindowTitle(QStringLiteral("Проверка сети"));
    title = new QLabel(this);
    title->setObjectName(QStringLiteral("title"));
    title->setGeometry(20, 10, 561, 41);
    QFont f;
    f.setPointSize(20);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    title->setText(QStringLiteral("TextLabel"));
    text = new QTextEdit(this);
    text->setObjectName(QStringLiteral("text"));
    text->setGeometry(5, 70, 591, 401);
    text->setFont(QFont(QStringLiteral("Courier"), 14));
    exit = new QPushButton(this);
    exit->setObjectName(QStringLiteral("exit"));
    exit->setGeometry(160, 500, 281, 71);
    QFont fb;
    fb.setPointSize(30);
    exit->setFont(fb);
    exit->setText(QStringLiteral("ВЫХОД"));
    // Links the button by name: the child "exit" and its signal clicked together give
    // on_exit_clicked. It has to follow the creation and naming of the button, or a press would do
    // nothing.
    QMetaObject::connectSlotsByName(this);
}

void TestNetWin::on_exit_clicked()
{
    SysLoad::logText(QStringLiteral("TestNetWin::on_exit_clicked:"));
    reject();
}
