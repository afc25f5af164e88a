#ifndef Z7_UI_PARAXY_H
#define Z7_UI_PARAXY_H

// The pair of integers lives on the ground floor; the settings read key
// layouts with it too.
#include "common/ParaXY.h"

#endif
