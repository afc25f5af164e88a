#include "devices/win/ChekTapeWin.h"

#include "devices/FrSimul.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

ChekTapeWin::ChekTapeWin(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ChekTapeWin"));
    setWindowTitle(QStringLiteral("Симулятор:чековая лента"));
    resize(314, 520);
    setMaximumSize(314, 520);
    QFont big;
    big.setPointSize(12);

    teChekTape = new QTextEdit(this);
    teChekTape->setObjectName(QStringLiteral("teChekTape"));
    teChekTape->setGeometry(5, 40, 301, 431);
    teChekTape->setFont(QFont(QStringLiteral("Courier"), 8));
    teChekTape->setReadOnly(true);

    leOstatok = new QLineEdit(this);
    leOstatok->setObjectName(QStringLiteral("leOstatok"));
    leOstatok->setGeometry(180, 480, 113, 31);
    leOstatok->setFont(big);

    lbOstatok = new QLabel(QStringLiteral("Остаток строк"), this);
    lbOstatok->setObjectName(QStringLiteral("lbOstatok"));
    lbOstatok->setGeometry(30, 485, 111, 21);
    lbOstatok->setFont(big);

    lbTitle = new QLabel(QStringLiteral("TextLabel"), this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setGeometry(26, 10, 261, 20);
    lbTitle->setFont(big);
    lbTitle->setAlignment(Qt::AlignCenter);

    QMetaObject::connectSlotsByName(this);
}

void ChekTapeWin::install()
{
    FrSimul::tapeFactory = [] { return static_cast<FrSimulTape *>(new ChekTapeWin); };
}

void ChekTapeWin::setTitle(const QString &title) { lbTitle->setText(title); }
QString ChekTapeWin::paperText() const { return leOstatok->text(); }
void ChekTapeWin::setPaperText(const QString &text) { leOstatok->setText(text); }
void ChekTapeWin::appendLine(const QString &line) { teChekTape->append(line); }
void ChekTapeWin::showTape() { show(); }
void ChekTapeWin::dispose() { deleteLater(); }
