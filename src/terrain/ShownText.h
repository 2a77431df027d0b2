#pragma once
// Text the user typed, made safe to show inside a one-line message.

#include <string>
#include <string_view>

namespace terrabrick {

// Control characters (C0, DEL and the UTF-8 encoded C1 range) become C-style
// escapes such as \n, \t or \033, so a name holding a line break or a terminal
// command still shows as one line of plain text. Everything else is kept,
// backslashes included, so that escaping twice changes nothing.
std::string EscapeControls(std::string_view text);

}  // namespace terrabrick
