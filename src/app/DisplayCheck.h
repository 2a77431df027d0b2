#pragma once
// Whether the window can hope to open a display, decided before the toolkit
// starts (which would otherwise abort with several lines of its own).

#include <string>

struct DisplayEnvironment {
  const char* platform;  // QT_QPA_PLATFORM
  const char* display;   // DISPLAY
  const char* wayland;   // WAYLAND_DISPLAY
};

DisplayEnvironment CurrentDisplayEnvironment();

// Empty when a display may be there; otherwise the one line to print.
std::string NoDisplayReason(const DisplayEnvironment& environment);
