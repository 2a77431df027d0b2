#include "io/TargetPath.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>
#include <vector>

namespace terrabrick {

namespace {

constexpr int kMaxLinks = 40;  // the kernel's limit for one path

// The descriptor number that /dev/stdout, /dev/fd/N or /proc/self/fd/N names;
// -1 for any other path. Their links cannot be followed by their text: it
// reads "pipe:[...]" or "/tmp/log.txt (deleted)".
int DescriptorNamed(std::string_view path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(prefix)) continue;
    const std::string_view digits = path.substr(prefix.size());
    int fd = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return -1;
    return fd;
  }
  return -1;
}

// The kernel's rule for links in shared folders: in a sticky folder that
// everyone may write, follow a link only if it is the user's own or the
// folder owner's, so that nobody can plant a link that leads another user's
// save into a file of their choosing.
bool MayFollow(int folder, const struct stat& link) {
  struct stat dir {};
  if (::fstat(folder, &dir) != 0) return false;
  if ((dir.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return link.st_uid == ::geteuid() || link.st_uid == dir.st_uid;
}

// Pushes the components of text so that the first is taken next.
void PushComponents(std::vector<std::string>& pending, std::string_view text) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

int OpenFolder(int at, const char* name) {
  return ::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

int ResolveTargetPath(const std::string& path, TargetPath& target) {
  if (path.empty()) return ENOENT;
  if (const int fd = DescriptorNamed(path); fd >= 0) {
    target.descriptor = UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 3));
    return target.descriptor ? 0 : errno;
  }
  // A name ending in a slash can only be a folder.
  if (path.back() == '/') return EISDIR;

  UniqueFd folder(OpenFolder(AT_FDCWD, path.front() == '/' ? "/" : "."));
  if (!folder) return errno;
  std::vector<std::string> pending;
  PushComponents(pending, path);
  int links = 0;
  while (!pending.empty()) {
    const std::string part = std::move(pending.back());
    pending.pop_back();
    const bool last = pending.empty();
    if (part == "." || part == "..") {
      if (last) return EISDIR;
      if (part == "..") folder = UniqueFd(OpenFolder(folder.Get(), ".."));
      if (!folder) return errno;
      continue;
    }
    struct stat st {};
    if (::fstatat(folder.Get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !last) return errno;
      target.name = part;
      break;
    }
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) return ELOOP;
      if (!MayFollow(folder.Get(), st)) return EACCES;
      char text[PATH_MAX];
      const ssize_t n = ::readlinkat(folder.Get(), part.c_str(), text, sizeof text);
      if (n < 0) return errno;
      if (n == 0) return ENOENT;
      if (static_cast<std::size_t>(n) == sizeof text) return ENAMETOOLONG;
      const std::string_view linkText(text, static_cast<std::size_t>(n));
      if (last) {
        if (const int fd = DescriptorNamed(linkText); fd >= 0) {
          target.descriptor = UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 3));
          return target.descriptor ? 0 : errno;
        }
        if (linkText.back() == '/') return EISDIR;
      }
      if (linkText.front() == '/') {
        folder = UniqueFd(OpenFolder(AT_FDCWD, "/"));
        if (!folder) return errno;
      }
      PushComponents(pending, linkText);
      continue;
    }
    if (last) {
      target.name = part;
      target.existing = st;
      break;
    }
    folder = UniqueFd(OpenFolder(folder.Get(), part.c_str()));
    if (!folder) return errno;
  }
  if (target.name.empty()) return EISDIR;  // the path was "/" or the like
  // A readable descriptor lets the folder be synced after the rename; a
  // folder the user may only pass through is still written to.
  if (UniqueFd readable(::openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); readable) {
    target.folder = std::move(readable);
    target.folderReadable = true;
  } else {
    target.folder = std::move(folder);
  }
  return 0;
}

std::optional<TargetId> IdentifyTarget(const std::string& path) {
  TargetPath target;
  if (ResolveTargetPath(path, target) != 0 || target.descriptor) return std::nullopt;
  if (target.existing) {
    if (!S_ISREG(target.existing->st_mode)) return std::nullopt;
    return TargetId{target.existing->st_dev, target.existing->st_ino, ""};
  }
  struct stat dir {};
  if (::fstat(target.folder.Get(), &dir) != 0) return std::nullopt;
  return TargetId{dir.st_dev, dir.st_ino, target.name};
}

}  // namespace terrabrick
