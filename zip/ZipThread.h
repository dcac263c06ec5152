#pragma once
// A whole archive job in a cooperative thread: every entry of an open archive
// extracted into a destination folder, in entry order, stopping at the first
// failure; or a file or folder with all its contents added to an archive open
// for writing. The archive is closed at the end, and done is set whatever the
// outcome; the caller waits on it, letting events run, and tells the user
// what the job recorded in messages.
#include "platform/Thread.h"
#include "zip/ZipArchive.h"

class ZipThread : public Thread, public ZipProgressNotifier {
public:
  ZipThread() = default;
  // Ends a job still under way and closes its archive.
  ~ZipThread() override;

  // Starts extracting every entry of zar into the folder dest and returns at
  // once. Nothing is written when the entries' sizes (their AppleDouble
  // companions' included) add up to more than dest's volume has free.
  virtual void Decompress(const Ref<ZipArchive>& zar, const Ref<FolderItem>& dest, Boolean decodeMacBinary);
  // Starts adding source at the top of zar, a folder with everything inside
  // it, and returns at once. Nothing is added when it would take 2 GiB or
  // more.
  virtual void Compress(const Ref<ZipArchive>& zar, const Ref<FolderItem>& source, Boolean followAliases, Int32 mbMode);
  // Keeps a message for the caller: why the job failed, or what it did not
  // do as asked.
  virtual void recordMessage(const String& message);
  void ZipFileError(const Ref<FolderItem>& item, Int32 code, const String& message, Boolean& stop) override;
  void ZipFileStarting(const Ref<FolderItem>& item, Boolean& stop) override;

  // The job has ended; never set back.
  Boolean done = false;
  Boolean Suppress = false;
  // The job's outcome, beside done: every entry extracted, or everything
  // added, and the archive closed without an error.
  Boolean succeeded = false;
  // Entries extracted by the job, from the first in entry order.
  Int32 extracted = 0;
  // What the job has to tell, in order: at most one failure, or the notice
  // of cut names after a whole extraction.
  Array<String> messages;

protected:
  void Event_Run() override;
  virtual void compressTask();
  virtual void decompressTask();
  virtual void openProgressWindow(const Ref<ZipArchive>& archive);
  virtual void setTotal(Double value);
  void zipProgress(const Ref<ZipEntry>& entry, Int32 total, Int32 doneBytes, Boolean& abort) override;
  virtual void closeProgressWindow();

  Boolean doCompress = false;
  Ref<ZipArchive> zar;
  Ref<FolderItem> dest;
  Boolean followAliases = false;
  Int32 mb_mode = 0;
  Ref<TextEncoding> encoding;
  Ref<FolderItem> source;
  Boolean decodeMacBinary = false;
  Double finished = 0;
  Double total = 0;

private:
  // The job's archive and kind set, the progress window opened and the
  // thread started.
  void start(const Ref<ZipArchive>& archive, Boolean compress);
};
