// RichTextBox: selection, typing colour, text changes and paint messages.
#include "forms/rich_text_box.h"

#include <algorithm>

namespace Forms {
namespace {

int32_t lineBreaks(std::u16string_view text) {
  return static_cast<int32_t>(std::count(text.begin(), text.end(), u'\n'));
}

}  // namespace

void RichTextBox::Text(std::u16string_view value) {
  const int32_t oldLength = model_.Length();
  const int32_t oldBreaks = model_.LineCount() - 1;
  model_.Assign(value);
  history_.Clear();
  selectionStart_ = 0;
  selectionLength_ = 0;
  typingColor_ = Color::Black;
  finishEdit(reportChange({TextChange::Kind::WholeText, 0, oldLength, model_.Length(), oldBreaks,
                           model_.LineCount() - 1}));
}

std::vector<std::u16string> RichTextBox::Lines() const {
  std::vector<std::u16string> lines;
  const int32_t count = model_.LineCount();
  lines.reserve(static_cast<std::size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t start = model_.LineStart(i);
    lines.push_back(model_.Substr(start, model_.LineEnd(i) - start));
  }
  return lines;
}

Color RichTextBox::SelectionColor() const {
  if (selectionLength_ == 0) return typingColor();
  return model_.CommonColor(selectionStart_, selectionLength_);
}

void RichTextBox::colorSelection(Color color) {
  if (color.IsEmpty()) color = Color::Black;
  model_.SetColor(selectionStart_, selectionLength_, color);
  reportChange({TextChange::Kind::Color, selectionStart_, 0, selectionLength_, 0, 0});
  changed();
}

std::u16string RichTextBox::SelectedText() const {
  return model_.Substr(selectionStart_, selectionLength_);
}

void RichTextBox::SelectedText(std::u16string_view value) {
  if (value.empty() && selectionLength_ == 0) return;
  const int32_t start = selectionStart_;
  const int32_t length = selectionLength_;
  const Color color = typingColor();
  reserveColors(color);
  std::u16string removed = model_.Substr(start, length);
  UndoHistory::Pending step = history_.Prepare(start, std::move(removed), value);
  const TextChange change = editText(start, length, value, color);
  history_.Commit(std::move(step));
  setSelection(start + static_cast<int32_t>(value.size()), 0);
  finishEdit(change);
}

void RichTextBox::finishEdit(const TextChange& change) {
  changed();
  OnTextChanged(EventArgs::Empty);
  if (!Edited.empty()) Edited(change);
}

void RichTextBox::TextChangeColors(std::vector<const Color*> colors) { textChangeColors_ = std::move(colors); }

// Interning a colour the text does not use yet changes nothing anyone sees;
// the palette frees unused colours by itself when it needs their room.
void RichTextBox::reserveColors(Color insertColor) {
  model_.ReserveColor(insertColor);
  for (const Color* c : textChangeColors_) model_.ReserveColor(*c);
}

// The insertion goes first: it is the step that can fail (too long a text, no
// memory), and then nothing has changed yet. The removal cannot fail.
TextChange RichTextBox::editText(int32_t start, int32_t length, std::u16string_view text, Color color) {
  const int32_t removedBreaks = model_.LineFromPosition(start + length) - model_.LineFromPosition(start);
  model_.Insert(start + length, text, color);
  model_.Delete(start, length);
  return reportChange({TextChange::Kind::Text, start, length, static_cast<int32_t>(text.size()), removedBreaks,
                       lineBreaks(text)});
}

void RichTextBox::Undo() {
  if (!history_.CanUndo()) return;
  const TextEdit& step = history_.UndoStep();
  applyStep(step.start, static_cast<int32_t>(step.inserted.size()), step.removed, true);
}

void RichTextBox::Redo() {
  if (!history_.CanRedo()) return;
  const TextEdit& step = history_.RedoStep();
  applyStep(step.start, static_cast<int32_t>(step.removed.size()), step.inserted, false);
}

// text belongs to the step: it is read before the cursor moves and before the
// hook, which may edit and so change the history. The text goes back in the
// typing colour of its place, the colour of the character before it.
void RichTextBox::applyStep(int32_t start, int32_t length, std::u16string_view text, bool undoing) {
  const Color color = start > 0 ? model_.ColorAt(start - 1) : Color::Black;
  reserveColors(color);
  const TextChange change = editText(start, length, text, color);
  const int32_t caret = start + static_cast<int32_t>(text.size());
  if (undoing) {
    history_.Undone();
  } else {
    history_.Redone();
  }
  setSelection(caret, 0);
  finishEdit(change);
}

Color RichTextBox::typingColor() const {
  if (typingColor_) return *typingColor_;
  return selectionStart_ > 0 ? model_.ColorAt(selectionStart_ - 1) : Color::Black;
}

// The range first, as SelectionColor on a selection of it does: coloured,
// reported, invalidated, so a failure in a hook or a paint leaves it coloured
// base as the selection writes would. Then the runs, each in the colour it
// points to as it is coloured, reported and invalidated as one change inside
// the range's: the colours stand as the selection writes leave them.
void RichTextBox::ColorRange(int32_t start, int32_t length, Color base, std::span<const ColorRun> runs) {
  if (length == 0) return;  // an empty selection colours no character
  model_.SetColor(start, length, base);
  const uint32_t coloured = model_.ChangeCount();
  reportChange({TextChange::Kind::Color, start, 0, length, 0, 0});
  changed();
  if (runs.empty()) return;
  // Between the runs the range is still base unless a hook changed the text
  // or its colours since; then the runs go on one by one, as the selection
  // writes would.
  if (model_.ChangeCount() == coloured) {
    model_.SetColorRuns(start, &base, runs);
  } else {
    model_.SetColorRuns(start, nullptr, runs);
  }
  const int32_t first = start + runs.front().start;
  const int32_t last = start + runs.back().start + runs.back().length;
  reportChange({TextChange::Kind::Color, first, 0, last - first, 0, 0});
  changed();
}

void RichTextBox::paintNow() {
  Message paint;
  paint.Msg = WM_PAINT;
  SendMessage(paint);
}

void RichTextBox::Update() {
  if (invalid_) paintNow();
}

void RichTextBox::OnTextChanged(const EventArgs& e) { TextChanged(e); }

void RichTextBox::WndProc(Message& m) {
  if (m.Msg == WM_PAINT) {
    if (!Paint.empty()) Paint(*this);
    ++paintCount_;
    invalid_ = false;
  }
  m.Result = 0;
}

}  // namespace Forms
