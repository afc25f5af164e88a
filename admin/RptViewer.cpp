/*
 * Defines the shared viewer maker, an empty function until one is assigned.
 */
#include "admin/RptViewer.h"

RptViewer::Maker RptViewer::maker;
