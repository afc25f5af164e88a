// The self-service checkout: the welcome screen, the card hint, the quantity
// window of the last goods, payment by card with the thank-you, and the
// refusal of the purchase.

#include "desk/Tellor.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTextEdit>
#include <QThread>

#include "app/SysLoad.h"
#include "journal/JrnCurCh.h"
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

// Processes events until ms milliseconds have passed on the stopwatch.
void waitUntil(const QElapsedTimer &t, int ms)
{
    // ms counts from the start of the stopwatch, not from this call. After a wait until 2000, a
    // wait until 5000 on the same stopwatch lasts only 3000 more, and a moment already past
    // returns at once.
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The short sleep keeps the loop from taking a whole processor core while no events come.
        QThread::msleep(5);
    }
}

void slfVkSay(QTextEdit *t, const QString &text)
{
    if (t)
        t->insertPlainText(text);
}

void showOver(QWidget *w)
{
    if (!w)
        return;
    w->show();
    w->raise();
}

} // namespace

// The windows come with the desk screen; a desk whose terminal became a
// self-service one after its screen was built makes them at first use.
void Tellor::slfBuild()
{
    if (!bgDlg)
        kiSlfWins();
}

// Runs a customer's window modally with the desk's keys locked; its answer
// comes in *rez.
void Tellor::slfRun(QDialog *dlg, int *rez)
{
    dlg->show();
    // A QPointer turns null if the widget is destroyed while the customer's window runs; the focus
    // then goes to kasWin instead.
    const QPointer<QWidget> savedSc = pwidScMc;
    const QString savedMode = prgRegim;
    prgRegim.clear();
    const int savedRegim = kasRegim;
    // In mode 11 deskFocus does nothing, so the desk cannot take the keyboard from the open
    // window.
    kasRegim = 11;
    pwidScMc = dlg;
    *rez = 0;
    keyLock = true;
    dlg->exec();
    dlg->hide();
    kasRegim = savedRegim;
    keyLock = false;
    // Appended, not assigned: text that got into prgRegim while the window ran stays in front of
    // the saved text.
    prgRegim += savedMode;
    pwidScMc = savedSc;
    if (savedSc)
        savedSc->setFocus();
    else if (kasWin)
        kasWin->setFocus();
}

void Tellor::koSlfBegin()
{
    if (!selfService())
        return;
    slfBuild();
    if (!bgDlg || !bgTextEdit) {
        SysLoad::logErrT(QStringLiteral("Кассир: нет окна <Кассир/Самообслуживание/Начало>."));
        return;
    }
    bgTextEdit->setHtml(
        QStringLiteral("<p align=center>Добро пожаловать<br>в кассу самообслуживания <b>z7tellor</b></p>"
                       "<p align=center>Для начала сканирования товаров</p>"
                       "<p align=center>нажмите кнопку</p>"
                       "<p align=center><font color=green>\"НАЧАТЬ\"</font></p>"));
    int rez = 0;
    // Blocks until the window closes, normally by the BEGIN key in bgksk. The answer is not looked
    // at; the card hint follows in either case.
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
    if (!slfInfoText)
        return;
    slfInfoText->setHtml(QStringLiteral("<p align=center>Если у Вас есть карта покупателя,</p>"
                                        "<p align=center>то отсканируйте сначала карту.</p>"
                                        "<p align=center>Затем сканируйте товары.</p>"));
    showOver(slfInfo);
}

void Tellor::koSlfDiscClose()
{
    quiet(QStringLiteral("koSlfDiscClose"));
    if (slfInfo)
        slfInfo->hide();
}

