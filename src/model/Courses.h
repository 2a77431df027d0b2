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
// column that must keep its 1 x 1 colours ("own") stacks whole bricks from
// the ground while one fits, then plates: where its height is a whole
// number of bricks it ends in a brick where the 1 x 1 model has three plates.

#include <cstdint>

#include "model/PartCatalogue.h"

namespace terrabrick {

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

// An own column: whole bricks from the ground end here, plates follow.
constexpr std::int32_t OwnBricksEnd(std::int32_t top) { return top / kBrickPlates * kBrickPlates; }

// A column's courses, worked out once: the height of the part that starts
// at each unit, 0 where none does (inside a brick, or above the top).
struct ColumnCourses {
  std::int32_t top = 0;
  std::int32_t firstBrick = 0;  // where the bricks start
  std::int32_t bricksEnd = 0;   // bricks below this, plates from here

  constexpr ColumnCourses() = default;
  constexpr ColumnCourses(std::int32_t columnTop, bool own)
      : top(columnTop),
        firstBrick(own ? 0 : kFirstCourse),
        bricksEnd(own ? OwnBricksEnd(columnTop) : CourseBricksEnd(columnTop)) {}

  constexpr std::int32_t PartAt(std::int32_t z) const {
    if (z >= top) return 0;
    if (z >= bricksEnd || z < firstBrick) return kPlatePlates;
    return (z - firstBrick) % kBrickPlates == 0 ? kBrickPlates : 0;
  }
};

}  // namespace terrabrick
