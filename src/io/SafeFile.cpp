#include "io/SafeFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "io/TempCleanup.h"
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

std::string Quoted(const std::string& text) { return "\"" + EscapeControls(text) + "\""; }

}  // namespace

SafeFile::SafeFile(const std::string& path, Temporary temporary, const SystemCalls& calls)
    : path_(path), calls_(&calls), buffer_(new char[kBufferSize]) {
  TargetPath target;
  if (const int error = ResolveTargetPath(path, target)) Fail("Cannot create file", error);
  if (target.descriptor) {
    fd_ = std::move(target.descriptor);
    direct_ = true;
    return;
  }
  struct stat dir {};
  if (::fstat(target.folder.Get(), &dir) != 0) Fail("Cannot create file", errno);
  folderDevice_ = dir.st_dev;
  folderInode_ = dir.st_ino;
  folderReadable_ = target.folderReadable;
  folder_ = std::make_shared<const UniqueFd>(std::move(target.folder));
  name_ = std::move(target.name);
  existing_ = target.existing;
  const int folder = folder_->Get();
  const char* name = name_.c_str();
  if (existing_ && !S_ISREG(existing_->st_mode)) {
    // A device or a pipe: nothing to replace, and never truncated.
    fd_ = UniqueFd(::openat(folder, name, O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd_) Fail("Cannot create file", errno);
    direct_ = true;
    return;
  }
  // Refused where a shell redirection would be refused; root still may.
  if (existing_ && ::faccessat(folder, name, W_OK, AT_EACCESS) != 0) Fail("Cannot create file", errno);
  // In a sticky folder only the file's or the folder's owner may replace a
  // file, and only they could remove the second name the old file would get
  // while the save is put in place: refused before anything is made.
  const uid_t user = ::geteuid();
  if (existing_ && (dir.st_mode & S_ISVTX) && user != 0 && existing_->st_uid != user &&
      dir.st_uid != user)
    Fail("Cannot replace file", EPERM);

  // Private from the start: nobody else may open it before it is complete.
  if (temporary == Temporary::Unnamed) {
    fd_ = UniqueFd(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (fd_) return;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) FailToCreate(errno);
  }
  const SignalsHeld held;  // named and listed for removal in one step
  for (int attempt = 0; !fd_; ++attempt) {
    tempName_ = HiddenName();
    fd_ = UniqueFd(::openat(folder, tempName_.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd_ && (errno != EEXIST || attempt == kNameAttempts)) {
      const int error = errno;
      tempName_.clear();
      FailToCreate(error);
    }
  }
  listed_ = ListTemporary(folder, tempName_.c_str());
}

SafeFile::~SafeFile() {
  if (!folder_) return;
  const int folder = folder_->Get();
  if (!tempName_.empty()) ::unlinkat(folder, tempName_.c_str(), 0);
  ForgetTemporary(listed_);
  // A second name of the old file, unless the old file lives only there now.
  if (!oldName_.empty() && !placed_) ::unlinkat(folder, oldName_.c_str(), 0);
}

void SafeFile::Write(std::string_view bytes) {
  if (bytes.size() > kBufferSize - used_) {
    Flush();
    if (bytes.size() >= kBufferSize) {
      WriteAll(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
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
  WriteAll(buffer_.get(), used_);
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
  Prepare();
  {
    const SignalsHeld held;
    Place();
    DropOld();
  }
  SyncFolder();
}

void SafeFile::Prepare() {
  if (prepared_) return;
  Flush();
  buffer_.reset();
  if (direct_) {
    if (::close(fd_.Release()) != 0) Fail("Cannot close file", errno);
    prepared_ = true;
    return;
  }
  TakeModeAndOwner();
  // A regular file must be on disk before it replaces the old one.
  if (calls_->Fsync(fd_.Get()) != 0) Fail("Cannot write file", errno);
  struct stat st {};
  if (::fstat(fd_.Get(), &st) != 0) Fail("Cannot write file", errno);
  device_ = st.st_dev;
  inode_ = st.st_ino;
  prepared_ = true;
}

void SafeFile::Park() {
  Prepare();
  if (!fd_) return;
  if (tempName_.empty()) {
    const SignalsHeld held;  // named and listed for removal in one step
    NameTemporary();
    listed_ = ListTemporary(folder_->Get(), tempName_.c_str());
  }
  if (::close(fd_.Release()) != 0) Fail("Cannot close file", errno);
}

bool SafeFile::ShareFolder(const SafeFile& other) {
  if (!folder_ || !other.folder_ || folderDevice_ != other.folderDevice_ ||
      folderInode_ != other.folderInode_ || folderReadable_ != other.folderReadable_)
    return false;
  if (folder_ == other.folder_) return true;
  const SignalsHeld held;  // the listed name moves to the shared descriptor
  if (listed_) {
    ForgetTemporary(listed_);
    listed_ = ListTemporary(other.folder_->Get(), tempName_.c_str());
  }
  folder_ = other.folder_;
  return true;
}

// A replaced file keeps its mode, owner and group as far as the user may give
// them; a new one gets what the umask leaves of 0666. The owner goes first:
// changing it clears the set-ID bits, which the mode then puts back. A set-ID
// bit or the group's permissions are kept only with their owner or group:
// with another they would grant what the old file never granted.
void SafeFile::TakeModeAndOwner() {
  mode_t mode = 0666 & ~calls_->Umask();
  if (existing_) {
    const struct stat& old = *existing_;
    mode = old.st_mode & 07777;
    if (::fchown(fd_.Get(), old.st_uid, old.st_gid) == 0) {
      // Both kept.
    } else if (::fchown(fd_.Get(), static_cast<uid_t>(-1), old.st_gid) == 0) {
      mode &= ~S_ISUID;
    } else {
      mode &= ~(S_ISUID | S_ISGID | S_IRWXG);
    }
  }
  if (::fchmod(fd_.Get(), mode) != 0) Fail("Cannot write file", errno);
}

// Gives a file a further, hidden name in the target's folder; empty with
// errno set when it cannot.
std::string SafeFile::LinkUnderNewName(int from, const char* fromName, int flags) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = HiddenName();
    if (::linkat(from, fromName, folder_->Get(), name.c_str(), flags) == 0) return name;
    if (errno != EEXIST) break;
  }
  return {};
}

// The unnamed file gets a name. Through /proc anyone may link it;
// AT_EMPTY_PATH needs a privilege but no /proc.
void SafeFile::NameTemporary() {
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_.Get());
  tempName_ = LinkUnderNewName(AT_FDCWD, self, AT_SYMLINK_FOLLOW);
  const int error = errno;
  if (tempName_.empty()) tempName_ = LinkUnderNewName(fd_.Get(), "", AT_EMPTY_PATH);
  if (tempName_.empty()) Fail("Cannot replace file", error);
}

void SafeFile::Place() {
  if (direct_) return;
  const int folder = folder_->Get();
  if (fd_) {
    if (tempName_.empty()) NameTemporary();
    if (::close(fd_.Release()) != 0) Fail("Cannot close file", errno);
  }
  // The old file keeps a name of its own until every file of the save is in
  // place, so that it can be put back.
  oldName_ = LinkUnderNewName(folder, name_.c_str(), 0);
  wasNew_ = oldName_.empty() && errno == ENOENT;
  if (calls_->RenameAt(folder, tempName_.c_str(), folder, name_.c_str()) != 0)
    Fail("Cannot replace file", errno);
  ForgetTemporary(listed_);
  listed_ = nullptr;
  tempName_.clear();
  placed_ = true;
}

// Only what this save put there is taken back: when another save has put its
// own file under the name since, that file stays, and the old one this save
// replaced stays replaced.
bool SafeFile::Restore() noexcept {
  if (!placed_) return true;
  const int folder = folder_->Get();
  const char* name = name_.c_str();
  struct stat now {};
  if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != device_ ||
      now.st_ino != inode_) {
    DropOld();
    placed_ = false;
    return true;
  }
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
  if (!oldName_.empty()) ::unlinkat(folder_->Get(), oldName_.c_str(), 0);
  oldName_.clear();
}

// A name the run reports as saved must survive a power cut; when that cannot
// be made sure of, the file is in place all the same, and the error says so.
void SafeFile::SyncFolder() {
  if (direct_ || !folderReadable_) return;
  if (calls_->Fsync(folder_->Get()) == 0 || errno == EINVAL) return;
  const int error = errno;
  throw SavedNotDurable("Saved " + Quoted(path_) + ", but its folder could not be written to disk: " +
                        std::strerror(error) + "; the files saved may not survive a power cut");
}

void SafeFile::Fail(const char* what, int error) const {
  throw Error(std::string(what) + " " + Quoted(path_) + ": " + std::strerror(error));
}

// The file's own write permission was checked before: what refuses the
// temporary file is its folder, and the message names it.
void SafeFile::FailToCreate(int error) const {
  if (error != EACCES && error != EPERM && error != EROFS) Fail("Cannot create file", error);
  std::string folder = std::filesystem::path(path_).parent_path().string();
  if (folder.empty()) folder = ".";
  throw Error("Cannot create file " + Quoted(path_) + " in folder " + Quoted(folder) + ": " +
              std::strerror(error));
}

}  // namespace terrabrick
