#include "bench/Bench.h"
namespace bench {
void xmlCopies(int) {}
}
