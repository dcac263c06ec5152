#pragma once
// The extra-field block of one member, with the two kinds of record the
// package reads from it: the ZipIt Macintosh record (type, creator, name) and
// a lone Unix type-1 record (access and modification times).
#include "zip/ZipArchiveData.h"

class ZipExtraField {
public:
  ZipExtraField(const Ref<ZipArchiveData>& d, std::string_view raw);
  virtual ~ZipExtraField() = default;

  // The bytes the field was made from.
  virtual String AsData();
  virtual Boolean IsLocked();
  virtual void Lock();
  // The ZipIt record's type and creator (four bytes each) and, for the long
  // record, its name; False, the three left alone, when there is none that
  // lies whole inside its record.
  virtual Boolean GetTypeCreatorName(String& type, String& creator, String& name);
  // The block is exactly one Unix type-1 record and holds no ZipIt record.
  virtual Boolean IsUnixType1Only();
  // That record's times, when its access time is not 0.
  virtual Boolean GetUnixTimes(Int32& accessTime, Int32& modificationTime);

protected:
  Ref<MemoryBlock> data;
  Boolean locked = false;
  Int32 zpit_rec = -1;
  Ref<ZipArchiveData> d;
  Boolean hasUXonly = false;
  Int32 accTime = 0;
  Int32 modTime = 0;
};
