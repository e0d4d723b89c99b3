// LexemePanel: a dock with the file scanner's listing of the editor's text and the scan's messages.
#pragma once

#include <QDockWidget>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "lexeme_scan.h"
#include "lexeme_table_model.h"
#include "stop_list_model.h"

class QListView;
class QListWidget;
class QTableView;

namespace Forms {
class RichTextView;
}

namespace Editor {

/// Lists every lexeme, comment and stray character the file scanner finds in
/// the view's text, every stop of the scan with its reason, and the scan's
/// messages. A click on a row selects its lexeme, or its stop, in the view;
/// the row of the lexeme at the caret is marked and kept in sight.
/// Schedule() asks for a new listing after a pause: the text is copied on the
/// GUI thread (the only work there) and scanned in memory on a worker thread
/// of the panel's own; a listing of a text that changed meanwhile is dropped.
/// The stops come from the owner (SetStops) as soon as it knows them. A scan
/// in progress is called off by CancelScans and by the destructor, which
/// waits only for it to notice.
class LexemePanel : public QDockWidget {
  Q_OBJECT

 public:
  /// Quiet time after the last Schedule before a scan starts.
  static constexpr int kPauseMs = 400;

  explicit LexemePanel(Forms::RichTextView& view, QWidget* parent = nullptr);
  ~LexemePanel() override;
  LexemePanel(const LexemePanel&) = delete;
  LexemePanel& operator=(const LexemePanel&) = delete;

  /// The text changed: scan it after a pause (while the panel is shown).
  void Schedule();
  /// Starts a scan of the text as it is now, without waiting.
  void RefreshNow();
  /// True while a scan runs or waits for its pause.
  bool Pending() const { return running_ || pause_.isActive(); }
  /// True while a scan runs on the worker thread.
  bool Scanning() const { return running_; }
  /// Calls off the scan in progress: its listing is never shown.
  void CancelScans();
  /// Whether the text is saved after a byte-order mark, as the scan reads it.
  void SetByteOrderMark(bool mark);
  /// Lists these stops of the text shown (in text order).
  void SetStops(std::vector<StopNote> stops);

  LexemeTableModel& Table() { return model_; }
  QTableView& TableView() const { return *table_; }
  QListWidget& Messages() const { return *messages_; }
  StopListModel& Stops() { return stopModel_; }
  QListView& StopsView() const { return *stops_; }

 signals:
  /// A new listing is shown.
  void refreshed();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void present(LexemeListing listing, uint64_t generation);
  /// Frees the rows of a listing on the worker thread: a million rows take
  /// milliseconds to free, time a keystroke should not wait for.
  void freeOnWorker(std::vector<ListingRow> rows);
  /// Notes whether the rows shown belong to an older text, in the title too.
  void markStale(bool stale);
  void followCaret();
  void selectRow(int row);
  void selectStop(int row);

  Forms::RichTextView& view_;
  LexemeTableModel model_;
  QTableView* table_;
  StopListModel stopModel_;
  QListView* stops_;
  QListWidget* messages_;
  QTimer pause_;
  QThreadPool worker_;
  /// Set to call off the scan in progress; each scan has its own.
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
  uint64_t generation_ = 0;  ///< counts the text's changes; a scan carries the one it saw
  bool running_ = false;
  bool stale_ = true;  ///< the text changed since the listing shown was made
  bool byteOrderMark_ = false;
};

}  // namespace Editor
