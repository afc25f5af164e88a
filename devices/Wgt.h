#ifndef Z7_DEVICES_WGT_H
#define Z7_DEVICES_WGT_H

#include <QByteArray>
#include <QObject>
#include <QString>

struct TypeDopOborudParam;

// The scale. Exactly one driver exists at a time, in `vesi`; the desk, the
// goods receipt and the inventory ask it for weights through these six
// operations, all on the main thread.
//
// Weights are integers in thousandths of a kilogram. A failed weighing sets
// the flag false, returns 0 and leaves the reason in getErrText(), which
// begins with the driver's name.
class Rs232;

class Wgt : public QObject
{
    Q_OBJECT
public:
    explicit Wgt(QObject *parent = nullptr);
    ~Wgt() override;

    // Empties the error text, sets the name, opens the port; true when the
    // scale can be asked. May be called again after term().
    [[nodiscard]] virtual bool init(const TypeDopOborudParam &parm) = 0;
    // Closes the port; harmless twice and before init.
    virtual void term() = 0;
    // The weight; *ok true only for a weight the driver accepts (never 0).
    [[nodiscard]] virtual int getVes(bool *ok) = 0;
    virtual QString getErrText() = 0;
    // The tare or zero command; true when done or when the scale has none.
    [[nodiscard]] virtual bool taraReset() = 0;
    // Data a reader thread hands to the driver; ignored by most drivers.
    virtual void putVes(QByteArray data);

    // The driver's display name ("Весы CAS-ER"); the desk and the
    // scanner-scale read it.
    QString name;
    // The reason of the last failure.
    QString errText;
    // The port without "/dev/", for the drivers that keep it here.
    QString port;
    // Trace lines in the log (message level above 0).
    bool logOn = false;
    // A trace line for every byte received.
    bool byteLogOn = false;
    int speed = 0;
    // The unit of "выдавать в": 0 "кг", 1 "г".
    int unit = 0;

protected:
    // A port that did not open: the prefix (the name, sep, the port, ", ",
    // the speed, ".") and "Ошибка открытия порта: %1." go to the log as an
    // error line and become the error text.
    void portFailed(const QString &sep, const QString &port, int speed);
    // The weight of a text of decimal digits (leading blanks removed when
    // asked); false with the error text (the name, sep, "сбой связи." or
    // "вес равен 0.") when it is no weight or zero. Only digits count: a
    // sign or blank inside is no number.
    [[nodiscard]] bool weightOfDigits(QByteArray digits, bool trimBlanks, const QString &sep, int *weight);
    // Pauses in the device's milliseconds (Z7Time::waitMs): letting the Qt
    // events run, or without them (sleeping in 1 ms steps).
    static void waitEvents(int ms);
    static void spin(int ms);
    // One byte within ms device milliseconds, the Qt events running while
    // the port is polled; false when none came.
    [[nodiscard]] static bool rcvPolling(Rs232 &rs, char *b, int ms);
};

// The scale; null only before the start-up has made one.
extern Wgt *vesi;

#endif
