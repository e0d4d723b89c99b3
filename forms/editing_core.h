// EditingCore: the caret, the selection and the editing commands of a rich-text box, apart from any widget.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "forms/event.h"
#include "forms/line_layout.h"
#include "forms/rich_text_box.h"
#include "forms/text_change.h"

namespace Forms {

/// What a command did to the text, as a widget reports it to its host.
enum class EditKind { Typing, Deletion, Paste, Cut, Undo, Redo, InputMethod, Indent };

/// The lines of the current text that the last command's edits changed.
struct EditedLines {
  bool any = false;           ///< the command changed the text
  bool severalLines = false;  ///< it removed or inserted a line break
  int32_t first = 0;
  int32_t last = -1;
};

/// The one caret and selection of a box (an anchor and a moving end) and the
/// commands of an editor as plain functions of them: moves by character,
/// word, line, page and document, Home between the first non-blank and the
/// line's start, selection by word and by line, typing over a selection or
/// in overwrite mode, Enter that keeps the indentation and indents after
/// "{", "}" that unindents a line of blanks, Tab and Shift+Tab that indent
/// and unindent the selected lines, deletion by character and by word, undo
/// and redo. A widget maps its keys and mouse to these and draws; nothing here
/// knows a toolkit.
///
/// Every selection the core holds is written into the box through its
/// selection calls, and every edit goes through the box's SelectedText, Undo
/// or Redo, so the box's text-changed hook runs as for any edit. A
/// recolouring moves the box's selection, never this one; an edit by anyone
/// else (a host's replace, a new text) carries the caret and anchor along.
///
/// Invariants: 0 <= anchor_, caret_ <= the text's length, neither between the
/// halves of a surrogate pair.
class EditingCore {
 public:
  /// Listens to box's changes while it lives; box outlives it.
  explicit EditingCore(RichTextBox& box);
  EditingCore(const EditingCore&) = delete;
  EditingCore& operator=(const EditingCore&) = delete;

  const RichTextBox& Box() const { return box_; }
  /// The columns of the box's text (a tab reaches its stop, a wide character takes two cells).
  const LineLayout& Layout() const { return layout_; }

  // --- the selection ---

  int32_t Caret() const { return caret_; }
  int32_t Anchor() const { return anchor_; }
  int32_t SelectionFirst() const { return caret_ < anchor_ ? caret_ : anchor_; }
  int32_t SelectionLast() const { return caret_ < anchor_ ? anchor_ : caret_; }
  bool HasSelection() const { return anchor_ != caret_; }
  std::u16string SelectedText() const;
  /// The caret's line, and its column in the line layout, both from 0.
  int32_t CaretLine() const;
  int64_t CaretColumn() const { return layout_.ColumnOf(caret_); }
  /// Selects from anchor to caret (each clamped, never inside a surrogate pair).
  void SetSelection(int32_t anchor, int32_t caret);

  // --- settings ---

  /// The indentation unit and Tab's stop: 2 or 4 columns; any other value is taken as 4.
  int IndentWidth() const { return indentWidth_; }
  void SetIndentWidth(int columns) { indentWidth_ = columns == 2 ? 2 : 4; }
  /// In overwrite mode a typed character replaces the one after the caret
  /// (not a line break); Insert toggles it.
  bool Overwrite() const { return overwrite_; }
  void SetOverwrite(bool on) { overwrite_ = on; }

  // --- moves: each extends the selection when `extend`, else collapses it ---

  /// Left or right by one character; without extend, a selection collapses to
  /// the side moved to.
  void MoveCharacter(bool forward, bool extend);
  /// Left or right to the word boundary (Ctrl+Left, Ctrl+Right).
  void MoveWord(bool forward, bool extend);
  /// Up or down by `lines` (negative up), keeping the column the run of
  /// vertical moves began at; beyond the first or last line, to the text's start or end.
  void MoveLines(int32_t lines, bool extend);
  /// Home: to the line's first non-blank, or to its start when already there.
  void MoveHome(bool extend);
  void MoveEnd(bool extend);
  void MoveToStart(bool extend);
  void MoveToEnd(bool extend);
  /// To pos, as a click puts the caret (extend: Shift+click).
  void MoveTo(int32_t pos, bool extend);

  // --- selection by unit ---

