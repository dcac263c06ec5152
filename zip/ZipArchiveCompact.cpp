// Removing and replacing entries, and compacting the members.
#include <algorithm>
#include <new>
#include <vector>

#include "platform/Thread.h"
#include "zip/ZipArchive.h"
#include "zip/ZipFormat.h"

using namespace zipformat;

namespace {
constexpr const char* kHeadersMismatch = "File Headers mismatch (archive appears to be severely corrupted)";
constexpr const char* kOverlap = "Members overlap (archive appears to be severely corrupted)";
constexpr const char* kCompactFailed = "Compact() encountered an unexpected error";
}  // namespace

// Only the list entry goes: the member's bytes stay in the file until Compact closes the gap, and
// the directory on disk changes when z_writeDirectory next runs.
Boolean ZipArchive::RemoveEntry(Int32 index) {
  if (!writeMode) {
    z_noWriteMsg();
    return false;
  }
  if (!entriesRead) throw RuntimeException();
  if (index < 1) throw OutOfBoundsException();
  // Rollback cuts the list back to a remembered count, which no longer stands for the same entries
  // after a removal, so the mark is dropped.
  marked = false;
  d->dirty = true;
  d->entries_1.Remove(index);
  return true;
}

Ref<ZipEntry> ZipArchive::ReplaceEntry(Int32 index, const Ref<ZipEntry>& entry) {
  if (!writeMode) {
    z_noWriteMsg();
    return nil;
  }
  if (!entriesRead) throw RuntimeException();
  if (index < 1) throw OutOfBoundsException();
  marked = false;
  d->dirty = true;
  Ref<ZipEntry> old = d->entries_1(index);
  d->entries_1(index) = entry;
  return old;
}

// A member as Compact moves it: its local header as it will be written, and
// its length with that header.
struct ZipArchive::CompactMember {
  Ref<MemoryBlock> local;
  Boolean changed = false;
  Int64 size = 0;
};

namespace {
// The local header at offset src, all zeros for a negative offset.
Ref<MemoryBlock> LocalHeaderAt(BinaryStream& s, Int32 src) {
  Ref<MemoryBlock> local = NewMemoryBlock(kLocalHeaderSize);
  local->LittleEndian = true;
  // An offset of 2 GiB or more reads as negative from the signed header field; the zeros returned
  // for it cannot pass the signature check in checkMembers.
  if (src >= 0) {
    s.SetPosition(src);
    local->SetStringValue(0, s.Read(kLocalHeaderSize));
  }
  return local;
}

// The sizes follow the data in a descriptor, which is not carried over: the
// local header takes them from the central one. True when it changed.
Boolean TakeCentralSizes(MemoryBlock& local, const MemoryBlock& central) {
  // Bit 3 announces the descriptor. The three values sit two bytes further on in the central
  // header, so CRC-32 goes from 16 to 14. Clearing the bit turns flags 0x0808 into 0x0800. Only
  // the copy in memory changes here; moveMembers writes it out.
  const Int32 localFlags = local.UInt16Value(6);
  if ((localFlags & 0x0008) == 0) return false;
  local.SetInt32Value(14, central.Int32Value(16));
  local.SetInt32Value(18, central.Int32Value(20));
  local.SetInt32Value(22, central.Int32Value(24));
  local.SetUInt16Value(6, static_cast<UInt16>(localFlags & 0xFFF7));
  return true;
}
}  // namespace

