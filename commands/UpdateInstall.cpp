/*
 * Takes a downloaded archive through checking, extraction and the swap with the installed bundle.
 * Install runs VerifyDownload, which copies the download into a folder of its own and checks that
 * copy, and then InstallVerified, which opens the same copy, so a later change to the download has
 * no effect. Extraction goes into a staging folder, and PutInPlace moves the bundle out of it by
 * renames that it can undo. The Verdict carries the step that failed, and both working folders are
 * removed along the way.
 */
#include "commands/UpdateInstall.h"

#include "commands/VersionReply.h"
#include "platform/Thread.h"
#include "zip/ZipThread.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace UpdateInstall {

// An item that does not exist counts as removed, so callers can clear a place without testing it
// first. An alias to a folder is not entered, which leaves the contents of its target alone.
Boolean RemoveTree(const FolderItem& item) {
  FolderItem here(item.NativePath());
  if (!here.Exists()) return true;
  if (here.Directory() && !here.Alias()) {
    // An archive may have made the folder read-only.
    chmod(here.NativePath().c_str(), S_IRWXU);
    // Listed anew on every pass: removing changes the listing.
    for (Int32 guard = here.Count(); guard >= 0 && here.Count() > 0; --guard) {
      // The first child is taken each time because the rest move up after a removal. The guard
      // allows one pass more than the starting count, so a child that stays listed cannot keep the
      // loop going forever.
      Ref<FolderItem> child = here.TrueItem(1);
      if (!child || !RemoveTree(*child)) return false;
    }
  }
  return here.Delete();
}

// Clears what an earlier run left behind, so old files cannot mix with the newly extracted ones.
Ref<FolderItem> MakeStaging(const FolderItem& folder) {
  Ref<FolderItem> staging = folder.TrueChild(kStagingName);
  if (!staging || !RemoveTree(*staging)) return nil;
  if (!staging->CreateAsFolder()) return nil;
  return staging;
}

Boolean HoldsSymbolicLink(ZipArchive& archive) {
  for (Int32 i = 1; i <= archive.EntryCount(); ++i) {
    if (archive.Entry(i)->IsSymbolicLink()) return true;
    YieldToNextThread();
  }
  return false;
}

Boolean IsStartableBundle(const FolderItem& bundle) {
  if (!bundle.Exists() || bundle.Alias() || !bundle.Directory()) return false;
  const String program = bundle.NativePath() + "/Contents/MacOS/Telvane";
  FolderItem exe(program);
  return exe.Exists() && !exe.Directory() && access(program.c_str(), X_OK) == 0;
}

Placed PutInPlace(const FolderItem& folder, const FolderItem& staging, Ref<FolderItem>* installed) {
  Ref<FolderItem> staged = staging.TrueChild(kBundleName);
  // Tested before any rename, so an incomplete extraction leaves the installed copy untouched.
  if (!staged || !IsStartableBundle(*staged)) return Placed::NoNewCopy;
  Ref<FolderItem> working = folder.TrueChild(kBundleName);
  Ref<FolderItem> old = folder.TrueChild(kOldBundleName);
  if (!working || !old) return Placed::RenameFailed;
  const Boolean hadCopy = working->Exists();
  if (hadCopy) {
    if (old->Exists()) return Placed::OldNameTaken;
    if (!working->SetName(kOldBundleName)) return Placed::RenameFailed;
  }
  // Looked up again because working follows the renamed old copy. From here a failure has to give
  // that copy its name back, and RestoreFailed means that this did not work either.
  Ref<FolderItem> target = folder.TrueChild(kBundleName);
  if (!target || target->Exists() || !staged->MoveFileTo(*target)) {
    if (!hadCopy) return Placed::RenameFailed;
    // working now names "OLD Telvane.app".
    return working->SetName(kBundleName) ? Placed::RenameFailed : Placed::RestoreFailed;
  }
  if (installed) *installed = target;
  return Placed::Done;
}

