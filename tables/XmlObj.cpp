#include "tables/XmlObj.h"
