#include "io/SaveGroup.h"

#include <exception>

#include "io/TempCleanup.h"
#include "terrain/Error.h"
#include "terrain/ShownText.h"

namespace terrabrick {

SafeFile& SaveGroup::Open(const std::string& path) {
  files_.push_back(std::make_unique<SafeFile>(path));
  return *files_.back();
}

void SaveGroup::Commit(const std::vector<std::unique_ptr<SafeFile>>& files) {
  std::vector<SafeFile*> pointers;
  for (const auto& file : files) pointers.push_back(file.get());
  Commit(pointers);
}

void SaveGroup::Commit(std::span<SafeFile* const> files) {
  for (SafeFile* file : files) file->Prepare();
  {
    // An interrupt waits until the group is in place or put back.
    const SignalsHeld held;
    for (std::size_t k = 0; k < files.size(); ++k) {
      try {
        files[k]->Place();
      } catch (const Error& e) {
        std::string notPutBack;
        for (std::size_t j = k; j-- > 0;) {
          if (files[j]->Restore()) continue;
          notPutBack += (notPutBack.empty() ? "" : ", ");
          notPutBack += "\"" + EscapeControls(files[j]->Path()) + "\"";
        }
        if (notPutBack.empty()) throw;
        throw Error(std::string(e.what()) + "; already replaced: " + notPutBack);
      }
    }
    for (SafeFile* file : files) file->DropOld();
  }
  std::exception_ptr first;
  for (SafeFile* file : files) {
    try {
      file->SyncFolder();
    } catch (const Error&) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace terrabrick
