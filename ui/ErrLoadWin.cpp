/*
 * Builds a frameless dialog of screen size for a list of errors, with a version line at the
 * bottom, and ends in accept() or reject(). The colour table behind scheme() also serves
 * DlgErrWin, so a change there recolours both dialogs.
 */
#include "ui/ErrLoadWin.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "app/SysLoad.h"

// Names are matched exactly, including case. "CHERnaSER" gives "color: rgb(66,66,66); background:
// rgb(110,110,110)"; an unknown name gives an empty string, so the widget gets no colours of its
// own.
QString ErrLoadWin::scheme(const char *name)
{
    struct Scheme
    {
        const char *name;
        const char *color;
        const char *background;
    };
    static const Scheme schemes[] = {
        {"BELnaSER", "rgb(243,239,239)", "rgb(110,110,110)"},
        {"CHERnaBEL", "rgb(66,66,66)", "rgb(243,239,239)"},
        {"CHERnaSVETSER", "rgb(66,66,66)", "rgb(161,161,161)"},
        {"CHERnaSER", "rgb(66,66,66)", "rgb(110,110,110)"},
        {"BELnaCHER", "rgb(243,239,239)", "rgb(66,66,66)"},
    };
    for (const Scheme &s : schemes)
        if (qstrcmp(s.name, name) == 0)
            return QStringLiteral("color: %1; background: %2").arg(QLatin1String(s.color), QLatin1String(s.background));
    return QString();
}

ErrLoadWin::ErrLoadWin(QWidget *parent) : QDialog(parent)
{
    setupUi(this);
    setObjectName(QStringLiteral("ErrLoadWin"));
    resize(dk_width, dk_height);
    const bool small = dk_height < 700;
    const int fSmall = small ? 8 : 16;
    const int fMiddle = small ? 10 : 20;
    const int fLarge = small ? 12 : 24;
    const int W = dk_width;
    // Whole-number division leaves any remainder at the bottom: at height 768, u is 38 and 8
    // pixels stay free.
    const int u = dk_height / 20;
    const int h = W / 2;

    lbTitle = new QLabel(tr("Ошибки при загрузке системы"), this);
    lbTitle->setGeometry(0, 0, W, u);
    lbTitle->setAlignment(Qt::AlignCenter);
    teErrors = new QTextEdit(this);
    teErrors->setGeometry(5, u, W - 10, 14 * u);
    pbCancel = new QPushButton(this);
    // Cancel is on the left and OK on the right here, the reverse of DlgErrWin.
    pbCancel->setGeometry(20, 16 * u - 10, h - 40, 3 * u - 10);
    pbOK = new QPushButton(this);
    pbOK->setGeometry(h + 20, 16 * u - 10, h - 40, 3 * u - 10);
    lbVersion = new QLabel(this);
    lbVersion->setGeometry(0, 18 * u, W, 2 * u);
    lbVersion->setAlignment(Qt::AlignCenter);
    lbVersion->setText(tr("Ostrivan Tellor\nверсия ") + PROJECT_COMPILE_VERSION + QLatin1Char(' ')
                       + PROJECT_COMPILE_DATE);

    setWindowFlags(Qt::FramelessWindowHint);
    // A style sheet passes down to child widgets, so lbTitle takes these colours; the widgets
    // below override them with their own.
    setStyleSheet(scheme("BELnaSER"));
    lbVersion->setStyleSheet(scheme("CHERnaSER"));
    teErrors->setStyleSheet(scheme("CHERnaBEL"));
    pbOK->setStyleSheet(scheme("CHERnaSVETSER"));
    pbCancel->setStyleSheet(scheme("CHERnaSVETSER"));

    const QString family = QStringLiteral("MyriadPro-Regular");
    lbTitle->setFont(QFont(family, fLarge, 50, false));
    lbVersion->setFont(QFont(family, fLarge, 50, false));
    teErrors->setFont(QFont(family, fSmall, 50, false));
    pbOK->setFont(QFont(family, fMiddle, 50, false));
    pbCancel->setFont(QFont(family, fSmall, 50, false));

    // Without this, Return on a focused button would press it; now the key goes on to
    // keyPressEvent, which swallows it.
    pbOK->setAutoDefault(false);
    pbCancel->setAutoDefault(false);
    connect(pbCancel, &QPushButton::clicked, this, &ErrLoadWin::pbCancel_clicked);
    connect(pbOK, &QPushButton::clicked, this, &ErrLoadWin::pbOK_clicked);
}

void ErrLoadWin::pbOK_clicked()
{
    accept();
}

void ErrLoadWin::pbCancel_clicked()
{
    reject();
}

void ErrLoadWin::keyPressEvent(QKeyEvent *ev)
{
    // Escape rejects with any modifier, while X needs Alt alone, the keypad flag aside.
    if (ev->key() == Qt::Key_Escape
        || (ev->key() == Qt::Key_X && (ev->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier))
        reject();
    // Every other key is consumed: only the OK button accepts.
}
