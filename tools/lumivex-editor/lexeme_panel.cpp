// LexemePanel: a pause timer, one worker thread, a table and a message list in a splitter.
#include "lexeme_panel.h"

#include <QHeaderView>
#include <QListView>
#include <QListWidget>
#include <QSplitter>
#include <QTableView>

#include <memory>
#include <string>

#include "forms/qt/rich_text_view.h"

namespace Editor {

// The view is held by reference and must outlive the panel. The two models are members, so the
// table and the stop list only refer to them.
LexemePanel::LexemePanel(Forms::RichTextView& view, QWidget* parent)
    : QDockWidget(tr("Lexemes"), parent),
      view_(view),
      table_(new QTableView),
      stops_(new QListView),
      messages_(new QListWidget) {
  // QMainWindow recognises a dock by its object name when it saves and restores its layout.
  setObjectName(QStringLiteral("lexemes"));
  table_->setModel(&model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  table_->verticalHeader()->hide();
  // Fixed heights spare the header from measuring rows, which matters for a listing of very many
  // lexemes.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  table_->horizontalHeader()->setStretchLastSection(true);
  const int digit = table_->fontMetrics().horizontalAdvance(QLatin1Char('9'));
  // Room for seven digits: at 8 pixels a digit, 56 pixels.
  table_->setColumnWidth(LexemeTableModel::LineColumn, digit * 7);
  table_->setColumnWidth(LexemeTableModel::ColumnColumn, digit * 7);
  table_->setColumnWidth(LexemeTableModel::CategoryColumn, table_->fontMetrics().horizontalAdvance(
                                                               QStringLiteral("Slugebnoye slovo")) + digit * 2);
  messages_->setWordWrap(true);
  messages_->hide();  // shown when a scan has messages
  stops_->setObjectName(QStringLiteral("stops"));
  stops_->setModel(&stopModel_);
  // Lets the list take one item's size for all of them instead of measuring each.
  stops_->setUniformItemSizes(true);
  stops_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  stops_->hide();  // shown when the text has stops

  auto* split = new QSplitter(Qt::Vertical);
  split->addWidget(table_);
  split->addWidget(stops_);
  split->addWidget(messages_);
  split->setStretchFactor(0, 4);
  split->setStretchFactor(1, 1);
  split->setStretchFactor(2, 1);
  split->setSizes({400, 90, 50});
  setWidget(split);

  // With one thread the tasks run one after another, so a scan and the freeing of old rows never
  // overlap.
  worker_.setMaxThreadCount(1);
  pause_.setSingleShot(true);
  pause_.setInterval(kPauseMs);
  connect(&pause_, &QTimer::timeout, this, &LexemePanel::RefreshNow);
  connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) { selectRow(index.row()); });
  connect(table_, &QTableView::activated, this, [this](const QModelIndex& index) { selectRow(index.row()); });
  connect(stops_, &QListView::clicked, this, [this](const QModelIndex& index) { selectStop(index.row()); });
  connect(stops_, &QListView::activated, this, [this](const QModelIndex& index) { selectStop(index.row()); });
  connect(messages_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // Only messages with a place carry a position, set in present(); a click on another does
    // nothing.
    const QVariant at = item->data(Qt::UserRole);
    if (!at.isValid()) return;
    const auto pos = static_cast<decltype(view_.Caret())>(at.toLongLong());
    view_.SetSelection(pos, pos);
    view_.setFocus();
  });
  connect(&view, &Forms::RichTextView::caretMoved, this, [this] { followCaret(); });
}

// A scan notices its call-off within a few thousand lines of its listing.
LexemePanel::~LexemePanel() {
  // The scan's task uses this panel to post its result, so the destructor must not return before
  // the task ends; calling it off first keeps the wait short.
  CancelScans();
  worker_.waitForDone();
}

void LexemePanel::CancelScans() {
  // The running scan holds its own pointer to this flag, so it stays called off while later scans
  // get a fresh one. Setting the same flag back to false could undo the call-off before the scan
  // has seen it. A scan still waiting for its pause is not stopped.
  cancel_->store(true, std::memory_order_relaxed);
  cancel_ = std::make_shared<std::atomic<bool>>(false);
}

void LexemePanel::SetByteOrderMark(bool mark) {
  // An unchanged mark costs no new scan.
  if (mark == byteOrderMark_) return;
  byteOrderMark_ = mark;
  Schedule();
}

void LexemePanel::SetStops(std::vector<StopNote> stops) {
  // The emptiness is read before the move on the next line takes the notes away.
  stops_->setVisible(!stops.empty());  // a text the scanner reads to its end has none to list
  stopModel_.SetNotes(std::move(stops));
}

void LexemePanel::selectStop(int row) {
  const auto& notes = stopModel_.Notes();
  if (row < 0 || static_cast<std::size_t>(row) >= notes.size()) return;
  const StopNote& note = notes[static_cast<std::size_t>(row)];
  const auto& model = view_.Box().Model();
  // The notes may be older than the text, which can have lost lines since.
  if (note.line >= model.LineCount()) return;
  const int32_t start = model.LineStart(note.line);
  const int32_t length = model.LineEnd(note.line) - start;
  // Both ends are clamped to the line as it is now: on a line that starts at 100 and is 12 long, a
  // note from 8 to 20 selects 108 to 112.
  view_.SetSelection(start + std::min(note.from, length), start + std::min(note.to, length));
  view_.setFocus();
}

