// The age check: a full-size window before goods for adults only, showing
// the latest birth date allowed; it cannot be closed during a countdown and is
// confirmed afterwards by the OK key, Enter or a scan. Asked once per receipt.

#include "desk/Tellor.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "common/Waiting.h"
#include "common/Z7Time.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "ui/KasWin.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/WidGeometry.h"

namespace {
const int kKbd18 = 320;
}

bool Tellor::pred18plusInit()
{
    const QString name = QStringLiteral("Окно 18+");
    KbdWid kw;
    kx = ky = 1.0f;
    okno18 = kw.widkbdWidget(name, QStringLiteral("18plusWin"), kasWin, nullptr, kKbd18, &kasPbKeys, false);
    ok18 = kw.kbdWidget(name + QStringLiteral("/OK"), QStringLiteral("OK"), okno18.widget ? okno18.widget : kasWin,
                        kKbd18, &kasPbKeys, false);
    if (ok18.widget)
        kbd18 = new LetDigKbd(ok18, &kasPbKeys, name + QStringLiteral("/OK"), QString(), this);
    keys18.clear();
    help18.clear();
    if (!creKeyToPk(name, &keys18, &help18))
        SysLoad::logText(QStringLiteral("Tellor::pred18plusInit: нет таблицы клавиш <%1>").arg(name));
    QWidget *w = okno18.widget;
    lblDoc = w ? w->findChild<QLabel *>(QStringLiteral("Doc")) : nullptr;
    lblBfd = w ? w->findChild<QLabel *>(QStringLiteral("Bfd")) : nullptr;
    lblDelay = w ? w->findChild<QLabel *>(QStringLiteral("Delay")) : nullptr;
    lbl18plus = w ? w->findChild<QLabel *>(QStringLiteral("18plus")) : nullptr;
    if (w)
        w->hide();
    if (ok18.widget)
        ok18.widget->hide();
    if (lbl18plus) {
        lbl18plus->setScaledContents(true);
        // The picture is the shop's own file; without it the label stays empty.
        QPixmap pic(srabPath + QStringLiteral("/icon/pred18plus.png"));
        if (!pic.isNull())
            lbl18plus->setPixmap(pic);
    }
    gotov18 = lblDoc && lblBfd && lblDelay && lbl18plus;
    if (gotov18) {
        if (!timer18) {
            timer18 = new QTimer(this);
            connect(timer18, &QTimer::timeout, this, &Tellor::pred18plusZakr);
        }
    } else {
        SysLoad::logErrT(QStringLiteral("Нет окон Delay/18plus/Doc/Bfd"));
    }
    return gotov18;
}

void Tellor::pred18plusOtkr()
{
    if (!gotov18)
        return;
    SysLoad::logText(QStringLiteral("Tellor::pred18plusOtkr:"));
    kasRegim = 12;
    isSpravMod = false;
    keyLock = true;
    const QDate today = (tovClock ? tovClock() : QDateTime::currentDateTime()).date();
    lblBfd->setText(QStringLiteral("Дата: %1").arg(today.addDays(-1).addYears(-18).toString(QStringLiteral("dd.MM.yyyy"))));
    // Enter on the window confirms it, not the desk's goods key.
    QList<KeyToPkDescr> *savedKeys = kasWin ? kasWin->keyTable : nullptr;
    if (kasWin && !keys18.isEmpty())
        kasWin->keyTable = &keys18;
    okno18.widget->show();
    okno18.widget->raise();
    if (ok18.widget) {
        ok18.widget->show();
        ok18.widget->raise();
    }
    deskFocus();
    txtInpDone = false;

    const int n = nastrterm ? nastrterm->delay18plus() : 3;
    if (n <= 0) {
        ostDelay18 = 0;
        updateDelay18plus();
    } else {
        ostDelay18 = n;
        for (int i = 0; i < n; ++i) {
            updateDelay18plus();
            delay18plus();
            --ostDelay18;
        }
        ostDelay18 = 0;
        updateDelay18plus();
    }
    // Keys pressed during the countdown are dropped by the key lock; the
    // confirmation must come after it.
    keyLock = false;
    txtInpDone = false;
    waitEvent(&txtInpDone);

    okno18.widget->hide();
    if (ok18.widget)
        ok18.widget->hide();
    if (kasWin)
        kasWin->keyTable = savedKeys;
    const QByteArray marka = ktnMarka;
    kasRegim = 1;
    koCancel(QStringLiteral("18+"));
    if (!marka.isEmpty())
        ktnMarka = marka;
    isSpravMod = true;
    SysLoad::logText(QStringLiteral("Tellor::/pred18plusOtkr:"));
}

void Tellor::delay18plus()
{
    Z7Time t;
    t.start();
    while (t.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void Tellor::updateDelay18plus()
{
    if (!lblDelay)
        return;
    lblDelay->setText(ostDelay18 >= 0 ? QString::number(ostDelay18) : QString());
    lblDelay->repaint();
}

void Tellor::pred18plusZakr()
{
}

void Tellor::pred18plusItog()
{
    // At the total, when the settings ask it "по подитогу": the first goods
    // line that needs it asks once for the receipt.
    if (!nastrterm || nastrterm->whenPred18plus() != 1 || !flAsk18 || !pjcc || !jrn)
        return;
    for (int i = 0; i < pjcc->getRecCount(); ++i) {
        QByteArray rec = pjcc->getRec(i);
        if (jrn->getOper(&rec) != jrn->kopTOV)
            continue;
        QByteArray tov = jrn->getTovFromRec(rec);
        if (nastrterm->pred18plus(&tov)) {
            pred18plusOtkr();
            flAsk18 = false;
            return;
        }
    }
}
