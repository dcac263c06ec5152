#pragma once
// The receiver of an archive's progress and error reports. Each flag comes in
// False; setting it True asks the reporting operation to stop.
#include "platform/FolderItem.h"

class ZipEntry;

class ZipProgressNotifier {
public:
  virtual ~ZipProgressNotifier() = default;
  // A member's progress: (total, 0) first, (total, done) after each chunk,
  // (total, total) last.
  virtual void zipProgress(const Ref<ZipEntry>& entry, Int32 total, Int32 done, Boolean& abort) = 0;
  // Adding a file failed with code (0 or negative) and message; True stops
  // the walk, False skips the file.
  virtual void ZipFileError(const Ref<FolderItem>& item, Int32 code, const String& message, Boolean& stop) = 0;
  // A folder walk is about to take file; True ends the walk.
  virtual void ZipFileStarting(const Ref<FolderItem>& file, Boolean& stop) = 0;
};
