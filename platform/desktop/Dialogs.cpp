/*
 * Shows message boxes, file dialogs and the colour picker along two paths: with Responder enabled
 * a request is recorded there and no Qt dialog is made, otherwise a Qt dialog runs through
 * desktop::RunDialog. File dialogs meet in ShowModalPath, whose empty result means no choice and
 * which ShowModal turns into a FolderItem or nil. Filters are semicolon-separated names looked up
 * in a shared list that FileType objects join on construction and leave on destruction, so a type
 * has to be alive while a dialog that names it is being set up.
 */
#include "platform/desktop/Dialogs.h"

#include "platform/FolderItem.h"
#include "platform/Text.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/DesktopInternal.h"
#include "platform/desktop/Graphics.h"
#include "platform/desktop/Responder.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QShortcut>

#include <algorithm>

using namespace qtaccess;

// ---------------------------------------------------------------------------
// Message boxes

void MsgBox(const String& message) {
  // Comes before the Responder branch, so a canvas press under way ends the same way whether or
  // not a real box appears.
  desktop::CancelPresses();
  if (Responder::Enabled()) {
    Responder::ShownItem item;
    item.Kind = "MsgBox";
    item.Message = message;
    Responder::Record(item);
    return;
  }
  // Reached only when a real box is needed; recorded messages have returned by now and skip the
  // GUI check.
  desktop::RequireGuiApp();
  desktop::EnsureStarted();
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), ToShownQString(message),
                  QMessageBox::Ok);
  // The box blocks the menus: the platform's Quit key closes it and quits,
  // so a message never keeps the program from quitting.
  bool quit = false;
  // Declared after the box, so it is destroyed first and leaves its parent; in the other order the
  // box would delete an object that lives on the stack.
  QShortcut quitKey(QKeySequence::Quit, &box);
  QObject::connect(&quitKey, &QShortcut::activated, &box, [&] {
    quit = true;
    box.accept();
  });
  desktop::RunDialog(box);
  // The shortcut only sets the flag and closes the box, so Quit runs after the dialog's wait has
  // ended.
  if (quit) Quit(0);
}

// ---------------------------------------------------------------------------
// File types

namespace {
// Built on first use, so a FileType with static storage in any source file can register during
// start-up, and the list outlives it at exit.
std::vector<FileType*>& fileTypes() {
  static std::vector<FileType*> types;
  return types;
}

std::vector<String> splitList(const String& s) {
  std::vector<String> out;
  size_t start = 0;
  // Runs one step past the end so the last part is stored without a closing semicolon. Empty parts
  // are dropped: "Temp;;Text" gives "Temp" and "Text", and an empty text gives no parts.
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == ';') {
      String part = Trim(s.substr(start, i - start));
      if (!part.empty()) out.push_back(part);
      start = i + 1;
    }
  return out;
}

// "Temp;Text" -> "Temp (*.tvt);;Text (*.txt)"; unknown names are left out.
QString qtFilter(const String& filter) {
  QStringList parts;
  for (const String& name : splitList(filter)) {
    FileType* t = FindFileType(name);
    if (!t) continue;
    QStringList globs;
    for (String ext : splitList(t->Extensions)) {
      // Extensions may be written with or without the dot: ".txt" and "txt" both become "*.txt".
      if (!ext.empty() && ext[0] == '.') ext = ext.substr(1);
      globs << QStringLiteral("*.") + ToQString(ext);
    }
    // A known type without extensions adds no entry, as its brackets would be empty.
    if (!globs.isEmpty()) parts << ToQString(t->Name) + QStringLiteral(" (") + globs.join(QLatin1Char(' ')) + ")";
  }
  return parts.join(QStringLiteral(";;"));
}

// The first extension of the first known type of the filter, without its
// dot: what a save dialog adds to a name typed without one.
QString defaultSuffix(const String& filter) {
  for (const String& name : splitList(filter)) {
    FileType* t = FindFileType(name);
    if (!t) continue;
    for (String ext : splitList(t->Extensions)) {
      if (!ext.empty() && ext[0] == '.') ext = ext.substr(1);
      // A type with no usable extension does not end the search; the next name in the filter is
      // tried.
      if (!ext.empty()) return ToQString(ext);
    }
  }
  return {};
}

// Stands in for a file dialog when Responder is enabled. A cancelled answer and a missing one both
// return an empty path, but only the missing one is reported.
String recordAndAnswer(const char* kind, const FileDialog& d, const String& suggested) {
  desktop::CancelPresses();
  Responder::ShownItem item;
  item.Kind = kind;
  item.Title = d.Title;
  item.Message = d.PromptText;
  item.SuggestedName = suggested;
  item.Filter = d.Filter;
  if (d.InitialDirectory) item.InitialDirectory = d.InitialDirectory->NativePath();
  Responder::Record(item);
  Responder::Answer a = Responder::Take(Responder::AnswerKind::File);
  if (!a.present) {
    Responder::ReportUnanswered(String(kind) + " \"" + d.Title + "\"");
    return {};
  }
  if (a.cancelled) return {};
  Responder::SetLastAnswer(a.text);
  return a.text;
}

