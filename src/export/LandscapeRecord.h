#pragma once
// How a landscape was made, as far as the grid does not say it: what the LDraw
// header records so that a builder can make the same model again.

#include <string>

namespace terrabrick {

struct LandscapeRecord {
  std::string seedText = "0";          // as typed
  std::string smoothnessText = "1.0";  // as typed
  bool Addition = false;
  int turns = 0;  // quarter turns since it was generated, 0..3
};

}  // namespace terrabrick
