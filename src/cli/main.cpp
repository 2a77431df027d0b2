#include <signal.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "CliRun.h"
#include "terrain/Arithmetic.h"

int main(int argc, char** argv) {
  // A closed pipe or the file size limit becomes the error of the write it
  // stops (EPIPE, EFBIG): reported, and the run leaves every file as it was.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  try {
    terrabrick::RequireLandscapeArithmetic();
  } catch (const std::exception& e) {
    std::cerr << "terrabrick-cli: " << e.what() << '\n';
    return 1;
  }
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return terrabrick::CliMain(args, std::cout, std::cerr);
}
