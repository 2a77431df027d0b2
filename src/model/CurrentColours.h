#pragma once
// Which colours a builder can buy new: a colour counts as current when it
// appeared in a set in the last two years of the colour table it was taken
// from. Parts lists and the colour choice of every model keep to current
// colours unless the user asks for every colour a part was ever made in.

#include <cstdint>
#include <span>

namespace terrabrick {

enum class ColourRange {
  Current,  // colours seen in sets in the last two years
  All,      // every colour the part was ever made in
};

// The last year Rebrickable's colour table saw a colour in a set, by its
// Rebrickable id: the rows this program needs.
struct ColourYears {
  std::int32_t rebrickableId;
  std::int32_t lastYear;
};
std::span<const ColourYears> ColourLastYears();

// The newest year of that table; colours seen in it or the year before are current.
inline constexpr std::int32_t kColourTableYear = 2025;

// Whether LDraw colour `code` is current: its Rebrickable colour was in a set
// in the table's last two years. A colour Rebrickable does not know is not.
bool ColourCurrent(std::int32_t code);

// Whether a part may take colour `code` under the range.
inline bool ColourAllowed(ColourRange range, std::int32_t code) {
  return range == ColourRange::All || ColourCurrent(code);
}

}  // namespace terrabrick
