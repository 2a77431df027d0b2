#pragma once
// The few system calls of a save whose failure matters most and is hardest to
// bring about for real: a save takes them from here, so that a test can make
// one of them fail, or let another process act, at a chosen moment.

#include <sys/types.h>

namespace terrabrick {

class SystemCalls {
 public:
  virtual ~SystemCalls() = default;
  virtual int Fsync(int fd) const;
  virtual int RenameAt(int fromFolder, const char* from, int toFolder, const char* to) const;
  // The process's umask, read without changing it (another thread may be
  // creating files).
  virtual mode_t Umask() const;

  // The calls themselves.
  static const SystemCalls& Real();
};

// The umask a status file such as /proc/self/status gives; where there is
// none (a container or chroot without /proc), the strictest, 077: a new file
// is then private rather than open to more readers than its user allowed.
mode_t UmaskFromStatus(const char* statusFile);

}  // namespace terrabrick
