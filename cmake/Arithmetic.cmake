# Landscapes are defined by x87 80-bit extended arithmetic. Where long double
# is that format (x86) the compiler's own is used; elsewhere, or when
# TERRABRICK_SOFTFLOAT is set, Berkeley SoftFloat computes the same bits in
# software. Never contraction or fast-math shortcuts.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64 &&
              std::numeric_limits<long double>::max_exponent == 16384);
int main() { long double x = 1; __asm__ volatile(\"fnstcw %0\" : \"=m\"(x)); return 0; }"
  TERRABRICK_HAS_X87_LONG_DOUBLE)
if(TERRABRICK_HAS_X87_LONG_DOUBLE)
  set(softfloat_default OFF)
else()
  set(softfloat_default ON)
endif()
option(TERRABRICK_SOFTFLOAT "Compute extended numbers in software (Berkeley SoftFloat)"
       ${softfloat_default})
if(NOT TERRABRICK_SOFTFLOAT AND NOT TERRABRICK_HAS_X87_LONG_DOUBLE)
  message(FATAL_ERROR "This target has no x87 long double: configure with TERRABRICK_SOFTFLOAT=ON.")
endif()
if(TERRABRICK_SOFTFLOAT)
  message(STATUS "Extended arithmetic: Berkeley SoftFloat extF80")
else()
  message(STATUS "Extended arithmetic: x87 long double")
endif()
add_compile_options(-ffp-contract=off -fno-fast-math)
