// Window1: the importers of import/ under the window's names. A nil file is
// the demo log.
#include "import/Import.h"
#include "import/LoggerHelpers.h"
#include "window/Window1.h"
#include "platform/FolderItem.h"

namespace {
template <class F>
void Run(F importer, const String& text, const Ref<FolderItem>& file) {
  if (!file) {
    importer(text, nullptr);
    return;
  }
  const String name = file->Name();
  importer(text, &name);
}
}  // namespace

void Window1::ImportKorvelUser(const String& text, const Ref<FolderItem>& file) {
  Run(::ImportKorvelUser, text, file);
}

void Window1::ImportKorvelDealer(const String& text, const Ref<FolderItem>& file) {
  Run(::ImportKorvelDealer, text, file);
}

void Window1::ImportKorvelLogger(const String& text, const Ref<FolderItem>& file) {
  Run(::ImportKorvelLogger, text, file);
}

void Window1::ImportKorvelLoggerOld(const String& text, const Ref<FolderItem>& file) {
  Run(::ImportKorvelLoggerOld, text, file);
}

Ref<Item> Window1::AddItem(const String& name, Boolean shown) { return ::AddItem(name, shown); }

Double Window1::Signed(Double x) { return ::Signed(x); }

Double Window1::Signed8(Double x) { return ::Signed8(x); }
