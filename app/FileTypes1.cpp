/*
 * Owns the two file types, which exist only from Initialize to Release; before and after that both
 * pointers are null and must not be dereferenced.
 */
#include "app/FileTypes1.h"

namespace FileTypes1 {
std::unique_ptr<FileType> pTemp;
std::unique_ptr<FileType> pText;

namespace {
std::unique_ptr<FileType> make(const char* name, const char* extensions) {
  auto t = std::make_unique<FileType>();
  t->Name = name;
  t->Extensions = extensions;
  t->MacType = "????";
  t->MacCreator = "????";
  return t;
}
}  // namespace

void Initialize() {
  pTemp = make("Temp", ".tvt");
  pText = make("Text", ".txt");
}

void Release() {
  pTemp.reset();
  pText.reset();
}
}  // namespace FileTypes1
