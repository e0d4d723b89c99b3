// RichTextBox: an editable coloured text with a selection and window messages.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forms/color.h"
#include "forms/color_run.h"
#include "forms/event.h"
#include "forms/message.h"
#include "forms/text_change.h"
#include "forms/text_model.h"
#include "forms/text_view.h"
#include "forms/undo_history.h"

namespace Forms {

/// The rich-text box a control derives from. It owns a TextModel and adds the
/// selection, the typing colour, the text-changed notification, and the
/// window-system side: an invalid flag, paint messages through WndProc, and
/// the Paint listeners with which views render the model.
///
/// Offsets count UTF-16 code units; every line break is one "\n". Offsets and
/// lengths passed in are clamped to the text.
///
/// Invariants: 0 <= selectionStart_ <= selectionStart_ + selectionLength_ <= TextLength();
/// typingColor() is never the empty colour.
class RichTextBox {
 public:
  RichTextBox() = default;
  virtual ~RichTextBox() = default;
  RichTextBox(const RichTextBox&) = delete;
  RichTextBox& operator=(const RichTextBox&) = delete;

  // --- text ---

  /// The whole text, read in place without a copy (valid until the next change).
  TextView Text() const { return model_.Text(); }
  /// Replaces the text: every character Black, an empty selection at 0, the
  /// typing colour Black; reports a WholeText change, then calls the
  /// text-changed hook.
  void Text(std::u16string_view value);
  int32_t TextLength() const { return model_.Length(); }
  /// The text cut at every "\n", without the "\n"s: k line feeds give k + 1
  /// lines, so consecutive lines lie one character apart in Text(). A copy of
  /// the whole text.
  std::vector<std::u16string> Lines() const;

  // --- selection ---

  /// Where the selection begins; the caret when nothing is selected.
  int32_t SelectionStart() const { return selectionStart_; }
  /// Moves the selection's start, keeping its length as far as the text allows.
  /// Like every write of the selection, resets the typing colour to the colour
  /// of the character before the new start (Black at offset 0).
  void SelectionStart(int32_t value) { setSelection(value, selectionLength_); }
  int32_t SelectionLength() const { return selectionLength_; }
  /// Stretches the selection over value characters from its start (clamped).
  void SelectionLength(int32_t value) { setSelection(selectionStart_, value); }
  /// Selects length characters from start (both clamped); one selection write.
  void Select(int32_t start, int32_t length) { setSelection(start, length); }

  /// For an empty selection the typing colour; otherwise the colour common to
  /// every selected character, or the empty colour when they differ.
  Color SelectionColor() const;
  /// Colours every selected character; with an empty selection, sets the
  /// typing colour, the colour the next inserted text takes. The empty colour
  /// names no colour and counts as Black. Colouring is not a change of the text.
  void SelectionColor(Color color) {
    if (selectionLength_ == 0) {
      typingColor_ = color.IsEmpty() ? Color::Black : color;
      return;
    }
    colorSelection(color);
  }

  std::u16string SelectedText() const;
  /// Replaces the selection with value as typing or pasting does (an empty value
  /// deletes a non-empty selection); the new text takes the typing colour. Leaves
  /// an empty selection just after the new text, resets the typing colour as a
  /// selection write does, then calls the text-changed hook. Replacing an empty
  /// selection with nothing changes nothing and calls nothing.
  ///
  /// Either the edit happens whole or it throws with nothing changed (text,
  /// colours, selection, typing colour, line index, undo history): room for the
  /// typing colour and for the colours named by TextChangeColors is made
  /// before the text changes, so std::length_error (256 colours in use, or a
  /// text beyond 2^31 - 1 characters) and std::bad_alloc come first. Undo and
  /// Redo keep the same promise.
  void SelectedText(std::u16string_view value);

  /// The text model, for views: characters, colours and the line index.
  const TextModel& Model() const { return model_; }

  /// Listeners called by the base's OnTextChanged.
  Event<const EventArgs&> TextChanged;
  /// Listeners called with every change of text or colour, in the order they
  /// were attached, as it happens (the model already changed) and before the
  /// area becomes invalid: views, repaint trackers, analyses of the text.
  Event<const TextChange&> Changed;
  /// Listeners called once an edit of the text is over: after the text-changed
  /// hook (OnTextChanged) of SelectedText, Undo, Redo or Text has returned,
  /// with the change the edit made. What the hook did in reply (a recolouring)
  /// has then been reported through Changed.
  Event<const TextChange&> Edited;

  // --- undo ---

  /// Every change of the text by SelectedText is a step of the undo history
  /// (typing one word is one step); Text(value) starts a new history, and
  /// colouring never enters it.
  bool CanUndo() const { return history_.CanUndo(); }
  bool CanRedo() const { return history_.CanRedo(); }
  /// Reverts the last step: its text goes back in the typing colour of its
  /// place, an empty selection follows it, and the text-changed hook runs.
  void Undo();
  /// Repeats the step last undone, the same way.
  void Redo();
  void ClearUndo() { history_.Clear(); }
  /// The bound of the undo history in bytes (UndoHistory::kDefaultMaxBytes,
  /// 64 MiB, unless set); beyond it the oldest steps are forgotten.
  std::size_t UndoByteLimit() const { return history_.MaxBytes(); }
  void UndoByteLimit(std::size_t bytes) { history_.SetMaxBytes(bytes); }
  /// Bytes the undo history holds now.
  std::size_t UndoByteSize() const { return history_.ByteSize(); }
  /// Ends the current step: the next typed character starts a new one.
  void CloseUndoStep() { history_.CloseStep(); }

