// Feeds arbitrary bytes to the seed and smoothness conversions. Besides
// crashes and sanitizer reports it checks what a conversion promises: a
// failure names the text exactly, an accepted integer prints back to itself,
// and the floating-point reading does not depend on which separator is used.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terrain/TextConversion.h"

using namespace terrabrick;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// what() is a C string: a text with a NUL in it shows up to the NUL.
void CheckMessage(const Error& e, std::string_view text, const char* rest) {
  const std::string message = "'" + std::string(text) + "' " + rest;
  Check(std::string_view(e.what()) == std::string_view(message).substr(0, message.find('\0')));
}

void FuzzInt(std::string_view text) {
  try {
    const std::int32_t value = TextToInt(text);
    Check(TextToInt(std::to_string(value)) == value);
  } catch (const Error& e) {
    CheckMessage(e, text, "is not a valid integer value");
  }
}

void FuzzFloat(std::string_view text) {
  std::string withComma(text);
  for (char& c : withComma) {
    if (c == ',') return;  // the two readings would differ by design
    if (c == '.') c = ',';
  }
  try {
    const Extended value = TextToFloat(text, '.');
    Check(!IsInf(value) && !IsNaN(value));
    Check(TextToFloat(withComma, ',') == value);
    try {
      const float single = StoreSingle(value);
      Check(std::isfinite(single));
    } catch (const Error& e) {
      Check(std::string_view(e.what()) == "Floating point overflow");
    }
  } catch (const Error& e) {
    CheckMessage(e, text, "is not a valid floating point value");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  FuzzInt(text);
  FuzzFloat(text);
  return 0;
}
