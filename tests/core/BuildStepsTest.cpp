// The building steps: the step rule numbers the plan's parts as the
// build-ready LDraw file's 0 STEP lines cut it, and a filter up to step n
// passes exactly the part lines written before the n-th 0 STEP.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "formats/LDrawWriter.h"
#include "formats/ModelExport.h"
#include "model/Baseplates.h"
#include "model/Steps.h"
#include "terrain/Terrain.h"

using namespace terrabrick;

namespace {

// Each part as its LDraw line, without the line end.
class LineRecorder : public PlanSink {
 public:
  void BeginLayer(std::int32_t) override {}
  void Put(const PlacedPart& part) override {
    char line[kMaxLDrawLine];
    std::string text(line, FormatLDrawLine(part, line));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    lines.push_back(text);
  }
  void EndLayer(std::int32_t) override {}
  std::vector<std::string> lines;
};

// The file's part lines before each 0 STEP: element k holds those of steps 1 to k + 1.
std::vector<std::vector<std::string>> PartsBeforeEachStep(const std::string& text) {
  std::vector<std::vector<std::string>> upTo;
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "0 STEP") upTo.push_back(parts);
    if (line.rfind("1 ", 0) == 0) parts.push_back(line);
  }
  return upTo;
}

struct Case {
  const char* name;
  std::int32_t seed;
  int blockPosition;
};

class BuildStepsTest : public testing::TestWithParam<Case> {};

TEST_P(BuildStepsTest, StepsAreTheLDrawFileSteps) {
  Terrain terrain;
  terrain.Generate(GetParam().seed, false, 1.0f);
  Settings settings;
  settings.params.SetBlockPosition(GetParam().blockPosition);
  ScratchFolder folder;
  SaveModel(terrain.Grid(), settings, ModelFormat::BuildReadyLDraw, folder / "ready.ldr");
  const std::vector<std::vector<std::string>> upTo = PartsBeforeEachStep(ReadFile(folder / "ready.ldr"));
  ASSERT_GT(upTo.size(), 2u);

  LineRecorder all;
  StepsUpTo every(all);
  EXPECT_EQ(PlanSteps(terrain.Grid(), settings, every), upTo.size());
  EXPECT_EQ(all.lines, upTo.back());

  for (const std::size_t last : {std::size_t{1}, std::size_t{2}, upTo.size() / 2, upTo.size() - 1}) {
    SCOPED_TRACE(last);
    LineRecorder passed;
    StepsUpTo filter(passed, last);
    EXPECT_EQ(PlanSteps(terrain.Grid(), settings, filter), upTo.size());  // counted to the end all the same
    EXPECT_EQ(passed.lines, upTo[last - 1]);
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, BuildStepsTest,
                         testing::Values(Case{"seed0", 0, 2}, Case{"seed2747_fine", 2747, 1},
                                         Case{"seed5_coarse", 5, 4}),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