  void SelectAll();
  /// The word around pos (a double-click).
  void SelectWord(int32_t pos);
  /// The line of pos with its line break (a triple-click).
  void SelectLine(int32_t pos);
  /// Drags the selection's moving end to pos in whole words or lines when the
  /// drag began by selecting one (SelectWord, SelectLine), else to pos itself.
  void DragTo(int32_t pos);

  // --- edits: each returns true when it changed the text ---

  /// Typing: text replaces the selection (or, in overwrite mode, the
  /// character after the caret); a "}" typed where only blanks stand before
  /// it on its line takes one indentation unit from them.
  bool Type(std::u16string_view text);
  /// Enter: a line break and the line's indentation, one unit more after "{".
  bool Newline();
  /// Tab: with a selection, indents every line it touches by one unit; else
  /// spaces up to the next stop.
  bool Tab();
  /// Shift+Tab: takes one unit of indentation (spaces, or one tab) from every
  /// line the selection touches, or from the caret's line.
  bool Unindent();
  /// Backspace and Delete: the selection, or one character (or word) before or after the caret.
  bool DeleteCharacter(bool forward);
  bool DeleteWord(bool forward);
  /// Replaces the selection with text as one step of its own (paste, drop,
  /// an input method's commit), the caret after it.
  bool Insert(std::u16string_view text);
  /// Wraps every line the selection touches in open ... close, after its
  /// indentation, or unwraps them when every non-blank one is wrapped so; one step.
  bool ToggleComment(std::u16string_view open, std::u16string_view close);
  /// Every tab of the text becomes the spaces up to its stop; one step, the
  /// caret kept on its line and column.
  bool ConvertTabsToSpaces();
  bool Undo();
  bool Redo();

  /// The lines the last command changed (none after a move or a selection).
  const EditedLines& LastEdit() const { return lastEdit_; }

  /// After every change of the selection this core holds (a move, an edit, a
  /// host's edit carrying it along).
  Event<> SelectionChanged;

 private:
  /// Runs the box's Undo or Redo (when `can` says there is a step) as an edit
  /// of this core's own, and leaves an empty selection after its text.
  bool replayStep(bool (RichTextBox::*can)() const, void (RichTextBox::*step)());
  class OwnEdit;
  enum class DragUnit { Character, Word, Line };

  /// Follows a change of the box's text: an edit by anyone else carries the
  /// selection along.
  void follow(const TextChange& change);
  /// Notes the lines an edit of this core's own changed.
  void noteEdit(const TextChange& change);
  /// Sets the selection, writes it into the box and tells the listeners.
  void select(int32_t anchor, int32_t caret);
  /// Deletes the selection, or without one what lies between the caret and other.
  bool deleteSelectionOrUpTo(int32_t other);
  /// Selects [first, last) as a whole word or line, the unit a drag then extends by.
  void selectUnit(int32_t first, int32_t last, DragUnit unit);
  /// Writes the selection into the box if the box's differs.
  void writeSelection();
  /// Moves the caret to pos (extending or collapsing) and forgets the column
  /// of vertical moves.
  void moveCaret(int32_t pos, bool extend);
  /// Replaces [start, start + length) with text as the box's edit of a
  /// selection; leaves the caret after the new text. One undo step of its own
  /// when `ownStep`, else one that typing may join.
  bool replace(int32_t start, int32_t length, std::u16string_view text, bool ownStep);
  /// Replaces the lines first to last (whole, without the last line's break)
  /// with `lines`, as one step, and selects anchor to caret given as (line
  /// offset from first, column) pairs after it.
  bool replaceLines(int32_t first, int32_t last, std::u16string_view lines);
  /// The lines the selection touches: a selection that ends at a line's
  /// start does not take that line.
  std::pair<int32_t, int32_t> selectedLines() const;
  /// The leading blanks of line, as characters.
  std::u16string indentationOf(int32_t line) const;

  RichTextBox& box_;
  const TextModel& model_;
  LineLayout layout_;
  int32_t anchor_ = 0;
  int32_t caret_ = 0;
  int64_t preferredColumn_ = -1;  ///< column kept by vertical moves; -1 when none
  int indentWidth_ = 4;
  bool overwrite_ = false;
  bool ownEdit_ = false;  ///< the change in progress is this core's edit
  DragUnit dragUnit_ = DragUnit::Character;
  int32_t dragFirst_ = 0;  ///< the word or line a drag by unit began with
  int32_t dragLast_ = 0;
  EditedLines lastEdit_;
  Event<const TextChange&>::Subscription changes_;
  Event<const TextChange&>::Subscription edits_;
};

}  // namespace Forms
