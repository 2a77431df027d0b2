#pragma once
// Everything the user chooses, in one place with its start value: the
// generator's inputs, the terrain settings, the model's switches, and the
// quarter turns since the last generation (which a saved file records). The
// window's controls, its Reset, the command line's defaults and its help text
// all start from here. Ranges are enforced by the setters of TerrainParams;
// the other fields take any value.

#include <string>
#include <utility>
#include <vector>

#include "display/TerrainParams.h"
#include "model/CurrentColours.h"

namespace terrabrick {

enum class Paper { A4, Letter };

struct Settings {
  static constexpr const char* kStartSeedText = "0";
  static constexpr const char* kStartSmoothnessText = "1.0";
  // The most pages building instructions may have unless more are allowed.
  static constexpr int kStartMaxPages = 2000;

  // Converted only when a command runs, so a text that does not convert fails
  // that command rather than the setting.
  std::string seedText = kStartSeedText;
  std::string smoothnessText = kStartSmoothnessText;
  bool addition = false;       // the generator's "Addition" switch
  TerrainParams params;
  bool fill = true;            // "Fill": every element of a column, not only its top
  bool exactColours = false;   // LDraw: direct colours, not the nearest brick colours
  bool allColours = false;     // every colour a part was ever made in, not only current ones
  bool hollow = false;         // the build-ready model's hidden inside left empty
  int quarterTurns = 0;        // 0..3, as Terrain::QuarterTurns() counts them
  Paper paper = Paper::A4;     // of the building instructions
  int maxPages = kStartMaxPages;  // building instructions with more are refused

  // A real place read from an elevation file: its heights stand this many
  // times their true scale against the ground. Ten: at the default block
  // size an SRTM tile is about 1:400,000 (a stud is some 3 km), where a true
  // island or mountain range rises a plate or two; ten times gives it 10 to
  // 20 plates, the relief of a generated landscape at the start settings.
  static constexpr double kStartExaggeration = 10.0;
  double exaggeration = kStartExaggeration;
  // What the files say about a real place, as (name, value) lines; empty for
  // a generated landscape.
  std::vector<std::pair<std::string, std::string>> source;

  ColourRange Colours() const { return allColours ? ColourRange::All : ColourRange::Current; }
  // The build-ready model is hollow when asked for, and with Fill off: its
  // counterpart of writing only the tops is leaving out the hidden inside.
  bool HollowModel() const { return hollow || !fill; }
};

}  // namespace terrabrick
