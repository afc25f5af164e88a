#ifndef DPESC_H
#define DPESC_H

#include "devices/Rs232.h"
#include "devices/display/DpSimCom.h"

// A two-line, twenty-character customer display on a serial line that
// understands the common ESC commands ("По ESC-протоколу"): reset, the
// Cyrillic table 6 and FF. The two lines go out as two writes of 20 bytes
// each, without cursor commands; a picture equal to the one shown is not
// sent again. The other serial character displays are this one with their
// own start sequence, code page and repeat rule.
class DpEsc : public DpSimCom
{
    Q_OBJECT
public:
    explicit DpEsc(QObject *parent = nullptr);
    ~DpEsc() override;

    void setDpType() override;
    void term() override;
    [[nodiscard]] bool initDp(const QString &port, int speed) override;
    void setLines(QList<TypeFrDpStr> *lines, bool clear) override;

    virtual void putInit();
    virtual void putClear();
    virtual void putRus();
    // A pause in the device's milliseconds, the Qt events running; from a
    // second on, one progress dot of the load window every half second.
    static void waitTimeout(int ms);

    Rs232 rs;
    bool portOpen = false;
    // The texts of the lines sent last.
    QStringList lastLines;

protected:
    // Writes bytes to the display. The display answers nothing, so a write
    // the line did not take is the only failure there is: the first of a
    // run goes to the error log, and the next picture is sent whole again.
    void putBytes(const QByteArray &bytes);
    bool writeFailed = false;
    // The steps between opening the port and the clearing FF.
    virtual void initSteps();
    // The trace of an output (only the PD-2800 writes one).
    virtual void traceLines(const QStringList &texts) { Q_UNUSED(texts) }
    virtual void traceOutput() {}
    virtual void traceWrite(int r1, const QByteArray &l1, int r2, const QByteArray &l2);
    // The class name of the debug line of a failed opening.
    QString cls = QStringLiteral("DpEsc");
    // The same picture is sent again.
    bool resendSame = false;
};

#endif
