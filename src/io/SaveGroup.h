#pragma once
// Several files saved together, all or nothing: every file is written and on
// disk before the first takes its name, and if one cannot take it, those
// already in place are put back. Devices and pipes among them are written as
// the bytes come and cannot be taken back.
//
// Files are written one at a time: opening the next finishes the one before
// (its bytes go to disk and its buffer is let go), and beyond the first few
// a finished file lets its descriptor go too, under a hidden name that the
// terminating signals remove. Files in one folder share one descriptor of it.
// So a group of any size holds little memory and few descriptors.

#include <memory>
#include <string>
#include <vector>

#include "io/SafeFile.h"

namespace terrabrick {

class SaveGroup {
 public:
  explicit SaveGroup(const SystemCalls& calls = SystemCalls::Real()) : calls_(calls) {}

  // Opens one more file of the group; see SafeFile.
  SafeFile& Open(const std::string& path);
  // Puts the files in place together. When one fails, the error names the
  // files that could not be put back, if any. When a step after the renames
  // fails, throws SavedNotDurable: the files are in place.
  void Commit();

 private:
  // Finished files that keep their descriptors: unnamed temporary files
  // survive nothing, not even SIGKILL, while they stay open.
  static constexpr std::size_t kKeptOpen = 16;

  const SystemCalls& calls_;
  std::vector<std::unique_ptr<SafeFile>> files_;
};

}  // namespace terrabrick
