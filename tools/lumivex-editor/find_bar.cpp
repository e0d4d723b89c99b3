// FindBar: two rows of fields and buttons; searching through FindText, replacing through the owner.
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
#include "text_search.h"

namespace Editor {
namespace {

std::u16string utf16(const QString& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

}  // namespace

FindBar::FindBar(Forms::RichTextView& view, ReplaceFunction replace, QWidget* parent)
    : QWidget(parent),
      view_(view),
      replaceText_(std::move(replace)),
      find_(new QLineEdit),
      replace_(new QLineEdit),
      matchCase_(new QCheckBox(tr("Match &case"))),
      note_(new QLabel),
      replaceRow_(new QWidget) {
  find_->setPlaceholderText(tr("Find"));
  replace_->setPlaceholderText(tr("Replace with"));
  auto* next = new QPushButton(tr("&Next"));
  auto* previous = new QPushButton(tr("&Previous"));
  auto* replaceOne = new QPushButton(tr("&Replace"));
  auto* replaceAll = new QPushButton(tr("Replace &all"));
  auto* close = new QToolButton;
  close->setText(QStringLiteral("\u2715"));
  close->setToolTip(tr("Close (Esc)"));
  for (QPushButton* b : {next, previous, replaceOne, replaceAll}) b->setAutoDefault(false);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->addWidget(find_, 0, 0);
  grid->addWidget(next, 0, 1);
  grid->addWidget(previous, 0, 2);
  grid->addWidget(matchCase_, 0, 3);
  grid->addWidget(note_, 0, 4);
  grid->addWidget(close, 0, 5);
  auto* row = new QHBoxLayout(replaceRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(replace_);
  row->addWidget(replaceOne);
  row->addWidget(replaceAll);
  row->addStretch();
  grid->addWidget(replaceRow_, 1, 0, 1, 6);
  grid->setColumnStretch(0, 1);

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
  connect(find_, &QLineEdit::textEdited, note_, &QLabel::clear);
}

void FindBar::Open(bool replacing) {
  const auto from = std::min(view_.Anchor(), view_.Caret());
  const auto to = std::max(view_.Anchor(), view_.Caret());
  const auto& model = view_.Box().Model();
  if (from < to && model.LineFromPosition(from) == model.LineFromPosition(to)) {
    const std::u16string selected = model.Substr(from, to - from);
    find_->setText(QString::fromUtf16(selected.data(), static_cast<qsizetype>(selected.size())));
  }
  replaceRow_->setVisible(replacing);
  note_->clear();
  show();
  find_->setFocus();
  find_->selectAll();
}

QString FindBar::Note() const { return note_->text(); }

std::u16string FindBar::needle() const { return utf16(find_->text()); }

bool FindBar::selectionMatches() const {
  const std::u16string wanted = needle();
  const auto from = std::min(view_.Anchor(), view_.Caret());
  const auto to = std::max(view_.Anchor(), view_.Caret());
  if (wanted.empty() || static_cast<std::size_t>(to - from) != wanted.size()) return false;
  const auto at = FindText(view_.Box().Text(), wanted, from, {.forward = true, .matchCase = matchCase_->isChecked()});
  return at && *at == from;
}

bool FindBar::Find(bool forward) {
  const std::u16string wanted = needle();
  const auto from = forward ? std::max(view_.Anchor(), view_.Caret()) : std::min(view_.Anchor(), view_.Caret());
  const SearchOptions options{.forward = forward, .matchCase = matchCase_->isChecked()};
  const auto at = FindText(view_.Box().Text(), wanted, from, options);
  if (!at) {
    note_->setText(wanted.empty() ? QString() : tr("No match"));
    return false;
  }
  note_->clear();
  using Position = decltype(view_.Caret());
  view_.SetSelection(static_cast<Position>(*at), static_cast<Position>(*at + static_cast<int64_t>(wanted.size())));
  return true;
}

bool FindBar::ReplaceOne() {
  if (selectionMatches()) {
    const auto from = std::min(view_.Anchor(), view_.Caret());
    replaceText_(from, static_cast<int64_t>(needle().size()), utf16(replace_->text()));
  }
  return Find(true);
}

int64_t FindBar::ReplaceAll() {
  const std::u16string wanted = needle();
  const std::u16string with = utf16(replace_->text());
  if (wanted.empty()) return 0;
  const Forms::TextView text = view_.Box().Text();
  const SearchOptions options{.forward = true, .matchCase = matchCase_->isChecked()};
  // Every match from the start, without overlaps, rebuilt into one replacement
  // of the stretch from the first match to the end of the last.
  std::u16string replaced;
  int64_t first = -1;
  int64_t done = 0;  // end of the last match
  int64_t count = 0;
  for (int64_t from = 0;;) {
    const auto at = FindText(text, wanted, from, options);
    if (!at || *at < from) break;  // wrapped around
    if (first < 0) first = *at;
    replaced += text.substr(static_cast<std::size_t>(done < first ? first : done),
                            static_cast<std::size_t>(*at - std::max(done, first)));
    replaced += with;
    done = *at + static_cast<int64_t>(wanted.size());
    from = done;
    ++count;
  }
  if (count == 0) {
    note_->setText(tr("No match"));
    return 0;
  }
  replaceText_(first, done - first, replaced);
  note_->setText(tr("%n replaced", nullptr, static_cast<int>(count)));
  return count;
}

void FindBar::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    view_.setFocus();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace Editor
