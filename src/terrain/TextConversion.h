#pragma once
// The two text conversions that read the seed and the smoothness exponent.
// Both fail with the run time's messages, naming the text as it was given.

#include <cstdint>
#include <string_view>

#include "terrain/Arithmetic.h"

namespace terrabrick {

// Leading blanks, optional sign, decimal digits within the 32-bit range; or up
// to eight hex digits after "$", "x" or "0x", their 32 bits taken as they are.
std::int32_t TextToInt(std::string_view text);

// Blanks around, optional sign, digits with at most one decimalSeparator,
// optional exponent. A value beyond the extended range does not convert.
Extended TextToFloat(std::string_view text, char decimalSeparator);

}  // namespace terrabrick
