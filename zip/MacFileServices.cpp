/*
 * Answers the Mac file calls with fixed failure codes, except for Unix permissions and a token
 * Internet Config session. FSRefOfPath makes the path block that the two PB catalog-info calls
 * later read back as a path. Apart from that block, no state is kept between calls.
 */
#include "zip/MacFileServices.h"

#include "platform/MacFileInfo.h"

namespace MacFS {

Int32 FSpOpenRF(const Ref<MemoryBlock>&, Int32, const Ref<MemoryBlock>&) { return fnfErr; }
Int32 GetEOF(Int32, Int32&) { return rfNumErr; }
Int32 SetEOF(Int32, Int32) { return rfNumErr; }
Int32 FSRead(Int32, Int32& count, const Ref<MemoryBlock>&) {
  // Cleared so that the caller sees no bytes transferred.
  count = 0;
  return rfNumErr;
}
Int32 FSWrite(Int32, Int32& count, const Ref<MemoryBlock>&) {
  count = 0;
  return rfNumErr;
}
Int32 GetFPos(Int32, Int32&) { return rfNumErr; }
Int32 SetFPos(Int32, Int32, Int32) { return rfNumErr; }
Int32 FSClose(Int32) { return rfNumErr; }

Int32 PBGetCatInfoSync(const Ref<MemoryBlock>&) { return fnfErr; }
Int32 PBSetCatInfoSync(const Ref<MemoryBlock>&) { return fnfErr; }

namespace {
// Guards both permission calls: whichInfo must equal the permissions bit exactly, so a combination
// with other bits is refused, and info must hold a whole catalog record.
bool usable(const Ref<MemoryBlock>& fsRef, UInt32 whichInfo, const Ref<MemoryBlock>& info) {
  return fsRef && fsRef->Size() > 0 && whichInfo == kFSCatInfoPermissions && info && info->Size() >= kCatalogInfoSize;
}
}  // namespace

Int32 PBGetCatalogInfoSync(const Ref<MemoryBlock>& fsRef, UInt32 whichInfo, const Ref<MemoryBlock>& info) {
  if (!usable(fsRef, whichInfo, info)) return paramErr;
  UInt16 mode = 0;
  const Int32 r = ReadUnixMode(fsRef->Data(), mode);
  if (r != 0) return r;
  // Reached only after a successful read; on failure info is left unchanged.
  info->SetUInt16Value(kCatalogModeOffset, mode);
  return noErr;
}

Int32 PBSetCatalogInfoSync(const Ref<MemoryBlock>& fsRef, UInt32 whichInfo, const Ref<MemoryBlock>& info) {
  if (!usable(fsRef, whichInfo, info)) return paramErr;
  return WriteUnixMode(fsRef->Data(), info->UInt16Value(kCatalogModeOffset));
}

Int32 FSGetCatalogInfo(const Ref<MemoryBlock>&, UInt32, const Ref<MemoryBlock>&) { return fnfErr; }

Ref<MemoryBlock> FSRefOfPath(std::string_view path) {
  // The mode itself is discarded; reading it only tests that the path can be reached.
  UInt16 mode = 0;
  if (path.empty() || ReadUnixMode(path, mode) != 0) return nil;
  return MemoryBlock::FromString(path);
}

Int32 ICStart(const Ref<MemoryBlock>& instance, std::string_view) {
  if (!instance || instance->Size() < 4) return paramErr;
  // A fixed nonzero instance value; the other calls here do not look at it.
  instance->SetInt32Value(0, 1);
  return noErr;
}

Int32 ICMapFilename(const Ref<MemoryBlock>& instance, std::string_view, const Ref<MemoryBlock>&) {
  if (!instance) return paramErr;
  // The map entry is left untouched, so callers must test the result before using it.
  return icPrefNotFoundErr;
}

Int32 ICStop(const Ref<MemoryBlock>&) { return noErr; }

}  // namespace MacFS
