#include "egais/EgaisDocums.h"

EgaisDocums *pegaisdocs = nullptr;
