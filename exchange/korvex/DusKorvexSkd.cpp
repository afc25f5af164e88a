// What the Korvex discount system asks of the link for its own files.

#include "exchange/korvex/DusKorvex.h"

QString DusKorvex::getRabSmenDir() const
{
    return localUnldDir;
}
