#include "io/SafeFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "io/SaveGroup.h"
#include "io/TempCleanup.h"
#include "terrain/Error.h"
#include "terrain/ShownText.h"

namespace terrabrick {

namespace {

constexpr off_t kWritebackStretch = off_t{8} << 20;
constexpr int kNameAttempts = 100;

// ".tb" and eight hex digits: short, so that a target name of any length the
// system allows leaves room for it.
std::string HiddenName() {
  unsigned value = 0;
  if (::getrandom(&value, sizeof value, 0) != sizeof value) value ^= static_cast<unsigned>(::getpid());
  char name[16];
  std::snprintf(name, sizeof name, ".tb%08x", value);
  return name;
}

// The process's umask, read without changing it (another thread may be
// creating files); the usual value where /proc cannot tell.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("Umask:")) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  return 022;
}

}  // namespace

SafeFile::SafeFile(const std::string& path, Temporary temporary) : path_(path) {
  if (const int error = ResolveTargetPath(path, target_)) Fail("Cannot create file", error);
  if (target_.descriptor) {
    fd_ = std::move(target_.descriptor);
    direct_ = true;
    return;
  }
  const int folder = target_.folder.Get();
  const char* name = target_.name.c_str();
  if (target_.existing && !S_ISREG(target_.existing->st_mode)) {
    // A device or a pipe: nothing to replace, and never truncated.
    fd_ = UniqueFd(::openat(folder, name, O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd_) Fail("Cannot create file", errno);
    direct_ = true;
    return;
  }
  // Refused where a shell redirection would be refused; root still may.
  if (target_.existing && ::faccessat(folder, name, W_OK, AT_EACCESS) != 0)
    Fail("Cannot create file", errno);

  // Private from the start: nobody else may open it before it is complete.
  if (temporary == Temporary::Unnamed) {
    fd_ = UniqueFd(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (fd_) return;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) Fail("Cannot create file", errno);
  }
  const SignalsHeld held;  // named and listed for removal in one step
  for (int attempt = 0; !fd_; ++attempt) {
    tempName_ = HiddenName();
    fd_ = UniqueFd(::openat(folder, tempName_.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd_ && (errno != EEXIST || attempt == kNameAttempts)) {
      const int error = errno;
      tempName_.clear();
      Fail("Cannot create file", error);
    }
  }
  tempSlot_ = ListTemporary(folder, tempName_.c_str());
}

SafeFile::~SafeFile() {
  const int folder = target_.folder.Get();
  if (!tempName_.empty()) ::unlinkat(folder, tempName_.c_str(), 0);
  ForgetTemporary(tempSlot_);
  // A second name of the old file, unless the old file lives only there now.
  if (!oldName_.empty() && !placed_) ::unlinkat(folder, oldName_.c_str(), 0);
}

void SafeFile::Write(std::string_view bytes) {
  if (bytes.size() > buffer_.size() - used_) {
    Flush();
    if (bytes.size() >= buffer_.size()) {
      WriteAll(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void SafeFile::Rewrite(off_t offset, std::string_view bytes) {
  Flush();
  const char* data = bytes.data();
  for (std::size_t size = bytes.size(); size > 0;) {
    const ssize_t n = ::pwrite(fd_.Get(), data, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write file", errno);
    }
    data += n, offset += n;
    size -= static_cast<std::size_t>(n);
  }
}

void SafeFile::Flush() {
  WriteAll(buffer_.data(), used_);
  used_ = 0;
}

void SafeFile::WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_.Get(), data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write file", errno);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    written_ += n;
  }
  StartWriteback();
}

// The commit's fsync would otherwise find the whole file still in memory and
// wait for all of it at the end; starting the disk on each finished stretch
// lets it work while the rest is produced. Only a hint: errors are left to
// the fsync.
void SafeFile::StartWriteback() {
#ifdef SYNC_FILE_RANGE_WRITE
  if (direct_ || written_ - writtenBack_ < kWritebackStretch) return;
  ::sync_file_range(fd_.Get(), writtenBack_, written_ - writtenBack_, SYNC_FILE_RANGE_WRITE);
  writtenBack_ = written_;
#endif
}

void SafeFile::Commit() {
  SafeFile* self = this;
  SaveGroup::Commit({&self, 1});
}

void SafeFile::Prepare() {
  Flush();
  if (direct_) {
    if (::close(fd_.Release()) != 0) Fail("Cannot close file", errno);
    return;
  }
  TakeModeAndOwner();
  // A regular file must be on disk before it replaces the old one.
  if (::fsync(fd_.Get()) != 0) Fail("Cannot write file", errno);
}

// A replaced file keeps its mode, owner and group as far as the user may give
// them (the group alone when the owner cannot be); a new one gets what the
// umask leaves of 0666. The owner goes first: changing it clears the set-ID
// bits, which the mode then puts back.
void SafeFile::TakeModeAndOwner() {
  mode_t mode = 0666 & ~CurrentUmask();
  if (target_.existing) {
    const struct stat& old = *target_.existing;
    if (::fchown(fd_.Get(), old.st_uid, old.st_gid) != 0 &&
        ::fchown(fd_.Get(), static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Neither: the file stays the user's, as one they create would be.
    }
    mode = old.st_mode & 07777;
  }
  if (::fchmod(fd_.Get(), mode) != 0) Fail("Cannot write file", errno);
}

// Gives a file a further, hidden name in the target's folder; empty with
// errno set when it cannot.
std::string SafeFile::LinkUnderNewName(int from, const char* fromName, int flags) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = HiddenName();
    if (::linkat(from, fromName, target_.folder.Get(), name.c_str(), flags) == 0) return name;
    if (errno != EEXIST) break;
  }
  return {};
}

void SafeFile::Place() {
  if (direct_) return;
  const int folder = target_.folder.Get();
  if (tempName_.empty()) {
    // The unnamed file gets its name only now. Through /proc anyone may link
    // it; AT_EMPTY_PATH needs a privilege but no /proc.
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_.Get());
    tempName_ = LinkUnderNewName(AT_FDCWD, self, AT_SYMLINK_FOLLOW);
    const int error = errno;
    if (tempName_.empty()) tempName_ = LinkUnderNewName(fd_.Get(), "", AT_EMPTY_PATH);
    if (tempName_.empty()) Fail("Cannot replace file", error);
  }
  if (::close(fd_.Release()) != 0) Fail("Cannot close file", errno);
  // The old file keeps a name of its own until every file of the save is in
  // place, so that it can be put back.
  oldName_ = LinkUnderNewName(folder, target_.name.c_str(), 0);
  wasNew_ = oldName_.empty() && errno == ENOENT;
  if (::renameat(folder, tempName_.c_str(), folder, target_.name.c_str()) != 0)
    Fail("Cannot replace file", errno);
  ForgetTemporary(tempSlot_);
  tempSlot_ = -1;
  tempName_.clear();
  placed_ = true;
}

bool SafeFile::Restore() noexcept {
  if (!placed_) return true;
  const int folder = target_.folder.Get();
  const char* name = target_.name.c_str();
  if (!oldName_.empty()) {
    if (::renameat(folder, oldName_.c_str(), folder, name) != 0) return false;
    oldName_.clear();
  } else if (!wasNew_ || ::unlinkat(folder, name, 0) != 0) {
    return false;
  }
  placed_ = false;
  return true;
}

void SafeFile::DropOld() noexcept {
  if (!oldName_.empty()) ::unlinkat(target_.folder.Get(), oldName_.c_str(), 0);
  oldName_.clear();
}

// A name the run reports as saved must survive a power cut.
void SafeFile::SyncFolder() {
  if (direct_ || !target_.folderReadable) return;
  if (::fsync(target_.folder.Get()) != 0 && errno != EINVAL) Fail("Cannot write file", errno);
}

void SafeFile::Fail(const char* what, int error) const {
  throw Error(std::string(what) + " \"" + EscapeControls(path_) + "\": " + std::strerror(error));
}

}  // namespace terrabrick
