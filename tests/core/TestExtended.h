#pragma once
// Extended values for tests, written as decimal text: the same exact,
// correctly rounded reading on every build, so no test leans on long double.

#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "terrain/Extended.h"
#include "terrain/TextConversion.h"

inline terrabrick::Extended X(const char* decimal) { return terrabrick::TextToFloat(decimal, '.'); }

inline terrabrick::Extended XNaN() {
  return terrabrick::Extended::FromParts({false, 0x7FFF, 0xC000000000000000u});
}
inline terrabrick::Extended XInfinity() {
  return terrabrick::Extended::FromParts({false, 0x7FFF, 0x8000000000000000u});
}

// Calls row(fields) for each data line of a reference file from
// scripts/arith_oracles.py (lines starting with # are comments); returns
// how many there were, -1 if the file is missing.
template <typename Row>
int ForEachReferenceRow(const std::string& path, Row row) {
  std::ifstream file(path);
  if (!file) return -1;
  std::string line;
  int rows = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    row(fields);
    ++rows;
  }
  return rows;
}

namespace terrabrick {
// Shown as sign+exponent and significand in hex when an expectation fails.
inline void PrintTo(const Extended& value, std::ostream* out) {
  const ExtendedParts p = value.Parts();
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016llx", p.biasedExponent | (p.negative ? 0x8000 : 0),
                static_cast<unsigned long long>(p.significand));
  *out << text;
}
}  // namespace terrabrick
