#include <gtest/gtest.h>

#include <string>

#include "terrain/TextConversion.h"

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
  const std::pair<const char*, long double> cases[] = {
      {"1.0", 1.0L}, {" -2.5 ", -2.5L}, {"+3", 3.0L}, {"1e3", 1000.0L}, {"2.5E-1", 0.25L},
      {".5", 0.5L},  {"5.", 5.0L},       {"1e-5000", 0.0L}, {"0.1", 0.1L},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(TextToFloat(text, '.'), value) << text;
  EXPECT_EQ(TextToFloat("1,5", ','), 1.5L);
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
