#pragma once
// The plan of one baseplate of a step, seen from above: what was built
// before (faded), the stud grid, and the step's parts in their colours with
// outlines and studs.

#include <cairo.h>

#include <array>
#include <cstddef>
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

// The stud grids of baseplates' plans: every stud faint, every fourth
// stronger (sections start on a multiple of four, so the lines run on across
// baseplates). A grid of one size looks the same on every page, so each is
// drawn once into a recording that the pages paint: the file holds its lines
// once, not a few hundred numbers a page.
class PlanGrids {
 public:
  PlanGrids() = default;
  ~PlanGrids();
  PlanGrids(const PlanGrids&) = delete;
  PlanGrids& operator=(const PlanGrids&) = delete;

  // The grid of width x height studs, `stud` points each, its top left
  // corner at (left, top).
  void Paint(cairo_t* cr, double left, double top, std::int32_t width, std::int32_t height, double stud);

 private:
  struct Grid {
    std::int32_t width = 0, height = 0;
    double stud = 0;
    cairo_surface_t* lines = nullptr;
  };
  // A booklet's plans come in a few sizes: whole and cut baseplates, at the
  // steps' scale and at the baseplates' step's.
  std::array<Grid, 8> grids_{};
  std::size_t next_ = 0;  // the slot a new size takes when all are used
};

// How far a plan fades what was built before: where the step's parts stand
// on it, and where it lies lower.
inline constexpr double kStandOnFade = 0.6, kLowerFade = 0.88;

// Draws the baseplate's plan with its top left corner at (left, top), `stud`
// points per stud. Adds the parts this page places to `placed` (the parts
// whose top left stud is on this baseplate); says whether parts of an earlier
// baseplate reach in.
// A page that shows several plans strokes their grids (grids null): a
// page may hold each recording once.
bool DrawSectionPlan(cairo_t* cr, const StepFacts& f, double left, double top, double stud,
                     PlanGrids* grids, PartsCount& placed);

}  // namespace terrabrick
