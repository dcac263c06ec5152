/*
 * Clears away leftover files by moving them to the Trash, and reports success only after checking
 * the outcome. MoveInto compares the bytes of copy and original before it lets the original go;
 * TrashOldCopy looks again for the old name after the move.
 */
#include "app/LeftBehind.h"

#include "platform/FolderItem.h"

namespace {
// Whole content, or false when the file cannot be read through.
bool readAll(FolderItem& f, String& out) {
  Ref<BinaryStream> in = f.OpenAsBinaryFile(false);
  if (!in) return false;
  out = in->Read(in->Length());
  // A short read counts as a failure: 600 bytes from a file of 1000 give false, though out then
  // holds those 600.
  const bool ok = !in->ReadError() && static_cast<Int64>(out.size()) == f.Length();
  in->Close();
  return ok;
}
}  // namespace

namespace LeftBehind {
bool MoveInto(const Ref<FolderItem>& file, const Ref<FolderItem>& folder) {
  if (!file || !file->Exists() || file->Directory()) return false;
  if (!folder || !folder->Directory()) return false;
  Ref<FolderItem> copy = folder->Child(file->Name());
  // The file already is where it should go.
  if (!copy || copy->NativePath() == file->NativePath()) return false;
  String original, copied;
  // Read before copying, so an unreadable original stops here and a file of that name in the
  // folder is not replaced.
  if (!readAll(*file, original)) return false;
  if (!file->CopyFileTo(*folder)) return false;
  if (!readAll(*copy, copied) || copied != original) return false;
  Ref<FolderItem> trash = SpecialFolder::Trash();
  return trash && file->MoveFileTo(*trash);
}

bool TrashOldCopy() {
  Ref<FolderItem> here = SpecialFolder::CurrentFolder();
  Ref<FolderItem> old = here ? here->TrueChild("OLD Telvane.app") : nil;
  if (!old || !old->Exists()) return false;
  Ref<FolderItem> trash = SpecialFolder::Trash();
  if (!trash || !old->MoveFileTo(*trash)) return false;
  // Looked up afresh, as the moved item may no longer refer to the old place.
  Ref<FolderItem> still = here->TrueChild("OLD Telvane.app");
  return still && !still->Exists();
}
}  // namespace LeftBehind
