// EditorWindow: the editor's main window, a highlighting control in the Qt view.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "character_column.h"
#include "control/colour_on_demand.h"
#include "control/lumivex.h"
#include "disk_stamp.h"
#include "forms/qt/rich_text_view.h"
#include "recent_files.h"
#include "saved_text.h"
#include "source_file.h"
#include "theme.h"

class QLabel;
class QMenu;

namespace Editor {

class DiagnosticOverlay;
class DiskWatch;
class FindBar;
class LexemePanel;
class LineGutter;
class RecoveryKeeper;

/// One file in one Lumivex control shown by a RichTextView with a line-number
/// gutter, wavy underlines under every stop of the file scanner on the text
/// as it would be saved, a find and replace bar, a dock with the file
/// scanner's listing of the text and its stops, a status line with the
/// caret's line and column (in characters, from 1; and the stop on the
/// caret's line), and the menus. The control colours comments across lines;
/// what an edit leaves to recolour further down, and the stops of a long
/// text, follow in idle time, in slices that never hold up a key. The control
/// is created with the window; a host stores its colours after that and
/// before Open, since the control's construction resets them. A text opened
/// shows its first frame once the lines on screen are coloured; the other
/// lines are coloured in idle time, those scrolled to before then at once.
/// "Recolour all" recolours the whole text; the lines an edit touched the
/// control recolours by itself.
///
/// Files: the title's "*" says whether the text differs from the text last
/// saved (or read); a change or removal of the file by another program is
/// announced with a choice, and Save asks before it overwrites a file that
/// changed on disk. While the text differs from the saved one, it is kept in
/// a recovery file (see RecoveryKeeper) a second after typing stops, at the
/// latest five seconds after the first unsaved key; OfferRecovery offers the
/// text an editor that was killed had kept. A file dropped on the window is
/// opened.
class EditorWindow : public QMainWindow {
  Q_OBJECT

 public:
  /// What a file dialog is asked for.
  enum class FileChoice { Open, SaveAs };
  /// Asks the user for a file; an empty text when the user cancels.
  using FileChooser = std::function<QString(FileChoice)>;
  /// Asks whether to put back the text a save cut short left in copy (both
  /// names for display); true to restore it.
  using RestoreQuestion = std::function<bool(const QString& file, const QString& copy)>;

  EditorWindow();
  ~EditorWindow() override;
  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;

  /// Shows text as the file at path (empty: an untitled buffer) and colours it
  /// whole; path keeps the name's bytes, which saving writes to unchanged.
  /// When the file mixed line ends, the status line says which one saving
  /// writes. When a save of that file was cut short and left a copy of its
  /// old text, the window offers to restore it.
  void Open(const std::filesystem::path& path, std::u16string_view text, FileFormat format);
  /// Reads the file at path and shows it; on failure tells the user, keeps the
  /// buffer as it was and returns false.
  bool OpenFile(const std::filesystem::path& path);
  Ondrel::Lumivex& Control() { return control_; }
  Forms::RichTextView& View() { return *view_; }
  LineGutter& Gutter() { return *gutter_; }
  DiagnosticOverlay& Diagnostics() { return *diagnostics_; }
  FindBar& Finder() { return *findBar_; }
  LexemePanel& Lexemes() { return *lexemes_; }
  RecentFiles& Recent() { return recent_; }
  /// The file's path as bytes; empty for an untitled buffer.
  const std::filesystem::path& Path() const { return path_; }

