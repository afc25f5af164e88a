#include "tables/BinTabDsr.h"
