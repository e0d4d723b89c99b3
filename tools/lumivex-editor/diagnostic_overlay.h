// DiagnosticOverlay: wavy underlines over a rich-text view where a line's scan stopped early.
#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "line_diagnosis.h"

namespace Forms {
class RichTextView;
}

namespace Editor {

/// A transparent layer over the view's viewport that lets every mouse event
/// through. On each visible line whose scan stopped early it draws a wavy
/// underline from the character where the scan stopped to the end of the line,
/// and a tooltip over that stretch gives the reason. Diagnoses are computed
/// for the lines that are looked at and kept until Invalidate.
class DiagnosticOverlay : public QWidget {
  Q_OBJECT

 public:
  explicit DiagnosticOverlay(Forms::RichTextView& view);

  /// The diagnosis of a line (from 0), computed on first use.
  std::optional<LineDiagnostic> DiagnosisOf(int64_t line);
  /// Forgets every diagnosis: the text changed. Draws nothing by itself: the
  /// view's repaint of the changed lines repaints this layer over them.
  void Invalidate();
  /// The stretch of a line that is underlined, in viewport coordinates; empty
  /// when the line has no diagnosis.
  QRect UnderlinedRect(int64_t line);
  /// The reason shown for a point of the viewport, or empty there.
  QString ReasonAt(QPoint point);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  /// What is known of one line: its diagnosis, and where its underline runs
  /// in pixels from the grid's left edge (valid while cellWidth is the view's).
  struct Entry {
    std::optional<LineDiagnostic> diagnosis;
    qreal fromX = 0;
    qreal endX = 0;
    qreal cellWidth = -1;
  };

  /// The line shown at a point of the viewport.
  int64_t lineAt(QPoint point) const;
  /// The entry of a line of the text, diagnosed on first use.
  Entry& entryOf(int64_t line);

  Forms::RichTextView& view_;
  std::unordered_map<int64_t, Entry> diagnoses_;
};

}  // namespace Editor
