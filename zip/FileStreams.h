#pragma once
// The sinks and sources of a file's forks: FileWriter and FileReader on its
// data fork through a BinaryStream, RsrcForkWriter and RsrcForkReader on its
// resource fork through the Mac file-system services (which have no resource
// forks here, so these two never open), and AppleDoubleWriter, which keeps a
// resource fork in a companion file as Mac tools do on file systems without
// forks. Each closes itself when let go of.
#include "platform/FolderItem.h"
#include "platform/MemoryBlock.h"
#include "zip/SeqDataStreams.h"

class FileWriter : public SeqDataOutputStream {
public:
  explicit FileWriter(const Ref<FolderItem>& f);
  ~FileWriter() override;
  // Counts the bytes and hands them to the stream; always True. Raises
  // RuntimeException while the writer is not open.
  Boolean Write(std::string_view data) override;
  // Opens the file (creating it when missing) and truncates it.
  Boolean Open() override;
  // False when the file's length differs from the bytes counted or the
  // stream met a write error.
  Boolean Close() override;
  void GetErrorDescription(Int32& code, String& message) override;
  // Counts count more bytes and extends the file to the count; the position
  // stays.
  Boolean Skip(Int32 count) override;
  void ClearError() override;
  Boolean Flush() override;

protected:
  Ref<FolderItem> f;
  Boolean error = false;
  Ref<BinaryStream> bs;
  // Bytes given to Write plus counts given to Skip, never reset.
  Int32 written = 0;
};

class RsrcForkWriter : public SeqDataOutputStream {
public:
  explicit RsrcForkWriter(const Ref<FolderItem>& f);
  ~RsrcForkWriter() override;
  Boolean Write(std::string_view data) override;
  Boolean Open() override;
  Boolean Close() override;
  void GetErrorDescription(Int32& code, String& message) override;
  Boolean Skip(Int32 count) override;
  void ClearError() override;
  Boolean Flush() override;

protected:
  // The item's FSSpec; this system makes none (nil).
  virtual Ref<MemoryBlock> FSSpecOfFolderItem(const Ref<FolderItem>& item);

  Int32 errCode = 0;
  Int32 refnum = 0;
  Ref<FolderItem> f;
};

// A resource fork written to an AppleDouble (version 2) companion, the file
// "._" + NAME beside the file NAME: a 50-byte header with two entries, the
// Finder information (32 bytes at 50) and the resource fork (from 82), the
// layout the archive reader pairs with its file. The companion is written
// beside its place and put there by Place only, so an extraction that fails
// leaves none; nothing is created before Open.
class AppleDoubleWriter : public SeqDataOutputStream {
public:
  explicit AppleDoubleWriter(const Ref<FolderItem>& companion);
  // Closes, and removes a companion that was not put in place.
  ~AppleDoubleWriter() override;
  // Raises RuntimeException while the writer is not open.
  Boolean Write(std::string_view data) override;
  // Starts the companion anew with its header.
  Boolean Open() override;
  // Records the fork's length in the header; False on a write error.
  Boolean Close() override;
  void GetErrorDescription(Int32& code, String& message) override;
  // count more zero bytes of fork.
  Boolean Skip(Int32 count) override;
  void ClearError() override;
  Boolean Flush() override;

  // A companion was written and waits to be put in place.
  Boolean Written() const { return static_cast<bool>(part); }
  // Closes the companion, gives it the Finder information of a MacBinary
  // header (nil: none) and puts it in place of the file there. True also
  // when nothing was written.
  Boolean Place(const Ref<MemoryBlock>& macHeader);

protected:
  Ref<FolderItem> companion;
  // The companion while it is written.
  Ref<FolderItem> part;
  Ref<BinaryStream> bs;
  Boolean error = false;
  Int64 forkLength = 0;
};

class FileReader : public SeqDataInputStream {
public:
  explicit FileReader(const Ref<FolderItem>& f);
  ~FileReader() override;
  // Raises RuntimeException while the reader is not open.
  String Read(Int32 count) override;
  Boolean Eof() override;
  Boolean HadError() override;
  // Opens the data fork for reading only.
  Boolean Open() override;
  void Close() override;
  void GetErrorDescription(Int32& code, String& message) override;
  // Moves the position count bytes on; past the end of the file it is only a
  // position. Raises RuntimeException while the reader is not open.
  Boolean Skip(Int32 count) override;
  void ClearError() override;

protected:
  Ref<FolderItem> f;
  Boolean error = false;
  Ref<BinaryStream> bs;
};

class RsrcForkReader : public SeqDataInputStream {
public:
  explicit RsrcForkReader(const Ref<FolderItem>& f);
  ~RsrcForkReader() override;
  String Read(Int32 count) override;
  Boolean Eof() override;
  Boolean HadError() override;
  Boolean Open() override;
  void Close() override;
  void GetErrorDescription(Int32& code, String& message) override;
  Boolean Skip(Int32 count) override;
  void ClearError() override;

protected:
  // The item's FSSpec; this system makes none (nil).
  virtual Ref<MemoryBlock> FSSpecOfFolderItem(const Ref<FolderItem>& item);

  Int32 refnum = 0;
  Int32 errCode = 0;
  Int32 length = 0;
  Ref<FolderItem> f;
  Int32 bytesRead = 0;
};
