// RichTextBox: selection, typing colour, text changes and paint messages.
#include "forms/rich_text_box.h"

#include <algorithm>
#include <new>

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
  reportChange({TextChange::Kind::WholeText, 0, oldLength, model_.Length(), oldBreaks, model_.LineCount() - 1});
  changed();
  OnTextChanged(EventArgs::Empty);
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

void RichTextBox::SelectionStart(int32_t value) { setSelection(value, selectionLength_); }

void RichTextBox::SelectionLength(int32_t value) { setSelection(selectionStart_, value); }

void RichTextBox::Select(int32_t start, int32_t length) { setSelection(start, length); }

Color RichTextBox::SelectionColor() const {
  if (selectionLength_ == 0) return typingColor();
  return model_.CommonColor(selectionStart_, selectionLength_);
}

void RichTextBox::SelectionColor(Color color) {
  if (color.IsEmpty()) color = Color::Black;
  if (selectionLength_ == 0) {
    typingColor_ = color;
    return;
  }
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
  replaceRange(start, selectionLength_, value);
  setSelection(start + static_cast<int32_t>(value.size()), 0);
  changed();
  OnTextChanged(EventArgs::Empty);
}

// A history that cannot grow is dropped rather than left out of step with the text.
void RichTextBox::replaceRange(int32_t start, int32_t length, std::u16string_view text) {
  const std::u16string removed = editText(start, length, text);
  try {
    history_.Record(start, removed, text);
  } catch (const std::bad_alloc&) {
    history_.Clear();
  }
}

// The copy and the insertion go first: they are the steps that can fail (too
// long a text, no memory), and then nothing has changed yet. The removal
// cannot fail.
std::u16string RichTextBox::editText(int32_t start, int32_t length, std::u16string_view text) {
  std::u16string removed = model_.Substr(start, length);
  model_.Insert(start + length, text, typingColor());
  model_.Delete(start, length);
  reportChange({TextChange::Kind::Text, start, length, static_cast<int32_t>(text.size()), lineBreaks(removed),
                lineBreaks(text)});
  return removed;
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
// hook, which may edit and so change the history.
void RichTextBox::applyStep(int32_t start, int32_t length, std::u16string_view text, bool undoing) {
  setSelection(start, 0);  // the text goes back in the typing colour of its place
  editText(start, length, text);
  const int32_t caret = start + static_cast<int32_t>(text.size());
  if (undoing) {
    history_.Undone();
  } else {
    history_.Redone();
  }
  setSelection(caret, 0);
  changed();
  OnTextChanged(EventArgs::Empty);
}

void RichTextBox::setSelection(int32_t start, int32_t length) {
  const int32_t total = model_.Length();
  selectionStart_ = std::clamp(start, 0, total);
  selectionLength_ = std::clamp(length, 0, total - selectionStart_);
  typingColor_.reset();
}

Color RichTextBox::typingColor() const {
  if (typingColor_) return *typingColor_;
  return selectionStart_ > 0 ? model_.ColorAt(selectionStart_ - 1) : Color::Black;
}

void RichTextBox::Invalidate() {
  invalid_ = true;
  if (invalidateHook_) invalidateHook_();
  if (paintsImmediately_) {
    Message paint;
    paint.Msg = WM_PAINT;
    SendMessage(paint);
  }
}

void RichTextBox::changed() { Invalidate(); }

void RichTextBox::Update() {
  if (!invalid_) return;
  Message paint;
  paint.Msg = WM_PAINT;
  SendMessage(paint);
}

void RichTextBox::OnTextChanged(const EventArgs& e) { TextChanged(e); }

void RichTextBox::WndProc(Message& m) {
  if (m.Msg == WM_PAINT) {
    if (paintHook_) paintHook_(*this);
    ++paintCount_;
    invalid_ = false;
  }
  m.Result = 0;
}

}  // namespace Forms
