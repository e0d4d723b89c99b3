// RichTextBox: selection, typing colour, text changes and paint messages.
#include "forms/rich_text_box.h"

#include <algorithm>

namespace Forms {

void RichTextBox::Text(std::u16string_view value) {
  model_.Assign(value);
  selectionStart_ = 0;
  selectionLength_ = 0;
  typingColor_ = Color::Black;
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
  if (selectionLength_ == 0) return typingColor_;
  return model_.CommonColor(selectionStart_, selectionLength_);
}

void RichTextBox::SelectionColor(Color color) {
  if (color.IsEmpty()) color = Color::Black;
  if (selectionLength_ == 0) {
    typingColor_ = color;
    return;
  }
  model_.SetColor(selectionStart_, selectionLength_, color);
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

// The insertion goes first: it is the step that can fail (too long a text, no
// memory), and then nothing has changed yet. The removal cannot fail.
void RichTextBox::replaceRange(int32_t start, int32_t length, std::u16string_view text) {
  model_.Insert(start + length, text, typingColor_);
  model_.Delete(start, length);
}

void RichTextBox::setSelection(int32_t start, int32_t length) {
  const int32_t total = model_.Length();
  selectionStart_ = std::clamp(start, 0, total);
  selectionLength_ = std::clamp(length, 0, total - selectionStart_);
  typingColor_ = selectionStart_ > 0 ? model_.ColorAt(selectionStart_ - 1) : Color::Black;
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
