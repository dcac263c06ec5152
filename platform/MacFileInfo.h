#pragma once
// What the Mac file system keeps beside a file's data, as this system has it:
// no Finder type or creator and no resource fork; the Unix mode is real.
#include "platform/FolderItem.h"

// The four-character Finder codes: empty here.
String MacType(const FolderItem& item);
String MacCreator(const FolderItem& item);
// Bytes of the resource fork: always 0 here.
Int64 ResourceForkLength(const FolderItem& item);

// The Unix mode (file type and permission bits) of the item at path, not
// following a symbolic link. 0, or the system's error number negated.
Int32 ReadUnixMode(std::string_view path, UInt16& mode);
// Sets the permission bits (mode & 07777) of the item at path. A symbolic
// link is never followed and never changed: it gives -ELOOP.
Int32 WriteUnixMode(std::string_view path, UInt16 mode);
