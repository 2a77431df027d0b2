#pragma once
// Where things go in the building instructions: the paper, the footprint as
// the plans show it, and its cut into sections of one baseplate each.
//
// The plans read like the map view and like the LDraw model seen from the
// top: row positions r run right to left ("across" counts from the left
// edge), column positions s run top to bottom ("down" counts from the top).

#include <cstdint>

#include "model/BuildPlan.h"
#include "model/Settings.h"

namespace terrabrick {

// Pages are laid out landscape: the plan and the parts beside it.
struct PageSize {
  double width, height;  // PDF points
};

constexpr PageSize LandscapePage(Paper paper) {
  return paper == Paper::A4 ? PageSize{841.89, 595.28} : PageSize{792.0, 612.0};
}

// A standard baseplate; each section of a plan is one.
inline constexpr std::int32_t kSectionStuds = 32;
// The widest footprint a landscape gives (block step 1).
inline constexpr std::int32_t kMaxFootprintStuds = 128;
inline constexpr int kMaxSections =
    (kMaxFootprintStuds / kSectionStuds) * (kMaxFootprintStuds / kSectionStuds);

// A part's rectangle on the plan, in studs: across [a0, a1), down [d0, d1).
struct PlanRect {
  std::int32_t a0, d0, a1, d1;
};

// The columns a model stands on: r from firstR, s from firstS.
struct Footprint {
  std::int32_t firstR = 0, firstS = 0;
  std::int32_t rows = 1, columns = 1;  // extents along r (across) and s (down)

  std::int32_t Across() const { return rows; }
  std::int32_t Down() const { return columns; }
  int SectionsAcross() const { return (rows + kSectionStuds - 1) / kSectionStuds; }
  int SectionsDown() const { return (columns + kSectionStuds - 1) / kSectionStuds; }
  int Sections() const { return SectionsAcross() * SectionsDown(); }
  // Sections go row by row from the top left, as one reads a page.
  int SectionAt(std::int32_t across, std::int32_t down) const {
    return down / kSectionStuds * SectionsAcross() + across / kSectionStuds;
  }
  PlanRect SectionRect(int section) const {
    const std::int32_t a0 = section % SectionsAcross() * kSectionStuds;
    const std::int32_t d0 = section / SectionsAcross() * kSectionStuds;
    return {a0, d0, a0 + kSectionStuds < rows ? a0 + kSectionStuds : rows,
            d0 + kSectionStuds < columns ? d0 + kSectionStuds : columns};
  }
  // Fails when the part leaves the footprint.
  PlanRect PlanRectOf(const PlacedPart& part) const;
};

// The footprint of a model sampled at this block step (128 / step columns a side).
Footprint FootprintOfBlockStep(std::int32_t blockStep);

// A bit per section the rectangle covers. A part belongs to the section of
// its top left stud, the first of its sections in page order; the others show
// it as already placed.
std::uint32_t SectionsCovered(const Footprint& footprint, const PlanRect& rect);

}  // namespace terrabrick
