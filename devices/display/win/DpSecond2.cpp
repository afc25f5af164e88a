/*
 * Lays out the second monitor as a receipt column and an advert pane and keeps both current.
 * init() reads the settings, builds the panes, fits the receipt font and starts the slides. A
 * receipt change enters through chekPosReg(), which refreshes the mirror and has outCurChek()
 * redraw the sum, the caption and the lines. The slide timer runs independently: slTimeout() steps
 * the DpSlides state, puts a picture and restarts the timer. initDpFmt() has to follow init(),
 * because it uses the line length dpCl set there; until a template object exists, form() yields no
 * lines.
 */
#include "devices/display/win/DpSecond2.h"

#include <QDebug>
#include <QFont>
#include <QTextDocument>
#include <QTimer>

#include "app/TermProc.h"
#include "common/Globals.h"
#include "fiscal/FmtChk.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/SettingsLookup.h"
#include "tables/TabDsr.h"
#include "ui/WidGeometry.h"

namespace {

const char kKomp[] = "Второй экран2";
const char kPaneSheet[] = "color: white; background: black";

QString param(const char *key)
{
    return getKompParam(QString::fromUtf8(kKomp), QString::fromUtf8(key));
}

// A number parameter; the default when it is unset or below 1.
int numParam(const char *key, int dflt)
{
    // Text that is not a number converts to 0 and so takes the default too: with dflt 20, both
    // "abc" and "0" give 20, while "35" gives 35.
    const int v = param(key).trimmed().toInt();
    return v < 1 ? dflt : v;
}

// The parent must exist, or the label would become a window of its own; init() checks
// pSecondScreen before it gets here. The text is read as markup, so callers escape what comes from
// data.
QLabel *pane(int x, int y, int w, int h, Qt::Alignment align, const QFont &font)
{
    auto *l = new QLabel(pSecondScreen);
    l->setGeometry(x, y, w, h);
    l->setFrameStyle(QFrame::Box);
    l->setLineWidth(5);
    l->setTextFormat(Qt::RichText);
    l->setAlignment(align);
    l->setFont(font);
    l->setStyleSheet(QString::fromLatin1(kPaneSheet));
    // A child added to a parent that is already on screen stays hidden until it is shown.
    l->show();
    return l;
}

} // namespace

DpSecond2::DpSecond2(QObject *parent)
    : DplPok(parent)
{
}

// The panes are held by QPointer, which turns null when the monitor's widget is destroyed first;
// the delete then does nothing. The slide timer is a child of this object and goes with it.
DpSecond2::~DpSecond2()
{
    delete listDp;
    delete fmtChk;
    // The panes belong to the second monitor's widget, which outlives the
    // driver when a start-up replaces it.
    delete lbChek;
    delete lbSumma;
    delete lbZakaz;
    delete rek.label;
}

void DpSecond2::setDpType()
{
    dpTypeName = QStringLiteral("scr2_2");
    dp_type = dpTypeName;
}

// There is no port to open, so this cannot fail; it replaces the line list with an empty one.
bool DpSecond2::initDp(const QString &port, int speed)
{
    Q_UNUSED(port)
    Q_UNUSED(speed)
    delete listDp;
    listDp = new QList<TypeFrDpStr>();
    return true;
}

