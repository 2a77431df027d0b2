#pragma once
// Where a save goes: the folder that holds the file and its name there, found
// link by link as the kernel would open the path, or a descriptor the path
// names (/dev/stdout, /dev/fd/N, /proc/self/fd/N, /proc/thread-self/fd/N,
// /proc/PID/fd/N; another process's, such as a shell's, is opened as the
// shell would open it, for appending).

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

namespace terrabrick {

// Closes its descriptor when it goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  ~UniqueFd();
  int Get() const { return fd_; }
  int Release() { const int fd = fd_; fd_ = -1; return fd; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

struct TargetPath {
  // A descriptor of our own for the one the path names, or -1.
  UniqueFd descriptor;
  // Otherwise the folder (readable where it can be, for its fsync) and the
  // file's name in it, links resolved.
  UniqueFd folder;
  bool folderReadable = false;
  std::string name;
  // What the name holds now, if anything (never a link).
  std::optional<struct stat> existing;
};

// Resolves path. Links are followed one by one: at most 40 of them ("Too many
// levels of symbolic links"), and in a sticky world-writable folder only a
// link owned by the user or by the folder's owner, as the kernel's protection
// for shared folders asks ("Permission denied"). Returns 0 or an errno value.
int ResolveTargetPath(const std::string& path, TargetPath& target);

// What a target is, for telling whether two paths name the same file: an
// existing file by its device and inode, a new one by its folder's and its name.
struct TargetId {
  dev_t device;
  ino_t inode;
  std::string name;
  bool operator==(const TargetId&) const = default;
};

// Nothing when the path names no regular file or new file that can be
// resolved: devices and pipes are written as they go and may be shared. A
// descriptor open on a regular file is identified as that file.
std::optional<TargetId> IdentifyTarget(const std::string& path);

}  // namespace terrabrick