namespace {
Verdict Stopped(Step step) {
  Verdict v;
  v.Failed = step;
  return v;
}

// The bytes the download holds as it is opened, copied into target; a file
// that grows meanwhile (or a device, whose length is 0) gives no more.
Boolean CopyDownload(FolderItem& download, FolderItem& target) {
  constexpr Int64 kChunk = 1 << 20;
  Ref<BinaryStream> in = download.OpenAsBinaryFile(false);
  if (!in) return false;
  Ref<BinaryStream> out = target.CreateBinaryFile();
  if (!out) return false;
  for (Int64 left = in->Length(); left > 0;) {
    const String chunk = in->Read(std::min(kChunk, left));
    // An empty chunk without an error would leave left unchanged and repeat the loop without end.
    if (in->ReadError() || chunk.empty()) return false;
    out->Write(chunk);
    if (out->WriteError()) return false;
    left -= static_cast<Int64>(chunk.size());
    YieldToNextThread();
  }
  return out->Close();
}
}  // namespace

PrivateCopy::~PrivateCopy() {
  if (Folder) RemoveTree(*Folder);
}

Verdict VerifyDownload(Int32 httpStatus, const Ref<FolderItem>& file, PrivateCopy& copy) {
  if (httpStatus != 200 || !file || !file->Exists()) return Stopped(Step::Download);
  if (file->Directory()) {
    Verdict v = Stopped(Step::Verify);
    v.Check = UpdateVerdict::Unreadable;
    return v;
  }
  Ref<FolderItem> folder = SpecialFolder::CurrentFolder();
  copy.Folder = folder ? folder->TrueChild(kCopyFolderName) : nil;
  // mkdir fails when the name exists, so success means that the folder is new, and its mode gives
  // access to the owner only.
  if (!copy.Folder || !RemoveTree(*copy.Folder) || mkdir(copy.Folder->NativePath().c_str(), S_IRWXU) != 0) {
    // Keeps the PrivateCopy destructor from removing a folder that was not made here.
    copy.Folder = nil;
    return Stopped(Step::Stage);
  }
  Ref<FolderItem> target = copy.Folder->TrueChild("update.zip");
  if (!target || !CopyDownload(*file, *target)) return Stopped(Step::Stage);
  copy.File = target;
  const UpdateCheck check = VerifyUpdateArchive(*copy.File, UpdatePublicKey(), kBuildNumber);
  if (check.Verdict != UpdateVerdict::Verified) {
    Verdict v = Stopped(Step::Verify);
    v.Check = check.Verdict;
    return v;
  }
  return Verdict();
}

// Does not check the signature again, so copy must come from a VerifyDownload that returned
// Step::None.
Verdict InstallVerified(const PrivateCopy& copy, const WaitUntil& wait) {
  Ref<ZipArchive> archive = New<ZipArchive>();
  if (!archive->Open(copy.File, false)) {
    Verdict v = Stopped(Step::Open);
    v.Reason = archive->ErrorMessage();
    return v;
  }
  // Refused before extraction, since a link written to disk could lead later entries outside the
  // staging folder.
  if (HoldsSymbolicLink(*archive)) {
    archive->Close();
    return Stopped(Step::Links);
  }
  Ref<FolderItem> folder = SpecialFolder::CurrentFolder();
  Ref<FolderItem> staging = folder ? MakeStaging(*folder) : nil;
  if (!staging) {
    archive->Close();
    return Stopped(Step::Stage);
  }
  Ref<ZipThread> job = New<ZipThread>();
  job->Decompress(archive, staging, true);
  wait([&job] { return bool(job->done); });
  Verdict v;
  v.JobMessages = job->messages;
  if (!job->succeeded) {
    v.Failed = Step::Extract;
    v.Placing = Placed::NoNewCopy;
  } else {
    v.Placing = PutInPlace(*folder, *staging, &v.Installed);
    if (v.Placing != Placed::Done) v.Failed = Step::Place;
  }
  // Runs after success and failure alike; on success the bundle has already been moved out.
  RemoveTree(*staging);
  return v;
}

Verdict Install(Int32 httpStatus, const Ref<FolderItem>& file, const WaitUntil& wait) {
  // Must outlive InstallVerified, which reads the archive from it; its destructor removes the
  // folder on each return.
  PrivateCopy copy;
  const Verdict verified = VerifyDownload(httpStatus, file, copy);
  if (verified.Failed != Step::None) return verified;
  return InstallVerified(copy, wait);
}

}  // namespace UpdateInstall
