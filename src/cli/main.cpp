#include <iostream>
#include <string_view>
#include <vector>

#include "CliRun.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return terrabrick::CliMain(args, std::cout, std::cerr);
}
