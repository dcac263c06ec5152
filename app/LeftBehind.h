#pragma once
// Files that earlier versions and updates leave behind, cleared away at start-up.
#include "platform/Ref.h"

class FolderItem;

namespace LeftBehind {
// Copies the file into the folder, replacing a file of its name there, and
// moves the original to the Trash once the copy is confirmed to hold the same
// bytes. A failed copy leaves the original for the next start. True when the
// original went to the Trash.
bool MoveInto(const Ref<FolderItem>& file, const Ref<FolderItem>& folder);

// Moves "OLD Telvane.app" from the current folder to the Trash; True only when
// it was there and is gone now.
bool TrashOldCopy();
}  // namespace LeftBehind
