// EditorWindow: menus, status line, files, find and go to line, diagnostics and the lexeme dock.
#include "editor_window.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "diagnostic_overlay.h"
#include "find_bar.h"
#include "interrupted_save.h"
#include "lexeme_panel.h"
#include "line_gutter.h"

namespace Editor {
namespace {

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

/// Where the editor keeps what it remembers between runs (the recent files).
QSettings settings() { return QSettings(QSettings::IniFormat, QSettings::UserScope, "Lumivex", kProgram); }

}  // namespace

EditorWindow::EditorWindow()
    : view_(new Forms::RichTextView(control_)),
      gutter_(new LineGutter(*view_)),
      diagnostics_(new DiagnosticOverlay(*view_)),
      findBar_(new FindBar(*view_, [this](int64_t start, int64_t length, std::u16string_view text) {
        ReplaceRange(start, length, text);
      })),
      lexemes_(new LexemePanel(*view_, this)),
      position_(new QLabel),
      diagnostic_(new QLabel),
      chooseFile_([this](FileChoice choice) { return defaultChooser(choice); }) {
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
  buildMenus();

  connect(view_, &Forms::RichTextView::edited, this, &EditorWindow::onEdited);
  connect(view_, &Forms::RichTextView::caretMoved, this, &EditorWindow::showPosition);
  showPosition(0, 0);
  updateTitle();
  resize(1120, 700);
}

// The dock and the view hold hooks on the control and the view: they go first.
EditorWindow::~EditorWindow() {
  delete lexemes_;
  delete takeCentralWidget();
}

void EditorWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&New"), QKeySequence::New, this, [this] {
    if (maybeSave()) Open("", u"", {});
  });
  file->addAction(tr("&Open..."), QKeySequence::Open, this, [this] {
    if (!maybeSave()) return;
    const QString chosen = chooseFile_(FileChoice::Open);
    if (!chosen.isEmpty()) OpenFile(pathOf(chosen));
  });
  recentMenu_ = file->addMenu(tr("Open &recent"));
  connect(recentMenu_, &QMenu::aboutToShow, this, &EditorWindow::fillRecentMenu);
  fillRecentMenu();
  file->addAction(tr("&Save"), QKeySequence::Save, this, [this] { Save(); });
  file->addAction(tr("Save &as..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this, [this] { SaveAs(); });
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
  connect(lexemes_, &QDockWidget::visibilityChanged, lexemes, [this, lexemes] {
    lexemes->setChecked(lexemes_->isVisible());
  });
  buildHelpMenu();
}

void EditorWindow::Open(const std::filesystem::path& path, std::u16string_view text, FileFormat format) {
  path_ = path;
  format_ = format;
  control_.Text(text);
  control_.ProcessAllLines();
  view_->SetSelection(0, 0);
  setWindowModified(false);
  updateTitle();
  textChanged();
  if (!path.empty()) rememberRecent(path);
  showFormat();
  if (format.mixedLineEnds) {
    statusBar()->showMessage(format.crlf ? tr("Mixed line ends: saving writes every line end as CR LF")
                                         : tr("Mixed line ends: saving writes every line end as LF"));
  }
  if (!path.empty()) offerInterruptedSave();
}

void EditorWindow::offerInterruptedSave() {
  const auto copy = ToolSupport::InterruptedWriteCopy(path_);
  if (!copy) return;
  const QString file = shownName(path_);
  const QString kept = shownName(*copy);
  const bool restore = askRestore_ ? askRestore_(file, kept)
                                   : QMessageBox::question(this, QString::fromLatin1(kProgram),
                                                           tr("A save of %1 was cut short. Its text from before "
                                                              "that save is kept in %2.\n\nRestore that text?")
                                                               .arg(file, kept)) == QMessageBox::Yes;
  if (!restore) {
    statusBar()->showMessage(tr("The text from before an interrupted save is kept in %1").arg(kept));
    return;
  }
  if (const std::string error = RestoreInterruptedSave(path_, *copy); !error.empty()) {
    QMessageBox::warning(this, QString::fromLatin1(kProgram), QString::fromStdString(error));
    return;
  }
  const std::filesystem::path restored = path_;
  OpenFile(restored);
}

bool EditorWindow::OpenFile(const std::filesystem::path& path) {
  const LoadedSource source = LoadSource(path);
  if (!source.ok) {
    QMessageBox::warning(this, QString::fromLatin1(kProgram), QString::fromStdString(source.error));
    return false;
  }
  Open(path, source.text, source.format);
  return true;
}

QString EditorWindow::defaultChooser(FileChoice choice) {
  const QString folder = path_.empty() ? QString() : QFileInfo(shownName(path_)).absolutePath();
  if (choice == FileChoice::Open) return QFileDialog::getOpenFileName(this, tr("Open"), folder, tr(kFilter));
  QFileDialog dialog(this, tr("Save as"), path_.empty() ? folder : shownName(path_), tr(kFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("lum"));
  return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                 : QString();
}

bool EditorWindow::saveTo(const std::filesystem::path& path) {
  ToolSupport::WriteResult written;
  if (const std::string error = SaveSource(path, control_.Text().str(), format_, &written); !error.empty()) {
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kProgram), QString::fromStdString(error),
                    QMessageBox::Cancel, this);
    box.setInformativeText(QString::fromStdString(SaveFailureNote(written)));
    QPushButton* elsewhere = box.addButton(tr("Save &as..."), QMessageBox::AcceptRole);
    box.setDefaultButton(elsewhere);
    box.exec();
    return box.clickedButton() == elsewhere && SaveAs();
  }
  path_ = path;
  setWindowModified(false);
  updateTitle();
  format_.mixedLineEnds = false;  // the file now has the one kind of line end
  showFormat();
  rememberRecent(path);
  statusBar()->showMessage(tr("Saved %1").arg(shownName(path_)), 3000);
  return true;
}

