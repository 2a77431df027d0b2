#include "display/TerrainParams.h"

#include <stdexcept>

namespace terrabrick {

void TerrainParams::SetBlockPosition(int blockPosition) {
  if (blockPosition < 0 || blockPosition > kMaxBlockPosition)
    throw std::out_of_range("block position outside 0..7");
  blockPosition_ = blockPosition;
}

}  // namespace terrabrick
