#pragma once
// Where the tests find the real LDraw parts library that scripts/setup.sh
// fetches: $TERRABRICK_LDRAW_LIBRARY if set, else the setup's cache folder.
// Empty when there is none, so a test can skip with a clear message.

#include <cstdlib>
#include <filesystem>

namespace terrabrick {

inline std::filesystem::path RealLDrawLibrary() {
  namespace fs = std::filesystem;
  fs::path dir;
  if (const char* set = std::getenv("TERRABRICK_LDRAW_LIBRARY"); set && *set) {
    dir = set;
  } else if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache) {
    dir = fs::path(cache) / "terrabrick" / "ldraw";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = fs::path(home) / ".cache" / "terrabrick" / "ldraw";
  }
  std::error_code error;
  return !dir.empty() && fs::is_regular_file(dir / "LDConfig.ldr", error) ? dir : fs::path();
}

inline constexpr const char* kNoLDrawLibrary =
    "the LDraw parts library is not installed: run scripts/setup.sh or set TERRABRICK_LDRAW_LIBRARY";

}  // namespace terrabrick
