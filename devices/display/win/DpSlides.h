#ifndef DPSLIDES_H
#define DPSLIDES_H

#include <QPointer>
#include <QString>
#include <QStringList>

#include <QLabel>

#include "devices/DeviceParams.h"

class QTimer;

// The advert slide show of the second-screen displays: the pictures of the
// work folder's "rekl" folder that match the advert file mask, put one after
// the other into a picture label at the advert period, after the advert
// pause. The driver owns the timer and connects it to its own slot.
class DpSlides
{
public:
    // The states: the receipt shown, the pause running, the slides running.
    enum { Off = 0, Pause = 1, Show = 2 };

    // Takes the advert mode, the file mask, the pause and the period.
    void take(const TypeDopOborudDpParam &parm);
    // The advert folder with a separator at its end.
    static QString folder();
    // The name filters of the file mask.
    QStringList masks() const;
    // Lists the slides when the mode is "презентация" and the mask is set;
    // with create the advert folder is made first when it is missing.
    void list(bool create);
    // Stops the timer when it runs.
    void stop();
    // Starts the pause: the timer with the pause, state Pause.
    void startPause();
    // The beginning of a timeout: false in state Off (a late timeout after
    // a receipt line); after the pause the show starts at the first slide.
    [[nodiscard]] bool step();
    // The end of a timeout: the timer again with the period, state Show.
    void again();
    // Puts the next slide into the label and shows it; nothing without slides.
    // A picture that does not load leaves the label empty and the show goes
    // on with the next.
    void put();

    QPointer<QLabel> label;
    QTimer *timer = nullptr;
    QString mode;
    QString mask;
    QStringList slides;
    int pauseMs = 60000;
    int periodMs = 100;
    int state = Off;
    int next = 0;
    int count = 0;
};

#endif
