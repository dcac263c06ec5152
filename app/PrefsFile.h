#pragma once
// The layout of the preferences file "Telvane Prefs", as bytes: a tag, the
// version, the main window's rectangle, the captions of the template tabs and
// the acceptance of the terms of use. Big-endian; strings carry one length byte.
#include "platform/Array.h"
#include "platform/Ref.h"

class FolderItem;

namespace PrefsFile {
inline constexpr const char* kTag = "QZVKLDN";
inline constexpr Int32 kVersion = 2;
// A length byte and a count byte cannot say more.
inline constexpr size_t kMaxTabs = 255;
inline constexpr size_t kMaxNameBytes = 255;

struct Contents {
  Int32 Top = 0, Left = 0, Height = 0, Width = 0;
  Array<String> TabNames;  // counted from 0
  Boolean Agreed = false;
};

// The whole file. Rectangle values beyond 16 bits are clamped; tab names longer
// than a length byte can say are left out, and at most kMaxTabs are written.
String Encode(const Contents& c);

// What a file holds, as far as it could be read.
struct Reading {
  Contents Values;    // the fields that were read; the others keep their start values
  Int32 Version = 0;  // 0 when the tag differs or the file ends inside it
  Boolean HasRect = false;
  Boolean HasAgreed = false;
  Boolean Complete = false;  // the file ran through field 9
};

// Reads the fields in their order and stops at the first one that the bytes
// do not hold whole; nothing after that point is taken.
Reading Decode(std::string_view bytes);

// The template file that a listed tab name stands for: the name and ".tvt", as
// one file name in the folder; nil for a name that is not one ("a/b", say).
Ref<FolderItem> TemplateFile(const Ref<FolderItem>& templates, const String& name);
}  // namespace PrefsFile
