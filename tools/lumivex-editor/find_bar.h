// FindBar: find and replace in the editor's text, a bar under the view.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "text_search.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Forms {
class RichTextView;
}

namespace Editor {

class MatchOverlay;

/// A find field, a replace field (shown for Replace only), "Match case",
/// "Whole word" and "Regular expression" (Qt's), buttons for the next and
/// previous match, Replace and Replace all, and the count of matches. While
/// the bar is shown, every match is marked in the view, anew after each key
/// in the find field and each change of the text. A match is selected in the
/// view. Edits go through the replace function the owner gives, which changes
/// the text as one undoable step and keeps its own bookkeeping (colours,
/// modified flag).
class FindBar : public QWidget {
  Q_OBJECT

 public:
  /// Replaces length characters at start with text.
  using ReplaceFunction = std::function<void(int64_t start, int64_t length, std::u16string_view text)>;
  /// At most this many matches are counted and marked.
  static constexpr std::size_t kMatchLimit = 1'000'000;

  FindBar(Forms::RichTextView& view, ReplaceFunction replace, QWidget* parent = nullptr);

  /// Shows the bar with the find field focused (and the replace row when asked),
  /// taking the selection as the text to find when it lies on one line.
  void Open(bool replacing);
  /// Selects the next (or previous) match, wrapping around; false when there is none.
  bool Find(bool forward);
  /// Replaces the selection if it is a match, then selects the next match.
  bool ReplaceOne();
  /// Replaces every match, as one step; returns their number.
  int64_t ReplaceAll();
  /// The view's text changed: the matches are found again.
  void TextChanged();

  QLineEdit& FindField() const { return *find_; }
  QLineEdit& ReplaceField() const { return *replace_; }
  QCheckBox& MatchCase() const { return *matchCase_; }
  QCheckBox& WholeWord() const { return *wholeWord_; }
  QCheckBox& RegularExpression() const { return *regularExpression_; }
  /// The matches of the search in the text as it is now.
  const MatchList& Matches();
  MatchOverlay& Overlay() const { return *overlay_; }
  /// The bar's last word to the user ("No match", "2 of 5", "3 replaced").
  QString Note() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  SearchPattern pattern() const;
  /// The text of the view as a QString, copied again only after it changed.
  QStringView text();
  /// Finds every match again and marks them, and says how many there are.
  void refresh();
  /// The index of the match that is exactly the selection, if one is.
  std::optional<std::size_t> selectedMatch();
  /// Says how many matches there are, and which one is selected.
  void showCount();

  Forms::RichTextView& view_;
  ReplaceFunction replaceText_;
  QLineEdit* find_;
  QLineEdit* replace_;
  QCheckBox* matchCase_;
  QCheckBox* wholeWord_;
  QCheckBox* regularExpression_;
  QLabel* note_;
  QWidget* replaceRow_;
  MatchOverlay* overlay_;
  QTimer refresh_;  ///< finds the matches again once the keys and changes of a moment are in

  QString text_;
  uint32_t textChange_ = 0;  ///< the model's change count when text_ was copied
  bool textCopied_ = false;
  MatchList matches_;
  bool matchesStale_ = true;
};

}  // namespace Editor
