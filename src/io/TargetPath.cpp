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

// Takes a decimal number (no sign, no leading zero but "0") off the front of text.
bool TakeNumber(std::string_view& text, long& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || value < 0 || (text[0] == '0' && end != text.data() + 1)) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// What a path names when it names an open descriptor: /dev/stdout, /dev/fd/N
// or /proc/.../fd/N (/proc/self, /proc/thread-self, /proc/PID and
// /proc/PID/task/TID). Their links cannot be followed by their text: it reads
// "pipe:[...]" or "/tmp/log.txt (deleted)".
struct NamedDescriptor {
  int fd = -1;          // -1: the path names no descriptor
  bool ours = true;     // of this process; else of another, such as the shell's
};

NamedDescriptor DescriptorNamed(std::string_view path) {
  if (path == "/dev/stdin") return {0};
  if (path == "/dev/stdout") return {1};
  if (path == "/dev/stderr") return {2};
  NamedDescriptor named;
  long number = 0;
  if (!TakePrefix(path, "/dev/fd/")) {
    if (!TakePrefix(path, "/proc/")) return {};
    if (!TakePrefix(path, "self/") && !TakePrefix(path, "thread-self/")) {
      if (!TakeNumber(path, number) || !TakePrefix(path, "/")) return {};
      named.ours = number == ::getpid();
      // A thread of a process shares its descriptors.
      if (TakePrefix(path, "task/") && (!TakeNumber(path, number) || !TakePrefix(path, "/"))) return {};
    }
    if (!TakePrefix(path, "fd/")) return {};
  }
  if (path.empty() || !TakeNumber(path, number) || !path.empty() || number > INT_MAX) return {};
  named.fd = static_cast<int>(number);
  return named;
}

// Our own descriptor for the one the path names. Another process's is opened
// as the kernel opens it for a shell's redirection, and written after what it
// holds.
int OpenNamed(const NamedDescriptor& named, std::string_view path, UniqueFd& fd) {
  fd = UniqueFd(named.ours ? ::fcntl(named.fd, F_DUPFD_CLOEXEC, 3)
                           : ::open(std::string(path).c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC));
  return fd ? 0 : errno;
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
  if (const NamedDescriptor named = DescriptorNamed(path); named.fd >= 0)
    return OpenNamed(named, path, target.descriptor);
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
        if (const NamedDescriptor named = DescriptorNamed(linkText); named.fd >= 0)
          return OpenNamed(named, linkText, target.descriptor);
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
  if (ResolveTargetPath(path, target) != 0) return std::nullopt;
  if (target.descriptor) {
    // A descriptor open on a regular file is that file, as its own name is.
    struct stat st {};
    if (::fstat(target.descriptor.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return TargetId{st.st_dev, st.st_ino, ""};
  }
  if (target.existing) {
    if (!S_ISREG(target.existing->st_mode)) return std::nullopt;
    return TargetId{target.existing->st_dev, target.existing->st_ino, ""};
  }
  struct stat dir {};
  if (::fstat(target.folder.Get(), &dir) != 0) return std::nullopt;
  return TargetId{dir.st_dev, dir.st_ino, target.name};
}

}  // namespace terrabrick
