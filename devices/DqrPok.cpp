#include "devices/DqrPok.h"

DqrPok *dqrpok = nullptr;
