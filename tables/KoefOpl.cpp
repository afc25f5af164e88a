#include "tables/KoefOpl.h"
