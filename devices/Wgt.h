#ifndef Z7_DEVICES_WGT_H
#define Z7_DEVICES_WGT_H

#include <QString>

// The scale as the desk sees it: a weight in the quantity scale, and the
// text of the last error.
class Wgt
{
public:
    virtual ~Wgt() = default;
    // The weight in quantity units; *ok false when it could not be read.
    virtual int getVes(bool *ok) = 0;
    virtual QString getErrText() = 0;
};

// The scale of the terminal; null when none is set up.
extern Wgt *vesi;

#endif
