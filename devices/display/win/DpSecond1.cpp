/*
 * Shows the customer a second-monitor window with the open receipt, its total, payment pop-ups, a
 * closed-desk window and advert slides. init builds the windows and finds their fields by object
 * name; the later calls only fill, show or hide them. Each receipt record copies the desk's
 * receipt into mirror and redraws the table and total from that copy. The slides in rek share the
 * screen with the main window: putReklama hides it when there is a slide to show, and chekPosReg
 * stops the slides and brings it back.
 */
#include "devices/display/win/DpSecond1.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>

#include "app/SysLoad.h"
#include "app/TermProc.h"
#include "common/Globals.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "ui/KbdWid.h"
#include "ui/WidGeometry.h"

namespace {

const char kMain[] = "Второй экран1/Осн.окно";

QString money(int amount)
{
    return TabDsr::int64ToStr(amount, 4, QString());
}

// Puts the text into the field at the font size of its description, smaller
// when a line would not fit the field's width: the fonts the description
// names may be missing, and a substitute is often wider.
void fitText(QWidget *w, const QString &text)
{
    // Fields come from findChild and may be missing in a window, so null is simply skipped.
    if (!w)
        return;
    const char *base = "z7BaseSize";
    // The description's size is stored on the widget at the first call; later calls start from it,
    // or a field shrunk once for a long text would stay small.
    if (!w->property(base).isValid())
        w->setProperty(base, w->font().pointSize());
    QFont f = w->font();
    f.setPointSize(w->property(base).toInt());
    w->setFont(f);
    if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(text);
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(text);
    // Up to two lines are measured; trimming also drops the carriage return that a CR LF break
    // leaves on the first one.
    const QStringList lines = text.split(QLatin1Char('\n'));
    setWidgetPointSizePoStr(w, lines.value(0).trimmed(), lines.value(1).trimmed(), true);
}

} // namespace

DpSecond1::DpSecond1(QObject *parent)
    : DplPok(parent)
{
}

DpSecond1::~DpSecond1()
{
    // The windows belong to the second monitor's widget, which outlives the
    // driver when a start-up replaces it.
    delete container;
    delete rek.label;
}

void DpSecond1::setDpType()
{
    publishDpType(20, 2, QStringLiteral("scr2_1"));
}

