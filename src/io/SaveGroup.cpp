#include "io/SaveGroup.h"

#include <algorithm>
#include <exception>

#include "io/TempCleanup.h"
#include "terrain/Error.h"
#include "terrain/ShownText.h"

namespace terrabrick {

SafeFile& SaveGroup::Open(const std::string& path) {
  if (!files_.empty()) {
    SafeFile& before = *files_.back();
    if (files_.size() > kKeptOpen)
      before.Park();
    else
      before.Prepare();
  }
  auto file = std::make_unique<SafeFile>(path, SafeFile::Temporary::Unnamed, calls_);
  for (const auto& other : files_)
    if (file->ShareFolder(*other)) break;
  files_.push_back(std::move(file));
  return *files_.back();
}

void SaveGroup::Commit() {
  for (const auto& file : files_) file->Prepare();
  {
    // An interrupt waits until the group is in place or put back.
    const SignalsHeld held;
    for (std::size_t k = 0; k < files_.size(); ++k) {
      try {
        files_[k]->Place();
      } catch (const Error& e) {
        std::string notPutBack;
        for (std::size_t j = k; j-- > 0;) {
          if (files_[j]->Restore()) continue;
          notPutBack += (notPutBack.empty() ? "" : ", ");
          notPutBack += "\"" + EscapeControls(files_[j]->Path()) + "\"";
        }
        if (notPutBack.empty()) throw;
        throw Error(std::string(e.what()) + "; already replaced: " + notPutBack);
      }
    }
    for (const auto& file : files_) file->DropOld();
  }
  // Each folder once; the first failure is reported once all were tried.
  std::vector<const UniqueFd*> synced;
  std::exception_ptr first;
  for (const auto& file : files_) {
    if (file->direct_) continue;
    if (std::find(synced.begin(), synced.end(), file->Folder()) != synced.end()) continue;
    synced.push_back(file->Folder());
    try {
      file->SyncFolder();
    } catch (const SavedNotDurable&) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace terrabrick