void LexemePanel::Schedule() {
  // Counted even while the panel is hidden, so that a scan under way is recognised as outdated.
  // The timer then stays off, and showEvent makes up for it.
  ++generation_;
  markStale(true);
  if (isVisible()) pause_.start(kPauseMs);
}

void LexemePanel::markStale(bool stale) {
  stale_ = stale;
  // The rows of an older text stay in sight until the new listing comes.
  setWindowTitle(stale ? tr("Lexemes (updating)") : tr("Lexemes"));
}

void LexemePanel::showEvent(QShowEvent* event) {
  QDockWidget::showEvent(event);
  // With a scan still running, its result is awaited; present() then decides whether another is
  // needed.
  if (stale_ && !running_) pause_.start(0);
}

void LexemePanel::RefreshNow() {
  pause_.stop();
  if (running_) {  // the worker's result will be dropped; start again when it is back
    pause_.start(kPauseMs);
    return;
  }
  running_ = true;
  // The number and the text are taken together on the GUI thread, so no edit can fall between
  // them.
  const uint64_t generation = generation_;
  // The worker reads this copy and never the view. Sharing it lets the task be copied without
  // copying the text.
  auto text = std::make_shared<const std::u16string>(view_.Box().Text().str());
  worker_.start([this, text, generation, mark = byteOrderMark_, cancel = cancel_] {
    LexemeListing listing = ScanText(*text, mark, cancel.get());
    // Queued to the panel's thread; dropped if the panel is gone by then.
    QMetaObject::invokeMethod(this, [this, generation, listing = std::move(listing)]() mutable {
      present(std::move(listing), generation);
    }, Qt::QueuedConnection);
  });
}

void LexemePanel::present(LexemeListing listing, uint64_t generation) {
  // Cleared first, so that it holds for every way out below; left set, it would make RefreshNow
  // put off each later scan.
  running_ = false;
  // A called-off listing may be incomplete, so the old rows stay and the panel remains stale. No
  // new scan is started here.
  if (listing.cancelled) return;
  // If the scan took number 7 and two more changes made it 9, its positions belong to an older
  // text.
  if (generation != generation_) {  // the text changed while it was scanned
    freeOnWorker(std::move(listing.rows));
    // A pause already running keeps its time instead of being put off once more.
    if (!pause_.isActive()) pause_.start(kPauseMs);
    return;
  }
  // Must come before followCaret below, which does nothing while the rows are stale.
  markStale(false);
  freeOnWorker(model_.SetRows(std::move(listing.rows)));
  messages_->clear();
  for (const ScanMessage& message : listing.messages) {
    QString text = QString::fromStdString(message.text);
    // Lines and columns count from 0 in the scan and from 1 for the reader.
    if (message.placed) text += tr(" (line %1, column %2)").arg(message.line + 1).arg(message.column + 1);
    auto* item = new QListWidgetItem(text, messages_);
    if (message.placed) item->setData(Qt::UserRole, static_cast<qlonglong>(message.position));
  }
  messages_->setVisible(messages_->count() > 0);  // most scans say nothing
  followCaret();
  // A table lays out its new rows later: scroll to the caret's row once it has.
  QMetaObject::invokeMethod(this, [this] {
    // Asked when the queued call runs, not when it was posted, since the caret may have moved or
    // left every lexeme by then.
    if (model_.CaretRow() >= 0) {
      table_->scrollTo(model_.index(model_.CaretRow(), 0), QAbstractItemView::PositionAtCenter);
    }
  }, Qt::QueuedConnection);
  // Sent only for a listing that was accepted, once rows, messages and caret row are in place.
  emit refreshed();
}

void LexemePanel::freeOnWorker(std::vector<ListingRow> rows) {
  auto held = std::make_shared<std::vector<ListingRow>>(std::move(rows));
  // The swap empties the vector inside the task, so the memory is freed there even if the last
  // pointer to it is dropped on the GUI thread. The task waits behind a running scan.
  worker_.start([held] { std::vector<ListingRow>().swap(*held); });
}

void LexemePanel::followCaret() {
  if (stale_) return;  // positions of an older text
  // A negative row means no lexeme at the caret; it is passed on to the model all the same, but
  // there is nothing to scroll to.
  const int row = model_.RowAt(view_.Caret());
  model_.SetCaretRow(row);
  if (row >= 0) table_->scrollTo(model_.index(row, 0));
}

void LexemePanel::selectRow(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= model_.Rows().size()) return;
  const ListingRow& r = model_.Rows()[static_cast<std::size_t>(row)];
  // A row without a place has no range to select, and the ranges of stale rows belong to an older
  // text.
  if (!r.placed || stale_) return;
  using Position = decltype(view_.Caret());
  view_.SetSelection(static_cast<Position>(r.start), static_cast<Position>(r.end));
  view_.setFocus();
}

}  // namespace Editor
