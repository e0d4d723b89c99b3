// DiagnosticOverlay: wavy underlines over a rich-text view where the file scanner stops.
#pragma once


#include <cstdint>
#include <span>
#include <vector>

#include "stop_notes.h"
#include "viewport_overlay.h"

class QPainter;

namespace Forms {
class RichTextView;
}

namespace Editor {

/// A transparent layer over the view's viewport that lets every mouse event
/// through. It draws a wavy underline under each stop it is given, from the
/// stop's place to the end of its lexeme or of its line, and a tooltip over
/// an underline gives the stop's place and reason.
class DiagnosticOverlay : public ViewportOverlay {
  Q_OBJECT

 public:
  explicit DiagnosticOverlay(Forms::RichTextView& view);

  /// Shows notes (in text order) instead of the ones shown; repaints the
  /// visible lines whose notes changed, and no others.
  void SetNotes(std::vector<StopNote> notes);
  const std::vector<StopNote>& Notes() const { return notes_; }
  /// The notes of a line (from 0).
  std::span<const StopNote> NotesOn(int64_t line) const;
  /// Where a note is underlined, in viewport coordinates: at least one cell
  /// wide; the union of its rows when the view wraps it over several.
  QRect UnderlinedRect(const StopNote& note) const;
  /// The underline of a note row by row, top to bottom, in viewport
  /// coordinates: one rectangle unless the view wraps the line, and none
  /// below the viewport.
  std::vector<QRect> UnderlinedRows(const StopNote& note) const;
  /// The union of a line's underlines; empty when the line has none.
  QRect UnderlinedRect(int64_t line) const;
  /// The note under a point of the viewport, or null.
  const StopNote* NoteAt(QPoint point) const;
  /// The text shown for a point of the viewport, or empty there.
  QString ReasonAt(QPoint point) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  /// The line shown at a point of the viewport.
  int64_t lineAt(QPoint point) const;
  /// The viewport's rows of a line, the whole width.
  QRect rowOf(int64_t line) const;
  /// Draws the wave under stretch, as far as area reaches.
  static void drawWave(QPainter& painter, const QRect& stretch, const QRect& area);

  std::vector<StopNote> notes_;
};

}  // namespace Editor
