#pragma once
// Checked arithmetic shared by the whole core. Every floating-point step runs
// in x87 extended precision and is rounded to single only when stored; every
// fault becomes a TerrainError carrying the run time's message.

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "terrabrick needs long double to be the x87 80-bit extended format");
#ifdef __FAST_MATH__
#error "terrabrick must not be compiled with -ffast-math: landscapes would not reproduce"
#endif

namespace terrabrick {

using Extended = long double;

namespace messages {
inline constexpr const char* kInvalidOperation = "Invalid floating point operation";
inline constexpr const char* kDivisionByZero = "Floating point division by zero";
inline constexpr const char* kFloatOverflow = "Floating point overflow";
inline constexpr const char* kIntegerOverflow = "Integer overflow";
inline constexpr const char* kIntegerDivisionByZero = "Division by zero";
}  // namespace messages

// The one error type of the program. what() is the bare message; Shown() is
// what the user sees: the message with a full stop appended.
class TerrainError : public std::runtime_error {
 public:
  explicit TerrainError(const std::string& message) : std::runtime_error(message) {}
  std::string Shown() const { return std::string(what()) + "."; }
};

// Rounds an extended value to single as a store does. A value too large for a
// single is an overflow; a NaN can only come from an invalid operation.
float StoreSingle(Extended value);

// Stores into dest; on failure dest keeps its old value.
inline void StoreSingle(float& dest, Extended value) { dest = StoreSingle(value); }

// Extended division with the run time's two division faults.
Extended Divide(Extended numerator, Extended denominator);

// Truncation toward zero into a signed 32-bit integer; a value outside that
// range fails instead of wrapping.
std::int32_t TruncToInt32(Extended value);

// Overflow-checked signed 32-bit integer steps.
std::int32_t CheckedAdd(std::int32_t a, std::int32_t b);
std::int32_t CheckedSub(std::int32_t a, std::int32_t b);
std::int32_t CheckedMul(std::int32_t a, std::int32_t b);
std::int32_t CheckedNeg(std::int32_t a);
// Signed division truncating toward zero.
std::int32_t CheckedDiv(std::int32_t a, std::int32_t b);

}  // namespace terrabrick