// Closes the gaps between members and updates their offsets in memory only. The file keeps its
// length until z_writeDirectory writes the directory at the new startOfDirInArchive and cuts the
// file behind it.
Boolean ZipArchive::Compact() {
  if (!writeMode) {
    z_noWriteMsg();
    return false;
  }
  if (!entriesRead) throw RuntimeException();
  try {
    sortByOffset();
    // The directory start that Mark remembered is stale once members move, so Rollback must not
    // return to it.
    marked = false;
    d->dirty = true;
    // Every member is read and checked before the first one moves: a damaged
    // header, or members that overlap (a downward move would then overwrite
    // data not yet moved), leave the file and the offsets as they were.
    std::vector<CompactMember> members(static_cast<size_t>(d->entries_1.Ubound()));
    const Boolean valid = checkMembers(members);
    if (valid) moveMembers(members);
    compactEntries.clear();
    compactOffset.clear();
    return valid;
  } catch (const RuntimeException&) {
    errmsg = kCompactFailed;
  } catch (const std::bad_alloc&) {
    errmsg = kCompactFailed;
  }
  compactEntries.clear();
  compactOffset.clear();
  return false;
}

// Fills two parallel arrays, counted from 0 while entries_1 counts from 1, and sorts them by
// offset. The order of entries_1 itself does not change. With no entries both arrays get the upper
// bound -1 and the later loops do not run.
void ZipArchive::sortByOffset() {
  const Int32 n = d->entries_1.Ubound();
  compactEntries.Redim(n - 1);
  compactOffset.Redim(n - 1);
  for (Int32 k = 1; k <= n; ++k) {
    compactEntries(k - 1) = d->entries_1(k)->z_Header();
    compactOffset(k - 1) = compactEntries(k - 1)->Int32Value(42);
    YieldToNextThread();
  }
  if (n > 1) z_ArrayQuickSort(0, n - 1);
}

Boolean ZipArchive::checkMembers(std::vector<CompactMember>& members) {
  BinaryStream& s = *d->zipStream;
  Int64 previousEnd = 0;
  Int32 last = -1;
  for (Int32 i = 0; i <= compactOffset.Ubound(); ++i) {
    const Int32 src = compactOffset(i);
    // Entries with one offset share one member and are neighbours after the sort. Only the first
    // of them fills its slot in members; moveMembers skips the others by the same test.
    if (src == last) continue;
    Ref<MemoryBlock> hdr = compactEntries(i);
    Ref<MemoryBlock> local = LocalHeaderAt(s, src);
    if (local->UInt32Value(0) != kLocalSignature) {
      errmsg = kBadLocal;
      return false;
    }
    CompactMember& m = members[static_cast<size_t>(i)];
    // Taken before TakeCentralSizes clears bit 3, so that the comparison below sees the flags as
    // stored in the file.
    const Int32 localFlags = local->UInt16Value(6);
    m.changed = TakeCentralSizes(*local, *hdr);
    // A member compacted earlier has lost bit 3 in its local header while the central one keeps
    // it; isFakeEntry lets that difference pass.
    const bool same = local->UInt16Value(8) == hdr->UInt16Value(10) && local->Int32Value(14) == hdr->Int32Value(16) &&
                      local->Int32Value(18) == hdr->Int32Value(20) && local->Int32Value(22) == hdr->Int32Value(24) &&
                      (localFlags == hdr->UInt16Value(8) || d->isFakeEntry(*hdr, localFlags));
    if (!same) {
      errmsg = kHeadersMismatch;
      return false;
    }
    m.local = local;
    // The descriptor is not counted, so it falls into the gap and is overwritten or cut off. The
    // name and extra lengths come from the local header, as they may differ from the central ones.
    m.size = kLocalHeaderSize + local->UInt32Value(18) + local->UInt16Value(26) + local->UInt16Value(28);
    if (src < previousEnd || src + m.size > startOfDirInArchive) {
      errmsg = kOverlap;
      return false;
    }
    previousEnd = src + m.size;
    last = src;
    YieldToNextThread();
  }
  return true;
}

