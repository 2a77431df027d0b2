#pragma once
// An independent check of a build-ready LDraw model against the 1 x 1 model
// of the same landscape. It reads only the two written LDraw files and the
// part sizes (and which colours parts are made in), never the planner: it
// works out every covered cell, visible cell and join on its own.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct BuildReadyReport {
  std::vector<std::string> faults;  // empty when every rule holds
  std::size_t elements = 0;         // 1 x 1 model
  std::size_t parts = 0;            // build-ready model
  std::size_t steps = 0;
  std::size_t pieces = 0;           // sets of parts held together by studs, without baseplates
  std::size_t baseplates = 0;       // in the first step, under the model
  std::size_t ties = 0;             // plates of the first step tying baseplates over open ground
  std::size_t piecesOnBaseplates = 0;  // pieces with the baseplates and their ties
  std::size_t islands = 0;          // sets of filled columns touching side by side
  std::size_t bondable = 0;         // sets of columns two plates or more tall that could share parts
  std::size_t thinColumns = 0;      // columns one plate tall
  std::size_t loosePlates = 0;      // pieces that are one part with nothing on it
  std::size_t unheldCells = 0;      // thin cells no plate can tie to a part above
  std::size_t loosePlatesAtLeast = 0;  // loose plates no layout avoids
  std::size_t avoidableLoosePlates = 0;  // loose plates over a cell some plate could hold
  std::size_t weakPoints = 0;       // parts whose removal splits their piece
  std::size_t weakUnderOneByOne = 0;  // of those, holding up a 1 x 1 part with nothing on it
  std::size_t emptyCells = 0;       // hidden cells of the 1 x 1 model a hollow model leaves empty
  std::size_t hiddenParts = 0;      // parts no cell of which shows
  // Plate units of 1 x 1 parts stacked straight on each other beside a
  // neighbour column, at most (units above every neighbour count none).
  std::size_t longestOneByOneRun = 0;
  std::size_t recolouredCells = 0;  // visible cells in a close colour other than the 1 x 1 model's
  double largestDeltaE = 0;         // the farthest of those colours
  std::size_t plateOnlyCells = 0;   // visible cells in a colour no brick is made in

  double Ratio() const { return elements ? static_cast<double>(parts) / elements : 0.0; }
  std::string Summary() const;
};

// madeIn(part id, colour code) says whether a part is made in a colour. A
// hollow model may leave hidden cells empty; a solid one fills every cell.
// Either way every part above the ground rests on a part below it.
BuildReadyReport CheckBuildReady(const std::string& oneByOneLDraw,
                                 const std::string& buildReadyLDraw,
                                 const std::function<bool(const std::string&, int)>& madeIn,
                                 bool hollow = false);
