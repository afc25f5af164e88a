#include "directories/LastTellor.h"

TypeLastTellor lastTellor;