bool DpSecond1::init(const TypeDopOborudDpParam &parm)
{
    dpParm = parm;
    qDebug() << "DpSecond1::init:" << screenCount << '"' + dp_type + '"' << dk2_width << dk2_height;
    // A single monitor is no error: nothing is built and init still succeeds.
    if (screenCount <= 1 || !pSecondScreen)
        return true;

    rek.take(parm);
    qDebug() << "DpSecond1::init rkl:" << '"' + rek.mode + '"' << '"' + rek.mask + '"';
    rek.timer = new QTimer(this);
    connect(rek.timer, &QTimer::timeout, this, &DpSecond1::slTimeout);
    rek.label = new QLabel(pSecondScreen);
    rek.label->setObjectName(QStringLiteral("SecRekl"));
    rek.label->setGeometry(0, 0, dk2_width, dk2_height);
    rek.label->setScaledContents(true);
    rek.label->hide();
    // The folder is not made here: without it there are no slides.
    rek.list(false);
    if (rek.count > 0)
        qDebug() << "DpSecond1::init slide:" << rek.masks() << rek.count << rek.slides;

    // Created after the slide label under the same parent, so it is stacked above it.
    container = new QWidget(pSecondScreen);
    container->setGeometry(0, 0, dk2_width, dk2_height);
    container->setObjectName(QStringLiteral("SecWinDp"));
    const QString mainName = QString::fromUtf8(kMain);
    KbdWid kw;
    if (tabDsr && tabDsr->findNRelation(mainName))
        mainWin = kw.widkbdWidget(mainName, QStringLiteral("SecWinDp"), nullptr, container, 0, nullptr, true, true,
                                  true);
    qDebug() << "DpSecond1::init second:" << mainWin.widget;
    // Without a description of the window nothing was built above, and init gives up here.
    if (!mainWin.widget) {
        SysLoad::logErrT(tr("Второй экран1: Нет окна."));
        return false;
    }
    QWidget *win = mainWin.widget;
    qDebug() << "DpSecond1::init second geom:" << win->geometry();
    // kx and ky also go to the receipt table, in setTabCurChek; a window without factors is
    // stretched to the whole monitor.
    float kx = 1.0f, ky = 1.0f;
    int w0 = 0, h0 = 0;
    const bool scaled = getResizeKoef2(mainName, &kx, &ky, &w0, &h0);
    qDebug() << "DpSecond1::init resize:" << (scaled ? "true" : "false") << w0 << h0 << dk2_width << dk2_height << kx
             << ky << win->geometry();
    if (!scaled)
        win->resize(dk2_width, dk2_height);

    tekChek = win->findChild<QTableWidget *>(QStringLiteral("TekChek"));
    qDebug() << "DpSecond1::init second curchek:" << tekChek << win;
    chekView = QStringLiteral("второй экран/прод чек/дк");
    if (!tekChek)
        return false;

    // The table is attached to the copy, so the copy has to exist first.
    if (!mirror.create(QStringLiteral("DpSecond1"), tr("Второй экран1: Ошибки инициализации временного чека")))
        return false;
    JrnCurCh *chek = mirror.chek;
    if (!chek->setTabCurChek(tekChek, chekView, kx, ky)) {
        SysLoad::logErrT(tr("Второй экран1: Ошибки инициализации окна текущего чека"));
        return false;
    }
    tekChek->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (QLabel *caption = win->findChild<QLabel *>(QStringLiteral("TiItog")))
        fitText(caption, caption->text());
    poditog = win->findChild<QLabel *>(QStringLiteral("Poditog"));
    qDebug() << "DpSecond1::init Poditog:" << (poditog ? poditog->geometry() : QRect());
    chek->outCurChek(-1);

    KbdWid kn;
    winNotWork = kn.widkbdWidget(mainName + QStringLiteral("/Окно КВНР"), QStringLiteral("WinNotWork"), win, nullptr,
                                 200, nullptr, true, true, true);
    if (winNotWork.widget)
        lbNotWork = winNotWork.widget->findChild<QLabel *>(QStringLiteral("lb_NotWork"));
    buildPop(&win2, mainName + QStringLiteral("/Окно 2"), QStringLiteral("Win2"), 400, 2);
    buildPop(&win21, mainName + QStringLiteral("/Окно 2+1"), QStringLiteral("Win21"), 410, 2);
    buildPop(&win3, mainName + QStringLiteral("/Окно 3"), QStringLiteral("Win3"), 500, 3);
    buildPop(&win4, mainName + QStringLiteral("/Окно 4"), QStringLiteral("Win4"), 600, 4);

    // The pop-ups are hidden, then the display starts in the closed-desk state until the first
    // record arrives.
    widZakr();
    notWork();
    qDebug() << "DpSecond1::/init:" << "true";
    return true;
}

void DpSecond1::buildPop(PopWin *pop, const QString &name, const QString &objName, int kbdNum, int rows)
{
    KbdWid kw;
    pop->wid = kw.widkbdWidget(name, objName, mainWin.widget, nullptr, kbdNum, nullptr, true, true, true);
    QWidget *w = pop->wid.widget;
    if (!w)
        return;
    pop->icon = w->findChild<QLabel *>(QStringLiteral("Icon"));
    if (pop->icon)
        pop->icon->setAlignment(Qt::AlignCenter);
    // The last row has an input field for its amount, the others have labels: for 3 rows the
    // captions are lb_W1 to lb_W3, the amounts W1 and W2, and last is W3. A missing label is added
    // as null, which keeps the indexes in step with the rows.
    for (int n = 1; n <= rows; ++n) {
        pop->captions << w->findChild<QLabel *>(QStringLiteral("lb_W%1").arg(n));
        if (n < rows)
            pop->amounts << w->findChild<QLabel *>(QStringLiteral("W%1").arg(n));
    }
    pop->last = w->findChild<QLineEdit *>(QStringLiteral("W%1").arg(rows));
}

void DpSecond1::term()
{
    qDebug() << "DpSecond1::term:";
}

void DpSecond1::notWork()
{
    if (!active())
        return;
    rek.stop();
    setWidVisible(mainWin);
    // Setting the state to Pause and calling slTimeout directly runs the step now instead of after
    // the timer's pause. Without slides the main window shown above stays.
    rek.state = DpSlides::Pause;
    slTimeout();
    setWidVisible(winNotWork);
    if (lbNotWork)
        fitText(lbNotWork, tr("Касса временно") + QStringLiteral("\r\n") + tr("не работает"));
}