bool EditorWindow::Save() { return path_.empty() ? SaveAs() : saveTo(path_); }

bool EditorWindow::SaveAs() {
  const QString chosen = chooseFile_(FileChoice::SaveAs);
  return !chosen.isEmpty() && saveTo(pathOf(chosen));
}

void EditorWindow::RecolourAll() { control_.ProcessAllLines(); }

void EditorWindow::GoToLine(int64_t line, int64_t column) {
  const auto& model = control_.Model();
  const auto count = static_cast<int64_t>(model.LineCount());
  using Line = decltype(model.LineCount());
  const auto target = static_cast<Line>(std::clamp<int64_t>(line, 1, std::max<int64_t>(count, 1)) - 1);
  const int64_t start = model.LineStart(target);
  const int64_t length = model.LineEnd(target) - start;
  const auto pos = static_cast<decltype(view_->Caret())>(start + std::clamp<int64_t>(column - 1, 0, length));
  view_->SetSelection(pos, pos);
  view_->setFocus();
}

void EditorWindow::ReplaceRange(int64_t start, int64_t length, std::u16string_view text) {
  using Position = decltype(control_.SelectionStart());
  control_.CloseUndoStep();
  control_.Select(static_cast<Position>(start), static_cast<Position>(length));
  control_.SelectedText(text);  // the control recolours every line the new text covers
  control_.CloseUndoStep();
  const auto end = static_cast<Position>(start + static_cast<int64_t>(text.size()));
  view_->SetSelection(end, end);
  setWindowModified(true);
  textChanged();
}

// The control has recoloured every line the edit touched.
void EditorWindow::onEdited(Forms::EditKind, bool, int, int) {
  setWindowModified(true);
  textChanged();
}

void EditorWindow::textChanged() {
  diagnostics_->Invalidate();
  lexemes_->Schedule();
  showDiagnostic();
}

void EditorWindow::showPosition(int line, int column) {
  position_->setText(tr("Line %1, Column %2").arg(line + 1).arg(column + 1));
  showDiagnostic();
}

void EditorWindow::showDiagnostic() {
  const auto diagnosis = diagnostics_->DiagnosisOf(view_->CaretLine());
  const QString text = diagnosis ? QString::fromStdString(DescribeDiagnostic(*diagnosis)) : QString();
  if (text != diagnostic_->text()) diagnostic_->setText(text);  // a new text lays the status line out again
}

void EditorWindow::updateTitle() {
  const QString name = path_.empty() ? tr("untitled") : shownName(path_.filename());
  setWindowTitle(name + QStringLiteral("[*] - ") + QString::fromLatin1(kProgram));
}

bool EditorWindow::maybeSave() {
  if (!isWindowModified()) return true;
  const auto answer = QMessageBox::question(this, QString::fromLatin1(kProgram), tr("Save the changes?"),
                                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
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
    recentMenu_->addAction(label, this, [this, path] {
      if (!maybeSave()) return;
      std::error_code ignored;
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
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace Editor
