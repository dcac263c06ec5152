// Window1: the importers under the window's names, each followed by the
// open-log step. A nil file is the demo log.
#include "commands/OpenLog.h"
#include "import/LoggerHelpers.h"
#include "platform/FolderItem.h"
#include "window/Window1.h"
#include "window/Window1Host.h"

namespace {
void Open(LogFormat format, const String& text, const Ref<FolderItem>& file) {
  Window1Host* host = TheWindow1Host();
  const ImportProgress progress = host ? host->Progress() : ImportProgress{};
  if (!file) {
    OpenLog(format, text, nullptr, progress);
    return;
  }
  const String name = file->Name();
  OpenLog(format, text, &name, progress);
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

void Window1::ImportAs(LogFormat format, const String& text, const Ref<FolderItem>& file) {
  switch (format) {
    case LogFormat::LoggerOld: ImportKorvelLoggerOld(text, file); break;
    case LogFormat::Logger: ImportKorvelLogger(text, file); break;
    case LogFormat::User: ImportKorvelUser(text, file); break;
    case LogFormat::Dealer: ImportKorvelDealer(text, file); break;
    case LogFormat::Unknown: break;
  }
}

Ref<Item> Window1::AddItem(const String& name, Boolean shown) { return ::AddItem(name, shown); }

Double Window1::Signed(Double x) { return ::Signed(x); }

Double Window1::Signed8(Double x) { return ::Signed8(x); }
