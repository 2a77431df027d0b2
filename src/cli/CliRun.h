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
// creates or changes none. Throws Error.
void RunCli(const CliOptions& options);

// The whole program after the program name: parses, runs and reports.
// Returns the exit code: 0 done, 1 the run failed, 2 bad usage.
int CliMain(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err);

}  // namespace terrabrick
