#ifndef DJAVSTR_H
#define DJAVSTR_H

// The terminal's built-in cash drawer, driven through the peripheral device
// file: one command, the driver forms the opening pulse.
//
// Opens the drawer (RidozFunction::openCashDrawer): 0 done, -1 the request
// failed, -2 the device cannot be opened.
int vstrDjaOtkr();

#endif
