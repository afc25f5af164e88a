/*
 * Gives the shared discount-system pointer its single definition, starting null.
 */
#include "discount/Skidka.h"

Skidka *skidka = nullptr;
