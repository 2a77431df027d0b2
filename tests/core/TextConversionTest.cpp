#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "TestExtended.h"
#include "terrain/ShownText.h"
#include "terrain/TextConversion.h"
#if !TERRABRICK_SOFTFLOAT
#include <clocale>
#include <locale.h>
#endif

using namespace terrabrick;

TEST(TextToInt, AcceptedForms) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {"0", 0},           {"  42", 42},         {"+7", 7},           {"-1", -1},
      {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"$FF", 255},       {"0x10", 16},         {"x7fffffff", 2147483647},
      {"$FFFFFFFF", -1},  {"0XaBcD", 0xABCD},   {"007", 7},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(TextToInt(text), value) << text;
}

TEST(TextToInt, RejectedFormsNameTheText) {
  for (const char* text : {"", " ", "abc", "1 ", "2147483648", "-2147483649", "1.0", "$",
                           "$123456789", "0x", "--1", "+", "99999999999999999999"}) {
    try {
      TextToInt(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

TEST(TextToFloat, AcceptedForms) {
  const std::pair<const char*, Extended> cases[] = {
      {"1.0", 1}, {" -2.5 ", Extended::Exact(-5, -1)}, {"+3", 3}, {"1e3", 1000},
      {"2.5E-1", Extended::Exact(1, -2)}, {".5", Extended::Exact(1, -1)}, {"5.", 5},
      {"1e-5000", 0}, {"0.1", Extended::FromParts({false, 0x3FFB, 0xCCCCCCCCCCCCCCCDu})},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(TextToFloat(text, '.'), value) << text;
  EXPECT_EQ(TextToFloat("1,5", ','), Extended::Exact(3, -1));
}

TEST(TextToFloat, RejectedFormsNameTheText) {
  const std::pair<const char*, char> cases[] = {
      {"abc", '.'}, {"", '.'},    {".", '.'},     {"1.2.3", '.'}, {"1e", '.'}, {"1e+", '.'},
      {"1.0", ','}, {"1,0", '.'}, {"inf", '.'},   {"nan", '.'},   {"1e5000", '.'},
      {"0x10", '.'}, {"1 2", '.'},
  };
  for (const auto& [text, separator] : cases) {
    try {
      TextToFloat(text, separator);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid floating point value");
    }
  }
}

namespace {

Extended FromHexParts(const std::string& signExponent, const std::string& significand) {
  const auto se = static_cast<std::uint16_t>(std::stoul(signExponent, nullptr, 16));
  return Extended::FromParts({(se & 0x8000) != 0, static_cast<std::uint16_t>(se & 0x7FFF),
                              std::stoull(significand, nullptr, 16)});
}

bool SameBits(Extended a, Extended b) {
  const ExtendedParts p = a.Parts(), q = b.Parts();
  return p.negative == q.negative && p.biasedExponent == q.biasedExponent &&
         p.significand == q.significand;
}

}  // namespace

// Texts exactly on, and one last digit either side of, the midpoints between
// neighbouring extended and neighbouring single values, against values
// rounded with exact rational arithmetic (scripts/arith_oracles.py).
TEST(TextToFloat, RoundsMidpointsAndNeighboursExactly) {
  const int checked = ForEachReferenceRow(TERRABRICK_TEST_DATA "/decimal_texts.tsv", [](std::istream& fields) {
    std::string text, se, sig;
    fields >> text >> se >> sig;
    EXPECT_TRUE(SameBits(TextToFloat(text, '.'), FromHexParts(se, sig))) << text.substr(0, 80);
  });
  EXPECT_GT(checked, 600);
}

TEST(TextToFloat, ExtremesAndLongTexts) {
  // Smallest subnormal, the largest finite value, and just beyond it.
  EXPECT_TRUE(SameBits(X("3.6452e-4951"), Extended::FromParts({false, 0, 1})));
  EXPECT_TRUE(SameBits(X("1.18973149535723176502e4932"),
                       Extended::FromParts({false, 0x7FFE, 0xFFFFFFFFFFFFFFFFu})));
  EXPECT_THROW(X("1.18973149535723176509e4932"), Error);
  EXPECT_TRUE(SameBits(X("-0"), Extended::FromParts({true, 0, 0})));
  // Digits far beyond those that can matter still decide a tie: 1 + 2^-64
  // (halfway between 1 and the next extended) rounds to even, anything
  // above it up, however far down the excess lies.
  const std::string half = "1.0000000000000000000542101086242752217003726400434970855712890625";
  EXPECT_TRUE(SameBits(X(half.c_str()), 1));
  const std::string above = half + std::string(20000, '0') + "1";
  EXPECT_TRUE(SameBits(X(above.c_str()), Extended::FromParts({false, 0x3FFF, 0x8000000000000001u})));
  EXPECT_TRUE(SameBits(X((half + std::string(20000, '0')).c_str()), 1));
  EXPECT_TRUE(SameBits(X(("0." + std::string(30000, '0') + "1e30001").c_str()), 1));
}

#if !TERRABRICK_SOFTFLOAT
// On the x87 the reading must agree with the C library's correctly rounded
// strtold on every text, including those crafted near single midpoints
// where rounding twice (to extended, then to single) differs from once.
TEST(TextToFloat, AgreesWithTheCLibraryOnTheX87) {
  const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  std::mt19937_64 random(12345);
  const auto check = [&](const std::string& text) {
    const long double expected = strtold_l(text.c_str(), nullptr, cLocale);
    if (std::isinf(expected)) return;
    std::uint64_t significand;
    std::uint16_t signExponent;
    std::memcpy(&significand, &expected, 8);
    std::memcpy(&signExponent, reinterpret_cast<const char*>(&expected) + 8, 2);
    const ExtendedParts p = TextToFloat(text, '.').Parts();
    EXPECT_EQ(p.significand, significand) << text;
    EXPECT_EQ(p.biasedExponent | (p.negative ? 0x8000 : 0), signExponent) << text;
  };
  for (int n = 0; n < 20000; ++n) {
    // Random digit strings of every length and exponent range.
    std::string text = std::to_string(random() % 1000000000);
    const int extra = static_cast<int>(random() % 40);
    for (int d = 0; d < extra; ++d) text += static_cast<char>('0' + random() % 10);
    text += "e" + std::to_string(static_cast<int>(random() % 9000) - 4960 + (n % 2 ? 4900 : 0));
    check(text);
    // A single midpoint written to 9..17 significant digits, then nudged.
    const float f = std::ldexp(static_cast<float>(random() % 0x1000000), static_cast<int>(random() % 60) - 40);
    const long double mid = (static_cast<long double>(f) + std::nextafter(f, 2 * f + 1)) / 2;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Le", static_cast<int>(8 + random() % 10), mid);
    check(buffer);
  }
  freelocale(cLocale);
}
#endif

// What shows as itself in a message and in a file's name line, and what is
// escaped or replaced: controls, reordering marks, and bytes that are no
// valid UTF-8 (overlong forms, surrogates, beyond U+10FFFF, cut off).
TEST(ShownText, ControlsMarksAndInvalidBytesAreEscaped) {
  struct Case {
    const char* text;
    const char* escaped;
    const char* replaced;
  };
  const Case cases[] = {
      {"plain \xC3\xA9 \xF0\x9F\x99\x82", "plain \xC3\xA9 \xF0\x9F\x99\x82", "plain \xC3\xA9 \xF0\x9F\x99\x82"},
      {"a\nb\tc\x1B", "a\\nb\\tc\\033", "a_b_c_"},
      {"\x7F\xC2\x80\xC2\x9F\xC2\xA0", "\\177\\302\\200\\302\\237\xC2\xA0", "___\xC2\xA0"},
      {"\x9B", "\\233", "_"},
      {"\xE2\x80\xAE\xE2\x81\xA6\xE2\x80\x8F\xD8\x9C\xE2\x80\xA9", 
       "\\342\\200\\256\\342\\201\\246\\342\\200\\217\\330\\234\\342\\200\\251", "_____"},
      {"\xC0\x80", "\\300\\200", "__"},
      {"\xED\xA0\x80", "\\355\\240\\200", "___"},
      {"\xF4\x90\x80\x80", "\\364\\220\\200\\200", "____"},
      {"x\xE2\x80", "x\\342\\200", "x__"},
      {"\\033", "\\033", "\\033"},  // escaping twice changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escaped);
    EXPECT_EQ(EscapeControls(c.text), c.escaped);
    EXPECT_EQ(ReplaceControls(c.text, '_'), c.replaced);
  }
}
