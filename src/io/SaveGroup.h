#pragma once
// Several files saved together, all or nothing: every file is written and on
// disk before the first takes its name, and if one cannot take it, those
// already in place are put back. Devices and pipes among them are written as
// the bytes come and cannot be taken back.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "io/SafeFile.h"

namespace terrabrick {

class SaveGroup {
 public:
  // Opens one more file of the group; see SafeFile.
  SafeFile& Open(const std::string& path);
  void Commit() { Commit(files_); }

  // Puts the files in place together. When one fails, the error names the
  // files that could not be put back, if any.
  static void Commit(std::span<SafeFile* const> files);

 private:
  static void Commit(const std::vector<std::unique_ptr<SafeFile>>& files);

  std::vector<std::unique_ptr<SafeFile>> files_;
};

}  // namespace terrabrick
