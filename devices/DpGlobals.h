#ifndef Z7_DEVICES_DPGLOBALS_H
#define Z7_DEVICES_DPGLOBALS_H

// Parameters and type of the customer display, set by the display drivers.

#include <QString>

extern int dp_cl;
extern int dp_lp;
extern QString dp_type;

#endif