void DpSecond1::chekPosReg(const QByteArray &rec, JrnCurCh *deskChek, int recNum)
{
    Q_UNUSED(rec)
    Q_UNUSED(recNum)
    if (!active())
        return;
    setWidHidden(winNotWork);
    rek.stop();
    if (rek.label)
        rek.label->hide();
    // reklama starts only from Off, so this lets the advert begin again after the receipt.
    rek.state = DpSlides::Off;
    if (JrnCurCh *chek = mirror.chek) {
        // The total is read after the copy, which works it out again.
        mirror.copy(deskChek);
        chek->outCurChek(-1);
        outPoditog(chek);
    }
    setWidVisible(mainWin);
}

void DpSecond1::outPoditog(JrnCurCh *c)
{
    if (!c || !poditog)
        return;
    int value = c->itog;
    // For these types the sign is turned: an itog of -12500 goes out as 12500.
    if (c->chekType == 3 || c->chekType == 4)
        value = -value;
    fitText(poditog, money(value));
}

void DpSecond1::reklama(int index)
{
    // A call while the pause or the slides run changes nothing.
    Q_UNUSED(index)
    if (!active() || rek.state != DpSlides::Off)
        return;
    rek.startPause();
}

void DpSecond1::slTimeout()
{
    if (!active() || !rek.step())
        return;
    putReklama();
    rek.again();
}

void DpSecond1::putReklama()
{
    // With no slides the main window is left as it is.
    if (rek.count == 0)
        return;
    setWidHidden(mainWin);
    rek.put();
}

void DpSecond1::openPop(PopWin *pop, const QList<QPair<QString, int>> &pairs)
{
    if (!pop->wid.widget)
        return;
    // The last pair goes to the input field, and a zero there empties it, while the rows before it
    // show a zero as an amount: {c1, 15000}, {c2, 0} puts money(15000) in W1 and clears W2.
    for (int i = 0; i < pairs.size(); ++i) {
        fitText(pop->captions.value(i), pairs.at(i).first);
        if (i < pairs.size() - 1)
            fitText(pop->amounts.value(i), money(pairs.at(i).second));
        else if (pairs.at(i).second != 0)
            fitText(pop->last, money(pairs.at(i).second));
        else if (pop->last)
            pop->last->clear();
    }
    setWidVisible(pop->wid);
}

void DpSecond1::widOtkr(int kind, const QString &c1, int a1, const QString &c2, int a2, const QString &c3, int a3,
                        const QString &c4, int a4)
{
    if (!active())
        return;
    // Kinds 2 and 21 carry the same two rows but open different windows; an unlisted kind opens
    // nothing.
    switch (kind) {
    case 2:
        wid2Otkr(c1, a1, c2, a2);
        break;
    case 21:
        wid21Otkr(c1, a1, c2, a2);
        break;
    case 3:
        wid3Otkr(c1, a1, c2, a2, c3, a3);
        break;
    case 4:
        wid4Otkr(c1, a1, c2, a2, c3, a3, c4, a4);
        break;
    default:
        break;
    }
}

void DpSecond1::wid2Otkr(const QString &c1, int a1, const QString &c2, int a2)
{
    openPop(&win2, {{c1, a1}, {c2, a2}});
}

void DpSecond1::wid21Otkr(const QString &c1, int a1, const QString &c2, int a2)
{
    openPop(&win21, {{c1, a1}, {c2, a2}});
}

void DpSecond1::wid3Otkr(const QString &c1, int a1, const QString &c2, int a2, const QString &c3, int a3)
{
    openPop(&win3, {{c1, a1}, {c2, a2}, {c3, a3}});
}

void DpSecond1::wid4Otkr(const QString &c1, int a1, const QString &c2, int a2, const QString &c3, int a3,
                         const QString &c4, int a4)
{
    openPop(&win4, {{c1, a1}, {c2, a2}, {c3, a3}, {c4, a4}});
}

void DpSecond1::widZakr()
{
    if (!active())
        return;
    // The call does not say which window is open, so all four are hidden.
    wid2Zakr();
    wid21Zakr();
    wid3Zakr();
    wid4Zakr();
}

void DpSecond1::wid2Zakr()
{
    setWidHidden(win2.wid);
}

void DpSecond1::wid21Zakr()
{
    setWidHidden(win21.wid);
}

void DpSecond1::wid3Zakr()
{
    setWidHidden(win3.wid);
}

void DpSecond1::wid4Zakr()
{
    setWidHidden(win4.wid);
}