bool DpSecond2::init(const TypeDopOborudDpParam &parm)
{
    dpParm = parm;
    // Without a second monitor init() stops before a pane exists, so active() stays false and
    // chekPosReg() and reklama() return early.
    if (screenCount <= 1 || !pSecondScreen) {
        qDebug() << "DpSecond2::init scrCnt==1:" << screenCount;
        return false;
    }
    chekPercent = numParam("размер окна чека(%)", 20);
    chekLines = numParam("количество строк чека", 12);
    // Unlike the column width, the two heights have no default: an unset value gives 0, and the
    // pane shrinks to the 5 pixels added below.
    sumPercent = param("высота окна суммы(%)").trimmed().toInt();
    zakazPercent = param("высота окна заказ(%)").trimmed().toInt();
    zakazText = param("текст окна заказ");
    if (zakazText.isEmpty())
        zakazText = tr("ВАШ ЗАКАЗ");
    qDebug() << "DpSecond2::init:" << screenCount << '"' + dp_type + '"' << dk2_width << dk2_height << chekPercent
             << chekLines << sumPercent << zakazPercent << '"' + zakazText + '"';

    // The mode and mask must be taken before rek.list(), which decides by them whether there are
    // slides.
    rek.take(parm);
    qDebug() << "DpSecond2::init rkl:" << '"' + rek.mode + '"' << '"' + rek.mask + '"';
    rek.timer = new QTimer(this);
    connect(rek.timer, &QTimer::timeout, this, &DpSecond2::slTimeout);

    // The column is a share of the monitor and the adverts get the rest: 20% of 1920 gives 384 and
    // 1536. Subtracting keeps the two flush whatever the division rounds off.
    chekWidth = dk2_width * chekPercent / 100;
    reklWidth = dk2_width - chekWidth;
    reklHeight = dk2_height;
    monHeight = dk2_height;
    rek.label = new QLabel(pSecondScreen);
    rek.label->setObjectName(QStringLiteral("SecRekl"));
    rek.label->setGeometry(chekWidth, 0, reklWidth, reklHeight);
    rek.label->setScaledContents(true);
    qDebug() << "DpSecond2::init labrekl:" << rek.label->geometry();
    rek.list(true);
    qDebug() << "DpSecond2::init slide:" << rek.masks() << rek.count << rek.slides;

    float kx = 1.0f, ky = 1.0f;
    int w0 = 0, h0 = 0;
    const bool scaled = getResizeKoef2(QString::fromUtf8(kKomp), &kx, &ky, &w0, &h0);
    qDebug() << "DpSecond2::init resize:" << (scaled ? "true" : "false") << w0 << h0 << dk2_width << dk2_height << kx
             << ky;
    const int h = monHeight;
    int s = h * sumPercent / 100;
    int o = h * zakazPercent / 100;
    // Only ky is applied, to heights and font sizes; the widths already follow the real monitor.
    if (scaled) {
        s = int(s * ky);
        o = int(o * ky);
    }

    // The fonts: "family,size,bold,italic"; the parts a shorter text lacks
    // take "MyriadPro-Regular", 18, 0, 0.
    const QString fontText = param("шрифт(назв.,кегль,жирн.,курсив");
    QFont paneFont, chekFont;
    QStringList parts;
    if (fontText.size() > 3) {
        parts = fontText.split(QLatin1Char(','));
        const QString family = parts.value(0).trimmed().isEmpty() ? QStringLiteral("MyriadPro-Regular")
                                                                  : parts.value(0).trimmed();
        bool ok = false;
        int size = parts.value(1).trimmed().toInt(&ok);
        // A missing or unreadable size falls back to 18 before scaling, so the fallback is scaled
        // like a configured size.
        if (!ok || size < 1)
            size = 18;
        if (scaled)
            size = int(size * ky);
        paneFont = QFont(family);
        // QFont accepts only point sizes above 0, so a small scale must not round the size down to
        // 0.
        paneFont.setPointSize(qMax(1, int(size * 1.5)));
        paneFont.setBold(true);
        chekFont = QFont(family);
        chekFont.setPointSize(qMax(1, size));
        chekFont.setBold(parts.value(2).trimmed() == QLatin1String("1"));
        chekFont.setItalic(parts.value(3).trimmed() == QLatin1String("1"));
    } else {
        const int size = scaled ? int(18 * ky) : 18;
        paneFont = QFont(QStringLiteral("MyriadPro-Regular"));
        paneFont.setPointSize(qMax(1, size));
        chekFont = QFont(QStringLiteral("MyriadPro-Regular"));
        chekFont.setPointSize(qMax(1, int(size * 1.5)));
    }
    qDebug() << "DpSecond2::init font:" << '"' + fontText + '"' << parts;

    // The extra 5 pixels equal the frame's line width: a pane's bottom border lies under the top
    // border of the next one, so neighbours seem to share a single line. With s = 100 the sum pane
    // ends at 105 and the caption pane starts at 100.
    lbSumma = pane(0, 0, chekWidth, s + 5, Qt::AlignCenter, paneFont);
    lbSumma->setObjectName(QStringLiteral("SecSumma"));
    lbZakaz = pane(0, s, chekWidth, o + 5, Qt::AlignCenter, paneFont);
    lbZakaz->setObjectName(QStringLiteral("SecZakaz"));
    chekFontSize = chekFont.pointSize();
    lbChek = pane(0, s + o, chekWidth, h - s - o, Qt::AlignLeft | Qt::AlignTop, chekFont);
    lbChek->setObjectName(QStringLiteral("SecChek"));

    // The desk cuts typed text at the characters per line: 26, the shipped
    // value, when the setting is missing.
    dpCl = numParam("длина строки", 26);
    // Needs both dpCl and the finished receipt pane, since it measures a line of dpCl characters
    // against the pane's inner width.
    fitChekFont();
    qDebug() << "DpSecond2::init dpsec:" << lbChek->geometry() << dpCl;

    if (!mirror.create(QStringLiteral("DpSecond2"), tr("Второй экран2: Ошибки инициализации временного чека")))
        return false;

    notWork();
    // reklama() acts only in state Off, so the state is set just before the call that starts the
    // show.
    rek.state = DpSlides::Off;
    reklama(0);
    // A null receipt draws the idle picture: sum 0, the caption and an empty receipt pane.
    outCurChek(QByteArray(), nullptr, -1);
    qDebug() << "DpSecond2::/init:" << "true";
    return true;
}

