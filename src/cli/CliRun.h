#pragma once
// Running terrabrick-cli: generate the landscape the options describe and
// write the requested files.

#include <iosfwd>
#include <string_view>
#include <vector>

#include "CliOptions.h"

namespace terrabrick {

// Converts the seed and smoothness texts, generates (unless told not to),
// turns, then writes every output. All files are written to temporary files
// first and put in place only when every one of them is complete, so a failure
// creates or changes none. Throws Error; SavedNotDurable when the files are
// in place but their folder could not be written to disk.
void RunCli(const CliOptions& options);

// The exit code when the files are in place but their folder could not be
// written to disk: not "nothing changed", and not quite "done".
inline constexpr int kExitSavedNotDurable = 3;

// The whole program after the program name: parses, runs and reports.
// Returns the exit code: 0 done, 1 the run failed (nothing changed), 2 bad
// usage, kExitSavedNotDurable.
int CliMain(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err);

}  // namespace terrabrick
