#pragma once
// The Mac file-system services the zip package calls, as this system has
// them. Each returns a result code: 0 success, negative a failure. There are
// no resource forks and no Finder catalog here, so those calls fail; the
// permissions part of the catalog is the file's real Unix mode; the
// file-name-to-type mapping knows no name.
//
// An FSRef here is a block holding the item's absolute path; no FSSpec is
// ever made.
#include "platform/MemoryBlock.h"

namespace MacFS {

constexpr Int32 noErr = 0;
constexpr Int32 fnfErr = -43;  // no such file or fork
constexpr Int32 paramErr = -50;
constexpr Int32 rfNumErr = -51;            // no fork open by that number
constexpr Int32 icPrefNotFoundErr = -666;  // no mapping for the name

constexpr UInt32 kFSCatInfoPermissions = 0x400;
constexpr Int32 kCatalogInfoSize = 144;   // the catalog record
constexpr Int32 kCatalogModeOffset = 66;  // the Unix mode (UInt16) in it

// Resource forks, by a 16-bit reference number.
Int32 FSpOpenRF(const Ref<MemoryBlock>& spec, Int32 permission, const Ref<MemoryBlock>& refNum);
Int32 GetEOF(Int32 refNum, Int32& length);
Int32 SetEOF(Int32 refNum, Int32 length);
Int32 FSRead(Int32 refNum, Int32& count, const Ref<MemoryBlock>& buffer);
Int32 FSWrite(Int32 refNum, Int32& count, const Ref<MemoryBlock>& buffer);
Int32 GetFPos(Int32 refNum, Int32& position);
Int32 SetFPos(Int32 refNum, Int32 mode, Int32 offset);
Int32 FSClose(Int32 refNum);

// Finder information through an FSSpec's catalog parameter block.
Int32 PBGetCatInfoSync(const Ref<MemoryBlock>& block);
Int32 PBSetCatInfoSync(const Ref<MemoryBlock>& block);

// Catalog information through an FSRef: of the information bits only
// kFSCatInfoPermissions is served, the mode at kCatalogModeOffset of info.
Int32 PBGetCatalogInfoSync(const Ref<MemoryBlock>& fsRef, UInt32 whichInfo, const Ref<MemoryBlock>& info);
Int32 PBSetCatalogInfoSync(const Ref<MemoryBlock>& fsRef, UInt32 whichInfo, const Ref<MemoryBlock>& info);
// Fills spec with the FSSpec of the item; there is none here.
Int32 FSGetCatalogInfo(const Ref<MemoryBlock>& fsRef, UInt32 whichInfo, const Ref<MemoryBlock>& spec);

// The FSRef of an item, or nil when there is no item at that path.
Ref<MemoryBlock> FSRefOfPath(std::string_view path);

// Internet Config: the type and creator registered for a file name.
Int32 ICStart(const Ref<MemoryBlock>& instance, std::string_view creator);
// entry: a 1302-byte map entry, type at bytes 6 to 9, creator at 10 to 13.
Int32 ICMapFilename(const Ref<MemoryBlock>& instance, std::string_view pascalName, const Ref<MemoryBlock>& entry);
Int32 ICStop(const Ref<MemoryBlock>& instance);

}  // namespace MacFS
