#include "terrain/TextConversion.h"

#include <algorithm>
#include <array>
#include <string>

#include "terrain/DecimalToExtended.h"

namespace terrabrick {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void NotInteger(std::string_view text) {
  throw Error("'" + std::string(text) + "' is not a valid integer value");
}

[[noreturn]] void NotFloat(std::string_view text) {
  throw Error("'" + std::string(text) + "' is not a valid floating point value");
}

}  // namespace

std::int32_t TextToInt(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  std::string_view rest = text.substr(pos);
  if (rest.empty()) NotInteger(text);

  std::uint32_t bits = 0;
  std::size_t hexStart = 0;
  if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X') hexStart = 1;
  else if (rest.size() > 1 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) hexStart = 2;

  if (hexStart > 0) {
    const std::string_view digits = rest.substr(hexStart);
    if (digits.empty() || digits.size() > 8) NotInteger(text);
    for (char c : digits) {
      const int v = HexValue(c);
      if (v < 0) NotInteger(text);
      bits = bits << 4 | static_cast<std::uint32_t>(v);
    }
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
  }

  std::uint64_t magnitude = 0;
  for (char c : rest) {
    if (!IsDigit(c)) NotInteger(text);
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    if (magnitude > 2147483648ull) NotInteger(text);
  }
  if (!negative && magnitude > 2147483647ull) NotInteger(text);
  const std::int64_t value =
      negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(value);
}

Extended TextToFloat(std::string_view text, char decimalSeparator) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;

  std::size_t pos = begin;
  bool negative = false;
  if (pos < end && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  // The digits without the separator, and how many of them follow it.
  std::array<char, 256> shortDigits;
  std::string longDigits;
  std::size_t digitCount = 0;
  std::int64_t fractionDigits = 0;
  bool separatorSeen = false;
  for (; pos < end; ++pos) {
    const char c = text[pos];
    if (IsDigit(c)) {
      if (digitCount < shortDigits.size()) {
        shortDigits[digitCount] = c;
      } else {
        if (longDigits.empty()) longDigits.assign(shortDigits.data(), shortDigits.size());
        longDigits += c;
      }
      ++digitCount;
      if (separatorSeen) ++fractionDigits;
    } else if (c == decimalSeparator && !separatorSeen) {
      separatorSeen = true;
    } else {
      break;
    }
  }
  if (digitCount == 0) NotFloat(text);
  std::int64_t exponent = 0;
  if (pos < end && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    bool exponentNegative = false;
    if (pos < end && (text[pos] == '+' || text[pos] == '-')) exponentNegative = text[pos++] == '-';
    int exponentDigits = 0;
    for (; pos < end && IsDigit(text[pos]); ++pos, ++exponentDigits)
      exponent = std::min<std::int64_t>(exponent * 10 + (text[pos] - '0'), 1000000000000LL);
    if (exponentDigits == 0) NotFloat(text);
    if (exponentNegative) exponent = -exponent;
  }
  if (pos != end) NotFloat(text);

  const std::string_view digits = digitCount <= shortDigits.size()
                                      ? std::string_view(shortDigits.data(), digitCount)
                                      : std::string_view(longDigits);
  const Extended value = DecimalToExtended(negative, digits, exponent - fractionDigits);
  if (IsInf(value)) NotFloat(text);
  return value;
}

}  // namespace terrabrick
