// MatchOverlay: every match of the find bar's search marked over a rich-text view.
#pragma once

#include <vector>

#include "text_search.h"
#include "viewport_overlay.h"

namespace Forms {
class RichTextView;
}

namespace Editor {

/// A transparent layer over the view's viewport that lets every mouse event
/// through and lays a translucent mark over each match on the visible lines.
class MatchOverlay : public ViewportOverlay {
  Q_OBJECT

 public:
  explicit MatchOverlay(Forms::RichTextView& view);

  /// Marks these matches (in text order) instead of the ones marked.
  void SetMatches(std::vector<Match> matches);
  const std::vector<Match>& Matches() const { return matches_; }
  /// The marks of one match on the visible lines, in viewport coordinates.
  std::vector<QRect> MarksOf(Match m) const;

  /// The mark's colour: light enough that the text's colours show through.
  static constexpr QColor kMark{0xFF, 0xC8, 0x00, 0x70};

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<Match> matches_;
};

}  // namespace Editor
