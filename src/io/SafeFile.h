#pragma once
// Writes a file so that a failed, cancelled or interrupted save loses nothing.
// The bytes go to a private temporary file in the target's folder: unnamed
// where the filesystem allows it, so that not even SIGKILL leaves a trace;
// otherwise a short hidden name that the terminating signals remove (see
// TempCleanup.h). Only once every byte is on disk does the file take the
// target's mode, owner and group and its name; until then an existing file
// keeps its content.
//
// Links are followed to the file they name (see TargetPath.h), and the user
// must be allowed to write that file, as with a shell redirection. A device,
// a pipe or a descriptor named by /dev/stdout, /dev/fd/N or /proc/self/fd/N
// is written as the bytes come, after what it already holds.
//
// Several files that belong together are put in place by a SaveGroup.

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "io/SystemCalls.h"
#include "io/TargetPath.h"
#include "terrain/Error.h"

namespace terrabrick {

struct ListedTemporary;

// The files are in place, but a step after that failed (the folder's sync):
// their new names may not survive a power cut. Not "nothing changed".
class SavedNotDurable : public Error {
 public:
  using Error::Error;
};

class SafeFile {
 public:
  // Unnamed is the rule; Named is the fallback, chosen here only by tests.
  enum class Temporary { Unnamed, Named };

  // Opens the temporary file; fails with the I/O error's message.
  explicit SafeFile(const std::string& path, Temporary temporary = Temporary::Unnamed,
                    const SystemCalls& calls = SystemCalls::Real());
  ~SafeFile();  // without Commit, the temporary file is removed
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  void Write(std::string_view bytes);
  // For writers that format in place: room for at most `size` bytes (no more
  // than the buffer holds) at the end of the buffer, of which Advance keeps
  // the first n.
  char* Reserve(std::size_t size) {
    if (size > kBufferSize - used_) Flush();
    return buffer_.get() + used_;
  }
  void Advance(std::size_t n) { used_ += n; }
  // Whether bytes already written can be written again in place: a regular
  // file can, a device, pipe or descriptor written as the bytes come cannot.
  bool CanRewrite() const { return !direct_; }
  // Where the next byte goes.
  off_t Offset() const { return written_ + static_cast<off_t>(used_); }
  // Writes over bytes already written, from offset on; only where CanRewrite.
  void Rewrite(off_t offset, std::string_view bytes);
  // Puts the file in place on its own. When a step after the rename fails,
  // throws SavedNotDurable.
  void Commit();

  const std::string& Path() const { return path_; }

 private:
  friend class SaveGroup;
  static constexpr std::size_t kBufferSize = std::size_t{1} << 16;

  // The steps of a commit. Prepare: every byte written and on disk, mode and
  // owner set, the buffer let go (once; later calls do nothing). Park: also
  // lets the descriptor go, naming the temporary file. Place: the file takes
  // its name, the old one (if any) kept under a hidden name. Restore: undoes
  // Place where what it put there is still there; false when it cannot.
  // DropOld: removes that hidden name. SyncFolder: makes the new name durable.
  void Prepare();
  void Park();
  void Place();
  bool Restore() noexcept;
  void DropOld() noexcept;
  void SyncFolder();
  // Whether the two write into one folder; if so this one takes the other's
  // descriptor of it, so that a group of many files holds few descriptors.
  bool ShareFolder(const SafeFile& other);
  const UniqueFd* Folder() const { return folder_.get(); }

  void Flush();
  void WriteAll(const char* data, std::size_t size);
  void StartWriteback();
  void TakeModeAndOwner();
  void NameTemporary();
  std::string LinkUnderNewName(int from, const char* fromName, int flags);
  [[noreturn]] void Fail(const char* what, int error) const;
  [[noreturn]] void FailToCreate(int error) const;

  std::string path_;  // as given, for messages
  const SystemCalls* calls_;
  std::shared_ptr<const UniqueFd> folder_;
  bool folderReadable_ = false;
  dev_t folderDevice_ = 0;
  ino_t folderInode_ = 0;
  std::string name_;                     // in the folder
  std::optional<struct stat> existing_;  // what the name held when the save began
  UniqueFd fd_;
  bool direct_ = false;    // writing a device, pipe or descriptor as the bytes come
  bool prepared_ = false;
  std::string tempName_;   // the temporary file's name, once it has one
  ListedTemporary* listed_ = nullptr;  // its entry in the list that signals clean up
  dev_t device_ = 0;       // the new file, as Place put it under the name
  ino_t inode_ = 0;
  std::string oldName_;    // the replaced file, until DropOld
  bool wasNew_ = false;    // no file had the name when this one took it
  bool placed_ = false;
  std::size_t used_ = 0;
  off_t written_ = 0;      // bytes handed to the file so far
  off_t writtenBack_ = 0;  // of these, bytes whose writeback was started
  std::unique_ptr<char[]> buffer_;
};

}  // namespace terrabrick
