// FindBar: find and replace in the editor's text, a bar under the view.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string_view>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Forms {
class RichTextView;
}

namespace Editor {

/// A find field, a replace field (shown for Replace only), "Match case", and
/// buttons for the next and previous match, Replace and Replace all. A match
/// is selected in the view. Edits go through the replace function the owner
/// gives, which changes the text as one undoable step and keeps its own
/// bookkeeping (colours, modified flag).
class FindBar : public QWidget {
  Q_OBJECT

 public:
  /// Replaces length characters at start with text.
  using ReplaceFunction = std::function<void(int64_t start, int64_t length, std::u16string_view text)>;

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

  QLineEdit& FindField() const { return *find_; }
  QLineEdit& ReplaceField() const { return *replace_; }
  QCheckBox& MatchCase() const { return *matchCase_; }
  /// The bar's last word to the user ("No match", "3 replaced").
  QString Note() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::u16string needle() const;
  /// True when the view's selection is exactly a match.
  bool selectionMatches() const;

  Forms::RichTextView& view_;
  ReplaceFunction replaceText_;
  QLineEdit* find_;
  QLineEdit* replace_;
  QCheckBox* matchCase_;
  QLabel* note_;
  QWidget* replaceRow_;
};

}  // namespace Editor
