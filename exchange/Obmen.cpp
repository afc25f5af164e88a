#include "exchange/Obmen.h"

Obmen *obmen = nullptr;
