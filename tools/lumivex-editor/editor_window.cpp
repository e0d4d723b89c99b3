// EditorWindow: menus, status line, files, find and go to line, diagnostics and the lexeme dock.
#include "editor_window.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

#include <utf8.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "control/model_lines.h"
#include "diagnostic_overlay.h"
#include "disk_watch.h"
#include "find_bar.h"
#include "interrupted_save.h"
#include "lexeme_panel.h"
#include "line_gutter.h"
#include "recovery_keeper.h"
#include "stop_notes.h"

namespace Editor {
namespace {

// Joins the control that holds the text with the view, gutter, find bar, underlines, lexeme dock,
// status line and the file on disk. A text enters through Open, which records it as the saved one;
// later edits reach textChanged, which does the cheap work at once and leaves the rest to an idle
// timer that starts after the change's frame. Idle work colours lines, then finds the stops, then
// compares the text with the saved one. The modified flag that results drives the recovery copy,
// and saveTo checks for changes by other programs before it writes.
constexpr const char* kProgram = "lumivex-editor";
constexpr const char* kFilter = "Sources of the teaching language (*.lum);;All files (*)";

/// A file name for the window: its bytes decoded the way the system names
/// files, for display only.
QString shownName(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

/// A file name from a dialog as the file system's bytes.
std::filesystem::path pathOf(const QString& name) {
  const QByteArray bytes = QFile::encodeName(name);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

/// Idle work waits for the frame of a change, or this long when none is painted.
constexpr int kIdleAfterMs = 20;
/// Lines one idle slice recolours at most: a few milliseconds.
constexpr int32_t kIdleLines = 2000;
/// Up to this many lines the stops are found at once after each change; in a
/// longer text, in idle time after it.
constexpr int32_t kStopsAtOnceLines = 20000;

/// Up to this many characters, whether the text is the saved one is known at
/// once after each change of it; beyond, in idle time after it.
constexpr int32_t kCompareAtOnce = 1 << 20;
/// The recovery file is written this long after the last key...
constexpr int kRecoveryPauseMs = 1000;
/// ...or this long after the first key it has not caught up with, whichever comes first.
constexpr int kRecoveryLatestMs = 4000;

/// Where the editor keeps what it remembers between runs (the recent files).
QSettings settings() { return QSettings(QSettings::IniFormat, QSettings::UserScope, "Lumivex", kProgram); }

}  // namespace

// The gutter, overlay, find bar and dock take the view when they are made, so it must exist before
// them. Members are initialised in the order the class declares them, whatever order is written
// here.
EditorWindow::EditorWindow()
    : view_(new Forms::RichTextView(control_)),
      gutter_(new LineGutter(*view_)),
      diagnostics_(new DiagnosticOverlay(*view_)),
      findBar_(new FindBar(*view_, [this](int64_t start, int64_t length, std::u16string_view text) {
        // Replacements from the find bar go through the window, so each becomes its own undo step
        // and the stops, listing and modified state follow it.
        ReplaceRange(start, length, text);
      })),
      lexemes_(new LexemePanel(*view_, this)),
      position_(new QLabel),
      diagnostic_(new QLabel),
      chooseFile_([this](FileChoice choice) { return defaultChooser(choice); }),
      disk_(new DiskWatch(this)),
      recovery_(new RecoveryKeeper(this)) {
  auto* central = new QWidget;
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  row->addWidget(gutter_);
  row->addWidget(view_, 1);
  column->addLayout(row, 1);
  column->addWidget(findBar_);
  findBar_->hide();
  setCentralWidget(central);
  setFocusProxy(view_);
  view_->setFocus();
  control_.CommentsAcrossLines(true);
  // The box keeps its listeners for its life, which is the window's.
  control_.Changed += [this](const Forms::TextChange& change) { columns_.Changed(change); };
  // With interval 0 the timer fires again whenever the event loop is free, so long work goes on in
  // slices until idle() stops it.
  idle_.setInterval(0);
  connect(&idle_, &QTimer::timeout, this, &EditorWindow::idle);
  idleSoon_.setSingleShot(true);
  idleSoon_.setInterval(kIdleAfterMs);
  connect(&idleSoon_, &QTimer::timeout, &idle_, qOverload<>(&QTimer::start));
  // The frame of a key comes first; what the key left to do comes after it.
  connect(view_, &Forms::RichTextView::painted, this, [this] {
    // A frame with no change waiting, from scrolling for example, starts nothing. When one is
    // waiting, the frame ends the wait early; the single shot covers a change that paints nothing.
    if (!idleSoon_.isActive()) return;
    idleSoon_.stop();
    idle_.start();
  });
  recoveryTimer_.setSingleShot(true);
  connect(&recoveryTimer_, &QTimer::timeout, this, &EditorWindow::KeepRecoveryNow);
  connect(recovery_, &RecoveryKeeper::failed, this, [this](const QString& reason) {
    statusBar()->showMessage(tr("No recovery copy of the unsaved text: %1").arg(reason), 10000);
  });
  connect(disk_, &DiskWatch::mayHaveChanged, this, &EditorWindow::CheckDisk);
  setAcceptDrops(true);
  // The window starts with an untitled text, so the keeper is told of the empty path before
  // anything can be typed.
  recovery_->BelongTo({});

  addDockWidget(Qt::RightDockWidgetArea, lexemes_);
  resizeDocks({lexemes_}, {420}, Qt::Horizontal);
  diagnostic_->setObjectName(QStringLiteral("diagnostic"));
  statusBar()->addWidget(diagnostic_, 1);
  // A fixed size spares the status line a new layout at every key.
  position_->setText(tr("Line %1, Column %2").arg(99999999).arg(99999999));
  position_->setFixedSize(position_->sizeHint());
  position_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  statusBar()->addPermanentWidget(position_);
  {
    QSettings stored = settings();
    recent_.Load(stored);
  }
  // Needs recent_ loaded, for the recent menu, and the dock and find bar made, for their actions.
  // It also adds the format and overwrite labels, which therefore stand to the right of the
  // position.
  buildMenus();

  connect(view_, &Forms::RichTextView::edited, this, &EditorWindow::onEdited);
  connect(view_, &Forms::RichTextView::caretMoved, this, &EditorWindow::showPosition);
  // Lines that scroll into view get their colours before idle work would have reached them.
  connect(view_, &Forms::RichTextView::scrolled, this, &EditorWindow::settleVisible);
  showPosition();
  updateTitle();
  resize(1120, 700);
}

// The dock and the view hold hooks on the control and the view: they go first.
EditorWindow::~EditorWindow() {
  // Child widgets left to Qt would be deleted by the base class, after members such as control_
  // are already gone, and would then let go of a control that no longer exists.
  delete lexemes_;
  delete takeCentralWidget();
}

void EditorWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&New"), QKeySequence::New, this, [this] {
    // An empty path makes the text untitled: Open then adds no recent entry and looks for no
    // interrupted save.
    if (maybeSave()) Open("", u"", {});
  });
  file->addAction(tr("&Open..."), QKeySequence::Open, this, [this] {
    // Unsaved changes are settled before the file dialog opens, since Open replaces the text
    // without asking.
    if (!maybeSave()) return;
    const QString chosen = chooseFile_(FileChoice::Open);
    if (!chosen.isEmpty()) OpenFile(pathOf(chosen));
  });
  recentMenu_ = file->addMenu(tr("Open &recent"));
  connect(recentMenu_, &QMenu::aboutToShow, this, &EditorWindow::fillRecentMenu);
  fillRecentMenu();
  file->addAction(tr("&Save"), QKeySequence::Save, this, [this] { Save(); });
  file->addAction(tr("Save &as..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this, [this] { SaveAs(); });
  dropMark_ = file->addAction(tr("Save without &byte-order mark"), this, [this] { SaveWithoutByteOrderMark(); });
  // Open enables it for a text read with a byte-order mark, and a successful save without the mark
  // disables it again.
  dropMark_->setEnabled(false);
  file->addSeparator();
  file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  addEditActions(edit);
  edit->addAction(tr("&Find..."), QKeySequence::Find, this, [this] { findBar_->Open(false); });
  edit->addAction(tr("Find &next"), QKeySequence::FindNext, this, [this] { findBar_->Find(true); });
  edit->addAction(tr("Find &previous"), QKeySequence::FindPrevious, this, [this] { findBar_->Find(false); });
  edit->addAction(tr("&Replace..."), QKeySequence(Qt::CTRL | Qt::Key_H), this, [this] { findBar_->Open(true); });
  edit->addSeparator();
  edit->addAction(tr("&Go to line..."), QKeySequence(Qt::CTRL | Qt::Key_G), this, [this] {
    bool ok = false;
    const int lines = std::max(1, static_cast<int>(control_.Model().LineCount()));
    // The view counts lines from 0 and the dialog from 1: a caret on line index 4 of 10 starts the
    // dialog at 5, with 1 to 10 allowed.
    const int line = QInputDialog::getInt(this, tr("Go to line"), tr("Line (1 to %1):").arg(lines),
                                          static_cast<int>(view_->CaretLine()) + 1, 1, lines, 1, &ok);
    if (ok) GoToLine(line);
  });

  QMenu* view = menuBar()->addMenu(tr("&View"));
  view->addAction(QStringLiteral("Recolour all"), this, [this] { RecolourAll(); });
  addViewActions(view);
  // An action of its own: the dock's title says when the listing is updating.
  QAction* lexemes = view->addAction(tr("&Lexemes"));
  lexemes->setCheckable(true);
  lexemes->setChecked(true);
  connect(lexemes, &QAction::toggled, lexemes_, &QWidget::setVisible);
  // Keeps the check mark right when the dock is closed by its own button. toggled is raised on a
  // real change alone, so the two connections do not keep calling each other.
  connect(lexemes_, &QDockWidget::visibilityChanged, lexemes, [this, lexemes] {
    lexemes->setChecked(lexemes_->isVisible());
  });
  buildHelpMenu();
}

// Makes text the current one, without asking about unsaved changes: callers do that first.
// markSaved must come after the control has the text, because it remembers the control's model,
// and before textChanged, which compares against it. BelongTo precedes markSaved because that ends
// in recovery_->Drop, and the keeper should stand for the new path by then.
void EditorWindow::Open(const std::filesystem::path& path, std::u16string_view text, FileFormat format) {
  path_ = path;
  format_ = format;
  dropMark_->setEnabled(format.byteOrderMark);
  lexemes_->SetByteOrderMark(format.byteOrderMark);
  control_.Text(text);  // every line waits for its colours
  view_->SetSelection(0, 0);
  // A text of 20000 lines is coloured whole here, which lets textChanged below find the stops
  // straight away; with 20001 lines, just the visible ones are.
  if (control_.Model().LineCount() <= kStopsAtOnceLines) {
    colouring_.ColourLines(0, kStopsAtOnceLines);  // a few milliseconds, and the stops come at once
  } else {
    settleVisible();  // the lines of the first frame; the others in idle time
  }
  recovery_->BelongTo(path);
  markSaved();
  updateTitle();
  textChanged();
  if (!path.empty()) rememberRecent(path);
  showFormat();
  if (format.mixedLineEnds) {
    statusBar()->showMessage(format.crlf ? tr("Mixed line ends: saving writes every line end as CR LF")
                                         : tr("Mixed line ends: saving writes every line end as LF"));
  }
  // Comes last because a yes leads back through OpenFile into Open, with the restored text.
  if (!path.empty()) offerInterruptedSave();
}

void EditorWindow::offerInterruptedSave() {
  const auto copy = ToolSupport::InterruptedWriteCopy(path_);
  if (!copy) return;
  const QString file = shownName(path_);
  const QString kept = shownName(*copy);
  // A handler set in askRestore_ answers in place of the message box and gets the same two names.
  const bool restore = askRestore_ ? askRestore_(file, kept)
                                   : QMessageBox::question(this, QString::fromLatin1(kProgram),
                                                           tr("A save of %1 was cut short. Its text from before "
                                                              "that save is kept in %2.\n\nRestore that text?")
                                                               .arg(file, kept)) == QMessageBox::Yes;
  if (!restore) {
    statusBar()->showMessage(tr("The text from before an interrupted save is kept in %1").arg(kept));
    return;
  }
  // An empty string means the restore worked; on failure the text already open stays as it is.
  if (const std::string error = RestoreInterruptedSave(path_, *copy); !error.empty()) {
    QMessageBox::warning(this, QString::fromLatin1(kProgram), QString::fromStdString(error));
    return;
  }
  // Open assigns path_ while its own argument is still in use, so it is given a copy.
  const std::filesystem::path restored = path_;
  OpenFile(restored);
}

// A file that cannot be loaded leaves the current text and path untouched. Recovery is offered
// after Open because it looks for copies by path_ and lays the recovered text over the disk's text
// as an edit. Declining it still counts as opened.
bool EditorWindow::OpenFile(const std::filesystem::path& path) {
  const LoadedSource source = LoadSource(path);
  if (!source.ok) {
    QMessageBox::warning(this, QString::fromLatin1(kProgram), QString::fromStdString(source.error));
    return false;
  }
  Open(path, source.text, source.format);
  OfferRecovery();
  return true;
}

// The chooser used unless chooseFile_ is replaced. An empty result means the user cancelled, and
// callers then do nothing. An untitled text gives no starting folder.
QString EditorWindow::defaultChooser(FileChoice choice) {
  const QString folder = path_.empty() ? QString() : QFileInfo(shownName(path_)).absolutePath();
  if (choice == FileChoice::Open) return QFileDialog::getOpenFileName(this, tr("Open"), folder, tr(kFilter));
  QFileDialog dialog(this, tr("Save as"), path_.empty() ? folder : shownName(path_), tr(kFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without a suffix gets this one: "first" is saved as "first.lum".
  dialog.setDefaultSuffix(QStringLiteral("lum"));
  return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                 : QString();
}

// Returns true once the text is on disk. Until the write succeeds, path_, the saved text and the
// recovery owner stay as they were, so a refusal or failure leaves the window as before. After a
// failure the user may choose another name, and the result is then that of SaveAs.
bool EditorWindow::saveTo(const std::filesystem::path& path) {
  if (!mayOverwrite(path)) return false;
  ToolSupport::WriteResult written;
  // written records how far the write got, and SaveFailureNote turns it into the advice in the
  // box.
  if (const std::string error = SaveSource(path, control_.Text().str(), format_, &written); !error.empty()) {
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kProgram), QString::fromStdString(error),
                    QMessageBox::Cancel, this);
    box.setInformativeText(QString::fromStdString(SaveFailureNote(written)));
    QPushButton* elsewhere = box.addButton(tr("Save &as..."), QMessageBox::AcceptRole);
    box.setDefaultButton(elsewhere);
    box.exec();
    return box.clickedButton() == elsewhere && SaveAs();
  }
  // Compared before path_ takes the new name, as afterwards the two would be equal.
  if (path != path_) recovery_->BelongTo(path);
  path_ = path;
  // Follows the assignment of path_, because markSaved stamps and watches the file that path_
  // names.
  markSaved();
  updateTitle();
  format_.mixedLineEnds = false;  // the file now has the one kind of line end
  showFormat();
  rememberRecent(path);
  statusBar()->showMessage(tr("Saved %1").arg(shownName(path_)), 3000);
  return true;
}

bool EditorWindow::Save() { return path_.empty() ? SaveAs() : saveTo(path_); }

bool EditorWindow::SaveWithoutByteOrderMark() {
  if (!format_.byteOrderMark) return false;
  // SaveSource takes the mark from format_, so the flag changes before the save and is put back if
  // the save fails or is cancelled.
  format_.byteOrderMark = false;
  if (!Save()) {
    format_.byteOrderMark = true;
    return false;
  }
  dropMark_->setEnabled(false);
  lexemes_->SetByteOrderMark(false);
  // The text has not changed, but DescribeStops also depends on the mark, so the notes are made
  // again.
  refreshStops();
  return true;
}

bool EditorWindow::SaveAs() {
  const QString chosen = chooseFile_(FileChoice::SaveAs);
  return !chosen.isEmpty() && saveTo(pathOf(chosen));
}

void EditorWindow::RecolourAll() { control_.ProcessAllLines(); }

void EditorWindow::GoToLine(int64_t line, int64_t column) {
  const auto& model = control_.Model();
  const auto count = static_cast<int64_t>(model.LineCount());
  using Line = decltype(model.LineCount());
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow.
  const auto target = static_cast<Line>(std::clamp<int64_t>(line, 1, std::max<int64_t>(count, 1)) - 1);
  const int64_t start = model.LineStart(target);
  const int64_t length = model.LineEnd(target) - start;
  const auto pos = static_cast<decltype(view_->Caret())>(start + std::clamp<int64_t>(column - 1, 0, length));
  view_->SetSelection(pos, pos);
  view_->setFocus();
}

void EditorWindow::ReplaceRange(int64_t start, int64_t length, std::u16string_view text) {
  using Position = decltype(control_.SelectionStart());
  // Closing the step here and again after the replacement keeps it from merging with typing on
  // either side, so one undo takes back exactly this.
  control_.CloseUndoStep();
  control_.Select(static_cast<Position>(start), static_cast<Position>(length));
  control_.SelectedText(text);  // the control recolours every line the new text covers
  control_.CloseUndoStep();
  // The caret ends behind the new text: 3 units put in at 10 leave it at 13.
  const auto end = static_cast<Position>(start + static_cast<int64_t>(text.size()));
  view_->SetSelection(end, end);
  // The edit went straight to the control, not through the view, whose edited signal leads here
  // for typing.
  textChanged();
}

// The control has recoloured every line the edit touched.
void EditorWindow::onEdited(Forms::EditKind, bool, int, int) {
  textChanged();
}

void EditorWindow::textChanged() {
  // Comes first because it may set modifiedStale_, which decides below whether idle work is
  // needed.
  followModified();
  findBar_->TextChanged();
  lexemes_->Schedule();
  const Analysis::Document* analysis = control_.DocumentAnalysis();
  // Stops can be found once the analysis has settled all lines. A comment opened near the top may
  // leave lines far below unsettled, and then even a short text waits for idle time.
  if (analysis != nullptr && analysis->settled() && control_.Model().LineCount() <= kStopsAtOnceLines) {
    refreshStops();
  } else {
    stopsStale_ = true;
  }
  if (stopsStale_ || modifiedStale_ || control_.RecolouringPending() || colouring_.Pending()) scheduleIdle();
  showPosition();
}

void EditorWindow::scheduleIdle() {
  idle_.stop();  // a slice in between would hold up this change's frame
  // A further change starts the wait afresh, so during fast typing the slices stay behind the
  // keys.
  idleSoon_.start();
}

// The lines of an opened text not yet coloured come first. The control
// settles the lines near the caret at every edit; a comment opened or closed
// there may change lines far below, which follow here. The stops need every
// line settled, so they come last.
void EditorWindow::idle() {
  // Returning early leaves the timer running, so the next slice comes after waiting events. With
  // 2000 lines a slice, 50000 uncoloured lines take at least 25 calls, with keys handled in
  // between.
  if (colouring_.Pending() && !colouring_.Continue(kIdleLines)) return;
  if (control_.RecolouringPending() && !control_.ContinueRecolouring(kIdleLines)) return;
  if (stopsStale_) refreshStops();
  // Comparing a long text is put off to here by followModified; by now the colours and stops on
  // screen are up to date.
  if (modifiedStale_) {
    modifiedStale_ = false;
    setModified(!saved_.Same(control_.Model()));
  }
  // Reached when no lines are left to do. Without it the interval of 0 would keep the processor
  // busy for nothing.
  idle_.stop();
}

void EditorWindow::settleVisible() {
  // The extra row covers one cut off at the bottom: 600 pixels at 18 a line give 33 + 1 = 34. The
  // max avoids a division by zero.
  const int rows = view_->viewport()->height() / std::max(1, view_->LineHeight()) + 1;
  const int32_t first = view_->FirstVisibleLine();
  // Two kinds of waiting lines: those of an opened text not yet coloured, and those a change
  // higher up has left to be recoloured.
  colouring_.ColourLines(first, first + rows);
  control_.SettleThrough(first + rows);
}

void EditorWindow::refreshStops() {
  const Analysis::Document* analysis = control_.DocumentAnalysis();
  // Leaves stopsStale_ as it is when the lines are not settled, so a later idle pass tries again.
  if (analysis == nullptr || !analysis->settled()) return;
  const Ondrel::ModelLines lines(control_.Model());
  std::vector<StopNote> notes = DescribeStops(analysis->stops(lines), lines, format_.byteOrderMark);
  // The dock is given the notes before they are moved into the overlay, which may leave the vector
  // empty.
  lexemes_->SetStops(notes);
  diagnostics_->SetNotes(std::move(notes));
  stopsStale_ = false;
  // Reads the notes back from the overlay, so it must follow SetNotes.
  showDiagnostic();
}

void EditorWindow::showPosition() {
  const int32_t caret = view_->Caret();
  // Counts characters, not UTF-16 units: just after a single emoji at the start of a line, two
  // units in, the column is 2.
  const int64_t column = columns_.Before(caret) + 1;
  position_->setText(tr("Line %1, Column %2").arg(view_->CaretLine() + 1).arg(column));
  showDiagnostic();
}

void EditorWindow::showDiagnostic() {
  QString text;
  const int32_t line = view_->CaretLine();
  const auto notes = diagnostics_->NotesOn(line);
  if (!notes.empty()) {
    // A note's from and to count from the start of its line, so the caret is put on the same
    // footing. With notes at 2 to 5 and 8 to 9, offset 8 shows the second; offset 6 lies in
    // neither and shows the first.
    const int32_t at = view_->Caret() - control_.Model().LineStart(line);
    const auto here = std::find_if(notes.begin(), notes.end(), [at](const StopNote& n) {
      return n.from <= at && at <= n.to;
    });
    text = QString::fromStdString((here != notes.end() ? *here : notes.front()).Text());
  }
  if (text != diagnostic_->text()) diagnostic_->setText(text);  // a new text lays the status line out again
}

void EditorWindow::updateTitle() {
  const QString name = path_.empty() ? tr("untitled") : shownName(path_.filename());
  // Qt shows the [*] as an asterisk while the window is marked modified and hides it otherwise, so
  // setModified need not touch the title.
  setWindowTitle(name + QStringLiteral("[*] - ") + QString::fromLatin1(kProgram));
}

// True means the text may be replaced or the window closed: it is unchanged, was saved, or is
// given up. Cancel, and a save that fails or is cancelled, give false.
bool EditorWindow::maybeSave() {
  // For a long text the comparison may still be waiting for idle time; it is done now, so the
  // question rests on the text as it is.
  if (modifiedStale_) {
    modifiedStale_ = false;
    setModified(!saved_.Same(control_.Model()));
  }
  if (!isWindowModified()) return true;
  const QString name = path_.empty() ? tr("the untitled text") : shownName(path_.filename());
  const auto answer = QMessageBox::question(this, QString::fromLatin1(kProgram), tr("Save the changes to %1?").arg(name),
                                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  if (answer == QMessageBox::Discard) recovery_->Drop();
  return answer == QMessageBox::Save ? Save() : answer == QMessageBox::Discard;
}

void EditorWindow::rememberRecent(const std::filesystem::path& path) {
  recent_.Add(path.native());
  storeRecent();
}

void EditorWindow::storeRecent() {
  QSettings stored = settings();
  recent_.Store(stored);
}

void EditorWindow::fillRecentMenu() {
  recentMenu_->clear();
  for (const std::string& path : recent_.Paths()) {
    QString label = shownName(path);
    label.replace(QLatin1Char('&'), QStringLiteral("&&"));  // a file name's "&" is no shortcut mark
    // The path is copied because opening or removing an entry changes the list it came from while
    // the handler runs.
    recentMenu_->addAction(label, this, [this, path] {
      if (!maybeSave()) return;
      std::error_code ignored;
      // The error_code form does not throw; a path that cannot be examined counts as missing.
      if (!std::filesystem::exists(path, ignored)) {
        QMessageBox::warning(this, QString::fromLatin1(kProgram),
                             tr("%1 is no longer there.").arg(shownName(path)));
        recent_.Remove(path);
        storeRecent();
        return;
      }
      OpenFile(path);
    });
  }
  recentMenu_->setEnabled(!recent_.Paths().empty());
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  if (maybeSave()) {
    lexemes_->CancelScans();  // nobody will see its listing
    event->accept();
  } else {
    event->ignore();
  }
}

// --- whether the text is the saved text ---

void EditorWindow::followModified() {
  // A different length proves a change without reading the text. Equal lengths need a comparison,
  // done at once up to 1048576 units. In a longer text, typing a letter sets the flag immediately,
  // while deleting it again leaves the flag set until idle time has compared.
  const auto length = static_cast<std::size_t>(control_.Model().Length());
  if (length != saved_.Length()) {
    modifiedStale_ = false;
    setModified(true);
  } else if (length <= kCompareAtOnce) {
    modifiedStale_ = false;
    setModified(!saved_.Same(control_.Model()));
  } else {
    modifiedStale_ = true;  // idle time decides; until then, as it was
    // The flag does not change, but the text did, so the recovery copy must catch up.
    if (isWindowModified()) scheduleRecovery();
  }
}

void EditorWindow::setModified(bool modified) {
  // When the disk is known to hold something else, the text counts as unsaved even if it equals
  // the text last saved.
  modified = modified || diskDiffers_;
  setWindowModified(modified);
  if (modified) {
    scheduleRecovery();
  } else {
    // Text that is on disk needs no recovery copy, and a pending write of one is called off.
    recoveryTimer_.stop();
    recovery_->Drop();
  }
}

void EditorWindow::markSaved() {
  // Called once the control and the file at path_ hold the same text. diskDiffers_ must be cleared
  // before setModified(false), which it would otherwise turn into true. Follow takes its stamp
  // after the write, so the editor's own save is not reported as a change by another program.
  saved_.Remember(control_.Model());
  modifiedStale_ = false;
  diskDiffers_ = false;
  disk_->Follow(path_);
  setModified(false);
}

// --- the file on disk ---

void EditorWindow::CheckDisk() {
  // One question at a time: both the watcher and the return to the window lead here. NewChange
  // tells of a given state once, so the two together do not ask twice about it.
  if (announcing_) return;
  if (const auto now = disk_->NewChange()) announceDiskChange(*now);
}

// Asks without blocking: open() returns at once and the finished handler acts on the answer. The
// box deletes itself when closed.
void EditorWindow::announceDiskChange(const DiskStamp& now) {
  const QString name = shownName(path_.filename());
  auto* box = new QMessageBox(this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setIcon(QMessageBox::Warning);
  QPushButton* keep = nullptr;
  QPushButton* act = nullptr;
  if (now.exists) {
    box->setWindowTitle(tr("%1 changed on disk - %2").arg(name, QString::fromLatin1(kProgram)));
    box->setText(tr("%1 was changed on disk by another program.").arg(shownName(path_)));
    box->setInformativeText(isWindowModified() ? tr("Reload it and lose your changes, or keep your text?")
                                               : tr("Reload it, or keep the text shown?"));
    act = box->addButton(tr("&Reload"), QMessageBox::AcceptRole);
  } else {
    box->setWindowTitle(tr("%1 removed from disk - %2").arg(name, QString::fromLatin1(kProgram)));
    box->setText(tr("%1 was removed from the disk by another program.").arg(shownName(path_)));
    box->setInformativeText(tr("Your text is still here. Save it again now, or keep it unsaved?"));
    act = box->addButton(tr("&Save again"), QMessageBox::AcceptRole);
  }
  keep = box->addButton(tr("&Keep mine"), QMessageBox::RejectRole);
  // Enter and Escape both keep the text, so no stray key loses edits.
  box->setDefaultButton(keep);
  announcing_ = true;
  // now is a reference that may be gone when the answer comes, so the handler copies the one value
  // it needs.
  connect(box, &QMessageBox::finished, this, [this, box, act, exists = now.exists] {
    announcing_ = false;
    if (box->clickedButton() == act) {
      if (exists) {
        // Opening puts the caret at the start, so its line is noted first and restored after, plus
        // 1 because GoToLine counts from 1.
        const int32_t line = view_->CaretLine();
        if (OpenFile(path_)) GoToLine(line + 1);
      } else {
        // With the file gone there is nothing to overwrite, so mayOverwrite lets this through
        // without a second question; if the file has come back meanwhile, it asks.
        Save();
      }
      return;
    }
    diskDiffers_ = true;  // this text is not what the disk holds
    setModified(true);
    CheckDisk();  // it may have changed again meanwhile
  });
  box->open();
}

// A file that another program made where there was none is asked about too.
bool EditorWindow::mayOverwrite(const std::filesystem::path& path) {
  // The stamp belongs to path_ alone, so another path has nothing to compare with. A removed file
  // does not count as changed here, since saving replaces nothing.
  if (path != path_ || !disk_->ChangedSinceFollowed()) return true;  // a new name: the file dialog asked
  QMessageBox box(QMessageBox::Warning, tr("%1 changed on disk - %2").arg(shownName(path.filename()),
                                                                        QString::fromLatin1(kProgram)),
                  tr("%1 was changed on disk by another program since it was read or saved.").arg(shownName(path)),
                  QMessageBox::Cancel, this);
  box.setInformativeText(tr("Overwrite it with your text?"));
  QPushButton* overwrite = box.addButton(tr("&Overwrite"), QMessageBox::AcceptRole);
  // Enter cancels, so overwriting takes a deliberate choice.
  box.setDefaultButton(qobject_cast<QPushButton*>(box.button(QMessageBox::Cancel)));
  box.exec();
  return box.clickedButton() == overwrite;
}

void EditorWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    // Catches changes the watcher did not report. It waits for the event loop because CheckDisk
    // may open a box, which should not happen in the middle of the activation.
    QTimer::singleShot(0, this, [this] { CheckDisk(); });
  }
}

// --- recovery ---

void EditorWindow::scheduleRecovery() {
  // The first change starts the clock, and later ones push the write back while it can still
  // happen within 4000 ms. With a key every 500 ms, the one at 3000 still restarts the timer (3000
  // + 1000 = 4000), the one at 3500 does not, and the copy is written at about 4000.
  if (!recoveryTimer_.isActive()) {
    unsavedSince_.start();
    recoveryTimer_.start(kRecoveryPauseMs);
  } else if (unsavedSince_.elapsed() + kRecoveryPauseMs <= kRecoveryLatestMs) {
    recoveryTimer_.start(kRecoveryPauseMs);  // typing goes on: wait for a pause, but not for ever
  }
}

void EditorWindow::KeepRecoveryNow() {
  // OfferRecovery calls this directly, so a timer still running would write the same text a second
  // time.
  recoveryTimer_.stop();
  if (!isWindowModified()) return;
  // The keeper gets its own constant copy, which later edits in the control cannot alter.
  recovery_->Keep(std::make_shared<const std::u16string>(control_.Text().str()));
}

std::filesystem::path EditorWindow::RecoveryPath() const { return recovery_->Path(); }

// True when a kept text was put in place of the current one. Discard deletes all the copies found
// for this path, not just the one shown; Not now, or closing the box, leaves them to be offered
// again.
bool EditorWindow::OfferRecovery() {
  const std::vector<OrphanedText> orphans = FindOrphanedText(path_);
  if (orphans.empty()) return false;
  const OrphanedText& newest = orphans.front();
  const QString name = path_.empty() ? tr("an untitled text") : shownName(path_);
  QMessageBox box(QMessageBox::Question,
                  tr("Recover unsaved text - %1").arg(QString::fromLatin1(kProgram)),
                  tr("Unsaved text of %1 was kept when an editor ended without closing.").arg(name),
                  QMessageBox::NoButton, this);
  const auto written = std::chrono::duration_cast<std::chrono::milliseconds>(newest.written.time_since_epoch());
  box.setInformativeText(tr("It was written %1. Recover it?")
                             .arg(QLocale().toString(QDateTime::fromMSecsSinceEpoch(written.count()),
                                                     QLocale::ShortFormat)));
  QPushButton* recover = box.addButton(tr("&Recover"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(tr("&Discard"), QMessageBox::DestructiveRole);
  box.addButton(tr("Not &now"), QMessageBox::RejectRole);
  box.setDefaultButton(recover);
  box.exec();
  if (box.clickedButton() == discard) {
    for (const OrphanedText& orphan : orphans) recovery_->DropOrphan(orphan.recovery);
    return false;
  }
  if (box.clickedButton() != recover) return false;
  std::u16string text;
  std::string bytes = newest.bytes;
  // utf8to16 throws on malformed input, so bad sequences are replaced with U+FFFD first.
  // Well-formed bytes skip the extra copy.
  if (utf8::find_invalid(bytes.begin(), bytes.end()) != bytes.end()) {
    std::string valid;
    utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(valid));
    bytes.swap(valid);
  }
  utf8::utf8to16(bytes.begin(), bytes.end(), std::back_inserter(text));
  control_.CloseUndoStep();
  // The text is replaced as a selection, an ordinary edit, and does not pass through Open, so the
  // disk's text stays the one compared against.
  control_.Select(0, control_.TextLength());
  control_.SelectedText(text);  // one undoable step back to the text on disk
  control_.CloseUndoStep();
  control_.ProcessAllLines();
  view_->SetSelection(0, 0);
  // The control was changed directly, so the modified state, stops and listing are brought up to
  // date here, before KeepRecoveryNow reads the modified flag.
  textChanged();
  KeepRecoveryNow();  // ours is written before theirs goes
  for (const OrphanedText& orphan : orphans) recovery_->DropOrphan(orphan.recovery);
  statusBar()->showMessage(tr("Recovered the unsaved text"), 5000);
  return true;
}

// --- drag and drop ---

void EditorWindow::dragEnterEvent(QDragEnterEvent* event) {
  // The first entry decides: several files dropped together open the first, and a web address is
  // refused.
  const QList<QUrl> urls = event->mimeData()->urls();
  if (!urls.isEmpty() && urls.front().isLocalFile()) event->acceptProposedAction();
}

void EditorWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  const std::filesystem::path path = pathOf(urls.front().toLocalFile());
  // After the drop has ended: a question asked inside it would hold the drag source.
  QTimer::singleShot(0, this, [this, path] {
    // The path was copied from the event, which no longer exists when this runs.
    if (maybeSave()) OpenFile(path);
  });
}

}  // namespace Editor
