// EditingCore: moves, selections and edits as commands on a box's one caret and selection.
#include "forms/editing_core.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "forms/char_classes.h"
#include "forms/text_navigation.h"

namespace Forms {
namespace {

// The blanks that Newline copies, MoveHome skips and Type looks for before a brace. A line break
// is not among them, so a run of blanks ends at its line's end.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// A count below zero gives an empty string instead of wrapping round to a huge size.
std::u16string spaces(int64_t n) { return std::u16string(static_cast<std::size_t>(std::max<int64_t>(n, 0)), u' '); }

/// The characters of one line of a block being re-indented, and what the
/// re-indenting does to its start: `cut` characters removed, `add` put in.
struct LineEdit {
  std::u16string text;  ///< the line as it was, without its "\n"
  int32_t cut = 0;
  std::u16string add;
};

/// Where a caret at column c of a line goes when the line's start loses
/// `cut` characters and gains `added`: one at the line's very start stays
/// there while nothing is cut, so a selection of whole lines stays whole.
int32_t shiftedColumn(int32_t c, int32_t cut, int32_t added) {
  // With nothing cut and 4 added, column 0 stays at 0 and column 3 goes to 7. With 4 cut and
  // nothing added, column 2 lies inside the cut and lands on 0.
  if (c == 0 && cut == 0) return 0;
  return std::max(0, c - cut) + added;
}

}  // namespace

/// Marks the core's own edit for its lifetime, however the edit ends.
class EditingCore::OwnEdit {
 public:
  // The mark is a plain flag and not a count, so two of these must not overlap: the end of the
  // inner one would clear the mark for the outer one too.
  explicit OwnEdit(EditingCore& core) : core_(core) { core_.ownEdit_ = true; }
  ~OwnEdit() { core_.ownEdit_ = false; }
  OwnEdit(const OwnEdit&) = delete;
  OwnEdit& operator=(const OwnEdit&) = delete;

