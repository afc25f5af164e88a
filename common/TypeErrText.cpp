/*
 * Defines the global rcRptCont, which starts out at -1.
 */
#include "common/TypeErrText.h"

int rcRptCont = -1;
