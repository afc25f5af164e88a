// SysLoad: the load window with its progress display, the load-error window
// and the fatal stop of the start-up.
#include "app/SysLoad.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoadWin.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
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
    // The load-error window: a text area over two large keys, the left one
    // rejecting and the right one accepting.
    QDialog *win = new QDialog(nullptr, Qt::FramelessWindowHint);
    win->setObjectName(QStringLiteral("ErrLoadWin"));
    win->setWindowTitle(tr("Ошибки при загрузке системы"));
    win->setStyleSheet(QStringLiteral("color: black; background: gainsboro"));
    win->resize(dk_width > 0 ? dk_width : 600, dk_height > 0 ? dk_height : 800);
    QFont font = win->font();
    font.setPointSize(dk_type == QLatin1String("dkap9") ? 18 : 14);
    win->setFont(font);

    QLabel *title = new QLabel(tr("Ошибки при загрузке системы"), win);
    title->setAlignment(Qt::AlignCenter);
    QFont tf = font;
    tf.setBold(true);
    tf.setPointSize(font.pointSize() + 4);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: red; background: gainsboro"));

    QPlainTextEdit *text = new QPlainTextEdit(win);
    text->setObjectName(QStringLiteral("teMsg"));
    text->setReadOnly(true);
    text->setStyleSheet(QStringLiteral("color: black; background: white"));

    QPushButton *left = new QPushButton(win);
    left->setObjectName(QStringLiteral("pbLeft"));
    QPushButton *right = new QPushButton(win);
    right->setObjectName(QStringLiteral("pbRight"));
    for (QPushButton *b : {left, right}) {
        b->setMinimumHeight(80);
        b->setFont(tf);
        b->setFocusPolicy(Qt::NoFocus);
    }
    QObject::connect(left, &QPushButton::clicked, win, &QDialog::reject);
    QObject::connect(right, &QPushButton::clicked, win, &QDialog::accept);
    // Alt+X leaves the window like Escape does.
    QShortcut *altX = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_X), win);
    QObject::connect(altX, &QShortcut::activated, win, &QDialog::reject);

    QVBoxLayout *box = new QVBoxLayout(win);
    box->addWidget(title);
    box->addWidget(text, 1);
    QHBoxLayout *keys = new QHBoxLayout();
    keys->addWidget(left);
    keys->addWidget(right);
    box->addLayout(keys);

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
    if (QPushButton *left = errLoadWin->findChild<QPushButton *>(QStringLiteral("pbLeft")))
        left->hide();
    if (QPushButton *right = errLoadWin->findChild<QPushButton *>(QStringLiteral("pbRight"))) {
        right->setText(tr("ЗАВЕРШИТЬ"));
        right->show();
    }
    if (QPlainTextEdit *text = errLoadWin->findChild<QPlainTextEdit *>(QStringLiteral("teMsg"))) {
        for (const QString &line : qAsConst(loadMsgList))
            text->appendPlainText(line);
    }
    const int result = errLoadWin->exec();
    qDebug() << "SysLoad::setFatalError:" << result;
    emit snVihod();
}
