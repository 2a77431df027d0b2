#pragma once
// Everything the user chooses, in one place with its start value: the
// generator's inputs, the terrain settings, the model's switches, and the
// quarter turns since the last generation (which a saved file records). The
// window's controls, its Reset, the command line's defaults and its help text
// all start from here. Ranges are enforced by the setters of TerrainParams;
// the other fields take any value.

#include <string>

#include "display/TerrainParams.h"
#include "model/CurrentColours.h"

namespace terrabrick {

enum class Paper { A4, Letter };

struct Settings {
  static constexpr const char* kStartSeedText = "0";
  static constexpr const char* kStartSmoothnessText = "1.0";

  // Converted only when a command runs, so a text that does not convert fails
  // that command rather than the setting.
  std::string seedText = kStartSeedText;
  std::string smoothnessText = kStartSmoothnessText;
  bool addition = false;       // the generator's "Addition" switch
  TerrainParams params;
  bool fill = true;            // "Fill": every element of a column, not only its top
  bool exactColours = false;   // LDraw: direct colours, not the nearest brick colours
  bool allColours = false;     // every colour a part was ever made in, not only current ones
  int quarterTurns = 0;        // 0..3, as Terrain::QuarterTurns() counts them
  Paper paper = Paper::A4;     // of the building instructions

  ColourRange Colours() const { return allColours ? ColourRange::All : ColourRange::Current; }
};

}  // namespace terrabrick
