#pragma once
// Building output lines in a caller's buffer without allocating: the writers
// format one line per element, and a model can have millions.

#include <charconv>
#include <cstring>
#include <string_view>

namespace terrabrick {

// Writes value in decimal (base 16 if asked) at out, returns the end.
inline char* AppendNumber(char* out, long long value, int base = 10) {
  return std::to_chars(out, out + 24, value, base).ptr;
}

inline char* AppendText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace terrabrick
