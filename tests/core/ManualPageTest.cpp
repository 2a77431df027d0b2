// The manual page of terrabrick-cli against its --help: the page's OPTIONS
// section has one entry for every option the help lists, with the same value
// name, and none for an option the program does not know.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "TestFiles.h"

namespace {

using Options = std::map<std::string, std::string>;  // option -> value name, "" for a switch

std::string Unescaped(std::string text) {
  for (std::size_t at = 0; (at = text.find("\\-", at)) != std::string::npos;) text.erase(at, 1);
  return text;
}

// The help's lines "  --name VALUE   text" and "  --switch   text".
Options HelpOptions(const std::string& help) {
  static const std::regex entry(R"(^  (--[a-z0-9-]+)(?: ([A-Za-z,]+))?  +\S)");
  Options options;
  std::istringstream lines(help);
  std::smatch match;
  for (std::string line; std::getline(lines, line);)
    if (std::regex_search(line, match, entry)) options[match[1]] = match[2];
  return options;
}

// The tags of the .TP paragraphs in the OPTIONS section: ".B --switch" or
// ".BI --name \" VALUE\"".
Options ManualOptions(const std::string& page) {
  static const std::regex tag(R"re(^\.BI? (--[a-z0-9-]+)(?: " ([A-Za-z,]+)")?$)re");
  Options options;
  std::istringstream lines(Unescaped(page));
  bool inOptions = false;
  bool tagNext = false;
  std::smatch match;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(".SH ")) inOptions = line == ".SH OPTIONS";
    if (!inOptions) continue;
    if (tagNext) {
      EXPECT_TRUE(std::regex_match(line, match, tag)) << "not an option's tag: " << line;
      if (!match.empty()) options[match[1]] = match[2];
    }
    tagNext = line == ".TP";
  }
  return options;
}

TEST(ManualPageTest, ListsEveryOptionOfTheHelp) {
  ScratchFolder io;
  const std::string command = TERRABRICK_CLI_LAUNCHER " '" TERRABRICK_CLI "' --help >'" +
                              io / "help" + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const Options help = HelpOptions(ReadFile(io / "help"));
  ASSERT_GE(help.size(), 20u);  // the parse found the option lines
  ASSERT_EQ(help.at("--seed"), "TEXT");
  ASSERT_EQ(help.at("--no-fill"), "");
  EXPECT_EQ(ManualOptions(ReadFile(TERRABRICK_CLI_MANUAL)), help);
}

}  // namespace
