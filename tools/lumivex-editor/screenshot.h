// Screenshot: the editor's window as the window system shows it, for tests and the docs.
#pragma once

#include <QString>

namespace Editor {

class EditorWindow;

/// Once the view has painted for the first time, grabs the window from the
/// screen through the platform (the X server under xcb), saves it as PNG to
/// file, prints where the text grid lies in it, and ends the event loop with 0,
/// or 1 when the image could not be taken or saved. The line printed is
/// "grid X Y CELL_WIDTH LINE_HEIGHT FIRST_LINE": the top left of the first
/// visible line's first cell in window pixels, the cell size, and the line
/// shown at the top (from 0).
void ScreenshotAfterFirstPaint(EditorWindow& window, const QString& file);

}  // namespace Editor
