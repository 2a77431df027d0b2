#include "DisplayCheck.h"

#include <cstddef>
#include <cstdlib>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

// A local X display ":N" listens on /tmp/.X11-unix/XN (or the abstract
// socket of that name); other displays are left to the toolkit to try.
bool LocalXServerAnswers(std::string_view display) {
  if (display.empty() || display[0] != ':') return true;
  const std::string_view number = display.substr(1, display.find('.') - 1);
  const std::string path = "/tmp/.X11-unix/X" + std::string(number);
  for (bool abstract : {true, false}) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return true;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path) {
      close(fd);
      return true;
    }
    path.copy(address.sun_path + offset, path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
    close(fd);
    if (answered) return true;
  }
  return false;
}

}  // namespace

DisplayEnvironment CurrentDisplayEnvironment() {
  return {std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")};
}

std::string NoDisplayReason(const DisplayEnvironment& environment) {
  if (Set(environment.platform) || Set(environment.wayland)) return {};
  if (!Set(environment.display))
    return "no display to open (DISPLAY is not set): start terrabrick on a desktop "
           "or under xvfb-run";
  if (!LocalXServerAnswers(environment.display))
    return "cannot open display " + std::string(environment.display) +
           ": no X server answers there";
  return {};
}
