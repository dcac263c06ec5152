#pragma once
// The file steps of installing an update, which need no window: a staging
// folder beside the program that the archive is extracted into, and the
// renames that put the staged copy in place of the working one.
#include "platform/FolderItem.h"
#include "zip/ZipArchive.h"

namespace UpdateInstall {
// The program's bundle, and the name its previous copy is kept under.
constexpr const char* kBundleName = "Telvane.app";
constexpr const char* kOldBundleName = "OLD Telvane.app";
// The staging folder, hidden, in the folder that holds the bundle.
constexpr const char* kStagingName = ".Telvane update";

// A new empty staging folder in folder, a leftover of an earlier attempt
// removed first; nil when none can be made.
Ref<FolderItem> MakeStaging(const FolderItem& folder);
// Removes item and, for a folder, everything in it; a symbolic link is
// removed, never followed. True when nothing of it is left.
Boolean RemoveTree(const FolderItem& item);
// An entry of the open archive says symbolic link. Extraction would write it
// as a plain file holding the link's text, so a bundle that holds one would be
// installed broken: such an archive is refused before anything is staged.
Boolean HoldsSymbolicLink(ZipArchive& archive);
// The staged copy is a bundle that can start: a folder "Telvane.app" (not a
// link) holding the executable Contents/MacOS/Telvane.
Boolean IsStartableBundle(const FolderItem& bundle);

enum class Placed {
  Done,           // the new copy is in place, the working one renamed "OLD Telvane.app"
  NoNewCopy,      // the staging folder holds no bundle that can start
  OldNameTaken,   // "OLD Telvane.app" is there already
  RenameFailed,   // a rename failed; every copy has its name back
  RestoreFailed,  // the new copy could not be put in place, nor the old one named back
};

// Renames folder's "Telvane.app" (when there is one) to "OLD Telvane.app"
// and moves the staged "Telvane.app" into folder. Every rename is checked;
// when the second fails the first is undone. *installed is the new copy.
Placed PutInPlace(const FolderItem& folder, const FolderItem& staging, Ref<FolderItem>* installed);
}  // namespace UpdateInstall
