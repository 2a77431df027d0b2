#pragma once
// The plan of one baseplate of a step, seen from above: what was built
// before (faded), the stud grid, and the step's parts in their colours with
// outlines and studs.

#include <cairo.h>

#include <cstdint>
#include <span>

#include "booklet/BookletLayout.h"
#include "booklet/BookletTally.h"

namespace terrabrick {

// What one step page shows: the step's parts (with their plan rectangles and
// the baseplates each covers) and, per stud of the footprint (across + down x
// rows), the top of what was built before and its colour code.
struct StepFacts {
  const Footprint& footprint;
  int section;  // the baseplate the step's parts belong to; -1 for the baseplates' step
  int step, steps;
  std::int32_t z;
  std::span<const PlacedPart> parts;
  std::span<const PlanRect> rects;
  std::span<const std::uint32_t> covers;
  std::span<const std::int32_t> top;
  std::span<const std::int32_t> topColour;
};

// Draws the baseplate's plan with its top left corner at (left, top), `stud`
// points per stud. Adds the parts this page places to `placed` (the parts
// whose top left stud is on this baseplate); says whether parts of an earlier
// baseplate reach in.
bool DrawSectionPlan(cairo_t* cr, const StepFacts& f, double left, double top, double stud,
                     PartsCount& placed);

}  // namespace terrabrick
