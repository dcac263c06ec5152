// Window1: the importers under the window's names, each followed by the
// open-log step. A nil file is the demo log. What an importer found that the
// user must know (a damaged log, a log too large to open) is shown here.
#include "commands/OpenLog.h"
#include "import/LoggerHelpers.h"
#include "platform/FolderItem.h"
#include "platform/desktop/Dialogs.h"
#include "window/Window1.h"
#include "window/Window1Host.h"

namespace {
ImportProgress Progress() {
  Window1Host* host = TheWindow1Host();
  return host ? host->Progress() : ImportProgress{};
}

void Tell(const String& message) {
  if (!message.empty()) MsgBox(message);
}

void Open(LogFormat format, const String& text, const Ref<FolderItem>& file) {
  String message;
  if (!file) {
    OpenLog(format, text, nullptr, Progress(), &message);
  } else {
    const String name = file->Name();
    OpenLog(format, text, &name, Progress(), &message);
  }
  Tell(message);
}
}  // namespace

void Window1::ImportKorvelUser(const String& text, const Ref<FolderItem>& file) { Open(LogFormat::User, text, file); }

void Window1::ImportKorvelDealer(const String& text, const Ref<FolderItem>& file) {
  Open(LogFormat::Dealer, text, file);
}

void Window1::ImportKorvelLogger(const String& text, const Ref<FolderItem>& file) {
  Open(LogFormat::Logger, text, file);
}

void Window1::ImportKorvelLoggerOld(const String& text, const Ref<FolderItem>& file) {
  Open(LogFormat::LoggerOld, text, file);
}

OpenedLogFile Window1::ImportLogFile(const Ref<FolderItem>& file) {
  if (!file) return {};
  const OpenedLogFile opened = OpenLogFile(*file, Progress());
  Tell(opened.Message);
  return opened;
}

Ref<Item> Window1::AddItem(const String& name, Boolean shown) { return ::AddItem(name, shown); }

Double Window1::Signed(Double x) { return ::Signed(x); }

Double Window1::Signed8(Double x) { return ::Signed8(x); }
