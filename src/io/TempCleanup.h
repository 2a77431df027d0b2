#pragma once
// Interrupted saves leave nothing behind. Unnamed temporary files need no
// help; a named one (where the filesystem has no unnamed files, or once a
// finished file of a large group has let its descriptor go) is listed here so
// that a terminating signal removes it before the program ends: SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ, SIGXCPU, SIGALRM, SIGVTALRM,
// SIGPROF, SIGUSR1 and SIGUSR2, each while still at its default action. A
// program that ignores SIGPIPE and SIGXFSZ gets EPIPE and EFBIG instead, as
// errors of the save.

#include <signal.h>

namespace terrabrick {

struct ListedTemporary;

// Lists a temporary file (a short name in an open folder); returns the entry
// to pass to ForgetTemporary, or nullptr for a name too long to list. The
// list has no fixed size: it grows to the most temporaries listed at once
// and keeps its entries for reuse. Installs the handlers on first use.
ListedTemporary* ListTemporary(int folder, const char* name);
void ForgetTemporary(ListedTemporary* entry);

// Holds the terminating signals back while it lives: files are put in place,
// or put back, as a whole before an interrupt ends the program.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace terrabrick
