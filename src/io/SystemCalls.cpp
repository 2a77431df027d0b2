#include "io/SystemCalls.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace terrabrick {

int SystemCalls::Fsync(int fd) const { return ::fsync(fd); }

int SystemCalls::RenameAt(int fromFolder, const char* from, int toFolder, const char* to) const {
  return ::renameat(fromFolder, from, toFolder, to);
}

mode_t SystemCalls::Umask() const { return UmaskFromStatus("/proc/self/status"); }

const SystemCalls& SystemCalls::Real() {
  static const SystemCalls calls;
  return calls;
}

mode_t UmaskFromStatus(const char* statusFile) {
  constexpr mode_t kStrictest = 077;
  FILE* status = std::fopen(statusFile, "re");
  if (!status) return kStrictest;
  mode_t mask = kStrictest;
  char line[256];
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "Umask:", 6) == 0) {
      char* end = nullptr;
      const unsigned long value = std::strtoul(line + 6, &end, 8);
      if (end != line + 6 && value <= 0777) mask = static_cast<mode_t>(value);
      break;
    }
  std::fclose(status);
  return mask;
}

}  // namespace terrabrick
