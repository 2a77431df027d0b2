#include "formats/HeightsFile.h"

#include <bit>
#include <cstdint>

namespace terrabrick {

void WriteHeights(const HeightGrid& grid, SafeFile& file) {
  for (float h : grid.cells) {
    const auto bits = std::bit_cast<std::uint32_t>(h);
    const char bytes[4] = {static_cast<char>(bits), static_cast<char>(bits >> 8),
                           static_cast<char>(bits >> 16), static_cast<char>(bits >> 24)};
    file.Write(std::string_view(bytes, sizeof bytes));
  }
}

}  // namespace terrabrick
