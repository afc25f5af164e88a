// The self-service checkout: the welcome screen, the card hint, the quantity
// window of the last goods, payment by card with the thank-you, and the
// refusal of the purchase.

#include "desk/Tellor.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QVBoxLayout>

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "devices/Wgt.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"
#include "ui/KasWin.h"
#include "ui/PopupWins.h"

namespace {

bool selfService()
{
    return nastrterm && nastrterm->getSfpSlf();
}

// A key of the customer's windows: large enough for a finger.
QPushButton *touchKey(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    QFont f = b->font();
    f.setPointSize(24);
    f.setBold(true);
    b->setFont(f);
    b->setMinimumSize(96, 80);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QTextEdit *textArea(QWidget *parent, const QString &name)
{
    auto *t = new QTextEdit(parent);
    t->setObjectName(name);
    t->setReadOnly(true);
    QFont f = t->font();
    f.setPointSize(20);
    t->setFont(f);
    return t;
}

// Processes events until ms milliseconds have passed on the stopwatch.
void waitUntil(const QElapsedTimer &t, int ms)
{
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

} // namespace

// The welcome and quantity windows and the hint panel, built once.
void Tellor::slfBuild()
{
    if (bgDlg)
        return;
    QWidget *top = kasWin;
    bgDlg = new QDialog(top);
    bgDlg->setObjectName(QStringLiteral("BegWin"));
    bgDlg->resize(800, 560);
    auto *bl = new QVBoxLayout(bgDlg);
    bgTextEdit = textArea(bgDlg, QStringLiteral("Text"));
    bl->addWidget(bgTextEdit, 1);
    QPushButton *begin = touchKey(QStringLiteral("НАЧАТЬ"), bgDlg);
    begin->setMinimumHeight(120);
    bl->addWidget(begin);
    connect(begin, &QPushButton::clicked, this, [this]() { bgksk(QStringLiteral("BEGIN")); });

    vkDlg = new QDialog(top);
    vkDlg->setObjectName(QStringLiteral("VvKolWin"));
    vkDlg->resize(640, 640);
    auto *vl = new QVBoxLayout(vkDlg);
    auto *nazv = new QLabel(QStringLiteral("Введите количество \r\nи нажмите кнопку \"В\".\r\n"
                                           "Для отказа от товара введите 0\r\n и нажмите кнопку \"В\"."),
                            vkDlg);
    nazv->setObjectName(QStringLiteral("Nazv"));
    QFont nf = nazv->font();
    nf.setPointSize(18);
    nazv->setFont(nf);
    vl->addWidget(nazv);
    vkTextEdit = textArea(vkDlg, QStringLiteral("Text"));
    vl->addWidget(vkTextEdit, 1);
    auto *grid = new QGridLayout();
    const QStringList caps{"7", "8", "9", "4", "5", "6", "1", "2", "3", "С", "0", "В"};
    for (int i = 0; i < caps.size(); ++i) {
        const QString c = caps.at(i);
        const QString pk = c == QStringLiteral("С") ? QStringLiteral("ESC")
                           : c == QStringLiteral("В") ? QStringLiteral("VVOD") : c;
        QPushButton *b = touchKey(c, vkDlg);
        grid->addWidget(b, i / 3, i % 3);
        connect(b, &QPushButton::clicked, this, [this, pk]() { vkksk(pk); });
    }
    if (vesi) {
        QPushButton *b = touchKey(QStringLiteral("ВЕСЫ"), vkDlg);
        grid->addWidget(b, 4, 0, 1, 3);
        connect(b, &QPushButton::clicked, this, [this]() { vkksk(QStringLiteral("VESI")); });
    }
    vl->addLayout(grid);

    slfInfo = new QWidget(top);
    slfInfo->setObjectName(QStringLiteral("SlfDisc"));
    auto *il = new QVBoxLayout(slfInfo);
    slfInfoText = textArea(slfInfo, QStringLiteral("Text"));
    il->addWidget(slfInfoText);
    slfInfo->resize(top ? top->width() / 2 : 640, 240);
    slfInfo->hide();
}

// Runs a customer's window modally with the desk's keys locked.
int Tellor::slfRun(QDialog *dlg, int *rez)
{
    dlg->show();
    const QString savedMode = prgRegim;
    prgRegim.clear();
    const int savedRegim = kasRegim;
    kasRegim = 11;
    *rez = 0;
    keyLock = true;
    dlg->exec();
    dlg->hide();
    kasRegim = savedRegim;
    keyLock = false;
    prgRegim += savedMode;
    if (kasWin)
        kasWin->setFocus();
    return *rez;
}

void Tellor::koSlfBegin()
{
    if (!selfService())
        return;
    slfBuild();
    bgTextEdit->setHtml(
        QStringLiteral("<p align=center>Добро пожаловать<br>в кассу самообслуживания <b>z7tellor</b></p>"
                       "<p align=center>Для начала сканирования товаров</p>"
                       "<p align=center>нажмите кнопку</p>"
                       "<p align=center><font color=green>\"НАЧАТЬ\"</font></p>"));
    int rez = 0;
    slfRun(bgDlg, &rez);
    koSlfDiscOpen();
}

void Tellor::bgksk(const QString &pk)
{
    if (pk == QLatin1String("BEGIN") && bgDlg)
        bgDlg->accept();
}

void Tellor::koSlfDiscOpen()
{
    if (!selfService())
        return;
    slfBuild();
    slfInfoText->setHtml(QStringLiteral("<p align=center>Если у Вас есть карта покупателя,</p>"
                                        "<p align=center>то отсканируйте сначала карту.</p>"
                                        "<p align=center>Затем сканируйте товары.</p>"));
    slfInfo->show();
    slfInfo->raise();
}

void Tellor::koSlfDiscClose()
{
    quiet(QStringLiteral("koSlfDiscClose"));
    if (slfInfo)
        slfInfo->hide();
}

int Tellor::koSlfVkKol()
{
    if (!selfService())
        return 0;
    slfBuild();
    koSlfDiscClose();
    vkTextEdit->clear();
    vkText.clear();
    slfRun(vkDlg, &vkRez);
    if (vkRez == 0)
        koKolLastTov(false);
    else if (vkRez == 1)
        koKolLastTov(true);
    return 0;
}

void Tellor::vkksk(const QString &pk)
{
    if (!vkDlg)
        return;
    if (pk == QLatin1String("ESC") || pk == QLatin1String("SBROS")) {
        vkRez = 2;
        vkDlg->reject();
    } else if (pk == QLatin1String("VVOD")) {
        bool ok = false;
        const int kol = TabDsr::strToInt(vkText, BinFldDsr::KOLICH, &ok);
        if (ok && !vkText.isEmpty()) {
            vvKolvo = kol;
            vkRez = 0;
            vkDlg->accept();
        } else {
            vkTextEdit->insertPlainText(QStringLiteral("Ошибка ввода количества. Повторите.\r\n"));
        }
    } else if (pk == QLatin1String("VESI")) {
        vkTextEdit->insertPlainText(QStringLiteral("Получение веса.\r\n"));
        bool ok = false;
        const int ves = vesi ? vesi->getVes(&ok) : 0;
        if (!vesi || !ok) {
            outError(1, QStringLiteral("Весы"), vesi ? vesi->getErrText() : QStringLiteral("Весы не подключены"));
            vkRez = 2;
        } else if (ves < 10000000) {
            vvKolvo = ves;
            vkRez = 1;
        } else {
            outError(1, QStringLiteral("Весы"), QStringLiteral("Слишком большой вес"));
            vkRez = 2;
        }
        vkDlg->done(vkRez == 1 ? QDialog::Accepted : QDialog::Rejected);
    } else {
        vkText += pk;
        vkTextEdit->insertPlainText(pk);
    }
}

int Tellor::koSlfOplata()
{
    if (!selfService())
        return 0;
    lastErrCode = 0;
    koHandleSkd(QStringLiteral("OPL2"));
    if (lastErrCode != 0)
        return 0;
    slfBuild();
    QElapsedTimer t;
    t.start();
    waitUntil(t, slfThanksFrom);
    wid234Zakr();
    slfInfoText->setHtml(QStringLiteral("<p align=center><b>Спасибо за покупку.</b></p>"
                                        "<p align=center>Заберите чек.</p>"));
    slfInfo->show();
    slfInfo->raise();
    waitUntil(t, slfThanksTo);
    koSlfBegin();
    return 0;
}

int Tellor::koSlfOtkaz()
{
    if (!selfService())
        return 0;
    if (errCase(QStringLiteral("Отказ от покупок"),
                QStringLiteral("Вы действительно хотите \r\n") + QStringLiteral("отказаться от покупок?"),
                QStringLiteral("Да"), QStringLiteral("Нет"), false, kasWin, false, false, 24, 1)
        != 1)
        return 0;
    koHandleSkd(QStringLiteral("OTMCHEK"));
    koCancel(QString());
    wid234Zakr();
    koSlfBegin();
    return 0;
}
