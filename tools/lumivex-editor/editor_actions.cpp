// EditorWindow: the Edit actions on the text, the View options, the theme, the Help menu and the format in the status line.
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include "control/syntax_settings.h"
#include "editor_window.h"
#include "tools/common/command_line.h"

namespace Editor {
namespace {

// Fills the Edit, View and Help menus, switches between themes and writes the file's format in the
// status line. The edit entries act on the view directly, while undo, redo, cut and copy are
// enabled or disabled by the control's state when the menu opens. addViewActions also makes the
// status labels that showFormat and the overwrite signal write to, then applies the first theme,
// so it runs while the window is being built. ApplyTheme carries one set of colours to the
// application palette, the view and the highlighter's settings before it recolours the text.
constexpr const char* kProgram = "lumivex-editor";

/// The keys of the editor, as the Help menu lists them.
constexpr const char* kShortcuts[][2] = {
    {"Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Shift+S", "new, open, save, save as"},
    {"Ctrl+Z, Ctrl+Shift+Z or Ctrl+Y", "undo, redo"},
    {"Ctrl+X, Ctrl+C, Ctrl+V (Shift+Delete, Ctrl+Insert, Shift+Insert)", "cut, copy, paste"},
    {"Ctrl+A", "select all"},
    {"Tab, Shift+Tab", "indent, unindent the selected lines (without a selection: spaces to the next stop)"},
    {"Enter", "a new line with the indentation of this one, one step more after \"{\""},
    {"Ctrl+Left, Ctrl+Right", "to the previous, next word (with Shift: select)"},
    {"Ctrl+Backspace, Ctrl+Delete", "delete the word before, after the caret"},
    {"Home", "to the first non-blank of the line, again: to its start"},
    {"Ctrl+Home, Ctrl+End", "to the start, end of the text"},
    {"Insert", "overwrite mode on or off"},
    {"Ctrl+/", "comment or uncomment the selected lines with /* */"},
    {"Ctrl+F, F3, Shift+F3", "find, next match, previous match"},
    {"Ctrl+H", "replace"},
    {"Ctrl+G", "go to line"},
    {"Ctrl+plus, Ctrl+minus, Ctrl+0, Ctrl+wheel", "zoom in, out, back"},
    {"double-click, triple-click", "select a word, a line"},
    {"middle-click", "paste the selection of the window system"},
};

}  // namespace

// Ends with a separator because buildMenus appends the find, replace and go-to-line entries to the
// same menu afterwards.
void EditorWindow::addEditActions(QMenu* edit) {
  Forms::RichTextView* v = view_;
  QAction* undo = edit->addAction(tr("&Undo"), QKeySequence::Undo, v, &Forms::RichTextView::Undo);
  QAction* redo = edit->addAction(tr("&Redo"), QKeySequence::Redo, v, &Forms::RichTextView::Redo);
  edit->addSeparator();
  QAction* cut = edit->addAction(tr("Cu&t"), QKeySequence::Cut, v, &Forms::RichTextView::Cut);
  QAction* copy = edit->addAction(tr("&Copy"), QKeySequence::Copy, v, &Forms::RichTextView::Copy);
  edit->addAction(tr("&Paste"), QKeySequence::Paste, v, &Forms::RichTextView::Paste);
  edit->addAction(tr("Select &all"), QKeySequence::SelectAll, v, &Forms::RichTextView::SelectAll);
  edit->addSeparator();
  edit->addAction(tr("Toggle &comment"), QKeySequence(Qt::CTRL | Qt::Key_Slash), this,
                  [v] { v->ToggleComment(u"/* ", u" */"); });
  edit->addSeparator();
  // What the actions can do is looked at when the menu opens, not at every key.
  connect(edit, &QMenu::aboutToShow, this, [this, undo, redo, cut, copy] {
    undo->setEnabled(control_.CanUndo());
    redo->setEnabled(control_.CanRedo());
    cut->setEnabled(view_->Editing().HasSelection());
    copy->setEnabled(view_->Editing().HasSelection());
  });
  // A disabled action ignores its shortcut too. If the menu opened with nothing to undo and Undo
  // stayed disabled, Ctrl+Z would do nothing after the next typing, until the menu was opened
  // again.
  connect(edit, &QMenu::aboutToHide, this, [undo, redo, cut, copy] {
    for (QAction* a : {undo, redo, cut, copy}) a->setEnabled(true);  // the keys work whatever the menu showed
  });
}

void EditorWindow::addViewActions(QMenu* view) {
  Forms::RichTextView* v = view_;
  view->addSeparator();
  view->addAction(tr("Zoom &in"), QKeySequence::ZoomIn, v, [v] { v->Zoom(1); });
  view->addAction(tr("Zoom &out"), QKeySequence::ZoomOut, v, [v] { v->Zoom(-1); });
  view->addAction(tr("&Normal size"), QKeySequence(Qt::CTRL | Qt::Key_0), v, &Forms::RichTextView::ResetZoom);
  view->addSeparator();
  // Makes a checkable entry and brings the view into line with it. The connection comes after
  // setChecked, so the starting state reaches the view once, through the direct call, whatever the
  // view's own default is.
  const auto toggle = [view](const QString& text, bool on, auto apply) {
    QAction* a = view->addAction(text);
    a->setCheckable(true);
    a->setChecked(on);
    apply(on);
    QObject::connect(a, &QAction::toggled, a, apply);
    return a;
  };
  toggle(tr("Highlight the current &line"), true, [v](bool on) { v->SetHighlightCurrentLine(on); });
  toggle(tr("Match &brackets"), true, [v](bool on) { v->SetMatchBrackets(on); });
  toggle(tr("Show &whitespace"), false, [v](bool on) { v->SetShowWhitespace(on); });
  toggle(tr("&Word wrap"), false, [v](bool on) { v->SetWordWrap(on); });
  view->addAction(tr("Convert &tabs to spaces"), v, &Forms::RichTextView::ConvertTabsToSpaces);
  view->addSeparator();
  QMenu* themes = view->addMenu(tr("T&heme"));
  auto* group = new QActionGroup(themes);
  // Read before the first ApplyTheme below, while the palette is still the one the application
  // started with.
  const Theme desktop = DesktopTheme(QApplication::palette());
  for (const auto& [label, theme] : {std::pair{tr("&Light"), Theme::Light}, std::pair{tr("&Dark"), Theme::Dark}}) {
    QAction* a = themes->addAction(label);
    a->setCheckable(true);
    a->setChecked(theme == desktop);
    // The theme's number travels with the action, so the handler below can tell which entry
    // matches theme_.
    a->setData(static_cast<int>(theme));
    group->addAction(a);
    // The handler outlives the loop, so it keeps its own copy of the theme.
    connect(a, &QAction::triggered, this, [this, chosen = theme] { ApplyTheme(chosen); });
  }
  // ApplyTheme can also run without a click here, so the marks are set from theme_ at each
  // opening.
  connect(themes, &QMenu::aboutToShow, this, [this, group] {
    for (QAction* a : group->actions()) a->setChecked(a->data().toInt() == static_cast<int>(theme_));
  });

  // Stays empty until Open or a successful save calls showFormat.
  fileFormat_ = new QLabel;
  overwrite_ = new QLabel(tr("INS"));
  overwrite_->setToolTip(tr("Insert switches between inserting (INS) and overwriting (OVR)"));
  statusBar()->addPermanentWidget(fileFormat_);
  statusBar()->addPermanentWidget(overwrite_);
  connect(v, &Forms::RichTextView::overwriteChanged, overwrite_,
          [this](bool on) { overwrite_->setText(on ? tr("OVR") : tr("INS")); });
  ApplyTheme(desktop);
}

// The first call must come before anything else sets the application palette, because the static
// copy is taken then and kept for the whole run. The constructor sees to that through
// addViewActions.
void EditorWindow::ApplyTheme(Theme theme) {
  // The desktop's own palette, as the application started with it.
  static const QPalette desktopPalette = QApplication::palette();
  theme_ = theme;
  // A theme that matches the desktop gets the desktop's own palette back, with its accents. On a
  // light desktop, Dark takes DarkPalette; on a dark desktop, Light takes the standard palette of
  // the style.
  if (theme == DesktopTheme(desktopPalette)) {
    QApplication::setPalette(desktopPalette);
  } else if (theme == Theme::Dark) {
    QApplication::setPalette(DarkPalette());
  } else {
    QApplication::setPalette(QApplication::style()->standardPalette());
  }
  const ThemeColors colors = ColorsOf(theme);
  view_->SetColors(colors.view);
  // These are static settings, not members of this window's control, so other users of them in the
  // process see the change too. They must be set before RecolourAll, which gives the existing text
  // its new colours.
  Ondrel::SyntaxSettings::m_colorKeywords = colors.keywords;
  Ondrel::SyntaxSettings::m_colorDelimiter = colors.delimiters;
  Ondrel::SyntaxSettings::m_colorDecimal = colors.constants;
  Ondrel::SyntaxSettings::m_colorIdent = colors.identifiers;
  control_.CommentColor(colors.comments);
  RecolourAll();
}

void EditorWindow::showFormat() {
  // The label is made in addViewActions; before that there is nothing to write to.
  if (fileFormat_ == nullptr) return;
  // A file with CR LF ends and a mark reads "CR LF  UTF-8 with BOM"; the two spaces in the second
  // part divide them.
  QString text = format_.crlf ? QStringLiteral("CR LF") : QStringLiteral("LF");
  text += format_.byteOrderMark ? tr("  UTF-8 with BOM") : QStringLiteral("  UTF-8");
  fileFormat_->setText(text);
  fileFormat_->setToolTip(tr("Saving writes these line ends and this encoding"));
}

void EditorWindow::buildHelpMenu() {
  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->addAction(tr("&Keyboard shortcuts"), QKeySequence::HelpContents, this,
                  &EditorWindow::showKeyboardShortcuts);
  help->addAction(tr("&About"), this, [this] {
    QMessageBox::about(
        this, tr("About %1").arg(QString::fromLatin1(kProgram)),
        tr("<p><b>%1</b></p><p>An editor for the teaching language, on the Lumivex highlighting control: "
           "keywords, delimiters, constants and identifiers in their colours as you type, the file "
           "scanner's listing beside the text, and the place and reason where a line's scan stops.</p>")
            .arg(QString::fromStdString(ToolSupport::VersionLine(kProgram)).toHtmlEscaped()));
  });
}

void EditorWindow::showKeyboardShortcuts() {
  QString rows;
  for (const auto& [keys, does] : kShortcuts) {
    // The escaping keeps quotes and other special characters of the table as plain text in the
    // HTML. Passing both strings to one arg call fills both places at once, so a percent sign in
    // the first could not be taken for a place of the second.
    rows += QStringLiteral("<tr><td style='padding-right:16px'><b>%1</b></td><td>%2</td></tr>")
                .arg(QString::fromUtf8(keys).toHtmlEscaped(), QString::fromUtf8(does).toHtmlEscaped());
  }
  QDialog dialog(this);
  dialog.setWindowTitle(tr("Keyboard shortcuts"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* table = new QLabel(QStringLiteral("<table>") + rows + QStringLiteral("</table>"));
  table->setTextFormat(Qt::RichText);
  layout->addWidget(table);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  // A Close button has the reject role, so it raises rejected, not accepted.
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.exec();
}

}  // namespace Editor
