#include "egais/EgaisObrProdPoz.h"
