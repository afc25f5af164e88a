/*
 * Defines the shared window maker, an empty function until one is assigned.
 */
#include "admin/RptTable.h"

RptTable::Maker RptTable::maker;
