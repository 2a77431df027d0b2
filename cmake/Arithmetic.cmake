# Landscapes are reproducible only with x87 80-bit extended precision and no
# contraction or fast-math shortcuts, so refuse to build anything else.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64 &&
              std::numeric_limits<long double>::max_exponent == 16384);
int main() { return 0; }" TERRABRICK_HAS_X87_LONG_DOUBLE)
if(NOT TERRABRICK_HAS_X87_LONG_DOUBLE)
  message(FATAL_ERROR "terrabrick needs long double to be the x87 80-bit extended format "
                      "(64-bit significand); this compiler/target does not provide it.")
endif()
add_compile_options(-ffp-contract=off -fno-fast-math)
