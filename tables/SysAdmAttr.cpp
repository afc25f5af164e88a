#include "tables/SysAdmAttr.h"
