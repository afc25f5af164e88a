// SysLoad: the status line of the load window, the reload prompt of the
// start-up and the lines of the load-error file shown in it.
#include "app/SysLoad.h"

#include "app/SysLoadWin.h"
#include "app/TermState.h"
#include "common/TextStream.h"
#include "ui/ErrLoadWin.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"

#include <QDebug>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTextEdit>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

extern QString dk_type;

static const int DefaultLayout[12] = {20, 120, 100, 50, 20, 150, 40, 20, 50, 20, 4, 20};

// The twelve numbers of the screen kind's row of "строка состояния"; the
// defaults, with a load-window error, when the row is missing or unusable.
static QVector<int> stateLayout()
{
    const QVector<int> dflt(std::begin(DefaultLayout), std::end(DefaultLayout));
    const QString relName = SysLoad::tr("строка состояния");
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(relName) : nullptr;
    if (!rel) {
        SysLoad::ldwErrT(SysLoad::tr("Нет таблицы <%1>").arg(relName));
        return dflt;
    }
    const QString value = TabDsr::getRelItemValue(dk_type, rel->rel);
    if (value.trimmed().isEmpty()) {
        SysLoad::ldwErrT(SysLoad::tr("Нет параметра <%1> таблицы <%2>").arg(dk_type, relName));
        return dflt;
    }
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() < 9) {
        SysLoad::ldwErrT(SysLoad::tr("Мало элементов параметра <%1> в таблице <%2>").arg(dk_type, relName));
        return dflt;
    }
    QVector<int> numbers;
    for (int i = 0; i < 12; ++i) {
        bool ok = false;
        const int n = parts.value(i).trimmed().toInt(&ok, 10);
        if (!ok || n <= 0) {
            SysLoad::ldwErrT(
                SysLoad::tr("Элемент <%1> параметра <%2> в таблице <%3> не число").arg(i).arg(dk_type, relName));
            return dflt;
        }
        numbers << n;
    }
    return numbers;
}

void SysLoad::setTermStateWin()
{
    const QVector<int> n = stateLayout();
    const int h = n.at(0);
    const int W = dk_width;
    if (!stateWin) {
        stateWin = new QWidget(loadWin);
        stateWin->setObjectName(QStringLiteral("StateLine"));
    }
    stateWin->setGeometry(0, 0, W, h);
    qDeleteAll(stateWin->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly));
    auto label = [this, h](const char *name, int x, int w, Qt::Alignment align) {
        QLabel *l = new QLabel(stateWin);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(x, 0, w, h);
        l->setAlignment(align | Qt::AlignVCenter);
        return l;
    };
    const int L = n[1] + n[2] + n[3] + n[4];
    label("Date", 0, n[1], Qt::AlignLeft);
    label("VerSta", n[1], n[2], Qt::AlignLeft);
    label("Net", n[1] + n[2], n[3], Qt::AlignLeft);
    label("Egais", n[1] + n[2] + n[3], n[4], Qt::AlignLeft);
    const int R = n[6] + n[7] + n[8] + n[9] + n[10] + n[11] + 4;
    const int F = W - L - R;
    if (F > 600) {
        label("VarInf", L, 300, Qt::AlignLeft);
        label("FtpInf", L + 300, F - 300, Qt::AlignLeft);
    } else {
        label("VarInf", L, F, Qt::AlignLeft);
    }
    int x = W - R;
    label("KlavReg", x, n[6], Qt::AlignLeft);
    x += n[6];
    label("Dc", x, n[7], Qt::AlignLeft);
    x += n[7] + 2;
    label("AcCap", x, n[8], Qt::AlignHCenter);
    x += n[8] + 2;
    label("TimeH", x, n[9], Qt::AlignRight);
    x += n[9];
    label("TimeB", x, n[10], Qt::AlignHCenter);
    x += n[10];
    label("TimeM", x, n[11], Qt::AlignLeft);
    for (QLabel *l : stateWin->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        l->show();
    stateWin->show();

    // The load window's status line: light text on grey, 14 points, one
    // refresh a second.
    if (!loadTermState)
        loadTermState = new TermState();
    QFont font(QStringLiteral("MyriadPro-Regular"));
    font.setPointSize(14);
    loadTermState->init(stateWin, QStringLiteral("rgb(243,239,239)"), QStringLiteral("rgb(110,110,110)"), &font);
    if (!stateTimer) {
        stateTimer = new QTimer(this);
        stateTimer->setInterval(1000);
        connect(stateTimer, &QTimer::timeout, this, &SysLoad::slUpdateDateTime1);
    }
    stateTimer->start();
}

void SysLoad::slUpdateDateTime1()
{
    if (loadTermState)
        loadTermState->update();
}

void SysLoad::errLoadToWin()
{
    if (!errLoadWin)
        return;
    QFile f(loadErrFile.fileName());
    if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream ts(&f);
    ts.setCodec("UTF-8");
    while (!textAtEnd(ts))
        errLoadWin->teErrors->append(ts.readLine().trimmed());
}

int SysLoad::setReloadPb(bool offerDefaults)
{
    if (!errLoadWin)
        setErrLoadWin();
    if (loadWin)
        loadWin->hide();
    // exec() shows the window modally; shown before, it would not be modal.
    errLoadWin->hide();
    closeLoadErrFile();
    QPushButton *left = errLoadWin->pbCancel;
    QPushButton *right = errLoadWin->pbOK;
    if (offerDefaults) {
        left->setText(tr("НАСТРОЙКИ\nПО УМОЛЧАНИЮ"));
        left->show();
        right->setText(tr("ПЕРЕЗАПУСТИТЬ"));
    } else {
        left->hide();
        right->setText(tr("ИГНОРИРОВАТЬ"));
    }
    right->show();
    errLoadToWin();
    const int result = errLoadWin->exec();
    qDebug() << "SysLoad::setReloadPb:" << result;
    if (result == QDialog::Accepted) {
        right->hide();
        errLoadWin->hide();
        if (loadWin)
            loadWin->show();
        return 0;
    }
    if (slDflt() == 0)
        return 1;
    // The reset was declined: the start-up goes on in the load window.
    errLoadWin->hide();
    if (loadWin)
        loadWin->show();
    return 0;
}
