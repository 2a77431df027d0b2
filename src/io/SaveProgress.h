#pragma once
// How a long save reports its progress and how the user stops it.

#include <exception>

namespace terrabrick {

// Thrown by a SaveProgress to stop a save; the save then leaves no trace.
class SaveCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "Save cancelled"; }
};

// Told how far a save has come, once per row of columns and, with the same
// figures, between the parts of a tall column; may throw SaveCancelled.
class SaveProgress {
 public:
  virtual ~SaveProgress() = default;
  virtual void Step(int done, int total) = 0;
};

}  // namespace terrabrick