 private:
  EditingCore& core_;
};

// The caret starts at the end of the box's selection and the anchor at its start. Both handlers
// capture this object's address, so the core has to stay where it was built for as long as they
// are attached.
EditingCore::EditingCore(RichTextBox& box)
    : box_(box),
      model_(box.Model()),
      layout_(box.Model()),
      anchor_(box.SelectionStart()),
      caret_(box.SelectionStart() + box.SelectionLength()),
      changes_(box.Changed.Attach([this](const TextChange& change) { follow(change); })),
      edits_(box.Edited.Attach([this](const TextChange& change) { noteEdit(change); })) {}

std::u16string EditingCore::SelectedText() const {
  return model_.Substr(SelectionFirst(), SelectionLast() - SelectionFirst());
}

int32_t EditingCore::CaretLine() const { return model_.LineFromPosition(caret_); }

// --- following the box ---

void EditingCore::follow(const TextChange& change) {
  if (!change.ChangesText()) return;  // colours move no cell and no caret
  // The layout has to follow the core's own edits as well, so this comes before the return below.
  // For those edits the caret is set by replace or replayStep.
  layout_.Changed(change);
  if (ownEdit_) return;
  preferredColumn_ = -1;
  // The unit held in dragFirst_ and dragLast_ is not carried through a host's edit, so a drag by
  // words or lines goes back to characters here.
  dragUnit_ = DragUnit::Character;
  // A host's edit of the selection this core holds (the box's selection is
  // still the one before the edit) leaves the caret after the new text, as
  // the box's own edits do; any other carries the caret and anchor along.
  if (change.kind == TextChange::Kind::Text && box_.SelectionStart() == SelectionFirst() &&
      box_.SelectionLength() == SelectionLast() - SelectionFirst() && change.start == SelectionFirst() &&
      change.removed == SelectionLast() - SelectionFirst()) {
    // If the selection 4 to 7 is replaced by 5 characters, both ends go to 9.
    anchor_ = caret_ = change.start + change.inserted;
    return;
  }
  anchor_ = MapPosition(anchor_, change);
  caret_ = MapPosition(caret_, change);
}

void EditingCore::noteEdit(const TextChange& change) {
  if (!ownEdit_) {
    SelectionChanged();  // a host's edit carried the selection along
    return;
  }
  // Lines are counted in the text as it stands after the change, from the one where the change
  // starts to the one where the inserted text ends.
  const int32_t first = model_.LineFromPosition(change.start);
  const int32_t last = model_.LineFromPosition(change.start + change.inserted);
  lastEdit_.first = lastEdit_.any ? std::min(lastEdit_.first, first) : first;
  lastEdit_.last = lastEdit_.any ? std::max(lastEdit_.last, last) : last;
  lastEdit_.severalLines = lastEdit_.severalLines || change.MovesLines();
  lastEdit_.any = true;
}

// --- the selection ---

void EditingCore::SetSelection(int32_t anchor, int32_t caret) {
  // Unlike moveCaret, this leaves the current undo step open; SelectAll closes it before calling
  // here.
  lastEdit_ = {};
  preferredColumn_ = -1;
  dragUnit_ = DragUnit::Character;
  select(anchor, caret);
}

// The common end of moves, selections and edits. It leaves lastEdit_, preferredColumn_ and
// dragUnit_ alone, so that MoveLines can keep its column and an edit its record; callers reset
// what they need to. The caret may lie before the anchor.
void EditingCore::select(int32_t anchor, int32_t caret) {
  const auto place = [this](int32_t pos) {
    pos = std::clamp(pos, 0, model_.Length());
    // A position between the halves of a surrogate pair moves back to the front of the pair: with
    // a pair at 5 and 6, position 6 becomes 5.
    return pos > 0 && pos < model_.Length() && IsLowSurrogate(model_.CharAt(pos)) &&
                   IsHighSurrogate(model_.CharAt(pos - 1))
               ? pos - 1
               : pos;
  };
  anchor_ = place(anchor);
  caret_ = place(caret);
  writeSelection();
  SelectionChanged();
}

// The box is given a start and a length, so which end is the caret is known only from anchor_ and
// caret_. Select is skipped when the box already holds this range.
void EditingCore::writeSelection() {
  const int32_t first = SelectionFirst();
  const int32_t length = SelectionLast() - first;
  if (box_.SelectionStart() != first || box_.SelectionLength() != length) box_.Select(first, length);
}

void EditingCore::moveCaret(int32_t pos, bool extend) {
  lastEdit_ = {};
  // Ends the undo step, so that typing after a move does not join the typing before it.
  box_.CloseUndoStep();
  preferredColumn_ = -1;
  dragUnit_ = DragUnit::Character;
  select(extend ? anchor_ : pos, pos);
}

// --- moves ---

void EditingCore::MoveCharacter(bool forward, bool extend) {
  // A plain move with a selection collapses it to the edge on that side without a further step:
  // from the selection 3 to 8, back gives 3 and forward gives 8.
  if (!extend && HasSelection()) {
    moveCaret(forward ? SelectionLast() : SelectionFirst(), false);
    return;
  }
  moveCaret(forward ? NextCharacter(model_, caret_) : PreviousCharacter(model_, caret_), extend);
}

void EditingCore::MoveWord(bool forward, bool extend) {
  moveCaret(forward ? NextWordBoundary(model_, caret_) : PreviousWordBoundary(model_, caret_), extend);
}

// Does the work of moveCaret itself, because moveCaret would forget preferredColumn_.
void EditingCore::MoveLines(int32_t lines, bool extend) {
  lastEdit_ = {};
  box_.CloseUndoStep();
  // A negative value means that no column is remembered. The first vertical move stores it and
  // later ones reuse it, so a caret from column 20 that crosses a short line returns to column 20
  // on the next long one.
  if (preferredColumn_ < 0) preferredColumn_ = layout_.ColumnOf(caret_);
  // The sum is taken in 64 bits, so a very large count of lines cannot overflow. A target above
  // the first line leaves pos at 0, and one past the last line goes to the end of the text.
  const int64_t line = static_cast<int64_t>(CaretLine()) + lines;
  int32_t pos = 0;
  if (line >= model_.LineCount()) {
    pos = model_.Length();
  } else if (line >= 0) {
    pos = layout_.PositionAtColumn(static_cast<int32_t>(line), preferredColumn_);
  }
  dragUnit_ = DragUnit::Character;
  select(extend ? anchor_ : pos, pos);
}

void EditingCore::MoveHome(bool extend) {
  const int32_t line = CaretLine();
  const int32_t start = model_.LineStart(line);
  const int32_t firstNonBlank = start + static_cast<int32_t>(indentationOf(line).size());
  // Repeated calls alternate between the two places. On a line that starts at 100 with 4 blanks, a
  // caret at 110 goes to 104, then to 100, then to 104 again.
  moveCaret(caret_ == firstNonBlank ? start : firstNonBlank, extend);
}

void EditingCore::MoveEnd(bool extend) { moveCaret(model_.LineEnd(CaretLine()), extend); }
void EditingCore::MoveToStart(bool extend) { moveCaret(0, extend); }
void EditingCore::MoveToEnd(bool extend) { moveCaret(model_.Length(), extend); }
void EditingCore::MoveTo(int32_t pos, bool extend) { moveCaret(pos, extend); }

// --- selection by unit ---

void EditingCore::SelectAll() {
  box_.CloseUndoStep();
  SetSelection(0, model_.Length());
}

void EditingCore::SelectWord(int32_t pos) {
  lastEdit_ = {};
  box_.CloseUndoStep();
  const auto [first, last] = WordAt(model_, pos);
  selectUnit(first, last, DragUnit::Word);
}

void EditingCore::SelectLine(int32_t pos) {
  lastEdit_ = {};
  box_.CloseUndoStep();
  const int32_t line = model_.LineFromPosition(std::clamp(pos, 0, model_.Length()));
  const int32_t first = model_.LineStart(line);
  // The selection takes in the line break by ending at the start of the next line; the last line
  // has no next one and stops at its own end.
  const int32_t last = line + 1 < model_.LineCount() ? model_.LineStart(line + 1) : model_.LineEnd(line);
  selectUnit(first, last, DragUnit::Line);
}

// Keeps the unit's bounds as well as selecting it, since DragTo needs them to hold the first word
// or line selected whichever way the drag goes.
void EditingCore::selectUnit(int32_t first, int32_t last, DragUnit unit) {
  preferredColumn_ = -1;
  select(first, last);
  dragUnit_ = unit;
  dragFirst_ = first;
  dragLast_ = last;
}

void EditingCore::DragTo(int32_t pos) {
  lastEdit_ = {};
  pos = std::clamp(pos, 0, model_.Length());
  if (dragUnit_ == DragUnit::Character) {
    select(anchor_, pos);
    return;
  }
  int32_t first = pos;
  int32_t last = pos;
  if (dragUnit_ == DragUnit::Word) {
    std::tie(first, last) = WordAt(model_, pos);
  } else {
    const int32_t line = model_.LineFromPosition(pos);
    first = model_.LineStart(line);
    last = line + 1 < model_.LineCount() ? model_.LineStart(line + 1) : model_.LineEnd(line);
  }
  // The anchor changes sides so that the first unit stays covered. With a first word at 10 to 15,
  // dragging into a word at 2 to 6 puts the anchor at 15 and the caret at 2; dragging into one at
  // 20 to 24 gives 10 and 24.
  if (first < dragFirst_) {
    select(dragLast_, first);
  } else {
    select(dragFirst_, std::max(last, dragLast_));
  }
}

// --- edits ---

bool EditingCore::replace(int32_t start, int32_t length, std::u16string_view text, bool ownStep) {
  // Every edit except undo and redo goes through here. With nothing to remove or insert it returns
  // before the box or its undo step is touched. It does not clear lastEdit_, which the caller must
  // have done.
  if (text.empty() && length == 0) return false;
  {
    const OwnEdit edit(*this);
    // Closing the step on both sides makes the edit an undo step of its own; without ownStep the
    // box is free to merge it with its neighbours.
    if (ownStep) box_.CloseUndoStep();
    // The box replaces whatever it has selected, so its selection must first be exactly the range
    // to go.
    if (box_.SelectionStart() != start || box_.SelectionLength() != length) box_.Select(start, length);
    box_.SelectedText(text);
    if (ownStep) box_.CloseUndoStep();
  }
  preferredColumn_ = -1;
  dragUnit_ = DragUnit::Character;
  const int32_t caret = start + static_cast<int32_t>(text.size());
  // The caret collapses behind the new text. Callers that want another selection must save its
  // place before calling and select it afterwards.
  select(caret, caret);
  return true;
}

bool EditingCore::Type(std::u16string_view text) {
  lastEdit_ = {};
  // Empty text changes nothing even when there is a selection; Insert with empty text deletes the
  // selection.
  if (text.empty()) return false;
  const int32_t first = SelectionFirst();
  const int32_t last = SelectionLast();
  const int32_t line = model_.LineFromPosition(first);
  const int32_t lineStart = model_.LineStart(line);
  // Applies to a lone brace typed after at least one character of the line, with a selection, if
  // any, that ends on the same line.
  if (text == u"}" && first > lineStart && last <= model_.LineEnd(line)) {
    const std::u16string before = model_.Substr(lineStart, first - lineStart);
    if (std::all_of(before.begin(), before.end(), isBlank)) {
      // A closing brace on a line of its own goes back to the previous stop.
      const int64_t width = ColumnsOf(before);
      // With an indent width of 4, a width of 8 or 6 goes back to 4... and a width of 4 goes to 0.
      // The whole indentation is rewritten, so tabs in it become spaces.
      const int64_t stop = (width - 1) / indentWidth_ * indentWidth_;
      return replace(lineStart, last - lineStart, spaces(stop) + u"}", false);
    }
  }
  if (overwrite_ && !HasSelection() && text.find(u'\n') == std::u16string_view::npos) {
    // As many characters as were typed give way, up to the line's end.
    int32_t end = caret_;
    const int32_t lineEnd = model_.LineEnd(line);
    // Counts characters, not code units, so a typed surrogate pair replaces one character. Typing
    // two characters with one left on the line replaces that one and adds the other, and the line
    // break stays.
    for (std::size_t i = 0; i < text.size() && end < lineEnd; i += static_cast<std::size_t>(DecodeAt(text, i).units)) {
      end = NextCharacter(model_, end);
    }
    return replace(caret_, end - caret_, text, false);
  }
  return replace(first, last - first, text, false);
}

bool EditingCore::Newline() {
  lastEdit_ = {};
  const int32_t first = SelectionFirst();
  const int32_t line = model_.LineFromPosition(first);
  const int32_t lineStart = model_.LineStart(line);
  // Just the part of the line before the selection counts, so Enter in the middle of the
  // indentation copies the blanks to the left of the caret and no more.
  const std::u16string before = model_.Substr(lineStart, first - lineStart);
  std::u16string inserted = u"\n";
  std::size_t blanks = 0;
  while (blanks < before.size() && isBlank(before[blanks])) ++blanks;
  inserted.append(before, 0, blanks);
  const std::size_t end = before.find_last_not_of(u" \t");
  // The copied blanks keep their tabs, and a line that ends in an open brace before the caret adds
  // one indent: after 2 blanks and an indent width of 4, the new line starts with 6.
  if (end != std::u16string::npos && before[end] == u'{') inserted += spaces(indentWidth_);
  return replace(first, SelectionLast() - first, inserted, false);
}

bool EditingCore::Tab() {
  lastEdit_ = {};
  // Fills up to the next stop: with an indent width of 4, column 6 gets 2 spaces and column 8 gets
  // 4.
  if (!HasSelection()) return replace(caret_, 0, spaces(indentWidth_ - CaretColumn() % indentWidth_), false);
  // Plain variables, not a structured binding: the lambda below takes them.
  const std::pair<int32_t, int32_t> lines = selectedLines();
  const int32_t first = lines.first;
  const int32_t last = lines.second;
  std::vector<LineEdit> edits;
  for (int32_t i = first; i <= last; ++i) {
    LineEdit e;
    e.text = model_.Substr(model_.LineStart(i), model_.LineEnd(i) - model_.LineStart(i));
    if (!e.text.empty()) e.add = spaces(indentWidth_);  // an empty line stays empty
    edits.push_back(std::move(e));
  }
  // The block is put together and replaced at once: one step, one edit.
  std::u16string block;
  for (std::size_t k = 0; k < edits.size(); ++k) {
    if (k > 0) block += u'\n';
    block += edits[k].add;
    block += edits[k].text;
  }
  // Both ends are saved as line and column before the edit, because replace moves them. The block
  // keeps its number of lines, so the line numbers still hold afterwards.
  const int32_t anchorLine = model_.LineFromPosition(anchor_);
  const int32_t caretLine = CaretLine();
  const int32_t anchorColumn = anchor_ - model_.LineStart(anchorLine);
  const int32_t caretColumn = caret_ - model_.LineStart(caretLine);
  // False when the selection covers no more than the break of an empty line, which leaves nothing
  // to indent.
  if (!replaceLines(first, last, block)) return false;
  const auto at = [&](int32_t line, int32_t column) {
    if (line > last) return model_.LineStart(line);  // the line below, where a selection of whole lines ends
    const LineEdit& e = edits[static_cast<std::size_t>(line - first)];
    return model_.LineStart(line) + shiftedColumn(column, e.cut, static_cast<int32_t>(e.add.size()));
  };
  select(at(anchorLine, anchorColumn), at(caretLine, caretColumn));
  return true;
}

bool EditingCore::Unindent() {
  lastEdit_ = {};
  const std::pair<int32_t, int32_t> lines = HasSelection() ? selectedLines() : std::pair{CaretLine(), CaretLine()};
  const int32_t first = lines.first;
  const int32_t last = lines.second;
  std::vector<LineEdit> edits;
  bool any = false;
  for (int32_t i = first; i <= last; ++i) {
    LineEdit e;
    e.text = model_.Substr(model_.LineStart(i), model_.LineEnd(i) - model_.LineStart(i));
    // One leading tab counts as a whole indent. Otherwise up to indentWidth_ spaces go, stopping
    // at the first other character, so two spaces before a tab lose just the spaces.
    if (!e.text.empty() && e.text[0] == u'\t') {
      e.cut = 1;
    } else {
      while (e.cut < indentWidth_ && e.cut < static_cast<int32_t>(e.text.size()) &&
             e.text[static_cast<std::size_t>(e.cut)] == u' ') {
        ++e.cut;
      }
    }
    any = any || e.cut > 0;
    edits.push_back(std::move(e));
  }
  // With no line to shorten, the box and its undo steps are left untouched.
  if (!any) return false;
  std::u16string block;
  for (std::size_t k = 0; k < edits.size(); ++k) {
    if (k > 0) block += u'\n';
    block.append(edits[k].text, static_cast<std::size_t>(edits[k].cut));
  }
  const int32_t anchorLine = model_.LineFromPosition(anchor_);
  const int32_t caretLine = CaretLine();
  const int32_t anchorColumn = anchor_ - model_.LineStart(anchorLine);
  const int32_t caretColumn = caret_ - model_.LineStart(caretLine);
  if (!replaceLines(first, last, block)) return false;
  const auto at = [&](int32_t line, int32_t column) {
    if (line > last) return model_.LineStart(line);
    const LineEdit& e = edits[static_cast<std::size_t>(line - first)];
    return model_.LineStart(line) + shiftedColumn(column, e.cut, 0);
  };
  select(at(anchorLine, anchorColumn), at(caretLine, caretColumn));
  return true;
}

// The range stops before the break of the last line, so the text passed in must join its lines
// with "\n" and have none at its end.
bool EditingCore::replaceLines(int32_t first, int32_t last, std::u16string_view lines) {
  const int32_t start = model_.LineStart(first);
  return replace(start, model_.LineEnd(last) - start, lines, true);
}

std::pair<int32_t, int32_t> EditingCore::selectedLines() const {
  const int32_t first = model_.LineFromPosition(SelectionFirst());
  int32_t last = model_.LineFromPosition(SelectionLast());
  if (last > first && model_.LineStart(last) == SelectionLast()) --last;
  return {first, last};
}

std::u16string EditingCore::indentationOf(int32_t line) const {
  const int32_t start = model_.LineStart(line);
  const int32_t end = model_.LineEnd(line);
  int32_t pos = start;
  while (pos < end && isBlank(model_.CharAt(pos))) ++pos;
  return model_.Substr(start, pos - start);
}

bool EditingCore::DeleteCharacter(bool forward) {
  return deleteSelectionOrUpTo(forward ? NextCharacter(model_, caret_) : PreviousCharacter(model_, caret_));
}

bool EditingCore::DeleteWord(bool forward) {
  return deleteSelectionOrUpTo(forward ? NextWordBoundary(model_, caret_) : PreviousWordBoundary(model_, caret_));
}

bool EditingCore::deleteSelectionOrUpTo(int32_t other) {
  // Reached with a target on either side of the caret, which matters only when nothing is
  // selected. At an end of the text the target equals the caret, the length is 0 and replace
  // returns false.
  lastEdit_ = {};
  box_.CloseUndoStep();
  if (HasSelection()) return replace(SelectionFirst(), SelectionLast() - SelectionFirst(), u"", false);
  const int32_t first = std::min(other, caret_);
  return replace(first, std::max(other, caret_) - first, u"", false);
}

bool EditingCore::Insert(std::u16string_view text) {
  lastEdit_ = {};
  return replace(SelectionFirst(), SelectionLast() - SelectionFirst(), text, true);
}

// The first pass decides for the block as a whole, the second rewrites it. One unwrapped line
// makes every line with text get a pair, even those already wrapped; the next toggle then takes
// one pair off each and restores the block.
bool EditingCore::ToggleComment(std::u16string_view open, std::u16string_view close) {
  lastEdit_ = {};
  const auto [first, last] = HasSelection() ? selectedLines() : std::pair{CaretLine(), CaretLine()};
  std::vector<std::u16string> lines;
  bool allWrapped = true;
  bool anyText = false;
  for (int32_t i = first; i <= last; ++i) {
    std::u16string text = model_.Substr(model_.LineStart(i), model_.LineEnd(i) - model_.LineStart(i));
    const std::size_t from = text.find_first_not_of(u" \t");
    if (from != std::u16string::npos) {
      anyText = true;
      const std::size_t to = text.find_last_not_of(u" \t") + 1;
      const std::u16string_view body = std::u16string_view(text).substr(from, to - from);
      if (body.size() < open.size() + close.size() || !body.starts_with(open) || !body.ends_with(close)) {
        allWrapped = false;
      }
    }
    lines.push_back(std::move(text));
  }
  if (!anyText) return false;
  std::u16string block;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) block += u'\n';
    std::u16string& text = lines[k];
    const std::size_t from = text.find_first_not_of(u" \t");
    if (from == std::u16string::npos) {
      block += text;
      continue;
    }
    const std::size_t to = text.find_last_not_of(u" \t") + 1;
    if (allWrapped) {
      // The closing mark is handled before the opening one, here and below, because a change at
      // from would shift to.
      text.erase(to - close.size(), close.size());
      text.erase(from, open.size());
    } else {
      text.insert(to, close);
      text.insert(from, open);
    }
    block += text;
  }
  const bool selected = HasSelection();
  const int32_t line = CaretLine();
  // A caret without a selection returns to this column, not to the same character: wrapping the
  // line moves the text under it.
  const int64_t column = CaretColumn();
  if (!replaceLines(first, last, block)) return false;
  if (selected) {
    select(model_.LineStart(first), model_.LineEnd(last));
  } else {
    const int32_t pos = layout_.PositionAtColumn(line, column);
    select(pos, pos);
  }
  return true;
}

