/*
 * Holds the slide list and the state of the show, while the owning driver supplies the timer and
 * label. take() comes before list(), which reads the mode and mask. On a timeout the driver calls
 * step(), put() and again() in that order.
 */
#include "devices/display/win/DpSlides.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"

void DpSlides::take(const TypeDopOborudDpParam &parm)
{
    mode = parm.advMode;
    pauseMs = parm.advPauseMs;
    periodMs = parm.advPeriodMs;
    mask = parm.advFile;
}

QString DpSlides::folder()
{
    return QStringLiteral("%1%2rekl%3").arg(srabPath, QDir::separator(), QDir::separator());
}

QStringList DpSlides::masks() const
{
    // Splits at semicolons or spaces: "*.jpg;*.png" gives two filters.
    return QDir::nameFiltersFromString(mask);
}

void DpSlides::list(bool create)
{
    // Cleared first, so another mode or an empty mask leaves count at 0 and put() does nothing.
    slides.clear();
    count = 0;
    if (mode != QStringLiteral("презентация") || mask.isEmpty())
        return;
    const QString dir = folder();
    // Without the folder there are no slides to show; the log says why.
    if (create && !QDir(dir).exists() && !mkpath(dir))
        SysLog::logErrT(QStringLiteral("Дисплей покупателя: не создана папка слайдов %1.").arg(dir));
    slides = QDir(dir).entryList(masks(), QDir::Files, QDir::Name);
    count = slides.size();
}

void DpSlides::stop()
{
    if (timer && timer->isActive())
        timer->stop();
}

void DpSlides::startPause()
{
    if (timer)
        timer->start(pauseMs);
    state = Pause;
}

bool DpSlides::step()
{
    if (state == Off)
        return false;
    if (state == Pause)
        next = 0;
    return true;
}

void DpSlides::again()
{
    if (timer)
        timer->start(periodMs);
    state = Show;
}

void DpSlides::put()
{
    if (count == 0 || !label)
        return;
    // Wraps after the last slide: with 3 slides, next = 3 becomes 0.
    if (next >= count)
        next = 0;
    label->setPixmap(QPixmap(QStringLiteral("%1/rekl/%2").arg(srabPath, slides.at(next))));
    label->show();
    ++next;
}
