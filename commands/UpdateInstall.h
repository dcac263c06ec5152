#pragma once
// Installing a downloaded update, without a window: the archive verified as
// the maker's, extracted into a staging folder beside the program, the staged
// copy checked and put in place of the working one by checked renames. The
// result says which step failed and why; the caller tells the user.
#include <functional>

#include "commands/UpdateArchive.h"
#include "platform/Array.h"
#include "platform/FolderItem.h"
#include "zip/ZipArchive.h"

namespace UpdateInstall {
// The program's bundle, and the name its previous copy is kept under.
constexpr const char* kBundleName = "Telvane.app";
constexpr const char* kOldBundleName = "OLD Telvane.app";
// The staging folder, hidden, in the folder that holds the bundle.
constexpr const char* kStagingName = ".Telvane update";
// The folder beside it that holds the private copy of the archive.
constexpr const char* kCopyFolderName = ".Telvane update archive";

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

// The step of an installation that stopped it.
enum class Step {
  None,      // installed
  Download,  // the download failed or left no file
  Verify,    // not the maker's unaltered update, or not newer (Verdict::Check)
  Open,      // the archive does not open (Verdict::Reason)
  Links,     // an entry is a symbolic link; nothing was staged
  Stage,     // no staging folder, or no private copy of the archive
  Extract,   // the extraction job failed (Verdict::JobMessages says why)
  Place,     // the staged copy was not put in place (Verdict::Placing)
};

// What an installation came to.
struct Verdict {
  Step Failed = Step::None;
  UpdateVerdict Check = UpdateVerdict::Verified;
  String Reason;
  Placed Placing = Placed::Done;
  // What the extraction job recorded, in order; told before the verdict.
  Array<String> JobMessages;
  // The new copy in place of the working one, when Failed is None.
  Ref<FolderItem> Installed;
};

// Lets the extraction job run until done() holds: the window runs its event
// loop, the tests drive the threads without one (ThreadScheduler::RunUntil).
using WaitUntil = std::function<void(const std::function<bool()>& done)>;

// The downloaded archive copied into a new folder beside the program that
// only this user can enter. The copy is what is verified and what is
// extracted, so that a download replaced or rewritten meanwhile changes
// nothing. The folder goes with the object.
struct PrivateCopy {
  PrivateCopy() = default;
  PrivateCopy(const PrivateCopy&) = delete;
  PrivateCopy& operator=(const PrivateCopy&) = delete;
  ~PrivateCopy();
  Ref<FolderItem> Folder;
  // nil until the copy has been made.
  Ref<FolderItem> File;
};

// The first half of Install: the download, made with httpStatus, copied into
// copy and the copy verified as the maker's newer update (Failed None).
Verdict VerifyDownload(Int32 httpStatus, const Ref<FolderItem>& file, PrivateCopy& copy);
// The second half: the verified copy opened, refused when it holds a link,
// extracted into the staging folder and put in place.
Verdict InstallVerified(const PrivateCopy& copy, const WaitUntil& wait);

// Installs the update archive file, downloaded with httpStatus, beside the
// program in the current folder, waiting with wait for the extraction. The
// archive file stays for the caller to delete; the staging folder and the
// private copy made for the installation are removed; whatever fails, the
// working copy keeps its name (but for Placed::RestoreFailed).
Verdict Install(Int32 httpStatus, const Ref<FolderItem>& file, const WaitUntil& wait);
}  // namespace UpdateInstall
