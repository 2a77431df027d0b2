#pragma once
// Which plate units of a column are bricks and which plates, for both models,
// in one place. Heights are in plate units from the ground (z = 0); a column
// of stack height H is H + 1 units tall (its top).
//
// The 1 x 1 model stacks bricks from the ground while a whole brick fits
// below the top plate, then plates. The build-ready model's columns share
// one course pattern instead, so that parts can span them: a base plate at
// 0 ties land and sea together, brick courses start at 1, 1 + 3, ... while a
// whole brick fits, and the one or two units left at the top are plates. A
// column whose visible cells could not keep their 1 x 1 colours in those
// courses follows them below the first part that fails and stacks "own"
// parts from there, as the 1 x 1 model does: plates up to a whole number of
// bricks, bricks, then the 1 x 1 model's top plates. Below that point it
// still shares parts with its neighbours.

#include <cstdint>

#include "model/PartCatalogue.h"

namespace terrabrick {

// The most plate units of 1 x 1 parts a column may stack straight on each
// other beside a neighbour: a taller stack is a tower that breaks off at a
// touch.
inline constexpr std::int32_t kMaxOneByOneRun = 2 * kBrickPlates;

// The 1 x 1 model's column: `bricks` bricks from the ground, then `plates`
// plates (at least one: the top is always a plate).
struct OneByOneStack {
  std::int32_t bricks;
  std::int32_t plates;
};

constexpr OneByOneStack StackOf(std::int32_t stackHeight) {
  return {stackHeight / kBrickPlates, stackHeight % kBrickPlates / kPlatePlates + 1};
}

// The shared courses: the unit where the first brick course starts, whether
// a brick starts at z, and where the bricks of a column `top` tall end.
inline constexpr std::int32_t kFirstCourse = kPlatePlates;  // above the base plate
constexpr bool CourseStartsAt(std::int32_t z) {
  return z >= kFirstCourse && (z - kFirstCourse) % kBrickPlates == 0;
}
// How far z lies above the start of its brick course (0 .. kBrickPlates - 1).
constexpr std::int32_t AboveCourseStart(std::int32_t z) { return (z - kFirstCourse) % kBrickPlates; }
constexpr std::int32_t CourseBricksEnd(std::int32_t top) {
  return top > 0 ? kFirstCourse + (top - kFirstCourse) / kBrickPlates * kBrickPlates : 0;
}
// The brick course z belongs to, counted from the ground in whole bricks:
// layers alternate their direction by it.
constexpr std::int32_t CourseNumber(std::int32_t z) { return z / kBrickPlates; }

// Where the 1 x 1 model's bricks end in a column `top` tall; plates follow.
constexpr std::int32_t OwnBricksEnd(std::int32_t top) {
  return top > 0 ? StackOf(top - 1).bricks * kBrickPlates : 0;
}

// A column's courses, worked out once: the height of the part that starts
// at each unit, 0 where none does (inside a brick, or above the top).
struct ColumnCourses {
  std::int32_t top = 0;
  std::int32_t ownFrom = 0;       // shared courses below this, own parts from here
  std::int32_t ownBricks = 0;     // own bricks start here (a whole number of bricks) ...
  std::int32_t ownBricksEnd = 0;  // ... and end here
  std::int32_t sharedBricksEnd = 0;

  constexpr ColumnCourses() = default;
  // ownStart: the top for a column on the shared courses only; else where
  // a part of them starts.
  constexpr ColumnCourses(std::int32_t columnTop, std::int32_t ownStart)
      : top(columnTop),
        ownFrom(ownStart),
        ownBricks((ownStart + kBrickPlates - 1) / kBrickPlates * kBrickPlates),
        ownBricksEnd(OwnBricksEnd(columnTop)),
        sharedBricksEnd(CourseBricksEnd(columnTop)) {}

  constexpr bool Own(std::int32_t z) const { return z >= ownFrom; }

  constexpr std::int32_t PartAt(std::int32_t z) const {
    if (z >= top) return 0;
    if (z >= ownFrom) {
      if (z < ownBricks || z >= ownBricksEnd) return kPlatePlates;
      return (z - ownBricks) % kBrickPlates == 0 ? kBrickPlates : 0;
    }
    if (z >= sharedBricksEnd || z < kFirstCourse) return kPlatePlates;
    return AboveCourseStart(z) == 0 ? kBrickPlates : 0;
  }
};

}  // namespace terrabrick
