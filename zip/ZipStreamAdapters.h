#pragma once
// The adapters between the archive stream and the compression stream: a
// reader that serves a prefix, a slice of the archive and a suffix as one
// sequence (raw deflate data framed as a gzip member for the decompressor),
// and a writer that puts a compressor's output onto the archive after
// dropping its first bytes (the gzip header).
#include "platform/BinaryStream.h"
#include "platform/Ref.h"
#include "zip/Compression.h"

class ZipBinaryStreamReader : public IStreamReader {
public:
  // Reads nothing yet and leaves the stream where it stands; the slice is
  // taken from the stream's position at the first read that reaches it.
  ZipBinaryStreamReader(const Ref<BinaryStream>& stream, Int32 sliceLength, std::string_view prefix,
                        std::string_view suffix);
  // 0; -39 once a read found nothing left, or once the archive ended inside
  // the slice (what followed is then never served); -1 after a run-time error
  // of the stream.
  Int32 LastError() override;
  // The next bytes of the sequence, at most count.
  String Read(Int32 count) override;
  // Bytes that Read will still deliver.
  virtual Int32 Remaining();
  virtual Int32 ErrorValue();

protected:
  virtual String fetch(Int32 count);

  Ref<BinaryStream> theStream;
  Int32 errCode = 0;
  Int32 leftToRead = 0;
  String prefixStr;
  String suffixStr;
  Int32 prefixLen = 0;
  Int32 suffixLen = 0;
  Int32 streamLen = 0;
};

class ZipBinaryStreamWriter : public IStreamWriter {
public:
  ZipBinaryStreamWriter(const Ref<BinaryStream>& stream, Int32 discardLeadingBytes);
  // Always 0: the writer does not look at the stream's errors.
  Int32 LastError() override;
  // Drops what is still to be dropped and writes the rest at the stream's
  // position; the CRC, when enabled, covers all of data.
  void Write(std::string_view data) override;
  virtual Int32 ErrorValue();
  virtual void Close();
  // Bytes written to the stream (dropped ones not counted).
  virtual Int32 BytesWritten();
  virtual void EnableCRCCalculation(Boolean on);
  // The CRC-32 of everything given to Write while enabled, chained from 0.
  virtual Int32 CRC();

protected:
  Ref<BinaryStream> binstream;
  Int32 discardLeadingBytes = 0;
  Int32 written = 0;
  Int32 crc_ = 0;
  Boolean calcCRC = false;
};
