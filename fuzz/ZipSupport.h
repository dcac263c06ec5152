#pragma once
// Shared by the zip harnesses: a fuzzed archive opened for reading from a file
// in the temporary home, what lies in a folder, and a sink that keeps only the
// count and CRC-32 of what it is given.
#include "fuzz/FuzzSupport.h"
#include "platform/FolderItem.h"
#include "zip/ZipArchive.h"

#include <zlib.h>

#include <filesystem>
#include <map>

namespace fuzz {

// The archive, or nil when it does not open.
inline Ref<ZipArchive> OpenArchive(std::string_view bytes) {
  const std::string path = TempHome() + "/cwd/archive.zip";
  FUZZ_CHECK(WriteFile(path, bytes));
  auto a = New<ZipArchive>();
  if (!a->Open(New<FolderItem>(path), false)) return nil;
  return a;
}

// Every path under root, but those under skip, with its kind and size.
inline std::map<std::string, std::string> Tree(const std::string& root, const std::string& skip) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string p = it->path().string();
    if (p == skip) {
      it.disable_recursion_pending();
      continue;
    }
    const auto st = it->symlink_status(ec);
    out[p] = std::to_string(static_cast<int>(st.type())) + " " +
             (st.type() == fs::file_type::regular ? std::to_string(it->file_size(ec)) : "");
  }
  return out;
}

inline UInt32 Crc(UInt32 crc, std::string_view bytes) {
  return static_cast<UInt32>(crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

class CountingSink : public SeqDataOutputStream {
public:
  Boolean Write(std::string_view data) override {
    FUZZ_CHECK(opened);
    count += data.size();
    crc = Crc(crc, data);
    return true;
  }
  Boolean Open() override {
    opened = true;
    return true;
  }
  Boolean Close() override { return true; }
  void GetErrorDescription(Int32& code, String& message) override {
    code = 0;
    message.clear();
  }
  Boolean Skip(Int32) override { return true; }
  void ClearError() override {}
  Boolean Flush() override { return true; }

  bool opened = false;
  UInt64 count = 0;
  UInt32 crc = 0;
};

}  // namespace fuzz
