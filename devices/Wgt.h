#ifndef WGT_H
#define WGT_H

#include <QObject>

// The scale driver. Only what the start-up and the shutdown call is here so far.
class Wgt : public QObject
{
    Q_OBJECT
public:
    explicit Wgt(QObject *parent = nullptr);
    // Ends the work with the device at program stop.
    virtual void term();
};

// The scale.
extern Wgt *vesi;

#endif