// Leaves the panes and the slide timer as they are; they last until the destructor.
void DpSecond2::term()
{
    qDebug() << "DpSecond2::term:";
}

// Keeps the panes on screen instead of blanking the monitor. Panes not created yet are skipped.
void DpSecond2::notWork()
{
    for (QLabel *l : {rek.label.data(), lbChek.data(), lbSumma.data(), lbZakaz.data()})
        if (l)
            l->show();
}

void DpSecond2::chekPosReg(const QByteArray &rec, JrnCurCh *deskChek, int recNum)
{
    qDebug() << "DpSecond2::chekPosReg:" << rec.size() << deskChek;
    if (!active() || !mirror.chek)
        return;
    mirror.copy(deskChek);
    outCurChek(rec, deskChek, recNum);
}

// Starts the show once: slTimeout() leaves the state at Show, and later calls return at the state
// check. The index is only logged.
void DpSecond2::reklama(int index)
{
    if (!active())
        return;
    qDebug() << "DpSecond2::reklama:" << index << rek.state;
    if (rek.state != DpSlides::Off)
        return;
    setPauza();
    // Called directly, not left to the timer: the state is Pause, so step() rewinds to slide 0,
    // the picture appears at once, and again() restarts the timer with the period in place of the
    // pause.
    slTimeout();
}

void DpSecond2::setPauza()
{
    rek.startPause();
    qDebug() << "DpSecond2::/setPauza:" << rek.state << rek.pauseMs;
}

void DpSecond2::slTimeout()
{
    // In state Off the timer is not restarted, so the show ends here.
    if (!rek.step())
        return;
    putReklama();
    rek.again();
}

void DpSecond2::putReklama()
{
    rek.put();
}

// Reports success even when initDp() returns false; that result goes only to the log.
bool DpSecond2::initDpFmt()
{
    delete fmtChk;
    fmtChk = new FmtChk();
    const bool found = fmtChk->initDp(dpCl, false);
    qDebug() << "DpSecond2::initDpFmt:" << (found ? "true" : "false");
    return true;
}

void DpSecond2::outCurChek(const QByteArray &rec, JrnCurCh *c, int recNum)
{
    qDebug() << "DpSecond2::outCurChek:" << rec.size() << c << recNum << dpCl;
    // The old lines are cleared first, so a total of 0 leaves the receipt pane empty, even for a
    // receipt whose records cancel out.
    const int total = c ? c->itog : 0;
    outSumma(total);
    outZakaz(zakazText);
    if (lbChek)
        lbChek->clear();
    if (total != 0)
        outChek(rec, c, recNum);
}

void DpSecond2::outSumma(int amount)
{
    if (lbSumma)
        lbSumma->setText(QStringLiteral("<p align=\"center\">%1</p>\r\n")
                             .arg(tr("СУММА %1").arg(TabDsr::int64ToStr(amount, 4, QString()))));
}

void DpSecond2::outZakaz(const QString &text)
{
    // The caption is a setting: it shows as written, never as markup.
    if (lbZakaz)
        lbZakaz->setText(QStringLiteral("<p align=\"center\">%1</p>\r\n").arg(text.toHtmlEscaped()));
}