  /// Saves to the file's path (asking for one for an untitled buffer). On
  /// failure tells the user why and what the file holds now, and offers Save As;
  /// returns whether the text was saved.
  bool Save();
  /// Asks for a path and saves there; the buffer then belongs to that path.
  bool SaveAs();
  /// Recolours every line.
  void RecolourAll();
  /// Puts the caret on a line at a column, both counted from 1 and clamped
  /// to the text (the column in UTF-16 characters, to the line's end).
  void GoToLine(int64_t line, int64_t column = 1);
  /// Replaces length characters at start with text as one undoable step,
  /// recolours what it touched and leaves the caret after the new text.
  void ReplaceRange(int64_t start, int64_t length, std::u16string_view text);
  /// Colours the view and the control's settings in a theme and recolours
  /// the text; the host's own colours are stored after it.
  void ApplyTheme(Theme theme);
  Theme CurrentTheme() const { return theme_; }
  /// Replaces the way the window asks for files (tests answer themselves).
  void SetFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
  /// Replaces the way the window asks about a copy a save cut short left.
  void SetRestoreQuestion(RestoreQuestion question) { askRestore_ = std::move(question); }
  /// The way the file is saved (line ends, byte-order mark).
  const FileFormat& Format() const { return format_; }
  /// Saves the file without its byte-order mark; false when nothing was saved.
  bool SaveWithoutByteOrderMark();
  /// True while recolouring or the stops wait for idle time.
  bool AnalysisPending() const { return idle_.isActive() || idleSoon_.isActive(); }
  /// Offers the unsaved text of this file (or of an untitled buffer) that an
  /// editor which ended without closing had kept; true when it was taken.
  bool OfferRecovery();
  /// Looks whether another program changed or removed the file, and if so
  /// announces it (once for each change).
  void CheckDisk();
  /// The recovery file of this buffer (empty when the folder cannot be had).
  std::filesystem::path RecoveryPath() const;
  /// Writes the recovery file now if the text is unsaved (tests; the timer does it otherwise).
  void KeepRecoveryNow();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void buildMenus();
  /// Undo, Redo, Cut, Copy, Paste, Select All and the comment toggle, at the top of the Edit menu.
  void addEditActions(QMenu* edit);
  /// Zoom, the current line, brackets, blanks, tabs to spaces and the theme.
  void addViewActions(QMenu* view);
  void buildHelpMenu();
  void showKeyboardShortcuts();
  /// Shows the line end and the encoding saving writes, and the overwrite mode.
  void showFormat();
  void onEdited(Forms::EditKind kind, bool severalLines, int firstLine, int lastLine);
  /// Everything that follows any change of the text, by the user or the window.
  void textChanged();
  void showPosition();
  /// Shows the stop on the caret's line in the status line (the one at the
  /// caret, or the line's first).
  void showDiagnostic();
  /// Works through what is left to recolour and then the stops, a slice at a time.
  void idle();
  /// Asks for idle work once the frame of the change in progress is painted.
  void scheduleIdle();
  /// Brings the lines on screen up to date before they are painted: colours
  /// those an opened text has not coloured yet, and settles comments above them.
  void settleVisible();
  /// Asks the analysis for every stop and shows them.
  void refreshStops();
  /// Sets the "*" from whether the text differs from the saved text (at once
  /// when that is cheap to know, otherwise in idle time), and keeps or drops
  /// the recovery file to match.
  void followModified();
  void setModified(bool modified);
  /// The text now is what the file holds (after a read or a save).
  void markSaved();
  void announceDiskChange(const DiskStamp& now);
  /// Asks before a save overwrites a file changed on disk; false to cancel.
  bool mayOverwrite(const std::filesystem::path& path);
  void scheduleRecovery();
  void updateTitle();
  /// Asks whether to save a modified buffer; false when the user cancels.
  bool maybeSave();
  bool saveTo(const std::filesystem::path& path);
  void rememberRecent(const std::filesystem::path& path);
  void storeRecent();  ///< writes the recent files to the settings
  void fillRecentMenu();
  QString defaultChooser(FileChoice choice);
  /// When a save of the file cut short left a copy of its old text, offers
  /// to put it back, and shows the file again after doing so.
  void offerInterruptedSave();

  Ondrel::Lumivex control_;
  Forms::RichTextView* view_;  ///< inside the central widget; deleted before control_
  LineGutter* gutter_;
  DiagnosticOverlay* diagnostics_;
  FindBar* findBar_;
  LexemePanel* lexemes_;
  QLabel* position_;
  QLabel* diagnostic_;
  CharacterColumns columns_{control_.Model()};  ///< the caret's column for the status line
  Ondrel::ColourOnDemand colouring_{control_};  ///< the lines of an opened text not yet coloured
  QLabel* fileFormat_ = nullptr;
  QLabel* overwrite_ = nullptr;
  Theme theme_ = Theme::Light;
  QMenu* recentMenu_ = nullptr;
  QAction* dropMark_ = nullptr;  ///< File > Save without byte-order mark
  QTimer idle_;                  ///< zero interval: runs whenever the event loop is idle
  QTimer idleSoon_;              ///< starts idle_ when no frame is painted first
  bool stopsStale_ = false;      ///< the stops shown are of an older text
  RecentFiles recent_;
  FileChooser chooseFile_;
  RestoreQuestion askRestore_;
  std::filesystem::path path_;  ///< the file's name as bytes; converted for display only
  FileFormat format_;

  SavedText saved_;
  bool modifiedStale_ = false;  ///< whether the text is the saved one is left to idle time
  bool diskDiffers_ = false;  ///< the file changed or went on disk and the user kept this text
  bool announcing_ = false;   ///< a change on disk is being announced
  DiskWatch* disk_;
  RecoveryKeeper* recovery_;
  QTimer recoveryTimer_;
  QElapsedTimer unsavedSince_;  ///< since the first change the recovery file has not caught up with
};

}  // namespace Editor
