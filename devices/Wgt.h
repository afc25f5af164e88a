#ifndef Z7_DEVICES_WGT_H
#define Z7_DEVICES_WGT_H

#include <QObject>
#include <QString>

struct TypeDopOborudParam;

// The scale. Without a configured scale every reading fails with its text.
class Wgt : public QObject
{
    Q_OBJECT
public:
    explicit Wgt(QObject *parent = nullptr);

    // Opens the scale on its port; false when it does not answer.
    virtual bool init(const TypeDopOborudParam &parm);
    // Closes the scale at program stop.
    virtual void term();

    // The current weight in the terminal's quantity scale; ok false on a
    // scale error, whose text getErrText gives.
    virtual int getVes(bool *ok);
    virtual QString getErrText();

protected:
    QString errText;
};

// The scale; null when none is configured.
extern Wgt *vesi;

#endif
