#pragma once
// Writing files from outside input: a new file is made beside its target
// without following a symbolic link, filled, and renamed over the target in
// one step, so that a failed write never leaves a half-written file and never
// touches what was there.
#include "platform/FolderItem.h"

// A new, empty regular file beside item, under a fresh hidden name, made with
// O_CREAT | O_EXCL | O_NOFOLLOW; its permission bits are perms & 0777, or
// 0666 less the umask when perms is negative. nil when none can be made.
Ref<FolderItem> CreateTemporarySibling(const FolderItem& item, Int32 perms = -1);
// Renames from to to in one step, replacing a file or a symbolic link at to
// (the link itself, never its target); a folder at to is never replaced.
// 0, or the system's error number negated.
Int32 RenameReplacing(const FolderItem& from, const FolderItem& to);
// Bytes this user may still write on the volume that holds item, or holds
// its nearest existing parent folder when item does not exist; -1 when the
// system cannot tell.
Int64 FreeSpace(const FolderItem& item);