String runFileDialog(const FileDialog& d, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode,
                     const String& suggested) {
  desktop::RequireGuiApp();
  desktop::EnsureStarted();
  desktop::CancelPresses();
  // The prompt serves as the window title when no title is set; the label below is added only when
  // both are set, so the prompt is not shown twice.
  QFileDialog dlg(nullptr, ToShownQString(d.Title.empty() ? d.PromptText : d.Title));
  // The prompt label goes into the dialog's own Qt layout, which a native dialog would not show.
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(mode);
  dlg.setFileMode(fileMode);
  const QString filter = qtFilter(d.Filter);
  if (!filter.isEmpty()) dlg.setNameFilter(filter);
  if (mode == QFileDialog::AcceptSave) dlg.setDefaultSuffix(defaultSuffix(d.Filter));
  if (d.InitialDirectory) dlg.setDirectory(ToQString(d.InitialDirectory->NativePath()));
  if (!suggested.empty()) dlg.selectFile(ToQString(suggested));
  if (!d.PromptText.empty() && !d.Title.empty()) {
    if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout())) {
      auto* prompt = new QLabel(ToShownQString(d.PromptText));
      prompt->setWordWrap(true);
      // rowCount() is one past the last row, so the prompt lands beneath everything at full width;
      // the layout hands the label to the dialog, which deletes it.
      grid->addWidget(prompt, grid->rowCount(), 0, 1, grid->columnCount());
    }
  }
  if (desktop::RunDialog(dlg) != QDialog::Accepted) return {};
  const QStringList chosen = dlg.selectedFiles();
  if (chosen.isEmpty()) return {};
  return FromQString(chosen.first());
}

}  // namespace

FileType::FileType() { fileTypes().push_back(this); }

FileType::~FileType() {
  auto& v = fileTypes();
  // Takes the pointer out so later lookups cannot reach a destroyed type.
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

FileType* FindFileType(const String& name) {
  auto& v = fileTypes();
  // Searches from the newest, so of two types with the same name the one registered last wins. The
  // list does not own the result.
  for (auto it = v.rbegin(); it != v.rend(); ++it)
    if ((*it)->Name == name) return *it;
  return nullptr;
}

// ---------------------------------------------------------------------------
// File dialogs

Ref<FolderItem> FileDialog::ShowModal() {
  const String path = ShowModalPath();
  // Callers get nil for a cancelled dialog as well as for an unanswered one.
  if (path.empty()) return nil;
  return New<FolderItem>(path);
}

String OpenDialog::ShowModalPath() {
  if (Responder::Enabled()) return recordAndAnswer("OpenDialog", *this, {});
  return runFileDialog(*this, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, {});
}

String SaveAsDialog::ShowModalPath() {
  if (Responder::Enabled()) return recordAndAnswer("SaveAsDialog", *this, SuggestedFileName);
  return runFileDialog(*this, QFileDialog::AcceptSave, QFileDialog::AnyFile, SuggestedFileName);
}

String SelectFolderDialog::ShowModalPath() {
  if (Responder::Enabled()) return recordAndAnswer("SelectFolderDialog", *this, {});
  return runFileDialog(*this, QFileDialog::AcceptOpen, QFileDialog::Directory, {});
}

Ref<FolderItem> GetOpenFolderItem(const String& filter) {
  OpenDialog d;
  d.Filter = filter;
  return d.ShowModal();
}

Ref<FolderItem> GetSaveFolderItem(const String& filter, const String& defaultName) {
  SaveAsDialog d;
  d.Filter = filter;
  d.SuggestedFileName = defaultName;
  return d.ShowModal();
}

// ---------------------------------------------------------------------------
// Colour picker

Boolean SelectColor(Color& c, const String& prompt) {
  // The colour passed in is the picker's starting value and receives the choice; it stays
  // unchanged whenever the result is false.
  desktop::CancelPresses();
  if (Responder::Enabled()) {
    Responder::ShownItem item;
    item.Kind = "SelectColor";
    item.Message = prompt;
    Responder::Record(item);
    Responder::Answer a = Responder::Take(Responder::AnswerKind::Color);
    if (!a.present) {
      Responder::ReportUnanswered("colour picker \"" + prompt + "\"");
      return false;
    }
    if (a.cancelled) return false;
    c = a.color;
    Responder::SetLastAnswer(Hex(a.color.rgb()));
    return true;
  }
  desktop::RequireGuiApp();
  desktop::EnsureStarted();
  QColorDialog dlg(ToQColor(RGB(c.Red, c.Green, c.Blue)));
  dlg.setWindowTitle(ToShownQString(prompt));
  if (desktop::RunDialog(dlg) != QDialog::Accepted) return false;
  const QColor q = dlg.selectedColor();
  if (!q.isValid()) return false;
  c = RGB(q.red(), q.green(), q.blue());
  return true;
}

// ---------------------------------------------------------------------------

Ref<Picture> OpenAsPicture(const FolderItem& f) { return Picture::Open(f.NativePath()); }

// Needs a real item: GetOpenFolderItem gives nil after a cancel, so its result has to be tested
// before it is passed here.
Ref<Picture> OpenAsPicture(const Ref<FolderItem>& f) { return OpenAsPicture(*f); }
