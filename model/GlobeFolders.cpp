#include "model/Globe.h"

#include "platform/FolderItem.h"

namespace {
// The child folder, created when missing; nil when the parent is unknown.
Ref<FolderItem> childFolder(const Ref<FolderItem>& parent, std::string_view name) {
  if (!parent) return nil;
  Ref<FolderItem> f = parent->Child(name);
  if (f && !f->Exists()) f->CreateAsFolder();
  return f;
}
}  // namespace

namespace Globe {
Ref<FolderItem> TelvaneFolder() { return childFolder(SpecialFolder::ApplicationData(), "Telvane"); }
Ref<FolderItem> TemplateFolder() { return childFolder(TelvaneFolder(), "Templates"); }
Ref<FolderItem> LogFolder() { return childFolder(TelvaneFolder(), "Logs"); }
}  // namespace Globe
