#pragma once
// The sinks and sources of a file's forks: FileWriter and FileReader on its
// data fork through a BinaryStream, RsrcForkWriter and RsrcForkReader on its
// resource fork through the Mac file-system services (which have no resource
// forks here, so these two never open). Each closes itself when let go of.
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
