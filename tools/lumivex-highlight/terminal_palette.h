// TerminalPalette: the control's colours as the terminal's own 16 colours, so
// that they read well on a dark background as on a light one.
#pragma once

#include <string>

#include "forms/color.h"

namespace Highlight {

/// The SGR escape that shows c in the terminal's own palette: the nearest of
/// the 16 standard terminal colours (by their usual xterm values), except that
/// black is the terminal's default foreground and blue is bright blue, which
/// the terminal shows legibly on its own background. The control's colours:
///
/// | control colour (used for)            | terminal colour         |
/// |--------------------------------------|-------------------------|
/// | Blue #0000FF (keywords)              | bright blue, ESC [94m   |
/// | Red #FF0000 (delimiters)             | bright red, ESC [91m    |
/// | DarkCyan #008B8B (numbers, texts)    | cyan, ESC [36m          |
/// | DarkRed #8B0000                      | red, ESC [31m           |
/// | Gray #808080                         | bright black, ESC [90m  |
/// | Black #000000 (identifiers, the rest)| default, ESC [39m       |
std::string TerminalColorEscape(Forms::Color c);

}  // namespace Highlight