// Asks the customer for the quantity of the last goods, typed or weighed. vkksk leaves the number
// in vvKolvo and the kind of answer in vkRez.
int Tellor::koSlfVkKol()
{
    if (!selfService())
        return 0;
    slfBuild();
    koSlfDiscClose();
    if (!vkDlg || !vkTextEdit)
        return 0;
    // Two separate stores: the text area shows keys mixed with messages, while vkText holds only
    // the typed characters that get converted. Both start empty for each goods.
    vkTextEdit->clear();
    vkText.clear();
    slfRun(vkDlg, &vkRez);
    // 0 is a typed quantity and 1 a weight; with 2, a refusal or a scale error, neither command
    // runs.
    if (vkRez == 0)
        cmdDone(QStringLiteral("KOLLASTTOV"), koKolLastTov(false));
    else if (vkRez == 1)
        cmdDone(QStringLiteral("VESLASTTOV"), koKolLastTov(true));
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
        // A quantity of 0 is not turned away here, since the window's own text tells the customer
        // to enter 0 to decline the goods.
        const int kol = TabDsr::strToInt(vkText, BinFldDsr::KOLICH, &ok);
        if (ok && !vkText.isEmpty()) {
            vvKolvo = kol;
            vkRez = 0;
            vkDlg->accept();
        } else {
            // The window stays open after a wrong entry, whereas an error of the scale closes it.
            slfVkSay(vkTextEdit, QStringLiteral("Ошибка ввода количества. Повторите.\r\n"));
        }
    } else if (pk == QLatin1String("VESI")) {
        slfVkSay(vkTextEdit, QStringLiteral("Получение веса.\r\n"));
        bool ok = false;
        const int ves = vesi ? vesi->getVes(&ok) : 0;
        if (!vesi || !ok) {
            outError(1, QStringLiteral("Весы"), vesi ? vesi->getErrText() : QStringLiteral("Весы не подключены"));
            // vkRez is set in each branch before done() below, because koSlfVkKol reads it as soon
            // as the window has closed.
            vkRez = 2;
        } else if (ves < 10000000) {
            // A weight of 9999999 is still taken; 10000000 is refused as too big.
            vvKolvo = ves;
            vkRez = 1;
        } else {
            outError(1, QStringLiteral("Весы"), QStringLiteral("Слишком большой вес"));
            vkRez = 2;
        }
        vkDlg->done(vkRez == 1 ? QDialog::Accepted : QDialog::Rejected);
    } else {
        // For the remaining keys the program key is itself the text: "1" and then "2" make "12".
        vkText += pk;
        slfVkSay(vkTextEdit, pk);
    }
}

int Tellor::koSlfOplata()
{
    if (!selfService())
        return 0;
    // Cleared first, since the check after the payment reads it and an old error would suppress
    // the thanks.
    lastErrCode = 0;
    // Thanks only for a purchase the register took: a refusal stays on the
    // screen with its message, the receipt open.
    const int rc = koHandleSkd(QStringLiteral("OPL2"));
    cmdDone(QStringLiteral("OPL2"), rc);
    // The purchase counts as taken only if the command returned 0, no error was recorded and no
    // records are left in the receipt.
    if (rc != 0 || lastErrCode != 0 || (pjcc && pjcc->getRecCount() > 0))
        return 0;
    slfBuild();
    QElapsedTimer t;
    // One stopwatch serves both waits, so slfThanksFrom and slfThanksTo are moments counted from
    // here. The payment windows stay up until the first, the thanks until the second.
    t.start();
    waitUntil(t, slfThanksFrom);
    wid234Zakr();
    if (slfInfoText)
        slfInfoText->setHtml(QStringLiteral("<p align=center><b>Спасибо за покупку.</b></p>"
                                            "<p align=center>Заберите чек.</p>"));
    showOver(slfInfo);
    waitUntil(t, slfThanksTo);
    // Opens the welcome screen for the next customer and returns only after it has been closed.
    koSlfBegin();
    return 0;
}

int Tellor::koSlfOtkaz()
{
    if (!selfService())
        return 0;
    // Only the answer 1, the "Да" button, goes on; any other result leaves the purchase untouched.
    if (errCase(QStringLiteral("Отказ от покупок"),
                QStringLiteral("Вы действительно хотите \r\n") + QStringLiteral("отказаться от покупок?"),
                QStringLiteral("Да"), QStringLiteral("Нет"), false, kasWin, false, false, 24, 1)
        != 1)
        return 0;
    // A receipt the register did not let go stays with its message.
    const int rc = koHandleSkd(QStringLiteral("OTMCHEK"));
    cmdDone(QStringLiteral("OTMCHEK"), rc);
    // As after a payment, the desk returns to the welcome screen only when the receipt is really
    // empty.
    if (rc != 0 || lastErrCode != 0 || (pjcc && pjcc->getRecCount() > 0))
        return 0;
    koCancel(QString());
    wid234Zakr();
    koSlfBegin();
    return 0;
}
