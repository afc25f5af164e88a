#ifndef DJAVSTR_H
#define DJAVSTR_H

#include <QString>

// The terminal's built-in cash drawer, driven through the peripheral device
// file: one command, the driver forms the opening pulse.
//
// Opens the drawer; answers the device call's result, -2 when the device
// cannot be opened.
int vstrDjaOtkr();

// The device file of the drawer; tests point it elsewhere.
extern QString vstrDjaDevice;

#endif
