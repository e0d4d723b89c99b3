// Screenshot: the editor's window as the window system shows it, for tests and the docs.
#pragma once

#include <QString>

namespace Editor {

class EditorWindow;

/// What a screenshot shows beyond the window as it opened.
struct ScreenshotScene {
  /// Show the tooltip of the caret line's diagnosis, as a pointer resting on
  /// its underline would, and take the screen's pixels, tooltip included.
  bool tooltip = false;
  /// Print where the gutter, the lexeme table and the tooltip lie, beside the grid.
  bool layout = false;
  /// When not empty, open the find bar on this text, its matches marked and the first selected.
  QString find;
};

/// Once the view has painted for the first time and the lexeme dock holds
/// its listing, grabs the window from the screen through the platform (the X
/// server under xcb), saves it as PNG to file, prints where things lie in it,
/// and ends the event loop with 0, or 1 when the image could not be taken or
/// saved. The lines printed, in window pixels (the first always, the others
/// with ScreenshotScene::layout):
///   "grid X Y CELL_WIDTH LINE_HEIGHT FIRST_LINE": the top left of the first
///     visible line's first cell, the cell size, the line shown at the top (from 0);
///   "gutter X WIDTH": the line-number gutter's left edge and width;
///   "lexemes ROWS X Y WIDTH HEIGHT": the dock's row count and table area;
///   "stops COUNT": the stops the dock lists;
///   "diagnostic TEXT": what the status line says of the caret's line;
///   "tooltip X Y WIDTH HEIGHT": where the tooltip is, when one was asked for and shown;
///   "matches COUNT": with find, the matches marked.
void ScreenshotAfterFirstPaint(EditorWindow& window, const QString& file, ScreenshotScene scene = {});

}  // namespace Editor
