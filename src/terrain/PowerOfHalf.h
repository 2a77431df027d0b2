#pragma once
// 0.5 to a fractional power, correctly rounded to extended, from integers
// only: the same bits on every machine, whatever its pow.

#include "terrain/Extended.h"

namespace terrabrick {

// 0.5^(x / 2^halvings) for halvings 0 or 1, rounded to nearest even. Whole
// exponents give exact powers of two; beyond the extended range the result
// is 0 or infinite, and a tiny one is subnormal as the x87 would give it.
Extended PowerOfHalf(float x, int halvings);

}  // namespace terrabrick