void DpSecond2::fitChekFont()
{
    if (!lbChek)
        return;
    // The lines are drawn as preformatted text, in the fixed-pitch face of
    // the pane's font: a line of the full width must fit inside the frame.
    const int avail = lbChek->contentsRect().width();
    QFont f = lbChek->font();
    // Shrinks a point at a time until a line of dpCl letters W, a wide character, fits. It stops
    // at 6 points even if the line is still too wide, and a font of 6 or less is left alone.
    while (f.pointSize() > 6) {
        QTextDocument d;
        // The document's default margin would count towards the width and make the font smaller
        // than needed.
        d.setDocumentMargin(0);
        d.setDefaultFont(f);
        d.setHtml(QStringLiteral("<pre><p>%1</p></pre>").arg(QString(dpCl, QLatin1Char('W'))));
        if (d.idealWidth() <= avail)
            break;
        f.setPointSize(f.pointSize() - 1);
    }
    lbChek->setFont(f);
}

// Never returns null, so callers can take the size and delete the list unchecked.
QList<TypeFrDpStr> *DpSecond2::form(const QByteArray &rec, JrnCurCh *c)
{
    QList<TypeFrDpStr> *lines = fmtChk ? fmtChk->formDpRazdel(rec, c, dpCl) : nullptr;
    return lines ? lines : new QList<TypeFrDpStr>();
}

// Works in two passes because the window is measured in lines while a record may form several. The
// first pass counts lines, the second forms again only the records that fall in the window.
void DpSecond2::outChek(const QByteArray &rec, JrnCurCh *c, int recNum)
{
    QByteArray r = rec;
    qDebug() << "DpSecond2::outChek:" << recNum << '"' + (jrn && !r.isEmpty() ? jrn->recToReadable(r, ";") : QString()) + '"';
    if (!c || !jrn || !lbChek)
        return;
    const int tov = jrn->getKop(QStringLiteral("TOV"));
    const int count = c->getRecCount();
    // First pass: the lines of every goods record, and those up to the
    // record at the position.
    QList<int> tovLines;
    QList<int> tovRecs;
    int n = 0;
    int b = 0;
    for (int i = 0; i < count; ++i) {
        QByteArray x = c->getRec(i);
        if (jrn->getOper(&x) != tov)
            continue;
        QList<TypeFrDpStr> *lines = form(x, c);
        n += lines->size();
        delete lines;
        tovRecs << i;
        // Holds the running total, that is, where the record ends: records of 5, 5 and 5 lines
        // give 5, 10, 15.
        tovLines << n;
        if (recNum > 0 && i <= recNum) {
            b = n;
            qDebug() << "DpSecond2::outChek i cntpos:" << i << recNum << n;
        }
    }
    // The total is formed through the same templates as a goods record, and its lines count
    // towards the window.
    QList<TypeFrDpStr> *itog = form(jrn->creSum1Rec(QStringLiteral("ITOG"), c->itog, 0), c);
    const int v = n + itog->size();
    const int l = chekLines;
    if (b < l)
        b = l - 1;
    // f is the number of lines scrolled off the top. With ends 5, 10, 15, two total lines and l =
    // 12, a negative position gives f = 17 - 12 = 5, so the first record drops out and 10 + 2
    // lines remain. At the third record b = 15 and f = 4, so the first record stays.
    int f = recNum >= 0 ? b + 1 - l : v - l;
    if (f < 0)
        f = 0;
    qDebug() << "DpSecond2::chekPosReg lin def:" << v << f << b << l;

    // Second pass: the goods records that end after the first shown line,
    // up to the window's last line when a position is given.
    QString text = QStringLiteral("<pre><p>");
    for (int k = 0; k < tovRecs.size(); ++k) {
        const int r = tovLines.at(k);
        // A record is drawn whole if even one of its lines is inside the window, so the text can
        // run longer than chekLines.
        if (r <= f)
            continue;
        if (recNum >= 0 && r > f + l)
            break;
        QList<TypeFrDpStr> *lines = form(c->getRec(tovRecs.at(k)), c);
        for (const TypeFrDpStr &s : *lines)
            text += QStringLiteral("%1<br>").arg(s.text.toHtmlEscaped());
        delete lines;
    }
    for (const TypeFrDpStr &s : *itog)
        text += QStringLiteral("%1</p></pre>\r\n").arg(s.text.toHtmlEscaped());
    delete itog;
    lbChek->setText(text);
}