  // --- window-system side ---

  /// Delivers m through the virtual WndProc, as the window system does.
  void SendMessage(Message& m) { WndProc(m); }
  /// Marks the whole area invalid (it needs painting).
  void Invalidate() {
    invalid_ = true;
    if (!Invalidated.empty()) Invalidated();
    if (paintsImmediately_) paintNow();
  }
  bool IsInvalid() const { return invalid_; }
  /// Sends one paint message if the area is invalid, as the window system does
  /// of its own accord.
  void Update();
  /// When on, every change of text or colour is followed at once by a paint
  /// message, as a native control that redraws immediately.
  void PaintsImmediately(bool value) { paintsImmediately_ = value; }
  bool PaintsImmediately() const { return paintsImmediately_; }
  /// Paints done by the base's WndProc so far.
  int PaintCount() const { return paintCount_; }
  /// The renderers views attach; called by each paint the base performs.
  /// With several views on one box, each renders only the paint it asked for.
  Event<const RichTextBox&> Paint;
  /// Called whenever the area becomes invalid, so views can schedule a paint.
  Event<> Invalidated;

 protected:
  /// Names the colours the text-changed hook of a derived box gives characters
  /// (read through the pointers at every edit, so they may change), so that
  /// an edit makes room for them in the palette before it changes the text and
  /// the hook's colouring cannot run out of room half-way.
  void TextChangeColors(std::vector<const Color*> colors);

  /// Called after every change of the text, and only then. Calls the TextChanged
  /// listeners.
  virtual void OnTextChanged(const EventArgs& e);
  /// Receives every message. The paint message is painted: the Paint
  /// listeners render the model, PaintCount() rises and the area becomes valid. Every
  /// other message gets the default handling (Result 0).
  virtual void WndProc(Message& m);

  /// Colours [start, start + length) base and then each run its own colour
  /// (read as the run is coloured), giving the colours that selecting the
  /// range and colouring it base, then selecting each run and colouring it,
  /// would give, with the selection and the typing colour left alone. The
  /// range is reported (and invalidated) as the selection write would, the
  /// runs together as one change after it. The range lies inside the text and
  /// the runs inside the range, in increasing order. For a derived control
  /// that recolours a line whole.
  void ColorRange(int32_t start, int32_t length, Color base, std::span<const ColorRun> runs);

 private:
  /// Makes sure the palette holds insertColor and every colour of
  /// textChangeColors_; throws std::length_error, with nothing changed, when
  /// it cannot.
  void reserveColors(Color insertColor);
  /// Replaces [start, start + length) with text in color and reports the
  /// change; the one path by which the text changes after construction
  /// (Text() aside). Throws before any change or not at all.
  TextChange editText(int32_t start, int32_t length, std::u16string_view text, Color color);
  /// Ends an edit: the area is invalid, the text-changed hook runs, then the
  /// Edited listeners.
  void finishEdit(const TextChange& change);
  /// Replaces [start, start + length) with the text of an undo step as an edit
  /// of the user's, moves the history's cursor (back when undoing), leaves an
  /// empty selection after the text and calls the text-changed hook.
  void applyStep(int32_t start, int32_t length, std::u16string_view text, bool undoing);
  /// Tells the Changed listeners; returns change.
  const TextChange& reportChange(const TextChange& change) const {
    if (!Changed.empty()) Changed(change);
    return change;
  }
  /// Sets the selection (clamped) and resets the typing colour. Inline, as
  /// a recolouring writes the selection a few times per line.
  void setSelection(int32_t start, int32_t length) {
    const int32_t total = model_.Length();
    selectionStart_ = std::clamp(start, 0, total);
    selectionLength_ = std::clamp(length, 0, total - selectionStart_);
    typingColor_.reset();
  }
  /// SelectionColor on a selection that is not empty.
  void colorSelection(Color color);
  /// Records a change of text or colour: invalid, and painted now if asked.
  void changed() { Invalidate(); }
  /// Sends one paint message.
  void paintNow();
  /// The colour the next inserted text takes.
  Color typingColor() const;

  TextModel model_;
  int32_t selectionStart_ = 0;
  int32_t selectionLength_ = 0;
  /// Set by SelectionColor on an empty selection; reset by every selection
  /// write, after which the typing colour is that of the character before the
  /// selection start. That character cannot be recoloured while the selection
  /// stays (a coloured selection never covers it), so reading it when needed
  /// gives the colour it had at the write.
  std::optional<Color> typingColor_;
  bool invalid_ = false;
  bool paintsImmediately_ = false;
  int paintCount_ = 0;
  UndoHistory history_;
  std::vector<const Color*> textChangeColors_;  ///< each points to a colour that lives as long as the box
};

}  // namespace Forms
