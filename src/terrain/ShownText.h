#pragma once
// Text the user typed, made safe to show inside a one-line message.

#include <cstddef>
#include <string>
#include <string_view>

namespace terrabrick {

// The next character of text from byte k on: its length in bytes, and whether
// it shows as itself. It does not when it is a control character (C0, DEL,
// C1), a line or paragraph separator, a mark that reorders text on screen
// (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069), or a byte that is
// no part of valid UTF-8 (a piece of one byte then).
struct TextPiece {
  std::size_t size;
  bool shows;
};
TextPiece NextPiece(std::string_view text, std::size_t k);

// Every character that does not show as itself becomes C-style escapes such
// as \n, \t or \033 (one per byte), so a name holding a line break, a
// terminal command or a reordering mark still shows as one line of plain
// text. Everything else is kept, backslashes included, so that escaping
// twice changes nothing.
std::string EscapeControls(std::string_view text);

// The same text with each character that does not show as itself replaced
// by `with`: valid UTF-8 without controls, for one line of a file.
std::string ReplaceControls(std::string_view text, char with);

}  // namespace terrabrick
