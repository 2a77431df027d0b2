#pragma once
// Every part the program writes, with its footprint and height. The 1 x 1
// model uses the first two; the build-ready model merges cells into the rest.
// Footprints are given with width <= length; a placed part may be turned a
// quarter turn about the vertical axis.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace terrabrick {

inline constexpr std::int32_t kBrickPlates = 3;  // a brick is three plates tall
inline constexpr std::int32_t kPlatePlates = 1;

struct PartKind {
  const char* id;           // the item number of BrickLink and Rebrickable
  const char* description;  // the part's name, as the LDraw part's title gives it
  std::int32_t width;       // studs, the short side
  std::int32_t length;      // studs, the long side
  std::int32_t height;      // plate units: kBrickPlates or kPlatePlates
  // The LDraw part number (file ldrawId.dat) where it is not id: LDraw keeps
  // some numbers only as "moved to" pointers to the part's current file.
  const char* ldrawId = nullptr;

  constexpr const char* LDrawId() const { return ldrawId ? ldrawId : id; }
};

inline constexpr std::array kPartKinds = {
    PartKind{"3005", "Brick 1 x 1", 1, 1, kBrickPlates},
    PartKind{"3024", "Plate 1 x 1", 1, 1, kPlatePlates},
    PartKind{"3004", "Brick 1 x 2", 1, 2, kBrickPlates},
    PartKind{"3622", "Brick 1 x 3", 1, 3, kBrickPlates},
    PartKind{"3010", "Brick 1 x 4", 1, 4, kBrickPlates},
    PartKind{"3009", "Brick 1 x 6", 1, 6, kBrickPlates},
    PartKind{"3008", "Brick 1 x 8", 1, 8, kBrickPlates},
    PartKind{"3003", "Brick 2 x 2", 2, 2, kBrickPlates},
    PartKind{"3002", "Brick 2 x 3", 2, 3, kBrickPlates},
    PartKind{"3001", "Brick 2 x 4", 2, 4, kBrickPlates},
    PartKind{"2456", "Brick 2 x 6", 2, 6, kBrickPlates},
    PartKind{"3007", "Brick 2 x 8", 2, 8, kBrickPlates},
    PartKind{"3006", "Brick 2 x 10", 2, 10, kBrickPlates},
    PartKind{"3023", "Plate 1 x 2", 1, 2, kPlatePlates, "3023b"},
    PartKind{"3623", "Plate 1 x 3", 1, 3, kPlatePlates},
    PartKind{"3710", "Plate 1 x 4", 1, 4, kPlatePlates},
    PartKind{"3666", "Plate 1 x 6", 1, 6, kPlatePlates},
    PartKind{"3460", "Plate 1 x 8", 1, 8, kPlatePlates},
    PartKind{"3022", "Plate 2 x 2", 2, 2, kPlatePlates},
    PartKind{"3021", "Plate 2 x 3", 2, 3, kPlatePlates},
    PartKind{"3020", "Plate 2 x 4", 2, 4, kPlatePlates},
    PartKind{"3795", "Plate 2 x 6", 2, 6, kPlatePlates},
    PartKind{"3034", "Plate 2 x 8", 2, 8, kPlatePlates},
    PartKind{"3832", "Plate 2 x 10", 2, 10, kPlatePlates},
    PartKind{"3031", "Plate 4 x 4", 4, 4, kPlatePlates},
    PartKind{"3032", "Plate 4 x 6", 4, 6, kPlatePlates},
    PartKind{"3035", "Plate 4 x 8", 4, 8, kPlatePlates},
    PartKind{"3958", "Plate 6 x 6", 6, 6, kPlatePlates},
    PartKind{"3036", "Plate 6 x 8", 6, 8, kPlatePlates},
    // Under the build-ready model; its top is the model's bottom, so it adds no height.
    PartKind{"3811", "Baseplate 32 x 32", 32, 32, 0},
};

inline constexpr std::size_t kBrick1x1 = 0;
inline constexpr std::size_t kPlate1x1 = 1;
inline constexpr std::size_t kPlate1x2 = 13;
inline constexpr std::size_t kBaseplate = kPartKinds.size() - 1;
static_assert(kPartKinds[kPlate1x2].width == 1 && kPartKinds[kPlate1x2].length == 2 &&
              kPartKinds[kPlate1x2].height == kPlatePlates);

// The part of this footprint (either way round) and height, if there is one.
constexpr std::optional<std::size_t> FindPartKind(std::int32_t a, std::int32_t b,
                                                  std::int32_t height) {
  const std::int32_t width = a < b ? a : b, length = a < b ? b : a;
  for (std::size_t k = 0; k < kPartKinds.size(); ++k)
    if (kPartKinds[k].width == width && kPartKinds[k].length == length &&
        kPartKinds[k].height == height)
      return k;
  return std::nullopt;
}

}  // namespace terrabrick
