/*
 * Defines the shared discount-system pointer, null until start-up assigns it.
 */
#include "fiscal/Skidka.h"

Skidka *skidka = nullptr;
