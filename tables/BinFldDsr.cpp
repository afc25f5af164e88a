#include "tables/BinFldDsr.h"
