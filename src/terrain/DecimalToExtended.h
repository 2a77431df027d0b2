#pragma once
// Decimal to extended, correctly rounded (nearest even) with integers only,
// so every machine reads a text as the same number.

#include <cstdint>
#include <string_view>

#include "terrain/Extended.h"

namespace terrabrick {

// (-1)^negative x digits x 10^exponent10, where digits holds only '0'..'9'.
// Too large a value gives an infinity; too small a one, zero of its sign.
Extended DecimalToExtended(bool negative, std::string_view digits, std::int64_t exponent10);

}  // namespace terrabrick
