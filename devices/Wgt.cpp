#include "devices/Wgt.h"

Wgt *vesi = nullptr;
