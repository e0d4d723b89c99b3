// EditorWindow: the editor's main window, a highlighting control in the Qt view.
#pragma once

#include <QMainWindow>

#include <filesystem>
#include <string_view>

#include "control/lumivex.h"
#include "forms/qt/rich_text_view.h"
#include "source_file.h"

class QLabel;

namespace Editor {

/// One file in one Lumivex control shown by a RichTextView, a status line with
/// the caret's line and column, and the menu. The control is created with the
/// window; a host stores its colours after that and before Open, since the
/// control's construction resets them. As a host may, the window recolours the
/// whole text after opening it and on "Recolour all", the lines a paste, undo or
/// redo changed when they were several, and the line above the caret after an
/// edit that made or removed a line break.
class EditorWindow : public QMainWindow {
  Q_OBJECT

 public:
  EditorWindow();
  ~EditorWindow() override;
  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;

  /// Shows text as the file at path (empty: an untitled buffer) and colours it
  /// whole; path keeps the name's bytes, which saving writes to unchanged.
  /// When the file mixed line ends, the status line says which one saving
  /// writes.
  void Open(const std::filesystem::path& path, std::u16string_view text, FileFormat format);
  Ondrel::Lumivex& Control() { return control_; }
  Forms::RichTextView& View() { return *view_; }

  /// Saves to the file's path (asking for one for an untitled buffer); on
  /// failure tells the user, keeps the file as it was and returns false.
  bool Save();
  /// Recolours every line.
  void RecolourAll();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void onEdited(Forms::EditKind kind, bool severalLines, int firstLine, int lastLine);
  void showPosition(int line, int column);
  void updateTitle();

  Ondrel::Lumivex control_;
  Forms::RichTextView* view_;  ///< the central widget; deleted before control_
  QLabel* position_;
  std::filesystem::path path_;  ///< the file's name as bytes; converted for display only
  FileFormat format_;
};

}  // namespace Editor
