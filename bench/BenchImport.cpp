#include "bench/Bench.h"
namespace bench {
void import(int) {}
}
