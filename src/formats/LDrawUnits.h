#pragma once
// LDraw's units (LDU) as our models use them. A column is 20 LDU wide and a
// plate unit 8 LDU tall; -Y is up, and a part's origin is the centre of its
// top face. Row positions run along -X and column positions along -Z, so the
// model seen from the top in an LDraw viewer (+X right, +Z up the screen)
// shows the picture of the map view.

#include <cstdint>

namespace terrabrick {

inline constexpr std::int32_t kColumnLdu = 20;
inline constexpr std::int32_t kPlateLdu = 8;

}  // namespace terrabrick
