/*
 * Defines the shared services pointer, null until an implementation is assigned.
 */
#include "egais/EgaisWinServices.h"

EgaisWinServices *EgaisWinServices::services = nullptr;
