#pragma once
// The quarter-turn button's glyph: a red circular arrow round a black
// exclamation mark, with a grey-and-white outline of it for the disabled button.

#include <QIcon>

QIcon TurnGlyph();
