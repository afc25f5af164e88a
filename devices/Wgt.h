#ifndef WGT_H
#define WGT_H

#include <QObject>

struct TypeDopOborudParam;

// The scale driver. Only what the start-up and the shutdown call is here so
// far.
class Wgt : public QObject
{
    Q_OBJECT
public:
    explicit Wgt(QObject *parent = nullptr);
    // Opens the scale with its settings; true on success.
    virtual bool init(const TypeDopOborudParam &parm);
    // Ends the work with the device at program stop.
    virtual void term();
};

// The scale; the null driver WgNo when there is none.
extern Wgt *vesi;

#endif
