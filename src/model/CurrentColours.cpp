#include "model/CurrentColours.h"

#include <algorithm>
#include <array>

#include "model/LDrawPalette.h"

namespace terrabrick {

namespace {

// Source: Rebrickable's colour table (colors.csv of rebrickable.com/downloads,
// column y2: the last year the colour was in a set), in the copy committed on
// 2025-09-28 to the public repository datakurre/dotsly (data/colors.csv); its
// newest year is 2025. One row per Rebrickable id the palette names, by id.
// tests/data/colors_years_excerpt.csv holds those rows; a test checks this
// table against it.
constexpr std::array<ColourYears, 87> kLastYears = {{
    {0, 2025},    {1, 2025},    {2, 2025},    {3, 2025},    {4, 2025},    {5, 2025},
    {6, 2006},    {7, 2006},    {8, 2008},    {9, 2007},    {10, 2025},   {11, 2004},
    {12, 2000},   {13, 2005},   {14, 2025},   {15, 2025},   {17, 2005},   {18, 2005},
    {19, 2025},   {20, 2002},   {22, 2005},   {23, 2006},   {25, 2025},   {26, 2025},
    {27, 2025},   {28, 2025},   {29, 2025},   {30, 2025},   {31, 2025},   {68, 2002},
    {69, 2006},   {70, 2025},   {71, 2025},   {72, 2025},   {73, 2025},   {74, 2005},
    {77, 1994},   {78, 2025},   {84, 2025},   {85, 2025},   {86, 2006},   {89, 2005},
    {92, 2025},   {100, 2002},  {110, 2008},  {112, 2005},  {115, 2005},  {118, 2018},
    {120, 2007},  {125, 2004},  {151, 2013},  {158, 2025},  {191, 2025},  {212, 2025},
    {216, 2001},  {226, 2025},  {232, 2007},  {272, 2025},  {288, 2025},  {308, 2025},
    {313, 2006},  {320, 2025},  {321, 2025},  {322, 2025},  {323, 2025},  {326, 2025},
    {335, 2004},  {351, 2005},  {366, 2005},  {373, 2003},  {378, 2025},  {379, 2025},
    {450, 1991},  {462, 2008},  {484, 2025},  {503, 2004},  {1007, 2005}, {1012, 1987},
    {1050, 2025}, {1064, 1994}, {1067, 2004}, {1077, 1986}, {1088, 2025}, {1089, 2025},
    {1136, 2025}, {1137, 2025}, {1138, 2025},
}};

static_assert(std::is_sorted(kLastYears.begin(), kLastYears.end(),
                             [](const ColourYears& a, const ColourYears& b) {
                               return a.rebrickableId < b.rebrickableId;
                             }));

}  // namespace

std::span<const ColourYears> ColourLastYears() { return kLastYears; }

bool ColourCurrent(std::int32_t code) {
  const LDrawColour* colour = FindLDrawColour(code);
  if (!colour) return false;
  const auto* it = std::lower_bound(
      kLastYears.begin(), kLastYears.end(), colour->rebrickableId,
      [](const ColourYears& row, std::int32_t id) { return row.rebrickableId < id; });
  return it != kLastYears.end() && it->rebrickableId == colour->rebrickableId &&
         it->lastYear >= kColourTableYear - 1;
}

}  // namespace terrabrick
