#pragma once
// Interrupted saves leave nothing behind. Unnamed temporary files need no
// help; a named one, where the filesystem has no unnamed files, is listed
// here so that SIGINT, SIGTERM or SIGHUP remove it before the program ends.

#include <signal.h>

namespace terrabrick {

// Lists a temporary file (a short name in an open folder); returns the slot
// to pass to ForgetTemporary, or -1 when all slots are taken. Installs the
// handlers on first use, for each signal still at its default action.
int ListTemporary(int folder, const char* name);
void ForgetTemporary(int slot);

// Holds the three signals back while it lives: files are put in place, or put
// back, as a whole before an interrupt ends the program.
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
