/*
 * Defines the shared pointer to the report source, null at first.
 */
#include "journal/JrnFromLog.h"

JrnFromLog *pjrnfromlog = nullptr;
