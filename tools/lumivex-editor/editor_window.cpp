// EditorWindow: menu, status line, saving and whole recolouring around the control.
#include "editor_window.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

namespace Editor {
namespace {

/// A file name for the window: its bytes decoded the way the system names
/// files, for display only.
QString shownName(const std::filesystem::path& path) { return QFile::decodeName(path.native().c_str()); }

}  // namespace

EditorWindow::EditorWindow() : view_(new Forms::RichTextView(control_)), position_(new QLabel) {
  setCentralWidget(view_);
  statusBar()->addPermanentWidget(position_);

  QMenu* file = menuBar()->addMenu(tr("&File"));
  QAction* save = file->addAction(tr("&Save"), this, [this] { Save(); });
  save->setShortcut(QKeySequence::Save);
  file->addSeparator();
  QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
  quit->setShortcut(QKeySequence::Quit);
  QMenu* view = menuBar()->addMenu(tr("&View"));
  view->addAction(QStringLiteral("Recolour all"), this, [this] { RecolourAll(); });

  connect(view_, &Forms::RichTextView::edited, this, &EditorWindow::onEdited);
  connect(view_, &Forms::RichTextView::caretMoved, this, &EditorWindow::showPosition);
  showPosition(0, 0);
  updateTitle();
  resize(720, 700);
}

// The view holds hooks on the control: it goes first.
EditorWindow::~EditorWindow() { delete takeCentralWidget(); }

void EditorWindow::Open(const std::filesystem::path& path, std::u16string_view text, FileFormat format) {
  path_ = path;
  format_ = format;
  control_.Text(text);
  control_.ProcessAllLines();
  view_->SetSelection(0, 0);
  setWindowModified(false);
  updateTitle();
  if (format.mixedLineEnds) {
    statusBar()->showMessage(format.crlf ? tr("Mixed line ends: saving writes every line end as CR LF")
                                         : tr("Mixed line ends: saving writes every line end as LF"));
  }
}

bool EditorWindow::Save() {
  if (path_.empty()) {
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Save as"));
    if (chosen.isEmpty()) return false;
    path_ = QFile::encodeName(chosen).toStdString();
  }
  if (const std::string error = SaveSource(path_, control_.Text().str(), format_); !error.empty()) {
    QMessageBox::critical(this, QStringLiteral("lumivex-editor"), QString::fromStdString(error));
    return false;
  }
  setWindowModified(false);
  updateTitle();
  format_.mixedLineEnds = false;  // the file now has the one kind of line end
  statusBar()->showMessage(tr("Saved %1").arg(shownName(path_)), 3000);
  return true;
}

void EditorWindow::RecolourAll() { control_.ProcessAllLines(); }

// The control recolours the caret's line after every change. An edit that
// made or removed a line break may leave the line above coloured for the text
// it had before (Enter inside "int" leaves "in"); a paste, undo or redo may
// change several lines at once: those lines, and only those, are recoloured.
void EditorWindow::onEdited(Forms::EditKind kind, bool severalLines, int firstLine, int lastLine) {
  setWindowModified(true);
  if (!severalLines) return;
  const bool arrivedWhole =
      kind == Forms::EditKind::Paste || kind == Forms::EditKind::Undo || kind == Forms::EditKind::Redo;
  if (arrivedWhole) {
    control_.ProcessLines(firstLine, lastLine);
  } else if (const int32_t above = view_->CaretLine() - 1; above >= 0) {
    control_.ProcessLines(above, above);
  }
}

void EditorWindow::showPosition(int line, int column) {
  position_->setText(tr("Line %1, Column %2").arg(line + 1).arg(column + 1));
}

void EditorWindow::updateTitle() {
  const QString name = path_.empty() ? tr("untitled") : shownName(path_.filename());
  setWindowTitle(name + QStringLiteral("[*] - lumivex-editor"));
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  if (!isWindowModified()) {
    event->accept();
    return;
  }
  const auto answer = QMessageBox::question(this, QStringLiteral("lumivex-editor"), tr("Save the changes?"),
                                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  if (answer == QMessageBox::Save ? Save() : answer == QMessageBox::Discard) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace Editor
