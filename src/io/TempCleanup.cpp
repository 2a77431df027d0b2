#include "io/TempCleanup.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace terrabrick {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSlots = 64;
constexpr std::size_t kNameSize = 16;

constexpr int kFree = -1;
constexpr int kFilling = -2;

struct Slot {
  std::atomic<int> folder{kFree};  // a folder descriptor once the name is complete
  char name[kNameSize];
};

// The program's one mutable process-wide state, and why: a signal handler can
// reach nothing else, and may neither allocate nor lock. So it is a fixed
// table written with atomics, read only by the handler.
Slot gSlots[kSlots];
std::once_flag gInstalled;

static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void RemoveTemporaries(int signal) {
  for (Slot& slot : gSlots) {
    const int folder = slot.folder.load(std::memory_order_acquire);
    if (folder >= 0) ::unlinkat(folder, slot.name, 0);
  }
  // End as the signal would have ended the program.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void InstallHandlers() {
  for (int signal : kSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0) continue;
    // A program that handles or ignores the signal itself keeps doing so.
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTemporaries;
    sigemptyset(&action.sa_mask);
    for (int other : kSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace

int ListTemporary(int folder, const char* name) {
  if (std::strlen(name) >= kNameSize) return -1;
  std::call_once(gInstalled, InstallHandlers);
  for (int k = 0; k < kSlots; ++k) {
    int expected = kFree;
    if (!gSlots[k].folder.compare_exchange_strong(expected, kFilling)) continue;
    std::strcpy(gSlots[k].name, name);
    gSlots[k].folder.store(folder, std::memory_order_release);
    return k;
  }
  return -1;
}

void ForgetTemporary(int slot) {
  if (slot >= 0) gSlots[slot].folder.store(kFree, std::memory_order_release);
}

SignalsHeld::SignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : kSignals) sigaddset(&held, signal);
  ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace terrabrick
