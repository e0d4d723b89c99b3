// FindBar: two rows of fields and buttons; matches found through TextMatcher, replacing through the owner.
#include "find_bar.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <string>

#include "forms/qt/rich_text_view.h"
#include "match_overlay.h"

namespace Editor {
namespace {

// QString holds UTF-16 and size() counts its code units, so the copy is unit for unit: a character
// outside the basic plane stays two units, and the explicit length keeps any null inside the text.
std::u16string utf16(const QString& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

/// Up to this many characters the matches follow each change at once; beyond, a moment later.
constexpr int32_t kRefreshAtOnce = 1 << 16;
// Each start() of the single-shot timer begins the wait anew, so changes less than 150 ms apart
// end in one search. A text of 65536 characters is still searched at once, one of 65537 waits.
constexpr int kRefreshLaterMs = 150;

}  // namespace

// The bar keeps a reference to the view, which must outlive it. The widgets made here without a
// parent get one when the layouts take them in.
FindBar::FindBar(Forms::RichTextView& view, ReplaceFunction replace, QWidget* parent)
    : QWidget(parent),
      view_(view),
      replaceText_(std::move(replace)),
      find_(new QLineEdit),
      replace_(new QLineEdit),
      matchCase_(new QCheckBox(tr("Match &case"))),
      wholeWord_(new QCheckBox(tr("&Whole word"))),
      regularExpression_(new QCheckBox(tr("Regular e&xpression"))),
      note_(new QLabel),
      replaceRow_(new QWidget),
      overlay_(new MatchOverlay(view)) {
  find_->setPlaceholderText(tr("Find"));
  replace_->setPlaceholderText(tr("Replace with"));
  regularExpression_->setToolTip(tr("Qt's regular expressions (PCRE2); \\1 in the replacement is the first group"));
  auto* next = new QPushButton(tr("&Next"));
  auto* previous = new QPushButton(tr("&Previous"));
  auto* replaceOne = new QPushButton(tr("&Replace"));
  auto* replaceAll = new QPushButton(tr("Replace &all"));
  auto* close = new QToolButton;
  close->setText(QStringLiteral("\u2715"));
  close->setToolTip(tr("Close (Esc)"));
  // In a dialog, Enter would also press an auto-default button; here Enter belongs to the two
  // fields' returnPressed handlers.
  for (QPushButton* b : {next, previous, replaceOne, replaceAll}) b->setAutoDefault(false);
  note_->setObjectName(QStringLiteral("findNote"));
  // From here on the overlay's visibility follows the bar's, through showEvent and hideEvent.
  overlay_->hide();

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->addWidget(find_, 0, 0);
  grid->addWidget(next, 0, 1);
  grid->addWidget(previous, 0, 2);
  grid->addWidget(matchCase_, 0, 3);
  grid->addWidget(wholeWord_, 0, 4);
  grid->addWidget(regularExpression_, 0, 5);
  grid->addWidget(note_, 0, 6);
  grid->addWidget(close, 0, 7);
  // The replace field and its buttons sit in a widget of their own, so that Open can show or hide
  // the whole row with one call.
  auto* row = new QHBoxLayout(replaceRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(replace_);
  row->addWidget(replaceOne);
  row->addWidget(replaceAll);
  row->addStretch();
  grid->addWidget(replaceRow_, 1, 0, 1, 8);
  grid->setColumnStretch(0, 1);
  QWidget::setTabOrder(find_, replace_);

  refresh_.setSingleShot(true);
  connect(&refresh_, &QTimer::timeout, this, &FindBar::refresh);
  connect(next, &QPushButton::clicked, this, [this] { Find(true); });
  connect(previous, &QPushButton::clicked, this, [this] { Find(false); });
  connect(replaceOne, &QPushButton::clicked, this, [this] { ReplaceOne(); });
  connect(replaceAll, &QPushButton::clicked, this, [this] { ReplaceAll(); });
  connect(close, &QToolButton::clicked, this, [this] {
    hide();
    view_.setFocus();
  });
  connect(find_, &QLineEdit::returnPressed, this, [this] { Find(true); });
  connect(replace_, &QLineEdit::returnPressed, this, [this] { ReplaceOne(); });
  // Matches are marked while the text to find is typed.
  const auto again = [this] {
    // Marked stale before the timer fires, so that a Find in between searches anew through
    // Matches() instead of using the old list. The zero delay lets several changes made in one go
    // share a single refresh.
    matchesStale_ = true;
    refresh_.start(0);
  };
  connect(find_, &QLineEdit::textChanged, this, again);
  for (QCheckBox* option : {matchCase_, wholeWord_, regularExpression_}) connect(option, &QCheckBox::toggled, this, again);
  connect(&view, &Forms::RichTextView::caretMoved, this, [this] {
    // While the matches are stale the count is left alone, since the refresh that follows sets it
    // anyway.
    if (isVisible() && !matchesStale_) showCount();
  });
}

void FindBar::Open(bool replacing) {
  const auto from = std::min(view_.Anchor(), view_.Caret());
  const auto to = std::max(view_.Anchor(), view_.Caret());
  const auto& model = view_.Box().Model();
  // The caret may stand before the anchor, hence the min and max above. With no selection, or one
  // across lines, the find field keeps its former text.
  if (from < to && model.LineFromPosition(from) == model.LineFromPosition(to)) {
    const std::u16string selected = model.Substr(from, to - from);
    find_->setText(QString::fromUtf16(selected.data(), static_cast<qsizetype>(selected.size())));
  }
  replaceRow_->setVisible(replacing);
  show();
  find_->setFocus();
  find_->selectAll();
  // Needed even after setText, which signals nothing when the text is the same, while the view may
  // have changed since the last search. It also stops the timer that a changed text started, so
  // the search runs once.
  refresh();
}

QString FindBar::Note() const { return note_->text(); }

SearchPattern FindBar::pattern() const {
  return {find_->text(), matchCase_->isChecked(), wholeWord_->isChecked(), regularExpression_->isChecked()};
}

// The view returned points into text_ and holds only until the next copy, so don't keep it across
// an edit followed by another call.
QStringView FindBar::text() {
  const auto& model = view_.Box().Model();
  // textCopied_ covers the first call, when a change count of 0 would equal the initial
  // textChange_ and pass for a copy already made.
  if (!textCopied_ || textChange_ != model.ChangeCount()) {
    const std::u16string copy = view_.Box().Text().str();
    text_ = QString::fromUtf16(copy.data(), static_cast<qsizetype>(copy.size()));
    textChange_ = model.ChangeCount();
    textCopied_ = true;
  }
  return text_;
}

const MatchList& FindBar::Matches() {
  if (matchesStale_) refresh();
  return matches_;
}

void FindBar::TextChanged() {
  // A hidden bar only notes the change; the search waits for the next Open or Matches().
  if (!isVisible()) {
    matchesStale_ = true;
    return;
  }
  matchesStale_ = true;
  refresh_.start(view_.Box().TextLength() <= kRefreshAtOnce ? 0 : kRefreshLaterMs);
}

void FindBar::refresh() {
  refresh_.stop();
  // Cleared before showCount, which comes back to Matches() through selectedMatch; with the flag
  // still set, that would call refresh again without end.
  matchesStale_ = false;
  const SearchPattern wanted = pattern();
  if (wanted.text.isEmpty()) {
    // A whole new list also drops the error and the truncated mark of the previous search.
    matches_ = {};
  } else {
    matches_ = TextMatcher(wanted).FindAll(text(), kMatchLimit);
  }
  overlay_->SetMatches(matches_.matches);
  showCount();
}

std::optional<std::size_t> FindBar::selectedMatch() {
  const int64_t from = std::min(view_.Anchor(), view_.Caret());
  const int64_t to = std::max(view_.Anchor(), view_.Caret());
  const auto& all = Matches().matches;
  // The binary search relies on matches sorted by start. With matches 3 to 6 and 10 to 13, a
  // selection of 10 to 13 gives index 1, while 10 to 12 gives nothing because the ends differ.
  const auto it = std::lower_bound(all.begin(), all.end(), from, [](const Match& m, int64_t at) { return m.start < at; });
  if (it == all.end() || it->start != from || it->end() != to) return std::nullopt;
  return static_cast<std::size_t>(it - all.begin());
}

void FindBar::showCount() {
  if (!matches_.error.isEmpty() && !find_->text().isEmpty()) {
    note_->setText(tr("Not an expression: %1").arg(matches_.error));
    return;
  }
  if (find_->text().isEmpty()) {
    note_->clear();
    return;
  }
  const auto count = static_cast<qlonglong>(matches_.matches.size());
  // A list cut at the limit shows its size with a plus, as in "1000000+", since the true number is
  // unknown.
  const QString total = matches_.truncated ? tr("%1+").arg(count) : QString::number(count);
  if (count == 0) {
    note_->setText(tr("No match"));
  } else if (const auto at = selectedMatch()) {
    note_->setText(tr("%1 of %2").arg(static_cast<qlonglong>(*at + 1)).arg(total));
  } else {
    note_->setText(count == 1 && !matches_.truncated ? tr("1 match") : tr("%1 matches").arg(total));
  }
}

bool FindBar::Find(bool forward) {
  const auto& all = Matches().matches;
  if (all.empty()) {
    showCount();
    return false;
  }
  const int64_t from = std::min(view_.Anchor(), view_.Caret());
  const int64_t to = std::max(view_.Anchor(), view_.Caret());
  const Match* chosen = nullptr;
  if (forward) {
    // The first that starts at or after the selection's end (after a match selected, the next one).
    const auto it = std::lower_bound(all.begin(), all.end(), to, [](const Match& m, int64_t at) { return m.start < at; });
    // With matches 0 to 3, 5 to 8 and 9 to 12 and the second one selected, the first start at or
    // after 8 is 9. From the third there is none, so the search wraps to the first.
    chosen = it != all.end() ? &*it : &all.front();
  } else {
    // The last that ends at or before the selection's start.
    const auto it = std::upper_bound(all.begin(), all.end(), from, [](int64_t at, const Match& m) { return at < m.end(); });
    // upper_bound finds the first match that ends after the selection's start, and the one before
    // it is wanted; this needs the ends in ascending order too. With 5 to 8 selected among the
    // matches above, that gives 0 to 3; from 0 to 3 it wraps to the last.
    chosen = it != all.begin() ? &*(it - 1) : &all.back();
  }
  using Position = decltype(view_.Caret());
  view_.SetSelection(static_cast<Position>(chosen->start), static_cast<Position>(chosen->end()));
  showCount();
  return true;
}

bool FindBar::ReplaceOne() {
  // When the selection is no match, nothing is replaced and the call only moves to the next match,
  // which a second call then replaces.
  if (const auto at = selectedMatch()) {
    const Match m = matches_.matches[*at];
    const TextMatcher matcher(pattern());
    // The replacement is built into a string of its own before the owner changes the text, so it
    // doesn't depend on text_ afterwards.
    replaceText_(m.start, m.length, utf16(matcher.Replacement(text(), m, replace_->text())));
    // The old positions no longer fit the edited text, so the matches are found again before Find
    // chooses one.
    refresh();
  }
  return Find(true);
}

int64_t FindBar::ReplaceAll() {
  const TextMatcher matcher(pattern());
  // The refresh puts the expression's error in the note; the text stays untouched.
  if (!matcher.Error().isEmpty()) {
    refresh();
    return 0;
  }
  const QStringView all = text();
  // Searched afresh rather than taken from matches_, which refresh() caps at kMatchLimit.
  const MatchList found = matcher.FindAll(all);
  if (found.matches.empty()) {
    refresh();
    return 0;
  }
  // Every match rebuilt into one replacement of the stretch from the first
  // match to the end of the last: one undoable step.
  QString replaced;
  const int64_t first = found.matches.front().start;
  int64_t done = first;
  for (const Match& m : found.matches) {
    // In "cat dog cat!" with "ox" for "cat", the first match adds "ox" and sets done to 3; the
    // second adds " dog " and "ox" and sets done to 11. Characters 0 to 11 then become "ox dog
    // ox", and the "!" is not touched.
    replaced += all.mid(done, m.start - done);
    replaced += matcher.Replacement(all, m, replace_->text());
    done = m.end();
  }
  const auto count = static_cast<int64_t>(found.matches.size());
  replaceText_(first, done - first, utf16(replaced));
  refresh();
  // Set after refresh, whose showCount would overwrite it. The plural form of tr takes an int, so
  // the number is clamped for the note only, not for the result.
  note_->setText(tr("%n replaced", nullptr, static_cast<int>(std::min<int64_t>(count, INT32_MAX))));
  return count;
}

void FindBar::keyPressEvent(QKeyEvent* event) {
  // Returning without the base call leaves the event accepted, so Escape goes no further up to the
  // parent.
  if (event->key() == Qt::Key_Escape) {
    hide();
    view_.setFocus();
    return;
  }
  QWidget::keyPressEvent(event);
}

void FindBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  overlay_->show();
}

void FindBar::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  overlay_->hide();
}

}  // namespace Editor
