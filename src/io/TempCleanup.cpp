#include "io/TempCleanup.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace terrabrick {

constexpr std::size_t kNameSize = 16;

struct ListedTemporary {
  std::atomic<int> folder;  // a folder descriptor once the name is complete
  char name[kNameSize];
  ListedTemporary* next;    // set before the entry is published, never changed
};

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP,    SIGQUIT, SIGPIPE, SIGXFSZ,
                            SIGXCPU, SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2};

constexpr int kFree = -1;
constexpr int kFilling = -2;

// The program's one mutable process-wide state, and why: a signal handler can
// reach nothing else, and may neither allocate nor lock. So it is a list that
// only grows, pushed at its head with atomics; entries are reused, never
// freed, so the handler can always walk it.
std::atomic<ListedTemporary*> gHead{nullptr};
std::once_flag gInstalled;

static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<ListedTemporary*>::is_always_lock_free);

extern "C" void RemoveTemporaries(int signal) {
  for (ListedTemporary* entry = gHead.load(std::memory_order_acquire); entry; entry = entry->next) {
    const int folder = entry->folder.load(std::memory_order_acquire);
    if (folder >= 0) ::unlinkat(folder, entry->name, 0);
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

// A free entry, taken for filling, or a new one.
ListedTemporary* TakeEntry() {
  for (ListedTemporary* entry = gHead.load(std::memory_order_acquire); entry; entry = entry->next) {
    int expected = kFree;
    if (entry->folder.compare_exchange_strong(expected, kFilling)) return entry;
  }
  auto* entry = new ListedTemporary{{kFilling}, {}, gHead.load(std::memory_order_relaxed)};
  while (!gHead.compare_exchange_weak(entry->next, entry, std::memory_order_release,
                                      std::memory_order_relaxed)) {
  }
  return entry;
}

}  // namespace

ListedTemporary* ListTemporary(int folder, const char* name) {
  if (std::strlen(name) >= kNameSize) return nullptr;
  std::call_once(gInstalled, InstallHandlers);
  ListedTemporary* entry = TakeEntry();
  std::strcpy(entry->name, name);
  entry->folder.store(folder, std::memory_order_release);
  return entry;
}

void ForgetTemporary(ListedTemporary* entry) {
  if (entry) entry->folder.store(kFree, std::memory_order_release);
}

SignalsHeld::SignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : kSignals) sigaddset(&held, signal);
  ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace terrabrick