// Packs the members from offset 0 in ascending order. For entries at 0 (size 100), 250 and 250
// (size 80), dst is 0, then 100 for both later entries, and the directory start becomes 180. Needs
// the sorted arrays and the slots checkMembers filled.
void ZipArchive::moveMembers(const std::vector<CompactMember>& members) {
  BinaryStream& s = *d->zipStream;
  Int64 dst = 0, size = 0;
  Int32 last = -1;
  for (Int32 i = 0; i <= compactOffset.Ubound(); ++i) {
    const Int32 src = compactOffset(i);
    if (src != last) {
      const CompactMember& m = members[static_cast<size_t>(i)];
      dst += size;
      size = m.size;
      // A member already in place is still rewritten when its header changed; z_copy then returns
      // at once. Writing the header first is harmless to the data, because dst is not above src
      // and the header ends no later than the source data begins.
      if (dst != src || m.changed) {
        s.SetPosition(dst);
        s.Write(m.local->Data());
        z_copy(src + static_cast<Int32>(kLocalHeaderSize), static_cast<Int32>(dst + kLocalHeaderSize),
               static_cast<Int32>(size - kLocalHeaderSize));
      }
      last = src;
    }
    compactEntries(i)->SetInt32Value(42, static_cast<Int32>(dst));
    YieldToNextThread();
  }
  startOfDirInArchive = static_cast<Int32>(dst + size);
}

void ZipArchive::z_ArrayQuickSort(Int32 lo, Int32 hi) {
  // The smaller side is sorted by the call, the larger by the loop, so the
  // depth stays logarithmic on a thread's small stack whatever the offsets.
  while (lo < hi) {
    // p is at least lo and below hi, so both parts are shorter than the range and the loop ends.
    const Int32 p = z_partition(lo, hi);
    if (p - lo < hi - p) {
      z_ArrayQuickSort(lo, p);
      lo = p + 1;
    } else {
      z_ArrayQuickSort(p + 1, hi);
      hi = p;
    }
    YieldToNextThread();
  }
}

Int32 ZipArchive::z_partition(Int32 lo, Int32 hi) {
  Int32 q = lo + (hi - lo) / 2;
  Int32 i = lo - 1, j = hi + 1;
  for (;;) {
    do {
      --j;
      YieldToNextThread();
    } while (j != q && z_Compare(j, q) >= 0);
    do {
      ++i;
      YieldToNextThread();
    } while (i != q && z_Compare(i, q) <= 0);
    // A pivot that ends at hi would leave the upper part empty, so the split is put one lower.
    if (i >= j) return q == hi ? q - 1 : q;
    z_Swap(i, j);
    // The pivot has moved to j. Stepping j back out makes the next scan stop on it again, which
    // keeps both scans inside the range.
    if (i == q) {
      q = j;
      ++j;
    } else if (j == q) {
      q = i;
      --i;
    }
    YieldToNextThread();
  }
}

// Equal offsets count as greater, never as 0, so z_partition leaves them on the pivot's upper
// side.
Int32 ZipArchive::z_Compare(Int32 a, Int32 b) { return compactOffset(a) < compactOffset(b) ? -1 : 1; }

// Both arrays change together, since a header and its offset are found by the same index.
void ZipArchive::z_Swap(Int32 a, Int32 b) {
  std::swap(compactEntries(a), compactEntries(b));
  std::swap(compactOffset(a), compactOffset(b));
}

// Copies upwards from the lowest byte, so overlapping ranges are right only when to is below from,
// as in moveMembers. Each chunk is read whole before it is written.
void ZipArchive::z_copy(Int32 from, Int32 to, Int32 count) {
  if (from == to) return;
  BinaryStream& s = *d->zipStream;
  // copyChunkSize starts at 0, and a chunk of 0 would never reduce count.
  const Int32 chunk = std::max<Int32>(d->copyChunkSize, 1);
  while (count > 0) {
    const Int32 k = std::min(count, chunk);
    s.SetPosition(from);
    const String bytes = s.Read(k);
    if (static_cast<Int32>(bytes.size()) != k) throw IOException("short read");
    s.SetPosition(to);
    s.Write(bytes);
    YieldToNextThread();
    count -= k;
    from += k;
    to += k;
  }
}
