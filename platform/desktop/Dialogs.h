#pragma once
// Modal dialogs of the framework: message boxes, open and save dialogs, the
// colour picker. Each blocks its caller until the user answers; on the
// event-loop side with a nested event loop (timers, sockets and cooperative
// threads keep running), inside a cooperative thread with a loop of sleeps.
// Under the test responder (Responder.h) none is shown: the answer is taken
// from the responder's queue.
//
// The dialog classes are plain settings objects: set their fields, then call
// ShowModal.
#include "platform/Color.h"
#include "platform/Ref.h"

class FolderItem;

// A modal message with an OK button. The platform's Quit key (Ctrl+Q) closes
// it and quits the application.
void MsgBox(const String& message);

// A file type known by name to dialog filters ("Temp" with ".tvt", say). A
// FileType is known while it exists; the newest of a name wins.
class FileType {
public:
  FileType();
  ~FileType();
  FileType(const FileType&) = delete;
  FileType& operator=(const FileType&) = delete;
  String Name;
  // One or more extensions, separated by ";" (".tvt" or ".txt;.text").
  String Extensions;
  String MacType;
  String MacCreator;
};
// The live file type of that name, or nullptr.
FileType* FindFileType(const String& name);

class FileDialog {
public:
  virtual ~FileDialog() = default;
  String Title;
  String PromptText;
  // File type names separated by ";"; empty: every file.
  String Filter;
  Ref<FolderItem> InitialDirectory;
  // The chosen file, or nil when the dialog was cancelled.
  Ref<FolderItem> ShowModal();
  // The same as an absolute path, "" when cancelled.
  virtual String ShowModalPath() = 0;
};

class OpenDialog : public FileDialog {
public:
  String ShowModalPath() override;
};

class SaveAsDialog : public FileDialog {
public:
  String SuggestedFileName;
  String ShowModalPath() override;
};

class SelectFolderDialog : public FileDialog {
public:
  String ShowModalPath() override;
};

// An open dialog for files of the given type names ("" any file).
Ref<FolderItem> GetOpenFolderItem(const String& filter);
// A save dialog for the type names with a proposed name.
Ref<FolderItem> GetSaveFolderItem(const String& filter, const String& defaultName);

// The colour picker: True when the user confirmed a colour, which lands in c;
// c stays as it was when the picker is cancelled.
Boolean SelectColor(Color& c, const String& prompt);

// Opens a picture file (JPEG, PNG, ...); nil when it cannot be read. The
// framework's FolderItem.OpenAsPicture.
class Picture;
Ref<Picture> OpenAsPicture(const FolderItem& f);
Ref<Picture> OpenAsPicture(const Ref<FolderItem>& f);
