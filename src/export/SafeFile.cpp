#include "export/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "terrain/Error.h"

namespace terrabrick {

namespace fs = std::filesystem;

namespace {

constexpr off_t kWritebackStretch = off_t{8} << 20;

// Follows symbolic links so that the file a link names is replaced, not the link.
std::string ResolveLinks(const std::string& path) {
  fs::path p(path);
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p.string();
    const fs::path link = fs::read_symlink(p, ec);
    if (ec) return p.string();
    p = link.is_absolute() ? link : p.parent_path() / link;
  }
  return p.string();
}

std::string TempNameBeside(const std::string& target) {
  const fs::path t(target);
  std::random_device device;
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(device()));
  return (t.parent_path() / ("." + t.filename().string() + suffix)).string();
}

}  // namespace

SafeFile::SafeFile(const std::string& path) : path_(path), target_(path) {
  // Judged through the links before they are resolved by name: /dev/stdout
  // leads to /proc/self/fd/1, whose link text ("pipe:[...]") names no file.
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) Fail("Cannot create file", errno);
    return;
  }
  target_ = ResolveLinks(path);
  // Created with 0666 so the umask applies as it would to the file itself.
  for (int attempt = 0; fd_ < 0; ++attempt) {
    temp_ = TempNameBeside(target_);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && (errno != EEXIST || attempt == 100)) {
      const int error = errno;
      temp_.clear();
      Fail("Cannot create file", error);
    }
  }
  if (exists) ::fchmod(fd_, existing.st_mode & 07777);
}

SafeFile::~SafeFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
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

void SafeFile::Flush() {
  WriteAll(buffer_.data(), used_);
  used_ = 0;
}

void SafeFile::WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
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
  if (temp_.empty() || written_ - writtenBack_ < kWritebackStretch) return;
  ::sync_file_range(fd_, writtenBack_, written_ - writtenBack_, SYNC_FILE_RANGE_WRITE);
  writtenBack_ = written_;
#endif
}

void SafeFile::Commit() {
  Flush();
  // A regular file must be on disk before it replaces the old one.
  if (!temp_.empty() && ::fsync(fd_) != 0) Fail("Cannot write file", errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail("Cannot close file", errno);
  if (!temp_.empty() && ::rename(temp_.c_str(), target_.c_str()) != 0)
    Fail("Cannot replace file", errno);
  committed_ = true;
}

void SafeFile::Fail(const char* what, int error) const {
  throw Error(std::string(what) + " \"" + path_ + "\": " + std::strerror(error));
}

}  // namespace terrabrick
