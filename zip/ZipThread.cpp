/*
 * Runs one archive job, extracting or adding, on a cooperative thread. The public calls store the
 * job's settings, and a shared start resets the results and launches the thread, whose body picks
 * the task from the stored flag. Each task adds up sizes first and refuses a job that is too big
 * before handling any entry. A task may return early with the archive still open, because the body
 * then closes and releases it and sets done.
 */
#include "zip/ZipThread.h"

#include <new>

#include "platform/SafeFiles.h"
#include "platform/Text.h"
#include "zip/ZipFormat.h"

using namespace zipformat;

namespace {
constexpr const char* kTruncatedNames =
    "One or more extracted files may have truncated names because they were longer than 31 bytes";
constexpr const char* kNoRoom = "There is not enough free space at the destination to extract the archive";
}  // namespace

ZipThread::~ZipThread() {
  try {
    // The body unwinds here, while this object is whole.
    if (Thread::Current() != this) Kill();
    // Covers a job whose body never got to run; after a finished job the archive is already nil
    // and only done is set again.
    closeProgressWindow();
  } catch (const RuntimeException&) {
  }
}

void ZipThread::Decompress(const Ref<ZipArchive>& archive, const Ref<FolderItem>& folder, Boolean decode) {
  dest = folder;
  decodeMacBinary = decode;
  start(archive, false);
}

void ZipThread::Compress(const Ref<ZipArchive>& archive, const Ref<FolderItem>& item, Boolean follow, Int32 mbMode) {
  source = item;
  followAliases = follow;
  mb_mode = mbMode;
  start(archive, true);
}

void ZipThread::start(const Ref<ZipArchive>& archive, Boolean compress) {
  zar = archive;
  doCompress = compress;
  succeeded = false;
  extracted = 0;
  messages = Array<String>();
  openProgressWindow(archive);
  // Comes last, since the body reads the fields set above.
  Run();
}

void ZipThread::Event_Run() {
  try {
    if (doCompress) compressTask();
    else decompressTask();
    closeProgressWindow();
  } catch (const RuntimeException&) {
    // Nothing is added to messages here, so a job stopped by an exception can end with succeeded
    // false and no text.
    closeProgressWindow();
  } catch (const std::bad_alloc&) {
    closeProgressWindow();
  } catch (const ThreadEndException&) {
    // Ended from outside: the waiter still sees the job end.
    done = true;
    try {
      closeProgressWindow();
    } catch (const ThreadEndException&) {
    }
    // Passed on so that the thread itself still ends; a second end request raised during the
    // closing is swallowed above to get here.
    throw;
  }
}

void ZipThread::decompressTask() {
  Double sum = 0;
  for (Int32 i = 1; i <= zar->EntryCount(); ++i) {
    // A size of 2 GiB or more reads negative: it counts as what it says.
    Ref<ZipEntry> entry = zar->Entry(i);
    // For example, a Size of -2147483648 counts as 2147483648.
    sum += static_cast<UInt32>(entry->Size());
    // A companion's resource fork is written beside its file.
    if (Ref<ZipEntry> companion = entry->AppleDoubleEntry()) sum += static_cast<UInt32>(companion->Size());
    YieldToNextThread();
  }
  setTotal(sum);
  if (dest) {
    const Int64 room = FreeSpace(*dest);
    // A negative room skips the check instead of refusing the job.
    if (room >= 0 && sum > static_cast<Double>(room)) {
      recordMessage(kNoRoom);
      return;
    }
  }

  Boolean truncatedNames = false;
  for (Int32 i = 1; i <= zar->EntryCount(); ++i) {
    Ref<ZipEntry> entry = zar->Entry(i);
    Ref<FolderItem> item = entry->MakeDestination(dest, false);
    if (!entry->Extract(item, decodeMacBinary)) {
      recordMessage("Extraction of \"" + entry->RawPath() + "\" failed: " + entry->ErrorMessage());
      return;
    }
    ++extracted;
    if (Len(item->Name()) != Len(item->DisplayName())) truncatedNames = true;
    // Visible needs nothing here: this system hides an item by its name.
    YieldToNextThread();
  }
  // Closed here rather than left to closeProgressWindow, which ignores the result, so that a
  // failure can be reported.
  if (!zar->Close()) {
    recordMessage(zar->ErrorMessage());
    return;
  }
  if (truncatedNames) recordMessage(kTruncatedNames);
  succeeded = true;
}

void ZipThread::compressTask() {
  // Each measure is checked on its own: a folder's own 128 bytes must not
  // hide a refused content.
  const Int32 itemSize = zar->CalcItemSize(source, mb_mode);
  const Int32 folderSize = source->Directory() ? zar->CalcFolderSize(source, followAliases, mb_mode) : 0;
  // Added as Double because two Int32 values can overflow: 1500000000 + 1000000000 gives
  // 2500000000, which the limit below then refuses.
  const Double sum = static_cast<Double>(itemSize) + folderSize;
  Boolean failed = false;
  if (itemSize < 0 || folderSize < 0 || sum >= 2147483648.0) {
    recordMessage(kTooLarge);
    failed = true;
  } else {
    setTotal(sum);
  }
  if (!failed) {
    const Int32 index = zar->AddItemToRoot(source, mb_mode);
    if (index < 1) {
      recordMessage(zar->ErrorMessage());
      failed = true;
    } else if (source->Directory()) {
      Ref<ZipEntry> folderEntry = zar->Entry(index);
      if (!zar->AddFolderContents(source, folderEntry->RawPath(), mb_mode, followAliases)) {
        recordMessage(zar->ErrorMessage());
        failed = true;
      }
    }
  }
  // Close stands first in the condition so that it runs even after a failure; its own error is
  // recorded only when no earlier one was.
  if (!zar->Close() && !failed) {
    recordMessage(zar->ErrorMessage());
    failed = true;
  }
  succeeded = !failed;
}

void ZipThread::openProgressWindow(const Ref<ZipArchive>&) {}

void ZipThread::setTotal(Double value) {
  total = value;
  finished = 0;
}

void ZipThread::zipProgress(const Ref<ZipEntry>&, Int32 entryTotal, Int32 doneBytes, Boolean&) {
  // Counts an entry once it is complete; calls with partial progress add nothing.
  if (entryTotal == doneBytes) finished += entryTotal;
}

void ZipThread::closeProgressWindow() {
  if (zar) zar->Close();
  // Dropping the reference lets this be called again without a second Close.
  zar = nil;
  done = true;
}

void ZipThread::recordMessage(const String& message) { messages.Append(message); }

void ZipThread::ZipFileError(const Ref<FolderItem>&, Int32, const String&, Boolean&) {}

void ZipThread::ZipFileStarting(const Ref<FolderItem>&, Boolean&) {}
