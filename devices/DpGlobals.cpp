#include "devices/DpGlobals.h"

int dp_cl = 0;
int dp_lp = 0;
QString dp_type;