bool EditingCore::ConvertTabsToSpaces() {
  lastEdit_ = {};
  const std::u16string text = model_.Substr(0, model_.Length());
  if (text.find(u'\t') == std::u16string::npos) return false;
  std::u16string out;
  out.reserve(text.size());
  int64_t column = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Decoded d = DecodeAt(text, i);
    if (d.code == u'\t') {
      // The column is followed through the line so that each tab gets its true width: one at
      // column 5 with the next stop at 8 becomes 3 spaces.
      const int64_t next = ColumnAfter(column, d.code);
      out += spaces(next - column);
      column = next;
    } else {
      out.append(text, i, static_cast<std::size_t>(d.units));
      column = d.code == u'\n' ? 0 : ColumnAfter(column, d.code);
    }
    i += static_cast<std::size_t>(d.units);
  }
  // Expanding tabs changes offsets but neither lines nor columns, so the caret is kept as a line
  // and a column. A selection is not restored.
  const int32_t line = CaretLine();
  const int64_t caretColumn = CaretColumn();
  if (!replace(0, model_.Length(), out, true)) return false;
  const int32_t pos = layout_.PositionAtColumn(line, caretColumn);
  select(pos, pos);
  return true;
}

bool EditingCore::Undo() { return replayStep(&RichTextBox::CanUndo, &RichTextBox::Undo); }

bool EditingCore::Redo() { return replayStep(&RichTextBox::CanRedo, &RichTextBox::Redo); }

bool EditingCore::replayStep(bool (RichTextBox::*can)() const, void (RichTextBox::*step)()) {
  lastEdit_ = {};
  if (!(box_.*can)()) return false;
  {
    // Under the mark, follow updates the layout but leaves the caret alone, and noteEdit gathers
    // the lines the step touched. The caret is then taken from the end of the selection that the
    // box has after the step.
    const OwnEdit edit(*this);
    (box_.*step)();
  }
  const int32_t caret = box_.SelectionStart() + box_.SelectionLength();
  preferredColumn_ = -1;
  select(caret, caret);
  return true;
}

}  // namespace Forms
