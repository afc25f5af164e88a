// SysLoad: the load window with its progress display, the load-error window
// and the fatal stop of the start-up.
#include "app/SysLoad.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoadWin.h"
#include "ui/ErrLoadWin.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

static QString colours(const char *text, const char *background)
{
    return QStringLiteral("color: %1; background: %2").arg(QLatin1String(text), QLatin1String(background));
}

void SysLoad::setSysLoadWin()
{
    qDebug() << "SysLoad::setSysLoadWin:";
    const double sx = dk_height == 800 ? 1.0 : double(dk_height) / 800.0;
    const double sy = dk_width == 600 ? 1.0 : double(dk_width) / 600.0;
    const int boxW = sx == 1.0 ? 600 : int(600 * sx);
    const int labelW = sx == 1.0 ? 500 : int(500 * sx);

    loadWin = new SysLoadWin();
    loadWin->setWindowFlags(loadWin->windowFlags() | Qt::FramelessWindowHint);
    loadWin->setGeometry(0, 0, dk_width, dk_height);
    loadWin->setStyleSheet(colours("rgb(243,239,239)", "rgb(66,66,66)"));
    lblMain = loadWin->main();
    qDebug() << "SysLoad::setSysLoadWin pps 2:" << sx << sy;
    if (sx != 1.0 || sy != 1.0) {
        const int margin = dk_height <= 1200 ? 20 : 40;
        lblMain->setGeometry((dk_width - boxW) / 2, margin, boxW, dk_height - 2 * margin);
    }
    lblMain->setScaledContents(true);

    QFont font(QStringLiteral("MyriadPro-Regular"));
    font.setWeight(50);
    font.setItalic(false);
    const bool ap9 = dk_type == QLatin1String("dkap9");
    struct LabelForm {
        QLabel **label;
        int y;
        int h;
        Qt::Alignment align;
        int points;
        QString style;
    };
    const LabelForm forms[] = {
        {&lblVersion, int(260 * sx), int(180 * sx), Qt::AlignCenter, ap9 ? 30 : int(30 * sx),
         QStringLiteral("color: black; background: white")},
        {&lblSection, int(440 * sx), int(30 * sx), Qt::AlignLeft | Qt::AlignVCenter, ap9 ? 12 : int(20 * sx),
         colours("rgb(66,66,66)", "rgb(243,239,239)")},
        {&lblProgress, int(480 * sx), int(20 * sx), Qt::AlignLeft | Qt::AlignVCenter, ap9 ? 10 : int(18 * sx),
         colours("rgb(243,239,239)", "rgb(110,110,110)")},
    };
    for (const LabelForm &f : forms) {
        QLabel *label = new QLabel(lblMain);
        label->setGeometry(50, f.y, labelW, f.h);
        label->setAlignment(f.align);
        QFont lf = font;
        lf.setPointSize(qMax(1, f.points));
        label->setFont(lf);
        label->setStyleSheet(f.style);
        *f.label = label;
    }
    lblVersion->setText(tr("Ostrivan Tellor\nверсия ") + kas_versionplus + tr("\nот %1 %2").arg(kas_date, kas_time));
    qDebug() << "SysLoad::setSysLoadWin ppsvar:" << lblVersion->text();
    lblMain->raise();
    lblMain->show();
    loadWin->show();
    qDebug() << "SysLoad::/setSysLoadWin:";
}

void SysLoad::toppsrazdel(QString text)
{
    if (lblSection)
        lblSection->setText(text);
    toppsstroka(text);
}

void SysLoad::toppsstroka(QString text)
{
    Q_UNUSED(text)
    progressStars += QLatin1Char('*');
    if (lblProgress)
        lblProgress->setText(progressStars.left(qMax(1, progressStars.size() / 23)));
}

void SysLoad::logPoint()
{
    if (!flLoadWin)
        return;
    toppsstroka();
    QCoreApplication::processEvents();
}

void SysLoad::setErrLoadWin()
{
    // The load-error window: the error list over two large keys, the left
    // one rejecting and the right one accepting; Escape and Alt+X reject.
    // Before the screen settings are read the window takes the load
    // window's former size, so an early fatal error is still shown.
    const int keepW = dk_width;
    const int keepH = dk_height;
    if (dk_width <= 0 || dk_height <= 0) {
        dk_width = 600;
        dk_height = 800;
    }
    ErrLoadWin *win = new ErrLoadWin();
    dk_width = keepW;
    dk_height = keepH;
    win->setWindowTitle(tr("Ошибки при загрузке системы"));
    win->teErrors->setReadOnly(true);
    win->move(0, 0);
    win->hide();
    errLoadWin = win;
}

void SysLoad::setFatalError()
{
    flEarlyExit = true;
    if (!errLoadWin)
        setErrLoadWin();
    if (loadWin)
        loadWin->hide();
    errLoadWin->show();
    errLoadWin->pbCancel->hide();
    errLoadWin->pbOK->setText(tr("ЗАВЕРШИТЬ"));
    errLoadWin->pbOK->show();
    for (const QString &line : qAsConst(loadMsgList))
        errLoadWin->teErrors->append(line);
    const int result = errLoadWin->exec();
    qDebug() << "SysLoad::setFatalError:" << result;
    emit snVihod();
}
